// The COFF file of the target's tool chain, read and written back with
// line-number entries.  The layout (little-endian throughout): a file header
// of 20 bytes (magic 0x1236, the section count, the symbol table's offset and
// entry count, the size of the optional header), the optional header, a
// header of 40 bytes per section, the sections' contents, then the symbol
// table (entries of 18 bytes, each followed by its auxiliary entries) and the
// string table (its size in 4 bytes, the size included, then the names).
// Section sizes count 2 bytes per program address unit.  A line-number entry
// has 8 bytes: the symbol index of its function (with line 0) or the
// program address, then the line number.
#include <algorithm>
#include <cstring>
#include <set>

#include "tools/velbrin/velbrin.h"

namespace {

constexpr uint16_t CoffMagic = 0x1236;
constexpr size_t FileHeaderSize = 20;
constexpr size_t SectionHeaderSize = 40;
constexpr size_t SymbolSize = 18;
constexpr size_t LineEntrySize = 8;
constexpr uint32_t CodeSectionFlag = 0x20;
constexpr uint32_t MostLinesInSection = 0xFFFF;

constexpr uint8_t ExternalClass = 2;
constexpr uint8_t StaticClass = 3;
constexpr uint8_t LabelClass = 6;
constexpr uint8_t BlockClass = 101;   // .bf and .ef
constexpr uint8_t FileClass = 103;
constexpr int16_t DebugSectionNumber = -2;
constexpr uint16_t FunctionType = 0x20;

uint16_t Get16(const std::string& bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

uint32_t Get32(const std::string& bytes, size_t at)
{
    return static_cast<uint32_t>(Get16(bytes, at)) | static_cast<uint32_t>(Get16(bytes, at + 2)) << 16;
}

void Put16(std::string& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string& bytes, size_t at, uint32_t value)
{
    Put16(bytes, at, static_cast<uint16_t>(value & 0xFFFF));
    Put16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

void Add16(std::string& bytes, uint16_t value)
{
    bytes.append(2, '\0');
    Put16(bytes, bytes.size() - 2, value);
}

void Add32(std::string& bytes, uint32_t value)
{
    bytes.append(4, '\0');
    Put32(bytes, bytes.size() - 4, value);
}

// A name of 8 bytes in place, or (from "/" on, in a section header) a
// decimal offset into the string table.
std::string Section_Name(const std::string& bytes, size_t at, size_t strings, size_t stringsEnd)
{
    std::string name(bytes.data() + at, 8);
    name = name.substr(0, name.find('\0'));
    if (name.empty() || name[0] != '/')
        return name;
    const unsigned long offset = std::strtoul(name.c_str() + 1, nullptr, 10);
    if (strings + offset >= stringsEnd)
        return name;
    return std::string(bytes.data() + strings + offset);
}

// A symbol's name: 8 bytes in place, or 4 zero bytes and an offset into the
// string table.
std::string Symbol_Name(const std::string& bytes, size_t at, size_t strings, size_t stringsEnd)
{
    if (Get32(bytes, at) != 0) {
        std::string name(bytes.data() + at, 8);
        return name.substr(0, name.find('\0'));
    }
    const size_t offset = Get32(bytes, at + 4);
    if (strings + offset >= stringsEnd)
        return {};
    return std::string(bytes.data() + strings + offset);
}

// The symbols and strings added to the file.
class TAddedSymbols {
public:
    TAddedSymbols(uint32_t firstIndex, uint32_t stringsSize) : Next(firstIndex), StringsSize(stringsSize) {}

    uint32_t Next_Index() const { return Next; }
    const std::string& Entries() const { return Table; }
    const std::string& Strings() const { return Names; }
    uint32_t Strings_Size() const { return StringsSize + static_cast<uint32_t>(Names.size()); }

    // A primary entry; gives its index.
    uint32_t Add(const std::string& name, uint32_t value, int16_t section, uint16_t type, uint8_t storageClass,
                 const std::string& aux)
    {
        const uint32_t index = Next;
        if (name.size() <= 8) {
            std::string field = name;
            field.resize(8, '\0');
            Table += field;
        } else {
            Add32(Table, 0);
            Add32(Table, String_Offset(name));
        }
        Add32(Table, value);
        Add16(Table, static_cast<uint16_t>(section));
        Add16(Table, type);
        Table += static_cast<char>(storageClass);
        Table += static_cast<char>(aux.empty() ? 0 : 1);
        Table += aux;
        Next += aux.empty() ? 1 : 2;
        return index;
    }

    // Changes 4 bytes of an entry added before, `at` bytes into it.
    void Patch32(uint32_t index, size_t at, uint32_t value) { Put32(Table, (index - First()) * SymbolSize + at, value); }

    uint32_t String_Offset(const std::string& text)
    {
        const uint32_t offset = Strings_Size();
        Names += text;
        Names += '\0';
        return offset;
    }

private:
    uint32_t First() const { return Next - static_cast<uint32_t>(Table.size() / SymbolSize); }

    uint32_t Next;
    uint32_t StringsSize;
    std::string Table;
    std::string Names;
};

// An auxiliary entry of 18 bytes from its fields.
std::string Aux_Entry(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth)
{
    std::string aux;
    Add32(aux, first);
    Add32(aux, second);
    Add32(aux, third);
    Add32(aux, fourth);
    Add16(aux, 0);
    return aux;
}

// The aux entry of .bf or .ef: the line number (16 bits) in its second field.
std::string Block_Aux(uint32_t line) { return Aux_Entry(0, std::min<uint32_t>(line, 0xFFFF), 0, 0); }

std::string File_Name_Part(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

bool Read_Coff(std::string bytes, TCoffFile& coff, std::string& problem)
{
    coff = TCoffFile();
    if (bytes.size() < FileHeaderSize || Get16(bytes, 0) != CoffMagic) {
        problem = "it is not a COFF file of the tool chain";
        return false;
    }
    const uint16_t sectionCount = Get16(bytes, 2);
    const uint64_t symbols = Get32(bytes, 8);
    const uint64_t symbolCount = Get32(bytes, 12);
    const uint16_t optionalHeader = Get16(bytes, 16);
    const uint64_t headers = FileHeaderSize + optionalHeader;
    const uint64_t strings = symbols + symbolCount * SymbolSize;
    if (headers + uint64_t{sectionCount} * SectionHeaderSize > bytes.size() || symbols < headers ||
        strings + 4 > bytes.size() || Get32(bytes, static_cast<size_t>(strings)) < 4 ||
        strings + Get32(bytes, static_cast<size_t>(strings)) != bytes.size()) {
        problem = "it is not a whole COFF file (cut short, or more than its tables)";
        return false;
    }
    const size_t stringsEnd = bytes.size();
    coff.SymbolTableOffset = static_cast<uint32_t>(symbols);
    coff.SymbolCount = static_cast<uint32_t>(symbolCount);
    coff.SectionHeaderOffset = static_cast<uint32_t>(headers);
    for (uint16_t i = 0; i < sectionCount; ++i) {
        const size_t at = static_cast<size_t>(headers) + i * SectionHeaderSize;
        TCoffSection section;
        section.Name = Section_Name(bytes, at, static_cast<size_t>(strings), stringsEnd);
        section.Address = Get32(bytes, at + 12);
        section.Units = Get32(bytes, at + 16) / 2;
        section.LineCount = Get16(bytes, at + 34);
        section.Flags = Get32(bytes, at + 36);
        coff.Sections.push_back(section);
    }
    for (uint64_t index = 0; index < symbolCount;) {
        const size_t at = static_cast<size_t>(symbols + index * SymbolSize);
        TCoffSymbol symbol;
        symbol.Name = Symbol_Name(bytes, at, static_cast<size_t>(strings), stringsEnd);
        symbol.Value = Get32(bytes, at + 8);
        symbol.SectionNumber = static_cast<int16_t>(Get16(bytes, at + 12));
        symbol.StorageClass = static_cast<uint8_t>(bytes[at + 16]);
        index += 1 + static_cast<uint8_t>(bytes[at + 17]);
        coff.Symbols.push_back(symbol);
    }
    coff.Bytes = std::move(bytes);
    return true;
}

std::vector<TLineRun> Line_Runs(const TCoffFile& coff, const TListingFacts& facts)
{
    // Where each section of the assembler lies: a label it holds, found
    // under the same name in the COFF file, gives its start.
    std::map<std::string, int> symbolCount;
    std::map<std::string, uint32_t> symbolValue;
    for (const TCoffSymbol& symbol : coff.Symbols) {
        if (symbol.SectionNumber <= 0 || (symbol.StorageClass != ExternalClass && symbol.StorageClass != StaticClass &&
                                          symbol.StorageClass != LabelClass))
            continue;
        ++symbolCount[symbol.Name];
        symbolValue[symbol.Name] = symbol.Value;
    }
    std::map<std::string, uint32_t> sectionStart;
    for (const auto& [name, label] : facts.Labels) {
        const auto count = symbolCount.find(name);
        if (count == symbolCount.end() || count->second != 1 || sectionStart.count(label.Section) != 0)
            continue;
        sectionStart[label.Section] = symbolValue[name] - label.Offset;
    }

    // The COFF code section that holds an address.
    const auto code_section = [&coff](uint32_t address, uint32_t& index) {
        for (uint32_t i = 0; i < coff.Sections.size(); ++i) {
            const TCoffSection& s = coff.Sections[i];
            if ((s.Flags & CodeSectionFlag) != 0 && address >= s.Address && address - s.Address < s.Units) {
                index = i;
                return true;
            }
        }
        return false;
    };

    // Each instruction at its program address, in its COFF section.
    struct TPlaced {
        uint32_t Address;
        TSourcePlace Place;
    };
    std::map<uint32_t, std::vector<TPlaced>> bySection;
    for (const TListedInstruction& instruction : facts.Instructions) {
        const auto start = sectionStart.find(instruction.Section);
        uint32_t section = 0;
        if (start == sectionStart.end() || !code_section(start->second + instruction.Offset, section))
            continue;
        bySection[section].push_back({start->second + instruction.Offset, instruction.Place});
    }

    std::vector<TLineRun> runs;
    for (auto& [section, placed] : bySection) {
        std::stable_sort(placed.begin(), placed.end(),
                         [](const TPlaced& a, const TPlaced& b) { return a.Address < b.Address; });
        const TCoffSection& s = coff.Sections[section];
        TSourcePlace last;
        for (size_t i = 0; i < placed.size(); ++i) {
            const TSourcePlace& place = placed[i].Place;
            const auto file = facts.Files.find(place.File);
            const bool named = place.File != 0 && file != facts.Files.end();
            const uint32_t next = i + 1 < placed.size() ? placed[i + 1].Address : s.Address + s.Units;
            if (!named) {
                last = TSourcePlace();
                continue;
            }
            if (runs.empty() || runs.back().Section != section || last.File != place.File) {
                runs.push_back({section, file->second, {}, 0});
            } else if (last.Line == place.Line) {
                runs.back().End = next;
                continue;
            }
            runs.back().Lines.emplace_back(placed[i].Address, place.Line);
            runs.back().End = next;
            last = place;
        }
    }
    return runs;
}

std::string Coff_With_Line_Numbers(const TCoffFile& coff, const std::vector<TLineRun>& runs, uint32_t& dropped)
{
    dropped = 0;
    const std::string& old = coff.Bytes;
    const size_t stringsAt = coff.SymbolTableOffset + size_t{coff.SymbolCount} * SymbolSize;
    TAddedSymbols added(coff.SymbolCount, Get32(old, stringsAt));

    // The entries of each section in turn, placed where the symbol table
    // began; the symbol table follows them.
    std::string lines;
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> sectionLines;   // section: first offset, count
    std::vector<uint32_t> fileSymbols;
    for (size_t r = 0; r < runs.size(); ++r) {
        const TLineRun& run = runs[r];
        if (run.Lines.empty())
            continue;
        auto [slot, fresh] = sectionLines.try_emplace(run.Section, coff.SymbolTableOffset + lines.size(), 0);
        uint32_t& count = slot->second.second;
        if (count + 1 + run.Lines.size() > MostLinesInSection) {
            dropped += static_cast<uint32_t>(run.Lines.size());
            continue;
        }
        (void)fresh;
        const int16_t sectionNumber = static_cast<int16_t>(run.Section + 1);
        const uint32_t start = run.Lines.front().first;
        const uint32_t linesAt = coff.SymbolTableOffset + static_cast<uint32_t>(lines.size());
        const uint32_t file =
            added.Add(".file", 0, DebugSectionNumber, 0, FileClass, Aux_Entry(0, added.String_Offset(run.Path), 0, 0));
        fileSymbols.push_back(file);
        // The function's aux: its size, its first line entry and the index
        // of the entry after its .ef (the four entries of .file and the
        // function come before the .bf's and .ef's).
        const uint32_t function =
            added.Add(File_Name_Part(run.Path), start, sectionNumber, FunctionType, StaticClass,
                      Aux_Entry(0, run.End - start, linesAt, file + 8));
        added.Add(".bf", start, sectionNumber, 0, BlockClass, Block_Aux(run.Lines.front().second));
        added.Add(".ef", run.End, sectionNumber, 0, BlockClass, Block_Aux(run.Lines.back().second));
        Add32(lines, function);
        Add32(lines, 0);
        for (const auto& [address, line] : run.Lines) {
            Add32(lines, address);
            Add32(lines, line);
        }
        count += 1 + static_cast<uint32_t>(run.Lines.size());
    }
    // Each .file names the next one; the last none.
    for (size_t i = 0; i + 1 < fileSymbols.size(); ++i)
        added.Patch32(fileSymbols[i], 8, fileSymbols[i + 1]);

    const uint32_t shift = static_cast<uint32_t>(lines.size());
    std::string result = old.substr(0, coff.SymbolTableOffset);
    Put32(result, 8, coff.SymbolTableOffset + shift);
    Put32(result, 12, added.Next_Index());
    for (size_t i = 0; i < coff.Sections.size(); ++i) {
        const size_t at = coff.SectionHeaderOffset + i * SectionHeaderSize;
        // Offsets into the part that moves move with it.
        for (size_t field : {20, 24, 28}) {
            const uint32_t offset = Get32(result, at + field);
            if (offset != 0 && offset >= coff.SymbolTableOffset)
                Put32(result, at + field, offset + shift);
        }
        const auto own = sectionLines.find(static_cast<uint32_t>(i));
        if (own != sectionLines.end() && own->second.second > 0) {
            Put32(result, at + 28, own->second.first);
            Put16(result, at + 34, static_cast<uint16_t>(own->second.second));
        }
    }
    result += lines;
    std::string symbols = old.substr(coff.SymbolTableOffset, stringsAt - coff.SymbolTableOffset);
    // The section symbols' aux entries count the section's line entries too.
    size_t at = 0;
    for (const TCoffSymbol& symbol : coff.Symbols) {
        const uint8_t aux = static_cast<uint8_t>(symbols[at + 17]);
        if (symbol.StorageClass == StaticClass && aux > 0 && symbol.SectionNumber > 0 &&
            at + 2 * SymbolSize <= symbols.size()) {
            const uint32_t section = static_cast<uint32_t>(symbol.SectionNumber - 1);
            const auto own = sectionLines.find(section);
            if (own != sectionLines.end() && section < coff.Sections.size() &&
                coff.Sections[section].Name == symbol.Name)
                Put16(symbols, at + SymbolSize + 6, static_cast<uint16_t>(own->second.second));
        }
        at += (1 + size_t{aux}) * SymbolSize;
    }
    result += symbols;
    result += added.Entries();
    std::string strings = old.substr(stringsAt);
    Put32(strings, 0, added.Strings_Size());
    result += strings;
    result += added.Strings();
    return result;
}
