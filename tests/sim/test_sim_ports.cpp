// The I/O port model: PORTx writes reach LATx, PORTx reads give LATx on the
// output pins and the levels a test set on the input pins; PWRSAV woken as
// by the watchdog.
#include "tests/sim/sim_test_support.h"

namespace {

// The port registers of PORTB: TRISB first, then PORTB and LATB.
std::string Port_Program(uint16_t tris) {
  const auto equ = [](const char* name, uint16_t address) {
    return "    .equ " + std::string(name) + ", " + std::to_string(address) + "\n";
  };
  return equ("TRISB", tris) + equ("PORTB", static_cast<uint16_t>(tris + 2)) +
         equ("LATB", static_cast<uint16_t>(tris + 4)) +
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
}

// The ports lie in the 2 KB of special function registers of the F and H
// families, and higher in the 4 KB of the E family.
TEST(SimPorts, PortWritesReachTheLatchAndReadsMixLatchAndInputs) {
  for (const auto& [family, tris] : {std::pair{sim24::Family::F, uint16_t{0x2C8}}, std::pair{sim24::Family::E, uint16_t{0xE10}}}) {
    sim24::Options o;
    o.family = family;
    sim24::Machine m(o);
    m.load_text(Port_Program(tris), "ports.s");
    EXPECT_EQ(m.read16(tris), 0xFFFF);   // all inputs after a reset
    ASSERT_TRUE(m.set_input_levels('B', 0xA5C3));
    ASSERT_EQ(m.call("go").reason, sim24::Stop::Returned) << m.result().report();
    EXPECT_EQ(m.w(1), 0x12C3);                 // latch high byte, inputs low byte
    EXPECT_EQ(m.read16(tris + 4), 0x9234);     // the bit set wrote the high byte only
    EXPECT_EQ(m.w(2) & 0xFF, 0xC3);
    EXPECT_EQ(m.pin_levels('B'), 0x92C3);
    EXPECT_FALSE(m.set_input_levels('Z', 1));
  }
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
