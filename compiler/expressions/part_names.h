// Names of the parts of multi-byte operands. A variable NAME of n bytes has
// the byte names NAME, NAMEH, NAMEHH, ... (byte k: k letters "H"), so its
// words are NAME, NAMEHH, NAMEHHHH and NAMEHHHHHH. A value held in working
// registers from Wn on ("WREGn", data address 2n at most 30) has its further
// words in WREGn+1, WREGn+2, WREGn+3.
//
// Each function writes the names into global slots of its own, which the
// caller reads right afterwards. Slot 7 is shared by Name_Second_Word and
// Name_Dword_Parts_1.
#pragma once

#include <array>
#include <string>

extern std::array<std::string, 26> PartNameSlots;

void Name_High_Byte_1(const std::string& name);    // slot 0: NAMEH
void Name_High_Byte_2(const std::string& name);    // slot 1: NAMEH
void Name_Second_Word(const std::string& name);    // slot 7: NAMEHH

// Byte 1, word 1 and byte 3 of a dword or float (for a register value Wn:
// WREGnH, WREGn+1 and WREGn+1H).
void Name_Dword_Parts_1(const std::string& name);  // slots 5, 7, 3
void Name_Dword_Parts_2(const std::string& name);  // slots 4, 6, 2
void Name_Dword_Parts_3(const std::string& name);  // slots 17, 19, 15
void Name_Dword_Parts_4(const std::string& name);  // slots 16, 18, 14

// Words 1, 2 and 3 of a 64-bit value.
void Name_Qword_Parts_1(const std::string& name);  // slots 9, 11, 13
void Name_Qword_Parts_2(const std::string& name);  // slots 8, 10, 12
void Name_Qword_Parts_3(const std::string& name);  // slots 21, 23, 25
void Name_Qword_Parts_4(const std::string& name);  // slots 20, 22, 24
