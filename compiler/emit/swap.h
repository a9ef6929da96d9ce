// The Swap family: each member exchanges two operands of fixed types, so that
// each holds the other's former value narrowed or widened to its own type
// (narrowing keeps the low byte or word; a word widened into a dword gets a
// zero upper word; a bit exchanged with a wider operand gives it 0 or 1 and
// takes bit 0 of its low byte). Byte and bit exchanges hold the first value
// in a working register, bit-with-byte exchanges go through three Xors in W0,
// and word exchanges hold the first word on the stack. Operands are variable
// names; a bit operand is the name of the byte that holds it and a bit
// number. Pass 4 only (through the moves and writers they call).
#pragma once

#include <cstdint>
#include <string>

void Swap_Family(const std::string& a, const std::string& b);                        // bytes
void Swap_Byte_Word(const std::string& a, const std::string& b);
void Swap_Byte_Dword(const std::string& a, const std::string& b);
void Swap_Byte_Bit(const std::string& a, const std::string& b, uint8_t bit);
void Swap_Bit_Byte(const std::string& a, uint8_t bit, const std::string& b);
void Swap_Bit_Bit(const std::string& a, uint8_t abit, const std::string& b, uint8_t bbit);
void Swap_Bit_Word(const std::string& a, uint8_t bit, const std::string& b);
void Swap_Bit_Dword(const std::string& a, uint8_t bit, const std::string& b);
void Swap_Word_Byte(const std::string& a, const std::string& b);
void Swap_Word_Bit(const std::string& a, const std::string& b, uint8_t bit);
void Swap_Word_Word(const std::string& a, const std::string& b);
void Swap_Word_Dword(const std::string& a, const std::string& b);
void Swap_Dword_Byte(const std::string& a, const std::string& b);
void Swap_Dword_Bit(const std::string& a, const std::string& b, uint8_t bit);
void Swap_Dword_Word(const std::string& a, const std::string& b);
void Swap_Dword_Dword(const std::string& a, const std::string& b);
void Swap_Float_Float(const std::string& a, const std::string& b);
void Swap_Qword_Qword(const std::string& a, const std::string& b);
void Swap_Double_Double(const std::string& a, const std::string& b);
