// Constant expressions: the character reader that expressions are read with,
// the operand counter, and the integer evaluator that computes a constant
// expression at compile time (its floating-point twin is in float_eval.h).
//
// Minimal form: the expression compiler completes this unit. The counter
// knows built-in functions only as words of the function kind followed by an
// argument list in parentheses (all taken as one word operand) and keeps no
// record of dword, float or double operands.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/expressions/float_eval.h"

// ---- Expression reader -----------------------------------------------------
extern char ExpressionChar;     // the character read last; Column is one past it

// ExpressionChar = the character at Column (NUL past the line); Column + 1.
void Read_Expression_Char();
// The character at Column, without advancing.
char Peek_Expression_Char();
// Reads on while ExpressionChar is a blank or a tab.
void Skip_Expression_Blanks();
// A numeric literal, a quoted character or a constant's name, as its value
// text: the decimal text of an integer (as a signed 32-bit number) or the
// text of a float constant. Errors in the given pass.
std::string Read_Value(int32_t pass);
std::string Read_Value_Text();      // Read_Value(3)
// A name into ItemText (letters, digits, "_", '"', "$", "%", "." and "#").
std::string Read_Item_Name();
// Checks that ExpressionChar is c (error otherwise), then reads past it and
// the blanks after it.
bool Expect_Char_In_Pass(int32_t pass, char c);
bool Expect_Char(char c);           // errors in pass 3

// ---- Operand counter -------------------------------------------------------
extern int32_t OperationIndex;                  // operands found by the last count
extern uint8_t IntegerConstantExpressionFlag;   // all integer constants, no function
extern uint8_t FloatConstantExpressionFlag;     // all constants, one a float, no function
extern uint8_t ExpressionFunctionFlag;          // a function or procedure is called
extern int32_t ExpressionEndColumn;             // where the character that ended it stands
extern int32_t ExpressionResumeColumn;          // ExpressionEndColumn + 1

// The number of operands of the expression at the scan position, by a dry
// run that writes nothing; the scan position is left where it was.
uint32_t Count_Operands();

// ---- Integer evaluator -----------------------------------------------------
// The value of the integer constant expression at the scan position, every
// operation modulo 2^32. Column is left one past the character that ended
// the expression (ExpressionChar holds it).
int32_t Evaluate_Constant_Expression_In_Pass(int32_t pass);
int32_t Evaluate_Constant_Expression();     // errors in pass 3
