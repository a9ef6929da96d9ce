// The vocabulary of an 8-bit accumulator machine on the 16-bit target: a
// byte variable, the low byte of W0 ("WREG") as the accumulator, a to_var
// flag (not 0: the result goes back into the variable; 0: into WREG),
// literal operations on W0 and skips on single bits. Every helper writes its
// instructions through the memory-operand and bit writers (near and far
// forms as there), and only in pass 4.
#pragma once

#include <cstdint>
#include <string>

// ---- To_var family (variable, to_var), byte size ---------------------------
void Emit_Comf(const std::string& variable, uint8_t toVar);
void Emit_Andwf(const std::string& variable, uint8_t toVar);
void Emit_Subwf(const std::string& variable, uint8_t toVar);   // variable - W0
void Emit_Incf(const std::string& variable, uint8_t toVar);
void Emit_Decf(const std::string& variable, uint8_t toVar);
void Emit_Xorwf(const std::string& variable, uint8_t toVar);
void Emit_Iorwf(const std::string& variable, uint8_t toVar);
void Emit_Addwf(const std::string& variable, uint8_t toVar);
void Emit_Addwfc(const std::string& variable, uint8_t toVar);
void Emit_Rrcf(const std::string& variable, uint8_t toVar);
void Emit_Rlcf(const std::string& variable, uint8_t toVar);
void Emit_Rrcf_Alias(const std::string& variable, uint8_t toVar);
void Emit_Rlcf_Alias(const std::string& variable, uint8_t toVar);

// ---- Literal family on W0 ---------------------------------------------------
// A decimal literal that the byte instruction cannot take (outside -128 to
// 255 for the move, 0 to 255 for the others) is written as its low 8 bits.
void Emit_Movlw(const std::string& literal);
void Emit_Andlw(const std::string& literal);
void Emit_Xorlw(const std::string& literal);
void Emit_Iorlw(const std::string& literal);
void Emit_Addlw(const std::string& literal);
void Emit_Sublw(const std::string& literal);   // W0 = W0 - literal (low 8 bits)

// ---- Fixed lines ------------------------------------------------------------
void Emit_Sleep();              // "PwrSav #0"
void Emit_Retfie();
void Emit_Clrwdt();
void Emit_Clrwdt_Or_Nop();      // "Clrwdt" when the WATCHDOG setting is 1, else "Nop"
void Emit_Clrw();               // "Clr.w W0"
void Emit_Clear_Carry();
void Emit_Set_Carry();
void Emit_Clear_Zero();
void Emit_Set_Zero();
void Emit_Skip_If_Carry();      // skip the next instruction when C is set
void Emit_Skip_If_No_Carry();
void Emit_Skip_If_Zero();
void Emit_Skip_If_Not_Zero();

// ---- Bit forwarders (variable, bit) -----------------------------------------
void Emit_Btfss(const std::string& variable, uint8_t bit);   // Emit_Btss
void Emit_Btfsc(const std::string& variable, uint8_t bit);   // Emit_Btsc
void Emit_Bsf(const std::string& variable, uint8_t bit);     // Emit_Bset
void Emit_Bcf(const std::string& variable, uint8_t bit);     // Emit_Bclr

// ---- Helpers with rules of their own ---------------------------------------
void Emit_Negf(const std::string& variable);
void Emit_Clrf(const std::string& variable);
void Emit_Setf(const std::string& variable);
void Emit_Movwf(const std::string& variable);                      // nothing for W0 itself
void Emit_Movf(const std::string& variable, uint8_t toVar);        // nothing for "WREG" and "W0"
void Emit_Decfsz(const std::string& variable, uint8_t toVar);      // decrement, skip when zero
void Emit_Swapf(const std::string& variable, uint8_t toVar);       // nibble swap through W0
// The high word of a dword variable becomes the sign extension of its low
// word (source is not read; callers pass the variable twice).
void Sign_Extend_Word_Into_High(const std::string& source, const std::string& destination);
