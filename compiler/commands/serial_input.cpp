// Rsin, InReserve1-4, Hrsin1-4 and Hserin1-4: the statement's options read
// into a receive context by the channel's row, then every item of the list
// handed to the item compiler.
#include <string>

#include "compiler/commands/output_items.h"
#include "compiler/commands/serial_input.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

using R = TLibraryRequests;
using D = TLibraryDisables;

// The null entries go with Uart 0 and the missing parity request: code that uses this row must not
// follow ParityByte or Disable.
const TInputChannel RsinChannel = {"__rsin", 1, 2, "__SYSCOM_RSIN_REQ_", "__SYSCOM_RSIN_TO_REQ_", nullptr,
                                   &R::rsin, &R::rsin__to, nullptr, 0, nullptr,
                                   "Cannot use a modifier with inline version of Rsin"};

// Indexed by UART number minus one. These are the rows with parity members, so Set_Parity_Label
// may be called with them.
const TInputChannel UartChannels[4] = {
    {"__hrsin1", 4, 8, "__SYSCOM_HRSIN1_REQ_", "__SYSCOM_HRSIN1_TO_REQ_", "__SYSCOM_HRSIN1_PARITY_REQ_", &R::hrsin1,
     &R::hrsin1__to, &R::hserial1_calc_parity, 1, &D::HRSIN,
     "Cannot use a Modifier with inline version of Hrsin"},
    {"__hrsin2", 16, 32, "__SYSCOM_HRSIN2_REQ_", "__SYSCOM_HRSIN2_TO_REQ_", "__SYSCOM_HRSIN2_PARITY_REQ_", &R::hrsin2,
     &R::hrsin2__to, &R::hserial2_calc_parity, 2, &D::HRSIN2,
     "Cannot use a Modifier with inline version of Hrsin2"},
    {"__hrsin3", 64, 128, "__SYSCOM_HRSIN3_REQ_", "__SYSCOM_HRSIN3_TO_REQ_", "__SYSCOM_HRSIN3_PARITY_REQ_", &R::hrsin3,
     &R::hrsin3__to, &R::hserial3_calc_parity, 3, &D::HRSIN3,
     "Cannot use a Modifier with inline version of Hrsin3"},
    {"__hrsin4", 256, 512, "__SYSCOM_HRSIN4_REQ_", "__SYSCOM_HRSIN4_TO_REQ_", "__SYSCOM_HRSIN4_PARITY_REQ_", &R::hrsin4,
     &R::hrsin4__to, &R::hserial4_calc_parity, 4, &D::HRSIN4,
     "Cannot use a Modifier with inline version of Hrsin4"},
};

// Indexed by channel number minus one. As in RsinChannel, the parity and disable members are null.
const TInputChannel ReserveChannels[4] = {
    {"__reserved__in1", 31, 655, "__SYSCOM_INRESERVE1_REQ_", "__SYSCOM_INRESERVE1_TO_REQ_", nullptr, &R::reservedin1,
     &R::reservedin1__to, nullptr, 0, nullptr, "Cannot use a Modifier with inline version of this command"},
    {"__reserved__in2", 47, 1679, "__SYSCOM_INRESERVE2_REQ_", "__SYSCOM_INRESERVE2_TO_REQ_", nullptr, &R::reservedin2,
     &R::reservedin2__to, nullptr, 0, nullptr, "Cannot use a Modifier with inline version of this command"},
    {"__reserved__in3", 79, 3727, "__SYSCOM_INRESERVE3_REQ_", "__SYSCOM_INRESERVE3_TO_REQ_", nullptr, &R::reservedin3,
     &R::reservedin3__to, nullptr, 0, nullptr, "Cannot use a Modifier with inline version of this command"},
    {"__reserved__in4", 143, 7823, "__SYSCOM_INRESERVE4_REQ_", "__SYSCOM_INRESERVE4_TO_REQ_", nullptr, &R::reservedin4,
     &R::reservedin4__to, nullptr, 0, nullptr, "Cannot use a Modifier with inline version of this command"},
};

bool Input_Channel_Present(const TInputChannel& channel)
{
    // The Uart test must come first: rows with Uart 0 have a null Disable pointer, which the
    // second test would follow. A disable byte of 1 accepts the channel without asking
    // Device_Has_Uart, so no message is given for it.
    if (channel.Uart == 0 || LibraryDisables.*channel.Disable == 1) return true;
    return Device_Has_Uart(channel.Uart);
}

// Works on the operand that the caller has just looked up, and picks the move or conversion by its
// type so that PRTA1 always receives a word. It must run before the next look-up, because
// OperandSignDropped describes the latest one. Failure shows up in LineHasError or the reports,
// not in a return value.
void Timeout_Value_Into_Prta1(const TOperand& o)
{
    Declare_System_Var("PRTA1");
    // The look-up just made gives the named value without a sign in front.
    if (OperandSignDropped) {
        Report_Dropped_Sign();
        return;
    }
    switch (o.TypeCode) {
    case tcByte: Move_Byte_To_Word(o.AsmText, "PRTA1"); break;
    case tcWord: Move_Word_To_Word(o.AsmText, "PRTA1"); break;
    case tcDword: Move_Dword_To_Word(o.AsmText, "PRTA1"); break;
    case tcBit: Move_Bit_To_Word(o.AsmText, static_cast<uint8_t>(o.BitOrLength), "PRTA1"); break;
    case tcIntConst: Load_Word_Constant(o.AsmText, "PRTA1"); break;
    case tcFloatConst: Load_Word_Value(o.AsmText, "PRTA1"); break;
    case tcFloat: Convert_Float_To_Word(o.AsmText, "PRTA1"); break;
    case tcDouble: Convert_Double_To_Word(o.AsmText, "PRTA1"); break;
    default: break;
    }
}

bool Read_Label_Operand(std::string& label)
{
    Read_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3(msgItemMissing);
        return false;
    }
    // The result of the check is not used here; an error it reports is caught through LineHasError
    // in the return, after the name has been resolved.
    Check_Label_Reference(1, ItemText);
    label = Resolve_Label_Name(ItemText);
    return !LineHasError;
}

// The channel must have parity members: with a null ParityByte the last assignment would have no
// byte to write to. Read_Uart_Braces and Compile_Hserin pass rows of UartChannels, which all have
// them.
void Set_Parity_Label(const TInputChannel& channel, TReceiveContext& context, const std::string& label)
{
    context.ParityLabel = label;
    context.ParityLabelGiven = 1;
    Request_Library_Routine(channel.ParityRequest);
    LibraryRequests.*channel.ParityByte = 1;
}

bool Read_Uart_Braces(const TInputChannel& channel, TReceiveContext& context)
{
    ++Column;
    Read_Dotted_Item();
    const std::string first = ItemText;
    Lookup_Operand(1, first);
    if (LineHasError) return false;
    // The type of the first operand decides the form. `{ParityLabel}` sets just the parity jump,
    // while `{1000, TimeoutLabel, ParityLabel}` loads PRTA1 with 1000 and sets both jumps, the
    // last label being optional.
    if (CurrentOperand.TypeCode == tcLabel) {
        Check_Label_Reference(1, first);
        Set_Parity_Label(channel, context, Resolve_Label_Name(first));
    } else {
        Timeout_Value_Into_Prta1(CurrentOperand);
        if (!Expect_Comma() || !Read_Label_Operand(context.TimeoutLabel)) return false;
        // Set once the value and its label are both read, since Select_Channel_Routine takes this
        // flag as the sign that a complete timeout was given.
        context.TimeoutGiven = 1;
        if (Next_Char() == ',') {
            ++Column;
            Request_Library_Routine(channel.ParityRequest);
            Read_Dotted_Item();
            const std::string parity = ItemText;
            Lookup_Operand(1, parity);
            if (LineHasError) return false;
            if (CurrentOperand.TypeCode != tcLabel) {
                Report_Error_Pass3_Text(msgOwnText, "Must be a label for Parity error to jump to");
                return false;
            }
            Check_Label_Reference(1, parity);
            Set_Parity_Label(channel, context, Resolve_Label_Name(parity));
        }
    }
    if (Next_Char() != '}') {
        Report_Error_Pass3(msgClosingBraceMissing);
        return false;
    }
    // Steps past the brace and leaves the comma behind it to the caller: the commands demand one
    // there, the function form does not.
    ++Column;
    return true;
}

// Expects the scan position on "{" and leaves it behind "}" on success. It takes no channel row
// because nothing here requests a parity routine: a timeout value and its label are the options
// that reach the context.
bool Read_Reserve_Braces(TReceiveContext& context)
{
    ++Column;
    Read_Dotted_Item();
    Lookup_Operand(1, ItemText);
    if (LineHasError) return false;
    if (CurrentOperand.TypeCode != tcLabel) {
        Timeout_Value_Into_Prta1(CurrentOperand);
        if (!Expect_Comma() || !Read_Label_Operand(context.TimeoutLabel)) return false;
        context.TimeoutGiven = 1;
    }
    if (Next_Char() != '}') {
        Report_Error_Pass3(msgClosingBraceMissing);
        return false;
    }
    ++Column;
    return true;
}

// The braces must be read before this call, as TimeoutGiven chooses the routine. For the first
// UART the context gets "__hrsin1" with code 4, or "__hrsin1__to" with code 8 when a timeout was
// given. Only the request byte of the chosen routine is set.
void Select_Channel_Routine(const TInputChannel& channel, TReceiveContext& context)
{
    context.ReceiveRoutine = channel.Routine;
    context.InputSelectCode = channel.PlainCode;
    if (context.TimeoutGiven == 1) {
        Request_Library_Routine(channel.TimeoutRequest);
        LibraryRequests.*channel.TimeoutByte = 1;
        context.ReceiveRoutine += "__to";
        context.InputSelectCode = channel.TimeoutCode;
    } else {
        LibraryRequests.*channel.PlainByte = 1;
    }
}

namespace {

// Each item is compiled completely before the scan moves to the next one, so the emitted receive
// steps follow the order of the list. A failed item ends the list at once.
void Compile_Item_List(const TReceiveContext& context)
{
    SeparatorCount = 0;
    while (true) {
        if (!Compile_Input_Items(context)) return;
        // Taken before Next_List_Item, so that the character right after the item can still tell
        // whether the statement ended there.
        const char c = Next_Char();
        if (!Next_List_Item()) return;
        if (Is_Statement_End(static_cast<unsigned char>(c)) || Column >= LineLength) return;
    }
}

} // namespace

// The braces of Rsin hold a timeout label alone. PRTA1 is declared but, unlike in the other
// commands, no value is loaded into it here.
void Compile_Rsin()
{
    TReceiveContext context;
    Request_Library_Routine(RsinChannel.Request);
    Emit_Statement_Marker();
    if (Next_Char() == '{') {
        ++Column;
        Read_Item();
        if (ItemText.empty()) {
            Report_Error_Pass3_Text(msgMissing, "Timeout Label");
            return;
        }
        Check_Label_Reference(1, ItemText);
        context.TimeoutLabel = Resolve_Label_Name(ItemText);
        if (Next_Char() != '}') {
            Report_Error_Pass3(msgClosingBraceMissing);
            return;
        }
        ++Column;
        Declare_System_Var("PRTA1");
        context.TimeoutGiven = 1;
        if (!Expect_Comma()) return;
    }
    Select_Channel_Routine(RsinChannel, context);
    Compile_Item_List(context);
}

void Compile_InReserve(int32_t channel)
{
    // There is no range check: the caller must pass 1 to 4.
    const TInputChannel& row = ReserveChannels[channel - 1];
    TReceiveContext context;
    Emit_Statement_Marker();
    Request_Library_Routine(row.Request);
    if (Next_Char() == '{') {
        // Braces must be followed by a comma before the first item; without braces the items start
        // straight away.
        if (!Read_Reserve_Braces(context) || !Expect_Comma()) return;
    }
    Select_Channel_Routine(row, context);
    Compile_Item_List(context);
}

void Compile_Hrsin(int32_t uart)
{
    const TInputChannel& row = UartChannels[uart - 1];
    TReceiveContext context;
    // Checked before anything is emitted, so a UART the device lacks leaves neither a statement
    // marker nor a library request behind.
    if (!Input_Channel_Present(row)) return;
    Emit_Statement_Marker();
    Request_Library_Routine(row.Request);
    if (Next_Char() == '{') {
        if (!Read_Uart_Braces(row, context) || !Expect_Comma()) return;
    }
    Select_Channel_Routine(row, context);
    Compile_Item_List(context);
}

// Compiles an optional parity label, then an optional timeout value with its label, then the items
// in square brackets, as in `ParityLabel, 1000, TimeoutLabel, [items]`. The options are told apart
// by looking for "[" and by testing whether the first item is a label.
void Compile_Hserin(int32_t uart)
{
    const TInputChannel& row = UartChannels[uart - 1];
    TReceiveContext context;
    // For the first UART the request and the marker come before the device check; for the others
    // they follow it, so a refusal there emits nothing.
    if (uart == 1) {
        Request_Library_Routine(row.Request);
        Emit_Statement_Marker();
    }
    if (!Input_Channel_Present(row)) return;
    if (uart != 1) {
        Request_Library_Routine(row.Request);
        Emit_Statement_Marker();
    }
    // Set even if a timeout follows, in which case the timeout byte is set as well.
    // Select_Channel_Routine, by contrast, sets one of the two.
    LibraryRequests.*row.PlainByte = 1;
    context.ReceiveRoutine = row.Routine;
    context.InputSelectCode = row.PlainCode;
    bool open = Next_Char() == '[';
    if (!open) {
        // Peeked, not read: an item that is no label is the timeout value and must still be at the
        // scan position for the code below.
        Peek_Item();
        if (!ItemText.empty() && Check_Label_Reference(0, ItemText)) {
            Read_Item();
            Set_Parity_Label(row, context, Resolve_Label_Name(ItemText));
            if (!Expect_Comma()) return;
        }
        open = Next_Char() == '[';
    }
    if (open) {
        ++Column;
    } else {
        // With no bracket reached, a timeout value and its label are required before the list.
        context.TimeoutGiven = 1;
        LibraryRequests.*row.TimeoutByte = 1;
        // The timeout may be an expression here, which the brace forms do not offer. PRTA1 has to
        // be declared by hand on this path, since Timeout_Value_Into_Prta1 does it on the other.
        if (Count_Operands() > 1) {
            Declare_System_Var("PRTA1");
            Compile_Expression(tcWord, "PRTA1", 0);
        } else {
            Read_Dotted_Item();
            Lookup_Operand(1, ItemText);
            Timeout_Value_Into_Prta1(CurrentOperand);
        }
        if (LineHasError || !Expect_Comma()) return;
        Read_Item();
        const std::string label = ItemText;
        if (!Check_Label_Exists(1, label, label)) return;
        context.TimeoutLabel = Resolve_Label_Name(label);
        if (!Expect_Comma()) return;
        Request_Library_Routine(row.TimeoutRequest);
        // The same suffix and code change as in Select_Channel_Routine; a new naming rule for
        // timeout routines has to be made in both places.
        context.ReceiveRoutine += "__to";
        context.InputSelectCode = row.TimeoutCode;
        if (!Expect_Open_Square()) return;
    }
    Compile_Bracketed_Items([&] { return Compile_Input_Items(context); });
}
