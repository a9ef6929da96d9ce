// The unit Integer_or: the code of "|" for unsigned bit, byte, word, dword
// and constant operands, one member per signature of the 125-member set
// (Integer_or_BCW and so on), on the forms shared by the bitwise units.
#pragma once

#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_frame.h"

extern const TIntegerUnit& Integer_or_Unit;
extern const TGeneratorFamily Integer_or_Family;

// The member of the signature ("BCB") with the operands; false for a
// signature the unit does not have.
bool Integer_or(std::string_view signature, const TIntegerOperands& operands);
