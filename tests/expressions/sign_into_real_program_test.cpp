// A negated or complemented value keeps its number in every destination: run
// in the simulator against the host's arithmetic. Into a Float or a Double,
// "-" and "~" of a byte, word, dword or bit (variable or element, signed or
// not) and "~" of an integer constant give the numbers they are (-Bv of 200
// is -200, ~Bv of 200 is -201, ~5 is -6); "-" before a float constant
// reaches an integer destination (-2.5 is -2); a float element is negated
// before it is converted; a bit takes bit 0 of a constant, folded or written,
// as it takes bit 0 of a computed value. Procedure results are converted by
// the sign of their integer side, a sign before an element argument reaches
// the parameter, and constant expressions with a float operand fold to what
// the same operations compute at run time.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

namespace signintoreal {

class SignIntoReal : public exprtest::OnEachFamily<exprtest::BasicRun> {};
class RealValueFolds : public exprtest::BasicRun {};

// One statement Q<n> = Expression into a destination of the type.
struct TSignCase {
    std::string Type;         // Float, Double, Byte, SByte, Word, SWord, Dword, SDword or Bit
    std::string Expression;
    double Expected;          // the number; an integer destination keeps its low bits
};

// The value that a destination of the type holds after the case, as a number.
double Value_Read(const exprtest::TBasicResult& r, const std::string& name, const std::string& type)
{
    if (type == "Float") return r.Machine->float32(r.Symbol(name));
    if (type == "Double") return r.Machine->float64(r.Symbol(name));
    if (type == "Byte") return r.Byte(name);
    if (type == "SByte") return static_cast<int8_t>(r.Byte(name));
    if (type == "Word") return r.Word(name);
    if (type == "SWord") return static_cast<int16_t>(r.Word(name));
    if (type == "Dword") return r.Dword(name);
    if (type == "SDword") return static_cast<int32_t>(r.Dword(name));
    return r.Bit(name) ? 1 : 0;
}

// The expected number as the destination holds it.
double Value_Kept(double expected, const std::string& type)
{
    if (type == "Float") return static_cast<float>(expected);
    if (type == "Double") return expected;
    const auto whole = static_cast<int64_t>(expected);
    if (type == "Byte") return static_cast<uint8_t>(whole);
    if (type == "SByte") return static_cast<int8_t>(whole);
    if (type == "Word") return static_cast<uint16_t>(whole);
    if (type == "SWord") return static_cast<int16_t>(whole);
    if (type == "Dword") return static_cast<uint32_t>(whole);
    if (type == "SDword") return static_cast<int32_t>(whole);
    return static_cast<double>(whole & 1);
}

// Runs the cases as one program after the declarations and values given; each
// case's destination is Q<n> of the case's type. The name of a bit
// destination is read in upper case.
void Run_Cases(const std::vector<std::string>& head, const std::vector<TSignCase>& cases,
               const std::function<exprtest::TBasicResult(const std::vector<std::string>&)>& runner)
{
    std::vector<std::string> program;
    for (size_t n = 0; n < cases.size(); ++n)
        program.push_back("Dim Q" + std::to_string(n) + " As " + cases[n].Type);
    program.insert(program.end(), head.begin(), head.end());
    for (size_t n = 0; n < cases.size(); ++n) program.push_back("Q" + std::to_string(n) + " = " + cases[n].Expression);
    const exprtest::TBasicResult r = runner(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    ASSERT_TRUE(r.Messages.empty()) << r.Messages.front();
    for (size_t n = 0; n < cases.size(); ++n) {
        const TSignCase& c = cases[n];
        EXPECT_EQ(Value_Read(r, "Q" + std::to_string(n), c.Type), Value_Kept(c.Expected, c.Type))
            << c.Type << " = " << c.Expression;
    }
}

TEST_P(SignIntoReal, NegatedAndComplementedValuesKeepTheirNumbers)
{
    const std::vector<std::string> head = {
        "Dim B As Byte", "Dim Sy As SByte", "Dim Sz As SByte", "Dim W As Word", "Dim Sw As SWord", "Dim Sv As SWord",
        "Dim D As Dword", "Dim Sd As SDword", "Dim Sq As SDword", "Dim T1 As Bit", "Dim T0 As Bit", "Dim Bv As Byte",
        "Dim Bw As Byte", "Dim Ab[3] As Byte", "Dim Asb[3] As SByte", "Dim Aw[3] As Word", "Dim Ad[3] As Dword",
        "Dim Af[3] As Float", "Dim I As Byte",
        "B = 200", "Sy = -128", "Sz = -3", "W = 40000", "Sw = -32768", "Sv = -300", "D = 3000000000",
        "Sd = -2147483648", "Sq = -100000", "T1 = 1", "T0 = 0", "Bv = 1", "Bw = 1", "I = 2", "Ab[I] = 200",
        "Asb[I] = -3", "Aw[I] = 40000", "Ad[I] = 3000000000", "Af[I] = -2.5"};
    std::vector<TSignCase> cases;
    for (const char* real : {"Float", "Double"}) {
        const std::string t = real;
        const std::vector<TSignCase> reals = {
            {t, "-B", -200},          {t, "-Sy", 128},          {t, "-W", -40000},       {t, "-Sw", 32768},
            {t, "-D", -3e9},          {t, "-Sd", 2147483648.0}, {t, "-T1", -1},         {t, "-Ab[I]", -200},
            {t, "-Asb[I]", 3},        {t, "-Aw[I]", -40000},    {t, "-Ad[I]", -3e9},    {t, "~B", -201},
            {t, "~Sz", 2},            {t, "~W", -40001},        {t, "~Sv", 299},        {t, "~D", 1294967295},
            {t, "~Sq", 99999},        {t, "~T1", -2},           {t, "~T0", -1},         {t, "~Ab[I]", -201},
            {t, "~Asb[I]", 2},        {t, "~Aw[I]", -40001},    {t, "~Ad[I]", 1294967295}, {t, "~5", -6},
            {t, "~0", -1},            {t, "-3000000000", -3e9}};
        cases.insert(cases.end(), reals.begin(), reals.end());
    }
    const std::vector<TSignCase> integers = {
        // A minus before a float constant reaches an integer destination (one
        // declared without a sign takes 0 below 0, as from a Float).
        {"SDword", "-2.5", -2}, {"SWord", "-3.9", -3}, {"SByte", "-2.5", -2}, {"Dword", "-1.5", 0},
        // A float element negated, then converted (unsigned destinations too).
        {"Byte", "-Af[I]", 2}, {"Word", "-Af[I]", 2}, {"Dword", "-Af[I]", 2}, {"SWord", "-Af[I]", 2},
        // A bit takes bit 0, of a constant as of a computed value.
        {"Bit", "2", 0}, {"Bit", "3", 1}, {"Bit", "256", 0}, {"Bit", "1 + 1", 0}, {"Bit", "Bv + Bw", 0},
        {"Bit", "2.5", 0}, {"Bit", "3.5", 1}, {"Bit", "-2", 0}, {"Bit", "~2", 1}};
    cases.insert(cases.end(), integers.begin(), integers.end());
    Run_Cases(head, cases, [this](const std::vector<std::string>& p) { return Run_Basic(p); });
}

INSTANTIATE_TEST_SUITE_P(Families, SignIntoReal, ::testing::ValuesIn(exprtest::FamilyDevices()),
                         exprtest::Family_Device_Name);

// Procedure arguments: a procedure's result handed to another procedure's
// parameter keeps its value (an unsigned result into a Float or Double
// parameter is no signed number because the parameter is real; a Float or
// Double result into an unsigned Dword is not cut at 2^31); a "-" or "~"
// before an array element reaches the parameter (it was dropped), a float
// element negated before its conversion.
TEST_F(RealValueFolds, ProcedureArgumentsKeepTheirNumbers)
{
    const std::vector<std::string> head = {
        "Dim Gf As Float", "Dim Gx As Double", "Dim Gu As Dword", "Dim Gw As Word", "Dim Gs As SDword",
        "Dim Gb As Byte", "Dim Gq As Bit", "Dim Ab[3] As Byte", "Dim Aw[3] As Word", "Dim Asb[3] As SByte",
        "Dim Af[3] As Float", "Dim I As Byte",
        "Proc Pf(X As Float)", "  Gf = X", "EndProc", "Proc Px(X As Double)", "  Gx = X", "EndProc",
        "Proc Pu(X As Dword)", "  Gu = X", "EndProc", "Proc Pw(X As Word)", "  Gw = X", "EndProc",
        "Proc Ps(X As SDword)", "  Gs = X", "EndProc", "Proc Pb(X As Byte)", "  Gb = X", "EndProc",
        "Proc Pt(X As Bit)", "  Gq = X", "EndProc",
        "Proc Rb(), Byte", "  Rb_Result = 200", "EndProc", "Proc Rw(), Word", "  Rw_Result = 40000", "EndProc",
        "Proc Rd(), Dword", "  Rd_Result = 3000000000", "EndProc", "Proc Rs(), SByte", "  Rs_Result = -3", "EndProc",
        "Proc Rf(), Float", "  Rf_Result = 3000000000.0", "EndProc", "Proc Rx(), Double",
        "  Rx_Result = 4000000000.0", "EndProc",
        "I = 1", "Ab[I] = 200", "Aw[1] = 40000", "Asb[I] = -3", "Af[I] = -3.9"};
    struct TCall {
        std::string Call, Global, Type;
        double Expected;
    };
    const std::vector<TCall> calls = {
        {"Pf(Rb())", "Gf", "Float", 200},       {"Pf(Rw())", "Gf", "Float", 40000},     {"Pf(Rd())", "Gf", "Float", 3e9},
        {"Pf(Rs())", "Gf", "Float", -3},        {"Pf(-Rw())", "Gf", "Float", -40000},   {"Px(Rb())", "Gx", "Double", 200},
        {"Px(Rw())", "Gx", "Double", 40000},    {"Px(Rd())", "Gx", "Double", 3e9},      {"Pu(Rf())", "Gu", "Dword", 3e9},
        {"Pu(Rx())", "Gu", "Dword", 4e9},       {"Pw(-Ab[I])", "Gw", "Word", -200},     {"Pw(~Aw[1])", "Gw", "Word", -40001},
        {"Ps(-Asb[I])", "Gs", "SDword", 3},     {"Ps(~Ab[I])", "Gs", "SDword", -201},   {"Pb(-Af[I])", "Gb", "Byte", 3},
        {"Pt(-Af[I])", "Gq", "Bit", 1},         {"Pf(-Af[I])", "Gf", "Float", 3.9},     {"Pw(Aw[1])", "Gw", "Word", 40000}};
    std::vector<std::string> program;
    for (size_t n = 0; n < calls.size(); ++n) program.push_back("Dim Q" + std::to_string(n) + " As " + calls[n].Type);
    program.insert(program.end(), head.begin(), head.end());
    for (size_t n = 0; n < calls.size(); ++n) {
        program.push_back(calls[n].Call);
        program.push_back("Q" + std::to_string(n) + " = " + calls[n].Global);
    }
    const exprtest::TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    ASSERT_TRUE(r.Messages.empty()) << r.Messages.front();
    for (size_t n = 0; n < calls.size(); ++n)
        EXPECT_EQ(Value_Read(r, "Q" + std::to_string(n), calls[n].Type), Value_Kept(calls[n].Expected, calls[n].Type))
            << calls[n].Call;
}

// A constant expression with a float operand folds to the value that the
// same operations compute at run time: the bitwise operators, the shifts and
// "~" work on the whole number of the value with its sign (~5 is -6, -1.5 | 0
// is -1, 1 << 33 is 0), as in an integer constant expression; a Float
// variable is shifted by its value (1.5 << 3 is 8), not as the bits that
// hold it.
TEST_F(RealValueFolds, FloatConstantFoldsMatchTheComputedValues)
{
    const std::vector<std::string> head = {
        "Dim Fa As Float", "Dim Fn As Float", "Dim Fm As Float", "Dim Fb As Float", "Dim N1 As SDword",
        "Dim N3 As Byte", "Dim N33 As Word", "Dim Nm1 As SDword", "Dim Nm6 As SDword", "Dim N0 As SDword",
        "Fa = 1.5", "Fn = -3.5", "Fm = -8.5", "Fb = 12.5", "N1 = 1", "N3 = 3", "N33 = 33", "Nm1 = -1", "Nm6 = -6",
        "N0 = 0"};
    const std::vector<TSignCase> cases = {
        // Folded, and the same operations on variables.
        {"Float", "1.5 << 3", 8},        {"Float", "Fa << N3", 8},       {"Float", "-3.5 << 1", -6},
        {"Float", "Fn << N1", -6},       {"Float", "-8.5 >> 1", -4},     {"Float", "Fm >> N1", -4},
        {"Float", "1.0 << 33", 0},       {"Float", "Fa << N33", 0},      {"Float", "-1.5 | 0", -1},
        {"Float", "Nm1 | N0", -1},       {"Float", "-6.5 ^ 1", -5},      {"Float", "Nm6 ^ N1", -5},
        {"Float", "~5 + 0.5", -5.5},     {"Float", "~0 * 1.5", -1.5},    {"Float", "(Fa << 2) + Fb", 16.5},
        {"SWord", "Fn << N3", -24},      {"Word", "Fb << N1", 24},       {"SDword", "Fm >> N1", -4},
        // An integer constant expression into a Float folds as into an SDword.
        {"Float", "-3 << 1", -6},        {"SDword", "-3 << 1", -6},      {"Float", "~5", -6},
        {"Float", "1 << 32", 0},         {"Float", "-8 >> 1", -4},       {"SDword", "-8 >> 1", -4}};
    Run_Cases(head, cases, [this](const std::vector<std::string>& p) { return Run_Basic(p); });
}

}  // namespace signintoreal
