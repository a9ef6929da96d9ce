// A real value that becomes an integer takes the sign of what receives it:
// a signed array element, a For limit or a Select selector keeps a negative
// result, text read by Val keeps its minus in a Float or a Double, a
// complemented byte or word is a signed number in a Float element, and a
// Dword declared without a sign holds a value between 2^31 and 2^32, and an
// integer zero negated into a Float or a Double is +0.0. One program of many
// statements, run on each core family.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace realsigntest {

// Statements that leave their value in Rn (declared of Type) and the value
// expected there.
struct TRealSignCase {
    const char* Type;
    std::vector<std::string> Lines;   // "Rn" stands for the case's result variable
    double Expected;
};

class RealSigns : public BasicRun {};
using RealSignRun = OnEachFamily<RealSigns>;
INSTANTIATE_TEST_SUITE_P(Families, RealSignRun, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         Family_Device_Name);

std::string With_Result(std::string line, const std::string& name)
{
    for (size_t at = line.find("Rn"); at != std::string::npos; at = line.find("Rn", at + name.size()))
        line.replace(at, 2, name);
    return line;
}

TEST_P(RealSignRun, RealValuesTakeTheSignOfTheirReceiver)
{
    const std::vector<TRealSignCase> cases = {
        // Pow and DPow into elements of signed arrays, constant and variable index.
        {"SWord", {"Qw[2] = Pow(Fm, 3)", "Rn = Qw[2]"}, -8},
        {"SDword", {"Qd[2] = Pow(Fm, 3)", "Rn = Qd[2]"}, -8},
        {"SByte", {"Qb[2] = Pow(Fm, 3)", "Rn = Qb[2]"}, -8},
        {"SWord", {"Qw[Ix] = DPow(Dm, 3)", "Rn = Qw[Ix]"}, -8},
        {"SDword", {"Qd[Ix] = DPow(Dm, 3)", "Rn = Qd[Ix]"}, -8},
        {"SWord", {"Rn = Pow(Fm, 3)"}, -8},
        {"Word", {"Uw[1] = Pow(Fp, 3)", "Rn = Uw[1]"}, 27},
        {"SWord", {"Qw[1] = Floor(Fn)", "Rn = Qw[1]"}, -4},
        {"SWord", {"Qw[1] = Atan2(Fm, 0) * 2", "Rn = Qw[1]"}, -3},
        // A real function as a For limit, counted passes.
        {"Word", {"Rn = 0", "For Xs = -5 To Floor(Fn)", "Rn = Rn + 1", "Next"}, 2},
        {"Word", {"Rn = 0", "For Xs = -10 To Pow(Fm, 3)", "Rn = Rn + 1", "Next"}, 3},
        {"Word", {"Rn = 0", "For Xd = -10 To DFloor(Dn)", "Rn = Rn + 1", "Next"}, 7},
        {"Word", {"Rn = 0", "For Xs = 1 To Floor(Fp)", "Rn = Rn + 1", "Next"}, 3},
        {"Word", {"Rn = 0", "For Xs = 0 To -Floor(Fn)", "Rn = Rn + 1", "Next"}, 5},
        // A real function as a Select selector.
        {"Word", {"Rn = 9", "Select Floor(Fn)", "Case -4", "Rn = 1", "Case Else", "Rn = 2", "EndSelect"}, 1},
        {"Word", {"Rn = 9", "Select Pow(Fm, 3)", "Case < -7", "Rn = 1", "Case Else", "Rn = 2", "EndSelect"}, 1},
        {"Word", {"Rn = 9", "Select Floor(Fb)", "Case 40000", "Rn = 1", "Case Else", "Rn = 2", "EndSelect"}, 1},
        {"Word", {"Rn = 9", "Select DCeil(Dn)", "Case -3", "Rn = 1", "Case Else", "Rn = 2", "EndSelect"}, 1},
        {"Word", {"Rn = 9", "Select Sqr(Fp)", "Case 1", "Rn = 1", "Case Else", "Rn = 2", "EndSelect"}, 1},
        // A sign or complement before a function as the selector applies to its value.
        {"Word", {"Rn = 9", "Select -Floor(Fn)", "Case -4", "Rn = 2", "Case 4", "Rn = 1", "EndSelect"}, 1},
        {"Word", {"Rn = 9", "Select -Floor(Fp)", "Case 3", "Rn = 2", "Case -3", "Rn = 1", "EndSelect"}, 1},
        {"Word", {"Rn = 9", "Select -Floor(Fb)", "Case -40000", "Rn = 1", "Case Else", "Rn = 2", "EndSelect"}, 1},
        {"Word", {"Rn = 9", "Select -DCeil(Dn)", "Case 3", "Rn = 1", "Case Else", "Rn = 2", "EndSelect"}, 1},
        {"Word", {"Rn = 9", "Select -Floor(Fp)", "Case < -2", "Rn = 1", "Case Else", "Rn = 2", "EndSelect"}, 1},
        {"Word", {"Rn = 9", "Select -Abs(Sn)", "Case 2", "Rn = 2", "Case -2", "Rn = 1", "EndSelect"}, 1},
        {"Word", {"Rn = 9", "Select ~Abs(Sn)", "Case -3", "Rn = 1", "Case Else", "Rn = 2", "EndSelect"}, 1},
        {"Word", {"Rn = 9", "Select -Ww", "Case 2", "Rn = 2", "Case -2", "Rn = 1", "EndSelect"}, 1},
        {"Word", {"Rn = 9", "Select 5", "Case -(Floor(Fn)) + 1", "Rn = 1", "Case Else", "Rn = 2", "EndSelect"}, 1},
        {"Word", {"Rn = 9", "Select -1", "Case -(Abs(Sn)) + 1", "Rn = 1", "Case Else", "Rn = 2", "EndSelect"}, 1},
        // Val of negative text into reals, alone, in an expression, in an element.
        {"Float", {"Rn = Val(Tx, Dec)"}, -12},
        {"Double", {"Rn = Val(Tx, Dec)"}, -12},
        {"Float", {"Rn = Val(Tx, Dec) + 0.5"}, -11.5},
        {"Double", {"Rn = Val(Tx, Dec) * 2.0"}, -24},
        {"Float", {"Fa[1] = Val(Tx, Dec)", "Rn = Fa[1]"}, -12},
        {"SDword", {"Rn = Val(Tx, Dec)"}, -12},
        {"Dword", {"Rn = Val(Ty, Dec)"}, 3000000},
        {"Float", {"Rn = Val(Ty, Dec)"}, 3000000},
        // A real beyond 2^31 into a Dword declared without a sign.
        {"Dword", {"Fl = 6000000000.0", "Rn = Fl / Sq"}, 3000000000.0},
        {"Dword", {"Fl = 6000000000.0", "Rn = Fl / Ww"}, 3000000000.0},
        {"Dword", {"Fl = 1.5e9", "Rn = Fl * Sq"}, 3000000000.0},
        {"Dword", {"Fl = 1.5e9", "Rn = Fl + Fl + Sq"}, 3000000000.0},
        {"Dword", {"Dl = 1.5e9", "Rn = Dl * Sq"}, 3000000000.0},
        {"Dword", {"Fl = 1.5e9", "Ea[1] = Fl * Sq", "Rn = Ea[1]"}, 3000000000.0},
        {"SDword", {"Fl = -1.5e9", "Rn = Fl + Sq"}, -1500000000.0},
        {"SDword", {"Fl = 2.5", "Rn = Fl * Sn"}, -5},
    };
    std::vector<std::string> lines = {
        "Dim Fm As Float",  "Dim Fn As Float", "Dim Fp As Float",   "Dim Fb As Float",  "Dim Fl As Float",
        "Dim Dm As Double", "Dim Dn As Double", "Dim Dl As Double", "Dim Ix As Byte",   "Dim Xs As SWord",
        "Dim Xd As SDword", "Dim Sq As SDword", "Dim Sn As SWord",  "Dim Ww As Word",
        "Dim Qw[4] As SWord", "Dim Qd[4] As SDword", "Dim Qb[4] As SByte", "Dim Uw[4] As Word",
        "Dim Fa[3] As Float", "Dim Ea[3] As Dword", "Dim Tx As String * 8", "Dim Ty As String * 10",
        "Fm = -2",          "Fn = -3.5",       "Fp = 3",            "Fb = 40000.5",     "Dm = -2",
        "Dn = -3.5",        "Ix = 3",          "Sq = 2",            "Sn = -2",          "Ww = 2",
        "Tx = \"-12\"",     "Ty = \"3000000\""};
    for (size_t k = 0; k < cases.size(); ++k)
        lines.push_back("Dim R" + std::to_string(k) + " As " + cases[k].Type);
    for (size_t k = 0; k < cases.size(); ++k)
        for (const std::string& line : cases[k].Lines) lines.push_back(With_Result(line, "R" + std::to_string(k)));
    const TBasicResult r = Run_Basic(lines, 20'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < cases.size(); ++k) {
        const std::string name = "R" + std::to_string(k);
        const std::string type = cases[k].Type;
        const std::string text = With_Result(cases[k].Lines.front(), name);
        const double expected = cases[k].Expected;
        if (type == "Float")
            EXPECT_EQ(r.Machine->float32(r.Symbol(name)), static_cast<float>(expected)) << text;
        else if (type == "Double")
            EXPECT_EQ(r.Machine->float64(r.Symbol(name)), expected) << text;
        else if (type == "SByte")
            EXPECT_EQ(static_cast<int8_t>(r.Byte(name)), expected) << text;
        else if (type == "SWord")
            EXPECT_EQ(static_cast<int16_t>(r.Word(name)), expected) << text;
        else if (type == "Word")
            EXPECT_EQ(r.Word(name), expected) << text;
        else if (type == "SDword")
            EXPECT_EQ(static_cast<int32_t>(r.Dword(name)), expected) << text;
        else
            EXPECT_EQ(r.Dword(name), expected) << text;
    }
}

// A complemented operand into a Float element gives what it gives into a
// Float variable: a byte, word or bit complemented is a signed number
// (~200 is -201), a dword's complement is its unsigned number; from a
// variable, a constant or another array's element, by a constant or a
// variable index.
TEST_P(RealSignRun, ComplementedOperandsIntoFloatElements)
{
    const struct {
        const char* Source;
        const char* Index;
        float Expected;
    } cases[] = {
        {"~Bv", "1", -201},     {"~Wv", "1", -40001},      {"~Kb", "1", -2},    {"~Dv", "1", 4294967290.0f},
        {"~5", "1", -6},        {"~Sy", "1", 2},           {"~Sw", "1", 2},     {"~Aw[1]", "1", -40001},
        {"~Ab[1]", "1", -201},  {"~Ad[1]", "1", 4294967290.0f}, {"~Qy[1]", "1", 2}, {"~Qx[1]", "1", 2},
        {"~Bv", "Ix", -201},    {"~Wv", "Ix", -40001},     {"~Ab[1]", "Ix", -201}, {"~Aw[Ix]", "Ix + 1", -40001},
        {"-Bv", "1", -200},     {"-Ab[1]", "1", -200},     {"-Kb", "1", -1},
    };
    std::vector<std::string> lines = {
        "Dim Bv As Byte", "Dim Wv As Word", "Dim Dv As Dword", "Dim Kb As Bit", "Dim Sy As SByte",
        "Dim Sw As SWord", "Dim Ix As Byte", "Dim Aw[3] As Word", "Dim Ab[3] As Byte", "Dim Ad[3] As Dword",
        "Dim Qy[3] As SByte", "Dim Qx[3] As SWord", "Dim Cf[4] As Float", "Dim Fv As Float",
        "Bv = 200", "Wv = 40000", "Dv = 5", "Kb = 1", "Sy = -3", "Sw = -3", "Ix = 1", "Aw[1] = 40000",
        "Ab[1] = 200", "Ad[1] = 5", "Qy[1] = -3", "Qx[1] = -3"};
    for (size_t k = 0; k < std::size(cases); ++k) {
        const std::string name = "R" + std::to_string(k);
        lines.push_back("Dim " + name + " As Float");
        lines.push_back(std::string("Cf[") + cases[k].Index + "] = " + cases[k].Source);
        lines.push_back(name + " = Cf[" + cases[k].Index + "]");
    }
    // The same values into a Float variable.
    lines.push_back("Fv = ~Bv");
    const TBasicResult r = Run_Basic(lines, 20'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Machine->float32(r.Symbol("Fv")), -201.0f);
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(r.Machine->float32(r.Symbol("R" + std::to_string(k))), cases[k].Expected)
            << "Cf[" << cases[k].Index << "] = " << cases[k].Source;
}

// An integer or bit negated into a Float or a Double is the integer negated
// and then converted: a zero gives +0.0 (no sign bit), and other values keep
// their number (an unsigned word 40000 gives -40000, a signed word -32768
// gives 32768). Every integer kind, from a variable or an element, into a
// Float or Double variable and into a Float element by a constant, a
// variable and an expression index; an integer constant and a built-in
// function of integer value likewise, also inside a real expression.
TEST_P(RealSignRun, NegatedIntegersIntoRealsHaveNoNegativeZero)
{
    const struct {
        const char* Source;   // the operand negated, of the kind its name says
        double Value;         // its value; the case expects -Value
    } sources[] = {
        {"Zb", 0}, {"Zy", 0}, {"Zw", 0}, {"Zs", 0}, {"Zd", 0}, {"Zq", 0}, {"Zk", 0},
        {"Eb[1]", 0}, {"Ey[1]", 0}, {"Ew[Ix]", 0}, {"Es[1]", 0}, {"Ed[Ix]", 0}, {"Eq[1]", 0},
        {"Nb", 200}, {"Ny", -3}, {"Nw", 40000}, {"Ns", -32768}, {"Nd", 4000000000.0}, {"Nq", -2147483648.0}, {"Nk", 1},
        {"Ew[2]", 40000}, {"Es[Ix + 1]", -32768}, {"Ed[2]", 4000000000.0}, {"Eq[2]", -2147483648.0},
        {"0", 0}, {"5", 5},
        // Built-in functions of integer value.
        {"Abs(Zs)", 0}, {"Abs(Zq)", 0}, {"Abs(Ey[1])", 0}, {"Abs(Zk)", 0}, {"Abs(Zs + Zw)", 0}, {"Isqr(Zw)", 0},
        {"Isqr(Zk)", 0}, {"Ncd(Zw)", 0}, {"Dcd(Zb)", 1}, {"Abs(Ns)", 32768}, {"Abs(Ny)", 3}, {"Isqr(Nw)", 200},
        {"Dig(Zw, 1)", 0}, {"Dig (Zs), 0", 0}, {"Dig(Nw, 4)", 4},
    };
    // "Rn" the case's result variable, "S" the source.
    const char* forms[][2] = {
        {"Float", "Rn = -S"},
        {"Double", "Rn = -S"},
        {"Float", "Fa[1] = -S : Rn = Fa[1]"},
        {"Float", "Fa[Ix] = -S : Rn = Fa[1]"},
        {"Float", "Fa[Ix + 1] = -S : Rn = Fa[2]"},
    };
    std::vector<std::string> lines = {
        "Dim Zb As Byte", "Dim Zy As SByte", "Dim Zw As Word", "Dim Zs As SWord", "Dim Zd As Dword", "Dim Zq As SDword",
        "Dim Zk As Bit", "Dim Nb As Byte", "Dim Ny As SByte", "Dim Nw As Word", "Dim Ns As SWord", "Dim Nd As Dword",
        "Dim Nq As SDword", "Dim Nk As Bit", "Dim Eb[3] As Byte", "Dim Ey[3] As SByte", "Dim Ew[3] As Word",
        "Dim Es[3] As SWord", "Dim Ed[3] As Dword", "Dim Eq[3] As SDword", "Dim Fa[3] As Float", "Dim Ix As Byte",
        "Zb = 0", "Zy = 0", "Zw = 0", "Zs = 0", "Zd = 0", "Zq = 0", "Zk = 0", "Nb = 200", "Ny = -3", "Nw = 40000",
        "Ns = -32768", "Nd = 4000000000", "Nq = -2147483648", "Nk = 1", "Ix = 1", "Eb[1] = 0", "Ey[1] = 0",
        "Ew[1] = 0", "Es[1] = 0", "Ed[1] = 0", "Eq[1] = 0", "Ew[2] = 40000", "Es[2] = -32768",
        "Ed[2] = 4000000000", "Eq[2] = -2147483648"};
    struct TCase {
        std::string Name, Type, Text;
        double Expected;
    };
    std::vector<TCase> cases;
    for (const auto& source : sources)
        for (const auto& form : forms) {
            TCase c{"R" + std::to_string(cases.size()), form[0], form[1], -source.Value};
            for (size_t at = c.Text.find('S'); at != std::string::npos; at = c.Text.find('S', at + 1))
                if (c.Text[at - 1] == '-') c.Text.replace(at, 1, source.Source);
            c.Text = With_Result(c.Text, c.Name);
            lines.push_back("Dim " + c.Name + " As " + c.Type);
            cases.push_back(c);
        }
    // A negated function as one operand of a real expression, or alone in brackets.
    const TCase inExpressions[] = {
        {"", "Float", "Rn = -Abs(Zs) * Fo", 0},     {"", "Double", "Rn = -Abs(Zs) * 2", 0},
        {"", "Float", "Rn = -(Abs(Zs))", 0},        {"", "Double", "Rn = -(Abs(Zq))", 0},
        {"", "Float", "Rn = -(Abs(Zs)) * Fo", 0},   {"", "Float", "Rn = Fo * -Abs(Zy)", 0},
        {"", "Float", "Rn = -Abs(Ns) * Fo", -32768}, {"", "Float", "Rn = -(Abs(Ny))", -3},
        {"", "Float", "Rn = -Isqr(Zw) * Fo", 0},    {"", "Float", "Rn = -(Dig(Nw, 4))", -4},
    };
    lines.insert(lines.end(), {"Dim Fo As Float", "Fo = 1"});
    for (TCase c : inExpressions) {
        c.Name = "R" + std::to_string(cases.size());
        c.Text = With_Result(c.Text, c.Name);
        lines.push_back("Dim " + c.Name + " As " + c.Type);
        cases.push_back(c);
    }
    for (const TCase& c : cases) lines.push_back(c.Text);
    const TBasicResult r = Run_Basic(lines, 20'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TCase& c : cases) {
        if (c.Type == "Float") {
            const float expected = static_cast<float>(c.Expected) + 0.0f;   // -0 becomes +0
            uint32_t bits = 0;
            std::memcpy(&bits, &expected, sizeof bits);
            EXPECT_EQ(r.Dword(c.Name), bits) << c.Text << " gives " << r.Machine->float32(r.Symbol(c.Name));
        } else {
            const double got = r.Machine->float64(r.Symbol(c.Name));
            EXPECT_EQ(got, c.Expected) << c.Text;
            EXPECT_FALSE(std::signbit(got) && got == 0) << c.Text << " gives -0";
        }
    }
}

}  // namespace realsigntest
