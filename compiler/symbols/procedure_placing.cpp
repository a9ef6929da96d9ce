#include "compiler/symbols/procedure_placing.h"

#include "compiler/symbols/procedure_table.h"
#include "compiler/text/globals.h"
#include "compiler/text/program_lines.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/text/text_functions.h"
#include "platform/console.h"

namespace {

constexpr uint32_t MaxPlacingCycles = 16777215;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool Is_Empty_Text(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

// The first word of the line read by Read_Program_Line.
std::string First_Word()
{
    Column = 0;
    Read_Word();
    return ItemText;
}

} // namespace

bool Is_Call_Suffix_Char(char c) { return c == ' ' || c == '(' || c == '['; }

bool Is_Name_Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == ']' ||
           c == '_';
}

int32_t Find_Procedure_Calls(const std::string& text, const std::string& name)
{
    return Find_Call_Hits(text, name, true);
}

std::string Mark_Procedure_Calls(const std::string& line, const std::string& name, const std::string& replacement)
{
    if (Is_Empty_Text(line) || name.empty())
        return line;
    const size_t close = line.find(']');
    const bool spaced = close == std::string::npos || close + 1 >= line.size() || line[close + 1] == ' ';
    const std::string text = spaced ? line : line.substr(0, close + 1) + ' ' + line.substr(close + 1);
    std::string result;
    bool quoted = false;
    for (size_t p = 0; p < text.size();) {
        const char c = text[p];
        if (c == '"')
            quoted = !quoted;
        if (!quoted && (c == '\'' || c == ';')) {
            // A remark is left as written.
            result += text.substr(p);
            break;
        }
        bool match = !quoted && p + name.size() <= text.size();
        for (size_t k = 0; match && k < name.size(); ++k)
            match = Upper(text[p + k]) == name[k];
        if (match) {
            const bool nameBefore = p > 0 && Is_Name_Char(text[p - 1]);
            const bool nameAfter = p + name.size() < text.size() && Is_Name_Char(text[p + name.size()]);
            if (!nameBefore && !nameAfter) {
                result += replacement;
                p += name.size();
                continue;
            }
        }
        result += c;
        ++p;
    }
    return result;
}

bool Scan_Procedure_Calls()
{
    LineCount = static_cast<uint32_t>(ProgramLines.size());
    TLineList names;
    for (LineIndex = 0; LineIndex < LineCount; ++LineIndex) {
        if (!Read_Program_Line() || LineLength == 0 || First_Word() != "PROC")
            continue;
        Read_Word();
        if (!ItemText.empty())
            Add_Sorted_Line(names, ItemText);
    }
    Progress_Set_Caption("Scanning Procedure Calls");
    Progress_Set_Max(LineCount);
    TLineList lines;
    for (LineIndex = 0; LineIndex < LineCount; ++LineIndex) {
        if (LineIndex % 40 == 0) {
            Progress_Set_Position(LineIndex);
            Process_Messages();
        }
        if (!Read_Program_Line()) {
            lines.push_back(ProgramLines[LineIndex]);
            continue;
        }
        if (LineLength == 0)
            continue;
        std::string line = ProgramLines[LineIndex];
        if (First_Word() != "PROC")
            for (const std::string& name : names)
                if (Find_Procedure_Calls(ScanLine, name) > 0)
                    line = Mark_Procedure_Calls(line, name, "_CPROC_ " + name);
        lines.push_back(std::move(line));
    }
    ProgramLines = std::move(lines);
    LineCount = static_cast<uint32_t>(ProgramLines.size());
    return true;
}

bool Scan_Proc_Templates()
{
    CalledProcNames.clear();
    LineCount = static_cast<uint32_t>(ProgramLines.size());
    for (LineIndex = 0; LineIndex < LineCount; ++LineIndex) {
        if (!Read_Program_Line() || LineLength == 0)
            continue;
        LineHasError = false;
        const std::string word = First_Word();
        if (word == "PROC") {
            if (!Parse_Proc_Template(SourceLineNumber))
                return false;
        } else if (word == FileMarkerWord) {
            Handle_File_Marker();
        } else {
            const int32_t hits = Find_Call_Markers(ScanLine, "_CPROC_ ");
            for (int32_t h = 1; h <= hits && h < CallPositionSlots; ++h) {
                Column = static_cast<uint32_t>(CallPositions[static_cast<size_t>(h)] + 7);
                Read_Word();
                if (!ItemText.empty())
                    Add_Sorted_Line(CalledProcNames, ItemText);
            }
        }
        Process_Messages();
    }
    TLineList kept;
    for (std::string& line : ProgramLines)
        if (!line.empty())
            kept.push_back(std::move(line));
    ProgramLines = std::move(kept);
    LineCount = static_cast<uint32_t>(ProgramLines.size());
    LineIndex = 0;
    return true;
}

bool Place_Needed_Procedures()
{
    bool placed = false;
    const auto count = static_cast<int32_t>(ProcedureTable.size());
    for (int32_t index = 0; index == 0 || index < count; ++index) {
        if (Get_Place_State_At(index) != 1)
            continue;
        Mark_Procedure_Needed_At(index);
        Load_Body_Lines_At(index);
        for (const std::string& line : ProcBodyLines)
            ProgramLines.push_back(line);
        Load_Called_Procs_At(index);
        for (const std::string& name : ProcCalleeNames)
            Add_Sorted_Line(CalledProcNames, name);
        placed = true;
    }
    return placed;
}

bool Place_Procedures()
{
    if (!Scan_Procedure_Calls())
        return false;
    if (ProgramLines.empty())
        return false;
    const std::string lastLine = ProgramLines.back();
    ProgramLines.pop_back();
    if (!Scan_Proc_Templates())
        return false;
    ProgramLines.push_back("[1,1]    Stop");
    Progress_Set_Caption("Placing Procedures");
    Process_Messages();
    if (ProcTemplateCount != 0) {
        for (uint32_t cycle = 0; cycle < MaxPlacingCycles; ++cycle) {
            for (const std::string& name : CalledProcNames) {
                const int32_t index = Find_Procedure_Index(name);
                if (index >= 0)
                    Mark_Procedure_Needed_At(index);
            }
            if (!Place_Needed_Procedures())
                break;
        }
    }
    ProgramLines.push_back(lastLine);
    LineCount = static_cast<uint32_t>(ProgramLines.size());
    LineIndex = 0;
    return true;
}
