// The identifier spelling pass: the assembler lines are written in lower
// case; each identifier gets back the spelling with which the program (or
// the installation's spelling list) wrote it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstddef>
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

// What each character is to an identifier: 1 begins one (a letter, a digit
// or "_"), 2 only continues one ("#", "@").
constexpr std::array<uint8_t, 256> Identifier_Characters = [] {
    std::array<uint8_t, 256> table{};
    for (const char c : std::string_view("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"))
        table[static_cast<unsigned char>(c)] = 1;
    table['#'] = 2;
    table['@'] = 2;
    return table;
}();

bool Begins_Identifier(char c) { return Identifier_Characters[static_cast<unsigned char>(c)] == 1; }

bool In_Identifier(char c) { return Identifier_Characters[static_cast<unsigned char>(c)] != 0; }

// The size of the line without its trailing blanks and control characters.
size_t Size_Without_Trailing_Blanks(std::string_view line)
{
    size_t end = line.size();
    while (end > 0 && static_cast<unsigned char>(line[end - 1]) < 33)
        --end;
    return end;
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
// The identifiers are short: a byte-wise hash (FNV-1a) costs less than the
// library's for them.
struct TTextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const
    {
        uint64_t hash = 14695981039346656037u;
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
        return static_cast<size_t>(hash);
    }
};
// The answer for an identifier that has no spelling.
const std::string No_Spelling;

struct TSpellings {
    std::unordered_map<std::string, std::string, TTextHash, std::equal_to<>> Known;
    // A few short words ("mov", "w", "w0") make most of the identifiers:
    // each slot, chosen by an identifier's size and its first and last
    // characters, holds the last identifier answered there (a view of its
    // key in Known, whose entries stay where they are) and its spelling, so
    // that a repeated word is found with one comparison and no hashing.
    struct TRecent {
        std::string_view Identifier;
        const std::string* Spelling = nullptr;
    };
    std::array<TRecent, 1024> Recent{};
    // A first test against the name table: a bit for each size, first and
    // last character (letters in one case; each taken modulo 32) of its
    // names. An identifier whose bit is clear has no spelling.
    std::array<uint64_t, 32768 / 64> Present{};

    static size_t Bit_Of(std::string_view name)
    {
        const auto fold = [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return static_cast<size_t>(u >= 'a' && u <= 'z' ? u - 32 : u) & 31;
        };
        if (name.empty())
            return 0;
        return (name.size() & 31) << 10 | fold(name.front()) << 5 | fold(name.back());
    }

    void Add_Name(std::string_view name)
    {
        const size_t bit = Bit_Of(name);
        Present[bit / 64] |= uint64_t{1} << (bit % 64);
    }

    static size_t Slot_Of(std::string_view identifier)
    {
        const auto first = static_cast<unsigned char>(identifier.front());
        const auto last = static_cast<unsigned char>(identifier.back());
        return (identifier.size() * 97 + first * 31 + last) & 1023;
    }

    const std::string& Of(std::string_view identifier)
    {
        const size_t bit = Bit_Of(identifier);
        if ((Present[bit / 64] >> (bit % 64) & 1) == 0)
            return No_Spelling;
        TRecent& recent = Recent[Slot_Of(identifier)];
        if (recent.Spelling != nullptr && recent.Identifier == identifier)
            return *recent.Spelling;
        auto found = Known.find(identifier);
        if (found == Known.end())
            found = Known.emplace(std::string(identifier), Lookup_Spelling(std::string(identifier))).first;
        recent = {found->first, &found->second};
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
    try {
        {
            TLineList spellings;
            if (!Load_Lines(SourcesDir + "keywords24.txt", spellings) || spellings.empty())
                return false;
            for (const std::string& spelling : spellings)
                Add_Sorted_Line(NameTable, spelling);
        }
        TSpellings spellings;
        for (const std::string& name : NameTable)
            spellings.Add_Name(name);
        // Each line is respelled where it stands: a spelling differs from
        // the identifier only in the case of its letters, so the scan ahead
        // of it reads what it would read in the line as it came.
        for (std::string& line : AsmLines) {
            line.resize(Size_Without_Trailing_Blanks(line));
            // A comment that starts the line keeps its words as written.
            if (line.empty() || line[0] == ';')
                continue;
            const std::string_view read = line;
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
                    std::copy(spelling.begin(), spelling.end(), line.begin() + static_cast<std::ptrdiff_t>(start));
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    // The empty lines are dropped once every line is done.
    AsmLines.erase(std::remove_if(AsmLines.begin(), AsmLines.end(), [](const std::string& line) { return line.empty(); }),
                   AsmLines.end());
    return true;
}
