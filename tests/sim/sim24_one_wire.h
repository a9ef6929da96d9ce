// A 1-Wire slave on one open-drain pin with its pull-up (the master pulls
// the line low by making the pin an output at level 0; released, the line
// is high unless the slave holds it low).
// A low of 480 us or more is a reset: unless the slave is absent it answers
// with a presence pulse from 30 us to 150 us after the release. Any shorter
// low is a time slot: once the slave has recorded `reads_after` bits since
// the last reset, and while its read script holds bits, it answers the slot
// with the next bit (a 0 holds the line low for 45 us from the slot's start,
// a 1 leaves it alone); otherwise the slot is a write, judged 30 us after
// its start (released by then: 1, still low: 0) and recorded. Bits of
// bytes travel least significant first.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "tests/sim/sim24_device.h"

namespace sim24 {

class OneWireSlave : public Device {
 public:
  OneWireSlave(Pin pin, uint64_t cycles_per_us) : pin_(pin), us_(cycles_per_us) {}

  void absent(bool on = true) { absent_ = on; }
  void reads_after(size_t bits) { reads_after_ = bits; }
  // Bytes (eight bits, low first) or single bits for the read slots.
  void script_byte(uint8_t byte) {
    for (int k = 0; k < 8; ++k) original_.push_back(((byte >> k) & 1) != 0);
    script_ = original_;
  }
  void script_bit(bool bit) {
    original_.push_back(bit);
    script_ = original_;
  }

  const std::vector<bool>& written_bits() const { return written_; }
  std::vector<uint8_t> written_bytes() const {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 8 <= written_.size(); i += 8) {
      uint8_t b = 0;
      for (int k = 0; k < 8; ++k) b = static_cast<uint8_t>(b | (written_[i + k] ? 1u << k : 0u));
      bytes.push_back(b);
    }
    return bytes;
  }
  int resets() const { return resets_; }
  size_t unread() const { return script_.size(); }

  // The line's pull-up is the slave's: high unless it pulls low (low wins
  // over it; a master output reads its own latch).
  bool drives(char port, int bit, uint64_t cycle, bool& level) const override {
    if (port != pin_.port || bit != pin_.bit) return false;
    level = true;
    for (const Window& w : windows_)
      if (cycle >= w.from && cycle < w.to) level = false;
    return true;
  }

  void pins_changed(const PinView& view, uint64_t cycle) override {
    const bool low = view.output(pin_.port, pin_.bit) && !view.latch(pin_.port, pin_.bit);
    if (low == master_low_) return;
    master_low_ = low;
    if (low) {
      fall_ = cycle;
      answering_ = since_reset_ >= reads_after_ && !script_.empty();
      if (answering_ && !script_.front()) windows_.push_back({cycle, cycle + 45 * us_});
      return;
    }
    const uint64_t held = cycle - fall_;
    if (held >= 480 * us_) {
      ++resets_;
      since_reset_ = 0;
      if (!absent_) windows_.push_back({cycle + 30 * us_, cycle + 150 * us_});
      return;
    }
    if (answering_) {
      script_.pop_front();
      return;
    }
    written_.push_back(held < 30 * us_);
    ++since_reset_;
  }

  // Each run starts afresh: nothing written, the whole script to read.
  void reset() override {
    master_low_ = false;
    answering_ = false;
    windows_.clear();
    written_.clear();
    script_ = original_;
    since_reset_ = 0;
    resets_ = 0;
  }

 private:
  struct Window {
    uint64_t from;
    uint64_t to;
  };
  Pin pin_;
  uint64_t us_;
  bool absent_ = false;
  size_t reads_after_ = 0;
  std::deque<bool> original_;
  std::deque<bool> script_;
  std::vector<bool> written_;
  std::vector<Window> windows_;
  bool master_low_ = false;
  bool answering_ = false;
  uint64_t fall_ = 0;
  size_t since_reset_ = 0;
  int resets_ = 0;
};

}  // namespace sim24
