#include "compiler/symbols/procedure_placing.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "compiler/symbols/procedure_table.h"
#include "compiler/text/globals.h"
#include "compiler/text/line_list.h"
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

// The characters that may stand right before or after a procedure call, and
// the quote: a call is a whole text between two of them.
constexpr std::string_view CallWordDelimiters = " &(*+,-/:<=>[^|~\"";

bool Is_Call_Word_Delimiter(char c) { return CallWordDelimiters.find(c) != std::string_view::npos; }

// A name that only a whole call word can match: it holds none of the
// delimiters and no remark character.
bool Is_Plain_Call_Name(const std::string& name)
{
    if (name.empty())
        return false;
    for (const char c : name)
        if (Is_Call_Word_Delimiter(c) || c == '\'' || c == ';')
            return false;
    return true;
}

// The procedure names by their places in the sorted name list: the plain
// ones by name, the others (always looked for) by place.
struct TCallNames {
    std::unordered_map<std::string_view, size_t> Plain;
    std::vector<size_t> Others;
};

TCallNames Index_Call_Names(const TLineList& names)
{
    TCallNames index;
    for (size_t i = 0; i < names.size(); ++i) {
        if (Is_Plain_Call_Name(names[i]))
            index.Plain.emplace(names[i], i);
        else
            index.Others.push_back(i);
    }
    return index;
}

// The places of the names that a line may call, in the list's order: the
// plain names that are words of the line (the texts between delimiters,
// outside quotes, up to a remark: every call of a plain name that
// Find_Procedure_Calls finds is one of them) and all the others.
void Collect_Call_Candidates(const std::string& text, const TCallNames& index, std::vector<size_t>& candidates)
{
    candidates = index.Others;
    size_t start = std::string::npos;
    const auto close = [&](size_t end) {
        if (start != std::string::npos) {
            const auto found = index.Plain.find(std::string_view(text).substr(start, end - start));
            if (found != index.Plain.end())
                candidates.push_back(found->second);
        }
        start = std::string::npos;
    };
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            close(i);
            i = Measure_Quoted_Literal(text, i).End - 1;
            continue;
        }
        if (c == '\'' || c == ';')
            break;
        if (Is_Call_Word_Delimiter(c))
            close(i);
        else if (start == std::string::npos)
            start = i;
    }
    close(i);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
}

// Places the procedure at index when it is needed (PlaceState 1): its body
// goes to the end of the program, the names it calls into CalledProcNames;
// the names new there are added to newNames.
bool Place_Needed_At(int32_t index, TLineList& newNames)
{
    if (Get_Place_State_At(index) != 1)
        return false;
    Mark_Procedure_Needed_At(index);
    Load_Body_Lines_At(index);
    for (const std::string& line : ProcBodyLines)
        ProgramLines.push_back(line);
    Load_Called_Procs_At(index);
    for (const std::string& name : ProcCalleeNames)
        if (Add_Sorted_Line(CalledProcNames, name))
            newNames.push_back(name);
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
    for (size_t p = 0; p < text.size();) {
        const char c = text[p];
        if (c == '"') {
            const size_t end = Measure_Quoted_Literal(text, p).End;
            result += text.substr(p, end - p);
            p = end;
            continue;
        }
        if (c == '\'' || c == ';') {
            // A remark is left as written.
            result += text.substr(p);
            break;
        }
        bool match = p + name.size() <= text.size();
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
    const TCallNames index = Index_Call_Names(names);
    std::vector<size_t> candidates;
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
        if (First_Word() != "PROC") {
            Collect_Call_Candidates(ScanLine, index, candidates);
            for (const size_t candidate : candidates)
                if (Find_Procedure_Calls(ScanLine, names[candidate]) > 0)
                    line = Mark_Procedure_Calls(line, names[candidate], "_CPROC_ " + names[candidate]);
        }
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
    TLineList newNames;
    const auto count = static_cast<int32_t>(ProcedureTable.size());
    for (int32_t index = 0; index == 0 || index < count; ++index)
        placed = Place_Needed_At(index, newNames) || placed;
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
    ProgramLines.push_back(AddedStopLine);
    Progress_Set_Caption("Placing Procedures");
    Process_Messages();
    if (ProcTemplateCount != 0) {
        // A cycle marks the called names and places the procedures that
        // became needed. A name marked in an earlier cycle is placed already,
        // and a mark leaves a placed procedure as it is: so a cycle marks
        // only the names that the cycle before added, and places only the
        // procedures that it marked, in the table's order.
        TLineList marking = CalledProcNames;
        std::vector<int32_t> needed;
        for (uint32_t cycle = 0; cycle < MaxPlacingCycles && !marking.empty(); ++cycle) {
            std::sort(marking.begin(), marking.end(),
                      [](const std::string& a, const std::string& b) { return Compare_Text_No_Case(a, b) < 0; });
            needed.clear();
            for (const std::string& name : marking) {
                const int32_t index = Find_Procedure_Index(name);
                if (index >= 0 && Mark_Procedure_Needed_At(index) && Get_Place_State_At(index) == 1)
                    needed.push_back(index);
            }
            std::sort(needed.begin(), needed.end());
            TLineList added;
            bool placed = false;
            for (const int32_t index : needed)
                placed = Place_Needed_At(index, added) || placed;
            if (!placed)
                break;
            marking = std::move(added);
        }
    }
    ProgramLines.push_back(lastLine);
    LineCount = static_cast<uint32_t>(ProgramLines.size());
    LineIndex = 0;
    return true;
}
