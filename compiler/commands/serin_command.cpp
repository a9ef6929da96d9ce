// Serin (and SERIN2): bytes received on any pin by the software routines,
// which read the pins from PRTA1/PINM1 (PRTA2/PINM2 for the flow pin), the
// mode word from TQ0 and the timeout count from TQ1, and flag a parity error
// in bit 0 of TQ4. The items go through the shared item compiler. The head
// of pins and mode is shared with Serout.
#include <string>

#include "compiler/commands/output_items.h"
#include "compiler/commands/port_pin_operand.h"
#include "compiler/commands/serial_input.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// These rows cover all four pairs of flow pin and timeout, so the lookup finds an exact row for
// each Serin. The flow rows name a second request, that of the same routine without the flow pin.
const TSoftSerialRoutine SerinRoutines[] = {
    {0, 0, "__serin_", {"__SYSCOM_SERIN_REQ_", nullptr}, &TLibraryRequests::serin, 1024},
    {0, 1, "__serin_timeout_", {"__SYSCOM_SERIN_T_REQ_", nullptr}, &TLibraryRequests::serin_timeout, 2048},
    {1, 0, "__serin_flow_", {"__SYSCOM_SERIN_F_REQ_", "__SYSCOM_SERIN_REQ_"}, &TLibraryRequests::serin_flow, 15},
    {1, 1, "__serin_flow_timeout_", {"__SYSCOM_SERIN_FT_REQ_", "__SYSCOM_SERIN_T_REQ_"},
     &TLibraryRequests::serin_flow_timeout, 7},
};

} // namespace

// Starts from the first row and lets a matching row replace it, so a pair that is not in the table
// gets the first row. Serout has no row for a timeout without a flow pin and reports that pair
// before it calls this. The table must not be empty, and it must outlive the returned reference,
// which points into it.
const TSoftSerialRoutine& Request_Soft_Serial_Routine(std::span<const TSoftSerialRoutine> rows, uint8_t flowPin,
                                                      uint8_t timeout)
{
    const TSoftSerialRoutine* chosen = &rows.front();
    for (const TSoftSerialRoutine& row : rows)
        if (row.FlowPin == flowPin && row.Timeout == timeout) chosen = &row;
    for (const char* request : chosen->Requests)
        if (request != nullptr) Request_Library_Routine(request);
    // The row holds a pointer to a member, so this sets that routine's own byte in
    // LibraryRequests.
    LibraryRequests.*chosen->Byte = 1;
    return *chosen;
}

// Reads "pin,mode," or "pin\flowpin,mode," and leaves the scan position behind the comma after the
// mode. The flag becomes 1 only once the flow pin has been read without an error.
bool Read_Serial_Pins_And_Mode(uint8_t& flowPinGiven)
{
    flowPinGiven = 0;
    TPinOperandRules pin;
    pin.LabelMessage = msgUnsupportedType;
    if (!Read_Port_Pin_Operand(pin)) return false;
    if (Next_Char() == '\\') {
        Declare_System_Var("PRTA2");
        Declare_System_Var("PINM2");
        ++Column;
        pin.Set = 2;
        if (!Read_Port_Pin_Operand(pin)) return false;
        flowPinGiven = 1;
    }
    if (!Expect_Comma()) return false;
    Declare_System_Var("TQ0");
    return Load_Operand(tcWord, "TQ0", 0) && Expect_Comma();
}

void Compile_Serin()
{
    TReceiveContext context;
    context.ParityRegister = "TQ4";
    Emit_Statement_Marker();
    Request_Library_Routine("__SYSCOM_SERIN_HELPERS_REQ_");
    Request_Library_Routine("__SYSCOM_SERIAL_HELPERS_REQ_");
    Declare_System_Var("PRTA1");
    Declare_System_Var("PINM1");
    Declare_System_Var("TQ4");
    OutputChannelSelected = 0;
    if (!Read_Serial_Pins_And_Mode(context.FlowPinGiven)) return;
    // Three forms can follow the mode: the bracket itself, a parity label and the bracket, or a
    // timeout with its label. A parity label can also stand in front of the timeout.
    bool open = Next_Char() == '[';
    if (!open) {
        // Only peeked at, so that an item which is no label is still unread when it is loaded as
        // the timeout.
        Peek_Item();
        if (!ItemText.empty() && Check_Label_Reference(0, ItemText)) {
            Read_Item();
            context.ParityLabel = Resolve_Label_Name(ItemText);
            context.ParityLabelGiven = 1;
            if (!Expect_Comma()) return;
            open = Next_Char() == '[';
        }
    }
    if (open) {
        ++Column;
    } else {
        context.TimeoutGiven = 1;
        Declare_System_Var("TQ1");
        if (!Load_Operand(tcWord, "TQ1", 0) || !Expect_Comma()) return;
        Read_Item();
        // A copy, because ItemText is shared scanner state that the next read replaces.
        const std::string label = ItemText;
        if (!Check_Label_Exists(1, label, label)) return;
        context.TimeoutLabel = Resolve_Label_Name(label);
        if (!Expect_Comma() || !Expect_Open_Square()) return;
    }
    // The routine can be chosen only here, when both flags are settled, and before the items,
    // whose code calls it through the context.
    const TSoftSerialRoutine& row = Request_Soft_Serial_Routine(SerinRoutines, context.FlowPinGiven,
                                                                 context.TimeoutGiven);
    context.ReceiveRoutine = row.Routine;
    context.InputSelectCode = row.Code;
    Compile_Bracketed_Items([&] { return Compile_Input_Items(context); });
}
