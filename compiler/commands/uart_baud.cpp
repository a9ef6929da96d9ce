/*
 * Chooses a baud-rate setting for a UART and judges its error. Calc_UART_Baud tries the divisors
 * 16 and 4 through Calc_Baud_Divisor and stores the choice in UartBaud. Refuse_Unreachable_Baud
 * reads that record, so it must run after the calculation for the same UART.
 */
#include "compiler/commands/uart_baud.h"

#include <cmath>

#include "compiler/commands/declare_settings.h"
#include "compiler/text/reports.h"

std::array<TUartBaud, 4> UartBaud;
TBaudDivisorResult BaudDivisorResult;

double Calc_Baud_Divisor(uint32_t baud, uint32_t divisor)
{
    const double fcy = DeclareSettings.XTAL * 1000000.0 * 0.5;
    // The added 0.5 makes the later truncation round to nearest. XTAL 20, 9600 baud and divisor 16
    // give 64.6, so 64; the actual rate is 9615.38 and the error 0.156 %.
    const double brg = fcy / baud / divisor - 1.0 + 0.5;
    if (!std::isfinite(brg) || brg <= -2147483648.0 || brg >= 2147483648.0) {
        BaudDivisorResult = {34, 0.0};
        return 0.0;
    }
    const auto whole = static_cast<int32_t>(brg);
    // Unsigned arithmetic wraps: 2^28 times 16 comes to 0, which must not reach the division.
    const uint32_t steps = (static_cast<uint32_t>(whole) + 1u) * divisor;
    if (steps == 0) {
        BaudDivisorResult = {34, 0.0};
        return 0.0;
    }
    const double actual = fcy / steps;
    const double error = std::fabs(std::trunc(actual) - baud) / baud * 100.0;
    BaudDivisorResult = {whole, error};
    return actual;
}

void Calc_UART_Baud(int32_t uart, int32_t baud)
{
    const uint32_t rate = baud == 0 ? 1u : static_cast<uint32_t>(baud);
    const double actual16 = Calc_Baud_Divisor(rate, 16);
    // Copied at once, because the next call overwrites BaudDivisorResult.
    const TBaudDivisorResult by16 = BaudDivisorResult;
    const double actual4 = Calc_Baud_Divisor(rate, 4);
    const TBaudDivisorResult by4 = BaudDivisorResult;
    TUartBaud& record = UartBaud[static_cast<size_t>(uart - 1) & 3u];
    // UxBRG holds 16 bits: a divisor beyond them is no choice. Of the two
    // that fit the smaller error wins (divide-by-16 on a tie); when neither
    // fits, the slowest setting, divide by 16 and 65535, with its error.
    const bool fits16 = by16.Brg <= 65535, fits4 = by4.Brg <= 65535;
    // At XTAL 20, 115200 baud has an error of 8.5 % with divisor 16 and 1.4 % with 4, so 4 wins.
    if (fits4 && (!fits16 || by16.ErrorPercent > by4.ErrorPercent))
        record = {by4.Brg, 0x8808, actual4, by4.ErrorPercent};
    else if (fits16)
        record = {by16.Brg, 0x8800, actual16, by16.ErrorPercent};
    else {
        const double slowest = DeclareSettings.XTAL * 1000000.0 * 0.5 / (65536.0 * 16.0);
        record = {65535, 0x8800, slowest, std::fabs(std::trunc(slowest) - rate) / rate * 100.0};
    }
}

bool Refuse_Unreachable_Baud(int32_t uart)
{
    const TUartBaud& record = UartBaud[static_cast<size_t>(uart - 1) & 3u];
    // An error exactly at the limit is still accepted.
    if (record.ErrorPercent <= (uart == 1 ? 8.0 : 6.0)) return false;
    Report_Error_Pass3_Text(msgOwnText, "Baud rate for Hserial" + std::to_string(uart) +
                                            " is not achievable with the oscillator used. The error rate is " +
                                            Format_Two_Decimals(record.ErrorPercent) + "%");
    return true;
}
