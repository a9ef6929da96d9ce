// The high and middle products: every signature against the host's
// product in the simulator, the refusals of the high product's bit
// members, the folded constants.
#include <algorithm>

#include "compiler/text/reports.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/multiply_high.h"
#include "compiler/operations/multiply_middle.h"
#include "tests/arithmetic/arith_support.h"

using namespace arith;
using exprtest::Asm;
using exprtest::Lines_Of;

namespace {

// Constants above 65535 as well: with a high word of 1, 256 (whose low byte
// no middle word reaches) and 65535, and a negative text, which counts by its
// 32-bit value. Pairs of them overflow 32 bits in the folds.
const std::vector<std::string> Multiply_Part_Constants = {"0",     "1",     "3",      "255",      "256",        "512", "4660",
                                            "65535", "65536", "100000", "16777216", "4294967295", "-3"};

// Bits 0 to 31 of the exact product of the operands (a constant whole, in
// the run-time forms as in the folds).
uint32_t Product(uint32_t l, uint32_t r)
{
    return static_cast<uint32_t>((uint64_t{l} * r) & 0xFFFFFFFFu);
}

class MultiplyHigh : public ArithmeticTest {
protected:
    void SetUp() override
    {
        ArithmeticTest::SetUp();
        Run = Integer_mulhigh;
        Host = [](std::string_view s, uint32_t l, uint32_t r) -> std::optional<uint32_t> {
            if (s[0] == 'T' || s[1] == 'T') return std::nullopt;
            return Product(l, r) >> 16;
        };
    }
};

class MultiplyMiddle : public ArithmeticTest {
protected:
    void SetUp() override
    {
        ArithmeticTest::SetUp();
        Run = Integer_mulmiddle;
        Host = [](std::string_view, uint32_t l, uint32_t r) -> std::optional<uint32_t> { return Product(l, r) >> 8; };
    }
};

std::vector<std::string> Without_Bits(const std::vector<std::string>& signatures)
{
    std::vector<std::string> kept;
    for (const std::string& s : signatures)
        if (s[0] != 'T' && s[1] != 'T') kept.push_back(s);
    return kept;
}

TEST_F(MultiplyHigh, EverySignatureWithNearOperands) { Check_All_At(Without_Bits(Signatures_64()), plNear, Multiply_Part_Constants); }
TEST_F(MultiplyHigh, EverySignatureWithFarOperands) { Check_All_At(Without_Bits(Signatures_64()), plFar, Multiply_Part_Constants); }
TEST_F(MultiplyHigh, EverySignatureWithRegisterOperands)
{
    Check_All_At(Without_Bits(Signatures_64()), plRegister, Multiply_Part_Constants);
}
TEST_F(MultiplyHigh, InPlaceAndMixed)
{
    Check_In_Place(Without_Bits(Signatures_64()), Multiply_Part_Constants);
    Check_Mixed_Places(Without_Bits(Signatures_64()));
}
TEST_F(MultiplyHigh, LowRegisterDestinations)
{
    Check_Low_Register_Destinations(Without_Bits(Signatures_64()), Multiply_Part_Constants);
}

// Every member with a bit operand reports message 53 in pass 3 and writes
// nothing.
TEST_F(MultiplyHigh, BitOperandsAreRefused)
{
    for (const std::string& s : Signatures_64()) {
        if (s[0] != 'T' && s[1] != 'T') continue;
        TIntegerOperands ops{"NT1", 3, "NT2", 4, "NW1", 5};
        if (s[0] == 'C') ops.Left = "7";
        if (s[1] == 'C') ops.Right = "9";
        PassNumber = 3;
        ErrorCount = 0;
        LineHasError = false;
        MessageLines.clear();
        Lines(s, ops);
        EXPECT_EQ(ErrorCount, 1u) << s;
        ASSERT_FALSE(MessageLines.empty()) << s;
        EXPECT_NE(MessageLines.back().find("Unsupported Multiply High operation"), std::string::npos) << s;
        PassNumber = 4;
        EXPECT_TRUE(Lines(s, ops).empty()) << s;
    }
}

TEST_F(MultiplyHigh, LinesAndFolds)
{
    const std::vector<std::string> bww = Lines("BWW", {"NB1", 0, "NW1", 0, "NW2"});
    ASSERT_GE(bww.size(), 3u);
    EXPECT_EQ(bww[bww.size() - 2], "    mul.uu w1,w0,w2");
    EXPECT_EQ(bww.back(), "    mov.w w3,nw2");
    EXPECT_EQ(Lines("CCW", {"65535", 0, "65535", 0, "NW1"}), Lines_Of([] { Load_Word_Constant("65534", "NW1"); }));
    EXPECT_EQ(Lines("CCW", {"100000", 0, "3", 0, "NW1"}), Lines_Of([] { Load_Word_Constant("4", "NW1"); }));
    EXPECT_EQ(Lines("CCT", {"512", 0, "256", 0, "NT1", 2}), Lines_Of([] { Load_Bit_Constant("2", "NT1", 2); }));
    // Products beyond 32 bits: 10^10 is 0x2540BE400, 2^32 has no bit below 32.
    EXPECT_EQ(Lines("CCW", {"100000", 0, "100000", 0, "NW1"}), Lines_Of([] { Load_Word_Constant("21515", "NW1"); }));
    EXPECT_EQ(Lines("CCT", {"65536", 0, "65536", 0, "NT1", 2}), Lines_Of([] { Load_Bit_Constant("0", "NT1", 2); }));
}

// A constant above 65535 (100000 = 1 * 65536 + 34464) multiplies by its low
// word, then the other operand times its high word is added to the high
// word of the product; up to 65535 the constant's high word adds nothing.
TEST_F(MultiplyHigh, ConstantAbove65535AddsItsHighWord)
{
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "100000", 0, "NW2"}), Lines_Of([] {
                  Move_Word_To_Word("NW1", "WREG1");
                  Load_Word_Constant("34464", "WREG0");
                  Emit_Instruction("Mul.uu W1,W0,W2");
                  Load_Word_Constant("1", "WREG0");
                  Emit_Instruction("Mul.uu W1,W0,W0");
                  Emit_Instruction("Add.w W0,W3,W3");
                  Move_Word_To_Word("WREG3", "NW2");
              }));
    EXPECT_EQ(Lines("CBB", {"65535", 0, "NB1", 0, "NB2"}), Lines_Of([] {
                  Load_Word_Constant("65535", "WREG1");
                  Move_Byte_To_Word("NB1", "WREG0");
                  Emit_Instruction("Mul.uu W1,W0,W2");
                  Move_Byte_To_Byte("WREG3", "NB2");
              }));
}

TEST_F(MultiplyMiddle, EverySignatureWithNearOperands) { Check_All_At(Signatures_64(), plNear, Multiply_Part_Constants); }
TEST_F(MultiplyMiddle, EverySignatureWithFarOperands) { Check_All_At(Signatures_64(), plFar, Multiply_Part_Constants); }
TEST_F(MultiplyMiddle, EverySignatureWithRegisterOperands) { Check_All_At(Signatures_64(), plRegister, Multiply_Part_Constants); }
TEST_F(MultiplyMiddle, InPlaceAndMixed)
{
    Check_In_Place(Signatures_64(), Multiply_Part_Constants);
    Check_Mixed_Places(Signatures_64());
}
TEST_F(MultiplyMiddle, LowRegisterDestinations) { Check_Low_Register_Destinations(Signatures_64(), Multiply_Part_Constants); }

TEST_F(MultiplyMiddle, LinesAndFolds)
{
    // A word destination is written with two byte moves, its low byte first.
    const std::vector<std::string> www = Lines("WWW", {"NW1", 0, "NW2", 0, "NW3"});
    const std::vector<std::string> stores(std::find(www.begin(), www.end(), "    mul.uu w1,w0,w2") + 1, www.end());
    EXPECT_EQ(stores, Lines_Of([] {
                  Move_Byte_To_Byte("WREG2H", "NW3");
                  Move_Byte_To_Byte("WREG3", "NW3H");
              }));
    // Bit with byte: the destination receives 0 and no line reads an operand.
    EXPECT_EQ(Lines("BTW", {"NB1", 0, "NT1", 3, "NW1"}), Lines_Of([] { Load_Word_Constant("0", "NW1"); }));
    // Into a bit the constant's bit 8 decides when compiling.
    EXPECT_EQ(Lines("CTT", {"255", 0, "NT1", 3, "NT3", 1}), Asm({"bclr.b nt3,#1"}));
    EXPECT_EQ(Lines("CCW", {"65535", 0, "65535", 0, "NW1"}), Lines_Of([] { Load_Word_Constant("65024", "NW1"); }));
    EXPECT_EQ(Lines("CCW", {"512", 0, "128", 0, "NW1"}), Lines_Of([] { Load_Word_Constant("256", "NW1"); }));
    // Products beyond 32 bits: 10^10 is 0x2540BE400.
    EXPECT_EQ(Lines("CCW", {"100000", 0, "100000", 0, "NW1"}), Lines_Of([] { Load_Word_Constant("3044", "NW1"); }));
    // A constant above 65535 into a word: the product's bits 16 to 23 take
    // the constant's high word; a byte destination does without it.
    const std::vector<std::string> wcw = Lines("WCW", {"NW1", 0, "100000", 0, "NW2"});
    EXPECT_EQ(std::count(wcw.begin(), wcw.end(), "    add.w w0,w3,w3"), 1);
    const std::vector<std::string> wcb = Lines("WCB", {"NW1", 0, "100000", 0, "NB2"});
    EXPECT_EQ(std::count(wcb.begin(), wcb.end(), "    mul.uu w1,w0,w2"), 1);
    EXPECT_EQ(wcb.size(), Lines("WCB", {"NW1", 0, "34464", 0, "NB2"}).size());
    // A constant and a bit into a word: the constant's bits 8 to 23 (0x186A0
    // gives 0x186), chosen in W0 as a whole word.
    const std::vector<std::string> ctw = Lines("CTW", {"100000", 0, "NT1", 3, "NW1"});
    ASSERT_FALSE(ctw.empty());
    EXPECT_EQ(ctw.front(), "    mov.w #390,w0");
}

TEST(MultiplyParts, MembersAreRegisteredByName)
{
    Reset_Generator_Registry();
    for (const std::string& signature : Signatures_64()) {
        EXPECT_NE(Find_Generator("Integer_mulhigh_" + signature), nullptr) << signature;
        EXPECT_NE(Find_Generator("Integer_mulmiddle_" + signature), nullptr) << signature;
    }
    EXPECT_TRUE(Integer_Unit_Is_Sound(Integer_mulhigh_Unit));
    EXPECT_TRUE(Integer_Unit_Is_Sound(Integer_mulmiddle_Unit));
}

}  // namespace
