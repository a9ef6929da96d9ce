// The statement head: the first word of each statement, and the three forms
// that begin with a name rather than a keyword: a label definition (name and
// colon), a macro definition (name MACRO) and an EEPROM data table (name
// EDATA). A statement that begins with "@" is an inline assembler line.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/text/globals.h"   // CommandWord, StatementDone, LabelEmitted

// Longest statement word kept; a longer first word is cut to this length.
constexpr size_t MaxCommandWordLength = 349;


// True for the 37 words that take no operands (END, NEXT, NOP, ...): they are
// never taken as labels, so they may be followed directly by a colon.
bool Is_No_Operand_Word(const std::string& word);

// Reads the head of the statement that starts at the given column of the
// current line. Afterwards CommandWord holds the statement word and Column
// stands on the first character after it.
void Read_Statement_Head(uint32_t column);
