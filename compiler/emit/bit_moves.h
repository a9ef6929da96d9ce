// Bit moves: copy one bit into another bit, or turn it into the number 0 or
// 1 in a byte, word, dword or qword destination. A bit operand is the text of
// the byte (or register) that holds it and a bit number; the source bit is
// only tested, never changed. Stores into a port bit go to its latch. A
// destination in the special-function-register range (above 30, below
// XRAMSTART) is only ever written with its final value. Pass 4 only.
#pragma once

#include <cstdint>
#include <string>

void Load_Bit_To_W0(const std::string& source, uint8_t bit);   // low byte of W0 = 0 or 1
void Move_Bit_To_Byte(const std::string& source, uint8_t bit, const std::string& destination);
void Move_Bit_To_Bit(const std::string& source, uint8_t sourceBit, const std::string& destination,
                     uint8_t destinationBit);
void Move_Bit_To_Word(const std::string& source, uint8_t bit, const std::string& destination);
void Move_Bit_To_Dword(const std::string& source, uint8_t bit, const std::string& destination);
void Move_Bit_To_Qword(const std::string& source, uint8_t bit, const std::string& destination);

// The bit copy itself, also for one bit onto itself: the destination bit is
// set, then cleared when the source bit is clear (a special-function
// register's set is guarded by the test as well; a far destination's clear
// is jumped over through the local label 1).
void Copy_Bit(const std::string& source, uint8_t sourceBit, const std::string& destination, uint8_t destinationBit);

// A source bit that a sequence tests while W0 holds something else: the
// test of a far or indirect bit goes through W0, and a bit of W0 itself is
// overwritten. Such a source is first copied into W1 (one or two lines,
// pass 4 only) and the test then names W1; any other source stays as it is.
struct TBitSource {
    std::string Text;
    uint8_t Bit = 0;
};
TBitSource Keep_Bit_Source_Off_W0(const std::string& source, uint8_t bit);
// The same for a bit of W0 only (address 0 or 1): for the sequences that
// write W0 only through the address of a far destination.
TBitSource Keep_W0_Bit_Source(const std::string& source, uint8_t bit);

// True for a destination address above 30 and below the start of general RAM.
bool Is_Special_Function_Address(uint32_t address);
