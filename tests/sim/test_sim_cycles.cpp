// The cycle count of a run: taken and untaken branches, calls and returns,
// skips over one- and two-word instructions, double-word moves, table reads,
// REPEAT; the F and H cores' counts and the E core's.
#include "tests/sim/sim_test_support.h"

namespace {

TEST(SimCycles, CountsPerInstructionKindOnEachCore) {
  const char* text =
      "    .text\n"
      "count:\n"
      "    mov.w #3,w0\n"           // 1
      "1:  dec.w w0,w0\n"           // 3 x 1
      "    bra nz,1b\n"             // 2 + 2 + 1
      "    btsc.w w0,#0\n"          // skips the goto: 3
      "    goto 2f\n"
      "    btss.w w0,#0\n"          // no skip: 1
      "    nop\n"                   // 1
      "    btsc.w w0,#0\n"          // skips one word: 2
      "    nop\n"
      "2:  mov.d w0,w2\n"           // 2
      "    tblrdl [w4],w5\n"        // F/H 2, E 5
      "    tblwtl w5,[w4]\n"        // F/H 1, E 2
      "    repeat #4\n"             // 1 + 5
      "    inc.w w1,w1\n"
      "    rcall 3f\n"              // 2
      "    bra 4f\n"                // 2
      "3:  return\n"                // 3
      "4:  return\n";               // 3
  // The taken branches (two of the loop's three), the skips, the moves and
  // REPEAT alike on every core; the E core's taken branches, calls and
  // gotos take 4, its returns 6, its table reads 5 and its table writes 2.
  const uint64_t common = 1 + 3 + 3 + 1 + 1 + 2 + 2 + 6;
  const struct {
    sim24::Family family;
    uint64_t loop, table, rcall, bra, returns;   // table: the read and the write
  } cores[] = {{sim24::Family::F, 5, 3, 2, 2, 6}, {sim24::Family::H, 5, 3, 2, 2, 6}, {sim24::Family::E, 9, 7, 4, 4, 12}};
  for (const auto& core : cores) {
    sim24::Options o;
    o.family = core.family;
    sim24::Machine m(o);
    m.load_text(text, "cycles.s");
    m.set_w(4, 0x1000);
    ASSERT_EQ(m.call("count").reason, sim24::Stop::Returned) << m.result().report();
    EXPECT_EQ(m.result().cycles, common + core.loop + core.table + core.rcall + core.bra + core.returns)
        << static_cast<int>(core.family);
    EXPECT_EQ(m.w(1), 5);
  }
}

// The remaining forms of the E core's calls, gotos and branches: computed
// ones and the conditional branch not taken.
TEST(SimCycles, ComputedCallsAndGotosOnTheECore) {
  const char* text =
      "    .text\n"
      "count:\n"
      "    mov.w #handle(1f),w2\n"  // 1
      "    call w2\n"               // 4
      "    mov.w #handle(2f),w3\n"  // 1
      "    goto w3\n"               // 4
      "1:  retlw #5,w0\n"           // 6
      "2:  bra z,1b\n"              // not taken: 1
      "    mov.w #1,w4\n"           // 1
      "    bra w4\n"                // 4, over the next
      "    nop\n"
      "    return\n";               // 6
  sim24::Options o;
  o.family = sim24::Family::E;
  sim24::Machine m(o);
  m.load_text(text, "computed.s");
  m.set_sr(0);
  ASSERT_EQ(m.call("count").reason, sim24::Stop::Returned) << m.result().report();
  EXPECT_EQ(m.result().cycles, 1u + 4u + 6u + 1u + 4u + 1u + 1u + 4u + 6u);
  EXPECT_EQ(m.w(0), 5);
}

}  // namespace
