// The assignment statement: destination = value, with the destination in
// CommandWord. A single operand is moved by the value loaders, an
// expression compiled into the destination by the expression compiler;
// String, whole-array and array-element destinations and the right sides of
// functions and macros go to their own compilers.
#pragma once

// Compiles the assignment whose destination is CommandWord, reading "=" and
// the right side from the scan position to the end of the statement; its
// code is written in the final pass.
void Compile_Assignment();
