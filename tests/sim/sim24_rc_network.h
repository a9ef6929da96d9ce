// A resistor-capacitor network on one pin, read by charging the capacitor
// through the pin and then discharging it in short steps: the capacitor is
// full after the pin has driven it high; it loses charge only while the pin
// drives it low, and once the time driven low since the last charge reaches
// the network's discharge time (the larger the resistance, the longer) the
// pin, as an input, reads low. A discharge time of 0 reads low as soon as
// the pin is an input; kNever keeps it high for ever.
#pragma once

#include <cstdint>
#include <limits>

#include "tests/sim/sim24_device.h"

namespace sim24 {

class RcNetwork : public Device {
 public:
  static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
  RcNetwork(Pin pin, uint64_t discharge_cycles) : pin_(pin), discharge_(discharge_cycles) {}

  void pins_changed(const PinView& pins, uint64_t cycle) override {
    const bool out = pins.output(pin_.port, pin_.bit);
    const bool high = pins.latch(pin_.port, pin_.bit);
    if (driving_low_ && !(out && !high)) {
      low_ += cycle - low_from_;
      driving_low_ = false;
    }
    if (out && high) {
      low_ = 0;
      charged_ = true;
    } else if (out && !driving_low_) {
      driving_low_ = true;
      low_from_ = cycle;
    }
  }
  bool drives(char port, int bit, uint64_t /*cycle*/, bool& level) const override {
    if (port != pin_.port || bit != pin_.bit) return false;
    level = charged_ && low_ < discharge_;
    return true;
  }
  void reset() override {
    low_ = 0;
    driving_low_ = false;
    charged_ = false;
  }

 private:
  Pin pin_;
  uint64_t discharge_;
  uint64_t low_ = 0;        // cycles driven low since the last charge
  uint64_t low_from_ = 0;
  bool driving_low_ = false;
  bool charged_ = false;
};

}  // namespace sim24
