// The EEPROM data items of the EDATA tables, kept in program order for the
// closing sections of the assembler file.
// Minimal form: the EData statement completes this unit; until then no item
// is kept and no table is present.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr size_t EDataCapacity = 1024;   // rows of items

extern bool EDataPresent;                                   // an EDATA table in the current pass
extern std::array<std::string, EDataCapacity> EDataLines;   // one item text per row
extern uint32_t EDataCount;                                 // rows in use
