/*
 * Turns text into lower-cased lines and appends them to AsmLines, but only while PassNumber is 4.
 * Goto and call lines pass through Emit_Raw_Line, while instructions, labels and assembler text
 * append for themselves. Labels and jump targets are lower-cased alike, so their spellings still
 * match.
 */
#include "compiler/emit/line_writers.h"

#include <utility>

#include "compiler/text/globals.h"
#include "platform/lines.h"

namespace {

bool Writing() { return PassNumber == 4; }

}  // namespace

std::string Lower_Asm_Text(std::string text)
{
    Lower_Ascii_In_Place(text);
    return text;
}

void Emit_Instruction(const std::string& text)
{
    if (!Writing()) return;
    // The indent and the text made in one string, lowered in place.
    std::string line;
    line.reserve(text.size() + 4);
    line.assign(4, ' ');
    line += text;
    Lower_Ascii_In_Place(line);
    AsmLines.push_back(std::move(line));
}

void Emit_Raw_Line(const std::string& text)
{
    if (!Writing()) return;
    AsmLines.push_back(Lower_Asm_Text(text));
}

void Emit_Raw_Line_Alt(const std::string& text) { Emit_Raw_Line(text); }

std::string Lower_Asm_Code(std::string text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            // The inner loop stops on the closing quote, which the outer ++i then passes. A
            // backslash advances i once more, so in "a\"B" the escaped quote does not end the
            // literal and B keeps its case. An unclosed literal runs to the end of the text.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                i += text[i] == '\\' ? 1 : 0;
        } else if (text[i] == '\'') {
            ++i;
        } else if (text[i] >= 'A' && text[i] <= 'Z') {
            text[i] = static_cast<char>(text[i] - 'A' + 'a');
        }
    }
    return text;
}

void Emit_Asm_Text_Line(const std::string& text)
{
    if (!Writing()) return;
    AsmLines.push_back(Lower_Asm_Code(text));
}

void Emit_Label(const std::string& name)
{
    if (!Writing()) return;
    bool blank = true;
    for (char c : name) {
        // Blanks and control characters count as blank; the cast keeps bytes from 128 up from
        // turning negative where char is signed.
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
