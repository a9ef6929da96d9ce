// Floats and doubles printed by whole programs on each shipped device: every
// digit count from Dec0 to Dec8 over values at every magnitude, against the
// exact decimal expansion of the stored value on the host (rounded once at
// the last decimal, the whole part cut without decimals), infinity and NaN
// as words, and the Dec0 forms of elements, expressions, function results,
// negations and Str$ beyond the signed dword.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "tests/expressions/basic_run.h"
#include "tests/expressions/host_number_text.h"

using namespace exprtest;

namespace realtexttest {

// The program's reserved output: each byte into LogBuf at LogN.
const std::vector<std::string> RecordingRoutine = {
    "Dim LogBuf[3600] As Byte", "Dim LogN As Word", "LogN = 0", "Goto Begin", "Asm", "__reserved__out1:",
    "    push w1", "    push w2", "    mov #LogBuf, w2", "    mov LogN, w1", "    add w1, w2, w2",
    "    mov.b w0, [w2]", "    inc LogN", "    pop w2", "    pop w1", "    return", "EndAsm", "Begin:",
};

class RealText : public BasicRun, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        BasicRun::SetUp();
        Device = GetParam();
    }
};

INSTANTIATE_TEST_SUITE_P(Devices, RealText, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         Family_Device_Name);

TEST_P(RealText, EveryCountAtEveryMagnitudeAgainstTheExactValue)
{
    // Float literals (stored as the nearest single) printed Dec0 to Dec8.
    const char* const floats[] = {"999999.9375", "65536.0078125", "0.1",      "0.9995",    "3000000000.0",
                                  "4294967295.0", "1e10",         "-1e10",    "1e38",      "1e-10",
                                  "123.456",      "-0.004",       "0.125",    "-2.5",      "16777217.0",
                                  "5e9",          "0.0",          "-1.0e-3",  "7.0e-6"};
    // Double literals, at fewer counts.
    const char* const doubles[] = {"4294967295.0", "1e10", "-1e10", "5e9", "1e20", "0.1", "1e-300",
                                   "123456789.987654321", "-0.00000000125", "9.999999995"};
    std::vector<std::string> lines = {"Dim Fx As Float", "Dim Dx As Double", "Dim Fz As Float", "Dim Dz As Double",
                                      "Dim Fa[2] As Float", "Dim Ix As Byte", "Dim S As String * 40"};
    std::string expected;
    for (const char* f : floats) {
        const float value = std::strtof(f, nullptr);
        lines.push_back(std::string("Fx = ") + f);
        std::string items = "OutReserve1 ";
        for (unsigned d = 0; d <= 8; ++d) {
            items += "Dec" + std::to_string(d) + " Fx, 10, ";
            expected += Host_Real_Text(value, d) + "\n";
        }
        items += "SDec Fx, 10";
        expected += Host_Real_Text(value, 3) + "\n";
        lines.push_back(items);
    }
    for (const char* t : doubles) {
        const double value = std::strtod(t, nullptr);
        lines.push_back(std::string("Dx = ") + t);
        std::string items = "OutReserve1 ";
        for (unsigned d : {0u, 2u, 5u, 8u}) {
            items += "Dec" + std::to_string(d) + " Dx, 10, ";
            expected += Host_Real_Text(value, d) + "\n";
        }
        items += "SDec1 Dx, 10";
        expected += Host_Real_Text(value, 1) + "\n";
        lines.push_back(items);
    }
    // The ends: the largest double, infinities and NaNs of both types.
    lines.insert(lines.end(), {"Dx = 1.7976931348623157e308", "OutReserve1 Dec2 Dx, 10", "Fz = 0.0", "Dz = 0.0",
                               "Fx = 1.0 / Fz", "Dx = -1.0 / Dz", "OutReserve1 Dec2 Fx, 10, Dec0 -Fx, 10, Dec Dx, 10",
                               "Fx = Fz / Fz", "Dx = Dz / Dz", "OutReserve1 Dec2 Fx, 10, Dec0 Dx, 10"});
    expected += Host_Real_Text(std::numeric_limits<double>::max(), 2) + "\ninf\n-inf\n-inf\nnan\nnan\n";
    // The Dec0 forms beyond the signed dword: an element, a negation, an
    // expression, a function result, a constant, a double, and Str$.
    lines.insert(lines.end(), {"Fx = 3000000000.0", "Fa[1] = 5e9", "Ix = 1", "Dx = 1e20",
                               "OutReserve1 Dec0 Fa[Ix], 10, SDec0 -Fx, 10, Dec0 Fx * 2.0, 10, Dec0 Sqr(1e20), 10, "
                               "Dec0 4294967295.0, 10, Dec0 -Dx, 10, Dec0 DSqr(Dx), 10, SDec0 Dx / 4.0, 10",
                               "S = Str$(Dec0 Fx)", "OutReserve1 S, 10", "S = Str$(Dec2 -Dx)", "OutReserve1 S, 10"});
    expected += "5000000000\n-3000000000\n6000000000\n10000000000\n4294967295\n-100000000000000000000\n"
                "10000000000\n25000000000000000000\n3000000000\n-100000000000000000000.00\n";
    // The host's texts of the cases written out.
    for (const char* text : {"\n999999.9\n999999.94\n", "\n65536.008\n", "\n0.10000000\n", "\n0.99949998\n",
                             "\n3000000000\n", "\n4294967296.00\n", "\n-10000000000.000\n",
                             "\n99999996802856924650656260769173209088\n", "\n0.00000000\n", "\n4294967295\n",
                             "\n10000000000.00\n", "\n-0.00000000\n", "\n-0.001\n"})
        EXPECT_NE(expected.find(text), std::string::npos) << text;
    std::string sent;
    const TBasicResult r = Run_Logged(RecordingRoutine, lines, sent);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(sent, expected);
}

// Real function results printed whole (Dec and SDec without a count, Str$):
// the rounding functions, Abs of a real and MODF, beyond the dword's range
// both ways and small, negative ones with their sign under Dec too (a whole
// part of 0 without one); a count keeps the integer digits.
TEST_P(RealText, RealFunctionResultsPrintedWholeAtEveryMagnitude)
{
    struct TCase {
        const char* Item;
        const char* Printed;
    };
    const TCase cases[] = {
        {"Dec FRound(Fx)", "5000000000"},          {"SDec FRound(Fy)", "-3000000000"},
        {"Dec FNearest(Fx)", "5000000000"},        {"SDec DRound(Dx)", "-5000000000"},
        {"Dec DRound(Dz)", "18446744073709551616"}, {"Dec Abs(Fy)", "3000000000"},
        {"Dec Abs(Dx)", "5000000000"},             {"Dec FRound(Fy)", "-3000000000"},
        {"SDec -FRound(Fx)", "-5000000000"},       {"Dec -DRound(Dx)", "5000000000"},
        {"Dec FRound(Fs)", "3"},                   {"SDec FRound(Ft)", "-3"},
        {"Dec FRound(Ft)", "-3"},                  {"Dec MODF(Fm, Ip)", "0"},
        {"Dec2 FRound(Fs)", "03"},                 {"Dec Abs(Ft)", "2"},
    };
    std::vector<std::string> lines = {"Dim Fx As Float", "Dim Fy As Float", "Dim Fs As Float", "Dim Ft As Float",
                                      "Dim Fm As Float", "Dim Ip As Float", "Dim Dx As Double", "Dim Dz As Double",
                                      "Dim S As String * 40", "Fx = 5e9", "Fy = -3e9", "Fs = 2.5", "Ft = -2.5",
                                      "Fm = -2.75", "Dx = -5e9", "Dz = 18446744073709551616.0"};
    std::string expected;
    for (const TCase& c : cases) {
        lines.push_back(std::string("OutReserve1 ") + c.Item + ", 10");
        lines.push_back(std::string("S = Str$(") + c.Item + ")");
        lines.push_back("OutReserve1 S, 10");
        expected += std::string(c.Printed) + "\n" + c.Printed + "\n";
    }
    std::string sent;
    const TBasicResult r = Run_Logged(RecordingRoutine, lines, sent);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(sent, expected);
}

}  // namespace realtexttest
