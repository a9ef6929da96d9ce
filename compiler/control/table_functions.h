// The table functions LookUp, LookUpL, LookDown and LookDownL: the operand
// (computed into the function's working register when it is an expression,
// a function, a procedure's result or an array element), the table in
// brackets, the table code through the LookUp_Wrapper entry points, and the
// table's label and data lines in LookupTableLines, which the library writer
// copies into code memory.
//
// functionForm 1 is the function used for a value (the built-in function
// dispatcher passes it with its destination); 0 is the statement form, read
// and checked, then refused. The scan position stands on the first item
// after the command word; on return the rest of the statement is checked,
// unless the function is an operand of a comparison (TableInComparison).
#pragma once

#include <cstdint>
#include <string>

// 1 while a table function compiles as an operand of a comparison: the
// condition goes on after the closing "]", so the statement's rest is the
// condition reader's to check.
extern uint8_t TableInComparison;

void Compile_LookUp(uint8_t functionForm, int32_t destinationType, const std::string& destination,
                    int32_t destinationBit);
void Compile_LookUpL(uint8_t functionForm, int32_t destinationType, const std::string& destination,
                     int32_t destinationBit);
void Compile_LookDown(uint8_t functionForm, int32_t destinationType, const std::string& destination,
                      int32_t destinationBit);
void Compile_LookDownL(uint8_t functionForm, int32_t destinationType, const std::string& destination,
                       int32_t destinationBit);
