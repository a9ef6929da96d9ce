// System variables, temporaries and library request constants, declared in
// the variable table on first use from inside any code generator; and the two
// procedure parameter forms that are no Dim declarations.
//
// The declarers keep the generator's operand: they put back the TypeCode,
// BitOrLength, IsSigned, AsmText and Name of CurrentOperand (not its Address,
// Kind, Area or flags).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern int32_t LoopStackDepth;  // depth of the KRL_VAR temporaries; 0 at each pass start
extern int32_t VarStackDepth;   // depth of the KRM_VAR temporaries; 0 at each pass start
extern std::string TempVarName; // the temporary declared last (without byte suffix)

// A word system variable: NAME and NAMEH, kind ekSystem, last pass 3.
void Declare_System_Var(const std::string& name);
// The loop-stack temporary "KRL_VAR" + LoopStackDepth for a value of the
// type (tcByte as tcWord; tcDword and tcFloat four bytes; tcQword and
// tcDouble eight; others two), then
// the depth is advanced. The name is left in TempVarName.
void Declare_Loop_Stack_Var(uint8_t typeCode);
void Release_Loop_Stack_Var();
// The variable-stack temporary "KRM_VAR" + VarStackDepth (tcQword and
// tcDouble take eight bytes); returns its name, also left in TempVarName.
std::string Declare_Var_Stack_Var(uint8_t typeCode);
// A temporary of the variable stack that an earlier pass declared, used
// again: its words are noted as used by the context (and the open handler),
// as the declaration notes them.
void Note_Var_Stack_Var_Use(const std::string& name, uint8_t typeCode);
void Release_Var_Stack_Var();
// True for the name of a temporary that the compiler keeps a statement's
// values in: KRM_VARn, KRL_VARn or TQn (without byte suffixes), in any case.
bool Is_Compiler_Temporary(const std::string& name);
// The system words in RAM order, each by the table index of its low byte:
// table order, but the upper words of a compiler temporary right behind its
// low word, also where a wider value declared them statements later (a macro
// reads the temporary's words at its address upward).
std::vector<size_t> System_Word_Order();
// In pass 2: the constant name (value 1) that asks for a runtime routine.
void Request_Library_Routine(const std::string& name);

// A parameter placed on an existing operand (pass 1; true in other passes).
bool Declare_Alias_Param(const std::string& key, const std::string& spelling, const std::string& asmText,
                         uint32_t bitOrLength, uint8_t isSigned, uint8_t typeCode, uint8_t byRef);
// The address word of a String parameter declared ByRef (pass 1).
bool Declare_ByRef_String_Param(const std::string& key, const std::string& spelling);
