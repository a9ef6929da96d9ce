// Conditions and the If, While, Repeat and Do blocks: programs compiled
// through the four passes and run in the simulator against host values, the
// lines that the conditions write, and the errors of the blocks.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "platform/process.h"

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class ConditionBlocks : public BasicRun {
protected:
    // The pass-4 lines of the program, lower case as written.
    TLineList Lines_Of(std::vector<std::string> statements) { return Compile_Basic(Program(std::move(statements))); }

    static std::vector<std::string> Program(std::vector<std::string> statements)
    {
        std::vector<std::string> lines = {
            "Dim A As Byte", "Dim B As Byte", "Dim C As Byte", "Dim I As Word", "Dim J As Word", "Dim K As Word",
            "Dim N As Word", "Dim W As Word", "Dim D As Dword", "Dim R As Word", "Dim R2 As Word", "Dim R3 As Word",
            "Dim T As Bit", "Dim Arr[10] As Word",
        };
        lines.insert(lines.end(), statements.begin(), statements.end());
        return lines;
    }

    // The program run in the simulator; its assembler file is also handed
    // to the real assembler, which must take every line.
    TBasicResult Run(std::vector<std::string> statements)
    {
        TBasicResult r = Run_Basic(Program(std::move(statements)));
        if (r.Ran()) {
            EXPECT_EQ(Real_Assembler_Complaints(r.Program), "");
        }
        return r;
    }

    static std::string Real_Assembler_Complaints(const std::string& program)
    {
        const std::filesystem::path tool =
            std::filesystem::path(OSTRA_SOURCE_DIR) / ".." / "shared" / "toolchain" / "bin" / "coff-as";
        if (!std::filesystem::exists(tool)) {
            std::printf("real assembler check skipped: ../shared/toolchain is absent\n");
            return "";
        }
        char pattern[] = "/tmp/blocktestXXXXXX";
        const char* dir = mkdtemp(pattern);
        if (dir == nullptr) return "no work folder";
        const std::filesystem::path source = std::filesystem::path(dir) / "a.s";
        std::ofstream(source) << program;
        TRunOptions options;
        options.TimeLimitMs = 60000;
        const TProcessResult result = Run_Process(
            {tool.string(), "-p24FJ64GA002", source.string(), "-o", (std::filesystem::path(dir) / "a.o").string()},
            options);
        std::filesystem::remove_all(dir);
        return result.ExitCode == 0 ? "" : "exit " + std::to_string(result.ExitCode) + "\n" + result.Output;
    }

    // The messages of a program that does not compile.
    std::vector<std::string> Errors_Of(std::vector<std::string> statements)
    {
        return Run_Basic(Program(std::move(statements))).Messages;
    }
};

bool Has(const TLineList& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines from the first that equals `from` on.
TLineList From(const TLineList& lines, const std::string& from)
{
    const auto at = std::find(lines.begin(), lines.end(), from);
    return TLineList(at, lines.end());
}

// ---- The operands of a comparison ---------------------------------------------------

TEST_F(ConditionBlocks, AnExpressionOperandIsComputedIntoATemporaryAndConstantsFold)
{
    // A byte beside B + 1: the sum is kept as a word, so 255 + 1 is not 0.
    const TLineList sum = Lines_Of({"If A = B + 1 Then R = 1"});
    EXPECT_TRUE(std::any_of(sum.begin(), sum.end(), [](const std::string& l) { return l.find("krm_var") != std::string::npos; }));
    const TLineList folded = Lines_Of({"If 2 * 3 = A Then R = 1"});
    EXPECT_FALSE(std::any_of(folded.begin(), folded.end(), [](const std::string& l) { return l.find("krm_var") != std::string::npos; }));
    const TBasicResult r = Run({"A = 0", "B = 255", "If A = B + 1 Then R = 1", "A = 6", "If 2 * 3 = A Then R2 = 1",
                                "W = 5", "If W = -W + 10 Then R3 = 1"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("R"), 0);
    EXPECT_EQ(r.Word("R2"), 1);
    EXPECT_EQ(r.Word("R3"), 1);
}

TEST_F(ConditionBlocks, NegatedAndComplementedOperands)
{
    const TBasicResult r = Run({"W = 5", "I = 65531", "If I = -W Then R = 1", "A = 250", "B = 5",
                                "If B = ~A Then R2 = 1", "If W > -5 Then R3 = 1"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    // Changed: an operand with "-" or "~" compares as the number a wide
    // signed variable takes from it (-W is -5, not the word 65531).
    EXPECT_EQ(r.Word("R"), 0);
    EXPECT_EQ(r.Word("R2"), 0);
    EXPECT_EQ(r.Word("R3"), 0);   // -5 is the word 65531
    // Mended: the sign was applied at the operand's own width (Bv of 200:
    // -Bv < Fv of 65.5 failed, ~Bv = 55 held). Each condition sets one bit.
    const struct {
        const char* Text;
        bool Holds;
    } conditions[] = {
        {"-Bv < Fv", true},       {"~Bv = 55", false},      {"~Bv = -201", true},    {"-Bv = -200", true},
        {"-Bv = 56", false},      {"-Bv < 0", true},        {"0 < -Bv", false},      {"-Bv > Wv", false},
        {"Wv > -Bv", true},       {"-Wv < 0", true},        {"~Wv = -40001", true},  {"~Wv = 25534", false},
        {"-Dv = 1294967296", true}, {"-Sbv = 5", true},     {"~Sbv = 4", true},      {"-Ab[1] = -200", true},
        {"~Ab[1] = 55", false},   {"-Asb[1] = 5", true},    {"-(Wv) = -Wv", true},   {"~Bv + 1 = -200", true},
        {"Fn < -Bv", true},       {"-Bv < Fn", false},
    };
    std::vector<std::string> body = {"Dim Bv As Byte = 200", "Dim Wv As Word = 40000", "Dim Dv As Dword = 3000000000",
                                     "Dim Sbv As SByte = -5", "Dim Fv As Float = 65.5", "Dim Fn As Float = -250.0",
                                     "Dim Ab[2] As Byte", "Dim Asb[2] As SByte", "Dim M As Dword",
                                     "Ab[1] = 200", "Asb[1] = -5", "M = 0"};
    uint32_t want = 0;
    for (size_t i = 0; i < std::size(conditions); ++i) {
        body.push_back(std::string("If ") + conditions[i].Text + " Then M = M | " + std::to_string(1u << i));
        if (conditions[i].Holds) want |= 1u << i;
    }
    const TBasicResult signs = Run(body);
    ASSERT_TRUE(signs.Ran()) << signs.Report();
    for (size_t i = 0; i < std::size(conditions); ++i)
        EXPECT_EQ((signs.Dword("M") >> i) & 1u, (want >> i) & 1u) << conditions[i].Text;
    // The minus of -1 belongs to its own comparison, not to the SizeOf after it.
    const TBasicResult sized = Run({"I = 65535", "W = 10", "If I = -1 And W = SizeOf(Arr) Then R = 1",
                                    "A = 3", "While A", "  A = A - 1", "  N = N + 1", "Wend"});
    ASSERT_TRUE(sized.Ran()) << sized.Report();
    EXPECT_EQ(sized.Word("R"), 1);
    EXPECT_EQ(sized.Word("N"), 3);   // a bare operand holds while it is not 0
    EXPECT_EQ(Errors_Of({"If A = ~5 Then R = 1"}), std::vector<std::string>{"Cannot complement a floating point constant"});
}

TEST_F(ConditionBlocks, DwordsInConditions)
{
    const TBasicResult r = Run({"D = 70001", "I = 3", "If D > 70000 And I = 3 Then R = 1",
                                "If D = 70001 And Not I = 2 Then R3 = 1", "If D < 65536 Or I = 0 Then N = 1",
                                "If D Then R2 = 1"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("R"), 1);
    EXPECT_EQ(r.Word("R2"), 1);
    EXPECT_EQ(r.Word("R3"), 1);
    EXPECT_EQ(r.Word("N"), 0);
}

TEST_F(ConditionBlocks, SizeOfGivesAConstant)
{
    const TBasicResult r = Run({"If SizeOf(Arr) = 10 Then R = 1", "If SizeOf 70000 = 3 Then R2 = 1",
                                "If SizeOf(W) = 2 Then R3 = 1"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("R"), 1);
    EXPECT_EQ(r.Word("R2"), 1);
    EXPECT_EQ(r.Word("R3"), 1);
    EXPECT_EQ(Errors_Of({"If SizeOf(W) + 1 = 3 Then R = 1"}),
              std::vector<std::string>{"Expressions not supported with SizeOf"});
}

// ---- The lines of a condition -------------------------------------------------------

TEST_F(ConditionBlocks, ChainsKeepPartialResultsOnTheStack)
{
    const TLineList both = Lines_Of({"If A = 1 And B = 2 Then", "R = 1", "EndIf"});
    const TLineList tail = From(both, "    mov.w w0,[w15++]");
    ASSERT_FALSE(tail.empty());
    EXPECT_TRUE(Has(tail, "    and.w w0,[--w15],w0"));
    // The first label of a pass is _lbl__2, the If's end label; the next
    // label is the false branch's target.
    EXPECT_TRUE(Has(tail, "    bra z,_lbl__3"));
    EXPECT_TRUE(Has(tail, "_lbl__3:"));
    EXPECT_FALSE(Has(both, "_lbl__2:"));

    const TLineList negated = Lines_Of({"If Not A = 1 Then", "R = 1", "EndIf"});
    const TLineList fromNot = From(negated, "    sub.b #0,w0");
    ASSERT_GE(fromNot.size(), 2u);
    EXPECT_EQ(fromNot[1], "    bra nz,_lbl__3");

    const TLineList chain = Lines_Of({"If A = 1 Or B = 2 Xor C = 3 Then", "R = 1", "EndIf"});
    std::vector<std::string> steps;
    for (const std::string& l : chain)
        if (l.find("[w15++]") != std::string::npos || l.find("[--w15]") != std::string::npos) steps.push_back(l);
    EXPECT_EQ(steps, (std::vector<std::string>{"    mov.w w0,[w15++]", "    ior.w w0,[--w15],w0",
                                               "    mov.w w0,[w15++]", "    xor.w w0,[--w15],w0"}));
}

TEST_F(ConditionBlocks, ASingleComparisonIsOneCompareAndBranch)
{
    const TLineList loop = Lines_Of({"While A = 1", "A = 0", "Wend"});
    EXPECT_FALSE(Has(loop, "    mov.w w0,[w15++]"));
    EXPECT_FALSE(std::any_of(loop.begin(), loop.end(), [](const std::string& l) { return l.find("bra z,") == 4; }));
    EXPECT_TRUE(Has(loop, "    bra nz,_lbl__3"));
    EXPECT_TRUE(Has(loop, "    goto _lbl__2"));

    const TLineList jump = Lines_Of({"If A = 1 Then Bra L1", "R = 1", "L1:"});
    EXPECT_TRUE(Has(jump, "    bra z,l1"));
    EXPECT_FALSE(std::any_of(jump.begin(), jump.end(), [](const std::string& l) { return l.starts_with("_lbl__"); }));
    // With And it is a single-line If whose statement is the jump.
    const TLineList chained = Lines_Of({"If A = 1 And B = 2 Then Bra L1", "R = 1", "L1:"});
    EXPECT_TRUE(Has(chained, "    bra z,_lbl__3"));
    EXPECT_TRUE(Has(chained, "_lbl__3:"));
}

TEST_F(ConditionBlocks, ABareWhileLoopsUntilABreak)
{
    const TLineList loop = Lines_Of({"While", "R = R + 1", "If R = 5 Then Break", "Wend"});
    const TLineList body = From(loop, "_lbl__2:");
    ASSERT_FALSE(body.empty());
    EXPECT_TRUE(Has(body, "    goto _lbl__2"));
    EXPECT_TRUE(Has(body, "_lbl__3:"));
    const TBasicResult r = Run({"While", "R = R + 1", "If R = 5 Then Break", "Wend"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("R"), 5);
}

TEST_F(ConditionBlocks, IfElseIfElseHasItsShape)
{
    const TLineList lines = Lines_Of({"If A = 1 Then", "R = 1", "ElseIf A = 2 Then", "R = 2", "Else", "R = 3", "EndIf"});
    // END _lbl__2, N1 _lbl__3, N2 _lbl__4, E _lbl__5.
    std::vector<std::string> shape;
    for (const std::string& l : lines)
        if (l.find("_lbl__") != std::string::npos) shape.push_back(l);
    EXPECT_EQ(shape, (std::vector<std::string>{"    bra nz,_lbl__3", "    goto _lbl__2", "_lbl__3:",
                                               "    bra nz,_lbl__4", "    goto _lbl__5", "_lbl__4:", "_lbl__5:",
                                               "_lbl__2:"}));
}

// ---- Loops run in the simulator -----------------------------------------------------

TEST_F(ConditionBlocks, CountingLoopsOfEachKindNestedThreeDeep)
{
    const TBasicResult r = Run({
        "I = 0", "While I < 4", "  J = 0", "  Repeat", "    K = 0", "    Do", "      N = N + 1", "      K = K + 1",
        "    Loop Until K = 3", "    J = J + 1", "  Until J >= 5", "  I = I + 1", "Wend",
        "W = 0", "Do", "  W = W + 2", "Loop While W < 20",
        "D = 0", "Do : D = D + 1 : Loop Until D = 7",
        "R = 0", "While R < 9 : R = R + 1 : Wend",
        "R2 = 0", "Repeat R2 = R2 + 3 : Until R2 > 10",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("N"), 4 * 5 * 3);
    EXPECT_EQ(r.Word("I"), 4);
    EXPECT_EQ(r.Word("W"), 20);
    EXPECT_EQ(r.Dword("D"), 7u);
    EXPECT_EQ(r.Word("R"), 9);
    EXPECT_EQ(r.Word("R2"), 12);
}

TEST_F(ConditionBlocks, ZeroAndOneRuns)
{
    const TBasicResult r = Run({
        "I = 5", "While I < 5", "  R = R + 1", "Wend",
        "Repeat", "  R2 = R2 + 1", "Until I = 5",
        "Do", "  R3 = R3 + 1", "Loop While I = 0",
        "Do", "  N = N + 1", "  If N = 3 Then Break", "Loop",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("R"), 0);
    EXPECT_EQ(r.Word("R2"), 1);
    EXPECT_EQ(r.Word("R3"), 1);
    EXPECT_EQ(r.Word("N"), 3);
}

TEST_F(ConditionBlocks, BreakAndContinueAtEachLevel)
{
    const TBasicResult r = Run({
        // Continue in While goes back to the test; Then Break leaves only the inner loop.
        "I = 0", "While I < 6", "  I = I + 1", "  If I = 2 Then Continue", "  J = 0",
        "  While 1 = 1", "    J = J + 1", "    If J = 3 Then Break", "  Wend", "  N = N + J", "Wend",
        // Continue in Repeat and Do reaches the closing test.
        "K = 0", "Repeat", "  K = K + 1", "  If K < 4 Then", "    Continue", "  EndIf", "  R = R + 1", "Until K = 6",
        "W = 0", "Do", "  W = W + 1", "  If W > 2 Then Continue", "  R2 = R2 + 1", "  If W = 9 Then", "    Break",
        "  EndIf", "Loop Until W = 8",
        "A = 0", "Repeat", "  A = A + 1", "  If A = 4 Then Break", "Until A = 10",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("N"), 5 * 3);
    EXPECT_EQ(r.Word("R"), 3);
    EXPECT_EQ(r.Word("R2"), 2);
    EXPECT_EQ(r.Word("W"), 8);
    EXPECT_EQ(r.Byte("A"), 4);
}

// ---- Conditions over value grids ------------------------------------------------------

TEST_F(ConditionBlocks, AndOrXorNotOverAGrid)
{
    // Each condition's result over A and B from 0 to 3, one bit per pair.
    struct TCase {
        std::string Condition;
        std::function<bool(int, int)> Holds;
    };
    const TCase cases[] = {
        {"A = 1 And B = 2 Or A = 3", [](int a, int b) { return (a == 1 && b == 2) || a == 3; }},
        {"A < 2 Xor B >= 2", [](int a, int b) { return (a < 2) != (b >= 2); }},
        {"Not A = B", [](int a, int b) { return a != b; }},
        {"A = 1 And Not B = 2", [](int a, int b) { return a == 1 && b != 2; }},
        {"Not A = 0 And Not B = 0", [](int a, int b) { return a != 0 && b != 0; }},
        {"A <> B And A <= 2 Or B == 3 Xor A > 1", [](int a, int b) { return ((a != b && a <= 2) || b == 3) != (a > 1); }},
        {"A", [](int a, int) { return a != 0; }},
    };
    const char* results[] = {"R", "R2", "R3", "I", "J", "K", "N"};
    std::vector<std::string> program = {"A = 0", "While A < 4", "  B = 0", "  While B < 4"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string r = results[i];
        program.insert(program.end(), {"    " + r + " = " + r + " + " + r, "    If " + cases[i].Condition + " Then",
                                       "      " + r + " = " + r + " + 1", "    EndIf"});
    }
    program.insert(program.end(), {"    B = B + 1", "  Wend", "  A = A + 1", "Wend"});
    const TBasicResult r = Run(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < std::size(cases); ++i) {
        uint16_t expected = 0;
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) expected = static_cast<uint16_t>(expected * 2 + (cases[i].Holds(a, b) ? 1 : 0));
        EXPECT_EQ(r.Word(results[i]), expected) << cases[i].Condition;
    }
}

TEST_F(ConditionBlocks, ElseIfChainsAndSingleLineForms)
{
    std::vector<std::string> program = {"A = 0", "While A < 5", "  R = R * 4",
                                        "  If A = 0 Then", "    R = R + 1", "  ElseIf A = 1 Then", "    R = R + 2",
                                        "  Else If A = 2 Then", "    R = R + 3", "  Else", "    If A = 3 Then",
                                        "      R = R + 0", "    EndIf", "  EndIf",
                                        "  R2 = R2 * 2", "  If A < 2 Then R2 = R2 + 1 : Else : R2 = R2 + 0",
                                        "  R3 = R3 * 4", "  If A = 4 Then R3 = R3 + 1 : ElseIf A = 1 Then R3 = R3 + 2",
                                        "  A = A + 1", "Wend"};
    const TBasicResult r = Run(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    uint16_t expected = 0, expected2 = 0, expected3 = 0;
    for (int a = 0; a < 5; ++a) {
        expected = static_cast<uint16_t>(expected * 4 + (a == 0 ? 1 : a == 1 ? 2 : a == 2 ? 3 : 0));
        expected2 = static_cast<uint16_t>(expected2 * 2 + (a < 2 ? 1 : 0));
        expected3 = static_cast<uint16_t>(expected3 * 4 + (a == 4 ? 1 : a == 1 ? 2 : 0));
    }
    EXPECT_EQ(r.Word("R"), expected);
    EXPECT_EQ(r.Word("R2"), expected2);
    EXPECT_EQ(r.Word("R3"), expected3);
}

TEST_F(ConditionBlocks, JumpFormsAndLabelsAfterThen)
{
    const TBasicResult r = Run({
        "A = 2", "If A = 2 Then Bra Two", "R = 1", "Two:", "If A = 3 Then Bra Three", "R2 = 1", "Three:",
        "If A = 2 Then Four", "R3 = 1", "Four:",
        "I = 0", "While I < 10", "  I = I + 1", "  If I = 4 Then Break", "  If I > 1 Then Continue", "  N = N + 1",
        "Wend",
        "If A = 2 Then ' a comment makes no single-line If", "  K = 7", "EndIf",
        // Statements after the closing test of a multi-line Repeat or Do
        // belong to the enclosing level.
        "W = 0", "Repeat", "  W = W + 1", "Until W = 3 : J = J + 5", "Do", "  W = W + 1", "Loop Until W = 5 : J = J + 1",
        "If A = 5 Then", "  R = R + 1", "Else : R2 = R2 + 1", "  R2 = R2 + 1", "EndIf",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("R"), 0);
    EXPECT_EQ(r.Word("R2"), 3);   // 1, then the two statements of the Else part
    EXPECT_EQ(r.Word("R3"), 0);
    EXPECT_EQ(r.Word("I"), 4);
    EXPECT_EQ(r.Word("N"), 1);
    EXPECT_EQ(r.Word("K"), 7);
    EXPECT_EQ(r.Word("J"), 6);
}

// A block's errors name its own head's line, however deep the block that
// took the wrong closing word is nested.
TEST_F(ConditionBlocks, ErrorsNameTheHeadsLine)
{
    Compile_Basic(Program({"While 1 = 1", "  Repeat", "    R = 1", "  Wend", "R = 2"}));
    ASSERT_EQ(MessageLines.size(), 2u);
    const auto line_of = [](const std::string& text) {
        const size_t open = text.find('[');
        return std::stoi(text.substr(open + 1, text.find(']') - open - 1));
    };
    EXPECT_TRUE(MessageLines[0].ends_with("\t*** Repeat without corresponding Until ! ***")) << MessageLines[0];
    EXPECT_TRUE(MessageLines[1].ends_with("\t*** While without corresponding Wend ! ***")) << MessageLines[1];
    EXPECT_EQ(line_of(MessageLines[0]), line_of(MessageLines[1]) + 1);
}

// Mended: a signed operand makes only its own comparison signed. The signed
// member is not built yet, so the pass reports it and writes nothing for it;
// the unsigned I < J is written all the same.
TEST_F(ConditionBlocks, ASignedComparisonLeavesTheNextUnsigned)
{
    Compile_Basic(Program({"Dim S As SWord", "If S < W And I < J Then R = 1"}));
    Run_Pass(4);
    const TLineList lines = Code_Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("_j") != std::string::npos; }));
    // The first comparison branches on a signed condition, the second on an unsigned one.
    const auto branch = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("bra l") == 4; });
    ASSERT_NE(branch, lines.end());
    EXPECT_EQ(*branch, "    bra lt,1f");
    EXPECT_NE(std::find(branch, lines.end(), "    bra ltu,1f"), lines.end());
}

// ---- Errors -------------------------------------------------------------------------

TEST_F(ConditionBlocks, ErrorsOfTheBlocks)
{
    using V = std::vector<std::string>;
    // The condition unit's own reports end in " ! ***": the message keeps its blank.
    EXPECT_EQ(Errors_Of({"While A = 1", "R = 1", "EndIf"}), V{"While without corresponding Wend "});
    EXPECT_EQ(Errors_Of({"Repeat", "R = 1"}), V{"Repeat without corresponding Until "});
    EXPECT_EQ(Errors_Of({"Do", "R = 1", "Wend"}), V{"Do without corresponding Loop "});
    EXPECT_EQ(Errors_Of({"If A = 1 Then", "R = 1"}), V{"If without corresponding EndIf "});
    EXPECT_EQ(Errors_Of({"If"}), V{"General Syntax Error "});
    // A nested block reports at its own head; the Wend it took leaves the
    // While open.
    EXPECT_EQ(Errors_Of({"While 1 = 1", "  Repeat", "    R = 1", "  Wend"}),
              (V{"Repeat without corresponding Until ", "While without corresponding Wend "}));
    // An If without its Then ends there: its EndIf is then misplaced. One
    // whose condition is refused before its Then keeps its block open.
    const std::string strayEndIf = "Misplaced or Incorrect 'ENDIF'. Also check its corresponding IF Command";
    EXPECT_EQ(Errors_Of({"If A = 1", "R = 1", "EndIf"}), (V{"Then directive missing from If command", strayEndIf}));
    EXPECT_EQ(Errors_Of({"If A = 1 And Then", "R = 1", "EndIf"}), V{"Value Expected"});
    EXPECT_EQ(Errors_Of({"While A = 1 R = 2 : Wend"}), V{"Colon Required between commands"});
    EXPECT_EQ(Errors_Of({"Break"}), V{"Misplaced BREAK command"});
    EXPECT_EQ(Errors_Of({"Continue"}), V{"Misplaced CONTINUE command"});
    EXPECT_EQ(Errors_Of({"If A = 1 Then Break"}), V{"Misplaced BREAK command"});
    EXPECT_EQ(Errors_Of({"If A = 1 Then : R = 1"}), V{"Command or Assignment required after Then directive"});
    EXPECT_EQ(Errors_Of({"If Print = 1 Then R = 1"}), V{"PRINT Keyword cannot be used at this position "});
    EXPECT_EQ(Errors_Of({"If A = 1 Then Continue"}), V{"Misplaced CONTINUE command"});
    EXPECT_EQ(Errors_Of({"Wend"}), V{"Misplaced or Incorrect 'WEND'. Also check its corresponding WHILE Command"});
    EXPECT_EQ(Errors_Of({"If Left$(A, 1) = 2 Then R = 1"}), V{"LEFT$ not supported in comparisons "});
    EXPECT_EQ(Errors_Of({"If A = 1 Then Bra Nowhere"}), V{"Label 'Nowhere' not found"});
    EXPECT_EQ(Errors_Of({"If A = 1 Then Break : R = 1", "R = 2"}),
              V{"Break terminated the line. No more commands are allowed to follow it"});
    EXPECT_EQ(Errors_Of({"Repeat", "R = 1", "Until R = 1 R = 2"}), V{"General Syntax Error"});
    // A second relational operator would compare stale operands.
    EXPECT_EQ(Errors_Of({"If A = B < C Then R = 1"}), V{"General Syntax Error "});
    // Mended: what the statements after a closing word or a second Else
    // would silently lose is reported.
    EXPECT_EQ(Errors_Of({"While A = 1", "R = 1", "Wend : R = 2"}),
              V{"Wend terminated the line. No commands are allowed after it on the same line"});
    EXPECT_EQ(Errors_Of({"If A = 1 Then", "R = 1", "EndIf : R = 2"}),
              V{"EndIf terminated the Line. No commands are allowed to follow it on the same line"});
    EXPECT_EQ(Errors_Of({"If A = 1 Then", "R = 1", "Else", "R = 2", "Else", "R = 3", "EndIf"}),
              V{"Misplaced ELSE command"});
    EXPECT_EQ(Errors_Of({"If A = 1 Then", "R = 1", "Else", "R = 2", "ElseIf A = 2 Then", "R = 3", "EndIf"}),
              V{"Misplaced ELSEIF command"});
}

// Mended: a condition refused with an error ends its line there, and the
// block it opened is closed at once (single-line form) or goes on with its
// lines (multi-line form); the line's statements are not compiled, so no
// second message comes from them or from the lines after. The line after
// the block holds an error of its own, which is still reported, at its line.
TEST_F(ConditionBlocks, ARefusedConditionGivesOneMessage)
{
    const std::string refused = "Unknown or Unsupported Comparison";
    const std::string missing = "Item ' NOPE ' not found";
    const struct {
        std::vector<std::string> Block;
        std::string Message;
    } cases[] = {
        {{"If Sx > 65 Then R = 4"}, refused},
        {{"If Not Sx > 65 Then R = 4"}, refused},
        {{"If A = 1 And Sx > 65 Then R = 4 ' Then"}, refused},
        {{"If Sx > 65 Then R = 4 : EndIf"}, refused},
        {{"If Sx > 65 Then R = 4 : Else : R = 5"}, refused},
        {{"If Sx = \"THEN:\" And Sx > 65 Then R = 4"}, refused},
        {{"If A = 1 Then If Sx > 65 Then R = 4"}, refused},
        {{"If Sx > 65 Then", "R = 4", "EndIf"}, refused},
        {{"If Sx > 65 Then ' Then R = 4", "R = 4", "EndIf"}, refused},
        {{"If Hits > Nope Then R = 4"}, missing},
        {{"If A = 1 Then R = 4 : ElseIf Sx > 65 Then R = 5"}, refused},
        {{"If A = 1 Then R = 4 : ElseIf Sx > 65 Then R = 5 : Else : R = 6"}, refused},
        {{"If A = 1 Then", "R = 4", "ElseIf Sx > 65 Then R = 5", "R = 6", "EndIf"}, refused},
        {{"If A = 1 Then", "R = 4", "ElseIf Sx > 65 Then R = 5 : EndIf"}, refused},
        {{"If A = 1 Then", "R = 4", "ElseIf Sx > 65 Then", "R = 5", "Else", "R = 6", "EndIf"}, refused},
        {{"While Sx < Sy : R = 1 : Wend"}, refused},
        {{"While Sx < \"a:b\" : R = 1 : Wend"}, refused},
        {{"While R < Nope : R = 1 : Wend"}, missing},
        {{"While Sx < Sy", "R = 1", "Wend"}, refused},
        {{"While Sx < Sy ' a comment: no colon", "R = 1", "Wend"}, refused},
        {{"While R < Nope", "R = 1", "Wend"}, missing},
        {{"While R < 3 : If Sx > 65 Then R = 4 : Wend"}, refused},
        {{"Repeat : R = 1 : Until Sx > 65"}, refused},
        {{"Repeat", "R = 1", "Until Sx > 65 : R = 2"}, refused},
        {{"Do : R = 1 : Loop While Sx > 65"}, refused},
        {{"Do", "R = 1", "Loop Until Sx > 65 : R = 2"}, refused},
        {{"Select R", "Case Sx", "R = 2", "EndSelect"}, refused},
    };
    for (const auto& c : cases) {
        std::vector<std::string> program = {"Dim Sx As String * 8", "Dim Sy As String * 8", "Dim Hits As Word"};
        program.insert(program.end(), c.Block.begin(), c.Block.end());
        program.push_back("R = Nope2");
        Compile_Basic(Program(program));
        std::string block;
        for (const std::string& line : c.Block) block += line + " / ";
        EXPECT_EQ(MessageLines.size(), 2u) << block << "\n" << MessageLines[0];
        if (MessageLines.size() != 2u) continue;
        EXPECT_NE(MessageLines[0].find(c.Message), std::string::npos) << block << "\n" << MessageLines[0];
        EXPECT_NE(MessageLines[1].find("Item ' NOPE2 ' not found"), std::string::npos) << block << "\n" << MessageLines[1];
        // Each at its own line: the refused one at the head's or the
        // closing word's line, the other at the last line of the program.
        const auto line_of = [](const std::string& text) {
            const size_t open = text.find('[');
            return std::stoi(text.substr(open + 1, text.find(']') - open - 1));
        };
        EXPECT_LT(line_of(MessageLines[0]), line_of(MessageLines[1])) << block;
    }
}

}  // namespace

namespace {

// Jumps on a bit are written as optimiser markers at the default level and
// take their branch form only in the optimiser: the whole program runs.
TEST_F(ConditionBlocks, BitConditionsRunAtTheDefaultOptimiserLevel)
{
    const TBasicResult r = Run({"T = 1", "If T = 1 Then R = 1", "If T = 0 Then R2 = 1",
                                "T = 0", "If T = 0 Then R3 = 1",
                                "T = 1", "N = 0", "While T = 1", "  N = N + 1", "  If N = 4 Then T = 0", "Wend",
                                "T = 0", "If T = 1 Then", "  W = 7", "  W = W + 1", "Else", "  W = 9", "EndIf"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("R"), 1);
    EXPECT_EQ(r.Word("R2"), 0);
    EXPECT_EQ(r.Word("R3"), 1);
    EXPECT_EQ(r.Word("N"), 4);
    EXPECT_EQ(r.Word("W"), 9);
    EXPECT_EQ(r.Program.find("__use__tgoto"), std::string::npos);
    // Markers written before the program turns the optimiser off still jump.
    const TBasicResult off = Run({"T = 1", "If T = 0 Then R = 1", "Declare OPTIMISER_LEVEL = 0", "If T = 0 Then R2 = 1"});
    ASSERT_TRUE(off.Ran()) << off.Report();
    EXPECT_EQ(off.Word("R"), 0);
    EXPECT_EQ(off.Word("R2"), 0);
}

}  // namespace
