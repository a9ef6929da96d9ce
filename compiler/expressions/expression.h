// The expression compiler: turns the expression at the scan position of the
// current statement into code that leaves its value in a target named by
// the caller (a variable, a part of one, a bit, the accumulator WREG0 or a
// working register). The operands are counted first (operand_count.h); an
// expression of constants is folded and loaded with one constant load; any
// other is parsed by recursive descent into three-operand operations (left,
// right, destination: the target or a temporary TQn), each handed to the
// binary-operation dispatcher through the operation interface.
//
// A single non-constant operand produces no code here: callers look at the
// operand count first and move a single operand themselves. The single
// operand that they cannot read as an item, one in parentheses or a
// function's value, is moved into the target here.
#pragma once

#include <cstdint>
#include <string>

// ---- Parser state ------------------------------------------------------------
extern std::string ParsedOperandText;   // the operand just parsed: a name, register, temporary or decimal constant
extern int32_t ParsedOperandType;       // its TTypeCode
extern int32_t ParsedOperandBit;        // its bit number when it is a bit
extern uint8_t ParsedOperandSigned;     // 1 when it is a variable declared signed
extern std::string ValueText;           // decimal text of the last literal or constant read

// Compiles the expression at the scan position into the target. Returns the
// value VarStackDepth had on entry and sets it back to it; leaves the scan
// position on the character that ended the expression.
int32_t Compile_Expression(int32_t targetType, const std::string& targetName, int32_t targetBit);
// A 32-bit expression (a Dword or Float type) into the register pair W1:W2,
// low word in W1: it is made in W0:W1 and moved up, as the members that
// write a pair read the source pair W0:W1 while they write over it.
int32_t Compile_Expression_Into_W1W2(int32_t targetType);
// The body of Compile_Expression; the first argument is not used.
int32_t Compile_Expression_Core(int32_t unused, int32_t targetType, const std::string& targetName, int32_t targetBit);

// True when the parentheses of the current program line balance (quoted
// text and comments aside, continuation lines included).
bool Check_Parentheses();

// The levels of the grammar, loosest binding first.
void Compile_Shift();
void Compile_Sum();
void Compile_Term();
void Compile_Primary();

// A name in operand position that is a built-in function or a procedure
// with a result: compiled into a temporary that becomes the parsed operand;
// false for any other name.
bool Compile_Function_In_Expression(const std::string& name);
// After a name that is no function: an array element is read into a
// temporary that becomes the parsed operand; nothing for other names.
void Load_Array_Element_Operand();
