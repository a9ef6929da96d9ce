// The unit Integer_shiftright: the code of the logical ">>" for unsigned
// byte, word, dword and constant operands (a bit operand is refused), one
// member per signature of the 125-member set, on the forms shared by the
// shift units.
#pragma once

#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_frame.h"

extern const TIntegerUnit& Integer_shiftright_Unit;
extern const TGeneratorFamily Integer_shiftright_Family;

bool Integer_shiftright(std::string_view signature, const TIntegerOperands& operands);
