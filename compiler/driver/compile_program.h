// The compile driver: one program from the merged file to the hex and COFF
// files and the result file.
#pragma once

#include <cstdint>

extern bool ToolchainSucceeded;     // the result of the last tool step

// Compiles the program named on the command line; true when the compile
// succeeded and the result file begins with the status line.
bool Compile_Program();
// The cancel request's work inside the compile: the running pass stops at its
// next line, the assembler lines are dropped and the compile ends with the
// cancel report at its next check.
void Cancel_Compile();
