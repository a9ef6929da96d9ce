// The functions of the language used as operands: compiles the function at
// the scan position into a destination.
//
// Minimal form: the dispatcher's table holds the function generators built
// so far; the built-in function generators complete it.
#pragma once

#include <cstdint>
#include <string>

// Reads the keyword at the scan position and, when it is a function of the
// language, compiles it with its arguments into the destination (type,
// name, bit); the signed-destination byte is 1 for a signed destination
// variable. True when the keyword is a function, false (the keyword read
// all the same) otherwise. CurrentOperand's and IndexOperand's type codes
// and SignedOperationFlag are kept.
// Minimal form: a function without a generator yet is passed over with its
// argument list and reported as not available yet (pass 3).
bool Dispatch_Builtin_Function(const std::string& keyword, uint8_t signedDestination, int32_t destinationType,
                               const std::string& destination, uint8_t bit);

// The same with the signed-destination byte 0.
bool Call_Builtin_Function(const std::string& keyword, int32_t destinationType, const std::string& destination,
                           uint8_t bit);
