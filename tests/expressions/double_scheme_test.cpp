// The scheme of the double-precision units, called through the generator
// registry: the folds of two constants, the constant tests, the far rule,
// the request bytes and the remainder's flags variable.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/library/library_requests.h"
#include "compiler/operations/double_frame.h"
#include "tests/support/code_fixture.h"

namespace {

using codetest::Lines_Of;

// The table is built on the first call and handed out by reference afterwards, so the fixture's
// constructor and the simulator runs use the same addresses. A name used as an operand in these
// tests needs an entry here for each of its words.
const std::vector<codetest::TFixtureName>& Double_Names()
{
    static const std::vector<codetest::TFixtureName> names = [] {
        std::vector<codetest::TFixtureName> list = codetest::Working_Register_Names();
        // NEARX and FARX sit on either side of 0x2000: the last word of NEARX is at 0x1FFE, and
        // FARX begins at 0x2000. Moving either one changes what the load-order test checks.
        for (const auto& [name, address] : {std::pair<const char*, int>{"X", 0x800}, {"X1", 0x808}, {"X2", 0x810},
                                            {"NEARX", 0x1FF8}, {"FARX", 0x2000}}) {
            // Each HH in the suffix steps one 16-bit word up. For X at 0x800, "HHHH" has four
            // letters, 4 / 2 = 2 words, so XHHHH is at 0x804 and XHHHHHH at 0x806.
            for (const char* part : {"", "HH", "HHHH", "HHHHHH"})
                list.push_back({std::string(name) + part, address + 2 * static_cast<int>(std::string(part).size() / 2)});
        }
        // F and D take two words each, while B, W and T take one. The addresses follow on from X2,
        // whose last word is at 0x816, so no two variables overlap.
        list.insert(list.end(), {{"F", 0x820}, {"FHH", 0x822}, {"B", 0x824}, {"W", 0x826}, {"D", 0x828},
                                 {"DHH", 0x82A}, {"T", 0x82C}});
        return list;
    }();
    return names;
}

// Tests call a generator by its registered name and compare the lines it emits with those of the
// lower-level loads and conversions, or with literal assembly. The registry and the library
// requests are global, so they are reset before each test; otherwise a request left by one test
// would upset the counts of the next.
class DoubleScheme : public codetest::CodeTest {
protected:
    DoubleScheme() : CodeTest(Double_Names()) {}
    void SetUp() override
    {
        CodeTest::SetUp();
        Reset_Generator_Registry();
        LibraryRequests = TLibraryRequests{};
    }
    // Returns the lines emitted by one generator call. The check inside the lambda makes a name
    // that the registry doesn't accept fail with that name, rather than show up as an empty list
    // of lines, which some tests expect.
    static std::vector<std::string> Member(const std::string& name, TGeneratorOperands operands)
    {
        return Lines_Of([&] { EXPECT_TRUE(Call_Generator(name, operands)) << name; });
    }
    // An empty destination goes with the members whose name ends in A, the accumulator. The bit
    // numbers stand in the same order as the texts: Ops("-0", "T", "X", 0, 3) means bit 3 of T as
    // the right operand.
    static TGeneratorOperands Ops(std::string l, std::string r, std::string d = "", int lb = 0, int rb = 0, int db = 0)
    {
        TGeneratorOperands o;
        o.Texts = {l, r, d};
        o.Bits = {lb, rb, db};
        return o;
    }
    // The destination is fixed to X, so a member compared with these lines must also store into X.
    static std::vector<std::string> High_First(const char* text)
    {
        return Lines_Of([&] { Load_Double_Constant_High_First(text, "X"); });
    }
    // Runs the member in pass 3, where variables are declared.
    static void In_Pass_3(const std::string& name, const TGeneratorOperands& operands)
    {
        // The lines of this run are not returned, so a test that wants them calls Member
        // afterwards. The pass is set to 4 on leaving, not put back to what it was.
        PassNumber = 3;
        EXPECT_TRUE(Call_Generator(name, operands)) << name;
        PassNumber = 4;
    }
    static bool Flags_Declared()
    {
        for (const SymbolTable& entry : VariableTable)
            if (entry.Name == "_FP_FLAGS") return true;
        return false;
    }
    // Sums the five arithmetic routines, so a result of 0 means that none of them was asked for.
    // Calls of conversion routines such as ___fixunsdfsi are not part of the sum.
    static int Requests()
    {
        const TLibraryRequests& r = LibraryRequests;
        return r.adddf3 + r.subdf3 + r.muldf3 + r.divdf3 + r.dmodrem;
    }
};

// Two constants give the shortest text that reads back as the folded
// double, loaded highest word first, with no call and no request.
TEST_F(DoubleScheme, TwoConstantsFolded)
{
    struct TFold {
        const char* Member;
        const char* Left;
        const char* Right;
        const char* Text;
    };
    // A constant divisor 0 has its own results here: 7 / 0 folds to the dividend 7, and a
    // remainder by 0 to the fraction of the dividend, 2.5 giving 0.5 and 7 giving 0. Otherwise the
    // remainder takes the sign of the dividend, as -7 by 2 gives -1.
    const TFold folds[] = {
        {"Double_addition_CCX", "2.5", "0.5", "3"},       {"Double_addition_CCX", "1.5", "2.25", "3.75"},
        {"Double_subtraction_CCX", "5.5", "2", "3.5"},    {"Double_subtraction_CCX", "2", "5.5", "-3.5"},
        {"Double_multiply_CCX", "1.5", "3", "4.5"},       {"Double_divide_CCX", "7", "0", "7"},
        {"Double_divide_CCX", "10", "4", "2.5"},          {"Double_modulus_CCX", "7", "2", "1"},
        {"Double_modulus_CCX", "7.5", "2", "1.5"},        {"Double_modulus_CCX", "9", "4", "1"},
        {"Double_modulus_CCX", "5", "3", "2"},           {"Double_modulus_CCX", "2.5", "0", "0.5"},
        {"Double_modulus_CCX", "7", "0", "0"},            {"Signed_double_modulus_CCX", "-7", "2", "-1"},
        {"Double_divide_CCX", "1", "3", "0.3333333333333333"},
        {"Double_addition_CCX", "0.1", "0.2", "0.30000000000000004"},
        {"Double_multiply_CCX", "1E-300", "1E-10", "1E-310"},
    };
    // Every fold runs in pass 3 as well as in the captured pass. Without the pass 3 run, the check
    // below that no flags variable exists would prove nothing, as variables are declared in that
    // pass.
    for (const TFold& f : folds) {
        In_Pass_3(f.Member, Ops(f.Left, f.Right, "X"));
        EXPECT_EQ(Member(f.Member, Ops(f.Left, f.Right, "X")), High_First(f.Text)) << f.Member << " " << f.Left << ", " << f.Right;
    }
    EXPECT_EQ(Requests(), 0);
    EXPECT_FALSE(Flags_Declared());
}

// The folded constant run in the simulator: the double the routine would
// compute, bit for bit (infinities beyond the range included).
TEST_F(DoubleScheme, FoldsStoreTheRunTimeDouble)
{
    struct TRun {
        const char* Member;
        const char* Left;
        const char* Right;
        double Value;
    };
    // The expected values are computed by the host, rounding included. Near 1E16 neighbouring
    // doubles are 2 apart, so 1E16 - 1 falls halfway between two of them and rounds back to 1E16.
    const TRun runs[] = {
        {"Double_divide_CCX", "1", "3", 1.0 / 3},          {"Double_addition_CCX", "0.1", "0.2", 0.1 + 0.2},
        {"Double_multiply_CCX", "0.1", "3", 0.1 * 3},      {"Double_subtraction_CCX", "1E16", "1", 1e16 - 1},
        {"Double_modulus_CCX", "7.5", "2", 1.5},            {"Double_multiply_CCX", "1E308", "10", 1e308 * 10},
        {"Double_multiply_CCX", "-1E308", "10", -1e308 * 10},
    };
    for (const TRun& run : runs) {
        const std::vector<std::string> lines = Member(run.Member, Ops(run.Left, run.Right, "X1"));
        const sim24::Machine m = codetest::Run_Program(codetest::Sim_Options_Of(Double_Names()),
                                                       codetest::Program_Of(lines), lines, nullptr);
        // Comparing the bits leaves no tolerance for a last-place error and would also tell 0 from
        // -0.
        EXPECT_EQ(std::bit_cast<uint64_t>(m.float64("x1")), std::bit_cast<uint64_t>(run.Value))
            << run.Member << " " << run.Left << ", " << run.Right << codetest::Join(lines);
    }
}

TEST_F(DoubleScheme, FoldTextReadsBackTheSameDouble)
{
    // The text must read back to exactly the same double, down to the subnormal 4.9e-324. An
    // exponent may have neither a small e nor a plus sign. The sign of -0.0 is dropped, which the
    // equality of doubles would not reveal, so its text is checked separately.
    for (const double value : {1.0 / 3, 0.1 + 0.2, 1e300, -2.5e-308, 4.9e-324, 123456789012345678.0, -0.125}) {
        const std::string text = Double_Fold_Text(value);
        EXPECT_EQ(Float_Prefix_Value(text), value) << text;
        EXPECT_EQ(text.find_first_of("e+"), std::string::npos) << text;
    }
    EXPECT_EQ(Double_Fold_Text(-0.0), "0");
}

// A fold beyond the double range stores an infinity of its sign.
TEST_F(DoubleScheme, FoldsBeyondTheDoubleRangeStoreInfinity)
{
    // The infinities are given as the integer value of their 64 bits: 9218868437227405312 is
    // 0x7FF0000000000000, and -4503599627370496, or -2^52, is 0xFFF0000000000000 in two's
    // complement.
    EXPECT_EQ(Member("Double_multiply_CCX", Ops("1E308", "10", "X")),
              Lines_Of([] { Load_Qword_Constant("9218868437227405312", "X"); }));
    EXPECT_EQ(Member("Double_divide_CCX", Ops("-1E308", "1E-10", "X")),
              Lines_Of([] { Load_Qword_Constant("-4503599627370496", "X"); }));
}

// A constant divisor 0 of a double or float dividend stores 0 and nothing
// else; anywhere else it is divided at run time.
TEST_F(DoubleScheme, ConstantDivisorZero)
{
    const std::vector<std::string> zero = Lines_Of([] { Load_Double_Constant("0", "X"); });
    for (const char* unit : {"Double_divide", "Double_modulus", "Signed_double_divide", "Signed_double_modulus"}) {
        // Zero is recognised by value, not by spelling, so "0.0" and "-0" must take the same
        // shortcut as "0".
        for (const char* text : {"0", "0.0", "-0"}) {
            EXPECT_EQ(Member(std::string(unit) + "_XCX", Ops("X1", text, "X")), zero) << unit << " " << text;
            EXPECT_EQ(Member(std::string(unit) + "_FCX", Ops("F", text, "X")), zero) << unit << " " << text;
        }
    }
    // The zero shortcut has to come before the flags variable is declared, so these pass 3 runs
    // must leave no trace. The divisor 0.5 further down is the contrast: it declares the variable
    // and requests the routine.
    for (const char* unit : {"Double_modulus_XCX", "Signed_double_modulus_FCX"}) In_Pass_3(unit, Ops("X1", "0", "X"));
    EXPECT_EQ(Requests(), 0);
    EXPECT_FALSE(Flags_Declared());
    In_Pass_3("Double_modulus_XCX", Ops("X1", "0.5", "X"));
    const std::vector<std::string> half = Member("Double_modulus_XCX", Ops("X1", "0.5", "X"));
    EXPECT_TRUE(Flags_Declared());
    // Still 1 after two calls of the member: the request is a mark that the routine is needed, not
    // a count of its uses.
    EXPECT_EQ(LibraryRequests.dmodrem, 1);
    // Stops the test before the slice below could run past the end. The first four lines load the
    // divisor into W4..W7, one word each.
    ASSERT_GE(half.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(half.begin(), half.begin() + 4), Lines_Of([] { Load_Double_Constant("0.5", "WREG4"); }));
    // The shortcut depends on the destination too: with a byte as destination, the same constant
    // divisor 0 still reaches the division routine.
    const std::vector<std::string> byte = Member("Double_divide_XCB", Ops("X1", "0", "B"));
    EXPECT_NE(codetest::Join(byte).find("call ___divdf3"), std::string::npos);
}

// A neutral constant 0 writes the other operand alone; a zero factor clears.
TEST_F(DoubleScheme, NeutralZerosAndZeroFactors)
{
    EXPECT_EQ(Member("Double_addition_BCX", Ops("B", "0", "X")), Lines_Of([] { Convert_Byte_To_Double("B", "X"); }));
    EXPECT_EQ(Member("Double_addition_XCW", Ops("X1", "0.0", "W")), Lines_Of([] { Convert_Double_To_Word("X1", "W"); }));
    EXPECT_EQ(Member("Double_addition_CTX", Ops("-0", "T", "X", 0, 3)),
              Lines_Of([] { Convert_Bit_To_Double("T", 3, "X"); }));
    // With no destination named, the double is loaded into W0..W3 and truncated there. The signed
    // unit differs in its last call, ___fixdfsi in place of ___fixunsdfsi.
    EXPECT_EQ(Member("Double_addition_XCA", Ops("X1", "0")), codetest::Asm({"mov.w x1,w0", "mov.w x1hh,w1", "mov.w x1hhhh,w2",
                                                                   "mov.w x1hhhhhh,w3", "call ___fixunsdfsi"}));
    EXPECT_EQ(Member("Signed_double_addition_XCA", Ops("X1", "0")).back(), "    call ___fixdfsi");
    // X - 0 into X itself needs no code at all, while another destination gets a plain move.
    EXPECT_TRUE(Member("Double_subtraction_XCX", Ops("X", "0", "X")).empty());
    EXPECT_EQ(Member("Double_subtraction_XCX", Ops("X1", "0", "X")), Lines_Of([] { Move_Double_To_Double("X1", "X"); }));
    EXPECT_EQ(Member("Double_multiply_CXX", Ops("0", "X1", "X")), Lines_Of([] { Load_Double_Constant("0", "X"); }));
    EXPECT_EQ(Member("Double_multiply_XCF", Ops("X1", "0", "F")), Lines_Of([] { Load_Float_Constant("0", "F"); }));
    EXPECT_EQ(Requests(), 0);
    // Tested only where the generator's own cases test: 0 - X, X - 0 into a float, 0 * X into a word.
    for (const auto& [name, ops] : {std::pair{"Double_subtraction_CXX", Ops("0", "X1", "X")},
                                    {"Double_subtraction_XCF", Ops("X1", "0", "F")},
                                    {"Double_multiply_CXW", Ops("0", "X1", "W")}})
        EXPECT_NE(codetest::Join(Member(name, ops)).find("call ___"), std::string::npos) << name;
}

TEST_F(DoubleScheme, FarLeftOperandLoadedAfterTheRightOne)
{
    const std::vector<std::string> far = Member("Double_multiply_XXX", Ops("FARX", "X2", "X"));
    ASSERT_GE(far.size(), 8u);
    EXPECT_EQ(far[0], "    mov.w x2,w4");
    EXPECT_EQ(far[4], "    mov.w farx,w0");
    EXPECT_EQ(Member("Double_multiply_XXX", Ops("NEARX", "X2", "X"))[0], "    mov.w nearx,w0");
    EXPECT_EQ(Member("Signed_double_multiply_XXW", Ops("FARX", "X2", "W"))[0], "    mov.w x2,w4");
    EXPECT_EQ(Member("Signed_double_multiply_XXW", Ops("WREG8", "X2", "W"))[0], "    mov.d w8,w0");
    // A float right operand is widened first wherever the double lies.
    EXPECT_EQ(Member("Double_multiply_XFX", Ops("NEARX", "F", "X"))[0], "    mov.w f,w0");
    // Five calls of multiply members have been made by now, and the request still stands at 1.
    EXPECT_EQ(LibraryRequests.muldf3, 1);
}

// The accumulator takes one more line than the routine's call: the
// truncation to 32 bits, unsigned in the unsigned units.
TEST_F(DoubleScheme, AccumulatorDestinationTruncates)
{
    for (const char* unit : {"Double_addition", "Double_subtraction", "Double_multiply", "Double_divide", "Double_modulus"}) {
        const std::vector<std::string> plain = Member(std::string(unit) + "_XXA", Ops("X1", "X2"));
        // Ten lines are four loads for each operand, the call of the arithmetic routine and the
        // truncation: 4 + 4 + 1 + 1.
        ASSERT_EQ(plain.size(), 10u) << unit;
        EXPECT_EQ(plain[9], "    call ___fixunsdfsi") << unit;
        const std::vector<std::string> signedLines = Member("Signed_" + codetest::Lower(unit) + "_XXA", Ops("X1", "X2"));
        EXPECT_EQ(signedLines.back(), "    call ___fixdfsi") << unit;
    }
}

TEST_F(DoubleScheme, ForwardsPassBitsWithTheirOperands)
{
    // Addition and multiplication can swap their operands, so the X-by-T member must give the same
    // code as the T-by-X one. The bit number has to move with T: bit 3 goes from the right place
    // to the left, while the destination's bit 5 stays. A bit number left behind would test the
    // wrong bit of T.
    EXPECT_EQ(Member("Double_addition_XTA", Ops("X1", "T", "", 0, 3)), Member("Double_addition_TXA", Ops("T", "X1", "", 3)));
    EXPECT_EQ(Member("Signed_double_multiply_XTT", Ops("X1", "T", "T", 0, 3, 5)),
              Member("Signed_double_multiply_TXT", Ops("T", "X1", "T", 3, 0, 5)));
}

// The remainder declares its flags variable before the call.
TEST_F(DoubleScheme, RemainderDeclaresItsFlags)
{
    // Two byte operands with a double destination still go through the double remainder routine,
    // so they need the flags variable as well.
    In_Pass_3("Signed_double_modulus_BBX", Ops("B", "B", "X"));
    const std::vector<std::string> lines = Member("Signed_double_modulus_BBX", Ops("B", "B", "X"));
    EXPECT_TRUE(Flags_Declared());
    EXPECT_EQ(LibraryRequests.dmodrem, 1);
    EXPECT_NE(codetest::Join(lines).find("call ___moddf3"), std::string::npos);
}

}  // namespace
