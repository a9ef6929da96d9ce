// The single-precision arithmetic units: Float_addition ("+", "___addsf3"),
// Float_subtraction ("-", "___subsf3"), Float_multiply ("*", "___mulsf3"),
// Float_divide ("/", "___divsf3") and Float_modulus ("//", "___modsf3"), one
// member per signature that holds a float and no double, and their signed
// twins Signed_float_addition ... Signed_float_modulus, registered in the
// generator registry.
#pragma once

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/float_frame.h"

extern const TFloatUnit& Float_addition_Float_Unit;
extern const TGeneratorFamily Float_addition_Family;
extern const TFloatUnit& Float_subtraction_Float_Unit;
extern const TGeneratorFamily Float_subtraction_Family;
extern const TFloatUnit& Float_multiply_Float_Unit;
extern const TGeneratorFamily Float_multiply_Family;
extern const TFloatUnit& Float_divide_Float_Unit;
extern const TGeneratorFamily Float_divide_Family;
extern const TFloatUnit& Float_modulus_Float_Unit;
extern const TGeneratorFamily Float_modulus_Family;
extern const TFloatUnit& Signed_float_addition_Float_Unit;
extern const TGeneratorFamily Signed_float_addition_Family;
extern const TFloatUnit& Signed_float_subtraction_Float_Unit;
extern const TGeneratorFamily Signed_float_subtraction_Family;
extern const TFloatUnit& Signed_float_multiply_Float_Unit;
extern const TGeneratorFamily Signed_float_multiply_Family;
extern const TFloatUnit& Signed_float_divide_Float_Unit;
extern const TGeneratorFamily Signed_float_divide_Family;
extern const TFloatUnit& Signed_float_modulus_Float_Unit;
extern const TGeneratorFamily Signed_float_modulus_Family;
