// Complement generators: the one's complement "~" of a single operand, from a
// source kind into a destination kind (Complement_Byte_To_Word). A caller
// picks the member by the two operands' kinds; a caller that has already put
// the value into the destination passes the destination as both operands
// (the complement is then written in place), or uses Complement_Accumulator
// for W0. A byte, bit or word complemented into a wider destination is the
// complement of the zero-extended value (all-ones upper bytes); a variable
// declared signed is widened with its sign (~-3 is 2 at every width). Into a
// float or double the complement is the number it is: ~200 of a Byte is
// -201, ~5 of a constant -6, ~3000000000 of a Dword 1294967295. A float or
// double cannot be complemented (message 74); a qword destination takes only
// a qword source (message 21). Values pass through W0 (W0:W1 for a dword).
// Lines in pass 4 only; reports in pass 3.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/emit/value_kinds.h"

// ---- Byte source --------------------------------------------------------------
void Complement_Byte_To_Accumulator(const std::string& source);
void Complement_Byte_To_Byte(const std::string& source, const std::string& destination);
void Complement_Byte_To_Bit(const std::string& source, const std::string& destination, uint8_t bit);
void Complement_Byte_To_Word(const std::string& source, const std::string& destination);
void Complement_Byte_To_Dword(const std::string& source, const std::string& destination);
void Complement_Byte_To_Qword(const std::string& source, const std::string& destination);
void Complement_Byte_To_Float(const std::string& source, const std::string& destination);
void Complement_Byte_To_Double(const std::string& source, const std::string& destination);

// ---- Constant source (folded at compile time) ---------------------------------
void Complement_Constant_To_Accumulator(const std::string& constant);
void Complement_Constant_To_Byte(const std::string& constant, const std::string& destination);
void Complement_Constant_To_Bit(const std::string& constant, const std::string& destination, uint8_t bit);
void Complement_Constant_To_Word(const std::string& constant, const std::string& destination);
void Complement_Constant_To_Dword(const std::string& constant, const std::string& destination);
void Complement_Constant_To_Float(const std::string& constant, const std::string& destination);
void Complement_Constant_To_Double(const std::string& constant, const std::string& destination);

// ---- Bit source ----------------------------------------------------------------
void Complement_Bit_To_Accumulator(const std::string& source, uint8_t bit);
void Complement_Bit_To_Byte(const std::string& source, uint8_t bit, const std::string& destination);
void Complement_Bit_To_Bit(const std::string& source, uint8_t sourceBit, const std::string& destination,
                           uint8_t destinationBit);
void Complement_Bit_To_Word(const std::string& source, uint8_t bit, const std::string& destination);
void Complement_Bit_To_Dword(const std::string& source, uint8_t bit, const std::string& destination);
void Complement_Bit_To_Float(const std::string& source, uint8_t bit, const std::string& destination);
void Complement_Bit_To_Double(const std::string& source, uint8_t bit, const std::string& destination);

// ---- Word source ---------------------------------------------------------------
void Complement_Word_To_Accumulator(const std::string& source);
void Complement_Word_To_Byte(const std::string& source, const std::string& destination);
void Complement_Word_To_Bit(const std::string& source, const std::string& destination, uint8_t bit);
void Complement_Word_To_Word(const std::string& source, const std::string& destination);
void Complement_Word_To_Dword(const std::string& source, const std::string& destination);
void Complement_Word_To_Qword(const std::string& source, const std::string& destination);
void Complement_Word_To_Float(const std::string& source, const std::string& destination);
void Complement_Word_To_Double(const std::string& source, const std::string& destination);

// ---- Dword source (into a byte, bit or word: the word members) ----------------
void Complement_Dword_To_Accumulator(const std::string& source);
void Complement_Dword_To_Byte(const std::string& source, const std::string& destination);
void Complement_Dword_To_Bit(const std::string& source, const std::string& destination, uint8_t bit);
void Complement_Dword_To_Word(const std::string& source, const std::string& destination);
void Complement_Dword_To_Dword(const std::string& source, const std::string& destination);
void Complement_Dword_To_Float(const std::string& source, const std::string& destination);
void Complement_Dword_To_Double(const std::string& source, const std::string& destination);

// ---- Qword source --------------------------------------------------------------
void Complement_Qword_To_Qword(const std::string& source, const std::string& destination);

// ---- Float and double sources: message 74, nothing written ---------------------
void Complement_Float_To_Byte(const std::string& source, const std::string& destination);
void Complement_Float_To_Bit(const std::string& source, const std::string& destination, uint8_t bit);
void Complement_Float_To_Word(const std::string& source, const std::string& destination);
void Complement_Float_To_Dword(const std::string& source, const std::string& destination);
void Complement_Float_To_Float(const std::string& source, const std::string& destination);
void Complement_Float_To_Double(const std::string& source, const std::string& destination);
void Complement_Double_To_Byte(const std::string& source, const std::string& destination);
void Complement_Double_To_Bit(const std::string& source, const std::string& destination, uint8_t bit);
void Complement_Double_To_Word(const std::string& source, const std::string& destination);
void Complement_Double_To_Dword(const std::string& source, const std::string& destination);
void Complement_Double_To_Float(const std::string& source, const std::string& destination);
void Complement_Double_To_Double(const std::string& source, const std::string& destination);

// The complement of an integer or bit source as the number it is, converted
// into a float or double destination (`to`): a byte, word or bit (a bit with
// its number `sourceBit`) complemented as its zero-extended value, which is
// negative, or as a signed value when `signedValue`; a dword as an unsigned
// or, when `signedValue`, a signed dword. Through W0 (W0:W1).
void Complement_Integer_To_Real(TValueKind from, TValueKind to, bool signedValue, const std::string& source,
                                uint8_t sourceBit, const std::string& destination);

// The byte complement of W0's low byte, in place.
void Complement_Accumulator();
