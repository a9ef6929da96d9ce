// The shift units: every signature against the host's shifts in the
// simulator (counts at and beyond the width included, constant and
// variable), operands near, far, in registers, in place and mixed; the W0
// destination of the float generators; the lines of the special forms;
// the refusal of bit operands.
#include <algorithm>

#include "compiler/emit/constant_loads.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_shiftleft.h"
#include "compiler/operations/integer_shiftright.h"
#include "compiler/text/globals.h"
#include "tests/arithmetic/arith_support.h"

using namespace arith;
using exprtest::Asm;
using exprtest::Lines_Of;

namespace {

const std::vector<std::string> Shift_Constants = {"0",  "1",  "2",   "7",   "8",    "15",    "16",    "17",     "24",
                                            "31", "32", "33",  "255", "256",  "1000",  "65535", "65536",  "100000",
                                            "-1"};

// Variable counts: 0, 1, 8, 15, 16, 24, 31, 32, 33, 255 and, for a word
// count, beyond a byte and beyond 32767.
const std::vector<uint32_t> Shift_Counts = {0, 1, 7, 8, 15, 16, 24, 31, 32, 33, 255, 256, 40000};

bool Has_Bit_Operand(std::string_view s) { return s[0] == 'T' || s[1] == 'T'; }

// A count of 32 or more shifts every bit out.
std::optional<uint32_t> Shift_Host(bool left, uint32_t l, uint32_t n)
{
    if (n >= 32) return 0u;
    return left ? l << n : l >> n;
}

template <bool Left>
class Shift : public ArithmeticTest {
protected:
    void SetUp() override
    {
        ArithmeticTest::SetUp();
        Run = Left ? Integer_shiftleft : Integer_shiftright;
        RightValues = Shift_Counts;
        Host = [this](std::string_view s, uint32_t l, uint32_t r) -> std::optional<uint32_t> {
            if (!Left && (s == "BTD" || s == "WTD")) return std::nullopt;
            if (s[0] == 'C' && s[1] == 'C') return Host_Constant_Fold(Left ? '<' : '>', Current.Left, Current.Right);
            return Shift_Host(Left, l, r);
        };
        Refused = [](std::string_view s, const std::string&, const std::string&) {
            return Has_Bit_Operand(s) && s != "BTD" && s != "WTD";
        };
    }

    void Check_W0_Destination()
    {
        for (const std::string s : {"BBW", "BCW", "BWW", "BDW", "CWW", "WBW", "WCW", "WWW", "CCD", "CDD", "WDD",
                                    "DBD", "DCD", "DWD", "DDD"})
            for (const std::string c : {"1", "9", "20"})
                for (TPlace place : {plNear, plFar, plRegister}) {
                    arith::TOperand left = Operand_At(s[0], place, 0), right = Operand_At(s[1], place, 1);
                    if (s[0] == 'C') left.Text = "305419896";
                    if (s[1] == 'C') right.Text = c;
                    for (const std::string& f : Check(s, left, right, {"WREG0"})) ADD_FAILURE() << f;
                }
    }
};

using ShiftLeft = Shift<true>;
using ShiftRight = Shift<false>;

ARITHMETIC_GRID_TESTS(ShiftLeft, Signatures_125(), Shift_Constants)
ARITHMETIC_GRID_TESTS(ShiftRight, Signatures_125(), Shift_Constants)

// Indirect operands ("[W11]" ...) in the members without a dword: a dword's
// parts have no names through a pointer.
TEST_F(ShiftLeft, EverySignatureWithIndirectOperands) { Check_All_At(Signatures_64(), plIndirect, Shift_Constants); }
TEST_F(ShiftRight, EverySignatureWithIndirectOperands) { Check_All_At(Signatures_64(), plIndirect, Shift_Constants); }
TEST_F(ShiftLeft, IntoW0) { Check_W0_Destination(); }
TEST_F(ShiftRight, IntoW0) { Check_W0_Destination(); }

TEST_F(ShiftLeft, Lines)
{
    // WREG5 = WREG3 << 4 is one instruction.
    EXPECT_EQ(Lines("WCW", {"WREG3", 0, "4", 0, "WREG5"}), Asm({"sl.w w3,#4,w5"}));
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "0", 0, "NB1"}), Asm({}));
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "1", 0, "NB1"}), Asm({"sl.b nb1"}));
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "1", 0, "NW1"}), Asm({"sl.w nw1"}));
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "8", 0, "NB2"}), Lines_Of([] { Load_Byte_Constant("0", "NB2"); }));
    EXPECT_EQ(Lines("DCD", {"WREG8", 0, "1", 0, "WREG8"}), Asm({"add.w w8,w8,w8", "addc.w w9,w9,w9"}));
    // The register-count shift writes a register only: an indirect
    // destination is stored from W0.
    const std::vector<std::string> indirect = Lines("BBW", {"NB1", 0, "NB2", 0, "[W4]", 0});
    ASSERT_FALSE(indirect.empty());
    EXPECT_EQ(indirect.back(), "    mov.w w0,[w4]");
    // D = D << B: the count into W2, the value into W0:W1, then the loop.
    const std::vector<std::string> lines = Lines("DBD", {"ND1", 0, "NB1", 0, "ND1"});
    const std::vector<std::string> loop = {"1:", "    dec.w w2,w2", "    bra n,2f", "    add.w w0,w0,w0",
                                           "    addc.w w1,w1,w1", "    bra 1b", "2:"};
    EXPECT_NE(std::search(lines.begin(), lines.end(), loop.begin(), loop.end()), lines.end()) << exprtest::Join(lines);
}

TEST_F(ShiftRight, Lines)
{
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "2", 0, "NB1"}), Asm({"lsr.b nb1", "lsr.b nb1"}));
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "2", 0, "NW1"}), Asm({"lsr.w nw1", "lsr.w nw1"}));
    EXPECT_EQ(Lines("WCW", {"WREG4", 0, "2", 0, "WREG4"}), Asm({"lsr.w w4,#2,w4"}));
    EXPECT_EQ(Lines("DCD", {"WREG8", 0, "1", 0, "WREG8"}), Asm({"lsr.w w9,w9", "rrc.w w8,w8"}));
}

// A bit operand: the message once, in pass 3, and no code.
TEST_F(ShiftLeft, BitOperandsRefused)
{
    for (uint32_t pass = 2; pass <= 4; ++pass) {
        PassNumber = pass;
        LineHasError = false;
        ErrorCount = 0;
        EXPECT_TRUE(Lines("WTW", {"NW1", 0, "NT1", 3, "NW2", 0}).empty());
        EXPECT_EQ(ErrorCount, pass == 3 ? 1u : 0u);
    }
    PassNumber = 3;
    LineHasError = false;
    MessageLines.clear();
    Integer_shiftright("TBA", {"NT1", 3, "NB1", 0, "", 0});
    ASSERT_EQ(MessageLines.size(), 1u);
    EXPECT_NE(MessageLines[0].find("Unsupported Shift Right operation"), std::string::npos);
    LineHasError = false;
    MessageLines.clear();
    Integer_shiftleft("BTW", {"NB1", 0, "NT1", 3, "NW1", 0});
    ASSERT_EQ(MessageLines.size(), 1u);
    EXPECT_NE(MessageLines[0].find("Unsupported Shift Left operation"), std::string::npos);
    PassNumber = 4;
    LineHasError = false;
}

TEST_F(ShiftRight, MembersAreRegisteredByName)
{
    Reset_Generator_Registry();
    for (const char* unit : {"Integer_shiftleft_", "Integer_shiftright_", "Integer_reversebits_", "Integer_dig_"})
        for (const TSignatureText& s : Integer_Signatures_125()) {
            const std::string name = unit + std::string(s.begin(), s.end());
            EXPECT_NE(Find_Generator(name), nullptr) << name;
        }
}

}  // namespace
