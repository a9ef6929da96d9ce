// The passes of the output optimiser over the finished assembler lines, and
// the debug tables at the head of the listing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/lines.h"

// A skip instruction (btsc, btss, cpseq, cpsne, cpsgt, cpslt, any size
// suffix): it passes over the next instruction.
bool Is_Skip_Mnemonic(std::string_view mnemonic);
// Whether the last instruction line of the lines written so far is a skip
// or a repeat, labels, comments and directives passed over.
bool Follows_Skip(const TLineList& written);

// The same answer for a list that only grows at its end, asked again and
// again while it is written: each question walks back only over the lines
// added since the one before, so that a long run of labels or comments is
// not walked once per line. One tracker serves one list.
struct TSkipTracker {
    size_t Seen = 0;        // the lines already looked at
    bool Answer = false;    // what they gave
};
bool Follows_Skip(const TLineList& written, TSkipTracker& tracker);
// Replaces AsmLines by the lines of a pass's work list, lower-cased (the
// second form takes the lines over).
void Put_Back_Asm_Lines(const TLineList& work);
void Put_Back_Asm_Lines(TLineList&& work);

// Turns a call followed by a return into a goto and two returns in a row into
// one, outside inline assembler and never right after a skip; false (AsmLines
// unchanged) when a call or return has no line after it or an inline block is
// not closed.
bool Optimise_Call_Return();
bool Peephole_Optimise();
// Replaces each jump-on-bit marker line by the shortest branch form that the
// distance to its label allows and leaves every line lower-cased; false
// (AsmLines unchanged) when an error ended it.
bool Relax_Branches();
// Rewrites each relative branch of the compiler's code whose label lies
// beyond its reach (counted in instruction words) into a long form: a goto,
// after the inverse branch for a conditional one; a table entry after a
// computed branch stays one word and branches to a goto placed after its
// table. Inline assembler and macro bodies are left as written. Nothing
// changes in a text too short for any branch to be far. False when an error
// ended it.
bool Lengthen_Far_Branches();
// Whether AsmLines holds a jump-on-bit marker (written while the level was
// above 0, even when a later Declare left it 0).
bool Has_Jump_Markers();
// The replacement of a jump to the label when the bit of the register equals
// the sense, for a label `distance` counted lines away: one entry of one to
// three instruction lines joined by CR LF.
std::string Make_Branch_Sequence(int32_t distance, uint8_t sense, const std::string& reg, uint32_t bit,
                                 const std::string& label);
// The recorded spelling of an identifier (NameTable, any capitalisation), or
// the empty text.
std::string Lookup_Spelling(const std::string& identifier);
// From Column on: passes over what cannot begin an identifier and returns the
// character that can (NUL at the end of the line), Column on it.
char Skip_To_Identifier();
// The identifier from Column on (letters, digits, "_", "#", "@").
std::string Read_Identifier();
// Gives the identifiers of AsmLines their recorded spelling back, drops
// trailing blanks and empty lines; false (AsmLines and NameTable unchanged)
// without the spelling list "keywords24.txt" in the sources folder.
bool Restore_Identifier_Spelling();
// Rewrites the program's listing with the debug tables at its head (source
// files from the loader's file table, variables, device); false, the
// listing as it was, when it or the file table is missing or empty or the
// new listing cannot be written.
bool Write_Debug_Info_File();
// Why the last Write_Debug_Info_File could not save the new listing (a full
// disk, say); "" when it saved it or found no listing to rewrite.
extern std::string DebugTablesFault;
