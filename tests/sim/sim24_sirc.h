// A Sony SIRC frame source: the output of a demodulating receiver on one
// pin, low while the carrier is on. A frame sent from a cycle on is a start
// burst of 2400 us, then 12 bits, least significant first (7 command bits,
// then 5 address bits), each a 600 us space and a burst of 1200 us for a 1
// or 600 us for a 0. Before and after a frame the pin is high. Times in
// microseconds become cycles at XTAL / 2 per microsecond.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/sim/sim24_device.h"

namespace sim24 {

class SircSource : public Device {
 public:
  SircSource(Pin pin, double xtal_mhz) : pin_(pin), per_us_(xtal_mhz / 2) {}
  // A frame of the 7-bit command and 5-bit address from the cycle on. A
  // scale other than 1 gives every burst and space that many times its
  // nominal width, as a remote with a slow or fast clock sends them.
  void send(uint64_t from_cycle, int command, int address, double scale = 1.0) {
    const uint32_t bits = static_cast<uint32_t>((command & 0x7F) | ((address & 0x1F) << 7));
    uint64_t t = pulse(from_cycle, 2400 * scale);
    for (int i = 0; i < 12; ++i)
      t = pulse(t + static_cast<uint64_t>(600 * scale * per_us_), ((bits >> i) & 1 ? 1200 : 600) * scale);
  }
  // One low burst of the microseconds from the cycle on; returns its end.
  uint64_t pulse(uint64_t from_cycle, double us) {
    const uint64_t to = from_cycle + static_cast<uint64_t>(us * per_us_);
    bursts_.push_back({from_cycle, to});
    return to;
  }
  void clear() { bursts_.clear(); }
  // The low bursts sent, as [from, to) cycles in the order sent.
  const std::vector<std::pair<uint64_t, uint64_t>>& bursts() const { return bursts_; }

  bool drives(char port, int bit, uint64_t cycle, bool& level) const override {
    if (port != pin_.port || bit != pin_.bit) return false;
    level = true;
    for (const auto& [from, to] : bursts_)
      if (cycle >= from && cycle < to) level = false;
    return true;
  }

 private:
  Pin pin_;
  double per_us_;
  std::vector<std::pair<uint64_t, uint64_t>> bursts_;
};

}  // namespace sim24
