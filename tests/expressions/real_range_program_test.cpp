// Reals at the ends of their ranges, run as whole programs on a device of
// each core family: a Float or Double of 2^32 and more (and +infinity, and
// no number) reaches an unsigned integer as the top of its range, whatever
// path carries it there, and a folded constant gives what the run-time code
// gives for the same value.
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace realrangetest {

class RealRange : public BasicRun {};

using RealRangeRun = OnEachFamily<RealRange>;
INSTANTIATE_TEST_SUITE_P(Families, RealRangeRun, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         Family_Device_Name);

// One statement "Rn = expression" (or the statements that set Rn) into a
// variable of the type, and the 32-bit pattern expected there.
struct TIntegerCase {
    std::string Statement;   // "%" stands for the destination's name
    const char* Type;
    uint32_t Expected;
};

std::string With_Name(std::string statement, const std::string& name)
{
    for (size_t at = statement.find('%'); at != std::string::npos; at = statement.find('%'))
        statement.replace(at, 1, name);
    return statement;
}

// A real of 2^32 or more, +infinity and no number give an unsigned Dword
// 4294967295, as an SDword gets 2147483647; a Byte and a Word get the low
// bits of that. Every path: a variable, an element, a procedure's argument
// and result, an expression, and the folds of a constant, of a constant
// expression and of a function of a constant.
TEST_P(RealRangeRun, RealsFromTwoToTheThirtySecondSaturateAnUnsignedInteger)
{
    const uint32_t top = 4294967295u;
    const std::vector<TIntegerCase> cases = {
        {"% = Fb", "Dword", top},
        {"% = Fe", "Dword", top},
        {"% = Fm", "Dword", 3000000000u},
        {"% = Fi", "Dword", top},
        {"% = Fn", "Dword", top},
        {"% = Fg", "Dword", 0},
        {"% = Db", "Dword", top},
        {"% = De", "Dword", top},
        {"% = Dm", "Dword", 3000000000u},
        {"% = Di", "Dword", top},
        {"% = Dn", "Dword", top},
        {"% = Fb", "SDword", 2147483647u},
        {"% = Fi", "SDword", 2147483647u},
        {"% = Db", "SDword", 2147483647u},
        {"% = Fb", "Word", 0xFFFFu},
        {"% = Db", "Byte", 0xFFu},
        {"% = Fb * 2", "Dword", top},
        {"% = Db + Db", "Dword", top},
        {"% = Fm + 2000000000.0", "Dword", top},
        {"Ua[Ix] = Fb : % = Ua[Ix]", "Dword", top},
        {"Ua[2] = Di : % = Ua[2]", "Dword", top},
        {"Ua[Ix] = Fm : % = Ua[Ix]", "Dword", 3000000000u},
        {"TakeD(Fb) : % = Got", "Dword", top},
        {"TakeD(De) : % = Got", "Dword", top},
        {"TakeD(Fm) : % = Got", "Dword", 3000000000u},
        {"% = GiveD(Fi)", "Dword", top},
        {"% = GiveD(Fb)", "Dword", top},
        {"% = GiveD(Fm)", "Dword", 3000000000u},
        {"% = 5000000000.0", "Dword", top},
        {"% = 4294967296.0", "Dword", top},
        {"% = 3000000000.0", "Dword", 3000000000u},
        {"% = 5000000000.0 * 2", "Dword", top},
        {"% = 5000000000.0", "SDword", 2147483647u},
        {"% = 5000000000.0", "Word", 0xFFFFu},
        {"% = Floor(5000000000.0)", "Dword", top},
        {"% = DFloor(5000000000.0)", "Dword", top},
        {"% = DFloor(4294967296.0)", "Dword", top},
        {"% = Floor(3000000000.0)", "Dword", 3000000000u},
        {"% = DFloor(3000000000.0)", "Dword", 3000000000u},
        {"% = DFloor(3000000000.0)", "SDword", 2147483647u},
        {"% = DFloor(5000000000.0)", "Word", 0xFFFFu},
    };
    std::vector<std::string> lines = {
        "Dim Fb As Float",  "Dim Fe As Float",   "Dim Fm As Float",        "Dim Fi As Float",
        "Dim Fn As Float",  "Dim Fg As Float",   "Dim Fh As Float",        "Dim Db As Double",
        "Dim De As Double", "Dim Dm As Double",  "Dim Di As Double",       "Dim Dn As Double",
        "Dim Ua[4] As Dword", "Dim Ix As Byte",  "Dim Got As Dword",
        "Proc TakeD(Xd As Dword)", "  Got = Xd", "EndProc",
        "Proc GiveD(Xf As Float), Dword", "  Result = Xf", "EndProc",
        "Fb = 5000000000.0", "Fe = 4294967296.0", "Fm = 3000000000.0", "Fh = 1e38", "Fi = Fh * Fh",
        "Fn = Fi - Fi", "Fg = -5000000000.0", "Db = 5000000000.0", "De = 4294967296.0", "Dm = 3000000000.0",
        "Di = Fi", "Dn = Fn", "Ix = 1",
    };
    for (size_t k = 0; k < cases.size(); ++k) lines.push_back("Dim R" + std::to_string(k) + " As " + cases[k].Type);
    for (size_t k = 0; k < cases.size(); ++k) lines.push_back(With_Name(cases[k].Statement, "R" + std::to_string(k)));
    const TBasicResult r = Run_Basic(lines, 20'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < cases.size(); ++k) {
        const std::string name = "R" + std::to_string(k);
        const std::string type = cases[k].Type;
        const uint32_t got = type == "Byte" ? r.Byte(name) : type == "Word" ? r.Word(name) : r.Dword(name);
        EXPECT_EQ(got, cases[k].Expected) << cases[k].Statement << " into a " << type;
    }
}

// One statement "Rn = expression" into a Float or Double and the value
// expected there (compared bit for bit; every NaN alike).
struct TRealCase {
    std::string Expression;
    const char* Type;   // "Float" or "Double"
    double Expected;
};

void Expect_Reals(const TBasicResult& r, const std::vector<TRealCase>& cases)
{
    for (size_t k = 0; k < cases.size(); ++k) {
        const std::string name = "R" + std::to_string(k);
        const TRealCase& c = cases[k];
        if (std::string(c.Type) == "Float") {
            const uint32_t got = r.Dword(name);
            const float want = static_cast<float>(c.Expected);
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(std::bit_cast<float>(got))) << c.Expression << " gives " << std::bit_cast<float>(got);
            else
                EXPECT_EQ(got, std::bit_cast<uint32_t>(want))
                    << c.Expression << " gives " << std::bit_cast<float>(got) << ", not " << want;
        } else {
            const double got = r.Machine->float64(r.Symbol(name));
            if (std::isnan(c.Expected))
                EXPECT_TRUE(std::isnan(got)) << c.Expression << " gives " << got;
            else
                EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(c.Expected))
                    << c.Expression << " gives " << got << ", not " << c.Expected;
        }
    }
}

std::vector<std::string> Real_Program(std::vector<std::string> lines, const std::vector<TRealCase>& cases)
{
    for (size_t k = 0; k < cases.size(); ++k) lines.push_back("Dim R" + std::to_string(k) + " As " + cases[k].Type);
    for (size_t k = 0; k < cases.size(); ++k) lines.push_back("R" + std::to_string(k) + " = " + cases[k].Expression);
    return lines;
}

// A real function of an integer constant of 2^32 or more folds the number
// written, as the same constant with a decimal point and the function of a
// variable that holds it do: into a Float, a Double and an integer.
TEST_P(RealRangeRun, FunctionsOfIntegerConstantsBeyondThirtyTwoBitsFoldTheirValue)
{
    const auto single = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    const double e10 = 10000000000.0, two32 = 4294967296.0;
    const std::vector<TRealCase> cases = {
        {"Sqr(10000000000)", "Float", 100000},
        {"Sqr(10000000000.0)", "Float", 100000},
        {"Sqr(Fv)", "Float", 100000},
        {"Log10(10000000000)", "Float", single(std::log10(e10))},
        {"Floor(5000000000)", "Float", 5000000000.0},
        {"Ceil(-5000000000)", "Float", -5000000000.0},
        {"Log(4294967296)", "Float", single(std::log(two32))},
        {"Exp(-10000000000)", "Float", 0},
        {"DSqr(10000000000)", "Double", 100000},
        {"DSqr(Dv)", "Double", 100000},
        {"DLog10(10000000000)", "Double", std::log10(e10)},
        {"DFloor(5000000000)", "Double", 5000000000.0},
        {"DFloor(-5000000000)", "Double", -5000000000.0},
        {"DLog(4294967296)", "Double", std::log(two32)},
        {"DSqr(1000000000000000000)", "Double", 1e9},
        // Within 32 bits the constants fold as before.
        {"Sqr(4294967295)", "Float", single(std::sqrt(4294967295.0))},
        {"DSqr(3000000000)", "Double", std::sqrt(3000000000.0)},
        {"Floor(~2)", "Float", -3},
        {"DFloor(-2147483648)", "Double", -2147483648.0},
    };
    std::vector<std::string> lines = Real_Program(
        {"Dim Fv As Float", "Dim Dv As Double", "Fv = 10000000000.0", "Dv = 10000000000.0", "Dim Ud As Dword",
         "Dim Sd As SDword", "Ud = Floor(5000000000)", "Sd = DFloor(-5000000000)"},
        cases);
    const TBasicResult r = Run_Basic(lines, 20'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Reals(r, cases);
    EXPECT_EQ(r.Dword("Ud"), 4294967295u);
    EXPECT_EQ(r.Dword("Sd"), 0x80000000u);
}

// A function folded outside its domain gives what the run-time routine
// gives for the same argument held in a variable, bit for bit: the one NaN
// of its precision, -infinity, +infinity or 0, into a Float, a Double and
// an integer.
TEST_P(RealRangeRun, FoldsOutsideTheDomainGiveWhatTheRunTimeGives)
{
    struct TDomainCase {
        std::string Folded, Computed;   // the constant's function and the variable's
        const char* Type;
        uint64_t Expected;              // the bits of a real, the value of an integer
    };
    const uint64_t floatNaN = 0x7FFFFFFF, floatInf = 0x7F800000, floatMinusInf = 0xFF800000;
    const uint64_t doubleNaN = 0x7FFFFFFFFFFFFFFF, doubleInf = 0x7FF0000000000000,
                   doubleMinusInf = 0xFFF0000000000000;
    const std::vector<TDomainCase> cases = {
        {"Sqr(-1)", "Sqr(Fm1)", "Float", floatNaN},
        {"Sqr(-1.0)", "Sqr(Fm1)", "Float", floatNaN},
        {"Sqr(~5)", "Sqr(Fm6)", "Float", floatNaN},
        {"Log(0)", "Log(F0)", "Float", floatMinusInf},
        {"Log(0.0)", "Log(F0)", "Float", floatMinusInf},
        {"Log(-1)", "Log(Fm1)", "Float", floatNaN},
        {"Log10(0)", "Log10(F0)", "Float", floatMinusInf},
        {"Log10(-1)", "Log10(Fm1)", "Float", floatNaN},
        {"Exp(100)", "Exp(F100)", "Float", floatInf},
        {"Exp(-200)", "Exp(Fm200)", "Float", 0},
        {"DSqr(-1)", "DSqr(Dm1)", "Double", doubleNaN},
        {"DLog(0.0)", "DLog(D0)", "Double", doubleMinusInf},
        {"DLog(-1.0)", "DLog(Dm1)", "Double", doubleNaN},
        {"DLog10(0.0)", "DLog10(D0)", "Double", doubleMinusInf},
        {"DLog10(-1)", "DLog10(Dm1)", "Double", doubleNaN},
        {"DExp(710.0)", "DExp(D710)", "Double", doubleInf},
        {"DExp(-800.0)", "DExp(Dm800)", "Double", 0},
        // Across the precisions and into integers.
        {"Sqr(-1)", "Sqr(Fm1)", "Double", doubleNaN},
        {"Log(0)", "Log(F0)", "Double", doubleMinusInf},
        {"DExp(710.0)", "DExp(D710)", "Float", floatInf},
        {"DLog(-1.0)", "DLog(Dm1)", "Float", floatNaN},
        {"Sqr(-1)", "Sqr(Fm1)", "Dword", 4294967295u},
        {"Log(0)", "Log(F0)", "Dword", 0},
        {"Exp(100)", "Exp(F100)", "SDword", 2147483647},
        {"DLog(0.0)", "DLog(D0)", "SDword", 0x80000000u},
        {"Log(-1)", "Log(Fm1)", "Word", 0xFFFF},
    };
    std::vector<std::string> lines = {
        "Dim Fm1 As Float", "Dim Fm6 As Float",  "Dim F0 As Float",   "Dim F100 As Float", "Dim Fm200 As Float",
        "Dim Dm1 As Double", "Dim D0 As Double", "Dim D710 As Double", "Dim Dm800 As Double",
        "Fm1 = -1.0", "Fm6 = -6.0", "F0 = 0.0", "F100 = 100.0", "Fm200 = -200.0",
        "Dm1 = -1.0", "D0 = 0.0", "D710 = 710.0", "Dm800 = -800.0",
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        lines.push_back("Dim Rf" + std::to_string(k) + " As " + cases[k].Type);
        lines.push_back("Dim Rc" + std::to_string(k) + " As " + cases[k].Type);
    }
    for (size_t k = 0; k < cases.size(); ++k) {
        lines.push_back("Rf" + std::to_string(k) + " = " + cases[k].Folded);
        lines.push_back("Rc" + std::to_string(k) + " = " + cases[k].Computed);
    }
    const TBasicResult r = Run_Basic(lines, 20'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    const auto bits = [&](const std::string& name, const std::string& type) -> uint64_t {
        if (type == "Double") return std::bit_cast<uint64_t>(r.Machine->float64(r.Symbol(name)));
        if (type == "Word") return r.Word(name);
        return r.Dword(name);
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        const TDomainCase& c = cases[k];
        const uint64_t folded = bits("Rf" + std::to_string(k), c.Type), computed = bits("Rc" + std::to_string(k), c.Type);
        EXPECT_EQ(folded, computed) << c.Folded << " into a " << c.Type << " folds to another value than " << c.Computed;
        EXPECT_EQ(computed, c.Expected) << c.Computed << " into a " << c.Type;
    }
}

}  // namespace realrangetest
