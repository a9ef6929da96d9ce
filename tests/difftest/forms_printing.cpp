// Rows of reals printed: Float and Double values of every magnitude written
// by Dec and SDec with every digit count, in Str$ and in output items.
//
// The model: a minus sign for a negative value (also where the digits are
// all 0), the whole part with its own digits, and with a count of 1 to 8 a
// point and that many decimals; Dec and SDec alike, 3 decimals where the
// item gives no count. The digits are those of the stored value rounded
// once at the last printed digit, halves away from zero; with the count 0
// the value is cut toward zero and its whole part printed with its own
// digits, without a point.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tests/difftest/difftest.h"

namespace difftest {

namespace {

// The text of |v| rounded at `decimals` digits after the point, halves
// away from zero, from the value's exact decimal expansion.
std::string Rounded_Text(double v, int decimals)
{
    char exact[512];
    std::snprintf(exact, sizeof exact, "%.120f", std::fabs(v));
    std::string digits(exact);
    const size_t point = digits.find('.');
    std::string whole = digits.substr(0, point), fraction = digits.substr(point + 1);
    std::string kept = whole + fraction.substr(0, static_cast<size_t>(decimals));
    if (fraction[static_cast<size_t>(decimals)] >= '5') {
        int k = static_cast<int>(kept.size()) - 1;
        for (; k >= 0; --k) {
            if (kept[static_cast<size_t>(k)] == '9') { kept[static_cast<size_t>(k)] = '0'; continue; }
            ++kept[static_cast<size_t>(k)];
            break;
        }
        if (k < 0) kept.insert(kept.begin(), '1');
    }
    const size_t wholeDigits = kept.size() - static_cast<size_t>(decimals);
    std::string text = kept.substr(0, wholeDigits);
    if (decimals > 0) text += "." + kept.substr(wholeDigits);
    return text;
}

// Whether |v| lies halfway between two texts of `decimals` digits, or
// within a few units of its precision of that (the half unit added in the
// value's own precision decides those).
bool Is_Tie(double v, int decimals)
{
    char exact[512];
    std::snprintf(exact, sizeof exact, "%.120f", std::fabs(v));
    const std::string digits(exact);
    const std::string rest = digits.substr(digits.find('.') + 1 + static_cast<size_t>(decimals), 9);
    return rest.starts_with("5000000") || rest.starts_with("4999999");
}

// Whether the single precision holds the value finely enough beside the
// half unit of the last digit (the count 0 cuts).
bool Float_Resolves(double v, int count)
{
    if (count == 0) return true;
    const int decimals = count < 0 ? 3 : count;
    const double ulp = v == 0 ? 0 : std::ldexp(1.0, std::ilogb(v) - 23);
    return ulp * 16 <= 0.5 * std::pow(10.0, -decimals);
}

// What an item of the count (-1: none) prints for the stored value.
std::string Printed(double v, int count)
{
    if (count == 0) {
        const double cut = std::trunc(v);
        return (cut < 0 ? "-" : "") + Rounded_Text(cut, 0);
    }
    // The stored value's sign: a negative zero (the literal -0.0) prints
    // its minus as every negative value that rounds to zero does.
    return (std::signbit(v) ? "-" : "") + Rounded_Text(v, count < 0 ? 3 : count);
}

// A value of a magnitude from tiny to the top of the range asked, with a
// random number of significant digits; a Float holds it rounded.
double Some_Magnitude(TProgram& p, double top, bool flt)
{
    double v;
    switch (p.Int(0, 4)) {
    case 0: v = static_cast<double>(p.Int(0, 1000)) / p.Pick(std::vector<double>{1, 2, 4, 8, 10, 100, 1000}); break;
    case 1: v = std::pow(10.0, static_cast<double>(p.Int(-40, 0))) * static_cast<double>(p.Int(1, 99999)); break;
    case 2: v = static_cast<double>(p.Int(0, 99999999)) / std::pow(10.0, static_cast<double>(p.Int(0, 9))); break;
    case 3: v = std::ldexp(static_cast<double>(p.Int(1, 1 << 20)), static_cast<int>(p.Int(-30, 10))); break;
    default: v = static_cast<double>(p.Int(0, 1000000)) + static_cast<double>(p.Int(0, 20)) / 20; break;
    }
    if (v >= top) v = std::fmod(v, top);
    if (p.Chance(35)) v = -v;
    if (flt) v = static_cast<double>(static_cast<float>(v));
    return v;
}

// A Float whose rounding the single precision keeps: a multiple of 1/64
// below 2^16, printed with up to 4 decimals.
double Float_Value(TProgram& p)
{
    double v = static_cast<double>(p.Int(0, 65535 * 64)) / 64;
    if (p.Chance(30)) v = static_cast<double>(p.Int(0, 64 * 10)) / 64;
    if (p.Chance(10)) v = std::ldexp(static_cast<double>(p.Int(1, 255)), static_cast<int>(p.Int(-60, -8)));
    return p.Chance(35) ? -v : v;
}

// The value in a Float or Double variable, printed by an item: into a
// String by Str$ or by the program's output routine.
void Print_Value(TProgram& p, TKind kind, double v, int count, bool held = false)
{
    const std::string r = p.Dim(kind);
    char literal[128];
    // The literal: enough digits to give the value; a tiny one written
    // with an exponent is refused, so it is made by a division.
    const bool tiny = v != 0 && std::fabs(v) < 1e-6;
    if (tiny) {
        const int shift = static_cast<int>(std::ceil(-std::log10(std::fabs(v))));
        std::snprintf(literal, sizeof literal, "%.*f", 17, v * std::pow(10.0, shift));
        const std::string scale = p.Dim(kind);
        // v = m / 10^shift: computed in the variable's precision.
        double m = std::strtod(literal, nullptr);
        double d = std::pow(10.0, shift);
        if (kind == TKind::Float) {
            m = static_cast<double>(static_cast<float>(m));
            d = static_cast<double>(static_cast<float>(d));
            v = static_cast<double>(static_cast<float>(m) / static_cast<float>(d));
        } else {
            v = m / d;
        }
        if (!std::isfinite(d) || d > 1e38) return;
        char dl[128];
        std::snprintf(dl, sizeof dl, "%.1f", d);
        std::snprintf(literal, sizeof literal, "%.15f", m);
        p.Line(scale + " = " + dl);
        p.Line(r + " = " + literal);
        p.Line(r + " = " + r + " / " + scale);
    } else {
        const int magnitude = v == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(v))));
        std::snprintf(literal, sizeof literal, "%.*f", std::max(1, 16 - magnitude), v);
        std::string text = literal;
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text += '0';
        p.Line(r + " = " + text);
        // The variable holds the literal read in its precision.
        v = kind == TKind::Float ? static_cast<double>(static_cast<float>(std::strtod(text.c_str(), nullptr)))
                                 : std::strtod(text.c_str(), nullptr);
    }
    const std::string modifier = std::string(p.Chance(50) ? "Dec" : "SDec") + (count < 0 ? "" : std::to_string(count));
    const std::string printed = Printed(v, count);
    // A held row writes no output item: the buffer's check holds the text
    // of every row.
    if (held || p.Chance(50)) {
        const std::string s = p.Dim_Text(80);
        p.Line(s + " = Str$(" + modifier + " " + r + ")");
        p.Check(s, TKind::Text, Value_Text_Of_Text(printed), s + " = Str$(" + modifier + " " + literal + ")");
        return;
    }
    Declare_Output_Buffer(p);
    if (p.Output.size() > 600) return;
    p.Line("OutReserve1 " + modifier + " " + r + ", \"|\"");
    p.Output += printed + "|";
    p.Check("QoBuf", TKind::Text, Value_Text_Of_Text(p.Output), "output");
    for (size_t c = 0; c + 1 < p.Checks.size(); ++c)
        if (p.Checks[c].Symbol == "QoBuf") p.Checks.erase(p.Checks.begin() + static_cast<long>(c--));
}

int Count(TProgram& p, int most) { return p.Chance(15) ? -1 : static_cast<int>(p.Int(0, most)); }

}  // namespace

// Doubles below 2^31 at every digit count; Floats that the single
// precision rounds alike, up to 4 decimals.
void Form_Real_Printing(TProgram& p)
{
    if (p.Chance(50)) {
        const int count = Count(p, 8);
        double v = Some_Magnitude(p, 2147483648.0, false);
        // A negative value above -1 with the count 0 prints "-0" (the
        // count-0 conversion into an integer would print "0"): left out.
        while ((count != 0 && Is_Tie(v, count < 0 ? 3 : count)) || (count == 0 && v < 0 && v > -1))
            v = Some_Magnitude(p, 2147483648.0, false);
        return Print_Value(p, TKind::Double, v, count);
    }
    const int count = Count(p, 4);
    double v = Float_Value(p);
    while (!Float_Resolves(v, count) || (count != 0 && Is_Tie(v, count < 0 ? 3 : count)) || (count == 0 && v < 0 && v > -1))
        v = Float_Value(p);
    Print_Value(p, TKind::Float, v, count);
}

// Floats and Doubles halfway between two texts of the count (or within a
// few units of their precision of it).
void Form_Real_Printing_Ties(TProgram& p)
{
    const int count = static_cast<int>(p.Int(1, 6));
    const TKind kind = p.Chance(50) ? TKind::Float : TKind::Double;
    double v = (static_cast<double>(p.Int(0, kind == TKind::Float ? 1000 : 100000)) + 0.5) / std::pow(10.0, count) * (p.Chance(30) ? -1 : 1);
    if (kind == TKind::Float) v = static_cast<double>(static_cast<float>(v));
    if (!Is_Tie(v, count) || (kind == TKind::Float && !Float_Resolves(v, count))) return Form_Real_Printing(p);
    Print_Value(p, kind, v, count, true);
}

// Reals of 2^31 and more (to 1e38), negative too.
void Form_Real_Printing_Beyond_Dword(TProgram& p)
{
    const TKind kind = p.Chance(50) ? TKind::Double : TKind::Float;
    double v = std::ldexp(1.0 + static_cast<double>(p.Int(0, 1023)) / 1024, static_cast<int>(p.Int(31, 125)));
    if (p.Chance(30)) v = -v;
    if (kind == TKind::Float) v = static_cast<double>(static_cast<float>(v));
    Print_Value(p, kind, v, Count(p, 8), true);
}

// Floats of every magnitude below 2^31 at every digit count.
void Form_Real_Printing_Float_Rounding(TProgram& p)
{
    Print_Value(p, TKind::Float, Some_Magnitude(p, 2147483648.0, true), Count(p, 8), true);
}

}  // namespace difftest
