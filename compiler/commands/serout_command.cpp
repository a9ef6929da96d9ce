// Serout (and SEROUT2): bytes sent on any pin by the software routines,
// which read the pins from PRTA1/PINM1 (PRTA2/PINM2 for the flow pin), the
// mode word from TQ0, the pace in milliseconds from TQ1 and the flow
// time-out count from TQ2, and return with the carry clear when the
// time-out ran out. Raw items call the send routine with the byte in W0;
// formatted items go through the byte sender on the routine's channel.
// Every call is followed by the time-out test when a time-out is given.
#include <string>

#include "compiler/commands/output_items.h"
#include "compiler/commands/serial_input.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

const TSoftSerialRoutine SeroutRoutines[] = {
    {0, 0, "__serout_", {"__SYSCOM_SEROUT_REQ_", nullptr}, &TLibraryRequests::serout, SeroutChannel},
    {1, 0, "__serout_flow_", {"__SYSCOM_SEROUT_F_REQ_", "__SYSCOM_SEROUT_REQ_"}, &TLibraryRequests::serout_flow,
     SeroutFlowChannel},
    {1, 1, "__serout_flow_timeout_", {"__SYSCOM_SEROUT_FT_REQ_", "__SYSCOM_SEROUT_REQ_"},
     &TLibraryRequests::serout_flow_timeout, SeroutFlowTimeoutChannel},
};

// The single items in front of the bracket, each followed by a comma: 1 is
// a pace, 2 a time-out and its label, 3 all three. -1 after the report of
// an item without its comma. The scan position is left where it was.
int Count_Options()
{
    const uint32_t start = Column;
    int count = 0;
    for (int k = 0; k < 3; ++k) {
        Read_Dotted_Item();
        if (ItemText.empty()) break;
        if (Next_Char() != ',') {
            Column = start;
            Report_Error_Pass3(msgCommaMissing);
            return -1;
        }
        ++Column;
        ++count;
    }
    Column = start;
    return count;
}

void Load_Zero_Pace()
{
    Declare_System_Var("TQ1");
    Load_Word_Constant("0", "TQ1");
}

} // namespace

void Compile_Serout()
{
    OutputChannelSelected = 0;
    Emit_Statement_Marker();
    Request_Library_Routine("__SYSCOM_SEROUT_HELPERS_REQ_");
    Request_Library_Routine("__SYSCOM_SERIAL_HELPERS_REQ_");
    Declare_System_Var("__OSM");
    Declare_System_Var("PRTA1");
    Declare_System_Var("PINM1");
    uint8_t flowPinGiven = 0;
    if (!Read_Serial_Pins_And_Mode(flowPinGiven)) return;

    TOutputTarget t;
    if (Next_Char() == '[') {
        Load_Zero_Pace();
        ++Column;
    } else {
        const int options = Count_Options();
        if (options < 0) return;
        if (options == 1 || options == 3) {
            Declare_System_Var("TQ1");
            if (!Load_Operand(tcWord, "TQ1", 0) || !Expect_Comma()) return;
        } else if (options == 2) {
            Load_Zero_Pace();
        }
        if (options >= 2) {
            t.BranchFlag = 1;
            Declare_System_Var("TQ2");
            if (flowPinGiven == 0) {
                Report_Error_Pass3_Text(msgOwnText, "Timeout can only be used in conjunction with a Flow Control pin");
                return;
            }
            if (!Load_Operand(tcWord, "TQ2", 0) || !Expect_Comma()) return;
            Read_Item();
            const std::string label = ItemText;
            if (!Check_Label_Exists(1, label, ItemOriginalCase)) return;
            t.Label = Resolve_Label_Name(label);
            if (!Expect_Comma()) return;
        }
        if (!Expect_Open_Square()) return;
    }

    const TSoftSerialRoutine& row = Request_Soft_Serial_Routine(SeroutRoutines, flowPinGiven, t.BranchFlag);
    t.Routine = row.Routine;
    t.Channel = row.Code;
    t.CodeStringFrom = 6;
    t.LoadEachCharacter = 1;
    t.WordFunctions = 1;
    t.MacroMessage = msgMacroNotHere;
    t.StringPointer = "WREG2";
    t.StringByteLoad = "Mov.b [W2++],W0";
    t.StrArraysOnly = 1;
    // What the send routine reads stays the statement's across the calls
    // of its items.
    CallKeptVariables = {"__OSM", "PRTA1", "PINM1", "TQ0", "TQ1"};
    if (flowPinGiven != 0) CallKeptVariables.insert(CallKeptVariables.end(), {"PRTA2", "PINM2"});
    if (t.BranchFlag == 1) CallKeptVariables.push_back("TQ2");
    Compile_Bracketed_Items([&] { return Compile_Output_Item(t); });
    CallKeptVariables.clear();
}
