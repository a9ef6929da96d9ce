#include "compiler/text/program_lines.h"

#include <string>
#include <vector>

#include "compiler/text/globals.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "platform/lines.h"

std::string RawLine;
std::string LineTail;
uint32_t FileIndex = 0;
TFileNameTable FileNames;

const char* const FileMarkerWord = "_TQ_FRF";
const char* const CallMarkerWord = "_CPROC_";

namespace {

// The file number of a marker: leading blanks, an optional sign, then digits
// up to the first other character; no digits give 0. A negative number, or
// one above MaxSourceFileNumber, gives a number that names no file.
uint32_t Marker_File_Number(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value > MaxSourceFileNumber ? value : value * 10 + static_cast<uint32_t>(text[i] - '0');
    if ((negative && value != 0) || value > MaxSourceFileNumber)
        return MaxSourceFileNumber + 1;
    return value;
}

// Where the parts of a line's marker "[file,line]" (or "{file,line}") end:
// the file number ends at the comma, the line number at the first character
// after the comma that cannot stand in a literal; the marker takes that
// character too (normally the closing bracket). Without a comma the whole
// line is the marker; a line without a bracket has none (Length 0).
struct TMarkerParts {
    size_t Comma = std::string_view::npos;
    size_t NumberEnd = 0;
    size_t Length = 0;
};

TMarkerParts Marker_Parts(std::string_view line)
{
    TMarkerParts parts;
    if (line.empty() || (line[0] != '[' && line[0] != '{'))
        return parts;
    parts.Comma = line.find(',', 1);
    if (parts.Comma == std::string_view::npos) {
        parts.Length = line.size();
        return parts;
    }
    size_t position = parts.Comma + 1;
    while (position < line.size() && Is_Literal_Start(static_cast<unsigned char>(line[position])))
        ++position;
    parts.NumberEnd = position;
    parts.Length = position < line.size() ? position + 1 : position;
    return parts;
}

// The line number of a marker, as Text_To_Value reads it.
uint32_t Marker_Line_Number(std::string_view text)
{
    uint32_t digits = 0;
    return Read_Decimal_Digits(text, digits) ? digits : Text_To_Value(std::string(text));
}

// Reads the marker at the start of the line into FileIndex, FileName and
// SourceLineNumber; gives the marker's length (0 when there is none).
size_t Read_Line_Marker(std::string_view line)
{
    const TMarkerParts parts = Marker_Parts(line);
    if (parts.Length == 0)
        return 0;
    const size_t numberEnd = parts.Comma == std::string_view::npos ? line.size() : parts.Comma;
    FileIndex = Marker_File_Number(line.substr(1, numberEnd - 1));
    FileNames.Copy_Name_Of(FileIndex, FileName);
    if (parts.Comma != std::string_view::npos)
        SourceLineNumber = Marker_Line_Number(line.substr(parts.Comma + 1, parts.NumberEnd - parts.Comma - 1));
    return parts.Length;
}

// The length of a line as its program wrote it: the marker word that the
// procedure pre-scan writes before each call it finds (outside quoted text)
// is not counted.
size_t Written_Line_Length(const std::string& line)
{
    static const std::string marker = std::string(CallMarkerWord) + " ";
    size_t length = line.size();
    if (line.find(marker) == std::string::npos)
        return length;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (!quoted && line[i] == marker[0] && line.compare(i, marker.size(), marker) == 0)
            length -= marker.size();
    }
    return length;
}

} // namespace

uint32_t LastStatementLineNumber = 0;
std::string LastStatementFileName;

bool Read_Program_Line()
{
    if (LineIndex >= LineCount || LineIndex >= ProgramLines.size())
        return false;
    RawLine = ProgramLines[LineIndex];
    if (Written_Line_Length(RawLine) >= MaxProgramLineLength + 1) {
        // The error names the line's own file and line; only a line without
        // a marker is taken to follow the one before.
        if (Read_Line_Marker(RawLine) == 0)
            ++SourceLineNumber;
        LineLength = MaxProgramLineLength + 1;
        Report_Error_Pass3_Text(msgOwnText, "Line longer than 999 characters");
        return false;
    }
    // A NUL ends the text of a line. The texts of the line are copied into
    // the room of the line before.
    const std::string_view line = std::string_view(RawLine).substr(0, RawLine.find('\0'));
    const size_t markerLength = Read_Line_Marker(line);
    LineTail.assign(line.substr(markerLength));
    SourceLine.assign(Trimmed_View(LineTail));
    ScanLine.assign(SourceLine);
    Upper_Ascii_In_Place(ScanLine);
    LineLength = static_cast<uint32_t>(SourceLine.size());
    if (!SourceLine.empty() && ScanLine.rfind(FileMarkerWord, 0) != 0 && RawLine != AddedStopLine) {
        LastStatementLineNumber = SourceLineNumber;
        LastStatementFileName = FileName;
    }
    return true;
}

bool Next_Line_Follows_This()
{
    const size_t next = static_cast<size_t>(LineIndex) + 1;
    if (next >= LineCount || next >= ProgramLines.size())
        return true;
    const std::string& raw = ProgramLines[next];
    const TMarkerParts parts = Marker_Parts(raw);
    if (parts.Length == 0)
        return true;
    if (parts.Comma == std::string_view::npos)
        return false;
    const uint32_t file = Marker_File_Number(raw.substr(1, parts.Comma - 1));
    const uint32_t line = Text_To_Value(raw.substr(parts.Comma + 1, parts.NumberEnd - parts.Comma - 1));
    const std::string text = Upper_Ascii(Trim_Text(raw.substr(parts.Length)));
    return file == FileIndex && line > SourceLineNumber && text.rfind(FileMarkerWord, 0) != 0;
}

bool Is_Blank_Program_Line(std::string_view line)
{
    if (line.size() >= MaxProgramLineLength + 1)
        return false;
    line = line.substr(0, line.find('\0'));
    for (const char c : line.substr(Marker_Parts(line).Length))
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

void Handle_File_Marker()
{
    // The kind: "E" ends a file, anything else starts one.
    const bool isEnd = Next_Char() == 'E';
    ++Column;
    // The digits of the file number, then the comma.
    Next_Char();
    std::string number(1, Scan_Char_At(Column));
    ++Column;
    for (char next = Next_Char(); Is_Literal_Start(static_cast<unsigned char>(next)); next = Next_Char()) {
        number += next;
        ++Column;
    }
    ++Column;
    // The path, as written, up to the end of the statement.
    while (Column < LineLength && Is_Blank(static_cast<unsigned char>(Source_Char_At(Column))))
        ++Column;
    ItemText.clear();
    while (Column < LineLength) {
        const char c = Source_Char_At(Column);
        if (c == '\r' || c == '\n' || c == '\0' || c == '\'' || c == ';')
            break;
        ItemText += c;
        ++Column;
    }
    if (PassNumber != 1 || isEnd)
        return;
    const uint32_t file = Marker_File_Number(number);
    if (file <= MaxSourceFileNumber)
        FileNames[file] = ItemText;
}

namespace {

// The words of a program line's text, upper case, up to its comment: the
// quoted texts left out, a colon kept as a word of its own.
std::vector<std::string> Program_Line_Words(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    const auto flush = [&] {
        if (!word.empty())
            words.push_back(word);
        word.clear();
    };
    for (size_t i = line.find(']') == std::string::npos ? 0 : line.find(']') + 1; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == '\'' || c == ';')
            break;
        if (c == '"') {
            flush();
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos)
                break;
            i = close;
        } else if (Is_Word_Char(c)) {
            word += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        } else {
            flush();
            if (c == ':')
                words.emplace_back(":");
        }
    }
    flush();
    return words;
}

} // namespace

bool Declared_After_This_Line(const std::string& name)
{
    for (size_t i = LineIndex + 1; i < ProgramLines.size(); ++i) {
        const std::vector<std::string> words = Program_Line_Words(ProgramLines[i]);
        for (size_t k = 0; k + 1 < words.size(); ++k) {
            const bool declares = (words[k] == "DIM" || words[k] == "SYMBOL") && words[k + 1] == name;
            const bool labels = words[k] == name && words[k + 1] == ":" && (k == 0 || words[k - 1] == ":");
            if (declares || labels)
                return true;
        }
    }
    return false;
}

