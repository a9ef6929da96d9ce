// PulsOut, PWM, HPWM and Servo.
#include <string>
#include <vector>

#include "compiler/arrays/array_elements.h"
#include "compiler/arrays/element_loads.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/output_items.h"
#include "compiler/commands/peripheral_commands.h"
#include "compiler/commands/port_pin_operand.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/pointer_pins.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/port_names.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// Compiles the PulsOut, PWM, HPWM and Servo statements into operand loads for W registers and a
// call to a runtime routine. Each compile function reads its operands in source order from the
// shared scan position, raises its library requests, writes the call and then checks the rest of
// the statement. PulsOut and PWM take their pin through the port pin reader, HPWM works on
// channels that are checked against the device first, and Servo writes its port bit directly
// around a delay call. CurrentOperand, ItemText and Column are shared with every reader, so values
// needed later are copied before the next item is read.
void Start_Pin_Routine(const char* request)
{
    Request_Library_Routine(request);
    Emit_Statement_Marker();
    Declare_System_Var("PRTA1");
    Declare_System_Var("PINM1");
}

// One HPWM operand: false ends the statement.
bool Load_Hpwm_Operand(bool wordLoad, const std::string& reg)
{
    // The item is only peeked at, so an accepted operand is still unread for the expression
    // compiler or the item reader below.
    Peek_Item();
    const std::string peeked = ItemText;
    if (!peeked.empty() && Is_Macro_Name(0, peeked)) {
        Report_Error_Pass3_Text(msgMacroNotHere, peeked);
        return false;
    }
    if (!peeked.empty() && !QuotedStringRead && Lookup_Keyword(peeked) >= 0) {
        Report_Error_Pass3(msgInlineNotHere);
        return false;
    }
    // With more than one operand the whole expression is compiled straight into the target
    // register, at word or byte width as the caller asks.
    if (Count_Operands() > 1) {
        Compile_Expression(wordLoad ? tcWord : tcByte, reg, 0);
        return !LineHasError;
    }
    std::string item;
    if (!Read_Looked_Up_Item(item)) return false;
    // Returns true even after this report: only a failed read, a refused name or an expression
    // error returns false here.
    if (!Load_Value_Operand(CurrentOperand, wordLoad, reg)) Report_Error_Pass3_Text(msgUnsupportedType, item);
    return true;
}

}  // namespace

// Writes the load of an operand that is already looked up into reg, at word or byte width. False
// means the type has no loader here and nothing was written; the report is left to the caller,
// which still has the item's text. For an array the scan must stand at the bracket, because the
// element readers take the index from there.
bool Load_Value_Operand(const TOperand& o, bool wordLoad, const std::string& reg)
{
    const int32_t elementType = wordLoad ? tcWord : tcByte;
    const bool element = Next_Char() == '[';
    switch (o.TypeCode) {
    case tcIntConst: (wordLoad ? Load_Word_Constant : Load_Byte_Constant)(o.AsmText, reg); return true;
    case tcFloatConst: (wordLoad ? Load_Word_Value : Load_Byte_Value)(o.AsmText, reg); return true;
    case tcByteArray:
    case tcWordArray:
    case tcDwordArray:
    case tcFloatArray:
        // A whole array holds no value.
        if (!element) return false;
        if (o.TypeCode == tcByteArray) Read_Byte_Array_Element(elementType, reg, 0);
        if (o.TypeCode == tcWordArray) Read_Word_Array_Element(elementType, reg, 0);
        if (o.TypeCode == tcDwordArray) Read_Dword_Array_Element(elementType, reg, 0);
        if (o.TypeCode == tcFloatArray) Read_Float_Array_Element(0, elementType, reg, 0);
        return true;
    case tcByte: (wordLoad ? Move_Byte_To_Word : Move_Byte_To_Byte)(o.AsmText, reg); return true;
    case tcWord: (wordLoad ? Move_Word_To_Word : Move_Byte_Indirect)(o.AsmText, reg); return true;
    case tcDword: (wordLoad ? Move_Dword_To_Word : Move_Dword_To_Byte)(o.AsmText, reg); return true;
    case tcFloat: (wordLoad ? Convert_Float_To_Word : Convert_Float_To_Byte)(o.AsmText, reg); return true;
    case tcDouble: (wordLoad ? Convert_Double_To_Word : Convert_Double_To_Byte)(o.AsmText, reg); return true;
    case tcBit:
        (wordLoad ? Move_Bit_To_Word : Move_Bit_To_Byte)(o.AsmText, static_cast<uint8_t>(o.BitOrLength), reg);
        return true;
    default: return false;
    }
}

void Compile_PulsOut()
{
    // The routine request, the statement marker and the two pin variables come before the pin is
    // read, since the pin's loads are written during that read.
    Start_Pin_Routine("__SYSCOM_PULSEOUT_REQ_");
    TPinOperandRules rules;
    rules.PortBitOnly = PortBitOnlyText;
    TOperand pin;
    // LoadNow keeps its default of true, so the pin's registers are loaded here, before the pulse
    // length goes to W2.
    if (!Read_Port_Pin_Operand(rules, pin)) return;
    LibraryRequests.pulseout = 1;
    if (!Expect_Comma() || !Load_Operand(tcWord, "WREG2", 0)) return;
    // The initial state is optional. Its latch write lands after the operand loads and before the
    // call, so the pin already has that level when the routine starts.
    if (Next_Char() == ',') {
        ++Column;
        Read_Item();
        if (ItemText.empty()) {
            Report_Error_Pass3_Text(msgOwnText, "Initial state condition missing");
            return;
        }
        if (ItemText == "HIGH" || ItemText == "LOW")
            Load_Bit_Constant(ItemText == "HIGH" ? "0" : "1", Lat_Name_Of(pin.AsmText), static_cast<uint8_t>(pin.BitOrLength));
        else
            Report_Error_Pass3_Text(msgOwnText, "Invalid initial state condition. High or Low only");
    }
    Emit_Call("__pulseout_");
    Check_Statement_Rest();
}

void Compile_PWM()
{
    Start_Pin_Routine("__SYSCOM_PWM_REQ_");
    TPinOperandRules rules;
    rules.PortBitOnly = PortBitOnlyText;
    rules.NotBitMessage21 = true;
    // The port bit is only resolved by the read below. Its registers are loaded after the duty and
    // cycle code, directly before the call, so that code cannot disturb them.
    rules.LoadNow = false;
    TOperand pin;
    if (!Read_Port_Pin_Operand(rules, pin)) return;
    const std::string port = Port_Name_Of(pin.AsmText);
    LibraryRequests.pwm = 1;
    // The duty in W3 kept across the code of the number of cycles.
    const std::vector<std::string> registers = {"WREG3", "WREG2"};
    if (!Load_Kept_Arguments(registers, true, [&](size_t k) { return Load_Operand(tcWord, registers[k], 0); })) return;
    // Uses the port name and bit saved from the pin operand; CurrentOperand by now describes a
    // later operand.
    Load_Pin_Registers_1(port, static_cast<int32_t>(pin.BitOrLength));
    Emit_Call("__pwm_");
    Check_Statement_Rest();
}

// Refuses HPWM on a device with no PWM peripheral, or with none of the output compare registers
// the command can drive. Each failure has its own message, and false means it is already reported.
bool Hpwm_Present()
{
    if (DeviceInfo.HPWM == 0) {
        Report_Error_Pass3_Text(msgOwnText, "Device does not contain a PWM peripheral");
        return false;
    }
    // The older channels' OCxCON or the newer ones' OCxCON1.
    bool channel = false;
    // One match is enough: for n = 3 either OC3CON or OC3CON1 makes the device suitable.
    for (int n = 1; n <= 5; ++n)
        channel = channel || Is_Var_Name("OC" + std::to_string(n) + "CON") || Is_Var_Name("OC" + std::to_string(n) + "CON1");
    if (!channel) {
        Report_Error_Pass3_Text(msgOwnText, "Device is not suitable for the compiler's HPWM command");
        return false;
    }
    return true;
}

namespace {

// Indexed by channel number less one, so the order must follow the channels. The entries are
// member pointers, so each check reads the setting that DeclareSettings holds at that moment.
const TPinSetting TDeclareSettings::* const HpwmPinSettings[] = {
    &TDeclareSettings::CCP1_PIN, &TDeclareSettings::CCP2_PIN, &TDeclareSettings::CCP3_PIN,
    &TDeclareSettings::CCP4_PIN, &TDeclareSettings::CCP5_PIN,
};

// On a device with pin select a channel reaches its pin only when the pin
// is a remappable output: the channel given as a constant, or every channel
// of the device when the channel is known at run time only, is checked.
bool Hpwm_Pins_Reachable()
{
    if (!Device_Has_Pin_Select()) return true;
    // The channel is looked at ahead of its real read. Column is put back afterwards so that the
    // operand loader meets the same text again.
    const uint32_t column = Column;
    Peek_Item();
    // Zero stands for a channel not known at compile time and makes the loop check all channels
    // the device has. A variable or an expression leaves it at zero, while a constant 3 limits the
    // check to channel 3.
    int only = 0;
    if (!ItemText.empty() && Count_Operands() <= 1) {
        Lookup_Operand(0, ItemText);
        if (CurrentOperand.TypeCode == tcIntConst) only = static_cast<int>(Constant_Text_Value(CurrentOperand.AsmText, false));
    }
    Column = column;
    for (int n = 1; n <= 5; ++n) {
        const std::string number = std::to_string(n);
        if ((only != 0 && n != only) || (!Is_Var_Name("OC" + number + "CON") && !Is_Var_Name("OC" + number + "CON1")))
            continue;
        const TPinSetting& pin = DeclareSettings.*HpwmPinSettings[n - 1];
        TPinSelectField field;
        // Only the success of the lookup counts here; the field it fills is not used.
        if (Pin_Select_Output(pin, field)) continue;
        Report_Error_Pass3_Text(msgOwnText, "CCP" + number + "_PIN " + pin.Port + "." + std::to_string(pin.Pin) +
                                                " is no remappable output of this device: HPWM channel " + number +
                                                " cannot reach it");
        return false;
    }
    return true;
}

}  // namespace

void Compile_HPWM()
{
    if (!Hpwm_Present()) return;
    Request_Library_Routine("__SYSCOM_HPWM_REQ_");
    Emit_Statement_Marker();
    LibraryRequests.hpwm = 1;
    LibraryRequests.unsigned__divide32 = 1;
    // Must run before the operands are loaded, because it peeks at the channel, which is the first
    // of them.
    if (!Hpwm_Pins_Reachable()) return;
    // The channel in W6 and the duty in W7 are kept across the code of the
    // later operands (a Double's routines use W4 to W7).
    const std::vector<std::string> registers = {"WREG6", "WREG7", "WREG0"};
    // Only the third operand, k = 2, is loaded as a word, into W0; the channel and the duty are
    // byte loads.
    if (!Load_Kept_Arguments(registers, false, [&](size_t k) { return Load_Hpwm_Operand(k == 2, registers[k]); }))
        return;
    Emit_Call("__hpwm_");
    Check_Statement_Rest();
}

void Compile_Servo()
{
    Request_Library_Routine("__SYSCOM_SERVO_REQ_");
    Emit_Statement_Marker();
    LibraryRequests.delay__us = 1;
    if (Refuse_Macro_Name(34) || !Read_Looked_Up_Item()) return;
    if (CurrentOperand.TypeCode != tcBit) {
        Report_Error_Pass3_Text(msgOwnText, "Must be a Port.Bit declaration for the Servo pin");
        return;
    }
    // The register and bit are copied because reading the position below overwrites
    // CurrentOperand.
    const std::string reg = CurrentOperand.AsmText;
    const auto bit = static_cast<uint8_t>(CurrentOperand.BitOrLength);
    if (!Expect_Comma()) return;
    // A cleared TRIS bit makes the pin an output.
    Load_Bit_Constant("0", Tris_Name_Of(reg), bit);
    const std::string lat = Lat_Name_Of(reg);
    if (LineHasError) return;
    // The pulse begins here and lasts until the latch bit is cleared after the delay call.
    Load_Bit_Constant("1", lat, bit);
    Peek_Item();
    if (!ItemText.empty() && Is_Macro_Name(0, ItemText)) {
        Report_Error_Pass3_Text(msgMacroNotHere, ItemText);
        return;
    }
    if (Count_Operands() > 1) {
        Compile_Expression(tcWord, "WREG0", 0);
    } else {
        std::string item;
        if (!Read_Looked_Up_Item(item)) return;
        const TOperand o = CurrentOperand;
        if (o.TypeCode == tcQuotedString) {
            Report_Error_Pass3(msgQuotedStringNotHere);
            return;
        }
        // A float literal is turned into a whole number at compile time and loaded as an integer
        // constant, so it does not take the float path of Load_Value_Operand.
        if (o.TypeCode == tcFloatConst) {
            Load_Word_Constant(std::to_string(Convert_Float_Literal(o.AsmText)), "WREG0");
        } else if (!Load_Value_Operand(o, true, "WREG0")) {
            Report_Error_Pass3_Text(msgUnsupportedType, item);
            return;
        }
    }
    // Catches an error from the expression branch, which does not return by itself.
    if (LineHasError) return;
    Emit_Call("__delay__us_");
    Load_Bit_Constant("0", lat, bit);
    Check_Statement_Rest();
}
