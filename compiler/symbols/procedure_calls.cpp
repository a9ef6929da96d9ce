#include "compiler/symbols/procedure_calls.h"

#include "compiler/driver/scanner.h"

void Compile_Procedure_Call(int32_t, int32_t, const std::string&)
{
    // The argument list in brackets, if any.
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
