// The I/O port model: PORTx writes reach LATx, PORTx reads give LATx on the
// output pins and the levels a test set on the input pins; PWRSAV woken as
// by the watchdog.
#include "tests/sim/sim_test_support.h"

namespace {

const char* PortProgram =
    "    .equ PORTB, 0x2CA\n"
    "    .equ LATB, 0x2CC\n"
    "    .equ TRISB, 0x2C8\n"
    "    .text\n"
    "go:\n"
    "    mov.w #0x00FF,w0\n"
    "    mov.w w0,TRISB\n"      // low byte inputs, high byte outputs
    "    mov.w #0x1234,w0\n"
    "    mov.w w0,PORTB\n"      // reaches LATB
    "    mov.w PORTB,w1\n"
    "    bset.b PORTB+1,#7\n"   // read-modify-write through the pins
    "    mov.b PORTB,WREG\n"
    "    mov.w w0,w2\n"
    "    return\n";

TEST(SimPorts, PortWritesReachTheLatchAndReadsMixLatchAndInputs) {
  sim24::Machine m;
  m.load_text(PortProgram, "ports.s");
  EXPECT_EQ(m.read16(0x2C8), 0xFFFF);   // all inputs after a reset
  ASSERT_TRUE(m.set_input_levels('B', 0xA5C3));
  ASSERT_EQ(m.call("go").reason, sim24::Stop::Returned) << m.result().report();
  EXPECT_EQ(m.w(1), 0x12C3);                 // latch high byte, inputs low byte
  EXPECT_EQ(m.read16(0x2CC), 0x9234);        // the bit set wrote the high byte only
  EXPECT_EQ(m.w(2) & 0xFF, 0xC3);
  EXPECT_EQ(m.pin_levels('B'), 0x92C3);
  EXPECT_FALSE(m.set_input_levels('Z', 1));
}

TEST(SimPorts, SleepStopsUnlessTheWatchdogWakes) {
  const char* text =
      "    .text\n"
      "go:\n"
      "    pwrsav #0\n"
      "    pwrsav #0\n"
      "    mov.w #7,w0\n"
      "    return\n";
  sim24::Machine m;
  m.load_text(text, "sleep.s");
  EXPECT_EQ(m.call("go").reason, sim24::Stop::Sleep);
  m.reset();
  m.set_watchdog_wakes(true);
  ASSERT_EQ(m.call("go").reason, sim24::Stop::Returned) << m.result().report();
  EXPECT_EQ(m.w(0), 7);
  EXPECT_EQ(m.watchdog_wakeups(), 2u);
}

}  // namespace
