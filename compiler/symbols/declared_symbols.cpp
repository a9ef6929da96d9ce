// The assembler symbols that the program's own declarations define (labels,
// procedures, variables, aliases, constants), kept with the report line of
// their declaration, and the check, once the library text stands in front of
// the program's lines, that no other line defines one of them: a routine
// label or an equate of the library or the device would meet the program's
// symbol in the assembler, which refuses it or lets the later definition
// replace the compiler's own equate.
#include "compiler/symbols/declared_symbols.h"

#include <map>
#include <string_view>

#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "platform/lines.h"

namespace {

// Lower-case symbol -> the report line of its declaration in pass 3.
std::map<std::string, std::string> DeclaredSymbols;

bool Is_Symbol_Char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '$';
}

// The symbol that an assembler line defines, lower-cased, or empty: a label
// ("name:" at the line's start), an equate at the line's start ("name=..."
// or "name = ..."), or the name of an .equ or .set directive.
std::string Defined_Symbol(std::string_view line)
{
    size_t start = 0;
    const std::string_view head = line.substr(0, 12);
    const size_t directive = head.find_first_not_of(" \t");
    // The directive's word in any case, whole inside the first twelve
    // characters.
    const auto Directive_Is = [&head, directive](std::string_view word) {
        if (directive + word.size() > head.size())
            return false;
        for (size_t k = 0; k < word.size(); ++k) {
            char c = head[directive + k];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            if (c != word[k])
                return false;
        }
        return true;
    };
    if (directive != std::string_view::npos && (Directive_Is(".EQU ") || Directive_Is(".SET "))) {
        start = line.find_first_not_of(" \t", directive + 5);
        if (start == std::string_view::npos)
            return {};
    }
    size_t end = start;
    while (end < line.size() && Is_Symbol_Char(line[end]))
        ++end;
    if (end == start)
        return {};
    size_t after = end;
    if (start > 0)
        return Lower_Ascii(line.substr(start, end - start));
    while (after < line.size() && line[after] == ' ')
        ++after;
    if (after < line.size() && (line[after] == '=' || (line[after] == ':' && after == end)))
        return Lower_Ascii(line.substr(0, end));
    return {};
}

} // namespace

void Note_Declared_Symbol(const std::string& name, const std::string& message)
{
    if (PassNumber != 3 || LineHasError || name.empty())
        return;
    DeclaredSymbols.emplace(Lower_Ascii(name), Format_Error_Line(Error_Message(1, message)));
}

bool Check_Declared_Symbols()
{
    std::map<std::string, int> definitions;
    for (const auto& [name, report] : DeclaredSymbols)
        definitions.emplace(name, 0);
    for (const std::string& entry : AsmLines) {
        // An entry may hold several lines.
        size_t start = 0;
        while (start <= entry.size() && !definitions.empty()) {
            size_t stop = entry.find('\n', start);
            if (stop == std::string::npos)
                stop = entry.size();
            // No declared symbol is empty.
            const std::string symbol = Defined_Symbol(std::string_view(entry).substr(start, stop - start));
            if (!symbol.empty()) {
                const auto found = definitions.find(symbol);
                if (found != definitions.end())
                    ++found->second;
            }
            start = stop + 1;
        }
    }
    bool passed = true;
    for (const auto& [name, count] : definitions) {
        if (count < 2)
            continue;
        MessageLines.push_back(DeclaredSymbols[name]);
        ++ErrorCount;
        passed = false;
    }
    DeclaredSymbols.clear();
    return passed;
}

void Reset_Declared_Symbols() { DeclaredSymbols.clear(); }
