// The macros of the program: one slot per macro name with its return type
// and whether it is used.
// Minimal form: the macro directives complete this unit.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int MacroSlotCount = 300;
// The longest macro name that the table holds.
constexpr std::size_t MacroNameLimit = 199;

extern std::array<std::string, MacroSlotCount> MacroTable;      // macro names
extern std::array<uint8_t, MacroSlotCount> MacroReturnType;
extern std::array<uint8_t, MacroSlotCount> MacroUsed;
extern bool MacroDefined;     // a macro is defined in the current pass
