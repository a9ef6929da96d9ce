// The passes of the output optimiser over the finished assembler lines, and
// the debug tables at the head of the listing.
// Branch relaxation is complete; call-return folding and the peephole pass
// still leave AsmLines as they are, the spelling pass only drops empty lines
// and the listing gets no debug tables.
#pragma once

#include <cstdint>
#include <string>

void Optimise_Call_Return();
void Peephole_Optimise();
// Replaces each jump-on-bit marker line by the shortest branch form that the
// distance to its label allows and leaves every line lower-cased; false when
// an error ended it (AsmLines then as after its last whole sweep).
bool Relax_Branches();
// The replacement of a jump to the label when the bit of the register equals
// the sense, for a label `distance` counted lines away: one entry of one to
// three instruction lines joined by CR LF.
std::string Make_Branch_Sequence(int32_t distance, uint8_t sense, const std::string& reg, uint32_t bit,
                                 const std::string& label);
// Gives the identifiers of AsmLines their declared spelling back and drops
// empty lines; runs before the assembler file is saved.
void Restore_Identifier_Spelling();
// Rewrites the program's listing with the debug tables at its head.
void Write_Debug_Info_File();
