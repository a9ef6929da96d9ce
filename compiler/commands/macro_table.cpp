/*
 * Holds the macro table and finds names through a cached list of the occupied slots, which is
 * rebuilt only after an access that may have written a name.
 */
#include "compiler/commands/macro_table.h"

TMacroNameSlots MacroTable;
std::array<uint8_t, MacroSlotCount> MacroReturnType{};
std::array<uint8_t, MacroSlotCount> MacroReturnSigned{};
std::array<uint8_t, MacroSlotCount> MacroUsed{};
std::array<uint8_t, MacroSlotCount> MacroResultKinds{};
bool MacroDefined = false;
bool MacroFarOperands = false;

const std::vector<uint16_t>& TMacroNameSlots::Used_Slots() const
{
    if (!UsedKnown) {
        Used.clear();
        for (std::size_t slot = 0; slot < Names.size(); ++slot)
            if (!Names[slot].empty()) Used.push_back(static_cast<uint16_t>(slot));
        UsedKnown = true;
    }
    return Used;
}

int Macro_Slot(const std::string& name)
{
    if (name.empty()) return -1;
    const TMacroNameSlots& table = MacroTable;
    // Read through the const reference: a non-const table[slot] would clear UsedKnown, and the
    // next lookup would scan all 300 slots again.
    for (const uint16_t slot : table.Used_Slots())
        if (table[slot] == name) return static_cast<int>(slot);
    return -1;
}
