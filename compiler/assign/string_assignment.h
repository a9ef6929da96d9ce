// The assignments that build a string or fill an array in place through the
// write pointer W12: S = item + item + ... for a String variable, and
// Arr = item, item, ... for a whole Byte, Word, Dword or Float array.
#pragma once

#include <cstdint>
#include <string>

// The String assignment; the scan position stands after the destination's
// name. False when "=" is missing or a procedure item failed.
bool Compile_String_Assignment(const std::string& destination, uint32_t length);

// Appends `count` bytes from [W0++] to [W12++]: one Repeat, or a counted
// loop when the count is above what a Repeat takes; nothing for 0.
void Emit_Byte_Copy(uint32_t count);
