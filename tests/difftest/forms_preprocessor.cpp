// Rows of the lines that are not plain statements, inside blocks: user
// macros, #IfSym and #IfNSym blocks, inline assembler lines and Include
// lines, in If, ElseIf, Select, While and For bodies and alone.
//
// The model: a macro call does what its body does; an #IfSym block is
// compiled when one of its names is declared (#IfNSym when none is); an
// "@" line and an Asm block do their instruction; an Include line stands
// for the lines of its file. Each such line adds to a counter, which holds
// the sum of every addition that ran.
#include <cstdio>

#include "tests/difftest/difftest.h"

namespace difftest {

namespace {

// A line (or lines) that adds to the counter, and the amount when it runs.
struct TAction {
    std::vector<std::string> Lines;
    int64_t Adds = 0;
};

TAction Action(TProgram& p, const std::string& counter, const std::string& indent)
{
    TAction a;
    const int64_t k = p.Int(1, 9);
    const std::string add = counter + " = " + counter + " + " + std::to_string(k);
    switch (p.Int(0, 5)) {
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
    switch (p.Int(0, 5)) {
    case 0: {   // alone
        const TAction a = Action(p, c, "");
        Add(p, a);
        total = a.Adds;
        break;
    }
    case 1: {   // If ... Else
        const bool truth = p.Chance(50);
        const std::string test = Word_Test(p, truth);
        const TAction a = Action(p, c, "  "), b = Action(p, c, "  ");
        p.Line("If " + test + " Then");
        Add(p, a);
        p.Line("Else");
        Add(p, b);
        p.Line("EndIf");
        total = truth ? a.Adds : b.Adds;
        break;
    }
    case 2: {   // If ... ElseIf ... Else
        const int chosen = static_cast<int>(p.Int(0, 2));
        const std::string t1 = Word_Test(p, chosen == 0), t2 = Word_Test(p, chosen == 1);
        const TAction a = Action(p, c, "  "), b = Action(p, c, "  "), d = Action(p, c, "  ");
        p.Line("If " + t1 + " Then");
        Add(p, a);
        p.Line("ElseIf " + t2 + " Then");
        Add(p, b);
        p.Line("Else");
        Add(p, d);
        p.Line("EndIf");
        total = chosen == 0 ? a.Adds : chosen == 1 ? b.Adds : d.Adds;
        break;
    }
    case 3: {   // Select
        const std::string s = p.Dim(TKind::Byte);
        const int64_t v = p.Int(1, 3);
        p.Line(s + " = " + std::to_string(v));
        const TAction a = Action(p, c, "    "), b = Action(p, c, "    "), d = Action(p, c, "    ");
        p.Line("Select " + s);
        p.Line("  Case 1");
        Add(p, a);
        p.Line("  Case 2");
        Add(p, b);
        p.Line("  Case Else");
        Add(p, d);
        p.Line("EndSelect");
        total = v == 1 ? a.Adds : v == 2 ? b.Adds : d.Adds;
        break;
    }
    case 4: {   // While
        const std::string i = p.Dim(TKind::Byte);
        const int64_t n = p.Int(0, 4);
        const TAction a = Action(p, c, "  ");
        p.Line(i + " = 0");
        p.Line("While " + i + " < " + std::to_string(n));
        Add(p, a);
        p.Line("  Inc " + i);
        p.Line("Wend");
        total = a.Adds * n;
        break;
    }
    default: {   // For, and Repeat
        const std::string i = p.Dim(TKind::Byte);
        const int64_t n = p.Int(1, 4);
        const TAction a = Action(p, c, "  "), b = Action(p, c, "  ");
        p.Line("For " + i + " = 1 To " + std::to_string(n));
        Add(p, a);
        p.Line("Next");
        p.Line(i + " = 0");
        p.Line("Repeat");
        Add(p, b);
        p.Line("  Inc " + i);
        p.Line("Until " + i + " >= " + std::to_string(n));
        total = (a.Adds + b.Adds) * n;
        break;
    }
    }
    p.Check(c, TKind::Word, std::to_string(total));
}

}  // namespace

void Form_Lines_In_Blocks(TProgram& p) { Lines_In_Blocks(p, false); }
void Form_Lines_In_Blocks_Held(TProgram& p) { Lines_In_Blocks(p, true); }

}  // namespace difftest
