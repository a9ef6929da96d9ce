// Conversions between integers, floats and doubles: each one moves its source
// into the working registers from W0 up (a bit or byte into W0's low byte, a
// word into W0, a dword or float into W0:W1, a double into W0 to W3), writes
// the call of the runtime routine, and moves the result, which comes back by
// the same layout, into the destination. It sets the routine's request byte
// in LibraryRequests. Where a conversion serves signed and unsigned integers,
// the integer operand decides (Is_Signed_Var): the source of a conversion to
// a float or double, the destination of one from a float or double; the
// Signed_ conversions always take the signed routine, a bit the unsigned one.
// Lines are written in pass 4 only; the conversions from a bit, byte or word
// (signed or not) to a float or double set their byte in pass 4 only, the
// others in every pass in which they run.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/emit/value_kinds.h"

// ---- Integer to float -------------------------------------------------------
void Convert_Bit_To_Float(const std::string& source, uint8_t bit, const std::string& destination);
void Convert_Byte_To_Float(const std::string& source, const std::string& destination);
void Convert_Word_To_Float(const std::string& source, const std::string& destination);
void Convert_Dword_To_Float(const std::string& source, const std::string& destination);
void Convert_Signed_Byte_To_Float(const std::string& source, const std::string& destination);
void Convert_Signed_Word_To_Float(const std::string& source, const std::string& destination);
void Convert_Signed_Dword_To_Float(const std::string& source, const std::string& destination);
// The integer as a number without a sign, whatever its declaration.
void Convert_Unsigned_Byte_To_Float(const std::string& source, const std::string& destination);
void Convert_Unsigned_Word_To_Float(const std::string& source, const std::string& destination);
void Convert_Unsigned_Dword_To_Float(const std::string& source, const std::string& destination);

// A byte, word or dword into a float or double (`to`): as a signed number
// when `signedValue` (a value in W0 that a signed variable left there), else
// by the source's own sign as the conversions above.
void Convert_Integer_To_Real(TValueKind from, TValueKind to, bool signedValue, const std::string& source,
                             const std::string& destination);

// ---- Integer to double ------------------------------------------------------
void Convert_Bit_To_Double(const std::string& source, uint8_t bit, const std::string& destination);
void Convert_Byte_To_Double(const std::string& source, const std::string& destination);
void Convert_Word_To_Double(const std::string& source, const std::string& destination);
void Convert_Dword_To_Double(const std::string& source, const std::string& destination);
void Convert_Signed_Byte_To_Double(const std::string& source, const std::string& destination);
void Convert_Signed_Word_To_Double(const std::string& source, const std::string& destination);
void Convert_Signed_Dword_To_Double(const std::string& source, const std::string& destination);
void Convert_Unsigned_Byte_To_Double(const std::string& source, const std::string& destination);
void Convert_Unsigned_Word_To_Double(const std::string& source, const std::string& destination);
void Convert_Unsigned_Dword_To_Double(const std::string& source, const std::string& destination);

// ---- Float to integer -------------------------------------------------------
void Convert_Float_To_Bit(const std::string& source, const std::string& destination, uint8_t bit);
void Convert_Float_To_Byte(const std::string& source, const std::string& destination);
void Convert_Float_To_Word(const std::string& source, const std::string& destination);
void Convert_Float_To_Dword(const std::string& source, const std::string& destination);
void Convert_Float_To_Qword(const std::string& source, const std::string& destination);
void Convert_Float_To_Signed_Byte(const std::string& source, const std::string& destination);
void Convert_Float_To_Signed_Word(const std::string& source, const std::string& destination);
void Convert_Float_To_Signed_Dword(const std::string& source, const std::string& destination);
// The float as a signed 32-bit integer, left in W0:W1 for the caller.
void Convert_Float_To_Int32_In_W0(const std::string& source);

// ---- Double to integer ------------------------------------------------------
void Convert_Double_To_Bit(const std::string& source, const std::string& destination, uint8_t bit);
void Convert_Double_To_Byte(const std::string& source, const std::string& destination);
void Convert_Double_To_Word(const std::string& source, const std::string& destination);
void Convert_Double_To_Dword(const std::string& source, const std::string& destination);
void Convert_Double_To_Signed_Byte(const std::string& source, const std::string& destination);
void Convert_Double_To_Signed_Word(const std::string& source, const std::string& destination);
void Convert_Double_To_Signed_Dword(const std::string& source, const std::string& destination);

// ---- Between float and double -----------------------------------------------
void Convert_Float_To_Double(const std::string& source, const std::string& destination);
void Convert_Double_To_Float(const std::string& source, const std::string& destination);
