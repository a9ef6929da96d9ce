// Programs of String assignments, whole-array assignments, Str and StrN,
// the string functions and the string comparisons with a constant: the
// lines they write, and their effect when run in the simulator.
#include <gtest/gtest.h>

#include "compiler/assign/string_literals.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/library/library_requests.h"
#include "compiler/text/globals.h"
#include "tests/expressions/basic_run.h"
#include "tests/support/compile_state.h"

using namespace exprtest;

namespace {

// One program for Expect_First_Messages, compiled on its own. Message is matched as a fragment of
// the first message, so it need not be the full text, but upper and lower case count.
struct TStringErrorCase {
    std::vector<std::string> Lines;
    std::string Message;   // empty: compiles without a message
};

// Fixture shared by the tests that only inspect the written lines (TEST_F, on the fixture's own
// device) and, through StringRun, by those that run on each family. Its helpers are static where
// they need nothing but a result, so lambdas and free code in the tests can pass them any
// program's result.
class StringProgram : public BasicRun {
protected:
    // Each program's first message holds the case's text (or it has none).
    void Expect_First_Messages(const std::vector<TStringErrorCase>& cases)
    {
        // The checks in this loop do not abort the test, so one wrong case does not hide the ones
        // after it. Each failure is labelled with the program's last line, which is why a case
        // puts the statement under test last.
        for (const TStringErrorCase& c : cases) {
            const TBasicResult r = Run_Basic(c.Lines);
            if (c.Message.empty()) {
                EXPECT_TRUE(r.Messages.empty()) << c.Lines.back() << "\n" << r.Report();
                continue;
            }
            // This must come before Messages[0] is read below, since indexing an empty vector is
            // undefined. ADD_FAILURE with continue records the case and goes on to the next.
            if (r.Messages.empty()) {
                ADD_FAILURE() << "no message for " << c.Lines.back();
                continue;
            }
            // Only the first message counts. Others that follow from the same mistake may change
            // without breaking a case, but a new message raised ahead of the expected one fails
            // it.
            EXPECT_NE(r.Messages[0].find(c.Message), std::string::npos) << c.Lines.back() << ": " << r.Messages[0];
        }
    }
    // The bytes of a variable from its address on.
    static std::string Memory_Bytes(const TBasicResult& r, const std::string& name, size_t count)
    {
        // Raw bytes are read, not a String, so terminators, stale bytes behind them and
        // neighbouring elements stay visible. Expected values that hold a zero must therefore be
        // built with an explicit length, as in std::string("Hi\0", 3).
        std::string out;
        const auto address = static_cast<uint16_t>(r.Machine->symbol(r.Symbol(name)));
        // The sum of address and index is an int, so the cast brings it back to a 16-bit data
        // address before the read.
        for (size_t i = 0; i < count; ++i) out += static_cast<char>(r.Machine->read8(static_cast<uint16_t>(address + i)));
        return out;
    }
    // The lines of a compile from the first line that holds `from` on.
    static TLineList Lines_From(const TLineList& lines, const std::string& from)
    {
        // The match is on part of a line, and the rest of the listing is returned with it. If
        // nothing matches the result is empty, so callers that index into it assert its size
        // first.
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(from) != std::string::npos) return TLineList(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end());
        return {};
    }
    static bool Has_Line(const TLineList& lines, const std::string& line)
    {
        // Compares the whole line, including its four leading spaces, unlike Lines_From. A line
        // that only contains the text does not count.
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
};

// The programs that read text or tables from program memory, or print, run
// on each core family.
using StringRun = OnEachFamily<StringProgram>;
INSTANTIATE_TEST_SUITE_P(Families, StringRun, ::testing::ValuesIn(FamilyDevices()), Family_Device_Name);

// ---- The literal pool -----------------------------------------------------

TLineList Pool_Lines(const std::vector<std::string>& literals)
{
    // Drives the pool directly, without compiling a program. The argument 4 selects a pass in
    // which literals are kept; with 3, as a test below shows, they are counted but not stored.
    // Both resets are needed so that labels start again at str__lb1 for each call.
    Reset_Compile_State(4);
    Reset_Pass_State();
    // The length passed is the size of the text, which suits literals of two or more characters. A
    // single character has to be registered as its decimal code with length 1, so the test for
    // those calls Register_String_Literal itself.
    for (const std::string& text : literals) Register_String_Literal(text, static_cast<uint32_t>(text.size()));
    Write_String_Literals();
    // CodeDataLines is global and the next reset or write changes it. Returning a copy lets a test
    // hold the lines of several pools at once.
    return CodeDataLines;
}

TEST(StringLiteralPool, EqualLiteralsShareOneBlockInOrderOfFirstUse)
{
    // Three registrations take labels 1, 2 and 3. The second "AB" finds the first one's block, so
    // labels 1 and 3 both stand above the same bytes and "Hi" follows with label 2. Each block is
    // two characters, a terminator and one padding byte, and an empty line closes the data.
    EXPECT_EQ(Pool_Lines({"AB", "Hi", "AB"}),
              (TLineList{".global str__lb1", "str__lb1:", ".global str__lb3", "str__lb3:",
                         "    .byte 0x41,0x42,0x00,0x00", ".global str__lb2", "str__lb2:",
                         "    .byte 0x48,0x69,0x00,0x00", ""}));
    // Case counts; no literal, no data at all.
    EXPECT_EQ(Pool_Lines({"ab", "AB"}).size(), 7u);
    // The state is reset again because the pool above still holds its literals. With nothing
    // registered, not even the closing empty line may be written.
    Reset_Compile_State(4);
    Reset_Pass_State();
    Write_String_Literals();
    EXPECT_TRUE(CodeDataLines.empty());
}

TEST(StringLiteralPool, NineValuesToALineAndAnEvenCount)
{
    // Eight characters and the terminator make nine values, which fill one line. The padding byte
    // that brings the count to ten then needs a second .byte line, giving five lines with .global,
    // the label and the closing empty line. Seven characters make eight values, already even, so
    // there is no padding and only four lines.
    const TLineList eight = Pool_Lines({"ABCDEFGH"});
    ASSERT_EQ(eight.size(), 5u);
    EXPECT_EQ(eight[2], "    .byte 0x41,0x42,0x43,0x44,0x45,0x46,0x47,0x48,0x00");
    EXPECT_EQ(eight[3], "    .byte 0x00");
    const TLineList seven = Pool_Lines({"ABCDEFG"});
    ASSERT_EQ(seven.size(), 4u);
    EXPECT_EQ(seven[2], "    .byte 0x41,0x42,0x43,0x44,0x45,0x46,0x47,0x00");
    // One character and the empty literal come as the character's code.
    Reset_Compile_State(4);
    // Each of the three literals below writes .global, its label and one .byte line, so the data
    // sits at indexes 2, 5 and 8. "65" with length 1 becomes 0x41 and a terminator, and "0" with
    // length 1 is the empty literal, a terminator and its padding.
    Reset_Pass_State();
    Register_String_Literal("65", 1);
    Register_String_Literal("0", 1);
    // The byte 0xFF checks that characters are written as unsigned values. Where char is signed, a
    // sign-extended one would print as more than two hex digits.
    Register_String_Literal(std::string("A\xFF"), 2);
    Write_String_Literals();
    EXPECT_EQ(CodeDataLines[2], "    .byte 0x41,0x00");
    EXPECT_EQ(CodeDataLines[5], "    .byte 0x00,0x00");
    EXPECT_EQ(CodeDataLines[8], "    .byte 0x41,0xFF,0x00,0x00");
}

TEST(StringLiteralPool, OnlyTheFinalPassKeepsLiteralsButEveryPassCounts)
{
    // In pass 3 the literal sets the used flag and moves the label counter on, so the next label
    // is str__lb2, yet no label is recorded. The number a literal gets thus does not depend on
    // whether its text is kept in that pass.
    Reset_Compile_State(3);
    Reset_Pass_State();
    Register_String_Literal("AB", 2);
    EXPECT_TRUE(StringLiteralsUsed);
    EXPECT_EQ(Next_String_Literal_Label(), "str__lb2");
    EXPECT_TRUE(StringConstantLabels.empty());
}

// ---- String assignment ----------------------------------------------------

TEST_F(StringProgram, LiteralIsCopiedUnderOneRepeat)
{
    // W12 is the write pointer into the destination. REPEAT #n executes the next instruction n + 1
    // times, so the five characters of "Hello" need #4. The terminator is not part of that copy:
    // the clr.b after it writes it from whatever position W12 has reached.
    const TLineList lines = Lines_From(Compile_Basic({"Dim S As String * 20", "S = \"Hello\""}), "#_s,w12");
    EXPECT_EQ(lines, (TLineList{"    mov.w #_s,w12", "    mov.w #psvpage(str__lb1),w0", "    mov.w w0,psvpag",
                                "    mov.w #psvoffset(str__lb1),w0", "    repeat #4", "    mov.b [w0++],[w12++]",
                                "    clr.b [w12++]"}));
    // With the destination as first operand nothing is copied. The loop only walks W12 along the
    // text until it reads a zero, which leaves W12 one past the terminator. The last move exists
    // for its post-decrement: it steps W12 back so that "AB" overwrites the old terminator.
    const TLineList append = Lines_From(Compile_Basic({"Dim S As String * 20", "S = S + \"AB\""}), "#_s,w12");
    ASSERT_GE(append.size(), 6u);
    EXPECT_EQ(TLineList(append.begin() + 1, append.begin() + 6),
              (TLineList{"1:", "    mov.b [w12++],w2", "    cp0.b w2", "    bra nz,1b", "    mov.b [w12--],w2"}));
}

TEST_P(StringRun, LiteralsAndCharactersRunAgainstTheHost)
{
    // In a String sum a number or a Byte variable adds one character with that code, so 1 and 255
    // are stored as bytes and 69 adds "E". The values 0xFF and 0x80 check that characters above
    // 127 pass through unchanged.
    const TBasicResult r = Run_Basic({
        "Dim S0 As String * 20", "Dim S1 As String * 20", "Dim S2 As String * 20", "Dim S7 As String * 20",
        "Dim S8 As String * 20", "Dim SC As String * 20", "Dim SS As String * 20", "Dim B As Byte",
        "Dim W As Word",
        "S0 = \"xyz\"", "S0 = \"\"", "S1 = \"Q\"", "S2 = \"Hi\"", "S7 = \"ABCDEFG\"", "S8 = \"ABCDEFGH\"",
        "B = 66", "SC = 1 + 255 + \"\xFF\x01z\" + B",
        "SS = \"AB\"", "SS = SS + \"CD\" + 69", "W = 1", "Dim SH As String * 4", "SH = \"\xFF\" + \"\x80\"",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    // Assigning "" after "xyz" writes only the terminator at the front, so the old "y" is still
    // there behind it. The expected text starts with a zero and needs its explicit length.
    EXPECT_EQ(Memory_Bytes(r, "S0", 2), std::string("\0yz", 2).substr(0, 2));
    EXPECT_EQ(r.Machine->string(r.Symbol("S1")), "Q");
    EXPECT_EQ(Memory_Bytes(r, "S2", 3), std::string("Hi\0", 3));
    EXPECT_EQ(Memory_Bytes(r, "S7", 8), std::string("ABCDEFG\0", 8));
    EXPECT_EQ(Memory_Bytes(r, "S8", 9), std::string("ABCDEFGH\0", 9));
    EXPECT_EQ(Memory_Bytes(r, "SC", 7), std::string("\x01\xFF\xFF\x01zB\0", 7));
    EXPECT_EQ(Memory_Bytes(r, "SS", 6), std::string("ABCDE\0", 6));
    EXPECT_EQ(Memory_Bytes(r, "SH", 3), std::string("\xFF\x80\0", 3));
}

// Mended: a quoted literal is text wherever it stands. One that began with
// "[" was taken for an indirect operand (a String got one byte of garbage,
// a sum lost the literal, Str wrote an instruction the assembler refuses);
// one of a single character where a String is expected was taken for the
// number of its code (Left$ gave the digits "120", Len the length of the
// text at that address); an escape in a one-character literal upset the
// expression around it. Each statement assigns one variable, whose String
// (up to its terminator) or value the host expects.
TEST_P(StringRun, QuotedLiteralsAreTextInStringValues)
{
    // One statement and its expected outcome. Text decides both how the variable is declared and
    // how it is checked, and Value is read only when Text is nullptr.
    struct TCase {
        const char* Statement;   // "@" stands for the case's own variable
        const char* Text;        // the String expected; nullptr: a Byte of this value
        uint8_t Value;
    };
    // In a numeric expression a one-character literal counts as its code. "\r" + 1 is 13 + 1 = 14,
    // and 2 * 34 - 92 + 1 is -23, which a Byte holds as 233, hence the + 256. An empty literal
    // counts as 0, so "" + "(" leaves 40.
    const TCase cases[] = {
        {"@ = \"[ok]\"", "[ok]", 0},
        {"@ = \"x\" + \"[y\"", "x[y", 0},
        {"@ = \"LE\" + \"CLS\" + \"STR\"", "LECLSSTR", 0},
        {"@ = \"LEN\"", "LEN", 0},
        {"Str @ = \"[Wx\", 0", "[Wx", 0},
        {"Str @ = \"STR\", \"[\", 0", "STR[", 0},
        {"@ = Left$(\"x\", 1)", "x", 0},
        {"@ = Right$(\"y\", 1)", "y", 0},
        {"@ = Mid$(\"z\", 1, 1)", "z", 0},
        {"@ = Left$(\"[ab\", 2)", "[a", 0},
        {"@ = ToUpper(\"q\")", "Q", 0},
        {"@ = Left$(\"\\t\", 1) + \"!\"", "\t!", 0},
        {"@ = Len(\"c\")", nullptr, 1},
        {"@ = Len(\"\")", nullptr, 0},
        {"@ = Len(\"[ab\")", nullptr, 3},
        {"@ = Len(\"a\\\"b\")", nullptr, 3},
        {"@ = \"\\r\" + 1", nullptr, 14},
        {"@ = 2 * \"\\\"\" - \"\\\\\" + (1)", nullptr, 2 * 34 - 92 + 1 + 256},
        {"@ = \"\" + \"(\"", nullptr, '('},
    };
    std::vector<std::string> program;
    // The index in the variable's name is the index of the case, so the checking loop below can
    // rebuild the name without storing it. Both loops must choose the prefix by the same test on
    // Text.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = (cases[i].Text != nullptr ? "Sv" : "Nv") + std::to_string(i);
        program.push_back("Dim " + name + (cases[i].Text != nullptr ? " As String * 8" : " As Byte"));
        std::string statement = cases[i].Statement;
        // Only the first "@" is replaced, so a statement here must hold exactly one. With none,
        // find gives npos and replace throws std::out_of_range.
        statement.replace(statement.find('@'), 1, name);
        program.push_back(statement);
    }
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].Text != nullptr)
            EXPECT_EQ(r.Machine->string(r.Symbol("Sv" + std::to_string(i)), 9), cases[i].Text) << cases[i].Statement;
        else
            EXPECT_EQ(r.Byte("Nv" + std::to_string(i)), cases[i].Value) << cases[i].Statement;
    }
}

// On the E family DSRPAG pages every data read above 0x8000, RAM included.
// A literal read through the PSV window (into a String, a byte array, a
// String parameter) leaves the page as it found it, so that the variables
// behind a large array, above 0x8000, read as RAM afterwards.
TEST_F(StringProgram, LiteralsLeaveTheDataPageOnTheEFamily)
{
    // The device must be set before Run_Basic, which compiles for it.
    Device = "33EP512MU810";
    // Big takes 30000 bytes, which pushes the variables declared after it above 0x8000. Each way
    // of reading a literal is followed by a read from that upper RAM: C after the String, D after
    // the array and S[4] after the call of Take. A page left switched would make that next read
    // fetch other data.
    const TBasicResult r = Run_Basic({
        "Dim Big[15000] As Word", "Dim S As String * 20", "Dim T As String * 20", "Dim A[8] As Byte",
        "Dim C As Byte", "Dim D As Byte", "Dim K As Byte",
        "Proc Take(P As String * 8)", "  K = P[1]", "EndProc",
        "S = \"Hello\"", "C = S[1]", "T = S + \"!\"", "A = \"xyz\"", "D = A[2]", "Take(\"abc\")", "A[3] = S[4]",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    // These two address checks secure the premise of the test. If the variables came to lie below
    // 0x8000, the value checks would pass whatever the page register held.
    EXPECT_GE(r.Machine->symbol(r.Symbol("S")), 0x8000);
    EXPECT_GE(r.Machine->symbol(r.Symbol("A")), 0x8000);
    EXPECT_EQ(r.Byte("C"), 'e');
    EXPECT_EQ(r.Machine->string(r.Symbol("T")), "Hello!");
    EXPECT_EQ(r.Byte("D"), 'z');
    EXPECT_EQ(r.Byte("K"), 'b');
    // The whole-array assignment stored "xyz" without a terminator, and A[3] then took the "o" of
    // S[4].
    EXPECT_EQ(Memory_Bytes(r, "A", 4), "xyzo");
    // The program is lowered first, so the search for the push and pop does not depend on the case
    // of the listing.
    const std::string text = TBasicResult::Lower(r.Program);
    EXPECT_NE(text.find("push dsrpag"), std::string::npos);
    EXPECT_NE(text.find("pop dsrpag"), std::string::npos);
}

// A Cstr item appends a code-memory text, never past the destination;
// Estr is refused.
TEST_P(StringRun, CstrItemsAppendCodeMemoryText)
{
    // T holds six characters, so "ab" leaves room for four and the code text is cut to "Hell",
    // with the terminator still written. U reaches the same text through a Word that holds the
    // label's address. The Goto keeps execution from running into the Cdata bytes.
    const TBasicResult r = Run_Basic({
        "Dim S As String * 20", "Dim T As String * 6", "Dim U As String * 20", "Dim A As Word",
        "S = \"ab\" + Cstr Txt + \"z\"", "T = \"ab\" + Cstr Txt", "A = Txt", "U = Cstr A", "Goto Past",
        "Txt: Cdata \"Hello World\", 0", "Past:",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Memory_Bytes(r, "S", 15), std::string("abHello Worldz\0", 15));
    EXPECT_EQ(Memory_Bytes(r, "T", 7), std::string("abHell\0", 7));
    EXPECT_EQ(r.Machine->string(r.Symbol("U")), "Hello World");
    EXPECT_TRUE(Run_Basic({"Dim S As String * 9", "S = Estr 0"})
                    .Has_Message("The Estr modifier is not supported with"));
}

// A String assigned to a Word or Dword is copied, ended, into the block
// whose address the variable holds.
TEST_P(StringRun, StringIntoTheBlockAWordPointsAt)
{
    // The order matters: W and D must hold an address before a String is assigned to them, because
    // that assignment writes through the variable and not into it. Buf is filled with "x" first so
    // that the end of the copy can be seen.
    const TBasicResult r = Run_Basic({
        "Dim Buf As String * 10", "Dim Buf2 As String * 10", "Dim S As String * 10", "Dim W As Word",
        "Dim D As Dword", "Buf = \"xxxxxxxx\"", "S = \"hey\"", "W = VarPtr(Buf)", "W = S", "D = VarPtr(Buf2)",
        "D = S",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    // Three characters and the terminator replace the first four bytes, and the two after them are
    // still "x".
    EXPECT_EQ(Memory_Bytes(r, "Buf", 6), std::string("hey\0xx", 6));
    EXPECT_EQ(r.Machine->string(r.Symbol("Buf2")), "hey");
}

TEST_F(StringProgram, ErrorsOfTheStringAssignment)
{
    // The limit is checked over the whole sum and not item by item. For a String * 4, "AB" + "CD"
    // is four characters and fits, while "ABC" + "CD" is five and is refused. A number adds one to
    // the count and Str B\3 adds three.
    const std::string tooMany = "Too many characters for the length of the assignment String";
    const std::vector<TStringErrorCase> cases = {
        // A String of 4 characters has the length 5 (its bytes with the
        // terminator): 5 characters are refused for the length 5, not 6.
        {{"Dim S As String * 4", "S = \"ABCDE\""}, tooMany},
        {{"Dim S As String * 5", "S = \"ABCDE\""}, ""},
        {{"Dim S As String * 4", "S = \"AB\" + \"CD\""}, ""},
        {{"Dim S As String * 4", "S = \"ABC\" + \"CD\""}, tooMany},
        {{"Dim S As String * 4", "S = \"ABCD\" + 65"}, tooMany},
        {{"Dim S As String * 4", "Dim B[9] As Byte", "S = \"AB\" + Str B\\3"}, tooMany},
        {{"Dim S As String * 9", "S = \"AB\" + S"},
         "Cannot use the assignment string as an operand, other than the first operand. Use a temporary string "
         "instead"},
        {{"Dim S As String * 9", "S = 300"}, "Only constant values 0 to 255 allowed within a String"},
        {{"Dim S As String * 9", "S = \"AB\" \"CD\""}, "Plus operand expected"},
        {{"Dim S As String * 9", "S = \"AB\" + Print"}, "Inline Commands not supported at this position"},
        {{"Dim S As String * 9", "Dim A[4] As Word", "S = A"}, "A is an unsupported variable type/value at this position"},
        {{"Dim S As String * 9", "S \"AB\""}, "Assignment operator '=' missing"},
        {{"Dim S As String * 9", "Dim W As Word", "W = Mid$(S, 1, 2)"},
         "MID$ is an unsupported variable type/value at this position"},
    };
    Expect_First_Messages(cases);
}

// ---- Str and StrN -----------------------------------------------------------

TEST_P(StringRun, StrAndStrNRunAgainstTheHost)
{
    // Str writes bytes with no terminator, so A and A4 are filled to their last element. Wider
    // values keep their low byte: WA[2] is 513, or 0x0201, and gives 1, and 300, or 0x012C, gives
    // 0x2C. U copies T before StrN T = 300 overwrites it, so those two statements must keep their
    // order.
    const TBasicResult r = Run_Basic({
        "Dim A[3] As Byte", "Dim A4[4] As Byte", "Dim C[6] As Byte", "Dim C2[6] As Byte", "Dim C3[6] As Byte",
        "Dim B[6] As Byte", "Dim WA[4] As Word", "Dim S As String * 9", "Dim T As String * 9",
        "Dim U As String * 9", "Dim I As Byte", "Dim F As Bit",
        "Str B = 1, 2, 3, 4, 5, 6", "I = 1", "F = 1",
        "Str A = 65, 66, 67", "Str A4 = \"ABC\", 68",
        "Str C = STR B\\2, 9", "Str C2 = STR B", "WA = 0, 0, 513", "Str C3 = B[I + 1], WA[I + 1], F, 300",
        "StrN S = \"ABC\"", "T = \"xyz\"", "Str U = STRN T", "StrN T = 300",
        "S = S + Str B\\3", "Dim Z As String * 4", "Z = \"ab\" + Str B\\0", "Dim V As String * 9", "V = Str B",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Memory_Bytes(r, "A", 3), "ABC");
    EXPECT_EQ(Memory_Bytes(r, "A4", 4), "ABCD");
    EXPECT_EQ(Memory_Bytes(r, "C", 3), std::string("\x01\x02\x09", 3));
    EXPECT_EQ(Memory_Bytes(r, "C2", 6), std::string("\x01\x02\x03\x04\x05\x06", 6));
    EXPECT_EQ(Memory_Bytes(r, "C3", 4), std::string("\x03\x01\x01\x2C", 4));   // B[2], low byte of 513, F, 300
    EXPECT_EQ(Memory_Bytes(r, "S", 7), std::string("ABC\x01\x02\x03\0", 7));
    // A length of 0 in Str B\0 copies nothing, and the terminator follows straight after "ab".
    EXPECT_EQ(Memory_Bytes(r, "Z", 3), std::string("ab\0", 3));
    EXPECT_EQ(Memory_Bytes(r, "V", 7), std::string("\x01\x02\x03\x04\x05\x06\0", 7));
    EXPECT_EQ(Memory_Bytes(r, "U", 4), std::string("xyz\0", 4));
    EXPECT_EQ(Memory_Bytes(r, "T", 2), std::string("\x2C\0", 2));
}

// A float constant as a value item stores its whole part truncated to a
// byte (it was refused: the item was read up to its point).
TEST_P(StringRun, StrAndStrNTakeFloatConstants)
{
    // The fraction is dropped toward zero before the low byte is taken: -2.9 becomes -2, stored as
    // 0xFE, and 300.7 becomes 300, stored as 0x2C. 1.5e2 is 150, or 0x96. F is a variable among
    // the constants, so both ways of storing a float meet in one statement.
    const TBasicResult r = Run_Basic({"Dim Ad[6] As Byte", "Dim Sx As String * 4", "Dim F As Float", "F = 66.7",
                                      "Str Ad = 2.9, 65.5, -2.9, 300.7, F, 1.5e2", "StrN Sx = 65.5"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Memory_Bytes(r, "Ad", 6), std::string("\x02\x41\xFE\x2C\x42\x96", 6));
    EXPECT_EQ(Memory_Bytes(r, "Sx", 2), std::string("A\0", 2));
    // The float counts as one byte of the destination's length.
    EXPECT_TRUE(Run_Basic({"Dim A[2] As Byte", "Str A = 1.5, 2.5, 3.5"})
                    .Has_Message("Too many values for the length of the assignment array"));
    // One value and the terminator that StrN adds fill the two bytes exactly, so this is the
    // largest case that fits.
    EXPECT_TRUE(Run_Basic({"Dim A[2] As Byte", "StrN A = 1.5"}).Messages.empty());
}

// A procedure's value as a value item stores its low byte whatever the
// result's type (a real result truncated, a negative one 0 as from a Float
// variable), among other items; the call keeps the command's write pointer
// (the procedure may run a Str of its own), and a STR$ item converts a
// call's value.
TEST_P(StringRun, StrAndStrNTakeProcedureValues)
{
    // PW and PD add 256 and 65536, which only change bytes above the lowest, so their low byte is
    // the argument itself. PB adds 1: PB(Ix + 1) with Ix = 3 gives 5, PB(-2) gives 254 + 1 = 255,
    // and Ab[PB(0)] reads Ab[1], which is 7. PF(-1.5) gives -3.0, which is stored as 0.
    const struct {
        const char* Item;
        uint8_t Stored;
    } items[] = {
        {"PB(64)", 65},  {"66", 66},          {"PW(67)", 67},  {"PD(68)", 68},    {"PF(34.5)", 69},
        {"PX(35.0)", 70}, {"PS(-72)", 72},    {"PK(1)", 1},    {"PT(9)", 9},      {"PB(Ab[1])", 8},
        {"PW(PB(2))", 3}, {"Ab[PB(0)]", 7},   {"PB(Ix + 1)", 5}, {"PB(-2)", 255}, {"PF(-1.5)", 0},
    };
    // Ad is sized from the table, so the single Str statement built below fills it exactly. Adding
    // an item needs no other change here, but the sources Ab and Ix must keep the values that the
    // table's results rest on.
    std::vector<std::string> lines = {
        "Dim Ad[" + std::to_string(std::size(items)) + "] As Byte", "Dim Ab[3] As Byte", "Dim G[3] As Byte",
        "Dim Sx As String * 4", "Dim Sy As String * 6", "Dim Ix As Byte",
        "Proc PB(Xa As Byte), Byte", "  Result = Xa + 1", "EndProc",
        "Proc PW(Xa As Word), Word", "  Result = Xa + 256", "EndProc",
        "Proc PD(Xa As Dword), Dword", "  Result = Xa + 65536", "EndProc",
        "Proc PF(Xa As Float), Float", "  Result = Xa * 2.0", "EndProc",
        "Proc PX(Xa As Double), Double", "  Result = Xa * 2.0", "EndProc",
        "Proc PS(Xa As SByte), SByte", "  Result = -Xa", "EndProc",
        "Proc PK(Xa As Byte), Bit", "  Result = Xa", "EndProc",
        "Proc PT(Xa As Byte), Byte", "  Str G = 5, 6, 7", "  Result = Xa", "EndProc",
        "Ab[0] = 6", "Ab[1] = 7", "Ab[2] = 8", "Ix = 3"};
    // All items go into one Str statement so that each call stands between other items. A call
    // that disturbed the write pointer would then shift or lose the bytes stored after it.
    std::string str = "Str Ad = ";
    for (size_t k = 0; k < std::size(items); ++k) str += std::string(k > 0 ? ", " : "") + items[k].Item;
    lines.push_back(str);
    lines.push_back("StrN Sx = PW(4)");
    // PW(4) returns 260. As a plain value item above it is cut to its low byte 4, but through Str$
    // the full number is converted to the digits "260".
    lines.push_back("StrN Sy = Str$(Dec PW(4))");
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    const std::string stored = Memory_Bytes(r, "Ad", std::size(items));
    for (size_t k = 0; k < std::size(items); ++k)
        EXPECT_EQ(static_cast<uint8_t>(stored[k]), items[k].Stored) << items[k].Item;
    // PT fills G with a Str of its own in the middle of the outer one. Seeing its three bytes here
    // shows that the inner Str ran and wrote to its own array.
    EXPECT_EQ(Memory_Bytes(r, "G", 3), "\x05\x06\x07");
    EXPECT_EQ(Memory_Bytes(r, "Sx", 2), std::string("\x04\0", 2));
    EXPECT_EQ(Memory_Bytes(r, "Sy", 4), std::string("260\0", 4));
}

TEST_P(StringRun, StrNClosesWithAZeroAndKeepsItsBound)
{
    // The listing is taken from the load of the write pointer to its end, so its last line is the
    // end of the StrN statement.
    const TLineList lines = Lines_From(Compile_Basic({"Dim S As String * 9", "StrN S = \"ABC\""}), "#_s,w12");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "    clr.b [w12++]");
    // StrN into 4 bytes: a copy leaves room for its terminator.
    const TBasicResult r = Run_Basic({"Dim A[4] As Byte", "Dim G[2] As Byte", "Dim B[6] As Byte",
                                      "Dim T As String * 9", "Str B = 1, 2, 3, 4, 5, 6", "Str G = 7, 7",
                                      "StrN A = STR B", "T = \"abcdefg\"", "Str G = 7, 7", "StrN A = STRN T"});
    // In this program the second StrN overwrites what the first one left in A, so only the copy
    // from T is checked: three characters and a zero. G is declared right after A and holds 7, 7
    // so that a byte written past A would show.
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Memory_Bytes(r, "A", 4), std::string("abc\0", 4));
    EXPECT_EQ(Memory_Bytes(r, "G", 2), std::string("\x07\x07", 2));
    // Runs the copy from a byte array alone, since the program above no longer shows its result.
    // Of the six bytes of B three are taken, and the fourth place goes to the terminator.
    const TBasicResult first = Run_Basic({"Dim A[4] As Byte", "Dim G[2] As Byte", "Dim B[6] As Byte",
                                          "Str B = 1, 2, 3, 4, 5, 6", "Str G = 7, 7", "StrN A = STR B"});
    ASSERT_TRUE(first.Ran()) << first.Report();
    EXPECT_EQ(Memory_Bytes(first, "A", 4), std::string("\x01\x02\x03\0", 4));
    EXPECT_EQ(Memory_Bytes(first, "G", 2), std::string("\x07\x07", 2));
    // A STRN copy after a stored byte takes at most the bytes left.
    const TBasicResult after = Run_Basic({"Dim A[4] As Byte", "Dim T As String * 9", "T = \"abcdefg\"",
                                          "Str A = 65, STRN T"});
    // Str, unlike StrN, keeps no room for a terminator. After the 65 three bytes of A are left and
    // all three are filled from T; W2 carries that limit, which the line checked below shows.
    ASSERT_TRUE(after.Ran()) << after.Report();
    EXPECT_EQ(Memory_Bytes(after, "A", 4), "Aabc");
    EXPECT_TRUE(Has_Line(after.Asm, "    mov.w #3,w2"));
}

TEST_F(StringProgram, ErrorsOfStrAndStrN)
{
    // The count covers every item of the statement, and StrN adds one for its terminator. For
    // A[3], "AB" fits under StrN but "ABC" does not, while 1, STR B\2 fits under Str and 1, STR
    // B\3 does not. A procedure call counts as one value.
    const std::string tooMany = "Too many values for the length of the assignment array";
    const std::vector<TStringErrorCase> cases = {
        {{"Dim A[3] As Byte", "Str A = 65, 66, 67, 68"}, tooMany},
        {{"Dim A[3] As Byte", "Str A = 65, \"ABC\""}, tooMany},
        {{"Dim A[3] As Byte", "StrN A = \"ABC\""}, tooMany},
        {{"Dim A[3] As Byte", "StrN A = \"AB\""}, ""},
        {{"Dim A[3] As Byte", "Dim B[9] As Byte", "Str A = STR B\\4"}, tooMany},
        {{"Dim A[3] As Byte", "Dim B[9] As Byte", "Str A = STR B\\0"}, ""},
        {{"Dim A[3] As Byte", "Dim B[9] As Byte", "Str A = 1, STR B\\2"}, ""},
        {{"Dim A[3] As Byte", "Dim B[9] As Byte", "Str A = 1, STR B\\3"}, tooMany},
        {{"Dim A[3] As Byte", "Dim B[9] As Byte", "Str A = STR B\\2, 1, 2"}, tooMany},
        {{"Dim W As Word", "Str W = 1"}, "Assignment variable must be a Byte Array or a String"},
        {{"Dim A[3] As Byte", "Str A 1"}, "Operator missing"},
        {{"Dim A[3] As Byte", "Dim W As Word", "Str A = STR W"}, "Must be a Byte Array or a String variable for Str"},
        {{"Dim A[3] As Byte", "Dim B[9] As Byte", "Dim W As Word", "Str A = STR B\\W"},
         "Must be a constant value for Str length"},
        {{"Dim A[3] As Byte", "Str A = STR"}, "Array name is Missing"},
        {{"Dim A[3] As Byte", "Str A = 1 2"}, "Comma"},
        {{"Dim A[3] As Byte", "StrN A = NOPE"}, "NOPE"},
        {{"Dim A[3] As Byte", "Dim WA[3] As Word", "Str A = WA"}, "Square opening bracket"},
        {{"Proc PB(Xa As Byte), Byte", "Result = Xa", "EndProc", "Dim A[2] As Byte", "Str A = PB(1), PB(2), PB(3)"},
         tooMany},
        {{"Proc PN(Xa As Byte)", "EndProc", "Dim A[2] As Byte", "Str A = PN(1)"}, "Procedure PN has no return value"},
    };
    Expect_First_Messages(cases);
}

// ---- Whole-array assignment -------------------------------------------------

const std::vector<std::string> Array_Sources = {
    "Dim SRC[3] As Byte", "Dim WSRC[2] As Word", "Dim DSRC[2] As Dword", "Dim FA[2] As Float",
    "Dim S As String * 5", "Dim AT[4] As Byte AT 0x1800", "Dim W As Word",
    "SRC = 7, 8, 9", "WSRC = 258, 772", "DSRC = 65541, 131078", "FA = 1.5, 2", "S = \"xy\"",
    "AT = 40, 41, 42, 43", "W = 0x1800",
};

// Puts the shared sources ahead of a test's own lines, so that they are declared and filled before
// use. Their names are taken in every program built this way and must not be declared again.
std::vector<std::string> With_Sources(const std::vector<std::string>& lines)
{
    std::vector<std::string> all = Array_Sources;
    all.insert(all.end(), lines.begin(), lines.end());
    return all;
}

TEST_P(StringRun, ByteAndWordArraysTakeEveryItem)
{
    // The sources have different values in each byte, so a wrong width shows. WSRC[1] is 772, or
    // 0x0304, and gives a Byte 4; DSRC[0] is 65541, or 0x10005, and gives a Byte or Word 5. Each
    // character of "AB" takes an element of its own, so both long lists fill exactly eight
    // elements.
    const TBasicResult r = Run_Basic(With_Sources({
        "Dim BA[8] As Byte", "Dim BB[3] As Byte", "Dim BW[2] As Byte", "Dim BD[2] As Byte", "Dim BS[4] As Byte",
        "Dim BR[3] As Byte",
        "BA = 1, 2.7, \"AB\", SRC[1], WSRC[1], DSRC[0], 1", "BB = SRC", "BW = WSRC", "BD = DSRC",
        "Str BS = 9, 9, 9, 9", "BS = S", "BR = W",
        "Dim WA[8] As Word", "Dim WB[3] As Word", "Dim WS[3] As Word", "Dim WW[2] As Word", "Dim WD[2] As Word",
        "Dim WR[1] As Word",
        "WA = 1000, 2.5, \"AB\", SRC[2], WSRC[0], DSRC[1], 1", "WB = SRC", "WS = 5, 5, 5", "WS = S",
        "WW = WSRC", "WD = DSRC",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Memory_Bytes(r, "BA", 8), std::string("\x01\x02" "AB\x08\x04\x05\x01", 8));
    EXPECT_EQ(Memory_Bytes(r, "BB", 3), std::string("\x07\x08\x09", 3));
    EXPECT_EQ(Memory_Bytes(r, "BW", 2), std::string("\x02\x04", 2));
    EXPECT_EQ(Memory_Bytes(r, "BD", 2), std::string("\x05\x06", 2));
    // A String is copied into a Byte array with its terminator, so the third byte becomes 0 and
    // only the fourth keeps its 9.
    EXPECT_EQ(Memory_Bytes(r, "BS", 4), std::string("xy\0\x09", 4));
    // A Word on the right of a whole-array assignment is used as the address of the source. W
    // holds 0x1800, where AT starts, so BR gets 40, 41 and 42, the codes of "()*".
    EXPECT_EQ(Memory_Bytes(r, "BR", 3), "()*");
    // Words lie in memory low byte first: 1000 is 0x03E8 and reads as E8 03. WSRC[0] keeps both
    // its bytes here, while DSRC[1], 0x20006, is cut to 6.
    EXPECT_EQ(Memory_Bytes(r, "WA", 16), std::string("\xE8\x03\x02\0A\0B\0\x09\0\x02\x01\x06\0\x01\0", 16));
    EXPECT_EQ(Memory_Bytes(r, "WB", 6), std::string("\x07\0\x08\0\x09\0", 6));
    // Into a Word array each character becomes one element, and here the terminator is not stored:
    // the third element keeps its 5, unlike the Byte array above.
    EXPECT_EQ(Memory_Bytes(r, "WS", 6), std::string("x\0y\0\x05\0", 6));
    EXPECT_EQ(Memory_Bytes(r, "WW", 4), std::string("\x02\x01\x04\x03", 4));
    EXPECT_EQ(Memory_Bytes(r, "WD", 4), std::string("\x05\0\x06\0", 4));
}

TEST_P(StringRun, DwordAndFloatArraysTakeEveryItem)
{
    // Signed sources are there to show sign extension into wider elements, and FA, AT through W
    // and DSRC to show which copies take bits as they are. Constants assigned to a Float array are
    // converted, but a Dword array's elements are not.
    const TBasicResult r = Run_Basic(With_Sources({
        "Dim DAR[8] As Dword", "Dim SBA[2] As SByte", "Dim DS[2] As Dword", "Dim DB[3] As Dword", "Dim DW[2] As Dword",
        "Dim DD[2] As Dword", "Dim DF[2] As Dword", "Dim DT[2] As Dword",
        "DAR = 70000, 2.5, \"AB\", SRC[0], WSRC[1], DSRC[1], 1", "SBA = 5, -5", "DS = SBA", "DB = SRC",
        "DW = WSRC", "DD = DSRC", "DF = FA", "DT = S", "Dim DR[1] As Dword", "DR = W", "Dim FR[1] As Float",
        "FR = W", "Dim WSB[2] As Word", "WSB = SBA", "Dim SWA[2] As SWord", "Dim DSW[2] As Dword",
        "SWA = 300, -300", "DSW = SWA",
        "Dim FB[3] As Float", "Dim FC[2] As Float", "Dim FD[2] As Float",
        "FB = 7, 258.0, -1.5", "FC = DSRC", "FD = FA",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    // Reads all bytes up to the end of the wanted element and keeps the last four, so index counts
    // in steps of four bytes whatever the array's type. On a Word array one value therefore covers
    // two elements.
    const auto dword = [&](const std::string& name, uint32_t index) {
        const std::string b = Memory_Bytes(r, name, 4 * (index + 1)).substr(4 * index);
        uint32_t v = 0;
        // Goes from the highest byte down because memory holds the lowest first. The cast to
        // unsigned char stops bytes above 127 from being sign-extended into the bits already
        // collected.
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[static_cast<size_t>(i)]);
        return v;
    };
    const std::vector<uint32_t> da = {70000, 2, 65, 66, 7, 772, 131078, 1};
    for (uint32_t i = 0; i < da.size(); ++i) EXPECT_EQ(dword("DAR", i), da[i]) << i;
    EXPECT_EQ(dword("DS", 0), 5u);
    // This is -5 extended to 32 bits, 0xFFFFFFFB. Without sign extension it would be 251.
    EXPECT_EQ(dword("DS", 1), 4294967291u);
    EXPECT_EQ(dword("DB", 2), 9u);
    EXPECT_EQ(dword("DW", 1), 772u);
    EXPECT_EQ(dword("DD", 1), 131078u);
    // 0x3FC00000 is the bit pattern of 1.5 in single precision: a Float array is copied into
    // Dwords bit for bit, without conversion to 1.
    EXPECT_EQ(dword("DF", 0), 0x3FC00000u);
    EXPECT_EQ(dword("DT", 1), static_cast<uint32_t>('y'));
    // The four bytes at 0x1800 are 40 to 43, or 0x28 to 0x2B, read low byte first. The Float
    // element below gets the same bits, since a copy from an address converts nothing.
    EXPECT_EQ(dword("DR", 0), 0x2B2A2928u);
    EXPECT_EQ(dword("FR", 0), 0x2B2A2928u);
    EXPECT_EQ(dword("WSB", 0), 0xFFFB0005u);   // two words: 5 and -5
    EXPECT_EQ(dword("DSW", 0), 300u);
    EXPECT_EQ(dword("DSW", 1), 0xFFFFFED4u);
    EXPECT_EQ(dword("FB", 0), 0x40E00000u);   // 7.0
    EXPECT_EQ(dword("FB", 1), 0x43810000u);   // 258.0
    EXPECT_EQ(dword("FB", 2), 0xBFC00000u);   // -1.5
    // The Float elements hold the plain bits of DSRC, so 131078 is read back as an integer. The
    // constants in FB, in contrast, were turned into floating-point patterns.
    EXPECT_EQ(dword("FC", 1), 131078u);
    EXPECT_EQ(dword("FD", 0), 0x3FC00000u);
    EXPECT_EQ(dword("FD", 1), 0x40000000u);
}

TEST_F(StringProgram, LongArrayCopiesLeaveTheRepeat)
{
    Device = "33EP512MU810";
    // (the source address in a Word: one array of each size fits the RAM)
    const TLineList repeat = Compile_Basic({"Dim A[16384] As Byte", "Dim W As Word", "A = W"});
    // REPEAT runs its instruction once more than its count, so 16384 bytes need #16383.
    EXPECT_TRUE(Has_Line(repeat, "    repeat #16383"));
    const TLineList call = Compile_Basic({"Dim A[20000] As Byte", "Dim W As Word", "A = W"});
    // For 20000 bytes the count goes to a library routine in W2, as it is and not reduced by one.
    // A Str copy of the same length is written as a counted loop instead, which another test below
    // checks.
    EXPECT_TRUE(Has_Line(call, "    mov.w #20000,w2"));
    EXPECT_TRUE(Has_Line(call, "    call __load_ram_to_ram"));
    EXPECT_FALSE(Has_Line(call, "    repeat #19999"));
}

TEST_F(StringProgram, ErrorsOfTheWholeArrayAssignment)
{
    // This text ends in "Array", while the one for Str and StrN ends in "array". The comparison is
    // case-sensitive, so the two must not be merged. A whole-array assignment counts no
    // terminator, hence "ABC" fits into A[3].
    const std::string tooMany = "Too many values for the length of the assignment Array";
    const std::vector<TStringErrorCase> cases = {
        {{"Dim A[3] As Byte", "A = \"ABCD\""}, tooMany},
        {{"Dim A[3] As Byte", "A = \"ABC\""}, ""},
        {{"Dim A[3] As Byte", "A = 1, \"ABC\""}, tooMany},
        {{"Dim A[3] As Byte", "A = 1, 2, 3, 4"}, tooMany},
        {{"Dim F[3] As Float", "F = \"AB\""}, "Cannot load a Float array with a quoted string of constants"},
        {{"Dim F[3] As Float", "Dim S As String * 3", "F = S"}, "Cannot load a Float array with a String's contents"},
        {{"Dim F[3] As Float", "Dim A[3] As Byte", "A = F"}, "Cannot load a Byte array with a Float array's contents"},
        {{"Dim A[3] As Byte", "A 1"}, "Operator missing"},
        {{"Dim A[3] As Byte", "A = 1 2"}, "Comma"},
        {{"Dim A[3] As Byte", "Dim T As Bit", "A = T"}, "T is an unsupported variable type/value"},
    };
    Expect_First_Messages(cases);
}

// ---- String functions -------------------------------------------------------

TEST_F(StringProgram, LeftOfARamStringCopiesInPlace)
{
    // The source address is pushed while the count is worked out in W0, then popped into W4. The
    // loop ends either at a zero in the source, before it is stored, or when the count runs out.
    // Both ways meet at label 2, where the terminator is written once.
    const TLineList lines = Lines_From(Compile_Basic({"Dim S As String * 9", "Dim T As String * 9", "S = Left$(T, 3)"}),
                                       "#_s,w12");
    EXPECT_EQ(lines, (TLineList{"    mov.w #_s,w12", "    mov.w #_t,w0", "    mov.w w0,[w15++]", "    mov.w #3,w0",
                                "    pop.w w4", "1:", "    mov.b [w4++],w3", "    cp0.b w3", "    bra z,2f",
                                "    mov.b w3,[w12++]", "    dec.w w0,w0", "    bra nz,1b", "2:", "    clr.b [w12++]"}));
    EXPECT_FALSE(LibraryRequests.leftstring__RAM_out || LibraryRequests.leftstring__code_memory);
    // A String changed into itself has its own routine, which works in place, so no terminator is
    // written afterwards. Both request flags come out set, the one for the in-place entry and the
    // one for the ordinary routine.
    const TLineList upper = Compile_Basic({"Dim S As String * 9", "S = ToUpper(S)"});
    EXPECT_TRUE(Has_Line(upper, "    call __toupper__self_ram"));
    EXPECT_FALSE(Has_Line(upper, "    clr.b [w12++]"));
    EXPECT_EQ(LibraryRequests.toupper__self_RAM, 1);
    EXPECT_EQ(LibraryRequests.toupper__RAM, 1);
    // Here W12 carries the address of the String to be measured and not a write pointer, because
    // the destination is a Word.
    const TLineList len = Compile_Basic({"Dim S As String * 9", "Dim W As Word", "W = Len(S)"});
    const TLineList call = Lines_From(len, "#_s,w12");
    ASSERT_GE(call.size(), 2u);
    EXPECT_EQ(call[1], "    call __length_ram_string_");
    EXPECT_EQ(LibraryRequests.length_RAM_String, 1);
}

TEST_F(StringProgram, OtherFunctionsCallTheirRoutines)
{
    // The source address and the start go onto the stack while the count is worked out in W0. They
    // come off in reverse order, start 2 into W1 and address into W4, which is how the routine is
    // given them. Changing one push means changing both pops.
    const TLineList mid = Lines_From(
        Compile_Basic({"Dim S As String * 9", "Dim T As String * 9", "S = Mid$(T, 2, 3)"}), "#_s,w12");
    EXPECT_EQ(mid, (TLineList{"    mov.w #_s,w12", "    mov.w #_t,w0", "    mov.w w0,[w15++]", "    mov.w #2,w0",
                              "    mov.w w0,[w15++]", "    mov.w #3,w0", "    pop.w w1", "    pop.w w4",
                              "    call __midstring__ram", "    clr.b [w12++]"}));
    EXPECT_EQ(LibraryRequests.midstring__RAM, 1);
    // A literal as a function's source is read from code memory by table offset. Its text is kept
    // as a list of decimal codes ending in 0, in StringConstantValues, separate from the .byte
    // blocks of the literal pool.
    const TLineList right = Compile_Basic({"Dim S As String * 9", "S = Right$(\"Hello\", 2)"});
    EXPECT_TRUE(Has_Line(right, "    call __rightstring__code_memory"));
    EXPECT_TRUE(Has_Line(right, "    mov.w #tbloffset(str__lb1),w0"));
    EXPECT_EQ(StringConstantValues, (TLineList{"72,101,108,108,111,0"}));
    // With another item after it, Trim(S) into S takes the ordinary RAM routine with W4 as its
    // source, and the statement writes its own terminator after the "!".
    const TLineList trim = Compile_Basic({"Dim S As String * 9", "S = Trim(S) + \"!\""});
    EXPECT_TRUE(Has_Line(trim, "    mov.w #_s,w4"));
    EXPECT_TRUE(Has_Line(trim, "    call __trim__ram"));
    EXPECT_TRUE(Has_Line(trim, "    clr.b [w12++]"));
    // A copy above what one Repeat counts is a counted loop.
    Device = "33EP512MU810";
    const TLineList loop = Lines_From(Compile_Basic({"Dim A[20000] As Byte", "Str A = STR A\\20000"}), "#20000,w2");
    EXPECT_EQ(loop, (TLineList{"    mov.w #20000,w2", "1:", "    mov.b [w0++],[w12++]", "    dec.w w2,w2",
                               "    bra nz,1b", "2:"}));
}

TEST_P(StringRun, LeftCountsRunAgainstTheHost)
{
    // T has five characters, so the loop below covers each count from one up to the whole text.
    // N[I + 1] with I = 1 reads N[2], the only element that is not 0, so a wrong index would show
    // as a missing "He".
    std::vector<std::string> lines = {"Dim T As String * 9", "Dim Z As Byte", "Dim I As Byte", "Dim N[4] As Byte",
                                      "Dim W As Word", "Dim LB As Byte", "Dim SZ As String * 9",
                                      "Dim SX As String * 9", "T = \"Hello\"", "Z = 0", "I = 1", "N = 0, 0, 2, 0"};
    for (int k = 1; k <= 5; ++k) {
        lines.push_back("Dim S" + std::to_string(k) + " As String * 9");
        lines.push_back("S" + std::to_string(k) + " = Left$(T, " + std::to_string(k) + ")");
    }
    // A count of 0 copies nothing; a count read through an index
    // expression (which uses W12) still appends at the write pointer.
    lines.insert(lines.end(), {"SZ = \"ab\" + Left$(T, Z) + \"c\"", "SX = \"ab\" + Left$(T, N[I + 1]) + \"c\"",
                               "W = Len(\"Hello\")", "LB = Len(\"Hi\")"});
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(r.Machine->string(r.Symbol("S" + std::to_string(k))), std::string("Hello").substr(0, static_cast<size_t>(k)));
    // The loop listed for a constant count stores a character before it first tests the count, so
    // a count of 0 that reached it would copy text. The result "abc" shows that nothing was copied
    // and that "c" follows "ab" directly.
    EXPECT_EQ(r.Machine->string(r.Symbol("SZ")), "abc");
    EXPECT_EQ(r.Machine->string(r.Symbol("SX")), "abHec");
    EXPECT_EQ(r.Word("W"), 5);
    EXPECT_EQ(r.Byte("LB"), 2);
}

// Len through the dispatcher into a String destination (as a procedure's
// String parameter would take it): error 42, the call written, true.
TEST_F(StringProgram, LenRefusesAStringDestination)
{
    // This compile is needed only for its effect on the globals: it leaves T and W in the variable
    // table for the direct calls below. The empty message list is checked so that the later
    // comparison sees only what the dispatcher adds.
    Compile_Basic({"Dim T As String * 4", "Dim W As Word"});
    ASSERT_TRUE(Messages().empty());
    // From here the test sets up by hand what a compile would provide: the pass, the line, its
    // upper-case twin for scanning, its length and the reading position. The two lines must match
    // character for character, since one Column serves both.
    PassNumber = 3;
    SourceLine = "Len(T) + 1";
    ScanLine = "LEN(T) + 1";
    LineLength = static_cast<uint32_t>(SourceLine.size());
    Column = 0;
    // Preset so that the check after the call can show that the refused function left the
    // operand's type as it was.
    CurrentOperand.TypeCode = tcByte;
    EXPECT_TRUE(Dispatch_Builtin_Function("LEN", 0, tcString, "_s", 0));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Inappropriate operation for a String type variable"});
    EXPECT_EQ(CurrentOperand.TypeCode, tcByte);
    EXPECT_EQ(LibraryRequests.length_RAM_String, 1);
    // The reading position goes back to the start of the line before the second call. PRINT is not
    // one of the built-in functions, so the dispatcher answers false and leaves the name to its
    // caller.
    Column = 0;
    EXPECT_FALSE(Dispatch_Builtin_Function("PRINT", 0, tcWord, "_w", 0));
}

TEST_F(StringProgram, ErrorsOfTheStringFunctions)
{
    // An argument may be missing at any place, including one made of spaces only, and must be
    // reported as missing before the next one is read. Len gives a number and is refused as a
    // String item. The HSerOut case reaches the same check from outside an assignment.
    const std::vector<TStringErrorCase> cases = {
        {{"Dim S As String * 9", "Dim T As String * 9", "S = Left$(Print, 2)"}, "Inline Commands not supported"},
        {{"Dim S As String * 9", "Dim T As String * 9", "S = Left$(T 2)"}, "Comma missing"},
        {{"Dim S As String * 9", "Dim F As Float", "S = ToUpper(F)"}, "F is an unsupported variable type/value"},
        {{"Dim S As String * 9", "Dim T As String * 9", "S = Len(T)"}, "Inline Commands not supported"},
        // An argument left out is missing, also before a count is read.
        {{"Dim S As String * 9", "S = Left$(,2)"}, "Item is Missing"},
        {{"Dim S As String * 9", "S = Left$(S,)"}, "Item is Missing"},
        {{"Dim S As String * 9", "S = Right$( , 2)"}, "Item is Missing"},
        {{"Dim S As String * 9", "S = Mid$(S,,2)"}, "Item is Missing"},
        {{"Dim S As String * 9", "S = Mid$(S,1,)"}, "Item is Missing"},
        {{"Dim S As String * 9", "S = ToUpper()"}, "Item is Missing"},
        {{"Dim S As String * 9", "Dim W As Word", "W = Len()"}, "Item is Missing"},
        {{"Dim S As String * 9", "HSerOut [Left$(,2)]"}, "Item is Missing"},
    };
    Expect_First_Messages(cases);
}

// ---- String comparisons -----------------------------------------------------

TEST_P(StringRun, ComparisonsWithAConstantRunAgainstTheHost)
{
    // One String variable, one constant as it is written in the program, and whether the two are
    // equal. Each case is tried in five forms by the loop below.
    struct TCase {
        std::string String, Constant;
        bool Equal;
    };
    // S0 holds "" with a stale "y" behind its terminator; 321 has the low
    // byte of "A" but is no character.
    const std::vector<TCase> cases = {
        {"S0", "\"\"", true},  {"S0", "\"y\"", false}, {"S1", "\"A\"", true}, {"S1", "65", true},
        {"S1", "\"\"", false}, {"S1", "321", false},   {"S1", "\"B\"", false}, {"S2", "\"A\"", false},
        {"SF", "255", true},   {"S0", "0", true},
    };
    // S0 gets "xy" and then "" so that a stale "y" lies behind its terminator; a comparison that
    // looked at the second byte first would go wrong. S2 holds "AB" so that a constant equal to
    // its first character only must count as different.
    std::vector<std::string> lines = {"Dim S0 As String * 4", "Dim S1 As String * 4", "Dim S2 As String * 4",
                                      "Dim SF As String * 4", "Dim W As Word", "S0 = \"xy\"", "S0 = \"\"",
                                      "S1 = \"A\"", "S2 = \"AB\"", "SF = 255", "W = 1"};
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string n = std::to_string(i), s = cases[i].String, c = cases[i].Constant;
        // RA and RB test equality with the constant on the right and on the left, and RC tests
        // inequality. RD and RE join the comparison to W = 1 with And, so it has to yield a truth
        // value and not just a jump. W is 1 throughout, so that part never decides the result.
        for (const char* kind : {"RA", "RB", "RC", "RD", "RE"}) lines.push_back("Dim " + std::string(kind) + n + " As Byte");
        lines.push_back("If " + s + " = " + c + " Then RA" + n + " = 1");
        lines.push_back("If " + c + " = " + s + " Then RB" + n + " = 1");
        lines.push_back("If " + s + " <> " + c + " Then RC" + n + " = 1");
        lines.push_back("If " + s + " = " + c + " And W = 1 Then RD" + n + " = 1");
        lines.push_back("If " + c + " <> " + s + " And W = 1 Then RE" + n + " = 1");
    }
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string n = std::to_string(i);
        // For RC and RE, which use <>, the expected value is the opposite, 1 - eq.
        const uint8_t eq = cases[i].Equal ? 1 : 0;
        const std::string what = cases[i].String + " with " + cases[i].Constant;
        EXPECT_EQ(r.Byte("RA" + n), eq) << what;
        EXPECT_EQ(r.Byte("RB" + n), eq) << what;
        EXPECT_EQ(r.Byte("RC" + n), 1 - eq) << what;
        EXPECT_EQ(r.Byte("RD" + n), eq) << what;
        EXPECT_EQ(r.Byte("RE" + n), 1 - eq) << what;
    }
}

TEST_F(StringProgram, TruthValueWithAConstantAsListed)
{
    // A one-character constant is compared without a routine: the first byte must be 65 and the
    // next one 0. Any difference leads to label 1, which sets W0 to 0 and jumps over the
    // instruction at label 2 that sets it to 1.
    const TLineList lines = Lines_From(
        Compile_Basic({"Dim S As String * 4", "Dim W As Word", "Dim R As Byte", "If S = \"A\" And W = 1 Then R = 1"}),
        "#65,w1");
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(TLineList(lines.begin(), lines.begin() + 10),
              (TLineList{"    mov.w #65,w1", "    mov.w #_s,w0", "    cp.b w1,[w0++]", "    bra nz,1f", "    cp0.b [w0]",
                         "    bra z,2f", "1:", "    mov.w #0,w0", "    bra $+4", "2:"}));
    EXPECT_EQ(lines[10], "    mov.w #1,w0");
}

TEST_P(StringRun, RoutineComparisonsLoadW6ThenW4)
{
    // The right-hand String goes into W6 and the left-hand one into W4. With a literal the
    // variable is in W6 and the literal's table offset in W4, so the registers follow the kind of
    // operand there and not its side.
    const TLineList equal = Lines_From(Compile_Basic({"Dim S As String * 4", "Dim T As String * 4", "Dim R As Byte",
                                                      "If S = T Then R = 1"}),
                                       "#_t,w6");
    ASSERT_GE(equal.size(), 4u);
    // If jumps past its statement when the strings differ: the jump on a
    // clear Z flag (the optimiser's form of the jump on a bit).
    EXPECT_EQ(TLineList(equal.begin(), equal.begin() + 3),
              (TLineList{"    mov.w #_t,w6", "    mov.w #_s,w4", "    call __string_string_comparison"}));
    // Only the start of the line is compared, because the label that follows it is generated.
    EXPECT_TRUE(equal[3].starts_with("    nop;__use__tgoto 0,status,1,")) << equal[3];
    EXPECT_EQ(LibraryRequests.string_string_comparison, 1);
    const TLineList literal = Compile_Basic({"Dim S As String * 4", "Dim W As Word", "Dim R As Byte",
                                             "If S <> \"Ab\" And W = 1 Then R = 1"});
    EXPECT_TRUE(Has_Line(literal, "    call __code_string_comparison_ne"));
    EXPECT_TRUE(Has_Line(literal, "    mov.w #_s,w6"));
    EXPECT_TRUE(Has_Line(literal, "    mov.w #tbloffset(str__lb1),w4"));
    EXPECT_EQ(LibraryRequests.code_string_comparison_ne, 1);
    EXPECT_EQ(StringConstantValues, (TLineList{"65,98,0"}));
    // The comparison routines used here answer equal or different only, so an order such as S < T
    // is refused with a message.
    const TBasicResult less =
        Run_Basic({"Dim S As String * 4", "Dim T As String * 4", "Dim R As Byte", "If S < T Then R = 1"});
    ASSERT_FALSE(less.Messages.empty());
    EXPECT_EQ(less.Messages[0], "Unknown or Unsupported Comparison");
}

// A Symbol alias of a String takes the String's length, whatever array a Dim
// before it declared: its element names went only as far as that array's
// length.
TEST_F(StringProgram, StringAliasAfterAnArrayTakesTheStringsLength)
{
    // The array of three elements stands between the String and its alias on purpose. S4[9] is the
    // last of the String's ten characters, far beyond what three elements would have given the
    // alias.
    const TBasicResult r = Run_Basic({"Dim S1 As String * 10", "Dim A[3] As Byte", "Symbol S4 = S1",
                                      "S4 = \"0123456789\"", "A[0] = S4[9]"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    // Element names count from 1, so index 9 is S4_10, and it must lead to the tenth byte of S1.
    // The index is asserted not to be negative before the cast, since a name that is not found
    // would otherwise become a huge unsigned index.
    const int32_t index = Find_Var_Index("S4_10");
    ASSERT_GE(index, 0);
    EXPECT_EQ(VariableTable[static_cast<size_t>(index)].AsmName, "S1_10");
    EXPECT_EQ(r.Byte("A"), '9');
}

}  // namespace
