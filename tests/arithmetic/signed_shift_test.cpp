// The signed shift units: every signature of the 125-member set against the
// host's shifts of the sign-extended value in the simulator (a right shift
// keeps the sign; a count at or beyond the width leaves 0 for a left shift
// and the sign's fill for a right one), with byte, word and dword variables
// declared signed, near, far, in working registers, through pointers and in
// place; the lines of the arithmetic forms.
#include <cstdint>
#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/signed_integer_shiftleft.h"
#include "compiler/operations/signed_integer_shiftright.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "tests/arithmetic/arith_support.h"
#include "tests/arithmetic/signed_support.h"

using namespace arith;
using exprtest::Asm;

namespace {

const std::vector<std::string> Signed_Shift_Counts = {"0",  "1",  "2",    "7",     "8",     "15",     "16", "17", "24", "31",
                                         "32", "33", "1000", "65535", "65536", "-32768", "-1", "-128"};

// Variable counts (a word count beyond a byte and beyond 32767).
const std::vector<uint32_t> Signed_Variable_Counts = {0, 1, 7, 8, 15, 16, 24, 31, 32, 33, 255, 40000};

template <bool Left>
class SignedShift : public SignedArithmeticTest {
protected:
    void SetUp() override
    {
        SignedArithmeticTest::SetUp();
        Run = Left ? Signed_integer_shiftleft : Signed_integer_shiftright;
        RightValues = Signed_Variable_Counts;
        Host = [this](std::string_view s, uint32_t l, uint32_t n) -> std::optional<uint32_t> {
            if (!Left && s == "BTD") return std::nullopt;   // the message, and the high word cleared
            const uint32_t value = Value(s, l, n);
            if (Left) return n >= 32 ? 0u : value << n;
            const uint32_t m = n >= 32 ? 31 : n;
            const uint32_t fill = (value & 0x80000000u) != 0 ? 0xFFFFFFFFu : 0u;
            return m == 0 ? value : (value >> m) | (fill << (32 - m));
        };
        Refused = [](std::string_view s, const std::string&, const std::string&) {
            return (s[0] == 'T' || s[1] == 'T') && s != "BTD" && s != "WTD";
        };
    }

    // The left operand sign-extended, but where a count 0 copies it straight
    // into a variable: there by its declared sign.
    uint32_t Value(std::string_view s, uint32_t l, uint32_t n) const
    {
        const char kind = s[0];
        if (kind != 'B' && kind != 'W') return l;
        const bool copy = n == 0 && s[1] == 'C' && (s == "BCW" || (Left && (s == "BCD" || s == "WCD")));
        const int32_t d = Get_Operand_Address(Current.Destination);
        if (copy && !(d >= -1 && d <= 30) && !Is_Signed_Var(Current.Left) &&
            !(s[2] == 'W' && Get_Operand_Address(Current.Left) == 0))
            return l;
        return kind == 'B' ? static_cast<uint32_t>(static_cast<int8_t>(l))
                           : static_cast<uint32_t>(static_cast<int16_t>(l));
    }
};

using SignedShiftLeft = SignedShift<true>;
using SignedShiftRight = SignedShift<false>;

ARITHMETIC_GRID_TESTS(SignedShiftLeft, Signatures_125(), Signed_Shift_Counts)
ARITHMETIC_GRID_TESTS(SignedShiftRight, Signatures_125(), Signed_Shift_Counts)

const std::vector<std::string> Signed_Shift_Pointer_Forms = {"BBW", "BCW", "BWW", "WBW", "WCW", "BBD", "BCD",
                                                             "WCD", "WWD", "DBD", "DWW", "CBD", "DCW", "DCD",
                                                             "WDD", "BDD", "DDD", "DDW", "WDW"};

TEST_F(SignedShiftLeft, ThroughPointers) { Check_All_At(Signed_Shift_Pointer_Forms, plIndirect, Signed_Shift_Counts); }
TEST_F(SignedShiftRight, ThroughPointers) { Check_All_At(Signed_Shift_Pointer_Forms, plIndirect, Signed_Shift_Counts); }

TEST_F(SignedShiftRight, ArithmeticForms)
{
    // A word by 1 into itself: one arithmetic shift of the variable.
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "1", 0, "NW1"}), Asm({"asr.w nw1"}));
    // A byte by a byte: both widened by their sign... the shift arithmetic.
    const std::vector<std::string> bbw = Lines("BBW", {"NB1", 0, "NB2", 0, "NW3"});
    ASSERT_GE(bbw.size(), 2u);
    EXPECT_EQ(bbw[bbw.size() - 2], "    asr.w w1,w0,w0");
    // A dword by 16 into a byte: the high word, arithmetic by 0.
    const std::vector<std::string> dcb = Lines("DCB", {"ND1", 0, "20", 0, "NW3"});
    ASSERT_GE(dcb.size(), 2u);
    EXPECT_EQ(dcb[1], "    asr.w w0,#4,w0");
}

TEST_F(SignedShiftLeft, MembersAreRegisteredByName)
{
    Reset_Generator_Registry();
    for (const TSignatureText& s : Integer_Signatures_125()) {
        const std::string tail(s.begin(), s.end());
        EXPECT_NE(Find_Generator("Signed_integer_shiftleft_" + tail), nullptr) << tail;
        EXPECT_NE(Find_Generator("Signed_integer_shiftright_" + tail), nullptr) << tail;
    }
    EXPECT_TRUE(Integer_Unit_Is_Sound(Signed_integer_shiftleft_Unit));
    EXPECT_TRUE(Integer_Unit_Is_Sound(Signed_integer_shiftright_Unit));
}

}  // namespace
