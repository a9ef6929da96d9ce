// Programs of assignments compiled through the four passes and run in the
// simulator: single values, sums of every operand kind, constant folding,
// the listing comments of the operations, and the mended forms of the
// expression compiler.
#include <bit>

#include "compiler/commands/declare_settings.h"
#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class AssignmentProgram : public BasicRun {};

const std::vector<std::string> Declarations = {
    "Dim B As Byte", "Dim B2 As Byte", "Dim W As Word", "Dim WW As Word", "Dim WX As Word",
    "Dim D As Dword", "Dim D2 As Dword", "Dim F1 As Bit", "Dim F2 As Bit",
};

std::vector<std::string> Program(std::vector<std::string> statements)
{
    std::vector<std::string> lines = Declarations;
    lines.insert(lines.end(), statements.begin(), statements.end());
    return lines;
}

// The number a variable of the type holds (a Float or Double: four times it).
int64_t Value_Of(const TBasicResult& r, const std::string& type, const std::string& name)
{
    if (type == "Float") return static_cast<int64_t>(4 * std::bit_cast<float>(r.Dword(name)));
    if (type == "Double") return static_cast<int64_t>(4 * r.Machine->float64(r.Symbol(name)));
    if (type == "Byte") return r.Byte(name);
    if (type == "SByte") return static_cast<int8_t>(r.Byte(name));
    if (type == "Word") return r.Word(name);
    if (type == "SWord") return static_cast<int16_t>(r.Word(name));
    if (type == "Dword") return r.Dword(name);
    return static_cast<int32_t>(r.Dword(name));
}

TEST_F(AssignmentProgram, SingleValuesAndSums)
{
    const TBasicResult r = Run_Basic(Program({
        "B = 200", "W = 1000", "WW = B + 3 + W", "B2 = B + 100", "D = WW + 70000", "F1 = 1", "F2 = F1 + B",
        "WX = F1 + F2 + B2 + 65535", "D2 = D + D + 1",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("B"), 200);
    EXPECT_EQ(r.Word("W"), 1000);
    EXPECT_EQ(r.Word("WW"), 1203);
    EXPECT_EQ(r.Byte("B2"), (200 + 100) & 0xFF);
    EXPECT_EQ(r.Dword("D"), 71203u);
    EXPECT_TRUE(r.Bit("F1"));
    EXPECT_TRUE(r.Bit("F2"));   // bit 0 of 1 + 200
    EXPECT_EQ(r.Word("WX"), (1 + 1 + 44 + 65535) & 0xFFFF);
    EXPECT_EQ(r.Dword("D2"), 2u * 71203u + 1u);
}

TEST_F(AssignmentProgram, LongSumsUseTemporariesOfTheWorkingType)
{
    const TBasicResult r = Run_Basic(Program({
        "B = 255", "W = 65535", "D = 4294967295",
        "WW = B + B + B + B + B",                 // a byte target would keep 251 of 1275
        "B2 = B + B + B + 3",                     // word temporaries for a byte target
        "D2 = W + W + B + 1",                     // the dword carries of word operands
        "WX = 1 + (W + 2) + (B + 3) + 4",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("WW"), 1275) << r.Program;
    EXPECT_EQ(r.Byte("B2"), (3 * 255 + 3) & 0xFF);
    EXPECT_EQ(r.Dword("D2"), 65535u * 2u + 255u + 1u);
    EXPECT_EQ(r.Word("WX"), (1 + 65535 + 2 + 255 + 3 + 4) & 0xFFFF);
}

TEST_F(AssignmentProgram, ConstantExpressionsFoldToOneLoad)
{
    DeclareSettings = TDeclareSettings{};
    const TLineList lines = Compile_Basic(Program({"B = 2 + 3 + 4"}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "    mov.b wreg,_b");   // one-letter names are written with a "_"
    EXPECT_EQ(lines[lines.size() - 2], "    mov.b #9,w0");
    const TBasicResult r = Run_Basic(Program({"B = 2 + 3 * 4", "W = (2 + 3) * 4 - 1", "D = 1 << 3 + 1",
                                              "WW = 70000 + 1"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("B"), 14);
    EXPECT_EQ(r.Word("W"), 19);
    EXPECT_EQ(r.Dword("D"), 16u);
    EXPECT_EQ(r.Word("WW"), (70001u & 0xFFFF));
}

// The same byte plus one is the increment alone; plus nothing is nothing.
TEST_F(AssignmentProgram, InPlaceByteSteps)
{
    const TLineList plain = Compile_Basic(Program({}));
    const TLineList one = Compile_Basic(Program({"B = B + 1"}));
    ASSERT_GE(one.size(), plain.size());
    EXPECT_EQ(TLineList(one.begin() + static_cast<std::ptrdiff_t>(plain.size()), one.end()), TLineList{"    inc.b _b"});
    EXPECT_EQ(Compile_Basic(Program({"B = B + 0"})), plain);
}

TEST_F(AssignmentProgram, ListingCommentsWithTheSettingOn)
{
    // The setting as the Declare statement sets it, for the passes that follow.
    Load(Merged_Program({"Device 24FJ64GA002", "Dim B As Byte", "Dim W As Word", "Dim WW As Word", "Dim WX As Word",
                         "W = B + 3 + WW", "W = B + WW + WX + 1"}));
    Set_Compile_Defaults();
    PassNumber = 1;
    Reset_Pass_State();
    ASSERT_TRUE(Read_Test_Device());
    ASSERT_TRUE(Compile_Lines("", ""));
    for (uint32_t pass = 2; pass <= 4; ++pass) {
        DeclareSettings.SHOW_EXPRESSION_PARTS = 1;
        ASSERT_TRUE(Run_Pass(pass)) << pass;
    }
    TLineList comments;
    for (const std::string& line : Code_Lines())
        if (line.rfind("; ", 0) == 0) comments.push_back(line);
    // Three operands: the first sum into TQ7, the second into the target.
    // Four: the first operand moved into TQ7, the sums in place, the last
    // into the target.
    EXPECT_EQ(comments, (TLineList{"; a_bcw _b,3,tq7", "; a_www tq7,ww,_w", "; a_www tq7,ww,tq7", "; a_www tq7,wx,tq7",
                                   "; a_wcw tq7,1,_w"}));
}

// A sign before a parenthesised single operand negates that operand, not
// the target that the expression has not written yet.
TEST_F(AssignmentProgram, SignBeforeParenthesisedOperand)
{
    const TBasicResult r = Run_Basic(Program({
        "W = 100", "WW = 30", "WX = 7", "WX = -(WW) + W", "B = 5", "B2 = 1", "D = -(B) + W",
        "W = -(WW + B2) + WW", "WW = ~(B2) + B2",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("WX"), 70);
    EXPECT_EQ(r.Dword("D"), 95u);
    EXPECT_EQ(r.Word("W"), (65536 - 31 + 30) & 0xFFFF);
    EXPECT_EQ(r.Word("WW"), 0xFFFF);
    EXPECT_EQ(r.Byte("B"), 5);   // the operand's own variable is left alone
}

// A byte negated inside a word sum subtracts it (the negated value widened
// with its sign, not 256 - B).
TEST_F(AssignmentProgram, NegatedNarrowOperandInAWiderSum)
{
    const TBasicResult r = Run_Basic(Program({"B = 5", "W = 10", "WW = -B + W", "D2 = 100", "D = -W + D2",
                                              "WX = ~B + W"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("WW"), 5);
    EXPECT_EQ(r.Dword("D"), 90u);
    EXPECT_EQ(r.Word("WX"), (0xFFFF - 5 + 10) & 0xFFFF);
}

// A float constant expression into an integer target takes the
// floating-point value, truncated.
TEST_F(AssignmentProgram, FloatConstantExpressionIntoIntegers)
{
    const TBasicResult r = Run_Basic(Program({"W = 2.5 * 4", "B = 7.9 + 0", "D = 1.5 + 1.5 + 1000000"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("W"), 10);
    EXPECT_EQ(r.Byte("B"), 7);
    EXPECT_EQ(r.Dword("D"), 1000003u);
}

// An unsigned byte read after a signed operand keeps its value.
TEST_F(AssignmentProgram, UnsignedOperandAfterASignedOne)
{
    const TBasicResult r = Run_Basic(Program({"Dim S As SWord", "S = 10", "B = 200", "W = 1",
                                              "WW = S + W + B + W"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("WW"), 212);
}

TEST_F(AssignmentProgram, InitialValuesLetAndPrefixedSingleValues)
{
    const TBasicResult r = Run_Basic(Program({"Dim Q As Word = 7", "Dim R As Word = Q + 3", "Let B = 9", "W = -B",
                                              "WW = ~B", "D = -W", "B2 = 300", "F1 = ~F2"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Q"), 7);
    EXPECT_EQ(r.Word("R"), 10);
    EXPECT_EQ(r.Byte("B"), 9);
    EXPECT_EQ(r.Word("W"), 65536 - 9);
    EXPECT_EQ(r.Word("WW"), 0xFFFF - 9);
    EXPECT_EQ(r.Dword("D"), 0u - 65527u);   // the unsigned word negated in 32 bits
    EXPECT_EQ(r.Byte("B2"), 44);
    EXPECT_TRUE(r.Bit("F1"));
    ASSERT_EQ(r.Messages.size(), 1u) << r.Messages.back();
    EXPECT_NE(r.Messages[0].find("Value will overflow a Byte size variable"), std::string::npos);
}

// Single values of every integer kind into every integer kind, with and
// without a sign.
TEST_F(AssignmentProgram, SingleValuesBetweenKinds)
{
    const TBasicResult r = Run_Basic(Program({"D = 305419896", "WW = D", "B = WW", "F1 = B", "WX = F1", "B2 = -D",
                                              "W = ~F1", "D2 = -1.5", "F2 = -WW"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("WW"), 0x5678);
    EXPECT_EQ(r.Byte("B"), 0x78);
    EXPECT_FALSE(r.Bit("F1"));
    EXPECT_EQ(r.Word("WX"), 0);
    EXPECT_EQ(r.Byte("B2"), static_cast<uint8_t>(0u - 0x78u));
    EXPECT_EQ(r.Word("W"), 0xFFFF);
    EXPECT_EQ(r.Dword("D2"), 0u);   // below 0 a Dword declared without a sign takes 0, as from a Float
    EXPECT_FALSE(r.Bit("F2"));      // bit 0 of -0x5678
}

// Mended: a sign before a constant keeps its meaning in a single-value
// assignment, as in an expression. "-" before a floating-point constant
// into an integer had no effect (SW = -2.5 gave 2); "-" before a Symbol of a
// negative value into a Float or Double was written "--5" (F = -Minus5 gave
// 0, a Double refused the text). Each case also runs as an expression
// (the constant after "0 +"), which must give the same. Below 0, an integer
// declared without a sign takes 0, as the conversion of a Float gives it.
TEST_F(AssignmentProgram, SignsBeforeConstantsKeepTheirMeaning)
{
    const struct {
        const char* Type;
        const char* Value;
        int64_t Expected;   // a real target: the value times 4
    } cases[] = {
        {"SWord", "-2.5", -2},   {"Word", "-2.5", 0},           {"SByte", "-1.5", -1},
        {"Byte", "-1.5", 0},     {"Dword", "-2.5", 0},          {"SDword", "-70000.9", -70000},
        {"Byte", "~1.5", 0},     {"Float", "-Minus5", 20},      {"Double", "-Minus5", 20},
        {"Byte", "-Minus5", 5},   {"SWord", "-Minus5", 5},       {"Double", "-2.5", -10},
    };
    std::vector<std::string> lines = {"Symbol Minus5 = -5", "Dim Fa[2] As Float", "Dim Ix As Byte = 1"};
    for (size_t k = 0; k < std::size(cases); ++k) {
        const std::string n = std::to_string(k);
        lines.insert(lines.end(), {"Dim S" + n + " As " + cases[k].Type, "Dim E" + n + " As " + cases[k].Type,
                                   "S" + n + " = " + cases[k].Value, "E" + n + " = 0 + " + cases[k].Value});
    }
    lines.insert(lines.end(), {"Fa[Ix] = -Minus5", "Fa[0] = -2.5"});
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < std::size(cases); ++k) {
        const std::string type = cases[k].Type;
        for (const char* which : {"S", "E"}) {
            const std::string name = which + std::to_string(k);
            EXPECT_EQ(Value_Of(r, type, name), cases[k].Expected) << name << " As " << type << " = " << cases[k].Value;
        }
    }
    EXPECT_EQ(std::bit_cast<float>(r.Element("Fa", 1, 4)), 5.0f);
    EXPECT_EQ(std::bit_cast<float>(r.Element("Fa", 0, 4)), -2.5f);
}

// Mended: a constant with a fraction beside integers is computed with its
// fraction (Bv - 2.5 gave 198: the constant lost its fraction before the
// subtraction), and the real result is stored as a Float's would be; a folded
// constant gives an integer what the run-time conversion gives it (-65.5 into
// a Byte gave 191 where -Fv of 65.5 gives 0). Each case's second form holds
// the same value in a Float, and must agree.
TEST_F(AssignmentProgram, FractionalConstantsBesideIntegersKeepTheirFraction)
{
    const struct {
        const char* Type;
        const char* Constant;
        const char* Computed;
        int64_t Expected;
    } cases[] = {
        {"Byte", "Bv - 2.5", "Bv - F25", 197},       {"Word", "Wv * 2.5", "Wv * F25", 2500},
        {"Word", "Wv / 2.5", "Wv / F25", 400},       {"SWord", "Sw * 1.5", "Sw * F15", -10},
        {"SDword", "2.5 - Bv", "F25 - Bv", -197},    {"Dword", "Dv - 0.5", "Dv - F05", 99},
        {"Byte", "-65.5", "-F655", 0},               {"SByte", "-65.5", "-F655", -65},
        {"Word", "0 + -2.5", "0 + -F25", 0},         {"SWord", "1 - 3.5", "1 - F35", -2},
    };
    std::vector<std::string> lines = {"Dim Bv As Byte = 200", "Dim Wv As Word = 1000", "Dim Sw As SWord = -7",
                                      "Dim Dv As Dword = 100",  "Dim F25 As Float = 2.5", "Dim F15 As Float = 1.5",
                                      "Dim F05 As Float = 0.5", "Dim F655 As Float = 65.5", "Dim F35 As Float = 3.5"};
    for (size_t k = 0; k < std::size(cases); ++k) {
        const std::string n = std::to_string(k);
        lines.insert(lines.end(), {"Dim K" + n + " As " + cases[k].Type, "Dim R" + n + " As " + cases[k].Type,
                                   "K" + n + " = " + cases[k].Constant, "R" + n + " = " + cases[k].Computed});
    }
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < std::size(cases); ++k) {
        const std::string type = cases[k].Type;
        for (const char* which : {"K", "R"}) {
            const std::string name = which + std::to_string(k);
            EXPECT_EQ(Value_Of(r, type, name), cases[k].Expected) << name << " As " << type;
        }
    }
}

// Every pair of operand kinds summed into every destination kind through the
// expression compiler and the dispatcher, with values that carry.
TEST_F(AssignmentProgram, SumsOfEveryKindPairIntoEveryKind)
{
    struct TKind {
        const char* Letter;
        const char* Type;
        uint32_t Mask;
    };
    const std::vector<TKind> kinds = {{"B", "Byte", 0xFFu}, {"W", "Word", 0xFFFFu}, {"D", "Dword", 0xFFFFFFFFu},
                                      {"T", "Bit", 1u}};
    for (const std::vector<uint32_t>& values : {std::vector<uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu, 0x1234FFFFu, 1u},
                                                std::vector<uint32_t>{0x80u, 0x7F81u, 0x0001FFFFu, 0u}}) {
        std::vector<std::string> lines;
        std::vector<std::pair<std::string, uint32_t>> expected;
        for (size_t k = 0; k < kinds.size(); ++k) {
            lines.push_back("Dim LV" + std::string(kinds[k].Letter) + " As " + kinds[k].Type);
            lines.push_back("Dim RV" + std::string(kinds[k].Letter) + " As " + kinds[k].Type);
        }
        for (const TKind& d : kinds)
            for (const TKind& l : kinds)
                for (const TKind& r : kinds)
                    lines.push_back("Dim S" + std::string(l.Letter) + r.Letter + d.Letter + " As " + d.Type);
        for (size_t k = 0; k < kinds.size(); ++k) {
            const uint32_t v = values[k] & kinds[k].Mask;
            lines.push_back("LV" + std::string(kinds[k].Letter) + " = " + std::to_string(v));
            lines.push_back("RV" + std::string(kinds[k].Letter) + " = " + std::to_string(v));
        }
        for (size_t di = 0; di < kinds.size(); ++di) {
            for (size_t li = 0; li < kinds.size(); ++li) {
                for (size_t ri = 0; ri < kinds.size(); ++ri) {
                    const std::string name = std::string("S") + kinds[li].Letter + kinds[ri].Letter + kinds[di].Letter;
                    lines.push_back(name + " = LV" + kinds[li].Letter + " + RV" + kinds[ri].Letter);
                    const uint32_t sum = (values[li] & kinds[li].Mask) + (values[ri] & kinds[ri].Mask);
                    expected.push_back({name, sum & kinds[di].Mask});
                }
            }
        }
        const TBasicResult r = Run_Basic(lines);
        ASSERT_TRUE(r.Ran()) << r.Report();
        for (const auto& [name, want] : expected) {
            const char d = name[3];
            const uint32_t got = d == 'B' ? r.Byte(name) : d == 'W' ? r.Word(name) : d == 'D' ? r.Dword(name)
                                                                                       : uint32_t{r.Bit(name)};
            EXPECT_EQ(got, want) << name << " with " << values[0];
        }
    }
}

// An underscore that ends a line continues the expression on the next line,
// after an operator or after an operand, also inside parentheses and before
// a comment; an error in the continued part names the continuation line.
TEST_F(AssignmentProgram, ExpressionsContinueOnTheNextLine)
{
    const TBasicResult r = Run_Basic(Program({
        "W = 1 + _", "2",
        "WW = W * _' the factor follows", "7",
        "WX = 100 - _", "WW +_", "W",
        "D = W _", "* 70000",
        "B = (W + _", "1) << 2",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("W"), 3);
    EXPECT_EQ(r.Word("WW"), 21);
    EXPECT_EQ(r.Word("WX"), 82);
    EXPECT_EQ(r.Dword("D"), 210000u);
    EXPECT_EQ(r.Byte("B"), 16);

    const std::vector<std::string> program = Program({"W = 1 + _", "Nowhere"});
    const TBasicResult wrong = Run_Basic(program);
    ASSERT_EQ(wrong.ReportLines.size(), 1u) << Lines_Text(wrong.ReportLines);
    // (the test's program starts on line 2 and has a Device line first)
    EXPECT_NE(wrong.ReportLines[0].find("Line [" + std::to_string(program.size() + 2) + "]"), std::string::npos)
        << wrong.ReportLines[0];
    EXPECT_NE(wrong.Messages[0].find("NOWHERE"), std::string::npos) << wrong.Messages[0];
}

TEST_F(AssignmentProgram, Errors)
{
    const TBasicResult r = Run_Basic(Program({"W = "}));
    ASSERT_FALSE(r.Messages.empty());
    EXPECT_EQ(r.Messages[0], "Item is Missing");
    const TBasicResult two = Run_Basic(Program({"W + 1"}));
    ASSERT_FALSE(two.Messages.empty());
    EXPECT_EQ(two.Messages[0], "Assignment operator '=' missing");
    const TBasicResult quoted = Run_Basic(Program({"W = \"ab\""}));
    ASSERT_FALSE(quoted.Messages.empty());
    EXPECT_EQ(quoted.Messages[0], "General Syntax Error: a quoted text of two or more characters is a String, and "
                                  "the numeric variable 'W' takes a number (one character in quotes gives its code)");
    // An element and a Float are numeric destinations as well.
    for (const char* line : {"WA[1] = \"abc\" + 1", "FL = \"xy\""}) {
        const TBasicResult element = Run_Basic(Program({"Dim WA[3] As Word", "Dim FL As Float", line}));
        ASSERT_FALSE(element.Messages.empty()) << line;
        EXPECT_NE(element.Messages[0].find("is a String, and the numeric variable '"), std::string::npos) << line;
    }
    const TBasicResult unbalanced = Run_Basic(Program({"W = (WW + 1"}));
    ASSERT_FALSE(unbalanced.Messages.empty());
    EXPECT_EQ(unbalanced.Messages[0].substr(0, 15), "Character ')' E");
    const TBasicResult extra = Run_Basic(Program({"W = (WW + 1))"}));
    ASSERT_FALSE(extra.Messages.empty());
    EXPECT_EQ(extra.Messages[0], "Unbalanced Parenthasis");
    // The float division is built: its member compiles without a message.
    const TBasicResult difference = Run_Basic(Program({"Dim FL As Float", "FL = FL / WW"}));
    EXPECT_TRUE(difference.Messages.empty()) << difference.Report();
}

// A bit receives bit 0 of what is stored, whatever the operands: a
// constant beside a bit, a folded constant and a byte alike; only a byte
// (a variable or an element of a Byte array) And-ed with one bit written
// after it gives that bit. A word, and an element of an SByte array (read
// into a word with its sign), give bit 0 there too.
using AssignmentOnEachFamily = OnEachFamily<AssignmentProgram>;
INSTANTIATE_TEST_SUITE_P(Families, AssignmentOnEachFamily,
                         ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"), Family_Device_Name);

TEST_P(AssignmentOnEachFamily, BitsTakeBitZeroOfTheResult)
{
    struct TBitCase {
        const char* Line;   // into the bit K, with F1 = 1 and F2 = 0
        bool Expected;
    };
    const std::vector<TBitCase> cases = {
        {"K = 2 & F1", false},  {"K = F1 & 2", false},  {"K = 3 & F1", true},   {"K = 6 & F2", false},
        {"K = 2 | F2", false},  {"K = F2 | 2", false},  {"K = 2 | F1", true},   {"K = 5 | F2", true},
        {"K = 2 ^ F1", true},   {"K = F2 ^ 3", true},   {"K = 2 & 6", false},   {"K = 6", false},
        {"K = B & 2", false},   {"K = 4 | B", true},    {"K = Bq & 4", true},   {"K = Ab[2] & 4", true},
        {"K = Ab[I] & 4", true}, {"K = Aq[2] & 4", false}, {"K = Aq[I] & 4", false}, {"K = Wq & 4", false},
    };
    std::vector<std::string> lines = {"Dim Bq As Byte", "Dim Wq As Word", "Dim Ab[3] As Byte", "Dim Aq[3] As SByte",
                                      "Dim I As Byte", "F1 = 1", "F2 = 0", "B = 1", "Bq = 7", "Wq = 7", "Ab[2] = 7",
                                      "Aq[2] = 7", "I = 2"};
    for (size_t k = 0; k < cases.size(); ++k) {
        const std::string name = "K" + std::to_string(k) + "X";
        lines.insert(lines.begin(), "Dim " + name + " As Bit");
        std::string line = cases[k].Line;
        line.replace(0, 1, name);
        lines.push_back(line);
    }
    const TBasicResult r = Run_Basic(Program(lines));
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < cases.size(); ++k)
        EXPECT_EQ(r.Bit("K" + std::to_string(k) + "X"), cases[k].Expected) << cases[k].Line;
}

}  // namespace
