// Bus rates and bus timing in the chip's real time: the I2C module's rate
// by each device's formula at the clock the machine runs, and the KS0108's
// minimums for E and the address set-up.
#include "tests/sim/sim24_i2c1.h"
#include "tests/sim/sim24_lcd.h"
#include "tests/sim/sim_test_support.h"

namespace {

TEST(SimBusTiming, TheI2cRateFollowsEachDevicesFormula) {
  const struct {
    sim24::Family family;
    uint16_t brg;
    double fcy, hz;
  } cases[] = {
      {sim24::Family::F, 18, 2e6, 2e6 / 19.2},          // 104.2 kHz
      {sim24::Family::F, 38, 4e6, 4e6 / 39.4},
      {sim24::Family::H, 37, 40e6, 40e6 / 42.0},
      {sim24::Family::E, 511, 70e6, 70e6 / (513 + 8.4)},  // 134.3 kHz
      {sim24::Family::E, 30, 3.685e6, 3.685e6 / (32 + 0.4422)},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(sim24::I2c1::rate_hz(c.family, c.brg, c.fcy), c.hz) << c.brg;
  // A module on the 33EP512MU810 at its default clock sends at that rate.
  const char* program =
      "    .equ I2C1TRN, 0x202\n    .equ I2C1BRG, 0x204\n    .equ I2C1CON, 0x206\n    .equ I2C1STAT, 0x208\n"
      "    .text\ngo:\n    mov.w #30,w0\n    mov.w w0,I2C1BRG\n    bset.w I2C1CON,#0\n"
      "1:  btsc.w I2C1CON,#0\n    bra 1b\n    mov.w #0xA0,w0\n    mov.w w0,I2C1TRN\n"
      "2:  btsc.w I2C1STAT,#14\n    bra 2b\n    return\n";
  sim24::Options o;
  o.family = sim24::Family::E;
  sim24::Machine m(o);
  m.load_text(program, "rate.s");
  sim24::I2cSlaves slaves;
  sim24::I2c1 module(slaves);
  m.attach(module);
  ASSERT_EQ(m.call("go", 100000).reason, sim24::Stop::Returned) << m.result().report();
  ASSERT_EQ(module.bus_rates().size(), 1u);
  EXPECT_DOUBLE_EQ(module.bus_rates()[0], 3.685e6 / (32 + 120e-9 * 3.685e6));
  ASSERT_EQ(slaves.trace.size(), 3u);   // start, the byte, its acknowledge
  EXPECT_NEAR(static_cast<double>(slaves.trace[2].cycle - slaves.trace[0].cycle), 9 * 32.4422, 12);
}

// A KS0108 write strobed at 16 MHz instruction cycles (62.5 ns): each
// minimum met or missed by the cycles the program gives it.
TEST(SimBusTiming, TheKs0108ChecksItsBusMinimums) {
  // E on RB2, D/I on RB3, R/W RA0, CS1 RA1, CS2 RA2 (active low); the
  // 24FJ64GA002 on its PLL: 32 MHz from an 8 MHz crystal.
  auto program = [](int setup, int high, int low) {
    auto wait = [](int n) {
      std::string s;
      for (int k = 0; k < n; ++k) s += "    nop\n";
      return s;
    };
    return std::string(
               "    .equ TRISA, 0x2C0\n    .equ LATA, 0x2C4\n    .equ TRISB, 0x2C8\n    .equ LATB, 0x2CC\n"
               "    .set __xtal, 8000000\n    .text\ngo:\n"
               "    mov.w #0x0006,w0\n    mov.w w0,LATA\n    clr.w TRISA\n    clr.w LATB\n    clr.w TRISB\n"
               "    bclr.w LATA,#1\n") +
           wait(setup - 1) + "    bset.w LATB,#2\n" + wait(high - 1) + "    bclr.w LATB,#2\n" + wait(low - 1) +
           "    bset.w LATB,#2\n" + wait(high - 1) + "    bclr.w LATB,#2\n    return\n"
           "    .section __CONFIG2.sec, code\n__CONFIG2: .pword 0xFBFE\n";
  };
  const struct {
    int setup, high, low;   // cycles
    std::vector<std::string> misses;
  } cases[] = {
      {3, 8, 9, {}},                                    // 187.5 / 500 / 562.5 ns, cycle 1062.5
      {2, 8, 9, {"address set-up"}},                    // 125 ns
      {3, 7, 9, {"E high", "E high"}},                  // 437.5 ns
      {3, 8, 7, {"E low", "E cycle"}},                  // 437.5 ns low, 937.5 ns cycle
  };
  for (const auto& c : cases) {
    sim24::Machine m;
    m.load_text(program(c.setup, c.high, c.low), "ks0108.s");
    sim24::Ks0108Pair display(sim24::Ks0108Pins{}, 0);
    m.attach(display);
    ASSERT_EQ(m.call("go").reason, sim24::Stop::Returned) << m.result().report();
    ASSERT_DOUBLE_EQ(m.instruction_clock_hz(), 16e6);
    std::vector<std::string> misses;
    for (const auto& v : display.timing_violations()) misses.push_back(v.what);
    EXPECT_EQ(misses, c.misses) << c.setup << " " << c.high << " " << c.low;
  }
}

}  // namespace
