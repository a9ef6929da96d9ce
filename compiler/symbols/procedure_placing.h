// The placing of the procedures that the program calls. Before pass 1 every
// call of a procedure in the program lines is marked ("_CPROC_ " and the
// upper-case name), the templates are read and their lines cut out, and only
// the procedures that are called, directly or through other called ones, are
// appended behind the line "[1,1]    Stop" that ends the main program.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/symbols/procedure_templates.h"

// False after a template error, which it has reported.
bool Place_Procedures();
bool Scan_Procedure_Calls();
bool Scan_Proc_Templates();
// One placing cycle: true when it placed at least one procedure.
bool Place_Needed_Procedures();

// The calls of the name in the text: the hits of the name outside double
// quotes and before a comment, preceded by a call prefix character and
// followed by a blank, "(" or "[" (or the end of the text).
int32_t Find_Procedure_Calls(const std::string& text, const std::string& name);
// The line with every whole-word use of the name (in any letter case,
// outside double quotes and before a comment) replaced.
std::string Mark_Procedure_Calls(const std::string& line, const std::string& name, const std::string& replacement);
bool Is_Call_Suffix_Char(char c);
bool Is_Name_Char(char c);
