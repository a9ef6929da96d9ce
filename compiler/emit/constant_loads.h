// Constant loads: store a numeric constant, given as text, into an operand of
// a given width. Integer constants are read as a decimal number (sign,
// fraction and exponent allowed, "." the decimal point), truncated toward
// zero to a 64-bit two's-complement value, and cut to the destination's
// width; float and double constants become their IEEE-754 words. Multi-word
// values are stored lowest word first (word 0 at the destination's own name,
// word k at its "HH" parts, or in the registers after Wn, or again through an
// indirect destination) unless the name says High_First. Stores into a port
// go to its latch. Pass 4 only; nothing is read or converted before.
#pragma once

#include <cstdint>
#include <string>

// The value of a constant text as the loads read it: wholeText true needs the
// text (blanks around it aside) to be one number, otherwise the longest
// leading number is taken; anything else reads as 0.
int64_t Constant_Text_Value(const std::string& text, bool wholeText);

// ---- Whole-text readings --------------------------------------------------
void Load_Byte_Constant_To_W0(const std::string& number);   // always "Mov.b #n,W0"
void Load_Byte_Constant(const std::string& number, const std::string& destination);
// Sets or clears the bit by bit 0 of the value; nothing for a destination
// that is not a variable-table name.
void Load_Bit_Constant(const std::string& number, const std::string& destination, uint8_t bit);
void Load_Word_Constant(const std::string& number, const std::string& destination);
void Load_Dword_Constant(const std::string& number, const std::string& destination);
void Load_Qword_Constant(const std::string& number, const std::string& destination);
void Load_Float_Constant(const std::string& number, const std::string& destination);
void Load_Double_Constant(const std::string& number, const std::string& destination);
// A Float or Double given by its bit pattern (an infinity, no number), placed
// as Load_Float_Constant and Load_Double_Constant place a value.
void Load_Float_Bits(uint32_t bits, const std::string& destination);
void Load_Double_Bits(uint64_t bits, const std::string& destination);

// ---- Leading-number readings ----------------------------------------------
void Load_Byte_Value_To_W0(const std::string& number);      // the byte rule into WREG0
void Load_Byte_Value(const std::string& number, const std::string& destination);
// As Load_Bit_Constant on the leading number, without the name check.
void Load_Bit_Value(const std::string& number, const std::string& destination, uint8_t bit);
void Load_Word_Value(const std::string& number, const std::string& destination);
void Load_Dword_Value_High_First(const std::string& number, const std::string& destination);

// ---- High word first (an indirect destination still takes word 0 first) --
void Load_Float_Constant_High_First(const std::string& number, const std::string& destination);
void Load_Double_Constant_High_First(const std::string& number, const std::string& destination);
