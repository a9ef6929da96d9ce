// Programs of GETPIN, the pin commands, the delays and sleep: port
// registers in the simulator against a host model of the pins, cycles of
// the delays against XTAL x 0.5 cycles per microsecond, lines written and
// refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class PinProgram : public BasicRun {
protected:
    void SetUp() override
    {
        BasicRun::SetUp();
        MachineOptions.digital_pins = true;   // the pins the commands use made digital, as the program must
    }
    // The program run again from reset with the input levels of PORTA and
    // PORTB set.
    static void Rerun(const TBasicResult& r, uint16_t levelsA, uint16_t levelsB)
    {
        r.Machine->set_input_levels('A', levelsA);
        r.Machine->set_input_levels('B', levelsB);
        r.Machine->reset();
        r.Machine->run(2'000'000);
    }
};

// GETPIN of each operand kind reads the input level of its pin (the routine
// makes the pin an input first).
TEST_F(PinProgram, GetPinReadsTheInputLevelOfEachOperandKind)
{
    const uint16_t levelsA = 0x0015, levelsB = 0xA5C3;
    const struct {
        const char* Form;
        int Pin;
    } forms[] = {{"GetPin(17)", 17},        {"GetPin(PB)", 22},        {"GetPin(PW)", 31},
                 {"GetPin(PD)", 16},        {"GetPin(PA[1])", 23},     {"GetPin(PW - 12)", 19},
                 {"GetPin(PORTB.6)", 22},   {"GetPin(PF)", 20},        {"GetPin(2)", 2},
                 {"GetPin(Dig(PD, 1))", 1}, {"GetPin PB", 22},         {"GetPin(PORTB.14)", 30}};
    std::vector<std::string> program = {"Dim PB As Byte = 22", "Dim PW As Word = 31", "Dim PD As Dword = 16",
                                        "Dim PA[3] As Word = 0, 23, 0", "Dim PF As Float = 20.7"};
    for (size_t i = 0; i < std::size(forms); ++i) {
        const std::string n = std::to_string(i);
        program.insert(program.end(), {"Dim R" + n + " As Byte", "Dim T" + n + " As Bit", "R" + n + " = " + forms[i].Form,
                                       "T" + n + " = " + forms[i].Form});
    }
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    Rerun(r, levelsA, levelsB);
    ASSERT_EQ(r.Machine->result().reason, sim24::Stop::EndLoop) << r.Machine->result().report();
    for (size_t i = 0; i < std::size(forms); ++i) {
        const int pin = forms[i].Pin;
        const unsigned expected = ((pin < 16 ? levelsA : levelsB) >> (pin % 16)) & 1u;
        EXPECT_EQ(r.Byte("R" + std::to_string(i)), expected) << forms[i].Form;
        EXPECT_EQ(r.Bit("T" + std::to_string(i)) ? 1u : 0u, expected) << forms[i].Form;
    }
    EXPECT_EQ(r.Word("TRISB"), 0xFFFFu);
}

// The host's pins: latch and direction of ports A and B.
struct TPins {
    uint16_t Lat[2] = {0, 0};
    uint16_t Tris[2] = {0xFFFF, 0xFFFF};
    void Set(uint16_t* reg, int pin, bool one)
    {
        const auto mask = static_cast<uint16_t>(1u << (pin % 16));
        reg[pin / 16] = static_cast<uint16_t>(one ? reg[pin / 16] | mask : reg[pin / 16] & ~mask);
    }
};

// Every operand form of High, Low, Input, Output, SetPin, ClearPin and
// Toggle, in one program, against the host's pins.
TEST_F(PinProgram, EveryPinCommandFormAgainstTheHost)
{
    std::vector<std::string> program = {"Dim B As Byte = 17", "Dim W As Word = 18", "Dim D As Dword = 19",
                                        "Dim F As Float = 20.5", "Dim X As Double = 21", "Dim A[3] As Byte = 0, 22, 0",
                                        "Dim WA[3] As Word = 0, 23, 0", "Dim FA[3] As Float", "FA[2] = 24",
                                        "Dim V As Word = 4660", "Dim VF As Float = 1", "Dim I As Byte = 2"};
    TPins host;
    using TEffect = void (*)(TPins&, int);
    const auto high = [](TPins& p, int pin) { p.Set(p.Tris, pin, false); p.Set(p.Lat, pin, true); };
    const auto low = [](TPins& p, int pin) { p.Set(p.Tris, pin, false); p.Set(p.Lat, pin, false); };
    const auto input = [](TPins& p, int pin) { p.Set(p.Tris, pin, true); };
    const auto output = [](TPins& p, int pin) { p.Set(p.Tris, pin, false); };
    const auto setpin = [](TPins& p, int pin) { p.Set(p.Lat, pin, true); };
    const auto clearpin = [](TPins& p, int pin) { p.Set(p.Lat, pin, false); };
    const struct {
        const char* Command;
        TEffect Effect;
    } commands[] = {{"High", high}, {"Low", low}, {"SetPin", setpin}, {"ClearPin", clearpin},
                    {"Output", output}, {"Input", input}};
    const struct {
        const char* Operand;
        int Pin;
        bool Double;   // SetPin and ClearPin only
    } operands[] = {{"PORTB.3", 19, false}, {"LATA.1", 1, false}, {"TRISB.12", 28, false}, {"5", 5, false},
                    {"26", 26, false},      {"B", 17, false},     {"W", 18, false},        {"D", 19, false},
                    {"F", 20, false},       {"X", 21, true},      {"A[1]", 22, false},     {"WA[I - 1]", 23, false},
                    {"FA[I]", 24, false},   {"W + 7", 25, false}, {"Dig(W, 1)", 1, false}};
    for (const auto& c : commands) {
        for (const auto& o : operands) {
            const std::string command = c.Command;
            if (o.Double && command != "SetPin" && command != "ClearPin") continue;
            program.push_back(command + " " + o.Operand);
            c.Effect(host, o.Pin);
        }
    }
    // Whole registers and Toggle (a bit toggle of the pin's latch, the pin
    // made an output).
    program.insert(program.end(), {"Input PORTA", "Output PORTBH", "High LATA", "Low PORTBH", "Toggle PORTB.2",
                                   "Toggle 17", "Toggle V", "Toggle VF"});
    host.Tris[0] = 0xFFFF;
    host.Tris[1] &= 0x00FF;
    host.Tris[0] = 0;
    host.Lat[0] = 0xFFFF;
    host.Lat[1] &= 0x00FF;
    for (const int bit : {2, 1}) {
        host.Lat[1] = static_cast<uint16_t>(host.Lat[1] ^ (1u << bit));
        host.Set(host.Tris, 16 + bit, false);
    }
    // The 24FJ64GA002's port A has RA0-RA4 only: its latch and direction
    // keep no other bit.
    host.Lat[0] &= 0x001F;
    host.Tris[0] &= 0x001F;
    const TBasicResult r = Run_Basic(program, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("LATA"), host.Lat[0]);
    EXPECT_EQ(r.Word("TRISA"), host.Tris[0]);
    EXPECT_EQ(r.Word("LATB"), host.Lat[1]);
    EXPECT_EQ(r.Word("TRISB"), host.Tris[1]);
    EXPECT_EQ(r.Word("V"), 4660u ^ 0xFFFFu);
    EXPECT_EQ(r.Dword("VF"), 0x3F800000u ^ 0xFFFFFFFFu);
}

// Every command that drives a pin changes its own pins only: port B's other
// pins keep their latch and direction after each of them, while inputs
// among them read the other level than their latch holds and outputs with
// a latch of 1 stand on pins that are analogue after reset (a write through
// PORTB reads all of them back into the latches). The pin commands' own pin
// ends as the command says; the others' own pins are left out where the
// signal leaves them at a level of its own.
TEST_F(PinProgram, CommandsChangeTheirOwnPinsOnly)
{
    constexpr uint16_t startLat = 0xF6A5, startTris = 0x060F, OwnPins = 0x09C0;
    const auto inputLevels = static_cast<uint16_t>(~startLat);
    enum class TOwn { Skip, High, Low, Set, Clear, Input, Output, Toggle, OutputKeep, OutputLow, InputLow, InputKeep };
    const struct {
        const char* Statement;
        std::vector<int> Pins;   // bits of port B that the statement drives
        TOwn Own;
    } steps[] = {
        {"High P", {6}, TOwn::High},
        {"Low Pa[1]", {7}, TOwn::Low},
        {"SetPin Pw", {8}, TOwn::Set},
        {"ClearPin P + 2", {8}, TOwn::Clear},
        {"Input P", {6}, TOwn::Input},
        {"Output Pw - 1", {7}, TOwn::Output},
        {"High Pf", {11}, TOwn::High},
        {"Toggle PORTB.6", {6}, TOwn::Toggle},
        {"Toggle 23", {7}, TOwn::Toggle},
        {"Toggle Led", {8}, TOwn::Toggle},
        {"Toggle LATB.11", {11}, TOwn::Toggle},
        {"Low PORTB.11", {11}, TOwn::Low},
        {"PulsOut PORTB.6, 50", {6}, TOwn::OutputKeep},
        {"PulsOut PORTB.7, 50, High", {7}, TOwn::OutputLow},
        {"Pwm PORTB.8, 100, 2", {8}, TOwn::Skip},
        {"Sound PORTB.6, [100, 1]", {6}, TOwn::Skip},
        {"FreqOut PORTB.7, 5, 1000", {7}, TOwn::Skip},
        {"OWrite PORTB.8, 1, [$55]", {8}, TOwn::InputLow},
        {"ORead PORTB.8, 0, [Bv]", {8}, TOwn::InputLow},
        {"Bv = Counter PORTB.11, 1", {11}, TOwn::InputKeep},
        {"ShOut PORTB.6, PORTB.7, MsbFirst, [$A5]", {6, 7}, TOwn::Skip},
        {"SerOut PORTB.8, 84, [65]", {8}, TOwn::Skip},
        {"Bv = Pot PORTB.11, 255", {11}, TOwn::Skip},
        {"I2COut PORTB.6, PORTB.7, $A0, [1]", {6, 7}, TOwn::Skip},
    };
    for (const char* device : {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"}) {
        Device = device;
        std::vector<std::string> program = {
            "Dim P As Byte = 22", "Dim Pa[3] As Byte = 0, 23, 0", "Dim Pw As Word = 24", "Dim Pf As Float = 27",
            "Dim Bv As Byte", "Symbol Led = PORTB.8", "Dim Lats[" + std::to_string(std::size(steps)) + "] As Word",
            "Dim Triss[" + std::to_string(std::size(steps)) + "] As Word", "LATB = " + std::to_string(startLat),
            "TRISB = " + std::to_string(startTris)};
        // Before each statement the latches of the pins that no statement
        // drives are set again, so that each statement meets inputs whose
        // latch differs from their level.
        const std::string keep = std::to_string(~OwnPins & 0xFFFF);
        for (size_t k = 0; k < std::size(steps); ++k) {
            program.push_back("LATB = (LATB & " + std::to_string(OwnPins) + ") | (" + std::to_string(startLat) +
                              " & " + keep + ")");
            program.push_back(steps[k].Statement);
            program.push_back("Lats[" + std::to_string(k) + "] = LATB : Triss[" + std::to_string(k) + "] = TRISB");
        }
        Prepare = [inputLevels](sim24::Machine& m) { m.set_input_levels('B', inputLevels); };
        const TBasicResult r = Run_Basic(program, 20'000'000);
        Prepare = nullptr;
        ASSERT_TRUE(r.Ran()) << device << "\n" << r.Report().substr(0, 3000);
        uint16_t lat = startLat, tris = startTris;
        for (size_t k = 0; k < std::size(steps); ++k) {
            const auto gotLat = static_cast<uint16_t>(r.Element("Lats", static_cast<int>(k), 2));
            const auto gotTris = static_cast<uint16_t>(r.Element("Triss", static_cast<int>(k), 2));
            uint16_t own = 0;
            for (const int pin : steps[k].Pins) own = static_cast<uint16_t>(own | (1u << pin));
            EXPECT_EQ(gotLat & ~own & 0xFFFF, lat & ~own & 0xFFFF) << device << ": " << steps[k].Statement << " latches";
            EXPECT_EQ(gotTris & ~own & 0xFFFF, tris & ~own & 0xFFFF) << device << ": " << steps[k].Statement
                                                                      << " directions";
            uint16_t wantLat = gotLat, wantTris = gotTris;   // Skip: what it left
            const auto with = [own](uint16_t v, bool one) { return static_cast<uint16_t>(one ? v | own : v & ~own); };
            switch (steps[k].Own) {
            case TOwn::Skip: break;
            case TOwn::High: wantLat = with(lat, true), wantTris = with(tris, false); break;
            case TOwn::Low: wantLat = with(lat, false), wantTris = with(tris, false); break;
            case TOwn::Set: wantLat = with(lat, true), wantTris = tris; break;
            case TOwn::Clear: wantLat = with(lat, false), wantTris = tris; break;
            case TOwn::Input: wantLat = lat, wantTris = with(tris, true); break;
            case TOwn::Output: wantLat = lat, wantTris = with(tris, false); break;
            case TOwn::Toggle: wantLat = static_cast<uint16_t>(lat ^ own), wantTris = with(tris, false); break;
            case TOwn::OutputKeep: wantLat = lat, wantTris = with(tris, false); break;
            case TOwn::OutputLow: wantLat = with(lat, false), wantTris = with(tris, false); break;
            case TOwn::InputLow: wantLat = with(lat, false), wantTris = with(tris, true); break;
            case TOwn::InputKeep: wantLat = lat, wantTris = with(tris, true); break;
            }
            EXPECT_EQ(gotLat & own, wantLat & own) << device << ": " << steps[k].Statement << " its latch";
            EXPECT_EQ(gotTris & own, wantTris & own) << device << ": " << steps[k].Statement << " its direction";
            lat = static_cast<uint16_t>((gotLat & OwnPins) | (startLat & ~OwnPins)), tris = gotTris;
        }
    }
    Device = "24FJ64GA002";
}

}  // namespace


namespace {

TEST_F(PinProgram, PinCommandLinesAndRefusals)
{
    const struct {
        std::vector<std::string> Program;
        std::vector<std::string> Lines;
    } texts[] = {
        {{"High PORTB.3"}, {"    bclr.b trisb,#3", "    bset.b latb,#3"}},
        {{"Declare HIGHLOW_TRIS_REVERSE On", "High PORTB.3"}, {"    bset.b latb,#3", "    bclr.b trisb,#3"}},
        {{"Input 20"}, {"    bset.b trisb,#4"}},
        {{"Input PORTB"}, {"    setm.w trisb"}},
        {{"Output PORTBH"}, {"    clr.b trisbh"}},
        {{"High TRISB"}, {"    mov.w trisb,w0", "    call __high_from_value__"}},
        {{"SetPin PORTB"}, {"    mov.w portb,w0", "    call __pinset_from_value__"}},
        {{"Dim A[3] As Byte", "Low A[1]"}, {"    call __low_from_value__"}},
        {{"x = GetPin(17)"}, {"    mov.w #17,w0", "    call __get_pin__"}},
        // Toggle turns the latch bit and makes the pin an output.
        {{"Toggle PORTB.2"}, {"    btg.b latb,#2", "    bclr.b trisb,#2"}},
        {{"Toggle PORTB.10"}, {"    btg.b latbh,#2", "    bclr.b trisbh,#2"}},
        {{"Toggle 17"}, {"    btg.b latb,#1", "    bclr.b trisb,#1"}},
    };
    for (const auto& t : texts) {
        std::vector<std::string> program = t.Program;
        if (program.back().rfind("x =", 0) == 0) program.insert(program.begin(), "Dim x As Byte");
        const TLineList lines = Compile_Basic(program);
        EXPECT_TRUE(Lines_In_Order(lines, t.Lines)) << program.back() << "\n" << Lines_Text(lines);
    }
    const struct {
        const char* Line;
        const char* Message;
    } errors[] = {
        {"High X", "is an unsupported variable type/value"},
        {"Input 200", "is an unsupported variable type/value"},
        {"Output 40", "is an unsupported variable type/value"},   // no PORTC on this device
        {"Toggle 160", "is an unsupported variable type/value"},
        {"Toggle A", "Array variables not supported in Toggle"},
        {"Toggle W + 1", "Cannot Toggle an expression"},
        {"Toggle \"AB\"", "Quoted character string"},
        {"SetPin S", "is an unsupported variable type/value"},
        {"High", "Item is Missing"},
    };
    for (const auto& e : errors) {
        const TBasicResult r =
            Run_Basic({"Dim X As Double", "Dim A[3] As Byte", "Dim W As Word", "Dim S As String * 3", e.Line});
        EXPECT_TRUE(r.Has_Message(e.Message)) << e.Line << ": " << (r.Messages.empty() ? "" : r.Messages[0]);
    }
}

class DelayProgram : public BasicRun {
protected:
    // The instruction cycles that the statements take: the run with them
    // less the run without them.
    int64_t Cycles_Of(const std::string& xtal, const std::vector<std::string>& statements)
    {
        std::vector<std::string> with = {"Declare XTAL " + xtal};
        const std::string key = Device + " " + xtal;
        if (Bare.count(key) == 0) {
            const TBasicResult bare = Run_Basic(with, 40'000'000);
            if (!bare.Ran()) ADD_FAILURE() << bare.Report().substr(0, 2000);
            Bare[key] = bare.Ran() ? static_cast<int64_t>(bare.Machine->result().cycles) : 0;
        }
        with.insert(with.end(), statements.begin(), statements.end());
        const TBasicResult r = Run_Basic(with, 40'000'000);
        if (!r.Ran()) {
            ADD_FAILURE() << r.Report().substr(0, 2000);
            return -1;
        }
        return static_cast<int64_t>(r.Machine->result().cycles) - Bare[key];
    }
    std::map<std::string, int64_t> Bare;   // the cycles of the program without the statements
};

// DelayUs and DelayCs in cycles at several oscillators and both repeat
// limits: inline Repeats exactly, calls within the routine's few cycles.
TEST_F(DelayProgram, DelaysInCycles)
{
    const struct {
        const char* Device;
        std::vector<const char*> Xtals;
    } devices[] = {{"24FJ64GA002", {"2", "4", "6", "7.3728", "32"}}, {"33FJ64MC802", {"80"}}, {"33EP512MU810", {"7.3728", "80"}}};
    for (const auto& d : devices) {
        Device = d.Device;
        const bool eCore = Device.rfind("33EP", 0) == 0;
        const int64_t limit = eCore ? 32767 : 16383;
        for (const char* xtal : d.Xtals) {
            const long double perUs = std::stold(xtal) * 0.5L;
            for (const uint32_t us : {1u, 2u, 3u, 10u, 500u, 5000u}) {
                const auto cycles = static_cast<int64_t>(std::trunc(us * perUs));
                const int64_t got = Cycles_Of(xtal, {"DelayUs " + std::to_string(us)});
                // Inline waits take their cycles exactly, one or two of them
                // too. An E device's program around the delay may differ by
                // a cycle; the routine's loop takes the E core's longer
                // branches, within 0.2 % of the delay.
                const bool inline_ = cycles <= limit + 2;
                const double slack = inline_ ? (eCore ? 1.0 : 0.0)
                                             : eCore ? std::max(12.0, 0.002 * static_cast<double>(cycles)) : 12.0;
                EXPECT_NEAR(static_cast<double>(got), static_cast<double>(cycles), slack)
                    << d.Device << " XTAL " << xtal << " DelayUs " << us;
            }
        }
    }
    Device = "24FJ64GA002";
    for (const char* device : {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"}) {
        Device = device;
        for (const uint32_t c : {1u, 2u, 3u, 4u, 5u, 100u, 16383u})
            EXPECT_EQ(Cycles_Of("4", {"DelayCs " + std::to_string(c)}), c) << device << " DelayCs " << c;
    }
    Device = "24FJ64GA002";
}

// A count of 0 held in a variable, an element or computed waits no time
// (the millisecond routine once took it as 65536): a program of every form
// of 0 ends at once, and a count of 1 still waits its millisecond.
TEST_F(DelayProgram, ZeroCountsWaitNoTime)
{
    const std::vector<std::string> declarations = {
        "Dim Bv As Byte", "Dim Sbv As SByte", "Dim Wv As Word", "Dim Swv As SWord", "Dim Tv As Bit",
        "Dim Dv As Dword", "Dim Fv As Float", "Dim Ba[3] As Byte", "Dim Wa[3] As Word", "Dim Da[3] As Dword",
        "Dim Fa[3] As Float", "Dim Ix As Byte = 1", "Dim One As Word = 1"};
    const std::vector<std::string> operands = {
        "Bv", "Sbv", "Wv", "Swv", "Tv", "Dv", "Fv", "Ba[1]", "Wa[Ix]", "Da[Ix + 1]", "Fa[2]", "Wv * 3", "One - 1",
        "Bv + Wv", "Wa[Ix] >> 2", "(Wv)"};
    for (const char* xtal : {"8", "32"}) {
        std::vector<std::string> zero = declarations;
        for (const std::string& o : operands) zero.push_back("DelayMs " + o);
        // One millisecond: XTAL x 500 cycles and the routine's few.
        std::vector<std::string> one = declarations;
        one.push_back("DelayMs One");
        const int64_t none = Cycles_Of(xtal, zero) - Cycles_Of(xtal, declarations);
        EXPECT_LT(none, 40 * static_cast<int64_t>(operands.size())) << "XTAL " << xtal;
        const double perMs = std::stod(xtal) * 500;
        EXPECT_NEAR(static_cast<double>(Cycles_Of(xtal, one) - Cycles_Of(xtal, declarations)), perMs, perMs * 0.01)
            << "XTAL " << xtal;
    }
}

// A millisecond count beyond one call of the routine is not cut: at 32 kHz
// one millisecond is 16 cycles, so 70000 ms run in the simulator.
TEST_F(DelayProgram, LongDelaysAreNotCut)
{
    // Each millisecond: the Repeat of 14, its filler, and the loop's 3 cycles.
    const int64_t ms = Cycles_Of("0.032", {"DelayMs 70000"});
    EXPECT_NEAR(static_cast<double>(ms), 70000.0 * 19, 100);
    const int64_t us = Cycles_Of("0.032", {"DelayUs 200000"});
    EXPECT_NEAR(static_cast<double>(us), 200000 * 0.016, 200000 * 0.016 * 0.05 + 100);
    const int64_t loop = Cycles_Of("0.032", {"DelayMs 200000"});
    EXPECT_NEAR(static_cast<double>(loop), 200000.0 * 19, 100);
}

// A count held in a dword or a real, or computed as a dword, is waited
// whole (at 32 kHz: 19 cycles a millisecond, 0.016 a microsecond); a word
// count as before.
TEST_F(DelayProgram, WideCountsAreWaitedWhole)
{
    const std::vector<std::string> declarations = {
        "Dim Dv As Dword = 70000", "Dim Dz As Dword = 131072", "Dim Fv As Float = 70000.7", "Dim Xv As Double = 65537",
        "Dim Da[3] As Dword",      "Dim Fa[3] As Float",       "Dim Wv As Word = 40000",    "Dim Sd As SDword = 3"};
    const struct {
        const char* Statement;
        double Cycles;
        double Slack;
    } cases[] = {
        {"DelayMs Dv", 70000.0 * 19, 200},       {"DelayMs Dz", 131072.0 * 19, 200},
        {"DelayMs Fv", 70000.0 * 19, 300},       {"DelayMs Xv", 65537.0 * 19, 400},
        {"DelayMs Da[1]", 70000.0 * 19, 200},    {"DelayMs Fa[1]", 70000.0 * 19, 300},
        {"DelayMs Dv + 1", 70001.0 * 19, 200},   {"DelayMs Wv + 70000", 110000.0 * 19, 200},
        {"DelayMs Wv", 40000.0 * 19, 100},       {"DelayMs Sd", 3.0 * 19, 40},
        {"DelayUs Dv * 3", 210000 * 0.016, 600}, {"DelayUs Fv * 3.0", 210002 * 0.016, 600},
    };
    for (const auto& c : cases) {
        std::vector<std::string> statements = declarations;
        statements.insert(statements.end(), {"Da[1] = Dv", "Fa[1] = Fv", c.Statement});
        std::vector<std::string> bare = declarations;
        bare.insert(bare.end(), {"Da[1] = Dv", "Fa[1] = Fv"});
        const int64_t got = Cycles_Of("0.032", statements) - Cycles_Of("0.032", bare);
        EXPECT_NEAR(static_cast<double>(got), c.Cycles, c.Slack) << c.Statement;
    }
}

TEST_F(DelayProgram, DelayLinesAndRefusals)
{
    const struct {
        std::string Device;
        std::vector<std::string> Program;
        std::vector<std::string> Lines;
    } texts[] = {
        {"24FJ64GA002", {"DelayUs 10"}, {"    repeat #18", "    nop"}},
        {"33EP512MU810", {"Declare XTAL 80", "DelayUs 500"}, {"    repeat #19998", "    nop"}},
        {"33FJ64MC802", {"Declare XTAL 80", "DelayUs 500"}, {"    mov.w #500,w0", "    call __delay__us_"}},
        {"24FJ64GA002", {"DelayMs 1000"}, {"    mov.w #1000,w1", "    call __delay__ms_"}},
        {"24FJ64GA002", {"DelayMs [250]"}, {"    mov.w #250,w1", "    call __delay__ms_"}},
        {"24FJ64GA002", {"DelayMs 70000"}, {"    mov.w #4465,w1", "    call __delay__ms_", "    mov.w #65535,w1",
                                            "    call __delay__ms_"}},
        // A constant expression is the count it folds to.
        {"24FJ64GA002", {"DelayMs 35000 * 2"}, {"    mov.w #4465,w1", "    call __delay__ms_", "    mov.w #65535,w1",
                                                "    call __delay__ms_"}},
        {"24FJ64GA002", {"DelayCs 2"}, {"    bra $ + 2"}},
        {"24FJ64GA002", {"Declare Watchdog On", "DelayCs 5"}, {"    repeat #3", "    clrwdt"}},
        {"24FJ64GA002", {"Sleep"}, {"    pwrsav #0"}},
        {"24FJ64GA002", {"Sleep 10"}, {"    mov.w #10,w0", "    call __sleep__"}},
        {"24FJ64GA002", {"#Disable Snooze", "Snooze 1S"}, {"    mov.b #5,w0", "    call __snooze__"}},
        {"24FJ64GA002", {"Dim B As Byte", "DelayUs B"}, {"    call __delay__us_"}},
    };
    for (const auto& t : texts) {
        Device = t.Device;
        const TLineList lines = Compile_Basic(t.Program);
        EXPECT_TRUE(Lines_In_Order(lines, t.Lines)) << t.Program.back() << "\n" << Lines_Text(lines);
    }
    Device = "24FJ64GA002";
    const std::string missing = "Item is Missing";
    const std::string quoted = "A Quoted character string is not supported at this position";
    const struct {
        std::vector<std::string> Lines;
        std::string Message;
    } errors[] = {
        {{"DelayCs W"}, "Only a Constant parameter allowed with DelayCs"},
        {{"DelayCs 16384"}, "The maximum cycle delay is 16383"},
        {{"DelayMs (250"}, "Closing parenthasis missing"},
        {{"Snooze 1S"}, "Snooze is not supported with Galvex24"},
        // A missing operand is said so, before its operands are counted.
        {{"DelayMs"}, missing},
        {{"DelayMs ()"}, missing},
        {{"DelayUs : W = 1"}, missing},
        {{"DelayCs ' none"}, missing},
        {{"#Disable Snooze", "Snooze"}, missing},
        // A quoted string of more than one character is no count.
        {{"DelayMs \"AB\""}, quoted},
        {{"DelayUs (\"AB\")"}, quoted},
        {{"Sleep \"AB\""}, quoted},
        {{"#Disable Snooze", "Snooze \"AB\""}, quoted},
        // A negative constant is no count, written or folded; nor is a label.
        {{"DelayMs -3"}, "-3 is an unsupported variable type/value at this position"},
        {{"DelayMs -300"}, "-300 is an unsupported variable type/value at this position"},
        {{"DelayMs 0 - 3"}, "0 - 3 is an unsupported variable type/value at this position"},
        {{"DelayMs (-3.5)"}, "-3.5 is an unsupported variable type/value at this position"},
        {{"DelayUs -10"}, "-10 is an unsupported variable type/value at this position"},
        {{"DelayCs -3"}, "-3 is an unsupported variable type/value at this position"},
        {{"DelayCs 0 - 1"}, "0 - 1 is an unsupported variable type/value at this position"},
        {{"Sleep -2"}, "-2 is an unsupported variable type/value at this position"},
        {{"Symbol Kneg = -4", "DelayMs Kneg"}, "KNEG is an unsupported variable type/value at this position"},
        {{"DelayMs L1", "L1:"}, "L1 is an unsupported variable type/value at this position"},
        {{"DelayUs L1", "L1:"}, "L1 is an unsupported variable type/value at this position"},
        {{"Sleep L1", "L1:"}, "L1 is an unsupported variable type/value at this position"},
    };
    for (const auto& e : errors) {
        std::vector<std::string> program = {"Dim W As Word"};
        program.insert(program.end(), e.Lines.begin(), e.Lines.end());
        const TBasicResult r = Run_Basic(program);
        ASSERT_FALSE(r.Messages.empty()) << e.Lines.front();
        EXPECT_EQ(r.Messages[0], e.Message) << e.Lines.front();
    }
}

// Sleep with a count sleeps that many watchdog periods when the watchdog
// wakes the chip; Sleep alone once.
TEST_F(DelayProgram, SleepWokenByTheWatchdog)
{
    WatchdogWakes = true;
    const TBasicResult r = Run_Basic({"Dim N As Word = 3", "Dim Done As Byte", "Sleep N", "Sleep", "Done = 1"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("DONE"), 1u);
    EXPECT_EQ(r.Machine->watchdog_wakeups(), 4u);
    // Counts beyond a word, constant or held in a dword or a real, whole.
    const TBasicResult wide = Run_Basic({"Dim Dv As Dword = 65537", "Dim Fv As Float = 65536", "Dim Done As Byte",
                                         "Sleep 70000", "Sleep Dv", "Sleep Fv", "Done = 1"},
                                        20'000'000);
    ASSERT_TRUE(wide.Ran()) << wide.Report();
    EXPECT_EQ(wide.Byte("DONE"), 1u);
    EXPECT_EQ(wide.Machine->watchdog_wakeups(), 70000u + 65537u + 65536u);
}

}  // namespace
