// The loads of one array element into a destination: the members
// Get_Array_<Arr>Array_<Idx>Index_<Dst>out of the byte, word, dword and
// float arrays (four families of twenty). Each family is one table of rows
// (index kind, destination kind, form); the forms write the element address
// and the read, shared by every family.
//
// Operands are texts: the array's assembler text, the index (a variable, a
// working register "WREGn", an indirect operand or a decimal constant), the
// destination (a variable or a working register); bit numbers as bytes. The
// float-array members take the signed flag too (1: the signed float-to-integer
// routines). Lines go through the instruction writer (pass 4); the index
// register refusals are reported in pass 3.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum TElementArray : uint8_t { eaByte, eaWord, eaDword, eaFloat };
// The word of each array kind in the member names and messages.
constexpr std::string_view Element_Array_Words[] = {"Byte", "Word", "Dword", "Float"};
// eiWREG0: the index already in W0 (two word-source store members only).
enum TElementIndex : uint8_t { eiByte, eiNum, eiBit, eiWord, eiWREG0 };
// The word of each index kind in the member names.
constexpr std::string_view Element_Index_Words[] = {"Byte", "Num", "Bit", "Word", "WREG0"};
enum TElementOut : uint8_t { eoByte, eoBit, eoWord, eoDword, eoFloat };

struct TElementLoad {
    std::string Array;
    std::string Index;
    uint8_t IndexBit = 0;
    std::string Destination;
    uint8_t DestinationBit = 0;
    uint8_t SignedFlag = 0;   // float arrays only
};

// The member's name, such as "Get_Array_WordArray_ByteIndex_Wordout".
std::string Element_Load_Name(TElementArray array, TElementIndex index, TElementOut out);

// Runs the one member for the combination.
void Get_Array_Element(TElementArray array, TElementIndex index, TElementOut out, const TElementLoad& load);

// The entry that a constant index names on an array of the family (the
// array's own text for a name of another kind); an element that the array
// does not have is reported.
std::string Constant_Element_Name(TElementArray array, const std::string& arrayText, const std::string& index);

// The low byte of a word source into a byte destination; an indirect source
// is read as a word into W0 first.
void Move_Byte_Indirect(const std::string& source, const std::string& destination);
