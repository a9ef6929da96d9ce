// The unit Integer_dig: the code of "?" (decimal digit number right of the
// left operand, the units digit being 0) for unsigned bit, byte, word, dword
// and constant operands, one member per signature of the 125-member set.
// Every working member loads the value into W1 (W1:W2 for a dword) and the
// digit number into the low byte of W0 and calls _dig__16_ (_dig__32_),
// which returns the digit in W0; a dword digit number is refused.
#pragma once

#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_frame.h"

extern const TIntegerUnit& Integer_dig_Unit;
extern const TGeneratorFamily Integer_dig_Family;

bool Integer_dig(std::string_view signature, const TIntegerOperands& operands);
