// The device models of the timed runtime routines' tests: the key matrix,
// the converter, Timer 2 with the output compares, and the SIRC source.
#include "tests/sim/sim24_adc.h"
#include "tests/sim/sim24_keypad.h"
#include "tests/sim/sim24_sirc.h"
#include "tests/sim/sim24_timer2.h"
#include "tests/sim/sim_test_support.h"

namespace {

const char* ModelRegisters =
    "    .equ PORTB, 0x2CA\n"
    "    .equ LATB, 0x2CC\n"
    "    .equ TRISB, 0x2C8\n"
    "    .equ AD1CON1, 0x320\n"
    "    .equ AD1CHS, 0x328\n"
    "    .equ ADC1BUF0, 0x300\n"
    "    .equ T2CON, 0x110\n"
    "    .equ PR2, 0x10C\n";

// Row 1 driven low: key 6 (row 1, column 2) pulls RB6 low; key 0 on row 0
// stays apart while its row is high.
TEST(SimModels, KeypadJoinsRowAndColumn) {
  sim24::Machine m;
  m.load_text(std::string(ModelRegisters) +
                  "    .text\ngo:\n    mov.w #0xF0,w0\n    mov.b wreg,TRISB\n    mov.w #0x0D,w0\n"
                  "    mov.b wreg,LATB\n    mov.w PORTB,w1\n    mov.w #0x0F,w0\n    mov.b wreg,LATB\n"
                  "    mov.w PORTB,w2\n    return\n",
              "keypad.s");
  m.set_input_levels('B', 0xFFFF);
  sim24::Keypad keypad('B');
  m.attach(keypad);
  keypad.press(6);
  keypad.press(0);
  ASSERT_EQ(m.call("go").reason, sim24::Stop::Returned);
  EXPECT_EQ(m.w(1) & 0xF0, 0xB0);
  EXPECT_EQ(m.w(2) & 0xF0, 0xF0);
}

// DONE comes the given cycles after ADON; the buffer holds the channel's
// value: scripted, or 100 + channel.
TEST(SimModels, AdcConvertsTheSelectedChannel) {
  sim24::Machine m;
  m.load_text(std::string(ModelRegisters) +
                  "    .text\ngo:\n    mov.w #3,w0\n    mov.w w0,AD1CHS\n    mov.w #0x8000,w0\n"
                  "    mov.w w0,AD1CON1\n    mov.w AD1CON1,w3\n    clr.w w2\n1:\n    inc.w w2,w2\n"
                  "    btss.w AD1CON1,#0\n    bra 1b\n    mov.w ADC1BUF0,w0\n    return\n",
              "adc.s");
  sim24::Adc adc(0x320, 0x328, 0x300, 50);
  m.attach(adc);
  ASSERT_EQ(m.call("go").reason, sim24::Stop::Returned);
  EXPECT_EQ(m.w(0), 103);
  EXPECT_EQ(m.w(3) & 1, 0);
  EXPECT_GT(m.w(2), 5);
  EXPECT_LT(m.w(2), 20);
  adc.set_value(3, 777);
  m.reset();
  ASSERT_EQ(m.call("go").reason, sim24::Stop::Returned);
  EXPECT_EQ(m.w(0), 777);
  EXPECT_EQ(adc.conversions(), 1);
}

TEST(SimModels, TimerRegistersLogTheirWrites) {
  sim24::Machine m;
  m.load_text(std::string(ModelRegisters) +
                  "    .text\ngo:\n    clr.w T2CON\n    mov.w #300,w0\n    mov.w w0,PR2\n"
                  "    bset T2CON,#15\n    mov.w PR2,w1\n    return\n",
              "timer.s");
  sim24::Timer2Oc timer;
  timer.add("T2CON", 0x110);
  timer.add("PR2", 0x10C);
  m.attach(timer);
  ASSERT_EQ(m.call("go").reason, sim24::Stop::Returned);
  EXPECT_EQ(m.w(1), 300);
  EXPECT_EQ(timer.value("T2CON"), 0x8000);
  ASSERT_GE(timer.writes().size(), 3u);
  EXPECT_EQ(timer.writes()[0].reg, "T2CON");
  EXPECT_EQ(timer.written("PR2"), (std::vector<uint16_t>{300}));
  EXPECT_EQ(timer.writes().back().reg, "T2CON");
}

// A frame at 20 MHz (10 cycles per us): the start burst, then bit 0 (a 1
// of command 0x15) after its 600 us space.
TEST(SimModels, SircFrameTiming) {
  sim24::SircSource source({'B', 7}, 20);
  source.send(1000, 0x15, 1);
  bool level = true;
  auto at = [&](uint64_t cycle) {
    EXPECT_TRUE(source.drives('B', 7, cycle, level));
    return level;
  };
  EXPECT_TRUE(at(999));
  EXPECT_FALSE(at(1000));
  EXPECT_FALSE(at(1000 + 23999));
  EXPECT_TRUE(at(1000 + 24000));
  EXPECT_FALSE(at(1000 + 30000));
  EXPECT_FALSE(at(1000 + 30000 + 11999));
  EXPECT_TRUE(at(1000 + 42000));
  EXPECT_FALSE(source.drives('B', 6, 1000, level));
}

}  // namespace
