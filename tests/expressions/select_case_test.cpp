// Select Case: the order of the labels and jumps of a block, selectors of
// each size against constants, variables and expressions under the six
// relations run in the simulator against the host, and the errors.
#include <algorithm>
#include <cstdint>
#include <functional>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class SelectCase : public BasicRun {
protected:
    static std::vector<std::string> Select_Program(std::vector<std::string> statements)
    {
        std::vector<std::string> lines = {
            "Dim X As Byte", "Dim Y As Byte", "Dim WX As Word", "Dim WY As Word", "Dim DX As Dword",
            "Dim DY As Dword", "Dim R As Word", "Dim R2 As Word", "Dim Cnt As Word", "Dim I As Byte",
            "Dim SX As SByte", "Dim Txt As String * 4",
        };
        lines.insert(lines.end(), statements.begin(), statements.end());
        return lines;
    }
    TLineList Select_Lines(std::vector<std::string> statements)
    {
        return Compile_Basic(Select_Program(std::move(statements)));
    }
    TBasicResult Select_Run(std::vector<std::string> statements)
    {
        return Run_Basic(Select_Program(std::move(statements)));
    }

    // R after the block for each value of X: the Select compiled once per value.
    std::vector<uint16_t> Outcomes(const std::vector<int>& values, const std::vector<std::string>& block)
    {
        std::vector<uint16_t> out;
        for (const int v : values) {
            std::vector<std::string> program = {"X = " + std::to_string(v)};
            program.insert(program.end(), block.begin(), block.end());
            const TBasicResult r = Select_Run(program);
            EXPECT_TRUE(r.Ran()) << r.Report();
            out.push_back(r.Ran() ? r.Word("R") : 0xFFFF);
        }
        return out;
    }
};

using SelectCaseRun = OnEachFamily<SelectCase>;
INSTANTIATE_TEST_SUITE_P(Families, SelectCaseRun, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         Family_Device_Name);

TEST_F(SelectCase, TheOrderOfTheLabelsAndJumps)
{
    const TLineList lines = Select_Lines({"Declare OPTIMISER_LEVEL = 0", "Select X", "Case 1, 2", "R = 1",
                                          "Case 5 To 9", "R = 2", "Case Else", "R = 3", "EndSelect"});
    EXPECT_TRUE(Lines_In_Order(lines, {"    bra z,_lbl__4", "    bra nz,_lbl__3", "_lbl__4:", "    goto _lbl__2",
                                       "_lbl__3:", "    bra leu,_lbl__6", "    bra gtu,_lbl__6", "    goto _lbl__8",
                                       "_lbl__6:", "_lbl__8:", "_lbl__2:"}))
        << Lines_Text(lines);
    EXPECT_EQ(Outcomes({0, 1, 2, 3, 4, 5, 7, 9, 10, 255},
                       {"Select Case X", "Case 1, 2", "R = 1", "Case 5 To 9", "R = 2", "Case Else", "R = 3", "EndSelect"}),
              (std::vector<uint16_t>{3, 1, 1, 3, 3, 2, 2, 2, 3, 3}));
}

// Every relation of every selector size against a constant, a variable and an
// expression, for selector values below, at and above the item.
TEST_F(SelectCase, SixRelationsOverSelectorSizesAndItemForms)
{
    struct TSize {
        const char* Selector;
        const char* Item;        // a variable of the same size, holding the value
        const char* Less;        // a variable one less, for the expression
        uint32_t Value;
    };
    const TSize sizes[] = {{"X", "Y", "I", 200}, {"WX", "WY", "R2", 40000}, {"DX", "DY", "Cnt", 70000}};
    struct TRelation {
        const char* Text;
        std::function<bool(uint32_t, uint32_t)> Holds;
    };
    const TRelation relations[] = {
        {"", std::equal_to<uint32_t>()}, {"<> ", std::not_equal_to<uint32_t>()}, {"> ", std::greater<uint32_t>()},
        {"< ", std::less<uint32_t>()},   {">= ", std::greater_equal<uint32_t>()}, {"<= ", std::less_equal<uint32_t>()},
    };
    for (const TSize& size : sizes) {
        const std::string selector = size.Selector;
        const bool dword = selector == "DX";
        for (const uint32_t v : {size.Value - 1, size.Value, size.Value + 1}) {
            std::vector<std::string> program;
            std::vector<std::string> names;
            program.push_back(selector + " = " + std::to_string(v));
            program.push_back(std::string(size.Item) + " = " + std::to_string(size.Value));
            // The expression's other operand: one below the value, so that "+ 1" gives it.
            if (!dword) program.push_back(std::string(size.Less) + " = " + std::to_string(size.Value - 1));
            const std::string expression = dword ? "DY + 0" : std::string(size.Less) + " + 1";
            const std::string items[] = {std::to_string(size.Value), size.Item, expression};
            int n = 0;
            std::vector<bool> expected;
            for (const TRelation& rel : relations) {
                for (const std::string& item : items) {
                    const std::string result = "Res" + std::to_string(n++);
                    names.push_back(result);
                    program.insert(program.end(), {"Select " + selector, "Case " + std::string(rel.Text) + item,
                                                   result + " = 1", "Case Else", result + " = 2", "EndSelect"});
                    expected.push_back(rel.Holds(v, size.Value));
                }
            }
            for (const std::string& name : names) program.insert(program.begin(), "Dim " + name + " As Byte");
            const TBasicResult r = Select_Run(program);
            ASSERT_TRUE(r.Ran()) << r.Report();
            for (size_t k = 0; k < names.size(); ++k)
                EXPECT_EQ(r.Byte(names[k]), expected[k] ? 1 : 2)
                    << selector << " = " << v << ", Case " << relations[k / 3].Text << items[k % 3];
        }
    }
}

TEST_F(SelectCase, ListsRangesElseAndNoMatch)
{
    // The first, a middle and the last item of a list; a range's ends and their neighbours.
    EXPECT_EQ(Outcomes({3, 4, 6, 9, 10, 19, 20, 21, 22},
                       {"R = 0", "Select X", "Case 3, 6, 9", "R = 1", "Case 20 To 21", "R = 2", "EndSelect"}),
              (std::vector<uint16_t>{1, 0, 1, 1, 0, 0, 2, 2, 0}));
    // Else alone runs for every value; lines before the first Case run first.
    EXPECT_EQ(Outcomes({0, 77}, {"R = 5", "Select X", "R = R + 1", "Case Else", "R = R * 2", "EndSelect"}),
              (std::vector<uint16_t>{12, 12}));
    // A Select inside a Case takes its own Case lines and EndSelect.
    EXPECT_EQ(Outcomes({1, 2}, {"Y = 2", "Select X", "Case 1", "Select Y", "Case 2", "R = 12", "Case Else", "R = 19",
                                "EndSelect", "Case Else", "R = 99", "EndSelect"}),
              (std::vector<uint16_t>{12, 99}));
    // A selector expression is computed once into a temporary wider than its operands.
    EXPECT_EQ(Outcomes({4, 255}, {"R = 0", "Select X + 1", "X = 0", "Case 5", "R = 1", "Case 256", "R = 2", "EndSelect"}),
              (std::vector<uint16_t>{1, 2}));
    // A range after a list item: the list's match label stands after the
    // range's tests, so 7 runs the Case.
    EXPECT_EQ(Outcomes({7, 2, 3, 5, 6}, {"R = 0", "Select X", "Case 7, 3 To 5", "R = 1", "EndSelect"}),
              (std::vector<uint16_t>{1, 0, 1, 1, 0}));
}

TEST_F(SelectCase, BreakLeavesTheEnclosingLoopOrTheSelect)
{
    const TBasicResult r = Select_Run({"For I = 1 To 10", "Select I", "Case 4", "Break", "Case Else",
                                       "Cnt = Cnt + 1", "EndSelect", "Next", "X = 9",
                                       "Select X", "Case 9", "R = 1", "Break", "R = 2", "EndSelect"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("CNT"), 3);
    EXPECT_EQ(r.Byte("I"), 4);
    EXPECT_EQ(r.Word("R"), 1);
}

TEST_F(SelectCase, SignedSelectorsAndSignedConstants)
{
    // A minus before a constant item counts: -8 is the word 65528.
    EXPECT_EQ(Outcomes({0}, {"WX = 65528", "Select WX", "Case -8", "R = 1", "Case 8", "R = 2", "EndSelect"}),
              (std::vector<uint16_t>{1}));
    EXPECT_EQ(Outcomes({0}, {"WX = 65527", "Select WX", "Case ~8", "R = 1", "Case Else", "R = 2", "EndSelect"}),
              (std::vector<uint16_t>{1}));
    // A signed selector is compared by the signed members, never by the unsigned ones:
    // X = 128 and 255 make SX -128 and -1.
    EXPECT_EQ(Outcomes({0, 127, 128, 255},
                       {"SX = X", "Select SX", "Case < 0", "R = 1", "Case -1", "R = 3", "Case Else", "R = 2", "EndSelect"}),
              (std::vector<uint16_t>{2, 2, 1, 1}));
    EXPECT_EQ(Outcomes({255, 254}, {"SX = X", "Select SX", "Case -1", "R = 3", "Case Else", "R = 2", "EndSelect"}),
              (std::vector<uint16_t>{3, 2}));
}

// Case items with a fraction against an integer selector: compared as
// numbers (Case 2.5 never matches a Word, Case 1.5 To 3.5 is 2 To 3, Case
// < -2.5 is below -3 for a signed selector and never for an unsigned one),
// single items, lists and ranges, against the host.
TEST_F(SelectCase, ItemsWithAFractionAgainstIntegerSelectors)
{
    struct TItem {
        const char* Text;
        std::function<bool(long double)> Matches;
    };
    const TItem items[] = {
        {"2.5", [](long double x) { return x == 2.5L; }},
        {"< 2.5", [](long double x) { return x < 2.5L; }},
        {"<= 2.5", [](long double x) { return x <= 2.5L; }},
        {"> 2.5", [](long double x) { return x > 2.5L; }},
        {">= 2.5", [](long double x) { return x >= 2.5L; }},
        {"<> 2.5", [](long double x) { return x != 2.5L; }},
        {"1.5 To 3.5", [](long double x) { return x >= 1.5L && x <= 3.5L; }},
        {"-3.5 To -1.5", [](long double x) { return x >= -3.5L && x <= -1.5L; }},
        {"-2.5 To 2.5", [](long double x) { return x >= -2.5L && x <= 2.5L; }},
        {"< -2.5", [](long double x) { return x < -2.5L; }},
        {">= -2.5", [](long double x) { return x >= -2.5L; }},
        {"-2.5, 3", [](long double x) { return x == -2.5L || x == 3; }},
        {"2.0", [](long double x) { return x == 2; }},
        {"255.5 To 300.5", [](long double x) { return x >= 255.5L && x <= 300.5L; }},
    };
    struct TSelector {
        const char* Type;
        std::vector<int64_t> Values;
    };
    const TSelector selectors[] = {
        {"Byte", {0, 1, 2, 3, 4, 255}},
        {"Word", {1, 2, 3, 256, 65535}},
        {"Dword", {2, 3, 4294967295}},
        {"SByte", {-128, -4, -3, -2, 2, 3, 127}},
        {"SWord", {-4, -3, -2, -1, 2, 3}},
        {"SDword", {-3, -2, 3, 2147483647}},
    };
    for (const TSelector& s : selectors) {
        std::vector<std::string> program = {"Dim Sel As " + std::string(s.Type)};
        std::vector<bool> expected;
        for (const int64_t v : s.Values) {
            program.push_back("Sel = " + std::to_string(v));
            for (const TItem& item : items) {
                const std::string bit = std::to_string(uint32_t{1} << expected.size() % 32);
                const std::string hits = "Hits" + std::to_string(expected.size() / 32);
                if (expected.size() % 32 == 0) program.insert(program.begin(), "Dim " + hits + " As Dword");
                program.insert(program.end(), {"Select Sel", "Case " + std::string(item.Text),
                                               hits + " = " + hits + " + " + bit, "EndSelect"});
                expected.push_back(item.Matches(static_cast<long double>(v)));
            }
        }
        const TBasicResult r = Select_Run(program);
        ASSERT_TRUE(r.Ran()) << s.Type << "\n" << r.Report();
        for (std::size_t k = 0; k < expected.size(); ++k)
            EXPECT_EQ((r.Dword("Hits" + std::to_string(k / 32)) >> k % 32 & 1u) != 0, expected[k])
                << s.Type << " " << s.Values[k / std::size(items)] << ", Case " << items[k % std::size(items)].Text;
    }
}

// Selectors and Case items that begin with a function, a call or an
// element, with or without a sign, followed by further terms: each is one
// expression (the sign belongs to its first term), computed by the types of
// its operands; Float and Dword selectors against values beyond 16 bits,
// and lists, ranges and relations of such items. One Select per row, each
// marking its own element: 1 when the Case matched, 2 when Case Else ran.
TEST_P(SelectCaseRun, FunctionsCallsAndElementsFollowedByTerms)
{
    struct TRow {
        const char* Selector;
        const char* Item;
        uint8_t Expected;
    };
    // Fv = 3.5, Fn = -3.5, Fq = 16, Fb = 70000.5, Sw = -3, Wv = 5, Kb = 20,
    // Kc = 4, Dv = 100000, ArW[1] = 300, ArF[1] = 2.5, ArD[1] = 100000, Fw(A) = 4 * A, Fd(A, B) = A - B.
    const TRow rows[] = {
        // Real functions as the selector's first term.
        {"-Floor(Fv) + 1", "-2", 1},
        {"Floor(Fv) + 1", "4", 1},
        {"-Floor(Fv) * 2", "-6", 1},
        {"-Floor(Fv) - 1", "< -3", 1},
        {"Floor(Fv) / 2", "1.5", 1},
        {"-Ceil(Fv) + 10", "6", 1},
        {"FRound(Fv) - 5", "-1", 1},
        {"-Sqr(Fq) + 5", "1", 1},
        {"Sqr(Fq) * 2 + 1", "9", 1},
        {"Floor(Fn) + 1", "< 0", 1},
        {"Floor(Fn) + 1", "-3 To -2", 1},
        {"Floor(Fv) + 1", "3 To 7", 1},
        {"Floor(Fv) + 1", "1, 4", 1},
        {"Floor(Fv) + 1", "1, 5", 2},
        {"Floor(Fv) + 1", "> 4", 2},
        {"-Floor(Fv) + 1", "-3 To -1", 1},
        {"-Floor(Fv) + 1", "<> -2", 2},
        {"Floor(Fb) + 1", "70001", 1},
        {"Floor(Fb) * 2", "140000", 1},
        {"-Floor(Fb) + 1", "-69999", 1},
        {"-Floor(Fb) + 1", "-70000 To -69000", 1},
        {"(Floor(Fv)) + 1", "4", 1},
        {"1 + Floor(Fv)", "4", 1},
        // Integer functions: a word, a square root, a power of two beyond 16 bits.
        {"-Abs(Sw) + 1", "-2", 1},
        {"Abs(Sw) * 3", "9", 1},
        {"Abs(Sw) - 4", "-1", 1},
        {"Abs(Sw - 1) * 2", "8", 1},
        {"~Abs(Sw) + 1", "-3", 1},
        {"Isqr(Wv) + 1", "3", 1},
        {"-Isqr(Wv) + 1", "-1", 1},
        {"~Isqr(Wv) * 2", "-6", 1},
        {"Isqr(Wv) - 3", "-1", 1},
        {"Dcd(Kb) + 1", "1048577", 1},
        {"-Dcd(Kb) + 1", "-1048575", 1},
        {"~Dcd(Kb) + 1", "-1048576", 1},
        {"Dcd(Kb) / 4", "262144", 1},
        {"Dcd(Kb) + Dv", "1148576", 1},
        {"Dcd(Kb) - 1048577", "-1", 1},
        {"Isqr(Wv) + Floor(Fv)", "5", 1},
        {"Abs(Sw) + Isqr(Wv) * 2", "7", 1},
        // Calls and elements first.
        {"-Fw(Kc) + 20", "4", 1},
        {"Fw(Kc) * 3 - 1", "47", 1},
        {"Fw(Kc) + Floor(Fv)", "19", 1},
        {"-Fw(Kc) + Abs(Sw)", "-13", 1},
        {"-ArW[1] + 5", "-295", 1},
        {"ArW[1] + Isqr(Wv)", "302", 1},
        {"ArF[1] * 2 + 1", "6", 1},
        {"-ArF[1] + Floor(Fv)", "0.5", 1},
        {"-ArD[1] - 1", "-100001", 1},
        // Arguments that begin with a function and go on with further terms.
        {"Fw(Abs(Sw) + 1)", "16", 1},
        {"-Fw(Floor(Fv) - 1) + 10", "2", 1},
        {"Fd(Abs(Sw) + 1, Isqr(Wv) * 3)", "-2", 1},
        {"Kb", "Fw(Isqr(Wv) * 2) + 4", 1},
        // Case items that begin with a function, a call or an element.
        {"Kb", "Floor(Fv) + 17", 1},
        {"Kb", "-Floor(Fv) + 23", 1},
        {"Kb", "1, Abs(Sw) + 17", 1},
        {"Kb", "Isqr(Wv) + 10 To 30", 1},
        {"Kb", "3 To Dcd(3) * 3", 1},
        {"Kb", "-Fw(Kc) + 36", 1},
        {"Kb", "-ArW[1] + 320", 1},
        {"Kb", "ArF[1] * 8", 1},
        {"Wv", "Isqr(Wv) * 2 + 1", 1},
        {"Sw", "-Abs(Sw) + 0", 1},
        {"Sw", "< Abs(Sw) - 5", 1},
        {"Dv", "Dcd(Kb) - 948576", 1},
        {"Dv", "Dcd(Kb) - 948577 To Dcd(Kb) + 0", 1},
        {"Dv", "65536, Dcd(Kb) / 16 + 34464", 1},
        {"Dv", "ArD[1] * 1 + 0", 1},
        {"Dv", "Kb * 5000", 1},
        {"Fb", "Floor(Fb) + 0.5", 1},
        {"Fb", "Floor(Fb) + 1", 2},
        {"Fb", "> Floor(Fb) - 0", 1},
        {"Fb", "-Floor(Fn) + 69996 To 80000", 1},
        {"Fn", "-Ceil(Fv) + 0.5", 1},
        // Values beyond 16 bits against selectors of each width.
        {"Wv", "65541", 2},
        {"Wv", "65541, 5", 1},
        {"Kb", "276", 2},
        {"Wv", "Wv * 20000", 2},
        {"Wv * 20000", "100000", 1},
        {"Dv", "100000", 1},
        {"Dv", "65536 To 100000", 1},
        {"Dv", "1, 100000", 1},
        {"Dv", "< 65536", 2},
        {"Dv", ">= 65536", 1},
        {"Dv", "< 0", 2},
        {"Dv - 100001", "< 0", 2},
        {"Fb", "70000.5", 1},
        {"Fb", "65536 To 70001", 1},
        {"Fb", "100000 To 200000", 2},
        {"Fb", "> 65535", 1},
        {"Fn", "< 0", 1},
        {"Fv", "3 To 4", 1},
        // A function alone, with and without its sign.
        {"Floor(Fv)", "3", 1},
        {"-Floor(Fv)", "-3", 1},
    };
    std::vector<std::string> program = {
        "Dim Fv As Float", "Dim Fn As Float", "Dim Fq As Float", "Dim Fb As Float", "Dim Sw As SWord",
        "Dim Wv As Word", "Dim Kb As Byte", "Dim Kc As Word", "Dim Dv As Dword", "Dim ArW[3] As Word",
        "Dim ArF[3] As Float", "Dim ArD[3] As Dword", "Dim Got[" + std::to_string(std::size(rows)) + "] As Byte",
        "Proc Fw(A As Word), Word", "  Result = A * 4", "EndProc",
        "Proc Fd(A As Word, B As SWord), SWord", "  Result = A - B", "EndProc", "Fv = 3.5", "Fn = -3.5", "Fq = 16", "Fb = 70000.5", "Sw = -3", "Wv = 5", "Kb = 20", "Kc = 4", "Dv = 100000",
        "ArW[1] = 300", "ArF[1] = 2.5", "ArD[1] = 100000"};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const std::string got = "    Got[" + std::to_string(i) + "] = ";
        program.insert(program.end(), {std::string("Select ") + rows[i].Selector, std::string("  Case ") + rows[i].Item,
                                       got + "1", "  Case Else", got + "2", "EndSelect"});
    }
    const TBasicResult r = Select_Run(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(r.Element("Got", static_cast<int>(i), 1), rows[i].Expected)
            << "Select " << rows[i].Selector << ", Case " << rows[i].Item;
}

TEST_F(SelectCase, Errors)
{
    struct TCase {
        std::vector<std::string> Lines;
        std::string Message;
    };
    const TCase cases[] = {
        // The condition unit's reports end with a blank before "! ***".
        {{"Select X", "Case 1", "R = 1"}, "Select without corresponding EndSelect "},
        {{"Select X", "Case 1 : R = 1", "EndSelect"}, "Colon not allowed after Case"},
        {{"Select X", "Case 1, Else", "EndSelect"}, "Cannot use Else as part of muliple Conditions "},
        {{"Select X", "Case !5", "EndSelect"}, "Unknown operator for Case "},
        {{"Select X", "Case Else : R = 1", "EndSelect"}, "Colon not allowed after Case Else"},
        {{"Select X", "Case", "EndSelect"}, "Item is Missing "},
        {{"Select X", "Case 1 2", "EndSelect"}, "Comma missing, or command terminated incorrectly"},
        {{"Select X", "Case Txt", "EndSelect"}, "Unknown or Unsupported Comparison"},
        {{"Case 1"}, "Misplaced CASE command"},
        // A function alone as a Case item is refused; followed by terms it is an expression.
        {{"Dim Fv As Float", "Select X", "Case Floor(Fv)", "EndSelect"}, "Cannot use an Inline Command at this position "},
        {{"Dim Fv As Float", "Select ~Floor(Fv) + 1", "Case 1", "EndSelect"},
         "Cannot complement a Float type value or variable"},
        // Nothing but its lines follows Case Else: a Case after it would
        // write the label that Case Else wrote already.
        {{"Select X", "Case 1", "R = 1", "Case Else", "R = 2", "Case 4", "R = 3", "EndSelect"},
         "Misplaced CASE command"},
        {{"Select X", "Case Else", "R = 2", "Case Else", "R = 3", "EndSelect"}, "Misplaced CASE command"},
    };
    for (const TCase& c : cases) {
        const TBasicResult r = Select_Run(c.Lines);
        ASSERT_FALSE(r.Messages.empty()) << c.Lines[1 % c.Lines.size()];
        EXPECT_EQ(r.Messages.front(), c.Message) << c.Lines[1 % c.Lines.size()];
    }
    // A String selector compares for equality only: a range of texts is
    // refused at its Case line, and the block still closes at its EndSelect
    // (no second report follows).
    for (const char* range : {"Case \"a\" To \"z\"", "Case \"0\", \"a\" To \"z\"", "Case 3 To \"z\""}) {
        const TBasicResult r = Select_Run({"Dim S As String * 8", "Select S", range, "R = 1", "Case Else", "R = 2", "EndSelect",
                                           "R = 3"});
        EXPECT_EQ(r.Messages, std::vector<std::string>{"Unknown or Unsupported Comparison"}) << range;
        EXPECT_EQ(r.ReportLines.size(), 1u) << range;
    }
    // The missing EndSelect is reported at the Select's line, in the condition form.
    const TBasicResult missing = Select_Run({"Select X", "Case 1", "R = 1"});
    const TBasicResult atSelect = Select_Run({"Select X Y", "Case 1", "R = 1", "EndSelect"});
    ASSERT_EQ(missing.ReportLines.size(), 1u);
    ASSERT_FALSE(atSelect.ReportLines.empty());
    EXPECT_NE(missing.ReportLines[0].find("Select without corresponding EndSelect ! ***"), std::string::npos)
        << missing.ReportLines[0];
    const auto line_of = [](const std::string& l) { return l.substr(0, l.find(']')); };
    EXPECT_EQ(line_of(missing.ReportLines[0]), line_of(atSelect.ReportLines[0]));
}

// Text Cases after a Case body whose last operand was signed (a sum of a
// signed word and a signed dword, a signed product): compared as texts, in a
// list, against a String variable, and beside If tests of a text after such
// a statement; the selector matches the second Case of each block.
TEST_F(SelectCase, TextCasesAfterASignedBody)
{
    const TBasicResult r = Select_Run({
        "Dim S As String * 8", "Dim S2 As String * 8", "Dim Sw As SWord", "Dim Sd As SDword", "Dim Sy As SByte",
        "Dim Hits As Word", "S = \"g1\"", "S2 = \"g1\"", "Sw = 5", "Sd = 7", "Sy = -1", "Hits = 0",
        "Select S", "Case \"x1\"", "Sw = Sw + Sd", "Case \"g1\"", "Hits = Hits + 1", "EndSelect",
        "Select S", "Case \"x1\"", "Sw = Sw + Sd", "Case \"y1\", \"g1\"", "Hits = Hits + 2", "EndSelect",
        "Select S", "Case \"x1\"", "Sy = Sy * Sd", "Case S2", "Hits = Hits + 4", "EndSelect",
        "Sw = Sw - Sd", "If S = \"g1\" Then Hits = Hits + 8",
        "Sd = Sd + Sy", "If \"g1\" = S Then Hits = Hits + 16",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Hits"), 31);
    EXPECT_EQ(static_cast<int16_t>(r.Word("Sw")), -2);
}

// A Case after Case Else is refused at its own line, once; the Cases of a
// Select nested in the Else lines belong to that Select.
TEST_F(SelectCase, NoCaseAfterCaseElse)
{
    const TBasicResult late = Select_Run({"Select X", "Case Else", "R = 2", "Case 4", "R = 3", "EndSelect"});
    ASSERT_EQ(late.ReportLines.size(), 1u);
    // Run_Basic's merged program numbers the first line given 3.
    const size_t caseLine = Select_Program({}).size() + 4 + 2;
    EXPECT_NE(late.ReportLines[0].find("Line [" + std::to_string(caseLine) + "]"), std::string::npos)
        << late.ReportLines[0];
    EXPECT_EQ(Outcomes({1, 5, 7},
                       {"Y = 7", "Select X", "Case 1", "R = 1", "Case Else", "Select Y", "Case 7", "R = X",
                        "Case Else", "R = 9", "EndSelect", "EndSelect"}),
              (std::vector<uint16_t>{1, 5, 7}));
}

// Mended: a Case literal that spelled a command word (SET, HIGH, LOW, END,
// PRINT, STOP) was taken for an inline command and refused, with a false
// "Misplaced CASE command" at the next Case; one that began with "[" was
// read as an indirect operand. Each is now text compared with a String
// selector, as are the relation words, escapes and a one-character literal.
TEST_F(SelectCase, QuotedLiteralsAgainstAStringSelector)
{
    struct TCase {
        const char* Selector;   // the value given to the selector, as written
        uint16_t Outcome;
    };
    const TCase cases[] = {{"SET", 1},  {"HIGH", 2}, {"LOW", 2},  {"END", 3},    {"PRINT", 3}, {"STOP", 3},
                           {"TO", 4},   {"IF", 4},   {"[x", 5},   {"a\\\"", 5},  {"c", 6},     {"q", 7},
                           {"SE", 7},   {"", 7}};
    std::vector<std::string> program = {"Dim Sv As String * 8", "Dim Got[14] As Word", "Goto Main", "Pick:",
                                        "Select Sv",
                                        "Case \"SET\"", "R = 1",
                                        "Case \"HIGH\", \"LOW\"", "R = 2",
                                        "Case \"END\", \"PRINT\", \"STOP\"", "R = 3",
                                        "Case \"TO\", \"IF\"", "R = 4",
                                        "Case \"[x\", \"a\\\"\"", "R = 5",
                                        "Case \"c\"", "R = 6",
                                        "Case Else", "R = 7",
                                        "EndSelect", "Return", "Main:"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        program.push_back(std::string("Sv = \"") + cases[i].Selector + "\"");
        program.push_back("Gosub Pick");
        program.push_back("Got[" + std::to_string(i) + "] = R");
    }
    const TBasicResult r = Select_Run(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(r.Element("Got", static_cast<int>(i), 2), cases[i].Outcome) << cases[i].Selector;
}

}  // namespace
