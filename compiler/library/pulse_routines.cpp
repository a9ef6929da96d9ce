// Software timing on the pin PRTA1/PINM1: __counter_ counts rising edges for
// W2 milliseconds; __pot_ reads a resistor-capacitor network; __pulsein_
// and __rcin_ measure how long the pin holds a level through the counting
// loop __state_count_; __pulseout_ inverts the pin's latch for W2 loop
// passes.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"

namespace {

// {k}: loop passes per millisecond, each of 20 cycles ({r}: the Repeat
// that makes them so on the core).
constexpr std::string_view CounterText = R"(
.global __counter_
__counter_:
    Push.w W3
    Push.d W4
    Push.d W6
    Mov.w PRTA1,W4
    Mov.w PINM1,W5
    Dec2.w W4,W4
    Ior.w W5,[W4],[W4]
    Inc2.w W4,W4
    Mov.w #{k},W0
    mul.uu W0,W2,W6
    Mov.w #0,W2
    And.w W5,[W4],W3
1:
    Repeat #{r}
    {idle}
    And.w W5,[W4],W0
    Xor.w W0,W5,W0
    Ior.w W0,W3,W3
    Btsc.w SR,#1
    Inc.b WREG2
    Btsc.w SR,#1
    Inc.b WREG2H
    Xor.w W0,W5,W3
    Sub.w W6,#1,W6
    Subb.w W7,#0,W7
    Bra C,1b
    Mov.w W2,W0
    Pop.d W6
    Pop.d W4
    Pop.w W3
    Return
)";

// The capacitor is charged for 10 ms (the latch high, the pin an output),
// then discharged in short steps (the latch low, the pin an output for a
// moment of each step; W4 the direction register, W3 first the latch and
// then the port, whose read gives the pin's level) while
// W2 sums the scale per step that the pin still reads high. The reading is
// the high byte of the sum less 1: a sum past its top is full scale (65535),
// a pin that reads low before the sum reaches 256 reads 0, and a scale of 0
// (no sum could ever end the loop) reads 0 without a measurement.
constexpr std::string_view PotHeadText = R"(
.global __pot_
__pot_:
    push.d W2
    push.d W4
    push.w W6
    Mov.w W0,W6
    Mov.w PRTA1,W4
    Mov.w PINM1,W5
    Inc2.w W4,W3
    Ior.w W5,[W3],[W3]
    Dec2.w WREG4
    Com.w W5,W1
    And.w W1,[W4],[W4]
    Mov.w #10,W1
    call __delay__ms_
    Ior.w W5,[W4],[W4]
    Xor.w W5,[W3],[W3]
    Dec2.w W3,W3
    Mov.w #0,W2
    Cp0.w W6
    Bra Z,2f
1:
    Xor.w W5,[W4],[W4]
    {idle}
)";

constexpr std::string_view PotTailText = R"(
    Xor.w W5,[W4],[W4]
    And.w W5,[W3],W0
    Cp0.w WREG0
    Bra Z,2f
    Add.w W2,W6,W2
    Btss.w SR,#0
    Bra 1b
    Mov.w #65535,W0
    Bra 3f
2:
    Mov.b WREG2H,WREG
    Ze W0,W0
    Dec.w W0,W0
    Btsc.w SR,#3
    Clr.w W0
3:
    Pop.w W6
    Pop.d W4
    Pop.d W2
    Return
)";

// The lines that lengthen a pass of the Pot loop with the oscillator; each
// row whose condition holds on the truncated XTAL is written, in order.
struct TPotDelayRow {
    int64_t From;          // XTAL at least this
    bool Exact;            // XTAL equal to From only
    std::string_view Lines;
};

constexpr TPotDelayRow PotDelayRows[] = {
    {5, false, "Bra $ + 2"},
    {10, true, "{idle}"},
    {12, false, "Bra $ + 2"},
    {16, false, "Bra $ + 2"},
    {19, false, "Bra $ + 2"},
    {25, false, "Bra $ + 2"},
    {32, false, "Bra $ + 2\nBra $ + 2"},
    {40, false, "Bra $ + 2\nBra $ + 2"},
    {48, false, "Repeat #8\nNop"},
};

constexpr std::string_view PulseinText = R"(
.global __pulsein_
__pulsein_:
    Push.d W4
    Push.w W3
    Mov.w PRTA1,W4
    Mov.w PINM1,W5
    Dec2.w W4,W1
    Ior.w W5,[W1],[W1]
    Clr.w W3
    Btss.w W2,#0
    Mov.w W5,W3
    Rcall __state_count_
    Bra Z,1f
    Rcall __state_count_
    Btss.w SR,#1
    Rcall __state_count_
1:
    Mov.w W2,W0
    Pop.w W3
    Pop.d W4
    Return
)";

// The pulse lasts 4 cycles a count: from the inversion to the inversion back
// the loop passes of 4 cycles less the last one's taken branch.
constexpr std::string_view PulseoutText = R"(
.global __pulseout_
__pulseout_:
    Push.d W4
    Mov.w PRTA1,W4
    Mov.w PINM1,W5
    Dec2.w W4,W1
    Inc2.w W4,W4
    Com.w W5,W0
    And.w W0,[W1],[W1]
    Cp0.w W2
    Bra Z,2f
    Neg.w W2,W2
{count}
2:
    Pop.d W4
    Return
)";

constexpr std::string_view PulseoutCountText = R"(
    Xor.w W5,[W4],[W4]
1:
    {idle}
    Inc.w W2,W2
    Bra NZ,1b
    Xor.w W5,[W4],[W4]
)";

// The E core's taken branch takes 4 cycles: its loop counts two a pass of 8
// cycles (5 for the last), entered after 2 cycles for an even count and
// after 6 for an odd one (chosen before the pulse starts); a count of 1 is
// three cycles without a loop.
constexpr std::string_view PulseoutCountTextE = R"(
    Btss.w W2,#0
    Bra 4f
    Inc.w W2,W2
    Bra NZ,3f
    Xor.w W5,[W4],[W4]
    Nop
    Nop
    Nop
    Xor.w W5,[W4],[W4]
    Bra 2f
3:
    Xor.w W5,[W4],[W4]
    Bra 5f
4:
    Xor.w W5,[W4],[W4]
5:
    Nop
    Nop
1:
    Nop
    Nop
    Nop
    Inc2.w W2,W2
    Bra NZ,1b
    Xor.w W5,[W4],[W4]
)";

constexpr std::string_view RcinText = R"(
.global __rcin_
__rcin_:
    Push.d W2
    Push.d W4
    Push.w W6
    Mov.w W0,W6
    Mov.w PRTA1,W4
    Mov.w PINM1,W5
    Dec2.w WREG4
    Ior.w W5,[W4],[W4]
    Inc2.w WREG4
    Mov.w #0,W3
    Cp0.w WREG6
    Bra NZ,1f
    Mov.w W5,W3
1:
    Rcall __state_count_
    Mov.w W2,W0
    Pop.w W6
    Pop.d W4
    Pop.d W2
    Return
)";

// {start}: the first count. With a maximum the count is brought back to it
// after label 2. A count is 10 cycles: {pad} is "Bra $ + 2" where the taken
// branch back takes 2, nothing on the E core, where it takes 4.
constexpr std::string_view StateCountText = R"(
.global __state_count_
__state_count_:
    Xor.w W5,W3,W3
    Mov.w #{start},W2
1:
    Mov.w [W4],W0
    And.w W5,W0,W0
    Xor.w W0,W3,W0
    Bra NZ,2f
{pad}
    {idle}
    Inc.w WREG2
    Bra NZ,1b
)";

void Write_Pot()
{
    Request_Library_Byte(&TLibraryRequests::delay__ms);
    Emit_Library_Text(PotHeadText);
    // The time a step drives the pin low is the rows' cycles: a "Bra $ + 2"
    // is two of them, two idle instructions on the E core.
    const double truncated = std::trunc(DeclareSettings.XTAL);
    for (const TPotDelayRow& row : PotDelayRows)
        if (row.Exact ? truncated == static_cast<double>(row.From) : truncated >= static_cast<double>(row.From)) {
            std::string lines(row.Lines);
            if (E_Core_Timing())
                for (std::size_t at = lines.find("Bra $ + 2"); at != std::string::npos; at = lines.find("Bra $ + 2"))
                    lines.replace(at, 9, "Nop\nNop");
            Emit_Library_Text(lines);
        }
    Emit_Library_Text(PotTailText);
}

void Write_State_Count()
{
    // The start 1 - maximum in signed decimal; below -32768 the assembler
    // takes no word literal, so the same word is written unsigned.
    const int32_t maximum = DeclareSettings.PULSIN_MAXIMUM;
    int64_t start = maximum > 0 ? 1 - static_cast<int64_t>(maximum) : 1;
    if (start < -32768) start += 65536;
    Emit_Library_Text(StateCountText,
                      {{"start", std::to_string(start)}, {"pad", E_Core_Timing() ? "" : "Bra $ + 2"}});
    // A time-out with a maximum returns the maximum with the zero flag still
    // set from the count's wrap (a move of a literal changes no flag), as
    // the time-out without one returns 0 with it: __pulsein_ then ends at a
    // time-out of its first or second phase, instead of running on into a
    // count of a pulse that never came.
    if (maximum > 0) {
        Emit_Library_Instruction("Mov.w #" + std::to_string(maximum) + ",W2");
        Emit_Library_Instruction("Return");
    }
    Emit_Library_Label("2");
    if (maximum > 0) {
        Emit_Library_Instruction("Mov.w #" + std::to_string(maximum) + ",W0");
        Emit_Library_Instruction("Add.w WREG2");
        Emit_Library_Instruction("Bclr.w SR,#1");
    }
    Emit_Library_Instruction("Return");
}

} // namespace

void Write_Counter_Routine()
{
    if (!Library_Requested(&TLibraryRequests::counter) || Library_Disabled(&TLibraryDisables::COUNTER)) return;
    const long double k = static_cast<long double>(DeclareSettings.XTAL) * 50.0L * 0.5L;
    const uint32_t passes = k >= 1.0L && k < 65536.0L ? static_cast<uint32_t>(k) : 0u;
    Emit_Library_Text(CounterText, {{"k", std::to_string(passes)}, {"r", E_Core_Timing() ? "4" : "6"}});
}

void Write_Pulse_Routines()
{
    if (!Library_Disabled(&TLibraryDisables::POT) && Library_Requested(&TLibraryRequests::pot))
        Write_Pot();
    if (Library_Requested(&TLibraryRequests::pulsein) && !Library_Disabled(&TLibraryDisables::PULSIN)) {
        Request_Library_Byte(&TLibraryRequests::state_count);
        Emit_Library_Text(PulseinText);
    }
    if (Library_Requested(&TLibraryRequests::pulseout) && !Library_Disabled(&TLibraryDisables::PULSOUT)) {
        const std::size_t split = PulseoutText.find("{count}");
        Emit_Library_Text(PulseoutText.substr(0, split));
        Emit_Library_Text(E_Core_Timing() ? PulseoutCountTextE : PulseoutCountText);
        Emit_Library_Text(PulseoutText.substr(split + 7));
    }
    if (!Library_Disabled(&TLibraryDisables::RCIN) && Library_Requested(&TLibraryRequests::rcin)) {
        Request_Library_Byte(&TLibraryRequests::state_count);
        Emit_Library_Text(RcinText);
    }
    if (Library_Requested(&TLibraryRequests::state_count))
        Write_State_Count();
}
