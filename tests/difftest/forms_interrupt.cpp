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
//
// The nested rows give a program a second handler of a higher priority,
// which the runner requests before instructions of main and of the first
// handler: both handlers and main call the same procedures (with
// parameters, locals and results of several kinds) and Gosub routines and
// share the runtime routines of their work. Each run takes each handler
// once. The shadow rows write the handlers with the Shadow option; the
// Disable/Enable row copies values that a handler writes between the pair
// and reads the priority that it gives back.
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

// The rows whose work a Gosub routine that two nesting handlers share may
// do: each run sets its operands to the same values and writes its results
// from them, so a run that comes inside another changes nothing it reads
// (a loop's variable, a ByRef operand or a String that a row adds to would
// be changed). A result may be computed in its variable, so a run that
// comes inside another's write of it leaves it torn: the program's own
// race, which the checks of those runs leave out.
const std::vector<const char*> ReentrantRows = {
    "integer-variable", "mixed-variable", "element", "product-parts-digit-reverse", "scaled-real-functions",
};

// The work of `least` to `most` rows, taken out of the body: the lines
// they wrote there (the procedures they declared stay where they are).
std::vector<std::string> Shared_Work(TProgram& p, int least, int most, const std::vector<const char*>& rows = SharedRows)
{
    const size_t from = p.Body.size();
    for (int64_t n = p.Int(least, most); n > 0; --n) Make_Row(p, p.Pick(rows));
    std::vector<std::string> lines(p.Body.begin() + static_cast<long>(from), p.Body.end());
    p.Body.resize(from);
    p.BodyForm.resize(from);
    return lines;
}

// A Gosub routine that stands among the procedures (the flow goes round
// it) and does the work of rows; the Gosub line that calls it. A routine
// that main and the handlers `shared` follows each row's lines with a label
// and names the labels round a row's lines in its checks.
std::string Gosub_Routine(TProgram& p, const std::vector<const char*>& rows = SharedRows, bool shared = false)
{
    // Each row's lines and checks (one piece of work when not shared).
    std::vector<std::vector<std::string>> work;
    std::vector<std::pair<size_t, size_t>> checks;
    if (!shared) work.push_back(Shared_Work(p, 1, 2, rows));
    for (int64_t n = shared ? p.Int(1, 2) : 0; n > 0; --n) {
        const size_t firstCheck = p.Checks.size(), from = p.Body.size();
        Make_Row(p, p.Pick(rows));
        work.emplace_back(p.Body.begin() + static_cast<long>(from), p.Body.end());
        p.Body.resize(from);
        p.BodyForm.resize(from);
        checks.emplace_back(firstCheck, p.Checks.size());
    }
    const std::string routine = p.Name("Qg"), over = p.Name("Qg");
    p.Proc_Line("Goto " + over);
    p.Proc_Line(routine + ":");
    std::string from = routine;
    for (size_t k = 0; k < work.size(); ++k) {
        for (const std::string& line : work[k]) p.Proc_Line("  " + line);
        if (!shared) continue;
        const std::string to = p.Name("Qg");
        p.Proc_Line(to + ":");
        for (size_t c = checks[k].first; c < checks[k].second; ++c) {
            p.Checks[c].Routine = from;
            p.Checks[c].RoutineEnd = to;
        }
        from = to;
    }
    p.Proc_Line("  Return");
    p.Proc_Line(over + ":");
    return "Gosub " + routine;
}

// The vectors that the three devices share (none is the timer the run
// starts: the runner requests them).
const std::vector<int64_t> SharedVectors = {8, 9, 10, 11, 11, 15, 16};

// The first time in a program: the handler, on a vector that the three
// devices share, with its own work and a Gosub routine; each time, main's
// share of the same kinds of work and a Gosub routine of main's. The
// handler's scalars stay in the near RAM unless `far` (as main's may not).
void Make_Interrupt(TProgram& p, bool far)
{
    if (p.Vector == 0) {
        p.Vector = static_cast<int>(p.Pick(SharedVectors));
        p.VectorForm = p.Form;
        const bool mainFar = p.Far;
        p.Far = far;
        std::vector<std::string> handler = Shared_Work(p, 2, 4);
        const std::string gosub = Gosub_Routine(p);
        handler.insert(p.Chance(50) ? handler.begin() : handler.end(), gosub);
        p.Far = mainFar;
        for (const std::string& line : handler) p.LowLines.emplace_back("  " + line, p.Form);
    }
    for (const std::string& line : Shared_Work(p, 1, 2)) p.Line(line);
    p.Line(Gosub_Routine(p));
}

// The second handler, on another shared vector, with work of its own.
void Make_High_Handler(TProgram& p)
{
    if (p.Vector == 0) Make_Interrupt(p, false);
    if (p.VectorHigh != 0) return;
    do p.VectorHigh = static_cast<int>(p.Pick(SharedVectors));
    while (p.VectorHigh == p.Vector);
    p.VectorHighForm = p.Form;
    const bool mainFar = p.Far;
    p.Far = false;
    for (const std::string& line : Shared_Work(p, 1, 3)) p.HighLines.emplace_back("  " + line, p.Form);
    p.Far = mainFar;
}

// A procedure that main and both handlers call: parameters of several
// kinds, a Word local (and a String one with a Word parameter), a Dword
// result that adds a part for each parameter. Every part is an exact
// integer (the Float part a multiple of a half, below 2^22 with the rest,
// cut toward zero into the result).
struct TSharedParam {
    TKind Kind;   // Byte, Word, SWord, Dword, Float; Text for a Bit
    std::string Name;
};

struct TSharedProcedure {
    std::string Name;
    std::vector<TSharedParam> Params;
    bool TextLocal = false;
    // A procedure that calls another shared one (with fixed arguments) and
    // adds its Word parameter; the callee's value for them.
    std::string Inner;
    int64_t InnerValue = 0;
};

// A random argument for the parameter and its value: the text, and the
// value times 2 for a Float (halves are exact).
std::pair<std::string, int64_t> Shared_Argument(TProgram& p, const TSharedParam& param)
{
    switch (param.Kind) {
    case TKind::Byte: { const int64_t v = p.Int(0, 255); return {Number(v), v}; }
    case TKind::Word: { const int64_t v = p.Int(0, 4000); return {Number(v), v}; }
    case TKind::SWord: { const int64_t v = p.Int(-3000, 3000); return {Number(v), v}; }
    case TKind::Dword: { const int64_t v = p.Int(0, 2000000); return {Number(v), v}; }
    case TKind::Float: {
        const int64_t eighths = p.Int(0, 800);
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", static_cast<double>(eighths) / 8);
        return {text, eighths};
    }
    default: { const int64_t v = p.Int(0, 1); return {Number(v), v}; }
    }
}

// The procedure's result for the arguments' values.
int64_t Shared_Value(const TSharedProcedure& q, const std::vector<int64_t>& values)
{
    int64_t result = 0;
    for (size_t i = 0; i < q.Params.size(); ++i) {
        const int64_t v = values[i];
        switch (q.Params[i].Kind) {
        case TKind::Word:
            result += 3 * v + v / 7;
            if (q.TextLocal) result += static_cast<int64_t>(std::to_string(v).size()) * 100000;
            break;
        case TKind::Dword: result += v / 9 * 2; break;
        case TKind::Byte: result += v * 5; break;
        case TKind::SWord: result += v < 0 ? 17 : v; break;
        case TKind::Float: result += v / 2; break;   // v eighths: F * 4 is v / 2
        default: result += v == 1 ? 1000 : 0; break;
        }
    }
    return result + q.InnerValue;
}

TSharedProcedure Make_Shared_Procedure(TProgram& p)
{
    TSharedProcedure q;
    q.Name = p.Name("Qn");
    static const std::vector<TKind> kinds = {TKind::Word, TKind::Dword, TKind::Byte, TKind::SWord, TKind::Float, TKind::Text};
    for (int64_t n = p.Int(1, 4); n > 0; --n) q.Params.push_back({p.Pick(kinds), p.Name("Qm")});
    const std::string local = p.Name("Qm"), text = p.Name("Qm");
    std::string head = "Proc " + q.Name + "(";
    for (size_t i = 0; i < q.Params.size(); ++i) {
        const TSharedParam& a = q.Params[i];
        head += (i ? ", " : "") + a.Name + " As " + (a.Kind == TKind::Text ? "Bit" : Info(a.Kind).Name);
    }
    p.Proc_Line(head + "), Dword");
    p.Proc_Line("  Dim " + local + " As Word");
    q.TextLocal = p.Chance(50);
    if (q.TextLocal) p.Proc_Line("  Dim " + text + " As String * 8");
    p.Proc_Line("  Result = 0");
    for (const TSharedParam& a : q.Params) {
        switch (a.Kind) {
        case TKind::Word:
            p.Proc_Line("  " + local + " = " + a.Name + " * 3 + " + a.Name + " / 7");
            p.Proc_Line("  Result = Result + " + local);
            if (q.TextLocal) {
                p.Proc_Line("  " + text + " = Str$(Dec " + a.Name + ")");
                p.Proc_Line("  Result = Result + Len(" + text + ") * 100000");
            }
            break;
        case TKind::Dword: p.Proc_Line("  Result = Result + " + a.Name + " / 9 * 2"); break;
        case TKind::Byte: p.Proc_Line("  Result = Result + " + a.Name + " * 5"); break;
        case TKind::SWord:
            p.Proc_Line("  If " + a.Name + " < 0 Then");
            p.Proc_Line("    Result = Result + 17");
            p.Proc_Line("  Else");
            p.Proc_Line("    Result = Result + " + a.Name);
            p.Proc_Line("  EndIf");
            break;
        case TKind::Float: p.Proc_Line("  Result = Result + " + a.Name + " * 4.0"); break;
        default: p.Proc_Line("  If " + a.Name + " = 1 Then Result = Result + 1000"); break;
        }
    }
    p.Proc_Line("EndProc");
    return q;
}

// A call of the procedure with random arguments, and its value.
std::pair<std::string, int64_t> Random_Call(TProgram& p, const TSharedProcedure& q)
{
    std::string call = q.Name + "(";
    std::vector<int64_t> values;
    for (size_t i = 0; i < q.Params.size(); ++i) {
        const auto [text, value] = Shared_Argument(p, q.Params[i]);
        call += (i ? ", " : "") + text;
        values.push_back(value);
    }
    return {call + ")", Shared_Value(q, values)};
}

// A random call of the procedure into a fresh Dword of the caller: the line
// for the caller's code, and the check of its value.
std::string Shared_Call(TProgram& p, const TSharedProcedure& q)
{
    const auto [call, value] = Random_Call(p, q);
    const std::string into = p.Dim(TKind::Dword, "Qn");
    p.Check(into, TKind::Dword, Number(value));
    return into + " = " + call;
}

// The shared procedures: one, and often a second that calls the first.
std::vector<TSharedProcedure> Make_Shared_Procedures(TProgram& p)
{
    std::vector<TSharedProcedure> procedures = {Make_Shared_Procedure(p)};
    if (p.Chance(50)) {
        const TSharedProcedure& inner = procedures.front();
        TSharedProcedure outer;
        outer.Name = p.Name("Qn");
        outer.Params = {{TKind::Word, p.Name("Qm")}};
        // The outer adds its Word parameter as 3w + w/7 (as any Word part).
        const auto [call, value] = Random_Call(p, inner);
        outer.InnerValue = value;
        const std::string local = p.Name("Qm");
        p.Proc_Line("Proc " + outer.Name + "(" + outer.Params[0].Name + " As Word), Dword");
        p.Proc_Line("  Dim " + local + " As Word");
        p.Proc_Line("  " + local + " = " + outer.Params[0].Name + " * 3 + " + outer.Params[0].Name + " / 7");
        p.Proc_Line("  Result = " + call + " + " + local);
        p.Proc_Line("EndProc");
        procedures.push_back(outer);
    }
    return procedures;
}

// Two handlers and main calling the same procedures and Gosub routine, each
// with work of its own; with `shadow` the handlers (one or both) are Shadow
// handlers.
void Make_Nested(TProgram& p, bool shadow)
{
    Make_High_Handler(p);
    const std::vector<TSharedProcedure> procedures = Make_Shared_Procedures(p);
    const std::string gosub = Gosub_Routine(p, ReentrantRows, true);
    for (auto* lines : {&p.LowLines, &p.HighLines, static_cast<std::vector<std::pair<std::string, int>>*>(nullptr)}) {
        std::vector<std::string> code;
        for (const TSharedProcedure& q : procedures)
            if (p.Chance(75)) code.push_back(Shared_Call(p, q));
        code.push_back(Shared_Call(p, p.Pick(procedures)));
        code.insert(code.begin() + static_cast<long>(p.Int(0, static_cast<int64_t>(code.size()))), gosub);
        for (const std::string& line : Shared_Work(p, 0, 1)) code.push_back(line);
        for (const std::string& line : code) {
            if (lines) lines->emplace_back("  " + line, p.Form);
            else p.Line(line);
        }
    }
    if (shadow) {
        const int64_t which = p.Int(0, 2);
        p.LowShadow = p.LowShadow || which != 1;
        p.HighShadow = p.HighShadow || which != 0;
    }
}

// A Dword that the handler adds $10001 to (from an initial value with equal
// words): its value after the handler's one run.
std::string Counted_Dword(TProgram& p, std::vector<std::pair<std::string, int>>& handler)
{
    const std::string name = p.Name("Qi");
    const int64_t start = p.Int(0, 0x7000) * 0x10001;
    p.Dims.push_back("Dim " + name + " As Dword = " + Number(start));
    handler.emplace_back("  " + name + " = " + name + " + $10001", p.Form);
    p.Check(name, TKind::Dword, Number(start + 0x10001));
    return name;
}

// Copies the Dword between Disable and Enable Interrupts (nested pairs at
// times) and notes a torn copy (words that differ); then reads the
// priority the pair gave back. The lines, and the checks.
std::vector<std::string> Held_Copy(TProgram& p, const std::string& source, int priority)
{
    const std::string copy = p.Dim(TKind::Dword, "Qi"), torn = p.Dim(TKind::Word, "Qi");
    const std::string inner = p.Dim(TKind::Word, "Qi"), after = p.Dim(TKind::Word, "Qi");
    std::vector<std::string> lines = {"Disable Interrupts"};
    const bool nest = p.Chance(40);
    if (nest) lines.push_back("Disable Interrupts");
    lines.push_back(copy + " = " + source);
    if (nest) {
        lines.push_back("Enable Interrupts");
        lines.push_back(inner + " = SR & $E0");
        p.Check(inner, TKind::Word, "224");
    }
    lines.push_back("Enable Interrupts");
    lines.push_back(torn + " = 0");
    lines.push_back("If " + copy + " >> 16 <> " + copy + " & $FFFF Then " + torn + " = 1");
    lines.push_back(after + " = SR & $E0");
    p.Check(torn, TKind::Word, "0");
    p.Check(after, TKind::Word, Number(priority << 5));
    return lines;
}

}  // namespace

std::vector<std::pair<std::string, int>> Handler_Lines(const TProgram& p)
{
    std::vector<std::pair<std::string, int>> out;
    const auto block = [&](int vector, int form, bool shadow, const std::vector<std::pair<std::string, int>>& lines) {
        if (vector == 0) return;
        out.emplace_back("Isr " + std::to_string(vector) + (shadow ? ", Shadow" : ""), form);
        out.insert(out.end(), lines.begin(), lines.end());
        out.emplace_back("EndIsr", form);
    };
    block(p.Vector, p.VectorForm, p.LowShadow, p.LowLines);
    block(p.VectorHigh, p.VectorHighForm, p.HighShadow, p.HighLines);
    return out;
}

void Form_Interrupt_Nested(TProgram& p) { Make_Nested(p, false); }
void Form_Interrupt_Nested_Shadow(TProgram& p) { Make_Nested(p, true); }

void Form_Interrupt_Shadow(TProgram& p)
{
    Make_Interrupt(p, false);
    p.LowShadow = true;
}

// Main copies a Dword that the first handler writes between the pair; with
// a second handler, the first copies the second's the same way (and the
// second holds itself off for a moment).
void Form_Interrupt_Disable_Pair(TProgram& p)
{
    if (p.Vector == 0) Make_Interrupt(p, false);
    if (p.VectorHigh == 0 && p.Chance(50)) Make_High_Handler(p);
    const std::string low = Counted_Dword(p, p.LowLines);
    for (const std::string& line : Held_Copy(p, low, 0)) p.Line(line);
    if (p.VectorHigh == 0) return;
    const std::string high = Counted_Dword(p, p.HighLines);
    for (const std::string& line : Held_Copy(p, high, LowPriority)) p.LowLines.emplace_back("  " + line, p.Form);
    const std::string held = p.Dim(TKind::Word, "Qi"), after = p.Dim(TKind::Word, "Qi");
    for (const std::string& line : {std::string("Disable Interrupts"), held + " = SR & $E0",
                                    std::string("Enable Interrupts"), after + " = SR & $E0"})
        p.HighLines.emplace_back("  " + line, p.Form);
    p.Check(held, TKind::Word, "224");
    p.Check(after, TKind::Word, Number(HighPriority << 5));
}

void Form_Interrupt(TProgram& p) { Make_Interrupt(p, false); }

// The handler's scalars above the near RAM too (where main's are).
void Form_Interrupt_Far(TProgram& p)
{
    Make_Row(p, "far-variables");
    Make_Interrupt(p, true);
}

}  // namespace difftest
