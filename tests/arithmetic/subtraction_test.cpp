// The subtraction unit: every signature against the host's difference in
// the simulator, the lines of its special forms, its registry rows.
#include "compiler/emit/constant_loads.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_subtraction.h"
#include "tests/arithmetic/arith_support.h"

using namespace arith;
using exprtest::Asm;
using exprtest::Lines_Of;

namespace {

const std::vector<std::string> Subtraction_Constants = {"0",   "1",   "2",    "5",     "31",    "32",    "250",
                                            "254", "255", "256",  "257",   "1023",  "1024",  "32768",
                                            "32769", "65534", "65535", "65536", "70000", "-1", "2147483648"};

class Subtraction : public ArithmeticTest {
protected:
    void SetUp() override
    {
        ArithmeticTest::SetUp();
        Run = Integer_subtraction;
        Host = [](std::string_view, uint32_t l, uint32_t r) -> std::optional<uint32_t> { return l - r; };
    }
};

ARITHMETIC_GRID_TESTS(Subtraction, Signatures_125(), Subtraction_Constants)

TEST_F(Subtraction, SpecialForms)
{
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "1", 0, "NB1"}), Asm({"dec.b nb1"}));
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "255", 0, "NB1"}), Asm({"inc.b nb1"}));
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "0", 0, "NB1"}), Asm({}));
    // W0 less 5 adds the complement 251, which is loaded first.
    std::vector<std::string> w0Less5 = Lines_Of([] { Load_Byte_Constant("251", "WREG1"); });
    w0Less5.push_back("    add.b w0,w1,w0");
    EXPECT_EQ(Lines("BCB", {"WREG0", 0, "5", 0, "WREG0"}), w0Less5);
    EXPECT_EQ(Lines("BCB", {"WREG0", 0, "250", 0, "WREG0"}), Asm({"add.b w0,#6,w0"}));
    // W - 256 into a byte moves the low byte only; W - 257 subtracts 1 from it.
    EXPECT_EQ(Lines("WCB", {"NW1", 0, "256", 0, "NB1"}), Asm({"mov.b nw1,wreg", "mov.b wreg,nb1"}));
    EXPECT_EQ(Lines("WCB", {"NW1", 0, "257", 0, "NB1"}), Asm({"mov.b #1,w0", "sub.b nw1,wreg", "mov.b wreg,nb1"}));
    EXPECT_EQ(Lines("CWW", {"20", 0, "NW1", 0, "WREG5"}), Asm({"mov.w nw1,w0", "subr w0,#20,w5"}));
    EXPECT_EQ(Lines("CWW", {"40", 0, "NW1", 0, "WREG5"}), Asm({"mov.w nw1,w0", "mov.w #40,w1", "sub.w w1,w0,w5"}));
    EXPECT_EQ(Lines("WWW", {"WREG4", 0, "WREG5", 0, "WREG6"}), Asm({"sub.w w4,w5,w6"}));
    EXPECT_EQ(Lines("DCD", {"WREG4", 0, "31", 0, "WREG8"}), Asm({"sub.w w4,#31,w8", "subb.w w5,#0,w9"}));
    EXPECT_EQ(Lines("CCB", {"5", 0, "7", 0, "NB1"}), Lines_Of([] { Load_Byte_Constant("254", "NB1"); }));
    EXPECT_EQ(Lines("CCD", {"5", 0, "7", 0, "ND1"}), Lines_Of([] { Load_Dword_Constant("4294967294", "ND1"); }));
}

// A word literal below -32768 is no literal the assembler takes: the
// negative of a large constant is written as its complement.
TEST_F(Subtraction, LargeConstantsAsPositiveLiterals)
{
    EXPECT_EQ(Lines("BCW", {"NB1", 0, "1000", 0, "NW1"}),
              Asm({"mov.b nb1,wreg", "ze w0,w0", "mov.w #-1000,w1", "add.w w0,w1,w0", "mov.w w0,nw1"}));
    EXPECT_EQ(Lines("BCW", {"NB1", 0, "40000", 0, "NW1"}),
              Asm({"mov.b nb1,wreg", "ze w0,w0", "mov.w #25536,w1", "add.w w0,w1,w0", "mov.w w0,nw1"}));
}

TEST_F(Subtraction, MembersAreRegisteredByName)
{
    Reset_Generator_Registry();
    for (const std::string& signature : Signatures_125())
        EXPECT_NE(Find_Generator("Integer_subtraction_" + signature), nullptr) << signature;
    TGeneratorOperands operands;
    operands.Texts = {"NB1", "1", "NB1"};
    EXPECT_EQ(Lines_Of([&] { EXPECT_TRUE(Call_Generator("Integer_subtraction_BCB", operands)); }),
              Asm({"dec.b nb1"}));
    EXPECT_TRUE(Integer_Unit_Is_Sound(Integer_subtraction_Unit));
}

}  // namespace
