// The forms of the Integer_divide members whose signature holds a dword: a
// 16-bit divide where both operands fit 16 bits, the runtime routine for a
// dword dividend or divisor, and in-line forms for a dword divided by a
// power of two or by a word into a dword.
#pragma once

#include "compiler/operations/integer_frame.h"

// The routine divide, the quotient stored by the destination's kind; a
// constant dividend of 0 gives 0 without a call.
void Divide_By_Routine_Form(const TIntegerMember& row, const TIntegerOperands& operands);
// BTD BWD TBD TCD TTD TWD WBD WTD WWD: the guarded 16-bit divide, the
// quotient zero-extended into the dword.
void Divide_Into_Dword(const TIntegerMember& row, const TIntegerOperands& operands);
void Divide_BBD(const TIntegerMember& row, const TIntegerOperands& operands);
// BCD WCD: a byte or word by a constant into a dword.
void Divide_Narrow_By_Constant_Into_Dword(const TIntegerMember& row, const TIntegerOperands& operands);
void Divide_DCA(const TIntegerMember& row, const TIntegerOperands& operands);
// DCB DCT DCW DCD: shifts and part moves for powers of two, the routine
// otherwise.
void Divide_Dword_By_Constant(const TIntegerMember& row, const TIntegerOperands& operands);
void Divide_DWD(const TIntegerMember& row, const TIntegerOperands& operands);
