/*
 * Converts the text of numeric literals into 32-bit values, IEEE bit patterns and hexadecimal
 * text. Text_To_Value chooses a reader by prefix and hands what is left to Decimal_Text_To_Value,
 * which refuses floats beyond single range before reading. The integer and single-precision
 * readers mostly stop quietly at a foreign character, so strict checking of the whole text lies
 * apart, in Number_Text_Refusal and Report_Malformed_Number. Convert_Float_Literal and
 * Convert_Double_Literal leave their pieces in two shared globals, which the next successful
 * conversion overwrites.
 */
#include "compiler/text/literals.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "compiler/text/globals.h"
#include "compiler/text/reports.h"

// Holds the pieces of the last Convert_Float_Literal that was not out of range; a refused number
// leaves the earlier pieces in place.
TFloatLiteralParts FloatLiteralParts;
TDoubleLiteralParts DoubleLiteralParts;

// ---- Integers ---------------------------------------------------------------

static bool Is_White_Space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static int Hex_Digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Skips white space and reads an optional sign; true for a minus.
static bool Read_Sign(std::string_view text, size_t& i)
{
    while (i < text.size() && Is_White_Space(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return text[i++] == '-';
    return false;
}

// Hexadecimal digits collected in 64 bits, of which the low 32 are the value;
// more than 16 significant digits overflow.
static uint32_t Read_Hex(std::string_view text)
{
    size_t i = 0;
    const bool negative = Read_Sign(text, i);
    // The prefix is accepted after the sign, so "-0x10" reads as minus 16.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        i += 2;
    uint64_t value = 0;
    int significant = 0;
    for (; i < text.size(); ++i) {
        const int digit = Hex_Digit(text[i]);
        if (digit < 0)
            break;
        // Leading zeros do not count towards the 16 digits, so a long zero-padded number still
        // reads by its value.
        if (significant == 0 && digit == 0)
            continue;
        // A seventeenth significant digit would push bits out of the 64-bit value, so the result
        // becomes all ones, or 0 after a minus.
        if (++significant > 16)
            return negative ? 0 : 0xFFFFFFFFu;
        value = (value << 4) | static_cast<uint64_t>(digit);
    }
    // Nine to sixteen digits lose their upper part: "123456789" gives 0x23456789. A minus then
    // takes the two's complement, so "-1" gives 0xFFFFFFFF.
    const auto low = static_cast<uint32_t>(value & 0xFFFFFFFFu);
    return negative ? static_cast<uint32_t>(0u - low) : low;
}

static uint32_t Truncated_Number(std::string_view text);

static uint32_t Read_Decimal_Integer(std::string_view text)
{
    size_t i = 0;
    const bool negative = Read_Sign(text, i);
    // A float literal with an exponent counts by its value ("1.5E2" is 150,
    // not the 1 before its point).
    if (Is_Exponent_Literal(text.substr(i)))
        return Truncated_Number(text);
    // Reading stops at the first character that is no digit, so "12.7" gives 12 and a text without
    // digits gives 0. Larger numbers wrap modulo 2^32: "4294967297" gives 1.
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    return negative ? 0u - value : value;
}

uint32_t Binary_Text_To_Value(const std::string& text)
{
    const size_t n = text.size();
    uint32_t value = 0;
    if (n == 0) {
        Report_Error_Pass3_Text(msgOwnText, "Not a Valid binary number");
        return 0;
    }
    for (size_t i = 0; i < n; ++i) {
        // The rightmost character has weight 0. A blank counts as a zero but keeps its place: "
        // 101" gives 5, while "1 " gives 2.
        const size_t weight = n - 1 - i;
        const char c = text[i];
        if (c == '1') {
            // Shifting a 32-bit value by 32 or more is undefined, so higher ones are dropped;
            // their characters are still checked.
            if (weight < 32)
                value |= uint32_t{1} << weight;
        } else if (c != '0' && c != ' ') {
            Report_Error_Pass3_Text(msgOwnText, "Not a Valid binary number");
            return 0;
        }
    }
    return value;
}

uint32_t Hex_Text_To_Value(const std::string& text) { return Read_Hex(text); }

// Returns an empty string for an acceptable number, otherwise the message to report. Blanks around
// the number and one leading sign are allowed, and the message quotes the text without them.
std::string Number_Text_Refusal(const std::string& text)
{
    size_t first = 0, last = text.size();
    while (first < last && Is_White_Space(text[first])) ++first;
    while (last > first && Is_White_Space(text[last - 1])) --last;
    std::string_view t(text.data() + first, last - first);
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) t.remove_prefix(1);
    const auto digits_of = [](std::string_view rest, auto is_digit) {
        return !rest.empty() && std::all_of(rest.begin(), rest.end(), is_digit);
    };
    const auto hex = [](char c) { return Hex_Digit(c) >= 0; };
    const auto shown = std::string(t);
    // Only the upper-case prefix counts here; "0x1F" falls through to the decimal check and is
    // refused at its 'x'.
    if (t.starts_with("$") || t.starts_with("0X"))
        return digits_of(t.substr(t[0] == '$' ? 1 : 2), hex) ? std::string()
                                                              : "Not a Valid hexadecimal number '" + shown + "'";
    // A base-2 text with other characters is Binary_Text_To_Value's to refuse.
    if (t.starts_with("%") || t.starts_with("0B"))
        return t.size() > (t[0] == '%' ? 1u : 2u) ? std::string() : "Not a Valid binary number";
    const auto decimal = [](char c) { return c >= '0' && c <= '9'; };
    // The mantissa count covers digits on both sides of the point, so "5." and ".5" pass while "."
    // alone is refused.
    size_t i = 0, mantissa = 0;
    while (i < t.size() && decimal(t[i])) ++i, ++mantissa;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && decimal(t[i]); ++i) ++mantissa;
    if (mantissa > 0 && i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        // The text is not empty here, so setting i to 0 makes the final comparison fail: "1E" and
        // "1E5X" are refused, "1E+5" passes.
        if (!digits_of(t.substr(std::min(i, t.size())), decimal)) i = 0;
        else i = t.size();
    }
    return mantissa > 0 && i == t.size() ? std::string() : "Not a Valid number '" + shown + "'";
}

// True for a text of digits alone whose value needs more than 32 bits: "4294967296" but not
// "4294967295". Without anySize the value must also be at most 2^53, up to which a double holds
// every whole number exactly.
bool Is_Wide_Whole_Number(const std::string& text, bool anySize)
{
    constexpr uint64_t Exact = uint64_t{1} << 53;
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // A text of zeros alone has no first significant digit; the minimum turns npos into the text's
    // length, and the value stays 0.
    const size_t first = std::min(text.find_first_not_of('0'), text.size());
    // 2^53 has 16 digits, so a longer number is certainly beyond it. Leaving here also keeps the
    // 64-bit sum below from overflowing.
    if (text.size() - first > 16) return anySize;
    uint64_t value = 0;
    for (size_t i = first; i < text.size(); ++i) value = value * 10u + static_cast<uint64_t>(text[i] - '0');
    return value > 0xFFFFFFFFu && (anySize || value <= Exact);
}

bool Report_Malformed_Number(int32_t pass, const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    size_t at = first;
    if (text[at] == '-' || text[at] == '+') ++at;
    const char c = at < text.size() ? text[at] : '\0';
    // A text that does not begin like a number, such as a name, is left alone and returns false,
    // as a blank text does. True means that an error has been reported.
    if (!((c >= '0' && c <= '9') || c == '$' || c == '%' || c == '.')) return false;
    const std::string refusal = Number_Text_Refusal(text);
    if (refusal.empty()) return false;
    Report_Error(pass, msgOwnText, refusal);
    return true;
}

std::string Negated_Number_Text(const std::string& text)
{
    return text.starts_with("-") ? text.substr(1) : "-" + text;
}

std::string Negated_Integer_Text(const std::string& text)
{
    // Zero stays unsigned as an integer, so "0", "000" and "-0" all give "0". A text with a point
    // is not caught: "0.0" becomes "-0.0", which keeps the sign of a floating-point zero.
    const bool zero = !text.empty() && text.find_first_not_of("-0") == std::string::npos;
    return zero ? "0" : Negated_Number_Text(text);
}

// The whole text must be digits, an optional point with digits after it, an upper-case 'E', an
// optional sign and digits. A leading sign is not accepted, so callers strip it first; "1.E5" and
// ".5E3" are not matched.
bool Is_Exponent_Literal(std::string_view text)
{
    const auto digits_from = [&](size_t i) {
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i > start ? i : std::string_view::npos;
    };
    size_t e = digits_from(0);
    if (e != std::string_view::npos && e < text.size() && text[e] == '.') e = digits_from(e + 1);
    if (e == std::string_view::npos || e >= text.size() || text[e] != 'E') return false;
    size_t exponent = e + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    // With no exponent digits the lambda returns npos, which never equals the size, so "1E" and
    // "1E+" fail here.
    return digits_from(exponent) == text.size();
}

// Recognises a number that breaks off right after its 'E', such as "1.5E" or "-2E", so that a
// following plus or minus can be taken as the exponent's sign. At least one digit must precede the
// 'E', and the point may stand on either side of it.
bool Awaits_Exponent_Sign(const std::string& text)
{
    const size_t first = text.starts_with("-") ? 1 : 0;
    if (text.size() < first + 2 || text.back() != 'E') return false;
    bool digit = false, point = false;
    for (size_t i = first; i + 1 < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            digit = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

bool Read_Decimal_Digits(std::string_view text, uint32_t& value)
{
    if (text.empty())
        return false;
    uint32_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10u + static_cast<uint32_t>(c - '0');
    }
    // The output is written only on success, so a caller's value survives a refused text. Long
    // numbers wrap modulo 2^32.
    value = number;
    return true;
}

uint32_t Text_To_Value(const std::string& text)
{
    uint32_t digits = 0;
    // Plain digits are settled first; this skips the float checks that Decimal_Text_To_Value
    // makes.
    if (Read_Decimal_Digits(text, digits))
        return digits;
    if (!text.empty() && text[0] == '$')
        return Read_Hex(std::string_view(text).substr(1));
    // The prefix is replaced by blanks, which count as zeros. A lone "%" therefore gives 0 instead
    // of the error for an empty text.
    if (!text.empty() && text[0] == '%')
        return Binary_Text_To_Value(" " + text.substr(1));
    if (text.size() >= 2 && text[0] == '0' && text[1] == 'X')
        return Read_Hex(std::string_view(text).substr(2));
    if (text.size() >= 2 && text[0] == '0' && text[1] == 'B')
        return Binary_Text_To_Value("  " + text.substr(2));
    return Decimal_Text_To_Value(text);
}

bool Integer_Text_Exceeds_32_Bits(const std::string& text)
{
    uint32_t base = 10;
    size_t i = 0;
    if (text.starts_with("$") || text.starts_with("%")) {
        base = text[0] == '$' ? 16 : 2;
        i = 1;
    } else if (text.starts_with("0X") || text.starts_with("0B")) {
        base = text[1] == 'X' ? 16 : 2;
        i = 2;
    }
    // The sign is skipped and only the size is judged, so "-4294967296" exceeds the limit too.
    Read_Sign(text, i);
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        // One digit reader serves all three bases, and the comparison with base ends the number at
        // a digit too large for it. A decimal number thus ends at its point or 'E', and only the
        // part before that is measured.
        const int digit = Hex_Digit(text[i]);
        if (digit < 0 || static_cast<uint32_t>(digit) >= base)
            break;
        value = value * base + static_cast<uint64_t>(digit);
        // Leaving at the first excess keeps value below 2^32 before each multiplication, so the
        // 64-bit arithmetic cannot overflow however long the text is.
        if (value > 0xFFFFFFFFu)
            return true;
    }
    return false;
}

// ---- Floating point ---------------------------------------------------------

namespace {

// OutOfRange means too large only; a number too small for the type is Ok with the value zero.
enum class TNumberRead { Ok, NotNumber, OutOfRange };

bool Is_Blank_Char(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Reads a decimal number (blanks before it, an optional sign, digits with an
// optional point, an optional exponent) to the nearest value of type T, with
// the point as decimal separator whatever the locale. With `whole`, only
// blanks may follow the number. A number too small for T reads as zero.
template <typename T>
TNumberRead Read_Decimal_Number(std::string_view text, bool whole, T& value)
{
    size_t i = 0;
    while (i < text.size() && Is_Blank_Char(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // from_chars would also accept "inf", "nan" and a minus of its own; demanding a digit or a
    // point here keeps those out, along with a second sign.
    if (i >= text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.'))
        return TNumberRead::NotNumber;
    T number{};
    const char* first = text.data() + i;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), number, std::chars_format::general);
    if (error == std::errc::invalid_argument)
        return TNumberRead::NotNumber;
    // This comes before the range test, so a huge number followed by other text is NotNumber
    // rather than OutOfRange.
    if (whole)
        for (const char* p = end; p < text.data() + text.size(); ++p)
            if (!Is_Blank_Char(*p))
                return TNumberRead::NotNumber;
    if (error == std::errc::result_out_of_range) {
        // Out of range one way or the other: a negative exponent means tiny.
        const std::string_view digits(first, static_cast<size_t>(end - first));
        const size_t exponent = digits.find_first_of("eE");
        // from_chars gives the same error for both directions. For a float, "1E50" is refused as
        // too large, while "1E-50" passes and becomes zero.
        if (exponent == std::string_view::npos || exponent + 1 >= digits.size() || digits[exponent + 1] != '-')
            return TNumberRead::OutOfRange;
        number = 0;
    }
    // The caller's value is written only on this path. Negating the number itself lets "-0" give a
    // negative zero.
    value = negative ? -number : number;
    return TNumberRead::Ok;
}

const char* const HexDigits = "0123456789ABCDEF";

std::string Hex_Text(uint64_t value, int digits)
{
    std::string text(static_cast<size_t>(digits), '0');
    // Digits are filled from the right, so short values are padded with zeros and bits beyond the
    // width are dropped: 0x1A with 4 digits gives "001A".
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<size_t>(i)] = HexDigits[value & 0xF];
    return text;
}

// A number beyond the range of its format: reported in pass 3, and in pass
// 4 too, where the constant loads convert their numbers (and only there).
void Report_Bad_Float()
{
    Report_Error(PassNumber == 4 ? 4 : 3, msgOwnText, "Incorrect floating point value. Possibly too many digits");
}

// The kind of number at the start of a text (after blanks and a sign): an
// integer, or a float constant's number, which has a point or an exponent.
enum class TNumberForm { Integer, Point, Exponent };

TNumberForm Number_Form(std::string_view text)
{
    // The number read is part of the text: without a point or an "e" it is
    // an integer.
    if (text.find_first_of(".eE") == std::string_view::npos)
        return TNumberForm::Integer;
    size_t i = 0;
    while (i < text.size() && Is_Blank_Char(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    double ignored = 0;
    const char* first = text.data() + i;
    // Only the end of the number matters here, so the value and the error are ignored. An 'e'
    // later in the text does not count: "12 else" is an Integer.
    const char* end = std::from_chars(first, text.data() + text.size(), ignored, std::chars_format::general).ptr;
    const std::string_view number(first, static_cast<size_t>(end - first));
    if (number.find_first_of("eE") != std::string_view::npos)
        return TNumberForm::Exponent;
    return number.find('.') != std::string_view::npos ? TNumberForm::Point : TNumberForm::Integer;
}

// A number truncated toward zero to 64 bits, of which the low 32 are
// taken; a number of 2^63 or more in size gives 0.
uint32_t Whole_Low_Bits(long double number)
{
    constexpr long double TwoTo63 = 9223372036854775808.0L;
    // Converting a number outside the int64_t range is undefined, so it is stopped first. The
    // negated comparison also catches a NaN, for which every ordering is false.
    if (!(std::fabs(number) < TwoTo63))
        return 0;
    // The detour through a signed integer gives negative numbers their two's complement: -1.5
    // becomes -1 and then 0xFFFFFFFF.
    const auto whole = static_cast<int64_t>(number);   // truncates toward zero
    return static_cast<uint32_t>(static_cast<uint64_t>(whole) & 0xFFFFFFFFu);
}

} // namespace

namespace {

// A float constant's number beyond the range of T, reported.
template <typename T>
bool Refuse_Float_Beyond(const std::string& text)
{
    T number{};
    // Integers are exempt whatever their length, since they are read modulo 2^32 and not as
    // floats. A text that is no number also returns false, without a report. "1E39" is beyond
    // float but within double.
    if (Number_Form(text) == TNumberForm::Integer || Read_Decimal_Number(text, false, number) != TNumberRead::OutOfRange)
        return false;
    Report_Bad_Float();
    return true;
}

} // namespace

bool Is_Float_Number_Text(const std::string& text) { return Number_Form(text) != TNumberForm::Integer; }

bool Refuse_Float_Beyond_Single(const std::string& text) { return Refuse_Float_Beyond<float>(text); }

bool Refuse_Float_Beyond_Double(const std::string& text) { return Refuse_Float_Beyond<double>(text); }

uint32_t Decimal_Text_To_Value(const std::string& text)
{
    // The range is checked before the integer reader sees the text, so "1E50" is reported and
    // gives 0.
    if (Refuse_Float_Beyond_Single(text))
        return 0;
    return Read_Decimal_Integer(text);
}

int32_t Convert_Float_Literal(const std::string& text)
{
    float single = 0.0f;
    long double extended = 0.0L;
    // The text is read twice because each result needs its own rounding. "16777217" rounds to
    // 16777216 as a float, yet the returned whole number keeps the exact 16777217.
    const TNumberRead single_read = Read_Decimal_Number(text, false, single);
    const TNumberRead extended_read = Read_Decimal_Number(text, false, extended);
    if (single_read == TNumberRead::OutOfRange || extended_read == TNumberRead::OutOfRange) {
        Report_Bad_Float();
        return 0;
    }
    // A text that is no number is not reported; it counts as zero, and the shared pieces are
    // filled accordingly.
    if (single_read != TNumberRead::Ok)
        single = 0.0f;
    if (extended_read != TNumberRead::Ok)
        extended = 0.0L;

    // The pieces run from the low end. "1.5" is 0x3FC00000: the bytes are 0, 0, 192 and 63,
    // LowWord is 0 and HighWord is 16320, while the function returns 1.
    const auto bits = std::bit_cast<uint32_t>(single);
    TFloatLiteralParts& parts = FloatLiteralParts;
    for (int i = 0; i < 4; ++i) {
        parts.ByteValue[static_cast<size_t>(i)] = static_cast<int32_t>((bits >> (8 * i)) & 0xFFu);
        parts.ByteText[static_cast<size_t>(i)] = std::to_string(parts.ByteValue[static_cast<size_t>(i)]);
    }
    parts.LowWord = static_cast<int32_t>(bits & 0xFFFFu);
    parts.HighWord = static_cast<int32_t>(bits >> 16);
    parts.LowWordText = std::to_string(parts.LowWord);
    parts.Bits = bits;

    return static_cast<int32_t>(Whole_Low_Bits(extended));
}

// The number of a decimal text truncated toward zero, its low 32 bits; 0
// when it is no number or 2^63 or more in size.
static uint32_t Truncated_Number(std::string_view text)
{
    long double number = 0.0L;
    return Read_Decimal_Number(text, false, number) == TNumberRead::Ok ? Whole_Low_Bits(number) : 0;
}

// Gives eight digits, high digit first: "1.5" becomes "3FC00000". A text that is no number or is
// too large gives the single digit "0" without a report, and text after the number is ignored.
std::string Float_Text_To_Hex(const std::string& text)
{
    float single = 0.0f;
    if (Read_Decimal_Number(text, false, single) != TNumberRead::Ok)
        return "0";
    return Hex_Text(std::bit_cast<uint32_t>(single), 8);
}

// The double's 64-bit pattern; false when the text is no number as a whole or
// lies beyond the range of the format.
static bool Double_Bits(const std::string& text, uint64_t& bits)
{
    double value = 0.0;
    // Unlike the single-precision conversions, this allows nothing but blanks after the number.
    if (Read_Decimal_Number(text, true, value) != TNumberRead::Ok)
        return false;
    bits = std::bit_cast<uint64_t>(value);
    return true;
}

void Convert_Double_Literal(const std::string& text)
{
    uint64_t bits = 0;
    if (!Double_Bits(text, bits)) {
        Report_Bad_Float();
        // The words of the previous conversion remain in DoubleLiteralParts after a refusal.
        return;
    }
    // Word 0 is the least significant: "1.5" is 0x3FF8000000000000, so words 0 to 2 are 0 and word
    // 3 is 16376.
    for (int i = 0; i < 4; ++i)
        DoubleLiteralParts.Word[static_cast<size_t>(i)] = static_cast<int32_t>((bits >> (16 * i)) & 0xFFFFu);
}

std::string Double_Text_To_Hex(const std::string& text)
{
    uint64_t bits = 0;
    if (!Double_Bits(text, bits))
        return "0";
    std::string hex;
    // The four words are joined lowest first, each with its own digits in normal order, so "1.5"
    // gives "0000000000003FF8". Double_Word_Hex relies on this order and on four digits per word.
    for (int i = 0; i < 4; ++i)
        hex += Hex_Text((bits >> (16 * i)) & 0xFFFFu, 4);
    return hex;
}

static std::string Double_Word_Hex(const std::string& text, size_t word)
{
    const std::string hex = Double_Text_To_Hex(text);
    // A refused text yields only "0", so the start is limited to its length; substr would throw
    // beyond it. Word 0 is then "0" and the others are empty.
    const size_t start = std::min(word * 4, hex.size());
    return hex.substr(start, 4);
}

// Word 0 is the lowest: for "1.5" the first three functions give "0000" and the last gives "3FF8".
std::string Double_Word0_Hex(const std::string& text) { return Double_Word_Hex(text, 0); }
std::string Double_Word1_Hex(const std::string& text) { return Double_Word_Hex(text, 1); }
std::string Double_Word2_Hex(const std::string& text) { return Double_Word_Hex(text, 2); }
std::string Double_Word3_Hex(const std::string& text) { return Double_Word_Hex(text, 3); }
