// The sum of two integer operands of which one is a Bit, into a Float and a
// Double: formed at the width that holds it (Bit + Word reaches 65536, as
// Byte + Word does), with and without a sign, either operand first. Runs in
// the simulator against the host's sums.
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class BitSumsIntoReals : public BasicRun {};

TEST_F(BitSumsIntoReals, AreFormedAtTheWidthThatHoldsThem)
{
    struct TCase {
        const char* Sum;
        double Value;
    };
    // Tb 1, Bb 255, Ww 65535, Dd 4294967294, Sy -128, Sw 32767, Sn -32768,
    // Sd -70000.
    const std::vector<TCase> cases = {
        {"Tb + Tb", 2},          {"Tb + Bb", 256},        {"Bb + Tb", 256},       {"Tb + Ww", 65536},
        {"Ww + Tb", 65536},      {"Tb + Dd", 4294967295}, {"Dd + Tb", 4294967295}, {"Tb + Sy", -127},
        {"Sy + Tb", -127},       {"Tb + Sw", 32768},      {"Sw + Tb", 32768},     {"Tb + Sn", -32767},
        {"Sn + Tb", -32767},     {"Tb + Sd", -69999},     {"Sd + Tb", -69999},
    };
    std::vector<std::string> program = {"Dim Tb As Bit",   "Dim Bb As Byte",   "Dim Ww As Word",  "Dim Dd As Dword",
                                        "Dim Sy As SByte", "Dim Sw As SWord",  "Dim Sn As SWord", "Dim Sd As SDword",
                                        "Tb = 1",          "Bb = 255",         "Ww = 65535",      "Dd = 4294967294",
                                        "Sy = -128",       "Sw = 32767",       "Sn = -32768",     "Sd = -70000"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string n = std::to_string(i);
        program.insert(program.end(), {"Dim F" + n + " As Float", "Dim X" + n + " As Double",
                                       "F" + n + " = " + cases[i].Sum, "X" + n + " = " + cases[i].Sum});
    }
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(r.Machine->float32(r.Symbol("F" + n)), static_cast<float>(cases[i].Value)) << "Float = " << cases[i].Sum;
        EXPECT_EQ(r.Machine->float64(r.Symbol("X" + n)), cases[i].Value) << "Double = " << cases[i].Sum;
    }
}

}  // namespace
