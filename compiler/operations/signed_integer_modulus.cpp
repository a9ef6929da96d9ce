/*
 * Builds the signed remainder unit from the same shared table, its rows carrying the remainder
 * variant.
 */
#include "compiler/operations/signed_integer_modulus.h"

#include "compiler/operations/signed_division_forms.h"

namespace {

constexpr auto Signed_Remainder_Members = signed_division::Division_Rows(sdRemainder);

} // namespace

DEFINE_INTEGER_UNIT(Signed_integer_modulus, Signed_Remainder_Members, isFull125)
