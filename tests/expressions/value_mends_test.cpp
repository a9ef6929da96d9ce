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

}  // namespace
