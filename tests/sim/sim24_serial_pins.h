// Asynchronous serial frames on single pins, for the bit-banged serial
// routines: a source that drives an input pin with frames, and a decoder of
// the level changes that a PinLog recorded on an output pin.
//
// A frame is a start bit, `bits` bits (4 to 9) least significant first and
// one stop bit, each `bit_cycles` instruction cycles long. With `parity` the
// last of the `bits` bits is a parity bit over the others (even or odd).
// With `inverted` the levels are swapped (idle low). An `open` source only
// pulls its level low: where it would drive high it lets go, and the pin
// reads what the test set with set_input_levels.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/sim/sim24.h"
#include "tests/sim/sim24_device.h"

namespace sim24 {

enum class Parity { None, Even, Odd };

struct SerialFormat {
  int bits = 8;                 // bits after the start bit, parity included
  Parity parity = Parity::None;
  bool inverted = false;
  bool open = false;
  double bit_cycles = 100;      // instruction cycles per bit
};

// The `bits` bits of a frame for a value: with parity, the low bits - 1 data
// bits and the parity bit above them.
inline uint16_t serial_frame_bits(const SerialFormat& f, uint16_t value) {
  const int data = f.parity == Parity::None ? f.bits : f.bits - 1;
  uint16_t bits = static_cast<uint16_t>(value & ((1u << data) - 1));
  if (f.parity != Parity::None) {
    int ones = 0;
    for (int i = 0; i < data; ++i) ones += (bits >> i) & 1;
    const int p = (ones & 1) ^ (f.parity == Parity::Odd ? 1 : 0);
    bits = static_cast<uint16_t>(bits | (p << data));
  }
  return bits;
}

class SerialSource : public Device {
 public:
  SerialSource(Pin pin, SerialFormat format) : pin_(pin), f_(format) {}
  // Queues a frame starting at the cycle; `raw` gives the bits as they go
  // out (no parity computed). Returns the cycle after its stop bit.
  uint64_t send(uint16_t value, uint64_t at_cycle) { return send_raw(serial_frame_bits(f_, value), at_cycle); }
  uint64_t send_raw(uint16_t bits, uint64_t at_cycle) {
    frames_.push_back({at_cycle, bits});
    return at_cycle + static_cast<uint64_t>(f_.bit_cycles * (f_.bits + 2));
  }
  void clear() { frames_.clear(); }

  // The logical level (1 = mark) at a cycle.
  bool mark_at(uint64_t cycle) const {
    for (const Frame& fr : frames_) {
      if (cycle < fr.start) continue;
      const double pos = static_cast<double>(cycle - fr.start) / f_.bit_cycles;
      if (pos >= f_.bits + 1) continue;
      if (pos < 1) return false;
      return ((fr.bits >> static_cast<int>(pos - 1)) & 1) != 0;
    }
    return true;
  }
  bool drives(char port, int bit, uint64_t cycle, bool& level) const override {
    if (port != pin_.port || bit != pin_.bit) return false;
    level = mark_at(cycle) != f_.inverted;
    return !f_.open || !level;
  }

 private:
  struct Frame {
    uint64_t start;
    uint16_t bits;
  };
  Pin pin_;
  SerialFormat f_;
  std::vector<Frame> frames_;
};

struct SerialFrame {
  uint64_t start = 0;           // cycle of the start edge
  uint16_t bits = 0;            // the `bits` bits sampled at their middles
  uint16_t value = 0;           // the data bits (the parity bit dropped)
  bool parity_ok = true;
  bool stop_ok = true;          // the stop bit at the idle level
  std::vector<uint64_t> edges;  // cycles of the level changes in the frame, the start edge first
};

// The changes of one pin in the machine's log, as a PinLog gives them.
inline std::vector<PinLog::Change> pin_log_changes(const Machine& m, Pin pin) {
  std::vector<PinLog::Change> out;
  for (const Machine::PinChange& c : m.pin_changes(pin)) out.push_back({c.cycle, c.pin, c.level});
  return out;
}

// Decodes the level changes of one pin (PinLog::of) as frames. The first
// change is taken as the pin's level from the start of the run.
inline std::vector<SerialFrame> decode_serial(std::vector<PinLog::Change> changes, const SerialFormat& f) {
  std::vector<SerialFrame> frames;
  if (changes.empty()) return frames;
  // The level seen at the attach holds from the start of the run (an attach
  // between runs notes the cycle count of the run before).
  changes.front().cycle = 0;
  auto mark_at = [&](double cycle) {
    bool level = changes.front().level;
    for (const PinLog::Change& c : changes) {
      if (static_cast<double>(c.cycle) > cycle) break;
      level = c.level;
    }
    return level != f.inverted;
  };
  size_t i = 1;
  while (i < changes.size()) {
    // a change to the space level is a start edge
    if ((changes[i].level != f.inverted)) {
      ++i;
      continue;
    }
    SerialFrame fr;
    fr.start = changes[i].cycle;
    const double s = static_cast<double>(fr.start);
    for (int b = 0; b < f.bits; ++b)
      if (mark_at(s + (b + 1.5) * f.bit_cycles)) fr.bits = static_cast<uint16_t>(fr.bits | (1u << b));
    fr.stop_ok = mark_at(s + (f.bits + 1.5) * f.bit_cycles);
    const int data = f.parity == Parity::None ? f.bits : f.bits - 1;
    fr.value = static_cast<uint16_t>(fr.bits & ((1u << data) - 1));
    if (f.parity != Parity::None) fr.parity_ok = serial_frame_bits(f, fr.value) == fr.bits;
    const double end = s + (f.bits + 1.5) * f.bit_cycles;
    while (i < changes.size() && static_cast<double>(changes[i].cycle) <= end) fr.edges.push_back(changes[i++].cycle);
    frames.push_back(fr);
  }
  return frames;
}

}  // namespace sim24
