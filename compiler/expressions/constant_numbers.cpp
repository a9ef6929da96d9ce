/*
 * Works out integer constants at compile time in 64-bit signed numbers while keeping each result
 * within the magnitude of a 32-bit value. Text is turned into a number first, the operations wrap
 * their operands and then their result, and signed results go back to text for the callers that
 * hold constants as text. The fit checks use the same numbers, before the low bits are taken. No
 * state is kept between calls.
 */
#include "compiler/expressions/constant_numbers.h"

#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/symbols/operands.h"

namespace {

constexpr int64_t Pattern_Span = int64_t{1} << 32;

}  // namespace

// The unsigned cast reduces modulo 2^32, so a negative number past the limit comes back positive:
// -4294967297 gives 4294967295.
int64_t Wrapped_Number(int64_t value)
{
    if (value < Pattern_Span && value > -Pattern_Span) return value;
    return static_cast<int64_t>(static_cast<uint32_t>(value));
}

int64_t Constant_Number(const std::string& text)
{
    const uint32_t pattern = Number_Text_Value(text);
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos || text[first] != '-') return pattern;
    // Negating the pattern in 32 bits recovers the magnitude: "-5" has the pattern 4294967291,
    // which gives 5 and then -5.
    return -static_cast<int64_t>(0u - pattern);
}

// Wrapped operands lie below 2^32 in magnitude, so the 64-bit sum cannot overflow.
int64_t Number_Sum(int64_t a, int64_t b) { return Wrapped_Number(Wrapped_Number(a) + Wrapped_Number(b)); }

int64_t Number_Difference(int64_t a, int64_t b) { return Wrapped_Number(Wrapped_Number(a) - Wrapped_Number(b)); }

int64_t Number_Product(int64_t a, int64_t b)
{
    int64_t product = 0;
    // A product beyond 64 bits keeps its low 32, as a smaller one wraps.
    if (__builtin_mul_overflow(Wrapped_Number(a), Wrapped_Number(b), &product))
        return static_cast<int64_t>(Number_Pattern(a) * Number_Pattern(b));
    return Wrapped_Number(product);
}

uint32_t Number_Product_Part(int64_t a, int64_t b, unsigned shift)
{
    return Number_Pattern(Number_Product(a, b)) >> shift;
}

// The divisor is wrapped before the division, so a multiple of 2^32 counts as 0 too.
int64_t Number_Quotient(int64_t a, int64_t b) { return Wrapped_Number(Wrapped_Number(a) / Wrapped_Number(b)); }

int64_t Number_Remainder(int64_t a, int64_t b) { return Wrapped_Number(Wrapped_Number(a) % Wrapped_Number(b)); }

int64_t Number_Shift(int64_t value, int64_t count, bool left)
{
    const int64_t v = Wrapped_Number(value);
    if (count < 0 || count >= 32) return left || v >= 0 ? 0 : -1;
    // Going left through the product applies the wrap: 3000000000 by 1 is 6000000000, which
    // becomes 1705032704.
    return left ? Number_Product(v, int64_t{1} << count) : v >> count;
}

int64_t Number_Complement(int64_t value)
{
    return static_cast<int32_t>(~Number_Pattern(value));
}

std::string Signed_Constant_Text(char sign, const std::string& text)
{
    if (sign == '-') return std::to_string(Number_Difference(0, Constant_Number(text)));
    if (sign == '~') return std::to_string(Number_Complement(Constant_Number(text)));
    return text;
}

bool Signed_Literal_Number(const std::string& item, int64_t& number)
{
    if (item.size() < 2 || (item[0] != '-' && item[0] != '~')) return false;
    const char first = item[1];
    // A sign before a name is refused here, since the name's value is not known from the text.
    if ((first < '0' || first > '9') && first != '$' && first != '%') return false;
    if (Is_Float_Number_Text(item)) return false;
    number = Constant_Number(Signed_Constant_Text(item[0], item.substr(1)));
    return true;
}

bool Number_Fits(int64_t number, uint32_t bytes, bool isSigned)
{
    // Four bytes give a span of 2^32, hence the 64-bit type.
    const int64_t span = int64_t{1} << (8 * bytes);
    return isSigned ? number >= -span / 2 && number < span / 2 : number >= 0 && number < span;
}

bool Constant_Text_Fits(char sign, const std::string& text, uint32_t bytes, bool isSigned)
{
    const std::string digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    // This must precede the conversion, whose 32-bit result no longer shows that digits were lost.
    if (Integer_Text_Exceeds_32_Bits(digits)) return false;
    // A complement sets the bits its operand clears: the operand is what
    // must fit (~0 into a Word is 65535).
    return Number_Fits(Constant_Number(Signed_Constant_Text(sign == '~' ? '\0' : sign, text)), bytes, isSigned);
}

void Warn_Constant_Overflow(uint32_t bytes)
{
    Report_Warning_Pass3(wrnOwnText, bytes == 1   ? "Value will overflow a Byte size variable"
                                     : bytes == 2 ? "Value will overflow a Word size variable"
                                                  : "Value will overflow a Dword size variable");
}
