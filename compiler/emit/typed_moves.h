// Same-size typed moves: copy a value from one operand to another of the
// same width, with the shortest sequence the two operand forms allow. W0
// (WREG) is the only scratch register (Emit_Mov_To may use W0 or W1 for the
// address of a far operand). The parts of a multi-word memory operand are
// NAME, NAMEHH, NAMEHHHH, NAMEHHHHHH; of a register value Wn, Wn+1, Wn+2,
// Wn+3; an indirect operand is written again for its next word, so a
// multi-word indirect operand is passed in a post-increment form ("[W2++]").
// A store into a port (PORTx, LATx, with "H") goes to its latch. Pass 4 only.
#pragma once

#include <string>

void Move_Byte_To_Byte(const std::string& source, const std::string& destination);
void Move_Word_To_Word(const std::string& source, const std::string& destination);
void Move_Dword_To_Dword(const std::string& source, const std::string& destination);
void Move_Qword_To_Qword(const std::string& source, const std::string& destination);
void Move_Float_To_Float(const std::string& source, const std::string& destination);     // as two words
void Move_Double_To_Double(const std::string& source, const std::string& destination);   // as four words
