// The operands of a comparison: kind letters by type, the condition unit's
// temporaries, and the type of an expression operand.
#include "compiler/control/condition_operands.h"
#include "compiler/operations/integer_addition.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "tests/compare/compare_support.h"

using namespace cmptest;

namespace {

// Checks the steps that turn a comparison's operands into what the members can take: a letter for
// the type, a named temporary, and a result type for an operand that is itself an expression. The
// first three tests look at returned values and declared names; the temporaries depend on the
// global pass number and stack depth, which are set before each call. The last test writes real
// code for a sum and a comparison and runs it in the simulator.
class ConditionOperands : public CompareTest {};

TEST_F(ConditionOperands, KindLettersByType)
{
    // An array gives the letter of its element, and both constant types share C. A type without a
    // letter, here tcQword, gives 0.
    const std::pair<uint32_t, char> cases[] = {
        {tcByte, 'B'},  {tcByteArray, 'B'},   {tcWord, 'W'},   {tcWordArray, 'W'}, {tcDword, 'D'},   {tcDwordArray, 'D'},
        {tcFloat, 'F'}, {tcFloatArray, 'F'},  {tcDouble, 'X'}, {tcBit, 'T'},       {tcIntConst, 'C'}, {tcFloatConst, 'C'},
        {tcQuotedString, 'Q'}, {tcString, 'Z'}, {tcLabel, 'L'}, {tcQword, 0}};
    for (const auto& [type, kind] : cases) EXPECT_EQ(Condition_Kind_Of(type), kind) << type;
}

TEST_F(ConditionOperands, TemporariesKeepTheDepth)
{
    // The depth becomes the number in the name. Type 0 gets two bytes, the name and its H, so HH
    // must be missing.
    VarStackDepth = 4;
    PassNumber = 2;
    EXPECT_EQ(Make_Temp_Var(0), "KRM_VAR4");
    EXPECT_EQ(VarStackDepth, 4);
    EXPECT_TRUE(Lookup_Named_Var(0, "KRM_VAR4"));
    EXPECT_TRUE(Lookup_Named_Var(0, "KRM_VAR4H"));
    EXPECT_FALSE(Lookup_Named_Var(0, "KRM_VAR4HH"));
    VarStackDepth = 5;
    EXPECT_EQ(Make_Temp_Var(tcDouble), "KRM_VAR5");
    // The eight bytes of a double, as the variable stack declares them.
    EXPECT_TRUE(Lookup_Named_Var(0, "KRM_VAR5HHHHHHH"));
    // Pass 3 still returns the name but declares nothing. The depth is a new one, so that a name
    // declared in pass 2 cannot answer the lookup.
    PassNumber = 3;
    VarStackDepth = 6;
    EXPECT_EQ(Make_Temp_Var(tcDword), "KRM_VAR6");
    EXPECT_FALSE(Lookup_Named_Var(0, "KRM_VAR6"));
    EXPECT_EQ(VarStackDepth, 6);
}

TEST_F(ConditionOperands, ExpressionTypes)
{
    struct TCase {
        uint32_t Slot, Left;
        bool X, F, D;
        uint32_t Type;
        char Kind;
    };
    // X wins over F, and F over D. With no flag set, slot 2 widens the left type: a word gives a
    // dword, a byte or a bit gives a word.
    const TCase cases[] = {
        {1, tcWord, true, true, true, tcDouble, 'X'}, {1, tcWord, false, true, true, tcFloat, 'F'},
        {1, tcWord, false, false, true, tcDword, 'D'}, {1, tcByte, false, false, false, tcWord, 'W'},
        {2, tcBit, false, false, false, tcWord, 'W'},  {2, tcByte, false, false, false, tcWord, 'W'},
        {2, tcWord, false, false, false, tcDword, 'D'}, {2, tcDword, false, false, false, tcDword, 'D'},
        {2, tcFloat, false, false, false, tcFloat, 'F'}, {2, tcDouble, false, false, false, tcDouble, 'X'},
        {2, tcString, false, false, false, tcWord, 'W'},
    };
    for (const TCase& c : cases) {
        const TExpressionOperandType t = Expression_Operand_Type(c.Slot, c.Left, c.X, c.F, c.D);
        EXPECT_EQ(t.TypeCode, c.Type) << c.Slot << " " << c.Left;
        EXPECT_EQ(t.Kind, c.Kind) << c.Slot << " " << c.Left;
    }
}

// A bit compared with B1 + B2 = 256: computed as a word it is no bit value;
// as a byte it would read 0 and equal a clear bit.
TEST_F(ConditionOperands, AnExpressionBesideABitKeepsItsWidth)
{
    const TExpressionOperandType t = Expression_Operand_Type(2, tcBit, false, false, false);
    ASSERT_EQ(t.Kind, 'W');
    // The sum is stored in NW3 before the comparison reads it there. The label is empty because a
    // truth value does not jump.
    std::vector<std::string> lines = Lines_Of([] {
        Integer_addition("BBW", {"NB1", 0, "NB2", 0, "NW3", 0});
        Run_Compare_Member("BOOL_CMPEQ__BI__WD", {"NT1", 2, "NW3", 0, ""});
    });
    const sim24::Machine m = codetest::Run_Program(exprtest::Sim_Options(), exprtest::Program_Of(lines), lines,
                                                   [](sim24::Machine& s) {
                                                       exprtest::Write_Value(s, 0x901, 1, 200);
                                                       exprtest::Write_Value(s, 0x902, 1, 56);
                                                       exprtest::Write_Value(s, 0x918, 1, 0);
                                                   });
    EXPECT_EQ(m.w(0), 0);
}

}  // namespace
