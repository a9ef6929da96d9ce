// The display statements' lines and errors: cursor commands, Cls by LCD
// type, Print items, LcdWrite and Toshiba_UDG bytes, the refusals, and the
// display routines that the program must supply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

// Fixture whose tests compile short BASIC programs and then look either at the generated assembler
// or at the reported messages. Tests of generated code go through Lcd_Lines, which normalises the
// listing so that expected text can be compared exactly; tests of refusals use the result object
// of the inherited run helpers directly. The fixture holds no state of its own, so one test can
// compile many programs in turn.
class LcdText : public BasicRun {
protected:
    // The pass-4 lines, trimmed and in lower case.
    TLineList Lcd_Lines(const std::vector<std::string>& lines)
    {
        // Lower-casing means that each expected line in these tests must be written in lower case,
        // even where the program spells a name otherwise. The result covers everything
        // Compile_Basic returns for the program, so a count of zero or one is a statement about
        // the whole listing, not about one statement.
        TLineList out;
        for (const std::string& l : Compile_Basic(lines)) {
            // Only leading spaces are stripped; trailing text stays and takes part in exact
            // comparisons. A line that is empty or all spaces gives npos and is dropped, which
            // also keeps substr from being called with an invalid start.
            const size_t first = l.find_first_not_of(' ');
            if (first == std::string::npos) continue;
            out.push_back(TBasicResult::Lower(l.substr(first)));
        }
        return out;
    }
    size_t Count_Of(const TLineList& lines, const std::string& text)
    {
        // Whole lines are compared, not prefixes. That matters where one routine name begins
        // another: counting "call __print" does not pick up "call __print__code_string".
        size_t n = 0;
        for (const std::string& l : lines) n += l == text ? 1 : 0;
        return n;
    }
    size_t Count_Starting(const TLineList& lines, const std::string& text)
    {
        size_t n = 0;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test. An occurrence further along does not count.
        for (const std::string& l : lines) n += l.rfind(text, 0) == 0 ? 1 : 0;
        return n;
    }
};

// With constant arguments the position is folded into one byte: 128 plus the line's start plus the
// column less one. The line starts used here are 0, 64, 20 and 84, so Cursor 2, 5 gives 128 + 64 +
// 4 = 196, Cursor 4, 20 gives 128 + 84 + 19 = 231, and Cursor 3, 2 gives 128 + 20 + 1 = 149.
TEST_F(LcdText, ConstantCursorIsOneCommandByte)
{
    TLineList lines = Lcd_Lines({"Cursor 2, 5"});
    EXPECT_TRUE(Lines_In_Order(lines, {"mov.b #196,w0", "call __lcd__const_cursor"})) << Lines_Text(lines);
    // These two counts pin the cost: one load and one call for the whole program. An order check
    // by itself would not show that a second call or a spare move had crept in.
    EXPECT_EQ(Count_Starting(lines, "call "), 1u) << Lines_Text(lines);
    EXPECT_EQ(Count_Starting(lines, "mov"), 1u) << Lines_Text(lines);

    lines = Lcd_Lines({"Cursor 4, 20"});
    EXPECT_TRUE(Lines_In_Order(lines, {"mov.b #231,w0", "call __lcd__const_cursor"})) << Lines_Text(lines);
    lines = Lcd_Lines({"Cursor 1, 1"});
    EXPECT_TRUE(Lines_In_Order(lines, {"mov.b #128,w0", "call __lcd__const_cursor"})) << Lines_Text(lines);
    lines = Lcd_Lines({"Cursor 3, 2"});
    EXPECT_TRUE(Lines_In_Order(lines, {"mov.b #149,w0", "call __lcd__const_cursor"})) << Lines_Text(lines);

    // Disabled, or a variable line: W6 and W0 and the run-time routine.
    for (const std::vector<std::string>& program :
         {std::vector<std::string>{"#DISABLE LCD_CURSOR", "Cursor 2, 5"},
          std::vector<std::string>{"Dim L As Byte", "L = 2", "Cursor L, 5"}}) {
        lines = Lcd_Lines(program);
        // The folded form must be gone entirely, not merely joined by the other call. Here the
        // column reaches W0 as the plain 5, since the run-time routine receives line and column
        // separately instead of a ready command byte.
        EXPECT_EQ(Count_Of(lines, "call __lcd__const_cursor"), 0u) << Lines_Text(lines);
        EXPECT_EQ(Count_Of(lines, "call __cursor"), 1u) << Lines_Text(lines);
        EXPECT_TRUE(Lines_In_Order(lines, {"mov.b #5,w0", "call __cursor"})) << Lines_Text(lines);
        // The search accepts W6 anywhere in a line because the two programs load it differently:
        // one from the constant 2, the other from the variable L.
        bool w6 = false;
        for (const std::string& l : lines) w6 = w6 || l.find("w6") != std::string::npos;
        EXPECT_TRUE(w6) << Lines_Text(lines);
    }
}

// On a T6963 a bare Cls clears graphics first and then text, while Cls Text must leave the
// graphics call out. SED shares the character LCD's clear routine with a program that declares no
// type, although its Cursor goes to a graphic routine; KS0108 has the graphic clear.
TEST_F(LcdText, ClsByLcdType)
{
    TLineList lines = Lcd_Lines({"Declare LCD_TYPE T6963", "Cls"});
    EXPECT_TRUE(Lines_In_Order(lines, {"call _glcd__cls_", "call _glcd__text_cls_"})) << Lines_Text(lines);
    lines = Lcd_Lines({"Declare LCD_TYPE T6963", "Cls Text"});
    EXPECT_EQ(Count_Of(lines, "call _glcd__text_cls_"), 1u);
    EXPECT_EQ(Count_Of(lines, "call _glcd__cls_"), 0u) << Lines_Text(lines);
    lines = Lcd_Lines({"Declare LCD_TYPE SED", "Cls"});
    EXPECT_EQ(Count_Of(lines, "call _alcd__cls_"), 1u) << Lines_Text(lines);
    lines = Lcd_Lines({"Cls"});
    EXPECT_EQ(Count_Of(lines, "call _alcd__cls_"), 1u) << Lines_Text(lines);
    lines = Lcd_Lines({"Declare LCD_TYPE KS0108", "Cls"});
    EXPECT_EQ(Count_Of(lines, "call _glcd__cls_"), 1u) << Lines_Text(lines);
    // Cursor on type 3 takes the graphic form.
    lines = Lcd_Lines({"Declare LCD_TYPE SED", "Cursor 2, 5"});
    EXPECT_EQ(Count_Of(lines, "call _glcd__cursor_"), 1u) << Lines_Text(lines);
}

TEST_F(LcdText, PrintItems)
{
    TLineList lines = Lcd_Lines({"Print \"AA\""});
    // The character is loaded once but printed twice: the second call relies on W0 still holding
    // 65 after the first. A print routine that changed W0 would break this saving. With "AB" the
    // values differ, so each call has its own load.
    EXPECT_EQ(Count_Of(lines, "mov.b #65,w0"), 1u) << Lines_Text(lines);
    EXPECT_EQ(Count_Of(lines, "call __print"), 2u) << Lines_Text(lines);
    lines = Lcd_Lines({"Print \"AB\""});
    EXPECT_TRUE(Lines_In_Order(lines, {"mov.b #65,w0", "call __print", "mov.b #66,w0", "call __print"}))
        << Lines_Text(lines);
    lines = Lcd_Lines({"Print \"ABC\""});
    // Two characters are sent one by one, while three are stored as a labelled string and printed
    // by a single call. The label is matched by part of its name, so its numbering may change
    // without upsetting the test.
    EXPECT_EQ(Count_Of(lines, "call __print__code_string"), 1u) << Lines_Text(lines);
    bool label = false;
    for (const std::string& l : lines) label = label || l.find("str__lb") != std::string::npos;
    EXPECT_TRUE(label) << Lines_Text(lines);

    lines = Lcd_Lines({"Dim A As Byte", "Dim B As Byte", "Print Dec A, IHEX2 B"});
    // Either spelling of the load is accepted, but the two together must occur once across both
    // items of the Print.
    EXPECT_EQ(Count_Of(lines, "mov.w #1,w0") + Count_Of(lines, "mov #1,w0"), 1u) << Lines_Text(lines);
    size_t osm = 0;
    for (const std::string& l : lines) osm += l.find("__osm") != std::string::npos ? 1 : 0;
    EXPECT_EQ(osm, 1u) << Lines_Text(lines);
    // 36 is the ASCII code of the dollar sign, the prefix that IHEX2 puts before its digits; it is
    // sent as a character of its own.
    EXPECT_TRUE(Lines_In_Order(lines, {"mov.w #36,w0", "call __send__byte_"})) << Lines_Text(lines);

    // The complement of 0 has all bits set, so its byte is 255 and is loaded with setm.b instead
    // of a mov.b with a literal.
    lines = Lcd_Lines({"Print 65", "Print ~0"});
    EXPECT_TRUE(Lines_In_Order(lines, {"mov.b #65,w0", "call __print", "setm.b wreg0", "call __print"}))
        << Lines_Text(lines);
}

TEST_F(LcdText, RawBytesOfLcdWriteAndToshibaUdg)
{
    // A constant is written in as many bytes as its size needs, lowest first. 65536 is $00010000,
    // so the four bytes are 0, 0, 1, 0.
    TLineList lines = Lcd_Lines({"Declare LCD_TYPE KS0108", "LCDWRITE 0, 0, [65536]"});
    EXPECT_EQ(Count_Of(lines, "call _glcd__writebyte_"), 4u) << Lines_Text(lines);
    // Three loads: the second 0 is not loaded again.
    EXPECT_TRUE(Lines_In_Order(lines, {"clr.b wreg0", "call _glcd__writebyte_", "call _glcd__writebyte_",
                                       "mov.b #1,w0", "call _glcd__writebyte_", "clr.b wreg0",
                                       "call _glcd__writebyte_"}))
        << Lines_Text(lines);
    // The order check could still pass with an extra load between the calls, so the loads are
    // counted too: clear, 1, clear. The count spans the program, so it also shows that the two
    // zero coordinates are not loaded by these instructions.
    EXPECT_EQ(Count_Of(lines, "clr.b wreg0") + Count_Of(lines, "mov.b #1,w0"), 3u) << Lines_Text(lines);

    // Each item takes its own width: $FF is one byte; 300 is 1 * 256 + 44, so 44 then 1; 70000 is
    // 65536 + 17 * 256 + 112, so 112, 17, 1 and a top byte of 0. That makes 1 + 2 + 4 = 7 writes
    // after a single address calculation.
    lines = Lcd_Lines({"Declare LCD_TYPE T6963", "Toshiba_UDG 1, [$FF, 300, 70000]"});
    EXPECT_EQ(Count_Of(lines, "call __t6963c_calcudgaddress"), 1u) << Lines_Text(lines);
    EXPECT_EQ(Count_Of(lines, "call __t6963c_hwritedisplaydata"), 7u) << Lines_Text(lines);
    std::vector<std::string> expected;
    for (int b : {255, 44, 1, 112, 17, 1, 0}) {
        // The expected load depends on the value: 0 is a clear, 255 a set, and the rest are
        // literal moves. No two neighbouring bytes in this list are equal, so each write has its
        // own load; a list with a repeated byte would need that load left out, as in the LcdWrite
        // case above.
        expected.push_back(b == 0     ? "clr.b wreg0"
                           : b == 255 ? "setm.b wreg0"
                                      : "mov.b #" + std::to_string(b) + ",w0");
        expected.push_back("call __t6963c_hwritedisplaydata");
    }
    EXPECT_TRUE(Lines_In_Order(lines, expected)) << Lines_Text(lines);
}

// One refused program and the text to look for. An empty Message means that the wording is left
// open and any report will do. Program must not be empty, because its last line labels a failure.
struct TLcdError {
    std::vector<std::string> Program;
    const char* Message;
};

TEST_F(LcdText, ErrorsAsSpelt)
{
    // The text carries the label's name, so each case that uses it has to call its label L1.
    const char* const label = "L1 is an unsupported variable type/value at this position";
    // Cases that differ in a single detail keep neighbouring rules apart. A column of 0 gives the
    // same text as a line outside the display, and a Str count is tested both at 0 and beyond the
    // array, 9 against 4 elements. Several rules appear once for LcdWrite and once for
    // Toshiba_UDG, so a change made for only one of the statements shows up here.
    const TLcdError cases[] = {
        {{"Circle 1, 64, 32, 20"}, "Graphic LCD not Declared"},
        {{"Dim B As Byte", "B = Pixel 3, 5"}, "Graphic LCD not Declared"},
        {{"LcdWrite 0, 0, [1]"}, "Graphic LCD not Declared"},
        {{"Cursor 5, 1"}, "No such line on LCD"},
        {{"Cursor 1, 0"}, "No such line on LCD"},
        {{"Cursor 0, 3"}, "No such line on LCD"},
        {{"Declare LCD_TYPE KS0108", "Print Ink 2"}, "Invalid LCD Type for the Ink modifier"},
        {{"Print Inverse 1"}, "Invalid LCD Type for the Inverse modifier"},
        {{"Declare LCD_TYPE KS0108", "Cls Text"},
         "Clearing Text or Graphics seperately is only supported with Toshiba T6963 Graphic LCD types"},
        {{"Declare LCD_TYPE KS0108", "Toshiba_Command $98"},
         "Invalid LCD type for this command. Toshiba T6963 Graphic LCD only"},
        {{"Toshiba_UDG 1, [1]"}, "Invalid LCD type for this command. Toshiba T6963 Graphic LCD only"},
        {{"Declare LCD_TYPE T6963", "Cls Both"}, "Unknown parameter after Cls for a Toshiba graphic LCD"},
        {{"Declare LCD_TYPE KS0108", "Dim X As Byte", "X = LcdRead Text 1, 1"},
         "Text can only be read from a Toshiba T6963 graphic LCD"},
        {{"Declare LCD_TYPE KS0108", "LCDWRITE 0, 0, []"}, "Item is Missing"},
        {{"Declare LCD_TYPE KS0108", "Dim X As Byte", "LCDWRITE 0, 0, [Dec X]"},
         "DEC modifier is not supported with this command"},
        {{"Declare LCD_TYPE T6963", "Dim X As Byte", "Toshiba_UDG 1, [Hex2 X]"},
         "HEX modifier is not supported with this command"},
        {{"Declare LCD_TYPE T6963", "Dim X As Byte", "Toshiba_UDG 1, [#X]"},
         "ASCII modifier is not supported with this command"},
        {{"Declare LCD_TYPE KS0108", "Dim A[8] As Byte", "LCDWRITE 0, 0, [Str A\\0]"}, "Cannot have an Str count of 0"},
        {{"Declare LCD_TYPE T6963", "Dim A[8] As Byte", "Toshiba_UDG 1, [Str A\\0]"}, "Cannot have an Str count of 0"},
        {{"Declare LCD_TYPE KS0108", "Dim A[4] As Byte", "LCDWRITE 0, 0, [Str A\\9]"},
         "Str length of 9 exceeds the 4 elements of the array"},
        {{"Declare LCD_TYPE T6963", "Dim A[4] As Byte", "Toshiba_UDG 1, [Str A\\9]"},
         "Str length of 9 exceeds the 4 elements of the array"},
        {{"Declare LCD_TYPE KS0108", "Dim W As Word", "LCDWRITE 0, 0, [Str W]"},
         "Must be a Byte Array or a String variable for Str"},
        {{"Declare LCD_TYPE KS0108", "Dim A[8] As Byte", "Dim N As Byte", "LCDWRITE 0, 0, [Str A\\N]"},
         "Must be a constant value for Str length"},
        {{"Declare LCD_TYPE T6963", "Dim X As Dword", "Toshiba_Command $24, Dword X"},
         "Invalid cast at this Position. Byte or Word only"},
        {{"Declare LCD_TYPE KS0108", "Box 1, 0, 0"}, "Comma missing"},
        {{"Print High"}, "Comma missing"},
        {{"Declare LCD_TYPE T6963", "Print Inverse 1"}, "Inverse modifier not supported with Toshiba Graphic LCD."},
        {{"Print Str$(Dec 5)"}, "Str$ is not supported as a parameter within a command"},
        {{"Cursor 1, 1 X"}, ""},
        // A label's address is no position, coordinate or colour.
        {{"Declare LCD_TYPE KS0108", "Dim B As Byte", "L1:", "B = Pixel L1, 3"}, label},
        {{"Declare LCD_TYPE KS0108", "Dim B As Byte", "L1:", "B = Pixel 3, L1"}, label},
        {{"Declare LCD_TYPE KS0108", "Dim B As Byte", "L1:", "B = LcdRead L1, 3"}, label},
        {{"Declare LCD_TYPE KS0108", "L1:", "Plot L1, 3"}, label},
        {{"Declare LCD_TYPE KS0108", "L1:", "UnPlot 3, L1"}, label},
        {{"Declare LCD_TYPE KS0108", "L1:", "Circle L1, 1, 3, 4"}, label},
        {{"Declare LCD_TYPE KS0108", "L1:", "Box 1, 2, 3, L1"}, label},
        {{"Declare LCD_TYPE KS0108", "L1:", "Line 1, 2, L1, 4, 5"}, label},
        {{"Declare LCD_TYPE KS0108", "L1:", "LineTo 1, L1, 3"}, label},
        {{"Declare LCD_TYPE KS0108", "L1:", "Cursor L1, 2"}, label},
        {{"Declare LCD_TYPE KS0108", "L1:", "LcdWrite 0, L1, [1]"}, label},
        {{"Declare LCD_TYPE KS0108", "L1:", "Print At L1, 2, \"a\""}, label},
        {{"L1:", "Cursor 1, L1"}, label},
        {{"L1:", "Print At 1, L1, \"a\""}, label},
    };
    for (const TLcdError& c : cases) {
        const TBasicResult r = Run_Basic(c.Program);
        EXPECT_FALSE(r.Messages.empty()) << c.Program.back();
        // The check for a non-empty message list above still applies to a case without text, so
        // such a program may not compile silently.
        if (c.Message[0] != 0) {
            EXPECT_TRUE(r.Has_Message(c.Message)) << c.Program.back() << "\n" << r.Report();
        }
    }
}

// The display routines write their data lines through the data port's
// register (the KS0108's byte, a character LCD's byte or nibble): a control
// pin among them is refused at the first display statement, pin by pin;
// pins in the port's other byte or on another port are taken.
TEST_F(LcdText, ControlPinsOutsideTheDataLines)
{
    // The type declaration doubles as a marker: the loop below compares a program's first line
    // with this string, so a KS0108 case has to start with it. The other two strings move E and RS
    // to PORTA, leaving a case with only the conflict it is about.
    const std::string ks0108 = "Declare LCD_TYPE KS0108";
    const std::string apart = "Declare LCD_ENPIN PORTA.3";
    const std::string rsApart = "Declare LCD_RSPIN PORTA.4";
    // Messages is the complete list in reporting order, not a selection. Where two display
    // statements follow each other, Statement is the index of the first, whichever kind it is;
    // swapping Cls and Line in the second case leaves the index at 3.
    const struct {
        std::vector<std::string> Program;
        int Statement;   // the index of the statement the reports name; -1: none
        std::vector<std::string> Messages;
    } cases[] = {
        // The defaults: E on PORTB.2 and D/I on PORTB.3, the data byte PORTB.0 to 7.
        {{ks0108, "Dim X As Byte", "X = 1", "Cls", "Line 1, 0, 63, 127, 63"},
         3,
         {"LCD_ENPIN PORTB.2 lies inside the LCD's data lines, PORTB.0 to 7",
          "LCD_RSPIN PORTB.3 lies inside the LCD's data lines, PORTB.0 to 7"}},
        {{ks0108, apart, "Dim X As Byte", "Line 1, 0, 63, 127, 63", "Cls"},
         3,
         {"LCD_RSPIN PORTB.3 lies inside the LCD's data lines, PORTB.0 to 7"}},
        {{ks0108, apart, rsApart, "Declare LCD_CS2PIN PORTB.7", "Plot 1, 1"},
         4,
         {"LCD_CS2PIN PORTB.7 lies inside the LCD's data lines, PORTB.0 to 7"}},
        // The high byte as the data byte.
        {{ks0108, "Declare LCD_DTPORT PORTBH", "Declare LCD_ENPIN PORTB.10", rsApart, "Cursor 1, 1"},
         4,
         {"LCD_ENPIN PORTB.10 lies inside the LCD's data lines, PORTB.8 to 15"}},
        {{ks0108, "Declare LCD_DTPORT PORTBH", "Dim X As Byte", "X = Pixel 1, 1"}, -1, {}},
        {{ks0108, apart, rsApart, "Cls", "Plot 1, 1", "LcdWrite 0, 0, [1]"}, -1, {}},
        {{ks0108, "Declare LCD_ENPIN PORTB.10", "Declare LCD_RSPIN PORTB.11", "Box 1, 10, 10, 5"}, -1, {}},
        // A character LCD: on the defaults its data is the nibble PORTB.4
        // to 7; with eight lines the byte, and with LCD_DTPIN 0 the low
        // nibble, hold E and RS; single data pins leave the port alone.
        {{"Cls", "Print \"ab\""}, -1, {}},
        {{"Declare LCD_INTERFACE 8", "Dim X As Byte", "Print \"ab\"", "Cls"},
         2,
         {"LCD_ENPIN PORTB.2 lies inside the LCD's data lines, PORTB.0 to 7",
          "LCD_RSPIN PORTB.3 lies inside the LCD's data lines, PORTB.0 to 7"}},
        {{"Declare LCD_DTPIN PORTB.0", "Declare LCD_RSPIN PORTB.5", "Cursor 1, 1"},
         2,
         {"LCD_ENPIN PORTB.2 lies inside the LCD's data lines, PORTB.0 to 3"}},
        {{"Declare LCD_DTPIN PORTB.8", "Print \"ab\""}, -1, {}},
        {{"Declare LCD_INTERFACE 8", "Declare LCD_ENPIN PORTB.9", "Declare LCD_RSPIN PORTB.8", "Print \"ab\""},
         -1,
         {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> program = c.Program;
        // The KS0108 code needs a font supplied by the program, and without this label its absence
        // would add a message of its own. It goes at the end so that the statement indexes in the
        // table stay valid.
        if (c.Program[0] == ks0108) program.push_back("Font_Table:");
        const TBasicResult r = Compile_Saved(program);
        const std::string where = Lines_Text(c.Program);
        // Comparing whole lists also catches a report repeated at a later display statement, or
        // one for a pin that is not in conflict. The assertion ends the test at the first case
        // that differs.
        ASSERT_EQ(r.Messages, c.Messages) << where << Lines_Text(r.ReportLines);
        for (const std::string& report : r.ReportLines)
            EXPECT_EQ(Report_Line_Number(report), std::to_string(c.Statement + 3)) << where << report;
        // Only accepted programs must get through without a failure text; for refused ones nothing
        // is asserted about it.
        if (c.Messages.empty()) {
            EXPECT_TRUE(r.Failure.empty()) << where << r.Failure;
        }
    }
}

TEST_F(LcdText, RoutinesThatTheProgramMustSupply)
{
    // Plot is valid for this display type, so the complaint is about the absent routine and not
    // about the statement.
    const TBasicResult r = Run_Basic({"Declare LCD_TYPE SED", "Plot 1, 2"});
    EXPECT_TRUE(r.Has_Message("'_glcd__plot_' is not written by the library: the program must supply it"))
        << r.Report();
    // At the Plot line: the line a faulty Plot in its place is reported at.
    const TBasicResult faulty = Run_Basic({"Declare LCD_TYPE SED", "Plot 1,"});
    // Both lists are indexed below, so an empty one must stop the test here.
    ASSERT_FALSE(r.ReportLines.empty());
    ASSERT_FALSE(faulty.ReportLines.empty());
    // The part of the report before the asterisks is its position. Taking it from a real syntax
    // error on the same line avoids writing a line number or the position format into the test.
    const std::string at = faulty.ReportLines[0].substr(0, faulty.ReportLines[0].find("***"));
    EXPECT_EQ(r.ReportLines[0].substr(0, at.size()), at) << r.ReportLines[0];

    const TBasicResult t = Run_Basic({"Declare LCD_TYPE T6963", "Toshiba_Command $98, 300"});
    EXPECT_TRUE(t.Has_Message("'send_toshiba__params_'")) << t.Report();

    // The KS0108 print reads the program's font.
    const TBasicResult f = Run_Basic({"Declare LCD_TYPE KS0108", "Print \"A\""});
    EXPECT_TRUE(f.Has_Message("'Font_Table' is not written by the library: the program must supply it")) << f.Report();

    // Supplied by an Asm block: no error.
    const TBasicResult s = Run_Basic({"Declare LCD_TYPE SED", "Goto Main", "Asm", "_glcd__plot_:", "    return",
                                      "EndAsm", "Main:", "Plot 1, 2"});
    // The Goto in this program jumps over the Asm block. Without it execution would run into the
    // routine and reach its return with no call to go back to.
    EXPECT_TRUE(s.Ran()) << s.Report();

    // The input-device and touch functions call routines of the program's
    // own: one it does not define is named at the line of its call (not a
    // link failure), and an Asm block that defines it is taken.
    const struct {
        // The call must be the last line: both the expected line number and the place where the
        // routine is inserted are worked out from the end of the list.
        std::vector<std::string> Lines;
        const char* Routine;
    } devices[] = {
        {{"Dim B As Byte", "B = KEYBOARD_IN"}, "kb__in"},
        {{"Dim B As Byte", "B = MOUSE_IN"}, "mse__in"},
        {{"Dim W As Word", "W = IRIN"}, "ir__in"},
        {{"#Disable RC5IN", "Dim W As Word", "W = RC5IN"}, "__rc5in_"},
        {{"Dim W As Word", "W = TOUCH_READ"}, "_touch__read_"},
    };
    for (const auto& d : devices) {
        const TBasicResult missing = Run_Basic(d.Lines);
        EXPECT_TRUE(missing.Has_Message(std::string("'") + d.Routine +
                                        "' is not written by the library: the program must supply it"))
            << d.Lines.back() << "\n" << missing.Report().substr(0, 500);
        ASSERT_FALSE(missing.ReportLines.empty()) << d.Lines.back();
        EXPECT_EQ(Report_Line_Number(missing.ReportLines[0]), std::to_string(d.Lines.size() + 2)) << d.Lines.back();
        std::vector<std::string> supplied = d.Lines;
        // Inserting before the last line keeps directives and Dim statements in front and places
        // the call after Main, so the jump skips the routine and the call then reaches it. The
        // routine puts 9 in W0 merely to have something to return; the value is not checked.
        supplied.insert(supplied.end() - 1, {"Goto Main", "Asm", std::string(d.Routine) + ":", "    mov.w #9,w0",
                                             "    return", "EndAsm", "Main:"});
        const TBasicResult run = Run_Basic(supplied);
        // Here it is enough that the program builds and runs. The inserted lines have moved the
        // call, so the line number worked out above no longer applies.
        EXPECT_TRUE(run.Ran()) << d.Lines.back() << "\n" << run.Report().substr(0, 1500);
    }
}

} // namespace
