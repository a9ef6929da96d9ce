// Float constants written with an exponent, with and without a point, as
// values stored into a Float, in an expression and as a named constant.
#include <bit>
#include <cstdint>

#include "tests/expressions/basic_run.h"

namespace {

class FloatLiterals : public exprtest::BasicRun {};

TEST_F(FloatLiterals, ExponentWithAndWithoutPoint)
{
    const exprtest::TBasicResult r = Run_Basic({
        "Dim G1 As Float", "Dim G2 As Float", "Dim G3 As Float", "Dim G4 As Float", "Dim G5 As Float",
        "Dim G6 As Float", "Dim K As 25E2", "Dim V1 As Word",
        "G1 = 3E38", "G2 = 3.0E38", "G3 = 2E+3", "G4 = G2 + 1E37", "G5 = -5E2", "G6 = K", "V1 = 12E2",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(std::bit_cast<float>(r.Dword("G1")), 3e38f);
    EXPECT_EQ(std::bit_cast<float>(r.Dword("G2")), 3e38f);
    EXPECT_EQ(std::bit_cast<float>(r.Dword("G3")), 2000.0f);
    EXPECT_EQ(std::bit_cast<float>(r.Dword("G4")), 3e38f + 1e37f);
    EXPECT_EQ(std::bit_cast<float>(r.Dword("G5")), -500.0f);
    EXPECT_EQ(std::bit_cast<float>(r.Dword("G6")), 2500.0f);
    EXPECT_EQ(r.Word("V1"), 1200);
}

// A name or hex text with an E in it stays what it was.
TEST_F(FloatLiterals, HexAndNamesAreNoExponent)
{
    const exprtest::TBasicResult r = Run_Basic({
        "Dim V1 As Word", "Dim V2 As Word", "Dim E2 As Word", "E2 = 7", "V1 = $1E2", "V2 = E2",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("V1"), 0x1E2);
    EXPECT_EQ(r.Word("V2"), 7);
}

}  // namespace
