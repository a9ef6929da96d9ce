// _sound__: one note on the pin PRTA1/PINM1 for W2's low byte times 240
// steps: W8's low byte 0 is a rest, 1 to 127 a tone that toggles the pin
// every 128 - n steps, 128 to 255 noise toggled by the random bit. Every step
// advances TQ__RND through __rand_16_.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"

namespace {

// {wait}: each step's wait, which makes the step 49 us.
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
{wait}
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

// A step lasts 49 us, whatever the clock: its wait is those cycles less the
// step's own, 49 on the F and H cores (the path without a toggle; the
// toggle's takes 2 more) and 58 on the E core, whose calls, returns and
// taken branches are longer. An oscillator too slow for them waits none.
void Write_Sound_Routine()
{
    if (!Library_Requested(&TLibraryRequests::sound) || Library_Disabled(&TLibraryDisables::SOUND)) return;
    Request_Library_Byte(&TLibraryRequests::rand_16);
    const long double stepCycles = std::round(49.0L * static_cast<long double>(DeclareSettings.XTAL) * 0.5L);
    const long double own = E_Core_Timing() ? 58.0L : 49.0L;
    const uint64_t wait = stepCycles > own && stepCycles < 1e9L ? static_cast<uint64_t>(stepCycles - own) : 0u;
    const std::size_t split = SoundText.find("{wait}");
    Emit_Library_Text(SoundText.substr(0, split));
    Emit_Library_Cycle_Wait(wait);
    Emit_Library_Text(SoundText.substr(split + 6));
}
