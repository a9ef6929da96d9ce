// What Velbrin reads in the listing: the file table at its head, each listed
// instruction with its section, address and statement marker, and the
// labels of the assembler's symbol table at its end.
#include <cctype>
#include <charconv>

#include "platform/lines.h"
#include "tools/velbrin/velbrin.h"

namespace {

bool Is_Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && Is_Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && Is_Blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The first word of the text (up to a blank, a tab or a comma) and the rest
// after it.
std::string_view First_Word(std::string_view text, std::string_view& rest)
{
    size_t end = 0;
    while (end < text.size() && !Is_Blank(text[end]) && text[end] != ',')
        ++end;
    rest = Trimmed(text.substr(end));
    return text.substr(0, end);
}

template <typename T>
bool Read_Number(std::string_view text, T& value, int base = 10)
{
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size();
}

bool Is_Label_Char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$';
}

// The statement of a source line without the labels in front of it ("a: b:
// nop" gives "nop").
std::string_view Without_Labels(std::string_view text)
{
    for (;;) {
        size_t end = 0;
        while (end < text.size() && Is_Label_Char(text[end]))
            ++end;
        if (end == 0 || end >= text.size() || text[end] != ':')
            return text;
        text = Trimmed(text.substr(end + 1));
    }
}

// The section that a section directive of the statement names ("" when it
// is no such directive); `pop` for a return to the section before.
struct TSectionChange {
    bool Changes = false;
    bool Pop = false;
    std::string Name;
};

TSectionChange Section_Change(std::string_view statement)
{
    std::string_view rest;
    const std::string word = Lower_Ascii(First_Word(statement, rest));
    TSectionChange change;
    if (word == ".text" || word == ".data" || word == ".bss") {
        change.Changes = true;
        change.Name = word;
    } else if (word == ".section" || word == ".pushsection") {
        std::string_view after;
        std::string_view name = First_Word(rest, after);
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        change.Changes = !name.empty();
        change.Name = std::string(name);
        change.Pop = false;
    } else if (word == ".popsection" || word == ".previous") {
        change.Changes = true;
        change.Pop = true;
    }
    return change;
}

// One line of the listing's body: its listed address (when it has one) and
// its source text.
struct TBodyLine {
    bool HasAddress = false;
    uint32_t Address = 0;
    std::string_view Source;
};

// "  12 00001e  50 01 20       \t    mov.w #21,w0": the line number, the
// address, the bytes, a tab and the source.  False for a line of another
// form.
bool Read_Body_Line(std::string_view line, TBodyLine& body)
{
    const size_t tab = line.find('\t');
    std::string_view left = line.substr(0, tab);
    body.Source = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    std::string_view rest;
    uint32_t number = 0;
    if (!Read_Number(First_Word(Trimmed(left), rest), number))
        return false;
    std::string_view after;
    const std::string_view address = First_Word(rest, after);
    body.HasAddress = !address.empty() && !after.empty() && Read_Number(address, body.Address, 16);
    return true;
}

// "F001 = /home/user/prog.bas": the file's number and path.
bool Read_File_Line(std::string_view line, uint32_t& number, std::string& path)
{
    line = Trimmed(line);
    const size_t equals = line.find(" = ");
    if (line.size() < 2 || line[0] != 'F' || equals == std::string_view::npos)
        return false;
    if (!Read_Number(line.substr(1, equals - 1), number))
        return false;
    path = std::string(line.substr(equals + 3));
    return !path.empty();
}

// "                 a.s:673    .text:0000000000000008 galvex_main_start_":
// a label of the symbol table.
bool Read_Symbol_Line(std::string_view line, std::string& name, TListedLabel& label)
{
    std::string_view rest;
    const std::string_view where = First_Word(Trimmed(line), rest);
    if (where.find(':') == std::string_view::npos)
        return false;
    std::string_view after;
    const std::string_view place = First_Word(rest, after);
    const size_t colon = place.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || after.empty() || place[0] == '*')
        return false;
    if (!Read_Number(place.substr(colon + 1), label.Offset, 16))
        return false;
    label.Section = std::string(place.substr(0, colon));
    name = std::string(after);
    return name.find_first_of(" \t") == std::string::npos;
}

} // namespace

bool Read_Statement_Marker(std::string_view text, TSourcePlace& place)
{
    text = Trimmed(text);
    if (text.rfind("; rd_i", 0) != 0 || text.find("mkr$") == std::string_view::npos)
        return false;
    const size_t file = text.find("_f", 6);
    if (file == std::string_view::npos)
        return false;
    const size_t line = text.find('_', file + 2);
    if (line == std::string_view::npos)
        return false;
    const size_t end = text.find('_', line + 1);
    if (end == std::string_view::npos)
        return false;
    return Read_Number(text.substr(file + 2, line - file - 2), place.File) &&
           Read_Number(text.substr(line + 1, end - line - 1), place.Line) && place.File != 0;
}

bool Read_Listing(const std::vector<std::string>& lines, TListingFacts& facts, std::string& problem)
{
    facts = TListingFacts();
    size_t index = 0;
    // The debug tables in front: the file table is the one Velbrin needs.
    bool inFiles = false;
    bool tables = false;
    for (; index < lines.size(); ++index) {
        const std::string_view line = Trimmed(lines[index]);
        if (line == "[FBLOCKSTART]") {
            inFiles = tables = true;
        } else if (line == "[FBLOCKEND]") {
            inFiles = false;
        } else if (line == "[HBLOCKEND]") {
            ++index;
            break;
        } else if (inFiles) {
            uint32_t number = 0;
            std::string path;
            if (Read_File_Line(line, number, path))
                facts.Files[number] = path;
        }
    }
    if (!tables)
        index = 0;

    // The body: sections, markers and instructions.
    std::vector<std::string> sectionStack;
    std::string section = ".text";
    std::string previous = ".text";
    TSourcePlace place;
    bool inMacroDefinition = false;
    bool body = false;
    for (; index < lines.size(); ++index) {
        const std::string& line = lines[index];
        if (line.rfind("DEFINED SYMBOLS", 0) == 0)
            break;
        TBodyLine listed;
        if (!Read_Body_Line(line, listed))
            continue;
        body = true;
        std::string_view source = listed.Source;
        // A line of a macro's expansion stands behind ">".
        const bool expansion = !source.empty() && source.front() == '>';
        if (expansion)
            source.remove_prefix(1);
        source = Trimmed(source);
        if (Read_Statement_Marker(source, place))
            continue;
        const std::string_view statement = Without_Labels(source);
        std::string_view rest;
        const std::string word = Lower_Ascii(First_Word(statement, rest));
        if (!expansion) {
            if (word == ".macro")
                inMacroDefinition = true;
            else if (word == ".endm" || word == ".endmacro")
                inMacroDefinition = false;
        }
        if (inMacroDefinition && !expansion)
            continue;
        const TSectionChange change = Section_Change(statement);
        if (change.Changes) {
            const std::string before = section;
            if (!change.Pop) {
                if (Lower_Ascii(First_Word(statement, rest)) == ".pushsection")
                    sectionStack.push_back(section);
                section = change.Name;
            } else if (word == ".popsection" && !sectionStack.empty()) {
                section = sectionStack.back();
                sectionStack.pop_back();
            } else if (word == ".previous") {
                section = previous;
            }
            previous = before;
            continue;
        }
        // Data, directives, equates and comments are no instructions.
        if (!listed.HasAddress || word.empty() || word[0] == '.' || word[0] == ';' ||
            statement.find('=') != std::string_view::npos)
            continue;
        facts.Instructions.push_back({section, listed.Address, place});
    }
    if (!body) {
        problem = "it lists no lines of the assembler file";
        return false;
    }
    if (index == lines.size()) {
        problem = "it ends before its table of symbols (cut short?)";
        return false;
    }

    // The symbol table after the body: labels defined once.
    std::map<std::string, int> seen;
    for (; index < lines.size(); ++index) {
        const std::string& line = lines[index];
        if (line.rfind("NO UNDEFINED SYMBOLS", 0) == 0 || line.rfind("UNDEFINED SYMBOLS", 0) == 0 ||
            line.rfind("EQUATE SYMBOLS", 0) == 0)
            break;
        std::string name;
        TListedLabel label;
        if (!Read_Symbol_Line(line, name, label))
            continue;
        if (++seen[name] == 1)
            facts.Labels[name] = label;
        else
            facts.Labels.erase(name);
    }
    return true;
}
