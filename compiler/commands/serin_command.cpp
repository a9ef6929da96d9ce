// Serin (and SERIN2): bytes received on any pin by the software routines,
// which read the pins from PRTA1/PINM1 (PRTA2/PINM2 for the flow pin), the
// mode word from TQ0 and the timeout count from TQ1, and flag a parity error
// in bit 0 of TQ4. The items go through the shared item compiler.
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

struct TSerinRoutine {
    uint8_t FlowPin;
    uint8_t Timeout;
    const char* Routine;
    const char* Requests[2];
    TLibraryRequestByte Byte;
    int32_t InputSelectCode;
};

const TSerinRoutine SerinRoutines[] = {
    {0, 0, "__serin_", {"__SYSCOM_SERIN_REQ_", nullptr}, &TLibraryRequests::serin, 1024},
    {0, 1, "__serin_timeout_", {"__SYSCOM_SERIN_T_REQ_", nullptr}, &TLibraryRequests::serin_timeout, 2048},
    {1, 0, "__serin_flow_", {"__SYSCOM_SERIN_F_REQ_", "__SYSCOM_SERIN_REQ_"}, &TLibraryRequests::serin_flow, 15},
    {1, 1, "__serin_flow_timeout_", {"__SYSCOM_SERIN_FT_REQ_", "__SYSCOM_SERIN_T_REQ_"},
     &TLibraryRequests::serin_flow_timeout, 7},
};

} // namespace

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
    TPinOperandRules pin;
    pin.LabelMessage = 21;
    if (!Read_Port_Pin_Operand(pin)) return;
    if (Next_Char() == '\\') {
        Declare_System_Var("PRTA2");
        Declare_System_Var("PINM2");
        ++Column;
        pin.Set = 2;
        if (!Read_Port_Pin_Operand(pin)) return;
        context.FlowPinGiven = 1;
    }
    if (!Expect_Comma()) return;
    Declare_System_Var("TQ0");
    if (!Load_Operand(tcWord, "TQ0", 0) || !Expect_Comma()) return;
    bool open = Next_Char() == '[';
    if (!open) {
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
        const std::string label = ItemText;
        if (!Check_Label_Exists(1, label, label)) return;
        context.TimeoutLabel = Resolve_Label_Name(label);
        if (!Expect_Comma() || !Expect_Open_Square()) return;
    }
    for (const TSerinRoutine& row : SerinRoutines) {
        if (row.FlowPin != context.FlowPinGiven || row.Timeout != context.TimeoutGiven) continue;
        for (const char* request : row.Requests)
            if (request != nullptr) Request_Library_Routine(request);
        LibraryRequests.*row.Byte = 1;
        context.ReceiveRoutine = row.Routine;
        context.InputSelectCode = row.InputSelectCode;
    }
    Compile_Bracketed_Items([&] { return Compile_Input_Items(context); });
}
