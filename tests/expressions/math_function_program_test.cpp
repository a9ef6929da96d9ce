// Programs of the float and double functions of one argument: the lines
// they write, their folds of constants, and their values when run in the
// simulator against the host's single-precision mathematics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class MathFunction : public BasicRun {
protected:
    float Float(const TBasicResult& r, const std::string& name)
    {
        const uint32_t bits = r.Dword(name);
        float f = 0;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    std::string First_Message(const std::vector<std::string>& lines)
    {
        const TBasicResult r = Run_Basic(lines);
        return r.Messages.empty() ? std::string() : r.Messages[0];
    }
};

TEST_F(MathFunction, SinOfAWordCallsTheRoutineAndStoresTheFloat)
{
    const TLineList lines = Compile_Basic({"Dim W As Word", "Dim F As Float", "F = SIN(W)"});
    EXPECT_TRUE(Lines_In_Order(lines, {"    call __sinf", "    mov.w w0,_f", "    mov.w w1,_fhh"})) << Lines_Text(lines);
    const TLineList folded = Compile_Basic({"Dim F As Float", "Dim W As Word", "F = SIN(0)", "W = SQR(10)"});
    for (const std::string& l : folded) {
        EXPECT_EQ(l.find("__sinf"), std::string::npos) << l;
        EXPECT_EQ(l.find("__SYSCOM_FSIN_REQ_"), std::string::npos) << l;
    }
    EXPECT_TRUE(Lines_In_Order(folded, {"    mov.w #3,w0"})) << Lines_Text(folded);
}

// Each float function of a variable against the host, and its fold of the
// same constant: the fold gives what the run-time code gives, but for a
// negative value into a Word, which the fold stores as a negative constant
// is stored (its two's complement) and the unsigned run-time conversion
// gives as 0.
TEST_F(MathFunction, EachFloatFunctionRunsAndFoldsAlike)
{
    const struct {
        const char* Name;
        double (*Host)(double);
        const char* Argument;
    } functions[] = {
        {"SIN", [](double x) { return std::sin(x); }, "0.5"},
        {"COS", [](double x) { return std::cos(x); }, "0.5"},
        {"TAN", [](double x) { return std::tan(x); }, "0.5"},
        {"ATAN", [](double x) { return std::atan(x); }, "-5"},
        {"ASIN", [](double x) { return std::asin(x); }, "0.5"},
        {"ACOS", [](double x) { return std::acos(x); }, "0.5"},
        {"EXP", [](double x) { return std::exp(x); }, "2.5"},
        {"SQR", [](double x) { return std::sqrt(x); }, "10"},
        {"LOG", [](double x) { return std::log(x); }, "10"},
        {"LOG10", [](double x) { return std::log10(x); }, "1000"},
        {"FLOOR", [](double x) { return std::floor(x); }, "-2.5"},
        {"CEIL", [](double x) { return std::ceil(x); }, "-2.5"},
    };
    std::vector<std::string> program = {"Dim X As Float"};
    for (size_t i = 0; i < std::size(functions); ++i) {
        const std::string n = std::to_string(i);
        program.insert(program.begin(), {"Dim RF" + n + " As Float", "Dim CF" + n + " As Float", "Dim RW" + n + " As Word",
                                         "Dim CW" + n + " As Word", "Dim RS" + n + " As SWord", "Dim CS" + n + " As SWord"});
        program.push_back(std::string("X = ") + functions[i].Argument);
        const std::string f = functions[i].Name;
        program.push_back("RF" + n + " = " + f + "(X)");
        program.push_back("CF" + n + " = " + f + "(" + functions[i].Argument + ")");
        program.push_back("RW" + n + " = " + f + "(X)");
        program.push_back("CW" + n + " = " + f + "(" + functions[i].Argument + ")");
        program.push_back("RS" + n + " = " + f + "(X)");
        program.push_back("CS" + n + " = " + f + "(" + functions[i].Argument + ")");
    }
    const TBasicResult r = Run_Basic(program, 20'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < std::size(functions); ++i) {
        const std::string n = std::to_string(i);
        const double x = std::stod(functions[i].Argument);
        const float host = static_cast<float>(functions[i].Host(static_cast<float>(x)));
        EXPECT_NEAR(Float(r, "RF" + n), host, std::fabs(host) * 2e-7 + 1e-7) << functions[i].Name;
        EXPECT_NEAR(Float(r, "CF" + n), host, std::fabs(host) * 2e-7 + 1e-7) << functions[i].Name;
        const int32_t whole = static_cast<int32_t>(std::trunc(host));
        EXPECT_EQ(r.Word("CW" + n), whole < 0 ? static_cast<uint16_t>(whole) : r.Word("RW" + n)) << functions[i].Name;
        EXPECT_EQ(r.Word("CS" + n), r.Word("RS" + n)) << functions[i].Name;
        EXPECT_EQ(static_cast<int16_t>(r.Word("RS" + n)), static_cast<int16_t>(std::trunc(host))) << functions[i].Name;
    }
}

// A fold whose value is negative stores the integer with its sign, cut to
// the destination's width as a negative constant is (two's complement), in
// every integer destination, an element of every integer array and a bit
// (its bit 0).
TEST_F(MathFunction, NegativeFoldsKeepTheirSignInEveryDestination)
{
    const struct {
        const char* Call;
        double Value;   // the function's value as the fold computes it
    } calls[] = {
        {"FLOOR(-4.0)", -4.0},
        {"FLOOR(-0.25)", -1.0},
        {"CEIL(-3.5)", -3.0},
        {"CEIL(~2)", -3.0},
        {"ATAN(-5)", static_cast<float>(std::atan(-5.0))},
        {"DATAN(-5)", std::atan(-5.0)},
        {"ASIN(-1.0)", static_cast<float>(std::asin(-1.0))},
        {"TAN(-1.0)", static_cast<float>(std::tan(-1.0))},
        {"DFLOOR(-70000.5)", -70001.0},
        {"DCEIL(-2)", -2.0},
        {"SQR(10)", static_cast<float>(std::sqrt(10.0))},
    };
    const char* const integers[][2] = {{"UB", "Byte"},  {"UW", "Word"},  {"UD", "Dword"},
                                       {"SB", "SByte"}, {"SW", "SWord"}, {"SD", "SDword"}};
    std::vector<std::string> program = {"Dim BA[2] As Byte", "Dim WA[2] As Word", "Dim DA[2] As Dword"};
    for (size_t i = 0; i < std::size(calls); ++i) {
        const std::string n = std::to_string(i), call = calls[i].Call;
        for (const auto& v : integers) {
            program.insert(program.begin(), std::string("Dim ") + v[0] + n + " As " + v[1]);
            program.push_back(v[0] + n + " = " + call);
        }
        program.insert(program.begin(), {"Dim T" + n + " As Bit", "Dim EB" + n + " As Byte",
                                         "Dim EW" + n + " As Word", "Dim ED" + n + " As Dword"});
        program.insert(program.end(), {"T" + n + " = " + call, "BA[1] = " + call, "EB" + n + " = BA[1]",
                                       "WA[1] = " + call, "EW" + n + " = WA[1]", "DA[1] = " + call,
                                       "ED" + n + " = DA[1]"});
    }
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < std::size(calls); ++i) {
        const std::string n = std::to_string(i);
        const uint32_t v = static_cast<uint32_t>(static_cast<int32_t>(std::trunc(calls[i].Value)));
        for (const char* name : {"UB", "SB", "EB"}) EXPECT_EQ(r.Byte(name + n), v & 0xFFu) << calls[i].Call << " " << name;
        for (const char* name : {"UW", "SW", "EW"})
            EXPECT_EQ(r.Word(name + n), v & 0xFFFFu) << calls[i].Call << " " << name;
        for (const char* name : {"UD", "SD", "ED"}) EXPECT_EQ(r.Dword(name + n), v) << calls[i].Call << " " << name;
        EXPECT_EQ(r.Bit("T" + n), (v & 1u) != 0) << calls[i].Call;   // a bit takes bit 0
    }
}

// A negative fold as a For loop's start value or limit and as a procedure's
// argument: the loop temporaries and parameters receive it with its sign.
TEST_F(MathFunction, NegativeFoldsAsLoopBoundsAndArguments)
{
    const TBasicResult r = Run_Basic({
        "Dim Sw As SWord", "Dim Cnt1 As Word", "Dim Cnt2 As Word", "Dim KS As SWord", "Dim KW As Word",
        "Proc KeepS(X As SWord)", "  KS = X", "EndProc",
        "Proc KeepW(X As Word)", "  KW = X", "EndProc",
        "For Sw = Floor(-3.0) To 0", "Cnt1 = Cnt1 + 1", "Next",     // -3 .. 0
        "For Sw = -6 To Ceil(-3.5)", "Cnt2 = Cnt2 + 1", "Next",     // -6 .. -3
        "KeepS(Floor(-4.0))", "KeepW(DCeil(-2.5))",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Cnt1"), 4);
    EXPECT_EQ(r.Word("Cnt2"), 4);
    EXPECT_EQ(static_cast<int16_t>(r.Word("KS")), -4);
    EXPECT_EQ(r.Word("KW"), 65534);
}

TEST_F(MathFunction, ArgumentsOfEveryKind)
{
    const TBasicResult r = Run_Basic({"Dim B As Byte", "Dim W As Word", "Dim D As Dword", "Dim G As Float",
                                      "Dim T As Bit", "Dim FA[2] As Float", "Dim WA[2] As Word",
                                      "Dim F1 As Float", "Dim F2 As Float", "Dim F3 As Float", "Dim F4 As Float",
                                      "Dim F5 As Float", "Dim F6 As Float", "Dim F7 As Float", "Dim F8 As Float",
                                      "B = 9", "W = 16", "D = 100000", "G = 2.25", "T = 1", "FA[1] = 6.25",
                                      "WA[1] = 49", "F1 = SQR(B)", "F2 = SQR(W)", "F3 = SQR(D)", "F4 = SQR(G)",
                                      "F5 = SQR(T)", "F6 = SQR(FA[1])", "F7 = SQR(WA[1])", "F8 = SQR(W + B)"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Float(r, "F1"), 3.0f);
    EXPECT_EQ(Float(r, "F2"), 4.0f);
    EXPECT_EQ(Float(r, "F3"), std::sqrt(100000.0f));
    EXPECT_EQ(Float(r, "F4"), 1.5f);
    EXPECT_EQ(Float(r, "F5"), 1.0f);
    EXPECT_EQ(Float(r, "F6"), 2.5f);
    EXPECT_EQ(Float(r, "F7"), 7.0f);
    EXPECT_EQ(Float(r, "F8"), 5.0f);
}

TEST_F(MathFunction, DoubleFunctionsCallTheirRoutines)
{
    const TLineList lines = Compile_Basic({"Dim F As Float", "Dim W As Word", "F = DSIN(F)", "W = DLOG(F)"});
    EXPECT_TRUE(Lines_In_Order(lines, {"    call __sinl", "    call __logl"})) << Lines_Text(lines);
}

TEST_F(MathFunction, Errors)
{
    const std::vector<std::string> dims = {"Dim F As Float", "Dim F2 As Float", "Dim S As String * 8"};
    const struct {
        const char* Statement;
        const char* Message;
    } cases[] = {
        {"F = ASIN(2)", "Asin domain error. Values must be within -1.0 and 1.0 only"},
        {"F = ACOS(-1.5)", "Acos domain error. Values must be within -1.0 and 1.0 only"},
        {"F = SIN(~F2)", "Cannot complement a Float type value or variable"},
        {"F = SIN(\"AB\")", "A Quoted character string is not supported at this position"},
        {"F = SIN(S)", "S is an unsupported variable type/value at this position"},
        {"F = SIN(F2", "Closing parenthasis missing"},
        {"F = SIN", "Item is Missing"},
        {"F = DSQR()", "Item is Missing"},
        {"F = POW(F2, )", "Item is Missing"},
        {"F = ATAN2(, F2)", "Item is Missing"},
        {"F = MODF(F2,)", "Item is Missing"},
        {"F = SQR(-)", "Item is Missing"},
        {"F = POW(-, F2)", "Item is Missing"},
        {"F = POW(F2, -)", "Item is Missing"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> program = dims;
        program.push_back(c.Statement);
        const std::string first = First_Message(program);
        EXPECT_NE(first.find(c.Message), std::string::npos) << c.Statement << ": " << first;
    }
}

TEST_F(MathFunction, FRoundLoadsConstantsAndRoundsHalvesAwayFromZero)
{
    const TBasicResult r = Run_Basic({"Dim X As Float", "Dim Y As Float", "Dim F1 As Float", "Dim F2 As Float",
                                      "Dim F3 As Float", "Dim S As SWord", "X = 2.5", "Y = -2.5",
                                      "F1 = FROUND(X)", "F2 = FROUND(Y)", "F3 = FROUND(-3)", "S = FROUND(Y)"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Float(r, "F1"), 3.0f);
    EXPECT_EQ(Float(r, "F2"), -3.0f);
    EXPECT_EQ(Float(r, "F3"), -3.0f);
    EXPECT_EQ(static_cast<int16_t>(r.Word("S")), -3);
    const TLineList lines = Compile_Basic({"Dim F As Float", "F = FROUND(2.5)"});
    EXPECT_TRUE(Lines_In_Order(lines, {"    call _float__rounding_"})) << Lines_Text(lines);
    EXPECT_NE(First_Message({"Dim F As Float", "F = FROUND(~3)"}).find("Cannot complement a Float type value"),
              std::string::npos);
    const TLineList twin = Compile_Basic({"Dim D As Float", "Dim A As Float", "D = DROUND(A)"});
    EXPECT_TRUE(Lines_In_Order(twin, {"    call _double__rounding_"})) << Lines_Text(twin) << First_Message({"Dim D As Float", "Dim A As Byte", "Dim B As Byte", "D = DROUND(A + B)"});
}

TEST_F(MathFunction, PowAtan2AndModfRunAgainstTheHost)
{
    const TBasicResult r = Run_Basic({"Dim X As Float", "Dim Y As Float", "Dim IP As Float", "Dim A As Word",
                                      "Dim P1 As Float", "Dim P2 As Float", "Dim P3 As Float", "Dim T1 As Float",
                                      "Dim M1 As Float", "Dim M2 As Float", "Dim MW As Word", "Dim MS As SWord",
                                      "Dim IP2 As Float", "X = 2.0", "Y = 3.0", "A = 4",
                                      "P1 = POW(X, Y)", "P2 = POW(X, Y + 1)", "P3 = POW(A, 2)",
                                      "T1 = ATAN2(Y, X)", "M1 = MODF(-2.75, IP)", "X = 7.25",
                                      "M2 = MODF(X, IP2)", "MW = MODF(X, IP2)", "MS = MODF(X, IP2)"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_NEAR(Float(r, "P1"), 8.0f, 1e-5);
    EXPECT_NEAR(Float(r, "P2"), 16.0f, 1e-5);
    EXPECT_NEAR(Float(r, "P3"), 16.0f, 1e-5);
    EXPECT_NEAR(Float(r, "T1"), std::atan2(3.0f, 2.0f), 1e-6);
    EXPECT_EQ(Float(r, "M1"), -0.75f);
    EXPECT_EQ(Float(r, "IP"), -2.0f);
    EXPECT_EQ(Float(r, "M2"), 0.25f);
    EXPECT_EQ(Float(r, "IP2"), 7.0f);
    EXPECT_EQ(r.Word("MW"), 0);
    EXPECT_EQ(r.Word("MS"), 0);
    const TLineList lines = Compile_Basic({"Dim X As Float", "Dim Y As Float", "Dim F As Float", "F = POW(X, Y + 1)"});
    EXPECT_TRUE(Lines_In_Order(lines, {"    push.d w0", "    pop.d w0", "    call __powf"})) << Lines_Text(lines);
    const TLineList modf = Compile_Basic({"Dim X As Float", "Dim IP As Float", "Dim F As Float", "F = MODF(X, IP)"});
    EXPECT_TRUE(Lines_In_Order(modf, {"    call ___modff"})) << Lines_Text(modf);
}

TEST_F(MathFunction, TwoArgumentErrors)
{
    const std::vector<std::string> dims = {"Dim X As Float", "Dim Y As Float", "Dim F As Float", "Dim D As Double",
                                           "Dim A As Word"};
    const struct {
        const char* Statement;
        const char* Message;
    } cases[] = {
        {"F = MODF(X, 5)", "Second parameter must be a 32-bit Float type"},
        {"F = MODF(X, A + A)", "Second parameter must be a 32-bit Float variable's name"},
        {"F = MODF(X, SIN(Y))", "Inline Commands not supported at this position"},
        {"D = MODD(D, F)", "Second parameter must be a 64-bit Double type"},
        {"F = POW(X)", "Comma missing, or command terminated incorrectly"},
        {"F = POW(X, ~Y)", "Cannot complement a Float type value or variable"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> program = dims;
        program.push_back(c.Statement);
        const std::string first = First_Message(program);
        EXPECT_NE(first.find(c.Message), std::string::npos) << c.Statement << ": " << first;
    }
}

// The argument of a float or double function means what the same value
// means anywhere else: a bracketed argument ends at its ")" (Sin(X + Z) * 2.0
// doubles the sine), an element of a signed array keeps its sign and an
// element's "-" or "~" is that of a variable of its type, an integer
// expression with a signed operand keeps its sign, and a constant folds to
// what the routine computes for a variable holding it (an integer of 2^31 or
// more by its value, "~2" as -3, a double to its last bit).
TEST_F(MathFunction, ArgumentsMeanWhatTheirValuesMean)
{
    std::vector<std::string> program = {
        "Dim X As Float = 0.5", "Dim Z As Float", "Dim Fv As Float = 2.25", "Dim Qv As Double = 2.0", "Dim Qz As Double",
        "Dim Two As Float = 2.0", "Dim Yv As SByte = -2", "Dim Yz As SByte", "Dim Bv As Byte = 1", "Dim Vv As SWord = -300",
        "Dim Ev As SDword = -70000", "Dim Dv As Dword = 3000000000", "Dim Ya[3] As SByte", "Dim Ba[3] As Byte",
        "Dim Va[3] As SWord", "Dim Ea[3] As SDword", "Dim I As Byte = 1", "Ya[1] = -2", "Ba[1] = 1", "Va[1] = -300",
        "Ea[1] = -70000"};
    struct TRealCase {
        const char* Type;   // Float or Double
        const char* Expression;
        double Expected;    // the host's value; a case with a partner must also equal it bit for bit
        const char* Partner = nullptr;   // the same value computed another way
    };
    const TRealCase cases[] = {
        {"Float", "Sin(X + Z) * 2.0", static_cast<float>(std::sin(0.5f)) * 2.0},
        {"Float", "Sqr(Fv + Z) + 10.0", 11.5},
        {"Float", "FRound(Fv + Z) + 1.0", 3.0},
        {"Double", "DSqr(Qv + Qz) * 2.0", std::sqrt(2.0) * 2.0},
        {"Float", "Floor(Ya[I])", -2, "Floor(Yv)"},
        {"Float", "Floor(-Ba[I])", -1, "Floor(-Bv)"},
        {"Float", "Floor(~Ba[I])", -2, "Floor(~Bv)"},
        {"Float", "Floor(~Ya[1])", 1, "Floor(~Yv)"},
        {"Float", "Floor(Va[I])", -300, "Floor(Vv)"},
        {"Double", "DFloor(-Va[I])", 300, "DFloor(-Vv)"},
        {"Float", "Floor(Ea[I])", -70000, "Floor(Ev)"},
        {"Float", "Pow(Ya[I], Two)", 4, "Pow(Yv, Two)"},
        {"Float", "Floor(Yv + Yz)", -2},
        {"Double", "DCeil(Vv - 1)", -301},
        {"Float", "Sqr(3000000000)", static_cast<float>(std::sqrt(3e9)), "Sqr(Dv)"},
        {"Float", "Pow(~2, Two)", 9},
        {"Float", "Pow(Two, -Fv)", static_cast<float>(std::pow(2.0, -2.25))},
        {"Float", "Atan2(Two, -Fv)", static_cast<float>(std::atan2(2.0, -2.25))},
        {"Double", "DPow(Qv, -Qv)", 0.25},
        {"Float", "Pow(Two, ~2)", 0.125},
        {"Double", "DSqr(2)", std::sqrt(2.0), "DSqr(Qv)"},
    };
    std::vector<std::string> names;
    for (const TRealCase& c : cases) {
        const std::string name = "R" + std::to_string(names.size());
        names.push_back(name);
        program.insert(program.begin(), "Dim " + name + " As " + c.Type);
        program.push_back(name + " = " + c.Expression);
        if (c.Partner != nullptr) {
            program.insert(program.begin(), "Dim Twin" + name + " As " + c.Type);
            program.push_back("Twin" + name + " = " + c.Partner);
        }
    }
    const TBasicResult r = Run_Basic(program, 20'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    const auto value = [&](const std::string& name, bool isDouble) {
        if (!isDouble) return static_cast<double>(Float(r, name));
        const int64_t at = r.Machine->symbol(r.Symbol(name));
        uint64_t bits = 0;
        for (int k = 3; k >= 0; --k) bits = bits << 16 | r.Machine->read16(static_cast<uint16_t>(at + 2 * k));
        double d = 0;
        std::memcpy(&d, &bits, 8);
        return d;
    };
    for (size_t i = 0; i < names.size(); ++i) {
        const bool isDouble = std::string(cases[i].Type) == "Double";
        const double got = value(names[i], isDouble);
        EXPECT_NEAR(got, cases[i].Expected, std::fabs(cases[i].Expected) * (isDouble ? 1e-15 : 2e-7))
            << cases[i].Expression;
        if (cases[i].Partner != nullptr) {
            EXPECT_EQ(got, value("Twin" + names[i], isDouble)) << cases[i].Expression << " and " << cases[i].Partner;
        }
    }
    for (const char* refused : {"F = Sin(~2.5)", "F = Pow(~2.5, F)", "F = Atan2(F, ~2.5)"}) {
        EXPECT_NE(First_Message({"Dim F As Float", refused}).find("Cannot complement a Float type value"),
                  std::string::npos)
            << refused;
    }
}

// Each compile writes the routines that it asks for, whatever an earlier
// compile in the same process asked for: the exponential's scaling routine,
// which a pass keeps requested, came back in a program without reals and
// wrote to flags that program never declared.
TEST_F(MathFunction, ACompileWritesOnlyTheRoutinesItAsksFor)
{
    const TBasicResult first = Run_Basic({"Dim Q As Double = 2.0", "Dim R As Double", "R = DExp(Q)"});
    ASSERT_TRUE(first.Ran()) << first.Report();
    const TBasicResult second = Run_Basic({"Dim W As Word", "W = 5"});
    ASSERT_TRUE(second.Ran()) << second.Report();
    EXPECT_EQ(second.Word("W"), 5u);
    for (const std::string& line : second.AsmLower) EXPECT_EQ(line.find("__ldexpl"), std::string::npos) << line;
}

}  // namespace

namespace math_in_expressions {

// The numeric functions as operands of an expression: each result is held
// in a temporary while the rest of the expression is computed.
TEST_F(MathFunction, FunctionsInsideExpressions)
{
    const TBasicResult r = Run_Basic({"Dim X As Float", "Dim Y As Float", "Dim S As SWord", "Dim W As Word",
                                      "Dim V As Word", "X = 0.5", "S = -300",
                                      "Y = Sin(X) * 2.0 + Sqr(X + 3.5)", "W = Abs(S) + 1", "V = 3 * ISqr(W) - NCD(W)"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    const float x = 0.5f;
    EXPECT_NEAR(Float(r, "Y"), std::sin(x) * 2.0f + std::sqrt(x + 3.5f), 1e-6f);
    EXPECT_EQ(r.Word("W"), 301u);
    EXPECT_EQ(r.Word("V"), 3u * 17u - 9u);   // ISqr(301) = 17, NCD(301) = 9
}

}  // namespace math_in_expressions

namespace real_function_operands {

class RealFunctionOperands : public BasicRun {};
using RealFunctionOperandRun = OnEachFamily<RealFunctionOperands>;
INSTANTIATE_TEST_SUITE_P(Families, RealFunctionOperandRun,
                         ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"), Family_Device_Name);

// A function with a real value is a real operand of the expression around
// it, as a Float variable is: the expression is computed in the real
// arithmetic and cut only into its integer destination (Abs(Fn) * 2 stores
// 5 as Fn * 2 does, not 2 * 2), in every integer destination, an element,
// with the function on either side of each operator, inside a comparison,
// as a Select selector and, followed by further terms, as the argument of a
// procedure or of another function. Abs of an integer stays an integer
// operand.
TEST_P(RealFunctionOperandRun, RealValuedFunctionsInsideIntegerExpressions)
{
    // Fh 2.75, Fn -2.75, X 0.5, Dd -3.75, Qd 2.25, Sw -7, Wv 100, Bv 3,
    // FA[1] -1.5, I 1.
    std::vector<std::string> program = {
        "Dim Fh As Float = 2.75", "Dim Fn As Float = -2.75", "Dim X As Float = 0.5", "Dim Dd As Double = -3.75",
        "Dim Qd As Double = 2.25", "Dim Sw As SWord = -7", "Dim Wv As Word = 100", "Dim Bv As Byte = 3",
        "Dim FA[3] As Float", "Dim I As Byte = 1", "Dim Flags As Word", "Proc Pw(A As Word), Word", "  Result = A",
        "EndProc", "Proc Pw2(A As Word, B As Word), Word", "  Result = A * 100 + B", "EndProc", "FA[1] = -1.5"};
    struct TCase {
        const char* Type;   // an integer type or Float; "[]" after it: element I of an array of it
        const char* Expression;
        double Expected;
    };
    const TCase cases[] = {
        {"Word", "Abs(Fn) * 2", 5},              {"SWord", "Abs(Fn) * -2", -5},
        {"Dword", "2 * Abs(Fn)", 5},             {"SDword", "0 - Abs(Fn) * 2", -5},
        {"Byte", "Abs(Fn) + Abs(Fn)", 5},        {"SByte", "-Abs(Fn) * 2", -5},
        {"Word", "Abs(Fn) / 0.5", 5},            {"Word", "10 - Abs(Fn)", 7},
        {"Word", "Abs(Dd) * 2", 7},              {"Word", "Abs(FA[I]) * 3", 4},
        {"Word", "Abs(Fn * 2) * 3", 16},         {"Word", "Abs(Sqr(Fh)) * 10", 16},
        {"Word", "Abs(Fn) * 2 + Wv", 105},       {"Word", "Abs(-Fh) * 2", 5},
        {"Word", "Abs(Fn) * Bv", 8},             {"Word", "Wv - Abs(Fn) * 2", 94},
        {"Float", "Abs(Fn) * 2", 5.5},
        {"Word", "Fabs(Fn) * 2", 5},             {"SWord", "Floor(Fn) * 3", -9},
        {"SWord", "Ceil(Fn) * 3", -6},           {"Word", "FRound(Fh) * 3", 9},
        {"Word", "Sqr(Fh) * 10", 16},            {"Word", "Sin(X) * 100", 47},
        {"Word", "Cos(X) * 100", 87},            {"Word", "Tan(X) * 100", 54},
        {"Word", "Exp(X) * 10", 16},             {"Word", "Log(Fh) * 100", 101},
        {"Word", "Pow(Fh, 2) * 3", 22},          {"Word", "DAbs(Dd) * 2", 7},
        {"Word", "DSqr(Qd) * 3", 4},             {"SWord", "DFloor(Dd) * 3", -12},
        {"Byte", "Sqr(Fh) + Sqr(Fh)", 3},        {"Dword", "Sqr(Fh) * 100000", 165831},
        // Integer values stay integer operands: the division truncates.
        {"Word", "Abs(Sw) / 2 * 2", 6},          {"SWord", "Abs(Sw) * 2 - 20", -6},
        {"Word", "Abs(Wv) / 3", 33},             {"Word", "Abs(Sw) * 2 / 4", 3},
        // Elements by a variable index.
        {"Word[]", "Abs(Fn) * 2", 5},            {"SWord[]", "Abs(Fn) * -2", -5},
        {"Byte[]", "Abs(Fn) * 2 + 1", 6},        {"Dword[]", "Abs(Fn) * 2", 5},
        {"Word[]", "Floor(Fn) * -2", 6},         {"SWord[]", "Sqr(Fh) * -10", -16},
        // A function followed by further terms as the argument of a
        // procedure or of another function.
        {"Word", "Pw(Abs(Fn) * 2)", 5},          {"Word", "Pw(Sqr(Fh) * 10) + 1", 17},
        {"Word", "Pw2(Abs(Sw) + 1, Sqr(Fh) * 10)", 816},
        {"Word", "ISqr(Abs(Sw) * 10)", 8},       {"Word", "ISqr(Sqr(Fh) * 10)", 4},
        {"Word", "Abs(Sqr(Fh) * -10) + 1", 17},
    };
    std::vector<std::string> names;
    for (const TCase& c : cases) {
        const std::string name = "R" + std::to_string(names.size());
        names.push_back(name);
        std::string type = c.Type;
        const bool element = type.size() > 2 && type.substr(type.size() - 2) == "[]";
        if (element) type.resize(type.size() - 2);
        program.insert(program.begin(), "Dim " + name + (element ? "[3]" : "") + " As " + type);
        program.push_back(name + (element ? "[I]" : "") + " = " + c.Expression);
    }
    // Each comparison sets its bit in Flags when it holds.
    const char* const conditions[] = {"Abs(Fn) * 2 = 5.5", "Abs(Sqr(Fh)) > 1.6", "Abs(Dd) * 2 > 7.4",
                                      "Abs(Fn) + 1 > 3.7", "Abs(Sw) / 2 * 2 = 6",
                                      "Floor(Fh) * 2 = 4"};
    for (size_t i = 0; i < std::size(conditions); ++i)
        program.push_back(std::string("If ") + conditions[i] + " Then Flags = Flags | " + std::to_string(1u << i));
    // A Select of such an expression compares its value: a real one as the
    // real it is (5.5 meets Case 5.5 only).
    const char* const selected[] = {"Abs(Fn) * 2", "Abs(Fn) * 2", "-Floor(Fh) + 1", "Abs(Sw) * 3", "Floor(Fn) * 3 + 1"};
    const char* const matches[] = {"5.5", "5", "-1", "21", "-8"};
    const uint32_t met = 0x1D;   // all but the second
    program.push_back("Dim Chosen As Word");
    for (size_t i = 0; i < std::size(selected); ++i)
        program.insert(program.end(), {std::string("Select ") + selected[i], std::string("Case ") + matches[i],
                                       "Chosen = Chosen | " + std::to_string(1u << i), "EndSelect"});
    const TBasicResult r = Run_Basic(program, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Chosen"), met);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string type = cases[i].Type;
        const std::string what = type + " = " + cases[i].Expression;
        if (type == "Float") {
            const uint32_t bits = r.Dword(names[i]);
            float f = 0;
            std::memcpy(&f, &bits, 4);
            EXPECT_EQ(f, static_cast<float>(cases[i].Expected)) << what;
            continue;
        }
        int64_t got = 0;
        if (type == "Byte") got = r.Byte(names[i]);
        if (type == "SByte") got = static_cast<int8_t>(r.Byte(names[i]));
        if (type == "Word") got = r.Word(names[i]);
        if (type == "SWord") got = static_cast<int16_t>(r.Word(names[i]));
        if (type == "Dword") got = r.Dword(names[i]);
        if (type == "SDword") got = static_cast<int32_t>(r.Dword(names[i]));
        if (type == "Byte[]") got = r.Element(names[i], 1, 1);
        if (type == "Word[]") got = r.Element(names[i], 1, 2);
        if (type == "SWord[]") got = static_cast<int16_t>(r.Element(names[i], 1, 2));
        if (type == "Dword[]") got = r.Element(names[i], 1, 4);
        EXPECT_EQ(got, static_cast<int64_t>(cases[i].Expected)) << what;
    }
    EXPECT_EQ(r.Word("Flags"), (1u << std::size(conditions)) - 1);
}

}  // namespace real_function_operands
