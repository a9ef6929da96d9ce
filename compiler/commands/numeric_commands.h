// The numeric commands that exchange, fill and step variables. Each reads
// its operands from the scan position behind the command word and writes
// its code in pass 4; errors are reported in pass 3 and end the statement.
#pragma once

#include <cstdint>

void Compile_Swap();    // SWAP a, b
void Compile_Set();     // SET [operand]: every bit 1
void Compile_Clear();   // CLEAR [operand]: every bit 0
void Compile_Inc();     // INC var, INCREMENT var
void Compile_Dec();     // DEC var, DECREMENT var
void Compile_SetBit();     // SETBIT var, bit
void Compile_ClearBit();   // CLEARBIT var, bit
void Compile_LoadBit();    // LOADBIT var, bit, value
void Compile_Rol_Ror(int32_t direction);   // ROL var [, carry] (0), ROR var [, carry] (1)
