// The single-precision arithmetic units (+, -, *): the lines of the shapes
// that the units choose between, and programs run in the simulator against
// host single-precision arithmetic.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/expressions/float_fixtures.h"

namespace {

using exprtest::TBasicResult;

// Two kinds of test share this fixture: those calling Text search the generated assembler for the
// load order and library calls, and those calling Run_Basic execute a program and compare its
// variables with values computed on the host.
class FloatArithmetic : public floattest::FloatProgram {};

// Ends each line with a newline, the last included, so a find on the result matches only whole
// consecutive lines: an extra or swapped instruction breaks the match, and `_fhh` cannot match as
// the start of a longer operand.
std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST_F(FloatArithmetic, TwoFloatsAddedLeftIntoTheSecondPair)
{
    const std::string text = Text({"F = F1 + F2"});
    // The left operand goes into W2:W3 and the right one into W0:W1, where the sum also comes
    // back. For this addition the order makes no numeric difference, so only the text can show it.
    EXPECT_NE(text.find(Join({"mov.w f1,w2", "mov.w f1hh,w3", "mov.w f2,w0", "mov.w f2hh,w1", "call ___addsf3",
                              "mov.w w0,_f", "mov.w w1,_fhh"})),
              std::string::npos)
        << text;
}

TEST_F(FloatArithmetic, NeutralZerosAndZeroFactors)
{
    for (const char* statement : {"F = F + 0", "F = F - 0", "F = 0 + F", "F = F + 0.0"}) {
        const std::string text = Text({statement});
        // Catches a call to any routine with this prefix; the two checks after it also reject the
        // add and subtract names outside a plain call.
        EXPECT_EQ(text.find("call ___"), std::string::npos) << statement << "\n" << text;
        EXPECT_EQ(text.find("___addsf3"), std::string::npos) << statement;
        EXPECT_EQ(text.find("___subsf3"), std::string::npos) << statement;
    }
    // A constant factor 0 clears a float destination; into a byte it is multiplied.
    const std::string clears = Text({"F = 0 * F1"});
    EXPECT_EQ(clears.find("___mulsf3"), std::string::npos) << clears;
    const std::string byte = Text({"B = 0 * F1"});
    EXPECT_NE(byte.find("call ___mulsf3"), std::string::npos) << byte;
}

TEST_F(FloatArithmetic, ConstantLeftOfAnIntegerGoesIntoTheSecondPair)
{
    const std::string text = Text({"F = 2 + W"});
    // The assertion on the word load is needed because a failed find gives npos, the largest
    // value, and the comparison would then pass. A missing w2 fails by itself for the same reason.
    const std::size_t constant = text.find("w2"), word = text.find("mov.w _w,w0");
    ASSERT_NE(word, std::string::npos) << text;
    EXPECT_LT(constant, word) << text;
    // B - 2.5 converts the byte first; W - 2.5 loads the constant first.
    const std::string byte = Text({"F = B - 2.5"});
    // The comma restricts the search to w2 as a destination, so the position found is that of the
    // load into the second pair.
    EXPECT_LT(byte.find("mov.b _b,wreg"), byte.find(",w2")) << byte;
    const std::string minus = Text({"F = W - 2.5"});
    EXPECT_LT(minus.find(",w2"), minus.find("mov.w _w,w0")) << minus;
}

// Sums, differences and products of floats and integers against the host.
TEST_F(FloatArithmetic, RunsAgainstHostSingles)
{
    // Edge cases for rounding and range: 16777217 is 2^24+1 and rounds to 16777216 as a single;
    // 3.4E38 doubled overflows to infinity; 1E-40 is subnormal and its square underflows to 0.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"1.5", "2.25"}, {"-0.0", "0"}, {"16777217", "1"}, {"3.4E38", "3.4E38"}, {"1E-40", "1E-40"},
        {"-7.75", "1E-3"}, {"1", "-1"}, {"0.1", "3"}};
    for (const auto& [a, b] : pairs) {
        const TBasicResult r = Run_Basic(Program({"F1 = " + a, "F2 = " + b, "F = F1 + F2", "G = F1 - F2",
                                                  "H = F1 * F2"}));
        ASSERT_TRUE(r.Ran()) << r.Report();
        // The host parses the same text straight to a single, so the decimal is rounded once and
        // not first to a double.
        const float x = std::strtof(a.c_str(), nullptr), y = std::strtof(b.c_str(), nullptr);
        // Bits are compared because == takes -0 and +0 as equal. On the host, -0.0 + 0 is +0 while
        // -0.0 - 0 is -0.
        EXPECT_EQ(std::bit_cast<uint32_t>(Single(r, "F")), std::bit_cast<uint32_t>(x + y)) << a << " + " << b;
        EXPECT_EQ(std::bit_cast<uint32_t>(Single(r, "G")), std::bit_cast<uint32_t>(x - y)) << a << " - " << b;
        EXPECT_EQ(std::bit_cast<uint32_t>(Single(r, "H")), std::bit_cast<uint32_t>(x * y)) << a << " * " << b;
    }
}

TEST_F(FloatArithmetic, IntegersAndFloatsMixed)
{
    // W and B are overwritten only after G and F have read them. 200 and 40000 have their top bits
    // set, so a signed reading would give -56 and -25536 and miss the expected values.
    const TBasicResult r = Run_Basic(Program({"B = 200", "W = 40000", "D = 3000000", "T = 1", "F2 = 2.5",
                                              "F = B + F2", "G = W - F2", "H = D * F2", "F1 = T + F2",
                                              "W = F2 * 3", "B = F2 + 1"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Single(r, "F"), 202.5f);
    EXPECT_EQ(Single(r, "G"), 39997.5f);
    EXPECT_EQ(Single(r, "H"), 7500000.0f);
    EXPECT_EQ(Single(r, "F1"), 3.5f);
    EXPECT_EQ(r.Word("W"), 7);
    EXPECT_EQ(r.Byte("B"), 3);
}

TEST_F(FloatArithmetic, IntegerOnlyOperandsIntoAFloat)
{
    // D takes a new value only after F2 has used the old one, and F3 uses D as left by the
    // wrapping addition.
    const TBasicResult r = Run_Basic(Program({"Dim F3 As Float", "B = 200", "W = 40000", "D = 3000000", "T = 1",
                                              "F = W + W", "G = B - W", "H = W * B", "F1 = T + T", "F2 = D * D",
                                              "D = 3000000000", "D = D + D", "F3 = D * W"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    // 40000 + 40000 needs 17 bits; kept in 16 it would be 14464.
    EXPECT_EQ(Single(r, "F"), 80000.0f);
    EXPECT_EQ(Single(r, "G"), -39800.0f);   // the difference of the two values, below 0
    EXPECT_EQ(Single(r, "H"), 8000000.0f);
    EXPECT_EQ(Single(r, "F1"), 2.0f);
    // With a dword operand the sum or product may need more than 32 bits:
    // computed as singles, not wrapped.
    EXPECT_EQ(Single(r, "F2"), 3000000.0f * 3000000.0f);
    // 6000000000 - 2^32 = 1705032704, which is also the left operand of F3.
    EXPECT_EQ(r.Dword("D"), 1705032704u);   // (into a Dword it wraps)
    EXPECT_EQ(Single(r, "F3"), 1705032704.0f * 40000.0f);
}

}  // namespace

namespace {

// An unsigned dword of 2^31 or more converted while the other operand
// waits in W2:W3.
TEST_F(FloatArithmetic, LargeUnsignedDwordWithAWaitingFloat)
{
    const TBasicResult r = Run_Basic(Program({"D = 3000000000", "F2 = 2.5", "F = D + F2", "G = D - F2",
                                              "H = D * F2", "F1 = F2 + D"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    // Singles near 3E9 are 256 apart, so adding or subtracting 2.5 rounds back to 3000000000. The
    // product H is the result that depends visibly on the 2.5 surviving the conversion.
    EXPECT_EQ(Single(r, "F"), 3000000000.0f + 2.5f);
    EXPECT_EQ(Single(r, "G"), 3000000000.0f - 2.5f);
    EXPECT_EQ(Single(r, "H"), 3000000000.0f * 2.5f);
    EXPECT_EQ(Single(r, "F1"), 3000000000.0f + 2.5f);
}

}  // namespace

namespace {

// Every operand kind beside a float, into every variable kind, for each
// operator: the host converts both operands to singles, computes, and
// converts the result as the stores do (truncated; a bit takes bit 0).
TEST_F(FloatArithmetic, EveryOperandKindIntoEveryDestination)
{
    struct TKind {
        char Letter;
        std::string Text;
        float Value;
    };
    // Each Value must equal what the body below assigns to that variable, since the host computes
    // from it and the program from the variable.
    const std::vector<TKind> operands = {{'B', "B", 200.0f}, {'T', "T", 1.0f},    {'W', "W", 40000.0f},
                                         {'D', "D", 3000000.0f}, {'C', "1.5", 1.5f}, {'F', "F1", 2.5f}};
    const std::string destinations = "FDWBT";
    for (const floattest::TFloatOperator& op : floattest::Float_Operators()) {
        std::vector<std::string> body = {"B = 200", "T = 1", "W = 40000", "D = 3000000", "F1 = 2.5", "F2 = 0.75"};
        struct TCheck {
            std::string Name;
            char Kind;
            float Value;
            std::string Statement;
        };
        std::vector<TCheck> checks;
        for (const TKind& l : operands)
            for (const TKind& r : operands) {
                // Keeps the 11 of 36 pairs that have a float on at least one side.
                if (l.Letter != 'F' && r.Letter != 'F') continue;
                // Two float operands use F1 and F2, 2.5 and 0.75, so that a difference or quotient
                // is not the trivial 0 or 1 of F1 with itself.
                const std::string right = l.Letter == 'F' && r.Letter == 'F' ? "F2" : r.Text;
                const float rv = l.Letter == 'F' && r.Letter == 'F' ? 0.75f : r.Value;
                const float value = op.Host(l.Value, rv);
                for (const char d : destinations) {
                    // Skips results an integer destination cannot hold, as converting them on the
                    // host would be undefined. 200 * 2.5 = 500 is left out for a Byte but kept for
                    // a Word; a negative result goes only into a Float.
                    if (d != 'F' && (value < 0 || value >= (d == 'B' ? 256.0f : d == 'W' ? 65536.0f : 4294967296.0f)))
                        continue;
                    // The count of checks so far makes the name unique within one program: the
                    // first are RF0 and RD1.
                    const std::string name = std::string("R") + d + std::to_string(checks.size());
                    const std::string type = d == 'F' ? "Float" : d == 'D' ? "Dword" : d == 'W' ? "Word" : d == 'B' ? "Byte" : "Bit";
                    body.push_back("Dim " + name + " As " + type);
                    const std::string statement = name + " = " + l.Text + " " + op.Text + " " + right;
                    body.push_back(statement);
                    // Expected values are kept until the one run for this operator has finished;
                    // the statement is stored to identify a failure.
                    checks.push_back({name, d, value, statement});
                }
            }
        const TBasicResult r = Run_Basic(Program(body), 4'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        for (const TCheck& c : checks) {
            const auto whole = static_cast<uint32_t>(c.Value);
            switch (c.Kind) {
            case 'F': EXPECT_EQ(Single(r, c.Name), c.Value) << c.Statement; break;
            case 'D': EXPECT_EQ(r.Dword(c.Name), whole) << c.Statement; break;
            case 'W': EXPECT_EQ(r.Word(c.Name), whole) << c.Statement; break;
            case 'B': EXPECT_EQ(r.Byte(c.Name), whole) << c.Statement; break;
            // The low bit of the truncated value decides, not whether it is nonzero: 200 + 2.5
            // gives 202 and a clear bit, 200 - 2.5 gives 197 and a set one.
            default: EXPECT_EQ(r.Bit(c.Name), (whole & 1) != 0) << c.Statement; break;
            }
        }
    }
}

}  // namespace
