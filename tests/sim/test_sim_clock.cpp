// The clock that the configuration words and the oscillator registers
// select, on each shipped device: the erased words' FRC with its divider,
// the primary oscillator at the program's XTAL, the PLLs, CLKDIV and PLLFBD
// written at run time, a clock switch through OSCCON's unlock sequences;
// the real time of a run at the clock it ran.
#include <cmath>

#include "tests/sim/sim_test_support.h"

namespace {

// A program with configuration words (name, value) and an XTAL equate (0:
// none), whose body runs from "go".
std::string Clock_Program(const std::vector<std::pair<std::string, uint16_t>>& words, double xtal, const std::string& body) {
  std::string text = "    .equ OSCCON, 0x742\n    .equ CLKDIV, 0x744\n    .equ PLLFBD, 0x746\n";
  if (xtal > 0) text += "    .set __xtal, " + std::to_string(static_cast<long>(xtal)) + "\n";
  text += "    .text\ngo:\n" + body + "    return\n";
  for (const auto& [name, value] : words)
    text += "    .section __" + name + ".sec, code\n__" + name + ": .pword " + std::to_string(value) + "\n";
  return text;
}

sim24::Machine Loaded(const char* device, const std::string& text) {
  sim24::Options o;
  o.device = device;
  sim24::Machine m(o);
  m.load_text(text, "clock.s");
  return m;
}

TEST(SimClock, TheConfigurationSelectsTheClock) {
  const struct {
    const char* device;
    std::vector<std::pair<std::string, uint16_t>> words;
    double xtal;
    const char* source;
    double fosc;
  } cases[] = {
      // Erased words: FRC with its divider (RCDIV 2 after a reset on the 24F).
      {"24FJ64GA002", {}, 0, "FRCDIV", 4e6},
      {"33FJ64MC802", {}, 0, "FRCDIV", 7.37e6},
      {"33EP512MU810", {}, 0, "FRCDIV", 7.37e6},
      // The compiler's own words for the 24F: FRCDIV and no primary.
      {"24FJ64GA002", {{"CONFIG2", 0x7FDF}, {"CONFIG1", 0x3F7F}}, 8e6, "FRCDIV", 4e6},
      // FNOSC_PRI, POSCMOD_HS; FNOSC_PRIPLL (4 x); FNOSC_FRCPLL (4 x FRC / 2).
      {"24FJ64GA002", {{"CONFIG2", 0xFAFE}}, 8e6, "PRI", 8e6},
      {"24FJ64GA002", {{"CONFIG2", 0xFBFE}}, 8e6, "PRIPLL", 32e6},
      {"24FJ64GA002", {{"CONFIG2", 0xF9FF}}, 0, "FRCPLL", 16e6},
      {"24FJ64GA002", {{"CONFIG2", 0xF8FF}}, 0, "FRC", 8e6},
      // The compiler's dsPIC33 words: FRC; FNOSC_PRI with POSCMD_XT; the
      // PLL at its reset (M 50, N1 2, N2 4) from the primary and from FRC.
      {"33FJ64MC802", {{"FOSCSEL", 0xFF78}, {"FOSC", 0xFFFB}}, 8e6, "FRC", 7.37e6},
      {"33EP512MU810", {{"FOSCSEL", 0xFFFA}, {"FOSC", 0xFFFD}}, 10e6, "PRI", 10e6},
      {"33EP512MU810", {{"FOSCSEL", 0xFFFB}, {"FOSC", 0xFFFE}}, 8e6, "PRIPLL", 50e6},
      {"33FJ64MC802", {{"FOSCSEL", 0xFFF9}}, 0, "FRCPLL", 7.37e6 * 50 / 8},
      {"33FJ64MC802", {{"FOSCSEL", 0xFFFE}}, 0, "FRCDIV16", 7.37e6 / 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.source);
    sim24::Machine m = Loaded(c.device, Clock_Program(c.words, c.xtal, "    nop\n"));
    ASSERT_EQ(m.call("go").reason, sim24::Stop::Returned) << m.result().report();
    EXPECT_EQ(m.clock().source, c.source);
    EXPECT_DOUBLE_EQ(m.clock().oscillator_hz, c.fosc);
    EXPECT_DOUBLE_EQ(m.instruction_clock_hz(), c.fosc / 2);
    EXPECT_DOUBLE_EQ(m.result().fcy_hz, c.fosc / 2);
  }
}

// CLKDIV and PLLFBD written at run time change the clock from their write
// on; the real time of the run adds each span at its clock.
TEST(SimClock, OscillatorRegistersChangeTheClockAsTheyAreWritten) {
  // 33FJ64MC802 on FRCPLL: PLLFBD 41 (M 43), then CLKDIV 0 (N1 2, N2 2).
  const std::string body =
      "    repeat #99\n    nop\n"           // 101 cycles at the reset PLL
      "    mov.w #41,w0\n    mov.w w0,PLLFBD\n"
      "    repeat #99\n    nop\n"
      "    clr.w CLKDIV\n"
      "    repeat #99\n    nop\n";
  sim24::Machine m = Loaded("33FJ64MC802", Clock_Program({{"FOSCSEL", 0xFFF9}}, 0, body));
  ASSERT_EQ(m.call("go").reason, sim24::Stop::Returned) << m.result().report();
  const double f0 = 7.37e6 * 50 / 8 / 2, f1 = 7.37e6 * 43 / 8 / 2, f2 = 7.37e6 * 43 / 4 / 2;
  const std::vector<sim24::Machine::ClockSpan>& spans = m.clock_history();
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0].cycle, 0u);
  EXPECT_EQ(spans[1].cycle, 102u);   // the write of PLLFBD (after the move)
  EXPECT_EQ(spans[2].cycle, 204u);
  EXPECT_DOUBLE_EQ(spans[0].instruction_hz, f0);
  EXPECT_DOUBLE_EQ(spans[1].instruction_hz, f1);
  EXPECT_DOUBLE_EQ(spans[2].instruction_hz, f2);
  const uint64_t end = m.result().cycles;
  EXPECT_NEAR(m.seconds_at(end), 102 / f0 + 102 / f1 + (end - 204) / f2, 1e-12);
  EXPECT_NEAR(m.result().seconds, m.seconds_at(end), 1e-12);
  // The 24F's RCDIV: 0 makes its FRC 8 MHz.
  sim24::Machine f = Loaded("24FJ64GA002", Clock_Program({}, 0, "    clr.w CLKDIV\n"));
  ASSERT_EQ(f.call("go").reason, sim24::Stop::Returned) << f.result().report();
  EXPECT_DOUBLE_EQ(f.instruction_clock_hz(), 4e6);
}

// A clock switch through OSCCON: NOSC takes a write of OSCCONH right after
// 0x78 and 0x9A, OSWEN one of OSCCONL after 0x46 and 0x57, and the switch
// happens only where FCKSM allows it.
TEST(SimClock, AClockSwitchNeedsItsUnlockAndFcksm) {
  const std::string unlocked =
      "    mov.w #0x743,w1\n    mov.w #0x78,w2\n    mov.w #0x9A,w3\n    mov.w #1,w0\n"
      "    mov.b w2,[w1]\n    mov.b w3,[w1]\n    mov.b w0,[w1]\n"
      "    mov.w #0x742,w1\n    mov.w #0x46,w2\n    mov.w #0x57,w3\n"
      "    mov.b w2,[w1]\n    mov.b w3,[w1]\n    mov.b w0,[w1]\n";
  const std::string plain = "    mov.w #0x0101,w0\n    mov.w w0,OSCCON\n";
  const struct {
    std::string body;
    uint16_t fosc;   // FCKSM_CSECMD (0xFF7F) allows switching, erased (0xFFFF) does not
    const char* source;
  } cases[] = {{unlocked, 0xFF7F, "FRCPLL"}, {unlocked, 0xFFFF, "FRC"}, {plain, 0xFF7F, "FRC"}};
  for (const auto& c : cases) {
    sim24::Machine m = Loaded("33EP512MU810", Clock_Program({{"FOSCSEL", 0xFFF8}, {"FOSC", c.fosc}}, 0, c.body));
    ASSERT_EQ(m.call("go").reason, sim24::Stop::Returned) << m.result().report();
    EXPECT_EQ(m.clock().source, c.source) << c.fosc;
    const bool switched = std::string(c.source) == "FRCPLL";
    EXPECT_EQ((m.read16(0x742) >> 12) & 7, switched ? 1 : 0);   // COSC
    EXPECT_EQ(m.read16(0x742) & 1, 0);                          // OSWEN clears
  }
}

// A clock that cannot run stops the run with a fault that says why.
TEST(SimClock, AClockThatCannotRunIsAFault) {
  const struct {
    const char* device;
    std::vector<std::pair<std::string, uint16_t>> words;
    std::string body;
    const char* why;
  } cases[] = {
      {"24FJ64GA002", {{"CONFIG2", 0xFAFF}}, "    nop\n", "POSCMOD"},           // FNOSC_PRI, POSCMOD_NONE
      {"33FJ64MC802", {}, "    mov.w #0x0800,w0\n    mov.w w0,CLKDIV\n", "DOZE"},  // DOZEN
      {"33FJ64MC802", {{"FOSCSEL", 0xFFF9}}, "    mov.w #0x0080,w0\n    mov.w w0,CLKDIV\n", "PLLPOST"},
  };
  for (const auto& c : cases) {
    sim24::Machine m = Loaded(c.device, Clock_Program(c.words, 8e6, c.body));
    EXPECT_EQ(m.call("go").reason, sim24::Stop::Fault) << c.why;
    EXPECT_NE(m.result().message.find(c.why), std::string::npos) << m.result().message;
  }
}

TEST(SimClock, AnUnknownDeviceIsRefused) {
  sim24::Options o;
  o.device = "30F4011";
  EXPECT_THROW(sim24::Machine m(o), std::invalid_argument);
}

}  // namespace
