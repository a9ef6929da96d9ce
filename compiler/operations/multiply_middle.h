// The unit Integer_mulmiddle: the code of "*/", the middle word (bits 8 to
// 23) of the unsigned 32-bit product of two 16-bit operands, one member per
// signature of the 64-member set (Integer_mulmiddle_WWW and so on),
// registered in the generator registry. Bit operands become a constant 0 or
// a choice under a test of the bit.
#pragma once

#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_frame.h"

extern const TIntegerUnit& Integer_mulmiddle_Unit;
extern const TGeneratorFamily Integer_mulmiddle_Family;

bool Integer_mulmiddle(std::string_view signature, const TIntegerOperands& operands);
