// The single-precision arithmetic units: Float_addition ("+", "___addsf3"),
// Float_subtraction ("-", "___subsf3") and Float_multiply ("*", "___mulsf3"),
// one member per signature of the 91 that hold a float and no double,
// registered in the generator registry.
#pragma once

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/float_frame.h"

extern const TFloatUnit& Float_addition_Float_Unit;
extern const TGeneratorFamily Float_addition_Family;
extern const TFloatUnit& Float_subtraction_Float_Unit;
extern const TGeneratorFamily Float_subtraction_Family;
extern const TFloatUnit& Float_multiply_Float_Unit;
extern const TGeneratorFamily Float_multiply_Family;
