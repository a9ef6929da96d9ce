// The calls of user procedures, as statements and inside expressions.
// Minimal form: the procedure calls complete this unit; until then a call
// writes no code and the scan position moves past its arguments.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/symbols/procedure_table.h"

// Compiles, at the scan position, the call of the named procedure with its
// arguments; inExpression 1 applies the limits of a call inside an
// expression.
void Compile_Procedure_Call(int32_t inExpression, int32_t second, const std::string& name);

// A procedure call used for its value, with the scan position on the marker
// word "_CPROC_": reads the name, compiles the call and leaves the result
// operand in CurrentOperand. False, after the report, when there is no such
// procedure or it returns no value.
bool Compile_Procedure_Result_Call(int32_t inExpression);
