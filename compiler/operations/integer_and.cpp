/*
 * Defines the integer AND unit from member rows built for boAnd.
 */
#include "compiler/operations/integer_and.h"

#include "compiler/operations/bitwise_forms.h"

namespace {

constexpr auto And_Members = bitwise::Bitwise_Members(boAnd);

} // namespace

DEFINE_INTEGER_UNIT(Integer_and, And_Members, isFull125)
