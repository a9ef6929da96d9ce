#include "compiler/commands/port_pin_operand.h"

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
#include "compiler/symbols/variables.h"
#include "compiler/text/port_names.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// A pin number into the low byte of W0; false (21 reported) for a kind
// that holds no number.
bool Load_Pin_Number(const TOperand& o, const std::string& item)
{
    switch (o.TypeCode) {
    case tcByte: Move_Byte_To_Byte(o.AsmText, "WREG0"); return true;
    case tcWord: Move_Byte_Indirect(o.AsmText, "WREG0"); return true;
    case tcDword: Move_Dword_To_Byte(o.AsmText, "WREG0"); return true;
    case tcIntConst: Load_Byte_Constant(o.AsmText, "WREG0"); return true;
    case tcFloatConst: Load_Byte_Value(o.AsmText, "WREG0"); return true;
    case tcFloat: Convert_Float_To_Byte(o.AsmText, "WREG0"); return true;
    case tcDouble: Convert_Double_To_Byte(o.AsmText, "WREG0"); return true;
    default: Report_Error_Pass3_Text(21, item); return false;
    }
}

}  // namespace

void Load_Port_Pin(const TPortPin& pin, uint8_t pair)
{
    (pair == 2 ? Load_Pin_Registers_2 : Load_Pin_Registers_1)(pin.Register, pin.Bit);
}

bool Read_Port_Pin_Operand(const TPortPinRules& rules, TPortPin& pin)
{
    Peek_Item();
    if (!ItemText.empty() && Is_Macro_Name(0, ItemText)) {
        Report_Error_Pass3_Text(34, ItemText);
        return false;
    }
    if (Count_Operands() > 1) {
        Report_Error_Pass3(12);
        return false;
    }
    Read_Dotted_Item();
    const std::string item = ItemText;
    if (item.empty()) {
        Report_Error_Pass3(15);
        return false;
    }
    Lookup_Operand(1, item);
    if (LineHasError) return false;
    const TOperand o = CurrentOperand;
    switch (o.TypeCode) {
    case tcByteArray:
    case tcWordArray:
    case tcDwordArray:
    case tcFloatArray:
    case tcString:
    case tcQuotedString: Report_Error_Pass3(13); return false;
    case tcLabel:
        if (rules.LabelMessage == 13)
            Report_Error_Pass3(13);
        else
            Report_Error_Pass3_Text(rules.LabelMessage, item);
        return false;
    default: break;
    }
    pin.Register = o.AsmText;
    pin.Bit = static_cast<uint8_t>(o.BitOrLength);
    pin.Number = false;
    if (!rules.PinNumbers) {
        if (o.TypeCode != tcBit && rules.NotBitMessage21) {
            Report_Error_Pass3_Text(21, item);
            return false;
        }
        if (o.TypeCode != tcBit || !Is_Port_Or_Lat_Name(o.AsmText)) {
            Report_Error_Pass3_Text(1, "Must be a port.bit combination");
            return false;
        }
    }
    if (o.TypeCode == tcBit) {
        if (rules.LoadNow) Load_Port_Pin(pin, rules.Pair);
        return !LineHasError;
    }
    if (!Load_Pin_Number(o, item)) return false;
    pin.Number = true;
    if (rules.Pair == 2) {
        LibraryRequests.port_pin__mask_creator2 = 1;
        Emit_Call("__port_pin__mask_creator2");
    } else {
        LibraryRequests.port_pin__mask_creator1 = 1;
        Emit_Call("__port_pin__mask_creator1");
    }
    return !LineHasError;
}
