#include "compiler/operations/float_frame.h"

#include <cmath>
#include <cstdlib>

#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/push_pop.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/float_eval.h"
#include "compiler/operations/integer_frame.h"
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

const std::string Float_Frame_WReg0 = "WREG0";
const std::string WReg2 = "WREG2";

// One operand of a call: its kind letter, text and bit number.
struct TFloatOperand {
    char Kind;
    const std::string& Text;
    uint8_t Bit;
};

// An integer operand that a signed unit converts as signed: as the signed
// integer units read it, a variable by the sign it is declared with (an
// unsigned Byte keeps its 200), a working register or a pointer as signed.
// The unsigned units' converters choose by the variable themselves.
bool Converted_As_Signed(const TFloatUnit& unit, const std::string& text)
{
    return unit.Signed && (Is_Register(text) || Is_Indirect(text) || Is_Signed_Var(text));
}

// The loader of an operand's kind into a register pair (or a float variable).
void Float_Frame_Load_Operand(const TFloatUnit& unit, const TFloatOperand& operand, const std::string& reg)
{
    const std::string& text = operand.Text;
    const bool signedLoad = Converted_As_Signed(unit, text);
    switch (operand.Kind) {
    case 'B': signedLoad ? Convert_Signed_Byte_To_Float(text, reg) : Convert_Byte_To_Float(text, reg); break;
    case 'W': signedLoad ? Convert_Signed_Word_To_Float(text, reg) : Convert_Word_To_Float(text, reg); break;
    case 'D': signedLoad ? Convert_Signed_Dword_To_Float(text, reg) : Convert_Dword_To_Float(text, reg); break;
    case 'T': Convert_Bit_To_Float(text, operand.Bit, reg); break;
    case 'C': Load_Float_Constant(text, reg); break;
    default: Move_Float_To_Float(text, reg); break;
    }
}

// The store of a float (in a register pair or a variable) by the destination's kind.
void Float_Frame_Store_Result(const TFloatUnit& unit, const std::string& source, const TFloatOperand& destination)
{
    const std::string& text = destination.Text;
    switch (destination.Kind) {
    case 'A': Convert_Float_To_Int32_In_W0(source); break;
    case 'B': unit.Signed ? Convert_Float_To_Signed_Byte(source, text) : Convert_Float_To_Byte(source, text); break;
    case 'W': unit.Signed ? Convert_Float_To_Signed_Word(source, text) : Convert_Float_To_Word(source, text); break;
    case 'D': unit.Signed ? Convert_Float_To_Signed_Dword(source, text) : Convert_Float_To_Dword(source, text); break;
    case 'T': Convert_Float_To_Bit(source, text, destination.Bit); break;
    default: Move_Float_To_Float(source, text); break;
    }
}

// One operand written alone into the destination (a neutral 0 dropped).
void Float_Frame_Operand_Alone(const TFloatUnit& unit, const TFloatOperand& operand, const TFloatOperand& destination)
{
    if (destination.Kind == 'F')
        Float_Frame_Load_Operand(unit, operand, destination.Text);
    else
        Float_Frame_Store_Result(unit, operand.Text, destination);
}

double Float_Frame_Read_Constant(const TFloatUnit& unit, const std::string& text)
{
    return unit.Reader == frWholeText ? Float_Whole_Text_Value(text) : Float_Prefix_Value(text);
}

void Float_Frame_Fold_Constants(const TFloatUnit& unit, const TFloatOperand& left, const TFloatOperand& right,
                    const TFloatOperand& destination)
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

void Integer_Into_Float(const TFloatUnit& unit, std::string_view target, const TGeneratorOperands& operands,
                        const TFloatOperand& destination)
{
    TGeneratorOperands integer = operands;
    integer.Texts[2] = Float_Frame_WReg0;
    Call_Generator(std::string(unit.IntegerUnit) + "_" + std::string(target), integer);
    switch (target[2]) {
    case 'W':
        unit.Signed ? Convert_Signed_Word_To_Float(Float_Frame_WReg0, destination.Text) : Convert_Word_To_Float(Float_Frame_WReg0, destination.Text);
        break;
    case 'D':
        unit.Signed ? Convert_Signed_Dword_To_Float(Float_Frame_WReg0, destination.Text)
                    : Convert_Dword_To_Float(Float_Frame_WReg0, destination.Text);
        break;
    default:
        unit.Signed ? Convert_Signed_Byte_To_Float(Float_Frame_WReg0, destination.Text) : Convert_Byte_To_Float(Float_Frame_WReg0, destination.Text);
        break;
    }
}

}  // namespace

bool Run_Float_Member(const TFloatUnit& unit, std::string_view signature, const TGeneratorOperands& operands)
{
    const TFloatMember* row = Find_Float_Row(unit.Members, signature);
    if (row == nullptr) return false;
    const auto bit = [&](std::size_t k) { return static_cast<uint8_t>(operands.Bits[k]); };
    const TFloatOperand left{signature[0], operands.Texts[0], bit(0)};
    const TFloatOperand right{signature[1], operands.Texts[1], bit(1)};
    const TFloatOperand destination{signature[2], operands.Texts[2], bit(2)};

    switch (row->Shape) {
    case fsForward: {
        TGeneratorOperands exchanged = operands;
        std::swap(exchanged.Texts[0], exchanged.Texts[1]);
        std::swap(exchanged.Bits[0], exchanged.Bits[1]);
        return Run_Float_Member(unit, row->Target, exchanged);
    }
    case fsFold: Float_Frame_Fold_Constants(unit, left, right, destination); return true;
    case fsInteger: Integer_Into_Float(unit, row->Target, operands, destination); return true;
    case fsError:
        if (unit.MessageText.empty())
            Report_Error_Pass3(row->Message);
        else
            Report_Error_Pass3_Text(row->Message, std::string(unit.MessageText));
        return true;
    default: break;
    }

    switch (row->Zero) {
    case fzRightNeutral:
        if (Float_Frame_Read_Constant(unit, right.Text) == 0) {
            Float_Frame_Operand_Alone(unit, left, destination);
            return true;
        }
        break;
    case fzLeftNeutral:
        if (Float_Frame_Read_Constant(unit, left.Text) == 0) {
            Float_Frame_Operand_Alone(unit, right, destination);
            return true;
        }
        break;
    case fzLeftClears:
        if (Float_Frame_Read_Constant(unit, left.Text) == 0) {
            Load_Dword_Constant("0", destination.Text);
            return true;
        }
        break;
    case fzRightClears:
        if (Float_Frame_Read_Constant(unit, right.Text) == 0) {
            Load_Float_Constant("0", destination.Text);
            return true;
        }
        break;
    case fzNone: break;
    }

    if (!unit.SystemVariable.empty()) Declare_System_Var(std::string(unit.SystemVariable));
    LibraryRequests.*unit.Request = 1;
    TFloatShape shape = row->Shape;
    if (shape == fsFar)
        shape = Is_Far_Address(static_cast<uint32_t>(Get_Operand_Address(left.Text))) ? fsRightFirst : fsLeftFirst;
    // The operand for WREG0 and the one for WREG2, in the order of the loads.
    const bool exchanged = shape == fsExchanged;
    const TFloatOperand& intoW0 = exchanged ? right : left;
    const TFloatOperand& intoW2 = exchanged ? left : right;
    bool w0First = shape == fsLeftFirst;
    // The unsigned dword conversion uses W2:W3 for a value of 2^31 or more,
    // so an unsigned dword goes into WREG0 before the other operand is
    // loaded into WREG2; when that operand is converted through W0:W1 too,
    // it goes first and waits on the stack while the dword is converted.
    const bool unsignedDword = intoW0.Kind == 'D' && !Converted_As_Signed(unit, intoW0.Text);
    const bool convertedThroughW0 = std::string_view("BTWD").find(intoW2.Kind) != std::string_view::npos;
    if (unsignedDword && !convertedThroughW0) w0First = true;
    if (w0First) {
        Float_Frame_Load_Operand(unit, intoW0, Float_Frame_WReg0);
        Float_Frame_Load_Operand(unit, intoW2, WReg2);
    } else {
        Float_Frame_Load_Operand(unit, intoW2, WReg2);
        const bool kept = unsignedDword && convertedThroughW0;
        if (kept) Emit_Push_Float(WReg2);
        Float_Frame_Load_Operand(unit, intoW0, Float_Frame_WReg0);
        if (kept) Emit_Pop_Float(WReg2);
    }
    Emit_Call(std::string(unit.Routine));
    Float_Frame_Store_Result(unit, Float_Frame_WReg0, destination);
    return true;
}
