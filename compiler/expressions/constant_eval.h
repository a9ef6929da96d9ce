// Constant expressions: the character reader that expressions are read with
// (shared by the expression compiler, the operand counter and both
// evaluators), and the integer evaluator that computes a constant expression
// at compile time (its floating-point twin is in float_eval.h). The operand
// counter is in operand_count.h, included here for its callers.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/expressions/float_eval.h"
#include "compiler/expressions/operand_count.h"

// ---- Expression reader -----------------------------------------------------
extern char ExpressionChar;     // the character read last; Column is one past it
// The sign read in front of a primary by the expression compiler: "-"
// negate, "~" complement, " " none, "*" a sign already folded into a
// constant. Read_Value folds a pending sign into a float literal.
extern char PendingSign;

// ExpressionChar = the character at Column (NUL past the line); Column + 1.
void Read_Expression_Char();
// The character at Column, without advancing.
char Peek_Expression_Char();
// Reads on while ExpressionChar is a blank or a tab.
void Skip_Expression_Blanks();
// The characters of a literal from ExpressionChar on: word characters and
// points, and the sign of a decimal exponent ("1.5E+3", "2E-4"), which no
// operator takes then. ExpressionChar is left on the first other character.
std::string Read_Literal_Chars();
// A quoted character at ExpressionChar (its opening quote): the character,
// an escape read as the one it stands for, NUL for the empty literal. The
// reader goes on behind the literal, blanks skipped. A longer literal, which
// is no character, gives its first one, and the reader goes on after its
// second, where the rest is refused as text after a value.
char Read_Quoted_Character();
// A numeric literal, a quoted character or a constant's name, as its value
// text: the decimal text of an integer (its number: 3000000000 stays
// positive, a named constant keeps its sign) or the text of a float
// constant, with a pending "-" in front of it (a pending "~"
// is error 74 and gives "0"). Errors in the given pass.
std::string Read_Value(int32_t pass);
std::string Read_Value_Text();      // Read_Value(3)
// A name into ItemText (letters, digits, "_", '"', "$", "%", "." and "#");
// it is no quoted literal, so the scanner's quoted-string mark is cleared.
std::string Read_Item_Name();
// Passes over a balanced "( ... )" at ExpressionChar (nothing when no "("
// stands there) and the blanks after it.
void Pass_Parenthesised_Group();
// Checks that ExpressionChar is c (error otherwise), then reads past it and
// the blanks after it.
bool Expect_Char_In_Pass(int32_t pass, char c);
bool Expect_Char(char c);           // errors in pass 3

// ---- Operand counter (operand_count.h) --------------------------------------
// ---- Integer evaluator -----------------------------------------------------
// The value of the integer constant expression at the scan position, as the
// number it is (constant_numbers.h: each operation on the numbers of its
// operands, a result of magnitude 2^32 or more wrapped). Column is left one
// past the character that ended the expression (ExpressionChar holds it).
int64_t Evaluate_Constant_Number_In_Pass(int32_t pass);
int64_t Evaluate_Constant_Number();     // errors in pass 3
// The same value's 32-bit pattern, read as a signed number.
int32_t Evaluate_Constant_Expression_In_Pass(int32_t pass);
int32_t Evaluate_Constant_Expression();     // errors in pass 3

// The levels of the integer evaluator, loosest binding first.
int64_t Evaluate_Shift(int32_t pass);
int64_t Evaluate_Sum(int32_t pass);
int64_t Evaluate_Term(int32_t pass);
int64_t Evaluate_Unary(int32_t pass);
int64_t Evaluate_Primary(int32_t pass);
int64_t Evaluate_Value(int32_t pass);
// "?" and "@" after the value so far: the right operand (the digit number,
// the bit count) is read and the value is what the run-time routine gives
// (the value's 32-bit pattern, above 65535 worked in 32 bits, any other in
// 16; the right operand by its low byte): the decimal digit of that number
// (0 the units), or the low bits of that count in reverse order.
int64_t Evaluate_Dig_Operator(int32_t pass, int64_t number);
int64_t Evaluate_Reverse_Operator(int32_t pass, int64_t number);
