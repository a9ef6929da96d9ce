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

constexpr std::string_view InkeyText = R"(
.global __inkey__
__inkey__:
    Mov.w #0xF0,W0
    Mov.b WREG,{tris}
    Clr.w W1
    Mov.w #0x0E,W0
    Rcall __scan__row_
    Bra C,__inkey__exit_
    Mov.w #0x0D,W0
    Rcall __scan__row_
    Bra C,__inkey__exit_
    Mov.w #0x0B,W0
    Rcall __scan__row_
    Bra C,__inkey__exit_
    Mov.w #0x07,W0
    Rcall __scan__row_
__inkey__exit_:
    Mov.w W1,W0
    Return
__scan__row_:
    Mov.b WREG, {lat}
{settle}
    Btss.b {port},#4
    Bra __setc__ret_
    Add.w W1,#1,W1
    Btss.b {port},#5
    Bra __setc__ret_
    Add.w W1,#1,W1
    Btss.b {port},#6
    Bra __setc__ret_
    Add.w W1,#1,W1
    Btss.b {port},#7
    Bra __setc__ret_
    Add.w W1,#1,W1
    Bclr.w SR,#0
    Return
__setc__ret_:
    Bset.w SR,#0
    Return
)";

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
    Emit_Library_Text(InkeyText, {{"tris", Keypad_Register(Map_Port_To_Tris(port), port, "TRIS")},
                                  {"lat", Keypad_Register(Map_Port_To_Lat(port), port, "LAT")},
                                  {"port", port},
                                  {"settle", settle ? "Bra $ + 2" : ""}});
}
