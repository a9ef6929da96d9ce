// What an operand text is, for every writer, load and move of the instruction
// writer: the data address that the variable table gives for the text, and
// the class that follows from it (indirect form, working register 0, another
// working register, the high byte of a working register, a near or a far
// file register), with the port test beside it.
#pragma once

#include <cstdint>
#include <string>

enum TOperandClass : uint8_t {
    ocIndirect,          // "[W..", "[-.." or "[+..": address -1
    ocW0,                // address 0: W0, WREG, WREG0, and any name the table does not hold
    ocWorkRegister,      // even address 2 to 30: W1 to W15
    ocRegisterHighByte,  // odd address 1 to 29
    ocNear,              // a file register below 0x2000 (or from 0xFFFFFF up)
    ocFar,               // a file register from 0x2000 to 0xFFFFFE
};

struct TOperandInfo {
    std::string Text;        // the operand as passed
    uint32_t Address = 0;    // Get_Operand_Address as an unsigned number
    TOperandClass Class = ocW0;

    // An address 0 to 30, either parity.
    bool Is_Register() const { return Address <= 30u; }
    // An even address 0 to 30: a whole working register.
    bool Is_Even_Register() const { return Address <= 30u && (Address & 1u) == 0; }
    // An even register number: the first register of a "Mov.d" pair.
    bool Is_Pair() const { return Address <= 28u && (Address & 3u) == 0; }
    bool Is_Indirect() const { return Class == ocIndirect; }
    bool Is_Far() const { return Class == ocFar; }
    // A file register: near or far memory, or the high byte of a register.
    bool Is_Memory() const { return Class == ocNear || Class == ocFar || Class == ocRegisterHighByte; }
    // The working-register number (address / 2).
    uint32_t Register() const { return Address / 2u; }
    // The text is written as a register ("W0" to "W15"), not as a file-register name.
    bool Is_Register_Spelling() const;
    // PORTx or LATx (with or without the high-byte "H"): stores go to the latch.
    bool Is_Port() const;
};

TOperandInfo Classify_Operand(const std::string& text);

// "W" and the number, "WREG" and the number.
std::string W_Name(uint32_t number);
std::string Wreg_Name(uint32_t number);

// A plain pointer "[Wn]" (no step, no offset). The two words of a dword at
// it are reached by Stepped_Pointer 0 ("[Wn++]") then 1 ("[Wn--]"), which
// leaves the pointer where it was.
bool Is_Plain_Pointer(const std::string& text);
std::string Stepped_Pointer(const std::string& text, int word);
