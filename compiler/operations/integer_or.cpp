#include "compiler/operations/integer_or.h"

#include "compiler/operations/bitwise_forms.h"

namespace {

constexpr auto Integer_Or_Members = bitwise::Bitwise_Members(boOr);

} // namespace

DEFINE_INTEGER_UNIT(Integer_or, Integer_Or_Members, isFull125)
