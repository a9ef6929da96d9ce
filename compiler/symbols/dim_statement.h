// The Dim statement: reads the declared name, an optional [length], As and
// the word after it, and hands the rest of the statement to the handler of
// that form (scalar, String, array, alias, constant or code-memory table).
#pragma once

#include <cstdint>

// The length of the Dim being compiled: the bracketed length, or 1 after a
// length error; the String and array handlers set their element count.
extern int32_t DimArrayLength;

// No data space holds more bytes than this: an array whose elements need
// more is refused.
constexpr uint32_t MaxDimElements = 65536;

// The length behind the "[" of an array declaration, the scan position on
// the "[": an integer constant or an integer constant expression, read up to
// the "]". False, with the error reported and DimArrayLength 1, when the
// length is neither.
bool Read_Dim_Length_Value(uint32_t& length);

// Compiles one Dim statement from the scan position behind the word DIM, in
// every pass. inProcedure 1 (inside a procedure body) puts the procedure's
// key and "_" in front of the declared name.
void Compile_Dim(uint8_t inProcedure);
