// The assembler lines that declare the program's data: every variable in the
// absolute RAM section of its size class with its debug symbol, every
// further byte name, AT variable and alias as an absolute symbol, and every
// constant. Written once, after the final pass, into the library text.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/text/line_list.h"

// Writes all the lines through Emit_Library_Line, from the addresses of the
// last RAM arrangement.
void Write_Var_Sections();
// The form the library writer calls: the list is not read.
void Write_Var_Sections(TLineList& scratch);
// One variable: ".global", the label with a ".space" of size bytes, and the
// COFF symbol lines of the type that the name resolves to.
void Write_Var_Debug_Directives(const std::string& name, uint32_t size);
