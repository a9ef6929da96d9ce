// The timed outputs and the converter in whole programs: FreqOut, DtmfOut,
// Sound and PWM timed from the pin's changes (pitch by a Fourier sum over the
// pin's level, lengths in instruction cycles at XTAL 20: 10 per us), HPWM
// from the timer and output-compare registers it leaves, Adin from the
// converter model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"
#include "tests/sim/sim24_adc.h"
#include "tests/sim/sim24_device.h"
#include "tests/sim/sim24_pin_signal.h"
#include "tests/sim/sim24_timer2.h"

using namespace exprtest;

namespace {

constexpr double TimedXtal = 20;
constexpr double CyclesPerMs = TimedXtal * 500;

// The runs of a pin's changes: a new run starts after a quiet gap of more
// than `gap` cycles. Each run is its first and last change cycle.
struct TToneRun {
    uint64_t From, To;
};

std::vector<TToneRun> Tone_Runs(const sim24::PinLog& log, sim24::Pin pin, uint64_t gap)
{
    std::vector<TToneRun> runs;
    const std::vector<sim24::PinLog::Change> changes = log.of(pin);
    // The first entry is the level seen at the attach.
    for (size_t i = 1; i < changes.size(); ++i) {
        if (runs.empty() || changes[i].cycle - runs.back().To > gap)
            runs.push_back({changes[i].cycle, changes[i].cycle});
        else
            runs.back().To = changes[i].cycle;
    }
    return runs;
}

class TimedOutputProgram : public BasicRun {
protected:
    void SetUp() override
    {
        BasicRun::SetUp();
        MachineOptions.digital_pins = true;   // the pins the commands use made digital, as the program must
    }
    // The program at XTAL 20 with the devices attached.
    TBasicResult Run_Timed(const std::vector<std::string>& lines, const std::vector<sim24::Device*>& devices,
                           uint64_t steps = 20'000'000)
    {
        Prepare = [devices](sim24::Machine& m) {
            for (sim24::Device* d : devices) m.attach(*d);
        };
        std::vector<std::string> program = {"Declare XTAL 20"};
        program.insert(program.end(), lines.begin(), lines.end());
        TBasicResult r = Run_Basic(program, steps);
        Prepare = nullptr;
        return r;
    }
};

// One tone and two tones at once, each for 50 ms: the strongest frequency
// of each within 1 % of the one asked for, the changes lasting the length.
TEST_F(TimedOutputProgram, FreqOutPitchAndLength)
{
    const sim24::Pin one{'B', 5}, two{'B', 6}, three{'B', 7};
    sim24::PinLog log({one, two, three});
    // On PORTB.7 the duration and the first frequency are kept while the
    // second is computed by the double routines (which use W0 to W7).
    const TBasicResult r = Run_Timed({"Dim Hz As Word = 1000", "Dim XD As Double = 1.0", "FreqOut PORTB.5, 50, Hz",
                                      "FreqOut PORTB.6, 50, 700, 1800", "FreqOut PORTB.7, 50, 700, XD * 1800.0"},
                                     {&log});
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const auto& [pin, tones] :
         {std::pair{one, std::vector<double>{1000}}, {two, {700, 1800}}, {three, {700, 1800}}}) {
        const std::vector<TToneRun> runs = Tone_Runs(log, pin, static_cast<uint64_t>(5 * CyclesPerMs));
        ASSERT_EQ(runs.size(), 1u) << pin.bit;
        EXPECT_NEAR(static_cast<double>(runs[0].To - runs[0].From) / CyclesPerMs, 50, 1.5) << pin.bit;
        const sim24::PinSignal signal = sim24::Signal_Of(log, pin, runs[0].To + 1, runs[0].From);
        for (double hz : tones)
            EXPECT_NEAR(sim24::Peak_Frequency(signal, hz, TimedXtal) / hz, 1.0, 0.01) << pin.bit << " " << hz;
    }
}

// Two keys of 40 ms with a pause of 10 ms after each: each tone holds its
// row and column frequency, the pause between them lasts its length.
TEST_F(TimedOutputProgram, DtmfOutKeysAndPause)
{
    const sim24::Pin pin{'B', 3};
    sim24::PinLog log({pin});
    // The third key is computed by the double routines, which use W0 to W7:
    // the tone and pause lengths in W6 and W7 are kept.
    const TBasicResult r =
        Run_Timed({"Dim Key As Byte = 9", "Dim XD As Double = 1.0", "DtmfOut PORTB.3, 40, 10, [1, Key, XD * 9.0]"}, {&log});
    ASSERT_TRUE(r.Ran()) << r.Report();
    const std::vector<TToneRun> runs = Tone_Runs(log, pin, static_cast<uint64_t>(5 * CyclesPerMs));
    ASSERT_EQ(runs.size(), 3u);
    const double keys[3][2] = {{697, 1209}, {852, 1477}, {852, 1477}};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(static_cast<double>(runs[k].To - runs[k].From) / CyclesPerMs, 40, 1.5) << k;
        const sim24::PinSignal signal = sim24::Signal_Of(log, pin, runs[k].To + 1, runs[k].From);
        for (double hz : keys[k])
            EXPECT_NEAR(sim24::Peak_Frequency(signal, hz, TimedXtal) / hz, 1.0, 0.01) << k << " " << hz;
    }
    EXPECT_NEAR(static_cast<double>(runs[1].From - runs[0].To) / CyclesPerMs, 10, 1.5);
    EXPECT_NEAR(static_cast<double>(runs[2].From - runs[1].To) / CyclesPerMs, 10, 1.5);
}

// Two notes with a rest between them: each note toggles the pin every
// 128 - n steps for its units of 240 steps; a step is 49 us (490 cycles),
// the same for both notes; the rest is silent for its length.
TEST_F(TimedOutputProgram, SoundNotesAndRest)
{
    const sim24::Pin pin{'B', 2};
    sim24::PinLog log({pin});
    const TBasicResult r = Run_Timed({"Dim Note As Byte = 50", "Sound PORTB.2, [100, 4, 0, 3, Note, 6]"}, {&log});
    ASSERT_TRUE(r.Ran()) << r.Report();
    const std::vector<sim24::PinLog::Change> changes = log.of(pin);
    // The toggles while the pin is an output, split at the rest.
    std::vector<std::vector<uint64_t>> notes(1);
    for (size_t i = 2; i < changes.size(); ++i) {
        if (!notes.back().empty() && changes[i].cycle - notes.back().back() > 10 * CyclesPerMs) notes.emplace_back();
        notes.back().push_back(changes[i].cycle);
    }
    ASSERT_EQ(notes.size(), 2u);
    const struct {
        uint32_t Note, Units;
    } played[] = {{100, 4}, {50, 6}};
    double steps[2] = {};
    for (size_t k = 0; k < 2; ++k) {
        const uint32_t every = 128 - played[k].Note;
        const uint32_t stepCount = played[k].Units * 240 - 1;
        EXPECT_NEAR(static_cast<double>(notes[k].size()), stepCount / every, 2.0) << k;
        std::vector<uint64_t> halves;
        for (size_t i = 1; i < notes[k].size(); ++i) halves.push_back(notes[k][i] - notes[k][i - 1]);
        ASSERT_FALSE(halves.empty()) << k;
        std::sort(halves.begin(), halves.end());
        steps[k] = static_cast<double>(halves[halves.size() / 2]) / every;
        EXPECT_NEAR(steps[k], 490, 1.0) << k;
    }
    EXPECT_NEAR(steps[0], steps[1], 1.0);
    // The rest: 3 units of 240 steps between the two notes.
    const double rest = static_cast<double>(notes[1].front() - notes[0].back()) / (steps[0] * 240);
    EXPECT_GE(rest, 3.0);
    EXPECT_LT(rest, 3.5);
}

// PWM: the pin high for `duty` steps of every 256, each step 39 cycles, for
// the cycles asked for; timed by a marker pin, high from just before the
// statement to just after it.
TEST_F(TimedOutputProgram, PwmDutyAndLength)
{
    const sim24::Pin pin{'B', 4}, marker{'B', 6};
    sim24::PinLog log({pin, marker});
    // The cycles also computed by the double routines (which use W0 to W7),
    // the duty in W3 kept.
    for (const char* cycles : {"5", "XD * 5.0"}) {
        for (const int duty : {1, 64, 200}) {
            const TBasicResult r = Run_Timed({"Dim Duty As Byte = " + std::to_string(duty), "Dim XD As Double = 1.0",
                                              "Low PORTB.6", "Low PORTB.4", "High PORTB.6",
                                              std::string("PWM PORTB.4, Duty, ") + cycles, "Low PORTB.6"},
                                             {&log});
            ASSERT_TRUE(r.Ran()) << duty << "\n" << r.Report();
            const std::vector<sim24::PinLog::Change> changes = log.of(pin);
            const std::vector<sim24::PinLog::Change> marks = log.of(marker);
            // The marker: its level when first seen, its rise, its fall.
            ASSERT_EQ(marks.size(), 3u) << duty;
            const uint64_t start = marks[1].cycle, end = marks[2].cycle;
            uint64_t high = 0;
            for (size_t i = 0; i < changes.size(); ++i)
                if (changes[i].level && changes[i].cycle >= start)
                    high += std::min(end, i + 1 < changes.size() ? changes[i + 1].cycle : end) - changes[i].cycle;
            EXPECT_NEAR(static_cast<double>(high) / 39.0, duty * 5.0, 2.0) << duty;
            const double span = static_cast<double>(end - start) / 39.0;
            EXPECT_GE(span, 5 * 256.0) << duty;
            // The double product lies inside the markers too.
            EXPECT_LE(span, 5 * 256.0 + (std::string(cycles) == "5" ? 10 : 40)) << duty;
        }
    }
}

// HPWM on three channels of Timer 2 (the third one's frequency computed by
// the double routines): 1000 Hz at XTAL 20 is 10000 cycles, a period of
// 10000 counts without a prescaler (PR2 9999, T2CON $8000), the compare
// value duty x 9999 / 256; the channel's pin made an output, the timer
// started after its period was set.
TEST_F(TimedOutputProgram, HpwmRegisters)
{
    for (const char* device : {"24FJ64GA002", "33FJ64MC802"}) {
        Device = device;
        sim24::Timer2Oc timer;
        Prepare = [&timer](sim24::Machine& m) {
            timer = sim24::Timer2Oc();
            timer.add("T2CON", static_cast<uint16_t>(m.symbol("t2con")));
            timer.add("PR2", static_cast<uint16_t>(m.symbol("pr2")));
            for (const char* reg : {"oc1rs", "oc2rs", "oc3rs", "oc1con", "oc2con", "oc3con"})
                timer.add(reg, static_cast<uint16_t>(m.symbol(reg)));
            m.attach(timer);
        };
        const TBasicResult r =
            Run_Basic({"Declare XTAL 20", "Declare CCP1_PIN PORTB.2", "Declare CCP2_PIN PORTB.10", "Dim Duty As Byte = 200",
                       "Dim Hz As Word = 1000", "HPWM 1, 100, 1000", "HPWM 2, Duty, Hz",
                       // The channel and the duty kept while the frequency's
                       // double routines run.
                       "Declare CCP3_PIN PORTB.11", "Dim XD As Double = 1.0", "HPWM 3, Duty, Hz * XD"});
        Prepare = nullptr;
        ASSERT_TRUE(r.Ran()) << device << "\n" << r.Report();
        // 1 kHz at 10 MHz: 10000 counts at 1:1, PR2 a 16-bit period.
        EXPECT_EQ(timer.value("PR2"), 9999) << device;
        EXPECT_EQ(timer.value("T2CON"), 0x8000) << device;
        EXPECT_EQ(timer.value("oc1rs"), 100 * 9999 / 256) << device;
        EXPECT_EQ(timer.value("oc2rs"), 200 * 9999 / 256) << device;
        EXPECT_EQ(timer.value("oc1con"), 6) << device;
        EXPECT_EQ(timer.value("oc2con"), 6) << device;
        EXPECT_EQ(timer.value("oc3rs"), 200 * 9999 / 256) << device;
        EXPECT_EQ(timer.value("oc3con"), 6) << device;
        EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(r.Machine->symbol("trisb"))) & 0x0404, 0) << device;
        // Each time the timer runs, it was started after PR2 got its period.
        const std::vector<sim24::Timer2Oc::Write>& writes = timer.writes();
        bool periodSet = false;
        for (const sim24::Timer2Oc::Write& w : writes) {
            if (w.reg == "PR2") periodSet = w.value == 9999;
            if (w.reg == "T2CON" && (w.value & 0x8000) != 0) {
                EXPECT_TRUE(periodSet) << device;
            }
        }
        // A Double duty: the channel in W6 is kept while the duty is computed
        // (the Double's routines use W4 to W7).
        Prepare = [&timer](sim24::Machine& m) {
            timer = sim24::Timer2Oc();
            for (const char* reg : {"oc1rs", "oc2rs"}) timer.add(reg, static_cast<uint16_t>(m.symbol(reg)));
            m.attach(timer);
        };
        const TBasicResult d = Run_Basic({"Declare XTAL 20", "Declare CCP2_PIN PORTB.10", "Dim Qd As Double = 60",
                                          "Dim Hz As Word = 1000", "HPWM 2, Qd * 2, Hz"});
        Prepare = nullptr;
        ASSERT_TRUE(d.Ran()) << device << "\n" << d.Report();
        EXPECT_EQ(timer.value("oc2rs"), 120 * 9999 / 256) << device;
    }
}

// Adin of a constant and a variable channel on the converter model: each
// reads the channel's value once its conversion is done.
TEST_F(TimedOutputProgram, AdinReadsTheConverter)
{
    for (const auto& [device, select] : {std::pair{"24FJ64GA002", "ad1chs"}, {"33FJ64MC802", "ad1chs0"}}) {
        Device = device;
        std::unique_ptr<sim24::Adc> adc;
        Prepare = [&adc, select = std::string(select)](sim24::Machine& m) {
            adc = std::make_unique<sim24::Adc>(static_cast<uint16_t>(m.symbol("ad1con1")),
                                               static_cast<uint16_t>(m.symbol(select)),
                                               static_cast<uint16_t>(m.symbol("adc1buf0")), 60);
            adc->set_value(3, 1023);
            adc->set_value(9, 517);
            m.attach(*adc);
        };
        const TBasicResult r = Run_Basic({"Declare XTAL 20", "Dim A As Word", "Dim B As Word", "Dim C As Byte",
                                          "Dim Ch As Byte = 9", "A = Adin 3", "B = Adin Ch", "C = Adin 0"});
        ASSERT_TRUE(r.Ran()) << device << "\n" << r.Report();
        EXPECT_EQ(r.Word("A"), 1023) << device;
        EXPECT_EQ(r.Word("B"), 517) << device;
        EXPECT_EQ(r.Byte("C"), 100) << device;
        EXPECT_EQ(adc->conversions(), 3) << device;
        EXPECT_EQ(adc->last_channel(), 0) << device;
    }
    Prepare = nullptr;
}

}  // namespace
