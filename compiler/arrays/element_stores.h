// The stores of one value into an array element: the members
// Put_Array<Src>in_<Arr>Array_<Idx>Index of the byte, word, dword and float
// arrays (103 members). Each member is one or more rows of one table: a
// condition on its operands and the script of its sequence, run by one small
// engine (the element address forms are shared through named fragments).
//
// Operands are texts: the source (a variable, a working register "WREGn",
// an indirect operand or a decimal constant), the array's assembler text and
// the index (a variable, a register, an indirect operand or a constant); bit
// numbers as bytes. The float-array members take the signed flag (1: the
// signed integer-to-float routines). Lines go through the instruction writer
// (pass 4); the index register refusals are reported in pass 3.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "compiler/arrays/element_loads.h"

// The kind of value stored: already in W0, a byte, word, dword, float or bit
// variable, or a numeric constant.
enum TElementSource : uint8_t { esWREG0, esByte, esWord, esDword, esFloat, esNum, esBit };

struct TElementStore {
    std::string Source;        // unused by the esWREG0 members
    uint8_t SourceBit = 0;
    std::string Array;
    std::string Index;         // unused by the eiWREG0 members
    uint8_t IndexBit = 0;
    uint8_t SignedFlag = 0;    // float arrays only
};

// The member's name, such as "Put_ArrayBytein_WordArray_ByteIndex"; empty
// for a combination that has no member.
std::string Element_Store_Name(TElementSource source, TElementArray array, TElementIndex index);

// The first line in AsmLines of the last member that Put_Array_Element
// wrote: the lines before it belong to the value, those from it on to the
// store.
extern std::size_t ElementStoreFirstLine;

// Runs the one member for the combination; false (nothing written) when
// there is none.
bool Put_Array_Element(TElementSource source, TElementArray array, TElementIndex index, const TElementStore& store);
