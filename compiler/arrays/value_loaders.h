// The value loaders of the assignment statement: a single source operand
// (resolved into CurrentOperand), optionally preceded by "-" or "~", moved
// into a scalar target of the loader's type with the one typed move,
// constant load, conversion or unary generator that fits the source's type.
//
// A String source into a word or dword is reported as not available yet.
//
// Each takes (prefix, target, target bit, target signed flag, source text,
// source type, source bit or length, source signed flag, the names that a
// refusal shows) and returns 0 when it stopped at an error, otherwise 1.
#pragma once

#include <cstdint>
#include <string>

// The target and the source as the statement names them: their assembler
// texts may be the compiler's own symbols (the byte that holds a bit, a
// procedure's local variable or result).
struct TShownNames {
    std::string Target;
    std::string Source;
};

uint8_t Load_Value_To_Byte(char prefix, const std::string& target, uint8_t targetBit, uint8_t targetSigned,
                           const std::string& source, uint8_t sourceType, uint32_t sourceBit, uint8_t sourceSigned,
                           const TShownNames& shown);
uint8_t Load_Value_To_Word(char prefix, const std::string& target, uint8_t targetBit, uint8_t targetSigned,
                           const std::string& source, uint8_t sourceType, uint32_t sourceBit, uint8_t sourceSigned,
                           const TShownNames& shown);
uint8_t Load_Value_To_Dword(char prefix, const std::string& target, uint8_t targetBit, uint8_t targetSigned,
                            const std::string& source, uint8_t sourceType, uint32_t sourceBit, uint8_t sourceSigned,
                            const TShownNames& shown);
uint8_t Load_Value_To_Qword(char prefix, const std::string& target, uint8_t targetBit, uint8_t targetSigned,
                            const std::string& source, uint8_t sourceType, uint32_t sourceBit, uint8_t sourceSigned,
                            const TShownNames& shown);
uint8_t Load_Value_To_Float(char prefix, const std::string& target, uint8_t targetBit, uint8_t targetSigned,
                            const std::string& source, uint8_t sourceType, uint32_t sourceBit, uint8_t sourceSigned,
                            const TShownNames& shown);
uint8_t Load_Value_To_Double(char prefix, const std::string& target, uint8_t targetBit, uint8_t targetSigned,
                             const std::string& source, uint8_t sourceType, uint32_t sourceBit, uint8_t sourceSigned,
                             const TShownNames& shown);
uint8_t Load_Value_To_Bit(char prefix, const std::string& target, uint8_t targetBit, uint8_t targetSigned,
                          const std::string& source, uint8_t sourceType, uint32_t sourceBit, uint8_t sourceSigned,
                          const TShownNames& shown);
