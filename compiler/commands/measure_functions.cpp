// PulsIn, RCIn, Pot, Counter and Adin: statements and functions that call a
// measuring routine and store its result from W0.
#include <string>

#include "compiler/arrays/array_elements.h"
#include "compiler/arrays/element_loads.h"
#include "compiler/commands/function_frame.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/peripheral_commands.h"
#include "compiler/commands/port_pin_operand.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// What the four pin members differ in.
struct TMeasureMember {
    // Request is passed to Request_Library_Routine before any operand is read; Byte is the
    // matching flag, set to 1 once the pin operand has been accepted.
    const char* Request;
    uint8_t TLibraryRequests::*Byte;
    const char* Routine;
    bool StateOperand;            // PulsIn, RCIn: a HIGH/LOW/constant state; else a value
    const char* ArgumentRegister; // where the state or value goes
    // Read_State alone uses this text and ConstantText, so members with StateOperand false leave
    // both empty.
    const char* ExpressionText;   // the state's messages
    const char* ConstantText;
    TResultWidth Width;
};

constexpr TMeasureMember PulsInMember{"__SYSCOM_PULSEIN_REQ_", &TLibraryRequests::pulsein, "__pulsein_", true, "WREG2",
                                      "Expressions cannot be used for State value",
                                      "Must be an integer constant for the State", rwWord};
constexpr TMeasureMember RCInMember{"__SYSCOM_RCIN_REQ_", &TLibraryRequests::rcin, "__rcin_", true, "WREG0",
                                    "Expressions cannot be used for the State value",
                                    "Must be a Constant value for the State", rwWord};
constexpr TMeasureMember PotMember{"__SYSCOM_POT_REQ_", &TLibraryRequests::pot, "__pot_", false, "WREG0", "", "",
                                   rwByte};
constexpr TMeasureMember CounterMember{"__SYSCOM_COUNTER_REQ_", &TLibraryRequests::counter, "__counter_", false,
                                       "WREG2", "", "", rwWord};

// HIGH, LOW or an integer constant: 1 or 0 as text; empty after a report.
std::string Read_State(const TMeasureMember& m)
{
    // Peeking leaves the scan position alone, so an ordinary operand can still be counted and read
    // from its start further down.
    Peek_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3(msgItemMissing);
        return "";
    }
    if (ItemText == "HIGH" || ItemText == "LOW") {
        // The word is compared before Read_Item moves on, because ItemText is shared scanner state
        // that the read may replace.
        const bool high = ItemText == "HIGH";
        Read_Item();
        return high ? "1" : "0";
    }
    // The state becomes a literal in the emitted code, so it has to be known while compiling; more
    // than one operand means a computed value and is refused.
    if (Count_Operands() > 1) {
        Report_Error_Pass3_Text(msgOwnText, m.ExpressionText);
        return "";
    }
    if (!Read_Operand_Item(Read_Item)) return "";
    if (CurrentOperand.TypeCode != tcIntConst) {
        Report_Error_Pass3_Text(msgOwnText, m.ConstantText);
        return "";
    }
    // Any nonzero constant counts as high: 5 gives "1" and 0 gives "0". A valid state is therefore
    // never empty text, which leaves the empty string free to mean that an error was reported.
    return Text_To_Value(CurrentOperand.AsmText) != 0 ? "1" : "0";
}

// The function form's arguments may stand in parentheses.
bool Open_Arguments(uint8_t functionFlag) { return functionFlag == 1 && Skip_Open_Paren(); }

// Asks for the closing parenthesis only if Open_Arguments consumed an opening one. With opened
// false it succeeds without touching the scan position, so the statement form and a function
// written without parentheses both pass.
bool Close_Arguments(bool opened)
{
    if (opened && !Skip_Close_Paren()) {
        Report_Error_Pass3_Text(msgOwnText, "Closing parenthasis missing");
        return false;
    }
    return true;
}

// Shared generator behind the four pin members. Operands are taken in source order, pin first and
// then state or value, and the call is emitted after both are loaded. A failing step returns at
// once, so a faulty statement gets neither the call nor the store.
void Compile_Measure(const TMeasureMember& m, uint8_t functionFlag, int32_t destinationType,
                     const std::string& destination, uint8_t bit)
{
    Request_Library_Routine(m.Request);
    Emit_Statement_Marker();
    Declare_System_Var("PRTA1");
    Declare_System_Var("PINM1");
    const bool opened = Open_Arguments(functionFlag);
    TPinOperandRules rules;
    rules.PortBitOnly = PortBitOnlyText;
    if (!Read_Port_Pin_Operand(rules)) return;
    LibraryRequests.*m.Byte = 1;
    if (!Expect_Comma()) return;
    if (m.StateOperand) {
        // Empty text means Read_State has already reported the problem, so nothing more is said
        // here. LOW comes back as "0", which is not empty and goes on to the load.
        const std::string state = Read_State(m);
        if (state.empty()) return;
        Load_Word_Constant(state, m.ArgumentRegister);
    } else if (!Load_Operand(tcWord, m.ArgumentRegister, 0)) {
        return;
    }
    // Checked before the call is written, so an unclosed argument list produces no call.
    if (!Close_Arguments(opened)) return;
    Emit_Call(m.Routine);
    // With an empty destination the call is still made, but its result is left in W0 and not
    // stored.
    if (!destination.empty()) Store_Function_Result(m.Width, destinationType, destination, bit);
}

// Adin's channel into the low byte of W0.
void Load_Adin_Channel()
{
    // The channel takes one of three routes: a macro name is refused, an expression is computed as
    // a byte straight into W0, and a single operand is looked up and loaded according to its type.
    Peek_Item();
    if (!ItemText.empty() && Is_Macro_Name(0, ItemText)) {
        Report_Error_Pass3_Text(msgMacroNotHere, ItemText);
        return;
    }
    if (Count_Operands() > 1) {
        Compile_Expression(tcByte, "WREG0", 0);
        return;
    }
    std::string item;
    // The lookup fills CurrentOperand, which the type test and the load below depend on.
    if (!Read_Looked_Up_Item(item)) return;
    if (CurrentOperand.TypeCode == tcQuotedString)
        Report_Error_Pass3(msgQuotedStringNotHere);
    else if (!Load_Value_Operand(CurrentOperand, false, "WREG0"))
        Report_Error_Pass3_Text(msgUnsupportedType, item);
}

// The statement form's destination: a variable, or an array element
// written from W0.
void Store_Adin_Statement_Result()
{
    std::string item;
    if (!Read_Looked_Up_Item(item)) return;
    // A copy is taken because CurrentOperand is shared by the whole compiler and may change while
    // the store is generated.
    const TOperand o = CurrentOperand;
    switch (o.TypeCode) {
    // The source type is tcWord for all four array kinds, since it describes the result in W0 and
    // not the element. The writers get no array name here; they work from the shared state left by
    // the lookup.
    case tcByteArray: Write_Byte_Array_Element(tcWord, "WREG0", 0); return;
    case tcWordArray: Write_Word_Array_Element(tcWord, "WREG0", 0); return;
    case tcDwordArray: Write_Dword_Array_Element(tcWord, "WREG0", 0); return;
    case tcFloatArray: Write_Float_Array_Element(0, tcWord, "WREG0", 0); return;
    case tcByte:
    case tcWord:
    case tcDword:
    case tcBit:
    case tcFloat:
    case tcDouble:
        Store_Function_Result(rwWord, o.TypeCode, o.AsmText, static_cast<uint8_t>(o.BitOrLength), false);
        return;
    // Constants, Strings and other kinds that cannot receive the number end up here.
    default: Report_Error_Pass3_Text(msgUnsupportedType, item); return;
    }
}

}  // namespace

void Compile_PulsIn(uint8_t functionFlag, int32_t destinationType, const std::string& destination, uint8_t bit)
{
    Compile_Measure(PulsInMember, functionFlag, destinationType, destination, bit);
}

void Compile_RCIn(uint8_t functionFlag, int32_t destinationType, const std::string& destination, uint8_t bit)
{
    Compile_Measure(RCInMember, functionFlag, destinationType, destination, bit);
}

void Compile_Pot(uint8_t functionFlag, int32_t destinationType, const std::string& destination, uint8_t bit)
{
    Compile_Measure(PotMember, functionFlag, destinationType, destination, bit);
}

void Compile_Counter(uint8_t functionFlag, int32_t destinationType, const std::string& destination, uint8_t bit)
{
    Compile_Measure(CounterMember, functionFlag, destinationType, destination, bit);
}

bool Adc_Present()
{
    // Disabling the ADIN library lifts this test alone; DeviceInfo.ADC must still be nonzero
    // below.
    if (!Library_Disabled(&TLibraryDisables::ADIN) && Is_Var_Name("ADCON")) {
        Report_Error_Pass3_Text(msgOwnText, "Device is not suitable for the Adin command because it lacks an AD1CON1 SFR");
        return false;
    }
    if (DeviceInfo.ADC != 0) return true;
    Report_Error_Pass3_Text(msgNotOnDevice, "ADC");
    return false;
}

void Compile_Adin(uint8_t functionFlag, int32_t destinationType, const std::string& destination, uint8_t bit)
{
    if (!Adc_Present()) return;
    // Reading the channel and destination overwrites CurrentOperand, while a caller in the middle
    // of an expression may still need its type. Each exit after this point puts TypeCode back; the
    // other fields are not restored.
    const uint8_t savedType = CurrentOperand.TypeCode;
    Request_Library_Routine("__SYSCOM_ADIN_REQ_");
    Emit_Statement_Marker();
    LibraryRequests.read_adc = 1;
    const bool opened = Open_Arguments(functionFlag);
    Load_Adin_Channel();
    if (!Close_Arguments(opened)) {
        CurrentOperand.TypeCode = savedType;
        return;
    }
    Emit_Call("__read_adc_");
    // The statement form names its destination after the channel, so the comma and destination are
    // read once the call has been emitted, and any element index code lands behind the call. The
    // function form already has its destination from the caller.
    if (functionFlag == 0) {
        if (Expect_Comma()) Store_Adin_Statement_Result();
    } else {
        Store_Function_Result(rwWord, destinationType, destination, bit);
    }
    CurrentOperand.TypeCode = savedType;
}
