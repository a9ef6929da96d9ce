// The shipped chips as the simulator models them at their pins: the facts of
// each device (ports, analogue pins, oscillator, pin select, peripheral
// registers) and the peripherals that work from those registers: the clock,
// timers 2 and 3, the output compare channels, the A/D converter and the
// pin-level side of the UARTs (their registers are UartModel's,
// sim24_uart.h). The executor (sim24_exec.cpp) owns one Chip per machine.
//
// Times inside count instruction cycles of the current run, as the
// executor's own count does; a new run moves them back (rebase).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/sim/sim24.h"
#include "tests/sim/sim24_uart.h"

namespace sim24 {

// A state of the chip that the model does not take (a mode it has no model
// of, a clock that cannot run): the run stops with Stop::Fault.
struct ChipFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ChipFacts {
  const char* name;
  Family family;
  struct Port {
    char letter;
    uint16_t tris;          // TRISx (PORTx + 2, LATx + 4 after it)
    uint16_t pins;          // the bits the port has
    uint16_t ansel;         // its ANSELx (bit 1 = analogue), 0 for none
    uint16_t ansel_reset;
  };
  std::vector<Port> ports;
  // AD1PCFG / AD1PCFGL (bit 0 = analogue), 0 for none, and the pin of each
  // of its bits.
  uint16_t pcfg = 0;
  std::vector<std::pair<int, Pin>> pcfg_pins;
  // The oscillator: the dsPIC33 kind (FOSCSEL/FOSC, FRCDIV, PLLFBD, N1 M N2)
  // or the 24F kind (CONFIG2, RCDIV, a 4x PLL).
  bool dspic_clock = false;
  double frc_hz = 0, lprc_hz = 0;
  uint16_t clkdiv_reset = 0, pllfbd_reset = 0;
  // Peripheral pin select: the output field of each remappable pin (RPn),
  // the code of each output function, and the input select fields.
  struct RpOut {
    int rp;
    uint16_t address;
    int shift;
  };
  std::vector<RpOut> rp_outputs;
  int rp_out_width = 5;
  int rp_in_width = 5;
  struct Field {
    uint16_t address;
    int shift;
  };
  std::vector<int> uart_tx_codes;      // per UART (its count is the UARTs')
  std::vector<Field> uart_rx_inputs;
  std::vector<uint16_t> uart_modes;    // UxMODE addresses
  std::vector<int> oc_codes;           // per output compare channel
  uint16_t pps_first = 0, pps_last = 0;   // the pin-select registers
  // Output compare: the 24F/33F registers (OCxRS, OCxR, OCxCON, 6 apart)
  // or the E's (OCxCON1, OCxCON2, OCxRS, OCxR, OCxTMR, 10 apart).
  bool oc_e = false;
  uint16_t oc_base = 0;
  // A/D converter.
  bool ad12b = false;
  int ch0sa_bits = 4;
  uint16_t ad1chs = 0;   // AD1CHS or AD1CHS0
  uint16_t ifs0 = 0;
  // I2C: the E's rate is Fcy / (BRG + 2 + 120 ns * Fcy), the others'
  // Fcy / (BRG + 1 + Fcy / 10 MHz).
  std::vector<uint16_t> i2c_bases;   // I2CxRCV
  // The pin of a remappable pin number (output RPn or input RPIn).
  bool rp_pin(int rp, Pin& pin) const;
  const Port* port(char letter) const;
};

// The facts of a device by name (nullptr for none), and the shipped device
// of each family.
const ChipFacts* chip_facts(const std::string& device);
const ChipFacts& chip_facts(Family family);

// The Fscl of an I2C master at a BRG and an instruction clock.
double i2c_rate(const ChipFacts& chip, uint16_t brg, double fcy_hz);

class Chip {
 public:
  // What the chip asks of its machine: memory, and the level a device
  // drives on a pin at a cycle (false when none drives it).
  Chip(std::array<uint8_t, 0x10000>& mem, std::function<bool(Pin, uint64_t, bool&)> driven);

  void select(const ChipFacts& facts);
  const ChipFacts& facts() const { return *facts_; }
  // After a load: the program's configuration words (a missing one is
  // erased) and its crystal (0: none known).
  void set_program(std::vector<std::pair<std::string, uint32_t>> config_words, double crystal_hz);

  // The chip's reset: registers, the clock, the peripherals. Fills the
  // registers it owns in memory.
  void reset();
  // Every analogue selection cleared: the pins digital.
  void make_digital();
  // A new run counts from 0: times move back by the cycles of the last run.
  void rebase(uint64_t delta);

  // Registers the chip answers (reads where `reads`, writes where
  // `writes`). A write returns true when it may change a pin.
  bool reads(uint16_t a) const { return read_claims_[a]; }
  bool writes(uint16_t a) const { return write_claims_[a]; }
  uint8_t read8(uint16_t a, uint64_t now);
  bool write8(uint16_t a, uint8_t v, uint64_t now);
  bool write16(uint16_t a, uint16_t v, uint64_t now);

  // The analogue pins of a port now (bit 1: the pin reads 0), its pins, and
  // whether a peripheral drives a pin (its level then in `level`).
  uint16_t analog_mask(char port) const;
  uint16_t port_pins(char port) const;
  bool drives(Pin pin, bool tris_output, bool& level) const;
  // The pins of a port that the pin select gives an output function.
  uint16_t mapped(char port) const {
    return port >= 'A' && port <= 'K' ? mapped_[static_cast<size_t>(port - 'A')] : 0;
  }

  // Events: the next cycle at which the peripherals change something, and
  // taking them up to a cycle (`changed` runs at each that may change a pin).
  uint64_t next_event() const { return next_event_; }
  void refresh() { schedule(); }
  void take_events(uint64_t now, const std::function<void(uint64_t)>& changed);

  // The clock.
  Machine::Clock clock() const;
  double fcy() const { return fcy_; }   // 0: not known
  // Clock changes of the run: (cycle, instruction clock), taken by the
  // machine into its history as they come.
  std::vector<std::pair<uint64_t, double>> clock_changes;

  UartModel uart;
  // A/D converter inputs and counts.
  std::array<double, 32> analog_inputs{};
  int conversions = 0;
  int last_channel = -1;

 private:
  uint16_t get16(uint16_t a) const { return static_cast<uint16_t>(mem_[a] | (mem_[static_cast<uint16_t>(a + 1)] << 8)); }
  void put16(uint16_t a, uint16_t v) {
    mem_[a] = static_cast<uint8_t>(v);
    mem_[static_cast<uint16_t>(a + 1)] = static_cast<uint8_t>(v >> 8);
  }
  void claim(uint16_t a, bool read, bool write);
  void word_written(uint16_t a, uint16_t old, uint64_t now, bool& pins);
  void schedule();

  // The clock.
  uint32_t config(const char* name, uint32_t erased) const;
  void set_clock(uint64_t now, bool record);
  double oscillator(int cosc, std::string& source) const;
  void clock_written(uint16_t a, bool high, uint8_t v, uint64_t now);

  // Timers 2 and 3: counting from `base`, a tick every `prescale` cycles.
  struct Counter {
    bool on = false;
    uint64_t base = 0;
    uint64_t prescale = 1;
    uint32_t count0 = 0;
    uint32_t top = 0xFFFF;   // the count before 0 (PR)
    uint32_t count(uint64_t j) const;          // after tick j
    uint64_t ticks(uint64_t now) const { return now < base ? 0 : (now - base) / prescale; }
    uint64_t time(uint64_t j) const { return base + j * prescale; }
    // The first tick after `after` that makes the count x (UINT64_MAX: none).
    uint64_t next_count(uint32_t x, uint64_t after) const;
    // The first tick after `after` at which the count returns to 0 from top.
    uint64_t next_period(uint64_t after) const;
  };
  struct TimerRegs {
    uint16_t tmr, pr, con;
    int flag_bit;   // in IFS0
  };
  std::array<TimerRegs, 2> timer_regs_{};
  std::array<Counter, 2> timers_;
  std::array<uint64_t, 2> timer_flag_seen_{};   // the last period whose flag is set
  uint16_t timer_count(int t, uint64_t now) const;
  void timer_written(int t, uint16_t a, uint64_t now);
  void materialise_timer(int t, uint64_t now);

  // Output compare channels.
  struct Compare {
    int mode = 0;
    bool level = false;
    bool drive = false;      // the channel owns its pin (its mode on; on the E OCTRIS clear)
    bool done = false;       // a single pulse is over
    uint64_t last = 0;       // the last tick taken
    uint16_t duty = 0;       // the duty of the period under way (24F/33F: OCxR loaded from OCxRS)
    int source = 0;          // 0 timer 2, 1 timer 3, 2 the instruction clock (E), 3 its own period (E)
    Counter own;             // E: the channel's own timer
    uint64_t next = UINT64_MAX;
  };
  std::vector<Compare> compares_;
  void compare_written(int n, uint64_t now);
  const Counter* compare_counter(const Compare& c) const;
  void plan_compare(int n);
  bool take_compare(int n, uint64_t now);
  uint16_t oc_reg(int n, int k) const;   // the address of register k of channel n

  // A/D converter.
  enum class AdcPhase { Off, Idle, Sampling, Converting };
  AdcPhase adc_phase_ = AdcPhase::Off;
  uint64_t adc_end_ = UINT64_MAX;   // the end of the phase (auto sampling, conversion)
  int adc_channel_ = 0;
  int adc_buffer_ = 0;
  uint16_t adc_con1_ = 0;           // the bits that software wrote
  void adc_written(uint16_t old, uint64_t now);
  void adc_start_sampling(uint64_t now);
  void adc_start_conversion(uint64_t now);
  void adc_end_conversion(uint64_t now);
  uint64_t tad_end(uint64_t now, unsigned tads) const;
  void adc_publish();

  // The UARTs' receivers: the pin of each one's input.
  bool uart_rx_pin(int n, Pin& pin) const;
  void uart_receive(int n, uint64_t now);
  uint64_t uart_rx_next(int n) const;

  // The pin select: the output function on each pin, from RPORx.
  int output_function(Pin pin) const;
  bool pps_locked() const;

  void map_outputs();
  std::array<uint16_t, 11> mapped_{};
  std::array<uint8_t, 0x10000>& mem_;
  std::function<bool(Pin, uint64_t, bool&)> driven_;
  const ChipFacts* facts_ = nullptr;
  std::bitset<0x10000> read_claims_, write_claims_;
  std::vector<std::pair<std::string, uint32_t>> config_words_;
  double crystal_hz_ = 0;
  double fcy_ = 0;
  std::string source_;
  double fosc_ = 0;
  int cosc_ = 0;
  int osccon_key_ = 0, oscconl_key_ = 0;   // the unlock sequences under way
  uint64_t osccon_key_at_ = 0, oscconl_key_at_ = 0;
  uint64_t next_event_ = UINT64_MAX;
};

}  // namespace sim24
