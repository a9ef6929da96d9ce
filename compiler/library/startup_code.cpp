// The end of the library text: the default math-error trap handler, the
// LookUp tables and the start-up code that the reset vector reaches. The
// start-up code has no return: the program's own code follows it.
#include <charconv>
#include <cmath>
#include <string>

#include "compiler/commands/declare_settings.h"
#include "compiler/commands/uart_baud.h"
#include "compiler/text/globals.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/library/library_writer.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/math_error_handler.h"
#include "compiler/symbols/variables.h"

namespace {

// Upper-case hexadecimal digits of the unsigned 32-bit value, at least four.
std::string Hex4(uint32_t value)
{
    // Eight digits are the most a 32-bit value needs, so the buffer cannot overflow. std::to_chars
    // writes no terminating zero, hence the string built from two pointers.
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
    std::string text(digits, end);
    for (char& c : text)
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    // 0x800 becomes "0800", while 0x12345 keeps its five digits.
    if (text.size() < 4)
        text.insert(0, 4 - text.size(), '0');
    return text;
}

// The general number format: fixed notation with at most `digits`
// significant digits, trailing zeros and a needless point removed;
// scientific notation when the integer part needs more digits than that or
// the value is below 0.00001.
std::string General_Format(double value, int digits)
{
    // Zero and the non-finite values must leave here: the code below relies on an 'e' in the text,
    // which "inf" and "nan" lack. Negative zero also gives "0".
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? "0" : (std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF"));
    char buffer[64];
    // One digit before the point and digits - 1 after it round the value to `digits` significant
    // digits. The exponent already includes a carry: 9.9999 with 3 digits gives "1.00e+01".
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1).ptr;
    const std::string text(buffer, end);
    const bool negative = text[0] == '-';
    const std::size_t ePos = text.find('e');
    std::string mantissa;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i)
        if (text[i] != '.')
            mantissa += text[i];
    int exponent = 0;
    // std::from_chars rejects a leading plus, so it is stepped over; a minus is left for it to
    // read.
    std::from_chars(text.data() + ePos + 1 + (text[ePos + 1] == '+'), text.data() + text.size(), exponent);
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();
    std::string result;
    // The exponent is the one after rounding. 1234567 with 3 digits has mantissa "123" and
    // exponent 6, giving "1.23E+06".
    if (exponent >= digits || std::fabs(value) < 0.00001) {
        result = mantissa.substr(0, 1);
        if (mantissa.size() > 1)
            result += "." + mantissa.substr(1);
        const std::string e = std::to_string(std::abs(exponent));
        result += std::string("E") + (exponent < 0 ? "-" : "+") + std::string(e.size() < 2 ? 2 - e.size() : 0, '0') + e;
    } else if (exponent < 0) {
        // 0.0025 has mantissa "25" and exponent -3, so two zeros follow the point.
        result = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    } else {
        // Zeros stripped from the mantissa may belong to the integer part and are put back: 115200
        // leaves "1152" with whole = 6, so "00" is added. 9615.385 is split after four digits.
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        if (mantissa.size() <= whole)
            result = mantissa + std::string(whole - mantissa.size(), '0');
        else
            result = mantissa.substr(0, whole) + "." + mantissa.substr(whole);
    }
    return negative ? "-" + result : result;
}

// The trap flag in INTCON1 must be cleared before Retfie, or the trap is taken again at once. W0
// and W1 are not saved: the interrupted code goes on with 0 in both, where a divide leaves its
// quotient and remainder.
void Write_Math_Error_Handler()
{
    Emit_Library_Text(R"(
        .global __MathError
        __MathError:
            Clr.w WREG0
            Clr.w WREG1
            Bclr.w INTCON1,#4
            Retfie
    )");
}

// `uart` counts from 1, as the register names do, and the table from 0. The mode register is
// written before the transmitter is enabled. The code written overwrites W0.
void Write_Uart_Init(int uart)
{
    const std::string n = std::to_string(uart);
    const TUartBaud& baud = UartBaud[static_cast<std::size_t>(uart - 1)];
    Emit_Library_Instruction("Mov.w #0x" + Hex4(static_cast<uint32_t>(baud.Mode)) + ",W0");
    Emit_Library_Instruction("Mov.w W0,U" + n + "MODE");
    Emit_Library_Instruction("Bset.w U" + n + "STA,#TQ_UTXEN");
    Emit_Library_Instruction("Mov.w #" + std::to_string(static_cast<uint32_t>(baud.Brg)) + ",W0");
    Emit_Library_Instruction("Mov.w W0,U" + n + "BRG");
    Emit_Library_Line("; UART" + n + ": Actual Baud = " + General_Format(baud.ActualBaud, 7));
    Emit_Library_Line("; UART" + n + ": Baud Error = " + General_Format(baud.ErrorPercent, 3) + "%");
}

} // namespace

// The handler and the tables are written ahead of the reset label, so that start-up never runs
// through them. From the label on, the order of writing is the order of execution.
void Write_Startup_Code()
{
    // A handler defined by the program takes the place of this one; writing both would define
    // __MathError twice.
    if (!MathErrorHandlerDefined)
        Write_Math_Error_Handler();
    for (const std::string& line : LookupTableLines)
        Emit_Library_Line(line);

    Emit_Library_Text(R"(
        .text
        .def galvex_main_start_
        .val galvex_main_start_
        .scl 2
        .type 041
        .endef
        .global __reset
        .global galvex_main_start_
        galvex_main_start_:
        __reset:
    )");
    const uint32_t stackStart = static_cast<uint32_t>(DeclareSettings.STACK_START_ADDRESS);
    // W15 is set before SPLIM, because writing SPLIM turns on the stack limit check. A start of
    // 0x0A00 and a size of 0x100 give a limit of 0x0B00.
    Emit_Library_Instruction("Mov.w #0x" + Hex4(stackStart) + ",W15");
    Emit_Library_Instruction("Mov.w #0x" + Hex4(stackStart + DeclareSettings.STACK_SIZE) + ",W0");
    // W14 serves as a pointer to the memory-mapped working registers. Repeat #12 runs the move 13
    // times, at addresses 2 to 26, which clears W1 to W13; W14 is cleared last, and W15 keeps the
    // stack pointer.
    Emit_Library_Text(R"(
        Mov.w W0,SPLIM
        {idle}
        Clr.w W0
        Mov.w W0,W14
        Repeat #12
        Mov.w W0,[++W14]
        Clr.w W14
        Clr.w TBLPAG
    )");
    if (Is_Var_Name("BPF"))
        Emit_Library_Instruction("Clr.w BPF");

    // The order must follow the UART numbers, as the loop uses uart - 1 as the index.
    const TLibraryRequestByte uartInit[] = {&TLibraryRequests::uart1_init, &TLibraryRequests::uart2_init,
                                            &TLibraryRequests::uart3_init, &TLibraryRequests::uart4_init};
    for (int uart = 1; uart <= 4; ++uart)
        if (Library_Requested(uartInit[uart - 1]) && Is_Var_Name("U" + std::to_string(uart) + "MODE"))
            Write_Uart_Init(uart);

    // The baud divisor goes in before the control register is written.
    if (LibraryRequests.hbus_init == 1 && Is_Var_Name("I2C1BRG")) {
        Emit_Library_Instruction("Mov.w #" + std::to_string(I2cBaudDivisor) + ",W0");
        Emit_Library_Text(R"(
            Mov.w W0,I2C1BRG
            Mov.w #0x9000,W0
            Mov.w W0,I2C1CON
        )");
    }
    if ((DeviceInfo.TYPE == 'F' || DeviceInfo.TYPE == 'H') && Is_Var_Name("CORCON") && PsvBitPresent == 1)
        Emit_Library_Instruction("Bset.w CORCON,#TQ_PSV");

    // ".val ." takes the current address, so this record must stay behind the last start-up
    // instruction to mark where the program's own code begins.
    Emit_Library_Text(R"(
        .def .bf
        .val .
        .scl 101
        .line 1
        .endef
    )");
}
