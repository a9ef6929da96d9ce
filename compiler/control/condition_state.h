// The state of the condition being compiled that the comparison dispatcher
// reads and writes: the relation with its optional "S", the kind letters and
// texts of the two operands (index 1 left, 2 right), the comparison code, the
// token after the right operand, and what chooses the result form.
#pragma once

#include <array>
#include <cstdint>
#include <string>

extern std::string ComparisonOperator;                  // "E", "NE", "G", "L", "GE", "LE", with "S" in front when signed
extern std::array<std::string, 3> ConditionOperandKind;   // kind letters; [1] left, [2] right
extern std::array<std::string, 5> ConditionOperandText;   // operand texts as the operand parser stored them ([1], [2])
extern uint8_t ConditionOperandSlot;                     // 1 left, 2 right, 3 both stored
extern std::string ComparisonCode;                      // the last code built
extern std::string ConditionToken;                      // the token after the comparison's right operand
extern uint8_t ComparisonCount;                         // comparisons of the condition so far
extern uint8_t ConditionNotFlag;                        // the condition has a NOT
extern uint8_t JumpIfTrueFlag;                          // the block jumps when the condition holds
extern char OperandSignChar;                            // '-' after a number read with a leading minus, else ' '
extern std::array<bool, 3> ConstantMinus;               // the constant at [1] / [2] was written with a minus
extern uint8_t SignedComparison;                        // a signed operand takes part
