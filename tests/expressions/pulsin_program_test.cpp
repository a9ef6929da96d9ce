// PulsIn in whole programs against a pin that a test device drives: a pin
// stuck low, a pin stuck high and a train of pulses, measuring either level,
// with and without a PULSIN_MAXIMUM. A time-out in any phase gives 0, or the
// declared maximum; a pulse gives its length in passes of the counting loop
// (10 cycles each).
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/expressions/basic_run.h"
#include "tests/sim/sim24_device.h"

using namespace exprtest;

namespace {

// Drives an input pin: its idle level until the program makes the arm pin
// an output at 0, then the steps, timed from that moment (each a cycle
// offset and the level from there on). Timing from the program's own action
// makes the count the same whatever code ran before.
class ArmedPinSteps : public sim24::Device {
public:
    ArmedPinSteps(sim24::Pin arm, sim24::Pin out) : Arm(arm), Out(out) {}
    bool Idle = false;
    std::vector<std::pair<uint64_t, bool>> Steps;

    bool drives(char port, int bit, uint64_t cycle, bool& level) const override
    {
        if (port != Out.port || bit != Out.bit) return false;
        level = Idle;
        if (!ArmedAt) return true;
        for (const auto& [offset, l] : Steps)
            if (*ArmedAt + offset <= cycle) level = l;
        return true;
    }
    void pins_changed(const sim24::PinView& pins, uint64_t cycle) override
    {
        if (!ArmedAt && pins.output(Arm.port, Arm.bit) && !pins.latch(Arm.port, Arm.bit)) ArmedAt = cycle;
    }
    void reset() override { ArmedAt.reset(); }

private:
    sim24::Pin Arm, Out;
    std::optional<uint64_t> ArmedAt;
};

class PulsinProgram : public BasicRun {
protected:
    ArmedPinSteps Pin{{'B', 5}, {'B', 4}};
    void SetUp() override
    {
        BasicRun::SetUp();
        Prepare = [this](sim24::Machine& m) { m.attach(Pin); };
    }
    // The program's reading of PulsIn on RB4 for the level.
    uint16_t Measure(int level, int maximum, const std::string& where)
    {
        std::vector<std::string> lines = {"Declare XTAL 20"};
        if (maximum > 0) lines.push_back("Declare PULSIN_MAXIMUM " + std::to_string(maximum));
        lines.insert(lines.end(), {"Dim P As Word", "P = 12345", "Low PORTB.5",
                                   "P = PulsIn PORTB.4, " + std::to_string(level)});
        const TBasicResult r = Run_Basic(lines, 4'000'000);
        EXPECT_TRUE(r.Ran()) << where << "\n" << r.Report();
        return r.Ran() ? r.Word("P") : 12345;
    }
};

TEST_F(PulsinProgram, StuckPinsAndAPulseTrain)
{
    for (const int maximum : {0, 1000}) {
        for (const int level : {0, 1}) {
            const std::string at = "maximum " + std::to_string(maximum) + " level " + std::to_string(level);
            // A pin that never changes: the time-out value, whichever level
            // it holds.
            for (const bool stuck : {false, true}) {
                Pin.Idle = stuck;
                Pin.Steps.clear();
                EXPECT_EQ(Measure(level, maximum, at), maximum) << at << (stuck ? " stuck high" : " stuck low");
            }
            // Low until 1000 cycles after the arm, then high pulses of 2000
            // cycles and low ones of 4000: a high pulse counts about 200
            // passes, a low one about 400; the pulse under way at the call
            // is waited out.
            Pin.Idle = false;
            Pin.Steps.clear();
            for (uint64_t t = 1000; t < 60000; t += 6000) {
                Pin.Steps.push_back({t, true});
                Pin.Steps.push_back({t + 2000, false});
            }
            EXPECT_NEAR(Measure(level, maximum, at), level == 1 ? 200 : 400, 2) << at << " pulse train";
        }
    }
    // A pulse longer than the maximum gives the maximum.
    EXPECT_EQ(Measure(0, 150, "maximum 150"), 150);
}

}  // namespace
