/*
 * Turns one operand signature of a double-precision unit into emitted code. Run_Double_Member
 * looks up the signature's row and either folds two constants, hands the work to a narrower
 * integer unit, reruns the mirror row, or loads both operands and calls the runtime routine. The
 * loading, storing and calling are done by the shared real-number helpers, which DoublePrecision
 * parameterises with the double converters and registers. Runs that reach the routine call also
 * mark that routine as requested in the shared LibraryRequests.
 */
#include "compiler/operations/double_frame.h"

#include <charconv>
#include <cmath>

#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/operations/real_frame.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"

double Double_Sum(double left, double right) { return left + right; }
double Double_Difference(double left, double right) { return left - right; }
double Double_Product(double left, double right) { return left * right; }
// With two constants, 7 / 0 folds to 7 here, and the remainder below folds 7 // 0 to 0.
double Double_Quotient(double left, double right) { return left / (right == 0 ? 1 : right); }
double Double_Remainder(double left, double right) { return std::fmod(left, right == 0 ? 1 : right); }

std::string Double_Fold_Text(double value)
{
    // Negative zero loses its sign here, and a NaN, such as the fold of infinity minus infinity,
    // also becomes "0".
    if (value == 0 || std::isnan(value)) return "0";
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text;
    for (const char* c = buffer; c != end; ++c) {
        // to_chars writes 1e30 as "1e+30"; the loop turns that into "1E30" and keeps a minus sign,
        // as in "1E-300".
        if (*c == 'e') {
            text += 'E';
        } else if (*c != '+') {
            text += *c;
        }
    }
    return text;
}

namespace {

const std::string WReg0 = "WREG0";

// The double precision: W0..W3 and W4..W7.
const TRealPrecision DoublePrecision = {
    'X',
    "WREG4",
    {Convert_Byte_To_Double, Convert_Signed_Byte_To_Double},
    {Convert_Word_To_Double, Convert_Signed_Word_To_Double},
    {Convert_Dword_To_Double, Convert_Signed_Dword_To_Double},
    Convert_Bit_To_Double,
    Load_Double_Constant,
    Convert_Float_To_Double,
    Move_Double_To_Double,
    {Convert_Double_To_Byte, Convert_Double_To_Signed_Byte},
    {Convert_Double_To_Word, Convert_Double_To_Signed_Word},
    {Convert_Double_To_Dword, Convert_Double_To_Signed_Dword},
    Convert_Double_To_Bit,
    Convert_Double_To_Float,
    [](bool signedStore, const std::string& source) {
        signedStore ? Convert_Double_To_Signed_Byte(source, WReg0) : Convert_Double_To_Byte(source, WReg0);
    },
    // A zero result: the constant 0 of the destination's kind.
    [](bool, const TRealOperand& destination) {
        if (destination.Kind == 'F')
            Load_Float_Constant("0", destination.Text);
        else
            Load_Double_Constant("0", destination.Text);
    },
    false,
};

void Fold_Double_Constants(const TDoubleUnit& unit, const TRealOperand& left, const TRealOperand& right,
                    const TRealOperand& destination)
{
    const double result = unit.Fold(Float_Prefix_Value(left.Text), Float_Prefix_Value(right.Text));
    // Beyond the double range the value is an infinity of its sign, which
    // no decimal text loads: its bit pattern is loaded as a qword.
    if (std::isinf(result)) {
        // Infinity must leave before Double_Fold_Text, where to_chars would spell it "inf". Both
        // numbers have all exponent bits set and a zero fraction; the negative one is the signed
        // reading of the pattern with the sign bit set.
        Load_Qword_Constant(result > 0 ? "9218868437227405312" : "-4503599627370496", destination.Text);
        return;
    }
    Load_Double_Constant_High_First(Double_Fold_Text(result), destination.Text);
}

}  // namespace

bool Run_Double_Member(const TDoubleUnit& unit, std::string_view signature, const TGeneratorOperands& operands)
{
    const TDoubleMember* row = Find_Double_Row(unit.Members, signature);
    if (row == nullptr) return false;
    const auto [left, right, destination] = Real_Operands(signature, operands);
    switch (row->Shape) {
    // XBA reruns as BXA with the operands swapped. The recursion goes one level deep, because the
    // build-time check rejects a forward whose target is itself a forward.
    case fsForward: return Run_Double_Member(unit, row->Target, Real_Exchanged(operands));
    case fsFold: Fold_Double_Constants(unit, left, right, destination); return true;
    // For example, BBX in the addition unit runs the integer member BBW and widens its word
    // result, so no double routine is requested.
    case fsInteger:
        Real_Narrow_Then_Widen(DoublePrecision, unit.Signed, unit.IntegerUnit, row->Target, operands, destination.Text);
        return true;
    default: break;
    }
    // A signed unit widens each operand by the sign it is declared with, as
    // the single-precision units do (an unsigned Word keeps its 50000).
    const bool operandSigned[2] = {Real_Converted_As_Signed(unit.Signed, left.Text),
                                   Real_Converted_As_Signed(unit.Signed, right.Text)};
    // This test comes before the flags declaration and the library request, so an operation
    // settled by a constant zero adds neither to the program.
    if (Real_Zero_Shortcut(DoublePrecision, row->Zero, row->Reader, operandSigned, unit.Signed, left, right,
                           destination))
        return true;

    if (unit.DeclaresFlags) Declare_System_Var("_FP_FLAGS");
    // Request is a pointer to member, so each unit sets its own routine's flag; setting it again
    // for a later operation changes nothing.
    LibraryRequests.*unit.Request = 1;
    Real_Routine_Call(DoublePrecision, row->Shape, operandSigned, unit.Signed, unit.Routine, left, right, destination);
    return true;
}
