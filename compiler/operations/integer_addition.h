// The unit Integer_addition: the code of "+" for unsigned bit, byte, word,
// dword and constant operands into the accumulator, a bit, a byte, a word or
// a dword, one member per signature of the 125-member set (Integer_addition_BCW
// and so on), registered in the generator registry. Every sum is computed
// inline in W0 to W3; no runtime routine, no label, no message.
#pragma once

#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_frame.h"

extern const TIntegerUnit& Integer_addition_Unit;
extern const TGeneratorFamily Integer_addition_Family;

// The member of the signature ("BCB") with the operands; false for a
// signature the unit does not have.
bool Integer_addition(std::string_view signature, const TIntegerOperands& operands);
