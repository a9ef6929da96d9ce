// The floating-point constant evaluator: computes at compile time a constant
// expression with floating-point operands, in extended precision, with the
// grammar and operators of the integer evaluator. The bitwise operators, the
// shifts and "~" work on the value truncated toward zero, as the integer
// evaluator works on an integer constant of that value;
// "/" divides by the divisor's value and "//" gives the remainder of the
// floating-point routines; "*/", "**", "?" and "@" are refused.
//
// The expression is read from the scan position with the expression reader
// (ExpressionChar, Read_Expression_Char, ...). Every function takes the pass
// in which its errors are reported; the public entry reports in pass 3.
#pragma once

#include <cstdint>
#include <string>

// The expression at the scan position. On return ExpressionChar holds the
// first character after it (a "," when it ended at a single "<" or ">"), and
// CurrentOperand.AsmText the value's text (Format_Float_Value).
long double Evaluate_Float_Constant_Expression_In_Pass(int32_t pass);
long double Evaluate_Float_Constant_Expression();     // errors in pass 3

// The levels, loosest binding first.
long double Evaluate_Float_Shift(int32_t pass);         // << >>
long double Evaluate_Float_Sum(int32_t pass);           // + - ^ |
long double Evaluate_Float_Term(int32_t pass);          // * / // &
long double Evaluate_Float_Unary(int32_t pass);         // prefix - ~
long double Evaluate_Float_Parenthesised(int32_t pass); // ( expression )
long double Evaluate_Float_Primary(int32_t pass);       // a constant's name, or a number
long double Read_Float_Number(int32_t pass);            // a literal or a quoted character

// The general format of a value: 15 significant digits (or as many as
// asked: 17 write every double exactly), "." as the decimal point, fixed
// notation for decimal exponents (value = 0.d1d2... x 10^E) of -3 to 15,
// otherwise scientific ("1E-5", "1.5E20"); no trailing zeros.
std::string Format_Float_Value(long double value, int digits = 15);
// The longest leading decimal number of the text (sign, digits, point,
// exponent), 0 when the text does not begin with one.
long double Decimal_Text_Value(const std::string& text);
// The value of a number literal as the evaluator reads it: "$", "%", "0X"
// and "0B" literals by their integer value, every other text as a decimal.
long double Float_Literal_Value(const std::string& text);

// The value truncated toward zero, its low 32 bits as an unsigned number.
uint32_t Trunc32(long double value);

// What the run-time conversion of a floating-point value gives an integer
// variable (a Byte or Word its low bits): the value truncated toward zero,
// held within -2^31 .. 2^31 - 1 for a variable declared signed; for one
// declared without a sign (and a bit) 0 below 0, and 2^32 - 1 from 2^32 on
// (an infinity as the number beyond every other of its sign, no number as
// +infinity).
int64_t Converted_Float_Number(long double value, bool signedDestination);
// The same for a floating-point constant's text, as decimal text (a number
// beyond the single's range is reported and gives 0).
std::string Converted_Float_Text(const std::string& text, bool signedDestination);
