/*
 * Looks a word up by exact comparison with the names in the macro table and leaves the return type
 * and sign in globals that the next call overwrites.
 */
#include "compiler/commands/macro_names.h"

#include "compiler/commands/macro_table.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"

std::string CurrentMacroName;
uint8_t CurrentMacroReturnType = 0;
uint8_t CurrentMacroReturnSigned = 0;

bool Is_Macro_Name(uint8_t reportFlag, const std::string& name)
{
    // Set before the early return, so that pass 1, an empty name or a miss leaves an unsigned
    // word, not the previous macro's type.
    CurrentMacroReturnType = tcWord;
    CurrentMacroReturnSigned = 0;
    if (PassNumber < 2 || name.empty()) return false;
    const TMacroNameSlots& table = MacroTable;
    for (const uint16_t slot : table.Used_Slots()) {
        if (table[slot] == name) {
            CurrentMacroReturnType = MacroReturnType[slot];
            CurrentMacroReturnSigned = MacroReturnSigned[slot];
            return true;
        }
    }
    if (reportFlag == 1) Report_Error_Pass3_Text(msgOwnText, "Macro '" + name + "' not found");
    return false;
}
