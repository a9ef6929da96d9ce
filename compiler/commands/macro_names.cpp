#include "compiler/commands/macro_names.h"

#include "compiler/commands/macro_table.h"
#include "compiler/text/globals.h"

std::string CurrentMacroName;
uint8_t CurrentMacroReturnType = 0;

bool Is_Macro_Name(uint8_t, const std::string& name)
{
    if (PassNumber < 2 || name.empty()) return false;
    for (std::size_t slot = 0; slot < MacroTable.size(); ++slot) {
        if (MacroTable[slot] == name) {
            CurrentMacroReturnType = MacroReturnType[slot];
            return true;
        }
    }
    return false;
}
