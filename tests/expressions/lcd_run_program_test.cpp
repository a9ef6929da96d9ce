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
#include "tests/sim/sim24_lcd.h"

using namespace exprtest;

namespace {

class LcdRun : public BasicRun {
protected:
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

struct TPrintCase {
    int Lines;                              // LCD_LINES
    std::vector<std::string> Program;
    std::vector<std::string> Expected;      // each display line from its first column
};

// Each item kind at its place: modifiers at 0, at their largest and on
// negative values, strings of 1 to 3 characters, String variables, elements,
// Str, At with constants and variables.
TEST_F(LcdRun, PrintItemsShowTheHostTextInPlace)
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

// The KS0108 pair: bus on PORTB.0-7, E and D/I on PORTB.10 and 11, R/W and
// CS1 on PORTA.0 and 1, CS2 on PORTB.9.
const std::vector<std::string> Ks0108Declares = {
    "Declare LCD_TYPE KS0108", "Declare LCD_INTERFACE 8", "Declare LCD_DTPORT PORTB", "Declare LCD_DTPIN PORTB.0",
    "Declare LCD_ENPIN PORTB.10", "Declare LCD_RSPIN PORTB.11", "Declare LCD_RWPIN PORTA.0",
    "Declare LCD_CS1PIN PORTA.1", "Declare LCD_CS2PIN PORTB.9",
};

class GlcdRun : public BasicRun {
protected:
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
             "I = 1", "E[I] = Pixel 40, 30", "E[2] = Pixel Y, X"},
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

} // namespace
