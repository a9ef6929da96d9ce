// Numeric literals: integer texts in decimal, hexadecimal ($, 0X) and base 2
// (%, 0B), and decimal float and double texts turned into the parts of their
// IEEE-754 patterns.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct TFloatLiteralParts {
    std::array<int32_t, 4> ByteValue{};     // element 0: bits 0-7 ... element 3: bits 24-31
    std::array<std::string, 4> ByteText;    // decimal texts of ByteValue
    int32_t LowWord = 0;                    // bits 0-15
    int32_t HighWord = 0;                   // bits 16-31
    std::string LowWordText;                // decimal text of LowWord
    uint32_t Bits = 0;                      // the whole pattern
};

struct TDoubleLiteralParts {
    std::array<int32_t, 4> Word{};          // element 0: bits 0-15 ... element 3: bits 48-63
};

extern TFloatLiteralParts FloatLiteralParts;    // the last Convert_Float_Literal
extern TDoubleLiteralParts DoubleLiteralParts;  // the last Convert_Double_Literal

uint32_t Text_To_Value(const std::string& text);
// True when the text is decimal digits alone (at least one); `value` then
// gets their number wrapped to 32 bits, which is what Text_To_Value gives.
bool Read_Decimal_Digits(std::string_view text, uint32_t& value);
// Text_To_Value of a decimal text: an integer wraps to 32 bits, and so does
// the number before a point; a float literal with an exponent is taken whole
// (1E3 is 1000, 2.5E3 is 2500; Is_Exponent_Literal). A float constant beyond
// the single's range has no whole number: it is reported and gives 0.
uint32_t Decimal_Text_To_Value(const std::string& text);
uint32_t Binary_Text_To_Value(const std::string& text);
uint32_t Hex_Text_To_Value(const std::string& text);
// True when the digits of an integer text (in any of the forms that
// Text_To_Value reads) make a number above 32 bits, which Text_To_Value wraps.
bool Integer_Text_Exceeds_32_Bits(const std::string& text);

// The refusal of a text that stands where a number is written, when it is
// no number of a form listed above: decimal digits with at most one point
// and fraction and an optional exponent (E, a sign, digits), or a point and
// digits; "$" or "0X" and hexadecimal digits; "%" or "0B" and the digits 0
// and 1. A sign may stand before it, blanks around it. Empty for a number;
// otherwise the message, naming the text: "Not a Valid number '12ABC'",
// "Not a Valid hexadecimal number '$G'", and for a base-2 text without
// digits "Not a Valid binary number" (a base-2 text with another character
// is refused by Binary_Text_To_Value, with the same message).
std::string Number_Text_Refusal(const std::string& text);
// A text that begins as a number does (a digit, "$", "%" or a point, after an
// optional sign) but is none: its refusal reported (error 1 in the given
// pass) and true returned, in every pass alike. Other texts give false.
bool Report_Malformed_Number(int32_t pass, const std::string& text);

// Decimal digits alone, of a whole number from 2^32 to 2^53 (with
// `anySize`, to any size): one that a 32-bit integer wraps, while a Float or
// Double takes it as it is (every number up to 2^53 is exact in a double).
bool Is_Wide_Whole_Number(const std::string& text, bool anySize = false);

// A decimal number's text with a minus put in front of it: a negative
// number's text loses its minus instead.
std::string Negated_Number_Text(const std::string& text);
// The same for an integer constant's decimal text: zero negated is "0" (an
// integer has no negative zero, and a real it becomes is +0.0).
std::string Negated_Integer_Text(const std::string& text);

// True when the number at the start of the text (after blanks and a sign)
// is a float constant's: it has a point or an exponent.
bool Is_Float_Number_Text(const std::string& text);
// A float constant's number (one with a point or an exponent) beyond the
// single's range, in a text that is read for a whole number: it has none, so
// it is reported (error 1, pass 3 or 4) and true returned. Integer texts and
// numbers within the range give false.
bool Refuse_Float_Beyond_Single(const std::string& text);
// The same beyond the double's range: a number that no format holds, which
// the constant evaluators (computing in extended precision) would take.
bool Refuse_Float_Beyond_Double(const std::string& text);

// Decimal digits, optionally a point and digits, "E", an optional sign and
// decimal digits, and nothing else: a float literal with an exponent.
bool Is_Exponent_Literal(std::string_view text);

// True when the text read so far is a decimal mantissa (an optional minus,
// digits and at most one point) followed by "E": a "+" or "-" that comes
// next, before a digit, is the exponent's sign and belongs to the number.
bool Awaits_Exponent_Sign(const std::string& text);

int32_t Convert_Float_Literal(const std::string& text);
std::string Float_Text_To_Hex(const std::string& text);

void Convert_Double_Literal(const std::string& text);
std::string Double_Text_To_Hex(const std::string& text);
std::string Double_Word0_Hex(const std::string& text);
std::string Double_Word1_Hex(const std::string& text);
std::string Double_Word2_Hex(const std::string& text);
std::string Double_Word3_Hex(const std::string& text);
