// Statements that put text into the assembler file with little or no
// translation: "@" lines, ASM ... ENDASM blocks, GOTO, ORG and #LOCAL.
#pragma once

#include <cstdint>
#include <string>

extern bool InAsmBlock;   // from an ASM line to its ENDASM line; cleared at every pass start
extern std::string LastInternalLabel;   // the label last placed by Make_Internal_Label

// An "@" line: the assembler text after the "@", between the inline
// assembler markers.
void Compile_Asm_Line();
// An ASM block, from the ASM line (the current line) to its ENDASM line;
// leaves LineIndex on the ENDASM line. startLineNumber is the ASM line's
// SourceLineNumber, against which a missing ENDASM is reported.
void Compile_Asm_Block(uint32_t startLineNumber);
void Compile_Goto();
void Compile_Local();
void Compile_Org();
// Places the next internal label "_lbl__<n>" here (the counter is the one
// New_Label_Name counts with, so the two never give the same label) and
// leaves its name in LastInternalLabel, for a generator that jumps back to it.
void Make_Internal_Label();
