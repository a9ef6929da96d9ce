// The operand reading that the function and bit generators (Dig, GetPin,
// GetBit and the pin commands) share, and the store of a word result in W0
// into a destination of any type.
#pragma once

#include <cstdint>
#include <string>

// How one value operand is read.
struct TValueOperand {
    int32_t InExpression = 0;        // 1 from the expression compiler: no procedure or function operands
    std::string Register;            // where an expression or a function goes ("WREG0", "WREG1", ...)
    int32_t ExpressionType = 0;      // the type of an expression (a word unless said)
    int32_t WideExpressionType = -1; // the type of an expression that holds a dword operand; -1: as ExpressionType
    bool Functions = false;          // a built-in function is accepted
    bool FrameW10 = false;           // W10:W11 hold a value: procedure and function calls are framed
};

enum class TValueRead : uint8_t {
    Failed,     // a message was reported
    Computed,   // an expression or a function is in the register (ComputedType)
    Operand,    // CurrentOperand describes the operand for the generator's table
};

// Peeks the operand: a macro name is refused; an expression is compiled
// into the register; a procedure call is compiled and its result operand
// left in CurrentOperand; a function (when accepted) is compiled into the
// register as a word; anything else is read and looked up.
TValueRead Read_Value_Operand(const TValueOperand& rules, int32_t& computedType);

// The word in W0 into the destination by its type (bit: bit 0 of W0).
void Store_W0_Word(int32_t destinationType, const std::string& destination, uint8_t destinationBit);

// True when reading the operand at the scan position writes nothing but
// W0: a constant, or a Byte, Word, Dword or Bit variable in the near data
// space. Anything else (an expression, an element, a function, a procedure,
// a conversion, a far variable) may use the other working registers. The
// scan position is left unchanged.
bool Operand_Uses_Only_W0();
