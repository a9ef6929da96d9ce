// Devices that a test attaches to the simulator (Machine::attach): models of
// what sits on the chip's registers or on its pins.
//
// A register device claims data addresses; reads and writes of those bytes
// go to it instead of RAM (a word access is two byte accesses, low first).
//
// A pin device watches the pins and may pull input pins to a level. The
// level at a pin (PORTx reads it so, but 0 while the pin is analogue):
//   - an output pin (its TRISx bit 0): its LATx bit, or the output of the
//     peripheral that the pin select maps to it;
//   - an input pin driven by a device: the device's level (when several
//     drive it, low wins, as on an open-drain bus);
//   - an input pin nobody drives: the level set with set_input_levels.
// After every write that may change a pin (PORTx, LATx, TRISx, the pin
// select and the peripherals' registers) and at every edge of a
// peripheral's output, each pin device's pins_changed runs with a view of
// all pins and the cycle of the change. Cycles count from the start of the
// current run.
//
// The test owns its devices: they must outlive the runs they are attached to.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "tests/sim/sim24.h"

namespace sim24 {

// What a pin device can see of the pins.
class PinView {
 public:
  virtual ~PinView() = default;
  virtual bool level(char port, int bit) const = 0;    // the level at the pin now
  virtual bool output(char port, int bit) const = 0;   // TRISx bit clear
  virtual bool latch(char port, int bit) const = 0;    // the LATx bit
  virtual uint64_t now() const = 0;                    // cycles of this run so far
  // The chip's instruction clock now (0: not known) and the chip's time in
  // seconds at a cycle of this run.
  virtual double instruction_hz() const { return 0; }
  virtual double seconds(uint64_t /*cycle*/) const { return 0; }
  virtual Family family() const { return Family::F; }
};

class Device {
 public:
  virtual ~Device() = default;

  // ---- register device
  virtual bool claims(uint16_t /*address*/) const { return false; }
  virtual uint8_t read8(uint16_t /*address*/, uint64_t /*cycle*/) { return 0; }
  virtual void write8(uint16_t /*address*/, uint8_t /*value*/, uint64_t /*cycle*/) {}

  // ---- pin device
  // True when the device drives this pin at this cycle; level is its level.
  virtual bool drives(char /*port*/, int /*bit*/, uint64_t /*cycle*/, bool& /*level*/) const { return false; }
  // Called after a write that may have changed a pin.
  virtual void pins_changed(const PinView& /*pins*/, uint64_t /*cycle*/) {}

  // Called by Machine::reset.
  virtual void reset() {}
  // Called by Machine::attach (before reset): the machine's view, which
  // lives as long as the machine.
  virtual void bind(const PinView& /*view*/) {}
};

// Records every change of the level of the pins it watches (outputs and
// driven inputs alike), with its cycle. The first entry of a pin is its
// level when it was first seen after an attach.
class PinLog : public Device {
 public:
  struct Change {
    uint64_t cycle;
    Pin pin;
    bool level;
  };
  explicit PinLog(std::vector<Pin> pins) : pins_(std::move(pins)), last_(pins_.size(), -1) {}
  void pins_changed(const PinView& view, uint64_t cycle) override {
    for (size_t i = 0; i < pins_.size(); ++i) {
      const int l = view.level(pins_[i].port, pins_[i].bit) ? 1 : 0;
      if (l != last_[i]) {
        last_[i] = l;
        changes_.push_back({cycle, pins_[i], l != 0});
      }
    }
  }
  void reset() override {
    changes_.clear();
    std::fill(last_.begin(), last_.end(), -1);
  }
  const std::vector<Change>& changes() const { return changes_; }
  // The changes of one pin.
  std::vector<Change> of(Pin pin) const {
    std::vector<Change> out;
    for (const Change& c : changes_)
      if (c.pin == pin) out.push_back(c);
    return out;
  }

 private:
  std::vector<Pin> pins_;
  std::vector<int> last_;
  std::vector<Change> changes_;
};

// Drives input pins by a script: each pin holds the level of its last step
// at or before the cycle (no step yet: it does not drive).
class LevelScript : public Device {
 public:
  void set(Pin pin, uint64_t from_cycle, bool level) { steps_.push_back({from_cycle, pin, level}); }
  bool drives(char port, int bit, uint64_t cycle, bool& level) const override {
    bool found = false;
    uint64_t best = 0;
    for (const Step& s : steps_)
      if (s.pin.port == port && s.pin.bit == bit && s.cycle <= cycle && (!found || s.cycle >= best)) {
        found = true;
        best = s.cycle;
        level = s.level;
      }
    return found;
  }
  void clear() { steps_.clear(); }

 private:
  struct Step {
    uint64_t cycle;
    Pin pin;
    bool level;
  };
  std::vector<Step> steps_;
};

}  // namespace sim24
