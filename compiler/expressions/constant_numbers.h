// Integer constants as the numbers they are. The text of an integer
// constant is its decimal number as written: 3000000000 stays 3000000000 and
// -3000000000 stays negative, so that a Float, a Double or a signed
// comparison takes the number itself, and the integer loaders keep its low
// bits. The compile-time arithmetic on constants (the constant evaluator and
// the members that fold two constants) works on these numbers: -6 / 3 is -2
// and 4294967290 / 3 is 1431655763, as the run-time code gives for a signed
// and for an unsigned operand holding those values, whatever operand stands
// beside the constants. A result whose magnitude reaches 2^32 wraps into
// 0 .. 2^32 - 1, as the target's 32-bit registers wrap it.
#pragma once

#include <cstdint>
#include <string>

// The number of an integer constant's text in any form that Text_To_Value
// reads (decimal, "$", "%", "0X", "0B", a float constant's whole part): its
// 32-bit value, negative when the text begins with a minus.
int64_t Constant_Number(const std::string& text);
// A number whose magnitude reaches 2^32 wrapped into 0 .. 2^32 - 1; others
// as they are.
int64_t Wrapped_Number(int64_t value);
// The 32-bit pattern of a number, as an integer variable receives it.
inline uint32_t Number_Pattern(int64_t value) { return static_cast<uint32_t>(value); }

// The operations of two numbers (each wrapped), as the run-time code
// computes them: the quotient truncated toward zero and the remainder with
// the dividend's sign (the divisor is not 0: the callers settle that). A
// shift by a count at or beyond 32, or below 0, leaves nothing of the
// value: 0 to the left, and to the right 0 or, for a negative number, -1.
int64_t Number_Sum(int64_t a, int64_t b);
int64_t Number_Difference(int64_t a, int64_t b);
int64_t Number_Product(int64_t a, int64_t b);
int64_t Number_Quotient(int64_t a, int64_t b);
int64_t Number_Remainder(int64_t a, int64_t b);
int64_t Number_Shift(int64_t value, int64_t count, bool left);
// The product's 32-bit pattern shifted right by 16 (the high product "**")
// or by 8 (the middle product "*/").
uint32_t Number_Product_Part(int64_t a, int64_t b, unsigned shift);
// The bitwise complement of the 32-bit pattern, read as a signed number
// (~5 is -6, ~-1 is 0, ~3000000000 is 1294967295).
int64_t Number_Complement(int64_t value);

// The number of an item that is an integer literal written with its own
// sign ("-5", "~$10"), which the operand look-up reads at the literal's size
// (-5 as 251); false for any other item.
bool Signed_Literal_Number(const std::string& item, int64_t& number);
// Whether an integer of `bytes` bytes (1, 2 or 4), signed or not, holds the
// number as it is (-5 fits an SWord, not a Word; 40000 a Word, not an SWord).
bool Number_Fits(int64_t number, uint32_t bytes, bool isSigned);
// The same for an integer constant's text with a "-" before it (any other
// sign: none; a "~" sets the bits that its operand clears, so the operand is
// what must fit); a number beyond 32 bits fits none.
bool Constant_Text_Fits(char sign, const std::string& text, uint32_t bytes, bool isSigned);
// Pass 3: the warning that a constant does not fit an integer of `bytes`
// bytes, whose low bits it gives.
void Warn_Constant_Overflow(uint32_t bytes);

// The text of an integer constant with a "-" or "~" applied to its number
// (any other sign leaves the text as it is): -(3000000000) is -3000000000,
// ~5 is -6.
std::string Signed_Constant_Text(char sign, const std::string& text);
