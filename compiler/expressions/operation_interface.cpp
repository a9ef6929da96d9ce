#include "compiler/expressions/operation_interface.h"

#include <algorithm>
#include <string_view>

#include "compiler/commands/declare_settings.h"
#include "compiler/text/reports.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/binary_dispatch.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/operations/integer_frame.h"
#include "compiler/symbols/call_saves.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/literals.h"

std::string OperationSignature;
int32_t OperatorCode = opAdd;
std::string LeftKindLetter;
std::string RightKindLetter;
std::string DestinationKindLetter;
std::string LeftOperandText;
std::string RightOperandText;
std::string DestinationText;
uint8_t LeftOperandBit = 0;
uint8_t RightOperandBit = 0;
uint8_t TargetBit = 0;

int32_t LeftOperandType = 0;
int32_t RightOperandType = 0;
std::string OperationName;
int32_t TargetType = 0;
std::string TargetName;
uint8_t SignedOperationFlag = 0;
int32_t ExpressionOperandCount = 0;
int32_t ExpressionBaseDepth = 7;
std::string OperandStackTexts[OperandStackSize];
int32_t OperandStackTypes[OperandStackSize] = {};
int32_t OperandStackBits[OperandStackSize] = {};
int32_t TemporaryDepth = 7;
uint32_t OperationsEmitted = 0;

namespace {

// The operand stack entry of a depth; the last entry stands for every depth
// beyond the stack.
size_t Stack_Slot(int32_t depth)
{
    return static_cast<size_t>(std::clamp<int32_t>(depth, 0, static_cast<int32_t>(OperandStackSize) - 1));
}

std::string Temporary_Name(int32_t depth) { return "TQ" + std::to_string(depth); }

// The operand that each slot's temporary of a real expression received
// before any operation wrote the temporary: an operation that the real
// members do not compute (And, Or, Xor, digit, bit reversal, high and middle
// product) reads that operand itself, as it does at the head of the
// expression, so that its integer value is computed in integer arithmetic.
struct TSlotOperand {
    bool Held = false;
    std::string Temporary;
    std::string Text;
    int32_t Type = 0;
    uint8_t Bit = 0;
};
TSlotOperand SlotOperands[OperandStackSize];

char Kind_Of_Type(int32_t typeCode)
{
    switch (typeCode) {
    case tcByte: case tcByteArray: return 'B';
    case tcWord: case tcWordArray: return 'W';
    case tcDword: case tcDwordArray: return 'D';
    case tcBit: return 'T';
    case tcIntConst: return 'C';
    case 12: return 'A';
    case tcNegIntConst: return 'S';
    case tcNotIntConst: return 'N';
    case tcFloatArray: case tcFloat: return 'F';
    case tcString: return 'Z';
    case tcDouble: return 'X';
    default: return 0;
    }
}

// The decimal text of a constant operand marked "S" (negated) or "N"
// (complemented), as the dispatcher folds it.
std::string Plain_Constant_Text(const std::string& text, int32_t typeCode)
{
    if (typeCode == tcNegIntConst) return Fold_Constant_Text(text, okNegatedConstant);
    if (typeCode == tcNotIntConst) return Fold_Constant_Text(text, okComplementedConstant);
    return text;
}

// Moves the parsed operand into a temporary of the working type. The signed
// moves are for a signed operand only: an unsigned byte or word read after a
// signed operand keeps its value.
void Move_Into_Temporary(int32_t workingType, const std::string& temporary)
{
    const std::string& text = ParsedOperandText;
    const int32_t type = ParsedOperandType;
    const uint8_t bit = static_cast<uint8_t>(ParsedOperandBit);
    const bool sign = SignedOperationFlag == 1 && ParsedOperandSigned == 1;
    switch (type) {
    case tcByte: case tcByteArray:
        switch (workingType) {
        case tcWord: (sign ? Move_Signed_Byte_To_Word : Move_Byte_To_Word)(text, temporary); break;
        case tcDword: (sign ? Move_Signed_Byte_To_Dword : Move_Byte_To_Dword)(text, temporary); break;
        case tcFloat: (sign ? Convert_Signed_Byte_To_Float : Convert_Byte_To_Float)(text, temporary); break;
        default: (sign ? Convert_Signed_Byte_To_Double : Convert_Byte_To_Double)(text, temporary); break;
        }
        break;
    case tcWord: case tcWordArray:
        switch (workingType) {
        case tcWord: Move_Word_To_Word(text, temporary); break;
        case tcDword: (sign ? Move_Signed_Word_To_Dword : Move_Word_To_Dword)(text, temporary); break;
        case tcFloat: (sign ? Convert_Signed_Word_To_Float : Convert_Word_To_Float)(text, temporary); break;
        default: (sign ? Convert_Signed_Word_To_Double : Convert_Word_To_Double)(text, temporary); break;
        }
        break;
    case tcDword: case tcDwordArray:
        switch (workingType) {
        case tcWord: Move_Dword_To_Word(text, temporary); break;
        case tcDword: Move_Dword_To_Dword(text, temporary); break;
        case tcFloat: (sign ? Convert_Signed_Dword_To_Float : Convert_Dword_To_Float)(text, temporary); break;
        default: (sign ? Convert_Signed_Dword_To_Double : Convert_Dword_To_Double)(text, temporary); break;
        }
        break;
    case tcBit:
        switch (workingType) {
        case tcWord: Move_Bit_To_Word(text, bit, temporary); break;
        case tcDword: Move_Bit_To_Dword(text, bit, temporary); break;
        case tcFloat: Convert_Bit_To_Float(text, bit, temporary); break;
        default: Convert_Bit_To_Double(text, bit, temporary); break;
        }
        break;
    case tcIntConst: case tcNegIntConst: case tcNotIntConst: {
        const std::string value = Plain_Constant_Text(text, type);
        switch (workingType) {
        case tcWord: Load_Word_Constant(value, temporary); break;
        case tcDword: Load_Dword_Constant(value, temporary); break;
        case tcFloat: Load_Float_Constant(value, temporary); break;
        default: Load_Double_Constant(value, temporary); break;
        }
        break;
    }
    case tcFloatConst:
        switch (workingType) {
        case tcWord: Load_Word_Value(text, temporary); break;
        case tcDword: Load_Dword_Value_High_First(text, temporary); break;
        case tcFloat: Load_Float_Constant_High_First(text, temporary); break;
        default: Load_Double_Constant_High_First(text, temporary); break;
        }
        break;
    case tcFloat: case tcFloatArray:
        switch (workingType) {
        case tcWord: Convert_Float_To_Word(text, temporary); break;
        case tcDword: (sign ? Convert_Float_To_Signed_Dword : Convert_Float_To_Dword)(text, temporary); break;
        case tcFloat: Move_Float_To_Float(text, temporary); break;
        default: Convert_Float_To_Double(text, temporary); break;
        }
        break;
    case tcDouble:
        switch (workingType) {
        case tcWord: Convert_Double_To_Word(text, temporary); break;
        case tcDword: (sign ? Convert_Double_To_Signed_Dword : Convert_Double_To_Dword)(text, temporary); break;
        case tcFloat: Convert_Double_To_Float(text, temporary); break;
        default: Move_Double_To_Double(text, temporary); break;
        }
        break;
    default: break;
    }
}

// The destination of an operation is the expression's target.
void Destination_Is_Target()
{
    DestinationText = TargetName;
    DestinationKindLetter = Get_Kind_Letter(TargetType);
}

void Right_Is_Parsed_Operand()
{
    RightOperandText = ParsedOperandText;
    RightOperandType = ParsedOperandType;
    RightOperandBit = static_cast<uint8_t>(ParsedOperandBit);
    RightKindLetter = Get_Kind_Letter(ParsedOperandType);
}

bool Is_Constant_Type(int32_t type) { return type == tcIntConst || type == tcNegIntConst || type == tcNotIntConst; }

// The left operand of an operation of a real expression: the integer operand
// that its slot's temporary still holds, for an operation that the real
// members have no entry for, or a shift of a dword, whose right operand is
// an integer. The
// temporary is written by the operation, so the slot holds it no longer.
void Read_Integer_Slot_Operand(size_t slot)
{
    TSlotOperand& held = SlotOperands[slot];
    const bool fresh = held.Held && held.Temporary == LeftOperandText;
    held.Held = false;
    const int32_t working = Working_Type();
    if (!fresh || (working != tcFloat && working != tcDouble)) return;
    const std::string_view integers = "BCTWD";
    const char left = Kind_Of_Type(held.Type), right = RightKindLetter.empty() ? ' ' : RightKindLetter[0];
    if (left == 0 || integers.find(left) == std::string_view::npos || integers.find(right) == std::string_view::npos)
        return;
    // A float shifts as the signed dword of its value, which is a dword
    // operand's value only below 2^24: a dword is shifted itself.
    const bool shift = OperatorCode == opShiftLeft || OperatorCode == opShiftRight ||
                       OperatorCode == opSignedShiftLeft || OperatorCode == opSignedShiftRight;
    const std::string signature = LeftKindLetter + RightKindLetter + Kind_Of_Type(working);
    if (!(shift && left == 'D') && Dispatch_Table_Entry(signature, OperatorCode).Form != dfNoEntry) return;
    LeftOperandText = held.Text;
    LeftOperandType = held.Type;
    LeftOperandBit = held.Bit;
    LeftKindLetter = std::string(1, left);
}

// An integer constant operand's number, its sign or complement applied;
// false for any other operand (a float constant included).
bool Integer_Constant_Number(int32_t type, const std::string& text, int64_t& number)
{
    if (!Is_Constant_Type(type) || Is_Float_Number_Text(text)) return false;
    number = Constant_Number(Plain_Constant_Text(text, type));
    return true;
}

// A temporary of an integer working type that holds a copy of an operand
// without a sign (an unsigned variable, element or result, a bit) holds an
// unsigned value, which a signed operation reads by its value (40000 is no
// -25536); a copy of any other operand holds a signed one.
void Mark_Held_Value(const std::string& temporary, char kind, const std::string& text)
{
    const int32_t working = Working_Type();
    if (working != tcWord && working != tcDword) return;
    const bool integer = std::string_view("BTWD").find(kind) != std::string_view::npos;
    Set_Var_Sign(temporary, integer && Holds_Unsigned_Value(kind, text) ? HeldUnsignedSign : 0);
}

// The sign of an operation's value in an integer temporary: a high or
// middle product, a digit and reversed bits are never negative, nor is any
// other result of two operands that hold unsigned values but their
// difference; every other value is signed.
void Mark_Result_Sign()
{
    const char destination = OperationSignature.size() == 3 ? OperationSignature[2] : ' ';
    if (!Is_Temporary_Name(DestinationText) || (destination != 'B' && destination != 'W' && destination != 'D')) return;
    bool unsignedValue = false;
    switch (OperatorCode) {
    case opMulHigh: case opMulMiddle: case opDig: case opReverseBits: unsignedValue = true; break;
    case opSubtract: case opSignedSubtract: break;
    default: {
        const auto holds = [](char kind, const std::string& text) {
            return std::string_view("BCTWD").find(kind) != std::string_view::npos && Holds_Unsigned_Value(kind, text);
        };
        unsignedValue = holds(OperationSignature[0], LeftOperandText) && holds(OperationSignature[1], RightOperandText);
        break;
    }
    }
    Set_Var_Sign(DestinationText, unsignedValue ? HeldUnsignedSign : 0);
}

// The operation whose destination is the expression's target.
bool Operation_Writes_Target()
{
    if (ExpressionOperandCount <= 2) return true;
    if (ExpressionOperandCount == 3) return OperationIndex == 2;
    return OperationIndex + 1 == ExpressionOperandCount;
}

} // namespace

std::string Get_Kind_Letter(int32_t typeCode)
{
    static char last = 'W';
    const char letter = Kind_Of_Type(typeCode);
    if (letter != 0) last = letter;
    return std::string(1, last);
}

int32_t Working_Type()
{
    if (DoubleFlag == 1 || TargetType == tcDouble) return tcDouble;
    if (FloatFlag == 1 || TargetType == tcFloat) return tcFloat;
    if (DwordFlag == 1 || TargetType == tcDword) return tcDword;
    return tcWord;
}

void Declare_Temporary(int32_t depth, int32_t typeCode)
{
    if (depth < 6) return;
    const std::string name = Temporary_Name(depth);
    Note_Temporary_Write(name);
    Declare_System_Var(name);
    if (typeCode == tcDword || typeCode == tcFloat || typeCode == tcDouble) Declare_System_Var(name + "HH");
    if (typeCode == tcDouble) {
        Declare_System_Var(name + "HHHH");
        Declare_System_Var(name + "HHHHHH");
    }
}

bool Is_Temporary_Name(const std::string& text)
{
    return text.size() > 2 && (text[0] == 'T' || text[0] == 't') && (text[1] == 'Q' || text[1] == 'q') &&
           text.find_first_not_of("0123456789", 2) == std::string::npos;
}

void Allocate_Temporary(std::string& name, int32_t typeCode)
{
    name = Temporary_Name(TemporaryDepth);
    LeftOperandText = name;
    CurrentOperand.TypeCode = tcWord;
    Declare_Temporary(TemporaryDepth, typeCode);
}

void Save_Left_Operand()
{
    const size_t slot = Stack_Slot(TemporaryDepth);
    if (ExpressionOperandCount <= 2) {
        LeftOperandText = ParsedOperandText;
        LeftOperandType = ParsedOperandType;
        LeftOperandBit = static_cast<uint8_t>(ParsedOperandBit);
        OperandStackTexts[slot] = ParsedOperandText;
    } else if (ExpressionOperandCount == 3) {
        OperandStackTexts[slot] = ParsedOperandText;
        OperandStackTypes[slot] = ParsedOperandType;
        OperandStackBits[slot] = ParsedOperandBit;
    } else {
        const int32_t working = Working_Type();
        const std::string temporary = Temporary_Name(TemporaryDepth);
        // A constant waits as the constant it is: its operation reads its
        // number (as it does beside fewer operands) and writes the temporary.
        const bool constant = Is_Constant_Type(ParsedOperandType);
        LeftOperandText = temporary;
        OperandStackTexts[slot] = constant ? ParsedOperandText : temporary;
        OperandStackTypes[slot] = constant ? ParsedOperandType : working;
        OperandStackBits[slot] = 0;
        if (working == tcWord && TargetType != tcByte && TargetType != tcWord) {
            Report_Error_Pass3_Text(msgOwnText, "Unknown or Illegal Assignment variable type");
        } else {
            std::string name;
            Allocate_Temporary(name, working);
        }
        if (!constant) {
            Move_Into_Temporary(working, temporary);
            Mark_Held_Value(temporary, Kind_Of_Type(ParsedOperandType), ParsedOperandText);
        }
        SlotOperands[slot] = {!constant, temporary, ParsedOperandText, ParsedOperandType,
                              static_cast<uint8_t>(ParsedOperandBit)};
    }
    ++TemporaryDepth;
}

std::vector<std::string> Pending_Operand_Texts()
{
    std::vector<std::string> texts;
    for (int32_t depth = 7; depth < TemporaryDepth; ++depth) texts.push_back(OperandStackTexts[Stack_Slot(depth)]);
    return texts;
}

void Pop_Temporary()
{
    --TemporaryDepth;
    if (ExpressionOperandCount >= 3) {
        const size_t slot = Stack_Slot(TemporaryDepth);
        LeftOperandText = OperandStackTexts[slot];
        LeftOperandType = OperandStackTypes[slot];
        LeftOperandBit = static_cast<uint8_t>(OperandStackBits[slot]);
    }
}

void Emit_Single_Operand_Operation()
{
    LeftKindLetter = Get_Kind_Letter(LeftOperandType);
    RightOperandText = "0";
    RightOperandType = tcIntConst;
    RightOperandBit = 0;
    RightKindLetter = "C";
    Destination_Is_Target();
    Emit_Operation();
}

void Emit_Two_Operand_Operation()
{
    LeftKindLetter = Get_Kind_Letter(LeftOperandType);
    Right_Is_Parsed_Operand();
    Destination_Is_Target();
    Emit_Operation();
}

// The intermediate result goes into the temporary below the pending
// operands; an expression compiled inside another one (an index or an
// argument) starts its temporaries above the outer expression's, which may
// still hold a pending value.
void Emit_Three_Operand_Operation()
{
    const int32_t n = std::max({TemporaryDepth - 1, int32_t{7}, ExpressionBaseDepth});
    const int32_t working = Working_Type();
    LeftKindLetter = Get_Kind_Letter(LeftOperandType);
    Right_Is_Parsed_Operand();
    if (OperationIndex == 2) {
        Destination_Is_Target();
    } else {
        Declare_Temporary(n, working);
        DestinationText = Temporary_Name(n);
        DestinationKindLetter = Get_Kind_Letter(working);
    }
    Emit_Operation();
    Declare_Temporary(n, working);
    ParsedOperandText = Temporary_Name(n);
    ParsedOperandType = working;
    ParsedOperandBit = 0;
    ParsedOperandSigned = 0;
    ++OperationIndex;
}

bool Fold_Constant_Numbers(int32_t code, int64_t a, int64_t b, int64_t& value)
{
    switch (code) {
    case opAdd: value = Number_Sum(a, b); break;
    case opSubtract: value = Number_Difference(a, b); break;
    case opMultiply: value = Number_Product(a, b); break;
    case opDivide:
    case opModulus:
        if (Wrapped_Number(b) == 0) return false;
        value = code == opDivide ? Number_Quotient(a, b) : Number_Remainder(a, b);
        break;
    case opMulHigh: value = Number_Product_Part(a, b, 16); break;
    case opMulMiddle: value = Number_Product_Part(a, b, 8); break;
    case opAnd: value = Wrapped_Number(a & b); break;
    case opOr: value = Wrapped_Number(a | b); break;
    case opXor: value = Wrapped_Number(a ^ b); break;
    case opShiftLeft:
    case opShiftRight: value = Number_Shift(a, b, code == opShiftLeft); break;
    default: return false;
    }
    return true;
}

bool Fold_Constant_Operation(int32_t code)
{
    const int32_t working = Working_Type();
    int64_t a = 0, b = 0;
    if ((working != tcWord && working != tcDword) || Operation_Writes_Target() ||
        !Integer_Constant_Number(LeftOperandType, LeftOperandText, a) ||
        !Integer_Constant_Number(ParsedOperandType, ParsedOperandText, b))
        return false;
    int64_t value = 0;
    if (!Fold_Constant_Numbers(code, a, b, value)) return false;
    ParsedOperandText = std::to_string(value);
    ParsedOperandType = tcIntConst;
    ParsedOperandBit = 0;
    ParsedOperandSigned = 0;
    ++OperationIndex;
    return true;
}

bool Negative_Constant_Operand()
{
    int64_t number = 0;
    return (Integer_Constant_Number(LeftOperandType, LeftOperandText, number) && number < 0) ||
           (Integer_Constant_Number(ParsedOperandType, ParsedOperandText, number) && number < 0);
}

void Emit_Next_Operation()
{
    OperationSignature.clear();
    if (ExpressionOperandCount <= 1) {
        Emit_Single_Operand_Operation();
        return;
    }
    if (ExpressionOperandCount == 2) {
        Emit_Two_Operand_Operation();
        return;
    }
    if (ExpressionOperandCount == 3) {
        Emit_Three_Operand_Operation();
        return;
    }
    const int32_t working = Working_Type();
    const bool wide = working == tcDword || working == tcFloat || working == tcDouble;
    LeftKindLetter = Get_Kind_Letter(LeftOperandType);
    Right_Is_Parsed_Operand();
    Read_Integer_Slot_Operand(Stack_Slot(TemporaryDepth));
    // The left operand is the temporary of its slot, or a constant that
    // waited as itself: the operation then writes the slot's temporary.
    const std::string leftOperand = LeftOperandText;
    const std::string slotTemporary = Temporary_Name(TemporaryDepth);
    if (OperationIndex + 1 == ExpressionOperandCount) {
        Destination_Is_Target();
        Emit_Operation();
        LeftOperandText = slotTemporary;
        if (wide) {
            std::string name;
            Allocate_Temporary(name, working);
        }
    } else {
        DestinationText = slotTemporary;
        DestinationKindLetter = Get_Kind_Letter(working);
        if (wide) {
            std::string name;
            Allocate_Temporary(name, working);
            LeftOperandText = leftOperand;
        }
        Emit_Operation();
        LeftOperandText = DestinationText;
    }
    ParsedOperandText = LeftOperandText;
    ParsedOperandType = working;
    ParsedOperandBit = 0;
    ParsedOperandSigned = 0;
    ++OperationIndex;
}

void Emit_Operation()
{
    OperationSignature = LeftKindLetter + RightKindLetter + DestinationKindLetter;
    if (DeclareSettings.SHOW_EXPRESSION_PARTS == 1)
        Emit_Raw_Line(std::string(SignedOperationFlag == 1 ? "; s" : "; ") + OperationName + "_" + OperationSignature +
                      " " + LeftOperandText + "," + RightOperandText + "," + DestinationText);
    ++OperationsEmitted;
    // And, Or and Xor have no signed form: a signed operand is widened by
    // its own sign, never their result by the destination's.
    const bool bitwise = OperatorCode == opAnd || OperatorCode == opOr || OperatorCode == opXor;
    UnsignedOperationMoves = SignedOperationFlag == 1 && !bitwise ? 0 : 1;
    Dispatch_Binary_Operation();
    UnsignedOperationMoves = 0;
    Mark_Result_Sign();
}
