// The string functions: Left$, Right$ and Mid$ (a part of a string), Len (its
// length), ToUpper and ToLower, TrimLeft, TrimRight and Trim. Each is entered
// with the scan position after its keyword, loads the source string's
// address (and a count and start) into fixed registers and calls one runtime
// routine; Left$ from a RAM string into a string copies in place.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/assign/string_literals.h"

// Output flag 1: the characters are sent through __send__byte_; otherwise
// they are appended at W12, within the room of the String being built when
// one is given. False after an error that stops the function.
bool Compile_Left_String(uint8_t output, TStringRoom* room = nullptr);
bool Compile_Right_String(uint8_t output, TStringRoom* room = nullptr);
bool Compile_Mid_String(uint8_t output, TStringRoom* room = nullptr);

// The destination is the assembler name of the string being built; a source
// of that name is converted in place (the self routines).
void Compile_ToUpper_String(const std::string& destination, TStringRoom* room = nullptr);
void Compile_ToLower_String(const std::string& destination, TStringRoom* room = nullptr);

void Compile_LTrim_String(uint8_t unused, TStringRoom* room = nullptr);
void Compile_RTrim_String(uint8_t unused, TStringRoom* room = nullptr);
void Compile_Trim_String(uint8_t unused, TStringRoom* room = nullptr);

// The length of the source into the destination (or left in W0 for a byte
// array or working-register destination). CurrentOperand.TypeCode is kept.
bool Compile_Len_Function(uint8_t unused, uint8_t destinationType, const std::string& destination,
                          uint8_t destinationBit);
