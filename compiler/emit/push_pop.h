// Push and pop of typed operands on the software stack (W15, growing upward).
// Multi-word values are pushed low word first and popped high word first, so
// the pop of a width restores exactly what the push of that width saved. An
// operand is a variable or part name, a register ("WREG3", "W3"), a special-
// function register or, for the word push and pop, an indirect form. A
// register group that starts at an even address divisible by 4 moves with the
// doubleword forms; a far operand (0x2000 up) goes through W0 to W3 on the way
// in and W2 to W5 on the way out. Pass 4 only.
#pragma once

#include <cstdint>
#include <string>

void Emit_Push_W0();
void Emit_Push_Word(const std::string& operand);
void Emit_Push_Dword(const std::string& operand);
void Emit_Push_Float(const std::string& operand);
void Emit_Push_Double(const std::string& operand);
// A 32-bit constant (its decimal text) or the code address of a label, as
// two words.
void Emit_Push_Dword_Constant(const std::string& value);

// The bytes of a String or an array (the named address and the number of
// bytes) as words, lowest first, an odd last byte as a word of its own;
// popped back in reverse. W0 and W1 carry them.
void Emit_Push_Bytes(const std::string& operand, uint32_t bytes);
void Emit_Pop_Bytes(const std::string& operand, uint32_t bytes);

void Emit_Pop_Byte(const std::string& operand);     // the low byte of a popped word
void Emit_Pop_Word(const std::string& operand);
void Emit_Pop_Dword(const std::string& operand);
void Emit_Pop_Float(const std::string& operand);
void Emit_Pop_Double(const std::string& operand);
void Emit_Pop_Bit(const std::string& operand, uint8_t bit);   // bit 0 of a popped word
