#include "compiler/commands/builtin_functions.h"

#include "compiler/text/keywords.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

bool Call_Builtin_Function(const std::string& keyword, int32_t, const std::string&, uint8_t)
{
    Read_Word();
    if (!Is_Function_Word(keyword)) return false;
    // The argument list in brackets, if any, outside quoted strings.
    if (Next_Char() == '(') {
        int32_t depth = 0;
        bool quoted = false;
        while (Column < LineLength) {
            const char c = Scan_Char_At(Column++);
            if (c == '"') quoted = !quoted;
            if (!quoted && c == '(') ++depth;
            if (!quoted && c == ')' && --depth == 0) break;
        }
    }
    Report_Error_Pass3_Text(1, "'" + keyword + "' is not available yet");
    return true;
}
