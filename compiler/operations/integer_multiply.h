// The unit Integer_multiply: the code of "*" for unsigned bit, byte, word,
// dword and constant operands, the product cut to the width of the
// destination, one member per signature of the 125-member set
// (Integer_multiply_BCW and so on), registered in the generator registry.
// Every product is computed inline, with the hardware multiply, shifts or
// bit tests; no runtime routine, no label, no message. The members with a
// dword destination are written in integer_multiply_dword.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_frame.h"

extern const TIntegerUnit& Integer_multiply_Unit;
extern const TGeneratorFamily Integer_multiply_Family;

// The member of the signature ("BCW") with the operands; false for a
// signature the unit does not have.
bool Integer_multiply(std::string_view signature, const TIntegerOperands& operands);

// A word times 0, 1 or 2 into a word: a load, a move (nothing in place) or
// one shift; false (nothing written) for any other constant.
bool Multiply_Word_By_Small_Constant(uint32_t n, const std::string& l, const std::string& d);

// A destination register that a "Mul.UU" may write: an even register number
// from W0 to W12, whose pair (the register and the next) takes the product.
bool Is_Product_Pair(const std::string& text);
