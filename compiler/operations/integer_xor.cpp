/*
 * Builds the Integer_xor member table from the shared bitwise forms at compile time.
 */
#include "compiler/operations/integer_xor.h"

#include "compiler/operations/bitwise_forms.h"

namespace {

constexpr auto Xor_Members = bitwise::Bitwise_Members(boXor);

} // namespace

DEFINE_INTEGER_UNIT(Integer_xor, Xor_Members, isFull125)
