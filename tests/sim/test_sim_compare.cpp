// Timers 2 and 3 and the output compare channels of the chips: a PWM
// channel drives the pin that the pin select maps it to (none when
// unmapped), with the period of its timer and the duty of its register;
// the timers count through their prescaler and set their flags.
#include "tests/sim/sim_test_support.h"

namespace {

// Periods and high times of a pin's log from its first rising edge on.
struct Waveform {
  std::vector<uint64_t> periods, highs;
};

Waveform Waveform_Of(const std::vector<sim24::Machine::PinChange>& changes) {
  Waveform w;
  std::vector<uint64_t> rises, falls;
  for (const auto& c : changes) (c.level ? rises : falls).push_back(c.cycle);
  for (size_t k = 1; k < rises.size(); ++k) w.periods.push_back(rises[k] - rises[k - 1]);
  for (uint64_t r : rises)
    for (uint64_t f : falls)
      if (f > r) {
        w.highs.push_back(f - r);
        break;
      }
  return w;
}

std::string Compare_Equ(const std::string& name, uint32_t value) {
  return "    .equ " + name + ", " + std::to_string(value) + "\n";
}

sim24::Machine Run_Compare(const char* device, const std::string& text) {
  sim24::Options o;
  o.device = device;
  sim24::Machine m(o);
  m.load_text(text, "oc.s");
  EXPECT_EQ(m.call("go", 1'000'000).reason, sim24::Stop::Returned) << m.result().report();
  return m;
}

const char* const Wait = "    repeat #16383\n    nop\n";

// The 24F and 33F channels: timer 2 at 1:8 with PR2 124 (1000 cycles), OC1
// in PWM mode with OC1RS 40 (320 cycles high), OC1 (code 18) mapped to RP5.
std::string Pwm_24F(bool mapped, bool output) {
  return Compare_Equ("PR2", 0x10C) + Compare_Equ("T2CON", 0x110) + Compare_Equ("OC1RS", 0x180) +
         Compare_Equ("OC1CON", 0x184) + Compare_Equ("RPOR2", 0x6C4) + Compare_Equ("TRISB", 0x2C8) +
         "    .text\ngo:\n"
         "    mov.w #124,w0\n    mov.w w0,PR2\n    mov.w #0x8010,w0\n    mov.w w0,T2CON\n"
         "    mov.w #40,w0\n    mov.w w0,OC1RS\n    mov.w #6,w0\n    mov.w w0,OC1CON\n" +
         (mapped ? "    mov.w #0x1200,w0\n    mov.w w0,RPOR2\n" : "") + (output ? "    bclr.w TRISB,#5\n" : "") +
         Wait + "    return\n";
}

TEST(SimCompare, APwmChannelDrivesTheMappedPinAtItsTimersPeriod) {
  for (const char* device : {"24FJ64GA002", "33FJ64MC802"}) {
    sim24::Machine m = Run_Compare(device, Pwm_24F(true, true));
    const Waveform w = Waveform_Of(m.pin_changes({'B', 5}));
    ASSERT_GE(w.periods.size(), 10u) << device;
    for (uint64_t p : w.periods) EXPECT_EQ(p, 1000u) << device;
    for (uint64_t h : w.highs) EXPECT_EQ(h, 320u) << device;
    // Timer 2's flag (IFS0 bit 7) is set by its periods.
    EXPECT_EQ((m.read16(0x84) >> 7) & 1, 1) << device;
  }
  // Mapped to no pin, or the pin an input: the pin does not move.
  for (const bool mapped : {false, true}) {
    sim24::Machine m = Run_Compare("24FJ64GA002", Pwm_24F(mapped, !mapped));
    EXPECT_TRUE(m.pin_changes({'B', 5}).empty()) << mapped;
  }
}

// The E's channels: their own timer on the instruction clock with the
// period of OCxRS (SYNCSEL 0x1F), or timer 2's clock and period (SYNCSEL
// 12); edge-aligned PWM high from the period's start to OCxR. OC1 (code 16)
// on RP64 = RD0.
TEST(SimCompare, TheECoresChannelsWithTheirOwnOrATimersPeriod) {
  const std::string head = Compare_Equ("PR2", 0x10C) + Compare_Equ("T2CON", 0x110) + Compare_Equ("OC1CON1", 0x900) +
                           Compare_Equ("OC1CON2", 0x902) + Compare_Equ("OC1RS", 0x904) + Compare_Equ("OC1R", 0x906) +
                           Compare_Equ("RPOR0", 0x680) + "    .text\ngo:\n    mov.w #16,w0\n    mov.w w0,RPOR0\n";
  const struct {
    std::string set_up;
    uint64_t period, high;
  } cases[] = {
      {"    mov.w #999,w0\n    mov.w w0,OC1RS\n    mov.w #300,w0\n    mov.w w0,OC1R\n"
       "    mov.w #0x1F,w0\n    mov.w w0,OC1CON2\n    mov.w #0x1C06,w0\n    mov.w w0,OC1CON1\n",
       1000, 300},
      {"    mov.w #124,w0\n    mov.w w0,PR2\n    mov.w #0x8010,w0\n    mov.w w0,T2CON\n"
       "    mov.w #50,w0\n    mov.w w0,OC1R\n    mov.w #12,w0\n    mov.w w0,OC1CON2\n    mov.w #0x0006,w0\n    mov.w w0,OC1CON1\n",
       1000, 400},
  };
  for (const auto& c : cases) {
    sim24::Machine m = Run_Compare("33EP512MU810", head + c.set_up + Wait + "    return\n");
    const Waveform w = Waveform_Of(m.pin_changes({'D', 0}));
    ASSERT_GE(w.periods.size(), 10u);
    for (uint64_t p : w.periods) EXPECT_EQ(p, c.period);
    for (uint64_t h : w.highs) EXPECT_EQ(h, c.high);
  }
}

// Timer 3 counts instruction cycles through its prescaler up to PR3 and
// back to 0, setting T3IF (IFS0 bit 8) at each return; TMR3 reads the count.
TEST(SimCompare, TimersCountThroughTheirPrescaler) {
  const std::string text = Compare_Equ("TMR3", 0x10A) + Compare_Equ("PR3", 0x10E) + Compare_Equ("T3CON", 0x112) +
                           Compare_Equ("IFS0", 0x84) +
                           "    .text\ngo:\n"
                           "    mov.w #99,w0\n    mov.w w0,PR3\n"
                           "    mov.w #0x8020,w0\n    mov.w w0,T3CON\n"    // 1:64, at cycle 3
                           "    repeat #6398\n    nop\n"                  // to cycle 6403: 100 ticks
                           "    mov.w TMR3,w1\n    mov.w IFS0,w2\n"
                           "    bclr.w IFS0,#8\n    mov.w IFS0,w3\n"
                           "    repeat #639\n    nop\n    mov.w TMR3,w4\n    mov.w IFS0,w5\n"
                           "    return\n";
  sim24::Machine m = Run_Compare("24FJ64GA002", text);
  EXPECT_EQ(m.w(1), 0);                 // 100 ticks: PR3 + 1, back to 0
  EXPECT_EQ((m.w(2) >> 8) & 1, 1);
  EXPECT_EQ((m.w(3) >> 8) & 1, 0);
  EXPECT_EQ(m.w(4), 10);
  EXPECT_EQ((m.w(5) >> 8) & 1, 0);
}

}  // namespace
