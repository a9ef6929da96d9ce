/*
 * Reads one pin operand and writes the code that prepares it for a pin routine.
 * Read_Single_Operand lets through one plain item and leaves it in CurrentOperand;
 * Read_Port_Pin_Operand then sorts it by type. A port bit is known now and can be loaded at once,
 * while any other accepted value becomes a byte in WREG0 for a mask routine at run time. The rules
 * decide which kinds are allowed and which of two routine sets is used.
 */
#include "compiler/commands/port_pin_operand.h"

#include <string>

#include "compiler/arrays/element_loads.h"
#include "compiler/commands/macro_names.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/pointer_pins.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/port_names.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

// The tests run before the item is read, so macros, expressions and (with refuseKeyword 1)
// keywords are refused first. An empty item skips the name tests and is left to
// Read_Looked_Up_Item.
bool Read_Single_Operand(uint8_t refuseKeyword, std::string& item)
{
    Peek_Item();
    if (!ItemText.empty() && Is_Macro_Name(0, ItemText)) {
        Report_Error_Pass3_Text(msgMacroNotHere, ItemText);
        return false;
    }
    if (refuseKeyword == 1 && !ItemText.empty() && Lookup_Keyword(ItemText) != -1) {
        Report_Error_Pass3(msgInlineNotHere);
        return false;
    }
    if (Count_Operands() > 1) {
        Report_Error_Pass3(msgExpressionNotHere);
        return false;
    }
    return Read_Looked_Up_Item(item);
}

bool Read_Port_Pin_Operand(const TPinOperandRules& rules)
{
    TOperand pin;
    return Read_Port_Pin_Operand(rules, pin);
}

bool Read_Port_Pin_Operand(const TPinOperandRules& rules, TOperand& pin)
{
    std::string item;
    if (!Read_Single_Operand(0, item)) return false;
    const TOperand o = CurrentOperand;
    pin = o;
    switch (o.TypeCode) {
    // Every array kind is refused: a dword or float array would load nothing.
    case tcByteArray:
    case tcWordArray:
    case tcDwordArray:
    case tcFloatArray:
    case tcString:
    case tcQuotedString: Report_Error_Pass3(msgArrayAsPin); return false;
    case tcLabel:
        if (rules.LabelMessage == msgUnsupportedType)
            Report_Error_Pass3_Text(msgUnsupportedType, item);
        else
            Report_Error_Pass3(rules.LabelMessage);
        return false;
    default: break;
    }
    // With PortBitOnly set, NotBitMessage21 only chooses the message for an operand that is no
    // bit; a bit outside a port or latch gets the PortBitOnly text either way. The value loads
    // further down are then never reached.
    if (rules.PortBitOnly != nullptr && rules.NotBitMessage21 && o.TypeCode != tcBit) {
        Report_Error_Pass3_Text(msgUnsupportedType, item);
        return false;
    }
    if (rules.PortBitOnly != nullptr && (o.TypeCode != tcBit || !Is_Port_Or_Lat_Name(o.AsmText))) {
        Report_Error_Pass3_Text(msgOwnText, rules.PortBitOnly);
        return false;
    }
    if (o.TypeCode == tcBit) {
        // Without LoadNow nothing is written for a bit, and the caller works from pin; the value
        // loads below do not look at LoadNow.
        if (!rules.LoadNow) return true;
        (rules.Set == 1 ? Load_Pin_Registers_1 : Load_Pin_Registers_2)(o.AsmText, static_cast<int32_t>(o.BitOrLength));
        return true;
    }
    switch (o.TypeCode) {
    case tcByte: Move_Byte_To_Byte(o.AsmText, "WREG0"); break;
    case tcWord: Move_Byte_Indirect(o.AsmText, "WREG0"); break;
    case tcDword: Move_Dword_To_Byte(o.AsmText, "WREG0"); break;
    case tcIntConst: Load_Byte_Constant(o.AsmText, "WREG0"); break;
    case tcFloatConst: Load_Byte_Value(o.AsmText, "WREG0"); break;
    case tcFloat: Convert_Float_To_Byte(o.AsmText, "WREG0"); break;
    case tcDouble: Convert_Double_To_Byte(o.AsmText, "WREG0"); break;
    default: Report_Error_Pass3_Text(msgUnsupportedType, item); return false;
    }
    // Both routines follow the same load of WREG0; any Set other than 1 selects the second.
    if (rules.Set == 1) {
        LibraryRequests.port_pin__mask_creator1 = 1;
        Emit_Call("__port_pin__mask_creator1");
    } else {
        LibraryRequests.port_pin__mask_creator2 = 1;
        Emit_Call("__port_pin__mask_creator2");
    }
    return true;
}
