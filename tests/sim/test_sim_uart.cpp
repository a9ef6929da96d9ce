// The chips' own UARTs at their pins: the transmit waveform at the rate of
// UxBRG and BRGH on the pin that the pin select maps the output to (none
// when unmapped or disabled), and bytes that a device sends on the pin
// mapped to the receive input.
#include "tests/sim/sim24_serial_pins.h"
#include "tests/sim/sim_test_support.h"

namespace {

std::string Uart_Equ(const std::string& name, uint32_t value) {
  return "    .equ " + name + ", " + std::to_string(value) + "\n";
}

// UART n's registers from its UxMODE address.
std::string Uart_Equates(uint16_t mode) {
  return Uart_Equ("UMODE", mode) + Uart_Equ("USTA", mode + 2u) + Uart_Equ("UTXREG", mode + 4u) + Uart_Equ("URXREG", mode + 6u) +
         Uart_Equ("UBRG", mode + 8u);
}

struct UartCase {
  const char* device;
  uint16_t mode;            // UxMODE
  uint16_t rpor, map;       // the pin select register and the value that maps UxTX
  sim24::Pin pin;           // the pin it maps to
  uint16_t brg;
  bool brgh;
  double fcy;               // the device's default instruction clock
};

// Sends 0x55, 0x00, 0xA3, each when the FIFO has room.
std::string Transmit_Program(const UartCase& c, bool enable) {
  std::string send;
  for (int byte : {0x55, 0x00, 0xA3})
    send += "1:  btsc.w USTA,#9\n    bra 1b\n    mov.w #" + std::to_string(byte) + ",w0\n    mov.w w0,UTXREG\n";
  return Uart_Equates(c.mode) + Uart_Equ("RPOR", c.rpor) +
         "    .text\ngo:\n"
         "    mov.w #" + std::to_string(c.brg) + ",w0\n    mov.w w0,UBRG\n"
         "    mov.w #" + std::to_string(c.map) + ",w0\n    mov.w w0,RPOR\n"
         "    mov.w #" + std::to_string((enable ? 0x8000 : 0) | (c.brgh ? 8 : 0)) + ",w0\n    mov.w w0,UMODE\n"
         "    bset.w USTA,#10\n" + send + "    return\n";
}

const UartCase UartCases[] = {
    // U1TX (code 3) on RP14 = RB14 (an analogue pin: its output drives all the same).
    {"24FJ64GA002", 0x0220, 0x06CE, 3, {'B', 14}, 12, false, 2e6},     // 9615 baud
    {"33FJ64MC802", 0x0230, 0x06CA, 5 << 8, {'B', 11}, 95, true, 3.685e6},   // U2TX on RP11: 9596 baud
    // U3TX (code 27) on RP64 = RD0; U1TX (code 1) on RP65 = RD1.
    {"33EP512MU810", 0x0250, 0x0680, 27, {'D', 0}, 23, false, 3.685e6},     // 9596 baud
    {"33EP512MU810", 0x0220, 0x0680, 1 << 8, {'D', 1}, 7, true, 3.685e6},   // 115156 baud
};

TEST(SimUart, TheTransmitPinSendsFramesAtTheRateOfItsDivisor) {
  for (const UartCase& c : UartCases) {
    SCOPED_TRACE(std::string(c.device) + " UxMODE " + std::to_string(c.mode));
    sim24::Options o;
    o.device = c.device;
    sim24::Machine m(o);
    m.load_text(Transmit_Program(c, true), "uart.s");
    ASSERT_EQ(m.call("go").reason, sim24::Stop::Returned) << m.result().report();
    m.finish_sending();
    const double bit = (c.brgh ? 4.0 : 16.0) * (c.brg + 1);
    sim24::SerialFormat f;
    f.bit_cycles = bit;
    const std::vector<sim24::PinLog::Change> changes = sim24::pin_log_changes(m, c.pin);
    const std::vector<sim24::SerialFrame> frames = sim24::decode_serial(changes, f);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].value, 0x55);
    EXPECT_EQ(frames[1].value, 0x00);
    EXPECT_EQ(frames[2].value, 0xA3);
    for (const sim24::SerialFrame& fr : frames) EXPECT_TRUE(fr.stop_ok);
    // 0x55 changes level at every bit: nine bits from the start edge to the
    // stop bit's; the frames follow each other without a gap.
    ASSERT_EQ(frames[0].edges.size(), 10u);
    EXPECT_EQ(frames[0].edges[9] - frames[0].edges[0], static_cast<uint64_t>(9 * bit));
    EXPECT_EQ(frames[1].start - frames[0].start, static_cast<uint64_t>(10 * bit));
    const double baud = m.instruction_clock_hz() / bit;
    EXPECT_DOUBLE_EQ(m.instruction_clock_hz(), c.fcy);
    EXPECT_NEAR(baud, c.brg == 7 ? 115156 : 9600, c.brg == 7 ? 1 : 20);
    EXPECT_EQ(m.uart_sent(c.mode == 0x0220 ? 1 : c.mode == 0x0230 ? 2 : 3).size(), 3u);
  }
}

// A UART whose output is mapped to no pin moves no pin; one not enabled
// sends nothing (its bytes are lost) and leaves the pin to its port.
TEST(SimUart, NoPinMovesWithoutTheMapOrTheEnable) {
  const UartCase& c = UartCases[0];
  for (const bool enabled : {true, false}) {
    UartCase d = c;
    if (enabled) d.map = 0;   // enabled, mapped to no pin; or mapped, not enabled
    sim24::Machine m;
    m.load_text(Transmit_Program(d, enabled), "uart.s");
    ASSERT_EQ(m.call("go").reason, sim24::Stop::Returned) << m.result().report();
    m.finish_sending();
    EXPECT_TRUE(m.pin_changes(c.pin).empty()) << enabled;
    EXPECT_EQ(m.uart_sent(1).size(), enabled ? 3u : 0u);
    EXPECT_EQ(m.uart_lost(1), enabled ? 0 : 3);
  }
}

// Bytes that a device sends on the pin mapped to the receive input arrive
// in UxRXREG; a fifth byte not read sets OERR; an analogue pin reads 0, so
// the receiver sees breaks (stop bits low: FERR).
TEST(SimUart, TheReceiverTakesFramesFromItsPin) {
  struct Case {
    const char* device;
    uint16_t mode, rpinr, select;
    sim24::Pin pin;
    uint16_t analog_off;      // the analogue register made digital (0: none)
    uint16_t analog_value;
  };
  const Case cases[] = {
      {"24FJ64GA002", 0x0220, 0x06A4, 15, {'B', 15}, 0x032C, 0xFFFF},   // U1RX on RP15 (AN9)
      {"33EP512MU810", 0x0230, 0x06C6, 65, {'D', 1}, 0, 0},            // U2RX on RP65
  };
  for (const Case& c : cases) {
    for (const bool digital : {true, false}) {
      if (!digital && c.analog_off == 0) continue;
      SCOPED_TRACE(std::string(c.device) + (digital ? " digital" : " analogue"));
      const std::string text =
          Uart_Equates(c.mode) + Uart_Equ("RPINR", c.rpinr) + Uart_Equ("ANALOG", c.analog_off ? c.analog_off : 0x0E3E) +
          "    .text\ngo:\n"
          "    mov.w #25,w0\n    mov.w w0,UBRG\n"
          "    mov.w #" + std::to_string(c.select) + ",w0\n    mov.w w0,RPINR\n"
          "    mov.w #" + std::to_string(c.analog_value) + ",w0\n" +
          (digital ? "    mov.w w0,ANALOG\n" : "") +
          "    mov.w #0x8000,w0\n    mov.w w0,UMODE\n"
          "    mov.w #3,w2\n    mov.w #0x1800,w1\n"
          "1:  btss.w USTA,#0\n    bra 1b\n    mov.w URXREG,w0\n    mov.w w0,[w1++]\n    dec.w w2,w2\n    bra nz,1b\n"
          "    repeat #16383\n    nop\n    repeat #16383\n    nop\n"   // five more frames come meanwhile
          "    mov.w USTA,w3\n    return\n";
      sim24::Options o;
      o.device = c.device;
      sim24::Machine m(o);
      m.load_text(text, "rx.s");
      sim24::SerialFormat f;
      f.bit_cycles = 16 * 26;
      sim24::SerialSource source(c.pin, f);
      uint64_t at = 2000;
      for (int byte : {0x31, 0xC4, 0x07, 1, 2, 3, 4, 5}) at = source.send(static_cast<uint16_t>(byte), at) + 100;
      m.attach(source);
      ASSERT_EQ(m.call("go", 2'000'000).reason, sim24::Stop::Returned) << m.result().report();
      if (digital) {
        EXPECT_EQ(m.read16(0x1800), 0x31);
        EXPECT_EQ(m.read16(0x1802), 0xC4);
        EXPECT_EQ(m.read16(0x1804), 0x07);
        EXPECT_EQ(m.w(3) & 0x0003, 0x0003);   // URXDA and OERR: four in the FIFO, the fifth lost
        EXPECT_EQ(m.uart_unread(c.mode == 0x0220 ? 1 : 2), 4u);
      } else {
        EXPECT_EQ(m.read16(0x1800), 0x00);
        EXPECT_EQ(m.w(3) & 0x0004, 0x0004);   // FERR
      }
    }
  }
}

}  // namespace
