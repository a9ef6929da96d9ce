// __sonyin_ with __pulsein_ reading frames of the SIRC source model, against
// a host decoder of the same bursts. The call comes during a frame's start
// burst, as the routine expects: that start is skipped, the frame's twelve
// data pulses are passed over in the start search, and the next frame (45 ms
// after the first) is read after the pin stayed high between the two.
#include <string>
#include <utility>

#include "library_test_support.h"
#include "tests/sim/sim24_sirc.h"

namespace {

using namespace libtest;

// The code a receiver reads from the bursts when called at a cycle: the
// first burst that begins after the call and lasts longer than 1800 us is
// the start, its next twelve bursts the bits (a 1 longer than 900 us),
// least significant first; the low byte holds the seven command bits and the
// high byte the five address bits. 65535 when no whole frame follows.
uint16_t Host_Sirc_Code(const sim24::SircSource& source, uint64_t call_cycle, double xtal)
{
    const auto& bursts = source.bursts();
    const double per_us = xtal / 2;
    for (std::size_t i = 0; i < bursts.size(); ++i) {
        const auto& [from, to] = bursts[i];
        if (from <= call_cycle || static_cast<double>(to - from) <= 1800 * per_us) continue;
        if (bursts.size() - i - 1 < 12) break;
        uint32_t bits = 0;
        for (int b = 0; b < 12; ++b) {
            const auto& [bit_from, bit_to] = bursts[i + 1 + b];
            if (static_cast<double>(bit_to - bit_from) > 900 * per_us) bits |= 1u << b;
        }
        return static_cast<uint16_t>((bits & 0x7F) | ((bits >> 7) << 8));
    }
    return 0xFFFF;
}

class SonyinRun : public LibraryTest {
protected:
    sim24::Machine Sonyin_Machine(double xtal)
    {
        Reset_Library_State();
        EXPECT_TRUE(Load_Device("24FJ64GA002"));
        DeclareSettings.XTAL = xtal;
        DeclareSettings.SONYIN_PIN = {"PORTB", 7};
        LibraryRequests.sonyin = 1;
        LibraryRequests.pulsein = 1;
        Write_Runtime_Library();
        EXPECT_EQ(Joined(MessageLines), "");
        return Assemble_Library("    .bss\nprta1: .space 2\npinm1: .space 2\n");
    }

    // Runs the routine with the source on RB7; W6 and W4 must come back.
    uint16_t Receive(sim24::Machine& machine, sim24::SircSource& source, const std::string& where)
    {
        machine.detach_all();
        machine.attach(source);
        machine.set_w(15, 0x1800);
        machine.set_w(4, 0x4444);
        machine.set_w(6, 0x6666);
        const sim24::RunResult& r = machine.call("__sonyin_", 100000000);
        EXPECT_EQ(r.reason, sim24::Stop::Returned) << where << " " << r.report();
        EXPECT_EQ(machine.w(4), 0x4444) << where;
        EXPECT_EQ(machine.w(6), 0x6666) << where;
        return machine.w(0);
    }
};

// Addresses 0 to 31 (16 and 31 need the fifth address bit) and the edges of
// the command; the first frame carries the complement, so a routine that
// read it instead of the second would be seen. At 80 MHz a frame of all 0
// bits followed by the next 45 ms after its start leaves the pin high for
// 28.2 ms, longer than one count of the pulse loop.
TEST_F(SonyinRun, ReadsTheNextFrame)
{
    for (double xtal : {4.0, 32.0, 80.0}) {
        sim24::Machine machine = Sonyin_Machine(xtal);
        const uint64_t repeat = static_cast<uint64_t>(45000 * xtal / 2);
        for (int address : {0, 1, 15, 16, 31}) {
            for (int command : {0, 1, 0x15, 63, 64, 126, 127}) {
                sim24::SircSource source({'B', 7}, xtal);
                source.send(0, ~command, ~address);
                source.send(repeat, command, address);
                const std::string where = "xtal " + std::to_string(xtal) + " command " + std::to_string(command) +
                                          " address " + std::to_string(address);
                const uint16_t expected = Host_Sirc_Code(source, 0, xtal);
                ASSERT_EQ(expected, (address << 8) | command) << where;
                EXPECT_EQ(Receive(machine, source, where), expected) << where;
            }
        }
        // Called while the pin is high (no frame): 65535 at once.
        sim24::SircSource idle({'B', 7}, xtal);
        EXPECT_EQ(Receive(machine, idle, "idle"), 0xFFFF) << xtal;
    }
}

// Fast oscillators: the start comes after the longest pause between frames,
// also when the call falls in the last data burst of a frame; without a
// following frame the wait ends and 65535 comes back. (At 46 MHz one count
// of the pulse loop still covers the pause.)
TEST_F(SonyinRun, WaitsThroughTheGapAtFastOscillators)
{
    for (double xtal : {46.0, 80.0, 140.0}) {
        sim24::Machine machine = Sonyin_Machine(xtal);
        const uint64_t repeat = static_cast<uint64_t>(45000 * xtal / 2);
        const std::string at = "xtal " + std::to_string(xtal);
        {
            sim24::SircSource source({'B', 7}, xtal);
            source.send(0, 0, 0);
            source.send(repeat, 0x55, 0x1B);
            EXPECT_EQ(Host_Sirc_Code(source, 0, xtal), 0x1B55) << at;
            EXPECT_EQ(Receive(machine, source, at), 0x1B55) << at;
        }
        {
            // The call in the last 600 us burst of a frame, the next start
            // 28.2 ms after its end.
            sim24::SircSource late({'B', 7}, xtal);
            const uint64_t end = late.pulse(0, 600);
            late.send(end + static_cast<uint64_t>(28200 * xtal / 2), 0x2A, 16);
            EXPECT_EQ(Host_Sirc_Code(late, 0, xtal), 0x102A) << at;
            EXPECT_EQ(Receive(machine, late, at + " late call"), 0x102A) << at;
        }
        {
            sim24::SircSource single({'B', 7}, xtal);
            single.send(0, 0x55, 0x1B);
            EXPECT_EQ(Host_Sirc_Code(single, 0, xtal), 0xFFFF) << at;
            EXPECT_EQ(Receive(machine, single, at + " single frame"), 0xFFFF) << at;
        }
    }
}

// A start that begins while the first count of the wait runs out (65535
// passes of 10 cycles after the burst at the call ends) is measured from its
// beginning, not skipped as a pulse already under way.
TEST_F(SonyinRun, StartAtTheEndOfTheFirstCount)
{
    const double xtal = 80;
    sim24::Machine machine = Sonyin_Machine(xtal);
    for (int offset = -40; offset <= 60; offset += 2) {
        sim24::SircSource source({'B', 7}, xtal);
        const uint64_t end = source.pulse(0, 600);
        source.send(static_cast<uint64_t>(static_cast<int64_t>(end + 655350) + offset), 0x3C, 0x11);
        const std::string where = "offset " + std::to_string(offset);
        EXPECT_EQ(Receive(machine, source, where), 0x113C) << where;
    }
}

}  // namespace
