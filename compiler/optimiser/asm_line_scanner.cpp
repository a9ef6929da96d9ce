#include "compiler/optimiser/asm_line_scanner.h"

#include <array>
#include <string_view>

#include "compiler/text/scanner.h"

namespace {

// Lines that neither count in a distance nor name a label: configuration
// words, the end symbol and source-line markers.
constexpr std::array<std::string_view, 6> Uncounted_Words{
    "mkr$", "__config1:", "__config2:", "__config3:", "__config4:", "__eof:",
};

char Scanner_Char(uint32_t position) { return position < LineLength ? ScanLine[position] : '\0'; }

// A comment or directive line, or one holding an uncounted word (the line
// must be loaded).
bool Is_Uncounted_Line(const std::string& line)
{
    Column = 0;
    const char first = Skip_Asm_Blanks();
    if (first == ';' || first == '.')
        return true;
    for (const std::string_view word : Uncounted_Words) {
        if (Find_Word_In_Line(std::string(word), line) != 0)
            return true;
    }
    return false;
}

// The label at the start of the loaded line, empty for other lines.
std::string Line_Label()
{
    Column = 0;
    return Read_Asm_Label();
}

}  // namespace

int32_t Find_Word_In_Line(const std::string& word, const std::string& line)
{
    if (word.empty())
        return 0;
    size_t position = 0;
    while (position < line.size()) {
        while (position < line.size() && line[position] == ' ')
            ++position;
        const size_t start = position;
        while (position < line.size() && line[position] != ' ')
            ++position;
        if (position > start && line.compare(start, position - start, word) == 0)
            return static_cast<int32_t>(start + 1);
    }
    return 0;
}

void Load_Asm_Line(const std::string& line)
{
    ScanLine = line;
    LineLength = static_cast<uint32_t>(line.size());
    Column = 0;
}

char Skip_Asm_Blanks()
{
    if (Column >= LineLength)
        return '\0';
    while (Column < LineLength && (ScanLine[Column] == ' ' || ScanLine[Column] == '\t'))
        ++Column;
    if (Column >= LineLength) {
        Column = LineLength - 1;
        return ' ';
    }
    return ScanLine[Column];
}

std::string Read_Asm_Field()
{
    ItemText.clear();
    Skip_Asm_Blanks();
    while (Column < LineLength && ScanLine[Column] != ',' && ScanLine[Column] != ' ')
        ItemText += ScanLine[Column++];
    return ItemText;
}

std::string Read_Asm_Label()
{
    ItemText.clear();
    for (char c = Scanner_Char(Column); c != '\0' && c != ':' && c != '=' && c != ',' && c != ' ';
         c = Scanner_Char(++Column))
        ItemText += c;
    return ItemText;
}

std::string Read_Asm_Rest()
{
    ItemText.clear();
    if (Skip_Asm_Blanks() != '\0')
        ItemText.assign(ScanLine, Column, std::string::npos);
    Column = LineLength;
    return ItemText;
}

bool Is_Work_Register(const std::string& text)
{
    if (text.size() < 2 || text.size() > 3 || text[0] != 'w')
        return false;
    if (text.size() == 2)
        return text[1] >= '0' && text[1] <= '9';
    return text[1] == '1' && text[2] >= '0' && text[2] <= '5';
}

bool Build_Label_Index(const TLineList& lines)
{
    LabelLineIndex.clear();
    size_t start = 0;
    while (start < lines.size() && lines[start] != "galvex_code_start_:")
        ++start;
    if (start + 1 >= lines.size())
        return false;
    for (size_t index = start + 1; index < lines.size(); ++index) {
        const std::string& line = lines[index];
        Load_Asm_Line(line);
        if (line.empty() || line[0] == ' ' || Is_Uncounted_Line(line) || (line[0] >= '1' && line[0] <= '5'))
            continue;
        const std::string label = Line_Label();
        if (!label.empty())
            LabelLineIndex.push_back(label + "," + std::to_string(index));
    }
    return true;
}

uint32_t Label_Line(const std::string& label)
{
    uint32_t result = AbsentLabelLine;
    for (const std::string& entry : LabelLineIndex) {
        Load_Asm_Line(entry);
        if (Read_Asm_Field() != label)
            continue;
        ++Column;
        const std::string number = Read_Asm_Field();
        uint64_t value = 0;
        for (const char c : number) {
            if (c < '0' || c > '9' || value > 0xFFFFFFFFu)
                break;
            value = value * 10 + static_cast<uint64_t>(c - '0');
        }
        result = value == 0 || value > 0xFFFFFFFFu ? AbsentLabelLine : static_cast<uint32_t>(value);
    }
    return result;
}

bool Is_Counted_Asm_Line(const std::string& line)
{
    Load_Asm_Line(line);
    return !Is_Uncounted_Line(line) && Line_Label().empty();
}

int32_t Label_Distance(uint32_t line, const std::string& label)
{
    const bool backwards = Label_Line(label) < line;
    int32_t distance = 0;
    for (int64_t index = line; backwards ? index >= 1 : index < static_cast<int64_t>(AsmLines.size());
         index += backwards ? -1 : 1) {
        if (static_cast<size_t>(index) >= AsmLines.size())
            continue;
        const std::string& text = AsmLines[static_cast<size_t>(index)];
        Load_Asm_Line(text);
        if (Is_Uncounted_Line(text))
            continue;
        const std::string found = Line_Label();
        if (found.empty())
            distance += backwards ? -1 : 1;
        else if (found == label)
            return backwards ? distance + 1 : distance;
    }
    return distance;
}
