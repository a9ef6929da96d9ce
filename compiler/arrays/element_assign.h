// The assignment of a single operand, optionally preceded by "-" or "~", to
// an array element: the destination's index is in IndexOperand (an index
// expression already compiled into W13), the source in CurrentOperand (for
// an element source, ItemText holds its array's name and the scan position
// stands on its "["). Each stores the source directly with one store member,
// or fills W0 (W2 for some dword values) with a load, a unary generator or a
// conversion and stores that register. Every returns 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "compiler/arrays/element_loads.h"
#include "compiler/symbols/variables.h"

// The single source in CurrentOperand stored into the element; `shownSource`
// names the source, as the statement writes it, in a refusal.
uint8_t Assign_Byte_Array_Element(const std::string& array, uint8_t destinationSigned, char prefix,
                                  const std::string& shownSource);
uint8_t Assign_Word_Array_Element(const std::string& array, uint8_t destinationSigned, char prefix,
                                  const std::string& shownSource);
uint8_t Assign_Dword_Array_Element(const std::string& array, uint8_t destinationSigned, char prefix,
                                   const std::string& shownSource);
uint8_t Assign_Float_Array_Element(const std::string& array, uint8_t destinationSigned, uint8_t sourceSigned,
                                   char prefix, const std::string& shownSource);

// An expression right side (at the scan position) compiled into a working
// register and stored into the element: W0 as a word for byte and word
// arrays, W2:W3 for dword arrays, W0:W1 as a float for float arrays. A real
// expression into an element of a signed array goes through a signed
// temporary, so that it is converted by the signed routine.
void Assign_Expression_To_Element(int32_t arrayType, const std::string& array, uint8_t destinationSigned);

// A built-in function (its keyword at the scan position) as the right side:
// its value is made in W0 at the element's width (a word for byte and word
// arrays, a float for float arrays), the "-" or "~" before it applied there,
// and stored into the element; an index expression's value in W13 is kept
// across the function. False when the keyword is no function (nothing
// stored).
bool Assign_Function_To_Element(int32_t arrayType, const std::string& array, uint8_t destinationSigned, char prefix,
                                const std::string& keyword);

// The store of an element whose value a command has made (in a register or
// a temporary, `value`), by `store` given the index to store by. An index in
// a working register that the statement's lines so far have written (the
// command's own code and the routines it called that change it, a value
// staged in the register) no longer names the element: an error names the
// register. One that the store's lines would lose is first copied into W13.
void Store_Command_Element(const TIndexOperand& index, const std::string& value,
                           const std::function<void(const TIndexOperand&)>& store);

// An element's index in a working register, after the right side of its
// assignment was written from the line `mark` of AsmLines on: an error when
// those lines overwrote the register before they read it (the value of an
// expression, a function, another element or a procedure left the index
// lost; a single value is stored by the index copied in time).
void Refuse_Lost_Index_Register(const TIndexOperand& index, std::size_t mark);

// True when the element index at the scan position is a Float or Double
// variable (which no member takes); the scan position stays. An index that
// calls a procedure is not looked at.
bool Float_Variable_Index_Ahead(const std::string& array);

// The store member's index kind and text for a destination index (an
// expression's value is in W13); false for a kind that no member takes.
bool Store_Index(const TIndexOperand& index, TElementIndex& kind, std::string& text);
