#include "compiler/assign/assignment.h"

#include <string>

#include "compiler/driver/reports.h"
#include "compiler/driver/scanner.h"
#include "compiler/driver/statement_head.h"
#include "compiler/driver/statement_markers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"

namespace {

// Stores a constant's value text into the destination; false for a
// destination type that takes no constant.
bool Load_Constant_Into(const std::string& value, uint8_t type, const std::string& destination, uint8_t bit)
{
    switch (type) {
    case tcByte: Load_Byte_Constant(value, destination); return true;
    case tcWord: Load_Word_Constant(value, destination); return true;
    case tcDword: Load_Dword_Constant(value, destination); return true;
    case tcFloat: Load_Float_Constant(value, destination); return true;
    case tcDouble: Load_Double_Constant(value, destination); return true;
    case tcBit: Load_Bit_Constant(value, destination, bit); return true;
    default: return false;
    }
}

} // namespace

void Compile_Assignment()
{
    Lookup_Operand(1, CommandWord);
    const uint8_t type = CurrentOperand.TypeCode;
    const std::string destination = CurrentOperand.AsmText;
    const auto bit = static_cast<uint8_t>(CurrentOperand.BitOrLength);
    if (Next_Char() == '=') {
        ++Column;
        Emit_Statement_Marker();
        Count_Operands();
        std::string value;
        if (IntegerConstantExpressionFlag == 1)
            value = std::to_string(Evaluate_Constant_Expression());
        else if (FloatConstantExpressionFlag == 1) {
            Evaluate_Float_Constant_Expression();
            value = CurrentOperand.AsmText;
        }
        if (!value.empty()) {
            --Column;
            if (Load_Constant_Into(value, type, destination, bit)) {
                Check_Statement_Rest();
                return;
            }
        }
    }
    Report_Error(3, 1, "'assignment' is not available yet");
    Read_Rest_Of_Statement();
}
