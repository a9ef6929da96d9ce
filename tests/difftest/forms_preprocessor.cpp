// Rows of the lines that are not plain statements, inside blocks: user
// macros, #IfSym and #IfNSym blocks, inline assembler lines and Include
// lines, in If, ElseIf, Select, While and For bodies and alone.
//
// The model: a macro call does what its body does; an #IfSym block is
// compiled when one of its names is declared (#IfNSym when none is); an
// "@" line and an Asm block do their instruction; an Include line stands
// for the lines of its file. Each such line adds to a counter, which holds
// the sum of every addition that ran.
//
// Macros with parameters (one to four) add to a Dword counter, each
// argument times 2 to the power of its place less one, all modulo 2^32;
// a macro defined once may be called again. The body reads each argument
// by the kind its invocation gives it ("prm_N"): a constant (its value, a
// "-" negating and a "~" complementing its 32 bits); a Bit (0 or 1, at
// "prm_N_bit"); a byte, word or dword, read as unsigned bits of its width.
// The body reads them in assembler, or through the typed-pair statements
// (Num_Dword, Bit_Dword, Byte_Dword, Word_Dword, Dword_Dword) into a Dword
// of its own, as the same unsigned bits. A Bit is a Bit variable or a bit
// of a Byte (a Symbol), and any Byte may lie far. A variable passes itself; a negated or complemented variable passes a
// temporary of its own type; an element a temporary of the element's
// type; an expression of several operands a dword temporary when a Dword
// or SDword operand occurs, else a word one. A body may hold a plain BASIC
// line, and an assembler step through the numeric local label "1:" that
// makes an odd value even by adding 1 (the label defined again in every
// expansion). A macro with a Dword result ("\ Dword") sums into its own
// Dword, which a BASIC line in its body clears, and hands it back with
// Return_Dword: the destination of the assignment, of any integer type,
// keeps the low bits of the sum; a bit of a Byte keeps its bit 0. A macro invocation inside a macro's body
// is refused, so no macro calls another.
#include <algorithm>
#include <cstdio>

#include "tests/difftest/difftest.h"

namespace difftest {

namespace {

// A line (or lines) that adds to the counter, and the amount when it runs.
struct TAction {
    std::vector<std::string> Lines;
    int64_t Adds = 0;
    uint32_t Sum = 0;   // what it adds to the Dword counter
    // A variable it sets: its value once the line has run, and before.
    struct TSet {
        std::string Name;
        TKind Kind;
        int64_t Ran, Before;
    };
    std::vector<TSet> Sets;
};

// The macros with parameters of one row, which its calls share.
struct TParamMacro {
    std::string Name;
    int Params = 0;
    bool Odd = false;       // a step that makes an odd argument even
    bool Result = false;    // a Dword result instead of the counter
    uint32_t Plain = 0;     // its BASIC line's addition to the counter
};

struct TRow {
    std::string Counter, Wide;   // the Word counter and the Dword one
    std::vector<TParamMacro> Macros;
};

// An argument of a macro: its text and the bits the body reads.
struct TArgument {
    std::string Text;
    uint32_t Bits = 0;
};

uint32_t Bits_Of(int64_t v, TKind k) { return static_cast<uint32_t>(static_cast<uint64_t>(Wrap(v, k)) & (Info(k).Bytes == 4 ? 0xFFFFFFFFu : (1u << Info(k).Bytes * 8) - 1)); }

// A bit named by a Symbol of a Byte variable set to the value, which may be
// placed far.
std::string Bit_Of_Byte(TProgram& p, int64_t value, int* bit = nullptr, std::string* byte = nullptr)
{
    const std::string v = Set_Variable(p, TKind::Byte, value);
    const std::string k = p.Name("Qk");
    const int n = static_cast<int>(p.Int(0, 7));
    p.Dims.push_back("Symbol " + k + " = " + v + "." + Number(n));
    if (bit != nullptr) *bit = n;
    if (byte != nullptr) *byte = v;
    return k;
}

TArgument Macro_Argument(TProgram& p)
{
    const TKind k = p.Pick(IntKinds);
    switch (p.Int(0, 6)) {
    case 0: {   // a constant, perhaps with a sign
        const int64_t v = p.Pick(std::vector<int64_t>{p.Int(0, 255), p.Int(256, 65535), p.Int(65536, 0xFFFFFFFF)});
        const int sign = static_cast<int>(p.Int(0, 3));
        const uint32_t u = static_cast<uint32_t>(v);
        if (sign == 1) return {"-" + Number(v), static_cast<uint32_t>(0u - u)};
        if (sign == 2) return {"~" + Number(v), ~u};
        return {Number(v), u};
    }
    case 1: {   // a Bit, or a bit of a Byte (far with the program's far variables)
        const std::string b = p.Chance(50) ? p.Dim_Bit() : Bit_Of_Byte(p, p.Int(0, 255));
        const int64_t v = p.Int(0, 1);
        p.Line(b + " = " + Number(v));
        return {b, static_cast<uint32_t>(v)};
    }
    case 2: case 3: {   // a variable
        const int64_t v = Some_Value(p, k);
        return {Set_Variable(p, k, v), Bits_Of(v, k)};
    }
    case 4: {   // a negated or complemented variable
        const int64_t v = Some_Value(p, k);
        const bool negate = p.Chance(50);
        return {(negate ? "-" : "~") + Set_Variable(p, k, v), Bits_Of(negate ? -v : ~v, k)};
    }
    case 5: {   // an element, its index a constant, a variable or an expression
        const int size = static_cast<int>(p.Int(2, 4));
        const std::string a = p.Dim_Array(k, size);
        int64_t chosen = 0;
        const int64_t at = p.Int(0, size - 1);
        for (int j = 0; j < size; ++j) {
            const int64_t v = Some_Value(p, k);
            p.Line(a + "[" + Number(j) + "] = " + Number(v));
            if (j == at) chosen = v;
        }
        std::string index = Number(at);
        const int64_t how = p.Int(0, 2);
        if (how == 1) index = Set_Variable(p, TKind::Byte, at);
        if (how == 2 && at > 0) index = Set_Variable(p, TKind::Byte, at - 1) + " + 1";
        return {a + "[" + index + "]", Bits_Of(chosen, k)};
    }
    default: {   // an expression of two or three operands
        const TKind k2 = p.Pick(IntKinds);
        const int64_t x = Some_Value(p, k), y = Some_Value(p, k2), c = p.Int(1, 300);
        const std::string vx = Set_Variable(p, k, x), vy = Set_Variable(p, k2, y);
        const bool wide = Info(k).Bytes == 4 || Info(k2).Bytes == 4;
        uint64_t value = 0;
        std::string text;
        switch (p.Int(0, 2)) {
        case 0: text = vx + " + " + vy; value = static_cast<uint64_t>(x) + static_cast<uint64_t>(y); break;
        case 1: text = vx + " - " + vy + " * " + Number(c); value = static_cast<uint64_t>(x) - static_cast<uint64_t>(y) * static_cast<uint64_t>(c); break;
        default: text = "(" + vx + " * " + vy + ")"; value = static_cast<uint64_t>(x) * static_cast<uint64_t>(y); break;
        }
        return {text, static_cast<uint32_t>(wide ? value : value & 0xFFFF)};
    }
    }
}

// The assembler lines that add argument n (from 1) of the macro, times
// 2^(n-1), to the Dword at the symbol.
std::vector<std::string> Add_Argument_Lines(const std::string& param, int n, bool odd, const std::string& into)
{
    const std::string prm = "prm_" + std::to_string(n);
    std::vector<std::string> lines = {
        ".if (" + prm + " == 8) || (" + prm + " == 16) || (" + prm + " == 32) || (" + prm + " == 10) || (" + prm +
            " == 15) || (" + prm + " == 31)",
        "  mov #((\\" + param + ") & 0xffff),w2",
        "  mov #(((\\" + param + ") >> 16) & 0xffff),w3",
        ".else",
        "  mov #\\" + param + ",w1",
        "  clr w3",
        "  .if " + prm + " == 1",
        "    mov.b [w1],w2",
        "    lsr w2,#" + prm + "_bit,w2",
        "    and w2,#1,w2",
        "  .elseif " + prm + " == 2",
        "    mov.b [w1],w2",
        "    ze w2,w2",
        "  .elseif (" + prm + " == 3) || (" + prm + " == 12)",
        "    mov [w1],w2",
        "  .else",
        "    mov [w1++],w2",
        "    mov [w1],w3",
        "  .endif",
        ".endif",
    };
    if (odd) lines.insert(lines.end(), {"btss w2,#0", "bra 1f", "add w2,#1,w2", "addc w3,#0,w3", "1:"});
    for (int i = 1; i < n; ++i) lines.insert(lines.end(), {"add w2,w2,w2", "addc w3,w3,w3"});
    lines.insert(lines.end(), {"mov #" + into + ",w1", "mov [w1],w0", "add w0,w2,w0", "mov w0,[w1++]", "mov [w1],w0",
                               "addc w0,w3,w0", "mov w0,[w1]"});
    return lines;
}

// The lines that read argument n (from 1) into W2 and W3 through the
// typed-pair statements: the one of the argument's kind moves it into the
// Dword scratch.
std::vector<std::string> Typed_Argument_Lines(const std::string& param, int n, const std::string& scratch)
{
    const std::string prm = "prm_" + std::to_string(n), p = "\\" + param;
    return {
        "  @ .if (" + prm + " == 8) || (" + prm + " == 16) || (" + prm + " == 32) || (" + prm + " == 10) || (" + prm +
            " == 15) || (" + prm + " == 31)",
        "  Num_Dword " + p + ", " + scratch,
        "  @ .elseif " + prm + " == 1",
        "  Bit_Dword " + p + ", " + prm + "_bit, " + scratch,
        "  @ .elseif " + prm + " == 2",
        "  Byte_Dword " + p + ", " + scratch,
        "  @ .elseif (" + prm + " == 3) || (" + prm + " == 12)",
        "  Word_Dword " + p + ", " + scratch,
        "  @ .else",
        "  Dword_Dword " + p + ", " + scratch,
        "  @ .endif",
        "  @ mov " + scratch + ",w2",
        "  @ mov " + scratch + "+2,w3",
    };
}

// A new macro with parameters, its definition among the procedures.
TParamMacro Define_Param_Macro(TProgram& p, const TRow& row)
{
    TParamMacro m;
    m.Name = p.Name("Qm");
    m.Params = static_cast<int>(p.Int(1, 4));
    m.Odd = p.Chance(40);
    m.Result = p.Chance(30);
    std::string into = row.Wide;
    std::vector<std::string> params;
    for (int n = 0; n < m.Params; ++n) params.push_back(p.Name("Qp"));
    std::string head = m.Name + " Macro ";
    for (int n = 0; n < m.Params; ++n) head += (n ? ", " : "") + params[static_cast<size_t>(n)];
    if (m.Result) {
        into = p.Name("Qr");
        p.Dims.push_back("Dim " + into + " As Dword");
        head += " \\ Dword";
    }
    p.Proc_Line(head);
    if (m.Result) p.Proc_Line("  " + into + " = 0");
    const bool block = p.Chance(50);   // an Asm block, or "@" lines
    // Or the typed-pair statements read each argument into a scratch Dword.
    const std::string scratch = p.Chance(40) ? p.Dim(TKind::Dword, "Qt") : "";
    for (int n = 0; n < m.Params; ++n) {
        std::vector<std::string> adds = Add_Argument_Lines(params[static_cast<size_t>(n)], n + 1, m.Odd, into);
        if (!scratch.empty()) {
            for (const std::string& line : Typed_Argument_Lines(params[static_cast<size_t>(n)], n + 1, scratch))
                p.Proc_Line(line);
            adds.erase(adds.begin(), std::find(adds.begin(), adds.end(), ".endif") + 1);
        }
        if (block) p.Proc_Line("  Asm");
        for (const std::string& line : adds) p.Proc_Line((block ? "    " : "  @ ") + line);
        if (block) p.Proc_Line("  EndAsm");
    }
    if (!m.Result && p.Chance(50)) {
        m.Plain = static_cast<uint32_t>(p.Int(1, 70000));
        p.Proc_Line("  " + row.Wide + " = " + row.Wide + " + " + Number(m.Plain));
    }
    if (m.Result) p.Proc_Line("  Return_Dword " + into);
    p.Proc_Line("EndM");
    return m;
}

// A call of a macro with parameters, new or one of the row's.
TAction Param_Macro_Call(TProgram& p, TRow& row, const std::string& indent)
{
    // Its arguments and destinations often lie far.
    if (p.Chance(30)) Allow_Far_Variables(p);
    if (row.Macros.empty() || p.Chance(40)) row.Macros.push_back(Define_Param_Macro(p, row));
    const TParamMacro m = p.Pick(row.Macros);
    TAction a;
    std::string args;
    uint32_t sum = m.Plain;
    for (int n = 0; n < m.Params; ++n) {
        TArgument g = Macro_Argument(p);
        if (m.Odd && (g.Bits & 1)) ++g.Bits;
        sum += g.Bits << n;
        args += (n ? ", " : "") + g.Text;
    }
    if (m.Result && p.Chance(25)) {
        // Into a bit of a Byte: the bit takes bit 0 of the result.
        const int64_t before = p.Int(0, 255);
        int bit = 0;
        std::string byte;
        const std::string k = Bit_Of_Byte(p, before, &bit, &byte);
        a.Lines = {indent + k + " = " + m.Name + " " + args};
        a.Sets.push_back({byte, TKind::Byte, (before & ~(int64_t{1} << bit)) | int64_t{sum & 1} << bit, before});
    } else if (m.Result) {
        const TKind k = p.Pick(IntKinds);
        const int64_t before = Some_Value(p, k);
        const std::string d = Set_Variable(p, k, before);
        a.Lines = {indent + d + " = " + m.Name + " " + args};
        a.Sets.push_back({d, k, Wrap(sum, k), before});
    } else {
        a.Lines = {indent + m.Name + " " + args};
        a.Sum = sum;
    }
    return a;
}

TAction Action(TProgram& p, TRow& row, const std::string& indent)
{
    TAction a;
    const std::string& counter = row.Counter;
    const int64_t k = p.Int(1, 9);
    const std::string add = counter + " = " + counter + " + " + std::to_string(k);
    switch (p.Int(0, 7)) {
    case 6: case 7:   // a macro with parameters
        return Param_Macro_Call(p, row, indent);
    case 0: {   // a macro
        const std::string m = p.Name("Qm");
        p.Proc_Line(m + " Macro");
        p.Proc_Line("  " + add);
        p.Proc_Line("EndM");
        a.Lines = {indent + m};
        a.Adds = k;
        return a;
    }
    case 1: {   // #IfSym or #IfNSym of a declared name or of none
        const bool declared = p.Chance(50), negated = p.Chance(40);
        const std::string name = declared ? counter : p.Name("Qnone");
        a.Lines = {indent + (negated ? "#IfNSym " : "#IfSym ") + name, indent + "  " + add, indent + "#EndIfSym"};
        a.Adds = declared != negated ? k : 0;
        return a;
    }
    case 2:   // an inline assembler line
        a.Lines = {indent + "@ inc " + counter};
        a.Adds = 1;
        return a;
    case 3:   // an Asm block
        a.Lines = {indent + "Asm", indent + "  inc " + counter, indent + "  inc " + counter, indent + "EndAsm"};
        a.Adds = 2;
        return a;
    case 4:
        a.Lines = {indent + add};
        a.Adds = k;
        return a;
    default: {   // an Include line
        const std::string file = TextLower(p.Name("qi")) + ".inc";
        p.Files.push_back({file, add + "\n"});
        const std::string include = "Include \"" + file + "\"";
        a.Lines = {indent + include};
        a.Adds = k;
        return a;
    }
    }
}

void Add(TProgram& p, const TAction& a) { for (const std::string& line : a.Lines) p.Line(line); }

// A test of a Word variable, true or false.
std::string Word_Test(TProgram& p, bool truth)
{
    const std::string w = p.Dim(TKind::Word);
    const int64_t x = p.Int(0, 1000);
    p.Line(w + " = " + std::to_string(x));
    return w + (truth ? " = " : " <> ") + std::to_string(x);
}

void Lines_In_Blocks(TProgram& p, bool held)
{
    // The counter lies in the near RAM, which "inc" reaches (a variable
    // placed far is not).
    const std::string c = p.Name("Qc");
    p.Dims.push_back("Dim " + c + " As Word");
    p.Line(c + " = 0");
    int64_t total = 0;
    if (held) {
        // A Bit tested before a macro call or a labelled inline assembler
        // line: the skip over it must pass over all it lays out. (An Include
        // after a colon or a label is refused at its line, which the
        // compile tests show.)
        {
            const std::string k = p.Dim_Bit();
            const bool set = p.Chance(50);
            p.Line(k + " = " + (set ? "1" : "0"));
            p.Line("If " + k + " = 1 Then");
            TAction a;
            if (p.Chance(50)) {
                const std::string m = p.Name("Qm");
                p.Proc_Line(m + " Macro");
                p.Proc_Line("  Inc " + c);
                p.Proc_Line("  Inc " + c);
                p.Proc_Line("EndM");
                a.Lines = {"  " + m};
            } else {
                a.Lines = {"  @" + p.Name("Qh") + ": inc " + c};
                a.Adds = -1;
            }
            Add(p, a);
            p.Line("EndIf");
            total = set ? (a.Adds < 0 ? 1 : 2) : 0;
        }
        p.Check(c, TKind::Word, std::to_string(total));
        return;
    }
    TRow row;
    row.Counter = c;
    row.Wide = p.Dim(TKind::Dword, "Qd");
    p.Line(row.Wide + " = 0");
    // The actions of the blocks, each with the times it runs.
    std::vector<std::pair<TAction, int64_t>> ran;
    const auto action = [&](const char* indent) { return Action(p, row, indent); };
    switch (p.Int(0, 5)) {
    case 0: {   // alone
        const TAction a = action("");
        Add(p, a);
        ran = {{a, 1}};
        break;
    }
    case 1: {   // If ... Else
        const bool truth = p.Chance(50);
        const std::string test = Word_Test(p, truth);
        const TAction a = action("  "), b = action("  ");
        p.Line("If " + test + " Then");
        Add(p, a);
        p.Line("Else");
        Add(p, b);
        p.Line("EndIf");
        ran = {{a, truth}, {b, !truth}};
        break;
    }
    case 2: {   // If ... ElseIf ... Else
        const int chosen = static_cast<int>(p.Int(0, 2));
        const std::string t1 = Word_Test(p, chosen == 0), t2 = Word_Test(p, chosen == 1);
        const TAction a = action("  "), b = action("  "), d = action("  ");
        p.Line("If " + t1 + " Then");
        Add(p, a);
        p.Line("ElseIf " + t2 + " Then");
        Add(p, b);
        p.Line("Else");
        Add(p, d);
        p.Line("EndIf");
        ran = {{a, chosen == 0}, {b, chosen == 1}, {d, chosen == 2}};
        break;
    }
    case 3: {   // Select
        const std::string s = p.Dim(TKind::Byte);
        const int64_t v = p.Int(1, 3);
        p.Line(s + " = " + std::to_string(v));
        const TAction a = action("    "), b = action("    "), d = action("    ");
        p.Line("Select " + s);
        p.Line("  Case 1");
        Add(p, a);
        p.Line("  Case 2");
        Add(p, b);
        p.Line("  Case Else");
        Add(p, d);
        p.Line("EndSelect");
        ran = {{a, v == 1}, {b, v == 2}, {d, v == 3}};
        break;
    }
    case 4: {   // While
        const std::string i = p.Dim(TKind::Byte);
        const int64_t n = p.Int(0, 4);
        const TAction a = action("  ");
        p.Line(i + " = 0");
        p.Line("While " + i + " < " + std::to_string(n));
        Add(p, a);
        p.Line("  Inc " + i);
        p.Line("Wend");
        ran = {{a, n}};
        break;
    }
    default: {   // For, and Repeat
        const std::string i = p.Dim(TKind::Byte);
        const int64_t n = p.Int(1, 4);
        const TAction a = action("  "), b = action("  ");
        p.Line("For " + i + " = 1 To " + std::to_string(n));
        Add(p, a);
        p.Line("Next");
        p.Line(i + " = 0");
        p.Line("Repeat");
        Add(p, b);
        p.Line("  Inc " + i);
        p.Line("Until " + i + " >= " + std::to_string(n));
        ran = {{a, n}, {b, n}};
        break;
    }
    }
    uint32_t sum = 0;
    for (const auto& [a, times] : ran) {
        total += a.Adds * times;
        sum += a.Sum * static_cast<uint32_t>(times);
        for (const TAction::TSet& set : a.Sets)
            p.Check(set.Name, set.Kind, Number(times > 0 ? set.Ran : set.Before));
    }
    p.Check(c, TKind::Word, std::to_string(total));
    p.Check(row.Wide, TKind::Dword, Number(sum));
}

}  // namespace

void Form_Lines_In_Blocks(TProgram& p) { Lines_In_Blocks(p, false); }
void Form_Lines_In_Blocks_Held(TProgram& p) { Lines_In_Blocks(p, true); }

}  // namespace difftest
