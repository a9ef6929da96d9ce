// Signed comparisons in BASIC programs: the lines that conditions over
// SByte, SWord and SDword variables write, the range warnings, and runs of
// jumps and truth values in the simulator against the host.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

// The first test checks the generated lines as text. The others run the program and read R, in
// which each condition that holds leaves its mark.
class SignedConditions : public BasicRun {
protected:
    static std::vector<std::string> Program(std::vector<std::string> statements)
    {
        // These names are shared by all the tests. No test program sets R before it adds to or
        // reads it, so the expected sums count on R starting at 0.
        std::vector<std::string> lines = {"Dim Bv As SByte", "Dim B1 As SByte", "Dim B2 As SByte", "Dim Wv As SWord",
                                          "Dim Dv As SDword", "Dim UB As Byte", "Dim R As Word", "Dim N As Word"};
        lines.insert(lines.end(), statements.begin(), statements.end());
        return lines;
    }
    TLineList Lines_Of(std::vector<std::string> statements) { return Compile_Basic(Program(std::move(statements))); }

    // True when `want` stands in `lines` in this order, one after the other;
    // "<lbl>" stands for any internal label.
    static bool Has_Run(const TLineList& lines, const std::vector<std::string>& want)
    {
        // A pattern without "<lbl>" must equal the whole line. Otherwise the text before the mark
        // must match and "_lbl__" must follow; the rest of the line, such as a label number, is
        // not compared. The size test comes first because compare throws when its position is past
        // the end.
        const auto same = [](const std::string& line, const std::string& pattern) {
            const std::size_t at = pattern.find("<lbl>");
            if (at == std::string::npos) return line == pattern;
            return line.size() > at && line.compare(0, at, pattern, 0, at) == 0 &&
                   line.compare(at, 6, "_lbl__") == 0;
        };
        // Adding to i, rather than subtracting the sizes, keeps the unsigned arithmetic from
        // wrapping when `want` is longer than `lines`.
        for (std::size_t i = 0; i + want.size() <= lines.size(); ++i) {
            std::size_t k = 0;
            while (k < want.size() && same(lines[i + k], want[k])) ++k;
            if (k == want.size()) return true;
        }
        return false;
    }
    static std::string Text(const TLineList& lines)
    {
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        return text;
    }
};

TEST_F(SignedConditions, TheLinesOfTheSequences)
{
    // The jump tests the inverse condition and skips the body. Adding 1 to a byte gives zero only
    // for -1 (0xFF + 1 = 0x00), so "bra z" skips exactly when Bv is -1; the sum goes to WREG and
    // Bv keeps its value.
    TLineList l = Lines_Of({"If Bv <> -1 Then", "R = 1", "EndIf"});
    EXPECT_TRUE(Has_Run(l, {"    inc.b bv,wreg", "    bra z,<lbl>"})) << Text(l);
    // An SByte holds -128 to 127, so it always differs from 200 and no line may mention bv.
    l = Lines_Of({"If Bv <> 200 Then", "R = 1", "EndIf"});
    EXPECT_FALSE(std::any_of(l.begin(), l.end(), [](const std::string& x) { return x.find("bv") != std::string::npos; }))
        << Text(l);
    // For whole numbers Bv < 1 is Bv <= 0, so a compare with zero is enough and "gt" skips the
    // body.
    l = Lines_Of({"If Bv < 1 Then", "R = 1", "EndIf"});
    EXPECT_TRUE(Has_Run(l, {"    cp0.b bv", "    bra gt,<lbl>"})) << Text(l);
    l = Lines_Of({"If B1 < B2 Then", "R = 1", "EndIf"});
    EXPECT_TRUE(Has_Run(l, {"sub.b w1,w0,[w15]", "    bra ge,<lbl>"})) << Text(l);
    // Same step as above: Wv < 32 becomes Wv <= 31, hence the 31 in the expected line.
    l = Lines_Of({"If Wv < 32 Then", "R = 1", "EndIf"});
    EXPECT_TRUE(Has_Run(l, {"    mov.w #31,w0", "    sub.w w1,w0,[w15]", "    bra gt,<lbl>"})) << Text(l);
    // The signed multiply by 1 widens the word to 32 bits with its sign in w3:w2, to match the
    // dword Dv.
    l = Lines_Of({"If Wv > Dv Then", "R = 1", "EndIf"});
    EXPECT_TRUE(Has_Run(l, {"    mov.w wv,w0", "    mul.su w0,#1,w2", "    mov.w dv,w0"})) << Text(l);
    // B1 <= B1 holds for every value, so a constant 1 is pushed as the left side of And and b1 is
    // never read.
    l = Lines_Of({"If B1 <= B1 And R = 1 Then", "R = 2", "EndIf"});
    EXPECT_TRUE(Has_Run(l, {"    mov.w #1,w0", "    mov.w w0,[w15++]"})) << Text(l);
    EXPECT_FALSE(std::any_of(l.begin(), l.end(), [](const std::string& x) { return x.find("b1") != std::string::npos; }))
        << Text(l);
}

TEST_F(SignedConditions, AConstantBeyondTheTypeIsWarnedOfOnce)
{
    const TBasicResult r = Run_Basic(Program({"If Bv >= 128 Then", "R = 1", "EndIf"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    // The warning tells the outcome of the comparison as written (Bv >= 128
    // never holds), though the If jumps past its body by the inverse one.
    EXPECT_EQ(std::count(r.Messages.begin(), r.Messages.end(),
                         "Comparison will always be false because of variable type overload"),
              1)
        << r.Report();
    EXPECT_EQ(r.Messages.size(), 1u) << r.Report();
    // The patterns are in lower case, so the lines are lowered before the search.
    TLineList lower;
    for (const std::string& line : r.Asm) lower.push_back(TBasicResult::Lower(line));
    EXPECT_TRUE(Has_Run(lower, {"    goto <lbl>"})) << Text(r.Asm);
    EXPECT_EQ(r.Word("R"), 0);
    // With warnings off the same comparison must still compile and run, but leave no message.
    const TBasicResult quiet = Run_Basic(Program({"Declare WARNINGS OFF", "If Bv >= 128 Then", "R = 1", "EndIf"}));
    ASSERT_TRUE(quiet.Ran()) << quiet.Report();
    EXPECT_TRUE(quiet.Messages.empty()) << quiet.Report();
}

// Conditions over signed variables, as jumps and inside And chains (truth
// values), against the host's answers.
TEST_F(SignedConditions, RunsAgreeWithTheHost)
{
    struct TCase {
        std::string Condition;
        bool Holds;
    };
    // These host values must match the BASIC assignments at the start of each program below;
    // change both together.
    const int8_t b1 = -5, b2 = 100;
    const int16_t w = -300;
    const int32_t d = -70000;
    const uint8_t ub = 200;
    // Bv is -56, which has the same byte as 200 (256 - 56), so "Bv = 200" would hold if only the
    // low eight bits were compared. In the last rows -23656 / B2 is -236, -Wv - 400 is -100 and
    // -Dv - 140000 is -70000.
    const std::vector<TCase> cases = {
        {"B1 < B2", b1 < b2},         {"B1 > B2", b1 > b2},          {"B1 >= -5", b1 >= -5},
        {"B1 > -5", b1 > -5},         {"B1 <= -6", b1 <= -6},        {"Wv < B1", w < b1},
        {"Wv >= -300", w >= -300},    {"Wv > -301", w > -301},       {"Wv < 32", w < 32},
        {"Dv < Wv", d < w},           {"Dv > -70001", d > -70001},   {"Dv >= 65536", d >= 65536},
        {"Wv > Dv", w > d},           {"B2 > Dv", b2 > d},           {"B1 = -5", b1 == -5},
        {"B2 <> 100", b2 != 100},     {"Bv = 200", false},           {"Bv <> 200", true},
        {"Wv <= 40000", true},        {"Wv > 40000", false},         {"Dv < 3000000000", true},
        {"UB > Wv", ub > w},          {"UB = Wv", ub == w},          {"B1 < 1", b1 < 1},
        // A byte and a constant above a signed word: a word without a sign.
        {"UB + 40000 > Wv", true},    {"Wv >= 40000 + UB", false},
        // A constant beside an expression that starts with a minus keeps
        // its own sign.
        {"295 <= -23656 / B2", false},  {"-300 <= -23656 / B2", true},  {"-23656 / B2 >= -200", false},
        {"-95 <= -Wv - 400", false},    {"-70001 < -Dv - 140000", true},
    };
    // N is 1, so the "truth" form has the same answer as the bare condition but makes it an
    // operand of And.
    for (const char* form : {"jump", "truth"}) {
        std::vector<std::string> program = {"B1 = -5", "B2 = 100", "Wv = -300", "Dv = -70000", "UB = 200", "Bv = -56",
                                            "N = 1"};
        // Each program takes up to twelve cases, and each adds its own power of two to R. The
        // largest sum is 4095, which fits a Word, and a wrong bit points to the failing case.
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const std::string condition =
                std::string(form) == "jump" ? cases[i].Condition : "N = 1 And " + cases[i].Condition;
            program.push_back("If " + condition + " Then");
            program.push_back("R = R + " + std::to_string(1u << (i % 12)));
            program.push_back("EndIf");
            // The second test runs the last, shorter group: with 31 cases, i = 30 closes cases 24
            // to 30.
            if (i % 12 == 11 || i + 1 == cases.size()) {
                uint32_t want = 0;
                for (std::size_t k = i - i % 12; k <= i; ++k)
                    if (cases[k].Holds) want += 1u << (k % 12);
                const TBasicResult r = Run_Basic(Program(program));
                ASSERT_TRUE(r.Ran()) << r.Report();
                EXPECT_EQ(r.Word("R"), want) << form << " cases " << i - i % 12 << " to " << i << "\n" << r.Report();
                // Keeps only the seven assignments for the next group. Adding one to the list
                // above means raising this number too.
                program.resize(7);
            }
        }
    }
}

// Variables declared without a sign keep their values against signed ones.
TEST_F(SignedConditions, UnsignedVariablesKeepTheirValues)
{
    // UB = 200 and Bv = -56 share the byte 0xC8, and UW = 40000 would be -25536 as a signed word,
    // so reading either unsigned variable as signed changes the sum.
    const TBasicResult r = Run_Basic(Program({"Dim UW As Word", "Dim UD As Dword", "UB = 200", "Bv = -56", "Wv = 200",
                                              "UW = 40000", "Dv = 200", "If UB = Bv Then R = R + 1",
                                              "If UB > Bv Then R = R + 2", "If UB = Wv Then R = R + 4",
                                              "If UW > Wv Then R = R + 8", "If UB = Dv Then R = R + 16",
                                              "If Wv < UW And UB >= Bv Then R = R + 32", "If UW <= Bv Then R = R + 64"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    // The 1 (UB = Bv) and the 64 (UW <= Bv) are left out because those conditions are false.
    EXPECT_EQ(r.Word("R"), 2 + 4 + 8 + 16 + 32) << r.Report();
}

}  // namespace
