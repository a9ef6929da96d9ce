// The generator families built into the compiler: each unit's family table,
// registered when the registry is first used. A new family is its header's
// include and one line in the list.
#include <vector>

#include "compiler/compare/compare_families.h"
#include "compiler/control/nexts.h"
#include "compiler/compare/string_compare.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/double_arithmetic.h"
#include "compiler/operations/float_arithmetic.h"
#include "compiler/operations/float_integer_operations.h"
#include "compiler/operations/integer_addition.h"
#include "compiler/operations/integer_and.h"
#include "compiler/operations/integer_dig.h"
#include "compiler/operations/integer_divide.h"
#include "compiler/operations/integer_modulus.h"
#include "compiler/operations/integer_multiply.h"
#include "compiler/operations/integer_or.h"
#include "compiler/operations/integer_reversebits.h"
#include "compiler/operations/integer_shiftleft.h"
#include "compiler/operations/integer_shiftright.h"
#include "compiler/operations/integer_subtraction.h"
#include "compiler/operations/integer_xor.h"
#include "compiler/operations/signed_integer_addition.h"
#include "compiler/operations/signed_integer_subtraction.h"
#include "compiler/operations/signed_integer_multiply.h"
#include "compiler/operations/signed_integer_divide.h"
#include "compiler/operations/signed_integer_modulus.h"
#include "compiler/operations/signed_integer_shiftleft.h"
#include "compiler/operations/signed_integer_shiftright.h"
#include "compiler/operations/multiply_high.h"
#include "compiler/operations/multiply_middle.h"

// The span refers to the list and copies nothing, so it stays usable after the call only because
// the vector lives on until the program ends. Register_Built_Ins walks it from first to last, once
// when the registry is first used and again on each Reset_Generator_Registry, and follows every
// pointer without a test, so no entry may be null.
std::span<const TGeneratorFamily* const> Built_In_Generator_Families()
{
    // Filled on the first call and kept from then on. Being const, the vector cannot grow and move
    // its elements away from under a span handed out earlier. The order of the entries matters
    // only where two families hold a member of the same name: registration assigns over the entry
    // already there, so the family further down this list wins. If the second and the fifth family
    // both had a member of one name, Find_Generator would return the fifth family's.
    static const std::vector<const TGeneratorFamily*> families = {
        &Integer_addition_Family,
        &Integer_subtraction_Family,
        &Integer_multiply_Family,
        &Integer_mulhigh_Family,
        &Integer_mulmiddle_Family,
        &Integer_divide_Family,
        &Integer_modulus_Family,
        &Byte_Comparison_Family,
        &Word_Comparison_Family,
        &Dword_Comparison_Family,
        &Float_Comparison_Family,
        &Double_Comparison_Family,
        &Signed_Comparison_Family,
        &String_Comparison_Family,
        &Integer_and_Family,
        &Integer_or_Family,
        &Integer_xor_Family,
        &Integer_shiftleft_Family,
        &Integer_shiftright_Family,
        &Integer_reversebits_Family,
        &Integer_dig_Family,
        &Signed_integer_addition_Family,
        &Signed_integer_subtraction_Family,
        &Nexts_Family,
        &Signed_integer_multiply_Family,
        &Signed_integer_divide_Family,
        &Signed_integer_modulus_Family,
        &Signed_integer_shiftleft_Family,
        &Signed_integer_shiftright_Family,
        &Float_addition_Family,
        &Float_subtraction_Family,
        &Float_multiply_Family,
        &Float_divide_Family,
        &Float_modulus_Family,
        &Signed_float_addition_Family,
        &Signed_float_subtraction_Family,
        &Signed_float_multiply_Family,
        &Signed_float_divide_Family,
        &Signed_float_modulus_Family,
        &Float_and_Family,
        &Float_or_Family,
        &Float_xor_Family,
        &Float_dig_Family,
        &Float_reverse_Family,
        &Float_shiftleft_Family,
        &Float_shiftright_Family,
        &Signed_float_shiftleft_Family,
        &Signed_float_shiftright_Family,
        &Double_addition_Family,
        &Double_subtraction_Family,
        &Double_multiply_Family,
        &Double_divide_Family,
        &Double_modulus_Family,
        &Signed_double_addition_Family,
        &Signed_double_subtraction_Family,
        &Signed_double_multiply_Family,
        &Signed_double_divide_Family,
        &Signed_double_modulus_Family,
    };
    // The conversion to a span takes the vector's own pointer and size, so there is no separate
    // count to keep in step when a family is added.
    return families;
}
