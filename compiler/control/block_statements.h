// The condition-driven blocks: If with its ElseIf and Else parts,
// While-Wend, Repeat-Until and Do-Loop. Each places its labels and jumps
// around a body that the statement loop compiles (whole lines, or the rest
// of the head's line), and leaves CommandWord empty when it is done.
// Errors of the head and a missing closing word name the head's line.
#pragma once

#include <string>

void Compile_If(int lineNumber, const std::string& fileName, const std::string& breakTarget,
                const std::string& continueTarget);
void Compile_While(int lineNumber, const std::string& fileName);
void Compile_Repeat(int lineNumber, const std::string& fileName);
void Compile_Do(int lineNumber, const std::string& fileName);
