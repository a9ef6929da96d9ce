// The signed addition unit: every signature of the 125-member set against
// the host's signed arithmetic in the simulator, with its byte, word and
// dword variables declared signed, near, far, in working registers, through
// pointers and in place; the lines of the special forms.
#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/signed_integer_addition.h"
#include "compiler/symbols/variables.h"
#include "tests/arithmetic/arith_support.h"
#include "tests/arithmetic/signed_support.h"

using namespace arith;
using exprtest::Asm;
using exprtest::Lines_Of;

namespace {

class SignedAddition : public SignedArithmeticTest {
protected:
    void SetUp() override
    {
        SignedArithmeticTest::SetUp();
        Run = Signed_integer_addition;
        Host = [this](std::string_view signature, uint32_t l, uint32_t r) -> std::optional<uint32_t> {
            return Signed_Operand(signature, 0, l) + Signed_Operand(signature, 1, r);
        };
    }
};

ARITHMETIC_GRID_TESTS(SignedAddition, Signatures_125(), SignedConstants)

// The members that write code of their own, and those that reach them with
// the operands exchanged, with bytes, words and dwords through pointers.
TEST_F(SignedAddition, OwnFormsThroughPointers)
{
    Check_All_At({"BBW", "BCW", "BWW", "CBW", "WBW", "BBD", "BCD", "BTD", "BWD", "BDD", "CTD", "CWD", "TWD", "WWD",
                  "WDD", "TDD", "CBD", "TBD", "TCD", "WBD", "WCD", "WTD", "DBD", "DTD", "DWD"},
                 plIndirect, SignedConstants);
}

TEST_F(SignedAddition, SignExtendingForms)
{
    // A signed byte plus 1 into a register: the byte's sign-extending load, then one increment.
    const std::vector<std::string> inc = Lines("BCW", {"NB1", 0, "1", 0, "WREG5"});
    ASSERT_FALSE(inc.empty());
    EXPECT_EQ(inc.back(), "    inc.w w0,w5");
    EXPECT_EQ(Lines("BCW", {"NB1", 0, "1", 0, "WREG5"}), Lines_Of([] {
                  Move_Signed_Byte_To_Word("NB1", "WREG0");
                  Emit_Instruction("Inc.w W0,W5");
              }));
    // The word operand extended by its signed product with 1.
    const std::vector<std::string> wdd = Lines("WDD", {"NW1", 0, "ND1", 0, "ND2"});
    ASSERT_GE(wdd.size(), 2u);
    EXPECT_EQ(wdd[1], "    mul.su w0,#1,w2");
    // A constant 0 added to a dword that is its own destination writes nothing.
    EXPECT_EQ(Lines("CDD", {"0", 0, "ND1", 0, "ND1"}), Asm({}));
    // -1 into a dword keeps its 32 bits.
    EXPECT_EQ(Lines("BCD", {"NB1", 0, "-1", 0, "ND1"}), Lines_Of([] {
                  Move_Signed_Byte_To_Dword("NB1", "WREG2");
                  Load_Dword_Constant("4294967295", "WREG0");
                  Emit_Instruction("Add.w W0,W2,W0");
                  Emit_Instruction("Addc.w W1,W3,W1");
                  Move_Dword_To_Dword("WREG0", "ND1");
              }));
}

TEST_F(SignedAddition, MembersAreRegisteredByName)
{
    Reset_Generator_Registry();
    for (const TSignatureText& s : Integer_Signatures_125()) {
        const std::string name = "Signed_integer_addition_" + std::string(s.begin(), s.end());
        EXPECT_NE(Find_Generator(name), nullptr) << name;
    }
    EXPECT_TRUE(Integer_Unit_Is_Sound(Signed_integer_addition_Unit));
}

// The table check of a forward to the twin: kinds that fit, and a twin to go to.
bool No_Twin(std::string_view, const TIntegerOperands&) { return false; }
constexpr TIntegerMember TwinWider[] = {{"BBA", {}, "WWA", fwTwin}};
constexpr TIntegerMember TwinNarrower[] = {{"WWA", {}, "BBA", fwTwin}};
static_assert(First_Bad_Integer_Row({"Signed_test", TwinWider, isNarrow64, No_Twin, "No_Twin"}) == 0);
static_assert(First_Bad_Integer_Row({"Signed_test", TwinNarrower, isNarrow64}) == 0);
static_assert(First_Bad_Integer_Row({"Signed_test", TwinNarrower, isNarrow64, No_Twin, "No_Twin"}) == 1000);   // BBA missing

}  // namespace
