// __counter_, __pot_, __pulsein_, __pulseout_, __rcin_ and __state_count_:
// their text by oscillator and maximum, and runs in the simulator against
// scripted pin levels, with counts from the loops' cycles.
#include <string>

#include "library_test_support.h"
#include "tests/sim/sim24_device.h"

namespace {

using namespace libtest;

class PulseRoutines : public LibraryTest {};

TEST_F(PulseRoutines, TextByMaximumAndOscillator)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.pulsein = 1;
    Write_Pulse_Routines();
    EXPECT_EQ(Labels_From(0), (std::vector<std::string>{"__pulsein_", "__state_count_"}));
    EXPECT_TRUE(Has_Line("    mov.w #1,w2"));
    EXPECT_EQ(Routine_Body("__state_count_").back(), "    return");
    EXPECT_EQ(Routine_Body("__state_count_").size(), 13u);

    DeclareSettings.PULSIN_MAXIMUM = 1000;
    const std::vector<std::string> labels = Written_Labels(Write_Pulse_Routines);
    TLineList body = Routine_Body("__state_count_");
    ASSERT_GE(body.size(), 5u);
    EXPECT_EQ(body[1], "    mov.w #-999,w2");
    EXPECT_EQ(TLineList(body.end() - 4, body.end()),
              (TLineList{"    mov.w #1000,w0", "    add.w wreg2", "    bclr.w sr,#1", "    return"}));
    // A time-out leaves with the maximum before label 2, the zero flag set.
    const auto timeout = std::find(body.begin(), body.end(), "    bra nz,1b");
    ASSERT_NE(timeout, body.end());
    EXPECT_EQ(TLineList(timeout + 1, timeout + 4), (TLineList{"    mov.w #1000,w2", "    return", "2:"}));

    LibraryRequests = {};
    LibraryRequests.rcin = 1;
    LibraryRequests.pot = 1;
    LibraryRequests.pulseout = 1;
    EXPECT_EQ(Written_Labels(Write_Pulse_Routines),
              (std::vector<std::string>{"__pot_", "__pulseout_", "__rcin_", "__state_count_"}));
    EXPECT_EQ(LibraryRequests.delay__ms, 1);

    // The oscillator lines of the Pot loop.
    struct TPotCase {
        double Xtal;
        long Branches, Idles;
        bool Repeat;
    };
    for (const TPotCase& c : {TPotCase{4, 0, 0, false}, {10, 1, 1, false}, {20, 4, 0, false}, {80, 9, 0, true}}) {
        LibraryRequests = {};
        LibraryRequests.pot = 1;
        DeclareSettings.XTAL = c.Xtal;
        HeaderLines.clear();
        Write_Pulse_Routines();
        const TLineList pot = Routine_Body("__pot_");
        EXPECT_EQ(std::count(pot.begin(), pot.end(), "    bra $ + 2"), c.Branches) << c.Xtal;
        EXPECT_EQ(std::count(pot.begin(), pot.end(), "    nop"), 1 + c.Idles + (c.Repeat ? 1 : 0)) << c.Xtal;
        EXPECT_EQ(std::count(pot.begin(), pot.end(), "    repeat #8"), c.Repeat ? 1 : 0) << c.Xtal;
    }

    LibraryRequests = {};
    LibraryRequests.counter = 1;
    for (const auto& [xtal, k] : {std::pair{4.0, "100"}, {20.0, "500"}, {7.3728, "184"}}) {
        DeclareSettings.XTAL = xtal;
        HeaderLines.clear();
        Write_Counter_Routine();
        EXPECT_TRUE(Has_Line(std::string("    mov.w #") + k + ",w0")) << xtal;
    }
    LibraryDisables.COUNTER = 1;
    EXPECT_TRUE(Written_Labels(Write_Counter_Routine).empty());
}

constexpr const char* PulsePinRam = "    .bss\nprta1: .space 2\npinm1: .space 2\n";
const sim24::Pin PulsePin{'B', 4};

class PulseRuns : public LibraryTest {
protected:
    sim24::Machine Pulse_Machine(double xtal, int32_t maximum = 0)
    {
        Reset_Library_State();
        EXPECT_TRUE(Load_Device("24FJ64GA002"));
        DeclareSettings.XTAL = xtal;
        DeclareSettings.PULSIN_MAXIMUM = maximum;
        LibraryRequests.pulsein = 1;
        LibraryRequests.rcin = 1;
        LibraryRequests.pulseout = 1;
        LibraryRequests.counter = 1;
        LibraryRequests.pot = 1;
        LibraryRequests.pwm = 1;
        Write_Runtime_Library();
        EXPECT_EQ(Joined(MessageLines), "");
        return Assemble_Library(PulsePinRam);
    }
    // Points the routine at RB4, with the stack above the variables.
    void Prepare(sim24::Machine& machine, sim24::Device& device)
    {
        machine.detach_all();
        machine.attach(device);
        machine.set_input_levels('B', 0xFFFF);
        machine.set_word("prta1", static_cast<uint16_t>(machine.symbol("portb")));
        machine.set_word("pinm1", 1u << 4);
        machine.set_w(15, 0x1800);
    }
};

// Each pass of the state-counting loop takes 10 cycles.
TEST_F(PulseRuns, PulsinAndRcin)
{
    for (double xtal : {4.0, 32.0}) {
        sim24::Machine machine = Pulse_Machine(xtal);
        sim24::LevelScript script;
        // A low pulse from 1000 to 3000 after a high level: 200 passes.
        script.set(PulsePin, 0, true);
        script.set(PulsePin, 1000, false);
        script.set(PulsePin, 3000, true);
        Prepare(machine, script);
        machine.set_w(2, 0);
        machine.set_w(3, 0x3333);
        ASSERT_EQ(machine.call("__pulsein_").reason, sim24::Stop::Returned);
        EXPECT_NEAR(machine.w(0), 199, 1) << xtal;
        EXPECT_EQ(machine.w(3), 0x3333);
        EXPECT_EQ(machine.word("trisb") & (1u << 4), 1u << 4);
        // Called inside a low pulse: it waits it out and measures the next.
        script.clear();
        script.set(PulsePin, 0, false);
        script.set(PulsePin, 500, true);
        script.set(PulsePin, 1500, false);
        script.set(PulsePin, 2500, true);
        Prepare(machine, script);
        machine.set_w(2, 0);
        machine.call("__pulsein_");
        EXPECT_NEAR(machine.w(0), 99, 1) << xtal;
        // A high pulse.
        machine.set_w(2, 1);
        Prepare(machine, script);
        machine.call("__pulsein_");
        EXPECT_NEAR(machine.w(0), 99, 1) << xtal;
        // A pin that never changes: 0 after the time-out.
        script.clear();
        script.set(PulsePin, 0, true);
        Prepare(machine, script);
        machine.set_w(2, 0);
        machine.call("__pulsein_");
        EXPECT_EQ(machine.w(0), 0);
        // RCIn counts from the call while the pin holds the level in W0.
        script.clear();
        script.set(PulsePin, 0, true);
        script.set(PulsePin, 2000, false);
        Prepare(machine, script);
        machine.set_w(0, 1);
        machine.set_w(6, 0x6666);
        machine.call("__rcin_");
        EXPECT_NEAR(machine.w(0), 198, 3) << xtal;
        EXPECT_EQ(machine.w(6), 0x6666);
        Prepare(machine, script);
        machine.set_w(0, 0);
        machine.call("__rcin_");
        EXPECT_EQ(machine.w(0), 1) << xtal;   // it is not low: one count
    }
    // With a maximum, a pin stuck at either level gives the maximum, the
    // zero flag set as at a time-out without one: a time-out of the second
    // phase (the pin never came to the measured level) ends the routine
    // rather than counting a pulse that never came. A pulse gives its count.
    sim24::Machine machine = Pulse_Machine(20, 1000);
    sim24::LevelScript script;
    script.set(PulsePin, 0, false);
    Prepare(machine, script);
    machine.set_w(2, 0);
    machine.call("__pulsein_");
    EXPECT_EQ(machine.w(0), 1000);
    EXPECT_TRUE(machine.z());
    script.clear();
    script.set(PulsePin, 0, true);
    Prepare(machine, script);
    machine.set_w(2, 0);
    machine.call("__pulsein_");
    EXPECT_EQ(machine.w(0), 1000);
    EXPECT_TRUE(machine.z());
    script.set(PulsePin, 1000, false);
    script.set(PulsePin, 2000, true);
    Prepare(machine, script);
    machine.set_w(2, 0);
    machine.call("__pulsein_");
    EXPECT_NEAR(machine.w(0), 99, 1);
    // Maxima above 32769 start from a word the assembler takes: the same
    // 16 bits as 1 - maximum.
    for (int32_t maximum : {40000, 65535}) {
        sim24::Machine wide = Pulse_Machine(20, maximum);
        script.clear();
        script.set(PulsePin, 0, false);
        Prepare(wide, script);
        wide.set_w(2, 0);
        ASSERT_EQ(wide.call("__pulsein_").reason, sim24::Stop::Returned);
        EXPECT_EQ(wide.w(0), maximum);
        script.set(PulsePin, 1000, true);
        script.set(PulsePin, 2000, false);
        script.set(PulsePin, 3000, true);
        Prepare(wide, script);
        wide.set_w(2, 0);
        wide.call("__pulsein_");
        EXPECT_NEAR(wide.w(0), 99, 1) << maximum;
    }
}

TEST_F(PulseRuns, PulsoutLengthAndLevel)
{
    sim24::Machine machine = Pulse_Machine(20);
    sim24::PinLog log({PulsePin});
    for (uint16_t length : {1, 10, 1000}) {
        machine.set_word("latb", 0);
        Prepare(machine, log);
        machine.set_w(2, length);
        ASSERT_EQ(machine.call("__pulseout_").reason, sim24::Stop::Returned);
        const std::vector<sim24::PinLog::Change> changes = log.of(PulsePin);
        ASSERT_EQ(changes.size(), 3u) << length;   // low as output, high, low
        EXPECT_FALSE(changes[0].level);
        EXPECT_TRUE(changes[1].level);
        EXPECT_EQ(changes[2].cycle - changes[1].cycle, 4u * length) << length;
        EXPECT_EQ(machine.word("trisb") & (1u << 4), 0u);
    }
    machine.set_word("latb", 0);
    Prepare(machine, log);
    machine.set_w(2, 0);
    machine.call("__pulseout_");
    EXPECT_EQ(log.of(PulsePin).size(), 1u);
    EXPECT_EQ(machine.word("trisb") & (1u << 4), 0u);
}

// A square wave of the period on the pin from cycle 0; the rising edges
// that one pass of 20 cycles each of the counter sees over K x ms + 1 passes.
TEST_F(PulseRuns, CounterEdges)
{
    for (double xtal : {4.0, 20.0, 80.0}) {
        sim24::Machine machine = Pulse_Machine(xtal);
        const uint64_t k = static_cast<uint64_t>(xtal * 25);
        for (uint64_t period : {200u, 1000u}) {
            for (uint16_t ms : {0, 1, 3}) {
                sim24::LevelScript script;
                const uint64_t span = (k * ms + 1) * 20 + 100;
                for (uint64_t t = 0; t < span + period; t += period) {
                    script.set(PulsePin, t, false);
                    script.set(PulsePin, t + period / 2, true);
                }
                Prepare(machine, script);
                machine.set_w(2, ms);
                ASSERT_EQ(machine.call("__counter_").reason, sim24::Stop::Returned);
                const double expected = static_cast<double>((k * ms + 1) * 20) / static_cast<double>(period);
                EXPECT_NEAR(machine.w(0), expected, 1.0) << xtal << " " << period << " " << ms;
            }
        }
    }
}

// The Pot loop's pass in cycles by oscillator, as its lines add up.
uint64_t Pot_Pass_Cycles(double xtal)
{
    const double x = std::trunc(xtal);
    uint64_t cycles = 10;
    if (x > 4) cycles += 2;
    if (x == 10) cycles += 1;
    for (double from : {12.0, 16.0, 19.0, 25.0})
        if (x >= from) cycles += 2;
    if (x >= 32) cycles += 4;
    if (x >= 40) cycles += 4;
    if (x >= 48) cycles += 10;
    return cycles;
}

TEST_F(PulseRuns, PotReading)
{
    for (double xtal : {4.0, 10.0, 20.0, 32.0, 80.0}) {
        sim24::Machine machine = Pulse_Machine(xtal);
        const uint64_t charge = static_cast<uint64_t>(10 * xtal * 500);
        // The charge and the set-up before the first pass take a few passes
        // more than 10 ms; 60 passes more of high level read 60 more.
        for (uint16_t scale : {256, 128}) {
            uint16_t readings[2] = {0, 0};
            for (uint64_t passes : {60u, 120u}) {
                sim24::LevelScript script;
                script.set(PulsePin, 0, true);
                script.set(PulsePin, charge + passes * Pot_Pass_Cycles(xtal), false);
                Prepare(machine, script);
                machine.set_w(0, scale);
                machine.set_w(2, 0x2222);
                ASSERT_EQ(machine.call("__pot_").reason, sim24::Stop::Returned);
                readings[passes / 60 - 1] = machine.w(0) & 0xFF;
                EXPECT_NEAR(readings[passes / 60 - 1], passes * scale / 256 - 1, 6.0) << xtal << " " << scale;
                EXPECT_EQ(machine.w(2), 0x2222);
            }
            EXPECT_NEAR(readings[1] - readings[0], 60 * scale / 256, 1.0) << xtal << " " << scale;
        }
        // Low at the first test: 0, the lowest reading.
        sim24::LevelScript low;
        low.set(PulsePin, 0, false);
        Prepare(machine, low);
        machine.set_w(0, 200);
        machine.call("__pot_");
        EXPECT_EQ(machine.w(0), 0);
    }
}

// Each step of the PWM loop takes 39 cycles; the pin is high in `duty`
// steps of 256.
TEST_F(PulseRuns, PwmDuty)
{
    sim24::Machine machine = Pulse_Machine(20);
    sim24::PinLog log({PulsePin});
    for (uint16_t duty : {0, 1, 64, 200, 255}) {
        machine.set_word("latb", 0);
        Prepare(machine, log);
        machine.set_w(3, duty);
        machine.set_w(2, 3);
        const sim24::RunResult& result = machine.call("__pwm_");
        ASSERT_EQ(result.reason, sim24::Stop::Returned);
        uint64_t high = 0;
        const std::vector<sim24::PinLog::Change> changes = log.of(PulsePin);
        // The first entry is the level seen at the attach, before the run.
        for (size_t i = 0; i < changes.size(); ++i)
            if (changes[i].level)
                high += (i + 1 < changes.size() ? changes[i + 1].cycle : result.cycles) - (i == 0 ? 0 : changes[i].cycle);
        EXPECT_NEAR(static_cast<double>(high) / 39.0, duty * 3.0, 1.0) << duty;
        EXPECT_NEAR(static_cast<double>(result.cycles) / 39.0, 3 * 256, 2.0) << duty;
        EXPECT_EQ(machine.word("trisb") & (1u << 4), 1u << 4) << duty;
    }
    // No cycles: nothing, the direction left alone.
    Prepare(machine, log);
    machine.set_word("trisb", 0);
    machine.set_w(2, 0);
    machine.call("__pwm_");
    EXPECT_EQ(machine.word("trisb"), 0);
}

}  // namespace
