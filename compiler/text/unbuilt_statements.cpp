#include "compiler/text/unbuilt_statements.h"

#include <string>

#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// Steps Column over the statement: up to a colon, apostrophe or semicolon
// outside quotes, or the end of the line.
void Skip_Statement_Text()
{
    while (Column < LineLength) {
        const char c = Source_Char_At(Column);
        if (c == '"') {
            Column = Past_Quoted_Literal(Column);
            continue;
        }
        if (c == ':' || c == '\'' || c == ';')
            return;
        ++Column;
    }
}

} // namespace

void Compile_Unbuilt_Statement(std::string_view name)
{
    Refuse_Statement("'" + std::string(name) + "' is not available yet");
}

void Refuse_Statement(const std::string& text)
{
    Skip_Statement_Text();
    Report_Error_Pass3_Text(msgOwnText, text);
}

void Report_Unbuilt_Statement(std::string_view name)
{
    Report_Error_Pass3_Text(msgOwnText, "'" + std::string(name) + "' is not available yet");
}
