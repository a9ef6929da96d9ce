// User macros: the registration of their names, the MACRO_PARAMS switch,
// definitions (an assembler macro whose body holds the code of the body's
// statements) and invocations (symbol assignments that describe the
// arguments, then the call line of the assembler macro).
#pragma once

#include <cstdint>
#include <string>

extern uint8_t InMacroDefinition;   // a definition's body is being compiled
extern uint8_t MacroParamsOn;       // invocations describe their arguments

// For a statement "NAME MACRO ...": in pass 1 enters the name into the macro
// table; from pass 2 on reports a variable of the same name.
void Register_Macro_Name(const std::string& name);
// A definition line whose name the table does not hold: the error names the
// limit that the name passed (its length, or the number of macros); the
// statement is stepped over, and the lines up to its ENDM are compiled as
// lines of their own.
void Refuse_Macro_Definition(const std::string& name);
// MACRO_PARAMS, with the scan position after the keyword.
void Compile_Macro_Params();
// The definition at the scan position after its name; compiles its body up
// to and including its ENDM line.
void Compile_Macro_Definition(const std::string& name, uint32_t definitionLine);
// One invocation, with the scan position after the macro's name.
// inExpression 1: the caller takes a result into the destination (type code,
// operand text, bit number).
void Compile_Macro_Call(uint8_t inExpression, const std::string& name, int32_t destType, const std::string& destName,
                        uint8_t destBit);
