// The UART register model of the simulator: a UART at its UxSTA address
// answers there and at UxTXREG (UxSTA + 2) and UxRXREG (UxSTA + 4).
//
// Attached by a test (Machine::uart_attach): bytes written to UxTXREG go to
// a log; bytes scripted by the test arrive in UxRXREG, each from a cycle
// count of the current run on. In UxSTA, URXDA (bit 0) shows a byte that
// has arrived, OERR (bit 1) is set by the test and cleared by writing 0 to
// it, RIDLE (bit 4) reads 1, TRMT (bit 8) and UTXBF (bit 9) show the
// transmit buffer full for the one status read after each byte written.
// Other bits keep what was written. A UART not attached leaves its
// addresses as plain memory.
//
// A timed UART sends each byte in a frame of the length that UxMODE (at
// UxSTA - 2: BRGH, parity and data bits, stop bits) and UxBRG (UxSTA + 6)
// give when the byte is written: one byte in the shift register, four in
// the FIFO behind it. UTXBF shows the FIFO full, TRMT all sent; a byte
// written to a full FIFO is lost (counted, not logged).
//
// The chip's own UARTs (`chip`, set up at every reset of a machine) are
// timed, and behave as the chip's: a byte is sent only while UARTEN
// (UxMODE bit 15) and UTXEN (UxSTA bit 10) are set (else it is lost); the
// transmit output is the frame's levels bit by bit (idle high, UTXINV
// inverts it), which the machine puts on the pin that the pin select maps
// it to; the receiver samples the pin mapped to its input at its BRG clock
// (UxBRG + 1 cycles, 16 or 4 to a bit) while a device drives it: a low level
// while idle starts a frame, each bit is read at its middle, a stop bit read
// low sets FERR (bit 2), and the byte goes into a FIFO of four (URXDA); a
// fifth sets OERR and is lost, and the receiver takes nothing more until
// OERR is cleared. RIDLE reads 0 while a frame comes in.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace sim24 {

struct UartModel {
  struct Frame {
    uint64_t start = 0;   // cycle of the start bit's edge
    uint64_t bit = 0;     // cycles per bit
    uint16_t levels = 0;  // bit k: the level of the frame's bit k (start bit first)
    int bits = 0;         // start, data, parity, stop
    int next = 0;         // the next bit boundary whose edge is not out yet
    uint64_t end() const { return start + bit * static_cast<uint64_t>(bits); }
  };
  struct Port {
    bool attached = false;
    bool chip = false;
    uint16_t sta = 0;
    uint16_t written = 0;   // the bits of UxSTA that keep what was written
    bool overrun = false;
    int full_reads = 0;     // status reads that still show UTXBF
    std::deque<std::pair<uint64_t, uint8_t>> rx;   // (arrival cycle, byte)
    std::vector<uint8_t> tx;
    bool timed = false;
    std::deque<Frame> frames;           // the frames not sent yet
    std::vector<uint64_t> tx_cycles;    // the cycle of each byte logged in tx
    int tx_lost = 0;
    // The chip's transmit output and receiver.
    bool tx_level = true;
    bool framing_error = false;
    bool receiving = false;
    uint64_t rx_start = 0, rx_bit = 0;   // start edge and cycles per bit of the frame coming in
    int rx_bits = 0, rx_index = 0;       // bits of the frame after its start bit, and the next one read
    uint16_t rx_value = 0;
    uint64_t rx_poll = 0;                // the next tick of the BRG clock while idle

    void drain(uint64_t now) {
      while (!frames.empty() && frames.front().end() <= now) frames.pop_front();
    }
    size_t unsent(uint64_t now) const {
      size_t n = 0;
      for (const Frame& f : frames) n += f.end() > now ? 1 : 0;
      return n;
    }
    // Bytes arrived and not read yet.
    size_t arrived(uint64_t now) const {
      size_t n = 0;
      for (const auto& [at, byte] : rx) n += at <= now ? 1 : 0;
      return n;
    }
  };

  // Bits of a frame after the start bit (data, parity, stop) for a UxMODE.
  static int frame_bits(uint16_t mode) {
    const unsigned pdsel = (mode >> 1) & 3;
    return (pdsel == 3 ? 9 : 8) + (pdsel == 1 || pdsel == 2 ? 1 : 0) + ((mode & 1) ? 2 : 1);
  }
  // Instruction cycles of one bit, and of one frame, for a UxMODE and UxBRG.
  static uint64_t bit_cycles(uint16_t mode, uint16_t brg) {
    return ((mode & 8) ? 4u : 16u) * (static_cast<uint64_t>(brg) + 1);
  }
  static uint64_t frame_cycles(uint16_t mode, uint16_t brg) {
    return static_cast<uint64_t>(1 + frame_bits(mode)) * bit_cycles(mode, brg);
  }
  // The levels of the frame of a byte: start bit, data bits, parity, stop.
  static uint16_t frame_levels(uint16_t mode, uint16_t value) {
    const unsigned pdsel = (mode >> 1) & 3;
    const int data = pdsel == 3 ? 9 : 8;
    uint16_t bits = static_cast<uint16_t>((value & ((1u << data) - 1)) << 1);
    int at = 1 + data;
    if (pdsel == 1 || pdsel == 2) {
      int ones = 0;
      for (int i = 0; i < 8; ++i) ones += (value >> i) & 1;
      const int parity = (ones & 1) ^ (pdsel == 2 ? 1 : 0);   // 01 even, 10 odd
      bits = static_cast<uint16_t>(bits | (parity << at));
      ++at;
    }
    bits = static_cast<uint16_t>(bits | (1u << at) | ((mode & 1) ? (1u << (at + 1)) : 0));
    return bits;
  }
  std::array<Port, 4> ports;

  // The port and the byte offset (0 to 5) of an address, or nullptr.
  Port* at(uint16_t a, unsigned& offset) {
    for (Port& p : ports)
      if (p.attached && a >= p.sta && a < p.sta + 6) {
        offset = static_cast<unsigned>(a - p.sta);
        return &p;
      }
    return nullptr;
  }
  bool claims(uint16_t a) {
    unsigned offset;
    return at(a, offset) != nullptr;
  }

  bool read8(uint16_t a, uint64_t now, uint8_t& v) {
    unsigned offset;
    Port* p = at(a, offset);
    if (!p) return false;
    const bool arrived = !p->rx.empty() && p->rx.front().first <= now;
    switch (offset) {
      case 0:
        if (p->chip) {
          v = static_cast<uint8_t>((p->written & 0xE8) | (p->receiving ? 0 : 0x10) | (p->framing_error ? 0x04 : 0) |
                                   (p->overrun ? 0x02 : 0) | (arrived ? 0x01 : 0));
          break;
        }
        v = static_cast<uint8_t>((p->written & 0xEC) | 0x10 | (p->overrun ? 0x02 : 0) | (arrived ? 0x01 : 0));
        break;
      case 1:
        if (p->timed) {
          p->drain(now);
          const size_t unsent = p->unsent(now);
          v = static_cast<uint8_t>(((p->written >> 8) & 0xFC) | (unsent > 4 ? 0x02 : 0) | (unsent == 0 ? 0x01 : 0));
          break;
        }
        v = static_cast<uint8_t>(((p->written >> 8) & 0xFC) | (p->full_reads > 0 ? 0x02 : 0x01));
        if (p->full_reads > 0) --p->full_reads;
        break;
      case 4:
        v = 0;
        if (arrived) {
          v = p->rx.front().second;
          p->rx.pop_front();
        }
        break;
      default: v = 0; break;
    }
    return true;
  }

  // `peek` reads a data word (UxMODE and UxBRG of a timed UART).
  template <typename Peek>
  bool write8(uint16_t a, uint8_t v, uint64_t now, Peek peek) {
    unsigned offset;
    Port* p = at(a, offset);
    if (!p) return false;
    if (offset == 0) {
      if (!(v & 0x02)) p->overrun = false;
      if (p->chip && !(v & 0x04)) p->framing_error = false;
      p->written = static_cast<uint16_t>((p->written & 0xFF00) | v);
    } else if (offset == 1) {
      p->written = static_cast<uint16_t>((p->written & 0x00FF) | (v << 8));
      // UTXEN cleared: what waits in the buffer goes.
      if (p->chip && !(p->written & 0x0400)) {
        p->drain(now);
        while (!p->frames.empty() && p->frames.back().start > now) p->frames.pop_back();
      }
    } else if (offset == 2) {
      const uint16_t mode = peek(static_cast<uint16_t>(p->sta - 2));
      if (p->chip && (!(mode & 0x8000) || !(p->written & 0x0400))) {
        ++p->tx_lost;
        return true;
      }
      if (p->timed) {
        p->drain(now);
        if (p->unsent(now) > 4) {
          ++p->tx_lost;
          return true;
        }
        Frame f;
        f.start = p->frames.empty() ? now : std::max(now, p->frames.back().end());
        f.bit = bit_cycles(mode, peek(static_cast<uint16_t>(p->sta + 6)));
        f.bits = 1 + frame_bits(mode);
        f.levels = frame_levels(mode, v);
        p->frames.push_back(f);
      }
      p->tx.push_back(v);
      p->tx_cycles.push_back(now);
      p->full_reads = 1;
    }
    return true;
  }

  // ---- the chip's transmit outputs: the next cycle at which one changes
  // (UINT64_MAX for none), and the changes up to a cycle.
  uint64_t next_tx_edge() const {
    uint64_t next = UINT64_MAX;
    for (const Port& p : ports) {
      if (!p.chip || p.frames.empty()) continue;
      const Frame& f = p.frames.front();
      next = std::min(next, f.start + f.bit * static_cast<uint64_t>(f.next));
    }
    return next;
  }
  // Takes the edges at `cycle`; true when an output changed.
  bool take_tx_edges(uint64_t cycle) {
    bool changed = false;
    for (Port& p : ports) {
      while (p.chip && !p.frames.empty()) {
        Frame& f = p.frames.front();
        if (f.start + f.bit * static_cast<uint64_t>(f.next) > cycle) break;
        const bool level = f.next < f.bits ? ((f.levels >> f.next) & 1) != 0 : true;
        changed = changed || level != p.tx_level;
        p.tx_level = level;
        if (++f.next > f.bits) p.frames.pop_front();
      }
    }
    return changed;
  }
  // Moves every cycle of the chip's timing back by `delta` (a new run
  // counts its cycles from 0).
  void rebase(uint64_t delta) {
    auto back = [delta](uint64_t c) { return c > delta ? c - delta : 0; };
    for (Port& p : ports) {
      for (Frame& f : p.frames) {
        // A frame keeps its bit boundaries: its start moves by whole bits
        // where it lies before the new run's start.
        if (f.start >= delta) {
          f.start -= delta;
          continue;
        }
        const uint64_t gone = (delta - f.start + f.bit - 1) / f.bit;
        const int skip = static_cast<int>(std::min<uint64_t>(gone, static_cast<uint64_t>(f.bits)));
        f.start = f.start + f.bit * static_cast<uint64_t>(skip) - delta;
        f.levels = static_cast<uint16_t>(f.levels >> skip);
        f.bits -= skip;
        f.next = std::max(0, f.next - skip);
      }
      if (p.chip) {
        // A byte that has arrived stays so; a scripted one keeps its cycle.
        for (auto& [at, byte] : p.rx)
          if (at <= delta) at = 0;
        p.rx_start = back(p.rx_start);
        p.rx_poll = back(p.rx_poll);
      }
    }
  }
};

}  // namespace sim24
