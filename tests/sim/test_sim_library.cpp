// Runtime-library shaped routines run in the simulator: calls, REPEAT
// loops, carry chains over the stack scratch word, local labels reused by
// several routines.
#include <string>

#include "tests/sim/sim_test_support.h"

using namespace simtest;

namespace {

// The delay routines as the library writes them for an oscillator of 32 MHz.
const char* kDelays =
    "    .text\n"
    "__reset:\n"
    "1:  bra 1b\n"
    ".global __sleep__\n"
    "__sleep__:\n"
    "    push.w w1\n    mov.w #0,w1\n"
    "1:\n    pwrsav #0\n    clrwdt\n    inc.w w1,w1\n    sub.w w1,w0,[w15]\n    bra ltu,1b\n"
    "    pop.w w1\n    return\n"
    ".global __delay__ms_\n"
    "__delay__ms_:\n"
    "1:\n    repeat #15998\n    nop\n    dec.w w1,w1\n    bra nz,1b\n    return\n"
    ".global __delay__us_\n"
    "__delay__us_:\n"
    "    push.w w3\n    mul.uu w0,#16,w2\n    sub.w w2,#6,w2\n    subb.w w3,#0,w3\n"
    ".global __delay__cycles_\n"
    "__delay__cycles_:\n"
    "    sub.w #1023,w2\n    subb.w #0,w3\n    bra lt,2f\n"
    "1:\n    repeat #1006\n    nop\n    sub.w #1012,w2\n    subb.w #0,w3\n    bra ge,1b\n    add.w #1,w2\n"
    "2:\n    add.w #1010,w2\n    bra lt,3f\n    repeat w2\n    nop\n"
    "3:\n    pop.w w3\n    return\n";

TEST(SimLibrary, DelayRoutines) {
  sim24::Machine m;
  m.load_text(kDelays, "delays.s");
  m.set_w(1, 3);
  ASSERT_EQ(m.call("__delay__ms_").reason, sim24::Stop::Returned) << m.result().report();
  EXPECT_EQ(m.w(1), 0);
  // Each millisecond: the REPEAT, 15999 NOPs, the decrement and the branch.
  EXPECT_EQ(m.result().steps, 3u * 16002u + 1u);

  for (uint16_t us : {1, 50, 100, 1000, 4000}) {
    m.reset();
    m.set_w(0, us);
    m.set_w(3, 0xBEEF);
    ASSERT_EQ(m.call("__delay__us_").reason, sim24::Stop::Returned) << m.result().report();
    EXPECT_EQ(m.w(3), 0xBEEF);
    EXPECT_EQ(m.w(15), 0x0800);
    // Roughly 16 instruction cycles per microsecond (steps count
    // instructions, not cycles).
    EXPECT_LE(m.result().steps, 16u * us + 40u) << us;
    EXPECT_GE(m.result().steps, us < 70 ? 1u : 13u * us) << us;
  }
  // A sleep stops the run: nothing would wake the chip.
  m.reset();
  m.set_w(0, 2);
  EXPECT_EQ(m.call("__sleep__").reason, sim24::Stop::Sleep);
}

}  // namespace
