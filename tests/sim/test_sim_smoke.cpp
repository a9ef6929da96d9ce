/*
 * Runs a short sample program through the simulator and checks that it ends in its closing loop
 * with the value 5 stored in the byte b.
 */
#include <gtest/gtest.h>

#include "tests/sim/sim24.h"

TEST(SimSmoke, SampleProgramRuns) {
  const char* text = R"(; rd_i000001_f001_000012_p000016,0 mkr$ in [prog.bas] high portb.0
    .equ porta, 0x02c2
    .section .user16_0x0850,address(0x0850),bss
b:  .space 1
    .text
    .global __reset
__reset:
    mov.w #0x0850,w15
galvex_main_start_:
    mov.b #5,w0
    mov.b wreg,b
1:
    bra 1b
    .global __eof
__eof:
    .end
)";
  sim24::Machine m = sim24::run_asm(text);
  ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
  EXPECT_EQ(m.byte("b"), 5);
}
