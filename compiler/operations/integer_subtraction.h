// The unit Integer_subtraction: the code of "-" for unsigned bit, byte, word,
// dword and constant operands (left minus right, wrapped to the width of the
// destination), one member per signature of the 125-member set
// (Integer_subtraction_BCB and so on), registered in the generator registry.
// Every difference is computed inline in W0 to W3; no runtime routine, no
// label, no message.
#pragma once

#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_frame.h"

extern const TIntegerUnit& Integer_subtraction_Unit;
extern const TGeneratorFamily Integer_subtraction_Family;

// The member of the signature ("BCB") with the operands; false for a
// signature the unit does not have.
bool Integer_subtraction(std::string_view signature, const TIntegerOperands& operands);
