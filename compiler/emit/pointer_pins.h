// Small writers that command generators share: the step of a pointer by the
// size of its element, the loads of the pin registers through which the
// runtime routines address one pin (PRTA1/PINM1 for a command's first pin,
// PRTA2/PINM2 for its second), and the Toggle command's writers: a bit of a
// register or port (a port pin is also made an output), a pin by its number,
// and the bitwise complement of a variable.
#pragma once

#include <cstdint>
#include <string>

// pointer = pointer + (direction 1) or - (direction 2) the element's size in
// bytes (width 8, 16, 32 or 64 bits); a Byte, Word or Dword pointer only,
// anything else writes nothing.
void Step_Pointer(const std::string& pointer, int32_t width, int32_t direction);

// PRTA1 = the data address of the port's PORT register; PINM1 = the pin's
// mask. The pin number is taken modulo 16 and counts from the high byte for
// a register name that ends in "H"; a mask beyond bit 15 is not written.
void Load_Pin_Registers_1(const std::string& port, int32_t pin);
void Load_Pin_Registers_2(const std::string& port, int32_t pin);

// Toggles the bit (0 to 15) when the device has the register.
void Emit_Toggle_Port_Bit(const std::string& reg, uint8_t bit);
// Toggles the bit; for a PORT, LAT or TRIS register also clears the TRIS bit.
void Toggle_Port_Pin(const std::string& reg, uint8_t bit);
// Pin n (0 to 159) is bit n mod 16 of PORTA, PORTB, ... PORTH, PORTJ, PORTK by
// n div 16: toggled and made an output, when the device has that port.
void Toggle_Pin_Number(const std::string& text);

void Complement_Byte_Var(const std::string& variable);
void Complement_Word_Var(const std::string& variable);
void Complement_Dword_Var(const std::string& variable);   // also a Float, as 32 bits
