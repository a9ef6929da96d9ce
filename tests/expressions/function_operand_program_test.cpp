// Functions inside expressions: each call is compiled into a temporary of
// its own that takes part in the expression like a variable; run in the
// simulator and compared with the values computed here.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace function_operands {

class FunctionOperands : public BasicRun {};

// The bytes EF CD AB 89 67 45 23 01 at 0x0A00, read through P and WREG5.
const std::vector<std::string> Memory = {
    "Dim P As Word", "Dim A As Word", "Dim B As Byte", "Dim D As Dword", "WREG5 = 2560",
    "Ptr32(WREG5++) = $89ABCDEF", "Ptr32(WREG5) = $01234567", "WREG5 = 2560", "P = 2560", "A = 300", "B = 7",
    "D = 100000",
};

TEST_F(FunctionOperands, PointerReadsMixedWithOperators)
{
    std::vector<std::string> lines = Memory;
    struct TCase {
        const char* Type;
        const char* Expression;
        uint32_t Value;
    };
    const TCase cases[] = {
        {"Word", "Ptr8(P) + 1", 0xEF + 1},
        {"Word", "1 + Ptr8(P)", 0xEF + 1},
        {"Word", "Ptr16(P) - A", (0xCDEFu - 300u) & 0xFFFF},
        {"Dword", "Ptr32(P) + D", 0x89ABCDEFu + 100000u},
        {"Dword", "Ptr32(WREG5) + Ptr8(P)", 0x89ABCDEFu + 0xEF},
        // A pending left operand beside an operation of higher precedence.
        {"Word", "Ptr16(P) + A * B", (0xCDEFu + 300u * 7u) & 0xFFFF},
        {"Word", "A * B + Ptr16(P) + Ptr8(WREG5) - B", (300u * 7u + 0xCDEFu + 0xEFu - 7u) & 0xFFFF},
        {"Byte", "Ptr8(P) + B", (0xEFu + 7u) & 0xFF},
        {"Word", "-Ptr8(P) + 1000", (1000u - 0xEFu) & 0xFFFF},
        {"Word", "(Ptr16(P) >> 8) & $FF", 0xCD},
        {"Dword", "Ptr64(P) + 1", 0x89ABCDEFu + 1u},
        {"Word", "SizeOf(D) * 3 + SizeOf(A) + SizeOf(B) + SizeOf(1000) + SizeOf(70000)", 12 + 2 + 1 + 2 + 3},
        // A dword read or a procedure's dword result in an expression into a
        // word takes part whole, whatever the number of operands.
        {"Word", "Ptr32(P) / 3", (0x89ABCDEFu / 3u) & 0xFFFF},
        {"Word", "Ptr32(P) / 3 + A - A", (0x89ABCDEFu / 3u) & 0xFFFF},
        {"Word", "A + A + Ptr64(P) // 1000", (600u + 0x89ABCDEFu % 1000u) & 0xFFFF},
        {"Word", "GetD() / 3", 100000u / 3u},
        {"Word", "GetD() / 3 + A - A", 100000u / 3u},
        {"Word", "A + A + GetD() >> 1", ((600u + 100000u) >> 1) & 0xFFFF},
    };
    lines.insert(lines.end(), {"Proc GetD(), Dword", "  GetD_Result = D", "EndProc"});
    std::vector<std::string> names;
    for (const TCase& c : cases) {
        const std::string name = "R" + std::to_string(names.size());
        names.push_back(name);
        lines.insert(lines.begin(), "Dim " + name + " As " + c.Type);
        lines.push_back(name + " = " + c.Expression);
    }
    lines.push_back("WREG5 = 0");
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string type = cases[i].Type;
        const uint32_t got = type == "Byte" ? r.Byte(names[i]) : type == "Word" ? r.Word(names[i]) : r.Dword(names[i]);
        EXPECT_EQ(got, cases[i].Value) << cases[i].Expression;
    }
}

TEST_F(FunctionOperands, LengthsAndBitsInExpressions)
{
    std::string text(300, 'x');
    const TBasicResult r = Run_Basic({"Dim S As String * 310", "Dim T As String * 20", "Dim X As Word",
                                      "Dim Y As Byte", "Dim Z As Dword", "Dim G As Word", "Dim V As Word",
                                      "T = \"hello\"", "S = \"" + text + "\"", "V = $00A4",
                                      "X = Len(S) + 1", "Y = Len(T) * 2", "Z = Len(S) + 70000",
                                      "G = GetBit(V, 2) + GetBit(V, 3) * 2 + GetBit(V, 7) * 4"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("X"), 301);
    EXPECT_EQ(r.Byte("Y"), 10);
    EXPECT_EQ(r.Dword("Z"), 70300u);
    EXPECT_EQ(r.Word("G"), 1 + 0 + 4);
}

// Program memory and RAM read in one expression, also as arguments of
// another function.
TEST_F(FunctionOperands, CodeAndDataReadsTogether)
{
    std::vector<std::string> lines = Memory;
    lines.insert(lines.begin(), {"Dim TP As Word", "Dim X As Word", "Dim Y As Dword", "Dim Z As Word"});
    lines.insert(lines.end(), {"TP = Tbl", "X = CPtr16(TP) + Ptr8(P) * 2", "Y = CPtr32(TP) - Ptr32(P)",
                               "Z = GetBit(B, 1) + CPtr8(TP) + Ptr16(WREG5)", "TP = 0", "WREG5 = 0", "End",
                               "Tbl: CData As Word 1000, 2, 3"});
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("X"), 1000 + 0xEF * 2);
    EXPECT_EQ(r.Dword("Y"), (0x000203E8u - 0x89ABCDEFu));
    EXPECT_EQ(r.Word("Z"), 1 + 0xE8 + 0xCDEF);
}

TEST_F(FunctionOperands, SizeOfIsAConstantWithoutCode)
{
    const TLineList lines = Compile_Basic({"Dim W As Word", "Dim X As Word", "X = SizeOf(W) + W"});
    // The constant 2 added to W: no code reads W's size.
    const TLineList expected = {"    inc2.w _w,wreg", "    mov.w w0,_x"};
    EXPECT_TRUE(Lines_In_Order(lines, expected)) << Lines_Text(lines);
    size_t instructions = 0;
    for (const std::string& l : lines) instructions += l.rfind("    ", 0) == 0 && l.find(';') == std::string::npos;
    EXPECT_EQ(instructions, 2u) << Lines_Text(lines);
}

// A function's own checks are reached inside an expression too.
TEST_F(FunctionOperands, FunctionChecksAndSizeOfErrors)
{
    const TBasicResult r =
        Run_Basic({"Dim W As Word", "Dim X As Word", "X = Pixel(W) + 1", "X = SizeOf() + 1", "X = SizeOf(W + 1"});
    EXPECT_TRUE(r.Has_Message("Graphic LCD not Declared")) << r.Report().substr(0, 600);
    EXPECT_TRUE(r.Has_Message("Item is Missing")) << r.Report().substr(0, 600);
}

// A condition operand that begins with a function and goes on (Abs(Sw) + 5)
// is computed as an expression, on either side, in an If block, a Then Bra
// and an And chain; a function alone stays an operand of its own.
TEST_F(FunctionOperands, ConditionOperandsThatBeginWithAFunction)
{
    struct TCase {
        const char* Condition;
        bool Holds;
    };
    // Sw -3, A 300, F 2.25.
    const TCase cases[] = {
        {"Abs(Sw) + 5 > 7", true},       {"Abs(Sw) + 5 > 10", false},   {"10 < Abs(Sw) + 8", true},
        {"Abs(Sw) * 100 = A", true},     {"A <> Abs(Sw) * 100", false}, {"Abs(Sw) + Abs(Sw) >= 6", true},
        {"Sqr(F) * 2 > 2.9", true},      {"Sqr(F) + 1 < 2.5", false},   {"Abs(Sw) = 3", true},
        {"Len(S) + A = 302", true},
    };
    std::vector<std::string> program = {"Dim Sw As SWord", "Dim A As Word", "Dim F As Float", "Dim S As String * 8",
                                        "Dim N As Byte",   "Dim R1 As Word", "Dim R2 As Word", "Dim R3 As Word",
                                        "Sw = -3",         "A = 300",        "F = 2.25",       "S = \"ab\"",
                                        "N = 1"};
    uint32_t want = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string bit = std::to_string(1u << i), skip = "Skip" + std::to_string(i);
        program.insert(program.end(), {"If " + std::string(cases[i].Condition) + " Then", "R1 = R1 + " + bit, "EndIf",
                                       "If " + std::string(cases[i].Condition) + " Then Bra " + skip,
                                       "R2 = R2 + " + bit, skip + ":",
                                       "If N = 1 And " + std::string(cases[i].Condition) + " Then",
                                       "R3 = R3 + " + bit, "EndIf"});
        if (cases[i].Holds) want |= 1u << i;
    }
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    const uint32_t all = (1u << std::size(cases)) - 1;
    EXPECT_EQ(r.Word("R1"), want) << r.Report();
    EXPECT_EQ(r.Word("R2"), all & ~want);
    EXPECT_EQ(r.Word("R3"), want);
}

}  // namespace function_operands
