// The unit Signed_integer_multiply: the code of "*" when a signed variable
// takes part in the expression, one member per signature of the 125-member
// set (Signed_integer_multiply_BCW and so on), registered in the generator
// registry. Where the stored bits do not depend on the operands' signs (a
// byte, bit or accumulator result, the word product of two words, bits and
// two constants) the member is the unsigned unit's (Integer_multiply); where
// they do, bytes and words are sign-extended and multiplied with the signed
// forms of the multiply. Every product is computed inline.
#pragma once

#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_frame.h"

extern const TIntegerUnit& Signed_integer_multiply_Unit;
extern const TGeneratorFamily Signed_integer_multiply_Family;

bool Signed_integer_multiply(std::string_view signature, const TIntegerOperands& operands);
