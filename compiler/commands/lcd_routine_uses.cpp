// The display routines that a program calls and that the library may not
// write (the graphic types other than the KS0108 have no library text): each
// name keeps the report line of its first call, and the names no label of
// the finished lines defines become errors there rather than link failures.
#include <map>
#include <set>
#include <string>

#include "compiler/commands/lcd_commands.h"
#include "compiler/emit/line_writers.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"

namespace {

// Lower-case name -> the report line at its first use in pass 4.
std::map<std::string, std::string> DisplayRoutineUses;

std::string Lower_Text(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The label that a line defines ("name:" at the line's start, any text
// after it), or empty.
std::string Defined_Label(const std::string& line)
{
    size_t end = 0;
    while (end < line.size()) {
        const char c = line[end];
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '.' || c == '$';
        if (!word) break;
        ++end;
    }
    if (end == 0 || end >= line.size() || line[end] != ':') return {};
    return Lower_Text(line.substr(0, end));
}

} // namespace

void Note_Display_Routine(const std::string& name)
{
    if (PassNumber != 4) return;
    const std::string key = Lower_Text(name);
    if (DisplayRoutineUses.count(key) != 0) return;
    DisplayRoutineUses.emplace(key, Format_Error_Line(Error_Message(
                                        1, "'" + name + "' is not written by the library: the program must supply it")));
}

void Call_Display_Routine(const std::string& name)
{
    Note_Display_Routine(name);
    Emit_Call(name);
}

bool Check_Supplied_Display_Routines()
{
    bool passed = true;
    if (!DisplayRoutineUses.empty()) {
        std::set<std::string> defined;
        for (const std::string& entry : AsmLines) {
            // An entry may hold several lines.
            size_t start = 0;
            while (start <= entry.size()) {
                size_t stop = entry.find('\n', start);
                if (stop == std::string::npos) stop = entry.size();
                std::string line = entry.substr(start, stop - start);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                const std::string label = Defined_Label(line);
                if (!label.empty()) defined.insert(label);
                start = stop + 1;
            }
        }
        for (const auto& [name, report] : DisplayRoutineUses) {
            if (defined.count(name) != 0) continue;
            MessageLines.push_back(report);
            ++ErrorCount;
            passed = false;
        }
    }
    DisplayRoutineUses.clear();
    return passed;
}

void Reset_Display_Routine_Uses() { DisplayRoutineUses.clear(); }
