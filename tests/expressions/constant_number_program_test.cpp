// Integer constants as the numbers they are, in whole programs run in the
// simulator: two constants folded when the program is compiled give what
// the run-time code gives for variables holding the same numbers, whatever
// operand stands beside them in the expression (-6 / 3 is -2 before a
// signed variable, after it and alone; 1 << 32 is 0, as a shift by a
// variable count of 32 leaves); constants of 2^31 and above, or below
// -2^31, compare with a variable and take part in Float and Double
// arithmetic by their value, not by their 32-bit pattern; a named step of
// 2^31 or more counts up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class ConstantNumbers : public BasicRun {};

// The host's arithmetic on numbers as they are written: the quotient
// truncated toward zero, the remainder with the dividend's sign, a shift by
// a count beyond 31 leaving 0 (a negative number shifted right, -1).
int64_t Host_Number_Operation(const std::string& op, int64_t a, int64_t b)
{
    if (op == "/") return a / b;
    if (op == "//") return a % b;
    if (op == "<<") return b >= 32 ? 0 : static_cast<int64_t>(static_cast<uint64_t>(a) << b);
    if (op == ">>") return b >= 32 ? (a < 0 ? -1 : 0) : a >> b;
    return a * b;
}

struct TFoldCase {
    int64_t Left;
    const char* Op;
    int64_t Right;
};

struct TFoldDestination {
    const char* Type;
    int Bits;
};

TEST_F(ConstantNumbers, FoldsGiveWhatTheRunTimeCodeGives)
{
    const TFoldCase cases[] = {
        {-6, "/", 3},           {-7, "//", 2},         {-600000, "/", 3},    {7, "/", -2},
        {-7, "//", -2},         {-100, "/", 7},        {100, "//", -7},      {4294967290, "/", 3},
        {3000000000, "//", 7},  {3000000000, "/", 3},  {1, "<<", 32},        {1, "<<", 33},
        {5, "<<", 31},          {-1, "<<", 31},        {-8, ">>", 1},        {-8, ">>", 33},
        {8, ">>", 32},          {3000000000, ">>", 1}, {-2147483647, "/", -1}, {-3, "*", 5},
    };
    const TFoldDestination destinations[] = {{"SDword", 32}, {"Dword", 32}, {"SWord", 16}};
    std::vector<std::string> program = {"Dim Sz As SDword", "Dim Dz As Dword", "Sz = 0", "Dz = 0"};
    struct TCheck {
        std::string Name, Statement;
        int Bits;
        uint32_t Expected;
    };
    std::vector<TCheck> checks;
    for (const TFoldCase& c : cases) {
        const std::string expression =
            "(" + std::to_string(c.Left) + " " + c.Op + " " + std::to_string(c.Right) + ")";
        const int64_t number = Host_Number_Operation(c.Op, c.Left, c.Right);
        // The same numbers in variables: signed when one is negative.
        const bool negative = c.Left < 0 || c.Right < 0;
        const std::string a = "Pa" + std::to_string(checks.size()), b = "Pb" + std::to_string(checks.size());
        program.insert(program.begin(), {"Dim " + a + " As " + (negative ? "SDword" : "Dword"),
                                         "Dim " + b + " As " + (negative ? "SDword" : "Dword")});
        program.push_back(a + " = " + std::to_string(c.Left));
        program.push_back(b + " = " + std::to_string(c.Right));
        for (const TFoldDestination& d : destinations) {
            const std::string forms[] = {expression, expression + " + Sz", "Sz + " + expression, expression + " + Dz",
                                         a + " " + c.Op + " " + b};
            for (const std::string& form : forms) {
                const std::string name = "R" + std::to_string(checks.size());
                program.insert(program.begin(), "Dim " + name + " As " + d.Type);
                program.push_back(name + " = " + form);
                const uint32_t mask = d.Bits == 32 ? 0xFFFFFFFFu : 0xFFFFu;
                checks.push_back({name, program.back(), d.Bits, static_cast<uint32_t>(number) & mask});
            }
        }
    }
    const TBasicResult r = Run_Basic(program, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TCheck& c : checks)
        EXPECT_EQ(c.Bits == 32 ? r.Dword(c.Name) : r.Word(c.Name), c.Expected) << c.Statement;
}

// A variable of every integer type against constants beyond its values, or
// of 2^31 and above, written alone, with a minus, with a fraction and as a
// constant expression: the comparison decides by the numbers (Bv = 2147483648
// is false for Bv = 0, Zd > -3000000000 true for Zd = 0). Against a variable
// declared without a sign a constant written with a minus keeps its pattern
// (the tests of negative constants cover it): none stands here.
TEST_F(ConstantNumbers, ConstantsBeyondTheOperandCompareByTheirValue)
{
    struct TCompareKind {
        const char* Type;
        bool Signed;
        std::vector<int64_t> Values;
    };
    const TCompareKind kinds[] = {
        {"Byte", false, {0, 255}},         {"Word", false, {0, 65535}},     {"Dword", false, {0, 2147483648, 4294967295}},
        {"SByte", true, {5, -128}},        {"SWord", true, {-1, 32767}},    {"SDword", true, {0, -1, 2147483647}},
    };
    struct TConstant {
        const char* Text;
        long double Value;
    };
    const TConstant constants[] = {
        {"2147483648", 2147483648.0L},         {"4294967295", 4294967295.0L},    {"-2147483649", -2147483649.0L},
        {"-3000000000", -3000000000.0L},       {"3000000000", 3000000000.0L},    {"-4294967291", -4294967291.0L},
        {"-3000000000.0", -3000000000.0L},     {"3000000000.5", 3000000000.5L},  {"65536", 65536.0L},
        {"(-3000000000 + 0)", -3000000000.0L}, {"(2147483648 + 0)", 2147483648.0L},
    };
    const char* relations[] = {"=", "<>", "<", ">", "<=", ">="};
    const auto holds = [](const std::string& relation, long double a, long double b) {
        if (relation == "=") return a == b;
        if (relation == "<>") return a != b;
        if (relation == "<") return a < b;
        if (relation == ">") return a > b;
        if (relation == "<=") return a <= b;
        return a >= b;
    };
    std::vector<std::string> program;
    struct TCheck {
        std::string Name, Condition;
        bool Expected;
    };
    std::vector<TCheck> checks;
    for (const TCompareKind& kind : kinds) {
        for (const int64_t value : kind.Values) {
            const std::string variable = "V" + std::to_string(checks.size());
            program.insert(program.begin(), "Dim " + variable + " As " + kind.Type);
            program.push_back(variable + " = " + std::to_string(value));
            for (const TConstant& c : constants) {
                if (!kind.Signed && c.Value < 0) continue;
                for (const char* relation : relations) {
                    const std::string name = "K" + std::to_string(checks.size());
                    const std::string condition = variable + " " + relation + " " + c.Text;
                    program.insert(program.begin(), "Dim " + name + " As Byte");
                    program.push_back(name + " = 0");
                    program.push_back("If " + condition + " Then " + name + " = 1");
                    checks.push_back({name, std::string(kind.Type) + " " + std::to_string(value) + ": " + condition,
                                      holds(relation, static_cast<long double>(value), c.Value)});
                }
            }
        }
    }
    const TBasicResult r = Run_Basic(program, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TCheck& c : checks) EXPECT_EQ(r.Byte(c.Name), c.Expected ? 1 : 0) << c.Condition;
}

// Integer constants of 2^31 and above, or below -2^31, in Float and Double
// arithmetic: the number itself, as a Dword or Double variable of the same
// value gives (3000000000 / Fv was -647483648 and Xv + 2147483648 was
// -2147483646); a named one and a negated one too, also as an argument.
TEST_F(ConstantNumbers, LargeConstantsInRealArithmetic)
{
    struct TRealCase {
        const char* Type;        // of the results
        const char* Folded;      // with the constant
        const char* RunTime;     // with a variable of its value
        double Expected;
    };
    const TRealCase cases[] = {
        {"Float", "3000000000 / Fv", "Dv / Fv", 1.5e9},
        {"Double", "Xv + 2147483648", "Xv + Dv2", 2147483650.0},
        {"Double", "Xv + -3000000000", "Xv - Dv", -2999999998.0},
        {"Double", "Xv * 4294967295", "Xv * Dm", 8589934590.0},
        {"Float", "Fv - Big", "Fv - Dv", -2999999998.0},
        {"Double", "Nbig / Xv", "Xn / Xv", -1.5e9},
        {"Float", "(3000000000 / 3) + Fv", "(Dv / 3) + Fv", 1000000002.0},
    };
    std::vector<std::string> program = {
        "Dim Fv As Float", "Dim Xv As Double", "Dim Dv As Dword", "Dim Dv2 As Dword", "Dim Dm As Dword",
        "Dim Xn As Double", "Symbol Big = 3000000000", "Symbol Nbig = -3000000000", "Fv = 2.0", "Xv = 2.0",
        "Dv = 3000000000", "Dv2 = 2147483648", "Dm = 4294967295", "Xn = -3000000000.0"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TRealCase& c = cases[i];
        for (const char* prefix : {"F", "V"}) {
            const std::string name = prefix + std::to_string(i);
            program.insert(program.begin(), "Dim " + name + " As " + c.Type);
            program.push_back(name + " = " + (prefix[0] == 'F' ? c.Folded : c.RunTime));
        }
    }
    // A negated constant passed to a Float and a Double parameter.
    program.insert(program.begin(), {"Dim Pf As Float", "Dim Px As Double", "Proc Take(Fp As Float, Xp As Double)",
                                     "Pf = Fp", "Px = Xp", "EndProc"});
    program.push_back("Take(-3000000000, -4294967295)");
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Machine->float32(r.Symbol("Pf")), -3e9f);
    EXPECT_EQ(r.Machine->float64(r.Symbol("Px")), -4294967295.0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TRealCase& c = cases[i];
        const auto value = [&](const std::string& name) -> double {
            return std::string(c.Type) == "Float" ? r.Machine->float32(r.Symbol(name))
                                                  : r.Machine->float64(r.Symbol(name));
        };
        const double folded = value("F" + std::to_string(i));
        EXPECT_EQ(folded, value("V" + std::to_string(i))) << c.Folded << " against " << c.RunTime;
        // A Float holds the number to within its 24 bits.
        EXPECT_NEAR(folded, c.Expected, std::fabs(c.Expected) * 1e-7) << c.Folded;
    }
}

// A step of 2^31 or more counts up, named or written (a named one read as
// its 32-bit pattern made the loop count down and run no pass); a written
// "-" before it, or a named negative step, counts down.
TEST_F(ConstantNumbers, LargeStepsCountUp)
{
    const TBasicResult r = Run_Basic({
        "Dim Dv As Dword", "Dim Iv As SDword", "Dim N1 As Byte", "Dim N2 As Byte", "Dim N3 As Byte",
        "Dim N4 As Byte", "Dim N5 As Byte", "Symbol Big = 3000000000", "Symbol Sum = 2000000000 + 1000000000",
        "Symbol Down = -2",
        "For Dv = 0 To 4000000000 Step Big", "Inc N1", "Next",
        "For Dv = 0 To 4000000000 Step 3000000000", "Inc N2", "Next",
        "For Dv = 0 To 4000000000 Step Sum", "Inc N3", "Next",
        "For Dv = 4000000000 To 0 Step -Big", "Inc N4", "Next",
        "For Iv = 10 To 0 Step Down", "Inc N5", "Next",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    const std::pair<const char*, int> passes[] = {{"N1", 2}, {"N2", 2}, {"N3", 2}, {"N4", 2}, {"N5", 6}};
    for (const auto& [counter, expected] : passes) EXPECT_EQ(r.Byte(counter), expected) << counter;
}

}  // namespace
