// Rsin, Hrsin1-4, InReserve1-4 and Inkey as functions: one value of the
// destination's width received through the command's routine (Inkey: the
// keypad scan), with the command's timeout and parity options in braces.
#include <string>

#include "compiler/commands/serial_input.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// Selects the brace reader in Compile_Receive_Function. Uart also turns on the device check there.
enum class TFunctionOptions : uint8_t { RsinLabel, Uart, Reserve };

// Reads a label alone, with no timeout value, as Compile_Rsin does. The timeout request and its
// byte are made before the label is checked; Select_Channel_Routine repeats them later, once
// TimeoutGiven is set.
bool Read_Rsin_Function_Braces(TReceiveContext& context)
{
    ++Column;
    Request_Library_Routine(RsinChannel.TimeoutRequest);
    Declare_System_Var("PRTA1");
    LibraryRequests.rsin__to = 1;
    Read_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3_Text(msgMissing, "Timeout label");
        return false;
    }
    Check_Label_Reference(1, ItemText);
    context.TimeoutLabel = Resolve_Label_Name(ItemText);
    if (Next_Char() != '}') {
        Report_Error_Pass3(msgClosingBraceMissing);
        return false;
    }
    ++Column;
    context.TimeoutGiven = 1;
    return true;
}

// Accepts exactly a timeout value and a label. A label in first place, or a comma after the
// timeout label, would mean a parity option, and both get their own message instead of the missing
// brace one.
bool Read_Reserve_Function_Braces(TReceiveContext& context)
{
    ++Column;
    Read_Dotted_Item();
    Lookup_Operand(1, ItemText);
    if (LineHasError) return false;
    if (CurrentOperand.TypeCode == tcLabel) {
        Report_Error_Pass3_Text(msgOwnText, "Parity not supported with this command");
        return false;
    }
    Timeout_Value_Into_Prta1(CurrentOperand);
    if (!Expect_Comma() || !Read_Label_Operand(context.TimeoutLabel)) return false;
    context.TimeoutGiven = 1;
    if (Next_Char() == ',') {
        Report_Error_Pass3_Text(msgOwnText, "Parity not supported with this command");
        return false;
    }
    if (Next_Char() != '}') {
        Report_Error_Pass3(msgClosingBraceMissing);
        return false;
    }
    ++Column;
    return true;
}

// The bytes of the value, low first, each after its own receive step. A
// register destination (an array element's value on its way to the element)
// is gathered in W6 and up, then moved whole: the bytes would otherwise all
// land in W0, where each receive returns the next one.
void Store_Received_Value(const TReceiveContext& context, int32_t destinationType, const std::string& destination,
                          uint8_t bit)
{
    int bytes = 0;
    switch (destinationType) {
    case tcByteArray: return;
    case tcByte: bytes = 1; break;
    case tcWord:
    case tcWordArray: bytes = 2; break;
    case tcDword:
    case tcFloat:
    case tcDwordArray:
    case tcFloatArray: bytes = 4; break;
    case tcQword:
    case tcDouble: bytes = 8; break;
    case tcBit: Move_Byte_Bit0_To_Bit("WREG0", destination, bit); return;
    default: Report_Error_Pass3_Text(msgUnsupportedType, ItemText); return;
    }
    // A single byte needs no gathering even for a register destination, because no further receive
    // follows that could overwrite W0.
    const bool inRegister = bytes > 1 && destination.rfind("WREG", 0) == 0;
    std::string target = inRegister ? "WREG6" : destination;
    static const char* const gathered[] = {"WREG6", "WREG6H", "WREG7", "WREG7H",
                                           "WREG8", "WREG8H", "WREG9", "WREG9H"};
    // The caller has already emitted the first receive step, so the loop adds one only from the
    // second byte on. Each added "H" names the next higher byte: a dword `Total` is filled as
    // Total, TotalH, TotalHH and TotalHHH.
    for (int k = 0; k < bytes; ++k) {
        if (k > 0) Emit_Receive_Step(context);
        Move_Byte_To_Byte("WREG0", inRegister ? std::string(gathered[k]) : target);
        target += "H";
    }
    if (!inRegister) return;
    // Runs after the last receive step, when W0 is free again and may itself be the destination.
    if (bytes == 2) Move_Word_To_Word("WREG6", destination);
    if (bytes == 4) Move_Dword_To_Dword("WREG6", destination);
    if (bytes == 8) Move_Qword_To_Qword("WREG6", destination);
}

// The shared path of the receiving functions: options first, then the routine they select, then
// one receive step, then the store, which emits the remaining steps for wider values. An error in
// the options returns before any receive call is emitted.
void Compile_Receive_Function(const TInputChannel& channel, TFunctionOptions options, int32_t destinationType,
                              const std::string& destination, uint8_t bit)
{
    if (options == TFunctionOptions::Uart && !Input_Channel_Present(channel)) return;
    Request_Library_Routine(channel.Request);
    Emit_Statement_Marker();
    TReceiveContext context;
    // Two characters must be seen to know whether options follow, since a comma alone may belong
    // to the surrounding statement. On a match the scan position is left on "{", where the brace
    // readers expect it.
    const uint32_t saved = Column;
    const char c1 = Next_Char();
    ++Column;
    const char c2 = Next_Char();
    bool braces = false;
    if (c1 == ',' && c2 == '{') {
        bool read = false;
        if (options == TFunctionOptions::RsinLabel) read = Read_Rsin_Function_Braces(context);
        if (options == TFunctionOptions::Uart) read = Read_Uart_Braces(channel, context);
        if (options == TFunctionOptions::Reserve) read = Read_Reserve_Function_Braces(context);
        if (!read) return;
        braces = true;
    } else if (c1 == ',') {
        Peek_Item();
        // A comma with nothing readable behind it is reported as a missing brace, and a modifier
        // such as the command form allows gets the channel's own refusal. Any other item is left
        // for the caller.
        if (ItemText.empty()) {
            Report_Error_Pass3(msgOpeningBraceMissing);
            return;
        }
        Lookup_Keyword(ItemText);
        if (TokenKind == tkModifier) {
            Report_Error_Pass3_Text(msgOwnText, channel.ModifierText);
            return;
        }
    }
    // Gives back the comma and whatever follows it, so that the caller continues right behind the
    // function name.
    if (!braces) Column = saved;
    Select_Channel_Routine(channel, context);
    Emit_Receive_Step(context);
    Store_Received_Value(context, destinationType, destination, bit);
}

} // namespace

void Compile_Rsin_Function(int32_t destinationType, const std::string& destination, uint8_t bit)
{
    Compile_Receive_Function(RsinChannel, TFunctionOptions::RsinLabel, destinationType, destination, bit);
}

// The UART number must be 1 to 4, as it indexes UartChannels unchecked.
void Compile_Hrsin_Function(int32_t uart, int32_t destinationType, const std::string& destination, uint8_t bit)
{
    Compile_Receive_Function(UartChannels[uart - 1], TFunctionOptions::Uart, destinationType, destination, bit);
}

void Compile_InReserve_Function(int32_t channel, int32_t destinationType, const std::string& destination,
                                uint8_t bit)
{
    Compile_Receive_Function(ReserveChannels[channel - 1], TFunctionOptions::Reserve, destinationType, destination,
                             bit);
}

// Takes no options: the scan result in W0 is moved or converted to the destination's type. A byte
// takes the low half of W0, wider types and floats start from the whole word, and a bit takes bit
// 0. The result is the character at the scan position, for the caller to go on with.
char Compile_Inkey_Function(int32_t destinationType, const std::string& destination, uint8_t bit)
{
    Request_Library_Routine("__SYSCOM_INKEY_REQ_");
    Emit_Statement_Marker();
    LibraryRequests.inkey = 1;
    Emit_Call("__inkey__");
    switch (destinationType) {
    case tcByte: Move_Byte_To_Byte("WREG0", destination); break;
    case tcWord:
    case tcWordArray: Move_Word_To_Word("WREG0", destination); break;
    case tcDword:
    case tcDwordArray: Move_Word_To_Dword("WREG0", destination); break;
    case tcFloat:
    case tcFloatArray: Convert_Word_To_Float("WREG0", destination); break;
    case tcDouble: Convert_Word_To_Double("WREG0", destination); break;
    case tcBit: Move_Byte_Bit0_To_Bit("WREG0", destination, bit); break;
    default: break;
    }
    return Next_Char();
}
