#include "compiler/emit/statement_markers.h"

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

// The decimal text of a value with leading zeros to six digits; a value of a
// million or more is written in full.
std::string Six_Digits(uint64_t value)
{
    std::string text = std::to_string(value);
    if (text.size() < 6)
        text.insert(0, 6 - text.size(), '0');
    return text;
}

// The file number with the leading zeros that the debug table gives its file
// entries: "00" before 0 to 8, "0" before 9 to 98, nothing from 99 on.
std::string File_Field(uint32_t fileIndex)
{
    const std::string digits = std::to_string(fileIndex);
    if (fileIndex <= 8)
        return "00" + digits;
    if (fileIndex <= 98)
        return "0" + digits;
    return digits;
}

// The file name of a path without its folder.
std::string Path_File_Name(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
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
    return "; RD_I" + Six_Digits(counter) + "_F" + File_Field(fileIndex) + "_" +
           Six_Digits(static_cast<uint64_t>(lineNumber) + 1) + "_P000016,0 mkr$ in [" + Path_File_Name(path) +
           "] " + text;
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
