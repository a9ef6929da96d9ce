#include "compiler/expressions/binary_dispatch.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "compiler/control/register_operand_guard.h"
#include "compiler/text/reports.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/conversions.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/expressions/float_eval.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/expressions/operation_interface.h"
#include "compiler/expressions/part_names.h"
#include "compiler/operations/float_frame.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/literals.h"

namespace {

// The generator unit of each operator, by class of signature; empty where the
// class has no unit for the operator.
struct TOperatorUnits {
    int32_t Code;
    std::string_view Integer;
    std::string_view Float;
    std::string_view Double;
};

constexpr TOperatorUnits OperatorUnits[] = {
    {opAdd, "Integer_addition", "Float_addition", "Double_addition"},
    {opSubtract, "Integer_subtraction", "Float_subtraction", "Double_subtraction"},
    {opDivide, "Integer_divide", "Float_divide", "Double_divide"},
    {opModulus, "Integer_modulus", "Float_modulus", "Double_modulus"},
    {opMultiply, "Integer_multiply", "Float_multiply", "Double_multiply"},
    {opMulHigh, "Integer_mulhigh", "", ""},
    {opMulMiddle, "Integer_mulmiddle", "", ""},
    {opAnd, "Integer_and", "Float_and", ""},
    {opOr, "Integer_or", "Float_or", ""},
    {opXor, "Integer_xor", "Float_xor", ""},
    {opShiftLeft, "Integer_shiftleft", "Float_shiftleft", ""},
    {opShiftRight, "Integer_shiftright", "Float_shiftright", ""},
    {opReverseBits, "Integer_reversebits", "Float_reverse", ""},
    {opDig, "Integer_dig", "Float_dig", ""},
    {opSignedAdd, "Signed_integer_addition", "Signed_float_addition", "Signed_double_addition"},
    {opSignedSubtract, "Signed_integer_subtraction", "Signed_float_subtraction", "Signed_double_subtraction"},
    {opSignedDivide, "Signed_integer_divide", "Signed_float_divide", "Signed_double_divide"},
    {opSignedModulus, "Signed_integer_modulus", "Signed_float_modulus", "Signed_double_modulus"},
    {opSignedMultiply, "Signed_integer_multiply", "Signed_float_multiply", "Signed_double_multiply"},
    {opSignedShiftLeft, "Signed_integer_shiftleft", "Signed_float_shiftleft", ""},
    {opSignedShiftRight, "Signed_integer_shiftright", "Signed_float_shiftright", ""},
};

const TOperatorUnits* Units_Of(int32_t code)
{
    for (const TOperatorUnits& row : OperatorUnits)
        if (row.Code == code) return &row;
    return nullptr;
}

std::string_view Unit_Of(int32_t code, TSignatureClass signatureClass)
{
    const TOperatorUnits* row = Units_Of(code);
    if (row == nullptr) return {};
    switch (signatureClass) {
    case scInteger: return row->Integer;
    case scFloat: return row->Float;
    case scDouble: return row->Double;
    default: return {};
    }
}

// The plain operator of a signed one: opSignedAdd to opSignedMultiply.
int32_t Unsigned_Twin(int32_t code) { return code - (opSignedAdd - opAdd); }

bool In(std::string_view set, char letter) { return set.find(letter) != std::string_view::npos; }

bool Is_One_Of(std::string_view signature, std::initializer_list<std::string_view> list)
{
    for (std::string_view s : list)
        if (s == signature) return true;
    return false;
}

TDispatchEntry Call_Entry(std::string_view unit, std::string_view signature, TDispatchForm form = dfCall)
{
    TDispatchEntry entry;
    entry.Form = form;
    entry.Member.reserve(unit.size() + 1 + signature.size());
    entry.Member.append(unit).append(1, '_').append(signature);
    return entry;
}

TDispatchEntry Message(int32_t number, std::string_view text = {})
{
    TDispatchEntry entry;
    entry.Form = dfMessage;
    entry.Message = number;
    entry.MessageText = text;
    return entry;
}

TDispatchEntry No_Entry()
{
    TDispatchEntry entry;
    entry.Form = dfNoEntry;
    return entry;
}

TDispatchEntry Integer_Entry(std::string_view signature, int32_t code)
{
    const char left = signature[0], right = signature[1], destination = signature[2];
    if (code == opMulHigh || code == opMulMiddle) {
        const bool leftNarrow = left != 'D', rightNarrow = right != 'D';
        if (leftNarrow && rightNarrow) {
            if (destination != 'D') return Call_Entry(Unit_Of(code, scInteger), signature);
            return Call_Entry(Unit_Of(code, scInteger), std::string{left, right, 'W'}, dfDwordDestination);
        }
        if (leftNarrow != rightNarrow) return Message(code == opMulHigh ? 53 : 54);
        return No_Entry();
    }
    const std::string_view unit = Unit_Of(code, scInteger);
    return unit.empty() ? No_Entry() : Call_Entry(unit, signature);
}

// The messages of the operators that a float right operand refuses.
TDispatchEntry Float_Right_Operand_Message(int32_t code)
{
    switch (code) {
    case opMulHigh: return Message(53);
    case opMulMiddle: return Message(54);
    case opAnd: return Message(9, "Bitwise And");
    case opOr: return Message(9, "Bitwise Or");
    case opXor: return Message(9, "Bitwise Xor");
    case opShiftLeft: return Message(55);
    case opShiftRight: return Message(56);
    case opReverseBits: return Message(57);
    case opDig: return Message(48);
    default: return No_Entry();
    }
}

bool Is_Shift(int32_t code)
{
    return code == opShiftLeft || code == opShiftRight || code == opSignedShiftLeft || code == opSignedShiftRight;
}

TDispatchEntry Float_Entry(std::string_view signature, int32_t code)
{
    const char left = signature[0], right = signature[1], destination = signature[2];
    if (code >= opAdd && code <= opMultiply) {
        if (signature == "TFA" && code == opModulus) return No_Entry();
        return Call_Entry(Unit_Of(code, scFloat), signature);
    }
    if (code >= opSignedAdd && code <= opSignedMultiply) {
        if (signature == "TFA" && code == opSignedModulus) return No_Entry();
        if (code != opSignedModulus && Is_One_Of(signature, {"CFF", "TCF", "TTF", "TFT", "TFF", "FFF"}))
            return Call_Entry(Unit_Of(Unsigned_Twin(code), scFloat), signature);
        return Call_Entry(Unit_Of(code, scFloat), signature);
    }
    if (In("BCTWD", left) && In("BCTWD", right)) {   // integer operands into a float destination
        switch (code) {
        case opOr: case opXor: case opShiftLeft: case opShiftRight: case opReverseBits: case opDig:
        case opSignedShiftLeft: case opSignedShiftRight:
            return Call_Entry(Unit_Of(code, scFloat), signature);
        case opAnd:
            if (In("TWD", left)) return Call_Entry(Unit_Of(code, scFloat), signature);
            return signature == "BDF" ? No_Entry() : Message(9, "Bitwise And");
        case opMulHigh: case opMulMiddle:
            if (Is_One_Of(signature, {"BWF", "BDF", "DDF"})) return No_Entry();
            return Message(code == opMulHigh ? 53 : 54);
        default: return No_Entry();
        }
    }
    if (right == 'F' && In("BCTW", left)) return Float_Right_Operand_Message(code);
    if (left == 'F' && Is_Shift(code) && In("BCWD", right)) {
        // The float operand is shifted as the signed dword of its value
        // (Dispatch_Binary_Operation converts it): by the signed member.
        const TSignatureClass unitClass = destination == 'F' ? scFloat : scInteger;
        const int32_t signedCode = code == opShiftLeft ? opSignedShiftLeft : code == opShiftRight ? opSignedShiftRight : code;
        return Call_Entry(Unit_Of(signedCode, unitClass), std::string{'D', right, destination});
    }
    return No_Entry();
}

TDispatchEntry Double_Entry(std::string_view signature, int32_t code)
{
    if (code >= opAdd && code <= opMultiply) return Call_Entry(Unit_Of(code, scDouble), signature);
    if (code >= opSignedAdd && code <= opSignedMultiply) {
        if (code != opSignedModulus &&
            Is_One_Of(signature, {"CCX", "CFX", "CXF", "CXX", "TCX", "TTX", "XFB", "XFW", "XFD", "XFF", "XFX",
                                  "XXX", "FFX", "FXX", "FXF"}))
            return Call_Entry(Unit_Of(Unsigned_Twin(code), scDouble), signature);
        // A byte and a word into a double: the signed -, / and // have no
        // member of their own; the double member converts each operand by
        // its declared type, so -7 / 2 stays -3.5.
        if (signature == "BWX" && (code == opSignedSubtract || code == opSignedDivide || code == opSignedModulus))
            return Call_Entry(Unit_Of(Unsigned_Twin(code), scDouble), signature);
        return Call_Entry(Unit_Of(code, scDouble), signature);
    }
    return No_Entry();
}

}  // namespace

void Report_Unsupported_Combination()
{
    Report_Error_Pass3_Text(msgOwnText, "Unrecognised, or Unsupported Expression for this combination of variable types");
}

TSignatureClass Signature_Class(std::string_view signature)
{
    if (!Is_Member_Signature(signature)) return scNone;
    const bool hasF = signature.find('F') != std::string_view::npos;
    const bool hasX = signature.find('X') != std::string_view::npos;
    if (hasX) {
        return Is_One_Of(signature, {"TFX", "TXA", "TXB", "TXT", "TXW", "TXD", "TXF", "TXX", "FTX", "XTF", "XFA",
                                     "XFT"})
                   ? scNone
                   : scDouble;
    }
    return hasF ? scFloat : scInteger;
}

TDispatchEntry Dispatch_Table_Entry(std::string_view signature, int32_t operatorCode)
{
    switch (Signature_Class(signature)) {
    case scInteger: return Integer_Entry(signature, operatorCode);
    case scFloat: return Float_Entry(signature, operatorCode);
    case scDouble: return Double_Entry(signature, operatorCode);
    default: return TDispatchEntry{};
    }
}

std::string Fold_Constant_Text(const std::string& text, char kind)
{
    return Signed_Constant_Text(kind == okNegatedConstant ? '-' : '~', text);
}

namespace {

// The depth of a temporary TQn named by the text, 0 for any other text.
int32_t Temporary_Depth_Of(const std::string& text)
{
    return Is_Temporary_Name(text) ? std::stoi(text.substr(2)) : 0;
}

// A dword temporary that no operand of the operation and no pending value
// of the expressions being compiled uses: above them all.
std::string Free_Dword_Temporary()
{
    const int32_t depth = std::max({TemporaryDepth, ExpressionBaseDepth, Temporary_Depth_Of(LeftOperandText),
                                    Temporary_Depth_Of(RightOperandText), Temporary_Depth_Of(DestinationText)}) +
                          1;
    Declare_Temporary(depth, tcDword);
    return "TQ" + std::to_string(depth);
}

// The left and right operands of an operation with their kind letters.
std::vector<TGuardedOperand> Guarded_Binary_Operands(TGeneratorOperands& operands)
{
    const auto kind = [](std::size_t letter) { return OperationSignature.size() > letter ? OperationSignature[letter] : ' '; };
    return {{operands.Texts[0], kind(0)}, {operands.Texts[1], kind(1)}};
}

bool Is_Arithmetic(int32_t code)
{
    return (code >= opAdd && code <= opMultiply) || (code >= opSignedAdd && code <= opSignedMultiply);
}

// A constant with a fraction (2.5, 1.25E1): the integer members would take
// its whole number only.
bool Has_Fraction(char kind, const std::string& text)
{
    if (kind != okConstant || !Is_Float_Number_Text(text)) return false;
    const long double value = Decimal_Text_Value(text);
    return value != static_cast<long double>(Constant_Number(text));
}

// An arithmetic operation on integers with a fractional constant (W * 2.5)
// is computed in floats, as when a Float stands beside it, and the single
// is stored into the integer destination (truncated toward zero): the
// member of its float signature into WREG0, then the store of the
// destination's kind. False, writing nothing, for any other operation.
bool Compute_In_Floats()
{
    if (Signature_Class(OperationSignature) != scInteger || !Is_Arithmetic(OperatorCode)) return false;
    if (!Has_Fraction(OperationSignature[0], LeftOperandText) && !Has_Fraction(OperationSignature[1], RightOperandText))
        return false;
    const TDispatchEntry entry =
        Dispatch_Table_Entry(std::string{OperationSignature[0], OperationSignature[1], 'F'}, OperatorCode);
    if (entry.Form != dfCall) return false;
    TGeneratorOperands operands;
    operands.Texts = {LeftOperandText, RightOperandText, "WREG0"};
    operands.Bits = {LeftOperandBit, RightOperandBit, 0};
    Write_With_Register_Operands_Kept(Guarded_Binary_Operands(operands), [&] {
        if (Call_Generator(entry.Member, operands))
            Store_Single_Result(OperatorCode >= opSignedAdd, OperationSignature[2], DestinationText, TargetBit);
    });
    return true;
}

}  // namespace

void Dispatch_Binary_Operation()
{
    // Folding: a marked operand becomes a plain constant.
    const auto fold = [](const std::string& kindLetter, std::string& text, size_t letter) {
        if (kindLetter.size() != 1 || (kindLetter[0] != okNegatedConstant && kindLetter[0] != okComplementedConstant))
            return;
        text = Fold_Constant_Text(text, kindLetter[0]);
        if (OperationSignature.size() > letter) OperationSignature[letter] = okConstant;
    };
    fold(LeftKindLetter, LeftOperandText, 0);
    fold(RightKindLetter, RightOperandText, 1);

    if (Compute_In_Floats()) return;
    const TDispatchEntry entry = Dispatch_Table_Entry(OperationSignature, OperatorCode);
    TGeneratorOperands operands;
    operands.Texts = {LeftOperandText, RightOperandText, DestinationText};
    operands.Bits = {LeftOperandBit, RightOperandBit, TargetBit};
    switch (entry.Form) {
    case dfNoSignature:
    case dfNoEntry:
        Report_Unsupported_Combination();
        break;
    case dfMessage:
        Report_Error_Pass3_Text(entry.Message, std::string(entry.MessageText));
        break;
    case dfCall:
        // A float is shifted by its value, truncated to a signed dword (as
        // the constant evaluator shifts 1.5 << 3 to 8), not as the dword of
        // its bits: a temporary of the expression in place, a variable
        // through a temporary of its own.
        if (OperationSignature[0] == 'F' && Is_Shift(OperatorCode)) {
            if (!Is_Temporary_Name(LeftOperandText)) operands.Texts[0] = Free_Dword_Temporary();
            Convert_Float_To_Signed_Dword(LeftOperandText, operands.Texts[0]);
        }
        // A working register that the member would overwrite before reading
        // it is read from a copy.
        Write_With_Register_Operands_Kept(Guarded_Binary_Operands(operands),
                                          [&] { Call_Generator(entry.Member, operands); });
        break;
    case dfDwordDestination: {
        // The member writes the low word; the upper word is cleared after it,
        // since the member's own working registers may be the destination's.
        bool called = false;
        Write_With_Register_Operands_Kept(Guarded_Binary_Operands(operands),
                                          [&] { called = Call_Generator(entry.Member, operands); });
        if (called) {
            Name_Dword_Parts_2(DestinationText);
            const std::string third = PartNameSlots[6], fourth = PartNameSlots[2];
            Emit_Clrf(third);
            Emit_Clrf(fourth);
        }
        break;
    }
    case dfSignedDwordToDouble:
        operands.Texts[2] = "WREG0";
        if (Call_Generator(entry.Member, operands)) Convert_Signed_Dword_To_Double("WREG0", DestinationText);
        break;
    }
}
