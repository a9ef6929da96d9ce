// Shift in and shift out: the clock pulse wait by oscillator and delay
// setting, the blocks, and runs in the simulator with a steady data level
// (the clocked source waits for the pin model): counts 0, 1, 8, 12, 16, the
// stack as on entry.
#include <string>

#include "library_test_support.h"

namespace {

using namespace libtest;

// Checks the assembly text written for the shift routines, then assembles the library and runs it
// in the simulator. The text test goes through Write_Shift, which sets the oscillator and delay
// and writes the routines into an emptied HeaderLines. The run test builds the whole runtime
// library instead and calls its entries on memory words that stand for ports. Settings and
// requests are shared library state, so each test sets them before it writes.
class ShiftRoutines : public LibraryTest {
protected:
    void Write_Shift(double xtal, int32_t delayUs)
    {
        // Only the written lines are emptied here. Requests stay set, which lets the cases of one
        // test reuse a single request.
        DeclareSettings.XTAL = xtal;
        DeclareSettings.SHIFT_DELAYUS = delayUs;
        HeaderLines.clear();
        Write_Shift_Routines();
    }
};

TEST_F(ShiftRoutines, ClockPulseWait)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.toggle_clock__pin = 1;
    // An instruction cycle is two oscillator periods, and repeat #n with its nop takes n + 2
    // cycles. At 32 MHz, 10 us is 160 cycles, hence #158. 2000 us would be 32000 cycles, beyond
    // the 14-bit repeat literal, so that case calls the delay routine and saves W2 and W3 around
    // it.
    const struct {
        double Xtal;
        int32_t Delay;
        TLineList Wait;
    } cases[] = {
        {4, 0, {"    bra $ + 2"}},
        {8, 0, {"    repeat #6", "    nop"}},
        {32, 0, {"    repeat #18", "    nop"}},
        {32, 10, {"    repeat #158", "    nop"}},
        {32, 2000, {"    push.d w2", "    mov.w #2000,w0", "    call __delay__us_", "    pop.d w2"}},
    };
    for (const auto& c : cases) {
        Write_Shift(c.Xtal, c.Delay);
        // The same exclusive-or stands on both sides of the wait, so the second one returns the
        // clock pin to its earlier level.
        TLineList expected = {"    xor.w w6,[w5],[w5]"};
        expected.insert(expected.end(), c.Wait.begin(), c.Wait.end());
        expected.push_back("    xor.w w6,[w5],[w5]");
        expected.push_back("    return");
        EXPECT_EQ(Routine_Body("__toggle_clock__pin"), expected) << c.Xtal << " " << c.Delay;
    }
    // The 2000 us case is the one that calls __delay__us_, and writing it must also request that
    // routine.
    EXPECT_EQ(LibraryRequests.delay__us, 1);
    Clear_Library_Records();
    LibraryRequests.shiftin__8 = 1;
    LibraryRequests.shiftout__8 = 1;
    LibraryDisables.SHOUT = 1;
    Write_Shift(4, 0);
    EXPECT_TRUE(Has_Line(".global __shiftin"));
    EXPECT_FALSE(Has_Line("__shiftout:"));
    // The toggle is not requested in this half, yet Shiftin needs it, even with SHOUT disabled.
    EXPECT_TRUE(Has_Line("__toggle_clock__pin:"));
}

TEST_F(ShiftRoutines, CountsWithASteadyDataLevel)
{
    for (const char* device : {"24FJ64GA002", "33FJ64MC802"})
        for (double xtal : {4.0, 32.0}) {
            Reset_Library_State();
            ASSERT_TRUE(Load_Device(device));
            DeclareSettings.XTAL = xtal;
            DeclareSettings.STACK_START_ADDRESS = 0x1000;
            LibraryRequests.shiftin__8 = 1;
            LibraryRequests.shiftout__8 = 1;
            Write_Runtime_Library();
            ASSERT_EQ(ErrorCount, 0u) << Joined(MessageLines);
            sim24::Machine machine = Assemble_Library(
                ".section .bss\nprta1: .space 2\npinm1: .space 2\nprta2: .space 2\npinm2: .space 2\ngpr: .space 2\n");
            // Two words standing for PORT registers, their latches two bytes
            // above (which the routines write).
            const uint16_t data = 0x0C00, clock = 0x0C10;
            for (uint16_t count : {0, 1, 8, 12, 16})
                for (uint16_t mode : {0, 1, 3, 6}) {
                    machine.write16(static_cast<uint16_t>(machine.symbol("prta1")), data);
                    machine.write16(static_cast<uint16_t>(machine.symbol("pinm1")), 0x0020);
                    machine.write16(static_cast<uint16_t>(machine.symbol("prta2")), clock);
                    machine.write16(static_cast<uint16_t>(machine.symbol("pinm2")), 0x0004);
                    // The count is in the low byte and the mode in the high byte: mode 3 with
                    // count 12 gives 0x030C.
                    machine.write16(static_cast<uint16_t>(machine.symbol("gpr")), static_cast<uint16_t>(mode << 8 | count));
                    machine.write16(data, 0x0020);   // the data pin high
                    // Both latches are cleared in each pass, so a level left by the previous mode
                    // cannot satisfy the checks below.
                    machine.write16(data + 2, 0);
                    machine.write16(clock, 0);
                    machine.write16(clock + 2, 0);
                    machine.set_w(15, 0x1000);
                    machine.set_w(3, 0x3333);
                    machine.set_w(7, 0x7777);
                    const sim24::RunResult& in = machine.call("__shiftin", 200000);
                    ASSERT_EQ(in.reason, sim24::Stop::Returned) << in.report();
                    // With the data pin steadily high, each bit read is a one in either bit order:
                    // count 12 gives 0x0FFF, count 0 gives 0. The 32-bit shift also holds count
                    // 16.
                    const uint16_t ones = static_cast<uint16_t>((1u << count) - 1u);
                    EXPECT_EQ(machine.w(0), ones) << "count " << count << " mode " << mode;
                    EXPECT_EQ(machine.w(15), 0x1000) << "count " << count;
                    EXPECT_EQ(machine.w(3), 0x3333);
                    EXPECT_EQ(machine.w(7), 0x7777);
                    // The clock back at its idle level after the pulses.
                    EXPECT_EQ(machine.read16(clock + 2) & 4, (mode & 4) ? 4 : 0);

                    // Shift out: the data pin ends at the last bit sent.
                    machine.set_w(2, 0x0ABC);
                    machine.set_w(15, 0x1000);
                    // gpr is not written again, so Shiftout depends on Shiftin leaving the count
                    // and mode intact.
                    const sim24::RunResult& out = machine.call("__shiftout", 200000);
                    ASSERT_EQ(out.reason, sim24::Stop::Returned) << out.report();
                    EXPECT_EQ(machine.w(15), 0x1000);
                    if (count > 0) {
                        // Odd modes end at bit 0, the others at bit count - 1. For count 8, 0x0ABC
                        // ends on bit 0 (low) or bit 7 (high). Count 0 sends nothing and has no
                        // last bit.
                        const unsigned last = (mode & 1) ? 0u : count - 1u;
                        EXPECT_EQ((machine.read16(data + 2) & 0x20) != 0, ((0x0ABC >> last) & 1) != 0)
                            << "count " << count << " mode " << mode;
                    }
                }
            // Starting from a zero count shows that the __shiftin__8 entry stores the 8 itself.
            machine.write16(static_cast<uint16_t>(machine.symbol("gpr")), 0);
            machine.write16(data, 0x0020);
            machine.set_w(15, 0x1000);
            ASSERT_EQ(machine.call("__shiftin__8", 200000).reason, sim24::Stop::Returned);
            EXPECT_EQ(machine.w(0), 0xFF);
            EXPECT_EQ(machine.read8(static_cast<uint16_t>(machine.symbol("gpr"))), 8);
        }
}

} // namespace
