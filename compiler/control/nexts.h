// The unit Nexts: the sixty step generators of For-Next, one per loop
// direction, loop-variable type (byte, word, dword, float, double) and step
// kind (byte, word, dword, float, double variable, or a numeric constant).
// Each adds the step to the loop variable (Next_...) or subtracts it
// (Next_Neg_...) through the addition or subtraction member of the fitting
// signature and jumps back to the loop's top label, or falls through to the
// exit label that the For statement writes right after it.
//
// The members are the rows of one table, registered on the generator
// registry as the family Nexts_Family. A member is called with (signed flag,
// loop variable, step, top label): through the registry the operand texts are
// {loop variable, step, top label} and the signed flag is Bits[0]. The
// arithmetic is called by name through the registry as well, so a member
// whose arithmetic is not built reports that it is not available yet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/expressions/generator_registry.h"

extern const TGeneratorFamily Nexts_Family;

// Calls the step member of that name; false, after the report, when it is not
// registered.
bool Call_Next_Step_Member(std::string_view name, uint8_t signedFlag, const std::string& loopVariable,
                           const std::string& step, const std::string& topLabel);
