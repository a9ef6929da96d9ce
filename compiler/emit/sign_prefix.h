// The "-" and "~" prefix of an operand, by the kinds of its source and
// destination: the member of the negate or complement family that takes the
// pair, or the member that applies the prefix in place to a destination that
// already holds the value.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/emit/value_kinds.h"

// The kind of value of an operand type code: Bit, Byte, Word, Dword, Qword,
// Float, Double and the accumulator (12); vkKindCount for any other code.
TValueKind Value_Kind_Of_Type(int32_t typeCode);

// Negate_<From>_To_<To> for "-", Complement_<From>_To_<To> for "~", with the
// source and destination (and bit numbers) of the operands; an accumulator
// destination passes the source only. False, with nothing called, for a
// pair that has no member (or another sign character).
bool Run_Sign_Generator(char sign, TValueKind from, TValueKind to, const TMoveOperands& operands);

// The prefix applied in place: <Kind>_To_<Kind> with the destination as both
// operands (the bit number twice for a bit), Negate_Accumulator or
// Complement_Accumulator for the accumulator. Nothing for no sign.
void Apply_Sign_In_Place(char sign, TValueKind kind, const std::string& destination, uint8_t bit);
