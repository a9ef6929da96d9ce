// Values that once came out wrong, run in the simulator against the host's
// arithmetic.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

namespace {

class ValueMends : public exprtest::BasicRun {
protected:
    static double Double_Of(const exprtest::TBasicResult& r, const std::string& name)
    {
        return r.Machine->float64(r.Symbol(name));
    }
};

// A bit plus a word converted to a float or a double: the integer sum is
// formed in W0, whose low byte must survive the high byte's carry.
TEST_F(ValueMends, BitPlusWordIntoFloatAndDouble)
{
    struct TCase {
        bool Bit;
        unsigned Word;
    };
    const TCase cases[] = {{true, 0x12FF}, {true, 0x7FFF}, {false, 0x1234}, {true, 0x00FE}, {true, 0}};
    for (const TCase& c : cases) {
        const exprtest::TBasicResult r =
            Run_Basic({"Dim T As Bit", "Dim W As Word", "Dim F As Float", "Dim X As Double",
                       std::string("T = ") + (c.Bit ? "1" : "0"), "W = " + std::to_string(c.Word), "X = T + W",
                       "F = T + W"});
        ASSERT_TRUE(r.Ran()) << r.Report();
        const unsigned sum = c.Word + (c.Bit ? 1u : 0u);
        EXPECT_EQ(Double_Of(r, "X"), static_cast<double>(sum)) << c.Bit << " + " << c.Word;
        EXPECT_EQ(std::bit_cast<float>(r.Dword("F")), static_cast<float>(sum)) << c.Bit << " + " << c.Word;
    }
}

// A float constant with an exponent, where an integer takes it: the sums,
// loop limits, steps and comparisons read it whole (they read the digits
// before the "E": W + 1e3 added 1, For N = 1 To 2.5E1 ended at 2, and
// W < 1e3 compared with 1), as the plain assignment always did. A float
// constant beyond 32 bits that an integer is compared with compares as the
// number it is (W < 1E38 holds; it compared with 0).
TEST_F(ValueMends, FloatConstantsWithAnExponentInIntegerPlaces)
{
    const exprtest::TBasicResult r = Run_Basic(
        {"Dim W As Word", "Dim L As Dword", "Dim Sw As SWord", "Dim K As Word", "Dim N As Word", "Dim B As Byte",
         "Dim M As Word", "Dim G As Byte", "W = 5", "W = W + 1e3", "L = 7", "L = L * 2.5E2", "K = 0",
         "For N = 1 To 2.5E1", "K = K + 1", "Next", "M = 0", "For N = 0 To 3000 Step 1E3", "M = M + 1", "Next",
         "B = 0", "If W > 1e3 Then B = B + 1", "If W < 1E3 Then B = B + 10", "If W < 1E38 Then B = B + 20",
         "Sw = -5", "If Sw > -1E38 Then B = B + 40", "If Sw < -1E38 Then B = B + 80", "G = 1E2 + 1"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("W"), 1005u);
    EXPECT_EQ(r.Dword("L"), 1750u);
    EXPECT_EQ(r.Word("K"), 25u);
    EXPECT_EQ(r.Word("M"), 4u);
    EXPECT_EQ(r.Byte("B"), 61u);
    EXPECT_EQ(r.Byte("G"), 101u);
}

}  // namespace
