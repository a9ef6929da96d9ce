#include "compiler/commands/macro_table.h"

std::array<std::string, MacroSlotCount> MacroTable;
std::array<uint8_t, MacroSlotCount> MacroReturnType{};
std::array<uint8_t, MacroSlotCount> MacroUsed{};
bool MacroDefined = false;
