// __dtmfout_ (the telephone tone pair of one key, then a pause) and
// __freqout1_/__freqout_ (one or two sine tones for W6 milliseconds), made
// by software on the pin PRTA1/PINM1: a loop of a fixed number of cycles adds
// the two phases, sums their sines and sends the sum through a first-order
// modulator to the pin.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/library/string_forms.h"

namespace {

constexpr std::string_view DtmfoutText = R"(
.global __dtmfout_
__dtmfout_:
    {save w3 w10-w11 w6-w7}
    And.w #15,W0
{latt page}
    Mov.w #tbloffset(__DTMF_LattTable_),W1
    Add.w W0,W1,W0
    tblrdl.b [W0],W0
{clear}
    Mov.b WREG,WREG10
    Rcall __DTMF_GetFreq_
    Mov.w W0,W2
    Mov.b W10,W0
    Ze W0,W0
    Lsr.w W0,#4,W0
    Rcall __DTMF_GetFreq_
    Mov.w W0,W7
    Rcall __freqout_
    Pop.d W6
    Mov.w W7,W1
    Cp0.w WREG1
    Bra LEU,1f
    Rcall __delay__ms_
1:
    {exit w3 w10-w11}
.global __DTMF_GetFreq_
__DTMF_GetFreq_:
    And.b #15,W0
{freq page}
    Mov.w #tbloffset(__DTMF_FreqTable_),W3
    Ze W0,W0
    Add.w W0,W3,W11
    tblrdl.w [W11],W0
{clear}
    Return
.global __DTMF_LattTable_
__DTMF_LattTable_:
|.Byte 166,128,160,192,130,162
|.Byte 194,132,164,196,134,198
|.Byte 224,226,228,230
.global __DTMF_FreqTable_
__DTMF_FreqTable_:
|.Word 697,770,852,941,1209,1336
|.Word 1477,1633
)";

// Up to the scaling of both frequencies by 255/256; the oscillator's
// scaling lines follow.
constexpr std::string_view FreqoutHeadText = R"(
.global __freqout1_
__freqout1_:
    Mov.w #0,W2
.global __freqout_
__freqout_:
    {save w10 w8-w9 w4-w5 w3}
    Mov.w W6,W9
    Mov.b WREG7H,WREG
    sub.b WREG7
    Btss.w SR,#0
    Dec.b WREG7H
    Mov.b WREG2H,WREG
    sub.b WREG2
    Btss.w SR,#0
    Dec.b WREG2H
)";

// {wait}: the repeat count that makes every pass of the loop 152 cycles.
// W9:W3 counts the passes of all W6 milliseconds, less the last one: W6 times
// the passes of a millisecond ({whole} and {fraction}/65536), rounded, so the
// tone lasts its time to half a pass at every clock (a whole count per
// millisecond lost up to a pass in each). A length of 0 is one pass.
constexpr std::string_view FreqoutLoopText = R"(
    Mov.w #{whole},W0
    mul.uu W9,W0,W0
    Mov.w W0,W3
    Mov.w #{fraction},W5
    mul.uu W9,W5,W4
    Btsc.w W4,#15
    Inc.w W5,W5
    Add.w W3,W5,W3
    Addc.w W1,#0,W9
    Sub.w W3,#1,W3
    Subb.w W9,#0,W9
    Bra C,2f
    clr.w W3
    clr.w W9
2:
    Mov.w #0,W10
    Mov.w #0,W6
    clr.b WREG8H
    Mov.w PRTA1,W4
    Mov.w PINM1,W5
    Dec2.w W4,W4
    Com.w W5,W0
    And.w W0,[W4],[W4]
1:
    Repeat #{wait}
    {idle}
    Add.w W10,W7,W10
    Add.w W6,W2,W6
    Mov.b WREG10H,WREG
    Rcall __isin8_
    add.b #128,W0
    Mov.b WREG,WREG8
    Mov.b WREG6H,WREG
    Rcall __isin8_
    add.b #128,W0
    add.b WREG8,WREG
    rrc.b WREG0
    add.b WREG8H
    Mov.w PRTA1,W4
    Mov.w [++W4],W0
    Ior.w W0,W5,W0
    Btss.w SR,#0
    Xor.w W0,W5,W0
    Mov.w W0,[W4]
    Sub.w W3,#1,W3
    Subb.w W9,#0,W9
    Bra C,1b
    {exit w10 w8-w9 w4-w5 w3}
)";

// The frequency scaling of the oscillators that have their own lines; the
// pitch is right as it comes at 20 MHz.
struct TFreqScaleRow {
    double Xtal;
    std::string_view Lines;
};

constexpr TFreqScaleRow FreqScaleRows[] = {
    {4, "mul.uu W7,#5,W0\nMov.w W0,W7\nmul.uu W2,#5,W2"},
    {8, "mul.uu W7,#5,W0\nMov.w W0,W7\nLsr.w WREG7\nmul.uu W2,#5,W2\nLsr.w WREG2"},
    {20, ""},
    {40, "Lsr.w WREG7\nLsr.w WREG2"},
    {80, "Lsr.w WREG7\nLsr.w WREG7\nLsr.w WREG2\nLsr.w WREG2"},
};

// Any other oscillator: both frequencies times 20 / XTAL, as the product
// with K = 4096 x 20 / XTAL shifted right by 12.
constexpr std::string_view FreqScaleAnyText = R"(
    Mov.w #{k},W0
    mul.uu W2,W0,W2
    mul.uu W7,W0,W0
    Sl.w W1,#4,W1
    Lsr.w W0,#12,W0
    Ior.w W0,W1,W7
    Sl.w W3,#4,W3
    Lsr.w W2,#12,W2
    Ior.w W2,W3,W2
)";

void Write_Frequency_Scaling()
{
    const double xtal = DeclareSettings.XTAL;
    for (const TFreqScaleRow& row : FreqScaleRows)
        if (xtal == row.Xtal) {
            Emit_Library_Text(row.Lines);
            return;
        }
    const long double k = std::round(4096.0L * 20.0L / static_cast<long double>(xtal));
    const uint32_t factor = !(k >= 1.0L) ? 1u : k >= 65535.0L ? 65535u : static_cast<uint32_t>(k);
    Emit_Library_Text(FreqScaleAnyText, {{"k", std::to_string(factor)}});
}

// Passes of the sample loop per millisecond, XTAL x 250 / 76 (an instruction
// clock of XTAL / 2 MHz, 152 cycles a pass), in 16.16 fixed point.
uint32_t Freqout_Passes_Per_Ms_Fixed()
{
    const long double passes = static_cast<long double>(DeclareSettings.XTAL) * 250.0L / 76.0L;
    const long double fixed = std::round(passes * 65536.0L);
    return !(fixed >= 0.0L) ? 0u : fixed >= 4294967295.0L ? 0xFFFFFFFFu : static_cast<uint32_t>(fixed);
}

} // namespace

void Write_Tone_Routines()
{
    if (Library_Requested(&TLibraryRequests::dtmfout) && !Library_Disabled(&TLibraryDisables::DTMFOUT)) {
        Request_Library_Byte(&TLibraryRequests::freqout1);
        Request_Library_Byte(&TLibraryRequests::delay__ms);
        // Its tables are read at their page (see Library_Table_Page_Lines).
        Emit_String_Routine(DtmfoutText, {{"latt page", Library_Table_Page_Lines("__DTMF_LattTable_", "W1")},
                                          {"freq page", Library_Table_Page_Lines("__DTMF_FreqTable_", "W3")},
                                          {"clear", Library_Table_Page_Clear()}});
    }
    if (Library_Requested(&TLibraryRequests::freqout1) && !Library_Disabled(&TLibraryDisables::FREQOUT)) {
        Request_Library_Byte(&TLibraryRequests::isin8);
        // N counts passes of 152 cycles: a wait of 92 makes them so where the
        // sine reads spend nothing on their table's page, and the cycles
        // that each of the two spends on it come off the wait. On the E
        // core the pass takes 18 more: its two calls and its branch back 2
        // each, its two returns 3 each, its two table reads 3 each.
        const uint32_t wait = 92u - 2 * Isin8_Page_Cycles() - (E_Core_Timing() ? 18u : 0u);
        Emit_Library_Text(FreqoutHeadText);
        Write_Frequency_Scaling();
        Emit_Library_Text(FreqoutLoopText,
                          {{"wait", std::to_string(wait)},
                           {"whole", std::to_string(Freqout_Passes_Per_Ms_Fixed() >> 16)},
                           {"fraction", std::to_string(Freqout_Passes_Per_Ms_Fixed() & 0xFFFFu)}});
    }
}
