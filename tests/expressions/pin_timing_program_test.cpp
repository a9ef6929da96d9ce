// The timed pin commands in the chip's real time, on each core at the clock
// the configuration gives: PulsIn, RCIn and Counter against stimuli,
// PulsOut, Pwm, Sound, FreqOut and DelayMs by the changes at their pins. A
// count of the measuring and pulse loops is 10 cycles (PulsIn, RCIn), 4
// (PulsOut), a Pwm step 39, a Counter pass 20, a Sound step 49 us: the same
// on the E core, whose taken branches and calls take 4 cycles and returns 6,
// as on the F and H cores.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"
#include "tests/expressions/chip_clock.h"
#include "tests/sim/sim24_device.h"
#include "tests/sim/sim24_pin_signal.h"

using namespace exprtest;

namespace {

// The stimuli of the program's inputs: after the k-th rise of the marker
// pin, the k-th pulse: its pin high from `Delay` cycles after the rise for
// `High` cycles (low before and after). A square wave of `Half` cycles a
// half period on another pin throughout.
class Stimuli : public sim24::Device {
public:
    struct TPulse {
        sim24::Pin Pin;
        uint64_t Delay, High;
    };
    sim24::Pin Marker{'B', 9};
    std::vector<TPulse> Pulses;
    sim24::Pin Square{'B', 4};
    uint64_t Half = 0;

    void pins_changed(const sim24::PinView& view, uint64_t cycle) override
    {
        const bool marker = view.output(Marker.port, Marker.bit) && view.latch(Marker.port, Marker.bit);
        if (marker && !Last && Rises.size() < Pulses.size()) Rises.push_back(cycle);
        Last = marker;
    }
    bool drives(char port, int bit, uint64_t cycle, bool& level) const override
    {
        if (Half != 0 && port == Square.port && bit == Square.bit) {
            level = (cycle / Half) % 2 == 1;
            return true;
        }
        bool found = false;
        level = false;
        for (size_t k = 0; k < Pulses.size(); ++k) {
            if (!(Pulses[k].Pin == sim24::Pin{port, bit})) continue;
            found = true;
            if (k < Rises.size() && cycle >= Rises[k] + Pulses[k].Delay &&
                cycle < Rises[k] + Pulses[k].Delay + Pulses[k].High)
                level = true;
        }
        return found;
    }
    void reset() override
    {
        Rises.clear();
        Last = false;
    }

private:
    std::vector<uint64_t> Rises;
    bool Last = false;
};

// The changes of a pin in the chip's seconds.
struct TEdge {
    double At;
    bool Level;
};

std::vector<TEdge> Edges_Of(const sim24::Machine& m, sim24::Pin pin)
{
    std::vector<TEdge> edges;
    for (const sim24::Machine::PinChange& c : m.pin_changes(pin)) edges.push_back({m.seconds_at(c.cycle), c.level});
    return edges;
}

class PinTiming : public BasicRun {};

TEST_F(PinTiming, TimedCommandsHoldTheirTimeOnEachCore)
{
    for (const TClockRun& run : SlowAndFastClocks) {
        Device = run.Device;
        const TClockSetup clock = Clock_Setup(Device, run.Xtal);
        MachineOptions.crystal_hz = clock.CrystalHz;
        const double fcy = run.Xtal * 0.5e6;
        const auto cycles = [fcy](double us) { return static_cast<uint64_t>(std::llround(us * 1e-6 * fcy)); };
        // PulsIn: a pulse of 250 us 100 us after the marker; RCIn: the pin
        // high for 2000 us from the marker; Counter: 5 kHz for 10 ms.
        Stimuli stimuli;
        stimuli.Pulses = {{{'B', 5}, cycles(100), cycles(250)}, {{'B', 5}, 0, cycles(2000)}};
        stimuli.Half = cycles(100);
        std::vector<std::string> program = clock.Lines;
        program.insert(program.end(),
                       {run.Digital, "Dim Pin_Count As Word", "Dim Rc_Count As Word", "Dim Edge_Count As Word",
                        "Low PORTB.9", "Low PORTB.10", "Low PORTB.11", "High PORTB.9", "Pin_Count = PulsIn PORTB.5, High",
                        "Low PORTB.9", "High PORTB.9", "Rc_Count = RCIn PORTB.5, High", "Low PORTB.9",
                        "Edge_Count = Counter PORTB.4, 10", "PulsOut PORTB.6, 100, High", "Pwm PORTB.3, 64, 10",
                        "High PORTB.11", "Sound PORTB.2, [100, 4]", "Low PORTB.11", "FreqOut PORTB.1, 20, 1000",
                        "High PORTB.11", "High PORTB.10", "DelayMs 5", "Low PORTB.10"});
        Prepare = [&stimuli](sim24::Machine& m) { m.attach(stimuli); };
        const TBasicResult r = Run_Basic(program, 100'000'000);
        Prepare = nullptr;
        MachineOptions.crystal_hz = 0;
        const std::string label = std::string(run.Device) + " " + clock.Lines[0];
        ASSERT_TRUE(r.Ran()) << label << "\n" << r.Report().substr(0, 3000);
        ASSERT_NEAR(r.Machine->result().fcy_hz, fcy, 1) << label;
        const double cycle = 1 / fcy;

        EXPECT_NEAR(r.Word("Pin_Count"), std::floor(250e-6 * fcy / 10), 1.0) << label << " PulsIn";
        // RCIn counts from its start, a few cycles after the marker.
        EXPECT_NEAR(r.Word("Rc_Count"), 2000e-6 * fcy / 10, 5.0) << label << " RCIn";
        EXPECT_NEAR(r.Word("Edge_Count"), 50, 1.0) << label << " Counter";

        // PulsOut: the pin set low, then 100 counts of 4 cycles high.
        const std::vector<TEdge> pulse = Edges_Of(*r.Machine, {'B', 6});
        ASSERT_GE(pulse.size(), 2u) << label;
        const TEdge& rise = pulse[pulse.size() - 2];
        ASSERT_TRUE(rise.Level && !pulse.back().Level) << label;
        EXPECT_NEAR((pulse.back().At - rise.At) / cycle, 400, 0.5) << label << " PulsOut";

        // Pwm: 10 cycles of 256 steps of 39 cycles, high 64 of each 256.
        const std::vector<TEdge> pwm = Edges_Of(*r.Machine, {'B', 3});
        double high = 0;
        for (size_t k = 0; k + 1 < pwm.size(); ++k)
            if (pwm[k].Level) high += pwm[k + 1].At - pwm[k].At;
        ASSERT_GE(pwm.size(), 4u) << label;
        EXPECT_NEAR(high / cycle, 10 * 64 * 39.0, 10 * 64 * 39.0 * 0.005) << label << " Pwm high time";

        // Sound: note 100 toggles every 28 steps of 49 us, 4 units of 240.
        const std::vector<TEdge> sound = Edges_Of(*r.Machine, {'B', 2});
        std::vector<double> toggles;
        for (size_t k = 1; k < sound.size(); ++k) toggles.push_back(sound[k].At);
        ASSERT_GE(toggles.size(), 30u) << label;
        const double halfPeriod = (toggles.back() - toggles[1]) / static_cast<double>(toggles.size() - 2);
        EXPECT_NEAR(halfPeriod, 28 * 49e-6, 28 * 49e-6 * 0.005) << label << " Sound pitch";
        // Sound and FreqOut between the changes of a marker.
        const std::vector<TEdge> marks = Edges_Of(*r.Machine, {'B', 11});
        ASSERT_GE(marks.size(), 3u) << label;
        const double soundLength = marks[marks.size() - 2].At - marks[marks.size() - 3].At;
        EXPECT_NEAR(soundLength, 4 * 240 * 49e-6, 4 * 240 * 49e-6 * 0.005) << label << " Sound length";
        const double freqoutLength = marks.back().At - marks[marks.size() - 2].At;

        // FreqOut: 1 kHz for 20 ms.
        const std::vector<sim24::Machine::PinChange> tone = r.Machine->pin_changes({'B', 1});
        ASSERT_GE(tone.size(), 10u) << label;
        sim24::PinSignal signal;
        for (size_t k = 1; k < tone.size(); ++k) {
            signal.Times.push_back(tone[k].cycle);
            signal.Levels.push_back(tone[k].level ? 1 : -1);
        }
        signal.End = tone.back().cycle + 1;
        // The passes of the loop (152 cycles) to the nearest of the time, and
        // the call and set-up between the marker's changes.
        EXPECT_NEAR(freqoutLength, 20e-3, (76 + 150) * cycle) << label << " FreqOut length";
        EXPECT_NEAR(sim24::Peak_Frequency(signal, 1000, run.Xtal), 1000, 10) << label << " FreqOut pitch";

        // DelayMs 5 between the marker's two writes.
        const std::vector<TEdge> delay = Edges_Of(*r.Machine, {'B', 10});
        ASSERT_GE(delay.size(), 2u) << label;
        EXPECT_NEAR(delay.back().At - delay[delay.size() - 2].At, 5e-3, 5e-3 * 0.003) << label << " DelayMs";
    }
    Device = "24FJ64GA002";
}

}  // namespace

namespace {

// The receive time-outs of HRSIn and RSIn hold their milliseconds in the
// chip's time on each core (their loops counted in the cycles each core
// takes), from the marker's rise before the command to its fall at the
// time-out's label.
TEST_F(PinTiming, ReceiveTimeoutsHoldTheirMilliseconds)
{
    for (const char* device : {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"}) {
        Device = device;
        const TClockSetup clock = Clock_Setup(Device, Device == "24FJ64GA002" ? 8 : 7.37);
        std::vector<std::string> program = clock.Lines;
        program.insert(program.end(),
                       {"Declare RSIN_TIMEOUT = 20", "Dim B As Byte", "Low PORTB.9", "High PORTB.9", "HRSIn {20, T1}, B",
                        "T1:", "Low PORTB.9", "High PORTB.9", "RSIn {T2}, B", "T2:", "Low PORTB.9"});
        const TBasicResult r = Run_Basic(program, 100'000'000);
        ASSERT_TRUE(r.Ran()) << device << "\n" << r.Report().substr(0, 2000);
        const std::vector<TEdge> marks = Edges_Of(*r.Machine, {'B', 9});
        std::vector<double> waits;
        for (size_t k = 0; k + 1 < marks.size(); ++k)
            if (marks[k].Level && !marks[k + 1].Level) waits.push_back(marks[k + 1].At - marks[k].At);
        ASSERT_EQ(waits.size(), 2u) << device;
        EXPECT_NEAR(waits[0], 20e-3, 20e-3 * 0.01) << device << " HRSIn";
        EXPECT_NEAR(waits[1], 20e-3, 20e-3 * 0.015) << device << " RSIn";
    }
    Device = "24FJ64GA002";
}

}  // namespace
