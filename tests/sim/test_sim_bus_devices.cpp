// The bus and serial device models: the open-drain I2C bus driven edge by
// edge through a pin view, the I2C1 registers through a program, and serial
// frames from the source through a pin log to the decoder.
#include <map>

#include "tests/sim/sim24_i2c1.h"
#include "tests/sim/sim24_i2c_bus.h"
#include "tests/sim/sim24_serial_pins.h"
#include "tests/sim/sim_test_support.h"

namespace {

// Pins as a chip drives them: output or input, and the latch.
class BusPins : public sim24::PinView {
 public:
  explicit BusPins(sim24::I2cBus& bus) : bus_(bus) {}
  bool level(char port, int bit) const override {
    if (output(port, bit)) return latch(port, bit);
    bool l = true;
    bus_.drives(port, bit, t_, l);
    return l;
  }
  bool output(char port, int bit) const override { return out_.count({port, bit}) && out_.at({port, bit}); }
  bool latch(char, int) const override { return false; }
  uint64_t now() const override { return t_; }
  // A line pulled low (true) or released (false), as the pin routines do.
  void pull(int bit, bool low) {
    out_[{'B', bit}] = low;
    bus_.pins_changed(*this, ++t_);
  }
  void sda(bool high) { pull(0, !high); }
  void scl(bool high) { pull(1, !high); }
  void start() { sda(true), scl(true), sda(false), scl(false); }
  void stop() { sda(false), scl(true), sda(true); }
  // Eight bits and the acknowledge clock; true when acknowledged.
  bool write(uint8_t b) {
    for (int i = 7; i >= 0; --i) sda((b >> i) & 1), scl(true), scl(false);
    sda(true);
    scl(true);
    const bool ack = !level('B', 0);
    scl(false);
    return ack;
  }
  uint8_t read(bool ack) {
    uint8_t b = 0;
    sda(true);
    for (int i = 0; i < 8; ++i) {
      scl(true);
      b = static_cast<uint8_t>((b << 1) | (level('B', 0) ? 1 : 0));
      scl(false);
    }
    sda(!ack), scl(true), scl(false), sda(true);
    return b;
  }

 private:
  sim24::I2cBus& bus_;
  std::map<std::pair<char, int>, bool> out_;
  uint64_t t_ = 0;
};

TEST(SimBusDevices, PinBusWritesAndReadsTheSlaves) {
  sim24::I2cBus bus({'B', 0}, {'B', 1});
  BusPins pins(bus);
  pins.scl(true);
  pins.start();
  EXPECT_TRUE(pins.write(0xA0));
  EXPECT_TRUE(pins.write(0x12));
  EXPECT_TRUE(pins.write(0x34));
  EXPECT_TRUE(pins.write(0x55));
  EXPECT_TRUE(pins.write(0xAA));
  pins.stop();
  EXPECT_EQ(bus.slaves.memory[0x1234], 0x55);
  EXPECT_EQ(bus.slaves.memory[0x1235], 0xAA);
  // Read back from 0x1234 through a restart; the third byte was never written.
  pins.start();
  pins.write(0xA0), pins.write(0x12), pins.write(0x34);
  pins.start();
  EXPECT_TRUE(pins.write(0xA1));
  EXPECT_EQ(pins.read(true), 0x55);
  EXPECT_EQ(pins.read(true), 0xAA);
  EXPECT_EQ(pins.read(false), 0xFF);
  pins.stop();
  // The register slave, and an address nobody answers.
  pins.start();
  pins.write(0xD0), pins.write(0x42);
  pins.start();
  pins.write(0xD1);
  EXPECT_EQ(pins.read(true), 0x42);
  EXPECT_EQ(pins.read(false), 0x43);
  pins.stop();
  pins.start();
  EXPECT_FALSE(pins.write(0x70));
  pins.stop();
  bus.slaves.memory_present = false;
  pins.start();
  EXPECT_FALSE(pins.write(0xA0));
  pins.stop();
  EXPECT_EQ(bus.slaves.trace_text(),
            "S A0 A 12 A 34 A 55 A AA A P "
            "S A0 A 12 A 34 A Sr A1 A 55 A AA A FF N P "
            "S D0 A 42 A Sr D1 A 42 A 43 N P "
            "S 70 N P S A0 N P");
}

// The peripheral by its registers: a start, three bytes, a read after a
// restart, the stop; TRSTAT stays set when the transfers stall.
TEST(SimBusDevices, I2c1RegistersTalkToTheSlaves) {
  const char* program =
      "    .equ I2C1RCV, 0x200\n    .equ I2C1TRN, 0x202\n    .equ I2C1BRG, 0x204\n"
      "    .equ I2C1CON, 0x206\n    .equ I2C1STAT, 0x208\n    .text\n"
      "wait:\n    btsc.w I2C1STAT,#14\n    bra wait\n    return\n"
      "cond:\n    ior.w I2C1CON\n1:\n    mov.w I2C1CON,w1\n    and.w w0,w1,w1\n    bra nz,1b\n    return\n"
      "go:\n    mov.w #8,w0\n    mov.w w0,I2C1BRG\n"
      "    mov.w #1,w0\n    rcall cond\n"
      "    mov.w #0xa0,w0\n    mov.w w0,I2C1TRN\n    rcall wait\n"
      "    mov.w #0x00,w0\n    mov.w w0,I2C1TRN\n    rcall wait\n"
      "    mov.w #0x07,w0\n    mov.w w0,I2C1TRN\n    rcall wait\n"
      "    mov.w #2,w0\n    rcall cond\n"
      "    mov.w #0xa1,w0\n    mov.w w0,I2C1TRN\n    rcall wait\n"
      "    mov.w #8,w0\n    rcall cond\n    mov.w I2C1RCV,w2\n"
      "    mov.w #0x20,w0\n    ior.w I2C1CON\n    mov.w #0x10,w0\n    rcall cond\n"
      "    mov.w #4,w0\n    rcall cond\n"
      "    mov.w I2C1STAT,w3\n    return\n";
  sim24::Machine m;
  m.load_text(program, "i2c1.s");
  sim24::I2cSlaves slaves;
  slaves.memory[7] = 0x5A;
  sim24::I2c1 i2c1(slaves);
  m.attach(i2c1);
  ASSERT_EQ(m.call("go", 100000).reason, sim24::Stop::Returned) << m.result().report();
  EXPECT_EQ(m.w(2), 0x5A);
  EXPECT_EQ(slaves.trace_text(), "S A0 A 00 A 07 A Sr A1 A 5A N P");
  EXPECT_EQ(m.w(3) & 0x4001, 0);
  // Each byte took nine bits at the device's rate: at the 24FJ64GA002's
  // default 2 MHz instruction clock, Fcy / (BRG + 1 + Fcy / 10 MHz) = 2 MHz / 9.2.
  ASSERT_GE(slaves.trace.size(), 5u);
  EXPECT_GE(slaves.trace[3].cycle - slaves.trace[1].cycle, 83u);
  EXPECT_LE(slaves.trace[3].cycle - slaves.trace[1].cycle, 95u);
  ASSERT_EQ(i2c1.bus_rates().size(), 5u);
  for (double rate : i2c1.bus_rates()) EXPECT_DOUBLE_EQ(rate, 2e6 / 9.2);
  // No device at $A0: ACKSTAT set after the address byte.
  slaves.trace.clear();
  slaves.memory_present = false;
  ASSERT_EQ(m.call("go", 100000).reason, sim24::Stop::Returned);
  EXPECT_EQ(slaves.trace_text().substr(0, 7), "S A0 N ");
  // Stalled transfers: the wait never ends.
  i2c1.stall = sim24::I2c1::Stall::Transfers;
  EXPECT_EQ(m.call("go", 20000).reason, sim24::Stop::StepLimit);
}

// Frames from the source, copied pin to pin by a program and decoded from
// the copy's log: each format, 4 to 9 bits, parity, inverted.
TEST(SimBusDevices, SerialSourceAndDecoder) {
  const char* program =
      "    .equ PORTB, 0x2CA\n    .equ LATB, 0x2CC\n    .equ TRISB, 0x2C8\n    .text\n"
      "go:\n    bclr.b TRISB,#2\n1:\n    btss.b PORTB,#5\n    bclr.b LATB,#2\n"
      "    btsc.b PORTB,#5\n    bset.b LATB,#2\n    dec.w w0,w0\n    bra nz,1b\n    return\n";
  struct Case {
    int bits;
    sim24::Parity parity;
    bool inverted;
  };
  for (const Case& c : {Case{8, sim24::Parity::None, false}, Case{7, sim24::Parity::Even, false},
                        Case{9, sim24::Parity::Odd, true}, Case{4, sim24::Parity::None, true}}) {
    sim24::SerialFormat f;
    f.bits = c.bits;
    f.parity = c.parity;
    f.inverted = c.inverted;
    f.bit_cycles = 80;
    sim24::Machine m;
    m.load_text(program, "copy.s");
    sim24::SerialSource source({'B', 5}, f);
    sim24::PinLog log({{'B', 2}});
    m.attach(source);
    m.attach(log);
    uint64_t t = source.send(0x35, 100);
    source.send(0x1CA, t + 50);
    m.set_w(0, 800);
    ASSERT_EQ(m.call("go", 100000).reason, sim24::Stop::Returned);
    const std::vector<sim24::SerialFrame> frames = sim24::decode_serial(log.of({'B', 2}), f);
    ASSERT_EQ(frames.size(), 2u) << c.bits;
    const int data = c.parity == sim24::Parity::None ? c.bits : c.bits - 1;
    EXPECT_EQ(frames[0].value, 0x35 & ((1 << data) - 1));
    EXPECT_EQ(frames[1].value, 0x1CA & ((1 << data) - 1));
    EXPECT_TRUE(frames[0].parity_ok && frames[1].parity_ok && frames[0].stop_ok && frames[1].stop_ok);
    EXPECT_NEAR(static_cast<double>(frames[0].start), 100.0, 8.0);
  }
}

}  // namespace
