// The index of an array element ("NAME[index]"): the look-ahead that tells
// what kind of index follows, the reading that describes it in IndexOperand
// (and, for an expression, writes the code that computes it into a working
// register), and the loaders of an element's address into W12.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/symbols/variables.h"

// The operand count of the last expression index seen by the look-ahead; 0
// for every other index.
extern uint32_t IndexOperandCount;

// Reading modes of Read_Array_Index.
enum TIndexReadMode : int32_t {
    irRead = 0,         // read; the scan position ends after the ]
    irPeek = 1,         // read, then put the scan position back
    irCompile = 2,      // read; an expression index is compiled into the register
};

// Reads "[index]" at the scan position into IndexOperand and returns its
// Name. The text argument is not read.
std::string Read_Array_Index(const std::string& text, int32_t mode, const std::string& indexRegister);
// The look-ahead: as irPeek, and it sets IndexOperandCount.
TIndexOperand Peek_Array_Index_Into(int32_t inExpression, const std::string& text, const std::string& indexRegister);
TIndexOperand Peek_Array_Index(int32_t inExpression, const std::string& text);
// True when the index at the scan position is a procedure call alone: a
// look-ahead would compile the call a second time, so the readers take it as
// read. An expression that begins with a call is no call alone.
bool Procedure_Call_Index_Ahead();

// Reports a constant index that names no element of the array, at the
// statement's line: the index as the program wrote it, the array as named.
void Report_Index_Outside_Array(const std::string& index, const std::string& array);

// With ItemText holding the array's name and the scan position before its
// [: writes the code that leaves the element's address in W12; the scan
// position ends after the ].
void Load_Byte_Element_Address(int32_t inExpression);
void Load_Word_Element_Address(int32_t inExpression);
void Load_Dword_Element_Address(int32_t inExpression);
