// The assignment to a whole array, Arr = item, item, ...: the items fill the
// elements from element 0 on through the write pointer W12, one element per
// value, one per character of a literal, and a run of elements for a
// String, another array, a code-memory table or a RAM address.
#pragma once

#include <cstdint>
#include <string>

void Compile_Byte_Array_Assignment(const std::string& destination, uint32_t count, uint8_t isSigned);
void Compile_Word_Array_Assignment(const std::string& destination, uint32_t count, uint8_t isSigned);
void Compile_Dword_Array_Assignment(const std::string& destination, uint32_t count, uint8_t isSigned);
void Compile_Float_Array_Assignment(const std::string& destination, uint32_t count, uint8_t isSigned);
