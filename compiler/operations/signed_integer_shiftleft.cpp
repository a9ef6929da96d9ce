#include "compiler/operations/signed_integer_shiftleft.h"

#include "compiler/operations/shift_forms.h"

namespace {

using namespace shifts;

constexpr auto Signed_Integer_Shiftleft_Members = Left_Shift_Rows(sdSignedLeft);

} // namespace

DEFINE_INTEGER_UNIT(Signed_integer_shiftleft, Signed_Integer_Shiftleft_Members, isFull125)
