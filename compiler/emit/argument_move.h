// The procedure-argument move: the result of an inner procedure call, given
// by its type, signed flag, operand and bit, moved into the parameter of the
// outer call with the typed move, the signed move or conversion (when either
// side is signed), or the negate or complement generator of the pair.
#pragma once

#include <cstdint>
#include <string>

// A "-" or "~" written in front of the inner call (read by the caller before
// it compiles that call) is passed as `sign`; the move itself reads nothing
// of the program text. False, with nothing written, after error 21 for a
// source or destination type that it does not move (an array result, a
// string, a label, the accumulator).
bool Move_Typed(int32_t sourceType, uint8_t sourceSigned, const std::string& sourceText, int32_t sourceBit,
                int32_t destinationType, uint8_t destinationSigned, const std::string& destinationText,
                int32_t destinationBit, char sign = '\0');
