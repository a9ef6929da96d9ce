// The 8.8 fixed-point conversions FLOATTOFIX8_8 and INTTOFIX8_8: their
// operand as one word whose high byte holds the integer part and whose low
// byte holds the fraction in 1/256 steps. A constant is scaled by 256 with
// its fraction; a variable or an expression contributes its low byte as the
// integer part; a Float variable its value scaled by 256, truncated.
#pragma once

#include <cstdint>
#include <string>

// Reads the function's argument at the scan position (after its word) and
// writes its 8.8 value into the destination, which must be a Word. The rest
// of the statement is left to the caller.
void Compile_Fix8_8_Conversion(int32_t destinationType, const std::string& destination);

// round(number x 256), rounded to a single first, as a word constant.
void Load_Fix8_8_Constant(const std::string& number, const std::string& destination);
// High byte = the source's low byte (negated, complemented), low byte = 0.
void Byte_To_Fix8_8(const std::string& source, const std::string& destination);
void Negate_To_Fix8_8(const std::string& source, const std::string& destination);
void Complement_To_Fix8_8(const std::string& source, const std::string& destination);
void Bit_To_Fix8_8(const std::string& source, uint8_t bit, const std::string& destination);
// High byte = WREG0's low byte, low byte = 0.
void Store_Accumulator_To_Fix8_8(const std::string& destination);
// The float times 256, truncated toward zero, as a signed word.
void Float_To_Fix8_8(const std::string& source, const std::string& destination);
// The nearest integer, ties to the even one (0 for a value that is no
// number; the limits of int32_t beyond them).
int32_t Round_To_Nearest(float value);
