// The text that the library's number-to-text routines write, computed on
// the host: the output number items and STR$ are checked against it.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace exprtest {

struct THostNumberForm {
    const char* Word;   // as written, digits included
    unsigned Base;
    bool Signed;
    int Count;          // -1: none given
    char Prefix;        // the I forms: "#", "$" or "%"
};

// The positions that the routine for a value of `bits` bits can print (0: any).
inline unsigned Host_Most_Positions(unsigned base, unsigned bits)
{
    if (base == 2) return bits == 32 ? 32 : 16;
    if (base == 16) return bits == 32 ? 8 : 4;
    return bits == 32 ? 0 : 5;
}

// A value of `bits` bits: a signed one as its magnitude behind "-", a count
// keeping the lowest digits (filled with zeros, at most the routine's
// positions), the prefix first.
inline std::string Host_Number_Text(const THostNumberForm& m, uint32_t value, unsigned bits)
{
    const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
    value &= mask;
    const bool negative = m.Signed && ((value >> (bits - 1)) & 1u) != 0;
    uint32_t magnitude = value;
    if (negative) magnitude = (0u - (value | ~mask)) & (bits == 32 ? 0xFFFFFFFFu : 0xFFFFu);
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789ABCDEF"[magnitude % m.Base]);
        magnitude /= m.Base;
    } while (magnitude != 0);
    const unsigned count = m.Count < 0 ? 0 : static_cast<unsigned>(m.Count);
    if (count != 0) {
        const unsigned most = Host_Most_Positions(m.Base, bits);
        const unsigned positions = most != 0 && count > most ? most : count;
        if (digits.size() < positions) digits.insert(0, positions - digits.size(), '0');
        digits = digits.substr(digits.size() - positions);
    }
    std::string text;
    if (m.Prefix != 0) text += m.Prefix;
    return text + (negative ? "-" : "") + digits;
}

// The text of the float and double writers for a value (a float widened,
// which is exact) with `decimals` digits after the point, from the exact
// decimal expansion of the stored value that the C library prints: with
// decimals the digits are rounded once at the last one, half a unit away
// from zero; without, the whole part is cut. A minus sign stands in front of
// a negative value unless no decimals are asked and the whole part is 0;
// infinity is "inf" or "-inf", a NaN "nan".
inline std::string Host_Real_Text(double value, unsigned decimals)
{
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const bool negative = std::signbit(value);
    // 1100 decimals hold every double's expansion whole.
    std::vector<char> buffer(1500);
    std::snprintf(buffer.data(), buffer.size(), "%.1100f", std::fabs(value));
    std::string whole(buffer.data());
    const std::size_t point = whole.find('.');
    std::string digits = whole.substr(0, point) + whole.substr(point + 1, decimals);
    if (decimals != 0 && whole[point + 1 + decimals] >= '5') {
        std::size_t at = digits.size();
        while (at > 0 && digits[at - 1] == '9') digits[--at] = '0';
        if (at == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[at - 1];
    }
    std::string text = digits.substr(0, digits.size() - decimals);
    if (decimals != 0) text += "." + digits.substr(digits.size() - decimals);
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    return (negative && (decimals != 0 || !zero) ? "-" : "") + text;
}

}  // namespace exprtest
