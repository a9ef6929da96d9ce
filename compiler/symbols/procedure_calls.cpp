#include "compiler/symbols/procedure_calls.h"

#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/text/unbuilt_statements.h"
#include "compiler/symbols/variables.h"

void Compile_Procedure_Call(int32_t, int32_t, const std::string&)
{
    // Procedure calls are not compiled yet: say so, and step over the
    // argument list in brackets, if any, so the rest of the line still reads.
    Report_Unbuilt_Statement("procedure call");
    if (Next_Char() != '(')
        return;
    int depth = 0;
    for (; Column < LineLength; ++Column) {
        const char c = Scan_Char_At(Column);
        if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            ++Column;
            return;
        }
    }
}

bool Compile_Procedure_Result_Call(int32_t inExpression)
{
    Read_Word();
    Peek_Word();
    const std::string name = ItemText;
    const int32_t index = Find_Procedure_Index(name);
    if (index < 0) {
        Report_Error_Pass3_Text(1, "Unrecognised Procedure name");
        return false;
    }
    const TProcReturn result = Get_Procedure_Result(index);
    if (result.HasResult == 0) {
        Report_Error_Pass3_Text(1, "Procedure " + name + " has no return value");
        return false;
    }
    Read_Word();
    Compile_Procedure_Call(inExpression, 1, name);
    CurrentOperand.AsmText = result.ResultOperand;
    CurrentOperand.TypeCode = result.ResultType;
    CurrentOperand.BitOrLength = static_cast<uint32_t>(result.ResultLength);
    CurrentOperand.IsSigned = result.ResultSigned;
    return true;
}
