// The reserved names of the compiler's own system variables.
#pragma once

#include <string>

// True when the name is one of the reserved system variable names (compared
// case-sensitively), false for every other text.
bool Is_System_Var_Name(const std::string& name);
