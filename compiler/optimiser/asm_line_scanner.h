// The assembler-line scanner of the optimiser and its label index. The
// scanner has no state of its own: it works on the statement scanner's
// ScanLine, Column and LineLength and returns what it reads in ItemText, so
// it is used only once the last compile pass is over. Unlike the statement
// scanner it keeps the case of the line; all its comparisons are exact.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/text/globals.h"

// The line number that stands for a label that is not in the index.
constexpr uint32_t AbsentLabelLine = 0xFFFF;

// The 1-based column of the first blank-separated word of the line that
// equals the word exactly, 0 when none (a tab belongs to the word).
int32_t Find_Word_In_Line(const std::string& word, const std::string& line);

// A reader of one assembler line with a position of its own: the steps of
// the readers below (Skip_Asm_Blanks, Read_Asm_Field, Read_Asm_Label) on a
// view of the line, each field a view into it, so that a pass reads the
// fields of a line once and without copies. The readers below are these
// steps on the scanner's line.
struct TAsmCursor {
    std::string_view Line;
    uint32_t Column = 0;

    char Skip_Blanks();
    std::string_view Field();
    std::string_view Label();
};

// The fields of an instruction line: the mnemonic, the first and the second
// operand (after the character that ends the first), and whether a third
// follows; views into the line read.
struct TAsmFields {
    std::string_view Mnemonic;
    std::string_view S;
    std::string_view D;
    bool ThirdOperand = false;
};
TAsmFields Read_Asm_Fields(std::string_view line);
// The operands of fields from the cursor on, which stands after the mnemonic.
void Read_Asm_Operands(TAsmCursor& cursor, TAsmFields& fields);

// The position of the first of the two characters in the text at or after
// `from`, npos when it holds neither.
size_t Find_Either_Character(std::string_view text, char first, char second, size_t from = 0);
// The position of the first CR or LF of the text at or after `from` (an
// entry of several lines), npos when there is none.
size_t Find_Line_Break(std::string_view text, size_t from = 0);

// Whether the text holds a letter "A" to "Z": a text without one is its own
// lower-cased form, whatever the rule of the lowering.
bool Has_Upper_Ascii(std::string_view text);

// The text in lower case: the text itself when it holds no capital, else its
// lowered copy, made in `lowered`.
std::string_view Lowered_Asm_View(std::string_view text, std::string& lowered);

// Whether the text, its letters "A" to "Z" lower-cased, equals the lower-case
// word.
bool Equals_Lowered(std::string_view text, std::string_view word);

// Puts a line into the scanner as it is (no change of case), Column 0.
void Load_Asm_Line(const std::string& line);
// Passes over blanks and tabs: the next other character, with Column on it;
// NUL at the end of the line; a blank when only blanks and tabs remain
// (Column then on the last character).
char Skip_Asm_Blanks();
// The next field, up to a comma, a blank or the end of the line; Column is
// left on the character that ended it.
std::string Read_Asm_Field();
// The label from Column on, up to ":", "=", ",", a blank or the end of the
// line, nothing skipped first.
std::string Read_Asm_Label();
// The rest of the line after blanks and tabs, trailing blanks included;
// Column becomes LineLength.
std::string Read_Asm_Rest();
// The position of the double quote that closes the quoted text opened at
// `open`, a backslash escaping the character after it; the text's size when
// the quote is not closed.
size_t Quoted_Text_End(std::string_view text, size_t open);
// True for the working registers "w0" to "w15" in lower case only.
bool Is_Work_Register(std::string_view text);

// Fills LabelLineIndex with "label,index" for each label line after the line
// "galvex_code_start_:"; false (and an empty index) without such a line or
// when it is the last one. It also indexes the lines for Label_Distance.
bool Build_Label_Index(const TLineList& lines);
// The AsmLines index of the label's line (of its last entry in
// LabelLineIndex), AbsentLabelLine when it is not in the index. An index
// from the label to that line stands beside the list and gives the answer
// of the walk over it.
uint32_t Label_Line(const std::string& label);
// A line that a distance counts: no comment, directive, marker or label
// line (loads the line).
bool Is_Counted_Asm_Line(const std::string& line);
// How many counted lines the label lies from line i of the lines given to
// the last Build_Label_Index (AsmLines when the branches are relaxed), the
// line itself counted: positive forwards, to the label's first line at or
// after it (or to the end); negative backwards, to its last line at or
// before it (or to line 1), the label line then counting one. The answer of
// the walk from the line, read from the index in constant time.
int32_t Label_Distance(uint32_t line, const std::string& label);

// The code sizes of the lines given to the last Build_Label_Index, counted
// in instruction words as the assembler places them (never fewer: data
// directives by their bytes, a macro invocation by its body, a jump-on-bit
// marker as its longest replacement).
// How many words the label lies from the start of line i: positive forwards
// (to the end when no line holds it), negative backwards, found as
// Label_Distance finds it.
int32_t Label_Word_Distance(uint32_t line, const std::string& label);
// The offset in words from the end of line i (a branch) to the label, as a
// relative branch encodes it; false when no line holds the label.
bool Label_Word_Offset(uint32_t line, const std::string& label, int64_t& offset);
// True when exactly one instruction lies between line i and the label ahead
// of it, as the assembler lays the lines out: not a macro invocation, a
// jump-on-bit marker, data or a directive that may place code, nor an
// instruction on a label's line beside another one.
bool One_Instruction_To_Label(uint32_t line, const std::string& label);
// The words of all the lines.
uint32_t Indexed_Code_Words();
// The words of the lines as Build_Label_Index counts them, without an index
// (the index of the last Build_Label_Index stays as it was).
uint32_t Count_Code_Words(const TLineList& lines);
