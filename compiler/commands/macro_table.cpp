#include "compiler/commands/macro_table.h"

std::array<std::string, MacroSlotCount> MacroTable;
std::array<uint8_t, MacroSlotCount> MacroReturnType{};
std::array<uint8_t, MacroSlotCount> MacroReturnSigned{};
std::array<uint8_t, MacroSlotCount> MacroUsed{};
std::array<uint8_t, MacroSlotCount> MacroResultKinds{};
bool MacroDefined = false;
bool MacroFarOperands = false;

int Macro_Slot(const std::string& name)
{
    if (name.empty()) return -1;
    for (size_t slot = 0; slot < MacroTable.size(); ++slot)
        if (MacroTable[slot] == name) return static_cast<int>(slot);
    return -1;
}
