// The lines that the members write in the cases that their forms single
// out, the listing comments and forwards, the same-operand rule, the
// registry rows and the table check.
#include "compiler/commands/declare_settings.h"
#include "compiler/compare/compare_families.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/text/globals.h"
#include "compiler/text/line_list.h"
#include "tests/compare/compare_support.h"

using namespace cmptest;

namespace {

// Holds the members to their exact text, mostly for constants at the edges of a type, where a
// shorter form or no code at all is right. Jump members are called through Jump, truth values
// through Lines with an empty label, and an empty expectation means that the jump can never be
// taken. Two settings change the text: one adds the listing comments, the other replaces bit tests
// with optimiser markers. One test runs its lines in the simulator, one asks the real assembler,
// and the assertions at the end check the member table while compiling.
class MemberLines : public CompareTest {
protected:
    std::vector<std::string> Jump(std::string_view name, const std::string& l, const std::string& r)
    {
        // The zeros are bit numbers, which these operands do not use.
        return Lines(name, {l, 0, r, 0, "L1"});
    }
};

TEST_F(MemberLines, ListingCommentsAndTheTruthValueTail)
{
    DeclareSettings.SHOW_EXPRESSION_PARTS = 1;
    const std::vector<std::string> bit = Lines("CMPEQ__BT__BI__DS", {"B1", 0, "FLAGS", 3, "L1"});
    ASSERT_FALSE(bit.empty());
    // A bit operand is listed with its number and a byte without one, all in lower case.
    EXPECT_EQ(bit.front(), "; cmpeq__bt__bi__ds b1,flags,3,l1");
    const std::vector<std::string> truth = Lines("BOOL_CMPGT__BT__NM", {"NB1", 0, "100", 0, ""});
    // Two comments and the four lines of the tail make six; the indexes below need that many.
    ASSERT_GE(truth.size(), 6u);
    EXPECT_EQ(truth[0], "; bool_cmpgt__bt__nm nb1,100");
    // The truth value is built on the jump member, whose label 1f means the next "1:" further
    // down.
    EXPECT_EQ(truth[1], "; cmpgt__bt__nm__ds nb1,100,1f");
    // Falling through loads 0, and the branch to $+4 steps over the one instruction that loads 1.
    // The jump lands on that instruction.
    EXPECT_EQ(std::vector<std::string>(truth.end() - 4, truth.end()),
              (std::vector<std::string>{"    mov.w #0,w0", "    bra $+4", "1:", "    mov.w #1,w0"}));
    // A forward writes its own comment, then its twin's with the operands exchanged.
    const std::vector<std::string> count = Jump("CMPEQ__WD__NM__DS", "NW1", "5");
    EXPECT_EQ(count, (std::vector<std::string>{"; cmpeq__wd__nm__ds nw1,5,l1", "; cmpeq__nm__wd__ds 5,nw1,l1",
                                               "    mov.w nw1,w1", "    sub.w w1,#5,[w15]", "    bra z,l1"}));
    const std::vector<std::string> three = Lines("BOOL_CMPLT__DW__BT", {"ND1", 0, "NB1", 0, ""});
    ASSERT_GE(three.size(), 3u);
    // Exchanging the operands turns less into greater: ND1 < NB1 becomes NB1 > ND1. Here the truth
    // value first calls its own jump member, and that one forwards.
    EXPECT_EQ(std::vector<std::string>(three.begin(), three.begin() + 3),
              (std::vector<std::string>{"; bool_cmplt__dw__bt nd1,nb1", "; cmplt__dw__bt__ds nd1,nb1,1f",
                                        "; cmpgt__bt__dw__ds nb1,nd1,1f"}));
    const std::vector<std::string> ne = Lines("BOOL_CMPNE__WD__BT", {"NW1", 0, "NB1", 0, ""});
    ASSERT_GE(ne.size(), 3u);
    // This truth value forwards to its twin's truth value instead, so the jump member comes last
    // and is already the twin's.
    EXPECT_EQ(ne[1], "; bool_cmpne__bt__wd nb1,nw1");
    EXPECT_EQ(ne[2], "; cmpne__bt__wd__ds nb1,nw1,1f");
    // Off: no comment, also not from a twin.
    DeclareSettings.SHOW_EXPRESSION_PARTS = 0;
    EXPECT_EQ(Jump("CMPEQ__WD__NM__DS", "NW1", "5"), Asm({"mov.w nw1,w1", "sub.w w1,#5,[w15]", "bra z,l1"}));
}

TEST_F(MemberLines, BytesAndConstants)
{
    EXPECT_EQ(Jump("CMPEQ__BT__NM__DS", "NB1", "0"), Asm({"cp0.b nb1", "bra z,l1"}));
    // Adding 1 to 255 wraps the byte to 0, and no other value does, so the zero flag answers the
    // equality.
    EXPECT_EQ(Jump("CMPEQ__BT__NM__DS", "NB1", "255"), Asm({"inc.b nb1,wreg", "bra z,l1"}));
    // -1 keeps its pattern 255 in the equality; as an ordered constant it is
    // above every byte.
    EXPECT_EQ(Jump("CMPEQ__BT__NM__DS", "NB1", "-1"), Asm({"inc.b nb1,wreg", "bra z,l1"}));
    EXPECT_EQ(Jump("CMPGT__BT__NM__DS", "NB1", "-1"), Asm({}));
    // A literal up to 31 fits into the compare instruction. 40 does not, and the longer form
    // overwrites its register, so the byte is first copied to W1 and W0 keeps its value.
    EXPECT_EQ(Jump("CMPGE__BT__NM__DS", "WREG0", "5"), Asm({"cp.b w0,#5", "bra geu,l1"}));
    EXPECT_EQ(Jump("CMPGE__BT__NM__DS", "WREG0", "40"), Asm({"mov.b wreg,wreg1", "sub.b #40,w1", "bra geu,l1"}));
    // Subtracting 0 never borrows, so this branch is always taken, and for the same reason the one
    // below for 0 > NB1 never is.
    EXPECT_EQ(Jump("CMPGE__BT__NM__DS", "NB1", "0"), Asm({"cp0.b nb1", "bra geu,l1"}));
    EXPECT_EQ(Jump("CMPGT__NM__BT__DS", "0", "NB1"), Asm({"cp0.b nb1", "bra ltu,l1"}));
    // Only 0 is below 1, so a zero test is enough; the move sets the flags.
    EXPECT_EQ(Jump("CMPGT__NM__BT__DS", "1", "NB1"), Asm({"mov.b nb1", "bra z,l1"}));
    EXPECT_EQ(Jump("CMPGT__BT__NM__DS", "NB1", "255"), Asm({}));
    EXPECT_EQ(Jump("CMPLT__BT__NM__DS", "NB1", "0"), Asm({}));
    // The result goes to [w15], the free place at the top of the stack, so only the flags count
    // and W3 is kept.
    EXPECT_EQ(Jump("CMPNE__BT__NM__DS", "WREG3", "7"), Asm({"sub.b w3,#7,[w15]", "bra nz,l1"}));
    EXPECT_EQ(Jump("CMPNE__BT__NM__DS", "NB1", "7"), Asm({"mov.b nb1,wreg", "mov.b w0,w1", "sub.b w1,#7,[w15]", "bra nz,l1"}));
    // No byte reaches 300, so the answer 0 is loaded without reading NB1.
    EXPECT_EQ(Lines("BOOL_CMPGE__BT__NM", {"NB1", 0, "300", 0, ""}), Asm({"mov.w #0,w0"}));
    // Bit 1 of the status register is the zero flag. For NB1 = 0 it is set and the load of 1 is
    // skipped, leaving 0; for NB1 = 7 the load runs.
    EXPECT_EQ(Lines("BOOL_CMPNE__BT__NM", {"NB1", 0, "0", 0, ""}),
              Asm({"mov.w #0,w0", "mov.b nb1", "btss.b status,#1", "mov.w #1,w0"}));
    // Two constants are folded as real numbers.
    EXPECT_EQ(Jump("CMPLT__NM__NM__DS", "3", "5"), (std::vector<std::string>{"    goto l1"}));
    // The texts differ but the numbers are equal, so comparing the texts would give the wrong
    // answer.
    EXPECT_EQ(Jump("CMPEQ__NM__NM__DS", "1.5", "1.50"), (std::vector<std::string>{"    goto l1"}));
    EXPECT_EQ(Lines("BOOL_CMPEQ__NM__NM", {"1.5", 0, "1.50", 0, ""}), Asm({"mov.w #1,w0"}));
    EXPECT_EQ(Jump("CMPGT__NM__NM__DS", "3", "5"), Asm({}));
}

TEST_F(MemberLines, TheSameByteOnBothSides)
{
    // A byte compared with itself is settled by the relation alone, and the operand is not read.
    EXPECT_EQ(Lines("BOOL_CMPNE__BT__BT", {"NB1", 0, "NB1", 0, ""}), Asm({"mov.w #0,w0"}));
    EXPECT_EQ(Lines("BOOL_CMPGE__BT__BT", {"NB1", 0, "NB1", 0, ""}), Asm({"mov.w #1,w0"}));
    // WREG0 and W0 are two spellings of one register, and the rule has to see through them.
    EXPECT_EQ(Jump("CMPLE__BT__BT__DS", "WREG0", "W0"), (std::vector<std::string>{"    goto l1"}));
    EXPECT_EQ(Jump("CMPGT__BT__BT__DS", "NB1", "NB1"), Asm({}));
    // Words get the whole comparison.
    EXPECT_EQ(Jump("CMPEQ__WD__WD__DS", "WREG1", "WREG1"), Asm({"sub.w w1,w1,[w15]", "bra z,l1"}));
}

TEST_F(MemberLines, BitsWithTheOptimiserMarker)
{
    DeclareSettings.OPTIMISER_LEVEL = 2;
    // The marker gives the bit value that jumps, then the operand, the bit number and the label.
    // To the assembler the line is a plain nop, as the rest follows a semicolon.
    EXPECT_EQ(Lines("CMPEQ__NM__BI__DS", {"1", 0, "NT1", 3, "L1"}),
              (std::vector<std::string>{"    nop;__use__tgoto 1,nt1,3,l1"}));
    // For two bits, left >= right holds when the left one is 1 or the right one is 0, hence two
    // markers to the same label.
    EXPECT_EQ(Lines("CMPGE__BI__BI__DS", {"NT1", 2, "NT1", 5, "L1"}),
              (std::vector<std::string>{"    nop;__use__tgoto 1,nt1,2,l1", "    nop;__use__tgoto 0,nt1,5,l1"}));
}

TEST_F(MemberLines, Words)
{
    EXPECT_EQ(Jump("CMPEQ__WD__NM__DS", "NW1", "0"), Asm({"cp0.w nw1", "bra z,l1"}));
    EXPECT_EQ(Jump("CMPEQ__WD__NM__DS", "NW1", "-1"), Asm({"mov.w nw1,w1", "mov.w #65535,w0", "sub.w w1,w0,[w15]", "bra z,l1"}));
    // 32 is the first constant too large for the literal of the subtraction, so it goes through
    // W0.
    EXPECT_EQ(Jump("CMPEQ__WD__NM__DS", "NW1", "32"), Asm({"mov.w nw1,w1", "mov.w #32,w0", "sub.w w1,w0,[w15]", "bra z,l1"}));
    // The word stays in its own register, and the constant is loaded into W1.
    EXPECT_EQ(Jump("CMPEQ__WD__NM__DS", "WREG3", "100"), Asm({"mov.w #100,w1", "sub.w w3,w1,[w15]", "bra z,l1"}));
    // A word is at least 256 exactly when its high byte is not 0, so one byte is tested. The line
    // below, > 255, is the same question.
    EXPECT_EQ(Jump("CMPGE__WD__NM__DS", "NW1", "256"), Asm({"mov.b nw1h", "bra nz,l1"}));
    EXPECT_EQ(Jump("CMPGT__WD__NM__DS", "NW1", "255"), Asm({"mov.b nw1h", "bra nz,l1"}));
    // Greater or equal is written as greater than the constant less 1: >= 1 becomes > 0, and >=
    // 65535 becomes > 65534. The constant 0 would wrap here, and it is settled earlier as always
    // true.
    EXPECT_EQ(Jump("CMPGE__WD__NM__DS", "NW1", "1"), Asm({"mov.w nw1,w0", "sub.w w0,#0,[w15]", "bra gtu,l1"}));
    EXPECT_EQ(Jump("CMPGE__WD__NM__DS", "NW1", "65535"), Asm({"mov.w nw1,w1", "mov.w #65534,w0", "sub.w w1,w0,[w15]", "bra gtu,l1"}));
    EXPECT_EQ(Jump("CMPGT__WD__NM__DS", "NW1", "65534"), Asm({"mov.w nw1,w1", "mov.w #65534,w0", "sub.w w1,w0,[w15]", "bra gtu,l1"}));
    // The exchanged form steps down as well: 1 > NW1 becomes NW1 <= 0.
    EXPECT_EQ(Jump("CMPGT__NM__WD__DS", "1", "NW1"), Asm({"mov.w nw1,w1", "sub.w w1,#0,[w15]", "bra leu,l1"}));
    const std::vector<std::string> goes = {"    goto l1"};
    // These hold for every word: none is below 0, 70000 is above them all, and -1 stands for the
    // pattern 65535.
    for (const auto& [name, l, r] : {std::tuple{"CMPLE__NM__WD__DS", "0", "NW1"}, {"CMPGE__WD__NM__DS", "NW1", "0"},
                                     {"CMPGT__NM__WD__DS", "70000", "NW1"}, {"CMPLT__WD__NM__DS", "NW1", "70000"},
                                     {"CMPGE__NM__WD__DS", "-1", "NW1"}})
        EXPECT_EQ(Jump(name, l, r), goes) << name << " " << l << " " << r;
    // A negative constant is its pattern in the word: -5 >= NW1 is 65531 >= NW1.
    EXPECT_EQ(Jump("CMPGE__NM__WD__DS", "-5", "NW1"), Asm({"mov.w nw1,w1", "mov.w #65531,w0", "sub.w w1,w0,[w15]", "bra leu,l1"}));
    for (const auto& [name, l, r] : {std::tuple{"CMPLT__WD__NM__DS", "NW1", "0"}, {"CMPGT__NM__WD__DS", "0", "NW1"},
                                     {"CMPGT__WD__NM__DS", "NW1", "70000"}, {"CMPGE__WD__NM__DS", "NW1", "70000"},
                                     {"CMPGT__WD__NM__DS", "NW1", "65535"}})
        EXPECT_EQ(Jump(name, l, r), Asm({})) << name << " " << l << " " << r;
    // The right operand already sits in W0, so the byte must not pass through it. It is read
    // through its address in W1 and its high half cleared before the word subtraction.
    EXPECT_EQ(Jump("CMPEQ__BT__WD__DS", "NB1", "WREG0"),
              Asm({"mov.w #nb1,w1", "mov.b [w1],w1", "ze w1,w1", "sub.w w1,w0,[w15]", "bra z,l1"}));
    // Here W0 is free, so the byte can take the shorter way through it.
    EXPECT_EQ(Jump("CMPGE__BT__WD__DS", "NB1", "[W2]"), Asm({"mov.b nb1,wreg", "ze w0,w0", "sub.w w0,[w2],[w15]", "bra geu,l1"}));
    EXPECT_EQ(Jump("CMPEQ__WD__WD__DS", "WREG1", "WREG2"), Asm({"sub.w w1,w2,[w15]", "bra z,l1"}));
    // FW1 is read through its address, which needs only W1; NW2 is then loaded into W0.
    EXPECT_EQ(Jump("CMPLE__WD__WD__DS", "FW1", "NW2"),
              Asm({"mov.w #fw1,w1", "mov.w [w1],w1", "mov.w nw2,w0", "sub.w w1,w0,[w15]", "bra leu,l1"}));
    EXPECT_EQ(Jump("CMPLE__WD__WD__DS", "NW1", "NW2"), Asm({"mov.w nw2,w0", "mov.w nw1,w1", "sub.w w1,w0,[w15]", "bra leu,l1"}));
}

TEST_F(MemberLines, Dwords)
{
    // The low words are subtracted first and the high words with the borrow, so the final flags
    // speak for all 32 bits. Changing the order would lose the borrow.
    EXPECT_EQ(Jump("CMPGE__DW__DW__DS", "ND1", "ND2"),
              Asm({"mov.w nd1,w2", "mov.w nd1hh,w3", "mov.w nd2,w0", "mov.w nd2hh,w1", "sub.w w2,w0,[w15]",
                   "subb.w w3,w1,[w15]", "bra geu,l1"}));
    // The second subtraction can clear the zero flag but not set it, so the flag stays set only if
    // both halves were equal.
    EXPECT_EQ(Jump("CMPEQ__DW__NM__DS", "ND1", "5"), Asm({"mov.w nd1,w0", "mov.w nd1hh,w1", "sub.w w0,#5,[w15]", "subb.w w1,#0,[w15]", "bra z,l1"}));
    EXPECT_EQ(Jump("CMPEQ__DW__NM__DS", "ND1", "65535"),
              Asm({"mov.w nd1,w2", "mov.w nd1hh,w3", "mov.w #65535,w0", "sub.w w2,w0,[w15]", "subb.w w3,#0,[w15]", "bra z,l1"}));
    // >= 65536 becomes > 65535, which leaves 0 for the high word.
    EXPECT_EQ(Jump("CMPGE__DW__NM__DS", "ND1", "65536"),
              Asm({"mov.w nd1,w2", "mov.w nd1hh,w3", "mov.w #65535,w0", "mov.w #0,w1", "sub.w w2,w0,[w15]",
                   "subb.w w3,w1,[w15]", "bra gtu,l1"}));
    EXPECT_EQ(Jump("CMPGT__NM__DW__DS", "100", "ND1"),
              Asm({"mov.w nd1,w2", "mov.w nd1hh,w3", "mov.w #99,w0", "sub.w w2,w0,[w15]", "subb.w w3,#0,[w15]", "bra leu,l1"}));
    // The multiplication by 1 widens the word to W3:W2 with a high half of 0. The dword is then
    // subtracted from it, and a borrow, seen as a clear carry, means ND1 > NW1: with 5 and 3, 3 -
    // 5 borrows.
    EXPECT_EQ(Jump("CMPGT__DW__WD__DS", "ND1", "NW1"),
              Asm({"mov.w nw1,w0", "mul.uu w0,#1,w2", "mov.w nd1,w0", "mov.w nd1hh,w1", "sub.w w2,w0,w0",
                   "subb.w w3,w1,w0", "bra nc,l1"}));
    // An unsigned dword is never below 0.
    EXPECT_EQ(Jump("CMPGE__DW__NM__DS", "ND1", "0"), (std::vector<std::string>{"    goto l1"}));
    EXPECT_EQ(Jump("CMPLT__DW__NM__DS", "ND1", "0"), Asm({}));
}

// Constants beyond the other operand's range settle the comparison in the
// jump form as in the truth value.
TEST_F(MemberLines, ConstantsBeyondTheOperand)
{
    // Cut to a byte, 300 would be 44 and match NB1 = 44, so the range has to be tested before the
    // constant is cut.
    EXPECT_EQ(Jump("CMPEQ__BT__NM__DS", "NB1", "300"), Asm({}));
    EXPECT_EQ(Jump("CMPNE__BT__NM__DS", "NB1", "300"), (std::vector<std::string>{"    goto l1"}));
    EXPECT_EQ(Jump("CMPGE__BT__NM__DS", "NB1", "300"), Asm({}));
    EXPECT_EQ(Jump("CMPGE__NM__BT__DS", "300", "NB1"), (std::vector<std::string>{"    goto l1"}));
    EXPECT_EQ(Lines("CMPEQ__NM__BI__DS", {"5", 0, "NT1", 3, "L1"}), Asm({}));
    // 256 has a low byte of 0 and would look like a clear bit if it were cut.
    EXPECT_EQ(Lines("CMPNE__NM__BI__DS", {"256", 0, "NT1", 3, "L1"}), (std::vector<std::string>{"    goto l1"}));
    EXPECT_EQ(Lines("CMPGE__BI__NM__DS", {"NT1", 3, "5", 0, "L1"}), Asm({}));
    // A bit is >= 1 only when it is set; btsc skips the goto when it is clear.
    EXPECT_EQ(Lines("CMPGE__BI__NM__DS", {"NT1", 3, "1", 0, "L1"}), Asm({"btsc.b nt1,#3", "goto l1"}));
    EXPECT_EQ(Jump("CMPEQ__WD__NM__DS", "NW1", "65536"), Asm({}));
    EXPECT_EQ(Jump("CMPNE__NM__WD__DS", "65536", "NW1"), (std::vector<std::string>{"    goto l1"}));
}

TEST_F(MemberLines, BitsAgainstBits)
{
    // The exclusive or leaves 1 where the bytes differ, and the mask 8 keeps bit 3 alone. This
    // works only when both bits have the same number, within the low byte.
    EXPECT_EQ(Lines("CMPEQ__BI__BI__DS", {"NT1", 3, "NB1", 3, "L1"}),
              Asm({"mov.b nt1,wreg", "xor.b nb1,wreg", "and.b #8,w0", "bra z,l1"}));
    // Bits 8 to 15 and bits of different numbers are counted in W1.
    EXPECT_EQ(Lines("CMPNE__BI__BI__DS", {"NW1", 9, "NW2", 9, "L1"}),
              Asm({"mov.w #0,w1", "btsc.w nw1,#9", "add.b #1,w1", "btsc.w nw2,#9", "sub.b #1,w1", "cp0.b w1", "bra nz,l1"}));
    EXPECT_EQ(Lines("CMPGT__BI__BI__DS", {"NT1", 0, "NT1", 1, "L1"}).back(), "    bra gtu,l1");
    EXPECT_EQ(Lines("CMPGE__BI__WD__DS", {"NT1", 0, "NW1", 0, "L1"}).back(), "    bra geu,l1");
}

// Two truth values in a row, each with its own "1:", the first kept in W5.
TEST_F(MemberLines, TwoTruthValuesInARow)
{
    std::vector<std::string> lines = Lines("BOOL_CMPLT__BT__BT", {"NB1", 0, "NB2", 0, ""});
    // The second truth value overwrites W0, so the first answer has to be moved away before it.
    lines.push_back("    mov.w w0,w5");
    const std::vector<std::string> second = Lines("BOOL_CMPGE__WD__NM", {"NW1", 0, "1000", 0, ""});
    lines.insert(lines.end(), second.begin(), second.end());
    // 3 and 200 lie on either side of NB2 = 100, and 999 and 1000 on either side of the constant,
    // so both answers of both members occur.
    for (uint32_t b1 : {3u, 200u})
        for (uint32_t w : {999u, 1000u}) {
            const sim24::Machine m = codetest::Run_Program(exprtest::Sim_Options(), exprtest::Program_Of(lines), lines,
                                                           [&](sim24::Machine& s) {
                                                               exprtest::Write_Value(s, 0x901, 1, b1);
                                                               exprtest::Write_Value(s, 0x902, 1, 100);
                                                               exprtest::Write_Value(s, 0x904, 2, w);
                                                           });
            EXPECT_EQ(m.w(5), b1 < 100 ? 1 : 0) << b1;
            EXPECT_EQ(m.w(0), w >= 1000 ? 1 : 0) << w;
        }
}

TEST_F(MemberLines, EveryMemberIsRegisteredAndTheOthersAreNotAvailableYet)
{
    // The members must be found straight after a reset, without a test registering them.
    Reset_Generator_Registry();
    size_t count = 0;
    for (std::span<const TCompareMember> table : Compare_Tables())
        for (const TCompareMember& row : table) {
            ++count;
            EXPECT_NE(Find_Generator(row.Name), nullptr) << row.Name;
        }
    // A row added to a table or taken from it changes this number.
    EXPECT_EQ(count, 432u);
    TGeneratorOperands operands;
    operands.Texts = {"NB1", "0", "L1"};
    // Called by name through the registry, the member writes the same lines as when it is called
    // directly.
    EXPECT_EQ(Lines_Of([&] { EXPECT_TRUE(Call_Generator("CMPEQ__BT__NM__DS", operands)); }), Asm({"cp0.b nb1", "bra z,l1"}));
    PassNumber = 3;
    MessageLines.clear();
    // ZZ is no operand kind of the members; the call reports the name and returns false instead of
    // writing lines.
    EXPECT_FALSE(Call_Generator("CMPEQ__BT__ZZ__DS", operands));
    ASSERT_EQ(MessageLines.size(), 1u);
    EXPECT_NE(MessageLines[0].find("'CMPEQ__BT__ZZ__DS' is not available yet"), std::string::npos) << MessageLines[0];
}

// The real assembler refuses what the two-bit form with a mask above a byte
// would write, so the check above has teeth.
TEST_F(MemberLines, TheRealAssemblerRefusesAByteMaskOf256)
{
    bool ran = false;
    const std::string complaints = Assemble_With_Real_Assembler({"    and.b #256,w0"}, ran);
    // Without the tool chain there is no verdict, so the test is skipped instead of passing on an
    // empty complaint.
    if (!ran) GTEST_SKIP() << "the real assembler (../shared/toolchain/bin/coff-as) is absent: skipped";
    EXPECT_NE(complaints, "");
}

// The table check stops a missing, doubled, misnamed or looping row.
constexpr bool Any(const TCompareMember&, const TCompareOperands&) { return true; }
// The operand pairs that a checked table has to cover.
constexpr std::string_view OnePair[] = {"BTBT"};
// Each row only forwards to its mirror, and the mirror of less is greater and back again, so no
// row with a body is ever reached.
constexpr TCompareMember Looping[] = {{"CMPLT__BT__BT__DS", {}, {}, cfMirror}, {"CMPGT__BT__BT__DS", {}, {}, cfMirror}};
constexpr TCompareMember Misnamed[] = {{"CMPXX__BT__BT__DS", Any}};
// The second row is the one reported, hence the index 1 below.
constexpr TCompareMember Doubled[] = {{"CMPEQ__BT__BT__DS", Any}, {"CMPEQ__BT__BT__DS", Any}};
// The row itself is well formed, but the pair lacks its other relations. The result 1000 is no
// index into this table of one row.
constexpr TCompareMember Lone[] = {{"CMPEQ__BT__BT__DS", Any}};
static_assert(First_Bad_Compare_Row(Looping, OnePair) == 0);
static_assert(First_Bad_Compare_Row(Misnamed, OnePair) == 0);
static_assert(First_Bad_Compare_Row(Doubled, OnePair) == 1);
static_assert(First_Bad_Compare_Row(Lone, OnePair) == 1000);
// In a shape, b is an operand with a bit number, s a text and - an unused place. The third place
// is the label, which a truth value does not have.
static_assert(Comparison_Name_Shape("CMPEQ__BI__NM__DS") == TGeneratorShape{'b', 's', 's'});
static_assert(Comparison_Name_Shape("bool_scmpgt__WD__BI") == TGeneratorShape{'s', 'b', '-'});
// A name that is no comparison gives three unused places.
static_assert(Comparison_Name_Shape("Integer_addition_BBA") == TGeneratorShape{'-', '-', '-'});

}  // namespace
