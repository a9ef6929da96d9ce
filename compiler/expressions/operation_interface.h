// The operation interface: the globals through which the expression compiler
// describes one binary operation (its operand texts and bits, their kind
// letters, the three-letter signature and the operator code) to the
// binary-operation dispatcher.
//
// Minimal form: the expression compiler completes this unit with the operand
// types, the operand stack and the temporaries.
#pragma once

#include <cstdint>
#include <string>

// The operator of a binary operation. Codes 12 to 16, 19, 20, 26 and 27 are
// never produced; the signed codes replace the plain ones when an operand of
// the expression is signed.
enum TOperatorCode : int32_t {
    opAdd = 0,
    opSubtract = 1,
    opDivide = 2,
    opModulus = 3,
    opMultiply = 4,
    opMulHigh = 5,
    opMulMiddle = 6,
    opAnd = 7,
    opOr = 8,
    opXor = 9,
    opShiftLeft = 10,
    opShiftRight = 11,
    opReverseBits = 17,
    opDig = 18,
    opSignedAdd = 21,
    opSignedSubtract = 22,
    opSignedDivide = 23,
    opSignedModulus = 24,
    opSignedMultiply = 25,
    opSignedShiftLeft = 28,
    opSignedShiftRight = 29,
};

// The kind letter of an operand: B byte, W word, D dword, F float, X double,
// T bit, C integer constant, S constant with a minus, N constant with a
// complement, A the accumulator WREG0 (destination only), Z string.
enum TOperandKind : char {
    okByte = 'B',
    okWord = 'W',
    okDword = 'D',
    okFloat = 'F',
    okDouble = 'X',
    okBit = 'T',
    okConstant = 'C',
    okNegatedConstant = 'S',
    okComplementedConstant = 'N',
    okAccumulator = 'A',
    okString = 'Z',
};

extern std::string OperationSignature;      // left, right and destination letter ("BCW")
extern int32_t OperatorCode;                // a TOperatorCode
extern std::string LeftKindLetter;          // one letter each
extern std::string RightKindLetter;
extern std::string DestinationKindLetter;
extern std::string LeftOperandText;         // name, register, temporary or decimal constant
extern std::string RightOperandText;
extern std::string DestinationText;         // the expression's target or a temporary
extern uint8_t LeftOperandBit;              // bit number of an operand of kind T
extern uint8_t RightOperandBit;
extern uint8_t TargetBit;                   // bit number of a target of kind T
