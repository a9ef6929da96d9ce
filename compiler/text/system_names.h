// The reserved names of the compiler's own system variables.
#pragma once

#include <string>

// True when the name is one of the reserved system variable names (compared
// case-sensitively), false for every other text.
bool Is_System_Var_Name(const std::string& name);

// True for the symbols that the start-up and closing text of every program
// defines (__RESET, __EOF, __MATHERROR, GALVEX_CODE_START_,
// GALVEX_MAIN_START_, _STACKSIZE), given as upper-case keys: a variable,
// constant, label or procedure of that name would define them a second time.
bool Is_Compiler_Frame_Name(const std::string& name);
