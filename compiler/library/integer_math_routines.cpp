// The integer helpers of Dig, Rev, Abs, DCD, NCD, ISqr, Max and Min and the
// 32-bit division. A 32-bit value travels in a register pair, low word
// first (W0:W1: W0 the low word).
#include <string_view>

#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"

namespace {

// Digit W0 (0 = units) of the word W1: W1 divided by 10 that many times
// plus one; the last remainder is the digit.
constexpr std::string_view Dig16Text = R"(
_dig__16_:
    Ze W0,W0
    Add.w W0,#1,W3
    Mov.w W1,W0
    Mov.w #10,W2
1:
    Repeat #17
    Div.U W0,W2
    Dec.w WREG3
    Bra NZ,1b
    Mov.w W1,W0
    Return
)";

constexpr std::string_view Dig32Text = R"(
_dig__32_:
    Ze W0,W0
    Push.w W6
    Add.w W0,#1,W6
    Mov.w W1,W0
    Mov.w W2,W1
    Mov.w #10,W2
    Mov.w #0,W3
1:
    Call __unsigned__divide32_
    Dec.w WREG6
    Bra NZ,1b
    Mov.w W4,W0
    Pop.w W6
    Return
)";

// Quotient and magnitude remainder of the signed dividend W0:W1 and divisor
// W2:W3; the quotient truncated toward zero.
constexpr std::string_view SignedDivideText = R"(
.global __signed__divide32_
__signed__divide32_:
    Xor.w W1,W3,[W15++]
    Cp0.w W1
    Bra GE,1f
    Subr.w W0,#0,W0
    Subbr.w W1,#0,W1
1:
    Cp0.w W3
    Bra GE,2f
    Subr.w W2,#0,W2
    Subbr.w W3,#0,W3
2:
    Rcall __unsigned__divide32_
    Cp0.w [--W15]
    Bra NN,3f
    Subr.w W0,#0,W0
    Subbr.w W1,#0,W1
3:
    Return
)";

// Restoring shift-and-subtract over 32 rounds: W0:W1 / W2:W3, the quotient in
// W0:W1 and the remainder in W4:W5. A divisor of 0 gives 0xFFFFFFFF and the
// dividend as remainder.
constexpr std::string_view UnsignedDivideText = R"(
.global __unsigned__divide32_
__unsigned__divide32_:
    Push.w W6
    Mul.UU W4,#0,W4
    Mov.w #32,W6
1:
    Sl.w W0,W0
    Rlc.w W1,W1
    Rlc.w W4,W4
    Rlc.w W5,W5
    Bset.w W0,#0
    Sub.w W4,W2,W4
    Subb.w W5,W3,W5
    Bra C,2f
    Add.w W4,W2,W4
    Addc.w W5,W3,W5
    Bclr.w W0,#0
2:
    Dec.w W6,W6
    Bra NZ,1b
    Pop.w W6
    Return
)";

// The low n bits of the value in reverse order, n the count in the low byte
// of W0 (the callers load it with a byte move, so its high byte is cleared
// first): one round per bit moves the value's lowest bit into the result,
// none for a count of 0. The value is shifted with zeros behind it, so that
// a count beyond its width moves zeros.
constexpr std::string_view Revbits32Text = R"(
.global _revbits__32
_revbits__32:
    Ze W0,W0
    Clr.w W3
    Clr.w W4
    Bra Z,2f
1:
    Lsr.w W2,W2
    Rrc.w W1,W1
    Rlc.w W3,W3
    Rlc.w W4,W4
    Dec.w WREG0
    Bra NZ,1b
2:
    Mov.w W3,W0
    Mov.w W4,W1
    Return
)";

constexpr std::string_view Revbits16Text = R"(
.global _revbits__16
_revbits__16:
    Ze W0,W0
    Clr.w W2
    Bra Z,2f
1:
    Lsr.w W1,W1
    Rlc.w W2,W2
    Dec.w WREG0
    Bra NZ,1b
2:
    Mov.w W2,W0
    Return
)";

constexpr std::string_view Abs32Text = R"(
__abs__32:
    Btss.w WREG1,#15
    Return
    Subr.w W0,#0,W0
    Subbr.w W1,#0,W1
    Return
)";

// Runs on into "__abs__16", which follows it.
constexpr std::string_view Abs8Text = R"(
__abs__8:
    Se W0,W0
)";

constexpr std::string_view Abs16Text = R"(
__abs__16:
    Btsc.w WREG0,#15
    Neg.w W0,W0
    Return
)";

// A bit beyond the result's width gives 0, for every count: the shift by
// a register reads the count's low bits only, and a count above 0x8000
// would end the loop at once as if it were negative.
constexpr std::string_view Dcd16Text = R"(
.global __dcd16__
__dcd16__:
    Cp.w W0,#15
    Bra GTU,1f
    Mov.w #1,W1
    Sl.w W1,W0,W0
    Return
1:
    Clr.w W0
    Return
)";

constexpr std::string_view Dcd32Text = R"(
.global __dcd32__
__dcd32__:
    Mov.w W0,W2
    Mov.w #0,W0
    Mov.w #0,W1
    Cp.w W2,#31
    Bra GTU,2f
    Mov.w #1,W0
1:
    Dec.w W2,W2
    Bra N,2f
    Add.w W0,W0,W0
    Addc.w W1,W1,W1
    Bra 1b
2:
    Return
)";

constexpr std::string_view Ncd16Text = R"(
.global __ncd16__
__ncd16__:
    Mov.w W0,W2
    Mov.b #17,W0
1:
    add.b #255,W0
    Rlc.w WREG2
    Bra NC,1b
    Ze W0,W0
    Return
)";

constexpr std::string_view MaxMinText = R"(
max__min:
    Bra Z,mx__x
    Mov.w W2,W1
mx__x:
    Mov.w W1,W0
    Return
)";

// Runs on into "__isqr16__", which follows it.
constexpr std::string_view Isqr8Text = R"(
.global __isqr8__
__isqr8__:
    Ze W0,W0
)";

constexpr std::string_view Isqr16Text = R"(
.global __isqr16__
__isqr16__:
    Push.d W4
    Cp.w W0,#2
    Bra GEU,_isqr16__domore
    Bra _isqr16__exit
_isqr16__domore:
    Clr.w w1
    Mov.w #0x0080,W2
_isqr16__loop:
    Ior.w W2,W1,W1
    Mul.UU W1,W1,W4
    Cp.w W0,W4
    Bra GEU,_isqr16__donext
    Xor.w W2,W1,W1
_isqr16__donext:
    Cp.w W0,W4
    Bra Z,_isqr16__quit
    Lsr.w W2,W2
    Bra NZ,_isqr16__loop
_isqr16__quit:
    Mov.w W1,W0
_isqr16__exit:
    Pop.d W4
    Return
)";

constexpr std::string_view Isqr32Text = R"(
.global __isqr32__
__isqr32__:
    Push.d W6
    Push.d W4
    Mov.w W0,W3
    Mov.w W0,W4
    Mov.w W1,W5
    Sub.w W0,#0,[W15]
    Subb.w W1,#0,[W15]
    Bra Z,_isqr32__exit
    Sub.w W4,#1,[W15]
    Subb.w W5,#0,[W15]
    Bra Z,_isqr32__exit
    Clr.w W3
    Mov.w #0x8000,W2
    Bra _isqr32__test
_isqr32__Loop:
    Ior.w W3,W2,W3
    Mul.UU W3,W3,W6
    Sub.w W6,W4,[W15]
    Subb.w W7,W5,[W15]
    Bra Z,_isqr32__exit
    Sub.w W6,W4,[W15]
    Subb.w W7,W5,[W15]
    Bra LEU,_isqr32__donext
    Xor.w W3,W2,W3
_isqr32__donext:
    Lsr.w W2,W2
_isqr32__test:
    Cp0.w W2
    Bra NZ,_isqr32__Loop
_isqr32__exit:
    Mov.w W3,W0
    Pop.d W4
    Pop.d W6
    Return
)";

void Write_Max()
{
    TLibraryRequests& requests = LibraryRequests;
    requests.t__lt = 1;
    requests.max__min = 1;
    Emit_Library_Label("ma__x");
    Emit_Library_Call("t__lt");
    if (requests.mi__n == 1)
        requests.rcall_max__min = 1;
    // "mi__n" stands between: jump over it to the shared tail.
    if (requests.rcall_max__min == 1)
        Emit_Library_Bra("max__min");
}

void Write_Min()
{
    LibraryRequests.t__gt = 1;
    LibraryRequests.max__min = 1;
    Emit_Library_Label("mi__n");
    Emit_Library_Call("t__gt");
}

// One routine of the family: written when its byte is 1, after requesting
// the routine it calls. A routine whose text depends on other bytes has a
// writer of its own.
struct TMathRoutine {
    TLibraryRequestByte Byte;
    TLibraryRequestByte Calls;   // the routine this one calls or runs into
    std::string_view Text;
    void (*Writer)();
};

constexpr TMathRoutine MathRoutines[] = {
    {&TLibraryRequests::dig__16, nullptr, Dig16Text, nullptr},
    {&TLibraryRequests::dig__32, &TLibraryRequests::unsigned__divide32, Dig32Text, nullptr},
    {&TLibraryRequests::signed__divide32, &TLibraryRequests::unsigned__divide32, SignedDivideText, nullptr},
    {&TLibraryRequests::unsigned__divide32, nullptr, UnsignedDivideText, nullptr},
    {&TLibraryRequests::revbits__32, nullptr, Revbits32Text, nullptr},
    {&TLibraryRequests::revbits__16, nullptr, Revbits16Text, nullptr},
    {&TLibraryRequests::abs__32, nullptr, Abs32Text, nullptr},
    {&TLibraryRequests::abs__8, &TLibraryRequests::abs__16, Abs8Text, nullptr},
    {&TLibraryRequests::abs__16, nullptr, Abs16Text, nullptr},
    {&TLibraryRequests::dcd16, nullptr, Dcd16Text, nullptr},
    {&TLibraryRequests::dcd32, nullptr, Dcd32Text, nullptr},
    {&TLibraryRequests::ncd16, nullptr, Ncd16Text, nullptr},
    {&TLibraryRequests::ma__x, nullptr, {}, Write_Max},
    {&TLibraryRequests::mi__n, nullptr, {}, Write_Min},
    {&TLibraryRequests::max__min, nullptr, MaxMinText, nullptr},
    {&TLibraryRequests::isqr8, &TLibraryRequests::isqr16, Isqr8Text, nullptr},
    {&TLibraryRequests::isqr16, nullptr, Isqr16Text, nullptr},
    {&TLibraryRequests::isqr32, nullptr, Isqr32Text, nullptr},
};

} // namespace

void Write_Integer_Math_Routines()
{
    for (const TMathRoutine& routine : MathRoutines) {
        if (!Library_Requested(routine.Byte))
            continue;
        if (routine.Calls)
            Request_Library_Byte(routine.Calls);
        if (routine.Writer)
            routine.Writer();
        else
            Emit_Library_Text(routine.Text);
    }
}
