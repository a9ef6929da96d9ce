// The comparison codes and the dispatcher: the 606 codes and no others, the
// member each code and mode select, negative constants with their
// reminder, unknown codes, members not built yet, and the mode that
// Compile_Comparison chooses.
#include "compiler/commands/declare_settings.h"
#include "compiler/control/comparison_dispatch.h"
#include "compiler/control/condition_state.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "tests/compare/compare_support.h"

using namespace cmptest;

namespace {

// Drives the dispatcher by code and mode, and mostly compares what it writes with the lines of the
// member called directly. Operator, operand kinds, sign and texts travel in globals, so a test
// sets them before it dispatches and SetUp puts the sign, the reminders and the messages back to a
// known start. The registry is reset before and after each test because one test puts recorders in
// the place of members.
class Dispatch : public CompareTest {
protected:
    void SetUp() override
    {
        CompareTest::SetUp();
        Reset_Generator_Registry();
        MessageLines.clear();
        OperandSignChar = ' ';
        RemindersEnabled = true;
    }
    void TearDown() override
    {
        Reset_Generator_Registry();
        CompareTest::TearDown();
    }
    // The kinds and operator of a code set as the grammar sets them.
    void Set_Code(const std::string& op, const std::string& left, const std::string& right)
    {
        // Slot 1 is the left operand and slot 2 the right one. The code passed to the dispatcher
        // is a separate argument, so a test has to keep the two in step.
        ComparisonOperator = op;
        ConditionOperandKind[1] = left;
        ConditionOperandKind[2] = right;
    }
    std::vector<std::string> Dispatched(int32_t mode, const std::string& code, const std::string& l, uint32_t lb,
                                        const std::string& r, uint32_t rb)
    {
        // L1 is passed in every mode; a truth-value member still gets an empty label.
        return Lines_Of([&] { Dispatch_Comparison(mode, code, l, lb, r, rb, "L1"); });
    }
};

TEST_F(Dispatch, ExactlyThe606Codes)
{
    const std::string_view prefixes[] = {"", "S"};
    const std::string_view relations[] = {"E", "NE", "G", "L", "GE", "LE", "X", "EQ", "GT"};
    const std::string_view letters = "BCTWDFXZQLA";
    int known = 0;
    // No spelling comes up twice in these loops, so the sum counts distinct codes. 606 is what
    // seven letters (B, T, W, D, F, X, C) on both sides give with six relations, unsigned and
    // signed, 7 * 7 * 6 * 2 = 588, plus E and NE over nine pairs of Z, C, Q and L, 18.
    for (std::string_view s : prefixes)
        for (std::string_view r : relations)
            for (char a : letters)
                for (char b : letters)
                    known += Is_Known_Comparison_Code(std::string(s) + std::string(r) + a + b);
    EXPECT_EQ(known, 606);
    for (const char* code : {"EZC", "ECZ", "NEZZ", "EZQ", "EQZ", "EZL", "ELZ", "ELQ", "NEQL", "SLXX", "ECC", "SGEFX"})
        EXPECT_TRUE(Is_Known_Comparison_Code(code)) << code;
    // Strings have no order and no signed form, and do not compare with a byte; two codes or two
    // labels do not compare with each other. Texts too short to hold a relation and two letters
    // are refused as well.
    for (const char* code : {"GZZ", "SEZZ", "EZB", "EQQ", "ELL", "EQC", "ECL", "GEZQ", "", "E", "EB"})
        EXPECT_FALSE(Is_Known_Comparison_Code(code)) << code;
}

TEST_F(Dispatch, MembersByCodeAndMode)
{
    struct TCase {
        const char* Code;
        const char* True;
        const char* False;
        const char* Bool;
    };
    // The member for a false jump has the opposite relation: E and NE, G and LE, GE and L. The
    // names are compared with their case, which follows no single rule: NEBF pairs a lower-case
    // cmpne with an upper-case CMPEQ.
    const TCase cases[] = {
        {"EBC", "CMPEQ__BT__NM__DS", "CMPNE__BT__NM__DS", "BOOL_CMPEQ__BT__NM"},
        {"ETC", "CMPEQ__BI__NM__DS", "CMPNE__BI__NM__DS", "BOOL_CMPEQ__BI__NM"},
        {"GWC", "CMPGT__WD__NM__DS", "CMPLE__WD__NM__DS", "BOOL_CMPGT__WD__NM"},
        {"GFC", "cmpgt__FL__NM__DS", "cmple__FL__NM__DS", "bool_cmpgt__FL__NM__DS"},
        {"NEBF", "cmpne__BT__FL__DS", "CMPEQ__BT__FL__DS", "bool_cmpne__BT__FL__DS"},
        {"NETF", "CMPNE__BI__FL__DS", "CMPEQ__BI__FL__DS", "bool_cmpne__BI__FL__DS"},
        {"SGWB", "SCMPGT__WD__BT__DS", "SCMPLE__WD__BT__DS", "bool_scmpgt__WD__BT"},
        {"SGEWW", "SCMPGE__WD__WD__DS", "SCMPLT__WD__WD__DS", "BOOL_SCMPGE__WD__WD"},
        {"SGEFW", "scmpge__FL__WD__DS", "scmplt__FL__WD__DS", "bool_scmpge__FL__WD__DS"},
        {"SEBF", "SCMPEQ__BT__FL__DS", "scmpne__BT__FL__DS", "bool_scmpeq__BT__FL__DS"},
        {"LEXW", "cmple_double_word", "cmpgt_double_word", "bool_cmple_double_word"},
        {"SGEFX", "scmpge_float_double", "scmplt_float_double", "bool_scmpge_float_double"},
        {"EZQ", "cmpeq_string_code", "cmpne_string_code", "bool_cmpeq_string_code"},
        {"ECZ", "cmpeq_string_num", "cmpne_string_num", "bool_cmpeq_string_num"},
        {"NELQ", "cmpne_label_code", "cmpeq_label_code", "bool_cmpne_label_code"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Comparison_Member_Name(c.Code, cmJumpIfTrue), c.True) << c.Code;
        // Mode 0 selects the same member as a jump if true.
        EXPECT_EQ(Comparison_Member_Name(c.Code, 0), c.True) << c.Code;
        EXPECT_EQ(Comparison_Member_Name(c.Code, cmJumpIfFalse), c.False) << c.Code;
        EXPECT_EQ(Comparison_Member_Name(c.Code, cmBool), c.Bool) << c.Code;
    }
}

// The dispatcher calls the member with the operands in its order: the
// lines are the member's own.
TEST_F(Dispatch, CallsTheMemberWithItsOperands)
{
    Set_Code("E", "B", "C");
    EXPECT_EQ(Dispatched(cmJumpIfFalse, "EBC", "NB1", 0, "5", 0), Lines("CMPNE__BT__NM__DS", {"NB1", 0, "5", 0, "L1"}));
    EXPECT_EQ(Dispatched(cmJumpIfTrue, "EBC", "NB1", 0, "5", 0), Lines("CMPEQ__BT__NM__DS", {"NB1", 0, "5", 0, "L1"}));
    EXPECT_EQ(Dispatched(cmBool, "EBC", "NB1", 0, "5", 0), Lines("BOOL_CMPEQ__BT__NM", {"NB1", 0, "5", 0, ""}));
    Set_Code("E", "T", "T");
    // The bit number 0x103 reaches the member as 3, while 5 passes unchanged.
    EXPECT_EQ(Dispatched(cmJumpIfTrue, "ETT", "NT1", 0x103, "NB1", 5),
              Lines("CMPEQ__BI__BI__DS", {"NT1", 3, "NB1", 5, "L1"}));
    // After a dispatch the slot is back at 1 and both texts are a single space, so nothing of this
    // comparison is left for the next one.
    EXPECT_EQ(ConditionOperandSlot, 1);
    EXPECT_EQ(ConditionOperandText[1], " ");
    EXPECT_EQ(ConditionOperandText[2], " ");
}

TEST_F(Dispatch, NegativeConstants)
{
    // With the parts shown, the first line lists the operands as the member got them, which is
    // where the negated constant can be read.
    DeclareSettings.SHOW_EXPRESSION_PARTS = 1;
    Set_Code("G", "W", "C");
    // A dispatch does not clear the sign: the later calls of this test negate again without
    // setting it.
    OperandSignChar = '-';
    const std::vector<std::string> lines = Dispatched(cmJumpIfFalse, "GWC", "NW1", 0, "5", 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "; cmple__wd__nm__ds nw1,-5,l1");
    ASSERT_EQ(MessageLines.size(), 1u);
    EXPECT_NE(MessageLines[0].find("Sign comparison on an unsigned variable. Two's compliment values will be operated on"),
              std::string::npos);
    // Equality: the same reminder (65531 equals -5).
    MessageLines.clear();
    Set_Code("E", "W", "C");
    EXPECT_EQ(Dispatched(cmJumpIfTrue, "EWC", "NW1", 0, "5", 0).front(), "; cmpeq__wd__nm__ds nw1,-5,l1");
    ASSERT_EQ(MessageLines.size(), 1u);
    EXPECT_NE(MessageLines[0].find("Sign comparison on an unsigned variable"), std::string::npos);
    MessageLines.clear();
    // Signed: no reminder.
    Set_Code("SG", "W", "C");
    Dispatched(cmJumpIfTrue, "SGWC", "NW1", 0, "5", 0);
    EXPECT_TRUE(MessageLines.empty());
    // A constant on the left is negated the same way; a text that reads -5 gives 5.
    Set_Code("L", "C", "B");
    EXPECT_EQ(Dispatched(cmJumpIfTrue, "LCB", "-5", 0, "NB1", 0).front(), "; cmplt__nm__bt__ds 5,nb1,l1");
    // $10 is hexadecimal: 16 is negated and written in decimal.
    EXPECT_EQ(Dispatched(cmJumpIfTrue, "LCB", "$10", 0, "NB1", 0).front(), "; cmplt__nm__bt__ds -16,nb1,l1");
}

// A float or double keeps the fraction and gets one minus; a String the
// negated integer text; the member sees the texts through the registry.
TEST_F(Dispatch, NegativeConstantsBesideFloatsAndStrings)
{
    // Static, so that the recorder can reach it without a capture. It outlives the test and is
    // therefore cleared first.
    static std::vector<std::string> seen;
    seen.clear();
    const auto record = [](std::string_view, const TGeneratorOperands& o) { seen = {o.Texts[0], o.Texts[1], o.Texts[2]}; };
    // A recorder registered under a member's name is called in its place, so the test sees the
    // operand texts themselves and no lines.
    Register_Generator({"cmpgt__FL__NM__DS", record, {'s', 's', 's'}});
    Register_Generator({"cmpeq_string_num", record, {'s', 's', 's'}});
    OperandSignChar = '-';
    Set_Code("G", "F", "C");
    Dispatch_Comparison(cmJumpIfTrue, "GFC", "FD1", 0, "1.5", 0, "L1");
    EXPECT_EQ(seen, (std::vector<std::string>{"FD1", "-1.5", "L1"}));
    // The minus is not doubled and not taken away, unlike beside a byte, where -5 turned into 5.
    Dispatch_Comparison(cmJumpIfTrue, "GFC", "FD1", 0, "-1.5", 0, "L1");
    EXPECT_EQ(seen, (std::vector<std::string>{"FD1", "-1.5", "L1"}));
    EXPECT_TRUE(MessageLines.empty());
    // ECZ: the String first.
    Set_Code("E", "C", "Z");
    // Equality reads the same from both sides, so the operands can change places while the
    // relation stays.
    Dispatch_Comparison(cmJumpIfTrue, "ECZ", "65", 0, "S1", 0, "L1");
    EXPECT_EQ(seen, (std::vector<std::string>{"S1", "-65", "L1"}));
}

TEST_F(Dispatch, UnknownCodesAndDoubleMembers)
{
    PassNumber = 3;
    for (const char* code : {"GZZ", "SEZZ", "EZB", "EQQ"}) {
        MessageLines.clear();
        // Each code starts as a line without an error, so that the single message expected below
        // is its own.
        LineHasError = false;
        ErrorCount = 0;
        // Set away from 1 to show that the slot also returns to 1 when no member is found.
        ConditionOperandSlot = 2;
        EXPECT_EQ(Dispatched(cmJumpIfTrue, code, "A", 0, "B", 0), Asm({})) << code;
        ASSERT_EQ(MessageLines.size(), 1u) << code;
        EXPECT_NE(MessageLines[0].find("Unknown or Unsupported Comparison"), std::string::npos) << MessageLines[0];
        EXPECT_EQ(ConditionOperandSlot, 1);
    }
    // Every numeric code has its member: a double comparison compiles.
    MessageLines.clear();
    LineHasError = false;
    PassNumber = 4;
    Set_Code("SE", "X", "X");
    const std::vector<std::string> doubles = Dispatched(cmJumpIfTrue, "SEXX", "NB1", 0, "NB2", 0);
    EXPECT_TRUE(MessageLines.empty());
    // Doubles are compared by a call of the support library's equality routine, not by inline
    // instructions.
    EXPECT_NE(std::find(doubles.begin(), doubles.end(), "    call ___eqdf2"), doubles.end()) << Join(doubles);
}

TEST_F(Dispatch, CompileComparisonChoosesTheMode)
{
    // Sets everything the choice of mode depends on. The texts are set again for each call because
    // the dispatch before has blanked them.
    const auto compiled = [&](const char* token, uint8_t count, uint8_t notFlag, uint8_t jumpIfTrue) {
        Set_Code("E", "B", "C");
        ConditionOperandText[1] = "NB1";
        ConditionOperandText[2] = "7";
        ConditionToken = token;
        ComparisonCount = count;
        ConditionNotFlag = notFlag;
        JumpIfTrueFlag = jumpIfTrue;
        // Joins the operator and the two kinds: E, B and C give EBC.
        Build_Comparison_Code();
        EXPECT_EQ(ComparisonCode, "EBC");
        return Lines_Of([&] { Compile_Comparison(ComparisonCode, "L1"); });
    };
    // A name that begins with B is a truth value here and takes no label.
    const auto member = [&](const char* name) { return Lines(name, {"NB1", 0, "7", 0, name[0] == 'B' ? "" : "L1"}); };
    // A lone comparison before THEN can jump directly, on the opposite relation unless the flag
    // asks for a jump if true. An AND, a second comparison or a NOT needs the answer as a value in
    // W0, and the NOT does so even with the jump flag set.
    EXPECT_EQ(compiled("THEN", 1, 0, 0), member("CMPNE__BT__NM__DS"));
    EXPECT_EQ(compiled("THEN", 1, 0, 1), member("CMPEQ__BT__NM__DS"));
    EXPECT_EQ(compiled("AND", 1, 0, 0), member("BOOL_CMPEQ__BT__NM"));
    EXPECT_EQ(compiled("THEN", 2, 0, 0), member("BOOL_CMPEQ__BT__NM"));
    EXPECT_EQ(compiled("THEN", 1, 1, 1), member("BOOL_CMPEQ__BT__NM"));
}

}  // namespace
