// The shipped chips at their pins: device facts and the peripherals that
// work from their registers (see sim24_chip.h).
#include "tests/sim/sim24_chip.h"

#include <algorithm>
#include <cmath>

namespace sim24 {

namespace {

// The 24FJ64GA002 and the 33FJ64MC802 remap RP0-RP15 (RB0-RB15), two 5-bit
// fields to an RPORx from 0x06C0.
std::vector<ChipFacts::RpOut> Rp_Port_B() {
  std::vector<ChipFacts::RpOut> out;
  // Pins n and n + 1, for even n, share a word: RP5 is the field at bit 8 of 0x06C0 + 2 * 2 =
  // 0x06C4.
  for (int n = 0; n < 16; ++n) out.push_back({n, static_cast<uint16_t>(0x06C0 + 2 * (n / 2)), 8 * (n % 2)});
  return out;
}

// The 33EP512MU810's remappable outputs, two 6-bit fields to an RPORx from
// 0x0680 (no RPOR10).
std::vector<ChipFacts::RpOut> Rp_E() {
  // The place in this list gives the register and the field, so -1 must stay to hold the place of
  // a field with no output. Place 22 (RP104) is bit 0 of 0x0680 + 2 * 11 = 0x0696.
  static const int rps[] = {64, 65, 66, 67, 68, 69, 70, 71, 79, 80, 82, 84, 85, 87, 96, 97,
                            98, 99, 100, 101, -1, -1, 104, 108, 109, 112, 113, 118, 120, 125, 126, 127};
  std::vector<ChipFacts::RpOut> out;
  for (int k = 0; k < 32; ++k)
    if (rps[k] >= 0) out.push_back({rps[k], static_cast<uint16_t>(0x0680 + 2 * (k / 2)), 8 * (k % 2)});
  return out;
}

// Consecutive function codes: Codes(18, 5) gives 18, 19, 20, 21, 22. A code's place in the list is
// its channel's index, counted from 0.
std::vector<int> Codes(int first, int count) {
  std::vector<int> codes;
  for (int k = 0; k < count; ++k) codes.push_back(first + k);
  return codes;
}

// The order F, H, E is fixed, because chip_facts(Family) picks by index. The vector has its full
// size before the references into it are taken, so they stay valid while the entries are filled.
std::vector<ChipFacts> Make_Facts() {
  std::vector<ChipFacts> all(3);
  ChipFacts& f = all[0];
  f.name = "24FJ64GA002";
  f.family = Family::F;
  // The third value masks the pins that exist (0x001F is RA0 to RA4). The last two are the ANSEL
  // address and its reset value; a zero address sends analog_mask() to the pcfg_pins list instead.
  f.ports = {{'A', 0x02C0, 0x001F, 0, 0}, {'B', 0x02C8, 0xFFFF, 0, 0}};
  f.pcfg = 0x032C;
  // Each entry ties a bit of the pcfg register to the pin it makes analogue while it is clear. The
  // first six entries are the ones the 33FJ64MC802 keeps, so their order matters.
  f.pcfg_pins = {{0, {'A', 0}},  {1, {'A', 1}},   {2, {'B', 0}},   {3, {'B', 1}},   {4, {'B', 2}},
                 {5, {'B', 3}},  {9, {'B', 15}}, {10, {'B', 14}}, {11, {'B', 13}}, {12, {'B', 12}}};
  f.dspic_clock = false;
  f.frc_hz = 8e6;
  f.lprc_hz = 31e3;
  f.clkdiv_reset = 0x0100;
  f.rp_outputs = Rp_Port_B();
  // The transmit codes, receive fields and mode registers are parallel lists: index n means the
  // same UART in all three.
  f.uart_tx_codes = {3, 5};
  f.uart_rx_inputs = {{0x06A4, 0}, {0x06A6, 0}};
  f.uart_modes = {0x0220, 0x0230};
  f.oc_codes = Codes(18, 5);
  f.pps_first = 0x0680;
  // The loops over the pin select step by words while below this bound, so 0x06CF takes in the
  // register at 0x06CE.
  f.pps_last = 0x06CF;
  f.oc_base = 0x0180;
  f.ch0sa_bits = 4;
  f.ad1chs = 0x0328;
  f.ifs0 = 0x0084;
  f.i2c_bases = {0x0200, 0x0210};

  ChipFacts& h = all[1];
  // The second chip starts as a copy of the first and then lists its differences, so a fact
  // changed above changes here too unless it is set again below.
  h = f;
  h.name = "33FJ64MC802";
  h.family = Family::H;
  h.pcfg_pins.resize(6);
  h.dspic_clock = true;
  h.frc_hz = 7.37e6;
  h.lprc_hz = 32.768e3;
  h.clkdiv_reset = 0x3040;
  h.pllfbd_reset = 0x0030;
  h.oc_codes = Codes(18, 4);
  h.pps_last = 0x06D9;
  h.ad12b = true;
  h.ch0sa_bits = 5;
  h.i2c_bases = {0x0200};

  ChipFacts& e = all[2];
  // This entry is not a copy: a field left out here keeps the default of ChipFacts, not the value
  // of the chips above.
  e.name = "33EP512MU810";
  e.family = Family::E;
  e.ports = {{'A', 0x0E00, 0xC6FF, 0x0E0E, 0x06C0}, {'B', 0x0E10, 0xFFFF, 0x0E1E, 0xFFFF},
             {'C', 0x0E20, 0xF01E, 0x0E2E, 0x601E}, {'D', 0x0E30, 0xFFFF, 0x0E3E, 0x00C0},
             {'E', 0x0E40, 0x03FF, 0x0E4E, 0x03FF}, {'F', 0x0E50, 0x313F, 0, 0},
             {'G', 0x0E60, 0xF3C3, 0x0E6E, 0x03C0}};
  e.dspic_clock = true;
  e.frc_hz = 7.37e6;
  e.lprc_hz = 32.768e3;
  e.clkdiv_reset = 0x3040;
  e.pllfbd_reset = 0x0030;
  e.rp_outputs = Rp_E();
  e.rp_out_width = 6;
  // Inputs need 7 bits because the RP numbers go up to 127, while an output field holds a function
  // code in 6 bits.
  e.rp_in_width = 7;
  e.uart_tx_codes = {1, 3, 27, 29};
  e.uart_rx_inputs = {{0x06C4, 0}, {0x06C6, 0}, {0x06D6, 0}, {0x06D8, 0}};
  e.uart_modes = {0x0220, 0x0230, 0x0250, 0x02B0};
  // Sixteen channels in two runs of codes, 16 to 23 and 37 to 44. Channel index 8 therefore has
  // code 37, and oc_reg() places its registers by that index.
  e.oc_codes = Codes(16, 8);
  for (int c : Codes(37, 8)) e.oc_codes.push_back(c);
  e.pps_first = 0x0680;
  e.pps_last = 0x06F7;
  e.oc_e = true;
  e.oc_base = 0x0900;
  e.ad12b = true;
  e.ch0sa_bits = 5;
  e.ad1chs = 0x0328;
  e.ifs0 = 0x0800;
  e.i2c_bases = {0x0200, 0x0210};
  return all;
}

// Built once, on first use, and kept to the end of the program, so the pointers and references
// that chip_facts() hands out stay valid and Chip can hold one.
const std::vector<ChipFacts>& All_Facts() {
  static const std::vector<ChipFacts> all = Make_Facts();
  return all;
}

// The time of an event that is not due. As the largest value it drops out of every std::min, but
// it must not be shifted or added to, or it would turn into a real time.
constexpr uint64_t kNever = UINT64_MAX;

}  // namespace

// Turns a remappable pin number into a port pin, and returns false when the chip has no such pin.
// `pin` may have been written even then, so callers must look at the result first.
bool ChipFacts::rp_pin(int rp, Pin& pin) const {
  if (family != Family::E) {
    if (rp < 0 || rp > 15) return false;
    pin = {'B', rp};
  } else {
    // Sixteen numbers to a port, with port A from 16: RP97 gives 97 / 16 - 1 = 5, port F, bit 1.
    // The zero that reset() leaves in an input select falls below 16 and so names no pin.
    if (rp < 16) return false;
    pin = {static_cast<char>('A' + rp / 16 - 1), rp % 16};
  }
  const Port* p = port(pin.port);
  return p != nullptr && ((p->pins >> pin.bit) & 1);
}

const ChipFacts::Port* ChipFacts::port(char letter) const {
  for (const Port& p : ports)
    if (p.letter == letter) return &p;
  return nullptr;
}

const ChipFacts* chip_facts(const std::string& device) {
  for (const ChipFacts& f : All_Facts())
    if (device == f.name) return &f;
  return nullptr;
}

// The index must match the order in which Make_Facts() fills the list.
const ChipFacts& chip_facts(Family family) {
  return All_Facts()[family == Family::F ? 0 : family == Family::H ? 1 : 2];
}

// The SCL rate for a baud register value, with the delay term of the family's formula. With brg
// 157 at 16 MHz the F and H form gives 16e6 / (157 + 1 + 1.6), about 100.3 kHz. An unknown clock
// gives 0.
double i2c_rate(const ChipFacts& chip, uint16_t brg, double fcy_hz) {
  if (fcy_hz <= 0) return 0;
  if (chip.family == Family::E) return fcy_hz / (brg + 2 + 120e-9 * fcy_hz);
  return fcy_hz / (brg + 1 + fcy_hz / 10e6);
}

// ---- counters

uint32_t Chip::Counter::count(uint64_t j) const {
  // The top value is itself counted, so a period is top + 1 ticks: with top 9 and count0 7, five
  // ticks later the count is 12 % 10 = 2.
  const uint64_t period = static_cast<uint64_t>(top) + 1;
  if (count0 <= top) return static_cast<uint32_t>((count0 + j) % period);
  // A count that starts above the top has missed its match and runs on through 0xFFFF before it
  // cycles. From 0xFFF0 it takes 16 ticks to reach 0; with top 9, tick 18 reads 2.
  const uint64_t wrap = 0x10000u - count0;
  return j < wrap ? static_cast<uint32_t>(count0 + j) : static_cast<uint32_t>((j - wrap) % period);
}

// The first time strictly later than `after` at which the counter reads x, or kNever if it is
// stopped or does not reach x again. Being strict lets a caller pass the time of the last match
// and get the following one.
uint64_t Chip::Counter::next_count(uint32_t x, uint64_t after) const {
  if (!on) return kNever;
  // The first tick worth looking at. It is at least 1, so the count held at the base itself is not
  // reported as a match.
  const uint64_t j0 = (after < base ? 0 : ticks(after)) + 1;
  const uint64_t period = static_cast<uint64_t>(top) + 1;
  uint64_t j = kNever;
  if (count0 <= top) {
    if (x > top) return kNever;
    const uint64_t first = (x + period - count0) % period;   // count(first) == x, first in [0, period)
    // Rounds up by whole periods to reach j0: with period 10, first 3 and j0 8, this is 3 + (5 +
    // 9) / 10 * 10 = 13.
    j = j0 <= first ? first : first + (j0 - first + period - 1) / period * period;
  } else {
    const uint64_t wrap = 0x10000u - count0;
    // A value above the starting count is met once on the way to 0xFFFF and not again. A value
    // above the top but not above the starting count is not met at all, so j stays kNever.
    if (x > count0) {
      j = x - count0 >= j0 ? x - count0 : kNever;
    } else if (x <= top) {
      const uint64_t first = wrap + x;
      j = j0 <= first ? first : first + (j0 - first + period - 1) / period * period;
    }
  }
  return j == kNever ? kNever : time(j);
}

// The next return to 0 that ends a real period. A counter that started above its top first reaches
// 0 by overflowing at 0x10000, not by matching the top, so that zero is skipped and the one after
// it is returned.
uint64_t Chip::Counter::next_period(uint64_t after) const {
  uint64_t t = next_count(0, after);
  if (t != kNever && count0 > top && (t - base) / prescale == 0x10000u - count0) t = next_count(0, t);
  return t;
}

// ---- the chip

Chip::Chip(std::array<uint8_t, 0x10000>& mem, std::function<bool(Pin, uint64_t, bool&)> driven)
    : mem_(mem), driven_(std::move(driven)) {}

void Chip::claim(uint16_t a, bool read, bool write) {
  // Both bytes of the word are claimed, so a byte access to the odd address is covered as well.
  for (uint16_t b : {a, static_cast<uint16_t>(a + 1)}) {
    if (read) read_claims_[b] = true;
    if (write) write_claims_[b] = true;
  }
}

// Must come before the other methods that use facts_, which it sets. Old claims are dropped so a
// second selection starts afresh. Register values are not touched here; reset() sets those.
void Chip::select(const ChipFacts& facts) {
  facts_ = &facts;
  read_claims_.reset();
  write_claims_.reset();
  // Reads are claimed as well as writes because LOCK is worked out in read8() and not kept in
  // memory.
  claim(0x0742, true, true);   // OSCCON
  claim(0x0744, false, true);  // CLKDIV
  if (facts.dspic_clock) claim(0x0746, false, true);   // PLLFBD
  for (uint16_t a = facts.pps_first; a < facts.pps_last; a = static_cast<uint16_t>(a + 2)) claim(a, false, true);
  for (uint16_t mode : facts.uart_modes) claim(mode, false, true);
  // Timers 2 and 3, their flags, the output compare channels.
  timer_regs_ = {TimerRegs{0x0106, 0x010C, 0x0110, 7}, TimerRegs{0x010A, 0x010E, 0x0112, 8}};
  // The count is claimed for reading because memory holds it only as of the last write; read8()
  // works out the current value from the time.
  for (const TimerRegs& t : timer_regs_) {
    claim(t.tmr, true, true);
    claim(t.pr, false, true);
    claim(t.con, false, true);
  }
  claim(facts.ifs0, false, true);
  compares_.assign(facts.oc_codes.size(), Compare{});
  for (int n = 0; n < static_cast<int>(compares_.size()); ++n)
    for (int k = 0; k < (facts.oc_e ? 4 : 3); ++k) claim(oc_reg(n, k), false, true);
  // The A/D converter's control register.
  claim(0x0320, false, true);
  // The status register lies two bytes after the mode register, and its address is kept in the
  // port. reset() depends on it being set here.
  for (size_t n = 0; n < facts.uart_modes.size(); ++n) {
    UartModel::Port& p = uart.ports[n];
    p = UartModel::Port{};
    p.attached = p.chip = p.timed = true;
    p.sta = static_cast<uint16_t>(facts.uart_modes[n] + 2);
  }
}

// The starting oscillator is taken from these words in reset(), so new words choose it from the
// next reset.
void Chip::set_program(std::vector<std::pair<std::string, uint32_t>> config_words, double crystal_hz) {
  config_words_ = std::move(config_words);
  crystal_hz_ = crystal_hz;
}

// Channels count from 0 and k counts words. On the 24F, channel index 2 with k 1 is 0x0180 + 12 +
// 2 = 0x018E; on the E, index 1 with k 3 is 0x0900 + 10 + 6 = 0x0910.
uint16_t Chip::oc_reg(int n, int k) const {
  // 24F/33F: OCxRS, OCxR, OCxCON; E: OCxCON1, OCxCON2, OCxRS, OCxR, OCxTMR.
  return static_cast<uint16_t>(facts_->oc_base + (facts_->oc_e ? 10 : 6) * n + 2 * k);
}

// Needs select() first. It stores with put16(), which skips the effects of a register write, so
// the state derived from the registers has to be set here by hand, with schedule() last.
void Chip::reset() {
  const ChipFacts& f = *facts_;
  for (const ChipFacts::Port& p : f.ports)
    if (p.ansel) put16(p.ansel, p.ansel_reset);
  // A clear bit means analogue here, so the pins in pcfg_pins come out of reset reading 0 as
  // digital inputs.
  if (f.pcfg) put16(f.pcfg, 0);
  // The pin select: every input on its "none", every output the port's.
  for (uint16_t a = f.pps_first; a < f.pps_last; a = static_cast<uint16_t>(a + 2))
    put16(a, f.family == Family::E || a >= 0x06C0 ? 0 : 0x1F1F);
  // mapped_ is derived from the output selects just cleared and would otherwise still show the
  // mapping from before the reset.
  map_outputs();
  for (size_t n = 0; n < f.uart_modes.size(); ++n) {
    UartModel::Port& p = uart.ports[n];
    // The port is replaced by a fresh one below, which would lose the address that select()
    // stored.
    const uint16_t sta = p.sta;
    p = UartModel::Port{};
    p.attached = p.chip = p.timed = true;
    p.sta = sta;
    put16(f.uart_modes[n], 0);
    put16(static_cast<uint16_t>(sta + 6), 0);
  }
  // Ports beyond this chip's UARTs go back to their default state, so nothing from an earlier chip
  // stays active.
  for (size_t n = f.uart_modes.size(); n < uart.ports.size(); ++n) uart.ports[n] = UartModel::Port{};
  for (int t = 0; t < 2; ++t) {
    timers_[t] = Counter{};
    timer_flag_seen_[t] = 0;
    put16(timer_regs_[t].tmr, 0);
    put16(timer_regs_[t].pr, 0xFFFF);
    put16(timer_regs_[t].con, 0);
  }
  for (int n = 0; n < static_cast<int>(compares_.size()); ++n) {
    compares_[n] = Compare{};
    // The fifth word on the E is OCxTMR, which compare_written() uses as the starting count of a
    // channel with its own counter.
    for (int k = 0; k < (f.oc_e ? 5 : 3); ++k) put16(oc_reg(n, k), 0);
  }
  adc_phase_ = AdcPhase::Off;
  adc_end_ = kNever;
  adc_buffer_ = 0;
  adc_con1_ = 0;
  conversions = 0;
  last_channel = -1;
  put16(0x0320, 0);
  // The oscillator: the configuration's, CLKDIV and PLLFBD at their reset.
  put16(0x0744, f.clkdiv_reset);
  if (f.dspic_clock) put16(0x0746, f.pllfbd_reset);
  // The starting oscillator is in the low three bits of FOSCSEL, or in bits 10:8 of CONFIG2. A
  // missing word reads as erased and gives 7, the divided FRC: on the 24F, 8 MHz / 2 after reset,
  // so 2 MHz for the processor.
  const uint32_t word = f.dspic_clock ? config("FOSCSEL", 0xFFFF) : config("CONFIG2", 0xFFFF);
  cosc_ = static_cast<int>(f.dspic_clock ? word & 7 : (word >> 8) & 7);
  osccon_key_ = oscconl_key_ = 0;
  clock_changes.clear();
  fcy_ = 0;
  source_.clear();
  put16(0x0742, static_cast<uint16_t>((cosc_ << 12) | (cosc_ << 8)));
  // Without `record` the comparison with the old clock is skipped, so clock_changes gets its first
  // entry, at time 0, whatever ran before.
  set_clock(0, false);
  schedule();
}

// The two kinds of register have opposite senses: a zero in ANSEL makes a pin digital, a one does
// so in the pcfg register.
void Chip::make_digital() {
  for (const ChipFacts::Port& p : facts_->ports)
    if (p.ansel) put16(p.ansel, 0);
  if (facts_->pcfg) put16(facts_->pcfg, 0xFFFF);
}

// Moves the origin of time forward by delta cycles. Stored times shift back by that much, those
// already past stop at 0, and kNever stays as it is.
void Chip::rebase(uint64_t delta) {
  if (delta == 0) return;
  auto back = [delta](uint64_t c) { return c == kNever ? kNever : c > delta ? c - delta : 0; };
  uart.rebase(delta);
  // A counter keeps its phase: its base moves back by whole ticks.
  auto move = [delta](Counter& c) {
    // The base cannot go below zero, so an older one advances to the first tick at or after the
    // new origin. With base 5, prescale 8 and delta 100, j is (95 + 7) / 8 = 12 and the new base
    // is 5 + 96 - 100 = 1.
    if (c.base >= delta) {
      c.base -= delta;
      return;
    }
    const uint64_t j = (delta - c.base + c.prescale - 1) / c.prescale;
    c.count0 = c.count(j);
    c.base = c.base + j * c.prescale - delta;
  };
  for (Counter& t : timers_) move(t);
  for (uint64_t& seen : timer_flag_seen_) seen = back(seen);
  for (Compare& c : compares_) {
    move(c.own);
    c.last = back(c.last);
    c.next = back(c.next);
  }
  adc_end_ = back(adc_end_);
  osccon_key_at_ = back(osccon_key_at_);
  oscconl_key_at_ = back(oscconl_key_at_);
  // next_event_ still holds a time on the old scale until it is worked out again.
  schedule();
}

// ---- the clock

uint32_t Chip::config(const char* name, uint32_t erased) const {
  for (const auto& [word, value] : config_words_)
    if (word == name) return value & 0xFFFF;
  return erased;
}

// The frequency of the oscillator code, before the division by two in set_clock(), with its name
// in `source`. It reads the divider registers from memory, so these must already hold their new
// values.
double Chip::oscillator(int cosc, std::string& source) const {
  const ChipFacts& f = *facts_;
  // The low two bits are the primary oscillator's mode, and 3 is off. That is a fault only if the
  // selected clock needs the crystal, so the test sits in the lambda.
  const uint32_t posc = f.dspic_clock ? config("FOSC", 0xFFFF) & 3 : config("CONFIG2", 0xFFFF) & 3;
  const uint16_t clkdiv = get16(0x0744);
  auto primary = [&]() {
    if (posc == 3) throw ChipFault("the clock selects the primary oscillator, which the configuration turns off (POSCMOD)");
    return crystal_hz_;
  };
  double pll_in = 0;
  if (f.dspic_clock) {
    auto pll = [&](double in) {
      // PLLPOST 0, 1 and 3 divide by 2, 4 and 8. With the reset values, N1 is 2, M is 0x30 + 2 =
      // 50 and N2 is 4, so 7.37 MHz becomes 7.37 * 50 / 8 = 46.06 MHz.
      const unsigned post = (clkdiv >> 6) & 3;
      if (post == 2) throw ChipFault("PLLPOST 2 is reserved");
      const double n1 = (clkdiv & 0x1F) + 2, m = (get16(0x0746) & 0x1FF) + 2, n2 = post == 3 ? 8 : 2 * (post + 1);
      return in * m / (n1 * n2);
    };
    switch (cosc) {
      case 0: source = "FRC"; return f.frc_hz;
      case 1: source = "FRCPLL"; return pll(f.frc_hz);
      case 2: source = "PRI"; return primary();
      case 3: source = "PRIPLL"; pll_in = primary(); return pll(pll_in);
      case 4: source = "SOSC"; return 32768;
      case 5: source = "LPRC"; return f.lprc_hz;
      case 6: source = "FRCDIV16"; return f.frc_hz / 16;
      default: source = "FRCDIV"; return f.frc_hz / (1 << ((clkdiv >> 8) & 7));
    }
  }
  // A table and not a shift, because the last step jumps from 64 to 256.
  static constexpr int kRcdiv[] = {1, 2, 4, 8, 16, 32, 64, 256};
  const double frcdiv = f.frc_hz / kRcdiv[(clkdiv >> 8) & 7];
  switch (cosc) {
    case 0: source = "FRC"; return f.frc_hz;
    // The PLL here is a fixed times four, fed by the divided FRC: at the reset divider of 2 it
    // gives 16 MHz.
    case 1: source = "FRCPLL"; return 4 * frcdiv;
    case 2: source = "PRI"; return primary();
    case 3: source = "PRIPLL"; return 4 * primary();
    case 4: source = "SOSC"; return 32768;
    case 5: source = "LPRC"; return f.lprc_hz;
    case 7: source = "FRCDIV"; return frcdiv;
    default: throw ChipFault("the oscillator code 6 is reserved on the " + std::string(f.name));
  }
}

void Chip::set_clock(uint64_t now, bool record) {
  if (get16(0x0744) & 0x0800) throw ChipFault("CLKDIV's DOZE (a slower processor clock than the peripherals') is not modelled");
  std::string source;
  const double fosc = oscillator(cosc_, source);
  const double fcy = fosc / 2;
  // Writing a divider again with the same value, or one the running clock does not use, adds no
  // entry to clock_changes.
  if (record && fcy == fcy_ && source == source_) return;
  fosc_ = fosc;
  fcy_ = fcy;
  source_ = source;
  clock_changes.emplace_back(now, fcy);
}

Machine::Clock Chip::clock() const { return {source_, fosc_, fcy_}; }

// OSCCON: its high byte (NOSC) takes a write right after 0x78, 0x9A written
// to it; its low byte after 0x46, 0x57. OSWEN then switches to NOSC where
// FCKSM allows switching (its bit 7 clear), and clears.
void Chip::clock_written(uint16_t a, bool high, uint8_t v, uint64_t now) {
  // Each byte of OSCCON has its own unlock progress: 0 for none, 1 after the first key, 2 after
  // both.
  int& key = high ? osccon_key_ : oscconl_key_;
  uint64_t& at = high ? osccon_key_at_ : oscconl_key_at_;
  const uint8_t first = high ? 0x78 : 0x46, second = high ? 0x9A : 0x57;
  // The value must come within two cycles of the second key. With keys at cycles 10 and 11, a
  // write up to cycle 13 is taken.
  const bool unlocked = key == 2 && now <= at + 2;
  if (!unlocked) {
    // A wrong or late byte drops the progress, but the first key starts a new attempt at any
    // point. These bytes are not stored in the register.
    key = v == first ? 1 : (v == second && key == 1 && now <= at + 2) ? 2 : 0;
    at = now;
    return;
  }
  // One unlock is good for one write; the next write needs the keys again.
  key = 0;
  const uint16_t old = get16(0x0742);
  if (high) {
    // The new source is noted while the current one, in bits 6:4, is kept. The switch itself waits
    // for OSWEN in the low byte.
    mem_[0x0743] = static_cast<uint8_t>((mem_[0x0743] & 0x70) | (v & 0x07));
    return;
  }
  // CLKLOCK, IOLOCK, LPOSCEN, OSWEN are written; the rest reads the state.
  uint8_t low = static_cast<uint8_t>((mem_[0x0742] & ~0xC3) | (v & 0xC3));
  if ((old & 0x40) && (config(facts_->dspic_clock ? "FOSC" : "CONFIG2", 0xFFFF) & 0x20) == 0)
    low = static_cast<uint8_t>(low | 0x40);   // IOL1WAY: IOLOCK set once stays set
  mem_[0x0742] = low;
  (void)a;
  if (low & 0x01) {
    const uint32_t word = facts_->dspic_clock ? config("FOSC", 0xFFFF) : config("CONFIG2", 0xFFFF);
    if ((word & 0x80) == 0) {
      // set_clock() works from cosc_, so this comes first. The switch takes no time in the model:
      // the current source in the register follows within the same write.
      cosc_ = (get16(0x0742) >> 8) & 7;
      set_clock(now, true);
      mem_[0x0743] = static_cast<uint8_t>((mem_[0x0743] & 0x8F) | (cosc_ << 4));
    }
    // The request bit also clears when switching is disabled, so a program that waits for it goes
    // on with its old clock.
    mem_[0x0742] = static_cast<uint8_t>(mem_[0x0742] & ~0x01);
  }
}

// ---- registers

uint8_t Chip::read8(uint16_t a, uint64_t now) {
  for (int t = 0; t < 2; ++t)
    if ((a & 0xFFFE) == timer_regs_[t].tmr) {
      // Both bytes come from the same calculation, so two byte reads at the same time give one
      // consistent count.
      const uint16_t v = timer_count(t, now);
      return static_cast<uint8_t>((a & 1) ? v >> 8 : v);
    }
  if ((a & 0xFFFE) == 0x0742) {
    // LOCK reads 1 while a PLL runs.
    const bool pll = cosc_ == 1 || cosc_ == 3;
    const uint16_t v = static_cast<uint16_t>((get16(0x0742) & ~0x0020) | (pll ? 0x0020 : 0));
    return static_cast<uint8_t>((a & 1) ? v >> 8 : v);
  }
  return mem_[a];
}

// Stores a byte and applies its effect; true means that pin levels may have changed and should be
// looked at again. OSCCON goes its own way because key bytes must not land in the register.
bool Chip::write8(uint16_t a, uint8_t v, uint64_t now) {
  const uint16_t word = static_cast<uint16_t>(a & 0xFFFE);
  if (word == 0x0742) {
    clock_written(a, a & 1, v, now);
    schedule();
    return false;
  }
  if (a >= facts_->pps_first && a < facts_->pps_last && pps_locked()) return false;
  // The old word is kept because some effects depend on which bits changed, such as a UART's
  // enable or SAMP.
  const uint16_t old = get16(word);
  mem_[a] = v;
  bool pins = false;
  word_written(word, old, now, pins);
  return pins;
}

bool Chip::write16(uint16_t a, uint16_t v, uint64_t now) {
  if (a == 0x0742) {
    // The two halves go through their separate unlock sequences, low byte first.
    write8(a, static_cast<uint8_t>(v), now);
    write8(static_cast<uint16_t>(a + 1), static_cast<uint8_t>(v >> 8), now);
    return false;
  }
  if (a >= facts_->pps_first && a < facts_->pps_last && pps_locked()) return false;
  const uint16_t old = get16(a);
  put16(a, v);
  bool pins = false;
  word_written(a, old, now, pins);
  return pins;
}

bool Chip::pps_locked() const { return (mem_[0x0742] & 0x40) != 0; }

// Memory already holds the new value when this runs. Each branch updates the state derived from
// that register, and the schedule at the end is needed because a write can move, add or remove the
// next event.
void Chip::word_written(uint16_t a, uint16_t old, uint64_t now, bool& pins) {
  const ChipFacts& f = *facts_;
  if (a == 0x0744 || a == 0x0746) {
    // The low byte of CLKDIV reads back as zero on the 24F, which has no PLL dividers there.
    if (a == 0x0744 && !f.dspic_clock) put16(a, static_cast<uint16_t>(get16(a) & 0xFF00));
    set_clock(now, true);
  } else if (a >= f.pps_first && a < f.pps_last) {
    map_outputs();
    // A pin may have passed from one peripheral to another, or back to its port, without any level
    // in the peripherals changing.
    pins = true;
  } else if (a == f.ifs0) {
    // A cleared timer flag: the next period sets it again.
    for (int t = 0; t < 2; ++t)
      if (!((get16(a) >> timer_regs_[t].flag_bit) & 1)) timer_flag_seen_[t] = std::max(timer_flag_seen_[t], now);
  } else if (a == 0x0320) {
    adc_written(old, now);
  } else {
    for (size_t n = 0; n < f.uart_modes.size(); ++n)
      if (a == f.uart_modes[n]) {
        UartModel::Port& p = uart.ports[n];
        // Only a change of the enable bit restarts the receiver, so other edits of the mode
        // register leave a byte in progress alone. Looking for a start bit begins at once when it
        // is enabled.
        if ((old ^ get16(a)) & 0x8000) {
          p.receiving = false;
          p.rx_poll = now;
          if (!(get16(a) & 0x8000)) p.frames.clear();
        }
        pins = true;
      }
    for (int t = 0; t < 2; ++t)
      if (a == timer_regs_[t].tmr || a == timer_regs_[t].pr || a == timer_regs_[t].con) {
        timer_written(t, a, now);
        pins = true;
      }
    for (int n = 0; n < static_cast<int>(compares_.size()); ++n)
      for (int k = 0; k < (f.oc_e ? 4 : 3); ++k)
        if (a == oc_reg(n, k)) {
          compare_written(n, now);
          pins = true;
        }
  }
  schedule();
}

// ---- timers 2 and 3

uint16_t Chip::timer_count(int t, uint64_t now) const {
  const Counter& c = timers_[t];
  // A stopped timer has no running count; its register in memory is the value.
  if (!c.on) return get16(timer_regs_[t].tmr);
  return static_cast<uint16_t>(c.count(c.ticks(now)));
}

// Folds the elapsed ticks into count0 and moves the base to the latest tick, not to `now`, so the
// part of a prescaler step already gone is not lost.
void Chip::materialise_timer(int t, uint64_t now) {
  Counter& c = timers_[t];
  if (!c.on) return;
  const uint64_t j = c.ticks(now);
  c.count0 = c.count(j);
  c.base = c.time(j);
  put16(timer_regs_[t].tmr, static_cast<uint16_t>(c.count0));
}

void Chip::timer_written(int t, uint16_t a, uint64_t now) {
  const TimerRegs& r = timer_regs_[t];
  Counter& c = timers_[t];
  const uint16_t con = get16(r.con);
  // This branch starts a fresh prescaler step at `now`. A running timer's count is saved first,
  // while the old prescaler and top are still in force, since a control write may change how time
  // maps to ticks.
  if (a == r.tmr || a == r.con) {
    // A write of the count or of the control clears the prescaler.
    if (a == r.con && c.on) put16(r.tmr, static_cast<uint16_t>(c.count(c.ticks(now))));
    c.base = now;
    c.count0 = get16(r.tmr);
  } else {
    const uint16_t pr = get16(r.pr);
    // Must run before c.top takes the new period: the ticks so far were counted under the old one.
    materialise_timer(t, now);
    put16(r.pr, pr);
  }
  static constexpr uint64_t kRatio[] = {1, 8, 64, 256};
  c.on = (con & 0x8000) != 0;
  if (c.on && (con & 0x0042)) throw ChipFault("timer " + std::to_string(t + 2) + " with an outside clock or a gate is not modelled");
  if (c.on && t == 0 && (con & 0x0008)) throw ChipFault("timers 2 and 3 as one 32-bit timer are not modelled");
  c.prescale = kRatio[(con >> 4) & 3];
  c.top = get16(r.pr);
  // Looking for the next period starts from this write, so none from the old timetable can set the
  // flag.
  timer_flag_seen_[t] = now;
  // Planned matches were worked out from the timer's old course, so they are planned again from no
  // earlier than this write.
  for (int n = 0; n < static_cast<int>(compares_.size()); ++n) {
    compares_[n].last = std::max(compares_[n].last, now);
    plan_compare(n);
  }
}

// ---- output compare

const Chip::Counter* Chip::compare_counter(const Compare& c) const {
  // Sources 0 and 1 are timers 2 and 3, and 3 is the channel's own counter. A null result means
  // nothing is counting, and plan_compare() then plans no event.
  if (c.source == 0 || c.source == 1) return timers_[c.source].on ? &timers_[c.source] : nullptr;
  return c.own.on ? &c.own : nullptr;
}

void Chip::compare_written(int n, uint64_t now) {
  Compare& c = compares_[n];
  const ChipFacts& f = *facts_;
  const int old_mode = c.mode;
  c.last = now;
  if (!f.oc_e) {
    const uint16_t con = get16(oc_reg(n, 2));
    c.mode = con & 7;
    c.source = (con >> 3) & 1;
    c.drive = c.mode != 0;
  } else {
    const uint16_t con1 = get16(oc_reg(n, 0)), con2 = get16(oc_reg(n, 1));
    c.mode = con1 & 7;
    c.drive = c.mode != 0 && !(con2 & 0x0020);
    // The settings are checked only while the channel is on, so a program may pass through
    // unsupported values as it sets up a channel that is off.
    if (c.mode != 0) {
      if (con2 & 0x0080) throw ChipFault("output compare " + std::to_string(n + 1) + " in trigger mode is not modelled");
      const unsigned clock = (con1 >> 10) & 7, sync = con2 & 0x1F;
      if (clock != 0 && clock != 1 && clock != 7)
        throw ChipFault("output compare " + std::to_string(n + 1) + " on clock " + std::to_string(clock) + " is not modelled");
      // Synchronised to the timer that also clocks it, the channel counts in step with that timer,
      // so it can use the timer's counter directly.
      if (sync == 12 || sync == 13) {
        if (clock != sync - 12) throw ChipFault("output compare " + std::to_string(n + 1) + " synchronised to another timer than its clock is not modelled");
        c.source = static_cast<int>(clock);
      } else if (sync == 0x1F || sync == 0) {
        // Otherwise the channel counts for itself: source 0x1F makes OCxRS its period, and source
        // 0 lets it run freely to 0xFFFF.
        c.source = 3;
        Counter own;
        own.count0 = get16(oc_reg(n, 4));
        own.top = sync == 0x1F ? get16(oc_reg(n, 2)) : 0xFFFF;
        if (clock == 7) {
          own.on = true;
          own.base = now;
        } else if (timers_[clock].on) {
          const Counter& t = timers_[clock];
          own.on = true;
          own.prescale = t.prescale;
          // The base is the timer's latest tick, not `now`, so that both step at the same moments
          // when the prescaler is above 1.
          own.base = t.time(t.ticks(now));
        }
        // A running channel keeps its count when only its registers change.
        if (old_mode != 0 && c.own.on && own.on && own.prescale == c.own.prescale) {
          // The count is taken under the old period before the new settings replace it, and the
          // new top applies from there.
          const uint64_t j = c.own.ticks(now);
          own.count0 = c.own.count(j);
          own.base = c.own.time(j);
        }
        c.own = own;
      } else {
        throw ChipFault("output compare " + std::to_string(n + 1) + " synchronised to source " + std::to_string(sync) + " is not modelled");
      }
    }
  }
  if (c.mode != old_mode) {
    // A mode entered starts from its initial level: high for the modes that
    // go low at the match, low for the others.
    c.level = c.mode == 2;
    c.done = false;
    // The first duty comes from OCxR. After that, take_compare() takes a new one at the start of a
    // period, so a change in mid-period does not cut a pulse short.
    c.duty = f.oc_e ? get16(oc_reg(n, 3)) : get16(oc_reg(n, 1));
  }
  plan_compare(n);
}

// Sets c.next to the channel's earliest match after c.last, or kNever when it is off or its
// counter stands still. It does not touch next_event_, so schedule() has to follow.
void Chip::plan_compare(int n) {
  Compare& c = compares_[n];
  c.next = kNever;
  const Counter* counter = compare_counter(c);
  if (c.mode == 0 || counter == nullptr) return;
  const bool e = facts_->oc_e;
  const uint16_t r = e ? get16(oc_reg(n, 3)) : get16(oc_reg(n, 1));
  const uint16_t rs = e ? get16(oc_reg(n, 2)) : get16(oc_reg(n, 0));
  auto soonest = [&](uint64_t t) { c.next = std::min(c.next, t); };
  switch (c.mode) {
    // Modes 1 and 2 make one edge; once the level has changed there is nothing more to plan until
    // the mode is entered again.
    case 1: if (!c.level) soonest(counter->next_count(r, c.last)); break;
    case 2: if (c.level) soonest(counter->next_count(r, c.last)); break;
    case 3: soonest(counter->next_count(r, c.last)); break;
    case 4:
    case 5:
      soonest(counter->next_count(r, c.last));
      soonest(counter->next_count(rs, c.last));
      break;
    case 6:
      // A duty above the counter's top is not reached, so the output stays high: with top 99 and
      // duty 120, only the period event remains. A duty of 0 needs no second event, because the
      // output is already low from the start of the period.
      soonest(counter->next_period(c.last));
      if (c.duty > 0) soonest(counter->next_count(c.duty, c.last));
      break;
    default:
      if (!e) {   // PWM with its fault input
        soonest(counter->next_period(c.last));
        if (c.duty > 0) soonest(counter->next_count(c.duty, c.last));
      } else {    // centre-aligned: high at OCxR, low at OCxRS
        soonest(counter->next_count(r, c.last));
        soonest(counter->next_count(rs, c.last));
      }
      break;
  }
}

// The channel's changes at `now` (a tick of its counter); true when its
// level changed.
bool Chip::take_compare(int n, uint64_t now) {
  Compare& c = compares_[n];
  const Counter* counter = compare_counter(c);
  const bool before = c.level;
  if (counter != nullptr) {
    const bool e = facts_->oc_e;
    const uint16_t r = e ? get16(oc_reg(n, 3)) : get16(oc_reg(n, 1));
    const uint16_t rs = e ? get16(oc_reg(n, 2)) : get16(oc_reg(n, 0));
    const uint32_t count = counter->count(counter->ticks(now));
    const bool pwm = c.mode == 6 || (c.mode == 7 && !e);
    if (pwm) {
      if (count == 0) {
        // A new period: the duty of OCxRS (E: OCxR) takes effect.
        c.duty = e ? r : rs;
        // On these families OCxR shows the duty in use. It is stored directly, since this is not a
        // write by the program.
        if (!e) put16(oc_reg(n, 1), rs);
        c.level = c.duty > 0;
      }
      if (c.duty > 0 && count == c.duty) c.level = false;
    } else if (c.mode == 7) {
      // OCxRS is tested last, so equal values leave the output low.
      if (count == r) c.level = true;
      if (count == rs) c.level = false;
    } else if (count == r && c.mode <= 3) {
      c.level = c.mode == 1 ? true : c.mode == 2 ? false : !c.level;
    } else if (c.mode == 4 || c.mode == 5) {
      if (count == r && !c.done) c.level = true;
      // Mode 4 gives one pulse and then ignores OCxR; mode 5 repeats.
      if (count == rs) {
        c.level = false;
        if (c.mode == 4) c.done = true;
      }
    }
  }
  // The search starts strictly after `now`, so the match just taken is not found again and
  // take_events() moves on.
  c.last = now;
  plan_compare(n);
  return c.level != before;
}

// ---- A/D converter
// AD1CON1: ADON 15, AD12B 10, FORM 9:8, SSRC 7:5, ASAM 2, SAMP 1, DONE 0.
// Sampling starts when software sets SAMP, or at once (and after each
// conversion) with ASAM. With SSRC 0 software ends it by clearing SAMP; with
// SSRC 7 it ends after SAMC Tad (AD1CON3), and SAMP clears. A conversion
// takes 12 Tad (14 at 12 bits), Tad being ADCS + 1 cycles or, with ADRC,
// 250 ns; it clears DONE as it starts and sets it at its end, when the
// result goes into ADC1BUF0 (the next buffer with SMPI). Software can only
// clear DONE.

void Chip::adc_publish() {
  // Rebuilds AD1CON1 from its parts: SAMP from the phase, DONE from the register itself, the rest
  // from the program's last write.
  uint16_t v = static_cast<uint16_t>(adc_con1_ & ~0x0003);
  if (adc_phase_ == AdcPhase::Sampling) v |= 0x0002;
  v = static_cast<uint16_t>(v | (get16(0x0320) & 0x0001));
  put16(0x0320, v);
}

// Example: ADCS 5 and 12 Tad take 6 * 12 = 72 cycles; the converter's own clock at 16 MHz takes 4
// * 12 = 48. The small subtraction keeps a rounding error from adding a cycle, and the minimum of
// 1 puts the end after `now`.
uint64_t Chip::tad_end(uint64_t now, unsigned tads) const {
  const uint16_t con3 = get16(0x0324);
  double cycles = 0;
  if (con3 & 0x8000) cycles = fcy_ > 0 ? 250e-9 * fcy_ * tads : tads;
  else cycles = static_cast<double>((con3 & 0xFF) + 1) * tads;
  return now + std::max<uint64_t>(1, static_cast<uint64_t>(std::ceil(cycles - 1e-9)));
}

void Chip::adc_start_sampling(uint64_t now) {
  adc_phase_ = AdcPhase::Sampling;
  const unsigned ssrc = (adc_con1_ >> 5) & 7;
  if ((facts_->family == Family::E && (adc_con1_ & 0x0010)) || (ssrc != 0 && ssrc != 7))
    throw ChipFault("the A/D converter's conversion trigger (SSRC " + std::to_string(ssrc) + ") is not modelled");
  // With SSRC 7 the sampling ends by itself, after at least one Tad. With SSRC 0 it has no end
  // until adc_written() sees SAMP cleared.
  adc_end_ = ssrc == 7 ? tad_end(now, std::max(1u, (get16(0x0324) >> 8) & 0x1Fu)) : kNever;
}

void Chip::adc_start_conversion(uint64_t now) {
  const uint16_t con2 = get16(0x0322);
  if (con2 & 0x0401) throw ChipFault("the A/D converter's channel scan and alternate inputs are not modelled");
  if (facts_->family != Family::F && (con2 & 0x0300)) throw ChipFault("the A/D converter's channels 1 to 3 are not modelled");
  adc_phase_ = AdcPhase::Converting;
  // The channel is fixed here, so a program can select the next input while this conversion runs.
  adc_channel_ = get16(facts_->ad1chs) & ((1 << facts_->ch0sa_bits) - 1);
  mem_[0x0320] = static_cast<uint8_t>(mem_[0x0320] & ~0x01);   // DONE clears as a conversion starts
  const bool twelve = facts_->ad12b && (adc_con1_ & 0x0400);
  adc_end_ = tad_end(now, twelve ? 14 : 12);
}

void Chip::adc_end_conversion(uint64_t now) {
  const bool twelve = facts_->ad12b && (adc_con1_ & 0x0400);
  const int bits = twelve ? 12 : 10;
  const double in = std::clamp(analog_inputs[static_cast<size_t>(adc_channel_)], 0.0, 1.0);
  // Inputs are fractions of full scale. At 10 bits 0.5 gives 512, while 1.0 would give 1024 and is
  // held to 1023.
  const uint32_t code = std::min<uint32_t>((1u << bits) - 1, static_cast<uint32_t>(std::floor(in * (1u << bits))));
  uint16_t v = static_cast<uint16_t>(code);
  // The top 10-bit code, 1023, becomes 511 as a signed integer, 0xFFC0 as a fraction and 0x7FC0 as
  // a signed fraction. The mid code 512 becomes 0 in both signed forms.
  switch ((adc_con1_ >> 8) & 3) {
    case 1: v = static_cast<uint16_t>(static_cast<int16_t>(code) - (1 << (bits - 1))); break;
    case 2: v = static_cast<uint16_t>(code << (16 - bits)); break;
    case 3: v = static_cast<uint16_t>((code ^ (1u << (bits - 1))) << (16 - bits)); break;
    default: break;
  }
  const int smpi = (get16(0x0322) >> 2) & (facts_->family == Family::E ? 0x1F : 0x0F);
  put16(static_cast<uint16_t>(0x0300 + 2 * (adc_buffer_ & 15)), v);
  // SMPI is the last buffer used, so 3 fills buffers 0 to 3 in turn. The >= also brings the index
  // back when SMPI has been lowered below it.
  adc_buffer_ = adc_buffer_ >= smpi ? 0 : adc_buffer_ + 1;
  ++conversions;
  last_channel = adc_channel_;
  mem_[0x0320] = static_cast<uint8_t>(mem_[0x0320] | 0x01);
  adc_phase_ = AdcPhase::Idle;
  adc_end_ = kNever;
  // With ASAM the next sampling begins at the end of the conversion, without another write.
  if (adc_con1_ & 0x0004) adc_start_sampling(now);
}

void Chip::adc_written(uint16_t old, uint64_t now) {
  const uint16_t v = get16(0x0320);
  const uint16_t was = adc_con1_;
  // DONE: software can clear it, not set it.
  const uint16_t done = static_cast<uint16_t>(old & v & 0x0001);
  adc_con1_ = static_cast<uint16_t>(v & ~0x0001);
  // SAMP keeps its old value for now; adc_publish() sets it from the phase once the write has been
  // acted on.
  put16(0x0320, static_cast<uint16_t>(v & ~0x0003) | done | (old & 0x0002));
  if (!(v & 0x8000)) {
    adc_phase_ = AdcPhase::Off;
    adc_end_ = kNever;
    adc_publish();
    return;
  }
  // Results start again at the first buffer when the converter is turned on.
  if (adc_phase_ == AdcPhase::Off) {
    adc_phase_ = AdcPhase::Idle;
    adc_buffer_ = 0;
  }
  const unsigned ssrc = (adc_con1_ >> 5) & 7;
  // SAMP is compared with the old register, where it showed the phase, so writing other bits with
  // SAMP unchanged does not end a sampling.
  const bool samp_set = (v & 0x0002) && !(old & 0x0002);
  const bool samp_cleared = !(v & 0x0002) && (old & 0x0002);
  if (adc_phase_ == AdcPhase::Idle && (samp_set || ((v & 0x0004) && !(was & 0x0004)) || (v & 0x0004)))
    adc_start_sampling(now);
  else if (adc_phase_ == AdcPhase::Sampling && samp_cleared && ssrc == 0)
    adc_start_conversion(now);
  adc_publish();
}

// ---- UART receivers

bool Chip::uart_rx_pin(int n, Pin& pin) const {
  const ChipFacts::Field& f = facts_->uart_rx_inputs[static_cast<size_t>(n)];
  // The field holds an RP number. The value that reset() leaves there belongs to no pin, so the
  // receiver stays unconnected until the program maps it.
  const int rp = (get16(f.address) >> f.shift) & ((1 << facts_->rp_in_width) - 1);
  return facts_->rp_pin(rp, pin);
}

// When the receiver must next look at its pin; kNever if it is off, has overrun or has no pin.
uint64_t Chip::uart_rx_next(int n) const {
  const UartModel::Port& p = uart.ports[static_cast<size_t>(n)];
  Pin pin;
  if (!(get16(facts_->uart_modes[static_cast<size_t>(n)]) & 0x8000) || p.overrun || !uart_rx_pin(n, pin)) return kNever;
  if (!p.receiving) return p.rx_poll;
  // Bits are sampled in their middle, the start bit being index 0. With 416 cycles to a bit, index
  // 3 is read 3 * 416 + 208 = 1456 cycles after the start. Times count from the start, so errors
  // do not build up.
  return p.rx_start + p.rx_bit * static_cast<uint64_t>(p.rx_index) + p.rx_bit / 2;
}

// One look at the pin: either a poll for a start bit, or the sample of the current bit of a frame.
void Chip::uart_receive(int n, uint64_t now) {
  UartModel::Port& p = uart.ports[static_cast<size_t>(n)];
  const uint16_t mode = get16(facts_->uart_modes[static_cast<size_t>(n)]);
  const uint16_t brg = get16(static_cast<uint16_t>(p.sta + 6));
  Pin pin;
  uart_rx_pin(n, pin);
  bool level = true;
  const bool driven = driven_(pin, now, level);
  // A pin that no device drives is idle; an analogue pin reads 0 (its
  // digital input is off).
  if ((analog_mask(pin.port) >> pin.bit) & 1) level = false;
  // True for the idle level. The inversion bit of the mode register swaps the levels of a driven
  // pin.
  const bool mark = (!driven && !((analog_mask(pin.port) >> pin.bit) & 1)) || (level != ((mode & 0x0010) != 0));
  if (!p.receiving) {
    if (mark) {
      p.rx_poll = now + brg + 1;
      return;
    }
    // This look only fixes the frame's start time, bit length and format; the start bit is sampled
    // half a bit later.
    p.receiving = true;
    p.rx_start = now;
    p.rx_bit = UartModel::bit_cycles(mode, brg);
    p.rx_bits = UartModel::frame_bits(mode);
    p.rx_index = 0;
    p.rx_value = 0;
    return;
  }
  const int data = ((mode >> 1) & 3) == 3 ? 9 : 8;
  const bool parity = ((mode >> 1) & 3) == 1 || ((mode >> 1) & 3) == 2;
  if (p.rx_index == 0) {
    if (mark) {   // no start bit after all
      // The line was back at idle by the middle of the start bit, so this was a glitch and polling
      // resumes.
      p.receiving = false;
      p.rx_poll = now + brg + 1;
      return;
    }
  } else if (p.rx_index <= data) {
    // Data arrives lowest bit first, so index 1 fills bit 0.
    if (mark) p.rx_value = static_cast<uint16_t>(p.rx_value | (1u << (p.rx_index - 1)));
  } else if (!(parity && p.rx_index == data + 1)) {
    // The first stop bit: the byte is in.
    if (!mark) p.framing_error = true;
    // The buffer takes four bytes. A further one is lost and sets the overrun, which also keeps
    // uart_rx_next() from planning more looks.
    if (p.arrived(now) >= 4 && p.rx.size() >= 4) p.overrun = true;
    else p.rx.emplace_back(now, static_cast<uint8_t>(p.rx_value));
    p.receiving = false;
    p.rx_poll = now + brg + 1;
    return;
  }
  ++p.rx_index;
}

// ---- the pin select and the pins

void Chip::map_outputs() {
  // One mask per port letter, with a bit set where a peripheral is selected for the pin. It must
  // be rebuilt after the output selects change.
  mapped_.fill(0);
  const ChipFacts& f = *facts_;
  for (const ChipFacts::RpOut& out : f.rp_outputs) {
    Pin at;
    if (f.rp_pin(out.rp, at) && ((get16(out.address) >> out.shift) & ((1 << f.rp_out_width) - 1)) != 0)
      mapped_[static_cast<size_t>(at.port - 'A')] = static_cast<uint16_t>(mapped_[static_cast<size_t>(at.port - 'A')] | (1u << at.bit));
  }
}

// The function code selected for the pin; 0 means that the port has it, or that the pin cannot be
// remapped.
int Chip::output_function(Pin pin) const {
  const ChipFacts& f = *facts_;
  for (const ChipFacts::RpOut& out : f.rp_outputs) {
    Pin at;
    if (!f.rp_pin(out.rp, at) || !(at == pin)) continue;
    return (get16(out.address) >> out.shift) & ((1 << f.rp_out_width) - 1);
  }
  return 0;
}

uint16_t Chip::analog_mask(char port) const {
  const ChipFacts& f = *facts_;
  const ChipFacts::Port* p = f.port(port);
  if (p == nullptr) return 0;
  // The reset value doubles as the mask of the pins that have an analogue side, so other bits
  // written to the register have no effect.
  if (p->ansel) return static_cast<uint16_t>(get16(p->ansel) & p->ansel_reset);
  uint16_t mask = 0;
  if (f.pcfg) {
    const uint16_t pcfg = get16(f.pcfg);
    for (const auto& [bit, pin] : f.pcfg_pins)
      if (pin.port == port && !((pcfg >> bit) & 1)) mask = static_cast<uint16_t>(mask | (1u << pin.bit));
  }
  return mask;
}

uint16_t Chip::port_pins(char port) const {
  const ChipFacts::Port* p = facts_->port(port);
  return p == nullptr ? 0 : p->pins;
}

// True if a peripheral sets the pin's level, which then goes into `level`. On false `level` is
// untouched and the port decides.
bool Chip::drives(Pin pin, bool tris_output, bool& level) const {
  const int function = output_function(pin);
  if (function == 0) return false;
  const ChipFacts& f = *facts_;
  for (size_t n = 0; n < f.uart_tx_codes.size(); ++n) {
    if (function != f.uart_tx_codes[n]) continue;
    const UartModel::Port& p = uart.ports[n];
    const uint16_t sta = p.written;   // UxSTA's bits live in the UART model
    // The transmitter has the pin only while both the UART and its transmit enable bit are on.
    if (!(get16(f.uart_modes[n]) & 0x8000) || !(sta & 0x0400)) return false;
    level = p.tx_level != ((sta & 0x4000) != 0);
    return true;
  }
  for (size_t n = 0; n < f.oc_codes.size(); ++n) {
    if (function != f.oc_codes[n]) continue;
    const Compare& c = compares_[n];
    // The E has its own output-disable bit, already part of c.drive. The other families also need
    // the pin's TRIS set to output.
    if (!c.drive || (!f.oc_e && !tris_output)) return false;
    level = f.oc_e && (get16(oc_reg(static_cast<int>(n), 1)) & 0x1000) ? !c.level : c.level;
    return true;
  }
  return false;
}

// ---- events

void Chip::schedule() {
  // Gathers the earliest time from the event sources into next_event_. It must run after any
  // change to one of them, or take_events() would act late or on a stale time.
  uint64_t next = uart.next_tx_edge();
  for (int n = 0; n < static_cast<int>(facts_->uart_modes.size()); ++n)
    if (uart.ports[static_cast<size_t>(n)].chip) next = std::min(next, uart_rx_next(n));
  next = std::min(next, adc_end_);
  // A timer whose flag is still set needs no event, since another period would change nothing.
  // Clearing the flag brings the search back.
  for (int t = 0; t < 2; ++t)
    if (timers_[t].on && !((get16(facts_->ifs0) >> timer_regs_[t].flag_bit) & 1))
      next = std::min(next, timers_[t].next_period(timer_flag_seen_[t]));
  for (const Compare& c : compares_) next = std::min(next, c.next);
  next_event_ = next;
}

// Works through the events up to `now` in order of time, acting on those that share a time
// together. It ends because each source moves its next time past t once handled.
void Chip::take_events(uint64_t now, const std::function<void(uint64_t)>& changed) {
  while (next_event_ <= now) {
    const uint64_t t = next_event_;
    bool pins = false;
    if (uart.next_tx_edge() == t) pins = uart.take_tx_edges(t) || pins;
    for (int n = 0; n < static_cast<int>(facts_->uart_modes.size()); ++n)
      if (uart.ports[static_cast<size_t>(n)].chip && uart_rx_next(n) == t) uart_receive(n, t);
    if (adc_end_ == t) {
      if (adc_phase_ == AdcPhase::Sampling) adc_start_conversion(t);
      else if (adc_phase_ == AdcPhase::Converting) adc_end_conversion(t);
      adc_publish();
    }
    for (int k = 0; k < 2; ++k) {
      // A flag already set is left alone, which matches what schedule() planned.
      if (!timers_[k].on || ((get16(facts_->ifs0) >> timer_regs_[k].flag_bit) & 1)) continue;
      if (timers_[k].next_period(timer_flag_seen_[k]) == t) {
        put16(facts_->ifs0, static_cast<uint16_t>(get16(facts_->ifs0) | (1u << timer_regs_[k].flag_bit)));
        timer_flag_seen_[k] = t;
      }
    }
    // take_compare() stands first in the expression so that it runs even when pins is already
    // true.
    for (int n = 0; n < static_cast<int>(compares_.size()); ++n)
      if (compares_[n].next == t) pins = take_compare(n, t) || pins;
    // The next event is settled before `changed` is called, and that call is made only if an
    // output may have moved.
    schedule();
    if (pins) changed(t);
  }
}

}  // namespace sim24
