// SonyIn in a program: the receiver's pin and the oscillator from the
// Declares, the frames from the SIRC source model. The program calls SonyIn
// until a call comes while the pin is low (during the first frame), which
// then reads the frame that follows the pause.
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "basic_run.h"
#include "tests/sim/sim24_sirc.h"

namespace {

using exprtest::BasicRun;
using exprtest::TBasicResult;

class SonyinProgram : public BasicRun {
protected:
    void SetUp() override
    {
        BasicRun::SetUp();
        MachineOptions.digital_pins = true;   // the pins the commands use made digital, as the program must
    }
};

TEST_F(SonyinProgram, ReadsTheFrameAfterThePause)
{
    // (80 MHz on a device that runs at it.)
    for (const auto& [device, xtal] : {std::pair{"24FJ64GA002", "8"}, std::pair{"33FJ64MC802", "80"}}) {
        Device = device;
        const double mhz = std::stod(xtal);
        const uint64_t repeat = static_cast<uint64_t>(45000 * mhz / 2);
        sim24::SircSource source({'B', 7}, mhz);
        source.send(1000, 0, 0);
        source.send(1000 + repeat, 0x5A, 0x13);
        source.send(1000 + 2 * repeat, 0x5A, 0x13);
        Prepare = [&](sim24::Machine& m) { m.attach(source); };
        const TBasicResult r = Run_Basic({std::string("Declare XTAL = ") + xtal, "Declare SONYIN_PIN = PORTB.7",
                                          "Dim Code As Word", "Dim Tries As Word", "Tries = 0",
                                          "Repeat", "Code = SonyIn", "Inc Tries", "Until Code <> 65535"},
                                         20'000'000);
        Prepare = nullptr;
        ASSERT_TRUE(r.Ran()) << xtal << "\n" << r.Report();
        EXPECT_EQ(r.Word("Code"), 0x135A) << xtal;
        EXPECT_GE(r.Word("Tries"), 1) << xtal;
    }
}

// With a PULSIN_MAXIMUM: a maximum longer than the pause between frames
// still reads the next frame; a time-out of the start search (no frame
// follows) is no start pulse, and the call gives 65535 rather than a frame
// made of time-outs.
TEST_F(SonyinProgram, WithAPulsinMaximum)
{
    const double mhz = 8;
    const uint64_t repeat = static_cast<uint64_t>(45000 * mhz / 2);
    const struct {
        const char* Maximum;
        bool SecondFrame;
        uint16_t Code;
    } cases[] = {{"20000", true, 0x135A}, {"2000", false, 0xFFFF}, {"20000", false, 0xFFFF}};
    for (const auto& c : cases) {
        sim24::SircSource source({'B', 7}, mhz);
        source.send(1000, 0x25, 0x0C);
        if (c.SecondFrame) source.send(1000 + repeat, 0x5A, 0x13);
        Prepare = [&](sim24::Machine& m) { m.attach(source); };
        const TBasicResult r = Run_Basic({"Declare XTAL = 8", "Declare SONYIN_PIN = PORTB.7",
                                          std::string("Declare PULSIN_MAXIMUM = ") + c.Maximum, "Dim Code As Word",
                                          "While PORTB.7 = 1 : Wend", "Code = SonyIn"},
                                         20'000'000);
        Prepare = nullptr;
        const std::string where = std::string("maximum ") + c.Maximum + (c.SecondFrame ? ", two frames" : ", one frame");
        ASSERT_TRUE(r.Ran()) << where << "\n" << r.Report();
        EXPECT_EQ(r.Word("Code"), c.Code) << where;
    }
}

}  // namespace

// Frames whose bursts and spaces are all 10 % shorter or longer than the
// nominal widths, as remotes and receivers send them, on each core family:
// the start is told from the bits and a 1 from a 0 by thresholds halfway
// between the widths. Each case takes two frames: the program's call comes
// during the first (the pin low) and reads the second.
using SonyinFamilyRun = exprtest::OnEachFamily<SonyinProgram>;
INSTANTIATE_TEST_SUITE_P(Families, SonyinFamilyRun,
                         ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         exprtest::Family_Device_Name);

TEST_P(SonyinFamilyRun, FramesShortAndLong)
{
    const struct {
        double Scale;
        int Command;
        int Address;
    } cases[] = {{1.0, 21, 1}, {0.9, 21, 1}, {1.1, 21, 1}, {0.9, 0x7F, 0x1F},
                 {1.1, 0x7F, 0x1F}, {0.9, 0x2A, 0x10}, {1.1, 0x55, 0x0A}, {0.9, 0, 0}};
    const double mhz = 20;
    const uint64_t repeat = static_cast<uint64_t>(45000 * mhz / 2);
    sim24::SircSource source({'B', 7}, mhz);
    std::vector<std::string> program = {"Declare XTAL = 20", "Declare SONYIN_PIN = PORTB.7", "Dim Code As Word"};
    uint64_t at = 1000;
    for (size_t i = 0; i < std::size(cases); ++i) {
        source.send(at, 0, 0, cases[i].Scale);
        source.send(at + repeat, cases[i].Command, cases[i].Address, cases[i].Scale);
        at += 2 * repeat;
        const std::string name = "C" + std::to_string(i);
        program.insert(program.end(),
                       {"Dim " + name + " As Word", "Repeat", "Code = SonyIn", "Until Code <> 65535", name + " = Code"});
    }
    Prepare = [&](sim24::Machine& m) { m.attach(source); };
    const TBasicResult r = Run_Basic(program, 40'000'000);
    Prepare = nullptr;
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(r.Word("C" + std::to_string(i)), (cases[i].Address << 8) | cases[i].Command)
            << "scale " << cases[i].Scale << " case " << i;
}
