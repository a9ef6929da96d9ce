/*
 * Compiles ChangeBaud, which sets a new baud rate on a USART while the program runs. The rate and
 * an optional hint must be constants, so the divisor is worked out at compile time and the program
 * just loads UxBRG and sets or clears BRGH. The calculation uses the shared UartBaud record as its
 * workspace, and the record gets its earlier contents back once the code is emitted.
 */
#include <cmath>
#include <cstdint>
#include <string>

#include "compiler/commands/macro_names.h"
#include "compiler/commands/output_items.h"
#include "compiler/commands/uart_baud.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

// Rounds to hundredths and drops zeros that carry nothing: 9615.384 gives "9615.38", 2.5 gives
// "2.5" and 0.05 gives ".05". A value that rounds to zero gives an empty text, as does an infinity
// or a NaN.
std::string Format_Two_Decimals(double value)
{
    if (!std::isfinite(value)) return "";
    const bool negative = value < 0;
    const auto hundredths = static_cast<uint64_t>(std::llround(std::fabs(value) * 100.0));
    const uint64_t whole = hundredths / 100;
    uint64_t fraction = hundredths % 100;
    std::string text = negative && hundredths != 0 ? "-" : "";
    if (whole != 0) text += std::to_string(whole);
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        // A fraction below ten hundredths needs its leading zero, or 0.05 would read as .5.
        if (digits.size() < 2) digits.insert(0, "0");
        if (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return text;
}

namespace {

// Indexed by the USART number itself; the first two places are empty because just numbers from 2
// upwards are looked up.
const char* const UartOrdinals[] = {"", "", "2nd USART", "3rd USART", "4th USART"};

// The constant operand of ChangeBaud; false after its report.
bool Read_Baud_Constant(const std::string& notConstant, int64_t& value)
{
    if (Refuse_Macro_Name(34)) return false;
    if (Count_Operands() > 1) {
        Report_Error_Pass3(msgExpressionNotHere);
        return false;
    }
    return Read_Integer_Constant(1, notConstant, true, value);
}

} // namespace

void Compile_ChangeBaud(int32_t uart)
{
    if (DeviceInfo.UART <= 0) {
        Report_Error_Pass3(msgNoUsart);
        return;
    }
    if (uart >= 2 && DeviceInfo.UART < uart) {
        Report_Error_Pass3_Text(msgNotOnDevice, UartOrdinals[uart]);
        return;
    }
    const std::string n = std::to_string(uart);
    Request_Library_Routine("__SYSCOM_CHANGEBAUD" + n + "_REQ_");
    TUartBaud& record = UartBaud[static_cast<size_t>(uart - 1)];
    // The copy must be taken before Calc_UART_Baud overwrites the record.
    const TUartBaud saved = record;
    Emit_Statement_Marker();
    if (Next_Char() == '(') ++Column;
    int64_t baud = 0;
    if (!Read_Baud_Constant(uart == 1 ? "The Baud value must be a constant" : "The Baud rate value must be a constant",
                            baud))
        return;
    int64_t hint = 0;
    if (Next_Char() == ',') {
        ++Column;
        if (!Read_Baud_Constant("The Hint display parameter must be a constant of 1 or 0", hint)) return;
    }
    Calc_UART_Baud(uart, static_cast<int32_t>(baud));
    if (Refuse_Unreachable_Baud(uart)) return;
    if (hint != 0)
        Report_Reminder(rmdOwnText, "Hserial" + n + " Actual Baud is " + Format_Two_Decimals(record.ActualBaud) +
                               ", Baud Error Ratio is " + Format_Two_Decimals(record.ErrorPercent) + "%");
    Load_Word_Constant(std::to_string(record.Brg), "U" + n + "BRG");
    // The divisor chosen for the new rate: BRGH of UxMODE follows it, so that
    // UxBRG gives the rate asked for whatever an earlier change left there.
    Emit_Instruction(std::string((record.Mode & 8) != 0 ? "Bset.w U" : "Bclr.w U") + n + "MODE,#3");
    if (Next_Char() == ')') ++Column;
    record = saved;
    Check_Statement_Rest();
}
