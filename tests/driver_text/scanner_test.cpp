/*
 * Checks the scanner that walks along one program line: single characters, continuation onto the
 * next line, quoted strings, items, separators and the check for leftovers. Set_Scan_Line or
 * Set_Program fills the global line state. The readers then move Column and leave their text in
 * ItemText, while the Peek functions put Column back. Scanning works on an upper-case copy,
 * ScanLine, and SourceLine keeps the text as written. Errors go through the report functions,
 * which write at most one per line, so table tests call SetUp before each case that may fail.
 */
#include <functional>
#include <string>
#include <vector>

#include "text_state.h"

namespace {

class ScannerTest : public TextStateTest {};

// ---- Character readers ------------------------------------------------------

TEST_F(ScannerTest, NextCharSkipsBlanksAndStaysOnTheCharacter)
{
    Set_Scan_Line("ab  cd");
    Column = 2;
    // Column ends on the character returned, not behind it, so a second call would give the same
    // character.
    EXPECT_EQ(Next_Char(), 'C');
    EXPECT_EQ(Column, 4u);

    Column = LineLength;
    EXPECT_EQ(Next_Char(), '\0');
    EXPECT_EQ(Column, LineLength);
    EXPECT_EQ(Peek_Char(), '\0');
}

TEST_F(ScannerTest, BytesOf128AndAboveAreBlanks)
{
    // The literal is split because a hex escape takes in all hex digits that follow, and "B" is
    // one. The byte 01 is skipped like a blank too.
    Set_Scan_Line("A\xE9\xA0\x01" "B");
    Column = 1;
    EXPECT_EQ(Next_Char(), 'B');
    EXPECT_EQ(Column, 4u);

    // Nothing but such blanks left: the blank, on the last of them.
    Set_Scan_Line("A\xE9\xA0", 1);
    EXPECT_EQ(Next_Char(), ' ');
    EXPECT_EQ(Column, 2u);
    // Leftover blanks of this kind still count as the end of the statement.
    EXPECT_TRUE(Next_List_Item());
}

TEST_F(ScannerTest, SkipUnarySignStepsOverMinusAndTilde)
{
    Set_Scan_Line(" -X");
    EXPECT_EQ(Skip_Unary_Sign(), '-');
    EXPECT_EQ(Column, 2u);
    Set_Scan_Line(" ~ X");
    EXPECT_EQ(Skip_Unary_Sign(), '~');
    // Column stands directly behind the sign; the blank after the tilde is not skipped.
    EXPECT_EQ(Column, 2u);
    Set_Scan_Line(" X");
    EXPECT_EQ(Skip_Unary_Sign(), 'X');
    EXPECT_EQ(Column, 1u);
}

TEST_F(ScannerTest, CharacterClasses)
{
    for (const unsigned char c : {'0', '9', '"', '$', '%'})
        EXPECT_TRUE(Is_Literal_Start(c)) << c;
    // Quote, "$" and "%" count as word characters, so Read_Word takes a quoted text with its
    // quotes, where Read_Item reads the string inside.
    for (const unsigned char c : {'a', 'Z', '_', '7', '"', '$', '%'})
        EXPECT_TRUE(Is_Word_Char(c)) << c;
    // Held as int, because 0xC1 and 0xE9 do not fit a signed char.
    for (const int c : std::initializer_list<int>{'#', '~', '.', '-', ' ', 0xC1, 0xE9})
        EXPECT_FALSE(Is_Word_Char(c)) << int(c);
    for (const unsigned char c : {',', ':', ';', '=', '[', ']', '\\'})
        EXPECT_TRUE(Is_Separator(c)) << c;
    for (const int c : std::initializer_list<int>{0, 10, 13, '\'', ':', ';'})
        EXPECT_TRUE(Is_Statement_End(c)) << int(c);
    EXPECT_FALSE(Is_Statement_End(' '));
    for (const unsigned char c : {'+', '-', '*', '/', '&', '^', '|', '<', '>', '='})
        EXPECT_TRUE(Is_Operator_Char(c)) << c;
    EXPECT_FALSE(Is_Operator_Char('~'));
    EXPECT_TRUE(Is_Or_Op('^'));
    EXPECT_TRUE(Is_Blank('\t'));
    // Is_Blank itself says no to 0xA0, although Next_Char passes over such bytes.
    EXPECT_FALSE(Is_Blank(0xA0));
}

// ---- Line continuation ------------------------------------------------------

TEST_F(ScannerTest, PlusBlankUnderscoreContinuesOnTheNextLine)
{
    Set_Program({"A = B + _", "2"});
    // Set to a value other than 0 to show that moving to the next line restarts the count.
    SeparatorCount = 5;
    Column = 7;   // behind the plus sign
    EXPECT_EQ(Next_Char(), '2');
    EXPECT_EQ(LineIndex, 1u);
    EXPECT_EQ(Column, 0u);
    EXPECT_EQ(SeparatorCount, 0u);
    EXPECT_EQ(SourceLine, "2");
}

TEST_F(ScannerTest, UnderscoreBeforeACommentContinuesOnlyWithoutABlank)
{
    Set_Program({"X _'note", "Y"});
    Column = 1;
    EXPECT_EQ(Next_Char(), 'Y');
    EXPECT_EQ(LineIndex, 1u);

    // A blank between underscore and comment makes the underscore an ordinary character, which is
    // returned and not passed over.
    Set_Program({"X _ 'note", "Y"});
    Column = 1;
    EXPECT_EQ(Next_Char(), '_');
    EXPECT_EQ(Column, 2u);
    EXPECT_EQ(LineIndex, 0u);
}

TEST_F(ScannerTest, UnderscoreInsideAnItemDoesNotContinue)
{
    // Directly behind a name the underscore is part of the name; the blank in the second program
    // is what makes it a continuation.
    Set_Program({"GOTO NAME_", "Y"});
    Column = 4;
    Read_Item();
    EXPECT_EQ(ItemText, "NAME_");
    EXPECT_EQ(LineIndex, 0u);

    Set_Program({"GOTO NAME _", "Y"});
    Column = 4;
    Read_Item();
    EXPECT_EQ(ItemText, "NAME");
    EXPECT_EQ(Next_Char(), 'Y');
    EXPECT_EQ(LineIndex, 1u);
}

TEST_F(ScannerTest, ContinuationOnTheLastLineKeepsTheUnderscore)
{
    Set_Program({"A + _"});
    Column = 3;
    EXPECT_EQ(Next_Char(), '_');
    EXPECT_EQ(Column, 4u);
    // LineIndex has moved on although there is no second line, while the text stays that of the
    // last line read.
    EXPECT_EQ(LineIndex, 1u);
    EXPECT_EQ(SourceLine, "A + _");
}

// The expression readers join the next line in the underscore's place: the
// text before it keeps its positions. Column stands behind the underscore.
TEST_F(ScannerTest, JoinedContinuationKeepsThePositionsBeforeIt)
{
    // The underscore at column 9 becomes a blank and the comment is dropped: nine characters, one
    // blank and "b) * 2" give the length 16. Column goes back from 10 to that blank, so positions
    // noted before it stay valid.
    Set_Program({"W = (a + _'note", "b) * 2"});
    SeparatorCount = 3;
    Column = 10;
    ASSERT_TRUE(Join_Continuation_Line());
    EXPECT_EQ(SourceLine, "W = (a +  b) * 2");
    EXPECT_EQ(ScanLine, "W = (A +  B) * 2");
    EXPECT_EQ(LineLength, 16u);
    EXPECT_EQ(Column, 9u);
    EXPECT_EQ(LineIndex, 1u);
    EXPECT_EQ(SeparatorCount, 0u);

    const struct {
        std::vector<std::string> Program;
        uint32_t Column;
    } unchanged[] = {
        {{"W = a + _ 'note", "b"}, 9},   // a blank before the comment
        {{"W = a + _"}, 9},              // no line follows
        {{"W = a + b", "c"}, 9},         // no underscore
    };
    for (const auto& c : unchanged) {
        Set_Program(c.Program);
        Column = c.Column;
        // A copy, because SourceLine is global and the call could change it.
        const std::string line = SourceLine;
        EXPECT_FALSE(Join_Continuation_Line()) << c.Program[0];
        EXPECT_EQ(SourceLine, line) << c.Program[0];
        EXPECT_EQ(Column, c.Column) << c.Program[0];
    }
}

TEST_F(ScannerTest, ContinuationOntoAnEmptyLineStandsAtItsEnd)
{
    // The empty second line is where the scan stops; it does not run on to "B".
    Set_Program({"A + _", "", "B"});
    Column = 3;
    EXPECT_EQ(Next_Char(), '\0');
    EXPECT_EQ(LineIndex, 1u);
    EXPECT_EQ(LineLength, 0u);
    EXPECT_EQ(Column, 0u);
    Read_Item();
    EXPECT_EQ(ItemText, "");
    EXPECT_EQ(Column, 0u);
}

// Whether a line continues its statement, as Next_Char would find it.
TEST_F(ScannerTest, LineContinuesWhereNextCharWouldContinue)
{
    // What stands before the underscore decides. Behind a name or number it belongs to that item,
    // behind a comma or a closing quote it continues the line even without a blank, and inside a
    // literal or a comment it means nothing.
    const struct {
        const char* Line;
        bool Continues;
    } cases[] = {
        {"A = B + _", true},          {"X _'note", true},          {"X _;note", true},
        {"HRSOUT 1,_", true},         {"PRINT \"A\"_", true},       {"_", true},
        {"X _ 'note", false},         {"GOTO NAME_", false},       {"PRINT \"A _\"", false},
        {"X ' note _", false},        {"A = B + _C", false},       {"X = 1.5_", false},
        {"A = B", false},             {"HRSOUT \"_\", _", true},    {"X ; _", false},
        // Mended: an escaped quote does not end the literal around it.
        {"PRINT \"A\\\"\", _", true}, {"PRINT \"A\\\" _", false},
    };
    for (const auto& c : cases) {
        Set_Program({c.Line, "Y"});
        Column = 0;
        EXPECT_EQ(Line_Continues(), c.Continues) << c.Line;
        // The question is answered by looking ahead, so neither the position nor the line may
        // change.
        EXPECT_EQ(Column, 0u) << c.Line;
        EXPECT_EQ(LineIndex, 0u) << c.Line;
    }
}

// ---- Quoted strings ---------------------------------------------------------

struct TQuotedCase {
    const char* Line;
    const char* Item;
    // Counted after escapes are resolved, so "\n" has length 1.
    uint16_t Length;
    int32_t Result;
};

TEST_F(ScannerTest, QuotedStringsAndTheirEscapes)
{
    // A string of one character comes back as its decimal code: "A" gives "65" and the byte E9
    // gives 233 - 256 = -23. An empty string is treated as one character with code 0.
    const TQuotedCase cases[] = {
        {"\"A\"", "65", 1, 1},
        {"\"AB\"", "AB", 2, 2},
        {"\"ab\"", "ab", 2, 2},             // taken as written
        {"\"\"", "0", 1, 1},                // empty string
        {"\"\\x\"", "\\x", 2, 2},           // no escape: both characters
        {"\"a\\\"b\"", "a\"b", 3, 3},
        {"\"\\n\"", "10", 1, 1},
        {"\"\\\\\"", "92", 1, 1},
        {"\"\\N\"", "\\N", 2, 2},           // escapes are lower case only
        {"\"\\r\\t\\b\\f\\a\\v\"", "\r\t\b\f\a\v", 6, 6},
        {"\"\xE9\"", "-23", 1, 1},          // signed 8-bit code
    };
    for (const TQuotedCase& c : cases) {
        Set_Scan_Line(c.Line);
        EXPECT_EQ(Read_Quoted_String(), c.Result) << c.Line;
        EXPECT_EQ(ItemText, c.Item) << c.Line;
        EXPECT_EQ(QuotedStringLength, c.Length) << c.Line;
        EXPECT_TRUE(QuotedStringRead) << c.Line;
    }
    EXPECT_TRUE(MessageLines.empty());
}

// A scan that passes over a literal without reading it ends it where the
// reader does: an escape is one character, an escaped quote closes nothing.
TEST_F(ScannerTest, MeasuredLiteralsEndWhereTheReaderEndsThem)
{
    // End is the index behind the closing quote, or the text length if there is none. Count takes
    // an escape as one character and is 0 for an empty literal, where Read_Quoted_String gives 1.
    const struct {
        const char* Text;
        size_t End;
        uint32_t Count;
        char First;
        bool Closed;
    } cases[] = {
        {"\"AB\" X", 4, 2, 'A', true},         {"\"\" X", 2, 0, '\0', true},
        {"\"A\\\"B\" X", 6, 3, 'A', true},     {"\"\\\\\" X", 4, 1, '\\', true},
        {"\"\\r\"", 4, 1, '\r', true},          {"\"\\x\"", 4, 2, '\\', true},
        {"\"AB", 3, 2, 'A', false},            {"\"AB\\\"", 5, 3, 'A', false},
    };
    for (const auto& c : cases) {
        const TQuotedSpan span = Measure_Quoted_Literal(c.Text, 0);
        EXPECT_EQ(span.End, c.End) << c.Text;
        EXPECT_EQ(span.Count, c.Count) << c.Text;
        EXPECT_EQ(span.First, c.First) << c.Text;
        EXPECT_EQ(span.Closed, c.Closed) << c.Text;
    }
}

// The quoted-string mark belongs to the item last read or peeked: a word
// read after a literal is no literal, and a peeked literal is no word.
TEST_F(ScannerTest, TheQuotedMarkBelongsToTheItemLastRead)
{
    Set_Scan_Line("\"CLS\" CLS");
    Peek_Item();
    EXPECT_EQ(ItemText, "CLS");
    // The text is CLS, but Item_Word gives nothing for a literal, so a quoted word cannot be taken
    // for a command.
    EXPECT_EQ(Item_Word(), "");
    Read_Item();
    EXPECT_TRUE(QuotedStringRead);
    Read_Word();
    EXPECT_EQ(ItemText, "CLS");
    EXPECT_FALSE(QuotedStringRead);
    EXPECT_EQ(Item_Word(), "CLS");
}

TEST_F(ScannerTest, QuotedStringLeavesColumnOnTheNextItem)
{
    Set_Scan_Line("\"AB\"   , X");
    EXPECT_EQ(Read_Quoted_String(), 2);
    EXPECT_EQ(Scan_Char_At(Column), ',');

    Set_Scan_Line("  X");
    // Set beforehand to show that a call which finds no string clears the mark. Blanks are skipped
    // all the same.
    QuotedStringRead = true;
    EXPECT_EQ(Read_Quoted_String(), 0);
    EXPECT_FALSE(QuotedStringRead);
    EXPECT_EQ(Column, 2u);
}

TEST_F(ScannerTest, UnterminatedStringIsReportedAndStaysInTheLine)
{
    Set_Scan_Line("\"ABC");
    EXPECT_EQ(Read_Quoted_String(), 3);
    EXPECT_EQ(ItemText, "ABC");
    EXPECT_EQ(Only_Message(), "End Quote missing from quoted character string");
    // One past the end, as if a closing quote had been there. Next_Char gives '\0' from that
    // position, as the pass 2 case below checks.
    EXPECT_EQ(Column, LineLength + 1);

    // In another pass nothing is written and the scan ends the same way.
    SetUp();
    PassNumber = 2;
    Set_Scan_Line("X = \"AB", 4);
    EXPECT_EQ(Read_Quoted_String(), 2);
    EXPECT_TRUE(MessageLines.empty());
    EXPECT_EQ(Column, LineLength + 1);
    EXPECT_EQ(Next_Char(), '\0');

    // A lone quote at the end of the line.
    SetUp();
    Set_Scan_Line("X = \"", 4);
    Read_Quoted_String();
    EXPECT_EQ(Only_Message(), "End Quote missing from quoted character string");

    // An escaped quote as the last character closes without an error.
    SetUp();
    Set_Scan_Line("\"AB\\\"");
    EXPECT_EQ(Read_Quoted_String(), 3);
    EXPECT_EQ(ItemText, "AB\"");
    EXPECT_TRUE(MessageLines.empty());
}

TEST_F(ScannerTest, ShortQuotedStrings)
{
    Set_Scan_Line("\"\"");
    // The result is 1 for an empty string although QuotedStringLength is 0; Read_Quoted_String
    // sets both to 1.
    EXPECT_EQ(Read_Short_Quoted_String(), 1);
    EXPECT_EQ(QuotedStringLength, 0);
    EXPECT_EQ(ItemText, "0");
    EXPECT_EQ(Column, 2u);

    Set_Scan_Line("\"A\"");
    EXPECT_EQ(Read_Short_Quoted_String(), 1);
    EXPECT_EQ(ItemText, "65");

    Set_Scan_Line("\"a\\nb\\\"c\" , X");   // only the escaped quote is an escape
    EXPECT_EQ(Read_Short_Quoted_String(), 6);
    EXPECT_EQ(ItemText, "a\\nb\"c");
    EXPECT_EQ(Column, 9u);   // directly behind the closing quote

    // This reader does not skip blanks, so Column has to stand on the quote already.
    Set_Scan_Line(" \"A\"", 0);
    EXPECT_EQ(Read_Short_Quoted_String(), 0);
    EXPECT_EQ(Column, 0u);

    const std::string name300(300, 'f');
    Set_Scan_Line("\"" + name300 + "\"");
    EXPECT_EQ(Read_Short_Quoted_String(), 300);
    EXPECT_TRUE(MessageLines.empty());

    const std::string name301(301, 'f');
    Set_Scan_Line("\"" + name301 + "\"");
    // Above 300 characters the result is 20 and no longer the length. The text and
    // QuotedStringLength still hold all 301.
    EXPECT_EQ(Read_Short_Quoted_String(), 20);
    EXPECT_EQ(ItemText, name301);
    EXPECT_EQ(QuotedStringLength, 301);
    EXPECT_EQ(Only_Message(), "Too many characters in the quoted string. Maximum is 300");
}

// ---- Item readers -----------------------------------------------------------

struct TItemCase {
    const char* Line;
    void (*Reader)();
    const char* Item;
    uint32_t ColumnAfter;
};

TEST_F(ScannerTest, ItemReaders)
{
    // The readers differ in what ends an item. Read_Item takes a minus but stops at a point, so
    // "12.5" gives "12"; the dotted readers go on over the point; Read_Raw_Item passes a colon and
    // stops at the comma. Read_Rest_Of_Statement keeps the case and the blank before the comment.
    // The Peek rows end with Column at 0, where they began.
    const TItemCase cases[] = {
        {"abc-def,x", Read_Item, "ABC-DEF", 7},
        {"  ~x#+1", Read_Word, "~X#", 5},
        {"12.5 X", Read_Item, "12", 2},
        {"12.5 X", Read_Dotted_Item, "12.5", 4},
        // The sign of an exponent belongs to the number; any other plus
        // ends the item.
        {"1.5E+2,x", Read_Dotted_Item, "1.5E+2", 6},
        {"-2E+10 x", Read_Dotted_Word, "-2E+10", 6},
        {"1.5e+2)", Peek_Item, "1.5E+2", 0},
        {"1.5E-2+1", Read_Dotted_Item, "1.5E-2", 6},
        {"1.5E+X", Read_Dotted_Item, "1.5E", 4},
        {"X1E+2", Read_Dotted_Item, "X1E", 3},
        {"1.5E+2", Read_Item, "1", 1},
        {"Port.Bit=1", Read_Dotted_Word, "PORT.BIT", 8},
        {"\"Hi\" x", Read_Item, "Hi", 5},
        {"\"HI\" x", Read_Word, "\"HI\"", 4},       // a quote is a word character
        {"a:b,c", Read_Raw_Item, "a:b", 3},
        {"a:b,c", Read_Rest_Of_Statement, "a", 1},
        {"Hello World 'c", Read_Rest_Of_Statement, "Hello World ", 12},
        {"(x)", Read_Item, "", 0},
        {"ab.c d", Peek_Item, "AB.C", 0},
        {"ab1c", Peek_Name, "AB", 0},
        {"$ab_c1", Peek_Name, "$AB_C", 0},
        {"a.b(", Peek_Word, "A.B", 0},
        {"ab: cd", Peek_Rest_Of_Line, "AB: CD", 0},
        {"", Read_Item, "", 0},
        {"", Read_Rest_Of_Statement, "", 0},
    };
    for (const TItemCase& c : cases) {
        Set_Scan_Line(c.Line);
        c.Reader();
        EXPECT_EQ(ItemText, c.Item) << c.Line;
        EXPECT_EQ(Column, c.ColumnAfter) << c.Line;
    }
    EXPECT_TRUE(MessageLines.empty());
}

TEST_F(ScannerTest, WordReadersKeepTheOriginalCase)
{
    Set_Scan_Line("abc-def,");
    Read_Item();
    EXPECT_EQ(ItemOriginalCase, "abc-def");

    // A quoted string leaves the original-case text as it was.
    Set_Scan_Line("\"xy\"");
    // ItemText changes here while ItemOriginalCase does not, so the two can belong to different
    // items after a string.
    Read_Item();
    EXPECT_EQ(ItemText, "xy");
    EXPECT_EQ(ItemOriginalCase, "abc-def");

    // Look-aheads do not touch it.
    Set_Scan_Line("Other");
    Peek_Item();
    EXPECT_EQ(ItemOriginalCase, "abc-def");
}

// ---- Expectations -----------------------------------------------------------

TEST_F(ScannerTest, CommasAndBrackets)
{
    Set_Scan_Line(" ,  X");
    EXPECT_TRUE(Expect_Comma());
    EXPECT_EQ(Column, 4u);

    Set_Scan_Line("X");
    // With 0 the missing comma is only returned as false, and no message is written.
    EXPECT_FALSE(Check_Comma(0));
    EXPECT_TRUE(MessageLines.empty());
    EXPECT_FALSE(Expect_Comma());
    EXPECT_EQ(Only_Message(), "Comma missing, or command terminated incorrectly");

    const struct {
        const char* Line;
        // A std::function, because plain functions and lambdas that pass an argument share this
        // column.
        std::function<bool()> Expect;
        uint32_t ColumnAfter;
        const char* Message;
    } cases[] = {
        {" [1", Expect_Open_Square, 2, ""},
        {"1", Expect_Open_Square, 0, "Square opening bracket '[' missing"},
        {" (", [] { return Check_Open_Paren(1); }, 2, ""},
        {"[", Skip_Open_Paren, 1, ""},
        {"X", [] { return Check_Open_Paren(1); }, 0, "Opening parenthasis missing"},
        {"X", Skip_Open_Paren, 0, ""},
        {" )", [] { return Expect_Close_Paren(1); }, 2, ""},
        {"]", Skip_Close_Paren, 1, ""},
        {"X", [] { return Expect_Close_Paren(1); }, 0, "Closing parenthasis missing"},
        {"X", Skip_Close_Paren, 0, ""},
    };
    for (const auto& c : cases) {
        SetUp();
        Set_Scan_Line(c.Line);
        // The expected result is derived from the other columns: success means no message and a
        // moved Column. Skip_Open_Paren on "X" has no message but stays at 0, so it has to give
        // false.
        EXPECT_EQ(c.Expect(), c.Message[0] == '\0' && c.ColumnAfter > 0) << c.Line;
        EXPECT_EQ(Only_Message(), c.Message) << c.Line;
        // After an error Column is at the end of the line, so ColumnAfter holds just for rows
        // without a message.
        if (c.Message[0] == '\0') {
            EXPECT_EQ(Column, c.ColumnAfter) << c.Line;
        }
    }

    SetUp();
    Set_Scan_Line("A]", 1);
    EXPECT_TRUE(Check_Close_Square(']'));
    Column = LineLength;
    EXPECT_FALSE(Check_Close_Square(']'));
    EXPECT_EQ(Only_Message(), "Square closing bracket ']' missing");
}

TEST_F(ScannerTest, ListSeparators)
{
    // A list may end where the statement ends, without a comma. An index list has to end with its
    // bracket: a colon is refused, and so is a comma directly before the bracket. StandsOn is not
    // checked for refused rows.
    const struct {
        const char* Line;
        bool (*Separator)();
        bool Accepted;
        char StandsOn;
        const char* Message;
    } cases[] = {
        {" ,  X", Next_List_Item, true, 'X', ""},
        {" : X", Next_List_Item, true, ':', ""},
        {" 'c", Next_List_Item, true, '\'', ""},
        {"", Next_List_Item, true, '\0', ""},
        {" X", Next_List_Item, false, '\0', "Comma missing, or command terminated incorrectly"},
        {", ]", Next_Index_Item, false, '\0', "Extra Comma found"},
        {"]", Next_Index_Item, true, ']', ""},
        {", 2", Next_Index_Item, true, '2', ""},
        {":", Next_Index_Item, false, '\0', "Comma missing, or command terminated incorrectly"},
        {", )", Next_Paren_Item, false, '\0', "Extra Comma found"},
        {" )", Next_Paren_Item, true, ')', ""},
        {" +  X", Expect_Plus_Or_End, true, 'X', ""},
        {" : X", Expect_Plus_Or_End, true, ':', ""},
        {" X", Expect_Plus_Or_End, false, '\0', "Plus operand expected"},
    };
    for (const auto& c : cases) {
        SetUp();
        Set_Scan_Line(c.Line);
        EXPECT_EQ(c.Separator(), c.Accepted) << c.Line;
        // The call is counted even when the separator is refused.
        EXPECT_EQ(SeparatorCount, 1u) << c.Line;
        EXPECT_EQ(Only_Message(), c.Message) << c.Line;
        if (c.Accepted) {
            EXPECT_EQ(Scan_Char_At(Column), c.StandsOn) << c.Line;
        }
    }
}

TEST_F(ScannerTest, SeparatorLimits)
{
    const struct {
        bool (*Separator)();
        uint32_t Limit;
        const char* Message;
    } cases[] = {
        {Next_List_Item, 65536, "Command terminated incorrectly"},
        {Next_Index_Item, 1000, "Command terminated incorrectly"},
        {Next_Paren_Item, 1000, "Command terminated incorrectly"},
        {Expect_Plus_Or_End, 65536, "Line terminated incorrectly"},
    };
    for (const auto& c : cases) {
        SetUp();
        // On an empty line the separator is accepted as the end of the statement without Column
        // moving, so a loop that ignores the end would go on forever. The count stops it: the call
        // that reaches the limit still passes and the next one fails.
        Set_Scan_Line("");
        SeparatorCount = c.Limit - 1;
        EXPECT_TRUE(c.Separator());
        EXPECT_TRUE(MessageLines.empty());
        EXPECT_FALSE(c.Separator());
        EXPECT_EQ(Only_Message(), c.Message);
    }
}

// ---- Statement rest and text comparison -------------------------------------

TEST_F(ScannerTest, CheckStatementRest)
{
    // True means something was left over; a comment or a colon after blanks is a proper end.
    Set_Scan_Line("X   'comment", 1);
    EXPECT_FALSE(Check_Statement_Rest());
    Set_Scan_Line("A : B", 1);
    EXPECT_FALSE(Check_Statement_Rest());
    EXPECT_EQ(Scan_Char_At(Column), ':');

    Set_Scan_Line("A X", 1);
    EXPECT_TRUE(Check_Statement_Rest());
    EXPECT_EQ(Only_Message(), "Unrecognised, Illegal or Unresolvable character found 'X '");

    SetUp();
    Set_Scan_Line("A x y:Z", 1);
    EXPECT_TRUE(Check_Statement_Rest());
    // Characters are listed in upper case with a blank after each, up to the colon, and two or
    // more change the message to its plural form.
    EXPECT_EQ(Only_Message(), "Unrecognised, Illegal or Unresolvable characters found 'X Y '");

    SetUp();
    Set_Scan_Line("A X", 1);
    EXPECT_TRUE(Check_Illegal_Characters(2));
    EXPECT_TRUE(MessageLines.empty());
}

TEST_F(ScannerTest, MatchTextAt)
{
    // Positions count from 1, so "AB" is found at 2 in "XAB". An empty text matches up to 4, just
    // behind the last character, and positions of 0 or below never match.
    EXPECT_TRUE(Match_Text_At("AB", "XAB", 2));
    EXPECT_FALSE(Match_Text_At("AB", "XAB", 3));
    EXPECT_FALSE(Match_Text_At("ab", "XAB", 2));
    EXPECT_TRUE(Match_Text_At("", "XAB", 4));
    EXPECT_FALSE(Match_Text_At("", "XAB", 5));
    EXPECT_FALSE(Match_Text_At("X", "XAB", 0));
    EXPECT_FALSE(Match_Text_At("X", "XAB", -3));
}

// ---- Bad input --------------------------------------------------------------

// Every reader of the scanner, started at every column of a line (and past
// its end), stays inside the line; the sanitizer build checks the reads.
TEST_F(ScannerTest, ReadersNeverLeaveTheLine)
{
    const std::vector<std::function<void()>> readers = {
        [] { Next_Char(); }, [] { Peek_Char(); }, [] { Skip_Unary_Sign(); },
        [] { Read_Quoted_String(); }, [] { Read_Short_Quoted_String(); },
        Read_Item, Read_Word, Read_Dotted_Word, Read_Dotted_Item, Read_Rest_Of_Statement, Read_Raw_Item,
        Peek_Item, Peek_Word, Peek_Name, Peek_Rest_Of_Line,
        [] { Check_Comma(1); }, [] { Expect_Open_Square(); }, [] { Check_Close_Square(']'); },
        [] { Check_Open_Paren(1); }, [] { Expect_Close_Paren(1); }, [] { Expect_Plus_Or_End(); },
        [] { Next_List_Item(); }, [] { Next_Index_Item(); }, [] { Next_Paren_Item(); },
        [] { Check_Statement_Rest(); },
    };
    std::string high;
    // These bytes are negative where char is signed, so a table lookup with an unconverted char
    // would read in front of the table.
    for (int c = 128; c < 256; ++c)
        high += static_cast<char>(c);
    const std::vector<std::string> lines = {
        "",
        "\"",
        "\"\\",
        "_",
        "A\"" + std::string(995, 'x'),          // 998 characters, open string
        std::string(998, ','),
        high,
        "\"" + high,
        "X" + high + "_",
    };
    for (const std::string& line : lines) {
        const auto length = static_cast<uint32_t>(line.size());
        std::vector<uint32_t> starts;
        // Lines under 300 characters are tried from each column, and two columns past the end.
        // Longer ones are tried at the start, the middle and the end, which keeps the number of
        // runs down.
        for (uint32_t start = 0; start <= length + 2; ++start)
            if (length < 300 || start < 4 || start + 4 > length || start == length / 2)
                starts.push_back(start);
        for (const uint32_t start : starts) {
            for (const auto& reader : readers) {
                SetUp();
                Set_Scan_Line(line, start);
                reader();
                // The second call starts wherever the first one stopped, which may be behind the
                // end of the line.
                reader();
                // Starts go up to length + 2, and no reader may move Column further than that.
                EXPECT_LE(Column, LineLength + 2) << line.size() << " from " << start;
                EXPECT_LE(MessageLines.size(), 2u);
            }
        }
    }
}

TEST_F(ScannerTest, OverlongLinesAreRefusedAndNotRead)
{
    const std::string long_line(1200, 'A');
    Set_Program({"X = 1 + _", long_line, "Y"});
    const uint32_t before = SourceLineNumber;
    Column = 7;
    EXPECT_EQ(Next_Char(), '_');      // the refused line does not continue the statement
    EXPECT_EQ(LineIndex, 1u);
    // LineLength says 999 while SourceLine still holds the short first line, so a reader that
    // trusted LineLength alone would run past the text. The loop below tries this from many
    // columns.
    EXPECT_EQ(LineLength, 999u);
    // A refused line still counts, so that messages for later lines show the right number.
    EXPECT_EQ(SourceLineNumber, before + 1);
    EXPECT_EQ(Only_Message(), "Line longer than 999 characters");
    // The stale line state is read no further than its own text.
    for (uint32_t start = 0; start < 1002; start += 7) {
        Column = start;
        Read_Rest_Of_Statement();
        Peek_Rest_Of_Line();
        EXPECT_LE(ItemText.size(), SourceLine.size());
    }

    SetUp();
    // The two sides of the limit: 998 characters are read and 999 are refused.
    Set_Program({std::string(998, 'B'), std::string(999, 'C')});
    EXPECT_EQ(LineLength, 998u);
    LineIndex = 1;
    EXPECT_FALSE(Read_Program_Line());
    EXPECT_EQ(Only_Message(), "Line longer than 999 characters");

    SetUp();
    PassNumber = 2;
    Set_Program({std::string(999, 'C')});
    // The line is refused in pass 2 as well, but the message belongs to pass 3.
    EXPECT_TRUE(MessageLines.empty());
}

} // namespace
