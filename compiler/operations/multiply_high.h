// The unit Integer_mulhigh: the code of "**", the high word (bits 16 to 31)
// of the unsigned 32-bit product of two 16-bit operands, one member per
// signature of the 64-member set (Integer_mulhigh_BWW and so on),
// registered in the generator registry. A member with a bit operand
// refuses the operation with message 53.
#pragma once

#include <cstdint>
#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_frame.h"

extern const TIntegerUnit& Integer_mulhigh_Unit;
extern const TGeneratorFamily Integer_mulhigh_Family;

bool Integer_mulhigh(std::string_view signature, const TIntegerOperands& operands);

// The run-time product that the high and middle products share: the left
// operand as a word into W1 (a byte widened, a constant by its low 16 bits),
// the right into W0, and "Mul.uu W1,W0,W2", which leaves the product in
// W3:W2. With `highWordUsed`, a constant above 65535 then adds the product
// of the other operand and the constant's high word to W3, so that W3:W2
// holds bits 0 to 31 of the product with the whole constant (W0 and W1 are
// overwritten); without it, only W2 is meant to be read.
void Multiply_Factors_Into_W2(const TIntegerMember& row, const TIntegerOperands& operands, bool highWordUsed);
// Bits `from` to 31 of the product of two constant operands (their full
// 32-bit values; the product taken whole, then cut to 32 bits).
uint32_t Constant_Product_Bits(const TIntegerOperands& operands, unsigned from);
