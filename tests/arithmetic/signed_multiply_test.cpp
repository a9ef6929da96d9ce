// The signed multiplication unit: every signature of the 125-member set
// against the host's signed products in the simulator, with its byte, word
// and dword variables declared signed, near, far, in working registers,
// through pointers and in place; the lines of the special forms.
#include <string_view>

#include "compiler/emit/line_writers.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/signed_integer_multiply.h"
#include "tests/arithmetic/arith_support.h"
#include "tests/arithmetic/signed_support.h"

using namespace arith;
using exprtest::Asm;
using exprtest::Lines_Of;

namespace {

class SignedMultiply : public SignedArithmeticTest {
protected:
    void SetUp() override
    {
        SignedArithmeticTest::SetUp();
        Run = Signed_integer_multiply;
        ZeroCopies = {"BCW", "CBW", "BCD", "CBD", "CWD", "WCD"};
        CopyConstant = 1;
        SignedWordCopy = true;
        DeclaredSignWidening = {"TBW"};
        Scratch = [](std::string_view) { return 0x30u; };   // W4 and W5 in the 32-bit product
        Host = [this](std::string_view signature, uint32_t l, uint32_t r) -> std::optional<uint32_t> {
            return Signed_Operand(signature, 0, l) * Signed_Operand(signature, 1, r);
        };
    }
};

ARITHMETIC_GRID_TESTS(SignedMultiply, Signatures_125(), SignedConstants)

// The members that write code of their own, and those that reach them with
// the operands exchanged, with bytes, words and dwords through pointers.
TEST_F(SignedMultiply, OwnFormsThroughPointers)
{
    Check_All_At({"BBW", "BCA", "BCB", "BCW", "BTW", "BWA", "BWB", "BWW", "TCW", "WCW", "BBD", "BCD", "BTD", "BWD",
                  "BDD", "CWD", "TWD", "WWD", "WDD", "TDD", "DDD", "CBW", "CWW", "WBW", "WBD", "TBD", "WCD", "DWD"},
                 plIndirect, SignedConstants);
}

TEST_F(SignedMultiply, SignedForms)
{
    // A signed byte times 3 into a word: the literal signed-by-unsigned multiply and the store.
    EXPECT_EQ(Lines("BCW", {"NB1", 0, "3", 0, "NW1"}), Lines_Of([] {
                  Move_Signed_Byte_To_Word("NB1", "WREG0");
                  Emit_Instruction("Mul.SU W0,#3,W0");
                  Move_Word_To_Word("WREG0", "NW1");
              }));
    // Times 100 into W2: the constant in W2 and the product straight into the destination.
    const std::vector<std::string> w2 = Lines("BCW", {"NB1", 0, "100", 0, "WREG2"});
    ASSERT_FALSE(w2.empty());
    EXPECT_EQ(w2.back(), "    mul.su w0,w2,w2");
    // Times 2 into the accumulator: the shift.
    const std::vector<std::string> a = Lines("BCA", {"NB1", 0, "2", 0, ""});
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.back(), "    sl.w w0,w0");
    // Two signed bytes into W0: the signed product lands in W0:W1.
    const std::vector<std::string> bbd = Lines("BBD", {"NB1", 0, "NB2", 0, "WREG0"});
    ASSERT_FALSE(bbd.empty());
    EXPECT_EQ(bbd.back(), "    mul.ss w1,w0,w0");
    // A word times 8 into W3: the shift straight into the register.
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "8", 0, "WREG3"}), Asm({"mov.w nw1,w0", "sl.w w0,#3,w3"}));
    // Times 256: its low byte into the destination's high byte, the low byte cleared.
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "256", 0, "NW2"}), Lines_Of([] {
                  Move_Byte_To_Byte("NW1", "NW2H");
                  Load_Byte_Constant("0", "NW2");
              }));
}

// A word product into W4 to W12 would also write the register after it.
TEST_F(SignedMultiply, WordProductsLeaveTheNextRegister)
{
    for (const char* signature : {"BCW", "TCW", "WCW"}) {
        const std::vector<std::string> lines = Lines(signature, {"NW1", 3, "1000", 0, "WREG6"});
        ASSERT_FALSE(lines.empty()) << signature;
        EXPECT_EQ(lines.back(), "    mov.w w0,w6") << signature;
    }
}

TEST_F(SignedMultiply, MembersAreRegisteredByName)
{
    Reset_Generator_Registry();
    for (const TSignatureText& s : Integer_Signatures_125()) {
        const std::string name = "Signed_integer_multiply_" + std::string(s.begin(), s.end());
        EXPECT_NE(Find_Generator(name), nullptr) << name;
    }
    EXPECT_TRUE(Integer_Unit_Is_Sound(Signed_integer_multiply_Unit));
}

}  // namespace
