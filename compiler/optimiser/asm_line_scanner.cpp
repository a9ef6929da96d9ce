#include "compiler/optimiser/asm_line_scanner.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <vector>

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

namespace {

// Label_Line's index: the line of the last entry of each label in
// LabelLineIndex, the answer of the walk over the whole list. It follows
// the list by itself: entries appended since the last look-up are read
// before the next one, and a list that was cleared or replaced (fewer
// entries, or others at the first or last indexed place) is read anew.
struct TLabelLineIndex {
    std::unordered_map<std::string, uint32_t> LineOf;
    size_t Count = 0;
    std::string First;
    std::string Last;
};
TLabelLineIndex LabelLines;

// The label of an entry "label,line" and its line: AbsentLabelLine for a
// number of 0 or beyond 32 bits.
uint32_t Read_Label_Entry(const std::string& entry, std::string& label)
{
    Load_Asm_Line(entry);
    label = Read_Asm_Field();
    ++Column;
    const std::string number = Read_Asm_Field();
    uint64_t value = 0;
    for (const char c : number) {
        if (c < '0' || c > '9' || value > 0xFFFFFFFFu)
            break;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value == 0 || value > 0xFFFFFFFFu ? AbsentLabelLine : static_cast<uint32_t>(value);
}

void Follow_Label_Line_Index()
{
    const TLineList& list = LabelLineIndex;
    TLabelLineIndex& index = LabelLines;
    if (index.Count > 0 &&
        (list.size() < index.Count || list[0] != index.First || list[index.Count - 1] != index.Last))
        index = TLabelLineIndex{};
    if (list.size() == index.Count)
        return;
    std::string label;
    for (size_t i = index.Count; i < list.size(); ++i) {
        const uint32_t line = Read_Label_Entry(list[i], label);
        index.LineOf[label] = line;
    }
    index.Count = list.size();
    index.First = list[0];
    index.Last = list[index.Count - 1];
}

// Label_Distance's index over the lines given to Build_Label_Index: the
// counted lines before each line (one more entry for the end), and the
// lines that each label stands on, in order.
struct TDistanceIndex {
    std::vector<uint32_t> CountedBefore;
    std::unordered_map<std::string, std::vector<uint32_t>> LabelLines;
};
TDistanceIndex Distances;

}  // namespace

bool Build_Label_Index(const TLineList& lines)
{
    LabelLineIndex.clear();
    LabelLines = TLabelLineIndex{};
    Distances = TDistanceIndex{};
    Distances.CountedBefore.reserve(lines.size() + 1);
    size_t start = 0;
    while (start < lines.size() && lines[start] != "galvex_code_start_:")
        ++start;
    const bool indexed = start + 1 < lines.size();
    uint32_t counted = 0;
    for (size_t index = 0; index < lines.size(); ++index) {
        Distances.CountedBefore.push_back(counted);
        const std::string& line = lines[index];
        Load_Asm_Line(line);
        if (Is_Uncounted_Line(line))
            continue;
        const std::string label = Line_Label();
        if (label.empty()) {
            ++counted;
            continue;
        }
        Distances.LabelLines[label].push_back(static_cast<uint32_t>(index));
        if (indexed && index > start && line[0] != ' ' && (line[0] < '1' || line[0] > '5'))
            LabelLineIndex.push_back(label + "," + std::to_string(index));
    }
    Distances.CountedBefore.push_back(counted);
    return indexed;
}

uint32_t Label_Line(const std::string& label)
{
    Follow_Label_Line_Index();
    const auto found = LabelLines.LineOf.find(label);
    return found == LabelLines.LineOf.end() ? AbsentLabelLine : found->second;
}

bool Is_Counted_Asm_Line(const std::string& line)
{
    Load_Asm_Line(line);
    return !Is_Uncounted_Line(line) && Line_Label().empty();
}

int32_t Label_Distance(uint32_t line, const std::string& label)
{
    const bool backwards = Label_Line(label) < line;
    const std::vector<uint32_t>& before = Distances.CountedBefore;
    const size_t size = before.empty() ? 0 : before.size() - 1;
    const auto found = Distances.LabelLines.find(label);
    static const std::vector<uint32_t> none;
    const std::vector<uint32_t>& places = found == Distances.LabelLines.end() ? none : found->second;
    if (!backwards) {
        // Forwards from the line to the label's first line at or after it,
        // or to the end.
        if (line >= size)
            return 0;
        const auto at = std::lower_bound(places.begin(), places.end(), line);
        const uint32_t end = at == places.end() ? before[size] : before[*at];
        return static_cast<int32_t>(end - before[line]);
    }
    // Backwards from the line (or the last line) down to the label's last
    // line at or before it, line 0 never reached, the label line counting
    // one.
    if (size == 0)
        return 0;
    const uint32_t from = std::min(line, static_cast<uint32_t>(size - 1));
    if (from == 0)
        return 0;
    const auto after = std::upper_bound(places.begin(), places.end(), from);
    if (after == places.begin() || *(after - 1) == 0)
        return -static_cast<int32_t>(before[from + 1] - before[1]);
    return 1 - static_cast<int32_t>(before[from + 1] - before[*(after - 1) + 1]);
}
