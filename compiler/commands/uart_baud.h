// The baud-rate records of the four UARTs: what the baud-rate calculation
// of the hardware serial settings chose for each, read by the start-up code
// of the runtime library.
// Minimal form: the serial commands complete this unit with the calculation.
#pragma once

#include <array>
#include <cstdint>

struct TUartBaud {
    int32_t Brg = 0;            // value for UxBRG
    int32_t Mode = 0;           // value for UxMODE: 0x8800 (divide by 16) or 0x8808 (divide by 4)
    double ActualBaud = 0;      // the baud rate that Brg gives
    double ErrorPercent = 0;    // its error against the requested rate, in percent
};

// UART1 to UART4.
extern std::array<TUartBaud, 4> UartBaud;
