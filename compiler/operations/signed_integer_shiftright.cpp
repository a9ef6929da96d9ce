#include "compiler/operations/signed_integer_shiftright.h"

#include "compiler/operations/integer_shiftright.h"
#include "compiler/operations/shift_forms.h"

namespace {

using namespace shifts;

constexpr auto Signed_Shift_Right_Members = Right_Shift_Rows(sdSignedRight);

} // namespace

// A left operand that holds an unsigned value (a variable declared unsigned,
// a constant that is not negative) is shifted as the unsigned unit shifts it.
DEFINE_INTEGER_UNIT_WITH_UNSIGNED_LEFT_TWIN(Signed_integer_shiftright, Signed_Shift_Right_Members, isFull125,
                                            Integer_shiftright)
