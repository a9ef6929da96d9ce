// The I2C bus commands: reads and writes on a bus driven in software on the
// two pins of the Declare settings (Busin, Busout), on two pins given in the
// statement (I2Cin, I2Cout), and through the first I2C peripheral (Hbusin,
// Hbusout); the reads also as functions with the caller's destination.
#pragma once

#include <cstdint>
#include <string>

// True when the device has the I2C module; otherwise the text is reported.
bool I2c_Peripheral_Present(const char* text);
// True when a divisor of the I2C module makes the bus rate of HBUS_BITRATE
// (or one a little slower) at XTAL; otherwise "The I2C bus rate of N kHz is
// not achievable with the oscillator used" is reported at the statement.
bool Hardware_I2c_Rate_Reachable();

void Compile_Busout();
void Compile_I2Cout();
void Compile_Hbusout();

void Compile_Busin();
void Compile_I2Cin();
void Compile_Hbusin();

void Compile_Busin_Function(int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_I2Cin_Function(int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_Hbusin_Function(int32_t destinationType, const std::string& destination, uint8_t bit);
