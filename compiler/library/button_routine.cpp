// __button_: one push-button read, debounced and auto-repeated, its state
// kept in the program's work variable (W0's low byte in and out); the carry
// tells the caller to jump. PRTA1 and PINM1 name the pin, TQ1 bit 0 the
// level of a pressed button, TQ0 the delay, TQ0H the rate and TQ1H bit 0 the
// state that jumps. W2 to W6 are kept.
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"

namespace {

constexpr std::string_view ButtonText = R"(
.global __button_
__button_:
    Push.d W2
    Push.d W4
    Push.w W6
    Mov.b WREG,WREG6
    Mov.w PRTA1,W4
    Mov.w PINM1,W5
    Dec2.w W4,W4
    Ior.w W5,[W4],[W4]
    Inc2.w W4,W4
    And.w W5,[W4],W0
    Btss.b TQ1,#0
    Xor.w W5,W0,W0
    Bra Z,3f
    Cp0.b WREG6
    Bra Z,1f
    setm.b WREG0
    Cp.b WREG6
    Bra NZ,2f
    Mov.w #65535,W0
    Bra 3f
2:
    Dec.b WREG6,WREG
    Cp0.b WREG0
    Bra NZ,3f
    Mov.b TQ0H,WREG
    Bra 4f
1:
    Dec.b TQ0,WREG
    Bra NC,4f
    Mov.w #{delay},W1
    Call __delay__ms_
    Mov.b TQ0,WREG
    Bra 4f
3:
    Com.b TQ1H
4:
    Rrc.b TQ1H
    Pop.w W6
    Pop.d W4
    Pop.d W2
    Return
)";

} // namespace

void Write_Button_Routine()
{
    if (!Library_Requested(&TLibraryRequests::button) || Library_Disabled(&TLibraryDisables::BUTTON)) return;
    LibraryRequests.delay__ms = 1;
    Emit_Library_Text(ButtonText, {{"delay", std::to_string(static_cast<uint32_t>(DeclareSettings.BUTTON_DELAY))}});
}
