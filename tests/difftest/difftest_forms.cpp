// The table of forms and the model of the language that they share.
//
// The model computes what a program means with host numbers at explicit
// widths and signs:
// - an integer expression is computed at the width of its widest operand or
//   its destination, at least 16 bits (an integer constant does not widen
//   it); additions, subtractions, products,
//   complements and bit operations keep the low bits of the exact result;
//   a division, remainder or right shift is signed where an operand holds a
//   signed variable, a negated variable or a negative constant (a
//   complemented unsigned variable stays unsigned), and is made only where the exact
//   operands lie inside the range of that width and sign (the generator
//   makes others again), so that its result is the exact one, cut toward
//   zero;
// - an expression with a real operand or a real destination is computed in
//   IEEE single (or double, where a Double takes part) by the host, each
//   operation rounded (a bracket of constants inside it too); a real stored
//   into an integer is cut toward zero;
// - a whole expression of constants is folded exactly: rounded once into a
//   real destination, cut toward zero into an integer one;
// - a store keeps the destination's low bits; a Bit takes bit 0;
// - a Bit operand is 0 or 1 without a sign; a complemented Byte or Word
//   without a sign is a negative number in a real expression, a
//   complemented Dword a number without a sign.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>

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

const std::vector<TKind> NumberKinds = {TKind::Byte,  TKind::SByte, TKind::Word,  TKind::SWord,
                                        TKind::Dword, TKind::SDword, TKind::Float, TKind::Double};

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
    bool Constant = false;
    bool Pattern = false;   // a complemented unsigned variable: its sign is not settled
    bool Call = false;      // a procedure's result or a built-in function
    bool Bit = false;       // a Bit variable (refused as a divisor and shifted)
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
};

struct TValue {
    bool Ok = true;
    int64_t I = 0;
    double R = 0;
    bool Signed = false;   // an integer operation with a signed operand
    bool Pattern = false;  // known only by its low bits (a complemented unsigned operand)
};

double Round_Real(double v, const TContext& c) { return c.Dbl ? v : static_cast<double>(static_cast<float>(v)); }

bool All_Constant(const TNode& n) { return n.Op ? All_Constant(*n.L) && All_Constant(*n.Rt) : n.Constant; }
bool Holds_Negated_Unsigned(const TNode& n);

// A bit operation of two plain variables without a sign (Byte or Word; the
// left one a Word for &) inside a real expression: computed in integer
// arithmetic and converted.
bool Integer_Op_In_Real(const TNode& n, const TContext& c)
{
    if (c.Dbl) return false;   // a Double has no bit operations
    auto plain = [](const TNode& x) {
        return !x.Op && !x.Constant && !x.Call && !x.Pattern && !x.Bit && (x.Kind == TKind::Byte || x.Kind == TKind::Word) &&
               x.Text[0] != '-' && x.Text[0] != '~';
    };
    return n.Op && std::strchr("&|^", n.Op) && plain(*n.L) && plain(*n.Rt) && (n.Op != '&' || (n.L->Kind == TKind::Word && !n.L->Bit));
}

bool Only_Arithmetic(const TNode& n)
{
    return !n.Op || (std::strchr("+-*/", n.Op) && Only_Arithmetic(*n.L) && Only_Arithmetic(*n.Rt));
}

// A real literal, with or without its minus (not a real variable).
bool Is_Real_Literal(const TNode& n)
{
    const size_t digit = n.Text.starts_with("-") ? 1 : 0;
    return !n.Op && Info(n.Kind).Real && n.Text.size() > digit && std::isdigit(static_cast<unsigned char>(n.Text[digit]));
}

// Integer constants and real literals only.
bool All_Literal(const TNode& n)
{
    return n.Op ? All_Literal(*n.L) && All_Literal(*n.Rt) : n.Constant || Is_Real_Literal(n);
}

// A whole expression of constants with a real operand, folded exactly.
long double Folded_Real(const TNode& n)
{
    if (!n.Op) return Info(n.Kind).Real ? n.R : static_cast<long double>(n.I);
    const long double a = Folded_Real(*n.L), b = Folded_Real(*n.Rt);
    switch (n.Op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    default: return b == 0 ? std::nanl("") : a / b;
    }
}

TValue Evaluate(const TNode& n, const TContext& c)
{
    if (c.Real && Integer_Op_In_Real(n, c)) {
        TValue v;
        v.R = static_cast<double>(n.Op == '&' ? n.L->I & n.Rt->I : n.Op == '|' ? n.L->I | n.Rt->I : n.L->I ^ n.Rt->I);
        return v;
    }
    TValue v;
    if (!n.Op) {
        // A complemented Byte or Word without a sign is a negative number in
        // a real context; a complemented Dword is read without a sign.
        const int64_t i = n.Pattern && n.Kind == TKind::Dword ? n.I & 0xFFFFFFFF : n.I;
        if (c.Real) v.R = Info(n.Kind).Real ? n.R : Round_Real(static_cast<double>(i), c);
        else v.I = n.I;
        v.Signed = Info(n.Kind).Signed || Holds_Negated_Unsigned(n);   // -Wv of 5 is -5
        v.Pattern = n.Pattern;
        return v;
    }
    const TValue a = Evaluate(*n.L, c), b = Evaluate(*n.Rt, c);
    if (!a.Ok || !b.Ok) return TValue{false};
    v.Pattern = a.Pattern || b.Pattern;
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
    v.Signed = a.Signed || b.Signed;
    auto inside = [&](int64_t x) { return v.Signed ? x >= -half && x < half : x >= 0 && x < half; };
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
        if (!inside(a.I) || !inside(b.I) || v.Pattern) return TValue{false};
        if (n.Op == '>') { if (a.I < 0) return TValue{false}; v.I = a.I >> b.I; break; }
        if (b.I == 0) return TValue{false};
        v.I = n.Op == '/' ? a.I / b.I : a.I % b.I;
        break;
    }
    if (v.I > (int64_t{1} << 62) || v.I < -(int64_t{1} << 62)) return TValue{false};
    // A bracket of constants is folded: one constant, signed by its value.
    if (All_Constant(n)) v.Signed = v.I < 0;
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
    if (!n.Op) {
        if (!n.Constant || Info(n.Kind).Real) kinds.push_back(n.Kind);
        return;
    }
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
    }
    return c;
}

double Some_Real(TProgram& p)
{
    if (p.Chance(30)) return static_cast<double>(p.Int(-300, 300));
    return static_cast<double>(p.Int(-4000, 4000)) / p.Pick(std::vector<int64_t>{2, 4, 8, 16});
}

std::string Int_Literal(int64_t v) { return std::to_string(v); }

// An integer constant: signed when negative; it does not widen the
// expression.
TNodeP Constant_Leaf(int64_t v)
{
    auto n = std::make_shared<TNode>();
    n->Text = Int_Literal(v);
    n->Kind = v < 0 ? TKind::SDword : v > 65535 ? TKind::Dword : TKind::Word;
    n->I = v;
    n->Constant = true;
    return n;
}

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
    if (p.Chance(50)) return Constant_Leaf(value);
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
    TKind k = realAllowed && p.Chance(20) ? p.Pick(std::vector<TKind>{TKind::Float, TKind::Double}) : p.Pick(IntKinds);
    const bool real = Info(k).Real;
    const int64_t iv = real ? 0 : Some_Value(p, k);
    const double rv = real ? Some_Real(p) : 0;
    const std::string valueText = real ? Real_Literal(rv) : Int_Literal(iv);
    if (p.Chance(5)) {   // a Bit variable: 0 or 1 without a sign
        const std::string k = p.Dim_Bit();
        const int64_t b = p.Int(0, 1);
        p.Line(k + " = " + Int_Literal(b));
        TNodeP n = Leaf(k, TKind::Byte, b);
        n->Bit = true;
        return n;
    }
    switch (p.Int(0, 7)) {
    case 0:   // a constant: typed by its value; a real literal is a Float
        if (real) return Leaf(valueText, TKind::Float, 0, rv);
        return Constant_Leaf(iv);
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
        // The sign of a complemented unsigned operand differs between the
        // paths (a row of its own); the model uses only its low bits.
        if (p.Chance(50)) return Leaf("-" + v, k, -iv);
        TNodeP n = Leaf("~" + v, k, ~iv);
        n->Pattern = !Info(k).Signed;
        return n;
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
    case 6: {   // a built-in function of an integer variable
        const int which = static_cast<int>(p.Int(0, 2));
        const TKind from = which == 0 ? p.Pick(std::vector<TKind>{TKind::SByte, TKind::SWord}) : which == 1 ? TKind::Byte : TKind::Word;
        const int64_t x = which == 0 ? p.Int(Min_Of(from) + 1, Max_Of(from)) : which == 1 ? p.Int(0, 15) : Some_Value(p, from);
        const std::string v = p.Dim(from);
        p.Line(v + " = " + Int_Literal(x));
        TNodeP n = which == 0 ? Leaf("Abs(" + v + ")", TKind::Word, x < 0 ? -x : x)
                 : which == 1 ? Leaf("Dcd(" + v + ")", TKind::Word, int64_t{1} << x) : nullptr;
        n = n ? n : Leaf("Isqr(" + v + ")", TKind::Word, 0);
        n->Call = true;
        if (which != 2) return n;
        int64_t root = static_cast<int64_t>(std::sqrt(static_cast<double>(x)));
        while (root * root > x) --root;
        while ((root + 1) * (root + 1) <= x) ++root;
        n->I = root;
        return n;
    }
    default: {   // a procedure result
        if (p.NoCalls) return Operand(p, realAllowed);
        const TProcedure f = Make_Procedure(p);
        const int64_t a = Some_Value(p, f.A), b = p.Chance(50) ? Some_Value(p, f.B) : p.Int(0, 9);
        const TNodeP x = p.Chance(50) ? Constant_Leaf(a) : [&] {
            const std::string v = p.Dim(f.A);
            p.Line(v + " = " + Int_Literal(a));
            return Leaf(v, f.A, a);
        }();
        TNodeP n = Leaf(f.Name + "(" + x->Text + ", " + Int_Literal(b) + ")", f.Result, Call_Value(f, a, b));
        n->Call = true;
        return n;
    }
    }
}

TNodeP Tree(TProgram& p, int depth, bool realAllowed)
{
    if (depth == 0 || p.Chance(30)) return Operand(p, realAllowed);
    auto n = std::make_shared<TNode>();
    n->Op = p.Pick(std::vector<char>{'+', '-', '*', '/', '+', '-', '*', '/', '%', '&', '|', '^', '<', '>'});
    n->L = Tree(p, depth - 1, realAllowed);
    while ((n->Op == '<' || n->Op == '>') && n->L->Bit) n->L = Tree(p, depth - 1, realAllowed);
    n->Rt = n->Op == '<' || n->Op == '>' ? Constant_Leaf(p.Int(0, 7)) : Tree(p, depth - 1, realAllowed);
    // A bit divisor is refused.
    while ((n->Op == '/' || n->Op == '%') && n->Rt->Bit) n->Rt = Tree(p, depth - 1, realAllowed);
    return n;
}

bool Holds_Whole_Real_Literal(const TNode& n)
{
    if (n.Op) return Holds_Whole_Real_Literal(*n.L) || Holds_Whole_Real_Literal(*n.Rt);
    return Is_Real_Literal(n) && n.R == std::trunc(n.R);
}

bool Holds_Bit(const TNode& n) { return n.Op ? Holds_Bit(*n.L) || Holds_Bit(*n.Rt) : n.Bit; }

// An integer-only operation in a real context, other than a bit operation
// of plain variables (computed as integers and converted, in any group).
bool Has_Int_Only_Op(const TNode& n, const TContext& c)
{
    if (!n.Op || Integer_Op_In_Real(n, c)) return false;
    return std::strchr("%&|^<>", n.Op) != nullptr || Has_Int_Only_Op(*n.L, c) || Has_Int_Only_Op(*n.Rt, c);
}

// The value that storing the expression into `dest` leaves, as the model's
// text, or "" where the model does not decide (the generator tries again).
bool Two_Integer_Variables(const TNode& n)
{
    auto variable = [](const TNode& x) { return !x.Op && !x.Constant && !Info(x.Kind).Real; };
    return n.Op && variable(*n.L) && variable(*n.Rt);
}

std::string Stored_Text(const TNode& n, TKind dest, bool twoIntoReal = false, bool realIntoHighDword = false)
{
    // Two integer variables into a real destination have a row of their own
    // (the sum or product of two dwords needs the real arithmetic).
    if (Info(dest).Real && Two_Integer_Variables(n) != twoIntoReal) return "";
    const TContext c = Context_Of(n, dest);
    if (c.Real && Has_Int_Only_Op(n, c)) return "";
    // A bit beside a Double is not among the operations the language has.
    if (c.Dbl && Holds_Bit(n)) return "";
    // A real literal without a fraction beside integers into an integer
    // is computed as an integer constant (Dv + 410.0 keeps all 32 bits of
    // Dv, Dv + 410.5 is rounded to a Float): the model leaves those out.
    if (c.Real && !Info(dest).Real && Holds_Whole_Real_Literal(n)) return "";
    const bool folded = c.Real && n.Op && All_Literal(n) && Only_Arithmetic(n);
    TValue v;
    if (folded) {
        const long double exact = Folded_Real(n);
        v.R = Info(dest).Real ? Round_Real(static_cast<double>(exact), c) : static_cast<double>(std::trunc(exact));
        if (!std::isfinite(v.R) || std::fabs(v.R) > 1e15) return "";
    } else {
        v = Evaluate(n, c);
    }
    if (!v.Ok) return "";
    if (c.Real) {
        if (Info(dest).Real) return Value_Text_Of_Real(v.R, dest);
        const double cut = std::trunc(v.R);
        if (cut < static_cast<double>(Min_Of(dest)) || cut > static_cast<double>(Max_Of(dest))) return "";
        // A real of 2^31 or more into a Dword has a row of its own.
        if (dest == TKind::Dword && (cut >= 2147483648.0) != realIntoHighDword) return "";
        return std::to_string(static_cast<int64_t>(cut));
    }
    if (Info(dest).Real) return "";
    return std::to_string(Wrap(v.I, dest));
}

// An expression whose stored value the model decides; lines that set its
// operands are written before it. Real operands only where asked.
std::pair<TNodeP, std::string> Expression_Into(TProgram& p, TKind dest, bool realAllowed, int depth = 3, bool twoIntoReal = false,
                                               bool realIntoHighDword = false)
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        const size_t lines = p.Body.size();
        const size_t procs = p.Procs.size();
        TNodeP n = Tree(p, depth, realAllowed);
        const std::string expected = Stored_Text(*n, dest, twoIntoReal, realIntoHighDword);
        if (!expected.empty()) return {n, expected};
        p.Body.resize(lines);
        p.BodyForm.resize(lines);
        p.Procs.resize(procs);
        p.ProcForm.resize(procs);
    }
    TNodeP n = Constant_Leaf(1);
    return {n, Info(dest).Real ? Value_Text_Of_Real(1, dest) : "1"};
}

// ---- Forms -------------------------------------------------------------------

// "V = expression" into a fresh variable of the kind, with its check.
void Assign_Variable(TProgram& p, TKind dest, bool realAllowed, int depth = 3, bool twoIntoReal = false,
                     bool realIntoHighDword = false)
{
    const std::string v = p.Dim(dest);
    const auto [n, expected] = Expression_Into(p, dest, realAllowed, depth, twoIntoReal, realIntoHighDword);
    p.Line(v + " = " + Text_Of(*n));
    p.Check(v, dest, expected);
}

void Form_Integer_Variable(TProgram& p) { Assign_Variable(p, p.Pick(IntKinds), false); }
void Form_Mixed_Variable(TProgram& p) { Assign_Variable(p, p.Pick(NumberKinds), true); }

void Form_Element(TProgram& p)
{
    const TKind dest = p.Pick(NumberKinds);
    if (dest == TKind::Double) return Form_Element(p);
    const int size = static_cast<int>(p.Int(2, 6));
    const int at = static_cast<int>(p.Int(0, size - 1));
    const std::string a = p.Dim_Array(dest, size);
    for (int e = 0; e < size; ++e) p.Line(a + "[" + Int_Literal(e) + "] = " + Int_Literal(e + 100));
    auto [n, expected] = Expression_Into(p, dest, true);
    // A real constant alone is refused into an integer element; a
    // complemented unsigned operand alone into a real element has a row of
    // its own.
    while (!n->Op && (Info(dest).Real ? n->Text[0] == '~' && !Info(n->Kind).Signed : Info(n->Kind).Real))
        std::tie(n, expected) = Expression_Into(p, dest, true);
    p.Line(a + "[" + Index_Text(p, at) + "] = " + Text_Of(*n));
    const int bytes = Info(dest).Bytes;
    for (int e = 0; e < size; ++e)
        p.Check(a, dest, e == at ? expected : Info(dest).Real ? Value_Text_Of_Real(e + 100, dest) : std::to_string(Wrap(e + 100, dest)),
                a + "[" + std::to_string(e) + "]", e * bytes);
}

void Form_Two_Integers_Into_Real(TProgram& p)
{
    Assign_Variable(p, p.Pick(std::vector<TKind>{TKind::Float, TKind::Double}), false, 1, true);
}

// A loop bound or step: a constant, a variable of the loop's type, an
// expression or a procedure's result.
std::string Bound_Text(TProgram& p, TKind kind, int64_t value)
{
    switch (p.Int(0, 3)) {
    case 0: return Int_Literal(value);
    case 1: {
        const std::string v = p.Dim(kind);
        p.Line(v + " = " + Int_Literal(value));
        return v;
    }
    case 2: {
        const int64_t part = value > Min_Of(kind) + 3 ? 3 : 0;
        const std::string v = p.Dim(kind);
        p.Line(v + " = " + Int_Literal(value - part));
        return v + " + " + Int_Literal(part);
    }
    default: {
        const std::string f = p.Name("Qp");
        p.Proc_Line("Proc " + f + "(Xa As " + Info(kind).Name + "), " + Info(kind).Name);
        p.Proc_Line("  Result = Xa");
        p.Proc_Line("EndProc");
        return f + "(" + Int_Literal(value) + ")";
    }
    }
}

// For with every step kind, a bound of every kind, and Break or Continue.
void Form_For(TProgram& p)
{
    const TKind kind = p.Pick(IntKinds);
    const int64_t lo = Min_Of(kind), hi = Max_Of(kind);
    const bool down = p.Chance(35);
    const int64_t step = p.Pick(std::vector<int64_t>{1, 1, 2, 3, 7, 100});
    const int64_t span = std::min<int64_t>(step * p.Int(0, 40), hi - lo);
    const int64_t first = p.Chance(30) ? (down ? hi - p.Int(0, 2) : lo + p.Int(0, 2)) : p.Int(lo, hi - span);
    int64_t last = down ? std::max(lo, first - span) : std::min(hi, first + span);
    if (p.Chance(10)) last = down ? std::min(hi, first + 1) : std::max(lo, first - 1);   // no pass
    const std::string i = p.Dim(kind), c = p.Dim(TKind::Word, "Qc"), sum = p.Dim(TKind::SDword, "Qt");
    // The value that Break or Continue waits for lies in the variable's
    // range (a constant beyond it is compared by its low bits).
    const int64_t stop = std::clamp(down ? p.Int(first - 4 * step, first) : p.Int(first, first + 4 * step), lo, hi);
    const std::string leave = p.Pick(std::vector<std::string>{"", "Break", "Continue"});
    std::string stepText;
    if (down || step != 1 || p.Chance(50)) {
        // The step: a constant or a variable of any integer type (an
        // expression or a call is refused); only a written minus makes the
        // loop count down.
        std::string magnitude = Int_Literal(step);
        if (p.Chance(40)) {
            magnitude = p.Dim(p.Pick(std::vector<TKind>{TKind::Byte, TKind::SByte, TKind::Word, TKind::SWord, TKind::Dword}));
            p.Line(magnitude + " = " + Int_Literal(step));
        }
        stepText = " Step " + std::string(down ? "-" : "") + magnitude;
    }
    p.Line(c + " = 0");
    p.Line(sum + " = 0");
    const std::string from = Bound_Text(p, kind, first), to = Bound_Text(p, kind, last);
    p.Line("For " + i + " = " + from + " To " + to + stepText);
    if (!leave.empty()) p.Line("  If " + i + " = " + Int_Literal(stop) + " Then " + leave);
    p.Line("  " + c + " = " + c + " + 1");
    p.Line("  " + sum + " = " + sum + " + " + i);
    p.Line("Next");
    int64_t count = 0, total = 0, at = first;
    for (; down ? at >= last : at <= last; at += down ? -step : step) {
        if (at == stop && leave == "Break") break;
        if (at == stop && leave == "Continue") continue;
        ++count;
        total += at;
    }
    p.Check(c, TKind::Word, std::to_string(count));
    p.Check(sum, TKind::SDword, std::to_string(Wrap(total, TKind::SDword)));
    p.Check(i, kind, std::to_string(Wrap(at, kind)));
}

std::pair<std::string, bool> Test(TProgram& p);

// A test that is false (or true) whatever the loop does, for a chain that
// joins it by Or (or And) to the loop's own test.
std::string Fixed_Tests(TProgram& p, bool truth, const char* join)
{
    std::string text;
    for (int more = static_cast<int>(p.Int(1, 2)); more > 0; --more) {
        std::pair<std::string, bool> t;
        for (int attempt = 0; attempt < 20 && (t.first.empty() || t.second != truth); ++attempt) t = Test(p);
        if (t.second != truth) t = {truth ? "1 = 1" : "1 = 0", truth};
        text += std::string(" ") + join + " " + t.first;
    }
    return text;
}

// While, Repeat-Until, Do-Loop While/Until and Do-Loop with Break over a
// condition chain.
void Form_Loop(TProgram& p)
{
    const TKind kind = p.Pick(IntKinds);
    const int64_t hi = Max_Of(kind);
    const int64_t step = p.Int(1, 9);
    const int64_t start = p.Int(Min_Of(kind), hi - 200), limit = start + p.Int(0, 150);
    const std::string i = p.Dim(kind), c = p.Dim(TKind::Word, "Qc");
    const std::string lim = Bound_Text(p, kind, limit);
    // While and Loop While run while i < limit And (tests that hold); Until
    // ends when i >= limit Or (tests that fail).
    const std::string whileTests = Fixed_Tests(p, true, "And"), untilTests = Fixed_Tests(p, false, "Or");
    p.Line(i + " = " + Int_Literal(start));
    p.Line(c + " = 0");
    int64_t count = 0, at = start;
    const int shape = static_cast<int>(p.Int(0, 4));
    if (shape == 0) {
        p.Line("While " + i + " < " + lim + whileTests);
        while (at < limit) { at += step; ++count; }
    } else {
        p.Line(shape == 1 ? "Repeat" : "Do");
        do { at += step; ++count; } while (at < limit);
    }
    p.Line("  " + i + " = " + i + " + " + Int_Literal(step));
    p.Line("  " + c + " = " + c + " + 1");
    if (shape == 0) p.Line("Wend");
    else if (shape == 1) p.Line("Until " + i + " >= " + lim + untilTests);
    else if (shape == 2) p.Line("Loop Until " + i + " >= " + lim + untilTests);
    else if (shape == 3) p.Line("Loop While " + i + " < " + lim + whileTests);
    else {
        p.Line("  If " + i + " >= " + lim + untilTests + " Then Break");
        p.Line("Loop");
    }
    p.Check(c, TKind::Word, std::to_string(count));
    p.Check(i, kind, std::to_string(Wrap(at, kind)));
}

// Select over a selector of each type with lists, ranges and relations.
void Form_Select(TProgram& p)
{
    const TKind kind = p.Pick(IntKinds);
    const int64_t v = Some_Value(p, kind);
    const std::string sel = p.Dim(kind), r = p.Dim(TKind::Byte, "Qr");
    p.Line(sel + " = " + Int_Literal(v));
    p.Line(r + " = 0");
    p.Line("Select " + sel);
    int chosen = 0;
    const int cases = static_cast<int>(p.Int(1, 4));
    auto near = [&] { return std::clamp<int64_t>(v + p.Int(-2, 2), Min_Of(kind), Max_Of(kind)); };
    for (int k = 1; k <= cases; ++k) {
        bool match = false;
        std::string text;
        switch (p.Int(0, 2)) {
        case 0: {
            const int64_t a = near(), b = near();
            text = Int_Literal(a) + ", " + Int_Literal(b);
            match = v == a || v == b;
            break;
        }
        case 1: {
            const int64_t a = near(), b = std::max(a, near());
            text = Int_Literal(a) + " To " + Int_Literal(b);
            match = v >= a && v <= b;
            break;
        }
        default: {
            const int64_t a = near();
            const std::string rel = p.Pick(std::vector<std::string>{"<", ">", "<=", ">=", "<>"});
            text = rel + " " + Int_Literal(a);
            match = rel == "<" ? v < a : rel == ">" ? v > a : rel == "<=" ? v <= a : rel == ">=" ? v >= a : v != a;
            break;
        }
        }
        p.Line("  Case " + text);
        p.Line("    " + r + " = " + std::to_string(k));
        if (match && !chosen) chosen = k;
    }
    if (p.Chance(60)) {
        p.Line("  Case Else");
        p.Line("    " + r + " = 99");
        if (!chosen) chosen = 99;
    }
    p.Line("EndSelect");
    p.Check(r, TKind::Byte, std::to_string(chosen));
}

// Gosub, On Gosub, and On Goto or Branch.
void Form_Jumps(TProgram& p)
{
    const std::string c = p.Dim(TKind::Word, "Qc"), x = p.Dim(TKind::Byte);
    const std::string sub = p.Name("Qg"), a = p.Name("Qg"), b = p.Name("Qg"), done = p.Name("Qg");
    const int64_t pick = p.Int(0, 2);
    p.Line(c + " = 0");
    p.Line(x + " = " + Int_Literal(pick));
    p.Line("Gosub " + sub);
    p.Line("On " + x + " Gosub " + sub + ", " + a);
    p.Line(p.Chance(50) ? "On " + x + " Goto " + a + ", " + b : "Branch " + x + ", [" + a + ", " + b + "]");
    p.Line(c + " = " + c + " + 1000");
    p.Line("Goto " + done);
    p.Line(sub + ":");
    p.Line("  " + c + " = " + c + " + 1");
    p.Line("  Return");
    p.Line(a + ":");
    p.Line("  " + c + " = " + c + " + 10");
    p.Line("  If " + x + " = 1 Then Return");
    p.Line(b + ":");
    p.Line("  " + c + " = " + c + " + 100");
    p.Line(done + ":");
    // Gosub: 1; On Gosub: 0 -> sub (1), 1 -> a (10, returns), 2 -> nothing;
    // On Goto: 0 -> a (10, then b 100), 1 -> b (100), 2 -> nothing (1000, then Goto done).
    const int64_t total = 1 + (pick == 0 ? 1 : pick == 1 ? 10 : 0) + (pick == 0 ? 110 : pick == 1 ? 100 : 1000);
    p.Check(c, TKind::Word, std::to_string(total));
}

// A procedure with a ByRef parameter (the variable's address, written
// through a pointer of its width) and a ByVal one of each type, its result
// inside an expression, a condition and an argument.
void Form_Procedure(TProgram& p)
{
    const TKind ka = p.Pick(IntKinds), kb = p.Pick(IntKinds), kr = p.Pick(IntKinds);
    const std::string f = p.Name("Qp");
    // A Dword parameter holds the address too; a pointer is read through a
    // Word variable.
    const bool dword = p.Chance(40);
    const std::string at = dword ? p.Dim(TKind::Word, "Qq") : "Xa";
    const std::string ptr = "Ptr" + std::to_string(Info(ka).Bytes * 8) + "(" + at + ")";
    p.Proc_Line("Proc " + f + "(ByRef Xa As " + (dword ? "Dword" : "Word") + ", ByVal Xb As " + Info(kb).Name + "), " + Info(kr).Name);
    if (dword) p.Proc_Line("  " + at + " = Xa");
    p.Proc_Line("  " + ptr + " = " + ptr + " + Xb");
    p.Proc_Line("  Result = Xb - 1");
    p.Proc_Line("EndProc");
    const std::string va = p.Dim(ka), vb = p.Dim(kb), r = p.Dim(kr), q = p.Dim(TKind::Byte, "Qr");
    const int64_t a = Some_Value(p, ka), b = p.Int(1, 100);
    p.Line(va + " = " + Int_Literal(a));
    p.Line(vb + " = " + Int_Literal(b));
    p.Line(r + " = " + f + "(" + va + ", " + f + "(" + va + ", " + vb + ")) + 1");
    // Inner call: Xa += b, result b - 1; outer: Xa += Wrap(b - 1, kb), result Wrap(b - 1, kb) - 1.
    const int64_t inner = Wrap(Wrap(b, kb) - 1, kr);
    const int64_t outer = Wrap(Wrap(inner, kb) - 1, kr);
    const int64_t after = Wrap(Wrap(a + Wrap(b, kb), ka) + Wrap(inner, kb), ka);
    p.Line("If " + f + "(" + va + ", 5) = 4 Then " + q + " = 1");
    p.Check(r, kr, std::to_string(Wrap(outer + 1, kr)));
    p.Check(va, ka, std::to_string(Wrap(after + 5, ka)));
    p.Check(q, TKind::Byte, Wrap(4, kr) == 4 ? "1" : "0");
}

// A procedure whose parameters are of every type (a Bit among them), ByVal,
// and whose result takes part in an expression of every type.
void Form_Typed_Procedure(TProgram& p)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const size_t lines = p.Body.size(), procs = p.Procs.size();
        const TKind ka = p.Pick(NumberKinds), kr = p.Pick(NumberKinds), dest = p.Pick(NumberKinds);
        const bool bit = p.Chance(25);
        const TKind kb = bit ? TKind::Byte : p.Pick(NumberKinds);
        const char op = p.Pick(std::vector<char>{'+', '-', '*'});
        // An argument of the parameter's type: a literal or a variable.
        auto argument = [&](TKind k, bool isBit) {
            const bool real = Info(k).Real;
            const int64_t iv = isBit ? p.Int(0, 1) : real ? 0 : Some_Value(p, k);
            const double rv = real ? Some_Real(p) : 0;
            const std::string value = real ? Real_Literal(rv) : Int_Literal(iv);
            if (p.Chance(40)) return Leaf(value, k, iv, rv);
            const std::string v = isBit ? p.Dim_Bit() : p.Dim(k);
            p.Line(v + " = " + value);
            return Leaf(v, k, iv, rv);
        };
        const TNodeP a = argument(ka, false), b = argument(kb, bit);
        auto body = std::make_shared<TNode>();
        body->Op = op;
        body->L = Leaf("Xa", ka, a->I, a->R);
        body->Rt = Leaf("Xb", kb, b->I, b->R);
        body->Rt->Bit = bit;
        const std::string result = Stored_Text(*body, kr, Two_Integer_Variables(*body));
        if (!result.empty()) {
            const double real = Round_Real(std::strtod(result.c_str(), nullptr), TContext{true, kr == TKind::Double, 2});
            TNodeP call = Leaf("", kr, Info(kr).Real ? 0 : std::stoll(result), Info(kr).Real ? real : 0);
            call->Call = true;
            auto use = std::make_shared<TNode>();
            use->Op = p.Pick(std::vector<char>{'+', '-', '*'});
            use->L = call;
            use->Rt = Operand(p, true);
            const std::string expected = Stored_Text(*use, dest, Two_Integer_Variables(*use));
            if (!expected.empty()) {
                const std::string f = p.Name("Qp");
                p.Proc_Line("Proc " + f + "(" + p.Pick(std::vector<std::string>{"", "ByVal "}) + "Xa As " + Info(ka).Name + ", Xb As " +
                            (bit ? "Bit" : Info(kb).Name) + "), " + Info(kr).Name);
                p.Proc_Line(std::string("  Result = Xa ") + op + " Xb");
                p.Proc_Line("EndProc");
                call->Text = f + "(" + a->Text + ", " + b->Text + ")";
                const std::string v = p.Dim(dest);
                p.Line(v + " = " + Text_Of(*use));
                p.Check(v, dest, expected);
                return;
            }
        }
        p.Body.resize(lines);
        p.BodyForm.resize(lines);
        p.Procs.resize(procs);
        p.ProcForm.resize(procs);
    }
}

// The high and middle words of a product (** and */), a decimal digit (?)
// and the low bits reversed (@), of words and bytes without a sign.
void Form_Product_Parts(TProgram& p)
{
    const TKind dest = p.Pick(std::vector<TKind>{TKind::Word, TKind::Dword, TKind::Byte});
    const TKind ka = p.Pick(std::vector<TKind>{TKind::Byte, TKind::Word}), kb = p.Pick(std::vector<TKind>{TKind::Byte, TKind::Word});
    const int64_t a = Some_Value(p, ka);
    const std::string va = p.Dim(ka), v = p.Dim(dest);
    p.Line(va + " = " + Int_Literal(a));
    int64_t result = 0;
    std::string text;
    switch (p.Int(0, 3)) {
    case 0: case 1: {
        const int64_t b = Some_Value(p, kb);
        std::string right = Int_Literal(b);
        if (p.Chance(60)) {
            right = p.Dim(kb);
            p.Line(right + " = " + Int_Literal(b));
        }
        const bool high = p.Chance(50);
        text = va + (high ? " ** " : " */ ") + right;
        result = high ? (a * b) >> 16 : ((a * b) >> 8) & 0xFFFF;
        break;
    }
    case 2: {
        const int64_t n = p.Int(0, 4);
        text = va + " ? " + Int_Literal(n);
        int64_t x = a;
        for (int64_t k = 0; k < n; ++k) x /= 10;
        result = x % 10;
        break;
    }
    default: {
        const int64_t n = p.Int(0, 16);
        text = va + " @ " + Int_Literal(n);
        for (int64_t k = 0; k < n; ++k) result |= ((a >> k) & 1) << (n - 1 - k);
        break;
    }
    }
    p.Line(v + " = " + text);
    p.Check(v, dest, std::to_string(Wrap(result, dest)));
}

// A text of letters, digits and blanks.
std::string Some_Text(TProgram& p, int low, int high)
{
    static const std::string letters = "abcXYZ019 kLm";
    std::string text;
    for (int64_t n = p.Int(low, high); n > 0; --n) text += letters[static_cast<size_t>(p.Int(0, static_cast<int64_t>(letters.size()) - 1))];
    return text;
}

std::string Upper(std::string t) { for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c))); return t; }
std::string Lower(std::string t) { for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c))); return t; }

// An integer's modifier for an output item or Str$ and the text it writes:
// Dec, Hex and Bin (the value's bits at its width), SDec, SHex and SBin
// (a minus sign and the magnitude) for signed values, the I forms with #, $
// or % in front, a digit count (the lowest n digit positions, leading zeros
// written).
std::pair<std::string, std::string> Number_Item(TProgram& p, TKind k, int64_t x)
{
    const int bytes = Info(k).Bytes;
    const uint64_t bits = static_cast<uint64_t>(x) & (bytes == 4 ? 0xFFFFFFFFu : bytes == 2 ? 0xFFFFu : 0xFFu);
    const bool sign = Info(k).Signed && p.Chance(70);
    const uint64_t magnitude = sign && x < 0 ? static_cast<uint64_t>(-x) : sign ? static_cast<uint64_t>(x) : bits;
    const int base = p.Pick(std::vector<int>{10, 10, 16, 2});
    const char* name = base == 10 ? "Dec" : base == 16 ? "Hex" : "Bin";
    // Counts the routines write as asked: decimal up to 5 (16 bits) or 10,
    // hex up to 4 or 8, binary up to 16 or 32.
    const int most = base == 10 ? (bytes == 4 ? 10 : 5) : base == 16 ? (bytes == 4 ? 8 : 4) : (bytes == 4 ? 32 : 16);
    const int count = p.Chance(35) ? static_cast<int>(p.Int(1, most)) : 0;
    const bool marked = !sign && p.Chance(20);
    std::string digits;
    for (uint64_t w = magnitude; ; w /= static_cast<uint64_t>(base)) {
        digits.insert(digits.begin(), "0123456789ABCDEF"[w % static_cast<uint64_t>(base)]);
        if (w < static_cast<uint64_t>(base)) break;
    }
    if (count > 0) {
        if (static_cast<int>(digits.size()) > count) digits = digits.substr(digits.size() - static_cast<size_t>(count));
        else digits.insert(0, static_cast<size_t>(count) - digits.size(), '0');
    }
    if (sign && x < 0) digits.insert(0, "-");
    if (marked) digits.insert(0, base == 10 ? "#" : base == 16 ? "$" : "%");
    return {std::string(marked ? "I" : "") + (sign ? "S" : "") + name + (count > 0 ? std::to_string(count) : ""), digits};
}

// A String sum of literals, variables, string functions and Str$ into a
// fresh String; its Len, Val and comparisons.
void Form_Strings(TProgram& p)
{
    const std::string dest = p.Dim_Text(160);
    std::string text, model;
    for (int64_t items = p.Int(1, 4); items > 0; --items) {
        const std::string src = p.Dim_Text(12);
        const int which = static_cast<int>(p.Int(0, 10));
        // The trimmed texts have blanks at either end.
        const std::string value = which >= 8 && which <= 10 ? Some_Text(p, 0, 2) + " " + Some_Text(p, 1, 6) + " " + Some_Text(p, 0, 1)
                                                            : Some_Text(p, 1, 10);
        const int64_t len = static_cast<int64_t>(value.size());
        p.Line(src + " = \"" + value + "\"");
        std::string item;
        switch (which) {
        case 0: { const std::string lit = Some_Text(p, 2, 6); item = "\"" + lit + "\""; model += lit; break; }
        case 1: item = src; model += value; break;
        case 2: { const int64_t n = p.Int(0, len); item = "Left$(" + src + ", " + Int_Literal(n) + ")"; model += value.substr(0, static_cast<size_t>(n)); break; }
        case 3: { const int64_t n = p.Int(0, len); item = "Right$(" + src + ", " + Int_Literal(n) + ")"; model += value.substr(static_cast<size_t>(len - n)); break; }
        case 4: {
            const int64_t at = p.Int(1, len), n = p.Int(0, len - at + 1);
            item = "Mid$(" + src + ", " + Bound_Text(p, TKind::Byte, at) + ", " + Int_Literal(n) + ")";
            model += value.substr(static_cast<size_t>(at - 1), static_cast<size_t>(n));
            break;
        }
        case 5: item = "ToUpper(" + src + ")"; model += Upper(value); break;
        case 6: item = "ToLower(" + src + ")"; model += Lower(value); break;
        case 7: {
            const TKind k = p.Pick(IntKinds);
            const std::string v = p.Dim(k);
            const int64_t x = Some_Value(p, k);
            p.Line(v + " = " + Int_Literal(x));
            const auto [modifier, digits] = Number_Item(p, k, x);
            item = "Str$(" + modifier + " " + v + ")";
            model += digits;
            break;
        }
        case 8: case 9: case 10: {
            const size_t first = value.find_first_not_of(' '), last = value.find_last_not_of(' ');
            const bool left = which != 10, right = which != 9;
            item = std::string(which == 8 ? "Trim(" : which == 9 ? "TrimLeft(" : "TrimRight(") + src + ")";
            model += first == std::string::npos ? "" : value.substr(left ? first : 0, (right ? last + 1 : value.size()) - (left ? first : 0));
            break;
        }
        default: {
            const int64_t c = p.Int(33, 126);
            if (c == '"') { item = "\"q\""; model += "q"; break; }
            item = "Chr$(" + Small_Operand(p, c)->Text + ")";
            model += static_cast<char>(c);
            break;
        }
        }
        text += (text.empty() ? "" : " + ") + item;
    }
    p.Line(dest + " = " + text);
    p.Check(dest, TKind::Text, Value_Text_Of_Text(model));
    const std::string n = p.Dim(TKind::Word);
    p.Line(n + " = Len(" + dest + ")");
    p.Check(n, TKind::Word, std::to_string(model.size()));
    // Equal and unequal against a variable and a literal on the right.
    const std::string other = p.Dim_Text(160), r = p.Dim(TKind::Byte, "Qr");
    const bool same = p.Chance(50);
    const std::string otherText = same ? model : model + "q";
    p.Line(other + " = \"" + otherText + "\"");
    p.Line(r + " = 0");
    p.Line("If " + dest + " = " + other + " Then " + r + " = " + r + " + 1");
    p.Line("If " + dest + " <> \"" + otherText + "\" Then " + r + " = " + r + " + 2");
    p.Check(r, TKind::Byte, same ? "1" : "2");
}

// Str$ of a number read back by Val, into each integer type: decimal, or
// the hex or binary digits of a value without a sign.
void Form_Str_Val(TProgram& p)
{
    const TKind k = p.Pick(IntKinds);
    const int64_t x = Some_Value(p, k);
    const std::string v = p.Dim(k), t = p.Dim_Text(40), back = p.Dim(k);
    p.Line(v + " = " + Int_Literal(x));
    const int base = Info(k).Signed ? 10 : p.Pick(std::vector<int>{10, 16, 2});
    std::string digits;
    for (uint64_t w = static_cast<uint64_t>(x); ; w /= static_cast<uint64_t>(base)) {
        digits.insert(digits.begin(), "0123456789ABCDEF"[w % static_cast<uint64_t>(base)]);
        if (w < static_cast<uint64_t>(base)) break;
    }
    const char* name = base == 10 ? "Dec" : base == 16 ? "Hex" : "Bin";
    p.Line(t + " = Str$(" + (Info(k).Signed ? "SDec " : std::string(name) + " ") + v + ")");
    p.Line(back + " = Val(" + t + ", " + name + ")");
    p.Check(t, TKind::Text, Value_Text_Of_Text(base == 10 ? std::to_string(x) : digits));
    p.Check(back, k, std::to_string(x));
}

void Form_Real_Into_High_Dword(TProgram& p) { Assign_Variable(p, TKind::Dword, true, 3, false, true); }

void Form_Real_Element_Complement(TProgram& p)
{
    const TKind from = p.Pick(std::vector<TKind>{TKind::Byte, TKind::Word});
    const std::string v = p.Dim(from);
    const std::string a = p.Dim_Array(TKind::Float, 2);
    const int64_t value = Some_Value(p, from);
    p.Line(v + " = " + Int_Literal(value));
    p.Line(a + "[1] = ~" + v);
    p.Check(a, TKind::Float, Value_Text_Of_Real(static_cast<double>(~value), TKind::Float), a + "[1]", 4);
}

// An expression of constants only (folded by the compiler).

// A negated variable without a sign among the operands.
bool Holds_Negated_Unsigned(const TNode& n)
{
    if (!n.Op) return !n.Constant && !n.Text.empty() && n.Text[0] == '-' && !Info(n.Kind).Signed;
    return Holds_Negated_Unsigned(*n.L) || Holds_Negated_Unsigned(*n.Rt);
}

bool Holds_Unsigned_Word(const TNode& n)
{
    if (!n.Op) return (n.Kind == TKind::Word && !n.Constant && !n.Call && !n.Pattern) || (n.Constant && n.I > 32767);
    return Holds_Unsigned_Word(*n.L) || Holds_Unsigned_Word(*n.Rt);
}

// A side that a subtraction, a minus or a complement may take below 0.
bool May_Go_Below_Zero(const TNode& n)
{
    if (All_Constant(n)) {
        const TValue v = Evaluate(n, TContext{});
        return !v.Ok || v.I < 0;
    }
    if (!n.Op) return !n.Text.empty() && (n.Text[0] == '-' || n.Text[0] == '~');
    return n.Op == '-' || May_Go_Below_Zero(*n.L) || May_Go_Below_Zero(*n.Rt);
}

// A condition: two sides compared, each an expression whose exact value
// the model knows and that every width computes alike.
std::pair<std::string, bool> Comparison(TProgram& p)
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        const size_t lines = p.Body.size(), procs = p.Procs.size();
        // A call stands alone on a side (followed by an operator it is
        // held back in a row of its own).
        p.NoCalls = true;
        const int da = static_cast<int>(p.Int(0, 2)), db = static_cast<int>(p.Int(0, 1));
        const TNodeP a = da == 0 ? (p.NoCalls = false, Operand(p, false)) : Tree(p, da, false);
        p.NoCalls = true;
        const TNodeP b = db == 0 ? (p.NoCalls = false, Operand(p, false)) : Tree(p, db, false);
        p.NoCalls = false;
        TContext ca = Context_Of(*a, TKind::Byte), cb = Context_Of(*b, TKind::Byte);
        const TValue va = Evaluate(*a, ca), vb = Evaluate(*b, cb);
        auto exact = [](const TValue& v, const TContext& c) {
            const int64_t half = int64_t{1} << (c.Bytes * 8 - 1);
            return v.Ok && !v.Pattern && (v.Signed ? v.I >= -half && v.I < half : v.I >= 0 && v.I < 2 * half);
        };
        // A negative constant (or constant expression) against an unsigned
        // side is compared by its pattern (the compiler reminds of it).
        auto negativeConstant = [](const TNode& n, const TValue& v) { return All_Constant(n) && v.I < 0; };
        const bool patterns = (!va.Signed && negativeConstant(*b, vb)) || (!vb.Signed && negativeConstant(*a, va));
        // A side computed into a word temporary holds a word without a sign
        // when it holds a Word variable or a constant above a signed word,
        // or when nothing in it can go below 0; else (Bv - 1, whose 16 bits
        // cannot tell 65535 from -1) a value above a signed word is taken as
        // negative beside a signed side: the model leaves those out.
        auto decided = [&](const TNode& n, const TValue& v, const TContext& c) {
            if (!n.Op || c.Bytes == 4 || (v.I >= 0 && v.I <= 32767) || v.Signed) return true;
            return Holds_Unsigned_Word(n) || !May_Go_Below_Zero(n);
        };
        if (exact(va, ca) && exact(vb, cb) && !patterns && decided(*a, va, ca) && decided(*b, vb, cb)) {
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

// A comparison, or Not before it; = and <> also written == and !=.
std::pair<std::string, bool> Test(TProgram& p)
{
    auto [text, truth] = Comparison(p);
    if (p.Chance(15)) {
        for (const auto& [from, to] : {std::pair<const char*, const char*>{" = ", " == "}, {" <> ", " != "}}) {
            const size_t at = text.find(from);
            if (at != std::string::npos) { text.replace(at, std::strlen(from), to); break; }
        }
    }
    if (p.Chance(20)) return {"Not " + text, !truth};
    return {text, truth};
}

// A chain of tests joined by And, Or and Xor: And binds tighter, Or and Xor
// alike from left to right.
std::pair<std::string, bool> Test_Chain(TProgram& p, int most)
{
    auto [text, truth] = Test(p);
    bool sum = false, term = truth;   // the Or/Xor value so far and the And term being built
    char pending = 0;                 // the join before the term: 0, '|' or '^'
    const std::string join = p.Pick(std::vector<std::string>{"And", "Or", "And", "Or", "Xor", "mixed"});
    for (int more = static_cast<int>(p.Int(0, most)); more > 0; --more) {
        const auto [t2, r2] = Test(p);
        const std::string j = join == "mixed" ? p.Pick(std::vector<std::string>{"And", "Or", "Xor"}) : join;
        text += " " + j + " " + t2;
        if (j == "And") { term = term && r2; continue; }
        sum = pending == 0 ? term : pending == '|' ? sum || term : sum != term;
        pending = j == "Or" ? '|' : '^';
        term = r2;
    }
    return {text, pending == 0 ? term : pending == '|' ? sum || term : sum != term};
}

void Form_If(TProgram& p)
{
    const auto [text, truth] = Test_Chain(p, 3);
    const std::string r = p.Dim(TKind::Byte, "Qr");
    p.Line("If " + text + " Then");
    p.Line("  " + r + " = 1");
    p.Line("Else");
    p.Line("  " + r + " = 2");
    p.Line("EndIf");
    p.Check(r, TKind::Byte, truth ? "1" : "2");
}

// Nested loops: a For, While or Do-Loop Until inside a While or Repeat,
// Break and Continue in the inner one.
void Form_Nested_Loops(TProgram& p)
{
    const std::string i = p.Dim(TKind::Byte), j = p.Dim(TKind::Word), c = p.Dim(TKind::Word, "Qc");
    const int64_t outer = p.Int(0, 5), inner = p.Int(0, 6), breakAt = p.Int(0, 7), skipAt = p.Int(0, 7);
    const int innerShape = static_cast<int>(p.Int(0, 2));
    const bool repeat = p.Chance(40) && outer > 0;
    p.Line(i + " = 0");
    p.Line(c + " = 0");
    p.Line(repeat ? "Repeat" : "While " + i + " < " + Int_Literal(outer));
    if (innerShape == 0) {
        p.Line("  For " + j + " = 1 To " + Int_Literal(inner));
    } else {
        p.Line("  " + j + " = 0");
        p.Line(innerShape == 1 ? "  While " + j + " < " + Int_Literal(inner) : "  Do");
        p.Line("    Inc " + j);
    }
    p.Line("    If " + j + " = " + Int_Literal(skipAt) + " Then Continue");
    p.Line("    If " + j + " = " + Int_Literal(breakAt) + " Then Break");
    p.Line("    " + c + " = " + c + " + " + j);
    p.Line(innerShape == 0 ? "  Next" : innerShape == 1 ? "  Wend" : "  Loop Until " + j + " >= " + Int_Literal(inner));
    p.Line("  Inc " + i);
    p.Line(repeat ? "Until " + i + " >= " + Int_Literal(outer) : "Wend");
    int64_t total = 0;
    for (int64_t a = 0; a < outer; ++a) {
        if (innerShape == 0) {
            for (int64_t b = 1; b <= inner; ++b) {
                if (b == skipAt) continue;
                if (b == breakAt) break;
                total += b;
            }
        } else if (innerShape == 1) {
            for (int64_t b = 0; b < inner;) {
                ++b;
                if (b == skipAt) continue;
                if (b == breakAt) break;
                total += b;
            }
        } else {
            int64_t b = 0;
            do {
                ++b;
                if (b == skipAt) continue;
                if (b == breakAt) break;
                total += b;
            } while (b < inner);
        }
    }
    p.Check(c, TKind::Word, std::to_string(total));
    p.Check(i, TKind::Byte, std::to_string(outer));
}

// A store through a pointer of the variable's width, and a read back.
void Form_Pointer(TProgram& p)
{
    const TKind kind = p.Pick(IntKinds);
    const int bytes = Info(kind).Bytes;
    const TKind unsignedKind = bytes == 1 ? TKind::Byte : bytes == 2 ? TKind::Word : TKind::Dword;
    const std::string v = p.Dim(kind), ptr = p.Dim(TKind::Word, "Qq"), r = p.Dim(kind);
    const std::string access = "Ptr" + std::to_string(bytes * 8) + "(" + ptr + ")";
    const auto [n, expected] = Expression_Into(p, unsignedKind, false);
    p.Line(ptr + " = " + p.Pick(std::vector<std::string>{"AddressOf(", "VarPtr("}) + v + ")");
    p.Line(access + " = " + Text_Of(*n));
    const int64_t add = p.Int(0, 300);
    p.Line(r + " = " + access + " + " + Int_Literal(add));
    p.Check(v, kind, std::to_string(Wrap(std::stoll(expected), kind)));
    p.Check(r, kind, std::to_string(Wrap(std::stoll(expected) + add, kind)));
}

// A Bit destination takes bit 0 of an integer expression (of no more than
// three operands: a longer one is refused into a bit); ElseIf chains.
// The bit that a one-operation expression leaves in a Bit: bit 0 of its
// value, but a byte And-ed with one bit of a byte written after it (Bv & 64)
// is the test of that bit. An element of an SByte array is read into a word
// with its sign, which And leaves as bit 0 as it does a word's.
int64_t Bit_Stored(const TNode& n, int64_t value)
{
    const bool signedElement = n.Op && n.L->Kind == TKind::SByte && n.L->Text.find('[') != std::string::npos;
    const bool byteTest = n.Op == '&' && !n.L->Op && !n.L->Constant && !n.L->Call && !signedElement &&
                          (n.L->Kind == TKind::Byte || n.L->Kind == TKind::SByte) && n.L->Text[0] != '-' &&
                          n.L->Text[0] != '~' && n.Rt->Constant && n.Rt->I >= 1 && n.Rt->I <= 128 &&
                          (n.Rt->I & (n.Rt->I - 1)) == 0;
    return byteTest ? (n.L->I & n.Rt->I) != 0 : value & 1;
}

void Form_Bit_ElseIf(TProgram& p)
{
    const std::string k = p.Dim_Bit(), r = p.Dim(TKind::Byte, "Qr");
    const auto [n, expected] = Expression_Into(p, TKind::Word, false, 1);
    p.Line(k + " = " + Text_Of(*n));
    p.Line(r + " = " + k);
    p.Check(r, TKind::Byte, std::to_string(Bit_Stored(*n, std::stoll(expected))));
    const std::string q = p.Dim(TKind::Byte, "Qr");
    int chosen = 0;
    std::vector<std::pair<std::string, bool>> tests;
    for (int branch = 1; branch <= 3; ++branch) tests.push_back(Test_Chain(p, 1));
    for (int branch = 1; branch <= 3; ++branch) {
        const auto [text, truth] = tests[static_cast<size_t>(branch - 1)];
        p.Line((branch == 1 ? "If " : "ElseIf ") + text + " Then");
        p.Line("  " + q + " = " + std::to_string(branch));
        if (truth && !chosen) chosen = branch;
    }
    p.Line("Else");
    p.Line("  " + q + " = 9");
    p.Line("EndIf");
    p.Check(q, TKind::Byte, std::to_string(chosen ? chosen : 9));
}

// Output items caught by the program's own reserved output routine into a
// buffer: numbers with their modifiers, texts and Str$.
void Form_Output(TProgram& p)
{
    Declare_Output_Buffer(p);
    // The buffer holds 800 characters.
    if (p.Output.size() > 600) return Form_Integer_Variable(p);
    std::string items, text;
    for (int64_t count = p.Int(1, 4); count > 0; --count) {
        const TKind k = p.Pick(IntKinds);
        const int64_t x = Some_Value(p, k);
        const std::string v = p.Dim(k);
        p.Line(v + " = " + Int_Literal(x));
        std::string item, printed;
        const int which = static_cast<int>(p.Int(0, 9));
        if (which == 0) {
            const std::string lit = Some_Text(p, 2, 6);
            item = "\"" + lit + "\"";
            printed = lit;
        } else if (which == 1) {   // Rep c\n: the character n times
            const int64_t n = p.Int(1, 6), c = p.Int(65, 90);
            item = "Rep " + Int_Literal(c) + "\\" + Int_Literal(n);
            printed = std::string(static_cast<size_t>(n), static_cast<char>(c));
        } else if (which == 2) {   // Str array\n: its first n bytes
            const std::string a = p.Dim_Array(TKind::Byte, 6);
            const int64_t n = p.Int(1, 6);
            for (int e = 0; e < 6; ++e) p.Line(a + "[" + Int_Literal(e) + "] = " + Int_Literal(97 + e));
            item = "Str " + a + "\\" + Int_Literal(n);
            printed = std::string("abcdef").substr(0, static_cast<size_t>(n));
        } else {
            const auto [modifier, digits] = Number_Item(p, k, x);
            item = modifier + " " + v;
            printed = digits;
        }
        items += (items.empty() ? "" : ", ") + item;
        text += printed;
    }
    p.Line("OutReserve1 " + items);
    p.Output += text;
    p.Check("QoBuf", TKind::Text, Value_Text_Of_Text(p.Output), "output");
    // Only the last check of the buffer stays: it holds the whole text.
    for (size_t c = 0; c + 1 < p.Checks.size(); ++c)
        if (p.Checks[c].Symbol == "QoBuf") p.Checks.erase(p.Checks.begin() + static_cast<long>(c--));
}

// A call followed by an operator inside a condition; an element argument
// beside an element destination; a String read by a function as the first
// item of its own assignment (a later item that reads it is refused).
void Form_Condition_Call_Expression(TProgram& p)
{
    const std::string f = p.Name("Qp"), r = p.Dim(TKind::Byte, "Qr");
    p.Proc_Line("Proc " + f + "(Xa As Word), Word");
    p.Proc_Line("  Result = Xa");
    p.Proc_Line("EndProc");
    const int64_t x = p.Int(0, 1000), y = x + 1 + p.Int(0, 1);
    p.Line("If " + f + "(" + Int_Literal(x) + ") + 1 = " + Int_Literal(y) + " Then");
    p.Line("  " + r + " = 1");
    p.Line("Else");
    p.Line("  " + r + " = 2");
    p.Line("EndIf");
    p.Check(r, TKind::Byte, x + 1 == y ? "1" : "2");
}

void Form_Call_Element_Argument(TProgram& p)
{
    const std::string src = p.Dim_Array(TKind::Word, 6), dst = p.Dim_Array(TKind::Word, 4), f = p.Name("Qp");
    p.Proc_Line("Proc " + f + "(Xa As Dword, Xb As Word), Word");
    p.Proc_Line("  Result = Xa + Xb");
    p.Proc_Line("EndProc");
    p.Line(src + "[3] = 9");
    p.Line(dst + "[1] = " + f + "(5, " + src + "[3])");
    p.Check(dst, TKind::Word, "14", dst + "[1]", 2);
    p.Check(dst, TKind::Word, "0", dst + "[3]", 6);
}

void Form_String_Reads_Its_Destination(TProgram& p)
{
    const std::string d = p.Dim_Text(20);
    const std::string value = Some_Text(p, 3, 8);
    p.Line(d + " = \"" + value + "\"");
    p.Line(d + " = Left$(" + d + ", 3) + \"X\"");
    p.Check(d, TKind::Text, Value_Text_Of_Text(value.substr(0, 3) + "X"));
}

// Far variables from here on: scalars placed above the near RAM, and (where
// the device has RAM enough) a pad that puts every array and String after
// it there too; then a form that reads and writes them.
void Form_Far(TProgram& p)
{
    Allow_Far_Variables(p);
    switch (p.Int(0, 4)) {
    case 0: return Form_Integer_Variable(p);
    case 1: return Form_Mixed_Variable(p);
    case 2: return Form_Element(p);
    case 3: return Form_If(p);
    default: return Form_Typed_Procedure(p);
    }
}

void Form_Far_Pointer(TProgram& p)
{
    p.FarPointers = true;
    Form_Far(p);
    if (p.Chance(50)) return Form_Pointer(p);
    Form_Procedure(p);
}

}  // namespace

void Allow_Far_Variables(TProgram& p)
{
    if (p.Far) return;
    p.Far = true;
    // The general RAM: 0x0800 to 0x27FF (24FJ64GA002), to 0x47FF
    // (33FJ64MC802), 0x1000 to 0xCFFF and more (33EP512MU810).
    const bool f = p.Device == "24FJ64GA002", e = p.Device == "33EP512MU810";
    p.FarNext = f ? 0x2400 : e ? 0x8000 : 0x3800;
    p.FarEnd = f ? 0x2800 : e ? 0xC000 : 0x4800;
    if (!f) p.Dims.push_back(std::string("Dim QfPad[") + (e ? "2048" : "3072") + "] As Word");
}

void Declare_Output_Buffer(TProgram& p)
{
    if (p.OutputBuffer) return;
    p.OutputBuffer = true;
    p.Dims.push_back("Dim QoBuf[800] As Byte");
    p.Dims.push_back("Dim QoN As Word");
    for (const char* line : {"Goto QoOver", "Asm", "__reserved__out1:", "    push w1", "    push w2", "    mov #QoBuf, w2",
                             "    mov QoN, w1", "    add w1, w2, w2", "    mov.b w0, [w2]", "    inc QoN", "    pop w2",
                             "    pop w1", "    return", "EndAsm", "QoOver:"})
        p.Proc_Line(line);
}

const TTypeInfo& Info(TKind kind) { return TypeTable[static_cast<int>(kind)]; }

std::string Value_Text_Of_Real(double v, TKind kind)
{
    char text[64];
    if (v == 0) return "0";   // a negative zero is zero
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
    const int bytes = Info(kind).Bytes;
    const int at = bytes == 1 ? FarNext : (FarNext + 1) & ~1;
    if (Far && at + bytes <= FarEnd && (FarPointers || std::strcmp(prefix, "Qq") != 0) && Chance(60)) {
        char address[16];
        std::snprintf(address, sizeof address, "$%04X", at);
        Dims.push_back("Dim " + name + " As " + Info(kind).Name + " At " + address);
        FarNext = at + bytes;
        return name;
    }
    Dims.push_back("Dim " + name + " As " + Info(kind).Name);
    return name;
}

std::string TProgram::Dim_Array(TKind kind, int size, const char* prefix)
{
    const std::string name = Name(prefix);
    Dims.push_back("Dim " + name + "[" + std::to_string(size) + "] As " + Info(kind).Name);
    return name;
}

std::string TProgram::Dim_Bit()
{
    const std::string name = Name("Qk");
    Dims.push_back("Dim " + name + " As Bit");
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
        {"for-next", 3, nullptr, Form_For},
        {"while-until", 2, nullptr, Form_Loop},
        {"select-case", 2, nullptr, Form_Select},
        {"gosub-on-goto", 1, nullptr, Form_Jumps},
        {"procedure-byref", 2, nullptr, Form_Procedure},
        {"strings", 3, nullptr, Form_Strings},
        {"str-val", 1, nullptr, Form_Str_Val},
        {"two-integers-into-real", 1, nullptr, Form_Two_Integers_Into_Real},
        {"nested-loops", 1, nullptr, Form_Nested_Loops},
        {"pointer", 2, nullptr, Form_Pointer},
        {"bit-elseif", 2, nullptr, Form_Bit_ElseIf},
        {"output-items", 2, nullptr, Form_Output},
        {"condition-call-expression", 1, nullptr, Form_Condition_Call_Expression},
        {"call-element-argument", 1, nullptr, Form_Call_Element_Argument},
        {"string-reads-destination", 1, nullptr, Form_String_Reads_Its_Destination},
        {"real-into-high-dword", 1, nullptr, Form_Real_Into_High_Dword},
        {"real-element-complement", 1, nullptr, Form_Real_Element_Complement},
        {"typed-procedure", 2, nullptr, Form_Typed_Procedure},
        {"product-parts-digit-reverse", 2, nullptr, Form_Product_Parts},
        {"far-variables", 2, nullptr, Form_Far},
        {"far-pointer-variable", 1, nullptr, Form_Far_Pointer},
        {"lookup-lookdown", 4, nullptr, Form_LookUp},
        {"lookdown-byte-element", 1, nullptr, Form_LookDown_Byte_Element},
        {"lookdownl-signed-high", 1, nullptr, Form_LookDownL_Signed_High},
        {"lookup-index-beyond", 1, nullptr, Form_LookUp_Beyond},
        {"table-byte-items", 1, nullptr, Form_Table_Byte_Items},
        {"table-long-list", 1, nullptr, Form_Long_Table},
        {"code-table", 3, nullptr, Form_Code_Table},
        {"code-table-above-64k", 1, nullptr, Form_Code_Table_Upper},
        {"code-table-into-element", 1, nullptr, Form_Code_Table_Into_Element},
        {"code-table-byte-into-sdword", 1, nullptr, Form_Code_Table_Narrow_Into_SDword},
        {"integer-builtins", 3, nullptr, Form_Integer_Builtins},
        {"lookup-above-64k", 1, nullptr, Form_LookUp_Above_64K},
        {"lookdown-far-value", 1, nullptr, Form_LookDown_Far_Value},
        {"code-table-cread-into-far", 1, nullptr, Form_Code_Table_Plain_Into_Far},
        {"real-functions", 3, nullptr, Form_Real_Functions},
        {"real-float-fold-into-double", 1, nullptr, Form_Real_Float_Fold_Into_Double},
        {"real-folds-big-constants", 1, nullptr, Form_Real_Folds_Big_Constants},
        {"real-folds-outside-domain", 1, nullptr, Form_Real_Folds_Outside_Domain},
        {"real-beyond-integer", 2, nullptr, Form_Real_Beyond_Integer},
        {"real-printing", 3, nullptr, Form_Real_Printing},
        {"real-printing-ties", 1, nullptr, Form_Real_Printing_Ties},
        {"real-printing-beyond-dword", 1, nullptr, Form_Real_Printing_Beyond_Dword},
        {"real-printing-float-rounding", 1, nullptr, Form_Real_Printing_Float_Rounding},
        {"procedure-results", 3, nullptr, Form_Procedure_Results},
        {"procedure-results-signed-arguments", 1, nullptr, Form_Procedure_Results_Held},
        {"macro-ifsym-asm-include", 3, nullptr, Form_Lines_In_Blocks},
        {"macro-asm-after-bit-test", 1, nullptr, Form_Lines_In_Blocks_Held},
        {"real-beyond-unsigned-top", 1, nullptr, Form_Real_Beyond_Unsigned_Top},
        {"interrupt", 2, nullptr, Form_Interrupt},
        {"interrupt-far-handler", 1, nullptr, Form_Interrupt_Far},
        // Signals at the pins (forms_signals.cpp).
        {"signal-delays", 1, nullptr, Form_Signal_Delays},
        {"signal-delays-zero", 1, nullptr, Form_Signal_Delays_Zero},
        {"signal-servo", 1, nullptr, Form_Signal_Servo},
        {"signal-pin-commands", 1, nullptr, Form_Signal_Pin_Commands},
        {"signal-pin-commands-rmw", 1, nullptr, Form_Signal_Pin_Commands_Rmw},
        {"signal-serial", 1, nullptr, Form_Signal_Serial},
        {"signal-serial-default", 1, nullptr, Form_Signal_Serial_Default},
        {"signal-pulses", 1, nullptr, Form_Signal_Pulses},
        {"signal-pulses-e", 1, nullptr, Form_Signal_Pulses_E},
        {"signal-measures", 1, nullptr, Form_Signal_Measures},
        {"signal-measures-e", 1, nullptr, Form_Signal_Measures_E},
        {"signal-adc", 1, nullptr, Form_Signal_Adc},
        {"signal-adc-width", 1, nullptr, Form_Signal_Adc_Width},
        {"signal-i2c-rate", 1, nullptr, Form_Signal_I2c_Rate},
        {"signal-button", 1, nullptr, Form_Signal_Button},
        {"signal-pwm", 1, nullptr, Form_Signal_Pwm},
        {"signal-pwm-e", 1, nullptr, Form_Signal_Pwm_E},
        {"signal-sound", 1, nullptr, Form_Signal_Sound},
        {"signal-freqout", 1, nullptr, Form_Signal_Freqout},
        {"signal-hpwm", 1, nullptr, Form_Signal_Hpwm},
        {"interrupt-nested", 2, nullptr, Form_Interrupt_Nested},
        {"interrupt-nested-shadow", 1, nullptr, Form_Interrupt_Nested_Shadow},
        {"interrupt-shadow", 1, nullptr, Form_Interrupt_Shadow},
        {"interrupt-disable-pair", 1, nullptr, Form_Interrupt_Disable_Pair},
        {"nested-call-arguments", 1, nullptr, Form_Nested_Calls},
        {"nested-select-real-text", 1, nullptr, Form_Nested_Select},
        {"nested-for-real-signed", 1, nullptr, Form_Nested_For},
        {"nested-loops-mixed-signs", 1, nullptr, Form_Nested_Mixed_Sign_Loops},
        {"nested-parts-beside-whole", 1, nullptr, Form_Nested_Parts},
        {"nested-real-constant-conditions", 1, nullptr, Form_Nested_Real_Conditions},
        {"nested-dcd-destinations", 1, nullptr, Form_Nested_Dcd},
        {"nested-string-destination-argument", 1, nullptr, Form_Nested_String_Destination},
    };
    return forms;
}

TBuilt Build_Program(uint64_t seed, const std::string& device, bool withHeld, const std::string& only)
{
    TProgram p(seed);
    p.Device = device;
    std::vector<int> rows;
    int total = 0;
    auto made = [&](size_t f) {
        return (withHeld || !Forms()[f].Held) && std::string(Forms()[f].Name).rfind(only, 0) == 0;
    };
    for (size_t f = 0; f < Forms().size(); ++f)
        if (made(f)) total += Forms()[f].Weight;
    const int count = static_cast<int>(p.Int(6, 14));
    for (int k = 0; k < count; ++k) {
        int pick = static_cast<int>(p.Int(0, total - 1));
        size_t f = 0;
        for (; f < Forms().size(); ++f) {
            if (!made(f)) continue;
            if (pick < Forms()[f].Weight) break;
            pick -= Forms()[f].Weight;
        }
        p.Form = static_cast<int>(f);
        Forms()[f].Make(p);
    }
    TBuilt b;
    auto add = [&](const std::string& line, int form) { b.Lines.push_back(line); b.LineForm.push_back(form); };
    add("Device " + device, -1);
    // A handler's frame, saves and routines stand on top of main's deepest;
    // where two handlers nest the compiler sizes the stack (beside far
    // variables, whose pad takes the near RAM, a size is declared).
    if (!p.VectorHigh || p.Far) add(p.VectorHigh ? "Declare Stack_Size 600" : p.Vector ? "Declare Stack_Size 400" : "Declare Stack_Size 200", -1);
    // The clock of the signal rows, and its PLL registers first in the body.
    for (const std::string& line : p.Chip.Frame) add(line, -1);
    for (const std::string& d : p.Dims) add(d, -1);
    for (size_t i = 0; i < p.Procs.size(); ++i) add(p.Procs[i], p.ProcForm[i]);
    for (const auto& [line, form] : Handler_Lines(p)) add(line, form);
    for (const std::string& line : p.Chip.Start) add(line, -1);
    for (size_t i = 0; i < p.Body.size(); ++i) add(p.Body[i], p.BodyForm[i]);
    add("End", -1);
    b.Checks = p.Checks;
    b.Files = p.Files;
    b.Vector = p.Vector;
    b.VectorForm = p.VectorForm;
    b.Chip = p.Chip;
    b.VectorHigh = p.VectorHigh;
    b.VectorHighForm = p.VectorHighForm;
    return b;
}

}  // namespace difftest
