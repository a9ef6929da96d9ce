// __sonyin_: one 12-bit Sony remote-control frame from a demodulating
// receiver on the SONYIN_PIN (low while the carrier is on). The start pulse
// is found among up to 13 low pulses, the twelve data pulses (seven command
// bits, then five address bits) are measured with __pulsein_; W0 returns the
// command in its low byte and the address in bits 8 to 12, or 65535 when no
// frame was read.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"

namespace {

constexpr std::string_view SonyinText = R"(
.global __sonyin_
__sonyin_:
    Push.d W6
    Push.d W4
    Bset.b {tris},#{bit}
    Mov.w #65535,W4
    Btsc.b {port},#{bit}
    Bra __sonyin__exit_
    Mov.w #13,W5
1:
    Mov.w #{portName},W0
    Mov.w W0,PRTA1
    Mov.w #{mask},W0
    Mov.w W0,PINM1
    Mov.w #0,W2
    Call __pulsein_
)";

// A time-out of __pulsein_ (0) in the start search: the pin may stay high
// between two frames for longer than one count of __state_count_ lasts at a
// fast oscillator. The wait goes on for {rounds} more counts and the low pulse
// that ends it is measured from its start (a time-out with the pin low
// measures the rest of that pulse).
constexpr std::string_view SonyinGapText = R"(
    Cp0.w W0
    Bra NZ,3f
    Push.d W4
    Push.w W3
    Mov.w PRTA1,W4
    Mov.w PINM1,W5
    Mov.w #{rounds},W1
4:
    Clr.w W3
    Call __state_count_
    Bra NZ,5f
    Dec.w W1,W1
    Bra NZ,4b
    Bra 6f
5:
    Mov.w W5,W3
    Call __state_count_
6:
    Mov.w W2,W0
    Pop.w W3
    Pop.d W4
3:
)";

constexpr std::string_view SonyinTailText = R"(
    Mov.w W0,W2
    Mov.w #{start},W1
    Sub.w W2,W1,[W15]
    Bra GTU,__sonyin__headerfound_
    Dec.w WREG5
    Bra NZ,1b
    Bra __sonyin__exit_
__sonyin__headerfound_:
    Mov.w #12,W7
1:
    Mov.w #0,W2
    Call __pulsein_
    Bclr WREG6,#12
    Mov.w #{bitLength},W1
    Sub.w W0,W1,[W15]
    Bra LEU,2f
    Bset WREG6,#12
2:
    Lsr.w WREG6
    Dec.w WREG7
    Bra NZ,1b
    Mov.b #127,W1
    And.b W6,W1,W4
    Sl.w WREG6
    Mov.b WREG6H,WREG
    And.b W0,#31,W0
    Mov.b WREG,WREG4H
__sonyin__exit_:
    Mov.w W4,W0
    Pop.d W4
    Pop.d W6
    Return
)";

// The longest time the pin stays high between two frames of a held key: a
// frame starts every 45 ms and the shortest one (every bit 0) lasts 16.8 ms.
constexpr long double SircGapMicroseconds = 45000.0L - 16800.0L;

// The counts of __state_count_ (65535 passes each) beyond the one of
// __pulsein_ that the wait through the gap between frames needs; 0 where
// one count covers it.
uint32_t Sonyin_Gap_Rounds()
{
    const long double passes = 0.05L * static_cast<long double>(DeclareSettings.XTAL) * SircGapMicroseconds;
    if (!(passes > 65535.0L)) return 0;
    const long double rounds = std::ceil(passes / 65535.0L) - 1.0L;
    return rounds < 65535.0L ? static_cast<uint32_t>(rounds) : 65535u;
}

} // namespace

void Write_Sonyin_Routine()
{
    if (!Library_Requested(&TLibraryRequests::sonyin) || Library_Disabled(&TLibraryDisables::SONYIN)) return;
    const TPinSetting& pin = DeclareSettings.SONYIN_PIN;
    const uint32_t bit = static_cast<uint32_t>(pin.Pin) & 15u;
    // The thresholds in passes of the pulse counter (0.05 x XTAL per
    // microsecond), halfway between the nominal widths, as receivers stretch
    // and shrink the bursts: 1800 us between the 2400 us start and a 1200 us
    // bit, half of it (900 us) between a 1 bit and a 600 us 0 bit.
    const long double passes = 0.05L * static_cast<long double>(DeclareSettings.XTAL) * 1800.0L;
    const uint32_t start = passes > 0 ? static_cast<uint32_t>(passes) : 0u;
    // A byte instruction reaches bits 0 to 7 only: a pin of the high byte is
    // named through the register's high byte.
    const std::string high = bit >= 8 ? "+1" : "";
    const TLibrarySubstitutions substitutions = {{"tris", Map_Port_To_Tris(pin.Port) + high},
                                                 {"port", pin.Port + high},
                                                 {"bit", std::to_string(bit & 7u)},
                                                 {"portName", pin.Port},
                                                 {"mask", std::to_string(1u << bit)},
                                                 {"start", std::to_string(start)},
                                                 {"bitLength", std::to_string(start >> 1)}};
    Emit_Library_Text(SonyinText, substitutions);
    // With a PULSIN_MAXIMUM a time-out of the search's pulse returns that
    // maximum (the zero flag set), which is no start pulse: it reads as 0.
    if (DeclareSettings.PULSIN_MAXIMUM > 0 && Library_Requested(&TLibraryRequests::pulsein) &&
        !Library_Disabled(&TLibraryDisables::PULSIN)) {
        Emit_Library_Instruction("Btsc.w SR,#1");
        Emit_Library_Instruction("Clr.w W0");
    }
    // The longer wait calls __state_count_, written with the library's own
    // __pulsein_; with a PULSIN_MAXIMUM a time-out returns that maximum.
    const uint32_t rounds = Sonyin_Gap_Rounds();
    if (rounds > 0 && DeclareSettings.PULSIN_MAXIMUM == 0 && Library_Requested(&TLibraryRequests::pulsein) &&
        !Library_Disabled(&TLibraryDisables::PULSIN))
        Emit_Library_Text(SonyinGapText, {{"rounds", std::to_string(rounds)}});
    Emit_Library_Text(SonyinTailText, substitutions);
}
