// The line writers: the only road by which the code of the program's
// statements reaches AsmLines. Each call appends at most one line, with its
// letters A to Z lower-cased, and only in the final pass (PassNumber 4); in
// passes 1 to 3 every writer returns at once.
#pragma once

#include <cstdint>
#include <string>

// The most times one Repeat runs the instruction after it (a 14-bit count
// of repeats after the first): longer copies need a counted loop.
constexpr uint32_t RepeatLimit = 16384;

// Four blanks and the text.
void Emit_Instruction(const std::string& text);
// The text as a whole line, no indent added (labels, directives, comments,
// markers, lines that carry their own indent).
void Emit_Raw_Line(const std::string& text);
// The same as Emit_Raw_Line; used by the statement-head reader, the Local,
// macro, inline-assembler, CData, BranchL, On Goto and directive generators,
// the closing lines, the statement markers and the procedure headers.
void Emit_Raw_Line_Alt(const std::string& text);
// The name followed by ":" in column 1; nothing for a blank name. The name is
// written untrimmed.
void Emit_Label(const std::string& name);
// "    goto label" and "    call name": the long jump and the call that the
// generators write. The _Line forms are their inner steps.
void Emit_Goto(const std::string& label);
void Emit_Call(const std::string& name);
void Emit_Goto_Line(const std::string& label);
void Emit_Call_Line(const std::string& name);
// Brackets around blocks of raw lines (macros, inline assembler, include and
// conditional-compilation directives); they write nothing.
void Begin_Raw_Lines();
void End_Raw_Lines();

// The text with the bytes "A" to "Z" lower-cased, every other byte kept.
std::string Lower_Asm_Text(std::string text);
// The text lower-cased as Lower_Asm_Text does outside its literals: a text
// in double quotes (a backslash escaping the character after it) and the
// character after a single quote (a character constant, 'A' or 'A) keep
// their case, which is their value.
std::string Lower_Asm_Code(std::string text);
// A line of the program's own assembler text, lower-cased by Lower_Asm_Code.
void Emit_Asm_Text_Line(const std::string& text);
