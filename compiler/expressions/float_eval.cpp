/*
 * Evaluates a constant expression by recursive descent while reading it, with no tree built. Each
 * level reads its left operand from the next tighter level and then loops over its own operators,
 * so equal levels group from the left; a parenthesis leads back to Evaluate_Float_Shift. All
 * levels share ExpressionChar, the one character of lookahead, which must already hold the first
 * unread character when a level is entered. Errors are reported and evaluation goes on, mostly
 * with 0 as the value. The remaining functions convert between number texts, long double values
 * and integers.
 */
#include "compiler/expressions/float_eval.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "compiler/text/literals.h"
#include "compiler/text/nesting.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"

namespace {

bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

// "^" and "|" bind no tighter than "+" here, so 6 | 1 + 1 is (6 | 1) + 1 = 8. "?" and "@" are
// listed so that Evaluate_Float_Sum meets them and can refuse them by name.
bool Is_Sum_Operator(char c) { return c == '+' || c == '-' || c == '^' || c == '|' || c == '?' || c == '@'; }

// The value truncated toward zero as the integer evaluator's number: its
// bitwise operators, shifts and complement then give what they give for
// the same integer constants (-1 | 0 is -1, ~5 is -6, 1 << 33 is 0).
int64_t Truncated_Number(long double value)
{
    if (!std::isfinite(value)) return 0;
    const long double whole = std::trunc(value);
    // Casting a value outside the int64_t range is undefined, so such a value goes through
    // Trunc32, which reduces it with fmod while it is still floating-point.
    if (whole >= 9223372036854775807.0L || whole <= -9223372036854775807.0L)
        return static_cast<int64_t>(Trunc32(value));
    return Wrapped_Number(static_cast<int64_t>(whole));
}

long double Bitwise(char op, long double left, long double right)
{
    const int64_t a = Truncated_Number(left), b = Truncated_Number(right);
    return static_cast<long double>(Wrapped_Number(op == '&' ? a & b : op == '|' ? a | b : a ^ b));
}

}  // namespace

uint32_t Trunc32(long double value)
{
    if (!std::isfinite(value)) return 0;
    long double whole = std::fmod(std::trunc(value), 4294967296.0L);
    // fmod keeps the sign of the dividend, so a negative value is moved up into the unsigned
    // range: -5.7 is cut to -5 and becomes 4294967291.
    if (whole < 0) whole += 4294967296.0L;
    return static_cast<uint32_t>(whole);
}

int64_t Converted_Float_Number(long double value, bool signedDestination)
{
    constexpr long double TwoTo31 = 2147483648.0L, TwoTo32 = 4294967296.0L;
    // No number converts as the top of the range, as +infinity does.
    if (std::isnan(value)) return signedDestination ? 2147483647 : 4294967295LL;
    // NaN has to be gone by now: every comparison below is false for it, and it would reach a cast
    // that is undefined. Infinities pass through trunc unchanged and are caught by the limits.
    const long double whole = std::trunc(value);
    if (signedDestination) {
        if (whole >= TwoTo31) return 2147483647;
        if (whole <= -TwoTo31) return -2147483648LL;
        return static_cast<int64_t>(whole);
    }
    // Covers fractions below zero too, as -0.9 is cut to -0. The limits are tested before the
    // cast, so 2147483648 stays as it is here but gives 2147483647 for a signed destination.
    if (whole <= 0) return 0;
    return whole >= TwoTo32 ? 4294967295LL : static_cast<int64_t>(whole);
}

std::string Converted_Float_Text(const std::string& text, bool signedDestination)
{
    // A number beyond the single's range has none (reported there).
    if (Refuse_Float_Beyond_Single(text)) return "0";
    return std::to_string(Converted_Float_Number(Decimal_Text_Value(text), signedDestination));
}

long double Decimal_Text_Value(const std::string& text)
{
    size_t end = 0;
    if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
    // std::from_chars accepts no leading "+", so the number is handed over without its sign, which
    // is put back at the end.
    const size_t mantissa = end;
    size_t digits = 0;
    while (end < text.size() && Is_Digit(text[end])) ++end, ++digits;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && Is_Digit(text[end])) ++end, ++digits;
    }
    // Digits on either side of the point count, so ".5" and "5." are numbers while "-" and "."
    // give 0.
    if (digits == 0) return 0;
    if (end < text.size() && (text[end] == 'E' || text[end] == 'e')) {
        // The exponent is taken in only once a digit is found in it; until then end stays before
        // the "E", so "12E+" reads as 12.
        size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '-' || text[exponent] == '+')) ++exponent;
        if (exponent < text.size() && Is_Digit(text[exponent])) {
            while (exponent < text.size() && Is_Digit(text[exponent])) ++exponent;
            end = exponent;
        }
    }
    const bool negative = text[0] == '-';
    long double value = 0;
    std::from_chars(text.data() + mantissa, text.data() + end, value, std::chars_format::general);
    return negative ? -value : value;
}

long double Float_Literal_Value(const std::string& text)
{
    // Prefixed literals must be picked out first: read as a decimal, "0X1F" would stop after its
    // leading 0 and give 0.
    const bool prefixed = (!text.empty() && (text[0] == '$' || text[0] == '%')) ||
                          (text.size() >= 2 && text[0] == '0' && (text[1] == 'X' || text[1] == 'B'));
    return prefixed ? static_cast<long double>(Text_To_Value(text)) : Decimal_Text_Value(text);
}

std::string Format_Float_Value(long double value, int significant)
{
    // Seventeen digits are the text of a Double: of the double nearest the
    // value, which they give back exactly. (Seventeen digits of the exact
    // value may round to another double.)
    if (significant >= 17) value = static_cast<double>(value);
    // Tested after the narrowing to double, which can itself turn a tiny value into 0 or a huge
    // one into an infinity. Negative zero also loses its sign here.
    if (value == 0 || std::isnan(value)) return "0";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    char buffer[64];
    // The result code is not looked at, so the requested digits, the point and the exponent must
    // fit in the buffer. The sign is left out by fabs and added to the result below.
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, significant - 1).ptr;
    const std::string text(buffer, end);   // d.dddddddddddddde+XX
    const size_t e = text.find('e');
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') digits += text[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // to_chars puts one digit before the point, this form none, hence the 1 added: 1234.5 arrives
    // as 1.2345 with e+03, giving the digits 12345 and exponent 4.
    const int32_t exponent = std::atoi(text.c_str() + e + 1) + 1;   // value = 0.d1d2... x 10^exponent
    std::string result = value < 0 ? "-" : "";
    if (exponent >= -3 && exponent <= 15) {
        // For 0.00012 the digits are 12 and the exponent is -3, so three zeros go between the
        // point and the digits.
        if (exponent <= 0) return result + "0." + std::string(static_cast<size_t>(-exponent), '0') + digits;
        const size_t whole = static_cast<size_t>(exponent);
        // Trailing zeros were stripped from the digits and are restored up to the point: 1500 has
        // the digits 15 and exponent 4, so two zeros follow.
        if (digits.size() <= whole) return result + digits + std::string(whole - digits.size(), '0');
        return result + digits.substr(0, whole) + "." + digits.substr(whole);
    }
    result += digits.substr(0, 1);
    if (digits.size() > 1) result += "." + digits.substr(1);
    const int32_t shown = exponent - 1;
    return result + "E" + (shown < 0 ? "-" : "") + std::to_string(std::abs(shown));
}

long double Read_Float_Number(int32_t pass)
{
    const auto first = static_cast<unsigned char>(ExpressionChar);
    if (!Is_Literal_Start(first) && first != '.') Report_Error(pass, msgOwnText, "Value Expected");
    // A quoted character counts as a signed byte, so code 200 gives -56.
    if (first == '"') return static_cast<signed char>(Read_Quoted_Character());
    const std::string text = Read_Literal_Chars();
    Skip_Expression_Blanks();
    if (Report_Malformed_Number(pass, text) || Refuse_Float_Beyond_Double(text)) return 0;
    return Float_Literal_Value(text);
}

long double Evaluate_Float_Primary(int32_t pass)
{
    if (!Is_Alpha(static_cast<unsigned char>(ExpressionChar))) return Read_Float_Number(pass);
    const std::string name = Read_Item_Name();
    Resolve_Operand(1, pass, name);
    const uint8_t type = CurrentOperand.TypeCode;
    if (type == tcLabel) {
        Report_Error(pass, msgOwnText, "Labels not allowed within a constant expression");
        return 0;
    }
    // The constant's value is read back from its decimal text, so it has the precision that text
    // was written with.
    if (type == tcIntConst || type == tcFloatConst) return Decimal_Text_Value(CurrentOperand.AsmText);
    Report_Error(pass, msgSyntaxError, "");
    return 0;
}

long double Evaluate_Float_Parenthesised(int32_t pass)
{
    if (ExpressionChar != '(') return Evaluate_Float_Primary(pass);
    const TBracketLevel level;
    if (level.Too_Deep()) {
        // No level takes the null character for an operator, so the loops of all the enclosing
        // levels end here instead of reading on.
        ExpressionChar = '\0';
        return 0;
    }
    Expect_Char_In_Pass(pass, '(');
    const long double value = Evaluate_Float_Shift(pass);
    Expect_Char_In_Pass(pass, ')');
    return value;
}

long double Evaluate_Float_Unary(int32_t pass)
{
    const char sign = ExpressionChar;
    if (sign == '-' || sign == '~') Read_Expression_Char();
    const long double value = Evaluate_Float_Parenthesised(pass);
    if (sign == '-') return -value;
    // The fraction is dropped before the complement: ~5.9 works on 5 and gives -6.
    if (sign == '~') return static_cast<long double>(Number_Complement(Truncated_Number(value)));
    return value;
}

long double Evaluate_Float_Term(int32_t pass)
{
    long double value = Evaluate_Float_Unary(pass);
    // "&" shares this level with "*" and "/", so 6 & 3 * 2 is (6 & 3) * 2 = 4.
    while (ExpressionChar == '*' || ExpressionChar == '/' || ExpressionChar == '&') {
        const char op = ExpressionChar;
        if (op == '&') {
            Expect_Char_In_Pass(pass, '&');
            value = Bitwise('&', value, Evaluate_Float_Unary(pass));
            continue;
        }
        // The second character is only peeked at, because "*" and "/" also begin the two-character
        // operators and nothing may be consumed before the choice is made.
        const char second = Peek_Expression_Char();
        if (op == '*' && (second == '/' || second == '*')) {
            Read_Expression_Char();
            Expect_Char_In_Pass(pass, second);
            Report_Error(pass, msgFloatNotSupportedWith, second == '/' ? "*/" : "**");
            value = 0;
            continue;
        }
        if (op == '*') {
            Expect_Char_In_Pass(pass, '*');
            value *= Evaluate_Float_Unary(pass);
            continue;
        }
        const bool remainder = second == '/';
        if (remainder) Read_Expression_Char();
        Expect_Char_In_Pass(pass, '/');
        const long double operand = Evaluate_Float_Unary(pass);
        // By the divisor's whole value, as the run-time code divides; the
        // remainder is the one of the floating-point routines (the quotient
        // cut toward zero, the sign of the dividend).
        if (operand == 0) {
            Report_Error(pass, msgDivisionByZero, "");
            value = 0;
        } else {
            // 7.5 // 2 gives 1.5 and -7.5 // 2 gives -1.5.
            value = remainder ? std::fmod(value, operand) : value / operand;
        }
    }
    return value;
}

long double Evaluate_Float_Sum(int32_t pass)
{
    long double value = Evaluate_Float_Term(pass);
    while (Is_Sum_Operator(ExpressionChar)) {
        const char op = ExpressionChar;
        Expect_Char_In_Pass(pass, op);
        if (op == '?' || op == '@') {
            Report_Error(pass, msgFloatNotSupportedWith, op == '?' ? "Decimal Digit Extract" : "Reverse");
            // The right operand is still read, and its value dropped, so that the scan moves past
            // it.
            Evaluate_Float_Term(pass);
            value = 0;
            continue;
        }
        const long double right = Evaluate_Float_Term(pass);
        if (op == '+')
            value += right;
        else if (op == '-')
            value -= right;
        else
            value = Bitwise(op, value, right);
    }
    return value;
}

long double Evaluate_Float_Shift(int32_t pass)
{
    long double value = Evaluate_Float_Sum(pass);
    while (ExpressionChar == '<' || ExpressionChar == '>') {
        const char op = ExpressionChar;
        if (Peek_Expression_Char() != op) {
            // A single "<" or ">" is no shift and ends the expression. The comma stands in for it
            // because it matches no operator at any level.
            ExpressionChar = ',';
            break;
        }
        Read_Expression_Char();
        Expect_Char_In_Pass(pass, op);
        const int64_t count = Truncated_Number(Evaluate_Float_Sum(pass));
        // Both sides lose their fraction first: 5.9 << 2.7 is 5 << 2 = 20.
        value = static_cast<long double>(Number_Shift(Truncated_Number(value), count, op == '<'));
    }
    return value;
}

long double Evaluate_Float_Constant_Expression_In_Pass(int32_t pass)
{
    // Loads the first character, which every level expects to find in ExpressionChar.
    Read_Expression_Char();
    Skip_Expression_Blanks();
    const long double value = Evaluate_Float_Shift(pass);
    // Must follow the evaluation, since Evaluate_Float_Primary uses CurrentOperand for each
    // constant's name it resolves. Only the text is set here; the other fields keep what the last
    // operand left in them.
    CurrentOperand.AsmText = Format_Float_Value(value);
    return value;
}

long double Evaluate_Float_Constant_Expression() { return Evaluate_Float_Constant_Expression_In_Pass(3); }
