// The skeleton that the single- and the double-precision generator units
// share, driven by a table of each precision: the register of the second
// operand, the loaders that bring every operand kind into a register group,
// the stores that convert a result into every destination kind (an unsigned
// and a signed column), and what a constant 0 writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/float_frame.h"

// One operand of a call: its kind letter, text and bit number.
struct TRealOperand {
    char Kind;
    const std::string& Text;
    uint8_t Bit;
};

// The left, right and destination operands of a member's signature.
struct TRealOperands {
    TRealOperand Left;
    TRealOperand Right;
    TRealOperand Destination;
};
TRealOperands Real_Operands(std::string_view signature, const TGeneratorOperands& operands);
// The operands with left and right exchanged (the twin of a forward row).
TGeneratorOperands Real_Exchanged(const TGeneratorOperands& operands);

using TRealConvert = void (*)(const std::string& source, const std::string& destination);

struct TRealPrecision {
    char Own;                            // the kind letter of the precision ('F', 'X')
    const char* Second;                  // the register group of the second operand ("WREG2")
    TRealConvert ByteLoad[2];            // [0] the unsigned column, [1] the signed one
    TRealConvert WordLoad[2];
    TRealConvert DwordLoad[2];
    void (*BitLoad)(const std::string& source, uint8_t bit, const std::string& destination);
    TRealConvert ConstantLoad;
    TRealConvert FloatLoad;              // a Float operand of another precision (null: none)
    TRealConvert Move;
    TRealConvert ByteStore[2];
    TRealConvert WordStore[2];
    TRealConvert DwordStore[2];
    void (*BitStore)(const std::string& source, const std::string& destination, uint8_t bit);
    TRealConvert FloatStore;             // into a Float of another precision (null: none)
    // The accumulator destination: the 32-bit truncation in W0:W1.
    void (*AccumulatorStore)(bool signedStore, const std::string& source);
    // A constant 0 that clears the result (left: a factor; right: a divisor).
    void (*Zero)(bool left, const TRealOperand& destination);
    // An unsigned dword bound for WREG0 is converted before the other operand
    // is loaded (its conversion uses the second register group), the other
    // operand kept on the stack meanwhile when it is converted through W0.
    bool UnsignedDwordFirst;
};

// An integer operand that a signed unit converts as signed: a variable by
// the sign it is declared with (an unsigned Byte keeps its 200), a working
// register or a pointer as signed. An unsigned unit's loaders choose by the
// variable themselves.
bool Real_Converted_As_Signed(bool signedUnit, const std::string& text);
// The constant's value as the reader reads it.
double Real_Constant_Value(TFloatReader reader, const std::string& text);
// The operand widened into the register group (or a variable of the precision).
void Real_Load_Operand(const TRealPrecision& precision, bool signedLoad, const TRealOperand& operand,
                       const std::string& reg);
// The value (in WREG0 or a variable) into the destination by its kind.
void Real_Store_Result(const TRealPrecision& precision, bool signedStore, const std::string& source,
                       const TRealOperand& destination);
// True when the member's constant 0 test took the path without the routine:
// a neutral 0 leaves the other operand alone in the destination (loaded by
// its column of aloneSigned: left, right), a clearing 0 writes the zero.
bool Real_Zero_Shortcut(const TRealPrecision& precision, TFloatZero zero, TFloatReader reader,
                        const bool aloneSigned[2], bool storeSigned, const TRealOperand& left,
                        const TRealOperand& right, const TRealOperand& destination);
// The routine's call: the operands into WREG0 and the second group in the
// order of the shape (loaded by their columns of loadSigned: left, right),
// the call, the result stored.
void Real_Routine_Call(const TRealPrecision& precision, TFloatShape shape, const bool loadSigned[2],
                       bool storeSigned, std::string_view routine, const TRealOperand& left,
                       const TRealOperand& right, const TRealOperand& destination);
// The narrower unit's member ("Integer_addition" and the target signature)
// into WREG0, then widened into the destination by its result kind (a word
// or a dword as such, any other as a byte).
void Real_Narrow_Then_Widen(const TRealPrecision& precision, bool signedLoad, std::string_view narrowUnit,
                            std::string_view target, const TGeneratorOperands& operands,
                            const std::string& destination);
