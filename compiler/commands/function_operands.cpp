/*
 * Reads one argument of a command at the scan position and settles where its value ends up, so
 * that a generator either finds it in a register already or moves it from CurrentOperand itself.
 * The kinds are tried in a fixed order: macro name, expression, procedure call, built-in function,
 * plain item. Each test works on peeked text, and the item is consumed by the branch that takes
 * it. A separate store hands a finished word in W0 to its destination, and a look-ahead tells a
 * generator whether reading an operand would disturb other registers.
 */
#include "compiler/commands/function_operands.h"

#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/macro_names.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

// The caller sets computedType beforehand if it needs it after an Operand result, since it is
// written only when an expression or a function is compiled.
TValueRead Read_Value_Operand(const TValueOperand& rules, int32_t& computedType)
{
    Peek_Item();
    const std::string item = ItemText;
    if (!item.empty() && Is_Macro_Name(0, item)) {
        Report_Error_Pass3_Text(34, item);
        return TValueRead::Failed;
    }
    if (Count_Operands() > 1) {
        // DwordFlag is read straight after the count. With ExpressionType tcWord and
        // WideExpressionType tcDword, a nonzero flag gives tcDword; with WideExpressionType left
        // at -1 the result stays tcWord.
        computedType = DwordFlag != 0 && rules.WideExpressionType >= 0 ? rules.WideExpressionType
                                                                        : rules.ExpressionType;
        if (computedType == tcDword && rules.Register == "WREG1") {
            // A dword result is made in W0:W1 and moved up into W1:W2.
            Compile_Expression(tcDword, "WREG0", 0);
            // The high word has to move first, because the second move overwrites W1. With 1234h
            // in W1 and 5678h in W0, W2 receives 1234h and W1 then 5678h.
            Emit_Instruction("Mov.w W1,W2");
            Emit_Instruction("Mov.w W0,W1");
        } else {
            Compile_Expression(computedType, rules.Register, 0);
        }
        return LineHasError ? TValueRead::Failed : TValueRead::Computed;
    }
    if (item == "_CPROC_") {
        if (rules.InExpression == 1) {
            Report_Error_Pass3_Text(1, "Procedures not supported within an inline command when inside an expression");
            return TValueRead::Failed;
        }
        if (rules.FrameW10) Emit_Instruction("Push.d W10");
        const bool called = Compile_Procedure_Result_Call(0);
        // The pop is written whether or not the call compiled, so the push above it has its
        // partner before the result is tested.
        if (rules.FrameW10) Emit_Instruction("Pop.d W10");
        return called && !LineHasError ? TValueRead::Operand : TValueRead::Failed;
    }
    if (rules.Functions && !QuotedStringRead && !item.empty() && Is_Function_Word(item)) {
        if (rules.InExpression == 1) {
            Report_Error_Pass3_Text(1, "Inline commands not supported within an inline command when inside an expression");
            return TValueRead::Failed;
        }
        if (rules.FrameW10) Emit_Instruction("Push.d W10");
        if (!Call_Builtin_Function(item, tcWord, rules.Register, 0)) {
            Report_Error_Pass3_Text(1, "Incorrect use of command " + item);
            return TValueRead::Failed;
        }
        // The pop brings back both W10 and W11, so with FrameW10 the result register must be
        // neither of them.
        if (rules.FrameW10) Emit_Instruction("Pop.d W10");
        computedType = tcWord;
        return LineHasError ? TValueRead::Failed : TValueRead::Computed;
    }
    Read_Dotted_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3(15);
        return TValueRead::Failed;
    }
    Lookup_Operand(1, ItemText);
    return LineHasError ? TValueRead::Failed : TValueRead::Operand;
}

// A type without a case writes no instruction and no message, so a caller has to refuse such types
// itself.
void Store_W0_Word(int32_t destinationType, const std::string& destination, uint8_t destinationBit)
{
    switch (destinationType) {
    case tcByte:
    case tcByteArray: Move_Word_To_Byte("WREG0", destination); break;
    case tcWord:
    case tcWordArray: Move_Word_To_Word("WREG0", destination); break;
    case tcDword:
    case tcDwordArray: Move_Word_To_Dword("WREG0", destination); break;
    case tcBit: Move_Byte_Bit0_To_Bit("WREG0", destination, destinationBit); break;
    case tcFloat: Convert_Word_To_Float("WREG0", destination); break;
    case tcDouble: Convert_Word_To_Double("WREG0", destination); break;
    default: break;
    }
}

// Only Column is put back: ItemText and CurrentOperand hold the item looked at afterwards, so a
// caller that still needs their old contents must copy them first.
bool Operand_Uses_Only_W0()
{
    const uint32_t start = Column;
    Peek_Item();
    if (Count_Operands() > 1 || ItemText.empty() || ItemText == "_CPROC_" || Is_Function_Word(ItemText)) {
        Column = start;
        return false;
    }
    Read_Dotted_Item();
    // The bracket has to be looked for while Column stands behind the name, before it is set back
    // to the start.
    const bool indexed = Next_Char() == '[';
    Column = start;
    Lookup_Operand(0, ItemText);
    switch (CurrentOperand.TypeCode) {
    case tcIntConst:
    case tcFloatConst: return true;
    case tcByte:
    case tcWord:
    case tcDword:
    case tcBit:
        return !indexed && !Is_Far_Address(static_cast<uint32_t>(Get_Operand_Address(CurrentOperand.AsmText)));
    default: return false;
    }
}
