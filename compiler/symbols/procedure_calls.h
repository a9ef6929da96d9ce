// The calls of user procedures, as statements, as operands and as arguments
// of other calls: each argument is loaded into its parameter in the way the
// pair (kind of argument, type of parameter) asks, then the procedure's label
// is called. The result stays in the procedure's result operand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/symbols/procedure_table.h"

// Compiles, with the scan after the procedure's name, the call with its
// arguments. inExpression 1 applies the operand limit of a call inside an
// expression; nested 0 (a statement of its own) checks the rest of the
// statement afterwards.
void Compile_Procedure_Call(int32_t inExpression, int32_t nested, const std::string& name);

// The name of the procedure whose call the marker word "_CPROC_" at the scan
// position begins (as a message names it); the scan position is unchanged.
std::string Peek_Procedure_Name();
// A procedure call used for its value, with the scan position on the marker
// word "_CPROC_": reads the name, compiles the call and leaves the result
// operand in CurrentOperand and the procedure's name in ItemText. False,
// after the report, when there is no such procedure or it returns no value.
bool Compile_Procedure_Result_Call(int32_t inExpression);
// The RAM variables that the statement being compiled holds across the
// calls its items make (a Serout's pins, mode, pace and channel): each is
// kept on the stack around such a call, whose procedure may use them for
// its own statements. Set and emptied by the statement.
extern std::vector<std::string> CallKeptVariables;

// The parameters, locals and result of the procedure (its own RAM, not the
// storage of its aliases), pushed as a call that may run it again keeps
// them, or popped back in reverse; and the words they take on the stack.
void Keep_Procedure_Variables(const std::string& procedure, bool restore);
uint32_t Procedure_Variable_Words(const std::string& procedure);

// Whether a call that the text makes (after each call marker "_CPROC_", the
// procedure's name) may run the procedure: the procedure's own call, or a
// call that reaches it.
bool Text_Calls_May_Reach(std::string_view text, const std::string& procedure);
// The result that Compile_Procedure_Result_Call left in CurrentOperand,
// copied into a temporary of the statement (the next depth of the variable
// stack), which becomes the operand: for a result that is read after a
// later call, which may write the procedure's result operand anew.
void Keep_Result_In_Temporary();
