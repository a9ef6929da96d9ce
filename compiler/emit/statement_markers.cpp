#include "compiler/emit/statement_markers.h"

#include <charconv>
#include <string_view>

#include "compiler/text/globals.h"
#include "compiler/text/program_lines.h"
#include "compiler/text/scanner.h"
#include "compiler/text/globals.h"
#include "compiler/emit/line_writers.h"

uint32_t MarkerCounter = 0;
bool LineMarkerPending = false;
uint32_t LastMarkedLine = 0;
bool MarkersActive = true;

namespace {

// Appends the decimal text of a value with leading zeros to six digits; a
// value of a million or more is written in full.
void Append_Six_Digits(std::string& into, uint64_t value)
{
    char digits[24];
    const size_t count = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    if (count < 6)
        into.append(6 - count, '0');
    into.append(digits, count);
}

// Appends the file number with the leading zeros that the debug table gives
// its file entries: "00" before 0 to 8, "0" before 9 to 98, nothing from 99
// on.
void Append_File_Field(std::string& into, uint32_t fileIndex)
{
    if (fileIndex <= 8)
        into += "00";
    else if (fileIndex <= 98)
        into += '0';
    char digits[16];
    into.append(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, fileIndex).ptr - digits));
}

// The file name of a path without its folder.
std::string_view Path_File_Name(std::string_view path)
{
    const size_t cut = path.find_last_of("/\\:");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// The text without its leading blanks and control characters.
std::string Skip_Leading_Blanks(const std::string& text)
{
    size_t start = 0;
    while (start < text.size() && static_cast<unsigned char>(text[start]) <= 32)
        ++start;
    return text.substr(start);
}

// The line's own text for the marker: after a label definition, what follows
// the line's first colon.
std::string Line_Marker_Text()
{
    if (!LabelEmitted)
        return Skip_Leading_Blanks(SourceLine);
    const size_t colon = SourceLine.find(':');
    return colon == std::string::npos ? std::string() : Skip_Leading_Blanks(SourceLine.substr(colon + 1));
}

} // namespace

std::string Format_Statement_Marker(uint32_t counter, uint32_t fileIndex, uint32_t lineNumber,
                                    const std::string& path, const std::string& text)
{
    std::string marker;
    marker.reserve(64 + path.size() + text.size());
    marker += "; RD_I";
    Append_Six_Digits(marker, counter);
    marker += "_F";
    Append_File_Field(marker, fileIndex);
    marker += '_';
    Append_Six_Digits(marker, static_cast<uint64_t>(lineNumber) + 1);
    marker += "_P000016,0 mkr$ in [";
    marker += Path_File_Name(path);
    marker += "] ";
    marker += text;
    return marker;
}

void Emit_Statement_Marker() { Emit_Statement_Marker_Text(std::string()); }

void Emit_Statement_Marker_Text(const std::string& text)
{
    if (PassNumber != 4)
        return;
    ++MarkerCounter;
    if (!MarkersActive)
        return;
    if (LineMarkerPending) {
        const std::string markerText = text.empty() ? Line_Marker_Text() : text;
        if (LastMarkedLine != SourceLineNumber)
            Emit_Raw_Line_Alt(Format_Statement_Marker(MarkerCounter, FileIndex, SourceLineNumber, FileName,
                                                      markerText));
        LineMarkerPending = false;
    }
    LastMarkedLine = SourceLineNumber;
}

void Emit_Label_Here(const std::string& name) { Emit_Label(name); }
