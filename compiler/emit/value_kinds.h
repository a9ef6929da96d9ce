// The kinds of value that the typed moves, the conversions and the unary
// generators are named by (Move_Byte_To_Word, Negate_Float_To_Dword), and
// the operands that travel with them: a source and a destination text, each
// with the bit number that a Bit operand carries.
#pragma once

#include <cstdint>
#include <string>

enum TValueKind : uint8_t {
    vkBit,
    vkByte,
    vkWord,
    vkDword,
    vkQword,
    vkFloat,
    vkDouble,
    vkConstant,      // a source only: the decimal text of an integer
    vkAccumulator,   // a destination only: the low byte of W0, nothing stored
    vkKindCount,
};

struct TMoveOperands {
    std::string Source;
    uint8_t SourceBit = 0;
    std::string Destination;
    uint8_t DestinationBit = 0;
};
