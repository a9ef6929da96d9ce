// The macro names that the statement and operand readers test: the macro
// whose definition is being compiled, and the test whether a word names a
// user macro.
//
// Minimal form: the macro directives complete this unit (the per-pass reset
// empties CurrentMacroName; the definition statement sets it).
#pragma once

#include <cstdint>
#include <string>

extern std::string CurrentMacroName;      // the macro whose definition is being compiled
extern uint8_t CurrentMacroReturnType;    // the return type of the macro found last
extern uint8_t CurrentMacroReturnSigned;  // 1 when that return type is signed

// From pass 2 on, true when the name is in the macro table (its return type
// then in CurrentMacroReturnType); always false in pass 1. Reports nothing.
bool Is_Macro_Name(uint8_t reportFlag, const std::string& name);
