// Code parts: a program whose code holds more references than one section
// of the assembler's object file can count (65535 relocations) is split into
// parts, each a code section of its own (".text", then ".text_2", ...), at
// the start of a statement. The linker places each part where it fits, so
// each part ends with a goto to the next one's first line, and a relative
// branch from one part to another is lengthened as a far one is (see
// Lengthen_Far_Branches).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/text/line_list.h"

// The references that one part may hold, as counted below (the count never
// falls short of the assembler's; the rest of the 65535 is a margin for the
// gotos that lengthened branches add), and the statements it may hold (so
// that its line-number entries in the COFF file stay below 65535 too).
constexpr uint32_t MostPartReferences = 60000;
constexpr uint32_t MostPartStatements = 60000;

// The name of part n (1-based): ".text", ".text_2", ...
std::string Code_Part_Name(uint32_t part);
// The labels at the start of part n (from 2 on) and at the end of part n
// (up to the last but one; the last part ends at __eof).
std::string Code_Part_Start_Label(uint32_t part);
std::string Code_Part_End_Label(uint32_t part);

// The references to symbols that the assembler may leave to the linker in
// an assembler line: each name in its operands that is no register, branch
// condition or name of the set (lower case and sorted: the equates of the
// text).
uint32_t Line_References(const std::string& line, const std::vector<std::string>& equates);

// Splits AsmLines into parts where the code holds more than
// MostPartReferences references or MostPartStatements statements; a text
// that fits in one part is left as it is. Gives the number of parts.
uint32_t Split_Code_Sections();

// The parts of the lines, for the branch passes: after Index_Code_Parts(lines)
// (true when the lines hold more than one part), whether line i and line j
// lie in different parts.
bool Index_Code_Parts(const TLineList& lines);
bool In_Different_Code_Parts(uint32_t i, uint32_t j);
