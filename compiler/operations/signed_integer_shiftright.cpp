#include "compiler/operations/signed_integer_shiftright.h"

#include "compiler/operations/shift_forms.h"

namespace {

using namespace shifts;

constexpr auto Signed_Shift_Right_Members = Right_Shift_Rows(sdSignedRight);

} // namespace

DEFINE_INTEGER_UNIT(Signed_integer_shiftright, Signed_Shift_Right_Members, isFull125)
