// The double-precision arithmetic units: Double_addition ("+", "___adddf3"),
// Double_subtraction ("-", "___subdf3"), Double_multiply ("*", "___muldf3"),
// Double_divide ("/", "___divdf3") and Double_modulus ("//", "___moddf3"),
// and their signed twins Signed_double_addition ... Signed_double_modulus,
// one member per signature that holds a double, registered in the generator
// registry.
#pragma once

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/double_frame.h"

extern const TDoubleUnit& Double_addition_Double_Unit;
extern const TGeneratorFamily Double_addition_Family;
extern const TDoubleUnit& Double_subtraction_Double_Unit;
extern const TGeneratorFamily Double_subtraction_Family;
extern const TDoubleUnit& Double_multiply_Double_Unit;
extern const TGeneratorFamily Double_multiply_Family;
extern const TDoubleUnit& Double_divide_Double_Unit;
extern const TGeneratorFamily Double_divide_Family;
extern const TDoubleUnit& Double_modulus_Double_Unit;
extern const TGeneratorFamily Double_modulus_Family;
extern const TDoubleUnit& Signed_double_addition_Double_Unit;
extern const TGeneratorFamily Signed_double_addition_Family;
extern const TDoubleUnit& Signed_double_subtraction_Double_Unit;
extern const TGeneratorFamily Signed_double_subtraction_Family;
extern const TDoubleUnit& Signed_double_multiply_Double_Unit;
extern const TGeneratorFamily Signed_double_multiply_Family;
extern const TDoubleUnit& Signed_double_divide_Double_Unit;
extern const TGeneratorFamily Signed_double_divide_Family;
extern const TDoubleUnit& Signed_double_modulus_Double_Unit;
extern const TGeneratorFamily Signed_double_modulus_Family;
