// The touch-screen functions, the input-device functions and the refused
// USB, Xin and Xout statements. The routines they call are the program's
// own (the library writes only __sonyin_): a call of one that the program
// does not define is reported at its line.
#include <string>

#include "compiler/control/register_operand_guard.h"
#include "compiler/commands/function_frame.h"
#include "compiler/commands/lcd_commands.h"
#include "compiler/commands/peripheral_commands.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// A touch function: its request, routine and argument registers.
struct TTouchMember {
    const char* Request;
    const char* Routine;
    const char* Registers[4];
    // Only the first Count entries of Registers are filled. The rest are null, so no loop may run
    // past Count.
    uint8_t Count;
};

constexpr TTouchMember TouchActive{"__SYSCOM_TOUCH_ACTIVE_REQ_", "_touch__active_", {}, 0};
constexpr TTouchMember TouchRead{"__SYSCOM_TOUCH_READ_REQ_", "_touch__read_", {}, 0};
// Registers follow the order of the arguments in the source: the first argument goes to W7, the
// fourth to W0.
constexpr TTouchMember TouchHotSpot{
    "__SYSCOM_TOUCH_HOTSPOT_REQ_", "_touch__hotspot_", {"WREG7", "WREG6", "WREG5", "WREG0"}, 4};
constexpr TTouchMember TouchHotSpotTable{
    "__SYSCOM_TOUCH_HOTSPOTTABLE_REQ_", "_touch__hotspot_table_", {"WREG12"}, 1};

// A destination type that gets false here, such as a string, is refused by Compile_Touch. The
// types accepted are meant to match those that Store_Function_Result has a mover for, so a type
// added to one belongs in the other.
bool Stores_Word_Result(int32_t type)
{
    switch (type) {
    case tcByte:
    case tcWord:
    case tcDword:
    case tcBit:
    case tcFloat:
    case tcDouble:
    case tcByteArray:
    case tcWordArray:
    case tcDwordArray:
    case tcFloatArray: return true;
    default: return false;
    }
}

// Loads the arguments, calls the routine and stores the word it returns in W0. The sign of the
// destination matters when the word is widened: 0xFFFF becomes -1 in a signed Dword and 65535 in
// an unsigned one.
void Compile_Touch(const TTouchMember& m, int32_t destinationType, uint8_t signedDestination,
                   const std::string& destination, uint8_t bit)
{
    Emit_Statement_Marker();
    Request_Library_Routine("__SYSCOM_TOUCH_HELPERS_REQ_");
    Request_Library_Routine(m.Request);
    // The bracket is optional, and a closing one is demanded only when an opening one was taken.
    const bool paren = Skip_Open_Paren();
    // The arguments loaded first are kept across the code of the later ones.
    const std::vector<std::string> registers(m.Registers, m.Registers + m.Count);
    // With Count 0 the list is empty and no argument is loaded. A failed load ends the statement
    // before the call is written.
    if (!Load_Kept_Arguments(registers, false, [&](size_t k) { return Load_Operand(tcWord, registers[k], 0); })) return;
    if (paren && !Skip_Close_Paren()) Report_Error_Pass3_Text(msgOwnText, "Closing parenthasis missing");
    Call_Display_Routine(m.Routine);
    // Tested after the call is written. A refused destination is reported by name and gets no
    // store.
    if (!Stores_Word_Result(destinationType)) {
        Report_Error_Pass3_Text(msgUnsupportedType, destination);
        return;
    }
    Store_Function_Result(signedDestination == 1 ? rwSignedWord : rwWord, destinationType, destination, bit);
}

// An input-device function: the request (none: nullptr), the routine, the
// result's width, and whether the routine is the program's own (one that no
// label of the program defines is reported at its first call).
void Compile_Input_Device(const char* request, const char* routine, TResultWidth width, bool pinRegisters,
                          int32_t destinationType, const std::string& destination, uint8_t bit,
                          bool programSupplies = false)
{
    // The store and the calls before it may change the current operand, while the code around the
    // function still needs the type it had. Only the type code is put back.
    const uint8_t savedType = CurrentOperand.TypeCode;
    if (request != nullptr) Request_Library_Routine(request);
    Emit_Statement_Marker();
    // RC5In and SonyIn ask for these two system variables. They are declared before the call is
    // written.
    if (pinRegisters) {
        Declare_System_Var("PRTA1");
        Declare_System_Var("PINM1");
    }
    if (programSupplies)
        Call_Display_Routine(routine);
    else
        Emit_Call(routine);
    // The width decides how W0 is widened: rwByte takes only its low byte and zero-extends it,
    // rwWord takes all 16 bits.
    Store_Function_Result(width, destinationType, destination, bit);
    CurrentOperand.TypeCode = savedType;
    Next_Char();
}

// Writes no call and no store, so a refused statement leaves nothing but its report and its
// library request.
void Refuse(const std::string& text, const char* request)
{
    Report_Error_Pass3_Text(msgOwnText, text);
    Request_Library_Routine(request);
}

}  // namespace

void Compile_Touch_Active(int32_t t, uint8_t s, const std::string& d, uint8_t b) { Compile_Touch(TouchActive, t, s, d, b); }
void Compile_Touch_Read(int32_t t, uint8_t s, const std::string& d, uint8_t b) { Compile_Touch(TouchRead, t, s, d, b); }
void Compile_Touch_HotSpot(int32_t t, uint8_t s, const std::string& d, uint8_t b)
{
    Compile_Touch(TouchHotSpot, t, s, d, b);
}
void Compile_Touch_HotSpotTable(int32_t t, uint8_t s, const std::string& d, uint8_t b)
{
    Compile_Touch(TouchHotSpotTable, t, s, d, b);
}

void Compile_Keyboard_In_Function(int32_t t, const std::string& d, uint8_t b)
{
    // No library request is made, since the program has to define kb__in itself.
    Compile_Input_Device(nullptr, "kb__in", rwByte, false, t, d, b, true);
}

void Compile_Mouse_In_Function(int32_t t, const std::string& d, uint8_t b)
{
    Compile_Input_Device("__SYSCOM_MOUSEIN_REQ_", "mse__in", rwByte, false, t, d, b, true);
}

void Compile_IRIn_Function(int32_t t, const std::string& d, uint8_t b)
{
    // The result is a full word, unlike the byte of the keyboard and mouse functions.
    Compile_Input_Device("__SYSCOM_IRIN_REQ_", "ir__in", rwWord, false, t, d, b, true);
}

void Compile_RC5In_Function(int32_t t, const std::string& d, uint8_t b)
{
    // RC5In compiles only when the program has disabled the library's RC5IN; the call then goes to
    // the program's own __rc5in_. Otherwise the statement ends here, before any request is set.
    if (!Library_Disabled(&TLibraryDisables::RC5IN)) {
        Report_Error_Pass3_Text(msgOwnText, "RC5In is not supported with " + ProductName + " yet");
        return;
    }
    LibraryRequests.delay__us = 1;
    LibraryRequests.rc5in = 1;
    Compile_Input_Device("__SYSCOM_RC5IN_REQ_", "__rc5in_", rwWord, true, t, d, b, true);
}

void Compile_SonyIn_Function(int32_t t, const std::string& d, uint8_t b)
{
    // The library writes __sonyin_, so these flags must be set for the call to find its routine.
    // For the same reason programSupplies keeps its default of false.
    LibraryRequests.pulsein = 1;
    LibraryRequests.sonyin = 1;
    Compile_Input_Device("__SYSCOM_SONYIN_REQ_", "__sonyin_", rwWord, true, t, d, b);
}

void Compile_USB_Refused() { Refuse("USBinit not supported with " + ProductName + " yet", "__SYSCOM_USBINIT_REQ_"); }
void Compile_USBService_Refused()
{
    Refuse("USBService not supported with " + ProductName + " yet", "__SYSCOM_USBSERVICE_REQ_");
}
void Compile_USBIn_Refused() { Refuse("USBin not supported with " + ProductName + " yet", "__SYSCOM_USBIN_REQ_"); }
void Compile_USBOut_Refused() { Refuse("USBout not supported with " + ProductName + " yet", "__SYSCOM_USBOUT_REQ_"); }
void Compile_Xin_Refused() { Refuse("Xin not supported with " + ProductName, "__SYSCOM_XIN_REQ_"); }
void Compile_Xout_Refused() { Refuse("Xout not supported with " + ProductName, "__SYSCOM_XOUT_REQ_"); }
