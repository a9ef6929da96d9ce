#include "compiler/operations/float_frame.h"

#include <cmath>
#include <cstdlib>

#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/push_pop.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/float_eval.h"
#include "compiler/operations/real_frame.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/reports.h"

double Float_Whole_Text_Value(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos) return 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() ? value : 0;
}

double Float_Prefix_Value(const std::string& text) { return static_cast<double>(Decimal_Text_Value(text)); }

namespace {

// The single precision: W0:W1 and W2:W3.
const TRealPrecision SinglePrecision = {
    'F',
    "WREG2",
    {Convert_Byte_To_Float, Convert_Signed_Byte_To_Float},
    {Convert_Word_To_Float, Convert_Signed_Word_To_Float},
    {Convert_Dword_To_Float, Convert_Signed_Dword_To_Float},
    Convert_Bit_To_Float,
    Load_Float_Constant,
    nullptr,
    Move_Float_To_Float,
    {Convert_Float_To_Byte, Convert_Float_To_Signed_Byte},
    {Convert_Float_To_Word, Convert_Float_To_Signed_Word},
    {Convert_Float_To_Dword, Convert_Float_To_Signed_Dword},
    Convert_Float_To_Bit,
    nullptr,
    [](bool, const std::string& source) { Convert_Float_To_Int32_In_W0(source); },
    [](bool left, const TRealOperand& destination) {
        if (left)
            Load_Dword_Constant("0", destination.Text);
        else
            Load_Float_Constant("0", destination.Text);
    },
    true,
};

// A constant operand that the word member would read otherwise than as its
// value: beyond an unsigned word, or a signed one in a signed unit.
bool Constant_Outside_Word(const TFloatUnit& unit, const TRealOperand& operand)
{
    if (operand.Kind != 'C') return false;
    const double value = Float_Prefix_Value(operand.Text);
    return unit.Signed ? value < -32768 || value > 32767 : value < 0 || value > 65535;
}

// An integer-only row: the integer unit's member into WREG0, converted into
// the float destination.
void Float_From_Integer_Member(const TFloatUnit& unit, const TFloatMember& row, const TRealOperand& left,
                               const TRealOperand& right, const TGeneratorOperands& operands,
                               const std::string& destination)
{
    std::string target(row.Target);
    // A bitwise operator has no signed form: with a signed operand (a
    // negative constant is one) the operands are widened to 32 bits by their
    // signs, and the result is a signed number.
    const auto isSigned = [](const TRealOperand& operand) {
        return Is_Signed_Var(operand.Text) || (operand.Kind == 'C' && Float_Prefix_Value(operand.Text) < 0);
    };
    const bool signedOperand = unit.SignWidens && (isSigned(left) || isSigned(right));
    if (target[2] == 'W' &&
        (signedOperand ||
         (unit.ConstantsWiden && (Constant_Outside_Word(unit, left) || Constant_Outside_Word(unit, right)))))
        target[2] = 'D';
    Real_Narrow_Then_Widen(SinglePrecision, unit.Signed || signedOperand, unit.IntegerUnit, target, operands,
                           destination);
}

void Fold_Float_Constants(const TFloatUnit& unit, const TRealOperand& left, const TRealOperand& right,
                    const TRealOperand& destination)
{
    double l = Float_Prefix_Value(left.Text), r = Float_Prefix_Value(right.Text);
    if (unit.SingleOperands) {
        l = static_cast<float>(l);
        r = static_cast<float>(r);
    }
    double result = unit.Fold(l, r);
    if (unit.SingleOperands) result = static_cast<float>(result);
    // Beyond the single range the value is an infinity of its sign, which
    // no decimal text loads: its bit pattern is loaded as a dword.
    if (std::isinf(static_cast<float>(result))) {
        Load_Dword_Value_High_First(result < 0 ? "4286578688" : "2139095040", destination.Text);
        return;
    }
    // No number (an infinity less itself, a remainder of an infinity): the
    // routines' NaN.
    if (std::isnan(result)) {
        Load_Dword_Value_High_First("2147483647", destination.Text);
        return;
    }
    Load_Float_Constant_High_First(Format_Float_Value(result), destination.Text);
}

}  // namespace

void Store_Single_Result(bool signedStore, char kind, const std::string& destination, uint8_t bit)
{
    Real_Store_Result(SinglePrecision, signedStore, "WREG0", {kind, destination, bit});
}

bool Run_Float_Member(const TFloatUnit& unit, std::string_view signature, const TGeneratorOperands& operands)
{
    const TFloatMember* row = Find_Float_Row(unit.Members, signature);
    if (row == nullptr) return false;
    const auto [left, right, destination] = Real_Operands(signature, operands);
    switch (row->Shape) {
    case fsForward: return Run_Float_Member(unit, row->Target, Real_Exchanged(operands));
    case fsFold: Fold_Float_Constants(unit, left, right, destination); return true;
    case fsInteger: Float_From_Integer_Member(unit, *row, left, right, operands, destination.Text); return true;
    case fsError:
        if (unit.MessageText.empty())
            Report_Error_Pass3(row->Message);
        else
            Report_Error_Pass3_Text(row->Message, std::string(unit.MessageText));
        return true;
    default: break;
    }

    const bool operandSigned[2] = {Real_Converted_As_Signed(unit.Signed, left.Text),
                                   Real_Converted_As_Signed(unit.Signed, right.Text)};
    if (Real_Zero_Shortcut(SinglePrecision, row->Zero, unit.Reader, operandSigned, unit.Signed, left, right,
                           destination))
        return true;
    if (!unit.SystemVariable.empty()) Declare_System_Var(std::string(unit.SystemVariable));
    LibraryRequests.*unit.Request = 1;
    Real_Routine_Call(SinglePrecision, row->Shape, operandSigned, unit.Signed, unit.Routine, left, right, destination);
    return true;
}
