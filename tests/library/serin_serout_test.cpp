// Serin and Serout on run-time pins: the counts of the oscillator, the
// blocks and their guards, and runs in the simulator on both devices at 4 and
// 32 MHz: frames sent in each mode and decoded from the pin, bit times within
// 2 %, frames received with the parity flag, the flow pin and the time-outs.
#include <cmath>
#include <memory>
#include <string>

#include "library_test_support.h"
#include "tests/sim/sim24_serial_pins.h"

namespace {

using namespace libtest;

class SerinSerout : public LibraryTest {};

TEST_F(SerinSerout, CountsFollowTheOscillator)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    DeclareSettings.XTAL = 8;
    LibraryRequests.serin_flow_timeout = 1;
    LibraryRequests.serout_flow_timeout = 1;
    Write_Serin_Serout_Routines();
    EXPECT_TRUE(Has_Line("    mov.w #176,w11"));   // the receive time-out reload
    EXPECT_TRUE(Has_Line("    mov.w #216,w11"));   // the flow time-out reload
    // The bit-time correction: 20 us less the receiving loop's 42 cycles
    // (13, from an older estimate of the loop, before).
    EXPECT_TRUE(Has_Line("    add.b #10,w0"));
    EXPECT_EQ(Labels_From(0),
              (std::vector<std::string>{"__serin_flow_timeout_", "__serin_timeout_", "__serin_getbyte_",
                                        "__serin_getbit_", "__serout_flow_timeout_", "_serout_flow_timeout_exit_",
                                        "__serout_putbyte_", "__serout_putbit_", "__serout_getflow_",
                                        "__serinout_shortdelay_", "__serinout_bitdelay_"}));
    EXPECT_EQ(LibraryRequests.delay__us, 1);
    EXPECT_EQ(LibraryRequests.delay__ms, 1);
    // Below 4.2 MHz the correction is negative: its high byte is 255.
    for (auto [xtal, high, low] : {std::tuple{2.0, "    mov.b #255,w0", "    add.b #234,w0"},
                                   std::tuple{32.0, "", "    add.b #17,w0"}}) {
        HeaderLines.clear();
        DeclareSettings.XTAL = xtal;
        LibraryRequests.serout = 1;
        Write_Serin_Serout_Routines();
        const TLineList delay = Routine_Body("__serinout_bitdelay_");
        EXPECT_EQ(std::string(high).empty() ? delay[5] : delay[7], low) << xtal;
        if (!std::string(high).empty()) {
            EXPECT_EQ(delay[4], high);
        }
    }
}

TEST_F(SerinSerout, OnlySeroutLeavesOutTheShortDelay)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    DeclareSettings.XTAL = 32;
    LibraryRequests.serout = 1;
    Write_Serin_Serout_Routines();
    EXPECT_FALSE(Has_Line("__serinout_shortdelay_:"));
    const TLineList delay = Routine_Body("__serinout_bitdelay_");
    EXPECT_EQ(TLineList(delay.end() - 4, delay.end()),
              (TLineList{"    mov.w w3,w0", "    call __delay__us_", "    pop.d w2", "    return"}));
    // __serout_ runs on into the byte sender.
    EXPECT_EQ(Labels_From(0)[0], "__serout_");
    EXPECT_EQ(Labels_From(0)[1], "__serout_putbyte_");
    // The optional Clrwdt of the flow poll, with the watchdog only.
    Clear_Library_Records();
    HeaderLines.clear();
    LibraryRequests.serout_flow = 1;
    LibraryRequests.serin = 1;
    Write_Serin_Serout_Routines();
    EXPECT_EQ(Routine_Body("__serout_getflow_")[0], "    dec2.w w4,w4");
    EXPECT_EQ(Routine_Body("__serin_")[6], "    rcall __serin_getbit_");
    Clear_Library_Records();
    HeaderLines.clear();
    DeclareSettings.WATCHDOG = 1;
    LibraryRequests.serout_flow = 1;
    LibraryRequests.serin = 1;
    Write_Serin_Serout_Routines();
    EXPECT_EQ(Routine_Body("__serout_getflow_")[0], "    clrwdt");
    EXPECT_EQ(Routine_Body("__serin_")[6], "    clrwdt");
    // Every idle instruction of these routines follows the watchdog.
    const TLineList putbyte = Routine_Body("__serout_putbyte_");
    const auto repeat = std::find(putbyte.begin(), putbyte.end(), "    repeat #4");
    ASSERT_NE(repeat, putbyte.end());
    EXPECT_EQ(*(repeat + 1), "    clrwdt");
    EXPECT_EQ(std::count(putbyte.begin(), putbyte.end(), "    nop"), 0);
    DeclareSettings.WATCHDOG = 0;
    // Disabling SEROUT keeps out the shared delay for Serin too.
    Clear_Library_Records();
    HeaderLines.clear();
    LibraryRequests.serin = 1;
    LibraryDisables.SEROUT = 1;
    Write_Serin_Serout_Routines();
    EXPECT_FALSE(Has_Line("__serinout_bitdelay_:"));
    EXPECT_TRUE(Has_Line("__serin_getbyte_:"));
}

// ---- runs ------------------------------------------------------------------------

constexpr uint16_t SerialStack = 0x1000;
constexpr int DataOut = 2, DataIn = 3, FlowPin = 4;
constexpr uint16_t ModeParity = 0x2000, ModeInverted = 0x4000, ModeOpen = 0x8000;

struct TSerialRig {
    std::string Device;
    double Xtal;
    uint16_t BitValue;   // the mode word's bit time: the bit lasts it + 20 us
    double Bit_Cycles() const { return (BitValue + 20) * Xtal * 0.5; }
};

// 9600 baud at 32 MHz, 1200 baud at 4 MHz.
const TSerialRig SerialRigs[] = {{"24FJ64GA002", 4, 813}, {"24FJ64GA002", 32, 84},
                                 {"33FJ64MC802", 4, 813}, {"33FJ64MC802", 32, 84}};

class SerialRun : public LibraryTest {
protected:
    void Build(const TSerialRig& rig, int32_t parity = 0, int32_t data = 0)
    {
        Reset_Library_State();
        ASSERT_TRUE(Load_Device(rig.Device));
        DeclareSettings.XTAL = rig.Xtal;
        DeclareSettings.STACK_START_ADDRESS = SerialStack;
        DeclareSettings.SERIAL_PARITY = parity;
        DeclareSettings.SERIAL_DATA = data;
        for (TLibraryRequestByte b : {&TLibraryRequests::serin, &TLibraryRequests::serin_timeout,
                                      &TLibraryRequests::serin_flow, &TLibraryRequests::serin_flow_timeout,
                                      &TLibraryRequests::serout, &TLibraryRequests::serout_flow,
                                      &TLibraryRequests::serout_flow_timeout})
            Request_Library_Byte(b);
        Write_Runtime_Library();
        ASSERT_EQ(ErrorCount, 0u) << Joined(MessageLines);
        Machine = std::make_unique<sim24::Machine>(Assemble_Library(SerialSystemVarsText));
        Machine->reset();
        const uint16_t portb = static_cast<uint16_t>(Machine->symbol("portb"));
        Machine->set_word("prta1", portb);
        Machine->set_word("prta2", portb);
        Machine->set_word("tq1", 0);
        Machine->set_word("tq4", 0);
        Machine->set_input_levels('B', 0xFFFF);
    }
    const sim24::RunResult& Call(const std::string& label, uint16_t w0 = 0, uint64_t steps = 3000000)
    {
        Machine->set_w(15, SerialStack);
        Machine->set_w(0, w0);
        for (int r = 1; r < 15; ++r)
            Machine->set_w(r, static_cast<uint16_t>(0xC000 + r));
        return Machine->call(label, steps);
    }
    // Registers that the routine keeps (W0, W3 and for the flow receive W1
    // are the routines' own).
    void Expect_Kept(const std::string& what, bool keepsW1 = true)
    {
        EXPECT_EQ(Machine->w(15), SerialStack) << what;
        for (int r : {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})
            EXPECT_EQ(Machine->w(r), 0xC000 + r) << what << " W" << r;
        if (keepsW1) {
            EXPECT_EQ(Machine->w(1), 0xC001) << what;
        }
    }
    std::unique_ptr<sim24::Machine> Machine;
};

struct TSerialMode {
    const char* Name;
    uint16_t Bits;      // mode bits 13 to 15
    int32_t Parity;     // SERIAL_PARITY
};
const TSerialMode SerialModes[] = {{"plain", 0, 0},
                                   {"inverted", ModeInverted, 0},
                                   {"open", ModeOpen, 0},
                                   {"open inverted", ModeOpen | ModeInverted, 0},
                                   {"even parity", ModeParity, 0},
                                   {"odd parity inverted", ModeParity | ModeInverted, 1}};

sim24::SerialFormat Format_Of(const TSerialRig& rig, const TSerialMode& mode, int bits = 8)
{
    sim24::SerialFormat f;
    f.bits = bits;
    f.parity = (mode.Bits & ModeParity) ? (mode.Parity == 1 ? sim24::Parity::Odd : sim24::Parity::Even)
                                        : sim24::Parity::None;
    f.inverted = (mode.Bits & ModeInverted) != 0;
    f.open = (mode.Bits & ModeOpen) != 0;
    f.bit_cycles = rig.Bit_Cycles();
    return f;
}

// Serout in each mode: the frame decoded from the pin, its bit time within
// 2 % of the mode word + 20 us; the pace after the stop bit.
TEST_F(SerialRun, SeroutInEachMode)
{
    for (const TSerialRig& rig : SerialRigs)
        for (const TSerialMode& mode : SerialModes) {
            Build(rig, mode.Parity);
            const std::string what = rig.Device + " " + std::to_string(rig.Xtal) + " " + mode.Name;
            // An open line rests at the idle level through its pull resistor.
            const bool inverted = (mode.Bits & ModeInverted) != 0;
            Machine->set_input_levels('B', inverted ? 0 : 0xFFFF);
            Machine->set_word("pinm1", 1u << DataOut);
            Machine->set_word("tq0", static_cast<uint16_t>(rig.BitValue | mode.Bits));
            Machine->set_word("tq1", 2);
            sim24::PinLog log({{'B', DataOut}});
            Machine->attach(log);
            const sim24::RunResult& result = Call("__serout_", 0x55);
            ASSERT_EQ(result.reason, sim24::Stop::Returned) << what << result.report();
            EXPECT_TRUE(Machine->c()) << what;
            Expect_Kept(what);
            const sim24::SerialFormat f = Format_Of(rig, mode);
            const std::vector<sim24::SerialFrame> frames = sim24::decode_serial(log.of({'B', DataOut}), f);
            ASSERT_EQ(frames.size(), 1u) << what;
            EXPECT_EQ(frames[0].value, (mode.Bits & ModeParity) ? 0x55 & 0x7F : 0x55) << what;
            EXPECT_TRUE(frames[0].parity_ok) << what;
            EXPECT_TRUE(frames[0].stop_ok) << what;
            // The last edge of 0x55 is the stop bit's, nine bits after the start edge.
            const std::vector<uint64_t>& edges = frames[0].edges;
            const double bit = static_cast<double>(edges.back() - edges.front()) /
                               std::round(static_cast<double>(edges.back() - edges.front()) / f.bit_cycles);
            EXPECT_NEAR(bit, f.bit_cycles, f.bit_cycles * 0.02) << what;
            // After the stop bit an open pin is left to its pull resistor (an
            // input), a driven pin stays an output.
            const uint16_t tris = Machine->read16(static_cast<uint16_t>(Machine->symbol("trisb")));
            EXPECT_EQ((tris >> DataOut) & 1, (mode.Bits & ModeOpen) ? 1 : 0) << what;
            // Two milliseconds of pace after the stop bit.
            const double pace = 2000 * rig.Xtal * 0.5;
            EXPECT_GE(static_cast<double>(result.cycles), static_cast<double>(frames[0].start) + 9.5 * f.bit_cycles + pace)
                << what;
        }
}

// Serin in each mode: the byte in W0 with the carry set; a parity frame sets
// TQ4 bit 0 only when its parity bit is wrong.
TEST_F(SerialRun, SerinInEachMode)
{
    for (const TSerialRig& rig : SerialRigs)
        for (const TSerialMode& mode : SerialModes) {
            if (mode.Bits & ModeOpen)
                continue;   // open is an output mode
            Build(rig, mode.Parity);
            const sim24::SerialFormat f = Format_Of(rig, mode);
            for (bool spoilParity : {false, true}) {
                if (spoilParity && f.parity == sim24::Parity::None)
                    continue;
                const std::string what = rig.Device + " " + std::to_string(rig.Xtal) + " " + mode.Name +
                                         (spoilParity ? " bad parity" : "");
                Machine->set_word("pinm1", 1u << DataIn);
                Machine->set_word("tq0", static_cast<uint16_t>(rig.BitValue | mode.Bits));
                Machine->set_word("tq4", 0xFF00);
                sim24::SerialSource source({'B', DataIn}, f);
                const uint16_t value = 0x4B;
                uint16_t bits = sim24::serial_frame_bits(f, value);
                if (spoilParity)
                    bits ^= 0x80;
                source.send_raw(bits, 500);
                Machine->attach(source);
                const sim24::RunResult& result = Call("__serin_");
                ASSERT_EQ(result.reason, sim24::Stop::Returned) << what << result.report();
                EXPECT_TRUE(Machine->c()) << what;
                EXPECT_EQ(Machine->w(0), f.parity == sim24::Parity::None ? value : value & 0x7F) << what;
                EXPECT_EQ(Machine->byte("tq4") & 1, spoilParity ? 1 : 0) << what;
                Expect_Kept(what);
                Machine->detach_all();
            }
        }
}

// The time-outs: nothing arrives, the carry comes back clear after about
// TQ1 passes of 22 (N + 1) cycles; a flow pin held high stops Serout after
// TQ2 passes of 15 (F + 1) cycles; both flow forms drive their pin.
TEST_F(SerialRun, TimeOutsAndTheFlowPin)
{
    for (const TSerialRig& rig : SerialRigs) {
        Build(rig);
        const std::string what = rig.Device + " " + std::to_string(rig.Xtal);
        const double n = std::trunc(rig.Xtal) * 22, fr = std::trunc(54 * rig.Xtal * 0.5);
        Machine->set_word("pinm1", 1u << DataIn);
        Machine->set_word("pinm2", 1u << FlowPin);
        Machine->set_word("tq0", rig.BitValue);
        Machine->set_word("tq1", 3);
        const sim24::RunResult& timeout = Call("__serin_timeout_");
        ASSERT_EQ(timeout.reason, sim24::Stop::Returned) << what;
        EXPECT_FALSE(Machine->c()) << what;
        EXPECT_NEAR(static_cast<double>(timeout.cycles), 3 * 22 * (n + 1), 0.05 * 3 * 22 * (n + 1)) << what;
        Expect_Kept(what);
        // The flow form leaves its pin low (ready) on a time-out.
        const sim24::RunResult& flowTimeout = Call("__serin_flow_timeout_");
        ASSERT_EQ(flowTimeout.reason, sim24::Stop::Returned) << what;
        EXPECT_FALSE(Machine->c()) << what;
        EXPECT_EQ(Machine->pin_levels('B') & (1u << FlowPin), 0) << what;
        // With a character it sets the pin back high.
        sim24::SerialFormat f = Format_Of(rig, SerialModes[0]);
        sim24::SerialSource source({'B', DataIn}, f);
        source.send(0xA7, 2000);
        Machine->attach(source);
        Machine->write16(static_cast<uint16_t>(Machine->symbol("latb")), 1u << FlowPin);
        const sim24::RunResult& flow = Call("__serin_flow_timeout_");
        ASSERT_EQ(flow.reason, sim24::Stop::Returned) << what;
        EXPECT_TRUE(Machine->c()) << what;
        EXPECT_EQ(Machine->w(0), 0xA7) << what;
        EXPECT_NE(Machine->pin_levels('B') & (1u << FlowPin), 0) << what;
        Machine->detach_all();
        Machine->write16(static_cast<uint16_t>(Machine->symbol("latb")), 0);
        source.clear();
        source.send(0x3C, 2000);
        Machine->attach(source);
        ASSERT_EQ(Call("__serin_flow_").reason, sim24::Stop::Returned) << what;
        EXPECT_EQ(Machine->w(0), 0x3C) << what;
        Machine->detach_all();

        // Serout with the flow pin: held high, the time-out; low from a
        // cycle on, the frame starts after it.
        Machine->set_word("pinm1", 1u << DataOut);
        Machine->set_word("tq1", 0);
        Machine->set_word("tq2", 2);
        sim24::LevelScript flowLevel;
        flowLevel.set({'B', FlowPin}, 0, true);
        sim24::PinLog log({{'B', DataOut}});
        Machine->attach(flowLevel);
        Machine->attach(log);
        const sim24::RunResult& outTimeout = Call("__serout_flow_timeout_", 0x31);
        ASSERT_EQ(outTimeout.reason, sim24::Stop::Returned) << what;
        EXPECT_FALSE(Machine->c()) << what;
        EXPECT_NEAR(static_cast<double>(outTimeout.cycles), 2 * 15 * (fr + 1), 0.06 * 2 * 15 * (fr + 1)) << what;
        EXPECT_TRUE(sim24::decode_serial(log.of({'B', DataOut}), f).empty()) << what;
        flowLevel.set({'B', FlowPin}, 3000, false);
        for (const char* entry : {"__serout_flow_timeout_", "__serout_flow_"}) {
            Machine->detach_all();
            Machine->attach(flowLevel);
            Machine->attach(log);
            const sim24::RunResult& out = Call(entry, 0x31);
            ASSERT_EQ(out.reason, sim24::Stop::Returned) << what << entry;
            EXPECT_TRUE(Machine->c()) << what << entry;
            const std::vector<sim24::SerialFrame> frames = sim24::decode_serial(log.of({'B', DataOut}), f);
            ASSERT_EQ(frames.size(), 1u) << what << entry;
            EXPECT_EQ(frames[0].value, 0x31) << what << entry;
            EXPECT_GE(frames[0].start, 3000u) << what << entry;
        }
        Machine->detach_all();
    }
}

// Seven and nine bits: Serout's frame as the decoder reads it, and Serin's
// character from a frame of the same size.
TEST_F(SerialRun, SevenAndNineBitCharacters)
{
    const TSerialRig& rig = SerialRigs[1];
    for (int bits : {7, 9, 4}) {
        Build(rig, 0, bits);
        const std::string what = std::to_string(bits) + " bits";
        sim24::SerialFormat f = Format_Of(rig, SerialModes[0], bits);
        Machine->set_word("pinm1", 1u << DataOut);
        Machine->set_word("tq0", rig.BitValue);
        sim24::PinLog log({{'B', DataOut}});
        Machine->attach(log);
        ASSERT_EQ(Call("__serout_", 0x5A).reason, sim24::Stop::Returned) << what;
        const std::vector<sim24::SerialFrame> frames = sim24::decode_serial(log.of({'B', DataOut}), f);
        ASSERT_EQ(frames.size(), 1u) << what;
        EXPECT_EQ(frames[0].value & 0xFF, 0x5A & ((1 << std::min(bits, 8)) - 1)) << what;
        Machine->detach_all();
        sim24::SerialSource source({'B', DataIn}, f);
        source.send(0x1A5, 500);
        Machine->attach(source);
        Machine->set_word("pinm1", 1u << DataIn);
        ASSERT_EQ(Call("__serin_").reason, sim24::Stop::Returned) << what;
        EXPECT_EQ(Machine->w(0), 0x1A5 & ((1 << std::min(bits, 8)) - 1)) << what;
        Machine->detach_all();
    }
}

} // namespace
