// Devices attached to the machine: a pin log of output changes by cycle, a
// level script driving input pins, a register device, and open-drain pulls
// where low wins.
#include "tests/sim/sim24_device.h"
#include "tests/sim/sim_test_support.h"

namespace {

const char* DeviceProgram =
    "    .equ PORTB, 0x2CA\n"
    "    .equ LATB, 0x2CC\n"
    "    .equ TRISB, 0x2C8\n"
    "    .equ REG, 0x700\n"
    "    .text\n"
    "go:\n"
    "    bclr.b TRISB,#2\n"      // RB2 an output
    "    bset.b LATB,#2\n"
    "    nop\n"
    "    bclr.b LATB,#2\n"
    "    mov.w PORTB,w1\n"       // RB5 as the script drives it at this cycle
    "    repeat #9\n"
    "    nop\n"
    "    mov.w PORTB,w2\n"
    "    mov.w #0x1234,w0\n"
    "    mov.w w0,REG\n"
    "    mov.w REG,w3\n"
    "    return\n";

// A register device at 0x700-0x701 that reads back what was written plus 1.
class Echo : public sim24::Device {
 public:
  bool claims(uint16_t a) const override { return a == 0x700 || a == 0x701; }
  uint8_t read8(uint16_t a, uint64_t) override { return static_cast<uint8_t>(value_[a & 1] + 1); }
  void write8(uint16_t a, uint8_t v, uint64_t) override { value_[a & 1] = v; }

 private:
  uint8_t value_[2] = {0, 0};
};

TEST(SimDevices, PinLogLevelScriptAndRegisterDevice) {
  sim24::Machine m;
  m.load_text(DeviceProgram, "devices.s");
  sim24::PinLog log({{'B', 2}});
  sim24::LevelScript script;
  script.set({'B', 5}, 0, true);
  script.set({'B', 5}, 8, false);
  Echo echo;
  m.attach(log);
  m.attach(script);
  m.attach(echo);
  ASSERT_EQ(m.call("go").reason, sim24::Stop::Returned) << m.result().report();
  const std::vector<sim24::PinLog::Change> rb2 = log.of({'B', 2});
  ASSERT_EQ(rb2.size(), 3u);
  EXPECT_FALSE(rb2[0].level);              // an input reads 0 before
  EXPECT_TRUE(rb2[1].level);
  EXPECT_FALSE(rb2[2].level);
  EXPECT_EQ(rb2[2].cycle - rb2[1].cycle, 2u);   // the set, then a nop
  EXPECT_EQ((m.w(1) >> 5) & 1, 1);
  EXPECT_EQ((m.w(2) >> 5) & 1, 0);
  EXPECT_EQ(m.w(3), 0x1335);
}

// Two devices on one input pin: low wins, as on an open-drain line.
class Pull : public sim24::Device {
 public:
  explicit Pull(bool level) : level_(level) {}
  bool drives(char port, int bit, uint64_t, bool& level) const override {
    if (port != 'B' || bit != 5) return false;
    level = level_;
    return true;
  }

 private:
  bool level_;
};

TEST(SimDevices, LowWinsOnAnOpenDrainPin) {
  sim24::Machine m;
  m.load_text(DeviceProgram, "devices.s");
  m.set_input_levels('B', 0);
  Pull high(true), low(false);
  m.attach(high);
  EXPECT_EQ((m.pin_levels('B') >> 5) & 1, 1);
  m.attach(low);
  EXPECT_EQ((m.pin_levels('B') >> 5) & 1, 0);
  m.detach_all();
  EXPECT_EQ((m.pin_levels('B') >> 5) & 1, 0);
}

}  // namespace
