#include "compiler/text/port_names.h"

#include "compiler/text/reports.h"

namespace {

enum class TPortKind { None, Port, Lat, Tris };

struct TPortName {
    TPortKind Kind = TPortKind::None;
    char Letter = 0;
    bool High = false;
};

// Splits a port register name into its kind, port letter and byte; Kind None
// for any other text. Matching is exact and case-sensitive.
TPortName Split_Port_Name(const std::string& name)
{
    static const struct {
        const char* Prefix;
        TPortKind Kind;
    } prefixes[] = {{"PORT", TPortKind::Port}, {"LAT", TPortKind::Lat}, {"TRIS", TPortKind::Tris}};
    for (const auto& p : prefixes) {
        const std::string prefix = p.Prefix;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string rest = name.substr(prefix.size());
        if (rest.empty() || rest.size() > 2 || (rest.size() == 2 && rest[1] != 'H'))
            return {};
        const char letter = rest[0];
        if (std::string("ABCDEFGHJK").find(letter) == std::string::npos)
            return {};
        return {p.Kind, letter, rest.size() == 2};
    }
    return {};
}

std::string Map_Port_Name(const std::string& name, const char* prefix, bool keepByte)
{
    const TPortName port = Split_Port_Name(name);
    if (port.Kind == TPortKind::None) {
        Report_Error_Pass3_Text(msgOwnText, "Unknown Port");
        return std::string(prefix) + "B";
    }
    std::string result = std::string(prefix) + port.Letter;
    if (keepByte && port.High)
        result += 'H';
    return result;
}

} // namespace

bool Is_Port_Or_Lat_Name(const std::string& name)
{
    const TPortKind kind = Split_Port_Name(name).Kind;
    return kind == TPortKind::Port || kind == TPortKind::Lat;
}

bool Is_Port_Register_Name(const std::string& name) { return Split_Port_Name(name).Kind != TPortKind::None; }

std::string Lat_Name_Of(const std::string& name) { return Map_Port_Name(name, "LAT", true); }
std::string Port_Name_Of(const std::string& name) { return Map_Port_Name(name, "PORT", true); }
std::string Tris_Name_Of(const std::string& name) { return Map_Port_Name(name, "TRIS", true); }
std::string Lat_Word_Name_Of(const std::string& name) { return Map_Port_Name(name, "LAT", false); }
std::string Port_Word_Name_Of(const std::string& name) { return Map_Port_Name(name, "PORT", false); }
std::string Tris_Word_Name_Of(const std::string& name) { return Map_Port_Name(name, "TRIS", false); }
