// The UART register model of the simulator: a UART attached at its UxSTA
// address answers there and at UxTXREG (UxSTA + 2) and UxRXREG (UxSTA + 4).
// Bytes written to UxTXREG go to a log; bytes scripted by the test arrive in
// UxRXREG, each from a cycle count of the current run on. In UxSTA, URXDA
// (bit 0) shows a byte that has arrived, OERR (bit 1) is set by the test and
// cleared by writing 0 to it, RIDLE (bit 4) reads 1, TRMT (bit 8) and UTXBF
// (bit 9) show the transmit buffer full for the one status read after each
// byte written. Other bits keep what was written. A UART not attached
// leaves its addresses as plain memory.
//
// A timed UART sends each byte in a frame of the length that UxMODE (at
// UxSTA - 2: BRGH, parity and data bits, stop bits) and UxBRG (UxSTA + 6)
// give when the byte is written: one byte in the shift register, four in
// the FIFO behind it. UTXBF shows the FIFO full, TRMT all sent; a byte
// written to a full FIFO is lost (counted, not logged).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace sim24 {

struct UartModel {
  struct Port {
    bool attached = false;
    uint16_t sta = 0;
    uint16_t written = 0;   // the bits of UxSTA that keep what was written
    bool overrun = false;
    int full_reads = 0;     // status reads that still show UTXBF
    std::deque<std::pair<uint64_t, uint8_t>> rx;   // (arrival cycle, byte)
    std::vector<uint8_t> tx;
    bool timed = false;
    std::deque<uint64_t> tx_ends;       // end cycles of the frames not sent yet
    std::vector<uint64_t> tx_cycles;    // the cycle of each byte logged in tx
    int tx_lost = 0;

    void drain(uint64_t now) {
      while (!tx_ends.empty() && tx_ends.front() <= now) tx_ends.pop_front();
    }
  };

  // Instruction cycles of one frame for a UxMODE and UxBRG.
  static uint64_t frame_cycles(uint16_t mode, uint16_t brg) {
    const unsigned pdsel = (mode >> 1) & 3;
    const unsigned bits = 1 + (pdsel == 3 ? 9 : 8) + (pdsel == 1 || pdsel == 2 ? 1 : 0) + ((mode & 1) ? 2 : 1);
    return static_cast<uint64_t>(bits) * ((mode & 8) ? 4u : 16u) * (static_cast<uint64_t>(brg) + 1);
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
        v = static_cast<uint8_t>((p->written & 0xEC) | 0x10 | (p->overrun ? 0x02 : 0) | (arrived ? 0x01 : 0));
        break;
      case 1:
        if (p->timed) {
          p->drain(now);
          v = static_cast<uint8_t>(((p->written >> 8) & 0xFC) | (p->tx_ends.size() > 4 ? 0x02 : 0) |
                                   (p->tx_ends.empty() ? 0x01 : 0));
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
      p->written = static_cast<uint16_t>((p->written & 0xFF00) | v);
    } else if (offset == 1) {
      p->written = static_cast<uint16_t>((p->written & 0x00FF) | (v << 8));
    } else if (offset == 2) {
      if (p->timed) {
        p->drain(now);
        if (p->tx_ends.size() > 4) {
          ++p->tx_lost;
          return true;
        }
        const uint64_t start = p->tx_ends.empty() ? now : p->tx_ends.back();
        p->tx_ends.push_back(start + frame_cycles(peek(static_cast<uint16_t>(p->sta - 2)),
                                                  peek(static_cast<uint16_t>(p->sta + 6))));
      }
      p->tx.push_back(v);
      p->tx_cycles.push_back(now);
      p->full_reads = 1;
    }
    return true;
  }
};

}  // namespace sim24
