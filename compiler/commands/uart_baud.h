// The baud-rate records of the four UARTs: what the baud-rate calculation
// of the hardware serial settings chose for each, read by the start-up code
// of the runtime library.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct TUartBaud {
    int32_t Brg = 0;            // value for UxBRG
    int32_t Mode = 0;           // value for UxMODE: 0x8800 (divide by 16) or 0x8808 (divide by 4)
    double ActualBaud = 0;      // the baud rate that Brg gives
    double ErrorPercent = 0;    // its error against the requested rate, in percent
};

// UART1 to UART4.
extern std::array<TUartBaud, 4> UartBaud;

// What one baud-rate divisor gives: the register value and its error.
struct TBaudDivisorResult {
    int32_t Brg = 0;
    double ErrorPercent = 0;
};
extern TBaudDivisorResult BaudDivisorResult;

// The instruction clock (half of XTAL) divided down for the baud rate with
// the divisor 16 or 4: the actual rate, and Brg and its error in
// BaudDivisorResult (Brg 34 and no error when the arithmetic fails).
double Calc_Baud_Divisor(uint32_t baud, uint32_t divisor);
// Calc_UART<n>_Baud for UART n (1 to 4): a baud of 0 counts as 1; of the
// divisors whose Brg fits 16 bits, divide-by-16 is kept unless its error is
// the larger; when neither fits, 65535 with divide-by-16 and the error of that
// rate. Writes UartBaud[n - 1]; reports nothing.
void Calc_UART_Baud(int32_t uart, int32_t baud);
// The rate of UART n's record beyond the limit of its error (8 % for UART 1,
// 6 % for the others): reported at the statement ("Baud rate for Hserial<n> is
// not achievable ..."), true.
bool Refuse_Unreachable_Baud(int32_t uart);

// A value in the pattern "#.##": at most two decimals, rounded, no trailing
// zeros and no leading zero ("0.794" gives ".79").
std::string Format_Two_Decimals(double value);
// HSERIAL<n>_CHANGEBAUD rate [, hint]: UxBRG for the new rate at run time;
// the record of UART n stays as the Declare set it.
void Compile_ChangeBaud(int32_t uart);
