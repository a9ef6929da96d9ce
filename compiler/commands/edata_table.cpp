/*
 * Defines the EEPROM item rows, empty and marked absent at start.
 */
#include "compiler/commands/edata_table.h"

bool EDataPresent = false;
std::array<std::string, EDataCapacity> EDataLines;
uint32_t EDataCount = 0;
