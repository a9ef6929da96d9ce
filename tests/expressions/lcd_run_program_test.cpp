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
            Display = std::make_unique<sim24::Hd44780>(sim24::Hd44780Pins::from_equates(""), xtal);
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

} // namespace
