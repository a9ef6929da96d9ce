// Size-changing, bit and signed moves: widen a byte, word or dword into a
// larger destination (zero- or sign-extended), narrow a word or dword into a
// smaller one, and move bit 0 of a byte, word or dword into a bit. A signed
// operand is one that Is_Signed_Var names signed. A narrowing move from a
// post-increment source ("[W2++]") reads the words it does not need into
// "[W15]", the free slot above the stack, so that the pointer ends after the
// whole value. Scratch registers: W0, and W1 for sign extension. Pass 4 only.
//
// Run_Typed_Move is the whole family as one table: the move or conversion
// for each pair of source and destination kinds.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/emit/value_kinds.h"

// 1 while the code of an unsigned operation is written: the value of a
// register or temporary that it widens is then unsigned, even into a signed
// destination. 0 otherwise.
extern uint8_t UnsignedOperationMoves;

// ---- Widening ---------------------------------------------------------------
void Move_Byte_To_Word(const std::string& source, const std::string& destination);
void Move_Byte_To_Dword(const std::string& source, const std::string& destination);
void Move_Byte_To_Qword(const std::string& source, const std::string& destination);
void Move_Byte_To_Three_Bytes(const std::string& source, const std::string& destination);
void Move_Word_To_Dword(const std::string& source, const std::string& destination);
void Move_Word_To_Qword(const std::string& source, const std::string& destination);
void Move_Dword_To_Qword(const std::string& source, const std::string& destination);

// ---- Narrowing --------------------------------------------------------------
void Move_Word_To_Byte(const std::string& source, const std::string& destination);
void Move_Dword_To_Byte(const std::string& source, const std::string& destination);
void Move_Dword_To_Word(const std::string& source, const std::string& destination);
void Load_Dword_Low_Byte_To_W0(const std::string& source);
void Load_Byte_Operand_To_W0(const std::string& source);   // an indirect source read as a word
void Load_Byte_To_W0(const std::string& source);

// ---- Bit 0 into a bit -------------------------------------------------------
void Move_Byte_Bit0_To_Bit(const std::string& source, const std::string& destination, uint8_t bit);
void Move_Word_To_Bit(const std::string& source, const std::string& destination, uint8_t bit);
void Move_Dword_To_Bit(const std::string& source, const std::string& destination, uint8_t bit);

// ---- Sign-extending ---------------------------------------------------------
void Move_Signed_Byte_To_Word(const std::string& source, const std::string& destination);
void Move_Signed_Byte_To_Dword(const std::string& source, const std::string& destination);
void Move_Signed_Word_To_Dword(const std::string& source, const std::string& destination);

// ---- The family -------------------------------------------------------------
// The move or conversion from a value of kind `source` to one of kind
// `destination` (bit, byte, word, dword, qword, float, double): false, with
// nothing written, for a pair that has none (a qword and a float or double).
bool Run_Typed_Move(TValueKind source, TValueKind destination, const TMoveOperands& operands);
