// Snooze, sleep and the delays, timed for the oscillator setting: the
// instruction clock is half the oscillator frequency, so XTAL (MHz) x 0.5
// instruction cycles make one microsecond.
#include <cmath>
#include <string>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/symbols/device.h"

namespace {

constexpr std::string_view SleepText = R"(
.global __sleep__
__sleep__:
    Push.w W1
    Mov.w #0,W1
1:
    pwrsav #0
    Clrwdt
    Inc.w W1,W1
    Sub.w W1,W0,[W15]
    Bra LTU,1b
    Pop.w W1
    Return
)";

// Waits W3:W2 instruction cycles, counted from the call of "__delay__us_";
// each pass of the loop at 1 takes 1012 cycles.
constexpr std::string_view DelayCyclesText = R"(
.global __delay__cycles_
__delay__cycles_:
    Sub.w #1023,W2
    Subb.w #0,W3
    Bra LT,2f
1:
    Repeat #1006
    {idle}
    Sub.w #1012,W2
    Subb.w #0,W3
    Bra GE,1b
    Add.w #1,W2
2:
    Add.w #1010,W2
    Bra LT,3f
    Repeat W2
    {idle}
3:
    Pop.w W3
    Return
)";

// XTAL x 0.5 as whole cycles per microsecond and the rest in 1/65536.
struct TCyclesPerUs {
    uint32_t Whole = 0;
    uint32_t Fraction = 0;
};

TCyclesPerUs Cycles_Per_Us()
{
    const long double perUs = static_cast<long double>(DeclareSettings.XTAL) * 0.5L;
    if (!(perUs > 0) || perUs >= 4294967295.0L)
        return {};
    TCyclesPerUs result;
    result.Whole = static_cast<uint32_t>(std::trunc(perUs));
    result.Fraction = static_cast<uint32_t>(std::llround((perUs - result.Whole) * 65536.0L));
    if (result.Fraction == 65536) {
        ++result.Whole;
        result.Fraction = 0;
    }
    return result;
}

void Write_Delay_Ms()
{
    Emit_Library_Line(".global __delay__ms_");
    Emit_Library_Label("__delay__ms_");
    // A count of 0 waits no time (not 65536 ms).
    Emit_Library_Instruction("Cp0.w W1");
    Emit_Library_Instruction("Bra Z,2f");
    Emit_Library_Label("1");
    const uint32_t count = Delay_Ms_Repeat_Count();
    if (count > 0 && count <= static_cast<uint32_t>(DeviceInfo.MaxRepeatCount)) {
        Emit_Library_Instruction("Repeat #" + std::to_string(count));
        Emit_Library_Clrwdt_Or_Nop();
    } else if (count != 0) {
        LibraryRequests.delay__us = 1;
        Emit_Library_Instruction("Mov.w #1000,W0");
        Emit_Library_Instruction("Rcall __delay__us_");
    }
    Emit_Library_Instruction("Dec.w W1,W1");
    Emit_Library_Instruction("Bra NZ,1b");
    Emit_Library_Label("2");
    Emit_Library_Instruction("Return");
}

// W3:W2 = W0 x the cycles per microsecond, less the cycles spent before the
// wait; then on into "__delay__cycles_". A part of a cycle per microsecond is
// added as W0 x fraction / 65536, so that an oscillator that is no even
// number of MHz keeps its time.
void Write_Delay_Us()
{
    const TCyclesPerUs perUs = Cycles_Per_Us();
    const std::string whole = std::to_string(perUs.Whole);
    Emit_Library_Line(".global __delay__us_");
    Emit_Library_Label("__delay__us_");
    Emit_Library_Instruction("Push.w W3");
    if (perUs.Whole < 31) {
        Emit_Library_Instruction("Mul.uu W0,#" + whole + ",W2");
    } else {
        Emit_Library_Instruction("Mov.w #" + whole + ",W2");
        Emit_Library_Instruction("Mul WREG2");
    }
    if (perUs.Fraction == 0) {
        Emit_Library_Instruction("Sub.w W2,#6,W2");
    } else {
        // Eight more cycles before the wait: Push.d and Pop.d take two each.
        Emit_Library_Text(R"(
            Push.d W4
            Mov.w #{F},W4
            Mul.uu W0,W4,W4
            Add.w W2,W5,W2
            Addc.w W3,#0,W3
            Pop.d W4
            Sub.w W2,#14,W2
        )",
                          {{"F", std::to_string(perUs.Fraction)}});
    }
    Emit_Library_Instruction("Subb.w W3,#0,W3");
}

} // namespace

uint32_t Delay_Ms_Repeat_Count()
{
    const long double perMs = std::trunc(static_cast<long double>(DeclareSettings.XTAL) * 0.5L * 1000.0L);
    const long double count = std::fabs(perMs - 2.0L);
    return count >= 4294967295.0L || std::isnan(count) ? 4294967295u : static_cast<uint32_t>(count);
}

uint32_t Delay_Us_Cycles() { return Cycles_Per_Us().Whole; }

uint32_t Delay_Us_Cycle_Fraction() { return Cycles_Per_Us().Fraction; }

std::vector<std::string> Cycle_Wait_Lines(uint32_t cycles)
{
    const std::string idle = DeclareSettings.WATCHDOG == 1 ? "Clrwdt" : "Nop";
    if (cycles == 0) return {};
    if (cycles == 1) return {idle};
    if (cycles == 2) return DeviceInfo.TYPE == 'E' ? std::vector<std::string>{idle, idle}
                                                   : std::vector<std::string>{"Bra $ + 2"};
    return {"Repeat #" + std::to_string(cycles - 2), idle};
}

bool E_Core_Timing() { return DeviceInfo.TYPE == 'E'; }

void Emit_Library_Cycle_Wait(uint64_t cycles)
{
    const uint64_t full = static_cast<uint64_t>(DeviceInfo.MaxRepeatCount) + 2;
    for (; cycles > full; cycles -= full)
        for (const std::string& line : Cycle_Wait_Lines(static_cast<uint32_t>(full)))
            Emit_Library_Instruction(line);
    for (const std::string& line : Cycle_Wait_Lines(static_cast<uint32_t>(cycles)))
        Emit_Library_Instruction(line);
}

void Emit_Library_Timed_Wait(uint32_t microseconds)
{
    const long double cycles =
        std::trunc(static_cast<long double>(DeclareSettings.XTAL) * 0.5L * static_cast<long double>(microseconds));
    if (!(cycles >= 0)) return;
    if (cycles <= static_cast<long double>(DeviceInfo.MaxRepeatCount) + 2.0L) {
        for (const std::string& line : Cycle_Wait_Lines(static_cast<uint32_t>(cycles)))
            Emit_Library_Instruction(line);
        return;
    }
    LibraryRequests.delay__us = 1;
    Emit_Library_Instruction("Mov.w #" + std::to_string(microseconds) + ",W0");
    Emit_Library_Instruction("Call __delay__us_");
}

void Write_Delay_Routines()
{
    TLibraryRequests& requests = LibraryRequests;
    const TLibraryDisables& disables = LibraryDisables;
    if (requests.snooze == 1 && disables.SNOOZE == 0) {
        Emit_Library_Label("__snooze__");
        Emit_Library_Sleep();
        Emit_Library_Instruction("Return");
    }
    if (requests.sleep == 1 && disables.SLEEP == 0)
        Emit_Library_Text(SleepText);
    if (requests.delay__ms == 1 && disables.DELAYMS == 0)
        Write_Delay_Ms();
    if (requests.delay__us == 1) {
        requests.delay__cycles = 1;
        if (disables.DELAYUS == 0)
            Write_Delay_Us();
    }
    if (requests.delay__cycles == 1 && disables.DELAYC == 0)
        Emit_Library_Text(DelayCyclesText);
}
