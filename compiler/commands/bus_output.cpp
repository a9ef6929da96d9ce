// Busout, I2Cout and Hbusout: one generator skeleton with a row per
// statement. A control byte, an optional address and a bracketed item list,
// or a single byte or a Str item into an open transfer; formatted items go
// through the output item engine on the family's channel.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/assign/string_functions.h"
#include "compiler/commands/bus_commands.h"
#include "compiler/commands/bus_frame.h"
#include "compiler/commands/function_frame.h"
#include "compiler/commands/output_items.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/text/globals.h"

namespace {

struct TBusOutput {
    const TBusFamily& F;
    std::vector<const char*> Requests;
    std::vector<const char*> SystemVars;
    std::vector<TLibraryRequestByte> RequestBytes;
    const char* ShortRequest;               // nullptr: none
    TLibraryRequestByte ShortRequestByte;   // nullptr: none
    const char* ModifierText;
};

const TBusOutput BusoutRow{BusFamily,
                           {"__SYSCOM_BUSOUT_REQ_", "__SYSCOM_BUSHELPERS_REQ_"},
                           {"__OSM", "BPF", "GPR"},
                           {&TLibraryRequests::busout__with_stop},
                           "__SYSCOM_BUSOUT_NOSTART_REQ_",
                           &TLibraryRequests::busout__with_no_start,
                           "Cannot use a Modifier with single Busout command"};
const TBusOutput I2CoutRow{I2cFamily,
                           {"__SYSCOM_I2COUT_REQ_", "__SYSCOM_I2CHELPERS_REQ_"},
                           {"BPF", "GPR", "PRTA1", "PRTA2", "PINM1", "PINM2"},
                           {&TLibraryRequests::i2cout__with_stop},
                           "__SYSCOM_I2COUT_NOSTART_REQ_",
                           &TLibraryRequests::i2cout__with_no_start,
                           "Cannot use a Modifier with single Busout command"};
const TBusOutput HbusoutRow{HbusFamily,
                            {"__SYSCOM_HBUSOUT_REQ_", "__SYSCOM_HBUSIN_REQ_", "__SYSCOM_HBUSHELPERS_REQ_"},
                            {"__OSM", "BPF", "TQ4"},
                            {&TLibraryRequests::hbusx__wait_for_idle, &TLibraryRequests::hbusout__with_no_start,
                             &TLibraryRequests::hbus_init},
                            nullptr,
                            nullptr,
                            "Cannot use a Modifier with single Hbusout command"};

constexpr std::string_view RefusedWords[] = {"INVERSE", "XOR",  "OR",   "FONT",     "INK",
                                             "PAPER",   "STR$", "TRIM", "TRIMLEFT", "TRIMRIGHT"};

void Short_Form_Requests(const TBusOutput& row)
{
    if (row.ShortRequest != nullptr) Request_Library_Routine(row.ShortRequest);
    if (row.ShortRequestByte != nullptr) LibraryRequests.*row.ShortRequestByte = 1;
}

// The stop routine after an item that is not raw, when it ends the list.
// The run-time-pin family's stop works on the pins in W8 to W11, which its
// send routines load at every call but a number item leaves holding its
// digit count (and an item that sends nothing never loads): they are loaded
// for the stop here.
bool Stop_If_Last(const TBusFamily& f, bool compiled)
{
    if (!compiled || Next_Char() != ']') return compiled;
    if (f.Pins) {
        Emit_Instruction("Mov.w PRTA1,W8");
        Emit_Instruction("Mov.w PINM1,W9");
        Emit_Instruction("Mov.w PRTA2,W10");
        Emit_Instruction("Mov.w PINM2,W11");
    }
    Emit_Call(f.Stop);
    return compiled;
}

// True in the item list of the peripheral's statement with no address: the
// routines hold the control byte in W5 until the first byte goes out.
bool BusControlPending = false;

// Before an item that goes through the output channel: while no byte has
// gone out (BPF bit 7 clear), the pending control byte goes out now, after
// a start, as a byte of a transfer taken as addressed. A number routine or
// the loads of its operand may change W5 before the item's first character
// reaches the bus routine.
void Send_Pending_Control(const TBusFamily& f)
{
    if (!BusControlPending) return;
    Emit_Instruction("Btsc.b BPF,#7");
    Emit_Bra("1f");
    Emit_Call("_hbusx__send_start");
    Emit_Instruction("Mov.w W5,W0");
    Emit_Call(f.NoStart);
    Emit_Label("1");
}

// The first item of a list without an address, written from `mark` on: when
// its code writes W5 before the item's first byte reaches a routine (a 32-bit
// division, a procedure, an index), the pending control byte goes out first,
// at the mark, while W5 still holds it.
void Keep_Pending_Control(const TBusFamily& f, size_t mark)
{
    if (PassNumber != 4 || mark > AsmLines.size()) return;
    size_t end = mark;
    while (end < AsmLines.size() && !Calls_Peripheral_Routine(AsmLines[end])) ++end;
    const std::vector<std::string> before(AsmLines.begin() + static_cast<std::ptrdiff_t>(mark),
                                          AsmLines.begin() + static_cast<std::ptrdiff_t>(end));
    if (!Lines_Write_Register(before, 1u << 5)) return;
    const size_t item = AsmLines.size();
    Send_Pending_Control(f);
    std::rotate(AsmLines.begin() + static_cast<std::ptrdiff_t>(mark),
                AsmLines.begin() + static_cast<std::ptrdiff_t>(item), AsmLines.end());
}

// A String variable: its characters up to the zero byte.
void Send_String_Variable(const TBusFamily& f, const std::string& text)
{
    const bool keepW1 = f.Register == nullptr;   // the run-time-pin routines change W1
    Load_Immediate_To_Word(text, "WREG1");
    Emit_Label("1");
    Emit_Instruction("Mov.b [W1++],W0");
    Emit_Instruction("Cp0.b W0");
    Emit_Bra_Z("2f");
    if (keepW1) Emit_Instruction("Push W1");
    Emit_Call(f.Send);
    if (keepW1) Emit_Instruction("Pop W1");
    Emit_Bra("1b");
    Emit_Label("2");
    Stop_If_Last(f, true);
}

// One raw item: false after an error that ends the list.
bool Send_Raw_Item(const TBusFamily& f)
{
    if (Argument_Form(true) != afOperand) {
        Send_Wide_Or_Word_Expression(f, true, false);
        return true;
    }
    const char sign = Read_Value_Sign();
    if (!Resolve_Output_Operand()) return false;
    const std::string item = ItemText;
    const TOperand o = CurrentOperand;
    if (Sign_Before_Text(sign, o)) return true;
    if (o.TypeCode == tcQuotedString) {
        for (size_t k = 0; k < o.AsmText.size(); ++k) {
            Load_Byte_Constant_To_W0(std::to_string(static_cast<unsigned char>(o.AsmText[k])));
            Emit_Call(k + 1 == o.AsmText.size() ? Final_Send(f, true) : f.Send);
        }
        return true;
    }
    if (o.TypeCode == tcString && Next_Char() != '[') {
        Send_String_Variable(f, o.AsmText);
        return true;
    }
    if (!Send_Operand_Bytes(f, o, true, sign)) Report_Error_Pass3_Text(msgUnsupportedType, item);
    return true;
}

bool Send_Bus_Item(const TBusFamily& f)
{
    const char first = Next_Char();
    if (first == '@' || first == '#') {
        Send_Pending_Control(f);
        Select_Output_Channel(f.Channel);
        ++Column;
        return Stop_If_Last(f, Output_Number_Item(0, "", f.Channel));
    }
    Peek_Item();
    const std::string word = Item_Word();
    for (std::string_view refused : RefusedWords) {
        if (!Is_Keyword_Of(word, refused)) continue;
        Read_Item();
        Report_Error_Pass3_Text(msgOwnText, ItemOriginalCase + " is an unsupported modifier with this command");
        return false;
    }
    if (word == "STR") {
        Read_Item();
        std::string array;
        uint32_t count = 0;
        if (!Read_Str_Array(array, count)) return false;
        Output_Str_Loop(0, array, f.Send, "WREG0", 0, count);
        return Stop_If_Last(f, true);
    }
    if (word == "REP" || word == "LEFT$" || word == "RIGHT$" || word == "MID$" || Is_Output_Modifier(word))
        Send_Pending_Control(f);
    bool handled = false;
    const bool result = Output_Modifier_Item(f.Channel, word, handled);
    if (handled) return Stop_If_Last(f, result);
    if (word == "REP") {
        Select_Output_Channel(f.Channel);
        return Stop_If_Last(f, Output_Rep_Item(0, "", f.Channel));
    }
    if (word == "LEFT$" || word == "RIGHT$" || word == "MID$") {
        Read_Item();
        Select_Output_Channel(f.Channel);
        const bool sliced = word == "LEFT$"    ? Compile_Left_String(1)
                            : word == "RIGHT$" ? Compile_Right_String(1)
                                               : Compile_Mid_String(1);
        return Stop_If_Last(f, sliced);
    }
    return Send_Raw_Item(f);
}

void Compile_Bus_Output(const TBusOutput& row)
{
    const TBusFamily& f = row.F;
    OutputChannelSelected = 0;
    if (!Bus_Device_Check(f, "Device does not contain an I2C peripheral")) return;
    for (const char* r : row.Requests) Request_Library_Routine(r);
    Emit_Statement_Marker();
    for (const char* v : row.SystemVars) Declare_System_Var(v);
    for (TLibraryRequestByte b : row.RequestBytes) LibraryRequests.*b = 1;
    if (f.Pins && !Read_Bus_Pins(true)) return;
    if (!f.Peripheral && Next_Char() == '(') ++Column;
    if (At_Str_Word()) {
        Short_Form_Requests(row);
        Read_Item();
        std::string array;
        uint32_t count = 0;
        if (!Read_Str_Array(array, count)) return;
        Output_Str_Loop(0, array, f.NoStart, "WREG0", 0, count);
        return;
    }
    if (!Refuse_Comma_Form(row.ModifierText)) return;
    if (!Load_Operand(tcByte, "WREG0", 0)) return;
    if (Next_Char() == ')') ++Column;
    if (Next_Char() != ',') {
        Short_Form_Requests(row);
        Emit_Call(f.NoStart);
        return;
    }
    Call_Control_Send(f);
    if (!Expect_Comma()) return;
    const bool addressed = Next_Char() != '[';
    if (addressed) {
        if (!Send_Bus_Address(f, false, false, f.Peripheral)) return;
        if (!Expect_Comma()) return;
    }
    if (!Expect_Open_Square()) return;
    BusControlPending = f.Peripheral && !addressed;
    bool first = true;
    Bus_Item_List([&f, &first] {
        const size_t mark = AsmLines.size();
        const bool sent = Send_Bus_Item(f);
        if (first && BusControlPending) Keep_Pending_Control(f, mark);
        first = false;
        return sent;
    });
    BusControlPending = false;
}

} // namespace

void Compile_Busout() { Compile_Bus_Output(BusoutRow); }
void Compile_I2Cout() { Compile_Bus_Output(I2CoutRow); }
void Compile_Hbusout() { Compile_Bus_Output(HbusoutRow); }
