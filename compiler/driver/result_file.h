// The result file (".mxe") that tells the loader how the compile ended: the
// status line, then the report or the error, warning and reminder lines; the
// code size read from the listing; the removal of an earlier compile's
// outputs.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/text/line_list.h"

extern uint32_t CodeSize;   // bytes of program memory the code takes, from the listing; 0 until then

// "24FJ64GA002,1234,56,4": device, code size, RAM used, XTAL cut to a whole number.
std::string Status_Line();
// The two summary lines of a successful compile.
std::string Code_Summary_Line();
std::string Ram_Summary_Line();

// Puts the line before the first line of the list (or adds it to an empty one).
void Put_At_Top(TLineList& list, const std::string& line);

// The report of a compile without errors: the status line on top, the two
// summary lines and the warnings line after the collected lines.
void Write_Success_Report();
// The report of a cancelled compile; saves the result file; false.
bool Write_Cancel_Report();
// Saves MessageLines as the result file ("ERROR" or "Assembler Error" on top
// when errors were counted) and empties it; true for a compile without errors.
bool Write_Final_Report();

// After a failed tool step: the result file anew, "Assembler Errors", the
// tool's error lines and "Hex file not Created".
void Write_Toolchain_Errors();
// Program memory holds 3 bytes in every 2 address units (one instruction
// word, 24 bits, at each even address): the bytes below an address.
uint32_t Program_Memory_Bytes(uint64_t addressUnits);
// CodeSize from the address of __eof in the listing's symbol table, in bytes
// (for a program in code parts, the sum of the parts: each part but the last
// ends at its end label).
bool Read_Code_Size();

// The first program address of the program's own code: after the reset
// instruction and the interrupt vector tables, 0x200 on every PIC24 and
// dsPIC33 device.
constexpr uint32_t UserCodeStart = 0x200;
// The bytes of program memory that a program can use: from UserCodeStart to
// the end of the device's program memory (CODEAMOUNT) or to the first
// configuration word that lies inside it (the device file's [CONFIGSTART]
// section).
uint32_t Usable_Program_Memory();
bool Delete_Old_Outputs(bool deleteAsm, bool deleteListing);
