// The single-bit instructions on a memory operand or register: test and skip
// the next instruction (Emit_Btss: when the bit is set, Emit_Btsc: when it is
// clear), and clear, set and toggle. The byte form serves bits 0 to 7, the
// word form bits 8 to 15 of a word at an even address; a far operand is
// reached through its address in W0. All write only in pass 4.
#pragma once

#include <cstdint>
#include <string>

void Emit_Btss(const std::string& operand, uint8_t bit);
void Emit_Btsc(const std::string& operand, uint8_t bit);
void Emit_Bclr(const std::string& operand, uint8_t bit);
void Emit_Bset(const std::string& operand, uint8_t bit);
void Emit_Btg(const std::string& operand, uint8_t bit);
