// The addition unit: every signature of the 125-member set against host
// arithmetic in the simulator, with its operands near, far and in working
// registers, and in place; the lines of the special forms; the unit's table
// check and the frame's.
#include <map>
#include <string_view>

#include "compiler/emit/constant_loads.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_addition.h"
#include "tests/arithmetic/arith_support.h"

using namespace arith;
using exprtest::Asm;
using exprtest::Lines_Of;

namespace {

const std::vector<std::string> Addition_Constants = {"0",    "1",     "2",     "31",    "32",         "40",
                                            "254",  "255",   "256",   "300",   "1023",       "1024",
                                            "2000", "65534", "65535", "65536", "2147483647", "4294967295",
                                            "-1"};

class IntegerAddition : public ArithmeticTest {
protected:
    void SetUp() override
    {
        ArithmeticTest::SetUp();
        Run = Integer_addition;
        Host = [](std::string_view, uint32_t l, uint32_t r) -> std::optional<uint32_t> { return l + r; };
        // Register operands in W4 to W7 too, where the other units keep
        // their scratch.
        Registers = {{6, 7, 14}, {4, 8, 12}, {"WREG10", "WREG11H", "WREG12"}};
    }
};

ARITHMETIC_GRID_TESTS(IntegerAddition, Signatures_125(), Addition_Constants)

// A bit and a constant into a word through a pointer (the sum is formed in
// W0: the pointer's word has no high byte of its own name).
TEST_F(IntegerAddition, BitAndConstantThroughAPointer) { Check_All_At({"CTW", "TCW"}, plIndirect, Addition_Constants); }

TEST_F(IntegerAddition, SpecialConstantsAndRegisterForms)
{
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "1", 0, "NB1"}), Asm({"inc.b nb1"}));
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "0", 0, "NB1"}), Asm({}));
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "0", 0, "NB2"}), Asm({"mov.b nb1,wreg", "mov.b wreg,nb2"}));
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "255", 0, "NB2"}), Asm({"dec.b nb1,wreg", "mov.b wreg,nb2"}));
    // 300 is 44 in a byte.
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "300", 0, "NB2"}), Lines("BCB", {"NB1", 0, "44", 0, "NB2"}));
    EXPECT_EQ(Lines("CWW", {"65535", 0, "NW1", 0, "NW1"}), Asm({"mov.w #65535,w0", "add.w nw1"}));
    // Adding 65535 to a register is a decrement: the word above the stack is
    // never used as scratch.
    EXPECT_EQ(Lines("CWW", {"65535", 0, "WREG5", 0, "WREG5"}), Asm({"dec.w w5,w5"}));
    EXPECT_EQ(Lines("CWW", {"65535", 0, "WREG5", 0, "WREG6"}), Asm({"dec.w w5,w6"}));
    EXPECT_EQ(Lines("CWW", {"5", 0, "WREG0", 0, "WREG0"}), Asm({"add.w #5,w0"}));
    EXPECT_EQ(Lines("CWW", {"2000", 0, "WREG0", 0, "WREG0"}), Asm({"mov.w #2000,w1", "add.w w0,w1,w0"}));
    // 40 is above the short literal of the three-operand add.
    EXPECT_EQ(Lines("BCW", {"NB1", 0, "40", 0, "WREG5"}), Asm({"mov.b nb1,wreg", "ze w0,w0", "add.w #40,w0", "mov.w w0,w5"}));
    EXPECT_EQ(Lines("CDD", {"31", 0, "WREG4", 0, "WREG8"}), Asm({"add.w w4,#31,w8", "addc.w w5,#0,w9"}));
    const std::vector<std::string> d32 = Lines("CDD", {"32", 0, "WREG4", 0, "WREG8"});
    ASSERT_FALSE(d32.empty());
    EXPECT_EQ(d32.front(), "    mov.w #32,w0");
    EXPECT_EQ(Lines("CCB", {"200", 0, "100", 0, "NB1"}), Lines_Of([] { Load_Byte_Constant("44", "NB1"); }));
    EXPECT_EQ(Lines("WWW", {"WREG4", 0, "WREG5", 0, "WREG6"}), Asm({"add.w w4,w5,w6"}));
}

// Every member is registered under its name and reached through the registry.
TEST_F(IntegerAddition, MembersAreRegisteredByName)
{
    Reset_Generator_Registry();
    for (const TSignatureText& s : Integer_Signatures_125()) {
        const std::string name = "Integer_addition_" + std::string(s.begin(), s.end());
        EXPECT_NE(Find_Generator(name), nullptr) << name;
    }
    TGeneratorOperands operands;
    operands.Texts = {"NB1", "1", "NB1"};
    EXPECT_EQ(Lines_Of([&] { EXPECT_TRUE(Call_Generator("Integer_addition_BCB", operands)); }), Asm({"inc.b nb1"}));
}

// The table check catches a missing signature, a doubled one, a forward to
// a member of other kinds and a loop of forwards.
constexpr void Nothing(const TIntegerMember&, const TIntegerOperands&) {}
constexpr TIntegerMember Looping[] = {{"BBA", {}, "BBA", fwSwap}};
constexpr TIntegerMember Doubled[] = {{"BBA", Nothing}, {"BBA", Nothing}};
constexpr TIntegerMember Unrelated[] = {{"BBA", {}, "WWA"}, {"WWA", Nothing}};
constexpr TIntegerMember Cycle[] = {{"WWA", {}, "BBA"}, {"BBA", {}, "BBA", fwSwap}};
static_assert(First_Bad_Integer_Row({"Integer_test", Looping, isNarrow64}) == 0);
static_assert(First_Bad_Integer_Row({"Integer_test", Doubled, isNarrow64}) == 1);
static_assert(First_Bad_Integer_Row({"Integer_test", Unrelated, isNarrow64}) == 0);
static_assert(First_Bad_Integer_Row({"Integer_test", Cycle, isNarrow64}) == 0);
constexpr TIntegerMember Lone[] = {{"BBA", Nothing}};
static_assert(First_Bad_Integer_Row({"Integer_test", Lone, isNarrow64}) == 1000 + 1);   // BBB is missing

TEST(IntegerFrame, SignatureSetsInListingOrder)
{
    const auto& set = Integer_Signatures_125();
    EXPECT_EQ(std::string(set[0].begin(), set[0].end()), "BBA");
    EXPECT_EQ(std::string(set[63].begin(), set[63].end()), "WWW");
    EXPECT_EQ(std::string(set[64].begin(), set[64].end()), "BDA");
    EXPECT_EQ(std::string(set[124].begin(), set[124].end()), "DDD");
    std::map<int, int> slots;
    for (const TSignatureText& s : set) ++slots[Integer_Signature_Slot(std::string_view(s.data(), 3))];
    EXPECT_EQ(slots.size(), 125u);
    EXPECT_EQ(slots.count(-1), 0u);
    EXPECT_TRUE(Integer_Unit_Is_Sound(Integer_addition_Unit));
}

TEST(IntegerFrame, ConstantTexts)
{
    EXPECT_EQ(Integer_Constant("300"), 300u);
    EXPECT_EQ(Integer_Constant("  -1"), 0xFFFFFFFFu);
    EXPECT_EQ(Integer_Constant("+7x"), 7u);
    EXPECT_EQ(Integer_Constant("4294967296"), 0u);
    EXPECT_EQ(Integer_Constant("4294967301"), 5u);
}

}  // namespace
