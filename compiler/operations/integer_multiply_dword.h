// The forms of the Integer_multiply members with a dword destination, which
// receives the low 32 bits of the product: 16-bit products where the
// factors allow, shifts for 2, 4, 8 and 16 times a dword, and the sum of
// partial products for two 32-bit factors. Scratch: W0 to W5 (W6 in BWD).
#pragma once

#include <string>

#include "compiler/operations/integer_frame.h"

// W1:W0 times W3:W2, modulo 2^32 (the same bits for signed and unsigned
// factors), into the destination: the low words' product plus the two cross
// products' low words in the high word. Scratch W4 and W5.
void Multiply_Partial_Products_Into(const std::string& destination);
// W1:W0 times 2 into the destination (straight into a register pair).
void Double_Pair_Into(const std::string& destination);

// BBD BTD: a byte times a byte or bit, straight into a register pair when
// the destination is one.
void Multiply_Narrow_Into_Dword(const TIntegerMember& row, const TIntegerOperands& operands);
// BDD WDD DDD TDD TTD TWD: the factors widened to dwords, then the partial
// products.
void Multiply_Dwords(const TIntegerMember& row, const TIntegerOperands& operands);
void Multiply_BWD(const TIntegerMember& row, const TIntegerOperands& operands);
void Multiply_WWD(const TIntegerMember& row, const TIntegerOperands& operands);
void Multiply_BCD(const TIntegerMember& row, const TIntegerOperands& operands);
void Multiply_CTD(const TIntegerMember& row, const TIntegerOperands& operands);
void Multiply_CWD(const TIntegerMember& row, const TIntegerOperands& operands);
void Multiply_CDD(const TIntegerMember& row, const TIntegerOperands& operands);
