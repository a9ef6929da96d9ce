// The closing sections of the program's part of the assembler file, written
// after the final pass: the end symbols, the string data, the EEPROM data,
// the configuration words and the end directive.
#pragma once

void Write_Closing_Sections();
// The parts, in the order in which Write_Closing_Sections writes them.
void Write_End_Symbols();
void Write_EData_Section();
void Write_Configuration_Words();
void Write_Default_Configuration();
