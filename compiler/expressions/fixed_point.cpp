#include "compiler/expressions/fixed_point.h"

#include <cmath>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/macro_names.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/expressions/part_names.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

constexpr int32_t Accumulator = 12;   // the low byte of W0 as a destination

std::string High_Byte(const std::string& name)
{
    Name_High_Byte_1(name);
    return PartNameSlots[0];
}

// The source and the destination at one address: the prefixed writers
// would read the byte they have just cleared.
bool Same_Address(const std::string& source, const std::string& destination)
{
    return Get_Operand_Address(source) == Get_Operand_Address(destination);
}

// A negated or complemented source byte, made in W0 by `make`, into the
// high byte; the source and destination must differ.
void Prefixed_To_Fix8_8(const std::string& source, const std::string& destination,
                        void (*make)(const std::string& source))
{
    if (Same_Address(source, destination)) {
        Report_Error_Pass3(msgSyntaxError);
        return;
    }
    Emit_Clrf(destination);
    make(source);
    Emit_Movwf(High_Byte(destination));
}

// An operand with a prefix: only Byte, Word and Dword variables take one.
// The item as read (ItemText) names a refused one.
void Prefixed_Operand(char prefix, const std::string& destination)
{
    const TOperand op = CurrentOperand;
    const std::string item = ItemText;
    switch (op.TypeCode) {
    case tcByte:
    case tcWord:
    case tcDword:
        if (prefix == '-')
            Negate_To_Fix8_8(op.AsmText, destination);
        else
            Complement_To_Fix8_8(op.AsmText, destination);
        return;
    case tcIntConst:
    case tcFloatConst:
        if (prefix == '-') {
            Load_Fix8_8_Constant("-" + op.AsmText, destination);
        } else if (op.TypeCode == tcIntConst) {
            Load_Fix8_8_Constant(std::to_string(~Text_To_Value(op.AsmText)), destination);
        } else {
            Report_Error_Pass3(msgFloatComplement);
        }
        return;
    default: Report_Error_Pass3_Text(msgUnsupportedType, item); return;
    }
}

// A single operand without a prefix.
void Plain_Operand(const std::string& destination)
{
    const TOperand op = CurrentOperand;
    const std::string item = ItemText;
    switch (op.TypeCode) {
    case tcIntConst:
    case tcFloatConst: Load_Fix8_8_Constant(op.AsmText, destination); return;
    case tcByteArray:
        Read_Byte_Array_Element(Accumulator, "", 0);
        Store_Accumulator_To_Fix8_8(destination);
        return;
    case tcWordArray: {
        const std::string temporary = Declare_Var_Stack_Var(tcWord);
        Read_Word_Array_Element(tcWord, temporary, 0);
        Byte_To_Fix8_8(temporary, destination);
        Release_Var_Stack_Var();
        return;
    }
    case tcByte:
    case tcWord:
    case tcDword: Byte_To_Fix8_8(op.AsmText, destination); return;
    case tcFloat: Float_To_Fix8_8(op.AsmText, destination); return;
    case tcBit: Bit_To_Fix8_8(op.AsmText, static_cast<uint8_t>(op.BitOrLength), destination); return;
    default: Report_Error_Pass3_Text(msgUnsupportedType, item); return;
    }
}

// An expression: a constant one is scaled with its fraction, any other
// contributes the low byte of its value.
void Expression_Operand(const std::string& destination)
{
    if (IntegerConstantExpressionFlag == 1 || FloatConstantExpressionFlag == 1) {
        const long double value = Evaluate_Float_Constant_Expression();
        if (Column > 0) --Column;
        Load_Fix8_8_Constant(Format_Float_Value(value), destination);
        return;
    }
    const std::string temporary = Declare_Var_Stack_Var(tcWord);
    Compile_Expression(tcWord, temporary, 0);
    Byte_To_Fix8_8(temporary, destination);
    Release_Var_Stack_Var();
}

}  // namespace

void Compile_Fix8_8_Conversion(int32_t destinationType, const std::string& destination)
{
    if (destinationType != tcWord) {
        Report_Error_Pass3_Text(msgOwnText, "Assignment variable must be a WORD sized variable");
        return;
    }
    Emit_Statement_Marker();
    const bool open = Skip_Open_Paren();
    Peek_Item();
    if (!ItemText.empty() && Is_Macro_Name(0, ItemText)) {
        Report_Error_Pass3_Text(msgMacroNotHere, ItemText);
        return;
    }
    if (!ItemText.empty() && Lookup_Keyword(ItemText) >= 0) {
        Report_Error_Pass3(msgInlineNotHere);
        return;
    }
    const char prefix = Next_Char();
    // A parenthesised operand ("(W)", "-(W)") is compiled as the expression
    // it is, as an operand of more than one operand is.
    const char afterPrefix = Column + 1 < ScanLine.size() ? ScanLine[Column + 1] : '\0';
    const bool group = prefix == '(' || ((prefix == '-' || prefix == '~') && afterPrefix == '(');
    // An expression ends at the ")" of the argument list, which is passed
    // below like the one after a single operand.
    if (Count_Operands() > 1 || group) {
        Expression_Operand(destination);
    } else {
        if (prefix == '-' || prefix == '~') ++Column;
        Read_Dotted_Item();
        if (ItemText.empty()) {
            Report_Error_Pass3(msgItemMissing);
            return;
        }
        Lookup_Operand(1, ItemText);
        if (CurrentOperand.TypeCode == tcString) {
            Report_Error_Pass3_Text(msgUnsupportedType, ItemText);
            return;
        }
        if (CurrentOperand.TypeCode == tcQuotedString) {
            Report_Error_Pass3(msgQuotedStringNotHere);
            return;
        }
        if (prefix == '-' || prefix == '~')
            Prefixed_Operand(prefix, destination);
        else
            Plain_Operand(destination);
    }
    if (open && !Skip_Close_Paren()) Report_Error_Pass3(msgClosingParenthesisMissing);
}

void Load_Fix8_8_Constant(const std::string& number, const std::string& destination)
{
    const float scaled = static_cast<float>(Decimal_Text_Value(number) * 256.0L);
    const uint32_t value = static_cast<uint32_t>(Round_To_Nearest(scaled));
    Load_Word_Constant(std::to_string(value & 0xFFFFu), destination);
}

void Byte_To_Fix8_8(const std::string& source, const std::string& destination)
{
    if (Same_Address(source, destination)) return;
    Emit_Clrf(destination);
    Move_Byte_To_Byte(source, High_Byte(destination));
}

void Negate_To_Fix8_8(const std::string& source, const std::string& destination)
{
    // 0 - W0 as a byte.
    Prefixed_To_Fix8_8(source, destination, [](const std::string& from) {
        Emit_Movf(from, 0);
        Emit_Instruction("Neg.b W0,W0");
    });
}

void Complement_To_Fix8_8(const std::string& source, const std::string& destination)
{
    Prefixed_To_Fix8_8(source, destination, [](const std::string& from) { Emit_Comf(from, 0); });
}

void Bit_To_Fix8_8(const std::string& source, uint8_t bit, const std::string& destination)
{
    Emit_Clrf(destination);
    Move_Bit_To_Byte(source, bit, High_Byte(destination));
}

void Store_Accumulator_To_Fix8_8(const std::string& destination)
{
    Emit_Movwf(High_Byte(destination));
    Emit_Clrf(destination);
}

void Float_To_Fix8_8(const std::string& source, const std::string& destination)
{
    // A copy of the float with 8 added to its exponent (bits 7-14 of the
    // high word) is the value times 256; zero and the smallest values stay
    // below 1 and convert to 0.
    const std::string scaled = Declare_Var_Stack_Var(tcFloat);
    Move_Float_To_Float(source, scaled);
    Call_Generator("Integer_addition_WCW", scaled + "HH", "1024", scaled + "HH");
    Convert_Float_To_Signed_Word(scaled, destination);
    Release_Var_Stack_Var();
}

int32_t Round_To_Nearest(float value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(std::nearbyint(value));
}
