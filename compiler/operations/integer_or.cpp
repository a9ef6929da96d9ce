/*
 * Instantiates the shared bitwise member table for boOr and defines the unit.
 */
#include "compiler/operations/integer_or.h"

#include "compiler/operations/bitwise_forms.h"

namespace {

constexpr auto Or_Members = bitwise::Bitwise_Members(boOr);

} // namespace

DEFINE_INTEGER_UNIT(Integer_or, Or_Members, isFull125)
