// The assignment statement: Name = expression, with the destination in
// CommandWord.
//
// Minimal form: the assignment compiler completes this unit. Until then only
// a constant or constant expression is assigned (to a Bit, Byte, Word, Dword,
// Float or Double destination); any other assignment is reported as not
// available yet.
#pragma once

// Compiles the assignment whose destination is CommandWord, reading "=" and
// the expression from the scan position to the end of the statement; its
// code is written in the final pass.
void Compile_Assignment();
