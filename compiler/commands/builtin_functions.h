// The functions of the language used as operands: compiles the function at
// the scan position into a destination.
//
// The dispatcher's table holds a row for each function that statements can
// use as an operand; a row whose generator is not built yet passes over the
// argument list and reports the function as not available yet (pass 3). A
// keyword without a row (LOW, MID$, ...) is no
// function to the dispatcher.
#pragma once

#include <cstdint>
#include <string>

// Reads the keyword at the scan position; when it is a function of the
// language, compiles it with its arguments into the destination (type,
// operand text, bit number) and returns true; false (the keyword read all
// the same) when it is no function. signedDestination 1 asks the float
// functions for the signed conversion into an integer destination. The type
// code of CurrentOperand and of IndexOperand and SignedOperationFlag are as
// the caller left them afterwards.
bool Dispatch_Builtin_Function(const std::string& keyword, uint8_t signedDestination, int32_t destinationType,
                               const std::string& destination, uint8_t bit);
// Dispatch_Builtin_Function with the unsigned conversions.
bool Call_Builtin_Function(const std::string& keyword, int32_t destinationType, const std::string& destination,
                           uint8_t bit);

// True when the function's generator is built (a row of the dispatcher).
bool Has_Function_Generator(const std::string& keyword);
// True for a function that receives as many bytes as its destination holds
// (the serial, reserved and bus inputs): its destination's width decides
// what it reads.
bool Function_Reads_By_Destination_Width(const std::string& keyword);
// The generator of a function whose word has been read: compiles the
// function with its arguments into the destination; inExpression 1 for an
// operand inside an expression. False, with nothing read or written, when
// the generator is not built.
bool Compile_Function_Generator(const std::string& keyword, uint8_t inExpression, int32_t destinationType,
                                const std::string& destination, uint8_t bit);

// GETBIT(value, bit): 0 or 1 into the destination; inExpression 1 from the
// expression compiler.
void Compile_GetBit_Function(int32_t inExpression, int32_t destinationType, const std::string& destination,
                             uint8_t destinationBit);

// DIG(value, n): decimal digit n (0 = units) of an integer value.
void Compile_Dig_Function(int32_t inExpression, int32_t destinationType, const std::string& destination,
                          uint8_t destinationBit);
// GETPIN(pin): the level of the pin with a run-time pin number.
void Compile_GetPin_Function(int32_t inExpression, int32_t destinationType, const std::string& destination,
                             uint8_t destinationBit);
// VARPTR (ADDRESSOF), PSV_ADDRESSOF, SIZEOF and the refused DIV32.
void Compile_VarPtr_Function(int32_t destinationType, const std::string& destination, uint8_t destinationBit);
void Compile_PSV_AddressOf_Function(int32_t destinationType, const std::string& destination, uint8_t destinationBit);
void Compile_SizeOf_Function(int32_t destinationType, const std::string& destination, uint8_t destinationBit);
void Compile_Div32_Function(int32_t destinationType, const std::string& destination, uint8_t destinationBit);
