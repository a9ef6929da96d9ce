// The integer operations into a float destination: Float_and, Float_or,
// Float_xor, Float_dig, Float_reverse, Float_shiftleft, Float_shiftright,
// Signed_float_shiftleft and Signed_float_shiftright. Each member computes
// its integer result with the integer unit of its operator into W0 (W0:W1)
// and converts it into the float; a few forward to their mirror twin and the
// combinations the integer side does not support report their message.
#pragma once

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/float_frame.h"

extern const TFloatUnit& Float_and_Float_Unit;
extern const TFloatUnit& Float_or_Float_Unit;
extern const TFloatUnit& Float_xor_Float_Unit;
extern const TFloatUnit& Float_dig_Float_Unit;
extern const TFloatUnit& Float_reverse_Float_Unit;
extern const TFloatUnit& Float_shiftleft_Float_Unit;
extern const TFloatUnit& Float_shiftright_Float_Unit;
extern const TFloatUnit& Signed_float_shiftleft_Float_Unit;
extern const TFloatUnit& Signed_float_shiftright_Float_Unit;
extern const TGeneratorFamily Float_and_Family;
extern const TGeneratorFamily Float_or_Family;
extern const TGeneratorFamily Float_xor_Family;
extern const TGeneratorFamily Float_dig_Family;
extern const TGeneratorFamily Float_reverse_Family;
extern const TGeneratorFamily Float_shiftleft_Family;
extern const TGeneratorFamily Float_shiftright_Family;
extern const TGeneratorFamily Signed_float_shiftleft_Family;
extern const TGeneratorFamily Signed_float_shiftright_Family;
