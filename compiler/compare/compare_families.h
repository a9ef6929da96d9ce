// The unsigned comparison families: the rows of bytes, constants and bits,
// of words and of dwords, and their registry families (listed in
// generator_families.cpp).
#pragma once

#include <span>

#include "compiler/compare/compare_frame.h"

extern const std::span<const TCompareMember> Byte_Comparison_Rows;
extern const std::span<const TCompareMember> Word_Comparison_Rows;
extern const std::span<const TCompareMember> Dword_Comparison_Rows;
// The signed members of every pair of bytes, constants, bits, words,
// dwords and floats.
extern const std::span<const TCompareMember> Signed_Comparison_Rows;

extern const TGeneratorFamily Byte_Comparison_Family;
extern const TGeneratorFamily Word_Comparison_Family;
extern const TGeneratorFamily Dword_Comparison_Family;
extern const TGeneratorFamily Signed_Comparison_Family;
