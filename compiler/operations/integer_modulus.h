// The unit Integer_modulus: the code of "//" for unsigned bit, byte, word,
// dword and constant operands (the remainder of the left divided by the
// right), one member per signature of the 125-member set
// (Integer_modulus_BWT and so on), registered in the generator registry.
// The remainder comes from the 16-bit divide (in W1), from masks and byte
// moves for constant powers of two, or from the runtime routine
// __unsigned__divide32_ (in W5:W4). A divisor that is 0 when the program
// runs leaves the dividend as the remainder.
#pragma once

#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_frame.h"

extern const TIntegerUnit& Integer_modulus_Unit;
extern const TGeneratorFamily Integer_modulus_Family;

bool Integer_modulus(std::string_view signature, const TIntegerOperands& operands);
