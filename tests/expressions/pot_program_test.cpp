// Pot in a program against resistor-capacitor networks on the pins, on each
// core family: a table of networks from an instant discharge to one that
// never discharges, read with scales from 0 to a word. Every reading ends;
// the lowest resistance reads 0 and the highest full scale.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"
#include "tests/sim/sim24_rc_network.h"

using namespace exprtest;

namespace {

class PotPrograms : public BasicRun {
protected:
    void SetUp() override
    {
        BasicRun::SetUp();
        MachineOptions.digital_pins = true;   // the pins the commands use made digital, as the program must
    }
};
using PotProgramRun = OnEachFamily<PotPrograms>;
INSTANTIATE_TEST_SUITE_P(Families, PotProgramRun, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         Family_Device_Name);

// Cycles that one step of the loop drives the pin low at XTAL 20: the idle
// instruction, four "Bra $ + 2" and the write that makes the pin an input.
constexpr uint64_t PotStepLowCycles = 10;
constexpr uint64_t Never = sim24::RcNetwork::kNever;

// The reading of a network that reads low after `steps` steps (0: at once),
// as the sum of the scale over the steps that read high: its high byte less
// 1, not below 0; a sum past 65535 is full scale.
int Host_Pot_Reading(uint64_t steps, uint32_t scale)
{
    if (scale == 0) return 0;
    const uint64_t sum = steps == Never ? 65536 : (steps == 0 ? 0 : steps - 1) * scale;
    if (sum > 65535) return 255;
    return sum < 256 ? 0 : static_cast<int>(sum >> 8) - 1;
}

TEST_P(PotProgramRun, NetworksAndScales)
{
    const struct {
        int Bit;          // of PORTB
        uint64_t Steps;   // until the pin reads low; Never: held high
        const char* Scale;
        uint32_t ScaleValue;
    } cases[] = {
        {2, 0, "255", 255},        // discharged at once
        {3, Never, "Sc", 0},       // a scale of 0 from a variable
        {4, Never, "0", 0},        // and as a constant
        {5, Never, "255", 255},    // full scale by the sum's end
        {6, 2, "255", 255},        // one step high: below 256
        {8, 3, "Sc255", 255},
        {9, 40, "255", 255},
        {10, 200, "128", 128},
        {11, Never, "1", 1},       // 65536 steps
        {12, Never, "1000", 1000}, // a word scale past the top
        {13, 10, "1000", 1000},
    };
    std::deque<sim24::RcNetwork> networks;
    std::vector<std::string> program = {"Declare XTAL = 20", "Dim Sc As Byte", "Dim Sc255 As Byte", "Sc = 0",
                                        "Sc255 = 255"};
    for (const auto& c : cases) {
        // Half a step short of the step that reads low.
        const uint64_t cycles = c.Steps == Never ? Never : c.Steps == 0 ? 0 : c.Steps * PotStepLowCycles - 5;
        networks.emplace_back(sim24::Pin{'B', c.Bit}, cycles);
        const std::string name = "P" + std::to_string(c.Bit);
        program.push_back("Dim " + name + " As Byte");
        program.push_back(name + " = 77");
        program.push_back(name + " = Pot PORTB." + std::to_string(c.Bit) + ", " + c.Scale);
    }
    Prepare = [&](sim24::Machine& m) {
        for (sim24::RcNetwork& n : networks) m.attach(n);
    };
    const TBasicResult r = Run_Basic(program, 20'000'000);
    Prepare = nullptr;
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const auto& c : cases)
        EXPECT_EQ(r.Byte("P" + std::to_string(c.Bit)), Host_Pot_Reading(c.Steps, c.ScaleValue))
            << "RB" << c.Bit << " scale " << c.Scale;
}

}  // namespace
