// The bitwise units And, Or and Xor: every signature of the 125-member set
// against the host's operators in the simulator, with the operands near,
// far, in working registers, in place and at mixed places; the W0
// destination of the float generators; the lines of the special forms.
#include <algorithm>
#include <string_view>

#include "compiler/emit/bit_moves.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_and.h"
#include "compiler/operations/integer_or.h"
#include "compiler/operations/integer_xor.h"
#include "tests/arithmetic/arith_support.h"

using namespace arith;
using exprtest::Asm;
using exprtest::Lines_Of;

namespace {

const std::vector<std::string> Constants = {"0",     "1",     "2",     "4",          "31",         "32",
                                            "85",    "128",   "251",   "255",        "256",        "300",
                                            "1023",  "1024",  "4096",  "32768",      "65279",      "65535",
                                            "65536", "65537", "2147483648", "4294967295", "-1"};

enum TOperator { oAnd, oOr, oXor };

uint32_t Apply(TOperator op, uint32_t l, uint32_t r)
{
    switch (op) {
    case oAnd: return l & r;
    case oOr: return l | r;
    default: return l ^ r;
    }
}

// Into a bit: bit 0 of the result, a constant with a bit included (2 And
// a bit clears it, 2 Or a bit copies it).
std::optional<uint32_t> Bitwise_Host(TOperator op, std::string_view s, uint32_t l, uint32_t r)
{
    // And of a byte with a single-bit constant into a bit: the bit of the
    // byte that the constant names.
    if (op == oAnd && s == "BCT" && r != 0 && r <= 128 && (r & (r - 1)) == 0) return (l & r) != 0 ? 1u : 0u;
    return Apply(op, l, r);
}

template <TOperator Op>
class Bitwise : public ArithmeticTest {
protected:
    void SetUp() override
    {
        ArithmeticTest::SetUp();
        Run = Op == oAnd ? Integer_and : Op == oOr ? Integer_or : Integer_xor;
        Host = [](std::string_view s, uint32_t l, uint32_t r) { return Bitwise_Host(Op, s, l, r); };
    }

    // The members that the float generators call with the destination W0.
    void Check_W0_Destination()
    {
        size_t reported = 0;
        for (const std::string& s : Signatures_125()) {
            if (s[2] != 'W' && s[2] != 'D') continue;
            for (TPlace place : {plNear, plFar, plRegister}) {
                arith::TOperand left = Operand_At(s[0], place, 0, Registers), right = Operand_At(s[1], place, 1, Registers);
                if (s[0] == 'C') left.Text = "4660";
                if (s[1] == 'C') right.Text = "305419896";
                for (const std::string& f : Check(s, left, right, {"WREG0"})) {
                    ADD_FAILURE() << f;
                    if (++reported >= 8) return;
                }
            }
        }
    }
};

using IntegerAnd = Bitwise<oAnd>;
using IntegerOr = Bitwise<oOr>;
using IntegerXor = Bitwise<oXor>;

ARITHMETIC_GRID_TESTS(IntegerAnd, Signatures_125(), Constants)
ARITHMETIC_GRID_TESTS(IntegerOr, Signatures_125(), Constants)
ARITHMETIC_GRID_TESTS(IntegerXor, Signatures_125(), Constants)

// Indirect operands ("[W11]" ...) in the members without a dword: a dword's
// parts have no names through a pointer.
TEST_F(IntegerAnd, EverySignatureWithIndirectOperands) { Check_All_At(Signatures_64(), plIndirect, Constants); }
TEST_F(IntegerOr, EverySignatureWithIndirectOperands) { Check_All_At(Signatures_64(), plIndirect, Constants); }
TEST_F(IntegerXor, EverySignatureWithIndirectOperands) { Check_All_At(Signatures_64(), plIndirect, Constants); }
TEST_F(IntegerAnd, IntoW0) { Check_W0_Destination(); }
TEST_F(IntegerOr, IntoW0) { Check_W0_Destination(); }
TEST_F(IntegerXor, IntoW0) { Check_W0_Destination(); }

// Bits 8 to 15, bits of W0 and of the destination's own operand.
TEST_F(IntegerXor, BitsAtEveryPlace)
{
    for (const std::string s : {"TTT", "TCT", "TBT", "WTT"})
        for (uint8_t lb : {0, 9, 15})
            for (uint8_t db : {1, 9, 14}) {
                const arith::TOperand left{s[0] == 'T' ? "NW1" : "NW2", lb};
                const arith::TOperand right = s[1] == 'T' ? arith::TOperand{"WREG0", 12} : s[1] == 'C' ? arith::TOperand{"3"} : arith::TOperand{"NB2"};
                for (const std::string& f : Check(s, left, right, {"NW1", db})) ADD_FAILURE() << f;
                for (const std::string& f : Check(s, left, right, {"NW3", db})) ADD_FAILURE() << f;
            }
}

TEST_F(IntegerAnd, BitsAtEveryPlace)
{
    for (uint8_t lb : {0, 9})
        for (uint8_t db : {1, 9, 14}) {
            for (const std::string& f : Check("TTT", {"NW1", lb}, {"NW1", 9}, {"NW1", db})) ADD_FAILURE() << f;
            for (const std::string& f : Check("TTT", {"NW2", lb}, {"NW1", db}, {"NW1", db})) ADD_FAILURE() << f;
        }
}

TEST_F(IntegerOr, BitsAtEveryPlace)
{
    for (uint8_t db : {1, 9})
        for (const std::string& f : Check("TTT", {"FW2", 3}, {"NW1", db}, {"NW1", db})) ADD_FAILURE() << f;
}

TEST_F(IntegerAnd, SpecialForms)
{
    // B = B & 251: only the clear of bit 2.
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "251", 0, "NB1"}), Lines_Of([] { Emit_Bcf("NB1", 2); }));
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "255", 0, "NB1"}), Asm({}));
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "65535", 0, "NW1"}), Asm({}));
    // The bit of the destination tested and cleared in place.
    EXPECT_EQ(Lines("TTT", {"NB1", 3, "NB2", 1, "NB1", 3}), Lines_Of([] {
                  Emit_Btfss("NB2", 1);
                  Emit_Bcf("NB1", 3);
              }));
    EXPECT_EQ(Lines("WCB", {"NW1", 0, "255", 0, "NB1"}), Asm({"mov.b nw1,wreg", "mov.b wreg,nb1"}));
    // Into a port: the value formed in W0, its zero flag set by the And
    // (the clear of W0 sets none), the port bit written once.
    const std::vector<std::string> port = Lines("TTT", {"NB1", 3, "NB2", 1, "PORTA", 2});
    const auto at = std::find(port.begin(), port.end(), "    and.b #1,w0");
    ASSERT_NE(at, port.end()) << exprtest::Join(port);
    EXPECT_EQ(port.end() - at, 5);
    EXPECT_NE(port.back().find("lata,#2"), std::string::npos) << port.back();
    EXPECT_EQ(Lines("WCW", {"WREG0", 0, "1023", 0, "WREG0"}), Asm({"and #1023,w0"}));
    // The constants 31 and 32 take the literal and the register form.
    EXPECT_EQ(Lines("BCB", {"WREG7", 0, "31", 0, "WREG8"}), Asm({"and.b w7,#31,w8"}));
    EXPECT_EQ(Lines("BCB", {"WREG7", 0, "32", 0, "WREG8"}), Asm({"mov.b #32,w1", "and.b w7,w1,w8"}));
}

TEST_F(IntegerOr, SpecialForms)
{
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "0", 0, "NB1"}), Asm({}));
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "4096", 0, "NW1"}), Lines_Of([] { Emit_Bsf("NW1H", 4); }));
    EXPECT_EQ(Lines("CDD", {"8", 0, "ND1", 0, "ND1"}), Lines_Of([] { Emit_Bsf("ND1", 3); }));
    // A byte literal is reduced to its byte: 300 is written as 44.
    EXPECT_EQ(Lines("CBA", {"300", 0, "NB1", 0, ""}), Asm({"mov.b #44,w0", "ior.b nb1,wreg"}));
}

TEST_F(IntegerXor, SpecialForms)
{
    // The complement of W0 in place.
    EXPECT_EQ(Lines("WCW", {"WREG0", 0, "65535", 0, "WREG0"}), Asm({"mov.w #65535,w1", "xor.w w0,w1,w0"}));
    EXPECT_FALSE(Lines("BCB", {"NB1", 0, "0", 0, "NB1"}).empty());
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "4096", 0, "NW1"}), Asm({"mov.w #4096,w0", "xor.w nw1"}));
}

// Every member of the three units is registered under its name.
TEST_F(IntegerXor, MembersAreRegisteredByName)
{
    Reset_Generator_Registry();
    for (const char* unit : {"Integer_and_", "Integer_or_", "Integer_xor_"})
        for (const TSignatureText& s : Integer_Signatures_125()) {
            const std::string name = unit + std::string(s.begin(), s.end());
            EXPECT_NE(Find_Generator(name), nullptr) << name;
        }
    EXPECT_TRUE(Integer_Unit_Is_Sound(Integer_and_Unit));
    EXPECT_TRUE(Integer_Unit_Is_Sound(Integer_or_Unit));
    EXPECT_TRUE(Integer_Unit_Is_Sound(Integer_xor_Unit));
}

}  // namespace
