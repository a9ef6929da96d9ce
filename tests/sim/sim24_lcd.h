// Display controllers on the pins (Device of sim24_device.h):
//
// Hd44780: a character LCD controller. Each falling edge of E samples RS and
// the data lines. The interface is 8 bits wide until a function set with DL
// 0, then each byte comes as two nibbles on D4-D7, high nibble first. With
// four wired data lines, D0-D3 read 0 while the interface is 8 bits wide.
// Keeps every byte as (cycle, RS, byte), the display RAM (line starts 0, 64,
// 20, 84), and counts the transfers that came while the controller was busy
// (busy by time: 1520 us after clear and home, 37 us after anything else).
//
// Ks0108Pair: a graphic LCD of two KS0108 controllers, each 64 columns by 8
// pages. CS1 and CS2 are active low; a falling edge of E with R/W low writes
// a command (D/I low: display on/off, column, page, start line) or a data
// byte (D/I high, the column steps on) into each selected controller. With
// R/W high the controller drives the bus: the status (bit 7 busy, bit 5
// display off) with D/I low, else its output register, which a data read
// loads from display RAM at the falling edge of E (so the first read after an
// address change gives the old byte: the dummy read). The value put on the
// bus at the rising edge of E stays driven while R/W stays high. Whenever a
// controller is selected it checks the bus timing against its minimums, in
// the chip's real time (PinView::seconds): E high and E low at least 450
// ns, a cycle of E (rise to rise) 1000 ns, and the address (D/I, R/W and
// the chip selects) set 140 ns before E rises; each miss is kept
// (timing_violations).
//
// Both models take the oscillator in MHz to turn microseconds into cycles
// (Ks0108Pair: 0 takes the machine's instruction clock).
// Hd44780Pins::from_machine reads the wiring from the program's __LCD_
// equates after assembly.
#pragma once

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/sim/sim24.h"
#include "tests/sim/sim24_device.h"

namespace sim24 {

// The program's equates as the library writes them (lower case), or as
// given.
inline bool Lcd_Has_Equate(const Machine& m, const std::string& name)
{
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return m.has_symbol(lower) || m.has_symbol(name);
}

inline int64_t Lcd_Equate(const Machine& m, const std::string& name, int64_t fallback)
{
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return m.has_symbol(lower) ? m.symbol(lower) : m.has_symbol(name) ? m.symbol(name) : fallback;
}

// A pin from the equates of its port (a register address) and its number.
inline Pin Lcd_Equate_Pin(const Machine& m, const std::string& portName, const std::string& pinName, Pin fallback)
{
  Pin pin = fallback;
  pin.bit = static_cast<int>(Lcd_Equate(m, pinName, fallback.bit));
  const int64_t address = Lcd_Equate(m, portName, -1);
  for (char letter = 'a'; address >= 0 && letter <= 'k'; ++letter)
    for (const char* reg : {"port", "lat", "tris"}) {
      const std::string name = reg + std::string(1, letter);
      if (!m.has_symbol(name)) continue;
      const int64_t at = m.symbol(name);
      if (address == at || address == at + 1) {
        pin.port = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        if (address == at + 1 && pin.bit < 8) pin.bit += 8;
      }
    }
  return pin;
}

// The pins of a character LCD. The defaults are those of the Declare
// settings: RS PORTB.3, E PORTB.2, four data lines on PORTB.4-7.
struct Hd44780Pins {
  Pin rs{'B', 3};
  Pin e{'B', 2};
  std::array<Pin, 8> data{Pin{'B', 0}, Pin{'B', 1}, Pin{'B', 2}, Pin{'B', 3},
                          Pin{'B', 4}, Pin{'B', 5}, Pin{'B', 6}, Pin{'B', 7}};
  bool eight_lines = false;  // D0-D7 wired; else D4-D7 only

  // The data lines as a port from its first pin: D0 (eight lines) or D4
  // (four lines) at `first`, the rest above it.
  void set_data_port(char port, int first)
  {
    for (int n = 0; n < 8; ++n) data[static_cast<size_t>(n)] = Pin{port, eight_lines ? first + n : first + n - 4};
  }

  // The pins that the program's __LCD_ equates name (the pin numbers as
  // constants, a port as the address of its PORTx, LATx or TRISx register),
  // the defaults where one is missing.
  static Hd44780Pins from_machine(const Machine& m)
  {
    Hd44780Pins p;
    p.eight_lines = Lcd_Equate(m, "__LCD_INTERFACE", 4) == 8;
    p.rs = Lcd_Equate_Pin(m, "__LCD_RSPORT", "__LCD_RSPIN", Pin{'B', 3});
    p.e = Lcd_Equate_Pin(m, "__LCD_ENPORT", "__LCD_ENPIN", Pin{'B', 2});
    bool single = false;
    for (int n = 0; n < 8; ++n) single = single || Lcd_Has_Equate(m, "__LCD_DATA" + std::to_string(n) + "_PIN");
    if (single) {
      for (int n = 0; n < 8; ++n) {
        const std::string key = "__LCD_DATA" + std::to_string(n);
        p.data[static_cast<size_t>(n)] = Lcd_Equate_Pin(m, key + "_PORT", key + "_PIN", Pin{'B', n});
      }
      return p;
    }
    const Pin first = Lcd_Equate_Pin(m, "__LCD_DTPORT", "__LCD_DTPIN", Pin{'B', 4});
    // Four lines take the low nibble of the port byte from pin 0 or 8,
    // else its high nibble.
    const int base = p.eight_lines ? first.bit : (first.bit == 0 || first.bit == 8 ? first.bit : (first.bit & 8) + 4);
    p.set_data_port(first.port, base);
    return p;
  }
};

class Hd44780 : public Device {
 public:
  struct Transfer {
    uint64_t cycle;
    bool rs;
    uint8_t byte;
  };

  Hd44780(Hd44780Pins pins, double xtal_mhz) : pins_(pins), cycles_per_us_(xtal_mhz / 2.0) { reset(); }

  void reset() override
  {
    ddram_.fill(' ');
    transfers_.clear();
    four_bit_ = false;
    have_high_ = false;
    high_ = 0;
    addr_ = 0;
    two_line_ = false;
    increment_ = true;
    display_on_ = false;
    busy_until_ = 0;
    violations_ = 0;
    e_ = false;
    last_cycle_ = 0;
  }

  void pins_changed(const PinView& view, uint64_t cycle) override
  {
    if (cycle < last_cycle_) busy_until_ = 0;  // a new run: the display has been idle
    last_cycle_ = cycle;
    const bool e = view.level(pins_.e.port, pins_.e.bit);
    if (e_ && !e) sample(view, cycle);
    e_ = e;
  }

  const std::vector<Transfer>& transfers() const { return transfers_; }
  std::vector<uint8_t> data_bytes() const
  {
    std::vector<uint8_t> out;
    for (const Transfer& t : transfers_)
      if (t.rs) out.push_back(t.byte);
    return out;
  }
  std::vector<uint8_t> command_bytes() const
  {
    std::vector<uint8_t> out;
    for (const Transfer& t : transfers_)
      if (!t.rs) out.push_back(t.byte);
    return out;
  }
  // Line 1 to 4 from its start address (0, 64, 20, 84), `width` characters.
  std::string line(int n, int width = 16) const
  {
    static const int starts[4] = {0, 64, 20, 84};
    std::string s;
    for (int i = 0; i < width; ++i) s += static_cast<char>(ddram_[static_cast<size_t>((starts[(n - 1) & 3] + i) & 0x7F)]);
    return s;
  }
  uint8_t ddram(int address) const { return ddram_[static_cast<size_t>(address & 0x7F)]; }
  int address() const { return addr_; }
  bool four_bit() const { return four_bit_; }
  bool two_line() const { return two_line_; }
  bool display_on() const { return display_on_; }
  int violations() const { return violations_; }

 private:
  void sample(const PinView& view, uint64_t cycle)
  {
    const bool rs = view.level(pins_.rs.port, pins_.rs.bit);
    uint8_t bits = 0;
    for (int n = pins_.eight_lines ? 0 : 4; n < 8; ++n)
      if (view.level(pins_.data[static_cast<size_t>(n)].port, pins_.data[static_cast<size_t>(n)].bit))
        bits = static_cast<uint8_t>(bits | (1u << n));
    if (cycle < busy_until_) ++violations_;
    if (!four_bit_) {
      execute(rs, bits, cycle);
      return;
    }
    if (!have_high_) {
      high_ = static_cast<uint8_t>(bits & 0xF0);
      have_high_ = true;
      return;
    }
    have_high_ = false;
    execute(rs, static_cast<uint8_t>(high_ | (bits >> 4)), cycle);
  }

  void busy_for(double us, uint64_t cycle) { busy_until_ = cycle + static_cast<uint64_t>(us * cycles_per_us_); }

  void step_address()
  {
    addr_ = increment_ ? addr_ + 1 : addr_ - 1;
    if (two_line_) {
      if (addr_ == 0x28) addr_ = 0x40;
      else if (addr_ == 0x68) addr_ = 0;
      else if (addr_ == 0x3F) addr_ = 0x27;
      else if (addr_ < 0) addr_ = 0x67;
    } else {
      if (addr_ >= 0x50) addr_ = 0;
      else if (addr_ < 0) addr_ = 0x4F;
    }
  }

  void execute(bool rs, uint8_t byte, uint64_t cycle)
  {
    transfers_.push_back({cycle, rs, byte});
    if (rs) {
      ddram_[static_cast<size_t>(addr_ & 0x7F)] = byte;
      step_address();
      busy_for(41, cycle);
      return;
    }
    if (byte & 0x80) {
      addr_ = byte & 0x7F;
      busy_for(37, cycle);
    } else if (byte & 0x40) {
      busy_for(37, cycle);  // character generator address: not modelled
    } else if (byte & 0x20) {
      four_bit_ = (byte & 0x10) == 0;
      two_line_ = (byte & 0x08) != 0;
      busy_for(37, cycle);
    } else if (byte & 0x10) {
      busy_for(37, cycle);  // cursor or display shift: not modelled
    } else if (byte & 0x08) {
      display_on_ = (byte & 0x04) != 0;
      busy_for(37, cycle);
    } else if (byte & 0x04) {
      increment_ = (byte & 0x02) != 0;
      busy_for(37, cycle);
    } else if (byte & 0x02) {
      addr_ = 0;
      busy_for(1520, cycle);
    } else if (byte & 0x01) {
      ddram_.fill(' ');
      addr_ = 0;
      increment_ = true;
      busy_for(1520, cycle);
    }
  }

  Hd44780Pins pins_;
  double cycles_per_us_;
  std::array<uint8_t, 128> ddram_{};
  std::vector<Transfer> transfers_;
  bool four_bit_ = false, have_high_ = false, two_line_ = false, increment_ = true, display_on_ = false, e_ = false;
  uint8_t high_ = 0;
  int addr_ = 0;
  uint64_t busy_until_ = 0, last_cycle_ = 0;
  int violations_ = 0;
};

// The pins of a KS0108 display; the defaults are those of the Declare
// settings (E PORTB.2, D/I PORTB.3, R/W PORTA.0, CS1 PORTA.1, CS2 PORTA.2,
// the bus on PORTB.0-7).
struct Ks0108Pins {
  Pin e{'B', 2};
  Pin di{'B', 3};
  Pin rw{'A', 0};
  Pin cs1{'A', 1};
  Pin cs2{'A', 2};
  char bus_port = 'B';
  int bus_first = 0;  // 0 or 8
};

class Ks0108Pair : public Device {
 public:
  struct Write {
    uint64_t cycle;
    int chip;
    bool data;
    uint8_t byte;
  };

  // A bus time shorter than the controller's minimum.
  struct TimingViolation {
    const char* what;   // "E high", "E low", "E cycle", "address set-up"
    double ns;          // the time the program gave it
    double minimum_ns;
    uint64_t cycle;     // of the edge of E that ended it
  };
  static constexpr double kEHighNs = 450, kELowNs = 450, kECycleNs = 1000, kAddressSetUpNs = 140;

  Ks0108Pair(Ks0108Pins pins, double xtal_mhz, double busy_us = 2.0)
      : pins_(pins), cycles_per_us_(xtal_mhz / 2.0), busy_us_(busy_us) { reset(); }

  void reset() override
  {
    for (Chip& c : chips_) c = Chip{};
    writes_.clear();
    e_ = false;
    violations_ = 0;
    last_cycle_ = 0;
    timing_.clear();
    rise_s_ = fall_s_ = address_s_ = -1;
    address_ = -1;
  }
  const std::vector<TimingViolation>& timing_violations() const { return timing_; }

  bool drives(char port, int bit, uint64_t /*cycle*/, bool& level) const override
  {
    if (!reading_ || port != pins_.bus_port || bit < pins_.bus_first || bit >= pins_.bus_first + 8) return false;
    level = ((bus_ >> (bit - pins_.bus_first)) & 1) != 0;
    return true;
  }

  void pins_changed(const PinView& view, uint64_t cycle) override
  {
    if (cycle < last_cycle_)
      for (Chip& c : chips_) c.busy_until = 0;  // a new run: idle since the last one
    last_cycle_ = cycle;
    if (cycles_per_us_ <= 0 && view.instruction_hz() > 0) cycles_per_us_ = view.instruction_hz() / 1e6;
    const bool e = view.level(pins_.e.port, pins_.e.bit);
    const bool rw = view.level(pins_.rw.port, pins_.rw.bit);
    const bool di = view.level(pins_.di.port, pins_.di.bit);
    bool sel[2] = {!view.level(pins_.cs1.port, pins_.cs1.bit), !view.level(pins_.cs2.port, pins_.cs2.bit)};
    check_timing(view, cycle, e, (di ? 1 : 0) | (rw ? 2 : 0) | (sel[0] ? 4 : 0) | (sel[1] ? 8 : 0), sel[0] || sel[1]);
    reading_ = rw && (sel[0] || sel[1]);
    if (!e_ && e && rw) {
      // The rising edge of a read puts the status or the output register on
      // the bus (both chips selected: their bytes ANDed, as low wins).
      uint8_t v = 0xFF;
      for (int i = 0; i < 2; ++i)
        if (sel[i]) v = static_cast<uint8_t>(v & (di ? chips_[i].output : status(i, cycle)));
      bus_ = v;
    }
    if (e_ && !e) {
      for (int i = 0; i < 2; ++i) {
        if (!sel[i]) continue;
        Chip& c = chips_[i];
        if (rw) {
          if (di) {
            c.output = c.ram[c.page][c.column];
            c.column = (c.column + 1) & 63;
          }
          continue;
        }
        if (cycle < c.busy_until) ++violations_;
        const uint8_t byte = bus_value(view);
        writes_.push_back({cycle, i, di, byte});
        if (di) {
          c.ram[c.page][c.column] = byte;
          c.column = (c.column + 1) & 63;
        } else if ((byte & 0xFE) == 0x3E) {
          c.on = byte & 1;
        } else if ((byte & 0xC0) == 0x40) {
          c.column = byte & 63;
        } else if ((byte & 0xF8) == 0xB8) {
          c.page = byte & 7;
        } else if ((byte & 0xC0) == 0xC0) {
          c.start_line = byte & 63;
        }
        c.busy_until = cycle + static_cast<uint64_t>(busy_us_ * cycles_per_us_);
      }
    }
    e_ = e;
  }

  // Pixel (x 0-127, y 0-63) and the display byte of a column and page.
  bool pixel(int x, int y) const { return (byte_at(x, y >> 3) >> (y & 7)) & 1; }
  uint8_t byte_at(int x, int page) const { return chips_[(x >> 6) & 1].ram[page & 7][x & 63]; }
  void set_byte(int x, int page, uint8_t v) { chips_[(x >> 6) & 1].ram[page & 7][x & 63] = v; }
  bool on(int chip) const { return chips_[chip].on; }
  int start_line(int chip) const { return chips_[chip].start_line; }
  int column(int chip) const { return chips_[chip].column; }
  int page(int chip) const { return chips_[chip].page; }
  const std::vector<Write>& writes() const { return writes_; }
  int violations() const { return violations_; }

 private:
  struct Chip {
    uint8_t ram[8][64] = {};
    int page = 0, column = 0, start_line = 0;
    bool on = false;
    uint8_t output = 0;
    uint64_t busy_until = 0;
  };

  uint8_t status(int i, uint64_t cycle) const
  {
    uint8_t s = chips_[i].on ? 0 : 0x20;
    if (cycle < chips_[i].busy_until) s = static_cast<uint8_t>(s | 0x80);
    return s;
  }

  // The bus times at a change of the pins (seconds of the chip's clock).
  void check_timing(const PinView& view, uint64_t cycle, bool e, int address, bool selected)
  {
    const double now = view.seconds(cycle);
    if (!(now >= 0)) return;   // no known clock
    // An address that changes with E's rise has no set-up time.
    if (address != address_) {
      address_ = address;
      address_s_ = now;
    }
    auto miss = [&](const char* what, double from, double minimum) {
      const double ns = (now - from) * 1e9;
      if (from >= 0 && ns < minimum - 1e-6) timing_.push_back({what, ns, minimum, cycle});
    };
    if (e != e_) {
      if (e) {
        if (selected) {
          miss("E low", fall_s_, kELowNs);
          miss("E cycle", rise_s_, kECycleNs);
          miss("address set-up", address_s_, kAddressSetUpNs);
        }
        rise_s_ = now;
      } else {
        if (selected) miss("E high", rise_s_, kEHighNs);
        fall_s_ = now;
      }
    }
  }

  uint8_t bus_value(const PinView& view) const
  {
    uint8_t v = 0;
    for (int n = 0; n < 8; ++n)
      if (view.level(pins_.bus_port, pins_.bus_first + n)) v = static_cast<uint8_t>(v | (1u << n));
    return v;
  }

  Ks0108Pins pins_;
  double cycles_per_us_, busy_us_;
  Chip chips_[2];
  std::vector<Write> writes_;
  bool e_ = false, reading_ = false;
  uint8_t bus_ = 0xFF;
  int violations_ = 0;
  uint64_t last_cycle_ = 0;
  std::vector<TimingViolation> timing_;
  double rise_s_ = -1, fall_s_ = -1, address_s_ = -1;
  int address_ = -1;
};

}  // namespace sim24
