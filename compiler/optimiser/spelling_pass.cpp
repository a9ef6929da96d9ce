// The identifier spelling pass: the assembler lines are written in lower
// case; each identifier gets back the spelling with which the program (or
// the installation's spelling list) wrote it.
#include <exception>
#include <functional>
#include <string>
#include <unordered_map>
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
size_t Skip_To_Unquoted_Identifier(std::string_view line, size_t column)
{
    while (column < line.size() && !Begins_Identifier(line[column])) {
        if (line[column] == '"')
            column = Quoted_Text_End(line, column) + 1;
        else
            column += line[column] == '\'' ? 2 : 1;
    }
    return column;
}

// Lookup_Spelling's answers during the pass: the identifiers of the lines
// repeat, and the name table does not change while the pass runs.
struct TTextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
struct TSpellings {
    std::unordered_map<std::string, std::string, TTextHash, std::equal_to<>> Known;

    const std::string& Of(std::string_view identifier)
    {
        auto found = Known.find(identifier);
        if (found == Known.end())
            found = Known.emplace(std::string(identifier), Lookup_Spelling(std::string(identifier))).first;
        return found->second;
    }
};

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
        TSpellings spellings;
        for (const std::string& line : AsmLines) {
            std::string text = Without_Trailing_Blanks(line);
            if (text.empty())
                continue;
            // The identifiers are read from the line as it came; a spelling
            // replaces one in place, of the same size.
            const std::string_view read = std::string_view(line).substr(0, text.size());
            // A comment that starts the line keeps its words as written.
            if (text[0] != ';') {
                size_t column = 0;
                while (column < read.size()) {
                    column = Skip_To_Unquoted_Identifier(read, column);
                    if (column >= read.size())
                        break;
                    const size_t start = column;
                    while (column < read.size() && In_Identifier(read[column]))
                        ++column;
                    const std::string_view identifier = read.substr(start, column - start);
                    if (identifier.empty())
                        continue;
                    const std::string& spelling = spellings.Of(identifier);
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
