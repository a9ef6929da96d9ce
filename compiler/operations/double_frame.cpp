#include "compiler/operations/double_frame.h"

#include <charconv>
#include <cmath>

#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"

double Double_Sum(double left, double right) { return left + right; }
double Double_Difference(double left, double right) { return left - right; }
double Double_Product(double left, double right) { return left * right; }
double Double_Quotient(double left, double right) { return left / (right == 0 ? 1 : right); }
double Double_Remainder(double left, double right) { return std::remainder(left, right == 0 ? 1 : right); }

std::string Double_Fold_Text(double value)
{
    if (value == 0 || std::isnan(value)) return "0";
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text;
    for (const char* c = buffer; c != end; ++c) {
        if (*c == 'e') {
            text += 'E';
        } else if (*c != '+') {
            text += *c;
        }
    }
    return text;
}

namespace {

const std::string Double_Frame_WReg0 = "WREG0";
const std::string WReg4 = "WREG4";

// One operand of a call: its kind letter, text and bit number.
struct TDoubleOperand {
    char Kind;
    const std::string& Text;
    uint8_t Bit;
};

// The loader of an operand's kind: widens it to a double in a register
// quadruple (or a double variable).
void Double_Frame_Load_Operand(bool signedColumn, const TDoubleOperand& operand, const std::string& reg)
{
    const std::string& text = operand.Text;
    switch (operand.Kind) {
    case 'B': signedColumn ? Convert_Signed_Byte_To_Double(text, reg) : Convert_Byte_To_Double(text, reg); break;
    case 'W': signedColumn ? Convert_Signed_Word_To_Double(text, reg) : Convert_Word_To_Double(text, reg); break;
    case 'D': signedColumn ? Convert_Signed_Dword_To_Double(text, reg) : Convert_Dword_To_Double(text, reg); break;
    case 'T': Convert_Bit_To_Double(text, operand.Bit, reg); break;
    case 'C': Load_Double_Constant(text, reg); break;
    case 'F': Convert_Float_To_Double(text, reg); break;
    default: Move_Double_To_Double(text, reg); break;
    }
}

// The store of a double (in WREG0 or a variable) by the destination's kind;
// the accumulator takes the 32-bit truncation in W0:W1.
void Double_Frame_Store_Result(bool signedColumn, const std::string& source, const TDoubleOperand& destination)
{
    const std::string& text = destination.Kind == 'A' ? Double_Frame_WReg0 : destination.Text;
    switch (destination.Kind) {
    case 'A':
    case 'B': signedColumn ? Convert_Double_To_Signed_Byte(source, text) : Convert_Double_To_Byte(source, text); break;
    case 'W': signedColumn ? Convert_Double_To_Signed_Word(source, text) : Convert_Double_To_Word(source, text); break;
    case 'D':
        signedColumn ? Convert_Double_To_Signed_Dword(source, text) : Convert_Double_To_Dword(source, text);
        break;
    case 'T': Convert_Double_To_Bit(source, text, destination.Bit); break;
    case 'F': Convert_Double_To_Float(source, text); break;
    default: Move_Double_To_Double(source, text); break;
    }
}

// One operand written alone into the destination (a neutral 0 dropped).
void Double_Frame_Operand_Alone(bool signedColumn, const TDoubleOperand& operand, const TDoubleOperand& destination)
{
    if (destination.Kind == 'X')
        Double_Frame_Load_Operand(signedColumn, operand, destination.Text);
    else
        Double_Frame_Store_Result(signedColumn, operand.Text, destination);
}

// A zero result: the constant 0 of the destination's kind.
void Zero_Into(const TDoubleOperand& destination)
{
    if (destination.Kind == 'F')
        Load_Float_Constant("0", destination.Text);
    else
        Load_Double_Constant("0", destination.Text);
}

double Double_Frame_Read_Constant(TFloatReader reader, const std::string& text)
{
    return reader == frWholeText ? Float_Whole_Text_Value(text) : Float_Prefix_Value(text);
}

// True when the member's constant test took the path without the routine.
bool Constant_Shortcut(const TDoubleUnit& unit, const TDoubleMember& row, const TDoubleOperand& left,
                       const TDoubleOperand& right, const TDoubleOperand& destination)
{
    const bool leftSide = row.Zero == dzLeftNeutral || row.Zero == dzLeftClears;
    if (row.Zero == dzNone || Double_Frame_Read_Constant(row.Reader, leftSide ? left.Text : right.Text) != 0) return false;
    switch (row.Zero) {
    case dzRightNeutral: Double_Frame_Operand_Alone(unit.Signed, left, destination); break;
    case dzLeftNeutral: Double_Frame_Operand_Alone(unit.Signed, right, destination); break;
    default: Zero_Into(destination); break;
    }
    return true;
}

void Double_Frame_Fold_Constants(const TDoubleUnit& unit, const TDoubleOperand& left, const TDoubleOperand& right,
                    const TDoubleOperand& destination)
{
    const double result = unit.Fold(Float_Prefix_Value(left.Text), Float_Prefix_Value(right.Text));
    // Beyond the double range the value is an infinity of its sign, which
    // no decimal text loads: its bit pattern is loaded as a qword.
    if (std::isinf(result)) {
        Load_Qword_Constant(result > 0 ? "9218868437227405312" : "-4503599627370496", destination.Text);
        return;
    }
    Load_Double_Constant_High_First(Double_Fold_Text(result), destination.Text);
}

// The narrower member (integer, or the single product of a byte and a
// float) into WREG0, then widened into the destination by its result kind.
void Narrow_Then_Widen(const TDoubleUnit& unit, std::string_view target, const TGeneratorOperands& operands,
                       const TDoubleOperand& destination)
{
    TGeneratorOperands narrow = operands;
    narrow.Texts[2] = Double_Frame_WReg0;
    const bool single = target.find('F') != std::string_view::npos;
    Call_Generator(std::string(single ? unit.SingleUnit : unit.IntegerUnit) + "_" + std::string(target), narrow);
    const TDoubleOperand result{target[2] == 'A' ? 'B' : target[2], Double_Frame_WReg0, 0};
    Double_Frame_Load_Operand(unit.Signed, result, destination.Text);
}

}  // namespace

bool Run_Double_Member(const TDoubleUnit& unit, std::string_view signature, const TGeneratorOperands& operands)
{
    const TDoubleMember* row = Find_Double_Row(unit.Members, signature);
    if (row == nullptr) return false;
    const auto bit = [&](std::size_t k) { return static_cast<uint8_t>(operands.Bits[k]); };
    const TDoubleOperand left{signature[0], operands.Texts[0], bit(0)};
    const TDoubleOperand right{signature[1], operands.Texts[1], bit(1)};
    const TDoubleOperand destination{signature[2], operands.Texts[2], bit(2)};

    switch (row->Shape) {
    case fsForward: {
        TGeneratorOperands exchanged = operands;
        std::swap(exchanged.Texts[0], exchanged.Texts[1]);
        std::swap(exchanged.Bits[0], exchanged.Bits[1]);
        return Run_Double_Member(unit, row->Target, exchanged);
    }
    case fsFold: Double_Frame_Fold_Constants(unit, left, right, destination); return true;
    case fsInteger: Narrow_Then_Widen(unit, row->Target, operands, destination); return true;
    default: break;
    }
    if (Constant_Shortcut(unit, *row, left, right, destination)) return true;

    if (unit.DeclaresFlags) Declare_System_Var("_FP_FLAGS");
    LibraryRequests.*unit.Request = 1;
    TFloatShape shape = row->Shape;
    if (shape == fsFar)
        shape = Is_Far_Address(static_cast<uint32_t>(Get_Operand_Address(left.Text))) ? fsRightFirst : fsLeftFirst;
    // The operand for WREG0 and the one for WREG4, in the order of the loads.
    const bool exchanged = shape == fsExchanged;
    const TDoubleOperand& intoW0 = exchanged ? right : left;
    const TDoubleOperand& intoW4 = exchanged ? left : right;
    const bool w0Signed = unit.Signed && !(row->DeclaredLeft && !exchanged);
    if (shape == fsLeftFirst) {
        Double_Frame_Load_Operand(w0Signed, intoW0, Double_Frame_WReg0);
        Double_Frame_Load_Operand(unit.Signed, intoW4, WReg4);
    } else {
        Double_Frame_Load_Operand(unit.Signed, intoW4, WReg4);
        Double_Frame_Load_Operand(w0Signed, intoW0, Double_Frame_WReg0);
    }
    Emit_Call(std::string(unit.Routine));
    Double_Frame_Store_Result(unit.Signed, Double_Frame_WReg0, destination);
    return true;
}
