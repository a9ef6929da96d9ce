// Shift in and shift out over a data pin (PRTA1, PINM1) and a clock pin
// (PRTA2, PINM2): one bit per clock pulse, the count (1 to 16) in the low
// byte of GPR and the order, sampling moment and clock idle level in its
// high byte.
#include <cmath>
#include <string>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/symbols/device.h"

namespace {

// The pins' registers into W3 to W6, GPR into W7 (also saved for shift in),
// the clock to its idle level and made an output.
constexpr std::string_view HeadText = R"(
.global __shiftin__8
.global __shiftin
__shiftin__8:
    Mov.b #8,W0
    Mov.b WREG,GPR
__shiftin:
    Push.w W3
    Push.d W4
    Push.d W6
    Mov.w PRTA1,W3
    Mov.w PINM1,W4
    Mov.w PRTA2,W5
    Inc2.w W5,W5
    Mov.w PINM2,W6
    Mov.w GPR,W7
{save}
    Btss.b WREG7H,#2
    Bra __shiftin__start_clock_low
    Ior.w W6,[W5],[W5]
    Sub.w W5,#4,W1
    Com.w W6,W0
    Bra __shiftin__skip1
__shiftin__start_clock_low:
    Com.w W6,W0
    And.w W0,[W5],[W5]
    Sub.w W5,#4,W1
__shiftin__skip1:
    And.w W0,[W1],[W1]
    Dec2.w W3,W1
)";

// A count of 0 returns 0 and leaves the stack as on entry: the saved copy
// of GPR is dropped on that path too.
constexpr std::string_view ShiftInText = R"(
    Ior.w W4,[W1],[W1]
    Clr.w W1
    Cp0.b WREG7
    Bra NZ,__shiftin__loop
    Pop.w W0
    Bra __shiftin__exit
__shiftin__loop:
    Btsc.b WREG7H,#1
    Rcall __toggle_clock__pin
    Mov.w [W3],W0
    And.w W4,W0,W0
    Setm.w [W15]
    Add.w W0,[W15],W0
    Rlc.w WREG1
    Btss.b WREG7H,#1
    Rcall __toggle_clock__pin
    Dec.b WREG7
    Bra NZ, __shiftin__loop
    Pop.w W0
    Btss.b WREG7H,#0
    Bra __shiftin__exit
    Clr.w W7
__shiftin__reverse_loop:
    Rrc.w WREG1
    Rlc.w WREG7
    Dec.b WREG0
    Bra NZ,__shiftin__reverse_loop
    Mov.w W7,W1
__shiftin__exit:
    Mov.w W1,W0
    Pop.d W6
    Pop.d W4
    Pop.w W3
    Return
)";

constexpr std::string_view ShiftOutText = R"(
    Com.w W4,W0
    And.w W0,[W1],[W1]
    Inc2.w W3,W3
    Cp0.b WREG7
    Bra Z, __shiftout__exit
    Btss.b WREG7H,#0
    Bra __shiftout__skip_reverse
    Mov.b W7,W0
    Push.w W7
    Clr.w W7
__shiftout__reverse_loop:
    Rrc.w WREG2
    Rlc.w WREG7
    Dec.b WREG0
    Bra NZ,__shiftout__reverse_loop
    Mov.w W7,W2
    Pop.w W7
__shiftout__skip_reverse:
__shiftout__loop:
    Rrc.w WREG2
    Mov.w [W3],W0
    Ior.w W0,W4,W0
    Btss.w SR,#0
    Xor.w W0,W4,W0
    Mov.w W0,[W3]
    Rcall __toggle_clock__pin
    Dec.b WREG7
    Bra NZ, __shiftout__loop
__shiftout__exit:
    Pop.d W6
    Pop.d W4
    Pop.w W3
    Return
)";

std::string Replace_All(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The clock pulse: the clock bit toggled, the pulse wait, toggled back.
void Write_Toggle_Clock()
{
    Emit_Library_Label("__toggle_clock__pin");
    Emit_Library_Instruction("Xor.w W6,[W5],[W5]");
    const long double perUs = static_cast<long double>(DeclareSettings.XTAL) * 0.5L;
    const uint32_t delay = static_cast<uint32_t>(DeclareSettings.SHIFT_DELAYUS);
    if (delay != 0) {
        const bool call = Timed_Wait_Is_Call(delay);
        if (call)
            Emit_Library_Instruction("Push.d W2");
        Emit_Library_Timed_Wait(delay);
        if (call)
            Emit_Library_Instruction("Pop.d W2");
    } else {
        const long double m = std::trunc(perUs + 2.0L);
        if (m > 4) {
            Emit_Library_Instruction("Repeat #" + std::to_string(static_cast<uint64_t>(m)));
            Emit_Library_Clrwdt_Or_Nop();
        } else {
            Emit_Library_Bra("$ + 2");
        }
    }
    Emit_Library_Instruction("Xor.w W6,[W5],[W5]");
    Emit_Library_Instruction("Return");
}

} // namespace

void Write_Shift_Routines()
{
    TLibraryRequests& requests = LibraryRequests;
    if (requests.shiftin__8 == 1 && LibraryDisables.SHIN == 0) {
        requests.toggle_clock__pin = 1;
        Emit_Library_Text(HeadText, {{"save", "Push.w W7"}});
        Emit_Library_Text(ShiftInText);
    }
    if (requests.shiftout__8 == 1 && LibraryDisables.SHOUT == 0) {
        requests.toggle_clock__pin = 1;
        Emit_Library_Text(Replace_All(std::string(HeadText), "__shiftin", "__shiftout"), {{"save", ""}});
        Emit_Library_Text(ShiftOutText);
    }
    if (requests.toggle_clock__pin == 1)
        Write_Toggle_Clock();
}
