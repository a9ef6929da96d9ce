#include "compiler/operations/signed_integer_shiftleft.h"

#include "compiler/operations/integer_shiftleft.h"
#include "compiler/operations/shift_forms.h"

namespace {

using namespace shifts;

constexpr auto Signed_Shift_Left_Members = Left_Shift_Rows(sdSignedLeft);

} // namespace

// A left operand that holds an unsigned value (a variable declared unsigned,
// a constant that is not negative) is shifted as the unsigned unit shifts it.
DEFINE_INTEGER_UNIT_WITH_UNSIGNED_LEFT_TWIN(Signed_integer_shiftleft, Signed_Shift_Left_Members, isFull125,
                                            Integer_shiftleft)
