// The float and double number-to-text routines: a minus sign, the whole
// part in free-format decimal, then the point and the asked number of
// decimals, exact for every value.
//
// Each entry splits its value into a significand m (an integer of up to 53
// bits) and a power of two e, so that the value is m x 2^e, and hands both
// to one shared writer, __out__real. The writer holds a number A in a frame
// on the stack as base-10000 chunks, the lowest chunk first, and works on it
// with two steps: A = A x f + c and A = A / f (cut), f at most 8192.
//   - A = m, built a byte at a time from the top (A x 256 + byte).
//   - e >= 0: the value is a whole number; A x 2^e, 13 bits at a time. The
//     decimals are zeros.
//   - e < 0 (k = -e): A = m x 10^D, D the decimals; then with decimals
//     A = (A / 2^(k-1) + 1) / 2, the value times 10^D rounded once, half a
//     unit away from zero; without decimals A = A / 2^k, the whole part.
// The digits of A are then written with the point before the last D, and at
// least one digit before the point. A minus sign goes in front of a negative
// value (of -0.0 too) unless no decimals are asked and the whole part is 0.
// Infinity writes "inf" or "-inf" and a NaN "nan".
//
// The frame holds the longest number either type gives: a double's whole
// part has up to 309 digits (78 chunks), a float's 39; m x 10^D has up to
// 16 + D digits for a double, 8 + D for a float, whose count of decimals is
// taken as at most 40 (the items ask for at most 10).
#include <string_view>

#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"

namespace {

using TReq = TLibraryRequests;

// Frame sizes in bytes (base-10000 chunks of one word each).
constexpr unsigned FloatFrameBytes = 24;
constexpr unsigned DoubleFrameBytes = 156;

constexpr std::string_view FloatText = R"(
.global __out__float
__out__float:
    Push.d W6
    Push.d W10
    Mov.w W12,TQ0
    Mov.w W3,W12
    Clr.w W4
    Clr.w W5
    Lsr.w W3,#7,W13
    And.w #255,W13
    And.w #127,W3
    Mov.w #255,W0
    Cp.w W13,W0
    Bra Z,__out__real_word
    Cp0.w W13
    Bra NZ,1f
    Inc.w W13,W13
    Bra 2f
1:
    Bset.w W3,#7
2:
    Mov.w #150,W0
    Sub.w W13,W0,W13
    Mov.b #40,W0
    Cp.b W8,W0
    Bra LEU,3f
    Mov.b W0,W8
3:
    Mov.w #{floatframe},W0
    Bra __out__real
)";

constexpr std::string_view DoubleText = R"(
.global __out__double
__out__double:
    Push.d W6
    Push.d W10
    Mov.w W12,TQ0
    Mov.w W5,W12
    Lsr.w W5,#4,W13
    Mov.w #2047,W0
    And.w W13,W0,W13
    And.w #15,W5
    Cp.w W13,W0
    Bra Z,__out__real_word
    Cp0.w W13
    Bra NZ,1f
    Inc.w W13,W13
    Bra 2f
1:
    Bset.w W5,#4
2:
    Mov.w #1075,W0
    Sub.w W13,W0,W13
    Mov.w #{doubleframe},W0
    Bra __out__real
)";

// In: m in W2 (lowest) to W5, e in W13, the sign word (bit 15) in W12, the
// decimals in W8's low byte, the frame's size in W0; W6, W7, W10 and W11
// pushed, the caller's W12 in TQ0. W9 is the frame, W10 the count of chunks.
constexpr std::string_view RealText = R"(
__out__real:
    Push.w W12
    Mov.w W15,W9
    Add.w W15,W0,W15
    Clr.w W10
    Mov.w #256,W7
    Lsr.w W5,#8,W6
    Rcall __out__real_mul
    Ze W5,W6
    Rcall __out__real_mul
    Lsr.w W4,#8,W6
    Rcall __out__real_mul
    Ze W4,W6
    Rcall __out__real_mul
    Lsr.w W3,#8,W6
    Rcall __out__real_mul
    Ze W3,W6
    Rcall __out__real_mul
    Lsr.w W2,#8,W6
    Rcall __out__real_mul
    Ze W2,W6
    Rcall __out__real_mul
    Clr.w W5
    Cp0.w W13
    Bra LT,3f
1:
    Cp0.w W13
    Bra Z,2f
    Rcall __out__real_step
    Clr.w W6
    Rcall __out__real_mul
    Bra 1b
2:
    Ze W8,W5
    Bra __out__real_print
3:
    Ze W8,W4
4:
    Cp0.w W4
    Bra Z,5f
    Mov.w #10,W7
    Clr.w W6
    Rcall __out__real_mul
    Dec.w W4,W4
    Bra 4b
5:
    Neg.w W13,W13
    Cp0.b WREG8
    Btss.w SR,#1
    Dec.w W13,W13
6:
    Cp0.w W13
    Bra Z,7f
    Cp0.w W10
    Bra Z,7f
    Rcall __out__real_step
    Rcall __out__real_div
    Bra 6b
7:
    Cp0.b WREG8
    Bra Z,__out__real_print
    Mov.w #1,W7
    Mov.w #1,W6
    Rcall __out__real_mul
    Mov.w #2,W7
    Rcall __out__real_div
__out__real_print:
    Clr.w W4
    Cp0.w W10
    Bra Z,1f
    Sl.w W10,#2,W4
    Sub.w #3,W4
    Add.w W9,W10,W11
    Add.w W11,W10,W11
    Mov.w [--W11],W0
    Mov.w #10,W1
    Cp.w W0,W1
    Btsc.w SR,#0
    Inc.w W4,W4
    Mov.w #100,W1
    Cp.w W0,W1
    Btsc.w SR,#0
    Inc.w W4,W4
    Mov.w #1000,W1
    Cp.w W0,W1
    Btsc.w SR,#0
    Inc.w W4,W4
    Add.w W4,W5,W4
1:
    Ze W8,W0
    Inc.w W0,W0
    Cp.w W4,W0
    Bra GEU,2f
    Mov.w W0,W4
2:
    Mov.w [W9-2],W0
    Btss.w W0,#15
    Bra __out__real_digit
    Cp0.b WREG8
    Bra NZ,3f
    Cp0.w W10
    Bra Z,__out__real_digit
3:
    Mov.w #45,W0
    Rcall __out__real_send
__out__real_digit:
    Dec.w W4,W4
    Ze W8,W0
    Cp0.w W0
    Bra Z,1f
    Dec.w W0,W0
    Cp.w W4,W0
    Bra NZ,1f
    Mov.w #46,W0
    Rcall __out__real_send
1:
    Mov.w #48,W0
    Sub.w W4,W5,W1
    Bra NC,4f
    Lsr.w W1,#2,W2
    Cp.w W2,W10
    Bra GEU,4f
    Add.w W2,W2,W2
    Mov.w [W9+W2],W0
    And.w W1,#3,W3
    Mov.w #10,W2
2:
    Cp0.w W3
    Bra Z,3f
    Repeat #17
    Div.u W0,W2
    Dec.w W3,W3
    Bra 2b
3:
    Repeat #17
    Div.u W0,W2
    Mov.w W1,W0
    Add.w #48,W0
4:
    Rcall __out__real_send
    Cp0.w W4
    Bra NZ,__out__real_digit
    Mov.w W9,W15
    Pop.w W0
__out__real_done:
    Clr.b WREG8
    Mov.w TQ0,W12
    Pop.d W10
    Pop.d W6
    Return
__out__real_word:
    Ior.w W2,W3,W0
    Ior.w W0,W4,W0
    Ior.w W0,W5,W0
    Bra NZ,2f
    Btss.w W12,#15
    Bra 1f
    Mov.w #45,W0
    Rcall __out__real_send
1:
    Mov.w #105,W0
    Rcall __out__real_send
    Mov.w #110,W0
    Rcall __out__real_send
    Mov.w #102,W0
    Rcall __out__real_send
    Bra __out__real_done
2:
    Mov.w #110,W0
    Rcall __out__real_send
    Mov.w #97,W0
    Rcall __out__real_send
    Mov.w #110,W0
    Rcall __out__real_send
    Bra __out__real_done
__out__real_step:
    Mov.w #13,W0
    Cp.w W13,W0
    Bra GEU,1f
    Mov.w W13,W0
1:
    Sub.w W13,W0,W13
    Mov.w #1,W7
    Sl.w W7,W0,W7
    Return
__out__real_mul:
    Mov.w W9,W11
    Add.w W9,W10,W12
    Add.w W12,W10,W12
1:
    Cp.w W11,W12
    Bra GEU,2f
    Mul.uu W7,[W11],W0
    Add.w W0,W6,W0
    Addc.w W1,#0,W1
    Mov.w #10000,W6
    Repeat #17
    Div.ud W0,W6
    Mov.w W1,[W11++]
    Mov.w W0,W6
    Bra 1b
2:
    Cp0.w W6
    Bra Z,3f
    Mov.w W6,W0
    Clr.w W1
    Mov.w #10000,W6
    Repeat #17
    Div.ud W0,W6
    Mov.w W1,[W11++]
    Inc.w W10,W10
    Mov.w W0,W6
    Bra 2b
3:
    Return
__out__real_div:
    Clr.w W6
    Add.w W9,W10,W11
    Add.w W11,W10,W11
1:
    Cp.w W11,W9
    Bra LEU,2f
    Mov.w #10000,W0
    Mul.uu W6,W0,W0
    Add.w W0,[--W11],W0
    Addc.w W1,#0,W1
    Repeat #17
    Div.ud W0,W7
    Mov.w W0,[W11]
    Mov.w W1,W6
    Bra 1b
2:
    Cp0.w W10
    Bra Z,3f
    Add.w W9,W10,W11
    Add.w W11,W10,W11
    Cp0.w [--W11]
    Bra NZ,3f
    Dec.w W10,W10
    Bra 2b
3:
    Return
__out__real_send:
    Push.d W4
    Push.d W8
    Push.w W10
    Mov.w TQ0,W12
    Call __send__byte_
    Mov.w W12,TQ0
    Pop.w W10
    Pop.d W8
    Pop.d W4
    Return
)";

struct TFloatText {
    TLibraryRequestByte Byte;
    TLibraryDisableByte Disable;
    std::string_view Text;
};

// Writes the entry when it is requested and not disabled; true when written.
bool Write_Float_Text(const TFloatText& routine)
{
    if (!Library_Requested(routine.Byte))
        return false;
    Request_Library_Byte(&TReq::send__byte);
    if (Library_Disabled(routine.Disable))
        return false;
    Emit_Library_Text(routine.Text, {{"floatframe", std::to_string(FloatFrameBytes)},
                                     {"doubleframe", std::to_string(DoubleFrameBytes)}});
    return true;
}

} // namespace

uint32_t Float_Text_Stack_Need()
{
    // The entry's return address and four saved words, the sign word, the
    // frame, then __out__real_send's return address, its five saved words
    // and the call of __send__byte_ with the channel's own depth.
    uint32_t frame = 0;
    if (Library_Requested(&TReq::out__float))
        frame = FloatFrameBytes;
    if (Library_Requested(&TReq::out__double))
        frame = DoubleFrameBytes;
    return frame == 0 ? 0 : 4 + 8 + 2 + frame + 4 + 10 + OutputChainBytes;
}

void Write_Float_Text_Routines()
{
    const bool single = Write_Float_Text({&TReq::out__float, &TLibraryDisables::FLOAT_TO_ASCII, FloatText});
    const bool twin = Write_Float_Text({&TReq::out__double, &TLibraryDisables::DOUBLE_TO_ASCII, DoubleText});
    if (single || twin)
        Emit_Library_Text(RealText);
}
