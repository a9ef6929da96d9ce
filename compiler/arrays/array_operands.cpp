#include "compiler/arrays/array_operands.h"

#include <algorithm>

#include "compiler/text/literals.h"
#include "compiler/text/nesting.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/expression_compiler.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_calls.h"

uint32_t IndexOperandCount = 0;

namespace {

// The longest index expression, in operands.
constexpr uint32_t MaxIndexOperands = 6;

const char* const ProcedureCallMarker = "_CPROC_";

// The fields of the scanner and of CurrentOperand that an index reading puts
// back when it ends normally.
struct TSavedOperandState {
    std::string ItemText = ::ItemText;
    std::string AsmText = CurrentOperand.AsmText;
    uint8_t TypeCode = CurrentOperand.TypeCode;
    uint8_t IsSigned = CurrentOperand.IsSigned;

    void Restore() const
    {
        ::ItemText = ItemText;
        CurrentOperand.AsmText = AsmText;
        CurrentOperand.TypeCode = TypeCode;
        CurrentOperand.IsSigned = IsSigned;
    }
};

// A constant index as the program wrote it: a negative one keeps its sign
// (the look-up gives its value in the smallest unsigned size), so that its
// element is never one of the array's and a message shows it as written.
std::string Signed_Index_Text(const std::string& value)
{
    if (ItemText.size() < 2 || ItemText[0] != '-')
        return value;
    const uint32_t magnitude = Text_To_Value(Trim_Text(ItemText.substr(1)));
    return magnitude == 0 ? value : "-" + std::to_string(magnitude);
}

// IndexOperand from the operand that the index's look-up resolved. compile:
// the reading compiles the index (mode irCompile).
void Describe_Index_Operand(bool compile, const std::string& indexRegister)
{
    const std::string text = CurrentOperand.AsmText;
    switch (CurrentOperand.TypeCode) {
    case tcIntConst:
        IndexOperand = {Signed_Index_Text(text), tcIntConst, 0};
        break;
    case tcFloatConst:
        IndexOperand = {std::to_string(Convert_Float_Literal(text)), tcIntConst, 0};
        break;
    case tcByte:
        IndexOperand = {text, tcByte, 0};
        break;
    case tcWord:
    case tcDword:
        IndexOperand = {text, tcWord, 0};
        break;
    case tcBit:
        IndexOperand = {text, tcBit, static_cast<uint8_t>(CurrentOperand.BitOrLength)};
        break;
    case tcByteArray:
    case tcWordArray:
    case tcDwordArray:
    case tcFloatArray:
        Report_Error_Pass3(msgArrayInArray);
        break;
    // A float or double index is computed like an expression index: its value
    // is converted into the index register, so that the element number is the
    // value and not the low word of its bit pattern.
    case tcFloat:
    case tcDouble:
        if (compile) {
            if (CurrentOperand.TypeCode == tcFloat)
                Convert_Float_To_Word(text, indexRegister);
            else
                Convert_Double_To_Word(text, indexRegister);
        }
        IndexOperand = {indexRegister, tcVarIndex, 0};
        break;
    // A 64-bit integer index has no conversion into the index register:
    // refused, rather than indexing by whatever the register holds.
    case tcQword:
    case tcLabel:
    case tcQuotedString:
        Report_Error_Pass3_Text(msgUnsupportedType, text);
        break;
    case tcString:
        Report_Error_Pass3(msgQuotedStringNotHere);
        break;
    default:
        break;
    }
}

// A user procedure's call as the index (after the marker word): compiles the
// call and leaves its result operand in CurrentOperand. False, after the
// report, when there is no such procedure or it returns no value.
bool Read_Procedure_Call_Index(int32_t inExpression)
{
    return Compile_Procedure_Result_Call(inExpression);
}

// The common walk of the reading and the look-ahead. peek: the look-ahead,
// which counts IndexOperandCount and compiles nothing but a procedure call.
// False when a procedure-call index failed (nothing is then restored).
bool Read_Index(int32_t mode, const std::string& indexRegister, bool peek, int32_t inExpression)
{
    // The index may hold elements and calls of its own.
    const TBracketLevel level;
    if (level.Too_Deep())
        return false;
    const TSavedOperandState saved;
    const uint32_t savedColumn = Column;
    const bool compile = mode == irCompile && !peek;
    if (peek)
        IndexOperandCount = 0;
    IndexOperand = {indexRegister, tcWord, 0};

    if (Next_Char() != '[') {
        Report_Error_Pass3(msgOpeningBracketMissing);
    } else {
        ++Column;
        bool described = true;
        // Empty brackets hold no expression to count: the item reading below
        // reports the missing item.
        const uint32_t count = Next_Char() == ']' ? 1 : Count_Operands();
        // An index in parentheses is computed as an expression is.
        if (count > 1 || ParenthesisedOperandFlag == 1) {
            if (peek)
                IndexOperandCount = count;
            if (count > MaxIndexOperands)
                Report_Error_Pass3(msgIndexTooLong);
            if (compile)
                Compile_Expression(tcWord, indexRegister, 0);
            else
                Column = static_cast<uint32_t>(std::max<int32_t>(ExpressionEndColumn, 0));   // on the "]"
            IndexOperand = {indexRegister, tcVarIndex, 0};
        } else {
            Peek_Item();
            if (ItemText == ProcedureCallMarker) {
                if (!Read_Procedure_Call_Index(peek ? inExpression : 0))
                    return false;
                Describe_Index_Operand(compile, indexRegister);
            } else {
                Read_Dotted_Item();
                if (ItemText.empty()) {
                    Report_Error_Pass3(msgItemMissing);
                    described = false;
                } else {
                    Lookup_Operand(1, ItemText);
                    Describe_Index_Operand(compile, indexRegister);
                }
            }
        }
        if (described) {
            if (Next_Char() == ']')
                ++Column;
            else
                Report_Error_Pass3(msgClosingBracketMissing);
        }
    }
    if (Next_Char() == '.')
        Report_Error_Pass3(msgInvalidCast);
    if (peek || mode == irPeek)
        Column = savedColumn;
    saved.Restore();
    return true;
}

// The element-address loader of an element of the given size (1, 2 or 4).
void Load_Element_Address(int32_t inExpression, uint32_t size)
{
    const uint8_t savedType = CurrentOperand.TypeCode;
    const uint32_t elements = CurrentOperand.BitOrLength;
    const std::string savedItem = ItemText;
    Mangle_Short_Name_In_Place(ItemText);
    const std::string name = ItemText;
    // The index in W0 scaled to the element size.
    const char* const scale = size == 1 ? nullptr : size == 2 ? "Sl.w W0,W0" : "Sl.w W0,#2,W0";

    if (!Procedure_Call_Index_Ahead() && Peek_Array_Index(inExpression, ItemText).TypeCode == tcVarIndex)
        Read_Array_Index(ItemText, irCompile, "WREG0");
    else
        Read_Array_Index(ItemText, irRead, "");
    const std::string index = IndexOperand.Name;
    switch (IndexOperand.TypeCode) {
    case tcVarIndex:
        Emit_Instruction("Mov.w #" + name + ",W1");
        if (scale != nullptr)
            Emit_Instruction(scale);
        Emit_Instruction("Add.w W0,W1,W12");
        break;
    case tcIntConst:
        // A constant index names an element the array has, as an element
        // read or write requires; the address of any other lies outside it.
        if (elements != 0 && (index.starts_with('-') || Text_To_Value(index) >= elements))
            Report_Index_Outside_Array(index, savedItem);
        Emit_Instruction("Mov.w #" + name + ",W1");
        if (size == 1)
            Emit_Instruction("Mov.w #" + index + ",W0");
        else if (size == 2)
            Emit_Instruction("Mov.w #(" + index + " * 2),W0");
        else
            Emit_Instruction("Mov.w #" + std::to_string(static_cast<int32_t>(Text_To_Value(index) * 4u)) + ",W0");
        Emit_Instruction("Add.w W0,W1,W12");
        break;
    default:
        if (IndexOperand.TypeCode == tcByte) {
            Move_Byte_To_Byte(index, "WREG0");
            Emit_Instruction("Ze W0,W0");
        } else if (IndexOperand.TypeCode == tcBit) {
            Move_Bit_To_Word(index, IndexOperand.BitNumber, "WREG0");
        } else {
            Move_Word_To_Word(index, "WREG0");
        }
        if (scale != nullptr)
            Emit_Instruction(scale);
        Emit_Instruction("Mov.w #" + name + ",W1");
        Emit_Instruction("Add.w W0,W1,W12");
        break;
    }
    CurrentOperand.TypeCode = savedType;
    ItemText = savedItem;
}

} // namespace

std::string Read_Array_Index(const std::string&, int32_t mode, const std::string& indexRegister)
{
    if (!Read_Index(mode, indexRegister, false, 0))
        return std::string();
    return IndexOperand.Name;
}

TIndexOperand Peek_Array_Index_Into(int32_t inExpression, const std::string&, const std::string& indexRegister)
{
    Read_Index(irPeek, indexRegister, true, inExpression);
    return IndexOperand;
}

TIndexOperand Peek_Array_Index(int32_t inExpression, const std::string& text)
{
    return Peek_Array_Index_Into(inExpression, text, "WREG12");
}

bool Procedure_Call_Index_Ahead()
{
    const uint32_t savedColumn = Column;
    const TSavedOperandState saved;
    bool call = false;
    if (Next_Char() == '[') {
        ++Column;
        Peek_Item();
        // A call that an operator follows, or one in parentheses, is an
        // expression index, which the look-ahead counts without compiling it.
        call = ItemText == ProcedureCallMarker && Count_Operands() <= 1 && ParenthesisedOperandFlag == 0;
    }
    Column = savedColumn;
    saved.Restore();
    return call;
}

void Report_Index_Outside_Array(const std::string& index, const std::string& array)
{
    Report_Error_Pass3_Text(msgOwnText, "Index " + index + " is outside the array " + Shown_Name(array));
}

void Load_Byte_Element_Address(int32_t inExpression) { Load_Element_Address(inExpression, 1); }
void Load_Word_Element_Address(int32_t inExpression) { Load_Element_Address(inExpression, 2); }
void Load_Dword_Element_Address(int32_t inExpression) { Load_Element_Address(inExpression, 4); }
