// The bit-banged Rsout and Rsin routines: their text by baud, mode, pace and
// oscillator, the whole text through both assemblers, the time-out of the
// receive in the simulator, and frames on the pins in both modes.
#include <cmath>
#include <string>

#include "library_test_support.h"
#include "tests/sim/sim24_serial_pins.h"

namespace {

using namespace libtest;

class RsoutRsin : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        DeclareSettings.RSOUT_PIN = {"PORTB", 0};
        DeclareSettings.RSIN_PIN = {"PORTB", 1};
    }
    void Write_Serial(double xtal)
    {
        DeclareSettings.XTAL = xtal;
        Compute_Library_Entry_Values();
        HeaderLines.clear();
        Write_Rsout_Rsin_Routines();
    }
    // The whole library with the send, receive and timed receive routines,
    // assembled for the device: the settings made before the library is
    // written.
    struct TSerialRig {
        const char* Device;
        double Xtal;
        TPinSetting In;
        TPinSetting Out;
        int32_t Timeout;
        int32_t Mode = 1;
        uint32_t Baud = 9600;
    };
    sim24::Machine Assemble_Serial(const TSerialRig& rig)
    {
        Reset_Library_State();
        EXPECT_TRUE(Load_Device(rig.Device));
        DeclareSettings.XTAL = rig.Xtal;
        DeclareSettings.SERIAL_BAUD = rig.Baud;
        DeclareSettings.RSOUT_MODE = rig.Mode;
        DeclareSettings.RSIN_MODE = rig.Mode;
        DeclareSettings.RSIN_PIN = rig.In;
        DeclareSettings.RSOUT_PIN = rig.Out;
        DeclareSettings.RSIN_TIMEOUT = rig.Timeout;
        DeclareSettings.STACK_START_ADDRESS = 0x1000;
        LibraryRequests.rsin__to = 1;
        LibraryRequests.rsin = 1;
        LibraryRequests.rsout = 1;
        Write_Runtime_Library();
        EXPECT_EQ(ErrorCount, 0u) << Joined(MessageLines);
        return Assemble_Library(".section .bss\n__osm: .space 2\n");
    }
    static size_t Count(const TLineList& lines, const std::string& line)
    {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
};

TEST_F(RsoutRsin, SendWithNothingDeclared)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.rsout = 1;
    Write_Serial(32);
    EXPECT_EQ(Labels_From(0), (std::vector<std::string>{"__rsout", "rsout__loop", "rsout__bitover", "rsout__skip",
                                                         "__sr__dly_"}));
    EXPECT_EQ(Routine_Body("__rsout"), (TLineList{"    push.w w0", "    push.d w4", "    push.d w2", "    mov.w w0,w4",
                                                   "    bclr.b trisb,#0", "    mov.w #8,w5", "    bset.b latb,#0",
                                                   "    rcall __sr__dly_"}));
    EXPECT_EQ(Routine_Body("rsout__skip"),
              (TLineList{"    dec.b wreg5", "    bra nz,rsout__loop", "    bclr.b latb,#0", "    rcall __sr__dly_",
                         "    pop.d w2", "    pop.d w4", "    pop.w w0", "    return"}));
    // One bit of 1667 cycles less the 14 that the receiving loop takes
    // besides the wait (the count was 1662, from 104 us, before the loop
    // was counted).
    EXPECT_EQ(Routine_Body("__sr__dly_"), (TLineList{"    repeat #1653", "    nop", "    return"}));
    EXPECT_EQ(LibraryRequests.send__byte, 1);
    EXPECT_EQ(LibraryRequests.sr__dly, 1);
}

TEST_F(RsoutRsin, OwnBaudPaceAndTrueLevels)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.rsout = 1;
    DeclareSettings.RSOUT_BAUD = 19200;
    DeclareSettings.RSOUT_MODE = 0;
    DeclareSettings.RSOUT_PACE = 100;
    DeclareSettings.RSOUT_PIN = {"PORTB", 12};
    Write_Serial(32);
    EXPECT_EQ(Labels_From(0), (std::vector<std::string>{"__rsout", "rsout__loop", "rsout__bitover", "rsout__skip",
                                                         "rsout_sr__dly"}));
    // 833 cycles less the 15 of the sending loop (830, from 52 us, before).
    EXPECT_EQ(Routine_Body("rsout_sr__dly"), (TLineList{"    repeat #818", "    nop", "    return"}));
    const TLineList skip = Routine_Body("rsout__skip");
    EXPECT_EQ(TLineList(skip.begin() + 2, skip.begin() + 6),
              (TLineList{"    bset.b latbh,#4", "    rcall rsout_sr__dly", "    repeat #1598", "    nop"}));
    EXPECT_EQ(Routine_Body("rsout__bitover"),
              (TLineList{"    nop", "    bset.b latbh,#4", "    rcall rsout_sr__dly"}));
    EXPECT_EQ(LibraryRequests.sr__dly, 0);
}

TEST_F(RsoutRsin, ReceiveTextByMode)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.rsin = 1;
    Write_Serial(32);
    EXPECT_EQ(Labels_From(0), (std::vector<std::string>{"__rsin", "__rsin__getbyte", "rx__l", "__sr__dly_"}));
    EXPECT_EQ(Routine_Body("__rsin"), (TLineList{"    bset.b trisb,#1", "    btss.b portb,#1", "    bra $ - 2"}));
    EXPECT_EQ(Routine_Body("__rsin__getbyte"), (TLineList{"    push.d w4", "    repeat #414", "    nop", "    mov.w #8,w5"}));
    EXPECT_EQ(Routine_Body("rx__l"), (TLineList{"    rcall __sr__dly_", "    bclr.w sr,#0", "    btss.b portb,#1",
                                                 "    bset.w sr,#0", "    rrc.b wreg4", "    dec.b wreg5",
                                                 "    bra nz,rx__l", "    rcall __sr__dly_", "    mov.b wreg4,wreg",
                                                 "    pop.d w4", "    return"}));
    // True levels test with btsc; the time-out form sets the carry at the end.
    LibraryRequests.rsin__to = 1;
    DeclareSettings.RSIN_MODE = 0;
    DeclareSettings.RSIN_TIMEOUT = 10000;
    Write_Serial(8);
    EXPECT_EQ(Labels_From(0), (std::vector<std::string>{"__rsin__to", "__rsinto_loop_", "__rsin", "__rsin__getbyte",
                                                         "rx__l", "__sr__dly_"}));
    EXPECT_EQ(Routine_Body("__rsin__to"),
              (TLineList{"    push.d w2", "    mov.w #10000,w2", "    clr.w w3", "    bset.b trisb,#1"}));
    const TLineList loop = Routine_Body("__rsinto_loop_");
    EXPECT_EQ(loop[1], "    btsc.b portb,#1");
    EXPECT_EQ(Count(loop, "    mov.w #575,w3"), 1u);
    EXPECT_EQ(Count(Routine_Body("rx__l"), "    bset.w sr,#0"), 2u);
}

TEST_F(RsoutRsin, BitTimesBeyondTheRepeatLimitCallTheMicrosecondDelay)
{
    ASSERT_TRUE(Load_Device("33FJ64MC802"));
    LibraryRequests.rsin = 1;
    DeclareSettings.SERIAL_BAUD = 300;
    Write_Serial(80);
    EXPECT_EQ(Routine_Body("__sr__dly_"), (TLineList{"    mov.w #3333,w0", "    goto __delay__us_"}));
    const TLineList head = Routine_Body("__rsin__getbyte");   // a quarter bit of 833 us: 33318 cycles
    EXPECT_EQ(TLineList(head.begin() + 1, head.begin() + 3), (TLineList{"    mov.w #833,w0", "    call __delay__us_"}));
    EXPECT_EQ(LibraryRequests.delay__us, 1);
}

// Beside another receiver with a time-out, the plain receive sets the carry at
// its end only when its last bit delay is the microsecond routine, whose end
// may leave it clear; the bit loop's own end leaves it set.
TEST_F(RsoutRsin, CarryOfThePlainReceiveBesideATimeOut)
{
    const struct {
        bool Timed;
        int32_t Baud;
        size_t Sets;
    } cases[] = {{false, 9600, 1}, {true, 9600, 1}, {false, 300, 1}, {true, 300, 2}};
    for (const auto& c : cases) {
        Reset_Library_State();
        ASSERT_TRUE(Load_Device("24FJ64GA002"));
        DeclareSettings.RSIN_PIN = {"PORTB", 1};
        DeclareSettings.SERIAL_BAUD = c.Baud;
        LibraryRequests.rsin = 1;
        LibraryRequests.reservedin3__to = c.Timed ? 1 : 0;
        Write_Serial(32);
        EXPECT_EQ(Count(Routine_Body("rx__l"), "    bset.w sr,#0"), c.Sets) << c.Timed << " " << c.Baud;
    }
}

// ---- Through the assemblers and in the simulator ----------------------------------

TEST_F(RsoutRsin, ReceiveGivesUpWithTheCarryClear)
{
    for (const char* device : {"24FJ64GA002", "33FJ64MC802"})
        for (double xtal : {4.0, 32.0}) {
            sim24::Machine machine = Assemble_Serial({device, xtal, {"PORTB", 9}, {"PORTA", 1}, 2});
            ASSERT_EQ(ErrorCount, 0u);
            machine.set_w(15, 0x1000);
            machine.set_w(0, 0x12FF);
            machine.set_w(2, 0x2222);
            machine.set_w(3, 0x3333);
            machine.set_sr(1);
            // The pin reads low: in inverted mode no start bit comes.
            const sim24::RunResult& result = machine.call("__rsin__to", 2000000);
            ASSERT_EQ(result.reason, sim24::Stop::Returned) << result.report();
            EXPECT_FALSE(machine.c());
            EXPECT_EQ(machine.w(2), 0x2222);
            EXPECT_EQ(machine.w(3), 0x3333);
            EXPECT_EQ(machine.w(15), 0x1000);
            const uint64_t r = static_cast<uint64_t>(144 * xtal * 0.5 - 1);
            EXPECT_GE(result.cycles, 2 * 7 * (r + 1));
            EXPECT_LE(result.cycles, 2 * 7 * (r + 1) + 7 * (r + 1) / 50 + 40) << device << " " << xtal;
        }
}

// Frames on the pins, true and inverted, on both devices: Rsout's frame
// decoded from its pin with its bit time within 2 % of the baud rate's, and
// Rsin's byte from a frame on its pin, also through the time-out entry.
TEST_F(RsoutRsin, FramesOnThePins)
{
    struct Rig {
        const char* Device;
        double Xtal;
        uint32_t Baud;
    };
    for (const Rig& rig : {Rig{"24FJ64GA002", 4, 2400}, Rig{"24FJ64GA002", 32, 9600}, Rig{"33FJ64MC802", 4, 2400},
                           Rig{"33FJ64MC802", 32, 9600}})
        for (int32_t mode : {0, 1}) {
            const std::string what = std::string(rig.Device) + " " + std::to_string(rig.Xtal) + " mode " +
                                     std::to_string(mode);
            sim24::Machine machine =
                Assemble_Serial({rig.Device, rig.Xtal, {"PORTB", 3}, {"PORTB", 10}, 50, mode, rig.Baud});
            ASSERT_EQ(ErrorCount, 0u);
            machine.set_input_levels('B', mode == 1 ? 0 : 0xFFFF);
            sim24::SerialFormat f;
            f.inverted = mode == 1;
            f.bit_cycles = 1e6 / rig.Baud * rig.Xtal * 0.5;
            sim24::PinLog log({{'B', 10}});
            machine.attach(log);
            machine.set_w(15, 0x1000);
            machine.set_w(0, 0x55);
            ASSERT_EQ(machine.call("__rsout", 2000000).reason, sim24::Stop::Returned) << what;
            const std::vector<sim24::SerialFrame> frames = sim24::decode_serial(log.of({'B', 10}), f);
            ASSERT_EQ(frames.size(), 1u) << what;
            EXPECT_EQ(frames[0].value, 0x55) << what;
            EXPECT_TRUE(frames[0].stop_ok) << what;
            const double span = static_cast<double>(frames[0].edges.back() - frames[0].edges.front());
            EXPECT_NEAR(span / std::round(span / f.bit_cycles), f.bit_cycles, 0.02 * f.bit_cycles) << what;
            machine.detach_all();
            for (const char* entry : {"__rsin", "__rsin__to"}) {
                sim24::SerialSource source({'B', 3}, f);
                source.send(0xC9, 3000);
                machine.attach(source);
                machine.set_w(15, 0x1000);
                machine.set_sr(0);
                ASSERT_EQ(machine.call(entry, 2000000).reason, sim24::Stop::Returned) << what << entry;
                EXPECT_EQ(machine.w(0) & 0xFF, 0xC9) << what << entry;
                if (std::string(entry) == "__rsin__to") {
                    EXPECT_TRUE(machine.c()) << what;
                }
                machine.detach_all();
            }
        }
}

} // namespace
