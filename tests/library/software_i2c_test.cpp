// The I2C bus routines in software, on the declared pins and on run-time
// pins: the delays by oscillator, the pin lines and the blocks, and runs in
// the simulator on both devices at 4 and 32 MHz against the memory slave of
// the open-drain bus model (writes, read-back, a missing acknowledge, the raw
// reads); the routines of the I2C peripheral against the I2C1 model.
#include <memory>
#include <string>

#include "library_test_support.h"
#include "tests/sim/sim24_i2c1.h"
#include "tests/sim/sim24_i2c_bus.h"

namespace {

using namespace libtest;

class SoftwareI2c : public LibraryTest {
protected:
    void Write_Bus(double xtal)
    {
        DeclareSettings.XTAL = xtal;
        HeaderLines.clear();
        Write_Software_I2c_Routines();
        Write_I2c_Routines();
    }
};

std::vector<std::string> Repeat_Lines(const std::string& label)
{
    std::vector<std::string> repeats;
    for (const std::string& line : Routine_Body(label))
        if (line.rfind("    repeat", 0) == 0)
            repeats.push_back(line);
    return repeats;
}

TEST_F(SoftwareI2c, DelaysFollowTheOscillator)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    const std::vector<std::string> r12 = {"    repeat #12"}, r24 = {"    repeat #24"};
    // Declared pins: truncated XTAL below 32 gives 12 repetitions.
    for (auto [xtal, expected] : {std::pair{31.9, r12}, std::pair{32.0, r24}}) {
        LibraryRequests.busout__with_stop = 1;
        Write_Bus(xtal);
        EXPECT_EQ(Repeat_Lines("_busx__return"), expected) << xtal;
    }
    DeclareSettings.SLOW_BUS = 1;
    LibraryRequests.busout__send_nack = 1;
    Write_Bus(4);
    EXPECT_EQ(Repeat_Lines("_busx__return"), (std::vector<std::string>{"    repeat #12", "    repeat #12"}));
    EXPECT_EQ(Repeat_Lines("busout__send_nack"), (std::vector<std::string>{"    repeat #12", "    repeat #12"}));
    // Run-time pins: above 40 MHz 24, the slow pair 24 from 40 MHz on.
    Clear_Library_Records();
    DeclareSettings.I2C_SLOW_BUS = 1;
    for (auto [xtal, first, second] : {std::tuple{40.0, "    repeat #12", "    repeat #24"},
                                       std::tuple{40.1, "    repeat #24", "    repeat #24"},
                                       std::tuple{39.9, "    repeat #12", "    repeat #12"}}) {
        LibraryRequests.i2cout__with_stop = 1;
        Write_Bus(xtal);
        EXPECT_EQ(Repeat_Lines("_i2cx__return"), (std::vector<std::string>{first, second})) << xtal;
    }
}

TEST_F(SoftwareI2c, PinLinesAndBlocks)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    // Only Busout: the pin lines from its block (the compile's defaults RB0 and RB1).
    DeclareSettings.SDA_PIN = {"PORTB", 0};
    DeclareSettings.SCL_PIN = {"PORTB", 1};
    LibraryRequests.busout__with_no_start = 1;
    Write_Bus(8);
    const auto pinLines = std::find(HeaderLines.begin(), HeaderLines.end(), "sda_port = portb");
    ASSERT_LE(pinLines + 4, HeaderLines.end());
    EXPECT_EQ(TLineList(pinLines, pinLines + 4),
              (TLineList{"sda_port = portb", "sda_pin = 0", "scl_port = portb", "scl_pin = 1"}));
    EXPECT_LT(std::find(HeaderLines.begin(), HeaderLines.end(), "busout__with_no_start:"), pinLines);
    EXPECT_EQ(Routine_Body("_busx__clock_low"), (TLineList{"    bclr.b trisb,#1", "    bclr.b latb,#1",
                                                            "    bra _busx__return"}));
    // Busin and Busout: the pin lines once; pins 8 to 15 through the high byte.
    Clear_Library_Records();
    DeclareSettings.SDA_PIN = {"PORTB", 9};
    DeclareSettings.SCL_PIN = {"PORTB", 8};
    DeclareSettings.BUS_SCL = 1;
    LibraryRequests.busin__no_stop_ack = 1;
    Write_Bus(8);
    EXPECT_EQ(std::count(HeaderLines.begin(), HeaderLines.end(), "sda_port = portb"), 1);
    EXPECT_EQ(Routine_Body("_busx__clock_high"), (TLineList{"    bclr.b trisbh,#0", "    bset.b latbh,#0",
                                                             "    bra _busx__return"}));
    const TLineList getbit = Routine_Body("_busx__getbit");
    EXPECT_EQ(getbit[4], "    btsc.b portbh,#1");
    EXPECT_EQ(Labels_From(0),
              (std::vector<std::string>{
                  "busin__no_stop_ack", "busout__send_ack", "busin__with_stop", "busin__no_stop",
                  "_busin__stop_after_byte", "_busin__read_step", "_busx__ll2", "_busin__get_byte",
                  "_busin__read_loop", "busx__send_ack", "_busx__ll6", "_busx__ll8", "busout__with_stop",
                  "busout__with_start_and_stop", "busout__stop_after_byte", "_busx__ll10", "_busx__ll12",
                  "busx__send_stop", "_busx__stop_now", "_busout__exit", "_busx__refuse", "_busx__refused_exit",
                  "_busout_send_start_and_command", "_busout__write_byte",
                  "_busout__write_loop", "_busx__getbit", "busx__send_start", "_busx__clock_low",
                  "_busx__clock_high", "_busx__data_high", "_busx__data_low", "_busx__return"}));
    EXPECT_FALSE(Has_Line(".global busin__no_stop_ack"));
    EXPECT_TRUE(Has_Line(".global _busin__stop_after_byte"));
    // #DISABLE BUSIN: the pin lines stay, the read step and the writer go.
    Clear_Library_Records();
    LibraryRequests.busin__with_stop = 1;
    LibraryDisables.BUSIN = 1;
    Write_Bus(8);
    EXPECT_TRUE(Has_Line("sda_port = portb"));
    EXPECT_TRUE(Labels_From(0).empty());
    // Run-time pins: the three blocks, no pin lines.
    Clear_Library_Records();
    LibraryRequests.i2cin__with_stop = 1;
    LibraryRequests.i2cout__with_no_start = 1;
    Write_Bus(8);
    EXPECT_FALSE(Has_Line("sda_port = portb"));
    EXPECT_EQ(Routine_Body("i2cout__stop_after_byte")[0], "    mov.w prta1,w8");
    EXPECT_FALSE(Has_Line(".global i2cout__stop_after_byte"));
    EXPECT_TRUE(Has_Line("_i2cx__ll14:"));
    EXPECT_TRUE(Has_Line(".global i2cout__with_no_start"));
}

// ---- runs on the bus model --------------------------------------------------------

constexpr uint16_t BusStack = 0x1000;

struct TBusRig {
    std::string Device;
    double Xtal;
    TPinSetting Sda, Scl;
};

const TBusRig BusRigs[] = {{"24FJ64GA002", 4, {"PORTB", 0}, {"PORTB", 1}},
                           {"24FJ64GA002", 32, {"PORTB", 9}, {"PORTB", 8}},
                           {"33FJ64MC802", 4, {"PORTB", 9}, {"PORTB", 8}},
                           {"33FJ64MC802", 32, {"PORTB", 0}, {"PORTB", 1}}};

// The entries of one family in the order the Busout and Busin commands use.
struct TBusEntries {
    const char* Key;
    const char* OutNoStop;
    const char* OutWithStop;
    const char* InNoStop;
    const char* InWithStop;
};
const TBusEntries DeclaredPins = {"busout__with_stop", "busout__with_start_and_stop", "busout__with_stop",
                                  "busin__no_stop", "busin__with_stop"};
const TBusEntries RunTimePins = {"i2cout__with_stop", "i2cout__no_stop", "i2cout__with_stop", "i2cin__no_stop",
                                 "i2cin__with_stop"};

const std::string BusRamText = SerialSystemVarsText + "bpf: .space 2\ngpr: .space 2\n";

class BusRun : public LibraryTest {
protected:
    void Build(const TBusRig& rig)
    {
        Reset_Library_State();
        ASSERT_TRUE(Load_Device(rig.Device));
        DeclareSettings.XTAL = rig.Xtal;
        DeclareSettings.STACK_START_ADDRESS = BusStack;
        DeclareSettings.SDA_PIN = rig.Sda;
        DeclareSettings.SCL_PIN = rig.Scl;
        DeclareSettings.HSCL_PIN = {"PORTB", 8};
        DeclareSettings.HSDA_PIN = {"PORTB", 9};
        for (TLibraryRequestByte b : {&TLibraryRequests::busin__no_stop_ack, &TLibraryRequests::busout__with_no_start,
                                      &TLibraryRequests::busout__send_nack, &TLibraryRequests::i2cin__with_stop,
                                      &TLibraryRequests::i2cout__with_no_start, &TLibraryRequests::hbusin__no_stop_ack})
            Request_Library_Byte(b);
        Write_Runtime_Library();
        ASSERT_EQ(ErrorCount, 0u) << Joined(MessageLines);
        Machine = std::make_unique<sim24::Machine>(Assemble_Library(BusRamText));
        Machine->reset();
        Machine->set_word("bpf", 0);
        Machine->set_input_levels('A', 0xFFFF);
        Machine->set_input_levels('B', 0xFFFF);
    }
    // Calls an entry with the byte in W0, the other registers as the last
    // call left them (W4 and W5 set to markers); gives the carry.
    bool Call(const std::string& label, uint16_t w0 = 0)
    {
        Machine->set_w(15, BusStack);
        Machine->set_w(0, w0);
        Machine->set_w(4, 0x4444);
        Machine->set_w(5, 0x5555);
        const sim24::RunResult& result = Machine->call(label, 5000000);
        EXPECT_EQ(result.reason, sim24::Stop::Returned) << label << " " << result.report();
        EXPECT_EQ(Machine->w(15), BusStack) << label;
        return Machine->c();
    }
    std::unique_ptr<sim24::Machine> Machine;
};

// Write four bytes at 0x1234, read them back through a restart, and a
// control byte that nobody acknowledges; for both families.
TEST_F(BusRun, WriteReadBackAndMissingAcknowledge)
{
    for (const TBusRig& rig : BusRigs)
        for (const TBusEntries* family : {&DeclaredPins, &RunTimePins}) {
            Build(rig);
            const std::string what = rig.Device + " " + std::to_string(rig.Xtal) + " " + family->Key;
            const bool declared = family == &DeclaredPins;
            sim24::Pin sda{'B', 0}, scl{'B', 1};
            if (declared)
                sda = {'B', rig.Sda.Pin}, scl = {'B', rig.Scl.Pin};
            if (!declared && rig.Xtal > 10)
                sda = {'B', 7}, scl = {'A', 1};   // the two lines on two ports
            const uint16_t porta = static_cast<uint16_t>(Machine->symbol("porta"));
            const uint16_t portb = static_cast<uint16_t>(Machine->symbol("portb"));
            Machine->set_word("prta1", sda.port == 'A' ? porta : portb);
            Machine->set_word("pinm1", static_cast<uint16_t>(1u << sda.bit));
            Machine->set_word("prta2", scl.port == 'A' ? porta : portb);
            Machine->set_word("pinm2", static_cast<uint16_t>(1u << scl.bit));
            sim24::I2cBus bus(sda, scl);
            Machine->attach(bus);

            EXPECT_FALSE(Call(family->OutNoStop, 0xA0)) << what;   // the control byte, stored
            EXPECT_TRUE(bus.slaves.trace.empty()) << what;
            for (uint16_t b : {0x12, 0x34, 0x55})
                EXPECT_FALSE(Call(family->OutNoStop, b)) << what << " " << b;
            EXPECT_FALSE(Call(family->OutWithStop, 0xAA)) << what;
            EXPECT_EQ(Machine->w(4) & 1, 0) << what;
            EXPECT_EQ(bus.slaves.trace_text(), "S A0 A 12 A 34 A 55 A AA A P") << what;
            EXPECT_EQ(bus.slaves.memory[0x1234], 0x55) << what;
            EXPECT_EQ(bus.slaves.memory[0x1235], 0xAA) << what;

            bus.slaves.trace.clear();
            for (uint16_t b : {0xA0, 0x12, 0x34})
                Call(family->OutNoStop, b);
            EXPECT_FALSE(Call(family->InNoStop)) << what;
            EXPECT_EQ(Machine->w(0) & 0xFF, 0x55) << what;
            EXPECT_EQ(Machine->w(4), 0x4444) << what;   // a Str item's pointer and count
            EXPECT_EQ(Machine->w(5), 0x5555) << what;
            EXPECT_FALSE(Call(family->InWithStop)) << what;
            EXPECT_EQ(Machine->w(0) & 0xFF, 0xAA) << what;
            EXPECT_EQ(bus.slaves.trace_text(), "S A0 A 12 A 34 A Sr A1 A 55 A AA N P") << what;

            // No device: the first byte after the control byte finds no
            // acknowledge, a stop follows, the carry and W4 bit 0 are set
            // and the transfer is refused (BPF bit 3): the later write and
            // read calls of the command send nothing and return with the
            // carry set. Once the mark is cleared, as a command clears it
            // before its control byte, the next write call is a new
            // control byte.
            bus.slaves.trace.clear();
            bus.slaves.memory_present = false;
            EXPECT_FALSE(Call(family->OutNoStop, 0xA0)) << what;
            EXPECT_TRUE(Call(family->OutNoStop, 0x12)) << what;
            EXPECT_EQ(Machine->w(4) & 1, 1) << what;
            EXPECT_EQ(Machine->byte("bpf") & 0xEC, 0x08) << what;
            EXPECT_EQ(bus.slaves.trace_text(), "S A0 N P") << what;
            EXPECT_TRUE(Call(family->OutNoStop, 0x34)) << what;
            EXPECT_TRUE(Call(family->OutWithStop, 0x99)) << what;
            EXPECT_TRUE(Call(family->InNoStop)) << what;
            EXPECT_TRUE(Call(family->InWithStop)) << what;
            EXPECT_EQ(Machine->w(4), 0x4444) << what;
            EXPECT_EQ(bus.slaves.trace_text(), "S A0 N P") << what;
            Machine->set_word("bpf", Machine->word("bpf") & ~8u);
            EXPECT_FALSE(Call(family->OutWithStop, 0xA0)) << what;
            EXPECT_TRUE(bus.slaves.trace_text() == "S A0 N P") << what;
            Machine->detach_all();
        }
}

// The raw reads of the Busin function form: a start, the control byte with
// no start, two bytes without acknowledge clocks, one acknowledge between
// them (W0 kept), the not-acknowledge and the stop. The byte without a start
// gets no stop after it, also after a command that ended with one.
TEST_F(BusRun, RawReadsWithTheAcknowledgeBetween)
{
    for (const TBusRig& rig : BusRigs) {
        Build(rig);
        const std::string what = rig.Device + " " + std::to_string(rig.Xtal);
        const sim24::Pin sda{'B', rig.Sda.Pin}, scl{'B', rig.Scl.Pin};
        sim24::I2cBus bus(sda, scl);
        bus.slaves.memory[0x0100] = 0x5A;
        bus.slaves.memory[0x0101] = 0xC3;
        Machine->attach(bus);
        for (uint16_t b : {0xA0, 0x01})
            Call("busout__with_start_and_stop", b);
        Call("busout__with_stop", 0x00);   // the pointer set, a stop
        bus.slaves.trace.clear();
        Call("busx__send_start");
        EXPECT_FALSE(Call("busout__with_no_start", 0xA1)) << what;
        EXPECT_EQ(Machine->word("bpf") & 0xF0, 0xE0) << what;   // no stop: the transaction goes on
        Call("busin__no_stop_ack");
        EXPECT_EQ(Machine->w(0) & 0xFF, 0x5A) << what;
        EXPECT_EQ(Machine->w(4), 0x4444) << what;
        Call("busout__send_ack", 0x1234);
        EXPECT_EQ(Machine->w(0), 0x1234) << what;
        Call("busin__no_stop_ack");
        EXPECT_EQ(Machine->w(0) & 0xFF, 0xC3) << what;
        const uint16_t bpf = Machine->word("bpf");
        Call("busout__send_nack");
        EXPECT_EQ(Machine->word("bpf"), bpf) << what;
        Call("busx__send_stop");
        // The not-acknowledge leaves the clock low: the stop follows it
        // with no start between.
        EXPECT_EQ(bus.slaves.trace_text(), "S A1 A 5A A C3 N P") << what;
        Machine->detach_all();
    }
}

// ---- the I2C peripheral ----------------------------------------------------------

// Hbusout and Hbusin by their entries against the I2C1 model: a write, the
// read-back with the carry clear, and a byte that never ends: each wait gives
// up, a stop follows, the carry and TQ4 bit 0 are set; the rest of that
// transfer is refused.
TEST_F(BusRun, PeripheralEntriesAgainstTheI2c1Model)
{
    for (const TBusRig& rig : BusRigs) {
        Build(rig);
        const std::string what = rig.Device + " " + std::to_string(rig.Xtal);
        sim24::I2cSlaves slaves;
        sim24::I2c1 i2c1(slaves, static_cast<uint16_t>(Machine->symbol("i2c1rcv")));
        Machine->attach(i2c1);
        Machine->write16(static_cast<uint16_t>(Machine->symbol("i2c1brg")), 8);
        auto call = [&](const char* label, uint16_t w0) {
            Machine->set_w(15, BusStack);
            Machine->set_w(0, w0);
            const sim24::RunResult& result = Machine->call(label, 20000000);
            EXPECT_EQ(result.reason, sim24::Stop::Returned) << what << " " << label << result.report();
            return Machine->c();
        };
        for (uint16_t b : {0xA0, 0x00, 0x40})
            EXPECT_FALSE(call("hbusout__with_start_or_stop", b)) << what;
        EXPECT_FALSE(call("hbusout__with_stop", 0x99)) << what;
        EXPECT_EQ(slaves.memory[0x0040], 0x99) << what;
        EXPECT_EQ(slaves.trace_text(), "S A0 A 00 A 40 A 99 A P") << what;
        slaves.trace.clear();
        for (uint16_t b : {0xA0, 0x00, 0x40})
            call("hbusout__with_start_or_stop", b);
        EXPECT_FALSE(call("hbusin__no_stop", 0)) << what;
        EXPECT_EQ(Machine->w(0), 0x99) << what;
        EXPECT_FALSE(call("hbusin__with_stop", 0)) << what;
        EXPECT_EQ(Machine->w(0), 0xFF) << what;
        EXPECT_EQ(Machine->byte("tq4") & 1, 0) << what;
        // The last byte read is not acknowledged before the stop.
        EXPECT_EQ(slaves.trace_text(), "S A0 A 00 A 40 A Sr A1 A 99 A FF N P") << what;

        slaves.trace.clear();
        i2c1.stall = sim24::I2c1::Stall::Transfers;
        EXPECT_FALSE(call("hbusout__with_start_or_stop", 0xA0)) << what;
        EXPECT_TRUE(call("hbusout__with_start_or_stop", 0x00)) << what;
        EXPECT_EQ(Machine->byte("tq4") & 1, 1) << what;
        EXPECT_EQ(slaves.trace_text(), "S P") << what;
        EXPECT_GE(Machine->result().cycles, 2u * 65535u * static_cast<uint64_t>(rig.Xtal * 0.5)) << what;
        Machine->detach_all();

        // A device that holds the clock on its control byte: the transfer is
        // refused. The next bytes (not a new control byte), a read and the
        // stop return at once with the carry set and send nothing; the
        // command's control byte clears the mark, and so does a start.
        sim24::I2c1 hung(slaves, static_cast<uint16_t>(Machine->symbol("i2c1rcv")));
        hung.hung_address = 0xA2;
        Machine->attach(hung);
        Machine->set_word("bpf", 0);
        slaves.trace.clear();
        EXPECT_FALSE(call("hbusout__with_start_or_stop", 0xA2)) << what;
        EXPECT_TRUE(call("hbusout__with_start_or_stop", 0x00)) << what;
        EXPECT_EQ(Machine->byte("tq4") & 1, 1) << what;
        EXPECT_TRUE(call("hbusout__with_start_or_stop", 0xD0)) << what;
        EXPECT_TRUE(call("hbusout__with_stop", 0x05)) << what;
        EXPECT_TRUE(call("hbusin__with_stop", 0)) << what;
        EXPECT_TRUE(call("_hbusx__send_stop", 0)) << what;
        EXPECT_LT(Machine->result().cycles, 100u) << what;
        EXPECT_EQ(Machine->word("bpf") & 8, 8) << what;
        EXPECT_EQ(slaves.trace_text(), "S P") << what;
        Machine->set_word("bpf", Machine->word("bpf") & ~8u);
        for (uint16_t b : {0xA0, 0x00, 0x40})
            EXPECT_FALSE(call("hbusout__with_start_or_stop", b)) << what;
        EXPECT_FALSE(call("hbusin__with_stop", 0)) << what;
        EXPECT_EQ(Machine->w(0), 0x99) << what;
        EXPECT_EQ(slaves.trace_text(), "S P S A0 A 00 A 40 A Sr A1 A 99 N P") << what;
        for (uint16_t b : {0xA2, 0x00})
            call("hbusout__with_start_or_stop", b);
        EXPECT_EQ(Machine->word("bpf") & 8, 8) << what;
        call("_hbusx__send_start", 0);
        EXPECT_EQ(Machine->word("bpf") & 8, 0) << what;
        Machine->detach_all();
    }
}

} // namespace

namespace {

// Numbers sent to the bus with run-time pins through the output dispatcher:
// the I2C channel loads its pins into W8 to W11, while the decimal routines
// count their digits in W8.
TEST_F(BusRun, DecimalNumbersThroughTheI2cChannel)
{
    for (const TBusRig& rig : {BusRigs[0], BusRigs[3]}) {
        Reset_Library_State();
        ASSERT_TRUE(Load_Device(rig.Device));
        DeclareSettings.XTAL = rig.Xtal;
        DeclareSettings.STACK_START_ADDRESS = BusStack;
        for (TLibraryRequestByte b : {&TLibraryRequests::out__sdec32, &TLibraryRequests::out__sdec16,
                                      &TLibraryRequests::send__byte, &TLibraryRequests::i2cout__with_stop})
            Request_Library_Byte(b);
        Write_Runtime_Library();
        ASSERT_EQ(ErrorCount, 0u) << Joined(MessageLines);
        Machine = std::make_unique<sim24::Machine>(Assemble_Library(BusRamText + "__osm: .space 2\n"));
        Machine->reset();
        Machine->set_word("bpf", 0);
        Machine->set_word("__osm", 1u << 12);
        Machine->set_input_levels('B', 0xFFFF);
        const uint16_t portb = static_cast<uint16_t>(Machine->symbol("portb"));
        Machine->set_word("prta1", portb);
        Machine->set_word("pinm1", 1u << 5);
        Machine->set_word("prta2", portb);
        Machine->set_word("pinm2", 1u << 6);
        sim24::I2cBus bus({'B', 5}, {'B', 6});
        Machine->attach(bus);
        struct Case {
            const char* Entry;
            uint32_t Value;
            std::string Text;
        };
        uint16_t at = 0x20;
        for (const Case& c : {Case{"__out__dec32", 12345678u, "12345678"}, Case{"__out__sdec32", 0xFFFFFB2Eu, "-1234"},
                              Case{"__out__sdec16", 0xFEBFu, "-321"}}) {
            const std::string what = rig.Device + " " + c.Entry;
            for (uint16_t b : {0xA0, 0x00, static_cast<int>(at)})
                Call("i2cout__no_stop", b);
            Machine->set_w(15, BusStack);
            Machine->set_w(2, static_cast<uint16_t>(c.Value));
            Machine->set_w(3, static_cast<uint16_t>(c.Value >> 16));
            Machine->set_w(8, 0);
            const sim24::RunResult& result = Machine->call(c.Entry, 5000000);
            ASSERT_EQ(result.reason, sim24::Stop::Returned) << what << " " << result.report();
            Call("_i2cx__send_stop");
            std::string written;
            for (size_t i = 0; i < c.Text.size(); ++i)
                written += static_cast<char>(bus.slaves.memory[at + i]);
            EXPECT_EQ(written, c.Text) << what;
            EXPECT_EQ(bus.slaves.memory[at + c.Text.size()], 255) << what;
            at = static_cast<uint16_t>(at + 0x10);
        }
        Machine->detach_all();
    }
}

} // namespace
