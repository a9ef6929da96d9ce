// The identifier spelling pass: the assembler lines are written in lower
// case; each identifier gets back the spelling with which the program (or
// the installation's spelling list) wrote it.
#include <exception>
#include <string_view>

#include "compiler/optimiser/asm_line_scanner.h"
#include "compiler/optimiser/optimiser_passes.h"
#include "compiler/text/globals.h"
#include "compiler/text/install_paths.h"
#include "compiler/text/line_list.h"
#include "compiler/text/scanner.h"

namespace {

bool Begins_Identifier(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool In_Identifier(char c) { return Begins_Identifier(c) || c == '#' || c == '@'; }

std::string Without_Trailing_Blanks(const std::string& line)
{
    size_t end = line.size();
    while (end > 0 && static_cast<unsigned char>(line[end - 1]) < 33)
        --end;
    return line.substr(0, end);
}

// Skip_To_Identifier over the text outside double quotes: a quoted text (an
// error directive's message, a string in data) is the program's own and
// keeps its letters as written, as does the character of a character
// constant ('A).
void Skip_To_Unquoted_Identifier()
{
    const std::string_view line(ScanLine.data(), LineLength);
    while (Column < LineLength && !Begins_Identifier(ScanLine[Column])) {
        if (ScanLine[Column] == '"')
            Column = static_cast<uint32_t>(Quoted_Text_End(line, Column)) + 1;
        else
            Column += ScanLine[Column] == '\'' ? 2 : 1;
    }
}

}  // namespace

std::string Lookup_Spelling(const std::string& identifier)
{
    const int32_t index = Find_Sorted_Line(NameTable, identifier);
    return index < 0 ? std::string() : NameTable[static_cast<size_t>(index)];
}

char Skip_To_Identifier()
{
    while (Column < LineLength && !Begins_Identifier(ScanLine[Column]))
        ++Column;
    return Column < LineLength ? ScanLine[Column] : '\0';
}

std::string Read_Identifier()
{
    ItemText.clear();
    while (Column < LineLength && In_Identifier(ScanLine[Column]))
        ItemText += ScanLine[Column++];
    return ItemText;
}

bool Restore_Identifier_Spelling()
{
    TLineList work;
    try {
        {
            TLineList spellings;
            if (!Load_Lines(SourcesDir + "keywords24.txt", spellings) || spellings.empty())
                return false;
            for (const std::string& spelling : spellings)
                Add_Sorted_Line(NameTable, spelling);
        }
        work.reserve(AsmLines.size());
        for (const std::string& line : AsmLines) {
            std::string text = Without_Trailing_Blanks(line);
            if (text.empty())
                continue;
            ScanLine = text;
            LineLength = static_cast<uint32_t>(text.size());
            Column = 0;
            // A comment that starts the line keeps its words as written.
            if (text[0] != ';') {
                while (Column < LineLength) {
                    Skip_To_Unquoted_Identifier();
                    if (Column >= LineLength)
                        break;
                    const uint32_t start = Column;
                    const std::string identifier = Read_Identifier();
                    if (identifier.empty())
                        continue;
                    const std::string spelling = Lookup_Spelling(identifier);
                    if (spelling.size() == identifier.size())
                        text.replace(start, spelling.size(), spelling);
                }
            }
            work.push_back(std::move(text));
        }
    } catch (const std::exception&) {
        return false;
    }
    AsmLines.swap(work);
    return true;
}
