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

// The sign of an exponent belongs to the literal wherever one is read: in
// an expression beside a variable (it was taken as an operator: Fn * 1.5E+2
// was Fn * 1.5 + 2), in a comparison, as For start, limit and step, and as a
// Str or StrN value. Beside an integer a literal with an exponent counts by
// its value (Wn + 1.5E2 adds 150, not the 1 before its point).
TEST_F(FloatLiterals, ExponentSignsWhereverALiteralIsRead)
{
    const exprtest::TBasicResult r = Run_Basic({
        "Dim Fn As Float", "Dim Fm As Float", "Dim Fv As Float", "Dim F1 As Float", "Dim F2 As Float",
        "Dim F3 As Float", "Dim D1 As Double", "Dim Wn As Word", "Dim Wa As Word", "Dim Wb As Word",
        "Dim N1 As Word", "Dim B1 As Byte", "Dim B2 As Byte", "Dim B3 As Byte", "Dim B4 As Byte",
        "Dim Ad[4] As Byte", "Dim St As String * 4",
        "Fn = 1.5", "Fm = -120.0", "Wn = 100",
        "F1 = Fn * 1.5e+2", "F2 = Fn * 1.5E-2", "F3 = 1.5e+2 + Fn", "D1 = Fn * 2.5E+2",
        "Wa = Wn + 1.5e+2", "Wb = Wn + 1.5E2",
        "If Fm > -1.5e+2 Then B1 = 1", "If Wn < 1.5e+2 Then B2 = 1", "If Wn > 1.5E2 Then B3 = 1",
        "If Fn * 1.5e+2 > 200 Then B4 = 1",
        "For Fv = 1.5e+2 To 2.5E+2 Step 5.0e+1", "  Inc N1", "Next",
        "Str Ad = 1.5e+2, 2.5E+1", "StrN St = 6.5e+1",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    const auto f = [&](const char* name) { return std::bit_cast<float>(r.Dword(name)); };
    EXPECT_EQ(f("F1"), 225.0f);
    EXPECT_EQ(f("F2"), 1.5f * 0.015f);
    EXPECT_EQ(f("F3"), 151.5f);
    EXPECT_EQ(r.Machine->float64(r.Symbol("D1")), 375.0);
    EXPECT_EQ(r.Word("Wa"), 250);
    EXPECT_EQ(r.Word("Wb"), 250);
    EXPECT_EQ(r.Byte("B1"), 1);
    EXPECT_EQ(r.Byte("B2"), 1);
    EXPECT_EQ(r.Byte("B3"), 0);
    EXPECT_EQ(r.Byte("B4"), 1);
    EXPECT_EQ(r.Word("N1"), 3);
    EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("Ad")))), 150);
    EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("Ad")) + 1)), 25);
    EXPECT_EQ(r.Machine->string(r.Symbol("St"), 4), "A");
}

}  // namespace
