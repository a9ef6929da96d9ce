// The forms of the signed comparison table (signed_compare_forms.cpp
// tells the scripts and flags that its rows give them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/compare/compare_frame.h"

// A constant operand as a whole signed number: blanks, an optional sign,
// the decimal digits up to the first other character (a fraction is cut,
// no digits read 0); magnitudes beyond 2^40 are held at 2^40.
int64_t Signed_Compare_Constant(const std::string& text);

// A constant beyond the signed range of the other operand (a byte, word or
// dword; a bit holds 0 or 1) settles the comparison: the outcome is written and, for an
// ordered relation, warning 1 reported, which tells the outcome of the
// comparison as the program wrote it. False when the constant is within.
bool Settled_By_Range(const TCompareMember& row, const TCompareOperands& operands);

// Two bytes, words or dwords of which one was declared without a sign (or
// is a temporary of UnsignedTemporaries), or a bit beside such an operand:
// both widened by their declarations (a bit as 0 or 1) and compared over 32
// bits, over 48 when a dword takes part (the jump, or the truth value
// through "1f"). False for any other pair.
bool Write_Mixed_Sign_Comparison(const TCompareMember& row, const TCompareOperands& operands);

// A variable declared without a sign, or a temporary of
// UnsignedTemporaries: a signed comparison takes it as the number it is
// (a register or any other temporary counts as signed).
bool Is_Unsigned_Compare_Operand(const std::string& text);

// 1 while a condition's comparison is compiled as the jump of its inverse
// relation (the condition's jump when it fails); 0 otherwise.
extern uint8_t ComparisonWrittenInverse;

// The temporaries of the comparison being compiled that hold an element of
// an array declared without a sign: they compare as unsigned variables.
// Emptied after each comparison.
extern std::vector<std::string> UnsignedTemporaries;

// The row's script, then (jump form) its branch.
bool Form_Script(const TCompareMember& row, const TCompareOperands& operands);
// One operand on both sides settles the relation; else the script, or the forward when there is none.
bool Form_Fold(const TCompareMember& row, const TCompareOperands& operands);
// Settled_By_Range; within the range the forward.
bool Form_Range(const TCompareMember& row, const TCompareOperands& operands);
// A byte or word, or a dword, against a constant.
bool Form_Narrow_Constant(const TCompareMember& row, const TCompareOperands& operands);
bool Form_Dword_Constant(const TCompareMember& row, const TCompareOperands& operands);
// A signed byte = or <> a constant: jump form and truth value.
bool Form_SByte_Equality(const TCompareMember& row, const TCompareOperands& operands);
bool Form_Bool_SByte_Equality(const TCompareMember& row, const TCompareOperands& operands);
