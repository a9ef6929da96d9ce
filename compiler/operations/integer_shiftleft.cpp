#include "compiler/operations/integer_shiftleft.h"

#include "compiler/operations/shift_forms.h"

namespace {

using namespace shifts;

constexpr auto Members = Left_Shift_Rows(sdLeft);

} // namespace

DEFINE_INTEGER_UNIT(Integer_shiftleft, Members, isFull125)
