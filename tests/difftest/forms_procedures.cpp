// Rows of procedure results used where a value is read: conditions,
// Select, For limits, indexes and arguments, with arguments of every
// operand form; Strings assigned from procedure results.
//
// The model: an argument is computed as the number it is and stored into
// the parameter (its low bits); the procedure's result keeps the low bits of
// its type; wherever it is used it is the number its type holds (signed or
// not by its type alone, whatever its arguments hold).
#include <cmath>
#include <cstdio>

#include "tests/difftest/difftest.h"

namespace difftest {

namespace {

const std::vector<TKind> Integers = {TKind::Byte, TKind::SByte, TKind::Word, TKind::SWord, TKind::Dword, TKind::SDword};

int64_t Bottom(TKind k) { const TTypeInfo& i = Info(k); return i.Signed ? -(int64_t{1} << (i.Bytes * 8 - 1)) : 0; }
int64_t Top(TKind k) { const TTypeInfo& i = Info(k); return (int64_t{1} << (i.Bytes * 8 - (i.Signed ? 1 : 0))) - 1; }

int64_t Keep_Bits(int64_t v, TKind k)
{
    const TTypeInfo& i = Info(k);
    const int bits = i.Bytes * 8;
    const uint64_t u = static_cast<uint64_t>(v) & ((uint64_t{1} << bits) - 1);
    if (i.Signed && (u >> (bits - 1)) & 1) return static_cast<int64_t>(u) - (int64_t{1} << bits);
    return static_cast<int64_t>(u);
}

// The argument forms.
enum class TArgument { Constant, Variable, SignedExpression, Negation, Complement, Call, Element };

// An argument whose value is `value` (inside the parameter's range): its
// text. A signed expression is a signed variable times 3 or minus a
// constant; a complement ~v holds -value - 1 in v.
std::string Argument(TProgram& p, TArgument form, TKind param, int64_t value)
{
    switch (form) {
    case TArgument::Constant: return std::to_string(value);
    case TArgument::SignedExpression: {
        const TKind k = p.Pick(std::vector<TKind>{TKind::SWord, TKind::SDword});
        const std::string v = p.Dim(k);
        if (value % 3 == 0 && p.Chance(50)) {
            p.Line(v + " = " + std::to_string(value / 3));
            return v + " * 3";
        }
        const int64_t part = p.Int(1, 9);
        if (value + part > Top(k)) return Argument(p, TArgument::Variable, param, value);
        p.Line(v + " = " + std::to_string(value + part));
        return v + " - " + std::to_string(part);
    }
    case TArgument::Negation: {
        const TKind k = p.Pick(std::vector<TKind>{TKind::SWord, TKind::SDword});
        const std::string v = p.Dim(k);
        p.Line(v + " = " + std::to_string(-value));
        return "-" + v;
    }
    case TArgument::Complement: {
        const TKind k = p.Pick(std::vector<TKind>{TKind::SWord, TKind::SDword});
        const std::string v = p.Dim(k);
        p.Line(v + " = " + std::to_string(-value - 1));
        return "~" + v;
    }
    case TArgument::Call: {
        const std::string f = p.Name("Qp"), v = p.Dim(param);
        p.Proc_Line("Proc " + f + "(Xa As " + Info(param).Name + "), " + Info(param).Name);
        p.Proc_Line("  Result = Xa");
        p.Proc_Line("EndProc");
        p.Line(v + " = " + std::to_string(value));
        return f + "(" + v + ")";
    }
    case TArgument::Element: {
        const std::string a = p.Dim_Array(param, 3);
        const int at = static_cast<int>(p.Int(0, 2));
        p.Line(a + "[" + std::to_string(at) + "] = " + std::to_string(value));
        return a + "[" + std::to_string(at) + "]";
    }
    default: {
        const std::string v = p.Dim(param);
        p.Line(v + " = " + std::to_string(value));
        return v;
    }
    }
}

// A procedure Result = Xa + c of the parameter and result types, and a
// call of it with an argument of the form: the call's text and its value.
std::pair<std::string, int64_t> Call(TProgram& p, TArgument form, TKind param, TKind result, int64_t want)
{
    // The argument's value lies in the parameter's range and in that of a
    // signed word (the signed forms' variables).
    const int64_t c = want >= 0 && want <= 7 ? 0 : p.Int(-3, 3);
    int64_t argument = std::clamp<int64_t>(want - c, std::max<int64_t>(Bottom(param), -30000), std::min<int64_t>(Top(param), 30000));
    if (form == TArgument::Negation || form == TArgument::Complement || form == TArgument::SignedExpression)
        argument = std::clamp<int64_t>(argument, Bottom(param), Top(param));
    const std::string f = p.Name("Qp");
    p.Proc_Line("Proc " + f + "(Xa As " + Info(param).Name + "), " + Info(result).Name);
    p.Proc_Line("  Result = Xa + " + std::to_string(c));
    p.Proc_Line("EndProc");
    const std::string text = f + "(" + Argument(p, form, param, argument) + ")";
    // Xa + c is computed at the wider of the parameter's width and a word.
    return {text, Keep_Bits(argument + c, result)};
}

// Picks the argument's form, the parameter and result types and the value
// wanted of the result; `held` picks the forms of the held row.
struct TPick {
    TArgument Form;
    TKind Param, Result;
};

bool Is_Held(const TPick& k, int64_t value)
{
    // An unsigned result above the signed range of its width beside a
    // signed argument expression.
    const bool signedArgument = k.Form == TArgument::SignedExpression || k.Form == TArgument::Negation;
    return signedArgument && !Info(k.Result).Signed && value > Top(k.Result) / 2 - 8;
}

TPick Pick_Forms(TProgram& p)
{
    return {p.Pick(std::vector<TArgument>{TArgument::Constant, TArgument::Variable, TArgument::SignedExpression, TArgument::Negation,
                                          TArgument::Complement, TArgument::Call, TArgument::Element}),
            p.Pick(Integers), p.Pick(Integers)};
}

// The result used in a condition, a Select, a For limit, an index or an
// argument.
void Use_Result(TProgram& p, bool held)
{
    TPick k{};
    int64_t value = 0;
    const int use = static_cast<int>(p.Int(0, 4));
    const bool small = use == 2 || use == 3;   // a For limit or an index: 0 to 7
    for (int attempt = 0; attempt < 200; ++attempt) {
        k = Pick_Forms(p);
        value = small ? p.Int(0, 7) : p.Int(std::max<int64_t>(Bottom(k.Result), -30000), Top(k.Result) > 60000 ? p.Pick(std::vector<int64_t>{60000, Top(k.Result)}) : Top(k.Result));
        if (value < Bottom(k.Param) - 3 || value > Top(k.Param) + 3) continue;
        if (Is_Held(k, value) == held) break;
    }
    if (Is_Held(k, value) != held) return;
    const auto [call, got] = Call(p, k.Form, k.Param, k.Result, value);
    const std::string r = p.Dim(TKind::SDword, "Qr");
    switch (use) {
    case 0: {   // If, against a constant inside the result's range
        const int64_t c = std::clamp<int64_t>(got + p.Int(-2, 2), Bottom(k.Result), Top(k.Result));
        const std::string op = p.Pick(std::vector<std::string>{"=", "<>", "<", ">", "<=", ">="});
        const bool truth = op == "=" ? got == c : op == "<>" ? got != c : op == "<" ? got < c : op == ">" ? got > c : op == "<=" ? got <= c : got >= c;
        p.Line("If " + call + " " + op + " " + std::to_string(c) + " Then");
        p.Line("  " + r + " = 1");
        p.Line("Else");
        p.Line("  " + r + " = 2");
        p.Line("EndIf");
        p.Check(r, TKind::SDword, truth ? "1" : "2", r + " (If " + call + " " + op + " " + std::to_string(c) + ")");
        return;
    }
    case 1: {   // Select
        const int64_t c = std::clamp<int64_t>(got + p.Int(-1, 1), Bottom(k.Result), Top(k.Result));
        p.Line(r + " = 0");
        p.Line("Select " + call);
        p.Line("  Case " + std::to_string(c));
        p.Line("    " + r + " = 1");
        p.Line("  Case < " + std::to_string(c));
        p.Line("    " + r + " = 2");
        p.Line("  Case Else");
        p.Line("    " + r + " = 3");
        p.Line("EndSelect");
        p.Check(r, TKind::SDword, got == c ? "1" : got < c ? "2" : "3", r + " (Select " + call + ")");
        return;
    }
    case 2: {   // a For limit
        const std::string i = p.Dim(TKind::Word);
        p.Line(r + " = 0");
        p.Line("For " + i + " = 0 To " + call);
        p.Line("  " + r + " = " + r + " + 1");
        p.Line("Next");
        p.Check(r, TKind::SDword, std::to_string(got + 1), r + " (For To " + call + ")");
        return;
    }
    case 3: {   // an index
        const std::string a = p.Dim_Array(TKind::Word, 8);
        for (int e = 0; e < 8; ++e) p.Line(a + "[" + std::to_string(e) + "] = " + std::to_string(e * 10 + 1));
        p.Line(r + " = " + a + "[" + call + "]");
        p.Check(r, TKind::SDword, std::to_string(got * 10 + 1), r + " = " + a + "[" + call + "]");
        return;
    }
    default: {   // an argument of a procedure of the result's type
        const std::string f = p.Name("Qp");
        p.Proc_Line("Proc " + f + "(Xb As " + std::string(Info(k.Result).Name) + "), SDword");
        p.Proc_Line("  Result = Xb");
        p.Proc_Line("EndProc");
        p.Line(r + " = " + f + "(" + call + ")");
        p.Check(r, TKind::SDword, std::to_string(got), r + " = " + f + "(" + call + ")");
        return;
    }
    }
}

// A real result in a condition and in a sum; a String result assigned and
// added to.
void Real_And_String_Results(TProgram& p)
{
    if (p.Chance(50)) {
        const TKind kind = p.Chance(50) ? TKind::Float : TKind::Double;
        const std::string f = p.Name("Qp"), r = p.Dim(TKind::Byte, "Qr"), v = p.Dim(kind);
        const int64_t a = p.Int(-500, 500);
        const double result = static_cast<double>(a) / 4;   // exact in both
        p.Proc_Line("Proc " + f + "(Xa As SWord), " + Info(kind).Name);
        p.Proc_Line("  Result = Xa");
        p.Proc_Line("  Result = Result / 4");
        p.Proc_Line("EndProc");
        const double c = static_cast<double>(p.Int(-500, 500)) / 4;
        char literal[32];
        std::snprintf(literal, sizeof literal, "%.2f", c);
        p.Line("If " + f + "(" + std::to_string(a) + ") < " + literal + " Then");
        p.Line("  " + r + " = 1");
        p.Line("Else");
        p.Line("  " + r + " = 2");
        p.Line("EndIf");
        p.Check(r, TKind::Byte, result < c ? "1" : "2", r + " (If " + f + "(" + std::to_string(a) + ") < " + literal + ")");
        p.Line(v + " = " + f + "(" + std::to_string(a) + ") + 2");
        p.Check(v, kind, Value_Text_Of_Real(result + 2, kind));
        return;
    }
    const std::string f = p.Name("Qp"), s = p.Dim_Text(30), t = p.Dim_Text(30);
    const int64_t x = p.Int(0, 65535);
    p.Proc_Line("Proc " + f + "(Xa As Word), String * 20");
    p.Proc_Line("  Result = \"n\" + Str$(Dec Xa)");
    p.Proc_Line("EndProc");
    const std::string text = "n" + std::to_string(x);
    const std::string w = p.Dim(TKind::Word);
    p.Line(w + " = " + std::to_string(x));
    p.Line(s + " = " + f + "(" + w + ")");
    p.Check(s, TKind::Text, Value_Text_Of_Text(text));
    p.Line(t + " = " + f + "(" + std::to_string(x) + ") + \"z\"");
    p.Check(t, TKind::Text, Value_Text_Of_Text(text + "z"));
}

}  // namespace

void Form_Procedure_Results(TProgram& p)
{
    if (p.Chance(25)) return Real_And_String_Results(p);
    Use_Result(p, false);
}

// The held row: besides, a complemented signed variable as the argument of
// a Float parameter.
void Form_Procedure_Results_Held(TProgram& p)
{
    if (p.Chance(70)) return Use_Result(p, true);
    const std::string f = p.Name("Qp"), v = p.Dim(TKind::SWord), r = p.Dim(TKind::Float);
    const int64_t x = p.Int(-1000, 1000);
    p.Proc_Line("Proc " + f + "(Xa As Float), Float");
    p.Proc_Line("  Result = Xa");
    p.Proc_Line("EndProc");
    p.Line(v + " = " + std::to_string(x));
    p.Line(r + " = " + f + "(~" + v + ")");
    p.Check(r, TKind::Float, Value_Text_Of_Real(static_cast<double>(~x), TKind::Float), r + " = " + f + "(~" + v + ")");
}

}  // namespace difftest
