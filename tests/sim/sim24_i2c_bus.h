// An I2C bus for the simulator: the slaves on it (byte level), and the
// open-drain two-wire bus on two pins that decodes the master's start,
// restart, stop, bytes and acknowledges at the clock edges.
//
// Slaves (I2cSlaves): a memory at $A0 (two address bytes, most significant
// first, 64 KB that read 255 until written, the address counting up after
// each byte read or written, wrapping at 64 KB) and a register slave at $D0
// (one address byte; register r holds r until written; the register number
// counts up). Any other address byte is not acknowledged. Either slave can
// be left off the bus. Every event goes to a trace ("S", "Sr", "P", a byte
// as two hex digits, "A" or "N"), each with its cycle.
//
// I2cBus: the pins are open drain. A line is low when the chip makes its pin
// an output with latch 0 or when a slave pulls it; else the pull-up holds it
// high. The slaves change what they drive only while the clock is low:
// an acknowledge from the falling edge after a byte's eighth bit up to the
// next falling edge, the bits of a byte read from the falling edge before
// each bit. The clock is never stretched.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/sim/sim24_device.h"

namespace sim24 {

class I2cSlaves {
 public:
  struct Event {
    uint64_t cycle;
    std::string text;
  };

  I2cSlaves() { reset_contents(); }
  bool memory_present = true;     // the memory at $A0
  bool registers_present = true;  // the register slave at $D0

  void reset_contents() {
    memory.assign(65536, 255);
    for (int r = 0; r < 256; ++r) registers[r] = static_cast<uint8_t>(r);
    trace.clear();
    state_ = State::Idle;
  }

  // ---- the master's actions
  void start(uint64_t cycle) {
    note(cycle, in_transaction_ ? "Sr" : "S");
    in_transaction_ = true;
    state_ = State::Address;
  }
  void stop(uint64_t cycle) {
    note(cycle, "P");
    in_transaction_ = false;
    state_ = State::Idle;
  }
  // A byte written by the master; true when a slave acknowledges it.
  bool write(uint8_t byte, uint64_t cycle) {
    note(cycle, hex(byte));
    bool ack = false;
    switch (state_) {
      case State::Address: {
        const uint8_t a = static_cast<uint8_t>(byte & 0xFE);
        if ((a == 0xA0 && memory_present) || (a == 0xD0 && registers_present)) {
          memory_selected_ = a == 0xA0;
          ack = true;
          if (byte & 1) state_ = State::Reading;
          else if (memory_selected_) state_ = State::PointerHigh;
          else state_ = State::PointerLow;
        } else {
          state_ = State::Ignoring;
        }
        break;
      }
      case State::PointerHigh:
        pointer_ = static_cast<uint16_t>(byte << 8);
        state_ = State::PointerLow;
        ack = true;
        break;
      case State::PointerLow:
        pointer_ = memory_selected_ ? static_cast<uint16_t>((pointer_ & 0xFF00) | byte) : byte;
        state_ = State::Writing;
        ack = true;
        break;
      case State::Writing:
        if (memory_selected_) memory[pointer_] = byte;
        else registers[pointer_ & 0xFF] = byte;
        step_pointer();
        ack = true;
        break;
      default: break;
    }
    note(cycle, ack ? "A" : "N");
    return ack;
  }
  // True when a slave sends the next byte (a read was addressed).
  bool reading() const { return state_ == State::Reading; }
  // The byte a slave sends now (255, the released line, when none does).
  uint8_t read(uint64_t cycle) {
    uint8_t byte = 255;
    if (state_ == State::Reading) {
      byte = memory_selected_ ? memory[pointer_] : registers[pointer_ & 0xFF];
      step_pointer();
    }
    note(cycle, hex(byte));
    return byte;
  }
  // The master's acknowledge of a byte read: a not-acknowledge ends the read.
  void master_ack(bool ack, uint64_t cycle) {
    note(cycle, ack ? "A" : "N");
    if (!ack && state_ == State::Reading) state_ = State::Ignoring;
  }

  // The trace as text: "S A0 A 00 A 10 A 55 A P".
  std::string trace_text() const {
    std::string t;
    for (const Event& e : trace) t += (t.empty() ? "" : " ") + e.text;
    return t;
  }

  std::vector<uint8_t> memory;
  uint8_t registers[256] = {};
  std::vector<Event> trace;

 private:
  enum class State { Idle, Address, PointerHigh, PointerLow, Writing, Reading, Ignoring };
  static std::string hex(uint8_t b) {
    char s[3];
    std::snprintf(s, sizeof s, "%02X", b);
    return s;
  }
  void note(uint64_t cycle, std::string text) { trace.push_back({cycle, std::move(text)}); }
  void step_pointer() { pointer_ = memory_selected_ ? static_cast<uint16_t>(pointer_ + 1) : static_cast<uint8_t>(pointer_ + 1); }
  State state_ = State::Idle;
  bool in_transaction_ = false;
  bool memory_selected_ = false;
  uint16_t pointer_ = 0;
};

class I2cBus : public Device {
 public:
  I2cBus(Pin sda, Pin scl) : sda_(sda), scl_(scl) {}
  I2cSlaves slaves;

  bool drives(char port, int bit, uint64_t, bool& level) const override {
    if (port == sda_.port && bit == sda_.bit) {
      level = !pull_sda_;
      return true;
    }
    if (port == scl_.port && bit == scl_.bit) {
      level = true;   // the clock's pull-up
      return true;
    }
    return false;
  }

  void pins_changed(const PinView& pins, uint64_t cycle) override {
    const bool scl = chip_level(pins, scl_);
    bool sda = chip_level(pins, sda_) && !pull_sda_;
    if (!seen_) {
      seen_ = true;
      scl_was_ = scl;
      sda_was_ = sda;
      return;
    }
    if (scl != scl_was_) {
      scl_was_ = scl;
      if (scl) rising(sda, cycle);
      else falling(cycle);
      sda = chip_level(pins, sda_) && !pull_sda_;
    } else if (scl && sda != sda_was_) {
      if (!sda) {
        slaves.start(cycle);
        phase_ = Phase::Write;
        count_ = 0;
        shift_ = 0;
      } else {
        slaves.stop(cycle);
        phase_ = Phase::Idle;
      }
      pull_sda_ = false;
    }
    sda_was_ = sda;
  }

  void reset() override {
    seen_ = false;
    pull_sda_ = false;
    phase_ = Phase::Idle;
    count_ = 0;
  }

  // The level of each line as the bus sees it now (for tests).
  bool sda_pulled() const { return pull_sda_; }

 private:
  enum class Phase { Idle, Write, WriteAck1, WriteAck2, Read, ReadAck1, ReadAck2 };
  // The chip's side of a line: low only as an output with latch 0.
  static bool chip_level(const PinView& pins, Pin p) { return !pins.output(p.port, p.bit) || pins.latch(p.port, p.bit); }

  void rising(bool sda, uint64_t cycle) {
    switch (phase_) {
      case Phase::Write:
        shift_ = static_cast<uint8_t>((shift_ << 1) | (sda ? 1 : 0));
        if (++count_ == 8) {
          ack_ = slaves.write(shift_, cycle);
          phase_ = Phase::WriteAck1;
        }
        break;
      case Phase::Read:
        if (++count_ == 8) phase_ = Phase::ReadAck1;
        break;
      case Phase::ReadAck2:
        master_acked_ = !sda;
        slaves.master_ack(master_acked_, cycle);
        break;
      default: break;
    }
  }

  void falling(uint64_t cycle) {
    switch (phase_) {
      case Phase::WriteAck1:   // the acknowledge clock comes next
        pull_sda_ = ack_;
        phase_ = Phase::WriteAck2;
        break;
      case Phase::WriteAck2:   // after the acknowledge clock
        pull_sda_ = false;
        count_ = 0;
        shift_ = 0;
        if (ack_ && slaves.reading()) start_read(cycle);
        else phase_ = Phase::Write;
        break;
      case Phase::Read:
        pull_sda_ = !((read_byte_ >> (7 - count_)) & 1);
        break;
      case Phase::ReadAck1:    // the master's acknowledge clock comes next
        pull_sda_ = false;
        phase_ = Phase::ReadAck2;
        break;
      case Phase::ReadAck2:
        if (master_acked_ && slaves.reading()) start_read(cycle);
        else phase_ = Phase::Idle;
        break;
      default: break;
    }
  }

  void start_read(uint64_t cycle) {
    phase_ = Phase::Read;
    count_ = 0;
    read_byte_ = slaves.read(cycle);
    pull_sda_ = !(read_byte_ & 0x80);
  }

  Pin sda_, scl_;
  bool seen_ = false;
  bool scl_was_ = true, sda_was_ = true;
  bool pull_sda_ = false;
  Phase phase_ = Phase::Idle;
  int count_ = 0;
  uint8_t shift_ = 0;
  bool ack_ = false;
  bool master_acked_ = false;
  uint8_t read_byte_ = 0;
};

}  // namespace sim24
