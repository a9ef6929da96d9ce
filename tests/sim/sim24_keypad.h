// A 4 x 4 key matrix on the low byte of one port: bits 0 to 3 are the rows,
// bits 4 to 7 the columns. A pressed key joins its row and its column: while
// the row pin is an output driven low, the key pulls the column pin low.
// Columns with no such key are not driven (the port's input level, a pull-up
// in the tests, shows). Key k sits on row k / 4 and column k % 4.
#pragma once

#include <array>
#include <cstdint>

#include "tests/sim/sim24_device.h"

namespace sim24 {

class Keypad : public Device {
 public:
  explicit Keypad(char port) : port_(port) {}
  void press(int key) { pressed_[static_cast<size_t>(key & 15)] = true; }
  void release_all() { pressed_.fill(false); }

  bool drives(char port, int bit, uint64_t, bool& level) const override {
    if (port != port_ || bit < 4 || bit > 7) return false;
    for (int row = 0; row < 4; ++row)
      if (row_low_[static_cast<size_t>(row)] && pressed_[static_cast<size_t>(row * 4 + bit - 4)]) {
        level = false;
        return true;
      }
    return false;
  }
  void pins_changed(const PinView& pins, uint64_t) override {
    for (int row = 0; row < 4; ++row)
      row_low_[static_cast<size_t>(row)] = pins.output(port_, row) && !pins.latch(port_, row);
  }
  void reset() override { row_low_.fill(false); }

 private:
  char port_;
  std::array<bool, 16> pressed_{};
  std::array<bool, 4> row_low_{};
};

}  // namespace sim24
