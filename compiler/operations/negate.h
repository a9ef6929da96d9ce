// Negate generators: the two's-complement negative "-" of a single operand,
// from a source kind into a destination kind (Negate_Byte_To_Word), the twins
// of the complement generators with the same calling contract: a caller that
// has already put the value into the destination passes it as both operands
// (negated in place), or uses Negate_Accumulator for W0. Negation keeps bit 0,
// so an integer source into a bit copies its bit 0. A byte or word source
// widened into a larger destination is extended by its own signedness before
// it is negated; a bit into a wider integer fills every byte with 0 or 255; an
// integer into a float or double is converted first and its sign toggled
// unless it is zero. A
// float or double is negated by toggling its sign bit. A dword source has no
// qword member (message 21). Values pass through W0 (W0 to W3 for 64 bits).
// Lines in pass 4 only; reports in pass 3.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/emit/value_kinds.h"

// ---- Byte source --------------------------------------------------------------
void Negate_Byte_To_Accumulator(const std::string& source);
void Negate_Byte_To_Byte(const std::string& source, const std::string& destination);
void Negate_Byte_To_Bit(const std::string& source, const std::string& destination, uint8_t bit);
void Negate_Byte_To_Word(const std::string& source, const std::string& destination);
void Negate_Byte_To_Dword(const std::string& source, const std::string& destination);
void Negate_Byte_To_Qword(const std::string& source, const std::string& destination);
void Negate_Byte_To_Float(const std::string& source, const std::string& destination);
void Negate_Byte_To_Double(const std::string& source, const std::string& destination);

// ---- Constant source (folded at compile time) ---------------------------------
void Negate_Constant_To_Accumulator(const std::string& constant);
void Negate_Constant_To_Byte(const std::string& constant, const std::string& destination);
void Negate_Constant_To_Bit(const std::string& constant, const std::string& destination, uint8_t bit);
void Negate_Constant_To_Word(const std::string& constant, const std::string& destination);
void Negate_Constant_To_Dword(const std::string& constant, const std::string& destination);
void Negate_Constant_To_Float(const std::string& constant, const std::string& destination);
void Negate_Constant_To_Double(const std::string& constant, const std::string& destination);

// ---- Bit source ----------------------------------------------------------------
void Negate_Bit_To_Accumulator(const std::string& source, uint8_t bit);
void Negate_Bit_To_Byte(const std::string& source, uint8_t bit, const std::string& destination);
void Negate_Bit_To_Bit(const std::string& source, uint8_t sourceBit, const std::string& destination,
                       uint8_t destinationBit);
void Negate_Bit_To_Word(const std::string& source, uint8_t bit, const std::string& destination);
void Negate_Bit_To_Dword(const std::string& source, uint8_t bit, const std::string& destination);
void Negate_Bit_To_Float(const std::string& source, uint8_t bit, const std::string& destination);
void Negate_Bit_To_Double(const std::string& source, uint8_t bit, const std::string& destination);

// ---- Word source ---------------------------------------------------------------
void Negate_Word_To_Accumulator(const std::string& source);
void Negate_Word_To_Byte(const std::string& source, const std::string& destination);
void Negate_Word_To_Bit(const std::string& source, const std::string& destination, uint8_t bit);
void Negate_Word_To_Word(const std::string& source, const std::string& destination);
void Negate_Word_To_Dword(const std::string& source, const std::string& destination);
void Negate_Word_To_Qword(const std::string& source, const std::string& destination);
void Negate_Word_To_Float(const std::string& source, const std::string& destination);
void Negate_Word_To_Double(const std::string& source, const std::string& destination);

// ---- Dword source (into the accumulator, a byte, bit or word: the word members)
void Negate_Dword_To_Accumulator(const std::string& source);
void Negate_Dword_To_Byte(const std::string& source, const std::string& destination);
void Negate_Dword_To_Bit(const std::string& source, const std::string& destination, uint8_t bit);
void Negate_Dword_To_Word(const std::string& source, const std::string& destination);
void Negate_Dword_To_Dword(const std::string& source, const std::string& destination);
void Negate_Dword_To_Qword(const std::string& source, const std::string& destination);
void Negate_Dword_To_Float(const std::string& source, const std::string& destination);
void Negate_Dword_To_Double(const std::string& source, const std::string& destination);

// ---- Float source --------------------------------------------------------------
// Into the accumulator: the negated float as a signed 32-bit integer in W0:W1.
void Negate_Float_To_Accumulator(const std::string& source);
void Negate_Float_To_Byte(const std::string& source, const std::string& destination);
void Negate_Float_To_Bit(const std::string& source, const std::string& destination, uint8_t bit);
void Negate_Float_To_Word(const std::string& source, const std::string& destination);
void Negate_Float_To_Dword(const std::string& source, const std::string& destination);
void Negate_Float_To_Float(const std::string& source, const std::string& destination);
void Negate_Float_To_Double(const std::string& source, const std::string& destination);

// ---- Double source -------------------------------------------------------------
void Negate_Double_To_Byte(const std::string& source, const std::string& destination);
void Negate_Double_To_Bit(const std::string& source, const std::string& destination, uint8_t bit);
void Negate_Double_To_Word(const std::string& source, const std::string& destination);
void Negate_Double_To_Dword(const std::string& source, const std::string& destination);
void Negate_Double_To_Float(const std::string& source, const std::string& destination);
void Negate_Double_To_Double(const std::string& source, const std::string& destination);

// ---- Qword source --------------------------------------------------------------
void Negate_Qword_To_Qword(const std::string& source, const std::string& destination);

// The byte negation of W0's low byte, in place.
void Negate_Accumulator();

// A float (W0:W1) or double (W0 to W3) converted from an integer or bit,
// negated and stored into `destination`: its sign toggled unless it is zero,
// so that a negated zero is +0.0 as the integer negated first would give.
void Negate_Converted_Integer_In_W0(TValueKind real, const std::string& destination);
// A float or double converted from an integer, negated where it is (W0 or
// a variable): a zero stays +0.0.
void Negate_Converted_Integer(TValueKind real, const std::string& destination);
