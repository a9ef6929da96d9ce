// The unit Integer_divide: the code of "/" for unsigned bit, byte, word,
// dword and constant operands (the quotient, rounded towards zero), one
// member per signature of the 125-member set (Integer_divide_BCW and so
// on), registered in the generator registry. The members with a dword
// operand or destination are written in integer_divide_dword.cpp.
//
// The code forms below are shared with those members and with the modulus
// unit. The 16-bit divide is "Repeat #17" and "Div.U" (dividend in W0,
// divisor in W2 or a register of its own; quotient in W0, remainder in W1);
// the 32-bit divide is the runtime routine __unsigned__divide32_ (dividend
// in W1:W0, divisor in W3:W2; quotient in W1:W0, remainder in W5:W4).
//
// A divisor that is 0 when the program runs never reaches the divide
// instruction: the guarded forms skip it and leave the dividend in W0 (and,
// for the remainder, in W1); the routine gives the quotient 0xFFFFFFFF and
// the dividend as remainder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_frame.h"

extern const TIntegerUnit& Integer_divide_Unit;
extern const TGeneratorFamily Integer_divide_Family;

bool Integer_divide(std::string_view signature, const TIntegerOperands& operands);

// An operand of a divide: its kind letter, text and bit number.
struct TDivideOperand {
    char Kind;
    std::string Text;
    uint8_t Bit = 0;
};
TDivideOperand Left_Operand(const TIntegerMember& row, const TIntegerOperands& operands);
TDivideOperand Right_Operand(const TIntegerMember& row, const TIntegerOperands& operands);

// The divisor into W2 and the dividend into W0 (the divisor first, unless
// `dividendFirst` and the divisor is near), then "Cp0.w W2", "Bra Z,$ + 6",
// "Repeat #17", "Div.U W0,W2". With `remainderGuard` the dividend is also
// copied into W1 before the guard, so that a skipped divide leaves it as
// the remainder.
void Divide_Guarded(const TDivideOperand& dividend, const TDivideOperand& divisor, bool dividendFirst = false,
                    bool remainderGuard = false);
// A word divisor held in W2 to W15 divides where it is: the dividend into
// W0, then "Cp0.w Wr", "Bra Z,$ + 6", "Repeat #17", "Div.U W0,Wr".
bool Is_Divisor_Register(const std::string& text);
void Divide_By_Register(const TDivideOperand& dividend, const std::string& divisor);
// A divisor known not to be 0: no guard.
void Divide_Unguarded(const TDivideOperand& dividend, const TDivideOperand& divisor);
// The routine's request byte set, the divisor widened into W3:W2, the
// dividend into W1:W0, and the call.
void Divide_By_Routine(const TDivideOperand& dividend, const TDivideOperand& divisor);

// The constant 0 into a destination of the kind (A: "Mov.b #0,W0").
void Load_Zero_Result(char kind, const std::string& destination, uint8_t bit);
// The "Divide by zero" error of a constant divisor 0.
void Report_Divide_By_Zero();
// The exponent of a power of two, -1 for any other value.
int Power_Of_Two(uint32_t value);
