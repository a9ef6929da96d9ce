// The interrupt row: a program with an interrupt handler (Isr on a vector)
// whose body computes as main does, with the same runtime routines and
// temporaries (integer products, divisions and remainders, Float and Double
// arithmetic and functions, Strings, Select, For), calling procedures and
// Gosub routines of its own. The handler's work is made by other rows of the
// table (and by the real functions below), so its values come from the same
// model as main's; each of its values is set by the handler alone, so one run
// of the handler leaves the model's value whenever it runs.
//
// The runner runs such a program with the handler's interrupt at its END
// and again with the interrupt before instructions of main (see
// difftest_main.cpp): every value must be the model's each time.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/difftest/difftest.h"

namespace difftest {

namespace {

void Form_Scaled_Real_Functions(TProgram& p);

// A row of the table by its name, or the real functions below.
void Make_Row(TProgram& p, const char* name)
{
    if (std::strcmp(name, "scaled-real-functions") == 0) return Form_Scaled_Real_Functions(p);
    for (const TForm& f : Forms())
        if (std::strcmp(f.Name, name) == 0) return f.Make(p);
}

// The rows whose work a handler or a Gosub routine does: each sets its own
// operands before it uses them, and none writes what another row reads
// (the output items share one buffer, the far rows the placing of main's
// variables).
const std::vector<const char*> SharedRows = {
    "integer-variable", "integer-variable", "mixed-variable", "mixed-variable", "element", "if-condition",
    "for-next", "while-until", "select-case", "gosub-on-goto", "procedure-byref", "strings", "str-val",
    "typed-procedure", "product-parts-digit-reverse", "scaled-real-functions", "scaled-real-functions",
    "scaled-real-functions",
};

std::string Literal(double v)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.6g", v);
    std::string s = text;
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// A real function of a Float or Double variable, scaled and cut into an
// SDword: V = Sqr(F) * S. The functions are no more exact than their last
// bits, so the argument is taken again until the scaled value lies well
// inside a unit (a fraction from 0.15 to 0.85); then the cut is the exact
// value's. Floor, Ceil, FRound and FAbs are exact and go into a real of
// their own kind.
void Form_Scaled_Real_Functions(TProgram& p)
{
    struct TFunction {
        const char* Name;
        double Low, High;     // the argument's range
        bool Exact;
        double (*Of)(double, double);
    };
    static const std::vector<TFunction> functions = {
        {"Sqr", 0, 900, false, [](double x, double) { return std::sqrt(x); }},
        {"Sin", -3, 3, false, [](double x, double) { return std::sin(x); }},
        {"Cos", -3, 3, false, [](double x, double) { return std::cos(x); }},
        {"Tan", -1.2, 1.2, false, [](double x, double) { return std::tan(x); }},
        {"ASin", -0.95, 0.95, false, [](double x, double) { return std::asin(x); }},
        {"ACos", -0.95, 0.95, false, [](double x, double) { return std::acos(x); }},
        {"ATan", -10, 10, false, [](double x, double) { return std::atan(x); }},
        {"ATan2", -10, 10, false, [](double x, double y) { return std::atan2(x, y); }},
        {"Exp", -5, 5, false, [](double x, double) { return std::exp(x); }},
        {"Log", 0.125, 900, false, [](double x, double) { return std::log(x); }},
        {"Log10", 0.125, 900, false, [](double x, double) { return std::log10(x); }},
        {"Pow", 0.5, 8, false, [](double x, double y) { return std::pow(x, y); }},
        {"Floor", -300, 300, true, [](double x, double) { return std::floor(x); }},
        {"Ceil", -300, 300, true, [](double x, double) { return std::ceil(x); }},
        {"FRound", -300, 300, true, [](double x, double) { return std::round(x); }},
        {"FAbs", -300, 300, true, [](double x, double) { return std::fabs(x); }},
    };
    const TFunction& f = p.Pick(functions);
    const bool dbl = p.Chance(40);
    const TKind kind = dbl ? TKind::Double : TKind::Float;
    // Double forms carry a D in front (FRound and FAbs have none: Floor and
    // Ceil stand for them there).
    std::string name = f.Name;
    if (dbl && (name == "FRound" || name == "FAbs")) return Form_Scaled_Real_Functions(p);
    if (dbl) name = "D" + name;
    const bool two = name.ends_with("Pow") || name.ends_with("ATan2");
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Arguments of eighths: exact in a Float; no half for FRound.
        const double x = static_cast<double>(p.Int(static_cast<int64_t>(std::ceil(f.Low * 8)), static_cast<int64_t>(std::floor(f.High * 8)))) / 8;
        const double y = name.ends_with("Pow") ? static_cast<double>(p.Int(-16, 24)) / 8 : static_cast<double>(p.Int(-80, 80)) / 8;
        if (name == "FRound" && x - std::floor(x) == 0.5) continue;
        if (name.ends_with("ATan2") && x == 0 && y == 0) continue;
        const double v = f.Of(x, y);
        const std::string a = p.Dim(kind, "Qf"), b = two ? p.Dim(kind, "Qf") : "";
        p.Line(a + " = " + Literal(x));
        if (two) p.Line(b + " = " + Literal(y));
        const std::string call = name + "(" + a + (two ? ", " + b : "") + ")";
        if (f.Exact) {
            const std::string r = p.Dim(kind);
            p.Line(r + " = " + call);
            p.Check(r, kind, Value_Text_Of_Real(v, kind));
            return;
        }
        const double scale = std::fabs(v) < 4 ? 1000 : std::fabs(v) < 40 ? 100 : 10;
        const double scaled = v * scale, part = std::fabs(scaled) - std::floor(std::fabs(scaled));
        if (part < 0.15 || part > 0.85) {
            p.Body.resize(p.Body.size() - (two ? 2 : 1));
            p.BodyForm.resize(p.Body.size());
            continue;
        }
        const std::string s = p.Dim(kind, "Qf"), r = p.Dim(TKind::SDword);
        p.Line(s + " = " + Literal(scale));
        p.Line(r + " = " + call + " * " + s);
        p.Check(r, TKind::SDword, std::to_string(static_cast<int64_t>(std::trunc(scaled))));
        return;
    }
}

// The work of `least` to `most` shared rows, taken out of the body: the lines
// they wrote there (the procedures they declared stay where they are).
std::vector<std::string> Shared_Work(TProgram& p, int least, int most)
{
    const size_t from = p.Body.size();
    for (int64_t n = p.Int(least, most); n > 0; --n) Make_Row(p, p.Pick(SharedRows));
    std::vector<std::string> lines(p.Body.begin() + static_cast<long>(from), p.Body.end());
    p.Body.resize(from);
    p.BodyForm.resize(from);
    return lines;
}

// A Gosub routine that stands among the procedures (the flow goes round
// it) and does shared work; the Gosub line that calls it.
std::string Gosub_Routine(TProgram& p)
{
    const std::vector<std::string> work = Shared_Work(p, 1, 2);
    const std::string routine = p.Name("Qg"), over = p.Name("Qg");
    p.Proc_Line("Goto " + over);
    p.Proc_Line(routine + ":");
    for (const std::string& line : work) p.Proc_Line("  " + line);
    p.Proc_Line("  Return");
    p.Proc_Line(over + ":");
    return "Gosub " + routine;
}

// The first time in a program: the handler, on a vector that the three
// devices share, with its own work and a Gosub routine; each time, main's
// share of the same kinds of work and a Gosub routine of main's. The
// handler's scalars stay in the near RAM unless `far` (as main's may not).
void Make_Interrupt(TProgram& p, bool far)
{
    if (p.Vector == 0) {
        p.Vector = static_cast<int>(p.Pick(std::vector<int64_t>{8, 9, 10, 11, 11, 15, 16}));
        p.VectorForm = p.Form;
        const bool mainFar = p.Far;
        p.Far = far;
        std::vector<std::string> handler = Shared_Work(p, 2, 4);
        const std::string gosub = Gosub_Routine(p);
        handler.insert(p.Chance(50) ? handler.begin() : handler.end(), gosub);
        p.Far = mainFar;
        p.Proc_Line("Isr " + std::to_string(p.Vector));
        for (const std::string& line : handler) p.Proc_Line("  " + line);
        p.Proc_Line("EndIsr");
    }
    for (const std::string& line : Shared_Work(p, 1, 2)) p.Line(line);
    p.Line(Gosub_Routine(p));
}

}  // namespace

void Form_Interrupt(TProgram& p) { Make_Interrupt(p, false); }

// The handler's scalars above the near RAM too (where main's are).
void Form_Interrupt_Far(TProgram& p)
{
    Make_Row(p, "far-variables");
    Make_Interrupt(p, true);
}

}  // namespace difftest
