// A clocked shift partner on a data pin and a clock pin. The clock's idle
// level is the level at which the master first makes it an output; each
// change away from it is a leading edge. At every leading edge the partner
// samples the data pin (what a shift out sends). For a shift in it drives
// the data pin with scripted bits: before the first leading edge for the
// modes that sample before the clock (bit k after k edges), from the first
// leading edge on for the modes that sample after it (bit k after k + 1).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/sim/sim24_device.h"

namespace sim24 {

class ShiftPartner : public Device {
 public:
  ShiftPartner(Pin data, Pin clock, bool sample_after_clock)
      : data_(data), clock_(clock), post_(sample_after_clock) {}

  // The bits presented, in the order the master samples them.
  void script(std::vector<bool> bits) { script_ = std::move(bits); }
  const std::vector<bool>& sampled() const { return sampled_; }
  size_t edges() const { return edges_; }

  bool drives(char port, int bit, uint64_t, bool& level) const override {
    if (port != data_.port || bit != data_.bit) return false;
    if (post_ && edges_ == 0) return false;
    const size_t index = post_ ? edges_ - 1 : edges_;
    if (index >= script_.size()) return false;
    level = script_[index];
    return true;
  }

  void pins_changed(const PinView& view, uint64_t) override {
    if (!view.output(clock_.port, clock_.bit)) return;
    const bool level = view.level(clock_.port, clock_.bit);
    if (!seen_) {
      seen_ = true;
      idle_ = level;
      last_ = level;
      return;
    }
    if (level == last_) return;
    last_ = level;
    if (level != idle_) {
      sampled_.push_back(view.level(data_.port, data_.bit));
      ++edges_;
    }
  }

  void reset() override {
    seen_ = false;
    edges_ = 0;
    sampled_.clear();
  }

 private:
  Pin data_;
  Pin clock_;
  bool post_;
  std::vector<bool> script_;
  std::vector<bool> sampled_;
  size_t edges_ = 0;
  bool seen_ = false;
  bool idle_ = false;
  bool last_ = false;
};

}  // namespace sim24
