#include "compiler/commands/library_directives.h"

#include <string_view>

#include "compiler/library/library_requests.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// The list loop of both directives over the keyword map of one of them.
void Compile_Library_Keyword_List(bool (*setKeyword)(std::string_view keyword))
{
    while (true) {
        Read_Word();
        if (!setKeyword(ItemText)) {
            Report_Error_Pass3_Text(msgOwnText, ItemOriginalCase + " is an unrecognised library subroutine name");
            break;
        }
        const char c = Next_Char();
        ++Column;
        if (c != ',' && !Is_Statement_End(static_cast<unsigned char>(c)) && Column < LineLength) {
            Report_Error_Pass3(msgCommaMissing);
            break;
        }
        if (c != ',' || Column >= LineLength)
            break;
    }
    if (Column > 0)
        --Column;
}

} // namespace

void Compile_Enable() { Compile_Library_Keyword_List(Enable_Library_Keyword); }

void Compile_Disable() { Compile_Library_Keyword_List(Disable_Library_Keyword); }
