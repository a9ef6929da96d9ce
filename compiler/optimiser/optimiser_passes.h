// The passes of the output optimiser over the finished assembler lines, and
// the debug tables at the head of the listing.
// Minimal form: the output optimiser completes this unit; until then the
// three optimising passes leave AsmLines as they are, the spelling pass only
// drops empty lines and the listing gets no debug tables.
#pragma once

void Optimise_Call_Return();
void Peephole_Optimise();
void Relax_Branches();
// Gives the identifiers of AsmLines their declared spelling back and drops
// empty lines; runs before the assembler file is saved.
void Restore_Identifier_Spelling();
// Rewrites the program's listing with the debug tables at its head.
void Write_Debug_Info_File();
