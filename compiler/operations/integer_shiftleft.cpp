/*
 * Builds the left shift members from the shared shift rows and defines their unit.
 */
#include "compiler/operations/integer_shiftleft.h"

#include "compiler/operations/shift_forms.h"

namespace {

using namespace shifts;

constexpr auto Shift_Left_Members = Left_Shift_Rows(sdLeft);

} // namespace

DEFINE_INTEGER_UNIT(Integer_shiftleft, Shift_Left_Members, isFull125)
