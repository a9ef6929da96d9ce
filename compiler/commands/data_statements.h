// The data-table statements: CDATA and LDATA place a table of constants in
// code memory where they stand, EDATA collects values for the data EEPROM.
#pragma once

// CDATA and LDATA, with the scan position after the command word. The table
// is parsed from pass 2 on, so that the parser's refusals are reported; its
// rows are written in pass 4.
void Compile_CData();
// EDATA, with the scan position after the command word: the items become
// rows of EDataLines.
void Compile_EData();
