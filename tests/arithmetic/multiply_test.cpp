// The multiplication unit: every signature against the host's product in
// the simulator, the lines of its special forms, its registry rows.
#include <algorithm>

#include "compiler/emit/constant_loads.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_multiply.h"
#include "tests/arithmetic/arith_support.h"

using namespace arith;
using exprtest::Asm;
using exprtest::Lines_Of;

namespace {

const std::vector<std::string> Multiply_Constants = {"0",    "1",     "2",     "3",     "4",     "8",      "16",
                                            "31",   "32",    "33",    "255",   "256",   "300",    "1024",
                                            "2048", "65535", "65536", "65537", "70000", "100000", "-1"};

class Multiply : public ArithmeticTest {
protected:
    void SetUp() override
    {
        ArithmeticTest::SetUp();
        Run = Integer_multiply;
        Host = [](std::string_view, uint32_t l, uint32_t r) -> std::optional<uint32_t> { return l * r; };
        // The partial products of the dword members use W4 to W6.
        Scratch = [](std::string_view s) { return s[2] == 'D' ? 0x70u : 0u; };
    }
};

ARITHMETIC_GRID_TESTS(Multiply, Signatures_125(), Multiply_Constants)

TEST_F(Multiply, WordByConstantForms)
{
    // W = W * 2 doubles the word where it lies.
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "2", 0, "NW1"}), Asm({"sl.w nw1"}));
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "2", 0, "NW2"}), Asm({"sl.w nw1,wreg", "mov.w w0,nw2"}));
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "1", 0, "NW1"}), Asm({}));
    EXPECT_EQ(Lines("WCW", {"WREG4", 0, "31", 0, "WREG2"}), Asm({"mul.uu w4,#31,w2"}));
    EXPECT_EQ(Lines("WCW", {"WREG4", 0, "32", 0, "WREG6"}), Asm({"sl.w w4,#5,w6"}));
    EXPECT_EQ(Lines("WCW", {"WREG4", 0, "1024", 0, "WREG6"}), Asm({"sl.w w4,#10,w6"}));
    EXPECT_EQ(Lines("WCW", {"WREG4", 0, "33", 0, "WREG2"}), Asm({"mov.w #33,w2", "mul.uu w4,w2,w2"}));
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "2048", 0, "NW2"}),
              Asm({"mov.w nw1,w0", "mov.w #2048,w2", "mul.uu w0,w2,w0", "mov.w w0,nw2"}));
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "300", 0, "NB2"}),
              Asm({"mov.w #300,w1", "mov.b nb1,wreg", "ze w0,w0", "mul.uu w0,w1,w0", "mov.b wreg,nb2"}));
}

// A product into a working register other than W0 and W2 is formed in W0
// and moved: the multiply would also write the register after it.
TEST_F(Multiply, ProductIntoARegisterLeavesItsNeighbour)
{
    EXPECT_EQ(Lines("WCW", {"WREG6", 0, "5", 0, "WREG4"}), Asm({"mul.uu w6,#5,w0", "mov.w w0,w4"}));
    EXPECT_EQ(Lines("WWW", {"WREG6", 0, "WREG8", 0, "WREG4"}), Asm({"mul.uu w6,w8,w2", "mov.w w2,w4"}));
    EXPECT_EQ(Lines("WWW", {"WREG6", 0, "WREG8", 0, "WREG2"}), Asm({"mul.uu w6,w8,w2"}));
    // A dword destination takes the whole product in its pair.
    EXPECT_EQ(Lines("BBD", {"NB1", 0, "NB2", 0, "WREG4"}).back(), "    mul.uu w0,w1,w4");
}

// A byte times a constant above 65535 into a dword multiplies by the whole
// constant, not by its low 16 bits.
TEST_F(Multiply, ByteTimesLargeConstantIntoDword)
{
    const std::vector<std::string> lines = Lines("BCD", {"NB1", 0, "100000", 0, "ND1"});
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "    mul.uu w5,w3,w4"), 1) << exprtest::Join(lines);
}

TEST_F(Multiply, DwordShiftsAndProducts)
{
    EXPECT_EQ(Lines("CDD", {"16", 0, "WREG8", 0, "WREG12"}),
              Asm({"lsr.w w8,#12,w2", "sl.w w9,#4,w3", "ior.w w3,w2,w13", "sl.w w8,#4,w12"}));
    const std::vector<std::string> by32 = Lines("CDD", {"32", 0, "ND1", 0, "ND2"});
    EXPECT_NE(std::find(by32.begin(), by32.end(), "    mul.uu w0,w2,w4"), by32.end());
    const std::vector<std::string> by65535 = Lines("CWD", {"65535", 0, "NW1", 0, "ND1"});
    EXPECT_NE(std::find(by65535.begin(), by65535.end(), "    mul.uu w0,w2,w0"), by65535.end());
    EXPECT_EQ(Lines("CCW", {"300", 0, "300", 0, "NW1"}), Lines_Of([] { Load_Word_Constant("24464", "NW1"); }));
}

TEST_F(Multiply, MembersAreRegisteredByName)
{
    Reset_Generator_Registry();
    for (const std::string& signature : Signatures_125())
        EXPECT_NE(Find_Generator("Integer_multiply_" + signature), nullptr) << signature;
    EXPECT_TRUE(Integer_Unit_Is_Sound(Integer_multiply_Unit));
}

}  // namespace
