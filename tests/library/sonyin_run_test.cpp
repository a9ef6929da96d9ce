// __sonyin_ with __pulsein_ reading frames of the SIRC source model: the
// call comes during a frame's start burst, as the routine expects; the frame
// repeats after 45 ms and its start is found among the low pulses. (At 80
// MHz the 16-bit pulse count runs out in the 20 ms between two frames.) The
// routine reads eleven pulses after the start: the command and four address
// bits.
#include <string>

#include "library_test_support.h"
#include "tests/sim/sim24_sirc.h"

namespace {

using namespace libtest;

class SonyinRun : public LibraryTest {};

TEST_F(SonyinRun, ReadsTheFrame)
{
    for (double xtal : {4.0, 20.0, 32.0}) {
        Reset_Library_State();
        ASSERT_TRUE(Load_Device("24FJ64GA002"));
        DeclareSettings.XTAL = xtal;
        DeclareSettings.SONYIN_PIN = {"PORTB", 7};
        LibraryRequests.sonyin = 1;
        LibraryRequests.pulsein = 1;
        Write_Runtime_Library();
        ASSERT_EQ(Joined(MessageLines), "");
        sim24::Machine machine = Assemble_Library("    .bss\nprta1: .space 2\npinm1: .space 2\n");
        const uint64_t repeat = static_cast<uint64_t>(45000 * xtal / 2);
        for (const auto& [command, address] : {std::pair{0x15, 1}, {0x7F, 0x0F}, {0, 0}, {0x2A, 0x0A}}) {
            sim24::SircSource source({'B', 7}, xtal);
            source.send(0, command, address);
            source.send(repeat, command, address);
            machine.detach_all();
            machine.attach(source);
            machine.set_w(15, 0x1800);
            machine.set_w(6, 0x6666);
            const std::string where = "xtal " + std::to_string(xtal) + " command " + std::to_string(command);
            ASSERT_EQ(machine.call("__sonyin_", 100000000).reason, sim24::Stop::Returned) << where;
            EXPECT_EQ(machine.w(0), (address << 8) | command) << where;
            EXPECT_EQ(machine.w(6), 0x6666) << where;
        }
        // Called while the pin is high (no frame): 65535 at once.
        sim24::SircSource idle({'B', 7}, xtal);
        machine.detach_all();
        machine.attach(idle);
        machine.set_w(15, 0x1800);
        machine.call("__sonyin_");
        EXPECT_EQ(machine.w(0), 0xFFFF) << xtal;
    }
}

}  // namespace
