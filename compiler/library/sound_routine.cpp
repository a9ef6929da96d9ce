// _sound__: one note on the pin PRTA1/PINM1 for W2's low byte times 240
// steps: W8's low byte 0 is a rest, 1 to 127 a tone that toggles the pin
// every 128 - n steps, 128 to 255 noise toggled by the random bit. Every step
// advances TQ__RND through __rand_16_.
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"

namespace {

// {delay}: the microseconds of each step's wait.
constexpr std::string_view SoundText = R"(
.global _sound__
_sound__:
    Push.w W3
    Push.d W4
    Push.d W6
    Mov.w PRTA1,W4
    Mov.w PINM1,W5
    Dec2.w W4,W1
    Inc2.w W4,W4
    Com.w W5,W0
    And.w W0,[W1],[W1]
    Cp0.b W2
    Bra Z,4f
    Mov.w #240,W6
1:
    Mov.w W8,W0
    Ior.w #128,W0
    Mov.w W0,W3
2:
    Mov.w #240,W0
    Dec.b W6,W6
    Btsc.w SR,#1
    Mov.w W0,W6
    Btsc.w SR,#1
    Dec.b W2,W2
    Bra Z,4f
    Push.d W2
    Mov.w #{delay},W0
    Call __delay__us_
    Pop.d W2
    Rcall __rand_16_
    Clr.w W0
    Btsc.b TQ__RND,#0
    Mov.w PINM1,W0
    Btss.w W8,#7
    Mov.w PINM1,W0
    Cp0.b W8
    Btsc.w SR,#1
    Clr.w W0
    Inc.b W3,W3
    Bra Z,$ + 4
    Bra 3f
    Xor.w W0,[W4],[W4]
    Bra 1b
3:
    {idle}
    Bra 2b
4:
    Ior.w W5,[W1],[W1]
    Pop.d W6
    Pop.d W4
    Pop.w W3
    Return
)";

} // namespace

// The step delay is 49 - 224 / XTAL microseconds; below 224 / 49 MHz that is
// negative, which the microsecond delay would take as some 65000: those
// oscillators wait 0.
void Write_Sound_Routine()
{
    if (!Library_Requested(&TLibraryRequests::sound) || Library_Disabled(&TLibraryDisables::SOUND)) return;
    Request_Library_Byte(&TLibraryRequests::rand_16);
    Request_Library_Byte(&TLibraryRequests::delay__us);
    const long double delay = 49.0L - 224.0L / static_cast<long double>(DeclareSettings.XTAL);
    const int64_t microseconds = delay > 0 ? static_cast<int64_t>(delay) : 0;
    Emit_Library_Text(SoundText, {{"delay", std::to_string(microseconds)}});
}
