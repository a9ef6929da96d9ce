// Statements that put text into the assembler file with little or no
// translation: "@" lines, ASM ... ENDASM blocks, GOTO, ORG and #LOCAL.
#pragma once

#include <cstdint>

extern bool InAsmBlock;   // from an ASM line to its ENDASM line; cleared at every pass start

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
