// Conditions and the If, While, Repeat and Do blocks: programs compiled
// through the four passes and run in the simulator against host values, the
// lines that the conditions write, and the errors of the blocks.
#include <algorithm>
#include <functional>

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

    TBasicResult Run(std::vector<std::string> statements) { return Run_Basic(Program(std::move(statements))); }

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
    EXPECT_EQ(r.Word("R"), 1);
    EXPECT_EQ(r.Word("R2"), 1);
    EXPECT_EQ(r.Word("R3"), 0);   // -5 is the word 65531
    EXPECT_EQ(Errors_Of({"If A = ~5 Then R = 1"}), std::vector<std::string>{"Cannot complement a floating point constant"});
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

}  // namespace
