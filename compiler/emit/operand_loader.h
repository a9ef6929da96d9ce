// The operand loader: the one routine through which a command generator
// takes one argument of its statement from the program text (a constant, a
// variable, an array element, a code label, a function of the language, the
// result of a user procedure or a whole expression, each with an optional
// "-" or "~" in front, the whole optionally in parentheses or square
// brackets) and puts its value into a destination of the generator's choice:
// a variable, a system variable, a working register, the stack ("[W15++]"),
// or the accumulator W0 (type 12, no name). It writes the one move,
// conversion, constant load, element read or unary generator that fits the
// pair (kind of the argument, type of the destination), and leaves the scan
// position after the argument. Code in pass 4 only; errors in pass 3.
#pragma once

#include <cstdint>
#include <string>

// Destination types: tcByte, tcWord, tcDword, tcBit (with its bit number),
// tcAccumulator, tcFloat, tcDouble. False after an error that ended the
// argument.
bool Load_Operand(int32_t destinationType, const std::string& destinationName, uint8_t destinationBit);

// The value that CurrentOperand describes (an operand as Read_Single_Operand
// leaves it, or a variable or temporary that holds a computed value) into
// the destination, with the moves of Load_Operand and a "-" or "~" sign.
// False after an error.
bool Load_Current_Operand(int32_t destinationType, const std::string& destinationName, uint8_t destinationBit,
                          char sign);

// The single operand at the scan position that is no function: a user
// procedure's result, or an item read and looked up with report; its
// description in CurrentOperand. False after an error.
bool Read_Single_Operand();

// A label alone at the scan position where its address means nothing (a
// count, a coordinate): error 21 with its name, and true. False, with
// nothing read, for any other argument.
bool Refuse_Label_Operand();
