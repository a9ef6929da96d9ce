// Display statements run in the simulator: Print items on a character LCD
// (HD44780 model) against the host's text in place on 1, 2 and 4 lines; the
// drawing statements, LcdWrite, Pixel and LcdRead on a KS0108 pair; and on
// the graphic types whose routines the program supplies, the registers each
// call receives.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"
#include "tests/expressions/chip_clock.h"
#include "tests/sim/sim24_lcd.h"

using namespace exprtest;

namespace {

class LcdRun : public BasicRun {
protected:
    void SetUp() override
    {
        BasicRun::SetUp();
        MachineOptions.digital_pins = true;   // the pins the commands use made digital, as the program must
    }
    // The program run with a character display on the default pins.
    TBasicResult Run_Character(const std::vector<std::string>& lines, double xtal)
    {
        Prepare = [this, xtal](sim24::Machine& m) {
            Display = std::make_unique<sim24::Hd44780>(sim24::Hd44780Pins::from_machine(m), xtal);
            m.attach(*Display);
        };
        std::vector<std::string> program = {"Declare XTAL " + std::to_string(static_cast<int>(xtal))};
        program.insert(program.end(), lines.begin(), lines.end());
        return Run_Basic(program, 40'000'000);
    }
    std::unique_ptr<sim24::Hd44780> Display;
};

// The programs that read text or tables from program memory, or print, run
// on each core family.
using LcdFamilyRun = OnEachFamily<LcdRun>;
INSTANTIATE_TEST_SUITE_P(Families, LcdFamilyRun, ::testing::ValuesIn(FamilyDevices()), Family_Device_Name);

struct TPrintCase {
    int Lines;                              // LCD_LINES
    std::vector<std::string> Program;
    std::vector<std::string> Expected;      // each display line from its first column
};

// Each item kind at its place: modifiers at 0, at their largest and on
// negative values, strings of 1 to 3 characters, String variables, elements,
// Str, At with constants and variables.
TEST_P(LcdFamilyRun, PrintItemsShowTheHostTextInPlace)
{
    const std::vector<std::string> declarations = {
        "Dim B As Byte", "Dim W As Word", "Dim D As Dword", "Dim N As SWord", "Dim S As String * 8",
        "Dim A[4] As Byte", "Dim L As Byte", "Dim C As Byte",
        "B = 255", "W = 65535", "D = 4294967295", "N = -1234", "S = \"Str\"",
        "A[0] = \"x\"", "A[1] = \"y\"", "A[2] = \"z\"", "A[3] = 0", "L = 2", "C = 7",
    };
    const TPrintCase cases[] = {
        {1,
         {"Cls", "Print At 1, 1, Dec B, \",\", Hex W, \",\", Dec0 0, \"A\", \"AB\", \"ABC\""},
         {"255,FFFF,0AABABC"}},
        {2,
         {"Cls", "Print At 1, 1, Dec D, \" \", SDec N", "Print At L, 1, IHex2 C, Bin3 5",
          "Print At L, 7, S, A[1], Str A\\3, \"!\""},
         {"4294967295 -1234", "$07101Stryxyz!"}},
        {4,
         {"Cls", "Print At 3, 2, SDec -5, \"<\", Hex1 0", "Print At 4, C, 65, \"BB\"",
          "Cursor 2, 1", "Print Dec10 D", "Print At 1, 1, ISDec N, \"|\", SHex N"},
         {"#-1234|-4D2", "4294967295", " -5<0", "      ABB"}},
        // Negated floats and doubles with Dec0 keep their sign.
        {2,
         {"Dim Fv As Float", "Dim Fa[2] As Float", "Dim Dv As Double", "Fv = 3.14159", "Fa[1] = 7.75", "Dv = 5.9",
          "Cls", "Print At 1, 1, Dec0 -Fv, \"|\", Dec0 -Fa[L - 1], \"|\", Dec 123456, \"|\", Dec0 -2.5",
          "Print At 2, 1, SDec0 -Dv, \"|\", Dec0 -Dv, \"|\", Dec0 Fv - 10"},
         {"-3|-7|123456|-2", "-5|-5|-6"}},
        // A clear and a return home sent as bytes of their own: the next
        // character waits for them as it does after Cls.
        {2,
         {"Cls", "Print \"low8 \", 65, 254, 1", "Print \"k\"", "Print \"mn\", 254, 2, \"h\"",
          "Print At 2, 1, \"z\", 254, 2, 254, 192, \"y\""},
         {"hmn", "y"}},
        {1, {"Print \"ab\", 254, 2, \"c\""}, {"cb"}},
        // A column computed by the double routines (which use W0 to W7):
        // the line in W6 kept.
        {2,
         {"Dim XD As Double = 1.0", "Cls", "Print At L, XD * 3.0, \"q\"", "Cursor 1, XD * 2.0", "Print \"p\""},
         {" p", "  q"}},
    };
    for (const TPrintCase& c : cases) {
        for (const double xtal : {4.0, 32.0}) {
            std::vector<std::string> program = {"Declare LCD_LINES " + std::to_string(c.Lines)};
            program.insert(program.end(), declarations.begin(), declarations.end());
            program.insert(program.end(), c.Program.begin(), c.Program.end());
            const TBasicResult r = Run_Character(program, xtal);
            ASSERT_TRUE(r.Ran()) << r.Report();
            for (size_t n = 0; n < c.Expected.size(); ++n)
                EXPECT_EQ(Display->line(static_cast<int>(n + 1), static_cast<int>(c.Expected[n].size())),
                          c.Expected[n])
                    << "lines " << c.Lines << ", line " << n + 1 << ", XTAL " << xtal;
            EXPECT_EQ(Display->violations(), 0) << "XTAL " << xtal;
        }
    }
}

// A run-time Cursor after a statement that left __OSM on another channel
// still moves the display's cursor.
TEST_P(LcdFamilyRun, RunTimeCursorAfterAnotherChannel)
{
    const TBasicResult r = Run_Character({"Dim L As Byte", "L = 2", "Goto Main", "Asm", "__reserved__out1:",
                                          "    return", "EndAsm", "Main:", "Cls", "OutReserve1 Dec L",
                                          "Cursor L, 5", "Print \"Z\""},
                                         4);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Display->line(2, 5), "    Z");
}

// Cursor positions at and beyond the display's size: every cursor command,
// constant or computed at run time, Cursor or Print At, is a Set DDRAM
// Address byte whose address wraps within the DDRAM's seven bits; none
// becomes another command (a column 46 on line 4 made 1, the clear).
// Mended: on a two-line display the computed forms took lines 3 and 4 to
// lines 1 and 2 where the constant forms used 148 and 212; both now use
// the four-line addresses.
TEST_F(LcdRun, CursorCommandsStayAddressCommands)
{
    struct TPosition {
        int Line;
        int Column;
    };
    const TPosition positions[] = {{1, 5}, {4, 46}, {1, 132}, {2, 70}, {3, 115}, {4, 52}, {1, -1}, {2, 1}};
    const int starts[] = {0, 64, 20, 84};
    for (const int lines : {4, 2, 1}) {
        std::vector<std::string> program = {"Declare LCD_LINES " + std::to_string(lines), "Dim L As Byte",
                                            "Dim C As Byte", "Cls"};
        std::vector<int> expected;
        for (const TPosition& p : positions) {
            const std::string pair = std::to_string(p.Line) + ", " + std::to_string(p.Column);
            program.insert(program.end(), {"Cursor " + pair, "Print At " + pair, "L = " + std::to_string(p.Line),
                                           "C = " + std::to_string(p.Column), "Cursor L, C", "Print At L, C"});
            const int command = 128 | ((starts[p.Line - 1] + (p.Column & 255) - 1) & 127);
            expected.insert(expected.end(), 4, command);
        }
        const TBasicResult r = Run_Character(program, 8);
        ASSERT_TRUE(r.Ran()) << r.Report();
        const std::vector<uint8_t> commands = Display->command_bytes();
        ASSERT_GE(commands.size(), expected.size());
        EXPECT_EQ(std::vector<int>(commands.end() - static_cast<long>(expected.size()), commands.end()), expected)
            << "lines " << lines;
        EXPECT_EQ(Display->violations(), 0) << "lines " << lines;
    }
}

// Mended: a quoted literal is text wherever it stands. Print took one that
// spelled a display modifier or an item word for it (CLS cleared the
// display, AT and DEC read the next item as their operand, OR, XOR and INK
// were refused on the character LCD, LE and TO as no value): each now
// shows its characters, escapes as the characters they stand for.
TEST_P(LcdFamilyRun, QuotedLiteralsPrintAsTheirText)
{
    const TBasicResult r = Run_Character(
        {"Declare LCD_LINES 4", "Cls", "Print At 1, 1, \"CLS\", \"LE\", \"GT\", \"TO\", \"IF\", \"AT\", \"REP\", \"[\"",
         "Print At 2, 1, \"STR\", \"OR\", \"XOR\", \"INK\", \"DEC\", \"[ok]\"",
         "Print At 3, 1, \"HEX2\", \"STR$\", \"CSTR\", \"FONT\", \"ESTR\"",
         "Print At 4, 1, \"INVERSE\", \"PAPER\", \"SDEC1\", \"a\\\"b\""},
        4);
    ASSERT_TRUE(r.Ran()) << r.Report();
    const char* const expected[] = {"CLSLEGTTOIFATREP[", "STRORXORINKDEC[ok]", "HEX2STR$CSTRFONTESTR",
                                    "INVERSEPAPERSDEC1a\"b"};
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(Display->line(n + 1, 20), std::string(expected[n]) + std::string(20 - std::string(expected[n]).size(), ' '))
            << "line " << n + 1;
    EXPECT_EQ(Display->violations(), 0);
}

// The KS0108 pair: bus on PORTB.0-7, E and D/I on PORTB.10 and 11, R/W and
// CS1 on PORTA.0 and 1, CS2 on PORTB.9.
const std::vector<std::string> Ks0108Declares = {
    "Declare LCD_TYPE KS0108", "Declare LCD_INTERFACE 8", "Declare LCD_DTPORT PORTB", "Declare LCD_DTPIN PORTB.0",
    "Declare LCD_ENPIN PORTB.10", "Declare LCD_RSPIN PORTB.11", "Declare LCD_RWPIN PORTA.0",
    "Declare LCD_CS1PIN PORTA.1", "Declare LCD_CS2PIN PORTB.9",
};

class GlcdRun : public BasicRun {
protected:
    void SetUp() override
    {
        BasicRun::SetUp();
        MachineOptions.digital_pins = true;   // the pins the commands use made digital, as the program must
    }
    TBasicResult Run_Graphic(const std::vector<std::string>& lines, double xtal)
    {
        Prepare = [this, xtal](sim24::Machine& m) {
            sim24::Ks0108Pins pins;
            pins.e = {'B', 10};
            pins.di = {'B', 11};
            pins.rw = {'A', 0};
            pins.cs1 = {'A', 1};
            pins.cs2 = {'B', 9};
            pins.bus_port = 'B';
            pins.bus_first = 0;
            Display = std::make_unique<sim24::Ks0108Pair>(pins, xtal);
            m.attach(*Display);
        };
        std::vector<std::string> program = {"Declare XTAL " + std::to_string(static_cast<int>(xtal))};
        program.insert(program.end(), Ks0108Declares.begin(), Ks0108Declares.end());
        program.insert(program.end(), lines.begin(), lines.end());
        return Run_Basic(program, 60'000'000);
    }
    int Pixels_Set() const
    {
        int n = 0;
        for (int x = 0; x < 128; ++x)
            for (int y = 0; y < 64; ++y) n += Display->pixel(x, y);
        return n;
    }
    std::unique_ptr<sim24::Ks0108Pair> Display;
};

// Drawing sets the pixels the host expects; Pixel reads them back.
TEST_F(GlcdRun, DrawingAndPixelReads)
{
    for (const double xtal : {4.0, 32.0}) {
        const TBasicResult r = Run_Graphic(
            {"Dim P1 As Byte", "Dim P2 As Word", "Dim P3 As Bit", "Dim P4 As Float", "Dim P5 As Byte",
             "Dim Y As Word", "Dim X As Word", "Dim E[3] As Byte", "Dim I As Byte", "Cls",
             "Plot 10, 20", "Plot 63, 127", "UnPlot 63, 127", "Line 1, 0, 40, 30, 40", "Y = 10", "X = 20",
             "P1 = Pixel Y, X", "P2 = Pixel 40, 15", "P3 = Pixel 40, 31", "P4 = Pixel 10, 20", "P5 = Pixel 63, 127",
             "I = 1", "E[I] = Pixel 40, 30", "E[I + 1] = Pixel Y, X"},
            xtal);
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_TRUE(Display->pixel(20, 10));
        EXPECT_FALSE(Display->pixel(127, 63));
        for (int x = 0; x <= 30; ++x) EXPECT_TRUE(Display->pixel(x, 40)) << x;
        EXPECT_EQ(Pixels_Set(), 32) << "XTAL " << xtal;
        EXPECT_EQ(r.Byte("P1"), 1);
        EXPECT_EQ(r.Word("P2"), 1);
        EXPECT_FALSE(r.Bit("P3"));
        EXPECT_EQ(r.Dword("P4"), 0x3F800000u);   // 1.0
        EXPECT_EQ(r.Byte("P5"), 0);
        const uint16_t e = static_cast<uint16_t>(r.Machine->symbol(r.Symbol("E")));
        EXPECT_EQ(r.Machine->read8(e + 0), 0);
        EXPECT_EQ(r.Machine->read8(e + 1), 1);
        EXPECT_EQ(r.Machine->read8(e + 2), 1);
    }
}

// The KS0108's bus timing holds the controller's minimums (E high and low
// 450 ns, a cycle of E 1000 ns, the address set 140 ns before E rises) in
// the chip's time, on each core at slow and fast clocks the configuration
// gives; the drawing lands and reads back as at any clock.
TEST_F(GlcdRun, BusTimingMeetsTheControllersMinimums)
{
    for (const TClockRun& run : SlowAndFastClocks) {
        Device = run.Device;
        const TClockSetup clock = Clock_Setup(Device, run.Xtal);
        MachineOptions.crystal_hz = clock.CrystalHz;
        Prepare = [this](sim24::Machine& m) {
            sim24::Ks0108Pins pins;
            pins.e = {'B', 10};
            pins.di = {'B', 11};
            pins.cs2 = {'B', 9};
            Display = std::make_unique<sim24::Ks0108Pair>(pins, 0);
            m.attach(*Display);
        };
        std::vector<std::string> program = clock.Lines;
        program.push_back(run.Digital);
        program.insert(program.end(), Ks0108Declares.begin(), Ks0108Declares.end());
        program.insert(program.end(), {"Dim P As Byte", "Cls", "Line 1, 0, 40, 30, 40", "Plot 50, 100",
                                       "P = Pixel 50, 100"});
        const TBasicResult r = Run_Basic(program, 60'000'000);
        Prepare = nullptr;
        MachineOptions.crystal_hz = 0;
        const std::string label = std::string(run.Device) + " " + clock.Lines[0];
        ASSERT_TRUE(r.Ran()) << label << "\n" << r.Report().substr(0, 3000);
        EXPECT_EQ(Pixels_Set(), 32) << label;
        EXPECT_EQ(r.Byte("P"), 1) << label;
        std::string misses;
        for (const auto& v : Display->timing_violations())
            if (misses.size() < 400) misses += std::string(v.what) + " " + std::to_string(v.ns) + " ns; ";
        EXPECT_TRUE(Display->timing_violations().empty()) << label << ": " << misses;
    }
    Device = "24FJ64GA002";
}

// The data bus on the high byte by its first pin (LCD_DTPIN PORTB.8, as
// LCD_DTPORT PORTBH gives it); a first pin inside a byte is refused; under
// GLCD_CS_INVERT a half is selected by its chip select high: the levels of
// CS1 and CS2 at each fall of E, the first half's pixel written with CS1
// selected and the second's with CS2.
TEST_F(GlcdRun, DataBusByteAndChipSelectLevels)
{
    const std::vector<std::string> highBus = {
        "Declare XTAL 32", "Declare LCD_TYPE KS0108", "Declare LCD_INTERFACE 8", "Declare LCD_DTPIN PORTB.8",
        "Declare LCD_ENPIN PORTB.2", "Declare LCD_RSPIN PORTB.3", "Declare LCD_RWPIN PORTA.0",
        "Declare LCD_CS1PIN PORTA.1", "Declare LCD_CS2PIN PORTB.4"};
    Prepare = [this](sim24::Machine& m) {
        sim24::Ks0108Pins pins;
        pins.e = {'B', 2};
        pins.di = {'B', 3};
        pins.cs2 = {'B', 4};
        pins.bus_first = 8;
        Display = std::make_unique<sim24::Ks0108Pair>(pins, 32);
        m.attach(*Display);
    };
    std::vector<std::string> program = highBus;
    program.insert(program.end(), {"Cls", "Line 1, 0, 40, 30, 40", "Plot 50, 100", "Font_Table:"});
    const TBasicResult r = Run_Basic(program, 60'000'000);
    Prepare = nullptr;
    ASSERT_TRUE(r.Ran()) << r.Report().substr(0, 3000);
    EXPECT_EQ(Pixels_Set(), 32);
    EXPECT_TRUE(Display->pixel(100, 50) && Display->pixel(0, 40) && Display->pixel(30, 40));
    EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(r.Machine->symbol("latb"))) & 0x00E0, 0)
        << "the low byte's other pins";

    std::vector<std::string> inside = highBus;
    inside[3] = "Declare LCD_DTPIN PORTB.5";
    inside.insert(inside.end(), {"Cls", "Font_Table:"});
    const TBasicResult refused = Compile_Saved(inside);
    ASSERT_FALSE(refused.Messages.empty());
    EXPECT_EQ(refused.Messages[0], "LCD_DTPIN PORTB.5 does not start a byte of its port: the graphic LCD's data lines "
                                   "are pins 0 to 7 or 8 to 15");

    for (const bool inverted : {false, true}) {
        sim24::PinLog log({{'B', 10}, {'A', 1}, {'B', 9}});
        Prepare = [&log](sim24::Machine& m) { m.attach(log); };
        std::vector<std::string> lines = {"Declare XTAL 8"};
        lines.insert(lines.end(), Ks0108Declares.begin(), Ks0108Declares.end());
        if (inverted) lines.push_back("Declare GLCD_CS_INVERT On");
        lines.insert(lines.end(), {"Cls", "Plot 5, 10", "Plot 5, 100", "Font_Table:"});
        const TBasicResult run = Run_Basic(lines, 60'000'000);
        Prepare = nullptr;
        ASSERT_TRUE(run.Ran()) << run.Report().substr(0, 3000);
        // Whether each half is left out at each fall of E (its chip select
        // high, or low when inverted); the last writes are the pixels'.
        bool e = false, cs1 = false, cs2 = false;
        std::vector<std::pair<bool, bool>> selects;
        for (const sim24::PinLog::Change& c : log.changes()) {
            if (c.pin == sim24::Pin{'A', 1}) cs1 = c.level;
            if (c.pin == sim24::Pin{'B', 9}) cs2 = c.level;
            if (c.pin == sim24::Pin{'B', 10}) {
                if (e && !c.level) selects.push_back({cs1 == !inverted, cs2 == !inverted});
                e = c.level;
            }
        }
        // Both halves for the clearing, then one half each.
        ASSERT_GE(selects.size(), 8u) << inverted;
        EXPECT_EQ(selects[0], (std::pair<bool, bool>{false, false})) << "inverted " << inverted << ": both selected";
        EXPECT_EQ(selects[selects.size() - 1], (std::pair<bool, bool>{true, false})) << "inverted " << inverted;
        const auto first = std::find(selects.begin(), selects.end(), std::pair<bool, bool>{false, true});
        EXPECT_NE(first, selects.end()) << "inverted " << inverted << ": the first half alone";
    }
}

// LcdWrite's items land as bytes from the position on; LcdRead reads them
// into each destination kind.
TEST_F(GlcdRun, LcdWriteItemsAndLcdReads)
{
    const TBasicResult r = Run_Graphic(
        {"Dim W As Word", "Dim D As Dword", "Dim A[3] As Byte", "Dim S As String * 4", "Dim B As Bit",
         "Dim R1 As Byte", "Dim R2 As Word", "Dim R3 As Float", "Dim R4 As Bit", "Dim R5 As Dword",
         "W = $1234", "D = $89ABCDEF", "A[0] = 7", "A[1] = 8", "A[2] = 9", "S = \"ab\"", "B = 1", "Cls",
         "LcdWrite 2, 5, [65536, W, D, Str A\\2, S, B, \"xyz\", 3 + 4, A[2]]",
         "R1 = LcdRead 2, 7", "R2 = LcdRead 2, 9", "R3 = LcdRead 2, 10", "R4 = LcdRead 2, 19", "R5 = LcdRead 2, 12"},
        32);
    ASSERT_TRUE(r.Ran()) << r.Report();
    const std::vector<int> expected = {0, 0, 1, 0, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 7, 8, 'a', 'b', 1,
                                       'x', 'y', 'z', 7, 9};
    for (size_t n = 0; n < expected.size(); ++n)
        EXPECT_EQ(Display->byte_at(5 + static_cast<int>(n), 2), expected[n]) << "byte " << n;
    EXPECT_EQ(r.Byte("R1"), 1);
    EXPECT_EQ(r.Word("R2"), 0x34);
    EXPECT_EQ(r.Dword("R3"), 0x41900000u);   // 18.0
    EXPECT_TRUE(r.Bit("R4"));
    EXPECT_EQ(r.Dword("R5"), 0xCDu);
}

// Mended: LcdWrite took a quoted literal that spelled STR for the Str item
// and refused one that spelled REP, DEC or another modifier; each literal
// now lands as its characters.
TEST_F(GlcdRun, LcdWriteQuotedLiteralsAsTheirBytes)
{
    const TBasicResult r =
        Run_Graphic({"Cls", "LcdWrite 3, 2, [\"STR\", \"REP\", \"DEC\", \"HEX2\", \"AT\", \"CLS\", \"[ok]\", \"\\t\\\"\"]"},
                    32);
    ASSERT_TRUE(r.Ran()) << r.Report();
    const std::string expected = "STRREPDECHEX2ATCLS[ok]\t\"";
    for (size_t n = 0; n < expected.size(); ++n)
        EXPECT_EQ(Display->byte_at(2 + static_cast<int>(n), 3), static_cast<unsigned char>(expected[n])) << "byte " << n;
}

// LcdRead into an element indexed by a working register: an index in W8 to
// W12 takes the byte; one in W6, where the read's row goes, is refused,
// naming the register, where the byte went into the element of the row.
TEST_F(GlcdRun, LcdReadIntoAnElementByAWorkingRegister)
{
    const TBasicResult r =
        Run_Graphic({"Dim A[4] As Byte", "Cls", "LcdWrite 2, 5, [7, 9]", "WREG8 = 1", "A[WREG8] = LcdRead 2, 6"}, 32);
    ASSERT_TRUE(r.Ran()) << r.Report();
    const auto a = static_cast<uint16_t>(r.Machine->symbol(r.Symbol("A")));
    EXPECT_EQ(r.Machine->read8(a + 1), 9);
    EXPECT_EQ(r.Machine->read8(a + 2), 0);
    const TBasicResult refused = Run_Graphic({"Dim A[4] As Byte", "WREG6 = 1", "A[WREG6] = LcdRead 2, 6"}, 32);
    ASSERT_EQ(refused.Messages.size(), 1u);
    EXPECT_EQ(refused.Messages[0],
              "Working register WREG6 is overwritten by this statement before it is read. Copy it into a variable first");
}

// ---- Graphic types with the program's own routines ------------------------------

// Each display routine records (its number, W0, W6, W7) in CallLog and
// returns; the read routines give back W0 + W6. W1 to W7 are kept.
const char* const SuppliedRoutines[] = {
    "_glcd__cls_", "_glcd__cursor_", "_glcd__plot_", "_glcd__unplot_", "_glcd__line_", "_glcd__lineto_",
    "_glcd__square_", "_glcd__circle_", "_glcd__readpixel_", "_glcd__readbyte_", "_glcd__writebyte_", "__print",
    "_glcd__text_cls_", "send_toshiba__command_", "send_toshiba__param_", "send_toshiba__params_",
    "__T6963C_CalcUDGAddress", "__T6963C_hWriteDisplayData", "_glcd__readtext_",
};
constexpr int ReadPixelTag = 8, ReadByteTag = 9, ReadTextTag = 18;

std::vector<std::string> Recording_Routines()
{
    std::vector<std::string> lines = {"Dim CallLog[200] As Word", "Dim LogN As Word", "LogN = 0", "Goto Main", "Asm",
                                      "log__call:", "    push w2", "    push w3", "    mov #CallLog, w2",
                                      "    mov LogN, w3", "    sl w3, #1, w3", "    add w2, w3, w2",
                                      "    mov w1, [w2++]", "    mov w0, [w2++]", "    mov w6, [w2++]",
                                      "    mov w7, [w2++]", "    mov LogN, w3", "    add w3, #4, w3",
                                      "    mov w3, LogN", "    pop w3", "    pop w2", "    return"};
    for (int n = 0; n < static_cast<int>(std::size(SuppliedRoutines)); ++n) {
        lines.push_back(std::string(SuppliedRoutines[n]) + ":");
        lines.push_back("    push w1");
        lines.push_back("    mov #" + std::to_string(n) + ", w1");
        lines.push_back("    call log__call");
        lines.push_back("    pop w1");
        if (n == ReadPixelTag || n == ReadByteTag || n == ReadTextTag) lines.push_back("    add w0, w6, w0");
        // This __print changes W1: a String is still printed whole.
        if (std::string(SuppliedRoutines[n]) == "__print") lines.push_back("    mov #254, w1");
        lines.push_back("    return");
    }
    lines.push_back("EndAsm");
    lines.push_back("Main:");
    return lines;
}

struct TCall {
    int Tag;
    int W0;   // -1: not compared; byte routines compare the low byte
    int W6;
    int W7;
};

class SuppliedRun : public BasicRun {
protected:
    std::vector<TCall> Calls(const TBasicResult& r)
    {
        std::vector<TCall> out;
        const auto base = static_cast<uint16_t>(r.Machine->symbol(r.Symbol("CallLog")));
        for (uint16_t i = 0; i + 3 < r.Word("LogN"); i = static_cast<uint16_t>(i + 4)) {
            auto w = [&](int k) { return static_cast<int>(r.Machine->read16(static_cast<uint16_t>(base + 2 * (i + k)))); };
            out.push_back({w(0), w(1), w(2), w(3)});
        }
        return out;
    }
    // Differences between the calls made and the calls expected.
    std::string Compare(const std::vector<TCall>& made, const std::vector<TCall>& expected)
    {
        std::string out;
        for (size_t n = 0; n < std::max(made.size(), expected.size()); ++n) {
            const TCall m = n < made.size() ? made[n] : TCall{-1, 0, 0, 0};
            const TCall e = n < expected.size() ? expected[n] : TCall{-1, 0, 0, 0};
            const bool byteW0 = e.Tag == 10 || e.Tag == 11 || e.Tag == 14 || e.Tag == 16 || e.Tag == 17;
            const bool same = m.Tag == e.Tag && (e.W0 < 0 || (byteW0 ? (m.W0 & 0xFF) == e.W0 : m.W0 == e.W0)) &&
                              (e.W6 < 0 || m.W6 == e.W6) && (e.W7 < 0 || m.W7 == e.W7);
            if (!same)
                out += "call " + std::to_string(n) + ": made " + std::to_string(m.Tag) + " " + std::to_string(m.W0) +
                       " " + std::to_string(m.W6) + " " + std::to_string(m.W7) + ", expected " +
                       std::to_string(e.Tag) + " " + std::to_string(e.W0) + " " + std::to_string(e.W6) + " " +
                       std::to_string(e.W7) + "\n";
        }
        return out;
    }
    TBasicResult Run_Supplied(const std::string& type, const std::vector<std::string>& lines)
    {
        std::vector<std::string> program = {"Declare LCD_TYPE " + type};
        const std::vector<std::string> routines = Recording_Routines();
        program.insert(program.end(), routines.begin(), routines.end());
        program.insert(program.end(), lines.begin(), lines.end());
        return Run_Basic(program, 5'000'000);
    }
};

// SED (3) and colour (5) types: the registers of each drawing, cursor,
// memory and print call; Circle's y arrives as a whole word after a Box with
// a y above 255.
TEST_F(SuppliedRun, GraphicTypesReceiveTheirRegisters)
{
    for (const char* type : {"SED", "COLOUR"}) {
        const bool colour = std::string(type) == "COLOUR";
        const TBasicResult r = Run_Supplied(
            type, {"Dim B As Byte", "Dim V As Word", "Dim Ink As Word", "Dim S As String * 4", "S = \"xy\"", "Ink = 3", colour ? "Cls 9" : "Cls",
                   "Cursor 3, 200", "Plot 5, 6", "Box 1, 0, 300, 5", "Circle Ink, 10, 20, 5", "Line 1, 1, 2, 3, 4",
                   "LineTo Ink, 7, 8", "UnPlot 9, 10", "LcdWrite 1, 2, [300]", "B = Pixel 11, 12",
                   "V = LcdRead 40, 2", "Print At 2, 3, \"A\", Dec 42, S"});
        ASSERT_TRUE(r.Ran()) << r.Report();
        // Cls on the SED type is the character form: the library's clear
        // sends 254, 1 through the program's __print.
        std::vector<TCall> expected = {{11, 254, -1, -1}, {11, 1, -1, -1}};
        if (colour) expected = {{0, 9, -1, -1}};
        const std::vector<TCall> rest = {
            {1, 200, 3, -1}, {2, 6, 5, -1}, {6, 5, 0, 300}, {7, 5, 10, 20},
            {4, 4, 3, -1}, {5, 8, 7, -1}, {3, 10, 9, -1}, {10, 44, -1, -1}, {10, 1, -1, -1},
            {ReadPixelTag, 12, 11, -1}, {ReadByteTag, 2, 40, -1}, {1, 3, 2, -1}, {11, 65, -1, -1},
            {11, '4', -1, -1}, {11, '2', -1, -1}, {11, 'x', -1, -1}, {11, 'y', -1, -1},
        };
        expected.insert(expected.end(), rest.begin(), rest.end());
        EXPECT_EQ(Compare(Calls(r), expected), "") << type;
        EXPECT_EQ(r.Byte("B"), 23);
        EXPECT_EQ(r.Word("V"), 42);
        EXPECT_EQ(r.Word("_GLCD_XPOS_START_"), 1u);
        if (colour) {
            EXPECT_EQ(r.Word("_GLCD_INK_"), 3u);   // LineTo's colour, the last one
        }
    }
}

// An argument loaded into W6 or W7 keeps its value across the code of a
// later argument that computes in those registers (a Double's routines, a
// function), as each routine receives them.
TEST_F(SuppliedRun, ArgumentsKeepTheirRegistersAcrossLaterArguments)
{
    const TBasicResult r = Run_Supplied(
        "SED", {"Dim Q As Double = 3.5", "Dim X As Word = 10", "Dim Y As Word = 20", "Dim S As String * 6 = \"abcd\"",
                "Dim B As Byte", "Dim V As Word", "Plot X * 3, Q * 2", "Circle 1, X, Y + 1, Q * 2",
                "Box 1, X, Y, Q * 2", "Line 1, X, Y, X + 1, Q * 2", "LineTo 1, X + 2, Q * 2", "Cursor Y + 1, Q * 2",
                "Print At X + 1, Q + 1", "B = Pixel Y, Q * 2", "V = LcdRead X, Q * 2", "UnPlot Y, Len(S)"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    const std::vector<TCall> expected = {
        {2, 7, 30, -1}, {7, 7, 10, 21}, {6, 7, 10, 20}, {4, 7, 11, -1}, {5, 7, 12, -1}, {1, 7, 21, -1},
        {1, 4, 11, -1}, {ReadPixelTag, 7, 20, -1}, {ReadByteTag, 7, 10, -1}, {3, 4, 20, -1},
    };
    EXPECT_EQ(Compare(Calls(r), expected), "");
    const TBasicResult t = Run_Supplied("T6963", {"Dim Q As Double = 3.5", "Toshiba_Command $24, Q * 2"});
    ASSERT_TRUE(t.Ran()) << t.Report();
    EXPECT_EQ(Compare(Calls(t), {{15, 7, 0x24, -1}}), "");
}

// The bytes that Print and LcdWrite send for numbers of every kind: a float
// constant as a Float variable of its value gives it (the integer part, 0
// below 0, the low byte of 4294967295 from 2^32 up), "-" before a Float
// element applied to the value before the conversion as before a variable,
// an operand in parentheses, and LcdWrite's float constants by their whole
// part, a sign at the magnitude's width.
TEST_F(SuppliedRun, NumbersGiveTheBytesOfTheirValues)
{
    const TBasicResult r = Run_Supplied(
        "SED", {"Dim F As Float = 65.5", "Dim G As Float = -65.5", "Dim AF[3] As Float", "Dim Q As Double = 67.5",
                "Dim Ix As Byte = 1", "Dim B As Byte = 65", "AF[1] = 69.5", "AF[2] = -69.5",
                "Print 65.5, F, -65.5, -F, G, -G, AF[1], -AF[Ix], AF[2], -AF[2], 300.7, 5E9, Q, -Q, (B), -(B)",
                "LcdWrite 0, 0, [-1.5, 1.5E2, -300.5, 2.5]"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    std::vector<TCall> expected;
    for (const int byte : {65, 65, 0, 0, 0, 65, 69, 0, 0, 69, 44, 255, 67, 0, 65, 191}) expected.push_back({11, byte, -1, -1});
    for (const int byte : {0xFF, 150, 0xD4, 0xFE, 2}) expected.push_back({10, byte, -1, -1});
    EXPECT_EQ(Compare(Calls(r), expected), "");
}

// Toshiba (2): Cls of both areas, the command forms, the UDG bytes and the
// text read.
TEST_F(SuppliedRun, ToshibaCallsReceiveTheirRegisters)
{
    const TBasicResult r = Run_Supplied(
        "T6963", {"Dim W As Word", "Dim A[3] As Byte", "Dim T As Byte", "W = $1234", "A[0] = 5", "A[1] = 6",
                  "A[2] = 7", "Cls", "Cls Graphic", "Toshiba_Command $98", "Toshiba_Command $21, 10",
                  "Toshiba_Command $24, 300", "Toshiba_Command $24, W", "Toshiba_Command $24, Word W",
                  "Toshiba_UDG 3, [$FF, 300, W, Str A\\2]", "T = LcdRead Text 1, 2"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    const std::vector<TCall> expected = {
        {0, -1, -1, -1}, {12, -1, -1, -1}, {0, -1, -1, -1}, {13, -1, 0x98, -1}, {14, 10, 0x21, -1},
        {15, -1, 0x24, -1}, {14, 0x34, 0x24, -1}, {15, -1, 0x24, -1},
        {16, 3, -1, -1}, {17, 0xFF, -1, -1}, {17, 44, -1, -1}, {17, 1, -1, -1}, {17, 0x34, -1, -1},
        {17, 0x12, -1, -1}, {17, 5, -1, -1}, {17, 6, -1, -1}, {ReadTextTag, 2, 1, -1},
    };
    EXPECT_EQ(Compare(Calls(r), expected), "");
    const std::vector<TCall> made = Calls(r);
    ASSERT_GE(made.size(), 8u);
    EXPECT_EQ(made[5].W0, 300);
    EXPECT_EQ(made[7].W0, 0x1234);
    EXPECT_EQ(r.Byte("T"), 3);
}

} // namespace
