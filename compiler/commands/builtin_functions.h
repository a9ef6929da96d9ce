// The functions of the language used as operands: compiles the function at
// the scan position into a destination.
//
// Minimal form: the built-in function generators complete this unit.
#pragma once

#include <cstdint>
#include <string>

// Reads the keyword at the scan position; when it is a function of the
// language, compiles it with its arguments into the destination and returns
// true; false (the keyword read all the same) when it is no function.
// Minimal form: a function is passed over with its argument list and
// reported as not available yet (pass 3).
bool Call_Builtin_Function(const std::string& keyword, int32_t destinationType, const std::string& destination,
                           uint8_t bit);
