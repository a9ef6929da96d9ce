// The unit Signed_integer_addition: the code of "+" when a signed variable
// takes part in the expression, one member per signature of the 125-member
// set (Signed_integer_addition_BCW and so on), registered in the generator
// registry. A byte or word narrower than a word or dword destination is
// sign-extended; every other signature is the unsigned unit's member
// (Integer_addition), whose bits are the same.
#pragma once

#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_frame.h"

extern const TIntegerUnit& Signed_integer_addition_Unit;
extern const TGeneratorFamily Signed_integer_addition_Family;

bool Signed_integer_addition(std::string_view signature, const TIntegerOperands& operands);
