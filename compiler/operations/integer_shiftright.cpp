#include "compiler/operations/integer_shiftright.h"

#include "compiler/operations/shift_forms.h"

namespace {

using namespace shifts;

constexpr auto Integer_Shiftright_Members = Right_Shift_Rows(sdRight);

} // namespace

DEFINE_INTEGER_UNIT(Integer_shiftright, Integer_Shiftright_Members, isFull125)
