// __inkey__: a 4 x 4 key matrix on the low byte of the KEYPAD_PORT, rows on
// bits 0 to 3 driven low in turn, columns on bits 4 to 7 read. W0 returns
// the key number 0 to 15, or 16 with the carry clear when no key is down.
#include <cmath>
#include <string>
#include <string_view>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"

namespace {

constexpr std::string_view InkeyHeadText = R"(
.global __inkey__
__inkey__:
    Mov.w #0xF0,W0
    Mov.b WREG,{tris}
    Clr.w W1
)";

// {pattern}: the row driven low, the others high.
constexpr std::string_view InkeyRowText = R"(
    Mov.w #{pattern},W0
    Rcall __scan__row_
)";

constexpr std::string_view ScanRowText = R"(
__inkey__exit_:
    Mov.w W1,W0
    Return
__scan__row_:
    Mov.b WREG, {lat}
{settle}
)";

// W1 counts the keys passed; a column read low ends the scan.
constexpr std::string_view ScanColumnText = R"(
    Btss.b {port},#{bit}
    Bra __setc__ret_
    Add.w W1,#1,W1
)";

constexpr std::string_view ScanEndText = R"(
    Bclr.w SR,#0
    Return
__setc__ret_:
    Bset.w SR,#0
    Return
)";

constexpr const char* RowPatterns[] = {"0x0E", "0x0D", "0x0B", "0x07"};

// The register of the port's family named by the prefix: the mappers know
// the ports A to H and J; another PORTx gets TRISx and LATx by its letter.
std::string Keypad_Register(const std::string& mapped, const std::string& port, const std::string& prefix)
{
    if (!mapped.empty() && mapped != port) return mapped;
    if (port.rfind("PORT", 0) == 0) return prefix + port.substr(4);
    return mapped;
}

} // namespace

void Write_Keypad_Routine()
{
    if (!Library_Requested(&TLibraryRequests::inkey) || Library_Disabled(&TLibraryDisables::INKEY)) return;
    const std::string& port = DeclareSettings.KEYPAD_PORT;
    const bool settle = std::trunc(DeclareSettings.XTAL) >= 32;
    Emit_Library_Text(InkeyHeadText, {{"tris", Keypad_Register(Map_Port_To_Tris(port), port, "TRIS")}});
    for (const char* pattern : RowPatterns) {
        Emit_Library_Text(InkeyRowText, {{"pattern", pattern}});
        if (pattern != RowPatterns[3]) Emit_Library_Instruction("Bra C,__inkey__exit_");
    }
    Emit_Library_Text(ScanRowText, {{"lat", Keypad_Register(Map_Port_To_Lat(port), port, "LAT")},
                                    {"settle", settle ? "Bra $ + 2" : ""}});
    for (int bit = 4; bit <= 7; ++bit)
        Emit_Library_Text(ScanColumnText, {{"port", port}, {"bit", std::to_string(bit)}});
    Emit_Library_Text(ScanEndText);
}
