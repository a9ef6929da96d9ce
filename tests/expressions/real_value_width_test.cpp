// Values that reach a Float or Double destination keep their meaning
// whatever the width and sign of the integer operands: the integer
// operations into a float give what a Dword (or, with a signed operand, an
// SDword) destination gets, differences of integers keep their sign, the
// signed double units widen each operand by its declared sign, and a
// constant remainder folds to what the floating-point routines compute.
// Each test is one program of many statements, run on each core family
// against host arithmetic.
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace realwidthtest {

// One statement "Rn = expression" into a variable of the type, and the value
// the host expects there.
struct TValueCase {
    std::string Expression;
    const char* Type;   // "Float" or "Double"
    double Expected;
};

class RealValues : public BasicRun {
protected:
    // The operands every table reads, with their values.
    static std::vector<std::string> Operands()
    {
        return {"Dim Bv As Byte",     "Dim Sy As SByte",     "Dim Wv As Word",      "Dim Sw As SWord",
                "Dim Dv As Dword",    "Dim Dz As Dword",     "Dim Sd As SDword",    "Dim Tb As Bit",
                "Dim Cn As Byte",     "Dim Ix As Byte",      "Dim Aw[4] As Word",   "Dim Asw[4] As SWord",
                "Dim Ab[4] As Byte",  "Dim Xa As Double",    "Bv = 200",            "Sy = -3",
                "Wv = 50000",         "Sw = -300",           "Dv = 3000000000",     "Dz = 70000",
                "Sd = -100000",       "Tb = 1",              "Cn = 3",              "Ix = 1",
                "Aw[1] = 40000",      "Asw[1] = -1234",      "Ab[1] = 77",          "Xa = 0.5",
                "Dim Fl As Float",    "Dim Af[4] As Float",  "Fl = -1095581056",    "Af[1] = -1095581056",
                "Proc Pfl(Xf As Float), Float",              "  Result = Xf",       "EndProc",
                "Dim Fo As Float",    "Fo = 1"};
    }

    // Runs the statements and checks each destination against its value.
    void Expect_Values(const std::vector<TValueCase>& cases)
    {
        std::vector<std::string> lines = Operands();
        for (std::size_t k = 0; k < cases.size(); ++k)
            lines.push_back("Dim R" + std::to_string(k) + " As " + cases[k].Type);
        for (std::size_t k = 0; k < cases.size(); ++k)
            lines.push_back("R" + std::to_string(k) + " = " + cases[k].Expression);
        const TBasicResult r = Run_Basic(lines, 20'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const std::string name = "R" + std::to_string(k);
            const TValueCase& c = cases[k];
            if (std::string(c.Type) == "Float")
                EXPECT_EQ(std::bit_cast<uint32_t>(std::bit_cast<float>(r.Dword(name))),
                          std::bit_cast<uint32_t>(static_cast<float>(c.Expected)))
                    << c.Expression << " gives " << std::bit_cast<float>(r.Dword(name)) << ", not " << c.Expected;
            else
                EXPECT_EQ(r.Machine->float64(r.Symbol(name)), c.Expected) << c.Expression;
        }
    }
};

using RealValueRun = OnEachFamily<RealValues>;
INSTANTIATE_TEST_SUITE_P(Families, RealValueRun, ::testing::ValuesIn(FamilyDevices()), Family_Device_Name);

// The integer operations into a float: a left shift, a constant beyond a
// word and a signed operand (a negative constant is one) compute at the
// width of a dword; a shift of the expression's own float temporary shifts
// its value.
TEST_P(RealValueRun, IntegerOperationsIntoAFloatGiveTheDwordValue)
{
    const int32_t sd = -100000;
    Expect_Values({
        {"Bv | 70000", "Float", 200 | 70000},
        {"70000 ^ Wv", "Float", 70000 ^ 50000},
        {"Aw[Ix] & 70000", "Float", 40000 & 70000},
        {"3000000000 >> Cn", "Float", 3000000000u >> 3},
        {"-5 >> Cn", "Float", -1},                 // a negative constant is signed, as an SDword is
        {"Wv | -5", "Float", -5},
        {"Wv << 1", "Float", 100000},
        {"Bv << 17", "Float", 200u << 17},
        {"Aw[Ix] << Cn", "Float", 320000},
        {"5 << Bv", "Float", 0},                   // shifted out of the dword
        {"Ab[1] << 9", "Float", 77u << 9},
        {"Sw << 4", "Float", -4800},
        {"Sy << 17", "Float", -3 * 131072},
        {"Sd | Sd", "Float", sd},
        {"Sd & -5", "Float", sd & -5},
        {"Sd ^ Dz", "Float", sd ^ 70000},
        {"Sd | 5", "Float", sd | 5},
        {"Bv | Sw", "Float", 200 | -300},
        {"Asw[Ix] | 5", "Float", -1234 | 5},   // a signed element, read through a temporary
        {"Sw ^ Wv", "Float", -300 ^ 50000},
        {"Wv << 2 << 1", "Float", 400000},
        {"Cn << 2 >> 1", "Float", 6},
        {"Wv >> 2 >> Cn", "Float", 50000 >> 5},
        // Forms that a word holds stay as they were.
        {"Bv | Wv", "Float", 200 | 50000},
        {"Wv >> Cn", "Float", 50000 >> 3},
        {"Tb ^ Wv", "Float", 1 ^ 50000},
        {"Dz & Wv", "Float", 70000 & 50000},
        {"Wv ? 2", "Float", 0},
    });
}

using RealGroupRun = OnEachFamily<RealValues>;
INSTANTIATE_TEST_SUITE_P(Families, RealGroupRun, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         Family_Device_Name);

// An integer operation of integer operands in any parenthesised group of a
// float expression (not only the first) is computed in integer arithmetic
// and its result converted, as at the head of the expression.
TEST_P(RealGroupRun, IntegerOperationsOfEachGroupComputeAsIntegers)
{
    const int64_t wv = 50000, bv = 200, dz = 70000, dv = 3000000000, sw = -300;
    Expect_Values({
        {"(Wv + Wv) - (Wv | Bv)", "Float", static_cast<double>(2 * wv - (wv | bv))},
        {"(Bv + Bv) + (Wv ^ Dz)", "Float", static_cast<double>(2 * bv + (wv ^ dz))},
        {"(Wv + Bv) - (Dv & Dz)", "Float", static_cast<double>(wv + bv - (dv & dz))},
        {"(Bv + Bv) + (Bv + Bv) - (Wv | Bv)", "Float", static_cast<double>(4 * bv - (wv | bv))},
        {"(Wv + Wv) - ((Wv ^ Bv) + Bv)", "Float", static_cast<double>(2 * wv - ((wv ^ bv) + bv))},
        {"(Wv + Wv) - (Tb | Bv)", "Float", static_cast<double>(2 * wv - (1 | bv))},
        {"(Wv + Wv) + (Sw | Bv)", "Float", static_cast<double>(2 * wv + (sw | bv))},
        {"(Wv + Wv) - (Aw[Ix] ^ Bv)", "Float", static_cast<double>(2 * wv - (40000 ^ bv))},
        {"(Wv | Bv) - (Wv + Wv)", "Float", static_cast<double>((wv | bv) - 2 * wv)},
        {"(Wv | Bv) - (Dz ^ Wv)", "Float", static_cast<double>((wv | bv) - (dz ^ wv))},
        // A dword is shifted as the dword it is, beyond what a single holds.
        {"(Wv + Wv) - (Dv >> 2)", "Float", static_cast<double>(2 * wv - (dv >> 2))},
        {"(Wv + Bv) + (Dv >> Cn)", "Float", static_cast<double>(wv + bv + (dv >> 3))},
        {"(Bv + Bv) - (Sd >> Cn)", "Float", static_cast<double>(2 * bv - (-100000 >> 3))},
        {"(Bv + Bv) + (Dz << Cn)", "Float", static_cast<double>(2 * bv + (dz << 3))},
    });
}

// A difference of two integers into a float keeps its sign and its width,
// as into a double: the operands are converted and subtracted as singles.
TEST_P(RealValueRun, IntegerDifferencesIntoAFloatKeepTheirValue)
{
    const auto single = [](double l, double r) { return static_cast<double>(static_cast<float>(l) - static_cast<float>(r)); };
    Expect_Values({
        {"Bv - Wv", "Float", single(200, 50000)},
        {"Tb - Dz", "Float", single(1, 70000)},
        {"Tb - Bv", "Float", single(1, 200)},
        {"Wv - Dz", "Float", single(50000, 70000)},
        {"Bv - Dv", "Float", single(200, 3000000000.0)},
        {"Dz - Dv", "Float", single(70000, 3000000000.0)},
        {"Ab[1] - Bv", "Float", single(77, 200)},
        {"Aw[Ix] - Wv", "Float", single(40000, 50000)},
        {"Wv - Aw[Ix]", "Float", single(50000, 40000)},
        {"Sw - Wv", "Float", single(-300, 50000)},
        {"Wv - Sw", "Float", single(50000, -300)},
        {"Dv - Sy", "Float", single(3000000000.0, -3)},
        {"Sd - Dz", "Float", single(-100000, 70000)},
        {"Tb - Sd", "Float", single(1, -100000)},
        {"Asw[Ix] - Aw[Ix]", "Float", single(-1234, 40000)},
        {"Tb - Tb", "Float", 0},
    });
}

// In an expression with a signed operand, an unsigned operand of a double
// operation keeps its value (the signed units convert each operand by the
// sign it is declared with).
TEST_P(RealValueRun, SignedDoubleUnitsReadEachOperandByItsDeclaredSign)
{
    Expect_Values({
        {"Bv - Sy", "Double", 203},
        {"Sy - Bv", "Double", -203},
        {"Wv - Sw", "Double", 50300},
        {"Dv - Sd", "Double", 3000100000.0},
        {"Bv / Sy", "Double", 200.0 / -3},
        {"Wv / Sw", "Double", 50000.0 / -300},
        {"Dv / Sw", "Double", 3000000000.0 / -300},
        {"Aw[Ix] / Asw[Ix]", "Double", 40000.0 / -1234},
        {"Wv // Sw", "Double", std::fmod(50000.0, -300.0)},
        {"Sw // Bv", "Double", std::fmod(-300.0, 200.0)},
        {"Sw - Sw + Wv", "Double", 50000},
        {"Sy * Xa + Bv", "Double", 198.5},
        {"Sy + Xa - Dv", "Double", -2.5 - 3000000000.0},
        {"Sy + 0 + Wv", "Double", 49997},
    });
}

// A float beside a byte (a variable, an element, a signed byte) into a
// double is computed in double, as beside a word or a constant: each of
// these results needs more than a float's 24 bits.
TEST_P(RealValueRun, FloatBesideAByteIntoADoubleComputesInDouble)
{
    const double f = -1095581056.0;
    Expect_Values({
        {"Fl * Bv", "Double", f * 200},
        {"Bv * Fl", "Double", f * 200},
        {"Fl * Wv", "Double", f * 50000},
        {"Sy * Fl", "Double", f * -3},
        {"Fl * Sy", "Double", f * -3},
        {"Fl * Ab[Ix]", "Double", f * 77},
        {"Ab[1] * Af[1]", "Double", f * 77},
        {"Af[Ix] * Bv", "Double", f * 200},
        {"Pfl(Fl) * Bv", "Double", f * 200},
        {"Fl * Bv + 0.5", "Double", f * 200 + 0.5},
        {"Xa + Fl * Bv", "Double", f * 200 + 0.5},
        {"Fl + Bv", "Double", f + 200},
        {"Fl - Bv", "Double", f - 200},
        {"Sy - Fl", "Double", -3 - f},
        {"Fl / Bv", "Double", f / 200},
        {"Fl * Bv", "Float", static_cast<double>(static_cast<float>(f * 200))},
    });
}

// A constant remainder folds to the remainder that the floating-point
// routines compute at run time (the quotient cut toward zero, the sign of
// the dividend: 270 // 360 is 270), alone and within a longer expression.
TEST_P(RealValueRun, ConstantRemaindersFoldAsTheRoutinesCompute)
{
    std::vector<TValueCase> cases;
    for (const auto& [l, r] : std::vector<std::pair<double, double>>{
             {7, 2}, {5, 2}, {10.5, 4}, {-10.5, 4}, {7, -7}, {1, 0.5}, {7.5, 2}, {2.5, 3}, {270, 360},
             {7.25, 2}, {-7.25, 2}, {5.5, -2}, {-730, 360}}) {
        char text[64];
        std::snprintf(text, sizeof text, "%g // %g", l, r);
        const float single = std::fmod(static_cast<float>(l), static_cast<float>(r));
        cases.push_back({text, "Float", single});
        cases.push_back({std::string(text) + " + Tb - 1", "Float", single});
        cases.push_back({text, "Double", std::fmod(l, r)});
        // The same remainder computed when the program runs.
        std::snprintf(text, sizeof text, "(Tb - 1.0 + %.2f) // %.2f", l, r);
        cases.push_back({text, "Float", single});
        std::snprintf(text, sizeof text, "(Xa - 0.5 + %.2f) // %.2f", l, r);
        cases.push_back({text, "Double", std::fmod(l, r)});
    }
    Expect_Values(cases);
}

// A quotient of constants keeps every digit that the division made when
// the program runs gives: into a Double, in conditions and Case values, and
// into a Float element as into a Float variable.
TEST_P(RealValueRun, ConstantQuotientsKeepEveryDigit)
{
    Expect_Values({
        {"3039 / 445", "Double", 3039.0 / 445.0},
        {"3039.0 / 445.0", "Double", 3039.0 / 445.0},
        {"1 / 3.0", "Double", 1.0 / 3.0},
        {"-2.0 / 3", "Double", -2.0 / 3.0},
        {"(3039 / 445) * (Xa + 0.5)", "Double", 3039.0 / 445.0},
        {"3039 / 445", "Float", 3039.0 / 445.0},
        // The quotient's seventeenth digit is rounded up: the text of the
        // folded value is that of its double, not of the exact quotient.
        {"14845 / 119", "Double", 14845.0 / 119.0},
        {"-14845.0 / 119", "Double", -14845.0 / 119.0},
    });
    const TBasicResult r = Run_Basic({"Dim Xd As Double", "Dim Wq As Word", "Dim R1 As Byte", "Dim R2 As Byte",
                                      "Dim R3 As Byte", "Dim Xe As Double", "Dim R4 As Byte", "Dim R5 As Byte",
                                      "Wq = 119", "Xe = 14845 / Wq", "If Xe = 14845.0 / 119 Then R4 = 1",
                                      "Select Xe", "  Case 14845.0 / 119", "    R5 = 1", "EndSelect",
                                      "Wq = 445", "Xd = 3039 / Wq",
                                      "If Xd = 3039.0 / 445.0 Then R1 = 1", "Select Xd", "  Case 3039.0 / 445.0",
                                      "    R2 = 1", "EndSelect", "If 3039.0 / 445.0 <> Xd Then R3 = 1",
                                      "Dim Fe[3] As Float", "Fe[0] = 1 / 3", "Fe[1] = 225 / 2363463564",
                                      "Fe[2] = 3039 / 445"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Element("Fe", 0, 4), std::bit_cast<uint32_t>(static_cast<float>(1.0 / 3.0)));
    EXPECT_EQ(r.Element("Fe", 1, 4), std::bit_cast<uint32_t>(static_cast<float>(225.0 / 2363463564.0)));
    EXPECT_EQ(r.Element("Fe", 2, 4), std::bit_cast<uint32_t>(static_cast<float>(3039.0 / 445.0)));
    EXPECT_EQ(r.Byte("R1"), 1);
    EXPECT_EQ(r.Byte("R2"), 1);
    EXPECT_EQ(r.Byte("R3"), 0);
    EXPECT_EQ(r.Byte("R4"), 1);
    EXPECT_EQ(r.Byte("R5"), 1);
}

// A whole expression of constants is folded exactly: rounded once into a
// real destination, cut toward zero into an integer one (-27633 * -403.75
// is 11156823.75, whose Float would be 11156824). A bracket of constants
// inside a real expression is computed as the run time computes the same
// bracket of variables: operation by operation, in the expression's
// precision.
TEST_P(RealValueRun, ConstantsFoldAsTheirContextComputes)
{
    const float singleSum = 230.0f + static_cast<float>(-1083494326.0);
    Expect_Values({
        {"230 + -1083494326", "Float", -1083494096.0},
        {"Fo * (230 + -1083494326)", "Float", singleSum},
        {"(230 + -1083494326) * Fo", "Float", singleSum},
        {"Xa * (230 + -1083494326) * 2", "Double", -1083494096.0},
    });
    const TBasicResult r = Run_Basic({"Dim Si As SDword", "Dim Wi As Word", "Dim Sj As SDword", "Dim Fa As Float",
                                      "Dim Qda As SDword", "Dim Qdb As SDword", "Dim Fq As Float", "Dim Fr As Float",
                                      "Si = -27633 * -403.75", "Wi = 3 * 2.75", "Sj = (1 - 16777218) * 1.5",
                                      "Qda = 230", "Qdb = -1083494326", "Fq = 1", "Fa = Fq * (Qda + Qdb)",
                                      "Fr = Fq * (230 + -1083494326)"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(static_cast<int32_t>(r.Dword("Si")), 11156823);
    EXPECT_EQ(r.Word("Wi"), 8);
    EXPECT_EQ(static_cast<int32_t>(r.Dword("Sj")), -25165825);
    EXPECT_EQ(r.Dword("Fa"), std::bit_cast<uint32_t>(singleSum));
    EXPECT_EQ(r.Dword("Fr"), r.Dword("Fa"));
}

}  // namespace realwidthtest
