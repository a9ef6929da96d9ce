#include "compiler/operations/integer_shiftright.h"

#include "compiler/operations/shift_forms.h"

namespace {

using namespace shifts;

constexpr auto Members = Right_Shift_Rows(sdRight);

} // namespace

DEFINE_INTEGER_UNIT(Integer_shiftright, Members, isFull125)
