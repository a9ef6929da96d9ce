/*
 * Builds the right shift members from the shared shift rows and defines their unit.
 */
#include "compiler/operations/integer_shiftright.h"

#include "compiler/operations/shift_forms.h"

namespace {

using namespace shifts;

constexpr auto Shift_Right_Members = Right_Shift_Rows(sdRight);

} // namespace

DEFINE_INTEGER_UNIT(Integer_shiftright, Shift_Right_Members, isFull125)
