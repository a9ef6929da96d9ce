// __dtmfout_, __DTMF_GetFreq_ and __freqout1_/__freqout_: their text by
// oscillator, and tones played in the simulator, their pitch found from the
// pin's changes (a Fourier sum over the pin's level) within 1 % of the
// requested one and their length in cycles as the loop counts it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library_test_support.h"
#include "tests/sim/sim24_device.h"
#include "tests/sim/sim24_pin_signal.h"

namespace {

using namespace libtest;

class ToneRoutines : public LibraryTest {
protected:
    void Write_Tones(double xtal, bool upper64k = false)
    {
        DeclareSettings.XTAL = xtal;
        DeclareSettings.ACCESS_UPPER_64K = upper64k ? 1 : 0;
        LibraryRequests.dtmfout = 1;
        HeaderLines.clear();
        Write_Tone_Routines();
    }
    // The lines between the two 255/256 steps and the count of the passes
    // (a constant into W0 that W9 is multiplied by).
    TLineList Scaling_Lines()
    {
        const TLineList body = Routine_Body("__freqout_");
        TLineList lines;
        bool in = false;
        for (const std::string& line : body) {
            if (line == "    mul.uu w9,w0,w0") {
                if (!lines.empty()) lines.pop_back();
                break;
            }
            if (in) lines.push_back(line);
            if (line == "    dec.b wreg2h") in = true;
        }
        return lines;
    }
    // The passes of a millisecond in 16.16 fixed point, as the routine
    // multiplies the milliseconds by them.
    bool Has_Passes_Per_Ms(uint32_t whole, uint32_t fraction)
    {
        const TLineList body = Routine_Body("__freqout_");
        const std::vector<std::string> expected = {"    mov.w #" + std::to_string(whole) + ",w0",
                                                   "    mul.uu w9,w0,w0", "    mov.w w0,w3",
                                                   "    mov.w #" + std::to_string(fraction) + ",w5"};
        return std::search(body.begin(), body.end(), expected.begin(), expected.end()) != body.end();
    }
};

TEST_F(ToneRoutines, TextByOscillator)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    Write_Tones(20);
    EXPECT_EQ(Labels_From(0), (std::vector<std::string>{"__dtmfout_", "__dtmf_getfreq_", "__dtmf_latttable_",
                                                        "__dtmf_freqtable_", "__freqout1_", "__freqout_"}));
    // A millisecond of 65.789 passes at 20 MHz.
    EXPECT_TRUE(Has_Passes_Per_Ms(65, 51739));
    EXPECT_TRUE(Scaling_Lines().empty());
    EXPECT_TRUE(Has_Line(".word 697,770,852,941,1209,1336"));
    EXPECT_TRUE(Has_Line(".byte 224,226,228,230"));
    EXPECT_EQ(LibraryRequests.freqout1, 1);
    EXPECT_EQ(LibraryRequests.isin8, 1);
    EXPECT_EQ(LibraryRequests.delay__ms, 1);
    EXPECT_EQ(Routine_Body("__freqout1_"), (TLineList{"    mov.w #0,w2"}));

    Write_Tones(4);
    EXPECT_EQ(Scaling_Lines(), (TLineList{"    mul.uu w7,#5,w0", "    mov.w w0,w7", "    mul.uu w2,#5,w2"}));
    EXPECT_TRUE(Has_Passes_Per_Ms(13, 10348));
    Write_Tones(80);
    EXPECT_EQ(Scaling_Lines().size(), 4u);
    EXPECT_TRUE(Has_Passes_Per_Ms(263, 10348));
    // An oscillator without lines of its own: times 20 / XTAL through a
    // product shifted by 12 (4096 x 20 / 32 = 2560).
    Write_Tones(32);
    const TLineList scaling = Scaling_Lines();
    ASSERT_FALSE(scaling.empty());
    EXPECT_EQ(scaling[0], "    mov.w #2560,w0");
    EXPECT_TRUE(Has_Passes_Per_Ms(105, 17246));
    // Every pass of the loop is 152 cycles: four fewer idle cycles when each
    // sine read sets TBLPAG to its table's page.
    EXPECT_TRUE(Has_Line("    repeat #92"));
    Write_Tones(32, true);
    EXPECT_TRUE(Has_Line("    repeat #88"));

    LibraryDisables.DTMFOUT = 1;
    LibraryRequests.freqout1 = 0;
    Write_Tones(20);
    EXPECT_TRUE(HeaderLines.empty());
}

using sim24::Peak_Frequency;
using sim24::Signal_Of;
using TPinSignal = sim24::PinSignal;

constexpr const char* TonePinRam = "    .bss\nprta1: .space 2\npinm1: .space 2\n";

// The whole library for the tones at an oscillator, assembled (`padded`:
// above 0xFFFF).
sim24::Machine Tone_Machine(double xtal, bool upper64k = false, const char* device = "24FJ64GA002", bool padded = false)
{
    Reset_Library_State();
    EXPECT_TRUE(Load_Device(device));
    DeclareSettings.XTAL = xtal;
    DeclareSettings.ACCESS_UPPER_64K = upper64k ? 1 : 0;
    LibraryRequests.dtmfout = 1;
    Write_Runtime_Library();
    EXPECT_EQ(Joined(MessageLines), "");
    if (padded) Pad_Before_Library();
    return Assemble_Library(TonePinRam);
}

void Set_Tone_Pin(sim24::Machine& machine, int bit)
{
    machine.set_word("prta1", static_cast<uint16_t>(machine.symbol("portb")));
    machine.set_word("pinm1", static_cast<uint16_t>(1u << bit));
    machine.set_w(15, 0x1800);
}

TEST_F(ToneRoutines, FreqoutPitchAndLength)
{
    // The last run with the sine reads that clear TBLPAG; 16 and 7.37 MHz have
    // a millisecond of a fraction of a pass more than a whole count.
    for (double xtal : {4.0, 8.0, 20.0, 32.0, 40.0, 80.0, 10.0, 16.0, 7.37, -20.0}) {
        const bool upper64k = xtal < 0;
        xtal = std::fabs(xtal);
        sim24::Machine machine = Tone_Machine(xtal, upper64k);
        const double cyclesPerMs = xtal * 500.0;
        for (double hz : {440.0, 1000.0, 2500.0}) {
            sim24::PinLog log({{'B', 5}});
            machine.detach_all();
            machine.attach(log);
            Set_Tone_Pin(machine, 5);
            const uint16_t ms = 100;
            machine.set_w(6, ms);
            machine.set_w(7, static_cast<uint16_t>(hz));
            machine.set_w(3, 0x3333);
            machine.set_w(8, 0x8888);
            const sim24::RunResult& result = machine.call("__freqout1_", 50000000);
            const std::string where = "xtal " + std::to_string(xtal) + " hz " + std::to_string(hz);
            ASSERT_EQ(result.reason, sim24::Stop::Returned) << where;
            // Whole passes of 152 cycles to the nearest of the time, and the
            // routine's set-up of some 60 cycles.
            const double due = ms * cyclesPerMs;
            EXPECT_GE(static_cast<double>(result.cycles), due - 76) << where;
            EXPECT_LT(static_cast<double>(result.cycles), due + 76 + 100) << where;
            EXPECT_EQ(machine.w(3), 0x3333) << where;
            EXPECT_EQ(machine.w(8), 0x8888) << where;
            EXPECT_EQ(machine.word("trisb") & (1u << 5), 0u) << where;
            const double peak = Peak_Frequency(Signal_Of(log, {'B', 5}, result.cycles), hz, xtal);
            EXPECT_NEAR(peak / hz, 1.0, 0.01) << where << " peak " << peak;
        }
        // 0 milliseconds is one pass, 1 its passes to the nearest; 5000 at
        // 4 MHz counts more passes than a word holds.
        for (const uint16_t ms : {uint16_t{0}, uint16_t{1}, uint16_t{5000}}) {
            if (ms == 5000 && xtal != 4.0) continue;
            machine.detach_all();
            Set_Tone_Pin(machine, 5);
            machine.set_w(6, ms);
            machine.set_w(7, 1000);
            const sim24::RunResult& result = machine.call("__freqout1_", 500000000);
            const std::string where = "xtal " + std::to_string(xtal) + " ms " + std::to_string(ms);
            ASSERT_EQ(result.reason, sim24::Stop::Returned) << where;
            const double due = ms == 0 ? 152 : ms * cyclesPerMs;
            EXPECT_GE(static_cast<double>(result.cycles), due - 76) << where;
            EXPECT_LT(static_cast<double>(result.cycles), due + 76 + 100) << where;
        }
    }
}

// One tone of FreqOut on each device at clocks it runs, short (ten periods
// or so) and long, low and high: the pitch that the tester's measure finds
// (the strongest component near it) within 1 % of the scaled step's, the
// tone's amplitude half the pin's swing (one sine of 127 in a sum of 256
// steps), and the length to half a pass. On the 33EP512MU810 the library
// also lies above 0xFFFF behind tables of the program, with and without the
// Declare of the upper 64K: the sine table is read at its own page, and
// without the Declare TBLPAG is back at page 0 after the tone.
TEST_F(ToneRoutines, FreqoutTonesOnEveryCore)
{
    struct TRow {
        const char* Device;
        double Xtal;
        bool Upper, Padded;
    };
    const TRow rows[] = {
        {"24FJ64GA002", 4, false, false},     {"24FJ64GA002", 32, false, false},
        {"33FJ64MC802", 7.37, false, false},  {"33FJ64MC802", 80, false, false},
        {"33EP512MU810", 7.37, false, false}, {"33EP512MU810", 60, false, false},
        {"33EP512MU810", 140, false, false},  {"33EP512MU810", 60, false, true},
        {"33EP512MU810", 140, false, true},   {"33EP512MU810", 60, true, true},
        {"33EP512MU810", 140, true, false},
    };
    const std::pair<uint16_t, uint16_t> tones[] = {{23, 1569}, {20, 500}, {60, 2000}, {60, 500}};
    for (const TRow& row : rows) {
        Reset_Library_State();
        ASSERT_TRUE(Load_Device(row.Device));
        DeclareSettings.XTAL = row.Xtal;
        DeclareSettings.ACCESS_UPPER_64K = row.Upper ? 1 : 0;
        LibraryRequests.freqout1 = 1;
        Write_Runtime_Library();
        ASSERT_EQ(Joined(MessageLines), "");
        if (row.Padded) Pad_Before_Library();
        sim24::Machine machine = Assemble_Library(TonePinRam);
        const std::string where = std::string(row.Device) + " xtal " + std::to_string(row.Xtal) +
                                  (row.Upper ? " upper" : "") + (row.Padded ? " padded" : "");
        ASSERT_EQ(machine.symbol("__isin8__table_") > 0xFFFF, row.Padded) << where;
        for (const auto& [ms, hz] : tones) {
            Set_Tone_Pin(machine, 5);
            machine.set_word("tblpag", 0);
            machine.set_w(6, ms);
            machine.set_w(7, hz);
            const size_t first = machine.pin_changes({'B', 5}).size();
            const sim24::RunResult& result = machine.call("__freqout1_", 50000000);
            const std::string tone = where + " " + std::to_string(ms) + " ms " + std::to_string(hz) + " Hz";
            ASSERT_EQ(result.reason, sim24::Stop::Returned) << tone;
            if (!row.Upper) {
                EXPECT_EQ(machine.word("tblpag"), 0) << tone;
            }
            // The step that the routine scales: hz less 1/256, times 20 / XTAL
            // as its lines round it, 65536ths of a turn a pass of 152 cycles.
            const double cyclesPerSecond = row.Xtal * 0.5e6;
            const double due = ms * cyclesPerSecond / 1000;
            EXPECT_NEAR(static_cast<double>(result.cycles), due, 76 + 100) << tone;
            const TPinSignal signal = Signal_Of(machine.pin_changes({'B', 5}), machine.chip_cycles(), first);
            const double peak = Peak_Frequency(signal, hz, row.Xtal);
            EXPECT_NEAR(peak / hz, 1.0, 0.01) << tone << " peak " << peak;
            EXPECT_NEAR(sim24::Signal_Amplitude(signal, peak, row.Xtal), 0.496, 0.05) << tone;
        }
    }
}

TEST_F(ToneRoutines, DtmfoutKeysAndPause)
{
    const double rows[] = {697, 770, 852, 941}, columns[] = {1209, 1336, 1477, 1633};
    // Key code -> (row, column).
    const int keyRow[16] = {3, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 0, 1, 2, 3};
    const int keyColumn[16] = {1, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 2, 3, 3, 3, 3};
    // On the 33EP512MU810 also with the library above 0xFFFF: the tables are
    // read at their page.
    struct TRow {
        const char* Device;
        double Xtal;
        bool Padded;
    };
    for (const TRow setting : {TRow{"24FJ64GA002", 20, false}, TRow{"24FJ64GA002", 32, false}, TRow{"33EP512MU810", 60, true}}) {
        const double xtal = setting.Xtal;
        sim24::Machine machine = Tone_Machine(xtal, false, setting.Device, setting.Padded);
        ASSERT_EQ(machine.symbol("__DTMF_FreqTable_") > 0xFFFF, setting.Padded) << setting.Device;
        for (int key : {0, 1, 5, 11, 15, 16 + 9}) {
            sim24::PinLog log({{'B', 3}});
            machine.detach_all();
            machine.attach(log);
            Set_Tone_Pin(machine, 3);
            machine.set_w(0, static_cast<uint16_t>(key));
            machine.set_w(6, 60);
            machine.set_w(7, 0);
            machine.set_w(10, 0xAAAA);
            machine.set_w(11, 0xBBBB);
            const sim24::RunResult& result = machine.call("__dtmfout_", 50000000);
            const std::string where = std::string(setting.Device) + " xtal " + std::to_string(xtal) + " key " + std::to_string(key);
            ASSERT_EQ(result.reason, sim24::Stop::Returned) << where;
            EXPECT_EQ(machine.w(6), 60) << where;
            EXPECT_EQ(machine.w(7), 0) << where;
            EXPECT_EQ(machine.w(10), 0xAAAA) << where;
            EXPECT_EQ(machine.w(11), 0xBBBB) << where;
            const TPinSignal signal = Signal_Of(log, {'B', 3}, result.cycles);
            const double row = rows[keyRow[key & 15]], column = columns[keyColumn[key & 15]];
            EXPECT_NEAR(Peak_Frequency(signal, row, xtal) / row, 1.0, 0.01) << where;
            EXPECT_NEAR(Peak_Frequency(signal, column, xtal) / column, 1.0, 0.01) << where;
        }
        // The pause after the tone: W7 milliseconds, none for 0.
        machine.detach_all();
        Set_Tone_Pin(machine, 3);
        machine.set_w(0, 1);
        machine.set_w(6, 5);
        machine.set_w(7, 0);
        const uint64_t without = machine.call("__dtmfout_", 50000000).cycles;
        Set_Tone_Pin(machine, 3);
        machine.set_w(0, 1);
        machine.set_w(6, 5);
        machine.set_w(7, 20);
        const uint64_t with = machine.call("__dtmfout_", 50000000).cycles;
        EXPECT_NEAR(static_cast<double>(with - without) / (20 * xtal * 500), 1.0, 0.01) << xtal;
    }
}

// The frequency table read across a 256-byte boundary of its address: the
// offset is added to the whole address.
TEST_F(ToneRoutines, FrequencyTableAcrossAPageOfAddresses)
{
    for (int pad = 0; pad < 2; ++pad) {
        Reset_Library_State();
        ASSERT_TRUE(Load_Device("24FJ64GA002"));
        LibraryRequests.dtmfout = 1;
        Write_Runtime_Library();
        // Nops after the code-start label move the table; first find where it
        // lies, then place it at 0x..F8 so that offsets 8 to 14 carry.
        const auto at = std::find(HeaderLines.begin(), HeaderLines.end(), "galvex_code_start_:");
        ASSERT_NE(at, HeaderLines.end());
        sim24::Machine probe = Assemble_Library(TonePinRam);
        const uint32_t table = static_cast<uint32_t>(probe.symbol("__DTMF_FreqTable_"));
        const uint32_t words = ((0xF8 - (table & 0xFF)) & 0xFF) / 2 + 128 * static_cast<uint32_t>(pad);
        HeaderLines.insert(at + 1, words, "    nop");
        sim24::Machine machine = Assemble_Library(TonePinRam);
        ASSERT_EQ(machine.symbol("__DTMF_FreqTable_") & 0xFF, 0xF8) << pad;
        const uint16_t expected[] = {697, 770, 852, 941, 1209, 1336, 1477, 1633};
        for (uint16_t offset = 0; offset < 16; offset += 2) {
            machine.set_w(0, static_cast<uint16_t>(0xA500 | offset));
            machine.set_w(15, 0x1800);
            ASSERT_EQ(machine.call("__DTMF_GetFreq_").reason, sim24::Stop::Returned);
            EXPECT_EQ(machine.w(0), expected[offset / 2]) << offset;
        }
    }
}

}  // namespace
