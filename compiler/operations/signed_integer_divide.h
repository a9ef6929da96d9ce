// The unit Signed_integer_divide: the code of "/" when a signed variable takes
// part in the expression (the quotient, rounded toward zero), one member per
// signature of the 125-member set (Signed_integer_divide_BCW and so on),
// registered in the generator registry. Its forms are shared with the
// other signed division unit (signed_division_forms.h).
#pragma once

#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_frame.h"

extern const TIntegerUnit& Signed_integer_divide_Unit;
extern const TGeneratorFamily Signed_integer_divide_Family;

bool Signed_integer_divide(std::string_view signature, const TIntegerOperands& operands);
