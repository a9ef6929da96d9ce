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

// A temporary first used for a float and then, at the same depth, for a
// double gets the double's upper words: every program of the table left
// them undeclared, and the assembler refused it. Between the two uses other
// temporaries may be declared, so the words need not lie side by side; each
// is named by its own symbol.
TEST_F(ValueMends, TemporaryWidenedFromFloatToDouble)
{
    const std::vector<std::string> head = {"Dim Fn As Float", "Dim Fv As Float", "Dim Dv As Double",
                                           "Dim Dw As Double", "Dim Wn As Word", "Dim Wv As Word",
                                           "Dim Dd As Dword", "Dim Nf As Word", "Dim Nd As Word",
                                           "Dim B1 As Byte", "Dim B2 As Byte", "Fn = 1.5", "Dv = 2.5",
                                           "Wn = 3", "Dd = 7"};
    struct TCase {
        const char* Name;
        std::vector<std::string> Lines;
    };
    const TCase cases[] = {
        {"float then double", {"Fv = -Fn * 2", "Dw = -Dv * 2"}},
        {"double then float", {"Dw = -Dv * 2", "Fv = -Fn * 2"}},
        {"word and dword then double", {"Wv = -Wn * 2", "Dd = -Dd * 2", "Dw = -Dv * 2", "Fv = -Fn * 2"}},
        {"conditions", {"If -Fn < 0 Then B1 = 1", "If -Dv < -4 Then B2 = 1", "Fv = -Fn * 2", "Dw = -Dv * 2"}},
        {"loop limits", {"For Fv = 0 To Fn * 2", "  Inc Nf", "Next", "For Dw = 0 To Dv * 2", "  Inc Nd", "Next",
                         "Fv = -Fn * 2", "Dw = -Dv * 2"}},
        // The loop's temporary is declared between the float's words and
        // the double's.
        {"other temporaries between", {"Fv = -Fn * 2", "For Wv = 0 To Wn * 2", "  Inc Nf", "Next",
                                       "Dw = -Dv * 2"}},
        {"procedure", {"Proc Twice()", "  Dw = -Dv * 2", "EndProc", "Fv = -Fn * 2", "Twice()"}},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> lines = head;
        lines.insert(lines.end(), c.Lines.begin(), c.Lines.end());
        const exprtest::TBasicResult r = Run_Basic(lines);
        ASSERT_TRUE(r.Ran()) << c.Name << "\n" << r.Report();
        EXPECT_EQ(r.Machine->float32(r.Symbol("Fv")), -3.0f) << c.Name;
        EXPECT_EQ(Double_Of(r, "Dw"), -5.0) << c.Name;
        const std::string name = c.Name;
        if (name == "conditions") {
            EXPECT_EQ(r.Byte("B1"), 1) << c.Name;
            EXPECT_EQ(r.Byte("B2"), 0) << c.Name;
        }
        if (name == "loop limits") {
            EXPECT_EQ(r.Word("Nf"), 4) << c.Name;
            EXPECT_EQ(r.Word("Nd"), 6) << c.Name;
        }
        if (name == "word and dword then double") {
            EXPECT_EQ(r.Word("Wv"), static_cast<uint16_t>(-6)) << c.Name;
            EXPECT_EQ(r.Dword("Dd"), static_cast<uint32_t>(-14)) << c.Name;
        }
    }
}

// An interrupt handler that widens the temporary saves and restores each of
// its four words.
TEST_F(ValueMends, HandlerSavesTheWidenedTemporary)
{
    const exprtest::TBasicResult r = Run_Basic({
        "Dim Fn As Float", "Dim Fv As Float", "Dim Dv As Double", "Dim Dw As Double",
        "Fv = -Fn * 2",
        "Isr 11", "  Fv = -Fn * 2", "  Dw = -Dv * 2", "EndIsr",
        "Fn = 1.5",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    sim24::Machine& m = *r.Machine;
    m.set_float64(r.Symbol("Dv"), 2.5);
    const char* const words[] = {"krm_var0", "krm_var0hh", "krm_var0hhhh", "krm_var0hhhhhh"};
    for (size_t k = 0; k < std::size(words); ++k) m.set_word(words[k], static_cast<uint16_t>(0x5A10 + k));
    m.call("__t1interrupt");
    ASSERT_EQ(m.result().reason, sim24::Stop::Returned) << m.result().report();
    EXPECT_EQ(Double_Of(r, "Dw"), -5.0);
    for (size_t k = 0; k < std::size(words); ++k) EXPECT_EQ(m.word(words[k]), 0x5A10 + k) << words[k];
}

}  // namespace
