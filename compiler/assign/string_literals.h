// The string constants that the program uses as data: each quoted literal is
// given a label "str__lb" + number in code memory, and the bytes behind all
// labels are written once, after the final pass, as data lines of
// CodeDataLines that the library writer places in the assembler file. Also
// the three writers through which string code appends a RAM string or a
// code-memory string to the string being built at W12.
#pragma once

#include <string>

extern bool StringLiteralsUsed;   // a string constant was registered in the current pass

// Registers a literal under "str__lb" + StringLiteralCounter and advances the
// counter (every pass); in the final pass its label and value line are kept.
// A caller forms the label itself just before the call. The text is the
// literal as the scanner left it: its characters when length > 1, else the
// decimal code of its one character ("0" for the empty literal). Always true.
bool Register_String_Literal(const std::string& text, uint32_t length);

// The label that the next registration will give.
std::string Next_String_Literal_Label();

// After the final pass: the data of the registered string constants, as
// lines of CodeDataLines, equal literals sharing one block.
void Write_String_Literals();

// Appends the RAM string at the address of a named string or byte array (or
// at the address already in W0) to the string at W12, without its 0.
void Emit_Load_String_Block(const std::string& source);
void Emit_Load_String_Block_From_W0();
// Appends a code-memory string (a literal's or a data table's label) to the
// string at W12, with its 0.
void Emit_Load_String_From_Code(const std::string& label);
