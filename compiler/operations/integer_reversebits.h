// The unit Integer_reversebits: the code of "@" (the lowest bits of the left
// operand in reverse order, the right operand telling how many) for unsigned
// bit, byte, word, dword and constant operands, one member per signature of
// the 125-member set. Every member loads the value into W1 (W1:W2) and the
// count into the low byte of W0 and calls a runtime routine, _revbits__16 or
// _revbits__32, whose result comes back in W0 (W0:W1).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_frame.h"

extern const TIntegerUnit& Integer_reversebits_Unit;
extern const TGeneratorFamily Integer_reversebits_Family;

bool Integer_reversebits(std::string_view signature, const TIntegerOperands& operands);

// The loads of the routines' operands, shared with the digit unit: the
// value of the left operand (by its kind letter) into W1 (16 bits) or W1:W2
// (`wide`), then the count or digit number into the low byte of W0 (a
// constant by its low byte, a word or dword by its low byte, a bit as 0 or
// 1). The value goes first, as its loads may pass through W0; a far bit
// count, whose load passes through W1, is read first and kept in W3.
void Load_Routine_Operands(const TIntegerMember& row, const TIntegerOperands& o, bool wide);
