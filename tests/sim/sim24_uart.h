// The UART register model of the simulator: a UART attached at its UxSTA
// address answers there and at UxTXREG (UxSTA + 2) and UxRXREG (UxSTA + 4).
// Bytes written to UxTXREG go to a log; bytes scripted by the test arrive in
// UxRXREG, each from a cycle count of the current run on. In UxSTA, URXDA
// (bit 0) shows a byte that has arrived, OERR (bit 1) is set by the test and
// cleared by writing 0 to it, RIDLE (bit 4) reads 1, TRMT (bit 8) and UTXBF
// (bit 9) show the transmit buffer full for the one status read after each
// byte written. Other bits keep what was written. A UART not attached
// leaves its addresses as plain memory.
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
  };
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

  bool write8(uint16_t a, uint8_t v) {
    unsigned offset;
    Port* p = at(a, offset);
    if (!p) return false;
    if (offset == 0) {
      if (!(v & 0x02)) p->overrun = false;
      p->written = static_cast<uint16_t>((p->written & 0xFF00) | v);
    } else if (offset == 1) {
      p->written = static_cast<uint16_t>((p->written & 0x00FF) | (v << 8));
    } else if (offset == 2) {
      p->tx.push_back(v);
      p->full_reads = 1;
    }
    return true;
  }
};

}  // namespace sim24
