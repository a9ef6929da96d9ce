// Timer 2 and the output-compare channels as registers: T2CON, PR2 and each
// channel's OCxRS and control register (OCxCON or OCxCON1) keep what is
// written, and every word written is logged with its cycle, so that a test
// sees the order of the set-up (the timer started after its period was
// set, a prescaler tried and given up).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/sim/sim24_device.h"

namespace sim24 {

class Timer2Oc : public Device {
 public:
  struct Write {
    std::string reg;
    uint16_t value;
    uint64_t cycle;
  };
  // Registers by name and data address (word aligned).
  void add(const std::string& name, uint16_t address) { regs_[address] = {name, 0}; }
  uint16_t value(const std::string& name) const {
    for (const auto& [address, reg] : regs_)
      if (reg.name == name) return reg.value;
    return 0;
  }
  const std::vector<Write>& writes() const { return writes_; }
  // The values written to one register, in order.
  std::vector<uint16_t> written(const std::string& name) const {
    std::vector<uint16_t> out;
    for (const Write& w : writes_)
      if (w.reg == name) out.push_back(w.value);
    return out;
  }

  bool claims(uint16_t a) const override { return regs_.count(static_cast<uint16_t>(a & 0xFFFE)) != 0; }
  uint8_t read8(uint16_t a, uint64_t) override {
    const uint16_t v = regs_.at(static_cast<uint16_t>(a & 0xFFFE)).value;
    return static_cast<uint8_t>((a & 1) ? v >> 8 : v);
  }
  // A word write is its low byte, then its high byte: logged at the second.
  void write8(uint16_t a, uint8_t v, uint64_t cycle) override {
    Reg& reg = regs_.at(static_cast<uint16_t>(a & 0xFFFE));
    if (a & 1) {
      reg.value = static_cast<uint16_t>((reg.value & 0x00FF) | (v << 8));
      writes_.push_back({reg.name, reg.value, cycle});
    } else {
      reg.value = static_cast<uint16_t>((reg.value & 0xFF00) | v);
    }
  }
  void reset() override {
    for (auto& [address, reg] : regs_) reg.value = 0;
    writes_.clear();
  }

 private:
  struct Reg {
    std::string name;
    uint16_t value = 0;
  };
  std::map<uint16_t, Reg> regs_;
  std::vector<Write> writes_;
};

}  // namespace sim24
