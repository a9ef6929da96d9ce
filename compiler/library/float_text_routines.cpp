// The float and double number-to-text routines: a minus sign, the integer
// part through __out__dec32 in free format, then the point and the asked
// number of decimals. With decimals asked, half a unit of the last one
// (0.5 times 0.1 for each decimal) is added to the magnitude first, so that
// the digits are those of the value rounded at the last printed digit, the
// carry reaching the whole part (66.7 as one decimal is 66.7, not the 66.6
// of the single's 66.69999; 9.96 is 10.0). Each decimal is the whole part of the fraction times
// ten, nudged first, taken modulo 10; the fraction of the nudged product
// carries on. The nudge packs the unpacked product again with a guard bit
// and no sticky bit, so an odd significand goes up one unit in its last
// place: a product that falls just below a whole digit keeps that digit.
// It has a block of its own after each routine (the FNEAREST entries round
// to whole numbers).
#include <string_view>

#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/library/string_forms.h"

namespace {

using TReq = TLibraryRequests;

constexpr std::string_view FloatText = R"(
.global __out__float
__out__float:
    Push.d W6
    Push.d W10
    Push.w W8
    Mov.w W12,TQ0
    Mov.w W2,W12
    Mov.w W3,W13
    Btss.w WREG13,#15
    Bra 1f
    Push.d W12
    Mov.w TQ0,W12
    Mov.b #45,W0
    Call __send__byte_
    Mov.w W12,TQ0
    Pop.d W12
    Bclr.w WREG13,#15
1:
    Cp0.b WREG8
    Bra Z,3f
    Push.w W8
    Mov.w #0,W10
    Mov.w #16128,W11
4:
    Mov.d W10,W0
    Mov.w #52429,W2
    Mov.w #15820,W3
    Call ___mulsf3
    Mov.d W0,W10
    Dec.b WREG8
    Bra NZ,4b
    Mov.d W12,W0
    Mov.d W10,W2
    Call ___addsf3
    Mov.d W0,W12
    Pop.w W8
3:
    Mov.d W12,W0
    Mov.w #WREG10,W2
    Call ___modff
    Mov.d W0,W12
    Mov.d W10,W0
    Call ___fixunssfsi
    Mov.d W0,W2
    Clr.b WREG8
    Push.w W10
    Push.d W12
    Mov.w TQ0,W12
    Rcall __out__dec32
    Mov.w W12,TQ0
    Pop.d W12
    Pop.w W10
    Pop.w W8
    Cp0.b WREG8
    Bra LEU,2f
    Mov.b #46,W0
    Push.w W8
{send}
    Pop.w W8
1:
    Dec.b WREG8
    Push.w W8
    Mov.d W12,W2
    Mov.w #0,W0
    Mov.w #16672,W1
    Call ___mulsf3
    Mov.d W0,W12
    Call __out__nudgef
    Mov.d W0,W12
    Call ___fixunssfsi
    Mov.w #10,W2
    Repeat #17
    Div.u W0,W2
    Mov.w W1,W0
    Add.b #48,W0
{send}
    Mov.d W12,W0
    Mov.w #WREG10,W2
    Call ___modff
    Mov.d W0,W12
    Pop.w W8
    Cp0.b WREG8
    Bra NZ,1b
2:
    Mov.w TQ0,W12
    Pop.d W10
    Pop.d W6
    Return
)";

constexpr std::string_view FloatNudgeText = R"(
__out__nudgef:
    Call __funpack
    Mov.w #1, W2
    Mov.w #0, W3
    Mov.w W5, W11
    Mov.d W0, W8
    Call __fpack
    Return
)";

constexpr std::string_view DoubleText = R"(
.global __out__double
__out__double:
    Push.d W6
    Push.d W10
    Push.w W8
    Mov.w W12,TQ0
    Btss.w W5,#15
    Bra 1f
    Push.d W2
    Push.d W4
    Mov.b #45,W0
    Mov.w TQ0,W12
    Call __send__byte_
    Mov.w W12,TQ0
    Pop.d W4
    Pop.d W2
    Bclr.w W5,#15
1:
    Cp0.b WREG8
    Bra Z,3f
    Push.w W8
    Push.d W2
    Push.d W4
    Mov.w #0,W0
    Mov.w #0,W1
    Mov.w #0,W2
    Mov.w #16352,W3
4:
    Mov.w #39322,W4
    Mov.w #39321,W5
    Mov.w #39321,W6
    Mov.w #16313,W7
    Call ___muldf3
    Dec.b WREG8
    Bra NZ,4b
    Pop.d W6
    Pop.d W4
    Call ___adddf3
    Mov.d W2,W4
    Mov.d W0,W2
    Pop.w W8
3:
    Mov.d W2,W0
    Mov.d W4,W2
    Mov.w #WREG10,W4
    Call __moddf
    Push.d W0
    Push.d W2
    Mov.d W10,W0
    Mov.d W12,W2
    Call ___fixunsdfsi
    Mov.d W0,W2
    Clr.b WREG8
    Mov.w TQ0,W12
    Call __out__dec32
    Mov.w W12,TQ0
    Pop.d W6
    Pop.d W4
    Pop.w W8
    Cp0.b WREG8
    Bra LEU,__Double__ASCII_Exit
    Mov.b #46,W0
    Push.w W8
    Push.d W4
    Push.d W6
    Mov.w TQ0,W12
    Call __send__byte_
    Mov.w W12,TQ0
    Pop.d W6
    Pop.d W4
    Pop.w W8
__Double__ASCII_Repeat:
    Push.w W8
    Mov.w #0,W0
    Mov.w #0,W1
    Mov.w #0,W2
    Mov.w #16420,W3
    Call ___muldf3
    Call __out__nudgel
    Push.d W0
    Push.d W2
    Call ___fixunsdfsi
    Mov.w #10,W2
    Repeat #17
    Div.U W0,W2
    Mov.w W1,W0
    Add.b #48,W0
    Mov.w TQ0,W12
    Call __send__byte_
    Mov.w W12,TQ0
    Pop.d W2
    Pop.d W0
    Mov.w #WREG10,W4
    Call __moddf
    Mov.d W0,W4
    Mov.d W2,W6
    Pop.w W8
    Dec.b WREG8
    Bra NZ,__Double__ASCII_Repeat
__Double__ASCII_Exit:
    Mov.w TQ0,W12
    Pop.d W10
    Pop.d W6
    Return
)";

constexpr std::string_view DoubleNudgeText = R"(
__out__nudgel:
    Lnk #20
    Mov.d W0,W8
    Mov.d W2,W10
    Add.w W14,#4 + 4,W0
    Mov.d W10,[W0--]
    Mov.d W8,[W0--]
    Rcall __dunpack
    Add.w W14,#12,W2
    Mov.d [W2++],W0
    Mov.d [W2],W2
    Mov.w [W14 + 2],W6
    Ulnk
    Mov.w #1,W4
    Mov.w #0,W5
    Bra __dpack
)";

struct TFloatText {
    TLibraryRequestByte Byte;
    TLibraryDisableByte Disable;
    std::initializer_list<TLibraryRequestByte> Sets;
    std::string_view Text;
    std::string_view Nudge;
};

void Write_Float_Text(const TFloatText& routine)
{
    if (!Library_Requested(routine.Byte))
        return;
    for (TLibraryRequestByte b : routine.Sets)
        Request_Library_Byte(b);
    if (Library_Disabled(routine.Disable))
        return;
    // The float routine's characters leave with W10 and the value in W12:W13
    // kept and W12 taken from TQ0 for the call.
    Emit_String_Routine(routine.Text, {{"send", "Push.w W10\nPush.d W12\nMov.w TQ0,W12\nCall __send__byte_\n"
                                                "Mov.w W12,TQ0\nPop.d W12\nPop.w W10"}});
    Emit_Library_Text(routine.Nudge);
}

} // namespace

void Write_Float_Text_Routines()
{
    Write_Float_Text({&TReq::out__float,
                      &TLibraryDisables::FLOAT_TO_ASCII,
                      {&TReq::send__byte, &TReq::modff, &TReq::funpack, &TReq::fpack, &TReq::fixunssfsi,
                       &TReq::mulsf3, &TReq::addsf3, &TReq::out__dec32},
                      FloatText,
                      FloatNudgeText});
    Write_Float_Text({&TReq::out__double,
                      &TLibraryDisables::DOUBLE_TO_ASCII,
                      {&TReq::send__byte, &TReq::moddf, &TReq::dunpack, &TReq::dpack, &TReq::fixunsdfsi,
                       &TReq::muldf3, &TReq::adddf3, &TReq::out__dec32},
                      DoubleText,
                      DoubleNudgeText});
}
