// Conditional compilation. #IFDEF, #IFNDEF, #IF, #ELSEIF, #ELSE, #ENDIF,
// #DEFINE, #UNDEFINE, #INCLUDE and #ERROR are passed on to the assembler,
// which decides; #IFSYM, #IFNSYM and #IFMACRO are decided here from pass 2
// on, by skipping the lines of a block whose test fails.
#pragma once

#include <cstdint>
#include <string>

extern int32_t IfSymDepth;            // open #IFSYM and #IFNSYM blocks while lines are skipped
extern int32_t AsmIfDepth;            // open #IF, #IFDEF and #IFNDEF blocks, which the assembler decides
extern int32_t MacroIfLabelCounter;   // N of the next "_lblm__N" label; never reset

// The directives passed on, by their word (#IFDEF ... #INCLUDE); false for a
// word that is none of them. Column is just behind the word.
bool Compile_Passed_Directive(const std::string& word);
void Compile_Error_Directive();
void Compile_IfSym();
void Compile_IfNSym();
void Compile_EndIfSym();
void Compile_IfMacro();
void Compile_EndIfMacro();
