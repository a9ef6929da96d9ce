// The numeric built-in functions and the SEED and RANDOM statements. Each
// function generator takes the context flag (1 inside an expression), the
// destination's type, its operand text and bit number; it reads its
// argument from the scan position behind the keyword and stores its value
// into the destination (pass 4), reporting its errors in pass 3. The float
// and double generators also take the signed flag: 1 makes the conversion
// into an integer destination a signed one.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/assign/string_literals.h"

void Compile_Seed();
void Compile_Random(uint8_t contextFlag, int32_t destinationType, const std::string& destination, uint8_t bit);

void Compile_Abs_Function(uint8_t contextFlag, int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_NCD_Function(uint8_t contextFlag, int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_DCD_Function(uint8_t contextFlag, int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_ISqr_Function(uint8_t contextFlag, int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_ISin_Function(uint8_t contextFlag, int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_ICos_Function(uint8_t contextFlag, int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_Val_Function(uint8_t contextFlag, int32_t destinationType, const std::string& destination, uint8_t bit);
// STR$ at the scan position behind its keyword: the conversion's text
// written at W12 into the destination (its name as the program writes it
// where the pointer or reminder flag is 1). terminateFlag 1 writes the zero
// byte behind the text, pointerFlag 1 loads W12 with the destination's
// address, reminderFlag 1 allows the reminder of a too short destination.
// False after an error. With a room, a text that may pass its last byte
// stops there (the characters go through the bounded String channel).
bool Compile_Str_Function(const std::string& destination, uint8_t terminateFlag, uint8_t pointerFlag,
                          uint8_t reminderFlag, TStringRoom* room = nullptr);

// The functions of one float (double) argument, by their code.
enum TMathFunction : uint8_t {
    mfSin = 0, mfCos = 1, mfTan = 2, mfLog = 4, mfSqr = 5, mfLog10 = 6, mfAtan = 7, mfAsin = 8,
    mfAcos = 9, mfExp = 10, mfFloor = 11, mfCeil = 12, mfNearest = 14,
};
void Compile_Float_Unary_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t destinationType,
                                  const std::string& destination, uint8_t bit, TMathFunction code);
void Compile_Double_Unary_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t destinationType,
                                   const std::string& destination, uint8_t bit, TMathFunction code);
// FROUND and DROUND: halves away from zero, never folded.
void Compile_FRound_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t destinationType,
                             const std::string& destination, uint8_t bit);
void Compile_DRound_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t destinationType,
                             const std::string& destination, uint8_t bit);
// POW and DPOW (no signed flag), ATAN2 and DATAN2: two arguments.
void Compile_Pow_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t destinationType,
                          const std::string& destination, uint8_t bit);
void Compile_DPow_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t destinationType,
                           const std::string& destination, uint8_t bit);
void Compile_Atan2_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t destinationType,
                            const std::string& destination, uint8_t bit);
void Compile_DAtan2_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t destinationType,
                             const std::string& destination, uint8_t bit);
// MODF(X, V) and MODD(X, V): the fraction as the value, the whole part into V.
void Compile_Modf_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t destinationType,
                           const std::string& destination, uint8_t bit);
void Compile_ModD_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t destinationType,
                           const std::string& destination, uint8_t bit);
