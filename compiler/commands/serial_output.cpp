// RSOut, HRSOut1-4, HSerOut1-4 and OutReserve1-4: one generator skeleton
// driven by a row per command and channel.
#include <string>

#include "compiler/commands/declare_settings.h"
#include "compiler/commands/output_items.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// Indexed by UART number. Entries 0 and 1 are empty because Device_Has_Uart gives the general
// message for those numbers and never reads them.
const char* const UartNames[] = {"", "", "2nd USART", "3rd USART", "4th USART"};

// One row holds all that differs between the output commands. The member pointers let a single
// function set the right request byte and read the right disable byte and line end setting.
struct TSerialOutput {
    int32_t Channel;
    const char* Routine;
    const char* Request;          // the routine's request constant
    const char* LineEndRequest;   // the Ln form's constant; nullptr: no Ln form
    TLibraryRequestByte RequestByte;
    int32_t Uart;                 // the device must have this many UARTs; 0: no check
    TLibraryDisableByte DisableByte;
    std::string TDeclareSettings::*LineEnd;
};

// DisableByte may be null because Uart is 0, which ends the device test before the pointer is
// used.
const TSerialOutput RSOutRow{1, "__rsout", "__SYSCOM_RSOUT_REQ_", "__SYSCOM_RSOUTLN_REQ_", &TLibraryRequests::rsout,
                             0, nullptr, &TDeclareSettings::SERIAL_TERMINATOR};

const TSerialOutput UartRows[] = {
    {2, "__hrsout1", "__SYSCOM_HRSOUT1_REQ_", "__SYSCOM_HRSOUT1LN_REQ_", &TLibraryRequests::hrsout1, 1,
     &TLibraryDisables::HRSOUT, &TDeclareSettings::HSERIAL_TERMINATOR},
    {3, "__hrsout2", "__SYSCOM_HRSOUT2_REQ_", "__SYSCOM_HRSOUT2LN_REQ_", &TLibraryRequests::hrsout2, 2,
     &TLibraryDisables::HRSOUT2, &TDeclareSettings::HSERIAL2_TERMINATOR},
    {4, "__hrsout3", "__SYSCOM_HRSOUT3_REQ_", "__SYSCOM_HRSOUT3LN_REQ_", &TLibraryRequests::hrsout3, 3,
     &TLibraryDisables::HRSOUT3, &TDeclareSettings::HSERIAL3_TERMINATOR},
    {5, "__hrsout4", "__SYSCOM_HRSOUT4_REQ_", "__SYSCOM_HRSOUT4LN_REQ_", &TLibraryRequests::hrsout4, 4,
     &TLibraryDisables::HRSOUT4, &TDeclareSettings::HSERIAL4_TERMINATOR},
};

// LineEnd is null in these rows, so Send_Line_End must not be called with them;
// Compile_Serial_Output tests for that.
const TSerialOutput ReserveRows[] = {
    {15, "__reserved__out1", "__SYSCOM_OUTRESERVE1_REQ_", nullptr, &TLibraryRequests::reservedout1, 0, nullptr, nullptr},
    {17, "__reserved__out2", "__SYSCOM_OUTRESERVE2_REQ_", nullptr, &TLibraryRequests::reservedout2, 0, nullptr, nullptr},
    {18, "__reserved__out3", "__SYSCOM_OUTRESERVE3_REQ_", nullptr, &TLibraryRequests::reservedout3, 0, nullptr, nullptr},
    {19, "__reserved__out4", "__SYSCOM_OUTRESERVE4_REQ_", nullptr, &TLibraryRequests::reservedout4, 0, nullptr, nullptr},
};

void Send_Line_End(const TSerialOutput& row)
{
    Request_Library_Routine(row.LineEndRequest);
    const std::string& setting = DeclareSettings.*row.LineEnd;
    // Any setting other than CRLF or LFCR sends a lone carriage return. CRLF emits two calls of
    // the routine, with 13 and then 10 loaded into WREG0.
    const char* bytes = setting == "CRLF" ? "\r\n" : setting == "LFCR" ? "\n\r" : "\r";
    for (const char* b = bytes; *b != 0; ++b) {
        Load_Byte_Constant(std::to_string(static_cast<int>(*b)), "WREG0");
        Emit_Call(row.Routine);
    }
}

void Compile_Serial_Output(const TSerialOutput& row, bool bracketed, uint8_t lineEnd)
{
    // The order of the tests matters: DisableByte is followed only for rows with a UART number,
    // and the device is asked only if the program has not disabled the library routine, so no
    // message appears for a disabled one.
    if (row.Uart > 0 && LibraryDisables.*row.DisableByte == 0 && !Device_Has_Uart(row.Uart)) return;
    Request_Library_Routine(row.Request);
    Emit_Statement_Marker();
    LibraryRequests.*row.RequestByte = 1;
    Declare_System_Var("__OSM");
    OutputChannelSelected = 0;
    if (bracketed) {
        if (!Expect_Open_Square()) return;
    }
    SeparatorCount = 0;
    char kept = '\0';
    while (true) {
        if (!Compile_Output_Item(row.Channel, row.Routine)) break;
        // Kept from before the scan moves on, because it decides twice: here whether the list has
        // ended, and after the loop whether the closing bracket was there.
        kept = Next_Char();
        if (!(bracketed ? Next_Index_Item() : Next_List_Item())) break;
        if (Is_Statement_End(static_cast<unsigned char>(kept)) || (bracketed && kept == ']')) break;
        if (Column >= LineLength) break;
    }
    if (bracketed) {
        if (Check_Close_Square(kept)) {
            ++Column;
            Check_Statement_Rest();
        }
    }
    // Comes after the item list, so the terminator follows the last item's bytes through the same
    // routine.
    if (lineEnd == 1 && row.LineEnd != nullptr) Send_Line_End(row);
}

} // namespace

// Reports as well as tests, so callers simply return on false. Asking for UART 3 on a device with
// two names the "3rd USART"; on a device with none, every number gets the general message.
bool Device_Has_Uart(int32_t uart)
{
    if (DeviceInfo.UART >= uart) return true;
    if (uart <= 1 || DeviceInfo.UART <= 0)
        Report_Error_Pass3(msgNoUsart);
    else
        Report_Error_Pass3_Text(msgNotOnDevice, UartNames[uart]);
    return false;
}

void Compile_RSOut(uint8_t lineEnd) { Compile_Serial_Output(RSOutRow, false, lineEnd); }

void Compile_HRSOut(int32_t uart, uint8_t lineEnd) { Compile_Serial_Output(UartRows[uart - 1], false, lineEnd); }

// Shares the rows of Compile_HRSOut and differs in requiring square brackets around the items.
void Compile_HSerOut(int32_t uart, uint8_t lineEnd) { Compile_Serial_Output(UartRows[uart - 1], true, lineEnd); }

void Compile_OutReserve(int32_t channel) { Compile_Serial_Output(ReserveRows[channel - 1], false, 0); }
