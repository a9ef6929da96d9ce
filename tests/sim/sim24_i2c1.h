// The first I2C peripheral as bus master, at its registers: I2C1RCV (base),
// I2C1TRN (+2), I2C1BRG (+4), I2C1CON (+6), I2C1STAT (+8); the base is
// 0x200 on the 24FJ64GA002 and the 33FJ64MC802. It talks to the slaves of
// an I2cSlaves (sim24_i2c_bus.h), which may be those of a pin-level bus.
//
// Setting SEN, RSEN, PEN, RCEN or ACKEN in I2C1CON starts that step; writing
// I2C1TRN starts a byte: TBF reads 1 for one half bit, TRSTAT 1 until the
// byte and its acknowledge are done, and then ACKSTAT holds the slave's
// answer (1 = not acknowledged). A received byte sets RBF and reads from
// I2C1RCV, which clears RBF. A bit lasts the period of the device's bus
// rate at I2C1BRG: Fscl = Fcy / (I2C1BRG + 1 + Fcy / 10 MHz) on the
// 24FJ64GA002 and the 33FJ64MC802, Fcy / (I2C1BRG + 2 + 120 ns * Fcy) on the
// 33EP512MU810, at the instruction clock the machine runs (on a machine
// whose clock is not known, a half bit lasts I2C1BRG + 2 cycles). A start,
// restart, stop or acknowledge takes two half bits, a byte eighteen; the
// rate of each byte is kept (bus_rates). Each step clears
// its bit when it ends; with `stall` set to Transfers the bytes never end
// (TRSTAT stays 1), with All no step ends. A control byte (the first byte
// after a start or restart) to `hung_address` (its read bit aside) never
// ends either: that slave holds the clock low until the master's stop,
// which abandons the byte (TRSTAT 0 when the stop ends): the slaves see
// the start and the stop only.
#pragma once

#include <cstdint>

#include <cmath>
#include <vector>

#include "tests/sim/sim24_device.h"
#include "tests/sim/sim24_i2c_bus.h"

namespace sim24 {

class I2c1 : public Device {
 public:
  enum class Stall { None, Transfers, All };
  enum : uint16_t { SEN = 1, RSEN = 2, PEN = 4, RCEN = 8, ACKEN = 16, ACKDT = 32 };
  enum : uint16_t { TBF = 1, RBF = 2, TRSTAT = 0x4000, ACKSTAT = 0x8000 };

  explicit I2c1(I2cSlaves& slaves, uint16_t base = 0x200) : slaves_(slaves), base_(base) {}
  Stall stall = Stall::None;
  int hung_address = -1;

  bool claims(uint16_t a) const override { return a >= base_ && a < base_ + 10; }
  void bind(const PinView& view) override { view_ = &view; }
  // The bus rate (Hz) of each byte sent or received, at its I2C1BRG and
  // the clock then; empty where the machine's clock is not known.
  const std::vector<double>& bus_rates() const { return rates_; }
  // The device's bus rate at a divisor and an instruction clock.
  static double rate_hz(Family family, uint16_t brg, double fcy_hz) {
    if (fcy_hz <= 0) return 0;
    if (family == Family::E) return fcy_hz / (brg + 2 + 120e-9 * fcy_hz);
    return fcy_hz / (brg + 1 + fcy_hz / 10e6);
  }

  uint8_t read8(uint16_t a, uint64_t cycle) override {
    update(cycle);
    const unsigned off = static_cast<unsigned>(a - base_);
    uint16_t word = 0;
    switch (off / 2) {
      case 0: word = rcv_; if (!(off & 1)) stat_ &= static_cast<uint16_t>(~RBF); break;
      case 1: word = trn_; break;
      case 2: word = brg_; break;
      case 3: word = con_; break;
      default: word = stat_; break;
    }
    return static_cast<uint8_t>((off & 1) ? word >> 8 : word);
  }

  void write8(uint16_t a, uint8_t v, uint64_t cycle) override {
    update(cycle);
    const unsigned off = static_cast<unsigned>(a - base_);
    auto set_byte = [&](uint16_t& word) {
      word = (off & 1) ? static_cast<uint16_t>((word & 0x00FF) | (v << 8)) : static_cast<uint16_t>((word & 0xFF00) | v);
    };
    switch (off / 2) {
      case 1:
        set_byte(trn_);
        if (!(off & 1)) {
          stat_ |= TBF | TRSTAT;
          hung_ = after_start_ && (v & 0xFE) == hung_address;
          note_rate();
          begin(Step::Transmit, cycle, 18);
          tbf_end_ = cycle + static_cast<uint64_t>(std::ceil(half()));
        }
        break;
      case 2: set_byte(brg_); break;
      case 3: {
        const uint16_t before = con_;
        set_byte(con_);
        const uint16_t started = static_cast<uint16_t>(con_ & ~before);
        if (started & SEN) begin(Step::Start, cycle, 2);
        else if (started & RSEN) begin(Step::Restart, cycle, 2);
        else if (started & PEN) begin(Step::Stop, cycle, 2);
        else if (started & RCEN) note_rate(), begin(Step::Receive, cycle, 16);
        else if (started & ACKEN) begin(Step::Ack, cycle, 2);
        break;
      }
      default: break;   // I2C1RCV and I2C1STAT are not written
    }
  }

  void reset() override {
    rcv_ = trn_ = brg_ = con_ = stat_ = 0;
    step_ = Step::None;
    tbf_end_ = 0;
    after_start_ = hung_ = false;
    rates_.clear();
  }

 private:
  enum class Step { None, Start, Restart, Stop, Ack, Transmit, Receive };
  double fcy() const { return view_ != nullptr ? view_->instruction_hz() : 0; }
  // Cycles of a half bit.
  double half() const {
    const double f = fcy();
    if (f <= 0) return static_cast<double>(brg_) + 2;
    return f / rate_hz(view_->family(), brg_, f) / 2;
  }
  void note_rate() {
    if (fcy() > 0) rates_.push_back(rate_hz(view_->family(), brg_, fcy()));
  }
  void begin(Step step, uint64_t cycle, unsigned halves) {
    step_ = step;
    end_ = cycle + static_cast<uint64_t>(std::ceil(halves * half()));
  }
  bool stalled() const {
    return stall == Stall::All || (stall == Stall::Transfers && (step_ == Step::Transmit || step_ == Step::Receive)) ||
           (hung_ && step_ == Step::Transmit);
  }
  void update(uint64_t cycle) {
    if ((stat_ & TBF) && cycle >= tbf_end_ && stall != Stall::All) stat_ &= static_cast<uint16_t>(~TBF);
    if (step_ == Step::None || stalled() || cycle < end_) return;
    after_start_ = step_ == Step::Start || step_ == Step::Restart;
    switch (step_) {
      case Step::Start: slaves_.start(end_); con_ &= static_cast<uint16_t>(~SEN); break;
      case Step::Restart: slaves_.start(end_); con_ &= static_cast<uint16_t>(~RSEN); break;
      case Step::Stop:
        con_ &= static_cast<uint16_t>(~PEN);
        if (hung_) stat_ &= static_cast<uint16_t>(~TRSTAT);
        hung_ = false;
        slaves_.stop(end_);
        break;
      case Step::Ack: slaves_.master_ack(!(con_ & ACKDT), end_); con_ &= static_cast<uint16_t>(~ACKEN); break;
      case Step::Transmit: {
        const bool ack = slaves_.write(static_cast<uint8_t>(trn_), end_);
        stat_ = static_cast<uint16_t>((stat_ & ~(TRSTAT | ACKSTAT)) | (ack ? 0 : ACKSTAT));
        break;
      }
      case Step::Receive:
        rcv_ = slaves_.read(end_);
        stat_ |= RBF;
        con_ &= static_cast<uint16_t>(~RCEN);
        break;
      default: break;
    }
    step_ = Step::None;
  }

  I2cSlaves& slaves_;
  uint16_t base_;
  const PinView* view_ = nullptr;
  std::vector<double> rates_;
  uint16_t rcv_ = 0, trn_ = 0, brg_ = 0, con_ = 0, stat_ = 0;
  Step step_ = Step::None;
  uint64_t end_ = 0;
  uint64_t tbf_end_ = 0;
  bool after_start_ = false;  // the last step that ended was a start or restart
  bool hung_ = false;         // the byte under way is a control byte to hung_address
};

}  // namespace sim24
