// The lines of signed members at the bounds of their sequences, their
// listing comments along a chain of members, and the range warning.
#include "compiler/commands/declare_settings.h"
#include "compiler/compare/compare_families.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "tests/compare/compare_support.h"

using namespace cmptest;

namespace {

using TLines = std::vector<std::string>;

// Want holds the complete output, compared as a whole, so an empty list asserts that the member
// writes nothing at all.
struct TLinesCase {
    const char* Name;
    const char* Left;
    const char* Right;
    TLines Want;
};

// Pins the exact instructions per operand and constant, so a change that still compares correctly
// but picks another sequence fails here.
TEST_F(CompareTest, SignedMembersWriteTheirSequences)
{
    // Bounds choose the sequence. A signed byte ends at 127, so NB1 < 128 is a plain goto and NB1
    // = 200 writes nothing. NW1 >= 1 is compared as > 0, and ND1 >= 65536 as > 65535, which gives
    // the words 65535 and 0. With the constant on the left the test turns round: 5 < WREG3
    // subtracts 5 from w3 and branches on gt. Comparing with -7 adds 7, and -40 is loaded as 65536
    // - 40 = 65496. Against 0 the sign bit alone decides: bit 15 of nw1, or bit 7 of nw1h.
    const std::vector<TLinesCase> cases = {
        {"SCMPEQ__BT__NM__DS", "NB1", "-1", Asm({"inc.b nb1,wreg", "bra z,l_true"})},
        {"SCMPEQ__BT__NM__DS", "NB1", "-128", Asm({"mov.b #128,w0", "sub.b nb1,wreg", "bra z,l_true"})},
        {"SCMPEQ__BT__NM__DS", "NB1", "0", Asm({"cp0.b nb1", "bra z,l_true"})},
        {"SCMPEQ__BT__NM__DS", "NB1", "200", {}},
        {"SCMPNE__BT__NM__DS", "NB1", "-129", Asm({"goto l_true"})},
        {"SCMPNE__BT__NM__DS", "NB1", "-1", Asm({"setm.b wreg0", "cp.b nb1", "bra nz,l_true"})},
        {"SCMPLT__NM__BT__DS", "5", "WREG3", Asm({"sub.b w3,#5,[w15]", "bra gt,l_true"})},
        {"SCMPLT__NM__BT__DS", "100", "WREG0", Asm({"mov.b #100,w1", "sub.b w0,w1,[w15]", "bra gt,l_true"})},
        {"SCMPLT__NM__BT__DS", "-7", "NB1", Asm({"mov.b nb1,wreg", "add.b w0,#7,[w15]", "bra gt,l_true"})},
        {"SCMPLT__BT__NM__DS", "NB1", "1", Asm({"cp0.b nb1", "bra le,l_true"})},
        {"SCMPLT__BT__NM__DS", "NB1", "128", Asm({"goto l_true"})},
        {"SCMPLE__NM__WD__DS", "0", "NW1", Asm({"btss.w nw1,#15", "goto l_true"})},
        {"SCMPGE__WD__NM__DS", "NW1", "1", Asm({"mov.w nw1,w0", "sub.w w0,#0,[w15]", "bra gt,l_true"})},
        {"SCMPGE__WD__NM__DS", "NW1", "-40", Asm({"mov.w nw1,w1", "mov.w #65496,w0", "sub.w w1,w0,[w15]", "bra ge,l_true"})},
        {"SCMPGE__WD__NM__DS", "NW1", "0", Asm({"btss.b nw1h,#7", "goto l_true"})},
        {"SCMPGE__NM__DW__DS", "-1", "ND1", Asm({"btsc.b nd1hhh,#7", "goto l_true"})},
        {"SCMPGE__DW__NM__DS", "ND1", "65536",
         Asm({"mov.w nd1,w2", "mov.w nd1hh,w3", "mov.w #65535,w0", "mov.w #0,w1", "sub.w w2,w0,[w15]", "subb.w w3,w1,[w15]",
              "bra gt,l_true"})},
        {"SCMPGT__NM__DW__DS", "1", "ND1",
         Asm({"mov.w nd1,w0", "mov.w nd1hh,w1", "sub.w w0,#0,[w15]", "subb.w w1,#0,[w15]", "bra le,l_true"})},
        {"SCMPLE__BT__BT__DS", "NB1", "NB1", Asm({"goto l_true"})},
        {"SCMPGE__BT__BT__DS", "NB1", "NB1", TLines{"    mov.b nb1,wreg", "    mov.b w0,w1", "    mov.b nb1,wreg",
                                                     "sub.b w1,w0,[w15]", "    bra ge,l_true"}},
        {"bool_scmple__BT__BT", "NB2", "NB2", Asm({"mov.w #1,w0"})},
        {"bool_scmpgt__BT__BT", "NB2", "NB2", Asm({"mov.w #0,w0"})},
        {"bool_scmplt__BT__NM", "NB1", "-129", Asm({"mov.w #0,w0"})},
        {"bool_scmpeq__BT__NM", "NB1", "-1",
         Asm({"mov.b nb1,wreg", "xor.b #255,w0", "mov.w #1,w0", "btss.b status,#1", "mov.w #0,w0"})},
        {"bool_scmpeq__BT__NM", "NB1", "200", Asm({"mov.w #0,w0"})},
        {"bool_scmpne__BT__NM", "NB1", "0", Asm({"mov.w #0,w0", "mov.b nb1", "btss.b status,#1", "mov.w #1,w0"})},
    };
    for (const TLinesCase& c : cases) {
        // The truth value members are told by their lower-case "bool" prefix; they leave 0 or 1 in
        // w0 and take no label, so theirs is passed empty.
        const bool truth = std::string_view(c.Name).starts_with("bool");
        const TLines lines = Lines(c.Name, {c.Left, 0, c.Right, 0, truth ? "" : "l_true"});
        EXPECT_EQ(lines, c.Want) << c.Name << " " << c.Left << "," << c.Right << "\n" << Join(lines);
    }
}

TEST_F(CompareTest, SignedCommentsFollowTheChain)
{
    // Turns on the comment lines that each member writes ahead of its code; the indexes below
    // count on them.
    DeclareSettings.SHOW_EXPRESSION_PARTS = 1;
    // The listing shows only the low byte, 300 - 256 = 44, but the outcome comes from the full
    // 300: no byte equals it, so the result is the constant 1. Deciding on 44 would need a real
    // comparison.
    EXPECT_EQ(Lines("bool_scmpne__BT__NM", {"NB1", 0, "300", 0, ""}),
              (TLines{"; bool_scmpne__bt__nm nb1,44", "    mov.w #1,w0"}));
    // Greater is written as less with the operands exchanged, and both members leave a comment,
    // the called one first.
    const TLines gt = Lines("SCMPGT__BT__BT__DS", {"NB1", 0, "NB2", 0, "l_true"});
    ASSERT_GE(gt.size(), 2u);
    EXPECT_EQ(gt[0], "; scmpgt__bt__bt__ds nb1,nb2,l_true");
    EXPECT_EQ(gt[1], "; scmplt__bt__bt__ds nb2,nb1,l_true");
    const TLines le = Lines("bool_scmple__WD__NM", {"NW1", 0, "5", 0, ""});
    ASSERT_GE(le.size(), 2u);
    EXPECT_EQ(le[0], "; bool_scmple__wd__nm nw1,5");
    EXPECT_EQ(le[1], "; scmple__wd__nm__ds nw1,5,1f");
    // The fall-through path loads 0, and its branch to $+4 steps over the one instruction at $+2.
    // The jump member lands on 1: and loads 1 instead.
    EXPECT_EQ(TLines(le.end() - 4, le.end()), (TLines{"    mov.w #0,w0", "    bra $+4", "1:", "    mov.w #1,w0"}));
    // The bit number 3 must move together with nt2 when the operands change sides.
    const TLines bit = Lines("SCMPLT__BI__BT__DS", {"NT2", 3, "NB1", 0, "l_true"});
    ASSERT_GE(bit.size(), 2u);
    EXPECT_EQ(bit[1], "; scmpgt__bt__bi__ds nb1,nt2,3,l_true");
}

// The range warning in pass 3 only, and not with warnings off; the
// outcome is written either way.
TEST_F(CompareTest, SignedRangeWarningsInPassThree)
{
    const std::string text = "Comparison will always be false because of variable type overload";
    for (int pass : {2, 3, 4}) {
        PassNumber = pass;
        // Messages gather in a shared list, so without clearing it the warning of pass 3 would
        // still be found in pass 4.
        MessageLines.clear();
        // 40000 is above 32767, the largest signed word, so no value of NW1 can make this true.
        Lines("SCMPLT__NM__WD__DS", {"40000", 0, "NW1", 0, "l_true"});
        const bool warned = std::any_of(MessageLines.begin(), MessageLines.end(),
                                        [&](const std::string& m) { return m.find(text) != std::string::npos; });
        EXPECT_EQ(warned, pass == 3) << pass;
    }
    PassNumber = 3;
    // Pass 3 is the one pass that warned above, so silence here can only come from this switch.
    WarningsEnabled = 0;
    MessageLines.clear();
    Lines("SCMPLT__NM__WD__DS", {"40000", 0, "NW1", 0, "l_true"});
    EXPECT_TRUE(MessageLines.empty());
    // Puts the global switch back on. A failed EXPECT does not leave the test, so this line is
    // still reached after one.
    WarningsEnabled = 1;
}

}  // namespace
