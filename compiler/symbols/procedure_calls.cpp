#include "compiler/symbols/procedure_calls.h"

#include "compiler/driver/scanner.h"
#include "compiler/driver/unbuilt_statements.h"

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
