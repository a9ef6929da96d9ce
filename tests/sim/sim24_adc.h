// The A/D converter as registers: writing AD1CON1 with ADON (bit 15) set
// starts a conversion of the channel in the low 5 bits of the channel
// register (AD1CHS, or AD1CHS0 on the newer converters); DONE (AD1CON1 bit 0)
// reads 0 until `delay` cycles later, then 1, and ADC1BUF0 gives the
// channel's value: scripted with set_value, by default 100 + the channel.
// The other bits of the three registers keep what was written.
#pragma once

#include <array>
#include <cstdint>

#include "tests/sim/sim24_device.h"

namespace sim24 {

class Adc : public Device {
 public:
  Adc(uint16_t con1, uint16_t chs, uint16_t buf0, uint64_t delay = 20)
      : con1_(con1), chs_(chs), buf0_(buf0), delay_(delay) {
    for (size_t i = 0; i < values_.size(); ++i) values_[i] = static_cast<uint16_t>(100 + i);
  }
  void set_value(int channel, uint16_t value) { values_[static_cast<size_t>(channel & 31)] = value; }
  int conversions() const { return conversions_; }
  int last_channel() const { return channel_; }
  uint16_t channel_register() const { return chs_value_; }

  bool claims(uint16_t a) const override {
    return (a & 0xFFFE) == con1_ || (a & 0xFFFE) == chs_ || (a & 0xFFFE) == buf0_;
  }
  uint8_t read8(uint16_t a, uint64_t cycle) override {
    const bool done = started_ && cycle >= start_ + delay_;
    uint16_t v = 0;
    if ((a & 0xFFFE) == con1_)
      v = static_cast<uint16_t>((con1_value_ & 0xFFFE) | (done ? 1 : 0));
    else if ((a & 0xFFFE) == chs_)
      v = chs_value_;
    else
      v = done ? values_[static_cast<size_t>(channel_)] : 0;
    return static_cast<uint8_t>((a & 1) ? v >> 8 : v);
  }
  void write8(uint16_t a, uint8_t v, uint64_t cycle) override {
    uint16_t* reg = (a & 0xFFFE) == con1_ ? &con1_value_ : (a & 0xFFFE) == chs_ ? &chs_value_ : nullptr;
    if (reg == nullptr) return;
    *reg = (a & 1) ? static_cast<uint16_t>((*reg & 0x00FF) | (v << 8)) : static_cast<uint16_t>((*reg & 0xFF00) | v);
    // A word write reaches the high byte last: ADON is seen then.
    if (reg == &con1_value_ && (a & 1) && (con1_value_ & 0x8000)) {
      started_ = true;
      start_ = cycle;
      channel_ = chs_value_ & 31;
      ++conversions_;
    }
  }
  // The scripted values stay; the registers and the conversion state clear.
  void reset() override {
    con1_value_ = chs_value_ = 0;
    started_ = false;
    conversions_ = 0;
    channel_ = 0;
  }

 private:
  uint16_t con1_, chs_, buf0_;
  uint64_t delay_;
  std::array<uint16_t, 32> values_{};
  uint16_t con1_value_ = 0, chs_value_ = 0;
  bool started_ = false;
  uint64_t start_ = 0;
  int channel_ = 0;
  int conversions_ = 0;
};

}  // namespace sim24
