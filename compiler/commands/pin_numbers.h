// Pin numbers known when the program is compiled: 16 pins to a port, ports
// A to K in letter order (PORTA 0 to 15, PORTB 16 to 31, ..., PORTK 160 to
// 175).
#pragma once

#include <cstdint>
#include <string>

// The register of pin n (prefix "LAT", "TRIS" or "PORT" + the port letter,
// its "H" form for bits 8 to 15) and the bit in it. False, after message
// 21 with the item, for a pin from 176 up or on a port that the device
// does not have.
bool Pin_Register_Bit(const std::string& prefix, int64_t pin, const std::string& item, std::string& reg,
                      uint8_t& bit);
// The pin number of bit n of a port, latch or direction register name.
int32_t Port_Bit_Pin_Number(const std::string& reg, uint32_t bit);
