#include "compiler/optimiser/asm_line_scanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/text/scanner.h"
#include "platform/lines.h"

namespace {

// Lines that neither count in a distance nor name a label: configuration
// words, the end symbol and source-line markers.
constexpr std::array<std::string_view, 6> Uncounted_Words{
    "mkr$", "__config1:", "__config2:", "__config3:", "__config4:", "__eof:",
};

// The scanner's line as the readers see it: its first LineLength characters.
std::string_view Loaded_Line() { return std::string_view(ScanLine).substr(0, LineLength); }

// A comment or directive line, or one holding an uncounted word among its
// blank-separated words.
bool Is_Uncounted_Line(std::string_view line)
{
    size_t first = 0;
    while (first < line.size() && (line[first] == ' ' || line[first] == '\t'))
        ++first;
    if (first < line.size() && (line[first] == ';' || line[first] == '.'))
        return true;
    // Each uncounted word holds "mkr$" or "__" (few lines hold a "$").
    if ((line.find('$') == std::string_view::npos || line.find("mkr$") == std::string_view::npos) &&
        line.find("__") == std::string_view::npos)
        return false;
    size_t position = 0;
    while (position < line.size()) {
        while (position < line.size() && line[position] == ' ')
            ++position;
        const size_t start = position;
        while (position < line.size() && line[position] != ' ')
            ++position;
        const std::string_view word = line.substr(start, position - start);
        // Each uncounted word begins with "m" or "_".
        if (!word.empty() && (word[0] == 'm' || word[0] == '_') &&
            std::find(Uncounted_Words.begin(), Uncounted_Words.end(), word) != Uncounted_Words.end())
            return true;
    }
    return false;
}

// The label at the start of the line, empty for other lines.
std::string_view Line_Label(std::string_view line) { return TAsmCursor{line}.Label(); }

}  // namespace

char TAsmCursor::Skip_Blanks()
{
    const auto length = static_cast<uint32_t>(Line.size());
    if (Column >= length)
        return '\0';
    while (Column < length && (Line[Column] == ' ' || Line[Column] == '\t'))
        ++Column;
    if (Column >= length) {
        Column = length - 1;
        return ' ';
    }
    return Line[Column];
}

std::string_view TAsmCursor::Field()
{
    Skip_Blanks();
    const uint32_t start = std::min(Column, static_cast<uint32_t>(Line.size()));
    while (Column < Line.size() && Line[Column] != ',' && Line[Column] != ' ')
        ++Column;
    return Line.substr(start, Column - start);
}

std::string_view TAsmCursor::Label()
{
    const uint32_t start = std::min(Column, static_cast<uint32_t>(Line.size()));
    while (Column < Line.size() && Line[Column] != '\0' && Line[Column] != ':' && Line[Column] != '=' &&
           Line[Column] != ',' && Line[Column] != ' ')
        ++Column;
    return Line.substr(start, Column - start);
}

TAsmFields Read_Asm_Fields(std::string_view line)
{
    TAsmCursor cursor{line};
    TAsmFields fields;
    fields.Mnemonic = cursor.Field();
    Read_Asm_Operands(cursor, fields);
    return fields;
}

void Read_Asm_Operands(TAsmCursor& cursor, TAsmFields& fields)
{
    fields.S = cursor.Field();
    cursor.Skip_Blanks();
    ++cursor.Column;
    fields.D = cursor.Field();
    fields.ThirdOperand = cursor.Skip_Blanks() == ',';
}

namespace {

// Eight characters at a time: a byte of each of these masks for every byte of
// a word, and the high bit of each byte.
constexpr uint64_t Every_Byte = 0x0101010101010101u;
constexpr uint64_t High_Bits = 0x8080808080808080u;

uint64_t Eight_Characters(const char* at)
{
    uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The high bit of each byte of the word that is zero.
uint64_t Zero_Bytes(uint64_t word) { return (word - Every_Byte) & ~word & High_Bits; }

// The high bit of each byte of the word from "A" to "Z": the sums carry into
// a byte's high bit from its seven low bits only, and a byte with its high
// bit set is no letter.
uint64_t Capital_Bytes(uint64_t word)
{
    const uint64_t low = word & ~High_Bits;
    const uint64_t fromA = low + (0x80 - 'A') * Every_Byte;
    const uint64_t beyondZ = low + (0x80 - 'Z' - 1) * Every_Byte;
    return fromA & ~beyondZ & ~word & High_Bits;
}

}  // namespace

size_t Find_Either_Character(std::string_view text, char first, char second, size_t from)
{
    const uint64_t firsts = static_cast<uint8_t>(first) * Every_Byte;
    const uint64_t seconds = static_cast<uint8_t>(second) * Every_Byte;
    size_t i = from;
    // Words without either are passed over whole.
    for (; i + 8 <= text.size(); i += 8) {
        const uint64_t word = Eight_Characters(text.data() + i);
        if ((Zero_Bytes(word ^ firsts) | Zero_Bytes(word ^ seconds)) != 0)
            break;
    }
    // The last characters in the word that ends the text, when every word
    // was passed over (the characters before them in it hold neither).
    if (i > from && i < text.size() && i + 8 > text.size()) {
        const uint64_t word = Eight_Characters(text.data() + text.size() - 8);
        if ((Zero_Bytes(word ^ firsts) | Zero_Bytes(word ^ seconds)) == 0)
            return std::string_view::npos;
    }
    for (; i < text.size(); ++i)
        if (text[i] == first || text[i] == second)
            return i;
    return std::string_view::npos;
}

size_t Find_Line_Break(std::string_view text, size_t from) { return Find_Either_Character(text, '\r', '\n', from); }

bool Has_Upper_Ascii(std::string_view text)
{
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8)
        if (Capital_Bytes(Eight_Characters(text.data() + i)) != 0)
            return true;
    // The last characters in the word that ends the text.
    if (i > 0 && i < text.size())
        return Capital_Bytes(Eight_Characters(text.data() + text.size() - 8)) != 0;
    for (; i < text.size(); ++i)
        if (text[i] >= 'A' && text[i] <= 'Z')
            return true;
    return false;
}

std::string_view Lowered_Asm_View(std::string_view text, std::string& lowered)
{
    if (!Has_Upper_Ascii(text))
        return text;
    lowered.assign(text);
    Lower_Ascii_In_Place(lowered);
    return lowered;
}

namespace {

// Whether the text holds a letter "A" to "Z", a CR or an LF: a text without
// one is a single line that is its own lower-cased form.
bool Has_Upper_Ascii_Or_Line_Break(std::string_view text)
{
    const auto marked = [](uint64_t word) {
        return (Capital_Bytes(word) | Zero_Bytes(word ^ ('\r' * Every_Byte)) | Zero_Bytes(word ^ ('\n' * Every_Byte))) != 0;
    };
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8)
        if (marked(Eight_Characters(text.data() + i)))
            return true;
    // The last characters in the word that ends the text.
    if (i > 0 && i < text.size())
        return marked(Eight_Characters(text.data() + text.size() - 8));
    for (; i < text.size(); ++i)
        if ((text[i] >= 'A' && text[i] <= 'Z') || text[i] == '\r' || text[i] == '\n')
            return true;
    return false;
}

}  // namespace

bool Equals_Lowered(std::string_view text, std::string_view word)
{
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != word[i])
            return false;
    }
    return true;
}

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
    TAsmCursor cursor{Loaded_Line(), Column};
    const char next = cursor.Skip_Blanks();
    Column = cursor.Column;
    return next;
}

std::string Read_Asm_Field()
{
    TAsmCursor cursor{Loaded_Line(), Column};
    ItemText = cursor.Field();
    Column = cursor.Column;
    return ItemText;
}

std::string Read_Asm_Label()
{
    TAsmCursor cursor{Loaded_Line(), Column};
    ItemText = cursor.Label();
    Column = cursor.Column;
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

size_t Quoted_Text_End(std::string_view text, size_t open)
{
    size_t i = open + 1;
    while (i < text.size() && text[i] != '"')
        i += text[i] == '\\' ? 2 : 1;
    return std::min(i, text.size());
}

bool Is_Work_Register(std::string_view text)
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
uint32_t Read_Label_Entry(const std::string& entry, std::string_view& label)
{
    TAsmCursor cursor{entry};
    label = cursor.Field();
    ++cursor.Column;
    const std::string_view number = cursor.Field();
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
    std::string_view label;
    for (size_t i = index.Count; i < list.size(); ++i) {
        const uint32_t line = Read_Label_Entry(list[i], label);
        index.LineOf[std::string(label)] = line;
    }
    index.Count = list.size();
    index.First = list[0];
    index.Last = list[index.Count - 1];
}

// Label_Distance's index over the lines given to Build_Label_Index: the
// counted lines before each line (one more entry for the end), the code
// address units before each line (the same), and the lines that each label
// stands on, in order.
struct TDistanceIndex {
    std::vector<uint32_t> CountedBefore;
    std::vector<uint32_t> UnitsBefore;
    std::vector<uint32_t> ItemsBefore;
    std::unordered_map<std::string, std::vector<uint32_t>> LabelLines;
};
TDistanceIndex Distances;

// ---- Code-memory size of the lines -------------------------------------------
//
// Sizes are counted in address units, two to an instruction word. Data in
// code memory takes one unit per byte of .byte, .ascii and .space (two bytes
// in the low half of each word), two per .word or .pword value, and a whole
// word for each three bytes of the packed directives; an instruction starts
// at an even unit. A count never falls short of what the assembler makes: a
// line whose size depends on what the count cannot know (the padding of an
// alignment, the packing of consecutive packed directives, escapes in a
// quoted text, the branches of a conditional block in a macro) counts its
// largest size.

// How a data directive's operands give its size.
enum class TDataSize : uint8_t {
    PerValue,      // Units for each value
    Text,          // a unit for each character of each quoted text, Units more for each
    PackedValues,  // Units bytes for each value, three bytes to a word
    PackedText,    // the same for the characters of the texts
    Space,         // the first operand in bytes
    PackedSpace,   // the same, three bytes to a word
    Alignment,     // at most the first operand in padding
    Fill,          // the count times the size (1 when not given)
};

struct TDataDirective {
    std::string_view Name;
    TDataSize Size;
    uint32_t Units;
};

constexpr std::array<TDataDirective, 24> Data_Directives{{
    {".byte", TDataSize::PerValue, 1},       {".word", TDataSize::PerValue, 2},
    {".hword", TDataSize::PerValue, 2},      {".short", TDataSize::PerValue, 2},
    {".pword", TDataSize::PerValue, 2},      {".long", TDataSize::PerValue, 4},
    {".int", TDataSize::PerValue, 4},        {".float", TDataSize::PerValue, 4},
    {".single", TDataSize::PerValue, 4},     {".double", TDataSize::PerValue, 8},
    {".ascii", TDataSize::Text, 0},          {".asciz", TDataSize::Text, 1},
    {".string", TDataSize::Text, 1},         {".pbyte", TDataSize::PackedValues, 1},
    {".pascii", TDataSize::PackedText, 0},   {".pasciz", TDataSize::PackedText, 1},
    {".space", TDataSize::Space, 0},         {".skip", TDataSize::Space, 0},
    {".pspace", TDataSize::PackedSpace, 0},  {".pskip", TDataSize::PackedSpace, 0},
    {".align", TDataSize::Alignment, 0},     {".palign", TDataSize::Alignment, 0},
    {".fill", TDataSize::Fill, 0},           {".zero", TDataSize::Space, 0},
}};

// The instructions of two words (with a label or address operand; a call or
// goto through a working register is one word).
constexpr std::array<std::string_view, 3> Two_Word_Mnemonics{"call", "goto", "do"};

// The marker of a jump on a bit stands for up to four words (the address
// load of a far register, the skip and a goto).
constexpr std::string_view Bit_Jump_Marker_Word = "nop;__use__tgoto";
constexpr uint32_t Bit_Jump_Marker_Units = 8;

// The operands of a directive split at the commas outside quotes and
// brackets, each without the blanks around it.
std::vector<std::string_view> Directive_Operands(std::string_view text)
{
    std::vector<std::string_view> operands;
    size_t start = 0;
    int depth = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ',';
        if (c == '"')
            i = Quoted_Text_End(text, i);
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == ',' && depth <= 0) {
            std::string_view operand = text.substr(start, i - start);
            while (!operand.empty() && (operand.front() == ' ' || operand.front() == '\t'))
                operand.remove_prefix(1);
            while (!operand.empty() && (operand.back() == ' ' || operand.back() == '\t'))
                operand.remove_suffix(1);
            if (!operand.empty())
                operands.push_back(operand);
            start = i + 1;
        }
    }
    return operands;
}

// A decimal or hexadecimal ("0x") number; 0 for any other text (a size that
// an expression gives is not known to the count).
uint32_t Operand_Number(std::string_view operand)
{
    uint64_t value = 0;
    const bool hexadecimal = operand.size() > 2 && operand[0] == '0' && (operand[1] == 'x' || operand[1] == 'X');
    if (hexadecimal)
        operand.remove_prefix(2);
    for (const char c : operand) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : !hexadecimal          ? -1
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return 0;
        value = value * (hexadecimal ? 16 : 10) + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFF)
            return 0xFFFFFF;
    }
    return static_cast<uint32_t>(value);
}

// The characters inside the quoted texts of the operands (an escape counts
// each of its characters), and the number of texts.
uint32_t Quoted_Characters(const std::vector<std::string_view>& operands, uint32_t& texts)
{
    uint32_t characters = 0;
    texts = 0;
    for (const std::string_view operand : operands) {
        const size_t open = operand.find('"');
        const size_t close = operand.rfind('"');
        if (open == std::string_view::npos || close <= open)
            continue;
        characters += static_cast<uint32_t>(close - open - 1);
        ++texts;
    }
    return characters;
}

uint32_t Packed_Units(uint32_t bytes) { return (bytes + 2) / 3 * 2; }

// The units of a data directive (lower case), 0 for every other directive.
uint32_t Directive_Units(std::string_view name, std::string_view rest)
{
    const auto row = std::find_if(Data_Directives.begin(), Data_Directives.end(),
                                  [&](const TDataDirective& directive) { return directive.Name == name; });
    if (row == Data_Directives.end())
        return 0;
    const std::vector<std::string_view> operands = Directive_Operands(rest);
    const uint32_t first = operands.empty() ? 0 : Operand_Number(operands[0]);
    uint32_t texts = 0;
    switch (row->Size) {
    case TDataSize::PerValue: return static_cast<uint32_t>(operands.size()) * row->Units;
    case TDataSize::PackedValues: return Packed_Units(static_cast<uint32_t>(operands.size()));
    case TDataSize::Text: {
        const uint32_t characters = Quoted_Characters(operands, texts);
        return characters + texts * row->Units;
    }
    case TDataSize::PackedText: {
        const uint32_t characters = Quoted_Characters(operands, texts);
        return Packed_Units(characters + texts * row->Units);
    }
    case TDataSize::Space: return first;
    case TDataSize::PackedSpace: return Packed_Units(first);
    case TDataSize::Alignment: return first > 2 ? first : 0;
    case TDataSize::Fill: return first * (operands.size() > 1 ? Operand_Number(operands[1]) : 1);
    }
    return 0;
}

// The counter of one list of lines: where the code stands, and the size of
// each assembler macro defined so far (invocations count their body).
struct TUnitCounter {
    uint32_t Units = 0;
    // What the assembler lays out, item by item: an instruction counts one;
    // whatever may lay out more than one instruction, or something else
    // (a macro invocation, a jump-on-bit marker, data, a conditional or any
    // other directive that may place code) counts two. Macro bodies count
    // where they stand.
    uint32_t Items = 0;
    std::unordered_map<std::string, uint32_t> MacroUnits;
    bool InMacro = false;
    std::string MacroName;
    uint32_t MacroBody = 0;
    std::string Lowered;   // the entry counted, lower-cased
};

// The text up to the first `end`, all of it without one.
std::string_view Text_Before(std::string_view text, char end)
{
    return std::string_view(text.data(), std::min(text.find(end), text.size()));
}

std::string_view Next_Asm_Word(std::string_view& text)
{
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    size_t end = start;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t')
        ++end;
    const std::string_view word(text.data() + start, end - start);
    text.remove_prefix(end);
    return word;
}

// Directives that place nothing in code memory and change no placing.
constexpr std::array<std::string_view, 12> Directives_Placing_Nothing{
    ".global", ".globl", ".set", ".equ", ".equiv", ".extern", ".local", ".weak", ".type", ".size", ".loc", ".ln",
};
constexpr uint32_t Uncertain_Items = 2;

// Counts one line (no line break in it) in lower case.
void Count_Single_Line(std::string_view line, TUnitCounter& counter)
{
    uint32_t& units = counter.InMacro ? counter.MacroBody : counter.Units;
    // A label at the start of the line: what follows its colon counts.
    if (!line.empty() && line[0] != ' ' && line[0] != '\t' && line[0] != '.' && line[0] != ';') {
        size_t end = 0;
        while (end < line.size() && line[end] != ':' && line[end] != '=' && line[end] != ',' && line[end] != ' ' &&
               line[end] != '\t')
            ++end;
        if (end == line.size() || line[end] != ':')
            return;
        line.remove_prefix(end + 1);
    }
    const std::string_view word = Next_Asm_Word(line);
    if (word.empty() || word[0] == ';')
        return;
    if (word[0] == '.') {
        const bool placesNothing = std::find(Directives_Placing_Nothing.begin(), Directives_Placing_Nothing.end(),
                                             word) != Directives_Placing_Nothing.end();
        if (!placesNothing)
            counter.Items += Uncertain_Items;
        if (word == ".macro" && !counter.InMacro) {
            std::string_view rest = line;
            const std::string_view name = Next_Asm_Word(rest);
            counter.MacroName = std::string(name.substr(0, name.find(',')));
            counter.MacroBody = 0;
            counter.InMacro = true;
        } else if ((word == ".endm" || word == ".endmacro") && counter.InMacro) {
            counter.MacroUnits[counter.MacroName] = counter.MacroBody;
            counter.InMacro = false;
        } else if (!placesNothing) {
            units += Directive_Units(word, line);
        }
        return;
    }
    units += units & 1u;
    if (word.starts_with(Bit_Jump_Marker_Word)) {
        units += Bit_Jump_Marker_Units;
        counter.Items += Uncertain_Items;
        return;
    }
    const std::string_view mnemonic = Text_Before(word, ';');
    if (!counter.MacroUnits.empty()) {
        const auto macro = counter.MacroUnits.find(std::string(mnemonic));
        if (macro != counter.MacroUnits.end()) {
            units += macro->second;
            counter.Items += Uncertain_Items;
            return;
        }
    }
    ++counter.Items;
    const std::string_view base = Text_Before(mnemonic, '.');
    // The operand tells only these mnemonics' sizes (each of at most four
    // letters, the first "c", "g" or "d").
    bool twoWords = !base.empty() && base.size() <= 4 && (base[0] == 'c' || base[0] == 'g' || base[0] == 'd') &&
                    std::find(Two_Word_Mnemonics.begin(), Two_Word_Mnemonics.end(), base) != Two_Word_Mnemonics.end();
    if (twoWords) {
        std::string_view rest = line;
        twoWords = !Is_Work_Register(Next_Asm_Word(rest));
    }
    units += twoWords ? 4 : 2;
}

// Counts an entry of a list: every line of it.
void Count_Asm_Entry(const std::string& entry, TUnitCounter& counter)
{
    if (!Has_Upper_Ascii_Or_Line_Break(entry)) {
        Count_Single_Line(entry, counter);
        return;
    }
    const std::string_view text = Lowered_Asm_View(entry, counter.Lowered);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = Find_Line_Break(text, start);
        if (end == std::string_view::npos)
            end = text.size();
        Count_Single_Line(text.substr(start, end - start), counter);
        start = end + 1;
    }
}

}  // namespace

bool Build_Label_Index(const TLineList& lines)
{
    LabelLineIndex.clear();
    LabelLines = TLabelLineIndex{};
    Distances = TDistanceIndex{};
    Distances.CountedBefore.reserve(lines.size() + 1);
    Distances.UnitsBefore.reserve(lines.size() + 1);
    Distances.ItemsBefore.reserve(lines.size() + 1);
    size_t start = 0;
    while (start < lines.size() && lines[start] != "galvex_code_start_:")
        ++start;
    const bool indexed = start + 1 < lines.size();
    uint32_t counted = 0;
    TUnitCounter units;
    for (size_t index = 0; index < lines.size(); ++index) {
        Distances.CountedBefore.push_back(counted);
        Distances.UnitsBefore.push_back(units.Units);
        Distances.ItemsBefore.push_back(units.Items);
        const std::string& line = lines[index];
        Count_Asm_Entry(line, units);
        if (Is_Uncounted_Line(line))
            continue;
        const std::string_view label = Line_Label(line);
        if (label.empty()) {
            ++counted;
            continue;
        }
        Distances.LabelLines[std::string(label)].push_back(static_cast<uint32_t>(index));
        if (indexed && index > start && line[0] != ' ' && (line[0] < '1' || line[0] > '5')) {
            LabelLineIndex.push_back(std::string(label) + "," + std::to_string(index));
            // Label_Line's index as it would read the entry: its label
            // field, after the tabs that begin the label.
            const std::string_view field = label.substr(std::min(label.find_first_not_of(" \t"), label.size()));
            LabelLines.LineOf[std::string(field)] = static_cast<uint32_t>(index);
        }
    }
    // The index is up to date with the list.
    LabelLines.Count = LabelLineIndex.size();
    if (LabelLines.Count > 0) {
        LabelLines.First = LabelLineIndex.front();
        LabelLines.Last = LabelLineIndex.back();
    }
    Distances.CountedBefore.push_back(counted);
    Distances.UnitsBefore.push_back(units.Units);
    Distances.ItemsBefore.push_back(units.Items);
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
    return !Is_Uncounted_Line(line) && Line_Label(line).empty();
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

namespace {

// The line of the label that a branch from the line reaches: its last line
// at or before the line when Label_Line places it there, else its first line
// after it; false when no line holds it.
bool Branch_Label_Place(uint32_t line, const std::string& label, uint32_t& place)
{
    const auto found = Distances.LabelLines.find(label);
    if (found == Distances.LabelLines.end() || found->second.empty())
        return false;
    const std::vector<uint32_t>& places = found->second;
    const auto after = std::upper_bound(places.begin(), places.end(), line);
    if (Label_Line(label) < line && after != places.begin())
        place = *(after - 1);
    else
        place = after == places.end() ? *(after - 1) : *after;
    return true;
}

int64_t Units_Before(uint32_t line)
{
    const std::vector<uint32_t>& before = Distances.UnitsBefore;
    return before.empty() ? 0 : before[std::min<size_t>(line, before.size() - 1)];
}

}  // namespace

int32_t Label_Word_Distance(uint32_t line, const std::string& label)
{
    uint32_t place = 0;
    const int64_t target = Branch_Label_Place(line, label, place) ? Units_Before(place)
                                                                  : Units_Before(static_cast<uint32_t>(-1));
    const int64_t units = target - Units_Before(line);
    // Whole words, rounded away from the line.
    return static_cast<int32_t>(units >= 0 ? (units + 1) / 2 : -((1 - units) / 2));
}

bool Label_Word_Offset(uint32_t line, const std::string& label, int64_t& offset)
{
    uint32_t place = 0;
    if (!Branch_Label_Place(line, label, place))
        return false;
    const int64_t units = Units_Before(place) - Units_Before(line + 1);
    offset = units >= 0 ? units / 2 : -((1 - units) / 2);
    return true;
}

bool One_Instruction_To_Label(uint32_t line, const std::string& label)
{
    uint32_t place = 0;
    const std::vector<uint32_t>& items = Distances.ItemsBefore;
    if (!Branch_Label_Place(line, label, place) || place <= line || place >= items.size())
        return false;
    return items[place] - items[line + 1] == 1;
}

uint32_t Indexed_Code_Words() { return static_cast<uint32_t>((Units_Before(static_cast<uint32_t>(-1)) + 1) / 2); }

uint32_t Count_Code_Words(const TLineList& lines)
{
    TUnitCounter units;
    for (const std::string& line : lines)
        Count_Asm_Entry(line, units);
    return static_cast<uint32_t>((static_cast<int64_t>(units.Units) + 1) / 2);
}
