// The delay and sleep routines: their text by oscillator setting and device,
// and their timing in the simulator, counted in instruction cycles, against
// XTAL x 0.5 cycles per microsecond.
#include <cmath>
#include <ostream>
#include <string>

#include "library_test_support.h"

namespace {

using namespace libtest;

class DelayRoutines : public LibraryTest {
protected:
    // Changes only the oscillator and the output. Requests stay, including those that an earlier
    // writing raised itself.
    void Write_Delays(double xtal)
    {
        DeclareSettings.XTAL = xtal;
        HeaderLines.clear();
        Write_Delay_Routines();
    }
};

TEST_F(DelayRoutines, TextFollowsTheOscillator)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.delay__ms = 1;
    Write_Delays(32);
    // At 32 MHz a millisecond is 16000 cycles. Repeat #n takes one cycle and runs the nop n + 1
    // times, so #15998 makes 16000; the count and branch of the loop come on top. A count of 0
    // leaves at once.
    EXPECT_EQ(Routine_Body("__delay__ms_"),
              (TLineList{"    cp0.w w1", "    bra z,2f", "1:", "    repeat #15998", "    nop", "    dec.w w1,w1",
                         "    bra nz,1b", "2:", "    return"}));
    EXPECT_EQ(LibraryRequests.delay__us, 0);
    EXPECT_EQ(Labels_From(0), (std::vector<std::string>{"__delay__ms_"}));

    LibraryRequests.delay__us = 1;
    Write_Delays(32);
    // The product of microseconds and 16 cycles is 32 bits wide in W3:W2, less 6 cycles for
    // overhead: 100 us gives 1594. The body has no return because it runs on into
    // __delay__cycles_, which must therefore follow it directly.
    EXPECT_EQ(Routine_Body("__delay__us_"), (TLineList{"    push.w w3", "    mul.uu w0,#16,w2", "    sub.w w2,#6,w2",
                                                        "    subb.w w3,#0,w3"}));
    EXPECT_EQ(Routine_Body("__delay__cycles_").size(), 18u);

    // 0.004 MHz: no inner wait, only the counting loop.
    Clear_Library_Records();
    LibraryRequests.delay__ms = 1;
    // A millisecond is only 2 cycles here, fewer than the decrement and the taken branch need by
    // themselves.
    Write_Delays(0.004);
    EXPECT_EQ(Routine_Body("__delay__ms_"), (TLineList{"    cp0.w w1", "    bra z,2f", "1:", "    dec.w w1,w1",
                                                        "    bra nz,1b", "2:", "    return"}));
}

TEST_F(DelayRoutines, MillisecondsAboveTheRepeatLimitCallTheMicrosecondDelay)
{
    ASSERT_TRUE(Load_Device("33FJ64MC802"));
    LibraryRequests.delay__ms = 1;
    // At 80 MHz a millisecond is 40000 cycles, more than the 14-bit count of repeat can hold. The
    // loop keeps its count in W1 and hands 1000 to the microsecond delay in W0.
    Write_Delays(80);
    EXPECT_EQ(Routine_Body("__delay__ms_"), (TLineList{"    cp0.w w1", "    bra z,2f", "1:", "    mov.w #1000,w0",
                                                        "    rcall __delay__us_", "    dec.w w1,w1", "    bra nz,1b", "2:",
                                                        "    return"}));
    // Only the millisecond delay was requested; the two routines that it depends on are written
    // with it.
    EXPECT_EQ(Labels_From(0), (std::vector<std::string>{"__delay__ms_", "__delay__us_", "__delay__cycles_"}));
    // 40 does not fit the short literal of mul.uu, so the factor is loaded into W2 and multiplied
    // with W0 by the file register form, which also leaves its product in W3:W2.
    EXPECT_EQ(Routine_Body("__delay__us_")[1], "    mov.w #40,w2");
    EXPECT_EQ(Routine_Body("__delay__us_")[2], "    mul wreg2");
}

TEST_F(DelayRoutines, MultiplyFormsAndTheFractionOfACycle)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.delay__us = 1;
    Write_Delays(61.44);   // 30.72 cycles per microsecond
    TLineList body = Routine_Body("__delay__us_");
    ASSERT_GE(body.size(), 2u);
    EXPECT_EQ(body[1], "    mul.uu w0,#30,w2");
    EXPECT_EQ(Delay_Us_Cycle_Fraction(), 47186u);   // 0.72 x 65536, rounded
    // Without this part the longest delay, 65535 us, would end about 47185 cycles early.
    EXPECT_TRUE(Has_Line("    mov.w #47186,w4"));
    // 31 cycles per microsecond already take the longer form, while 30 above still went in as a
    // literal.
    Write_Delays(62);
    body = Routine_Body("__delay__us_");
    EXPECT_EQ(body[1], "    mov.w #31,w2");
    EXPECT_EQ(body[2], "    mul wreg2");
    // A fraction that rounds up to a whole cycle.
    DeclareSettings.XTAL = 7.99999;
    // The value is 3.999995 cycles. Its fraction rounds to 65536, which does not fit 16 bits, so
    // it is carried into the whole cycles: 4 and 0 instead of 3 and an overflow.
    EXPECT_EQ(Delay_Us_Cycles(), 4u);
    EXPECT_EQ(Delay_Us_Cycle_Fraction(), 0u);
}

TEST_F(DelayRoutines, GuardsDisablesAndIdleInstruction)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.snooze = 1;
    LibraryRequests.sleep = 1;
    LibraryRequests.delay__us = 1;
    LibraryDisables.DELAYUS = 1;
    DeclareSettings.WATCHDOG = 1;
    Write_Delays(32);
    // The microsecond delay is requested but disabled, and the cycle routine is still written. It
    // has a disable of its own, tried at the end of this test.
    EXPECT_EQ(Labels_From(0), (std::vector<std::string>{"__snooze__", "__sleep__", "__delay__cycles_"}));
    EXPECT_EQ(Routine_Body("__snooze__"), (TLineList{"    sleep ", "    return"}));
    EXPECT_FALSE(Has_Line(".global __snooze__"));
    EXPECT_TRUE(Has_Line(".global __sleep__"));
    EXPECT_FALSE(Has_Line("    nop"));                 // the watchdog is on: every idle line is clrwdt
    LibraryDisables.DELAYC = 1;
    Write_Delays(32);
    EXPECT_EQ(Labels_From(0), (std::vector<std::string>{"__snooze__", "__sleep__"}));
}

TEST_F(DelayRoutines, TimedWaitsInsideRoutines)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    struct Case {
        double Xtal;
        uint32_t Us;
        TLineList Lines;
        uint8_t Requested;
    };
    // The wait is XTAL / 2 cycles per microsecond. 4 MHz and 2000 us make 4000 cycles, so repeat
    // #3998; 80 MHz and 480 us make 19200, too many for repeat, so the delay is called. 1 MHz and
    // 1 us make half a cycle and give no code.
    const Case cases[] = {
        {4, 2000, {"    repeat #3998", "    nop"}, 0},
        {80, 2000, {"    mov.w #2000,w0", "    call __delay__us_"}, 1},
        {80, 480, {"    mov.w #480,w0", "    call __delay__us_"}, 1},
        {80, 60, {"    repeat #2398", "    nop"}, 0},
        {4, 1, {"    bra $ + 2"}, 0},
        {8, 1, {"    repeat #2", "    nop"}, 0},
        {6, 1, {"    repeat #1", "    nop"}, 0},
        {2, 1, {"    nop"}, 0},
        {1, 1, {}, 0},
    };
    for (const Case& c : cases) {
        // Clears the request that an earlier case may have raised, as each case checks it.
        Clear_Library_Records();
        DeclareSettings.XTAL = c.Xtal;
        HeaderLines.clear();
        Emit_Library_Timed_Wait(c.Us);
        EXPECT_EQ(HeaderLines, c.Lines) << c.Xtal << " MHz, " << c.Us << " us";
        EXPECT_EQ(LibraryRequests.delay__us, c.Requested);
    }
    // The E core's branch takes 4 cycles: two idle instructions make 2.
    ASSERT_TRUE(Load_Device("33EP512MU810"));
    DeclareSettings.XTAL = 4;
    HeaderLines.clear();
    Emit_Library_Timed_Wait(1);
    EXPECT_EQ(HeaderLines, (TLineList{"    nop", "    nop"}));
}

struct TTimingCase {
    const char* Device;
    double Xtal;
};

// Printed into the test list by value, never as the pointer's bytes.
void PrintTo(const TTimingCase& c, std::ostream* os) { *os << c.Device << " at " << c.Xtal << " MHz"; }

// Runs the delays of the whole library in the simulator and counts their
// cycles, the caller's load of the argument and its call included.
class DelayTiming : public LibraryTest, public ::testing::WithParamInterface<TTimingCase> {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        ASSERT_TRUE(Load_Device(GetParam().Device));
        DeclareSettings.XTAL = GetParam().Xtal;
        // Taken from the data of the loaded device, so the device must be loaded before this line.
        DeclareSettings.STACK_START_ADDRESS = DeviceInfo.XRAMSTART + 0x100;
        LibraryRequests.delay__ms = 1;
        LibraryRequests.delay__us = 1;
        Write_Runtime_Library();
        ASSERT_EQ(ErrorCount, 0u) << Joined(MessageLines);
    }

    // Mov.w #n,Wx and Call before the routine: 1 + 2 cycles.
    static constexpr uint64_t CallerCycles = 3;
};

TEST_P(DelayTiming, MicrosecondsTakeHalfTheOscillatorInCycles)
{
    sim24::Machine machine = Assemble_Library("");
    const long double perUs = GetParam().Xtal * 0.5L;
    // From less than the routine's own overhead up to the largest 16-bit argument.
    for (uint16_t us : {1, 10, 100, 1000, 4321, 65535}) {
        machine.reset();
        machine.set_w(0, us);
        // The routine uses W3 for the high word of its product, so it must save and restore it.
        machine.set_w(3, 0xBEEF);
        const TCycleCount count = Count_Call_Cycles(machine, "__delay__us_", 400000000);
        ASSERT_EQ(count.Reason, sim24::Stop::Returned) << us;
        EXPECT_EQ(machine.w(3), 0xBEEF);
        const long double expected = us * perUs;
        const long double cycles = static_cast<long double>(count.Cycles + CallerCycles);
        // Below 30 cycles the overhead outweighs the wait and only an upper bound is checked: 10
        // us at 4 MHz ask for 20 cycles and may take up to 26.
        if (expected >= 30)
            EXPECT_LE(std::fabs(cycles - expected), 3) << us << " us: " << count.Cycles;
        else
            EXPECT_LE(cycles, 26) << us << " us";   // the shortest path of the routine
    }
}

TEST_P(DelayTiming, MillisecondsWithinOneLoopStep)
{
    sim24::Machine machine = Assemble_Library("");
    const long double perMs = GetParam().Xtal * 500.0L;
    // Two counts show the cost of each pass apart from the fixed cost: the limit is 11 cycles for
    // 1 ms and 23 for 3 ms.
    for (uint16_t ms : {1, 3}) {
        machine.reset();
        machine.set_w(1, ms);
        const TCycleCount count = Count_Call_Cycles(machine, "__delay__ms_", 400000000);
        ASSERT_EQ(count.Reason, sim24::Stop::Returned) << ms;
        // The loop counts in W1 itself, so the caller's value is gone afterwards.
        EXPECT_EQ(machine.w(1), 0);
        const long double cycles = static_cast<long double>(count.Cycles + CallerCycles);
        // Each pass of the loop takes a few cycles more than a millisecond.
        EXPECT_LE(std::fabs(cycles - ms * perMs), 6 * ms + 5) << ms << " ms: " << count.Cycles;
    }
}

INSTANTIATE_TEST_SUITE_P(Oscillators, DelayTiming,
                         ::testing::Values(TTimingCase{"24FJ64GA002", 4}, TTimingCase{"24FJ64GA002", 32},
                                           TTimingCase{"24FJ64GA002", 7.3728}, TTimingCase{"24FJ64GA002", 1},
                                           TTimingCase{"24FJ64GA002", 61.44},
                                           TTimingCase{"33FJ64MC802", 80}),
                         [](const ::testing::TestParamInfo<TTimingCase>& info) {
                             // "P24FJ64GA002_7_3728MHz": stable names for the test lists.
                             std::string name = "P" + std::string(info.param.Device) + "_" +
                                                std::to_string(info.param.Xtal);
                             while (name.back() == '0') name.pop_back();
                             // The zeros are stripped only up to the point, so 80.000000 becomes
                             // 80 and not 8; the point left at the end goes here.
                             if (name.back() == '.') name.pop_back();
                             // Test names may hold only letters, digits and underscores, so the
                             // point in 7.3728 has to be replaced.
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name + "MHz";
                         });

}  // namespace
