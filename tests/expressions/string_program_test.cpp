// Programs of String assignments, whole-array assignments, Str and StrN,
// the string functions and the string comparisons with a constant: the
// lines they write, and their effect when run in the simulator.
#include <gtest/gtest.h>

#include "compiler/assign/string_literals.h"
#include "compiler/library/library_requests.h"
#include "compiler/text/globals.h"
#include "tests/expressions/basic_run.h"
#include "tests/support/compile_state.h"

using namespace exprtest;

namespace {

class StringProgram : public BasicRun {
protected:
    // The bytes of a variable from its address on.
    static std::string Memory_Bytes(const TBasicResult& r, const std::string& name, size_t count)
    {
        std::string out;
        const auto address = static_cast<uint16_t>(r.Machine->symbol(r.Symbol(name)));
        for (size_t i = 0; i < count; ++i) out += static_cast<char>(r.Machine->read8(static_cast<uint16_t>(address + i)));
        return out;
    }
    // The lines of a compile from the first line that holds `from` on.
    static TLineList Lines_From(const TLineList& lines, const std::string& from)
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(from) != std::string::npos) return TLineList(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end());
        return {};
    }
    static bool Has_Line(const TLineList& lines, const std::string& line)
    {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
};

// ---- The literal pool -----------------------------------------------------

TLineList Pool_Lines(const std::vector<std::string>& literals)
{
    Reset_Compile_State(4);
    Reset_Pass_State();
    for (const std::string& text : literals) Register_String_Literal(text, static_cast<uint32_t>(text.size()));
    Write_String_Literals();
    return CodeDataLines;
}

TEST(StringLiteralPool, EqualLiteralsShareOneBlockInOrderOfFirstUse)
{
    EXPECT_EQ(Pool_Lines({"AB", "Hi", "AB"}),
              (TLineList{".global str__lb1", "str__lb1:", ".global str__lb3", "str__lb3:",
                         "    .byte 0x41,0x42,0x00,0x00", ".global str__lb2", "str__lb2:",
                         "    .byte 0x48,0x69,0x00,0x00", ""}));
    // Case counts; no literal, no data at all.
    EXPECT_EQ(Pool_Lines({"ab", "AB"}).size(), 7u);
    Reset_Compile_State(4);
    Reset_Pass_State();
    Write_String_Literals();
    EXPECT_TRUE(CodeDataLines.empty());
}

TEST(StringLiteralPool, NineValuesToALineAndAnEvenCount)
{
    const TLineList eight = Pool_Lines({"ABCDEFGH"});
    ASSERT_EQ(eight.size(), 5u);
    EXPECT_EQ(eight[2], "    .byte 0x41,0x42,0x43,0x44,0x45,0x46,0x47,0x48,0x00");
    EXPECT_EQ(eight[3], "    .byte 0x00");
    const TLineList seven = Pool_Lines({"ABCDEFG"});
    ASSERT_EQ(seven.size(), 4u);
    EXPECT_EQ(seven[2], "    .byte 0x41,0x42,0x43,0x44,0x45,0x46,0x47,0x00");
    // One character and the empty literal come as the character's code.
    Reset_Compile_State(4);
    Reset_Pass_State();
    Register_String_Literal("65", 1);
    Register_String_Literal("0", 1);
    Register_String_Literal(std::string("A\xFF"), 2);
    Write_String_Literals();
    EXPECT_EQ(CodeDataLines[2], "    .byte 0x41,0x00");
    EXPECT_EQ(CodeDataLines[5], "    .byte 0x00,0x00");
    EXPECT_EQ(CodeDataLines[8], "    .byte 0x41,0xFF,0x00,0x00");
}

TEST(StringLiteralPool, OnlyTheFinalPassKeepsLiteralsButEveryPassCounts)
{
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
    const TLineList lines = Lines_From(Compile_Basic({"Dim S As String * 20", "S = \"Hello\""}), "#_s,w12");
    EXPECT_EQ(lines, (TLineList{"    mov.w #_s,w12", "    mov.w #psvpage(str__lb1),w0", "    mov.w w0,psvpag",
                                "    mov.w #psvoffset(str__lb1),w0", "    repeat #4", "    mov.b [w0++],[w12++]",
                                "    clr.b [w12++]"}));
    const TLineList append = Lines_From(Compile_Basic({"Dim S As String * 20", "S = S + \"AB\""}), "#_s,w12");
    ASSERT_GE(append.size(), 6u);
    EXPECT_EQ(TLineList(append.begin() + 1, append.begin() + 6),
              (TLineList{"1:", "    mov.b [w12++],w2", "    cp0.b w2", "    bra nz,1b", "    mov.b [w12--],w2"}));
}

TEST_F(StringProgram, LiteralsAndCharactersRunAgainstTheHost)
{
    const TBasicResult r = Run_Basic({
        "Dim S0 As String * 20", "Dim S1 As String * 20", "Dim S2 As String * 20", "Dim S7 As String * 20",
        "Dim S8 As String * 20", "Dim SC As String * 20", "Dim SS As String * 20", "Dim B As Byte",
        "Dim W As Word",
        "S0 = \"xyz\"", "S0 = \"\"", "S1 = \"Q\"", "S2 = \"Hi\"", "S7 = \"ABCDEFG\"", "S8 = \"ABCDEFGH\"",
        "B = 66", "SC = 1 + 255 + \"\xFF\x01z\" + B",
        "SS = \"AB\"", "SS = SS + \"CD\" + 69", "W = 1",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Memory_Bytes(r, "S0", 2), std::string("\0yz", 2).substr(0, 2));
    EXPECT_EQ(r.Machine->string(r.Symbol("S1")), "Q");
    EXPECT_EQ(Memory_Bytes(r, "S2", 3), std::string("Hi\0", 3));
    EXPECT_EQ(Memory_Bytes(r, "S7", 8), std::string("ABCDEFG\0", 8));
    EXPECT_EQ(Memory_Bytes(r, "S8", 9), std::string("ABCDEFGH\0", 9));
    EXPECT_EQ(Memory_Bytes(r, "SC", 7), std::string("\x01\xFF\xFF\x01zB\0", 7));
    EXPECT_EQ(Memory_Bytes(r, "SS", 6), std::string("ABCDE\0", 6));
}

struct TStringErrorCase {
    std::vector<std::string> Lines;
    std::string Message;   // empty: compiles without a message
};

TEST_F(StringProgram, ErrorsOfTheStringAssignment)
{
    const std::string tooMany = "Too many characters for the length of the assignment String";
    const std::vector<TStringErrorCase> cases = {
        // A String of 4 characters has the length 5 (its bytes with the
        // terminator): 5 characters are refused for the length 5, not 6.
        {{"Dim S As String * 4", "S = \"ABCDE\""}, tooMany},
        {{"Dim S As String * 5", "S = \"ABCDE\""}, ""},
        {{"Dim S As String * 4", "S = \"AB\" + \"CD\""}, ""},
        {{"Dim S As String * 4", "S = \"ABC\" + \"CD\""}, tooMany},
        {{"Dim S As String * 4", "S = \"ABCD\" + 65"}, tooMany},
        {{"Dim S As String * 9", "S = \"AB\" + S"},
         "Cannot use the assignment string as an operand, other than the first operand. Use a temporary string "
         "instead"},
        {{"Dim S As String * 9", "S = 300"}, "Only constant values 0 to 255 allowed within a String"},
        {{"Dim S As String * 9", "S = \"AB\" \"CD\""}, "Plus operand expected"},
        {{"Dim S As String * 9", "S = \"AB\" + Print"}, "Inline Commands not supported at this position"},
        {{"Dim S As String * 9", "Dim A[4] As Word", "S = A"}, "A is an unsupported variable type/value at this position"},
        {{"Dim S As String * 9", "S \"AB\""}, "Assignment operator '=' missing"},
    };
    for (const TStringErrorCase& c : cases) {
        const TBasicResult r = Run_Basic(c.Lines);
        if (c.Message.empty()) {
            EXPECT_TRUE(r.Messages.empty()) << c.Lines.back() << "\n" << r.Report();
            continue;
        }
        if (r.Messages.empty()) {
            ADD_FAILURE() << "no message for " << c.Lines.back();
            continue;
        }
        EXPECT_NE(r.Messages[0].find(c.Message), std::string::npos) << c.Lines.back() << ": " << r.Messages[0];
    }
}

}  // namespace
