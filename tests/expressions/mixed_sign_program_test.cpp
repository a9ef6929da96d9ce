// Integer expressions that mix signed operands with unsigned ones and with
// constants: each operand keeps the number it holds (a word of 50000 is no
// -15536, a dword of 4294967295 is no -1), a negative constant gives what
// the fold of the same constants gives, a constant operation folds to its
// number whatever its place, and conditions compare the numbers. One
// program of many statements, run on each core family.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace mixedsigntest {

// One statement "Rn = expression" (or, for a condition, "If condition Then
// Rn = 1" into a Byte cleared before) and the pattern expected in Rn.
struct TMixedCase {
    const char* Type;         // the destination's type; "If" for a condition
    std::string Expression;
    uint32_t Expected;        // the destination's bits (a Float's value for "Float")
};

class MixedSigns : public BasicRun {};
using MixedSignRun = OnEachFamily<MixedSigns>;
INSTANTIATE_TEST_SUITE_P(Families, MixedSignRun, ::testing::ValuesIn(FamilyDevices()), Family_Device_Name);

uint32_t Pattern(int64_t value) { return static_cast<uint32_t>(value); }

TEST_P(MixedSignRun, OperandsAndConstantsKeepTheirNumbers)
{
    const std::vector<TMixedCase> cases = {
        // A word without a sign in a signed sum or product.
        {"SDword", "Wv + Sd", 50100},
        {"SDword", "Sd + Wv", 50100},
        {"SDword", "Wv - Sd", 49900},
        {"SDword", "Wv * Sw", 4650000},
        {"SDword", "Sw * Wv", 4650000},
        {"SDword", "Sy * Bv + Wv", 49600},
        // A constant left operand of four and more operands.
        {"SDword", "-6 / 3 + Dv + Dv", 1998},
        {"SDword", "40000 / Sx - (Sv << 4)", 9600},
        {"Word", "-6 / 3 + Wx + Wx", 4},
        // A negative constant beside an unsigned variable: the fold's value.
        {"Word", "-6 / Wx", Pattern(-2) & 0xFFFF},
        {"SDword", "-6 / Wx", Pattern(-2)},
        {"Word", "Wx / -3", 0xFFFF},
        {"Word", "-6 // Wx", 0},
        {"Word", "-7 // Wx", 0xFFFF},
        {"Word", "-7 // 3", 0xFFFF},
        {"Word", "-5 >> Cn", 0xFFFF},
        {"Word", "-5 >> 3", 0xFFFF},
        {"Byte", "-5 >> 3", 0xFF},
        // A dword of 2^31 or more beside a signed operand.
        {"SDword", "Sz + V1 // V2", 32},
        {"SDword", "Sz + V2 / 3", 1431655765},
        {"SDword", "Sz + (V2 >> 4)", 268435455},
        // Signs written twice on a literal.
        {"Word", "--1", 1},
        {"SDword", "--5", 5},
        // Negative items of the long tables are their 16-bit words.
        {"Word", "LookUpL Ix, [-5, 7]", 65531},
        {"Byte", "LookDownL 65531, [-5, 7]", 0},
        // A signed byte shifted by a word or a dword into a Float.
        {"Float", "Sy << Wc", Pattern(-8)},
        {"Float", "Sy >> Wc", Pattern(-1)},
        {"Float", "Sy << Dk", Pattern(-8)},
        // A constant sub-expression keeps its number.
        {"Word", "Wh / (70000 * 3)", 0},
        {"Dword", "Dz / (70000 * 3)", 14},
        // Conditions.
        {"If", "Uw + Sn > 0", 1},
        {"If", "Sn + Uw > 0", 1},
        {"If", "Uw - Sn > 30000", 1},
        {"If", "Uw * Sn < 1", 1},
        {"If", "Ud <= 4294967296", 1},
        {"If", "Ud < 4294967296", 1},
        {"If", "Bt <> 4294967296", 1},
        {"If", "Bt = 4294967296", 0},
        {"If", "Sk > -4294967296", 1},
        {"If", "Sk < -4294967296", 0},
        {"If", "Sk <> -4294967301", 1},
        {"If", "-4294967296 < Sj", 1},
        {"If", "Sk + Sj >= -4294967296", 1},
    };
    std::vector<std::string> lines = {
        "Dim Wv As Word",  "Dim Sd As SDword", "Dim Sw As SWord", "Dim Sy As SByte",  "Dim Bv As Byte",
        "Dim Dv As Dword", "Dim Sx As SWord",  "Dim Sv As SWord", "Dim Wx As Word",   "Dim Cn As Byte",
        "Dim Sz As SDword", "Dim V1 As Dword", "Dim V2 As Dword", "Dim Ix As Byte",   "Dim Wc As Word",
        "Dim Dk As Dword", "Dim Wh As Word",   "Dim Dz As Dword", "Dim Uw As Word",   "Dim Sn As SWord",
        "Dim Ud As Dword", "Dim Bt As Byte",   "Dim Sk As SDword", "Dim Sj As SWord",
        "Wv = 50000",      "Sd = 100",         "Sw = 93",         "Sy = -2",          "Bv = 200",
        "Dv = 1000",       "Sx = 5",           "Sv = 65436",      "Wx = 3",           "Cn = 3",
        "Sz = 0",          "V1 = 32",          "V2 = 4294967295", "Ix = 0",           "Wc = 2",
        "Dk = 2",          "Wh = 60000",       "Dz = 3000000",    "Uw = 40000",       "Sn = 0",
        "Ud = 1",          "Bt = 0",           "Sk = -5",         "Sj = -5"};
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const std::string type = cases[k].Type;
        lines.push_back("Dim R" + std::to_string(k) + " As " + (type == "If" ? "Byte" : type));
    }
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const std::string name = "R" + std::to_string(k);
        if (std::string(cases[k].Type) == "If") {
            lines.push_back(name + " = 0");
            lines.push_back("If " + cases[k].Expression + " Then " + name + " = 1");
        } else {
            lines.push_back(name + " = " + cases[k].Expression);
        }
    }
    const TBasicResult r = Run_Basic(lines, 20'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const std::string name = "R" + std::to_string(k);
        const std::string type = cases[k].Type;
        const uint32_t expected = cases[k].Expected;
        if (type == "Float")
            EXPECT_EQ(r.Machine->float32(r.Symbol(name)), static_cast<float>(static_cast<int32_t>(expected)))
                << cases[k].Expression;
        else if (type == "Byte" || type == "If")
            EXPECT_EQ(r.Byte(name), expected) << cases[k].Expression;
        else if (type == "Word")
            EXPECT_EQ(r.Word(name), expected) << cases[k].Expression;
        else
            EXPECT_EQ(r.Dword(name), expected) << cases[k].Expression;
    }
}

// A second sign before a name is no sign the loads apply, and a negative
// table item below a signed word fits no entry: both are refused.
TEST_F(MixedSigns, SignsThatNoLoadAppliesAreRefused)
{
    const struct {
        const char* Statement;
        const char* Message;
    } cases[] = {
        {"Wx = --Wy", "Cannot precede this item with a sign or complement at this position"},
        {"Wx = ~-Wy", "Cannot precede this item with a sign or complement at this position"},
        {"Wx = LookUpL Wy, [-40000, 7]", "Value out of range for"},
        {"Wx = LookDownL Wy, [7, -32769]", "Value out of range for"},
    };
    for (const auto& c : cases) {
        const TBasicResult r = Run_Basic({"Dim Wx As Word", "Dim Wy As Word", c.Statement});
        ASSERT_FALSE(r.Messages.empty()) << c.Statement;
        EXPECT_NE(r.Messages[0].find(c.Message), std::string::npos) << c.Statement << ": " << r.Messages[0];
    }
}

}  // namespace mixedsigntest
