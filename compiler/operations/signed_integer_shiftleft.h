// The unit Signed_integer_shiftleft: the code of "<<" when a signed variable
// takes part in the expression, one member per signature of the 125-member
// set (Signed_integer_shiftleft_BCW and so on), registered in the generator
// registry: the unsigned unit's table (Integer_shiftleft) with bytes and words widened by their sign.
#pragma once

#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_frame.h"

extern const TIntegerUnit& Signed_integer_shiftleft_Unit;
extern const TGeneratorFamily Signed_integer_shiftleft_Family;

bool Signed_integer_shiftleft(std::string_view signature, const TIntegerOperands& operands);
