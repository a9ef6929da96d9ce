// The counted loop For Var = Start To Limit [Step [-]Step] ... Next [Var].
// The head computes what needs computing (an expression, a function, an
// array element, a procedure's result), stores the start value in the loop
// variable, and writes the top label with the limit test, a direct call of
// one greater-than (ascending) or less-than (descending) compare-and-branch
// member that jumps to the exit label. The body is compiled through the
// statement loop with the exit label as Break target and the continue label
// as Continue target; at Next the continue label, one step member of the
// unit Nexts and the exit label follow.
#pragma once

#include <cstdint>
#include <string>

void Compile_For();
void Compile_Next_Step(uint8_t signedFlag, const std::string& step, int32_t stepKind, int32_t ascending,
                       const std::string& loopVariable, int32_t loopVariableKind, const std::string& exitLabel,
                       const std::string& topLabel);
