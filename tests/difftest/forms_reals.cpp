// Rows of the real functions and of reals stored beyond an integer's range.
//
// The model of a real function:
// - of a constant (an integer or real literal, with "-" or "~"), the
//   functions of one argument are folded: the host's function in double
//   precision, rounded to a Float by the Float functions, stored as the
//   destination's loader reads all its digits; into an integer the value
//   cut toward zero;
// - of anything else, and Pow, Atan2, FRound and DRound always, the runtime
//   routine gives the exact value of the argument it is given within a few
//   units in the last place of its precision (and the argument's own
//   condition where the routine reduces it: the trigonometric functions,
//   Exp and Pow); outside a function's domain NaN, at a pole or beyond the
//   range the infinity or 0 that the exact value tends to;
// - an argument of more than one operand with only integer operands is
//   computed as a Dword, one with a real operand as a real of the
//   function's precision;
// - FRound and DRound round halves away from zero; Floor and Ceil are exact.
//
// A real stored into an integer: cut toward zero; into a signed integer
// saturated at the 32-bit signed range (a NaN at its top), into an
// unsigned one 0 below zero; then the destination keeps the low bits of the
// 32-bit value.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/difftest/difftest.h"

namespace difftest {

namespace {

const std::vector<TKind> IntegerKinds = {TKind::Byte, TKind::SByte, TKind::Word, TKind::SWord, TKind::Dword, TKind::SDword};

int64_t Low_Bits(int64_t v, TKind k)
{
    const TTypeInfo& i = Info(k);
    const int bits = i.Bytes * 8;
    const uint64_t u = static_cast<uint64_t>(v) & ((uint64_t{1} << bits) - 1);
    if (i.Signed && (u >> (bits - 1)) & 1) return static_cast<int64_t>(u) - (int64_t{1} << bits);
    return static_cast<int64_t>(u);
}

int64_t Lowest(TKind k) { const TTypeInfo& i = Info(k); return i.Signed ? -(int64_t{1} << (i.Bytes * 8 - 1)) : 0; }
int64_t Highest(TKind k) { const TTypeInfo& i = Info(k); return (int64_t{1} << (i.Bytes * 8 - (i.Signed ? 1 : 0))) - 1; }

// A literal of a real that the text gives exactly.
std::string Literal(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10f", v);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s += '0';
    return s;
}

// One unit in the last place of a value of the precision.
double Ulp(double v, bool dbl)
{
    const int digits = dbl ? 52 : 23;
    const int lowest = dbl ? -1074 : -149;
    if (v == 0 || !std::isfinite(v)) return std::ldexp(1.0, lowest);
    return std::ldexp(1.0, std::max(std::ilogb(v) - digits, lowest));
}

// The functions: name, arguments, folded, the exact value, and the size of
// the argument's condition (|x f'(x)|, the error a reduction of the
// argument adds in units of its precision).
struct TRealFunction {
    const char* Name;
    int Arguments;
    bool Folds;
    long double (*Exact)(long double x, long double y);
    long double (*Condition)(long double x, long double y);
};

long double No_Condition(long double, long double) { return 0; }

const TRealFunction RealFunctions[] = {
    {"Sqr", 1, true, [](long double x, long double) { return sqrtl(x); }, No_Condition},
    {"Sin", 1, true, [](long double x, long double) { return sinl(x); }, [](long double x, long double) { return fabsl(x * cosl(x)) + fabsl(x); }},
    {"Cos", 1, true, [](long double x, long double) { return cosl(x); }, [](long double x, long double) { return fabsl(x * sinl(x)) + fabsl(x); }},
    {"Tan", 1, true, [](long double x, long double) { return tanl(x); },
     [](long double x, long double) { return fabsl(x) * (1 + tanl(x) * tanl(x)) + fabsl(x); }},
    {"ASin", 1, true, [](long double x, long double) { return asinl(x); }, No_Condition},
    {"ACos", 1, true, [](long double x, long double) { return acosl(x); }, No_Condition},
    {"ATan", 1, true, [](long double x, long double) { return atanl(x); }, No_Condition},
    {"Log", 1, true, [](long double x, long double) { return logl(x); }, [](long double, long double) { return 1.0L; }},
    {"Log10", 1, true, [](long double x, long double) { return log10l(x); }, [](long double, long double) { return 1.0L; }},
    {"Exp", 1, true, [](long double x, long double) { return expl(x); }, [](long double x, long double) { return fabsl(x * expl(x)); }},
    {"Floor", 1, true, [](long double x, long double) { return floorl(x); }, No_Condition},
    {"Ceil", 1, true, [](long double x, long double) { return ceill(x); }, No_Condition},
    {"FRound", 1, false, [](long double x, long double) { return roundl(x); }, No_Condition},
    {"Pow", 2, false, [](long double x, long double y) { return powl(x, y); },
     [](long double x, long double y) { return fabsl(powl(x, y) * y * logl(fabsl(x))) + fabsl(powl(x, y)); }},
    {"Atan2", 2, false, [](long double y, long double x) { return atan2l(y, x); }, [](long double, long double) { return 1.0L; }},
};

// The host's double function of a fold (the functions of one argument).
double Host_Double(const std::string& name, double x)
{
    if (name == "Sqr") return std::sqrt(x);
    if (name == "Sin") return std::sin(x);
    if (name == "Cos") return std::cos(x);
    if (name == "Tan") return std::tan(x);
    if (name == "ASin") return std::asin(x);
    if (name == "ACos") return std::acos(x);
    if (name == "ATan") return std::atan(x);
    if (name == "Log") return std::log(x);
    if (name == "Log10") return std::log10(x);
    if (name == "Exp") return std::exp(x);
    if (name == "Floor") return std::floor(x);
    return std::ceil(x);
}

// The keyword: the Double forms put a D in front (FRound's twin is DRound).
std::string Keyword(const TRealFunction& f, bool dbl)
{
    if (!dbl) return f.Name;
    if (std::strcmp(f.Name, "FRound") == 0) return "DRound";
    return std::string("D") + f.Name;
}

// A value of the function's domain that a Float holds exactly (a multiple
// of 1/64 or a whole number): the first argument, and the second of Pow
// and Atan2.
std::pair<double, double> Domain_Value(TProgram& p, const TRealFunction& f, bool dbl)
{
    auto fraction = [&](double low, double high) { return static_cast<double>(p.Int(static_cast<int64_t>(low * 64), static_cast<int64_t>(high * 64))) / 64; };
    const std::string n = f.Name;
    if (n == "Sqr") return {p.Chance(30) ? static_cast<double>(p.Int(0, 1000000)) : fraction(0, 2000), 0};
    if (n == "Sin" || n == "Cos") return {p.Chance(70) ? fraction(-7, 7) : fraction(-100, 100), 0};
    if (n == "Tan") {
        for (;;) {
            const double x = p.Chance(70) ? fraction(-1.5, 1.5) : fraction(-100, 100);
            if (std::fabs(std::cos(x)) > 0.05) return {x, 0};
        }
    }
    if (n == "ASin" || n == "ACos") return {fraction(-1, 1), 0};
    if (n == "ATan") return {p.Chance(70) ? fraction(-10, 10) : fraction(-5000, 5000), 0};
    if (n == "Log" || n == "Log10") {
        const double x = p.Chance(50) ? fraction(0.015625, 100) : static_cast<double>(p.Int(1, 10000000));
        return {x, 0};
    }
    if (n == "Exp") return {dbl ? fraction(-700, 700) : fraction(-85, 85), 0};
    if (n == "Floor" || n == "Ceil" || n == "FRound") {
        if (p.Chance(30)) return {static_cast<double>(p.Int(-200, 200)) + 0.5, 0};
        return {p.Chance(50) ? fraction(-100, 100) : fraction(-60000, 60000), 0};
    }
    if (n == "Pow") {
        if (p.Chance(25)) return {static_cast<double>(p.Int(-12, 12)), static_cast<double>(p.Int(-6, 9))};   // whole: a negative base too
        return {fraction(0.015625, 30), fraction(-8, 8)};
    }
    // Atan2 (y, x): not both 0.
    for (;;) {
        const double y = fraction(-100, 100), x = p.Chance(20) ? 0 : fraction(-100, 100);
        if (y != 0 || x != 0) return {y, x};
    }
}

// The band of a runtime routine's result (in the function's precision).
std::pair<double, double> Routine_Band(const TRealFunction& f, bool dbl, double x, double y)
{
    const long double exact = f.Exact(x, y);
    if (std::isnan(exact)) return {NAN, NAN};
    const double rounded = dbl ? static_cast<double>(exact) : static_cast<double>(static_cast<float>(exact));
    if (std::isinf(rounded)) return {rounded, rounded};
    const std::string n = f.Name;
    if (n == "Floor" || n == "Ceil" || n == "FRound") return {rounded, rounded};
    const double eps = dbl ? DBL_EPSILON : FLT_EPSILON;
    const long double condition = f.Condition(x, y);
    const double tolerance = 4 * Ulp(rounded, dbl) + (std::isnan(condition) ? 0 : 2 * eps * static_cast<double>(condition));
    return {static_cast<double>(exact - tolerance), static_cast<double>(exact + tolerance)};
}

// A real stored into an integer of kind k by the runtime conversion.
int64_t Real_Into_Integer(double v, TKind k)
{
    if (Info(k).Signed) {
        int64_t w;
        if (std::isnan(v) || v >= 2147483648.0) w = 2147483647;
        else if (v <= -2147483648.0) w = -2147483648LL;
        else w = static_cast<int64_t>(std::trunc(v));
        return Low_Bits(w, k);
    }
    if (std::isnan(v) || v >= 4294967296.0) return Low_Bits(4294967295LL, k);
    if (v <= 0) return 0;
    return Low_Bits(static_cast<int64_t>(std::trunc(v)), k);
}

bool Real_Kind(TKind k) { return k == TKind::Float || k == TKind::Double; }

// The text of a real check: exact, or a band.
std::string Real_Check(double low, double high, TKind kind)
{
    if (low == high || (std::isnan(low) && std::isnan(high))) {
        if (std::isnan(low)) return Band_Text(low, high);
        return Value_Text_Of_Real(kind == TKind::Float ? static_cast<double>(static_cast<float>(low)) : low, kind);
    }
    if (kind == TKind::Float) {
        low = std::nextafter(static_cast<double>(static_cast<float>(low)), -INFINITY);
        high = std::nextafter(static_cast<double>(static_cast<float>(high)), INFINITY);
    }
    return Band_Text(low, high);
}

// An argument of the run time: the value in a variable of a kind that
// holds it (a real, or an integer where the value is whole), a negated
// variable, an element of a Float array, a procedure's result, or an
// expression of a variable and a constant. Gives the text and the value
// the routine is given.
std::pair<std::string, double> Runtime_Argument(TProgram& p, double x, bool dbl, bool top)
{
    const bool whole = x == std::trunc(x) && std::fabs(x) < 2e9;
    std::vector<TKind> kinds = {TKind::Float, TKind::Double};
    if (whole)
        for (const TKind k : IntegerKinds)
            if (x >= static_cast<double>(Lowest(k)) && x <= static_cast<double>(Highest(k))) kinds.push_back(k);
    const TKind k = p.Pick(kinds);
    auto value = [&](double v) { return Real_Kind(k) ? Literal(v) : std::to_string(static_cast<int64_t>(v)); };
    switch (p.Int(0, 5)) {
    case 0: {   // negated
        if (!Info(k).Signed) break;
        const std::string v = p.Dim(k);
        p.Line(v + " = " + value(-x));
        return {"-" + v, x};
    }
    case 1: {   // an element of a Float array
        const std::string a = p.Dim_Array(TKind::Float, 3);
        const int at = static_cast<int>(p.Int(0, 2));
        p.Line(a + "[" + std::to_string(at) + "] = " + Literal(x));
        return {a + "[" + std::to_string(at) + "]", x};
    }
    case 2: {   // a procedure's result (a whole line's argument only)
        if (!top) break;
        const std::string f = p.Name("Qp"), v = p.Dim(k);
        p.Proc_Line("Proc " + f + "(Xa As " + Info(k).Name + "), " + Info(k).Name);
        p.Proc_Line("  Result = Xa");
        p.Proc_Line("EndProc");
        p.Line(v + " = " + value(x));
        return {f + "(" + v + ")", x};
    }
    case 3: {   // an expression: a real variable and a constant, in the function's precision
        const double part = static_cast<double>(p.Int(1, 9));
        const TKind real = dbl ? TKind::Double : TKind::Float;
        const std::string v = p.Dim(real);
        p.Line(v + " = " + Literal(x - part));
        const double sum = dbl ? (x - part) + part : static_cast<double>(static_cast<float>(x - part) + static_cast<float>(part));
        if (sum != x) break;
        return {v + " + " + std::to_string(static_cast<int64_t>(part)), x};
    }
    default: break;
    }
    const std::string v = p.Dim(k);
    p.Line(v + " = " + value(x));
    return {v, x};
}

// A literal argument of a fold: a real or integer literal, "-" before it,
// or "~" before a whole one (-x - 1 as an integer). Gives the text and the
// value; empty where the value has no such literal.
std::pair<std::string, double> Fold_Argument(TProgram& p, double x)
{
    const bool whole = x == std::trunc(x);
    if (whole && p.Chance(30)) {
        // ~n is -n - 1: n = -x - 1.
        const int64_t n = -static_cast<int64_t>(x) - 1;
        if (n >= 0) return {"~" + std::to_string(n), x};
    }
    const bool minus = x < 0 || (x == 0 && p.Chance(20));
    const double magnitude = std::fabs(x);
    const std::string text = whole && p.Chance(60) ? std::to_string(static_cast<int64_t>(magnitude)) : Literal(magnitude);
    return {(minus ? "-" : "") + text, x};
}

// The destination of a result: a Float, a Double, or an integer where the
// band cuts to one value inside its range (then that value, else "").
struct TDestination {
    TKind Kind;
    std::string Expected;
};

TDestination Destination(TProgram& p, double low, double high, bool dbl)
{
    if (p.Chance(25) && std::isfinite(low) && std::isfinite(high) && std::trunc(low) == std::trunc(high)) {
        const int64_t cut = static_cast<int64_t>(std::trunc(low));
        std::vector<TKind> fits;
        for (const TKind k : IntegerKinds)
            if (cut >= Lowest(k) && cut <= Highest(k)) fits.push_back(k);
        if (!fits.empty()) {
            const TKind k = p.Pick(fits);
            return {k, std::to_string(cut)};
        }
    }
    const TKind k = p.Chance(80) ? (dbl ? TKind::Double : TKind::Float) : (dbl ? TKind::Float : TKind::Double);
    return {k, Real_Check(low, high, k)};
}

// One call of a function at run time: the argument in a variable (or an
// operand of another form), the result stored alone or as the left side of
// a sum with a small constant.
void Runtime_Call(TProgram& p, const TRealFunction& f, bool dbl, double x, double y)
{
    const bool sum = p.Chance(25);
    const auto [a, ax] = Runtime_Argument(p, x, dbl, !sum);
    std::string b;
    if (f.Arguments == 2) b = Runtime_Argument(p, y, dbl, !sum).first;
    auto [low, high] = Routine_Band(f, dbl, ax, y);
    const std::string call = Keyword(f, dbl) + "(" + a + (b.empty() ? "" : ", " + b) + ")";
    if (sum) {
        // Into a temporary of the function's precision, then the sum in it.
        const int64_t c = p.Int(1, 9);
        const TKind kind = dbl ? TKind::Double : TKind::Float;
        if (!std::isfinite(low) || std::isnan(low)) return;
        low = static_cast<double>(low + c);
        high = static_cast<double>(high + c);
        const double slack = Ulp(std::max(std::fabs(low), std::fabs(high)), dbl);
        const std::string v = p.Dim(kind);
        p.Line(v + " = " + call + " + " + std::to_string(c));
        p.Check(v, kind, Real_Check(low - slack, high + slack, kind), v + " = " + call + " + " + std::to_string(c));
        return;
    }
    // A Double result stored into a Float is rounded once more.
    TDestination d = Destination(p, low, high, dbl);
    if (d.Kind == TKind::Float && dbl && std::isfinite(low)) {
        const double slack = Ulp(std::max(std::fabs(low), std::fabs(high)), false);
        d.Expected = Real_Check(low - slack, high + slack, TKind::Float);
    }
    const std::string v = p.Dim(d.Kind);
    p.Line(v + " = " + call);
    p.Check(v, d.Kind, d.Expected, v + " = " + call);
}

// One fold: the function of a literal, into a real or an integer.
void Folded_Call(TProgram& p, const TRealFunction& f, bool dbl, double x, bool floatIntoDouble = false)
{
    const auto [a, ax] = Fold_Argument(p, x);
    const double host = Host_Double(f.Name, ax);
    const double real = dbl ? host : static_cast<double>(static_cast<float>(host));
    const std::string call = Keyword(f, dbl) + "(" + a + ")";
    // A Double beyond a Float's range into a Float has the held row of the
    // folds outside the domain.
    // A Float function folded into a Double has a row of its own.
    std::vector<TKind> kinds;
    if (dbl || floatIntoDouble) kinds.push_back(TKind::Double);
    if (std::isfinite(static_cast<float>(real))) kinds.push_back(TKind::Float);
    const double cut = std::trunc(real);
    if (floatIntoDouble) kinds = {TKind::Double};
    else if (std::isfinite(real) && std::fabs(cut) < 2147483648.0)
        for (const TKind k : IntegerKinds)
            if (cut >= static_cast<double>(Lowest(k)) && cut <= static_cast<double>(Highest(k))) kinds.push_back(k);
    if (kinds.empty()) return;
    const TKind k = p.Pick(kinds);
    std::string expected;
    if (k == TKind::Float) expected = Value_Text_Of_Real(static_cast<double>(static_cast<float>(real)), k);
    else if (k == TKind::Double) expected = Value_Text_Of_Real(real, k);
    else expected = std::to_string(static_cast<int64_t>(cut));
    const std::string v = p.Dim(k);
    p.Line(v + " = " + call);
    p.Check(v, k, expected, v + " = " + call);
}

}  // namespace

std::string Band_Text(double low, double high)
{
    if (std::isnan(low) || std::isnan(high)) return "~nan";
    char text[96];
    std::snprintf(text, sizeof text, "~%.17g %.17g", low, high);
    return text;
}

bool Matches(const TCheck& check, const std::string& got)
{
    if (got == check.Expected) return true;
    if (check.Expected.empty() || check.Expected[0] != '~') return false;
    char* end = nullptr;
    const double value = std::strtod(got.c_str(), &end);
    if (end == got.c_str()) return false;
    if (check.Expected == "~nan") return std::isnan(value);
    const char* text = check.Expected.c_str() + 1;
    const double low = std::strtod(text, &end);
    const double high = std::strtod(end, nullptr);
    return value >= low && value <= high;
}

// A real function of each precision, of variables and other operands at
// run time and of constants folded, both against the host's value.
void Form_Real_Functions(TProgram& p)
{
    const TRealFunction& f = RealFunctions[static_cast<size_t>(p.Int(0, static_cast<int64_t>(std::size(RealFunctions)) - 1))];
    const bool dbl = p.Chance(45);
    auto [x, y] = Domain_Value(p, f, dbl);
    const bool special = p.Chance(10);
    if (special) {
        // At run time outside the domain, at a pole, beyond the range.
        const std::string n = f.Name;
        if (n == "Sqr" || n == "Log" || n == "Log10") x = p.Pick(std::vector<double>{0, -1, -2.5, -1000});
        if (n == "ASin" || n == "ACos") x = p.Pick(std::vector<double>{1.5, -1.25, 1, -1, 0});
        if (n == "Exp") x = p.Pick(std::vector<double>{dbl ? 720.0 : 100.0, dbl ? -800.0 : -120.0});
    }
    Runtime_Call(p, f, dbl, x, y);
    // A fold outside the domain has the held row of its own.
    if (f.Folds && !special) Folded_Call(p, f, dbl, x);
    else if (p.Chance(50)) Runtime_Call(p, f, dbl, x, y);
}

// A Float function of a constant folded into a Double: the Float's value,
// as the run time gives it.
void Form_Real_Float_Fold_Into_Double(TProgram& p)
{
    const TRealFunction* f = nullptr;
    while (!f || !f->Folds) f = &RealFunctions[static_cast<size_t>(p.Int(0, static_cast<int64_t>(std::size(RealFunctions)) - 1))];
    Folded_Call(p, *f, false, Domain_Value(p, *f, false).first, true);
}

// The functions of integer constants of 2^32 and more, folded (a
// constant's value is its value).
void Form_Real_Folds_Big_Constants(TProgram& p)
{
    static const char* const names[] = {"Sqr", "Log", "Log10", "Floor", "Ceil", "ATan"};
    const TRealFunction* f = nullptr;
    const std::string name = names[p.Int(0, 5)];
    for (const TRealFunction& g : RealFunctions)
        if (name == g.Name) f = &g;
    const bool dbl = p.Chance(50);
    const double x = static_cast<double>(p.Int(int64_t{1} << 32, int64_t{1} << 40));
    const double host = Host_Double(f->Name, x);
    const double real = dbl ? host : static_cast<double>(static_cast<float>(host));
    const TKind k = p.Chance(50) ? TKind::Float : TKind::Double;
    const std::string call = Keyword(*f, dbl) + "(" + std::to_string(static_cast<int64_t>(x)) + ")";
    const std::string v = p.Dim(k);
    p.Line(v + " = " + call);
    const double stored = k == TKind::Float ? static_cast<double>(static_cast<float>(real)) : real;
    p.Check(v, k, Value_Text_Of_Real(stored, k), v + " = " + call);
}

// The functions of constants outside their domain, folded: what the
// routine gives at run time (NaN, an infinity, 0).
void Form_Real_Folds_Outside_Domain(TProgram& p)
{
    struct TCase { const char* Name; double X; };
    static const TCase cases[] = {{"Sqr", -1}, {"Sqr", -2.5}, {"Log", 0}, {"Log", -1}, {"Log10", 0}, {"Log10", -3.5}, {"Exp", 100}, {"Exp", 800}, {"Exp", -800}, {"Exp", 347}};
    const TCase c = cases[p.Int(0, static_cast<int64_t>(std::size(cases)) - 1)];
    const bool dbl = p.Chance(50);
    if (!dbl && std::fabs(c.X) > 700) return;
    // DExp(347) into a Float: beyond its range.
    const bool intoFloat = dbl && c.X == 347;
    const TRealFunction* f = nullptr;
    for (const TRealFunction& g : RealFunctions)
        if (std::string(c.Name) == g.Name) f = &g;
    const double host = Host_Double(c.Name, c.X);
    const TKind k = dbl && !intoFloat ? TKind::Double : TKind::Float;
    const double real = k == TKind::Double ? host : static_cast<double>(static_cast<float>(host));
    const std::string call = Keyword(*f, dbl) + "(" + (c.X < 0 ? "-" : "") + Literal(std::fabs(c.X)) + ")";
    const std::string v = p.Dim(k);
    p.Line(v + " = " + call);
    p.Check(v, k, std::isnan(real) ? Band_Text(real, real) : Value_Text_Of_Real(real, k), v + " = " + call);
}

// A real beyond an integer type's range stored into it: from a variable,
// an expression and a real function; signed saturated, unsigned 0 below
// zero (the top of the unsigned types has a row of its own).
void Real_Beyond(TProgram& p, bool unsignedTop)
{
    const TKind k = p.Pick(IntegerKinds);
    const TKind from = p.Chance(50) ? TKind::Float : TKind::Double;
    double v = 0;
    std::string text;
    for (int attempt = 0; attempt < 50; ++attempt) {
        switch (p.Int(0, 4)) {
        case 0: v = static_cast<double>(Highest(k)) + static_cast<double>(p.Int(1, 1000)) + 0.5; break;
        case 1: v = static_cast<double>(Lowest(k)) - static_cast<double>(p.Int(1, 1000)) - 0.25; break;
        case 2: v = std::ldexp(static_cast<double>(p.Int(1, 255)), static_cast<int>(p.Int(8, 60))); break;
        case 3: v = -std::ldexp(static_cast<double>(p.Int(1, 255)), static_cast<int>(p.Int(8, 60))); break;
        default: v = static_cast<double>(p.Pick(std::vector<int64_t>{Highest(k), Lowest(k), 0})) + p.Pick(std::vector<double>{0.75, -0.75}); break;
        }
        if (from == TKind::Float) v = static_cast<double>(static_cast<float>(v));
        const bool top = !Info(k).Signed && v >= 4294967296.0;
        if (top == unsignedTop) break;
    }
    if (!Info(k).Signed && v >= 4294967296.0 && !unsignedTop) return;
    if ((Info(k).Signed || v < 4294967296.0) && unsignedTop) return;
    const std::string r = p.Dim(from), d = p.Dim(k);
    char literal[64];
    std::snprintf(literal, sizeof literal, "%.1f", v);
    p.Line(r + " = " + std::string(literal));
    switch (p.Int(0, 2)) {
    case 0: text = r; break;
    case 1: text = r + " * 1"; break;
    default: text = std::string(from == TKind::Double ? "DFloor" : "Floor") + "(" + r + ")"; v = std::floor(v); break;
    }
    p.Line(d + " = " + text);
    p.Check(d, k, std::to_string(Real_Into_Integer(v, k)), d + " = " + text + " (" + literal + ")");
}

void Form_Real_Beyond_Integer(TProgram& p) { Real_Beyond(p, false); }
void Form_Real_Beyond_Unsigned_Top(TProgram& p) { Real_Beyond(p, true); }

}  // namespace difftest
