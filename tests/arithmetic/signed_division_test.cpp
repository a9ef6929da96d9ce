// The signed division units, quotient and remainder: every signature of the
// 125-member set against the host's signed division in the simulator
// (quotients toward zero, remainders with the dividend's sign), with byte,
// word and dword variables declared signed, near, far, in working
// registers, through pointers and in place; divisors of 0 and -1 at run
// time; the refusals and the lines of the special forms.
#include <cstdint>
#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/signed_integer_divide.h"
#include "compiler/operations/signed_integer_modulus.h"
#include "tests/arithmetic/arith_support.h"
#include "tests/arithmetic/signed_support.h"

using namespace arith;
using exprtest::Asm;

namespace {

class SignedDivision : public SignedArithmeticTest {
protected:
    bool Quotient = true;

    void SetUp() override
    {
        SignedArithmeticTest::SetUp();
        ZeroCopies = {"BCW", "BCD", "WCD"};
        CopyConstant = 1;
        SignedWordCopy = true;
        DeclaredSignWidening = {};
        Scratch = [](std::string_view) { return 0x30u; };   // W4 and W5 in the routine
        Host = [this](std::string_view s, uint32_t l, uint32_t r) { return Divide(s, l, r); };
        Refused = [this](std::string_view s, const std::string&, const std::string& right) {
            if (s[1] == 'T' && s[0] != 'D' && s[2] != 'D') return true;
            const bool zero = s[1] == 'C' && Integer_Constant(right) == 0;
            return Quotient && zero && (s == "WCD" || (s[0] == 'D' && s[2] != 'A' && s[2] != 'D'));
        };
    }

    // An operand as the member reads it: a constant by its number, whatever
    // the destination (65535 divides as 65535, 65536 is no 0).
    int64_t Value(std::string_view s, int slot, uint32_t v) const
    {
        if (s[static_cast<size_t>(slot)] == 'C') return static_cast<int32_t>(v);
        return static_cast<int32_t>(Signed_Operand(s, slot, v));
    }

    std::optional<uint32_t> Divide(std::string_view s, uint32_t l, uint32_t r) const
    {
        const int64_t a = Value(s, 0, l);
        int64_t b = Value(s, 1, r);
        if (s[0] == 'C' && s[1] == 'C' && b == 0) b = 1;
        if (b == 0) {
            // (A constant dividend beyond the signed word takes the routine too.)
            const bool routine =
                s[0] == 'D' || s[1] == 'D' || (s[0] == 'C' && (s[2] == 'D' || a < -32768 || a > 32767));
            if (s[1] == 'C' && !(s[0] == 'D' && (s[2] == 'D' || !Quotient))) return 0u;
            if (!routine) return static_cast<uint32_t>(a);
            if (!Quotient) return static_cast<uint32_t>(a);
            return a < 0 ? 1u : 0xFFFFFFFFu;
        }
        const int64_t result = Quotient ? a / b : a % b;
        return static_cast<uint32_t>(result & 0xFFFFFFFF);
    }
};

class SignedDivide : public SignedDivision {
protected:
    void SetUp() override
    {
        SignedDivision::SetUp();
        Run = Signed_integer_divide;
    }
};

class SignedModulus : public SignedDivision {
protected:
    void SetUp() override
    {
        SignedDivision::SetUp();
        Quotient = false;
        Run = Signed_integer_modulus;
    }
};

ARITHMETIC_GRID_TESTS(SignedDivide, Signatures_125(), SignedConstants)
ARITHMETIC_GRID_TESTS(SignedModulus, Signatures_125(), SignedConstants)

const std::vector<std::string> Signed_Division_Forms = {"BBW", "BCW", "BWW", "WBW", "WWD", "BBD", "BCD", "WCD", "WCW", "CWW",
                                           "BDD", "DBD", "DWD", "DDD", "DCD", "CDD", "CBD", "WDW", "DWW", "TBD"};

TEST_F(SignedDivide, ThroughPointers) { Check_All_At(Signed_Division_Forms, plIndirect, SignedConstants); }
TEST_F(SignedModulus, ThroughPointers) { Check_All_At(Signed_Division_Forms, plIndirect, SignedConstants); }

TEST_F(SignedDivide, Forms)
{
    // A word by a byte: the guarded signed divide, its -1 case negating.
    const std::vector<std::string> www = Lines("WBW", {"NW1", 0, "NB2", 0, "NW3"});
    const std::vector<std::string> guard = Asm({"cp0.w w2", "bra z,$ + 6", "repeat #17", "div.s w0,w2"});
    EXPECT_NE(std::search(www.begin(), www.end(), guard.begin(), guard.end()), www.end());
    // A word in W5: the divide names it.
    const std::vector<std::string> w5 = Lines("WWW", {"NW1", 0, "WREG5", 0, "NW3"});
    const std::vector<std::string> named = Asm({"cp0.w w5", "bra z,$ + 6", "repeat #17", "div.s w0,w5"});
    EXPECT_NE(std::search(w5.begin(), w5.end(), named.begin(), named.end()), w5.end());
    // By the constant -1: the negation, no divide; 65535 is no -1.
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "-1", 0, "NW1"}), Asm({"mov.w nw1,w0", "neg.w w0,w0", "mov.w w0,nw1"}));
    EXPECT_NE(Lines("WCW", {"NW1", 0, "65535", 0, "NW1"}), Lines("WCW", {"NW1", 0, "-1", 0, "NW1"}));
    // A dividend in W5 or W2 is divided where it is.
    EXPECT_EQ(Lines("WCW", {"WREG5", 0, "8", 0, "NW2"}), Asm({"mov.w #8,w2", "repeat #17", "div.s w5,w2", "mov.w w0,nw2"}));
    EXPECT_EQ(Lines("WCW", {"WREG2", 0, "8", 0, "NW2"}), Asm({"mov.w #8,w3", "repeat #17", "div.s w2,w3", "mov.w w0,nw2"}));
    // By 8: the constant, no zero test.
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "8", 0, "NW2"}),
              Asm({"mov.w #8,w2", "mov.w nw1,w0", "repeat #17", "div.s w0,w2", "mov.w w0,nw2"}));
}

TEST_F(SignedModulus, Forms)
{
    const std::vector<std::string> wbw = Lines("WBW", {"NW1", 0, "NB2", 0, "NW3"});
    const std::vector<std::string> divide = Asm({"cp0.w w2", "bra z,$ + 6", "repeat #17", "div.sw w0,w2"});
    EXPECT_NE(std::search(wbw.begin(), wbw.end(), divide.begin(), divide.end()), wbw.end());
    ASSERT_FALSE(wbw.empty());
    EXPECT_EQ(wbw.back(), "    mov.w w1,nw3");
}

TEST_F(SignedDivide, MembersAreRegisteredByName)
{
    Reset_Generator_Registry();
    for (const TSignatureText& s : Integer_Signatures_125()) {
        const std::string tail(s.begin(), s.end());
        EXPECT_NE(Find_Generator("Signed_integer_divide_" + tail), nullptr) << tail;
        EXPECT_NE(Find_Generator("Signed_integer_modulus_" + tail), nullptr) << tail;
    }
    EXPECT_TRUE(Integer_Unit_Is_Sound(Signed_integer_divide_Unit));
    EXPECT_TRUE(Integer_Unit_Is_Sound(Signed_integer_modulus_Unit));
}

}  // namespace
