// Rows whose statements put one family inside another.
//
// The model:
// - a procedure's argument is stored into its parameter (the low bits of
//   the number it is); Result = Xa + Xb - Xc keeps the low bits of the
//   exact value in the result's type; a call is the number its result type
//   holds, as an argument, an index, a selector or a side of a comparison;
// - an element's index may be a call, a call of a call, or a call plus a
//   constant; an element is the number its array's type holds; Inc and Dec
//   of an element wrap at its type's edges;
// - LookUp and LookUpL give the entry at an index inside the list (a call
//   or an element), LookDown the position of a value that the list holds;
// - Select compares the selector with each item as the numbers (or texts)
//   they are and runs the first Case that matches (a range holds its ends);
//   a Float or Double selector meets real and integer items, a String one
//   texts;
// - For with an integer variable starts at the start cut toward zero and
//   runs while the variable has not passed the limit, compared as the
//   number the limit is (a real limit by its value); a Float or Double
//   variable steps by real arithmetic; a written minus before the step
//   counts down;
// - loops over unsigned variables above their signed range and signed
//   accumulators compare each side as the number it is, whatever the
//   signed arithmetic of the body;
// - a part of a variable (BYTE0 .. BYTE3, SBYTE0 .., LOWBYTE, HIGHBYTE,
//   LOWWORD, HIGHWORD, WORD1, SWORD1 ..., or an alias declared on one) is
//   the number its bytes make, signed by an S in its name, beside the whole
//   variable and its other parts (and beside a call or an element whose
//   argument or index is another of them); a store into a part changes
//   those bytes;
// - a constant expression of reals on one side of a comparison is folded
//   exactly and compared as the number it is (a whole negative number
//   against an unsigned side is compared by its pattern and left out);
// - Dcd n is 2^n, 0 where that bit lies beyond 16 bits (a Byte, SByte,
//   Word, SWord, Bit or an element of those) or 32 bits (a Dword, SDword,
//   Float, Double or an element of those); its count is the low word of
//   its operand; the value is stored by the destination's rules;
// - the first item of a String assignment may pass the destination to a
//   procedure: it reads the value the statement began with (a later item
//   that reads it is refused, and not made).
// Forms the language refuses with a message stay out: an element or a
// look-up inside an index, a look-up as an argument, Swap of elements, a
// range or an order of Strings in a Case.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/difftest/difftest.h"

namespace difftest {

namespace {

// A real whose text is exact: a multiple of 1/8 printed with its digits.
std::string Nest_Real(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", v);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s += '0';
    return s;
}

double Nest_Dyadic(TProgram& p, int64_t low, int64_t high, int64_t parts = 8)
{
    return static_cast<double>(p.Int(low * parts, high * parts)) / static_cast<double>(parts);
}

std::string Nest_Real_Check(double v, TKind k) { return Value_Text_Of_Real(v, k); }

template <class T> bool Nest_Holds(const std::string& op, T a, T b)
{
    return op == "=" ? a == b : op == "<>" ? a != b : op == "<" ? a < b : op == ">" ? a > b : op == "<=" ? a <= b : a >= b;
}

// ---- Calls, elements and look-ups inside one another ------------------------

struct TNestArray {
    std::string Name;
    TKind Kind;
    std::vector<int64_t> Values;
};

struct TNestProc {
    std::string Name;
    TKind A, B, C, R;
    int64_t Value(int64_t a, int64_t b, int64_t c) const { return Wrap(Wrap(a, A) + Wrap(b, B) - Wrap(c, C), R); }
};

// What one statement of the row may use: the identity procedure of a byte,
// arrays with the values the model knows, a Byte array of indexes.
struct TNestCalls {
    std::string Identity;
    std::vector<TNestArray> Arrays;
    TNestArray Indexes;
};

TNestArray Nest_Array(TProgram& p, TKind kind, int size, bool small = false)
{
    TNestArray a{p.Dim_Array(kind, size), kind, {}};
    for (int e = 0; e < size; ++e) {
        a.Values.push_back(small ? p.Int(0, size - 1) : Some_Value(p, kind));
        p.Line(a.Name + "[" + Number(e) + "] = " + Number(a.Values.back()));
    }
    return a;
}

void Nest_Check_Array(TProgram& p, const TNestArray& a)
{
    for (size_t e = 0; e < a.Values.size(); ++e)
        p.Check(a.Name, a.Kind, Number(Wrap(a.Values[e], a.Kind)), a.Name + "[" + std::to_string(e) + "]",
                static_cast<int>(e) * Info(a.Kind).Bytes);
}

TNestProc Nest_Proc(TProgram& p)
{
    TNestProc f{p.Name("Qp"), p.Pick(IntKinds), p.Pick(IntKinds), p.Pick(IntKinds), p.Pick(IntKinds)};
    p.Proc_Line("Proc " + f.Name + "(Xa As " + Info(f.A).Name + ", Xb As " + Info(f.B).Name + ", Xc As " + Info(f.C).Name +
                "), " + Info(f.R).Name);
    p.Proc_Line("  Result = Xa + Xb - Xc");
    p.Proc_Line("EndProc");
    return f;
}

// An index whose value is k: a constant, a variable, a call, a call of a
// call, or a call plus a constant. (An element inside an index is no form
// of the language.)
std::string Nest_Index(TProgram& p, const TNestCalls& c, int64_t k)
{
    switch (p.Int(0, 4)) {
    case 0: return Number(k);
    case 1: return Set_Variable(p, TKind::Byte, k);
    case 2: return c.Identity + "(" + (p.Chance(50) ? Number(k) : Set_Variable(p, TKind::Byte, k)) + ")";
    case 3: return c.Identity + "(" + c.Identity + "(" + Number(k) + "))";
    default: {
        const int64_t part = p.Int(0, k);
        return c.Identity + "(" + Number(part) + ") + " + Number(k - part);
    }
    }
}

// An element of one of the arrays: its text and value.
std::pair<std::string, int64_t> Nest_Element(TProgram& p, const TNestCalls& c, size_t* which = nullptr, int64_t* at = nullptr)
{
    const size_t a = static_cast<size_t>(p.Int(0, static_cast<int64_t>(c.Arrays.size()) - 1));
    const TNestArray& arr = c.Arrays[a];
    const int64_t e = p.Int(0, static_cast<int64_t>(arr.Values.size()) - 1);
    if (which) *which = a;
    if (at) *at = e;
    return {arr.Name + "[" + Nest_Index(p, c, e) + "]", arr.Values[static_cast<size_t>(e)]};
}

struct TNestValue {
    std::string Text;
    int64_t Value;
    TKind Kind;
};
TNestValue Nest_Call(TProgram& p, const TNestCalls& c, int depth);

// An argument: a constant, a variable, an element, a call of the identity,
// a call of a procedure of three parameters, a negated signed variable.
std::pair<std::string, int64_t> Nest_Argument(TProgram& p, const TNestCalls& c, int depth)
{
    switch (p.Int(0, depth > 0 ? 6 : 5)) {
    case 0: {
        const int64_t v = Some_Value(p, p.Pick(IntKinds));
        return {Number(v), v};
    }
    case 1: {
        const TKind k = p.Pick(IntKinds);
        const int64_t v = Some_Value(p, k);
        return {Set_Variable(p, k, v), v};
    }
    case 2: case 3: return Nest_Element(p, c);
    case 4: {
        const int64_t v = p.Int(0, 255);
        return {c.Identity + "(" + Number(v) + ")", v};
    }
    case 5: {
        const TKind k = p.Pick(std::vector<TKind>{TKind::SWord, TKind::SDword});
        const int64_t v = p.Int(-30000, 30000);
        return {"-" + Set_Variable(p, k, v), -v};
    }
    default: {
        const TNestValue call = Nest_Call(p, c, depth - 1);
        return {call.Text, call.Value};
    }
    }
}

TNestValue Nest_Call(TProgram& p, const TNestCalls& c, int depth)
{
    const TNestProc f = Nest_Proc(p);
    const auto [a, va] = Nest_Argument(p, c, depth);
    const auto [b, vb] = Nest_Argument(p, c, depth);
    const auto [d, vd] = Nest_Argument(p, c, depth);
    return {f.Name + "(" + a + ", " + b + ", " + d + ")", f.Value(va, vb, vd), f.R};
}

void Nest_Calls(TProgram& p)
{
    TNestCalls c;
    c.Identity = p.Name("Qi");
    p.Proc_Line("Proc " + c.Identity + "(Xa As Byte), Byte");
    p.Proc_Line("  Result = Xa");
    p.Proc_Line("EndProc");
    for (int64_t n = p.Int(1, 2); n > 0; --n) c.Arrays.push_back(Nest_Array(p, p.Pick(IntKinds), static_cast<int>(p.Int(3, 6))));
    c.Indexes = Nest_Array(p, TKind::Byte, 6, true);
    for (int64_t statements = p.Int(1, 3); statements > 0; --statements) {
        int64_t form = p.Int(0, 6);
        // After a pad of code memory the look-up tables lie above 0xFFFF (a
        // row of its own).
        if (form == 4 && Pads_Code_Memory(p)) form = 0;
        switch (form) {
        case 0: {   // a call of calls and elements into a variable
            const auto [call, value, kind] = Nest_Call(p, c, 1);
            const TKind k = p.Pick(IntKinds);
            const std::string r = p.Dim(k, "Qr");
            p.Line(r + " = " + call);
            p.Check(r, k, Number(Wrap(value, k)), r + " = " + call);
            break;
        }
        case 1: {   // into an element indexed by a call
            size_t a = 0;
            int64_t e = 0;
            const auto element = Nest_Element(p, c, &a, &e);
            const auto [call, value, kind] = Nest_Call(p, c, 1);
            p.Line(element.first + " = " + call);
            c.Arrays[a].Values[static_cast<size_t>(e)] = Wrap(value, c.Arrays[a].Kind);
            break;
        }
        case 2: {   // elements and a call in one sum
            const auto [e1, v1] = Nest_Element(p, c);
            const auto [call, value, kind] = Nest_Call(p, c, 0);
            const auto [e2, v2] = Nest_Element(p, c);
            const std::string r = p.Dim(TKind::SDword, "Qr");
            p.Line(r + " = " + e1 + " + " + call + " - " + e2);
            p.Check(r, TKind::SDword, Number(Wrap(v1 + value - v2, TKind::SDword)), r + " = " + e1 + " + " + call + " - " + e2);
            break;
        }
        case 3: {   // Inc or Dec of an element indexed by a call
            size_t a = 0;
            int64_t e = 0;
            const auto element = Nest_Element(p, c, &a, &e);
            const bool inc = p.Chance(50);
            p.Line((inc ? "Inc " : "Dec ") + element.first);
            int64_t& v = c.Arrays[a].Values[static_cast<size_t>(e)];
            v = Wrap(v + (inc ? 1 : -1), c.Arrays[a].Kind);
            break;
        }
        case 4: {   // a look-up at a call's or element's index, or a search for one
            const TKind k = p.Pick(IntKinds);
            const std::string r = p.Dim(k, "Qr");
            const int size = static_cast<int>(p.Int(2, 8));
            const int kind = static_cast<int>(p.Int(0, 2));
            std::vector<int64_t> entries;
            std::string list;
            for (int n = 0; n < size; ++n) {
                // LookDown finds the first of equal entries.
                int64_t v = p.Int(0, kind == 1 ? 65535 : 255);
                while (kind == 2 && std::find(entries.begin(), entries.end(), v) != entries.end()) v = p.Int(0, 255);
                entries.push_back(v);
                list += (n ? ", " : "") + Number(v);
            }
            const int64_t at = p.Int(0, std::min(size, 6) - 1);
            std::string operand;
            if (kind == 2) {   // the value searched for: a call of the identity
                operand = c.Identity + "(" + (p.Chance(50) ? Number(entries[static_cast<size_t>(at)]) : Set_Variable(p, TKind::Byte, entries[static_cast<size_t>(at)])) + ")";
            } else if (p.Chance(50)) {
                operand = c.Identity + "(" + Nest_Index(p, c, at) + ")";
            } else if (p.Chance(50)) {
                operand = Nest_Index(p, c, at);
            } else {   // an element of the index array that holds the index
                operand = Number(at);
                for (size_t e = 0; e < c.Indexes.Values.size(); ++e)
                    if (c.Indexes.Values[e] == at) {
                        operand = c.Indexes.Name + "[" + Nest_Index(p, c, static_cast<int64_t>(e)) + "]";
                        break;
                    }
            }
            const char* name = kind == 0 ? "LookUp" : kind == 1 ? "LookUpL" : "LookDown";
            p.Line(r + " = " + name + " " + operand + ", [" + list + "]");
            const int64_t value = kind == 2 ? at : entries[static_cast<size_t>(at)];
            p.Check(r, k, Number(Wrap(value, k)), r + " = " + name + " " + operand);
            break;
        }
        case 5: {   // a call beside an element in a condition
            const auto [call, value, kind] = Nest_Call(p, c, 0);
            const auto [element, ev] = Nest_Element(p, c);
            const std::string op = p.Pick(std::vector<std::string>{"=", "<>", "<", ">", "<=", ">="});
            const std::string r = p.Dim(TKind::Byte, "Qr");
            const bool swap = p.Chance(50);
            const std::string text = swap ? element + " " + op + " " + call : call + " " + op + " " + element;
            const bool truth = swap ? Nest_Holds(op, ev, value) : Nest_Holds(op, value, ev);
            p.Line("If " + text + " Then");
            p.Line("  " + r + " = 1");
            p.Line("Else");
            p.Line("  " + r + " = 2");
            p.Line("EndIf");
            p.Check(r, TKind::Byte, truth ? "1" : "2", r + " (If " + text + ")");
            break;
        }
        default: {   // Select on a call, its Cases elements, calls and ranges
            const auto [call, sv, kind] = Nest_Call(p, c, 0);
            const std::string r = p.Dim(TKind::Byte, "Qr");
            // The items' own lines stand before the Select.
            std::vector<std::string> block = {"Select " + call};
            int chosen = 0;
            for (int k = 1, cases = static_cast<int>(p.Int(1, 3)); k <= cases; ++k) {
                bool match = false;
                std::string text;
                if (p.Chance(30)) {   // a range about the selector, inside its type (a negative end
                                      // against an unsigned selector is its pattern)
                    const int64_t low = std::max(Min_Of(kind), sv - p.Int(0, 2));
                    const int64_t high = std::clamp(sv + p.Int(-1, 2), Min_Of(kind), Max_Of(kind));
                    text = Number(low) + " To " + Number(high);
                    match = sv >= low && sv <= high;
                } else {
                    for (int64_t n = p.Int(1, 2); n > 0; --n) {
                        std::pair<std::string, int64_t> item;
                        if (p.Chance(50)) item = Nest_Element(p, c);
                        else {
                            const int64_t v = p.Int(0, 255);
                            item = {c.Identity + "(" + Number(v) + ")", v};
                        }
                        text += (text.empty() ? "" : ", ") + item.first;
                        match = match || item.second == sv;
                    }
                }
                block.push_back("  Case " + text);
                block.push_back("    " + r + " = " + Number(k));
                if (match && !chosen) chosen = k;
            }
            block.insert(block.end(), {"  Case Else", "    " + r + " = 99", "EndSelect"});
            p.Line(r + " = 0");
            for (const std::string& line : block) p.Line(line);
            p.Check(r, TKind::Byte, Number(chosen ? chosen : 99), r + " (Select " + call + ")");
            break;
        }
        }
    }
    for (const TNestArray& a : c.Arrays) Nest_Check_Array(p, a);
}

// ---- Select on reals and texts -------------------------------------------------

// A Case line of a Select block and its body (r = k); the first that
// matches is chosen.
void Nest_Case(std::vector<std::string>& block, const std::string& r, int k, const std::string& text, bool match, int& chosen)
{
    block.push_back("  Case " + text);
    block.push_back("    " + r + " = " + Number(k));
    if (match && !chosen) chosen = k;
}

// The block's end (often a Case Else, r = 99), written after the lines that
// its items' operands needed.
void Nest_End_Select(TProgram& p, std::vector<std::string>& block, const std::string& r, int& chosen)
{
    if (p.Chance(60)) {
        block.push_back("  Case Else");
        block.push_back("    " + r + " = 99");
        if (!chosen) chosen = 99;
    }
    block.push_back("EndSelect");
    for (const std::string& line : block) p.Line(line);
}

void Nest_Select_Text(TProgram& p)
{
    static const std::vector<std::string> texts = {"ab", "abc", "b", "ab ", "xyz", "A", "abd"};
    const std::string selector = p.Pick(texts);
    const std::string s = p.Dim_Text(12), r = p.Dim(TKind::Byte, "Qr");
    p.Line(s + " = \"" + selector + "\"");
    p.Line(r + " = 0");
    std::vector<std::string> block = {"Select " + s};   // the items' own lines stand before it
    int chosen = 0;
    for (int k = 1, cases = static_cast<int>(p.Int(1, 4)); k <= cases; ++k) {
        std::string text;
        bool match = false;
        if (p.Chance(15)) {
            const std::string t = p.Pick(texts);
            text = "<> \"" + t + "\"";
            match = t != selector;
        } else {
            for (int64_t n = p.Int(1, 3); n > 0; --n) {
                const std::string t = p.Chance(40) ? selector : p.Pick(texts);
                if (p.Chance(40)) {
                    const std::string v = p.Dim_Text(12);
                    p.Line(v + " = \"" + t + "\"");
                    text += (text.empty() ? "" : ", ") + v;
                } else {
                    text += (text.empty() ? "" : ", ") + ("\"" + t + "\"");
                }
                match = match || t == selector;
            }
        }
        Nest_Case(block, r, k, text, match, chosen);
    }
    Nest_End_Select(p, block, r, chosen);
    p.Check(r, TKind::Byte, Number(chosen), r + " (Select \"" + selector + "\")");
}

// A real operand of the value: a literal (or an integer constant for a
// whole value), a Float variable or element, a call of a real procedure.
std::string Nest_Real_Operand(TProgram& p, double v, const std::string& realProc)
{
    switch (p.Int(0, 4)) {
    case 0: return v == std::trunc(v) && p.Chance(50) ? Number(static_cast<int64_t>(v)) : Nest_Real(v);
    case 1: {
        const std::string f = p.Dim(p.Chance(50) ? TKind::Float : TKind::Double);
        p.Line(f + " = " + Nest_Real(v));
        return f;
    }
    case 2: {
        const std::string a = p.Dim_Array(TKind::Float, 3);
        const int at = static_cast<int>(p.Int(0, 2));
        p.Line(a + "[" + Number(at) + "] = " + Nest_Real(v));
        return a + "[" + Number(at) + "]";
    }
    case 3: return realProc + "(" + Nest_Real(v) + ")";
    default: return Nest_Real(v);
    }
}

void Nest_Select(TProgram& p)
{
    if (p.Chance(30)) return Nest_Select_Text(p);
    const TKind kind = p.Chance(50) ? TKind::Float : TKind::Double;
    const std::string g = p.Name("Qg");
    const TKind procKind = p.Chance(50) ? TKind::Float : TKind::Double;
    p.Proc_Line("Proc " + g + "(Xa As " + Info(procKind).Name + "), " + Info(procKind).Name);
    p.Proc_Line("  Result = Xa");
    p.Proc_Line("EndProc");
    const double sv = Nest_Dyadic(p, -20, 20, 4);
    std::string selector;
    switch (p.Int(0, 3)) {
    case 0: {
        selector = p.Dim(kind);
        p.Line(selector + " = " + Nest_Real(sv));
        break;
    }
    case 1: {
        const std::string a = p.Dim_Array(TKind::Float, 4);
        const int at = static_cast<int>(p.Int(0, 3));
        p.Line(a + "[" + Number(at) + "] = " + Nest_Real(sv));
        selector = a + "[" + Number(at) + "]";
        break;
    }
    case 2: selector = g + "(" + Nest_Real(sv) + ")"; break;
    default: {   // an expression: a variable and a constant
        const std::string v = p.Dim(kind);
        p.Line(v + " = " + Nest_Real(sv - 0.5));
        selector = v + " + 0.5";
        break;
    }
    }
    const std::string r = p.Dim(TKind::Byte, "Qr");
    p.Line(r + " = 0");
    std::vector<std::string> block = {"Select " + selector};   // the items' own lines stand before it
    auto near = [&] { return sv + static_cast<double>(p.Int(-3, 3)) * 0.25; };
    int chosen = 0;
    for (int k = 1, cases = static_cast<int>(p.Int(1, 4)); k <= cases; ++k) {
        std::string text;
        bool match = false;
        switch (p.Int(0, 2)) {
        case 0: {
            for (int64_t n = p.Int(1, 3); n > 0; --n) {
                const double v = near();
                text += (text.empty() ? "" : ", ") + Nest_Real_Operand(p, v, g);
                match = match || v == sv;
            }
            break;
        }
        case 1: {
            const double low = near(), high = near();
            text = Nest_Real_Operand(p, low, g) + " To " + Nest_Real_Operand(p, high, g);
            match = sv >= low && sv <= high;
            break;
        }
        default: {
            const double v = near();
            const std::string rel = p.Pick(std::vector<std::string>{"<", ">", "<=", ">=", "<>"});
            text = rel + " " + Nest_Real_Operand(p, v, g);
            match = rel == "<" ? sv < v : rel == ">" ? sv > v : rel == "<=" ? sv <= v : rel == ">=" ? sv >= v : sv != v;
            break;
        }
        }
        Nest_Case(block, r, k, text, match, chosen);
    }
    Nest_End_Select(p, block, r, chosen);
    p.Check(r, TKind::Byte, Number(chosen), r + " (Select " + selector + " of " + Nest_Real(sv) + ")");
}

// ---- For with real and signed bounds ----------------------------------------

void Nest_For(TProgram& p)
{
    const TKind kind = p.Pick(std::vector<TKind>{TKind::SByte, TKind::SWord, TKind::SDword, TKind::Float, TKind::Double});
    const bool real = Info(kind).Real;
    const bool down = p.Chance(65);
    const int64_t passes = p.Int(0, 7);
    const double step = real ? static_cast<double>(p.Int(1, 6)) * 0.25 : static_cast<double>(p.Int(1, 3));
    // The identity of the loop's type (a signed word for an integer loop).
    const TKind callKind = real ? kind : TKind::SWord;
    // One for the start, one for the limit (one procedure for both is refused).
    const std::string g = p.Name("Qp"), g2 = p.Name("Qp");
    for (const std::string& f : {g, g2}) {
        p.Proc_Line("Proc " + f + "(Xa As " + Info(callKind).Name + "), " + Info(callKind).Name);
        p.Proc_Line("  Result = Xa");
        p.Proc_Line("EndProc");
    }
    // The start: an integer loop takes a real start cut toward zero.
    const double start = real ? Nest_Dyadic(p, -40, 40) : static_cast<double>(p.Int(-60, 60));
    const std::string startValue = real ? Nest_Real(start) : Number(static_cast<int64_t>(start));
    std::string startText;
    switch (p.Int(0, 4)) {
    case 0:
        if (real) {
            startText = startValue;
        } else {   // a real literal whose fraction is cut
            const double fraction = static_cast<double>(p.Int(0, 7)) * 0.125;
            startText = Nest_Real(start + (start < 0 ? -fraction : fraction));
        }
        break;
    case 1:
        if (real) {
            startText = p.Dim(p.Chance(50) ? TKind::Float : TKind::Double);
            p.Line(startText + " = " + startValue);
        } else {
            startText = Set_Variable(p, p.Pick(std::vector<TKind>{TKind::SByte, TKind::SWord, TKind::SDword}), static_cast<int64_t>(start));
        }
        break;
    case 2: startText = g + "(" + startValue + ")"; break;
    case 3: {
        const std::string a = p.Dim_Array(real ? TKind::Float : TKind::SWord, 3);
        p.Line(a + "[1] = " + startValue);
        startText = a + "[1]";
        break;
    }
    default: startText = startValue; break;
    }
    // The limit: passes - 1 steps on and a part of a step more; before the
    // start for no pass.
    const double reach = passes == 0 ? -static_cast<double>(p.Int(1, 4)) * 0.125
                                     : static_cast<double>(passes - 1) * step + static_cast<double>(p.Int(0, 3)) * step / 4;
    const double limit = down ? start - reach : start + reach;
    const bool whole = limit == std::trunc(limit);
    std::string limitText = Nest_Real(limit);
    switch (p.Int(0, 3)) {
    case 1: {
        limitText = p.Dim(p.Chance(50) ? TKind::Float : TKind::Double);
        p.Line(limitText + " = " + Nest_Real(limit));
        break;
    }
    case 2:
        if (whole && !real) limitText = Set_Variable(p, p.Pick(std::vector<TKind>{TKind::SWord, TKind::SDword}), static_cast<int64_t>(limit));
        break;
    case 3:
        if (real) limitText = g2 + "(" + Nest_Real(limit) + ")";
        else if (whole) limitText = g2 + "(" + Number(static_cast<int64_t>(limit)) + ")";
        break;
    default: break;
    }
    std::string stepText = real ? Nest_Real(step) : Number(static_cast<int64_t>(step));
    if (!real && p.Chance(40)) stepText = Set_Variable(p, p.Pick(std::vector<TKind>{TKind::Byte, TKind::Word}), static_cast<int64_t>(step));
    const std::string v = p.Dim(kind), c = p.Dim(TKind::Byte, "Qc");
    const TKind elementKind = real ? p.Pick(std::vector<TKind>{TKind::Float, TKind::SWord, TKind::SDword})
                                   : p.Pick(std::vector<TKind>{TKind::SWord, TKind::SDword, TKind::Float, TKind::Word});
    const std::string a = p.Dim_Array(elementKind, 8);
    for (int e = 0; e < 8; ++e) p.Line(a + "[" + Number(e) + "] = 77");
    p.Line(c + " = 0");
    const std::string head = "For " + v + " = " + startText + " To " + limitText + " Step " + (down ? "-" : "") + stepText;
    p.Line(head);
    p.Line("  If " + c + " >= 8 Then Break");
    p.Line("  " + a + "[" + c + "] = " + v);
    p.Line("  Inc " + c);
    p.Line("Next");
    std::vector<double> stored(8, 77);
    double at = start;
    int count = 0;
    for (; down ? at >= limit : at <= limit; at += down ? -step : step) {
        if (count >= 8) break;
        stored[static_cast<size_t>(count++)] = at;
    }
    const std::string label = " (" + head + ", limit " + Nest_Real(limit) + ")";
    p.Check(c, TKind::Byte, Number(count), c + label);
    for (int e = 0; e < 8; ++e) {
        const double x = stored[static_cast<size_t>(e)];
        const std::string expected = Info(elementKind).Real ? Nest_Real_Check(x, elementKind)
                                                             : Number(Wrap(static_cast<int64_t>(std::trunc(x)), elementKind));
        p.Check(a, elementKind, expected, a + "[" + std::to_string(e) + "]" + label, e * Info(elementKind).Bytes);
    }
    p.Check(v, kind, real ? Nest_Real_Check(at, kind) : Number(Wrap(static_cast<int64_t>(at), kind)), v + label);
}

// ---- Loops over mixed signs with signed arithmetic in their bodies ----------

void Nest_Mixed_Loops(TProgram& p)
{
    const TKind uk = p.Pick(std::vector<TKind>{TKind::Byte, TKind::Word, TKind::Dword});
    const TKind sk = p.Pick(std::vector<TKind>{TKind::SByte, TKind::SWord, TKind::SDword});
    const int64_t half = Max_Of(uk) / 2 + 1;
    const int64_t du = p.Int(0, 9), ds = p.Int(1, 9);
    const int64_t u0 = p.Int(half, Max_Of(uk) - 13 * du - 1);
    const int64_t s0 = p.Int(-50, 50);
    const std::string u = p.Dim(uk), s = p.Dim(sk), c = p.Dim(TKind::Byte, "Qc"), t = p.Dim(TKind::SWord);
    p.Line(u + " = " + Number(u0));
    p.Line(s + " = " + Number(s0));
    p.Line(t + " = 1");
    p.Line(c + " = 0");
    // The end test and its opposite: the unsigned variable against a limit
    // above its signed range, the signed accumulator against a bound, or
    // one against the other.
    struct TState {
        int64_t U, S;
    };
    const int laps = static_cast<int>(p.Int(0, 10));
    const int64_t ulimit = u0 + du * laps, slimit = s0 - ds * laps;
    std::string end, opposite;
    std::function<bool(const TState&)> ends;
    switch (p.Int(0, 3)) {
    case 0:
        end = u + " >= " + Number(ulimit);
        opposite = u + " < " + Number(ulimit);
        ends = [=](const TState& x) { return x.U >= ulimit; };
        break;
    case 1:
        end = s + " <= " + Number(slimit);
        opposite = s + " > " + Number(slimit);
        ends = [=](const TState& x) { return x.S <= slimit; };
        break;
    case 2:
        end = u + " >= " + Number(ulimit) + " Or " + s + " < " + Number(slimit - 100);
        opposite = u + " < " + Number(ulimit) + " And " + s + " >= " + Number(slimit - 100);
        ends = [=](const TState& x) { return x.U >= ulimit || x.S < slimit - 100; };
        break;
    default:
        end = s + " > " + u;
        opposite = u + " >= " + s;
        ends = [=](const TState& x) { return x.S > x.U; };
        break;
    }
    // The body's three updates in any order: the last one before the end
    // test may be signed arithmetic or not.
    std::vector<std::string> updates = {"  " + s + " = " + s + " - " + Number(ds), "  " + t + " = " + t + " * -1",
                                        "  " + u + " = " + u + " + " + Number(du)};
    std::shuffle(updates.begin(), updates.end(), p.Rng);
    std::vector<std::string> body = {"  Inc " + c, "  If " + c + " >= 12 Then Break"};
    body.insert(body.end(), updates.begin(), updates.end());
    TState x{u0, s0};
    int64_t tv = 1, count = 0;
    // One pass of the body; false at its Break.
    auto pass = [&]() {
        ++count;
        if (count >= 12) return false;
        x.S = Wrap(x.S - ds, sk);
        tv = -tv;
        x.U = Wrap(x.U + du, uk);
        return true;
    };
    const int shape = static_cast<int>(p.Int(0, 4));
    const char* heads[] = {"While ", "Repeat", "Do", "Do", "Do"};
    p.Line(heads[shape] + (shape == 0 ? opposite : std::string()));
    for (const std::string& line : body) p.Line(line);
    switch (shape) {
    case 0: p.Line("Wend"); break;
    case 1: p.Line("Until " + end); break;
    case 2: p.Line("Loop Until " + end); break;
    case 3: p.Line("Loop While " + opposite); break;
    default:
        p.Line("  If " + end + " Then Break");
        p.Line("Loop");
        break;
    }
    if (shape == 0)
        while (!ends(x) && pass()) {}
    else
        while (pass() && !ends(x)) {}
    const std::string label = " (loop to " + end + ")";
    p.Check(c, TKind::Byte, Number(count), c + label);
    p.Check(s, sk, Number(x.S), s + label);
    p.Check(u, uk, Number(x.U), u + label);
    p.Check(t, TKind::SWord, Number(tv), t + label);
}

// ---- Parts and aliases beside their whole -------------------------------------

struct TNestPart {
    const char* Suffix;
    int Offset, Bytes;
    bool Signed;
    int Least;   // the variable's bytes that the part needs
};

const TNestPart NestParts[] = {
    {"BYTE", 0, 1, false, 1},      {"SBYTE", 0, 1, true, 1},      {"BYTE0", 0, 1, false, 1},
    {"SBYTE0", 0, 1, true, 1},     {"LOWBYTE", 0, 1, false, 1},   {"LOWSBYTE", 0, 1, true, 1},
    {"WORD", 0, 2, false, 2},      {"SWORD", 0, 2, true, 2},      {"LOWWORD", 0, 2, false, 2},
    {"LOWSWORD", 0, 2, true, 2},   {"WORD0", 0, 2, false, 2},     {"SWORD0", 0, 2, true, 2},
    {"BYTE1", 1, 1, false, 2},     {"SBYTE1", 1, 1, true, 2},     {"HIGHWORD", 2, 2, false, 4},
    {"HIGHSWORD", 2, 2, true, 4},  {"WORD1", 2, 2, false, 4},     {"SWORD1", 2, 2, true, 4},
    {"BYTE2", 2, 1, false, 4},     {"SBYTE2", 2, 1, true, 4},     {"BYTE3", 3, 1, false, 4},
    {"SBYTE3", 3, 1, true, 4},     {"DWORD", 0, 4, false, 4},     {"SDWORD", 0, 4, true, 4},
};

// A view of a variable: the whole, a part, or an alias of a part.
struct TNestView {
    std::string Text;
    int Offset = 0, Bytes = 0;
    bool Signed = false;
};

int64_t Nest_View_Value(const TNestView& v, uint64_t pattern)
{
    const uint64_t bits = (pattern >> (8 * v.Offset)) & ((uint64_t{1} << (8 * v.Bytes)) - 1);
    if (v.Signed && (bits >> (8 * v.Bytes - 1)) & 1) return static_cast<int64_t>(bits) - (int64_t{1} << (8 * v.Bytes));
    return static_cast<int64_t>(bits);
}

TNestView Nest_Some_View(TProgram& p, const std::string& v, TKind k, bool wholeAllowed = true)
{
    const int bytes = Info(k).Bytes;
    if (wholeAllowed && p.Chance(30)) return {v, 0, bytes, Info(k).Signed};
    std::vector<const TNestPart*> fits;
    for (const TNestPart& part : NestParts)
        if (part.Least <= bytes && (bytes != 1 || part.Bytes == 1) && !(bytes == 2 && part.Bytes == 4)) fits.push_back(&part);
    const TNestPart& part = *p.Pick(fits);
    // HIGHBYTE names the top byte of a Word or a Dword.
    if (bytes > 1 && p.Chance(10)) {
        const bool s = p.Chance(50);
        return {v + (s ? ".HIGHSBYTE" : ".HIGHBYTE"), bytes - 1, 1, s};
    }
    if (p.Chance(25)) {   // an alias of the part
        const std::string alias = p.Name("Qz");
        p.Dims.push_back("Dim " + alias + " As " + v + "." + part.Suffix);
        return {alias, part.Offset, part.Bytes, part.Signed};
    }
    return {v + "." + part.Suffix, part.Offset, part.Bytes, part.Signed};
}

void Nest_Parts(TProgram& p)
{
    const TKind k = p.Pick(IntKinds);
    const int64_t x = Some_Value(p, k);
    const std::string v = Set_Variable(p, k, x);
    uint64_t pattern = static_cast<uint64_t>(x) & ((uint64_t{1} << (8 * Info(k).Bytes)) - 1);
    for (int64_t statements = p.Int(1, 3); statements > 0; --statements) {
        switch (p.Int(0, 5)) {
        case 0: case 1: {   // two or three views in a sum, difference or product
            const TKind dest = p.Pick(std::vector<TKind>{TKind::SDword, TKind::Dword, TKind::SWord, TKind::Word});
            TNestView a = Nest_Some_View(p, v, k), b = Nest_Some_View(p, v, k, a.Text.find('.') != std::string::npos || a.Text != v);
            const char op = p.Pick(std::vector<char>{'+', '-', '+', '-', '*'});
            int64_t value = op == '+' ? Nest_View_Value(a, pattern) + Nest_View_Value(b, pattern)
                          : op == '-' ? Nest_View_Value(a, pattern) - Nest_View_Value(b, pattern)
                                      : Nest_View_Value(a, pattern) * Nest_View_Value(b, pattern);
            std::string text = a.Text + " " + op + " " + b.Text;
            if (p.Chance(35)) {
                const TNestView c = Nest_Some_View(p, v, k);
                text += " + " + c.Text;
                value += Nest_View_Value(c, pattern);
            }
            const std::string r = p.Dim(dest, "Qr");
            p.Line(r + " = " + text);
            p.Check(r, dest, Number(Wrap(value, dest)), r + " = " + text + " (" + v + " = " + Number(Wrap(static_cast<int64_t>(pattern), k)) + ")");
            break;
        }
        case 2: {   // two views compared
            const TNestView a = Nest_Some_View(p, v, k), b = Nest_Some_View(p, v, k);
            const std::string op = p.Pick(std::vector<std::string>{"=", "<>", "<", ">", "<=", ">="});
            const int64_t va = Nest_View_Value(a, pattern), vb = Nest_View_Value(b, pattern);
            const bool holds = Nest_Holds(op, va, vb);
            const std::string r = p.Dim(TKind::Byte, "Qr");
            p.Line(r + " = 0");
            p.Line("If " + a.Text + " " + op + " " + b.Text + " Then " + r + " = 1");
            p.Check(r, TKind::Byte, holds ? "1" : "0", r + " (If " + a.Text + " " + op + " " + b.Text + ")");
            break;
        }
        case 3: {   // a store into a part, then the whole read back
            const TNestView a = Nest_Some_View(p, v, k, false);
            const int64_t c = p.Int(a.Signed ? -(int64_t{1} << (8 * a.Bytes - 1)) : 0, (int64_t{1} << (8 * a.Bytes - (a.Signed ? 1 : 0))) - 1);
            p.Line(a.Text + " = " + Number(c));
            const uint64_t mask = ((uint64_t{1} << (8 * a.Bytes)) - 1) << (8 * a.Offset);
            pattern = (pattern & ~mask) | ((static_cast<uint64_t>(c) << (8 * a.Offset)) & mask);
            break;
        }
        case 5: {   // a view beside a call whose argument, or an element whose index, is another view
            const TNestView a = Nest_Some_View(p, v, k);
            const std::string r = p.Dim(TKind::SDword, "Qr");
            std::string other;
            int64_t ov = 0;
            std::vector<TNestView> bytes;
            for (int n = 0; n < 8; ++n) {
                const TNestView b = Nest_Some_View(p, v, k, false);
                if (b.Bytes == 1 && !b.Signed) bytes.push_back(b);
            }
            if (!bytes.empty() && p.Chance(40)) {   // an element at the byte's value
                const TNestView& b = bytes.front();
                const std::string arr = p.Dim_Array(TKind::Byte, 256);
                ov = p.Int(0, 255);
                p.Line(arr + "[" + Number(Nest_View_Value(b, pattern)) + "] = " + Number(ov));
                other = arr + "[" + b.Text + "]";
            } else {   // the identity of a double word
                const TNestView b = Nest_Some_View(p, v, k);
                const std::string f = p.Name("Qp");
                p.Proc_Line("Proc " + f + "(Xa As SDword), SDword");
                p.Proc_Line("  Result = Xa");
                p.Proc_Line("EndProc");
                ov = Wrap(Nest_View_Value(b, pattern), TKind::SDword);
                other = f + "(" + b.Text + ")";
            }
            const bool first = p.Chance(70);
            const std::string text = first ? a.Text + " + " + other : other + " + " + a.Text;
            p.Line(r + " = " + text);
            p.Check(r, TKind::SDword, Number(Wrap(Nest_View_Value(a, pattern) + ov, TKind::SDword)),
                    r + " = " + text + " (" + v + " = " + Number(Wrap(static_cast<int64_t>(pattern), k)) + ")");
            break;
        }
        default: {   // Select on a view, its Cases other views
            const TNestView s = Nest_Some_View(p, v, k);
            const int64_t sv = Nest_View_Value(s, pattern);
            const std::string r = p.Dim(TKind::Byte, "Qr");
            p.Line(r + " = 0");
            p.Line("Select " + s.Text);
            int chosen = 0;
            for (int n = 1, cases = static_cast<int>(p.Int(1, 3)); n <= cases; ++n) {
                const TNestView item = Nest_Some_View(p, v, k);
                const int64_t iv = Nest_View_Value(item, pattern);
                const std::string rel = p.Pick(std::vector<std::string>{"", "", "< ", "> ", "<= ", ">= "});
                const bool match = rel.empty() ? sv == iv : rel == "< " ? sv < iv : rel == "> " ? sv > iv : rel == "<= " ? sv <= iv : sv >= iv;
                p.Line("  Case " + rel + item.Text);
                p.Line("    " + r + " = " + Number(n));
                if (match && !chosen) chosen = n;
            }
            p.Line("EndSelect");
            p.Check(r, TKind::Byte, Number(chosen), r + " (Select " + s.Text + ")");
            break;
        }
        }
    }
    p.Check(v, k, Number(Wrap(static_cast<int64_t>(pattern), k)), v + " after its parts");
}

// ---- Constant expressions of reals in conditions ------------------------------

// A constant expression with a real literal: its text and exact value.
// The first literal may be negative (the expression then starts with its
// minus); the others are written without a sign; a product binds tighter.
std::pair<std::string, double> Nest_Real_Constant(TProgram& p)
{
    auto literal = [&](bool real, bool negative) {
        const int64_t low = negative ? -120 : 0;
        if (!real) {
            const int64_t v = p.Int(low, 120);
            return std::pair<std::string, double>{Number(v), static_cast<double>(v)};
        }
        const double v = Nest_Dyadic(p, low, 120);
        return std::pair<std::string, double>{Nest_Real(v), v};
    };
    auto [text, term] = literal(true, true);
    double sum = 0;
    char pending = '+';   // the sign before the term being built
    for (int64_t n = p.Int(1, 2); n > 0; --n) {
        const char op = p.Pick(std::vector<char>{'+', '-', '+', '-', '*'});
        if (op == '*') {
            const int64_t factor = p.Int(0, 4);
            text += " * " + Number(factor);
            term *= static_cast<double>(factor);
            continue;
        }
        const auto [t2, v2] = literal(p.Chance(60), false);
        sum += pending == '+' ? term : -term;
        pending = op;
        term = v2;
        text += std::string(" ") + op + " " + t2;
    }
    sum += pending == '+' ? term : -term;
    return {text, sum};
}

void Nest_Real_Conditions(TProgram& p)
{
    const TKind k = p.Pick(std::vector<TKind>{TKind::Byte, TKind::SByte, TKind::Word, TKind::SWord, TKind::Dword,
                                              TKind::SDword, TKind::Float, TKind::Double});
    const bool real = Info(k).Real;
    std::pair<std::string, double> c = Nest_Real_Constant(p);
    // A whole negative number against an unsigned variable is compared by
    // its pattern.
    for (int attempt = 0; attempt < 20 && !Info(k).Signed && c.second < 0 && c.second == std::trunc(c.second); ++attempt)
        c = Nest_Real_Constant(p);
    if (!Info(k).Signed && c.second < 0 && c.second == std::trunc(c.second)) c = {"0.5 + 0.25", 0.75};
    // The variable near the constant, often at it.
    double v = real ? c.second + static_cast<double>(p.Int(-2, 2)) * 0.125 : std::trunc(c.second) + static_cast<double>(p.Int(-1, 1));
    if (p.Chance(20)) v = real ? 0 : static_cast<double>(Some_Value(p, k));
    if (!real) v = static_cast<double>(std::clamp<int64_t>(static_cast<int64_t>(v), Min_Of(k), Max_Of(k)));
    const std::string var = p.Dim(k);
    p.Line(var + " = " + (real ? Nest_Real(v) : Number(static_cast<int64_t>(v))));
    const std::string op = p.Pick(std::vector<std::string>{"=", "<>", "<", ">", "<=", ">="});
    const bool left = p.Chance(50);
    const double a = left ? c.second : v, b = left ? v : c.second;
    const bool holds = Nest_Holds(op, a, b);
    const std::string test = left ? c.first + " " + op + " " + var : var + " " + op + " " + c.first;
    const std::string r = p.Dim(TKind::Byte, "Qr");
    const std::string label = r + " (" + test + " with " + (real ? Nest_Real(v) : Number(static_cast<int64_t>(v))) + ")";
    p.Line(r + " = 0");
    switch (p.Int(0, 3)) {
    case 0:
        p.Line("If " + test + " Then " + r + " = 1");
        return p.Check(r, TKind::Byte, holds ? "1" : "0", label);
    case 1:   // after an ElseIf whose own test fails
        p.Line("If " + r + " = 5 Then");
        p.Line("  " + r + " = 7");
        p.Line("ElseIf " + test + " Then");
        p.Line("  " + r + " = 1");
        p.Line("EndIf");
        return p.Check(r, TKind::Byte, holds ? "1" : "0", label);
    case 2: {   // the closing test of a loop after signed arithmetic
        const std::string s = Set_Variable(p, TKind::SWord, p.Int(-9, 9));
        p.Line("Repeat");
        p.Line("  Inc " + r);
        p.Line("  " + s + " = " + s + " - 3");
        p.Line("Until " + test + " Or " + r + " >= 3");
        return p.Check(r, TKind::Byte, holds ? "1" : "3", label);
    }
    default: {   // a Case item
        // The selector is the variable; the relation reads from it.
        const bool fromVar = !left;
        const bool caseHolds = fromVar ? holds : (op == "<" ? v > c.second : op == ">" ? v < c.second : op == "<=" ? v >= c.second
                                                  : op == ">=" ? v <= c.second : holds);
        const std::string rel = fromVar ? op : op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : op == ">=" ? "<=" : op;
        p.Line("Select " + var);
        p.Line("  Case " + (rel == "=" ? std::string() : rel + " ") + c.first);
        p.Line("    " + r + " = 1");
        p.Line("EndSelect");
        return p.Check(r, TKind::Byte, caseHolds ? "1" : "0", r + " (Select " + var + " Case " + rel + " " + c.first + ")");
    }
    }
}

// ---- Dcd into every destination ----------------------------------------------

void Nest_Dcd(TProgram& p)
{
    int64_t n = p.Int(0, 63);
    if (p.Chance(10)) n = p.Pick(std::vector<int64_t>{256, 32767, 32768, 32769, 40000, 65535});
    std::string count;
    switch (p.Int(0, 4)) {
    case 0: count = Number(n); break;
    case 1: count = n < 256 ? Set_Variable(p, TKind::Byte, n) : Set_Variable(p, TKind::Word, n); break;
    case 2: count = Set_Variable(p, TKind::Word, n); break;
    case 3: count = Set_Variable(p, TKind::Dword, n + 65536 * p.Int(0, 5)); break;   // the low word counts
    default: count = Set_Variable(p, TKind::SWord, Wrap(n, TKind::SWord)); n = Wrap(n, TKind::Word); break;
    }
    const std::vector<TKind> kinds = {TKind::Byte, TKind::SByte, TKind::Word, TKind::SWord, TKind::Dword, TKind::SDword,
                                      TKind::Float, TKind::Double};
    const TKind d = p.Pick(kinds);
    const bool wide = Info(d).Bytes >= 4;
    const int64_t power = n < (wide ? 32 : 16) ? int64_t{1} << n : 0;
    const std::string label = " = Dcd " + count + " (" + Number(n) + ")";
    switch (p.Int(0, 3)) {
    case 0: {   // a variable
        const std::string r = p.Dim(d, "Qr");
        p.Line(r + " = Dcd " + count);
        return p.Check(r, d, Info(d).Real ? Nest_Real_Check(static_cast<double>(power), d) : Number(Wrap(power, d)), r + label);
    }
    case 1: {   // an element (no Double arrays)
        const TKind e = d == TKind::Double ? TKind::Float : d;
        const int64_t ep = n < (Info(e).Bytes >= 4 ? 32 : 16) ? int64_t{1} << n : 0;
        const std::string a = p.Dim_Array(e, 3);
        p.Line(a + "[0] = 5");
        p.Line(a + "[2] = 6");
        p.Line(a + "[1] = Dcd " + count);
        p.Check(a, e, Info(e).Real ? Nest_Real_Check(static_cast<double>(ep), e) : Number(Wrap(ep, e)), a + "[1]" + label, Info(e).Bytes);
        p.Check(a, e, Info(e).Real ? Nest_Real_Check(6, e) : "6", a + "[2]" + label, 2 * Info(e).Bytes);
        return;
    }
    case 2: {   // a Bit
        const std::string k = p.Dim_Bit(), r = p.Dim(TKind::Byte, "Qr");
        p.Line(k + " = Dcd " + count);
        p.Line(r + " = " + k);
        return p.Check(r, TKind::Byte, n == 0 ? "1" : "0", k + label);
    }
    default: {   // a condition: the value as the dword it is
        const int64_t dword = n < 32 ? int64_t{1} << n : 0;
        const int64_t against = p.Chance(50) ? dword : p.Pick(std::vector<int64_t>{0, 1, dword / 2, int64_t{1} << (n & 15)});
        const std::string r = p.Dim(TKind::Byte, "Qr");
        p.Line(r + " = 0");
        p.Line("If Dcd " + count + " = " + Number(against) + " Then " + r + " = 1");
        return p.Check(r, TKind::Byte, dword == against ? "1" : "0", r + " (If Dcd " + count + " = " + Number(against) + ")");
    }
    }
}

// ---- A String destination passed to a procedure ------------------------------

void Nest_String_Destination(TProgram& p)
{
    const std::string q = p.Name("Qp"), q2 = p.Name("Qp");
    p.Proc_Line("Proc " + q + "(Xa As String * 20), String * 20");
    p.Proc_Line("  Result = Xa");
    p.Proc_Line("EndProc");
    p.Proc_Line("Proc " + q2 + "(Xa As String * 20, Xb As String * 20), String * 20");
    p.Proc_Line("  Result = Xb + Xa");
    p.Proc_Line("EndProc");
    static const std::vector<std::string> texts = {"ab", "Xdf", "k9", "XYZ", "a b"};
    const std::string s = p.Dim_Text(20), t = p.Dim_Text(20);
    const std::string sv = p.Pick(texts), tv = p.Pick(texts);
    p.Line(s + " = \"" + sv + "\"");
    p.Line(t + " = \"" + tv + "\"");
    // The first item reads the destination as the statement found it.
    std::string first, value;
    switch (p.Int(0, 5)) {
    case 0: first = q + "(" + s + ")"; value = sv; break;
    case 1: first = q2 + "(" + s + ", " + t + ")"; value = tv + sv; break;
    case 2: first = q2 + "(" + t + ", " + s + ")"; value = sv + tv; break;
    case 3: first = q + "(" + q + "(" + s + "))"; value = sv; break;
    case 4: first = q2 + "(" + s + ", " + q + "(" + s + "))"; value = sv + sv; break;
    default: {
        const int64_t n = p.Int(0, static_cast<int64_t>(sv.size()));
        first = "Left$(" + q + "(" + s + "), " + Number(n) + ")";
        value = sv.substr(0, static_cast<size_t>(n));
        break;
    }
    }
    std::string text = first;
    for (int64_t items = p.Int(0, 2); items > 0; --items) {
        switch (p.Int(0, 2)) {
        case 0: text += " + \"m\""; value += "m"; break;
        case 1: text += " + " + t; value += tv; break;
        default: text += " + " + q + "(" + t + ")"; value += tv; break;
        }
    }
    p.Line(s + " = " + text);
    p.Check(s, TKind::Text, Value_Text_Of_Text(value), s + " = " + text);
}

}  // namespace

void Form_Nested_Calls(TProgram& p) { Nest_Calls(p); }
void Form_Nested_Select(TProgram& p) { Nest_Select(p); }
void Form_Nested_For(TProgram& p) { Nest_For(p); }
void Form_Nested_Mixed_Sign_Loops(TProgram& p) { Nest_Mixed_Loops(p); }
void Form_Nested_Parts(TProgram& p) { Nest_Parts(p); }
void Form_Nested_Real_Conditions(TProgram& p) { Nest_Real_Conditions(p); }
void Form_Nested_Dcd(TProgram& p) { Nest_Dcd(p); }
void Form_Nested_String_Destination(TProgram& p) { Nest_String_Destination(p); }

}  // namespace difftest
