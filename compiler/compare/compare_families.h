// The unsigned comparison families: the rows of bytes, constants and bits,
// of words and of dwords, and their registry families (listed in
// generator_families.cpp).
#pragma once

#include <span>

#include "compiler/compare/compare_frame.h"

extern const std::span<const TCompareMember> Byte_Comparison_Rows;
extern const std::span<const TCompareMember> Word_Comparison_Rows;
extern const std::span<const TCompareMember> Dword_Comparison_Rows;
// The members of a float with a byte, constant, bit, word, dword or float.
extern const std::span<const TCompareMember> Float_Comparison_Rows;
// The signed members of every pair of bytes, constants, bits, words,
// dwords and floats.
extern const std::span<const TCompareMember> Signed_Comparison_Rows;

extern const TGeneratorFamily Byte_Comparison_Family;
extern const TGeneratorFamily Word_Comparison_Family;
extern const TGeneratorFamily Dword_Comparison_Family;
extern const TGeneratorFamily Float_Comparison_Family;
// The members with a double operand: cmp..., scmp..., bool_cmp... and
// bool_scmp... ("cmpge_double_word"), and one run by its name (false for
// a name of none of them).
extern const TGeneratorFamily Double_Comparison_Family;
bool Run_Double_Compare_Member(std::string_view name, const TCompareOperands& operands);
extern const TGeneratorFamily Signed_Comparison_Family;
