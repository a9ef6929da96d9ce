// The unit Integer_shiftleft: the code of "<<" for unsigned byte, word,
// dword and constant operands (a bit operand is refused, but for the bit
// count of a shift into a dword), one member per signature of the
// 125-member set, on the forms shared by the shift units.
#pragma once

#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_frame.h"

extern const TIntegerUnit& Integer_shiftleft_Unit;
extern const TGeneratorFamily Integer_shiftleft_Family;

bool Integer_shiftleft(std::string_view signature, const TIntegerOperands& operands);
