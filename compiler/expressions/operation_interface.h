// The operation interface: the globals through which the expression compiler
// describes one binary operation (its operand texts, types and bits, their
// kind letters, the three-letter signature and the operator code) to the
// binary-operation dispatcher; the operand stack of pending left operands;
// the expression temporaries TQ6, TQ7, ... and the rules that choose each
// operation's destination.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

extern int32_t LeftOperandType;             // TTypeCode of the left operand
extern int32_t RightOperandType;
extern std::string OperationName;           // listing name of the operator ("a", "s", "m" ...)
extern int32_t TargetType;                  // the expression's target: type code and name
extern std::string TargetName;
extern uint8_t SignedOperationFlag;         // 1 once a signed operand was read in the expression
extern int32_t ExpressionOperandCount;      // operand count of the current expression
extern int32_t ExpressionBaseDepth;         // TemporaryDepth when the current expression began

// The operand stack of pending left operands, indexed by TemporaryDepth:
// the operand itself, or (beside four and more operands) the temporary that
// holds its value; a constant always waits as itself.
constexpr size_t OperandStackSize = 200;
extern std::string OperandStackTexts[OperandStackSize];
extern int32_t OperandStackTypes[OperandStackSize];
extern int32_t OperandStackBits[OperandStackSize];
// The number n of the next temporary TQn: 7 at the start of each statement.
extern int32_t TemporaryDepth;
// Operations handed to the dispatcher so far (the expression compiler tells
// by it whether a parenthesised group held an operation).
extern uint32_t OperationsEmitted;

// The kind letter of a type code; the previous call's letter for a type
// that has none.
std::string Get_Kind_Letter(int32_t typeCode);
// The temporary "TQ" + TemporaryDepth into LeftOperandText and `name`,
// CurrentOperand's type set to word, and the temporary (with the parts of
// the type: "HH" for a dword or float, up to "HHHHHH" for a double) declared.
void Allocate_Temporary(std::string& name, int32_t typeCode);
// Declares the temporary TQn with the parts of the type.
void Declare_Temporary(int32_t depth, int32_t typeCode);
// True for the name of an expression temporary TQn, which holds a value
// that the expression computed.
bool Is_Temporary_Name(const std::string& text);
// The working type of the expression's temporaries (double, float, dword or
// word) from the counter's flags and the target.
int32_t Working_Type();

// Before each operator: the pending left operand, also kept in the operand
// stack's slot at TemporaryDepth (read back there for three and more
// operands).
void Save_Left_Operand();
void Pop_Temporary();
// The texts of the operands that the expressions being compiled hold for
// later, an enclosing expression's included (the slots below TemporaryDepth).
std::vector<std::string> Pending_Operand_Texts();
// After an operator's right operand (the left taken back): an operation of
// two integer constants in an integer expression is folded, as the constant
// evaluator folds it, into the constant that becomes the parsed operand; no
// code. False (nothing done) for an operation that is compiled: beside a
// real working type, a real constant, an operator without a fold, a divisor
// of 0, and the operation that writes the target.
bool Fold_Constant_Operation(int32_t code);
// The number of an operation of two integer constants as the fold above
// gives it; false for an operator without a fold and a divisor of 0.
bool Fold_Constant_Numbers(int32_t code, int64_t a, int64_t b, int64_t& value);
// True when the left or the right operand of the operation is a constant
// whose number is negative: the operation is then signed, as beside a signed
// variable (-6 / Wx divides -6, as -6 / 3 folds).
bool Negative_Constant_Operand();
void Emit_Next_Operation();
void Emit_Single_Operand_Operation();
void Emit_Two_Operand_Operation();
void Emit_Three_Operand_Operation();
void Emit_Operation();
