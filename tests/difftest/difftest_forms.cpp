// The table of forms and the model of the language that they share.
//
// The model computes what a program means with host numbers at explicit
// widths and signs:
// - an integer expression is computed at the width of its widest operand or
//   its destination, at least 16 bits; additions, subtractions, products,
//   complements and bit operations keep the low bits of the exact result,
//   and a division, remainder or right shift is made only where the exact
//   operands lie inside the signed range of that width (the generator makes
//   others again), so that its result is the exact one, cut toward zero;
// - an expression with a real operand or a real destination is computed in
//   IEEE single (or double, where a Double takes part) by the host, each
//   operation rounded; a real stored into an integer is cut toward zero;
// - a store keeps the destination's low bits.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "tests/difftest/difftest.h"

namespace difftest {

namespace {

const TTypeInfo TypeTable[] = {
    {TKind::Byte, "Byte", 1, false, false},   {TKind::SByte, "SByte", 1, true, false},
    {TKind::Word, "Word", 2, false, false},   {TKind::SWord, "SWord", 2, true, false},
    {TKind::Dword, "Dword", 4, false, false}, {TKind::SDword, "SDword", 4, true, false},
    {TKind::Float, "Float", 4, true, true},   {TKind::Double, "Double", 8, true, true},
    {TKind::Text, "String", 1, false, false},
};

const std::vector<TKind> IntKinds = {TKind::Byte, TKind::SByte, TKind::Word, TKind::SWord, TKind::Dword, TKind::SDword};
const std::vector<TKind> NumberKinds = {TKind::Byte,  TKind::SByte, TKind::Word,  TKind::SWord,
                                        TKind::Dword, TKind::SDword, TKind::Float, TKind::Double};

int64_t Min_Of(TKind k) { const TTypeInfo& i = Info(k); return i.Signed ? -(int64_t{1} << (i.Bytes * 8 - 1)) : 0; }
int64_t Max_Of(TKind k) { const TTypeInfo& i = Info(k); return (int64_t{1} << (i.Bytes * 8 - (i.Signed ? 1 : 0))) - 1; }

// The value a store of `v` leaves in an integer of kind k: its low bits.
int64_t Wrap(int64_t v, TKind k)
{
    const TTypeInfo& i = Info(k);
    const int bits = i.Bytes * 8;
    uint64_t u = static_cast<uint64_t>(v) & ((uint64_t{1} << bits) - 1);
    if (i.Signed && (u >> (bits - 1)) & 1) return static_cast<int64_t>(u) - (int64_t{1} << bits);
    return static_cast<int64_t>(u);
}

std::string Real_Literal(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", v);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s += '0';
    return s;
}

// ---- Expressions -------------------------------------------------------------

// A node of an expression: a leaf (an operand with its value) or an
// operation on two nodes. The model's value is computed by Evaluate.
struct TNode {
    std::string Text;    // a leaf's text
    TKind Kind = TKind::Word;
    int64_t I = 0;       // a leaf's value
    double R = 0;
    char Op = 0;         // 0 for a leaf; + - * / % & | ^ < > (shifts)
    std::shared_ptr<TNode> L, Rt;
};
using TNodeP = std::shared_ptr<TNode>;

// The value of a node in a context: integer (width in bytes, any signed) or
// real (single or double).
struct TContext {
    bool Real = false;
    bool Dbl = false;
    int Bytes = 2;
    bool Signed = false;
};

struct TValue {
    bool Ok = true;
    int64_t I = 0;
    double R = 0;
};

double Round_Real(double v, const TContext& c) { return c.Dbl ? v : static_cast<double>(static_cast<float>(v)); }

TValue Evaluate(const TNode& n, const TContext& c)
{
    TValue v;
    if (!n.Op) {
        if (c.Real) v.R = Info(n.Kind).Real ? n.R : Round_Real(static_cast<double>(n.I), c);
        else v.I = n.I;
        return v;
    }
    const TValue a = Evaluate(*n.L, c), b = Evaluate(*n.Rt, c);
    if (!a.Ok || !b.Ok) return TValue{false};
    if (c.Real) {
        switch (n.Op) {
        case '+': v.R = a.R + b.R; break;
        case '-': v.R = a.R - b.R; break;
        case '*': v.R = a.R * b.R; break;
        case '/': if (b.R == 0) return TValue{false}; v.R = a.R / b.R; break;
        default: return TValue{false};
        }
        v.R = Round_Real(v.R, c);
        if (!std::isfinite(v.R) || std::fabs(v.R) > 1e15) return TValue{false};
        return v;
    }
    const int64_t half = int64_t{1} << (c.Bytes * 8 - 1);
    auto inside = [&](int64_t x) { return c.Signed ? x >= -half && x < half : x >= 0 && x < half; };
    switch (n.Op) {
    case '+': v.I = a.I + b.I; break;
    case '-': v.I = a.I - b.I; break;
    case '*': {
        const __int128 p = static_cast<__int128>(a.I) * b.I;
        if (p > (__int128{1} << 62) || p < -(__int128{1} << 62)) return TValue{false};
        v.I = static_cast<int64_t>(p);
        break;
    }
    case '&': v.I = a.I & b.I; break;
    case '|': v.I = a.I | b.I; break;
    case '^': v.I = a.I ^ b.I; break;
    case '<': v.I = a.I * (int64_t{1} << b.I); break;
    case '/': case '%': case '>':
        if (!inside(a.I) || !inside(b.I)) return TValue{false};
        if (n.Op == '>') { if (a.I < 0) return TValue{false}; v.I = a.I >> b.I; break; }
        if (b.I == 0) return TValue{false};
        v.I = n.Op == '/' ? a.I / b.I : a.I % b.I;
        break;
    }
    if (v.I > (int64_t{1} << 62) || v.I < -(int64_t{1} << 62)) return TValue{false};
    return v;
}

std::string Text_Of(const TNode& n, bool top = true)
{
    if (!n.Op) return n.Text;
    const char* op = n.Op == '%' ? "//" : n.Op == '<' ? "<<" : n.Op == '>' ? ">>" : nullptr;
    const std::string text = Text_Of(*n.L, false) + " " + (op ? op : std::string(1, n.Op)) + " " + Text_Of(*n.Rt, false);
    return top ? text : "(" + text + ")";
}

void Leaf_Kinds(const TNode& n, std::vector<TKind>& kinds)
{
    if (!n.Op) { kinds.push_back(n.Kind); return; }
    Leaf_Kinds(*n.L, kinds);
    Leaf_Kinds(*n.Rt, kinds);
}

TContext Context_Of(const TNode& n, TKind dest)
{
    std::vector<TKind> kinds;
    Leaf_Kinds(n, kinds);
    kinds.push_back(dest);
    TContext c;
    for (const TKind k : kinds) {
        const TTypeInfo& i = Info(k);
        c.Real |= i.Real;
        c.Dbl |= k == TKind::Double;
        if (!i.Real) c.Bytes = std::max(c.Bytes, i.Bytes);
        if (!i.Real && i.Signed && k != dest) c.Signed = true;
    }
    return c;
}

// A random value of an integer kind, often at its edges.
int64_t Some_Value(TProgram& p, TKind k)
{
    const int64_t lo = Min_Of(k), hi = Max_Of(k);
    switch (p.Int(0, 5)) {
    case 0: return p.Pick(std::vector<int64_t>{lo, hi, 0, 1, lo + 1, hi - 1});
    case 1: return p.Int(0, std::min<int64_t>(hi, 9));
    case 2: return p.Int(std::max<int64_t>(lo, -100), std::min<int64_t>(hi, 300));
    default: return p.Int(lo, hi);
    }
}

double Some_Real(TProgram& p)
{
    if (p.Chance(30)) return static_cast<double>(p.Int(-300, 300));
    return static_cast<double>(p.Int(-4000, 4000)) / p.Pick(std::vector<int64_t>{2, 4, 8, 16});
}

std::string Int_Literal(int64_t v) { return std::to_string(v); }

TNodeP Leaf(const std::string& text, TKind kind, int64_t i, double r = 0)
{
    auto n = std::make_shared<TNode>();
    n->Text = text;
    n->Kind = kind;
    n->I = i;
    n->R = r;
    return n;
}

// A procedure of the program: Result = Xa op Xb, with its parameter and
// result types.
struct TProcedure {
    std::string Name;
    TKind A, B, Result;
    char Op;
};

// Declares a procedure of integer types (once per program form).
TProcedure Make_Procedure(TProgram& p)
{
    TProcedure f{p.Name("Qp"), p.Pick(IntKinds), p.Pick(IntKinds), p.Pick(IntKinds), p.Pick(std::vector<char>{'+', '-', '^', '*'})};
    p.Proc_Line("Proc " + f.Name + "(Xa As " + Info(f.A).Name + ", Xb As " + Info(f.B).Name + "), " + Info(f.Result).Name);
    p.Proc_Line(std::string("  Result = Xa ") + f.Op + " Xb");
    p.Proc_Line("EndProc");
    return f;
}

int64_t Call_Value(const TProcedure& f, int64_t a, int64_t b)
{
    const int64_t x = Wrap(a, f.A), y = Wrap(b, f.B);
    const int64_t v = f.Op == '+' ? x + y : f.Op == '-' ? x - y : f.Op == '^' ? x ^ y : x * y;
    return Wrap(v, f.Result);
}

// A small integer operand for an index or an argument: a constant or a
// Byte variable set before the statement.
TNodeP Small_Operand(TProgram& p, int64_t value)
{
    if (p.Chance(50)) return Leaf(Int_Literal(value), TKind::Byte, value);
    const std::string v = p.Dim(TKind::Byte);
    p.Line(v + " = " + Int_Literal(value));
    return Leaf(v, TKind::Byte, value);
}

// An index text for element `k` of an array: constant, variable,
// expression or procedure call.
std::string Index_Text(TProgram& p, int k)
{
    switch (p.Int(0, 3)) {
    case 0: return Int_Literal(k);
    case 1: return Small_Operand(p, k)->Text;
    case 2: {
        const int64_t part = p.Int(0, k);
        return Small_Operand(p, part)->Text + " + " + Int_Literal(k - part);
    }
    default: {
        TProcedure f{p.Name("Qx"), TKind::Byte, TKind::Word, p.Pick(std::vector<TKind>{TKind::Byte, TKind::Word}), '+'};
        p.Proc_Line("Proc " + f.Name + "(Xa As Byte), " + Info(f.Result).Name);
        p.Proc_Line("  Result = Xa");
        p.Proc_Line("EndProc");
        return f.Name + "(" + Small_Operand(p, k)->Text + ")";
    }
    }
}

// An operand: constant, variable, negated or complemented variable,
// element, procedure result.
TNodeP Operand(TProgram& p, bool realAllowed)
{
    const TKind k = realAllowed && p.Chance(20) ? p.Pick(std::vector<TKind>{TKind::Float, TKind::Double}) : p.Pick(IntKinds);
    const bool real = Info(k).Real;
    const int64_t iv = real ? 0 : Some_Value(p, k);
    const double rv = real ? Some_Real(p) : 0;
    const std::string valueText = real ? Real_Literal(rv) : Int_Literal(iv);
    switch (p.Int(0, 6)) {
    case 0:   // a constant: typed by its value
        if (real) return Leaf(valueText, k, 0, rv);
        return Leaf(valueText, iv < 0 ? TKind::SDword : iv > 65535 ? TKind::Dword : TKind::Word, iv);
    case 1: case 2: {
        const std::string v = p.Dim(k);
        p.Line(v + " = " + valueText);
        return Leaf(v, k, iv, rv);
    }
    case 3: {   // negated or complemented
        const std::string v = p.Dim(k);
        p.Line(v + " = " + valueText);
        if (real) return Leaf("-" + v, k, 0, -rv);
        // The operand keeps its variable's type: an unsigned one complemented
        // or negated is computed without a sign.
        if (p.Chance(50)) return Leaf("-" + v, k, -iv);
        return Leaf("~" + v, k, ~iv);
    }
    case 4: case 5: {   // an element (the language has no Double arrays)
        if (k == TKind::Double) return Operand(p, realAllowed);
        const int size = static_cast<int>(p.Int(2, 5));
        const int at = static_cast<int>(p.Int(0, size - 1));
        const std::string a = p.Dim_Array(k, size);
        for (int e = 0; e < size; ++e)
            p.Line(a + "[" + Int_Literal(e) + "] = " + (e == at ? valueText : Int_Literal(e + 1)));
        return Leaf(a + "[" + Index_Text(p, at) + "]", k, iv, rv);
    }
    default: {   // a procedure result
        if (p.NoCalls) return Operand(p, realAllowed);
        const TProcedure f = Make_Procedure(p);
        const int64_t a = Some_Value(p, f.A), b = p.Chance(50) ? Some_Value(p, f.B) : p.Int(0, 9);
        const TNodeP x = p.Chance(50) ? Leaf(Int_Literal(a), TKind::Word, a) : [&] {
            const std::string v = p.Dim(f.A);
            p.Line(v + " = " + Int_Literal(a));
            return Leaf(v, f.A, a);
        }();
        return Leaf(f.Name + "(" + x->Text + ", " + Int_Literal(b) + ")", f.Result, Call_Value(f, a, b));
    }
    }
}

TNodeP Tree(TProgram& p, int depth, bool realAllowed)
{
    if (depth == 0 || p.Chance(30)) return Operand(p, realAllowed);
    auto n = std::make_shared<TNode>();
    n->Op = p.Pick(std::vector<char>{'+', '-', '*', '/', '+', '-', '*', '/', '%', '&', '|', '^', '<', '>'});
    n->L = Tree(p, depth - 1, realAllowed);
    if (n->Op == '<' || n->Op == '>') n->Rt = Leaf(Int_Literal(p.Int(0, 7)), TKind::Byte, 0);
    else n->Rt = Tree(p, depth - 1, realAllowed);
    if (n->Op == '<' || n->Op == '>') n->Rt->I = std::stoll(n->Rt->Text);
    return n;
}

bool Has_Int_Only_Op(const TNode& n)
{
    if (!n.Op) return false;
    return std::strchr("%&|^<>", n.Op) != nullptr || Has_Int_Only_Op(*n.L) || Has_Int_Only_Op(*n.Rt);
}

// The value that storing the expression into `dest` leaves, as the model's
// text, or "" where the model does not decide (the generator tries again).
std::string Stored_Text(const TNode& n, TKind dest)
{
    const TContext c = Context_Of(n, dest);
    if (c.Real && Has_Int_Only_Op(n)) return "";
    const TValue v = Evaluate(n, c);
    if (!v.Ok) return "";
    if (c.Real) {
        if (Info(dest).Real) return Value_Text_Of_Real(v.R, dest);
        const double cut = std::trunc(v.R);
        if (cut < static_cast<double>(Min_Of(dest)) || cut > static_cast<double>(Max_Of(dest))) return "";
        return std::to_string(static_cast<int64_t>(cut));
    }
    if (Info(dest).Real) return "";
    return std::to_string(Wrap(v.I, dest));
}

// An expression whose stored value the model decides; lines that set its
// operands are written before it. Real operands only where asked.
std::pair<TNodeP, std::string> Expression_Into(TProgram& p, TKind dest, bool realAllowed, int depth = 3)
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        const size_t lines = p.Body.size();
        const size_t procs = p.Procs.size();
        TNodeP n = Tree(p, depth, realAllowed);
        const std::string expected = Stored_Text(*n, dest);
        if (!expected.empty()) return {n, expected};
        p.Body.resize(lines);
        p.BodyForm.resize(lines);
        p.Procs.resize(procs);
        p.ProcForm.resize(procs);
    }
    TNodeP n = Leaf("1", TKind::Word, 1, 1);
    return {n, Info(dest).Real ? Value_Text_Of_Real(1, dest) : "1"};
}

// ---- Forms -------------------------------------------------------------------

void Form_Integer_Variable(TProgram& p)
{
    const TKind dest = p.Pick(IntKinds);
    const std::string v = p.Dim(dest);
    const auto [n, expected] = Expression_Into(p, dest, false);
    p.Line(v + " = " + Text_Of(*n));
    p.Check(v, dest, expected);
}

void Form_Mixed_Variable(TProgram& p)
{
    const TKind dest = p.Pick(NumberKinds);
    const std::string v = p.Dim(dest);
    const auto [n, expected] = Expression_Into(p, dest, true);
    p.Line(v + " = " + Text_Of(*n));
    p.Check(v, dest, expected);
}

void Form_Element(TProgram& p)
{
    const TKind dest = p.Pick(NumberKinds);
    if (dest == TKind::Double) return Form_Element(p);
    const int size = static_cast<int>(p.Int(2, 6));
    const int at = static_cast<int>(p.Int(0, size - 1));
    const std::string a = p.Dim_Array(dest, size);
    for (int e = 0; e < size; ++e) p.Line(a + "[" + Int_Literal(e) + "] = " + Int_Literal(e + 100));
    const auto [n, expected] = Expression_Into(p, dest, true);
    p.Line(a + "[" + Index_Text(p, at) + "] = " + Text_Of(*n));
    const int bytes = Info(dest).Bytes;
    for (int e = 0; e < size; ++e)
        p.Check(a, dest, e == at ? expected : Info(dest).Real ? Value_Text_Of_Real(e + 100, dest) : std::to_string(Wrap(e + 100, dest)),
                a + "[" + std::to_string(e) + "]", e * bytes);
}

// A condition: two sides compared, each an expression whose exact value
// the model knows and that every width computes alike.
std::pair<std::string, bool> Comparison(TProgram& p)
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        const size_t lines = p.Body.size(), procs = p.Procs.size();
        // A call stands alone on a side, or is held back in its own form.
        p.NoCalls = !p.CallsInConditions;
        const int da = static_cast<int>(p.Int(0, 2)), db = static_cast<int>(p.Int(0, 1));
        const TNodeP a = da == 0 ? (p.NoCalls = false, Operand(p, false)) : Tree(p, da, false);
        p.NoCalls = !p.CallsInConditions;
        const TNodeP b = db == 0 ? (p.NoCalls = false, Operand(p, false)) : Tree(p, db, false);
        p.NoCalls = false;
        TContext ca = Context_Of(*a, TKind::Byte), cb = Context_Of(*b, TKind::Byte);
        const TValue va = Evaluate(*a, ca), vb = Evaluate(*b, cb);
        auto exact = [](const TValue& v, const TContext& c) {
            const int64_t half = int64_t{1} << (c.Bytes * 8 - 1);
            return v.Ok && (c.Signed ? v.I >= -half && v.I < half : v.I >= 0 && v.I < 2 * half);
        };
        if (exact(va, ca) && exact(vb, cb)) {
            const std::string op = p.Pick(std::vector<std::string>{"=", "<>", "<", ">", "<=", ">="});
            const bool r = op == "=" ? va.I == vb.I : op == "<>" ? va.I != vb.I : op == "<" ? va.I < vb.I
                         : op == ">" ? va.I > vb.I : op == "<=" ? va.I <= vb.I : va.I >= vb.I;
            return {Text_Of(*a) + " " + op + " " + Text_Of(*b), r};
        }
        p.Body.resize(lines);
        p.BodyForm.resize(lines);
        p.Procs.resize(procs);
        p.ProcForm.resize(procs);
    }
    return {"1 = 1", true};
}

void Form_If(TProgram& p)
{
    auto [text, truth] = Comparison(p);
    const std::string join = p.Pick(std::vector<std::string>{"And", "Or"});
    for (int more = static_cast<int>(p.Int(0, 2)); more > 0; --more) {
        const auto [t2, r2] = Comparison(p);
        text += " " + join + " " + t2;
        truth = join == "And" ? truth && r2 : truth || r2;
    }
    const std::string r = p.Dim(TKind::Byte, "Qr");
    p.Line("If " + text + " Then");
    p.Line("  " + r + " = 1");
    p.Line("Else");
    p.Line("  " + r + " = 2");
    p.Line("EndIf");
    p.Check(r, TKind::Byte, truth ? "1" : "2");
}

}  // namespace

const TTypeInfo& Info(TKind kind) { return TypeTable[static_cast<int>(kind)]; }

std::string Value_Text_Of_Real(double v, TKind kind)
{
    char text[64];
    if (kind == TKind::Float) std::snprintf(text, sizeof text, "%.9g", static_cast<double>(static_cast<float>(v)));
    else std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::string Value_Text_Of_Text(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c >= 32 && c < 127 && c != '"') out += c;
        else { char hex[8]; std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c)); out += hex; }
    }
    return out + "\"";
}

std::string TextLower(std::string text)
{
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

std::string TProgram::Dim(TKind kind, const char* prefix)
{
    const std::string name = Name(prefix);
    Dims.push_back("Dim " + name + " As " + Info(kind).Name);
    return name;
}

std::string TProgram::Dim_Array(TKind kind, int size, const char* prefix)
{
    const std::string name = Name(prefix);
    Dims.push_back("Dim " + name + "[" + std::to_string(size) + "] As " + Info(kind).Name);
    return name;
}

std::string TProgram::Dim_Text(int size, const char* prefix)
{
    const std::string name = Name(prefix);
    Dims.push_back("Dim " + name + " As String * " + std::to_string(size));
    return name;
}

void TProgram::Check(const std::string& symbol, TKind kind, const std::string& expected, const std::string& label, int offset)
{
    Checks.push_back({symbol, offset, kind, expected, label.empty() ? symbol : label, Form});
}

// The table of forms: a name, a weight, why it is held back (or nullptr),
// and its generator with its model.
const std::vector<TForm>& Forms()
{
    static const std::vector<TForm> forms = {
        {"integer-variable", 4, nullptr, Form_Integer_Variable},
        {"mixed-variable", 4, nullptr, Form_Mixed_Variable},
        {"element", 3, nullptr, Form_Element},
        {"if-condition", 3, nullptr, Form_If},
    };
    return forms;
}

TBuilt Build_Program(uint64_t seed, const std::string& device, bool withHeld)
{
    TProgram p(seed);
    std::vector<int> rows;
    int total = 0;
    for (size_t f = 0; f < Forms().size(); ++f)
        if (withHeld || !Forms()[f].Held) total += Forms()[f].Weight;
    const int count = static_cast<int>(p.Int(6, 14));
    for (int k = 0; k < count; ++k) {
        int pick = static_cast<int>(p.Int(0, total - 1));
        size_t f = 0;
        for (; f < Forms().size(); ++f) {
            if (!withHeld && Forms()[f].Held) continue;
            if (pick < Forms()[f].Weight) break;
            pick -= Forms()[f].Weight;
        }
        p.Form = static_cast<int>(f);
        Forms()[f].Make(p);
    }
    TBuilt b;
    auto add = [&](const std::string& line, int form) { b.Lines.push_back(line); b.LineForm.push_back(form); };
    add("Device " + device, -1);
    add("Declare Stack_Size 200", -1);
    for (const std::string& d : p.Dims) add(d, -1);
    for (size_t i = 0; i < p.Procs.size(); ++i) add(p.Procs[i], p.ProcForm[i]);
    for (size_t i = 0; i < p.Body.size(); ++i) add(p.Body[i], p.BodyForm[i]);
    add("End", -1);
    b.Checks = p.Checks;
    return b;
}

}  // namespace difftest
