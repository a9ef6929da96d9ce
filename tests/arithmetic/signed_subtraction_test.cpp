// The signed subtraction unit: every signature of the 125-member set against
// the host's signed arithmetic in the simulator, with its byte, word and
// dword variables declared signed, near, far, in working registers, through
// pointers and in place; the lines of the special forms.
#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/signed_integer_subtraction.h"
#include "compiler/symbols/variables.h"
#include "tests/arithmetic/arith_support.h"
#include "tests/arithmetic/signed_support.h"

using namespace arith;
using exprtest::Asm;
using exprtest::Lines_Of;

namespace {

class SignedSubtraction : public SignedArithmeticTest {
protected:
    void SetUp() override
    {
        SignedArithmeticTest::SetUp();
        Run = Signed_integer_subtraction;
        ZeroCopies = {"BCW", "WCD"};
        Host = [this](std::string_view signature, uint32_t l, uint32_t r) -> std::optional<uint32_t> {
            return Signed_Operand(signature, 0, l) - Signed_Operand(signature, 1, r);
        };
    }
};

ARITHMETIC_GRID_TESTS(SignedSubtraction, Signatures_125(), SignedConstants)

// The members that write code of their own, and those that reach them with
// the operands exchanged, with bytes, words and dwords through pointers.
TEST_F(SignedSubtraction, OwnFormsThroughPointers)
{
    Check_All_At({"BBW", "BCW", "BWW", "CBW", "WBW", "BBD", "BCD", "BTD", "BWD", "BDD", "CTD", "CWD", "TWD", "WWD",
                  "WDD", "TDD", "CBD", "TBD", "TCD", "WBD", "WCD", "WTD", "DBD", "DTD", "DWD", "WCW", "CDD", "DCD"},
                 plIndirect, SignedConstants);
}

TEST_F(SignedSubtraction, ShortAndComplementForms)
{
    // A signed word less 300 into itself: the complement and the in-place add.
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "300", 0, "NW1"}), Asm({"mov.w #65236,w0", "add.w nw1"}));
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "0", 0, "NW1"}), Asm({}));
    // A signed byte less 1 into a register.
    const std::vector<std::string> dec = Lines("BCW", {"NB1", 0, "1", 0, "WREG4"});
    ASSERT_FALSE(dec.empty());
    EXPECT_EQ(dec.back(), "    dec.w w0,w4");
    // 20 less a byte by the reversed subtraction.
    const std::vector<std::string> subr = Lines("CBW", {"20", 0, "NB1", 0, "NW1"});
    ASSERT_GE(subr.size(), 2u);
    EXPECT_EQ(subr[subr.size() - 2], "    subr.w w0,#20,w0");
}

TEST_F(SignedSubtraction, MembersAreRegisteredByName)
{
    Reset_Generator_Registry();
    for (const TSignatureText& s : Integer_Signatures_125()) {
        const std::string name = "Signed_integer_subtraction_" + std::string(s.begin(), s.end());
        EXPECT_NE(Find_Generator(name), nullptr) << name;
    }
    EXPECT_TRUE(Integer_Unit_Is_Sound(Signed_integer_subtraction_Unit));
}

}  // namespace
