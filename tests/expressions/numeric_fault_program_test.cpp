// Programs around the numeric functions that once computed wrong values: a
// function's value stored into an array element, integer sines of negative
// floating-point angles, wide whole numbers into a Double, and the rounding
// functions on the run against their folds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

// Fixture whose helpers read a finished run's results back from the machine held in the result,
// looking each variable up by its BASIC name. They can be used only once the run has succeeded, so
// each test asserts Ran() first.
class NumericFault : public BasicRun {
protected:
    float Float(const TBasicResult& r, const std::string& name) { return r.Machine->float32(r.Symbol(name)); }
    double Double(const TBasicResult& r, const std::string& name) { return r.Machine->float64(r.Symbol(name)); }
    // Gives the base address of a variable or array. Callers add byte offsets to it, not element
    // numbers, and narrow the sum to the 16 bits the read calls are given.
    uint32_t Address(const TBasicResult& r, const std::string& name)
    {
        return static_cast<uint32_t>(r.Machine->symbol(r.Symbol(name)));
    }
    uint16_t Word_At(const TBasicResult& r, const std::string& name, uint32_t k)
    {
        // k counts elements, and a Word takes two bytes, so k = 3 reads at base + 6.
        return r.Machine->read16(static_cast<uint16_t>(Address(r, name) + 2 * k));
    }
};

// The function's value goes into the element named by the index (constant,
// variable or expression), with a sign before the function applied, and
// the elements around it keep their values.
TEST_F(NumericFault, FunctionValueIntoArrayElement)
{
    // A[0] and A[5] are filled before the function stores and never written again, so a store that
    // lands on the wrong element shows up as a lost 7 or 9. With I = 2 the indexes I + 1 and I * 2
    // reach elements 3 and 4.
    const TBasicResult r = Run_Basic({"Dim A[6] As Word", "Dim BA[4] As Byte", "Dim DA[3] As Dword",
                                      "Dim FA[3] As Float", "Dim I As Byte", "Dim X As SWord", "Dim SD As SDword",
                                      "Dim G As Float", "I = 2", "X = -5", "SD = -100000", "G = 6.25",
                                      "A[0] = 7", "A[5] = 9", "A[1] = ABS(X)", "A[I] = ABS(X)", "A[I + 1] = -ABS(X)",
                                      "A[I * 2] = NCD(X)", "BA[I] = ISIN(64)", "BA[I + 1] = ~DCD(3)",
                                      "DA[I] = ABS(SD)", "DA[I - 1] = -ABS(SD)", "FA[I] = SQR(G)",
                                      "FA[I - 2] = -SQR(G)"});
    // The ASSERT form leaves the test here when the program did not run, so the checks below never
    // read memory it did not fill.
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Word_At(r, "A", 0), 7u);
    EXPECT_EQ(Word_At(r, "A", 1), 5u);
    EXPECT_EQ(Word_At(r, "A", 2), 5u);
    // -ABS(X) is -5, which a Word holds as 65536 - 5.
    EXPECT_EQ(Word_At(r, "A", 3), 65531u);
    EXPECT_EQ(Word_At(r, "A", 4), 16u);   // NCD(65531)
    EXPECT_EQ(Word_At(r, "A", 5), 9u);
    EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(Address(r, "BA") + 2)), 127u);
    // DCD(3) is 8, and its complement cut to a Byte is 0xF7.
    EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(Address(r, "BA") + 3)), 0xF7u);
    // A Dword element takes four bytes with the low word first, so DA[2] starts at byte 8 and its
    // high half is at byte 10. 100000 is 0x186A0, read as 0x86A0 and 1.
    EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(Address(r, "DA") + 8)) |
                  uint32_t(r.Machine->read16(static_cast<uint16_t>(Address(r, "DA") + 10))) << 16,
              100000u);
    EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(Address(r, "DA") + 4)) |
                  uint32_t(r.Machine->read16(static_cast<uint16_t>(Address(r, "DA") + 6))) << 16,
              uint32_t(-100000));
    const uint32_t fa = Address(r, "FA");
    // Rebuilds a Float element from its two words, low word first. The bits are copied with memcpy
    // because converting the integer would change its value instead of reinterpreting it.
    const auto float_at = [&](uint32_t k) {
        const uint32_t bits = r.Machine->read16(static_cast<uint16_t>(fa + 4 * k)) |
                              uint32_t(r.Machine->read16(static_cast<uint16_t>(fa + 4 * k + 2))) << 16;
        float f = 0;
        std::memcpy(&f, &bits, 4);
        return f;
    };
    EXPECT_EQ(float_at(2), 2.5f);
    EXPECT_EQ(float_at(0), -2.5f);
}

// ISIN and ICOS of a negative Float, Double or Float element: the angle is
// the value truncated as a signed number (-1 is the angle 255).
TEST_F(NumericFault, NegativeFloatingAnglesTruncateAsSigned)
{
    std::vector<std::string> program = {"Dim F As Float", "Dim D As Double", "Dim FA[2] As Float", "Dim P As Float"};
    // As Byte angles these become 255, 255, 128, 56 and 3. For example, -200.5 truncates to -200,
    // and 256 - 200 is 56.
    const double angles[] = {-1.0, -1.75, -128.0, -200.5, 3.5};
    for (size_t i = 0; i < std::size(angles); ++i) {
        const std::string n = std::to_string(i);
        // Declarations go in at the front and statements at the end, so every result variable is
        // declared before the first statement that uses it, however many passes are made.
        program.insert(program.begin(), {"Dim SF" + n + " As Byte", "Dim CD" + n + " As Byte",
                                         "Dim SE" + n + " As Byte", "Dim SN" + n + " As Byte"});
        const std::string a = std::to_string(angles[i]);
        // P holds the negated angle, so ISIN(-P) reaches the same angle through a sign applied
        // inside the argument.
        program.insert(program.end(), {"F = " + a, "D = " + a, "FA[1] = " + a, "P = " + std::to_string(-angles[i]),
                                       "SF" + n + " = ISIN(F)", "CD" + n + " = ICOS(D)", "SE" + n + " = ISIN(FA[1])",
                                       "SN" + n + " = ISIN(-P)"});
    }
    // The expected values come from the same program: R and Q hold the integer sine and cosine of
    // all 256 angles. K is a Word because a Byte could not go past 255 to end the loop.
    program.insert(program.end(), {"Dim R[256] As Byte", "Dim K As Word", "For K = 0 To 255",
                                   "R[K] = ISIN(K)", "Next", "Dim Q[256] As Byte", "For K = 0 To 255",
                                   "Q[K] = ICOS(K)", "Next"});
    const TBasicResult r = Run_Basic(program, 5'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    const auto table = [&](const char* name, int64_t angle) {
        // The cast to uint8_t wraps a negative angle into the table's range, so -1 picks entry
        // 255.
        return r.Machine->read8(static_cast<uint16_t>(Address(r, name) + static_cast<uint8_t>(angle)));
    };
    for (size_t i = 0; i < std::size(angles); ++i) {
        const std::string n = std::to_string(i);
        // trunc goes towards zero, so -1.75 gives -1 where floor would give -2.
        const auto angle = static_cast<int64_t>(std::trunc(angles[i]));
        EXPECT_EQ(r.Byte("SF" + n), table("R", angle)) << angles[i];
        EXPECT_EQ(r.Byte("CD" + n), table("Q", angle)) << angles[i];
        EXPECT_EQ(r.Byte("SE" + n), table("R", angle)) << angles[i];
        EXPECT_EQ(r.Byte("SN" + n), table("R", angle)) << angles[i];
    }
    // Results and tables that were all zero would agree with each other, so one sine must be
    // nonzero.
    EXPECT_NE(r.Byte("SF0"), 0u);
}

// Whole numbers of 33 to 64 bits keep all their digits in a Double (and a
// Float); integer destinations and sums still take the low 32 bits, and a
// comparison takes the number it is (no Word holds 4294967301).
TEST_F(NumericFault, WideWholeNumbersIntoDouble)
{
    // The constants sit just past the 32-bit limit or near the ends of what a Double can hold:
    // 2^32, 2^40 + 1, -2^53 and 2^64 - 1.
    const TBasicResult r = Run_Basic({"Dim D1 As Double", "Dim D2 As Double", "Dim D3 As Double", "Dim D4 As Double",
                                      "Dim W As Dword", "D1 = 4294967296", "D2 = 1099511627777",
                                      "D3 = -9007199254740992", "D4 = 18446744073709551615", "W = 4294967297",
                                      "Dim V As Word", "Dim B As Byte", "Dim F As Float", "Dim K As Word",
                                      "Dim S As Dword", "V = 4294967301", "B = 4294967553", "F = 4294967296",
                                      "K = 0", "If V = 4294967301 Then K = 1", "S = V + 4294967301",
                                      "Dim E As Double", "E = 4294967296 + 1"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    // 4294967301 is 2^32 + 5, so the low bits leave 5.
    EXPECT_EQ(r.Word("V"), 5u);
    // 4294967553 is 2^32 + 257, and the low byte of 257 is 1.
    EXPECT_EQ(r.Byte("B"), 1u);
    EXPECT_EQ(r.Machine->float32(r.Symbol("F")), 4294967296.0f);
    // V holds 5, so a comparison that cut the constant to its low bits would match and set K to 1.
    EXPECT_EQ(r.Word("K"), 0u);
    EXPECT_EQ(r.Dword("S"), 10u);
    // A sum kept to 32 bits would give 1 here.
    EXPECT_EQ(Double(r, "E"), 4294967297.0);
    EXPECT_EQ(Double(r, "D1"), 4294967296.0);
    EXPECT_EQ(Double(r, "D2"), 1099511627777.0);
    EXPECT_EQ(Double(r, "D3"), -9007199254740992.0);
    // 2^64 - 1 needs more digits than a double has, so the literal here rounds to 2^64 and the
    // program's value must round the same way.
    EXPECT_EQ(Double(r, "D4"), 18446744073709551615.0);
    EXPECT_EQ(r.Dword("W"), 1u);
}

// FNEAREST and DNEAREST on the run: nearest whole number, ties to even, sign
// kept (as the fold); FROUND and DROUND round halves away from zero and
// nothing else.
TEST_F(NumericFault, NearestAndRoundOnTheRun)
{
    // 0.49999997 is the largest float below 0.5, and adding 0.5 to it in float gives 1.0. 8388609
    // is 2^23 + 1, already whole, yet adding 0.5 would move it to 8388610. Both catch rounding
    // done by adding a half and truncating.
    const float nearest[] = {2.5f, -2.5f, 3.5f, -3.7f, 0.49999997f, -0.5f, 8388609.0f, 1.5f};
    // 1e10 is whole but too large for a 32-bit integer, so rounding by way of one would lose it.
    const float rounds[] = {0.49999997f, -0.49999997f, 8388609.0f, 2.5f, -2.5f, 1e10f};
    std::vector<std::string> program = {"Dim X As Float"};
    for (size_t i = 0; i < std::size(nearest); ++i) {
        const std::string n = std::to_string(i);
        char text[32];
        // Nine significant digits are enough to bring back the exact float; fewer could turn
        // 0.49999997 into 0.5.
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(nearest[i]));
        program.insert(program.begin(), {"Dim N" + n + " As Float", "Dim C" + n + " As Float"});
        // N takes the value from a variable and C from a constant argument, so both are held to
        // the same expected value.
        program.insert(program.end(), {std::string("X = ") + text, "N" + n + " = FNEAREST(X)",
                                       "C" + n + " = FNEAREST(" + text + ")"});
    }
    for (size_t i = 0; i < std::size(rounds); ++i) {
        const std::string n = std::to_string(i);
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(rounds[i]));
        program.insert(program.begin(), {"Dim R" + n + " As Float"});
        program.insert(program.end(), {std::string("X = ") + text, "R" + n + " = FROUND(X)"});
    }
    // The same edge cases at double precision: the largest double below 0.5, and 2^52 + 1.
    const double wide[] = {2.5, -2.5, 3.5, -3.7, 0.49999999999999994, 4503599627370497.0};
    program.push_back("Dim DX As Double");
    for (size_t i = 0; i < std::size(wide); ++i) {
        const std::string n = std::to_string(i);
        char text[40];
        // A double needs seventeen significant digits to survive the trip through text.
        std::snprintf(text, sizeof text, "%.17g", wide[i]);
        program.insert(program.begin(), {"Dim DN" + n + " As Double", "Dim DR" + n + " As Double"});
        program.insert(program.end(), {std::string("DX = ") + text, "DN" + n + " = DNEAREST(DX)",
                                       "DR" + n + " = DROUND(DX)"});
    }
    const TBasicResult r = Run_Basic(program, 5'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < std::size(wide); ++i) {
        // nearbyint follows the host's rounding mode, by default ties to even, so 2.5 gives 2 and
        // 3.5 gives 4, while round on the next line takes 2.5 to 3.
        EXPECT_EQ(Double(r, "DN" + std::to_string(i)), std::nearbyint(wide[i])) << wide[i];
        EXPECT_EQ(Double(r, "DR" + std::to_string(i)), std::round(wide[i])) << wide[i];
    }
    for (size_t i = 0; i < std::size(nearest); ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(Float(r, "N" + n), std::nearbyint(nearest[i])) << nearest[i];
        EXPECT_EQ(Float(r, "C" + n), std::nearbyint(nearest[i])) << nearest[i];
    }
    for (size_t i = 0; i < std::size(rounds); ++i)
        EXPECT_EQ(Float(r, "R" + std::to_string(i)), std::round(rounds[i])) << rounds[i];
}

// DROUND, FROUND and DSQR of a sum of Bytes: the expression is made at the
// function's precision.
TEST_F(NumericFault, RoundingOfByteSums)
{
    // 200 + 100 does not fit a Byte. A sum made at Byte width would be 44, and all three results
    // would show it.
    const TBasicResult r = Run_Basic({"Dim D As Double", "Dim E As Double", "Dim F As Float", "Dim A As Byte",
                                      "Dim B As Byte", "A = 200", "B = 100", "D = DROUND(A + B)",
                                      "F = FROUND(A + B)", "E = DSQR(A + B)"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Double(r, "D"), 300.0);
    EXPECT_EQ(Float(r, "F"), 300.0f);
    // The root of 300 is irrational, so a small tolerance is allowed, yet one far tighter than the
    // spacing of floats near 17, about 0.000002.
    EXPECT_NEAR(Double(r, "E"), std::sqrt(300.0), 1e-12);
}

}  // namespace
