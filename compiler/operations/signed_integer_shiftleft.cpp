#include "compiler/operations/signed_integer_shiftleft.h"

#include "compiler/operations/shift_forms.h"

namespace {

using namespace shifts;

constexpr auto Signed_Shift_Left_Members = Left_Shift_Rows(sdSignedLeft);

} // namespace

DEFINE_INTEGER_UNIT(Signed_integer_shiftleft, Signed_Shift_Left_Members, isFull125)
