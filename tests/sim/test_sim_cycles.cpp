// The cycle count of a run: taken and untaken branches, calls and returns,
// skips over one- and two-word instructions, double-word moves, REPEAT.
#include "tests/sim/sim_test_support.h"

namespace {

TEST(SimCycles, CountsPerInstructionKind) {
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
      "    repeat #4\n"             // 1 + 5
      "    inc.w w1,w1\n"
      "    rcall 3f\n"              // 2
      "    bra 4f\n"                // 2
      "3:  return\n"                // 3
      "4:  return\n";               // 3
  sim24::Machine m;
  m.load_text(text, "cycles.s");
  ASSERT_EQ(m.call("count").reason, sim24::Stop::Returned) << m.result().report();
  EXPECT_EQ(m.result().cycles, 1u + 3u + 5u + 3u + 1u + 1u + 2u + 2u + 6u + 2u + 2u + 3u + 3u);
  EXPECT_EQ(m.w(1), 5);
}

}  // namespace
