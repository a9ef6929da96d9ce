// Pointer access to RAM: PtrN(pointer) = value stores through a working
// register or a Word variable; the Ptr read functions fetch a value through
// the same pointer forms into a destination.
#pragma once

#include <cstdint>
#include <string>

// The scan position stands after the command word; width 8, 16, 32 or 64.
void Compile_Ptr_Assignment(int32_t width);

// The read function of the given width into the destination (type, assembler
// name, bit). The type code of CurrentOperand is kept.
void Compile_Ptr_Function(int32_t width, int32_t destinationType, const std::string& destination,
                          uint8_t destinationBit);
// The program-memory read function of the given width into the destination;
// the pointer is a working register or a Word or Dword variable (whose high
// word is the table page). The type code of CurrentOperand is kept.
void Compile_CPtr_Function(int32_t width, int32_t destinationType, const std::string& destination,
                           uint8_t destinationBit);
