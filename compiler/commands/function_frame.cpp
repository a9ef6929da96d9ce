/*
 * Gives the built-in functions their common steps: taking an optional bracket and sign, reading an
 * argument and storing the result. A function opens a frame, reads its arguments, writes its call,
 * stores the result from W0 and then puts back the operand type saved at the start. An argument is
 * either computed into a register at once or left in CurrentOperand for the caller to load. The
 * routines share the scan position, ItemText and CurrentOperand, so those that look ahead at an
 * operand set Column back but may leave CurrentOperand changed.
 */
#include "compiler/commands/function_frame.h"

#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/output_items.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/operations/negate.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

// Records in the frame what was taken, for the closing calls to use. pvCounted accepts "(" or "["
// and steps over it by hand. Of the signs only "-" and "~" are noted; another one is passed over
// without a record. False means that a report was made or the argument is missing.
bool Open_Function_Frame(TFunctionFrame& frame, TParenVariant paren, bool sign, bool macroCheck)
{
    frame.SavedType = CurrentOperand.TypeCode;
    Emit_Statement_Marker();
    if (paren == pvOptional) {
        frame.Paren = Skip_Open_Paren();
    } else if (paren == pvCounted) {
        const char c = Next_Char();
        frame.Paren = c == '(' || c == '[';
        if (frame.Paren) ++Column;
    }
    if (sign) {
        const char c = Skip_Unary_Sign();
        if (c == '-' || c == '~') frame.Sign = c;
    }
    if (macroCheck && Refuse_Macro_Name(34)) return false;
    return !Report_Missing_Item();
}

// Steps back over one character, so it is right only while the scan position stands directly
// behind the sign.
void Give_Back_Sign(const TFunctionFrame& frame)
{
    if (frame.Sign != '\0') --Column;
}

TArgumentForm Argument_Form(bool functions)
{
    // The item is copied before Count_Operands runs, as counting scans further. The tests go from
    // the general case to the single item: several operands, then one operand in brackets, then a
    // function word. Procedure names and _CPROC_ are not taken as functions and count as plain
    // operands.
    Peek_Item();
    const std::string item = ItemText;
    if (Count_Operands() > 1) return afExpression;
    if (ParenthesisedOperandFlag == 1) return afComputed;
    const bool function = ExpressionFunctionFlag == 1 && item != "_CPROC_" && Find_Procedure_Index(item) < 0;
    return functions && function ? afComputed : afOperand;
}

bool Read_Function_Operand(uint8_t contextFlag, bool dotted, bool frameW10, bool text)
{
    Peek_Item();
    if (Item_Word() == "_CPROC_") {
        // Context 1 means that the function stands inside an expression, where a procedure call is
        // refused.
        if (contextFlag == 1) {
            Report_Error_Pass3_Text(msgOwnText, "Procedures not supported within an inline command when inside an expression");
            return false;
        }
        // Push.d saves the pair W10 and W11 around the call. The pop is written even when the call
        // failed, so the stack stays level.
        if (frameW10) Emit_Instruction("Push.d W10");
        const bool called = Compile_Procedure_Result_Call(contextFlag);
        if (frameW10) Emit_Instruction("Pop.d W10");
        return called;
    }
    if (dotted)
        Read_Dotted_Item();
    else
        Read_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3(msgItemMissing);
        return false;
    }
    // The text lookup is for callers whose argument may be a string; the others use the plain
    // lookup.
    if (text)
        Lookup_String_Operand(1, ItemText);
    else
        Lookup_Operand(1, ItemText);
    return true;
}

// Computed means that the value is already in rules.Register and computedType gives its width.
// Operand means that CurrentOperand describes the value, nothing has been loaded and computedType
// is untouched. Failed means that the caller must stop.
TValueRead Read_Value_Operand(const TValueOperand& rules, int32_t& computedType)
{
    if (Refuse_Macro_Name(34)) return TValueRead::Failed;
    // No peek is made here: the item is the one that Refuse_Macro_Name leaves in ItemText.
    const std::string item = ItemText;
    if (Is_Expression_Operand()) {
        // A negative WideExpressionType turns widening off. Dig, for example, gives tcWord and
        // tcDword, so an expression that needs 32 bits is computed as a dword and a smaller one as
        // a word.
        computedType = rules.WideExpressionType >= 0 && Expression_Needs_Dword() ? rules.WideExpressionType
                                                                                  : rules.ExpressionType;
        // W1:W2 does not start at an even register, as the double-word move instructions require,
        // so this pair has a routine of its own.
        if (computedType == tcDword && rules.Register == "WREG1") {
            Compile_Expression_Into_W1W2(tcDword);
        } else {
            Compile_Expression(computedType, rules.Register, 0);
        }
        return LineHasError ? TValueRead::Failed : TValueRead::Computed;
    }
    if (rules.Functions && item != "_CPROC_" && !QuotedStringRead && !item.empty() && Is_Function_Word(item)) {
        // A function within a function is refused inside an expression, but allowed where the
        // outer one stands in a statement.
        if (rules.InExpression == 1) {
            Report_Error_Pass3_Text(msgOwnText, "Inline commands not supported within an inline command when inside an expression");
            return TValueRead::Failed;
        }
        if (rules.FrameW10) Emit_Instruction("Push.d W10");
        // The inner function always delivers a word, whatever types the rules name for
        // expressions.
        if (!Call_Builtin_Function(item, tcWord, rules.Register, 0)) {
            Report_Error_Pass3_Text(msgOwnText, "Incorrect use of command " + item);
            return TValueRead::Failed;
        }
        if (rules.FrameW10) Emit_Instruction("Pop.d W10");
        computedType = tcWord;
        return LineHasError ? TValueRead::Failed : TValueRead::Computed;
    }
    // A procedure's result is called as from a statement (context 0).
    if (!Read_Function_Operand(rules.InExpression == 1 ? 1 : 0, true, rules.FrameW10)) return TValueRead::Failed;
    // A sign before a name the generator reads itself would be lost.
    if (!LineHasError && item != "_CPROC_" && OperandSignDropped) Report_Dropped_Sign();
    return LineHasError ? TValueRead::Failed : TValueRead::Operand;
}

// Rules out labels, and float constants unless allowed, before any code is written. Empty items,
// procedures, functions and expressions pass unchecked and are left to the code that loads them.
bool Check_Bit_Number(bool floatConstants)
{
    const uint32_t start = Column;
    Peek_Item();
    const std::string item = ItemText;
    if (item.empty() || item == "_CPROC_" || Is_Function_Word(item) || Count_Operands() > 1) return true;
    Lookup_Operand(0, item);
    // The caller has yet to read the operand, so the scan position goes back to its start.
    Column = start;
    const uint8_t type = CurrentOperand.TypeCode;
    if (type == tcLabel || (type == tcFloatConst && !floatConstants)) {
        Report_Error_Pass3_Text(msgUnsupportedType, item);
        return false;
    }
    return true;
}

// Tells a caller whether it can leave its other registers unsaved while this operand is loaded. In
// doubt the answer is false, which costs a push and a pop; a wrong true would lose a value, such
// as the one Dig holds in W1. The lookup replaces CurrentOperand, so a caller that still needs it
// must copy it first.
bool Operand_Uses_Only_W0()
{
    const uint32_t start = Column;
    Peek_Item();
    if (Count_Operands() > 1 || ItemText.empty() || ItemText == "_CPROC_" || Is_Function_Word(ItemText)) {
        Column = start;
        return false;
    }
    Read_Dotted_Item();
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
        // An indexed element or a variable at a far address may need a further register for its
        // address.
        return !indexed && !Is_Far_Address(static_cast<uint32_t>(Get_Operand_Address(CurrentOperand.AsmText)));
    default: return false;
    }
}

void Close_Function_Frame(const TFunctionFrame& frame, bool expect)
{
    // Without an opening bracket nothing is demanded, and a ")" found here is left for the
    // surrounding code.
    if (!frame.Paren) return;
    if (expect)
        Expect_Close_Paren(1);
    else if (!Skip_Close_Paren())
        Report_Error_Pass3_Text(msgOwnText, "Closing parenthasis missing");
}

void End_Function_Frame(const TFunctionFrame& frame) { CurrentOperand.TypeCode = frame.SavedType; }

namespace {

using TMover = void (*)(const std::string&, const std::string&);

// The signed byte in W0 sign-extended into a dword (the mover of that name
// extends only a source declared signed).
void Extend_Signed_Byte_To_Dword(const std::string& source, const std::string& destination)
{
    Move_Signed_Byte_To_Word(source, "WREG0");
    // The shift fills W1 with copies of the sign bit: -2 (0xFFFE) gives 0xFFFF, and 5 gives 0.
    Emit_Instruction("Asr.w W0,#15,W1");
    Move_Dword_To_Dword("WREG0", destination);
}

// The signed word in W0 sign-extended into a dword.
void Extend_Signed_Word_To_Dword(const std::string& source, const std::string& destination)
{
    Move_Word_To_Word(source, "WREG0");
    Emit_Instruction("Asr.w W0,#15,W1");
    Move_Dword_To_Dword("WREG0", destination);
}

// One destination type: its mover for each result width (byte, word,
// dword, signed byte, signed word).
struct TResultStore {
    uint8_t Type;
    bool ArrayRow;   // an element type, stored only where the table names it
    // Indexed directly by TResultWidth, so the order of the movers must stay that of its values.
    TMover ByWidth[5];
};

// A narrow destination keeps the low part of a wide result: the dword 0x12345 stored in a Word
// gives 0x2345. A type without a row gets no store and no report, so callers that need one check
// the type themselves.
constexpr TResultStore ResultStores[] = {
    {tcByte, false, {Move_Byte_To_Byte, Move_Byte_To_Byte, Move_Byte_To_Byte, Move_Byte_To_Byte, Move_Byte_To_Byte}},
    {tcByteArray, true,
     {Move_Byte_To_Byte, Move_Byte_To_Byte, Move_Byte_To_Byte, Move_Byte_To_Byte, Move_Byte_To_Byte}},
    {tcWord, false,
     {Move_Byte_To_Word, Move_Word_To_Word, Move_Word_To_Word, Move_Signed_Byte_To_Word, Move_Word_To_Word}},
    {tcWordArray, true,
     {Move_Byte_To_Word, Move_Word_To_Word, Move_Word_To_Word, Move_Signed_Byte_To_Word, Move_Word_To_Word}},
    {tcDword, false,
     {Move_Byte_To_Dword, Move_Word_To_Dword, Move_Dword_To_Dword, Extend_Signed_Byte_To_Dword,
      Extend_Signed_Word_To_Dword}},
    {tcDwordArray, true,
     {Move_Byte_To_Dword, Move_Word_To_Dword, Move_Dword_To_Dword, Extend_Signed_Byte_To_Dword, Move_Word_To_Dword}},
    {tcFloat, false,
     {Convert_Byte_To_Float, Convert_Word_To_Float, Convert_Dword_To_Float, Convert_Signed_Byte_To_Float,
      Convert_Signed_Word_To_Float}},
    {tcFloatArray, true,
     {Convert_Byte_To_Float, Convert_Word_To_Float, Convert_Dword_To_Float, Convert_Signed_Byte_To_Float,
      Convert_Signed_Word_To_Float}},
    {tcDouble, false,
     {Convert_Byte_To_Double, Convert_Word_To_Double, Convert_Dword_To_Double, Convert_Signed_Byte_To_Double,
      Convert_Signed_Word_To_Double}},
};

} // namespace

// The destination that last received an integer result converted to a real number. It stays set
// until another such result replaces it.
std::string IntegerResultInReal;

void Note_Integer_Result(int32_t destinationType, const std::string& destination)
{
    if (destinationType == tcFloat || destinationType == tcDouble || destinationType == tcFloatArray)
        IntegerResultInReal = destination;
}

bool Negate_Integer_Result(TValueKind kind, const std::string& destination)
{
    // The destination is matched by its text. False means that nothing was written and the
    // negation is still the caller's to do.
    if ((kind != vkFloat && kind != vkDouble) || IntegerResultInReal != destination) return false;
    Negate_Converted_Integer(kind, destination);
    return true;
}

void Store_Function_Result(TResultWidth width, int32_t destinationType, const std::string& destination, uint8_t bit,
                           bool withArrays)
{
    Note_Integer_Result(destinationType, destination);
    if (destinationType == tcBit) {
        // Bit 0 of W0 alone decides, so a result of 2 clears the bit.
        Move_Byte_Bit0_To_Bit("WREG0", destination, bit);
        return;
    }
    // A byte, word or dword result is unsigned: a signed destination
    // receives it zero-extended (the absolute value of -128 is 128, the
    // square root of 65535 is 255), not widened by the destination's sign.
    const bool unsignedWidth = width == rwByte || width == rwWord || width == rwDword;
    // Saved rather than simply cleared afterwards, so a caller that had set it finds it unchanged.
    const uint8_t savedMoves = UnsignedOperationMoves;
    if (unsignedWidth) UnsignedOperationMoves = 1;
    for (const TResultStore& row : ResultStores)
        if (row.Type == destinationType && (withArrays || !row.ArrayRow)) row.ByWidth[width]("WREG0", destination);
    UnsignedOperationMoves = savedMoves;
}
