#include "compiler/emit/line_writers.h"

#include "compiler/text/globals.h"

namespace {

bool Writing() { return PassNumber == 4; }

}  // namespace

std::string Lower_Asm_Text(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

void Emit_Instruction(const std::string& text)
{
    if (!Writing()) return;
    AsmLines.push_back("    " + Lower_Asm_Text(text));
}

void Emit_Raw_Line(const std::string& text)
{
    if (!Writing()) return;
    AsmLines.push_back(Lower_Asm_Text(text));
}

void Emit_Raw_Line_Alt(const std::string& text) { Emit_Raw_Line(text); }

void Emit_Label(const std::string& name)
{
    if (!Writing()) return;
    bool blank = true;
    for (char c : name) {
        if (static_cast<unsigned char>(c) > 32) {
            blank = false;
            break;
        }
    }
    if (blank) return;
    AsmLines.push_back(Lower_Asm_Text(name) + ":");
}

void Emit_Goto_Line(const std::string& label)
{
    if (!Writing()) return;
    Emit_Raw_Line("    Goto " + label);
}

void Emit_Call_Line(const std::string& name)
{
    if (!Writing()) return;
    Emit_Raw_Line("    Call " + name);
}

void Emit_Goto(const std::string& label)
{
    if (!Writing()) return;
    Emit_Goto_Line(label);
}

void Emit_Call(const std::string& name)
{
    if (!Writing()) return;
    Emit_Call_Line(name);
}

void Begin_Raw_Lines() {}
void End_Raw_Lines() {}
