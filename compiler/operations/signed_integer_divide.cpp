/*
 * Builds the signed division unit by asking the shared division table for its quotient rows.
 */
#include "compiler/operations/signed_integer_divide.h"

#include "compiler/operations/signed_division_forms.h"

namespace {

constexpr auto Signed_Quotient_Members = signed_division::Division_Rows(sdQuotient);

} // namespace

DEFINE_INTEGER_UNIT(Signed_integer_divide, Signed_Quotient_Members, isFull125)
