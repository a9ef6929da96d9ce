// The optimiser's rewriting passes over finished assembler lines: call-return
// folding and the peephole patterns, with the cases where they must leave
// the lines alone.
#include "tests/emit/emit_fixture.h"

#include "compiler/optimiser/asm_line_scanner.h"
#include "compiler/optimiser/optimiser_passes.h"
#include "compiler/text/scanner.h"

using namespace emittest;

namespace {

// The passes work in place on the shared list AsmLines: a test fills it, calls the pass and
// compares the whole list afterwards. A true result means that the pass got through, even if it
// changed nothing; false means that it gave up and the list must be as it was. Tables pin the
// rewritten text and the runs that must stay, and the simulator then compares registers between
// old and new lines.
class OptimiserRewrite : public EmitTest {};

struct TRewriteCase {
    std::string Name;
    TLineList Before;
    // Left empty in the tables of unchanged runs, where Expect_Peephole compares with Before
    // instead.
    TLineList After;
};

// It is in lower case already, so a pass that lower-cases the lines gives it back unchanged.
const std::string Marker = "; rd_i000003_f001_000004_p000016,0 mkr$ in [prog.bas] x = 1";

TEST_F(OptimiserRewrite, TheRestOfALineAndTheWorkRegisters)
{
    // The scanner keeps its position between calls, so the order is load, field, rest. The rest
    // starts after the blanks that follow the field and keeps its trailing ones.
    Load_Asm_Line("    call  sub1 ; note  ");
    Read_Asm_Field();
    EXPECT_EQ(Read_Asm_Rest(), "sub1 ; note  ");
    EXPECT_EQ(Column, LineLength);
    Load_Asm_Line("    return");
    Read_Asm_Field();
    EXPECT_EQ(Read_Asm_Rest(), "");
    for (const char* yes : {"w0", "w9", "w10", "w15"})
        EXPECT_TRUE(Is_Work_Register(yes)) << yes;
    // Capitals are refused, so a caller has to pass lower-cased text. The number must be 0 to 15
    // with nothing after it.
    for (const char* no : {"W0", "wreg0", "w16", "w", "w01x", "", "tq7", "w1a"})
        EXPECT_FALSE(Is_Work_Register(no)) << no;
}

TEST_F(OptimiserRewrite, CallsBeforeAReturnBecomeJumps)
{
    // A call followed by a return becomes a goto, because the routine's own return then goes
    // straight to the outer caller. One marker may stand between and ends up before the goto; a
    // label or a second marker prevents the fold. A folded pair is not folded again, so three
    // returns give two. After btss the pair has to stay: if the call is skipped the return still
    // runs, whereas a skipped goto would let control run on into the next lines.
    const std::vector<TRewriteCase> cases = {
        {"call and return", {"    CALL Sub1", "    RETURN"}, {"    goto sub1"}},
        {"a marker between", {"    call sub1", Marker, "    return"}, {Marker, "    goto sub1"}},
        {"the comment goes along", {"    call sub1 ; note", "    return"}, {"    goto sub1 ; note"}},
        {"two returns", {"    return", "    return", "    nop"}, {"    return", "    nop"}},
        {"three returns give two", {"    return", "    return", "    return"}, {"    return", "    return"}},
        {"call, return, return", {"    call s", "    return", "    return"}, {"    goto s", "    return"}},
        {"marker forms", {"nop;__use___call s", "    return", "nop;[call__] t", "    return"},
         {"nop;__use___goto s", "nop;[goto__] t"}},
        {"a label between", {"    call sub1", "l1:", "    return"}, {"    call sub1", "l1:", "    return"}},
        {"two markers between", {"    call sub1", Marker, Marker, "    return"},
         {"    call sub1", Marker, Marker, "    return"}},
        {"rcall and retlw", {"    rcall sub1", "    return", "    retlw #0,w0", "    return"},
         {"    rcall sub1", "    return", "    retlw #0,w0", "    return"}},
        {"a label on the call line", {"l2: call sub1", "    return"}, {"l2: call sub1", "    return"}},
        {"inline assembler", {";[S_ASM]", "    CALL X", "    RETURN", ";[e_asm]", "    return"},
         {";[s_asm]", "    call x", "    return", ";[e_asm]", "    return"}},
        // After a skip the call is the one instruction skipped.
        {"after a skip", {"    btss sr,#0", "    call sub1", "    return"},
         {"    btss sr,#0", "    call sub1", "    return"}},
        {"after a skip and a comment", {"    cpseq w0,w1", "; c", "    return", "    return"},
         {"    cpseq w0,w1", "; c", "    return", "    return"}},
        {"after btsc.b", {"    btsc.b nb,#1", "l1:", "    return", "    return"},
         {"    btsc.b nb,#1", "l1:", "    return", "    return"}},
    };
    // The end directive follows, as in every assembler file.
    for (TRewriteCase c : cases) {
        // Without a line after it, a final return could not be paired: a list that ends in the
        // middle of the search makes the pass fail, as the next test shows.
        c.Before.push_back("    .end");
        c.After.push_back("    .end");
        AsmLines = c.Before;
        EXPECT_TRUE(Optimise_Call_Return()) << c.Name;
        EXPECT_EQ(AsmLines, c.After) << c.Name;
    }
}

TEST_F(OptimiserRewrite, CallReturnFailuresLeaveTheLines)
{
    // The first two lists end while the pass still looks for the line after a call or return, and
    // the third never closes its inline assembler. The capital NOP shows that even lower-casing
    // has to be undone.
    for (const TLineList& lines : {TLineList{"    nop", "    call sub1"}, TLineList{"    return", Marker},
                                   TLineList{"    NOP", ";[s_asm]", "    call x", "    return"}}) {
        AsmLines = lines;
        EXPECT_FALSE(Optimise_Call_Return());
        EXPECT_EQ(AsmLines, lines);
    }
}

// The tracker that the passes ask while their list grows gives, after every
// line and after lines added several at a time, the answer of the walk over
// the whole list.
TEST_F(OptimiserRewrite, TheSkipTrackerAnswersAsTheWholeWalk)
{
    // Skips and a repeat are followed by comments, labels, a blank line and a directive, so the
    // answer has to be carried across several lines and dropped at the right one.
    const TLineList lines = {"l0:", "    btss sr,#0", "; c", "l1:", "    .word 1", "", "    nop", "    REPEAT #3",
                             "l2:", "    cpseq w0,w1", "l3:", "l4:", "    mov.w w0,w1", "    btsc.b nb,#1"};
    for (const size_t step : {size_t{1}, size_t{2}, size_t{3}}) {
        TLineList written;
        TSkipTracker tracker;
        EXPECT_FALSE(Follows_Skip(written, tracker));
        for (size_t next = 0; next < lines.size(); next += step) {
            // The bound cuts the last group short: 14 lines in steps of 3 end with a group of 2.
            for (size_t i = next; i < std::min(next + step, lines.size()); ++i)
                written.push_back(lines[i]);
            EXPECT_EQ(Follows_Skip(written, tracker), Follows_Skip(written)) << written.size() << " by " << step;
        }
    }
    // A list that was emptied starts the tracker over.
    TLineList written = {"    btss sr,#0"};
    TSkipTracker tracker;
    EXPECT_TRUE(Follows_Skip(written, tracker));
    written.clear();
    // Asking while the list is empty lets the tracker see that it shrank. The label then brings it
    // back to one line, its old length, and the earlier answer of true must not return.
    EXPECT_FALSE(Follows_Skip(written, tracker));
    written.push_back("l0:");
    EXPECT_FALSE(Follows_Skip(written, tracker));
}
// The folded jump runs as the call and return did: the routine's value
// arrives, after a skip that skips or not.
TEST_F(OptimiserRewrite, FoldedCallsRunAsBefore)
{
    // Just the call to inner folds. inner tests bit 0 of w1 after the increment: start 0 gives 1
    // and skips the first return, start 1 gives 2 and takes it. Both returns must survive, since
    // the first follows a skip.
    const TLineList program = {"    mov.w #0,w1", "    rcall outer", "    bra done", "outer:", "    inc.w w1,w1",
                               "    call inner", "    return", "inner:", "    btss w1,#0", "    return", "    return",
                               "done:"};
    for (const uint16_t start : {0, 1}) {
        AsmLines = program;
        AsmLines[0] = "    mov.w #" + std::to_string(start) + ",w1";
        ASSERT_TRUE(Optimise_Call_Return());
        // Without a fold the two runs would be the same program and the comparison would prove
        // nothing.
        EXPECT_NE(std::find(AsmLines.begin(), AsmLines.end(), "    goto inner"), AsmLines.end());
        // The first line and the closing label are cut off; w1 gets its start value from the
        // preset instead.
        const sim24::Machine before = Run_Lines({program.begin() + 1, program.end() - 1}, [&](sim24::Machine& m) {
            m.set_w(1, start);
        });
        const sim24::Machine after = Run_Lines({AsmLines.begin() + 1, AsmLines.end() - 1}, [&](sim24::Machine& m) {
            m.set_w(1, start);
        });
        EXPECT_EQ(after.w(1), before.w(1));
        // w15 is the stack pointer. The goto pushes no return address and one return fewer is
        // executed, so the stack has to end level.
        EXPECT_EQ(after.w(15), before.w(15));
    }
}

// ---- Peephole patterns -------------------------------------------------------

// The lines after the start label, and "reset", which ends every path, so
// that the scratch words are not read after the runs.
TLineList Program(const TLineList& body, const TLineList& tail = {"    reset"})
{
    // The first two lines have the shape of pattern 5 but stand before the start label, so they
    // must be lower-cased and otherwise left. The body follows the label, where rewriting begins.
    TLineList lines = {"    MOV.W W0,TQ7", "    mov.w tq7,w3", "galvex_main_start_:"};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
}

std::string Tag(const std::string& line, int pattern)
{
    return line + " ; optimised with pattern " + std::to_string(pattern);
}

// Runs the pass over each case: its lines come back as After (as Before when
// nothing is to change), the head lower-cased.
void Expect_Peephole(const std::vector<TRewriteCase>& cases, bool changed)
{
    for (const TRewriteCase& c : cases) {
        AsmLines = c.Before;
        EXPECT_TRUE(Peephole_Optimise()) << c.Name;
        TLineList expected = changed ? c.After : c.Before;
        // The capitals of the first head line come back in lower case in both kinds of test, so
        // the expectation is adjusted here once.
        expected[0] = "    mov.w w0,tq7";
        EXPECT_EQ(AsmLines, expected) << c.Name;
    }
}

// w2 and w3 still hold w0 and w1 at the end, as the two loads between go to w4 and w5. The trip
// through tq0 and tq1 can go.
const TLineList Pattern_1_Pair = {"    mov.w w0,w2", "    mov.w w2,tq0", "    mov.w w1,w3", "    mov.w w3,tq1",
                                  "    mov.w nw,w4", "    mov.w nd,w5",  "    mov.w tq0,w2", "    mov.w tq1,w3"};
const TLineList Pattern_1_Plain = {"    mov.w w4,w6", "    mov.w w6,tq0", "    mov.w w5,w7", "    mov.w w7,tq1",
                                   "    mov.w nw,w0", "    mov.w nd,w1",  "    mov.w tq0,w6", "    mov.w tq1,w7"};
const TLineList Pattern_2 = {"    mov.w w0,w2", "    mov.w w2,tq0",  "    mov.w w1,w3",
                             "    mov.w w3,tq1", "    mov.w tq0,w2", "    mov.w tq1,w3"};
// Here the reloads are the first writes to w2 and w3. The copy can move ahead of the loads because
// these touch neither w0..w3 nor the scratch words.
const TLineList Pattern_3 = {"    mov.w w0,tq0", "    mov.w w1,tq1", "    mov.w nw,w4",
                             "    mov.w nd,w5",  "    mov.w tq0,w2", "    mov.w tq1,w3"};
const TLineList Pattern_4 = {"    mov.w w4,tq0", "    mov.w w5,tq1", "    mov.w tq0,w2", "    mov.w tq1,w3"};

TEST_F(OptimiserRewrite, EachPatternWritesItsShorterLines)
{
    // In "5 then 6" the first fold turns the store and reload into w0 to w1, and the compare of
    // tq7 then reads w0, which holds the same value, so the store is not needed. A reload into the
    // register it came from leaves no line at all. Comments on the old lines are dropped, however
    // long. After btss the nop is the instruction that may be skipped, so the run behind it can be
    // folded.
    const std::vector<TRewriteCase> cases = {
        {"1, pair", Program(Pattern_1_Pair), Program({Tag("    mov.d w0,w2", 1), "    mov.w nw,w4", "    mov.w nd,w5"})},
        {"1, w4 is no pair source here", Program(Pattern_1_Plain),
         Program({Tag("    mov.w w4,w6", 1), Tag("    mov.w w5,w7", 1), "    mov.w nw,w0", "    mov.w nd,w1"})},
        {"2", Program(Pattern_2), Program({Tag("    mov.d w0,w2", 2)})},
        {"3", Program(Pattern_3), Program({Tag("    mov.d w0,w2", 3), "    mov.w nw,w4", "    mov.w nd,w5"})},
        {"4", Program(Pattern_4), Program({Tag("    mov.d w4,w2", 4)})},
        {"4, same registers", Program({"    mov.w w2,tq0", "    mov.w w3,tq1", "    mov.w tq0,w2", "    mov.w tq1,w3"}),
         Program({})},
        {"5", Program({"    mov.w w0,tq7", "    mov.w tq7,w3"}), Program({Tag("    mov.w w0,w3", 5)})},
        {"5 in capitals", Program({"    MOV.W W0,TQ7", "    Mov.w tq7,W3"}), Program({Tag("    mov.w w0,w3", 5)})},
        {"5, same register", Program({"    mov.w w0,tq7", "    mov.w tq7,w0"}), Program({})},
        {"5 with a comment", Program({"    mov.w w0,tq7 ; x", "    mov.w tq7,w3"}),
         Program({Tag("    mov.w w0,w3", 5)})},
        {"5 with a comment longer than 65535 characters",
         Program({"    mov.w w0,tq7 ; " + std::string(70000, 'x'), "    mov.w tq7,w3 ; " + std::string(70000, 'X')}),
         Program({Tag("    mov.w w0,w3", 5)})},
        {"5 twice, after a skip that is passed", Program({"    btss sr,#1", "    nop", "    mov.w w0,tq7",
                                                          "    mov.w tq7,w3", "    mov.w w1,tq8", "    mov.w tq8,w4"}),
         Program({"    btss sr,#1", "    nop", Tag("    mov.w w0,w3", 5), Tag("    mov.w w1,w4", 5)})},
        {"5 then 6", Program({"    mov.w w0,tq7", "    mov.w tq7,w1", "    cp0.w tq7"}),
         Program({Tag("    mov.w w0,w1", 5), Tag("    cp0.w w0", 6)})},
        {"6", Program({"    mov.w w2,krm_var1", "    cp0.w krm_var1"}), Program({Tag("    cp0.w w2", 6)})},
        {"7", Program({"    return", "    return", "    return"}), Program({"    return", "    return"})},
        {"7, retlw", Program({"    retlw #1,w0", "    return"}), Program({"    retlw #1,w0"})},
    };
    Expect_Peephole(cases, true);
}

// Runs where a pattern's shape is there but its new lines would compute
// something else: they stay as they are.
TEST_F(OptimiserRewrite, RunsThatWouldChangeWhatIsComputedStay)
{
    // The old run ends with w2 = w0, because the reload comes last. With the copy moved to the
    // front, the load of nw would have the last word in w2.
    TLineList pairLoadedTwice = Pattern_1_Pair;
    pairLoadedTwice[4] = "    mov.w nw,w2";   // loads the reloaded register
    // The old run leaves w5 in w2, while the rewritten one would leave w0 there.
    TLineList otherStored = Pattern_2;
    otherStored[1] = "    mov.w w5,tq0";      // stores another register than it loaded
    TLineList reloadOverwritten = Pattern_3;
    reloadOverwritten[2] = "    mov.w nw,w2";
    // A store may go only if its word is a scratch word that nothing reads later, be it after a
    // jump, in a called routine, through a byte name or through an address: #tq7hh is the word
    // after tq7, and [--w4] steps back onto it. After btss just the store is skipped and the
    // reload still runs, so one merged move would skip both. A repeat likewise covers the first
    // line alone.
    const std::vector<TRewriteCase> cases = {
        {"indirect", Program({"    mov.w w0,[w14]", "    mov.w [w14],w1", "    return"}), {}},
        {"register", Program({"    mov.w w0,w5", "    mov.w w5,w1", "    return"}), {}},
        {"a label inside", Program({"    mov.w w0,tq7", "l1:", "    mov.w tq7,w3"}), {}},
        {"a marker inside", Program({"    mov.w w0,tq7", Marker, "    mov.w tq7,w3"}), {}},
        {"a variable", Program({"    mov.w w0,tot", "    mov.w tot,w0"}), {}},
        {"a register of the device", Program({"    mov.w w1,latb", "    mov.w latb,w2"}), {}},
        {"the word read after a jump", Program({"    mov.w w0,tq7", "    mov.w tq7,w3", "    bra l1", "l1:",
                                                "    mov.w tq7,w4"}), {}},
        {"its address taken", Program({"    mov.w w0,tq7", "    mov.w tq7,w3", "    mov.w #tq7hh,w4",
                                        "    mov.w [--w4],w5", "    mov.w w5,tq7"}), {}},
        {"the byte name read later", Program({"    mov.w w0,tq7", "    mov.w tq7,w3", "    mov.b tq7h,w4"}), {}},
        {"read in a routine", Program({"    mov.w w0,tq7", "    mov.w tq7,w3", "    call r1", "    reset", "r1:",
                                       "    mov.w tq7,w4", "    return"}), {}},
        {"after a return", Program({"    mov.w w0,tq7", "    mov.w tq7,w3", "    return"}, {"    nop"}), {}},
        {"after a skip", Program({"    btss sr,#1", "    mov.w w0,tq7", "    mov.w tq7,w3"}), {}},
        {"after a repeat", Program({"    repeat #3", "    mov.w w0,tq7", "    mov.w tq7,w3"}), {}},
        {"after a skip and a line of blanks ending in a tab",
         Program({"    btss sr,#1", "   \t", "    mov.w w0,tq7", "    mov.w tq7,w3"}), {}},
        {"after a skip and a label", Program({"    btss sr,#1", "l1:", "    mov.w w0,tq7", "    mov.w tq7,w3"}), {}},
        {"after a repeat, a comment and a directive",
         Program({"    repeat #3", "; c", "    .ln 4", "    mov.w w0,tq7", "    mov.w tq7,w3"}), {}},
        {"return after a skip", Program({"    cpsgt w0,w1", "    return", "    return"}), {}},
        {"1, a reload overwritten", Program(pairLoadedTwice), {}},
        {"2, another register stored", Program(otherStored), {}},
        {"3, a reload overwritten", Program(reloadOverwritten), {}},
        {"inline assembler", Program({";[s_asm]", "    mov.w w0,tq7", "    mov.w tq7,w3", ";[e_asm]"}), {}},
    };
    Expect_Peephole(cases, false);
}

TEST_F(OptimiserRewrite, PairMovesNeedEvenConsecutiveRegisters)
{
    // w3 is odd, and w0 with w5 is no pair, so both get two mov.w in place of one mov.d. In the
    // third case tq7 is written again after the label and not read, so its store can go. Reading
    // tq7hh does not keep the store either, because that is a different word.
    const std::vector<TRewriteCase> cases = {
        {"odd destination", Program({"    mov.w w0,tq0", "    mov.w w1,tq1", "    mov.w tq0,w3", "    mov.w tq1,w4"}),
         Program({Tag("    mov.w w0,w3", 4), Tag("    mov.w w1,w4", 4)})},
        {"sources not a pair", Program({"    mov.w w0,tq0", "    mov.w w5,tq1", "    mov.w tq0,w2", "    mov.w tq1,w3"}),
         Program({Tag("    mov.w w0,w2", 4), Tag("    mov.w w5,w3", 4)})},
        {"the store read later", Program({"    mov.w w0,tq7", "    mov.w tq7,w3", "    mov.w w5,tq8", "l2:",
                                          "    mov.w w6,tq7"}),
         Program({Tag("    mov.w w0,w3", 5), "    mov.w w5,tq8", "l2:", "    mov.w w6,tq7"})},
        {"the next word is another", Program({"    mov.w w0,tq7", "    mov.w tq7,w3", "    mov.w tq7hh,w4",
                                              "    mov.w w5,tq7"}),
         Program({Tag("    mov.w w0,w3", 5), "    mov.w tq7hh,w4", "    mov.w w5,tq7"})},
    };
    Expect_Peephole(cases, true);
}

TEST_F(OptimiserRewrite, PeepholeFailuresLeaveTheLines)
{
    // The lists lack the start label, lack operands, or end after a store whose next line is still
    // wanted. In the last one the pass has already gone through several lines, and the capitals
    // must still return.
    for (const TLineList& lines : {TLineList{"    MOV.W W0,TQ7", "    mov.w tq7,w3"},
                                   TLineList{"galvex_main_start_:", "    MOV.W", "    nop"},
                                   TLineList{"galvex_main_start_:", "    mov.w w0,tq7"},
                                   // Lines that the pass had already taken on come back as they were.
                                   TLineList{"    .equ tq7,0x0874", "galvex_main_start_:", "    add.w w1,w2,w3",
                                             "    MOV.W W4,W5", "l1:", "    mov.w w0,tq7"}}) {
        AsmLines = lines;
        EXPECT_FALSE(Peephole_Optimise());
        EXPECT_EQ(AsmLines, lines);
    }
}

// Each rewritten run leaves the registers and the variables as the run did.
TEST_F(OptimiserRewrite, RewrittenRunsComputeTheSame)
{
    const TLineList scratch = {"    .equ tq0,0x0870", "    .equ tq1,0x0872", "    .equ tq7,0x0874",
                               "    .equ krm_var1,0x0876"};
    // The last body also checks the flags: bra z depends on the rewritten compare, and w0 is not
    // zero, so w5 must be incremented in both runs.
    for (const TLineList& body : {Pattern_1_Pair, Pattern_1_Plain, Pattern_2, Pattern_3, Pattern_4,
                                  TLineList{"    mov.w w0,tq7", "    mov.w tq7,w1", "    cp0.w tq7", "    bra z,l9",
                                            "    inc.w w5,w5", "l9:"}}) {
        AsmLines = scratch;
        AsmLines.push_back("galvex_main_start_:");
        AsmLines.insert(AsmLines.end(), body.begin(), body.end());
        // Clearing the scratch words at the end shows the pass that their values are not read
        // again, which is what allows it to drop the stores.
        for (const char* word : {"tq0", "tq1", "tq7"}) AsmLines.push_back(std::string("    clr.w ") + word);
        const TLineList before = AsmLines;
        ASSERT_TRUE(Peephole_Optimise());
        // A shorter list proves that a rewrite took place; otherwise the two runs would trivially
        // agree.
        ASSERT_LT(AsmLines.size(), before.size()) << Join(before);
        const auto preset = [](sim24::Machine& m) {
            // Each register gets its own value, 0x1111 to 0x8888, so a copy from the wrong one is
            // seen. The two memory words below feed the loads from nw and nd.
            for (int n = 0; n < 8; ++n) m.set_w(n, static_cast<uint16_t>(0x1111 * (n + 1)));
            m.write16(0x852, 0xA5A5);
            m.write16(0x854, 0x5A5A);
        };
        const sim24::Machine old = Run_Lines(before, preset);
        const sim24::Machine now = Run_Lines(AsmLines, preset);
        for (int n = 0; n < 8; ++n) EXPECT_EQ(now.w(n), old.w(n)) << "w" << n << "\n" << Join(AsmLines);
    }
}

}  // namespace
