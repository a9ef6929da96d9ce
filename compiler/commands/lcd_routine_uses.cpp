// The display routines that a program calls and that the library may not
// write (the graphic types other than the KS0108 have no library text): each
// name keeps the report line of its first call, and the names no label of
// the finished lines defines become errors there rather than link failures.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compiler/commands/declare_settings.h"
#include "compiler/commands/lcd_commands.h"
#include "compiler/emit/line_writers.h"
#include "compiler/text/globals.h"
#include "compiler/text/port_names.h"
#include "compiler/text/reports.h"

namespace {

// Lower-case name -> the report line at its first use in pass 4.
std::map<std::string, std::string> DisplayRoutineUses;

// The reports of the LCD's control pins that lie inside its data lines,
// made at the first display statement of pass 4; true once made.
std::vector<std::string> LcdControlPinReports;
bool LcdControlPinsChecked = false;

// True for the name of a port register's high byte (PORTBH, LATBH).
bool High_Byte_Port(const std::string& name) { return Port_Name_Of(name) != Port_Word_Name_Of(name); }

// The bit of its port's word that a pin setting names (a high-byte port
// name counts from bit 8), or -1 for a name that is no port register.
int Port_Word_Bit(const TPinSetting& pin)
{
    if (!Is_Port_Register_Name(pin.Port)) return -1;
    return (pin.Pin & 15) + (High_Byte_Port(pin.Port) && pin.Pin < 8 ? 8 : 0);
}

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
    for (const std::string& report : LcdControlPinReports) {
        MessageLines.push_back(report);
        ++ErrorCount;
        passed = false;
    }
    LcdControlPinReports.clear();
    return passed;
}

void Reset_Display_Routine_Uses()
{
    DisplayRoutineUses.clear();
    LcdControlPinReports.clear();
    LcdControlPinsChecked = false;
}

void Check_Lcd_Control_Pins()
{
    const TDeclareSettings& d = DeclareSettings;
    const bool graphic = d.LCD_TYPE == 1;
    if (PassNumber != 4 || LcdControlPinsChecked || !(graphic || (d.LCD_TYPE == 0 && !d.LcdDataPinsGiven))) return;
    LcdControlPinsChecked = true;
    const TPinSetting& data = d.LCD_DTPIN;
    if (!Is_Port_Register_Name(data.Port)) return;
    // The data lines within the port's word: the byte that the port name
    // gives (a first data pin of 8 to 15 gives the high byte too), or for
    // four lines the low nibble of that byte when LCD_DTPIN is 0 or 8, else
    // the high one. The graphic LCD's bus is a whole byte: a declared first
    // pin inside one would put it on lines it does not name.
    const std::string dataPort = Port_Word_Name_Of(data.Port);
    if (graphic && DeclareGiven.LCD_DTPIN && !High_Byte_Port(data.Port) && data.Pin != 0 && data.Pin != 8)
        LcdControlPinReports.push_back(Format_Error_Line(
            Error_Message(1, "LCD_DTPIN " + dataPort + "." + std::to_string(data.Pin) +
                                 " does not start a byte of its port: the graphic LCD's data lines are pins 0 to 7 "
                                 "or 8 to 15")));
    int first = High_Byte_Port(data.Port) || data.Pin >= 8 ? 8 : 0;
    int count = 8;
    if (!graphic && d.LCD_INTERFACE != 8) {
        count = 4;
        if (data.Pin != 0 && data.Pin != 8) first += 4;
    }
    const struct {
        const char* Key;
        const TPinSetting& Pin;
        bool Graphic;   // a line of the graphic LCD only
    } controls[] = {{"LCD_ENPIN", d.LCD_ENPIN, false},
                    {"LCD_RSPIN", d.LCD_RSPIN, false},
                    {"LCD_RWPIN", d.LCD_RWPIN, true},
                    {"LCD_CS1PIN", d.LCD_CS1PIN, true},
                    {"LCD_CS2PIN", d.LCD_CS2PIN, true}};
    for (const auto& c : controls) {
        const int bit = Port_Word_Bit(c.Pin);
        if ((c.Graphic && !graphic) || bit < first || bit >= first + count || Port_Word_Name_Of(c.Pin.Port) != dataPort)
            continue;
        LcdControlPinReports.push_back(Format_Error_Line(Error_Message(
            1, std::string(c.Key) + " " + dataPort + "." + std::to_string(bit) + " lies inside the LCD's data lines, " +
                   dataPort + "." + std::to_string(first) + " to " + std::to_string(first + count - 1))));
    }
}
