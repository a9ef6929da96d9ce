// The I/O ports as the chips have them: PORTx writes reach LATx, PORTx
// reads give the pins, with analogue pins 0 until the program makes them
// digital (AD1PCFG, AD1PCFGL, ANSELx) and no bit of a pin the port lacks;
// every change at a pin logged with its cycle. PWRSAV woken as by the
// watchdog.
#include "tests/sim/sim_test_support.h"

namespace {

std::string Equ(const char* name, uint16_t address) {
  return "    .equ " + std::string(name) + ", " + std::to_string(address) + "\n";
}

// Port B with its analogue register ANALOG: the high byte outputs, the low
// byte inputs; a read-modify-write of PORTB through the pins, then the port
// made digital (W3 holds the value that makes every pin digital).
std::string Port_Program(uint16_t tris, uint16_t analog) {
  return Equ("TRISB", tris) + Equ("PORTB", static_cast<uint16_t>(tris + 2)) +
         Equ("LATB", static_cast<uint16_t>(tris + 4)) + Equ("ANALOG", analog) +
         "    .text\n"
         "go:\n"
         "    mov.w #0x00FF,w0\n"
         "    mov.w w0,TRISB\n"
         "    mov.w #0x1234,w0\n"
         "    mov.w w0,PORTB\n"      // reaches LATB
         "    mov.w PORTB,w1\n"
         "    bset.b PORTB+1,#7\n"   // read-modify-write through the pins
         "    mov.w LATB,w2\n"
         "    mov.w w3,ANALOG\n"
         "    mov.w PORTB,w4\n"
         "    return\n";
}

struct PortCase {
  const char* device;
  uint16_t tris, analog, digital;
  uint16_t analog_b;   // the pins of port B with an analogue function
};

TEST(SimPorts, PortReadsGiveThePinsWithAnaloguePinsZeroUntilMadeDigital) {
  const PortCase cases[] = {
      {"24FJ64GA002", 0x2C8, 0x32C, 0xFFFF, 0xF00F},   // AN2-AN5 on RB0-RB3, AN9-AN12 on RB15-RB12
      {"33FJ64MC802", 0x2C8, 0x32C, 0xFFFF, 0x000F},   // AN2-AN5 on RB0-RB3
      {"33EP512MU810", 0xE10, 0xE1E, 0x0000, 0xFFFF},  // ANSELB: every pin
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(c.device);
    sim24::Options o;
    o.device = c.device;
    sim24::Machine m(o);
    m.load_text(Port_Program(c.tris, c.analog), "ports.s");
    EXPECT_EQ(m.read16(c.tris), 0xFFFF);   // all inputs after a reset
    EXPECT_EQ(m.analog({'B', 0}), true);
    ASSERT_TRUE(m.set_input_levels('B', 0xA5C3));
    m.set_w(3, c.digital);
    ASSERT_EQ(m.call("go").reason, sim24::Stop::Returned) << m.result().report();
    const uint16_t pins = 0x12C3;   // latch high byte, inputs low byte
    EXPECT_EQ(m.w(1), pins & ~c.analog_b);
    // The set wrote the high byte that it read: an analogue output's latch
    // bit read as 0 and was cleared.
    const uint16_t lat = static_cast<uint16_t>(((((pins & ~c.analog_b) >> 8) | 0x80) << 8) | 0x34);
    EXPECT_EQ(m.w(2), lat);
    EXPECT_EQ(m.w(4), (lat & 0xFF00) | 0xC3);
    EXPECT_EQ(m.pin_levels('B'), (lat & 0xFF00) | 0xC3);
    EXPECT_EQ(m.levels_at_pins('B'), (lat & 0xFF00) | 0xC3);
    EXPECT_FALSE(m.analog({'B', 0}));
    EXPECT_FALSE(m.set_input_levels('Z', 1));
    // Options::digital_pins: every pin digital from the reset on.
    o.digital_pins = true;
    sim24::Machine d(o);
    d.load_text(Port_Program(c.tris, c.analog), "ports.s");
    ASSERT_TRUE(d.set_input_levels('B', 0xA5C3));
    d.set_w(3, c.digital);
    ASSERT_EQ(d.call("go").reason, sim24::Stop::Returned) << d.result().report();
    EXPECT_EQ(d.w(1), pins);
  }
}

// A port has the pins the device gives it: LATx and TRISx keep no other
// bit, PORTx reads none; the analogue registers reset to the device's
// values (the 33EP512MU810's ANSELA covers RA6, RA7, RA9, RA10).
TEST(SimPorts, PortsKeepOnlyThePinsTheDeviceHas) {
  struct Case {
    const char* device;
    uint16_t tris, pins, analog;
  };
  for (const Case& c : {Case{"24FJ64GA002", 0x2C0, 0x001F, 0x0003}, Case{"33EP512MU810", 0xE00, 0xC6FF, 0x06C0}}) {
    SCOPED_TRACE(c.device);
    sim24::Options o;
    o.device = c.device;
    const std::string text = Equ("TRISA", c.tris) + Equ("PORTA", static_cast<uint16_t>(c.tris + 2)) +
                             Equ("LATA", static_cast<uint16_t>(c.tris + 4)) +
                             "    .text\ngo:\n    clr.w TRISA\n    setm.w LATA\n    mov.w PORTA,w1\n    return\n";
    sim24::Machine m(o);
    m.load_text(text, "porta.s");
    EXPECT_EQ(m.read16(c.tris), c.pins);
    ASSERT_EQ(m.call("go").reason, sim24::Stop::Returned) << m.result().report();
    EXPECT_EQ(m.read16(static_cast<uint16_t>(c.tris + 4)), c.pins);
    EXPECT_EQ(m.w(1), c.pins & ~c.analog);
    EXPECT_EQ(m.levels_at_pins('A'), c.pins);
  }
}

// The log of the pins: each change with the chip cycle it came at, over
// two runs; an analogue output moves its pin all the same.
TEST(SimPorts, PinChangesAreLoggedWithTheirCycles) {
  const std::string text = Equ("TRISB", 0x2C8) + Equ("PORTB", 0x2CA) + Equ("LATB", 0x2CC) +
                           "    .text\n"
                           "go:\n"
                           "    bclr.b TRISB,#0\n"   // RB0 (analogue) an output, low
                           "    bset.b LATB,#0\n"    // cycle 1
                           "    repeat #9\n"
                           "    nop\n"
                           "    bclr.b LATB,#0\n"    // cycle 13
                           "    return\n";
  sim24::Machine m;
  m.load_text(text, "log.s");
  ASSERT_EQ(m.call("go").reason, sim24::Stop::Returned) << m.result().report();
  ASSERT_EQ(m.call("go").reason, sim24::Stop::Returned) << m.result().report();
  const std::vector<sim24::Machine::PinChange> rb0 = m.pin_changes({'B', 0});
  ASSERT_EQ(rb0.size(), 4u);
  EXPECT_EQ(rb0[0].cycle, 1u);
  EXPECT_TRUE(rb0[0].level);
  EXPECT_EQ(rb0[1].cycle, 13u);
  EXPECT_FALSE(rb0[1].level);
  // The second run starts where the first ended (its return: 3 cycles).
  const uint64_t second = 13 + 1 + 3;
  EXPECT_EQ(rb0[2].cycle, second + 1);
  EXPECT_EQ(rb0[3].cycle - rb0[2].cycle, 12u);
  EXPECT_EQ(m.chip_cycles(), second + 17);
  EXPECT_EQ(m.pin_changes().size(), 4u);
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
