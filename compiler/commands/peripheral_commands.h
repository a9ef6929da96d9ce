// The tone, button, measuring, pulse, touch-screen, input-device, Push/Pop
// and data EEPROM commands and functions. Statement generators read their
// operands behind the command word; function generators store their result
// into the destination (type, operand text, bit) that the dispatcher gives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "compiler/symbols/variables.h"

// Tones and Button.
void Compile_FreqOut();
void Compile_DtmfOut();
void Compile_Sound();
void Compile_Sound2();   // refused
void Compile_Button();

// Measuring: functionFlag 0 from the statement dispatcher (destination
// tcByte, "", 0), 1 as a function.
void Compile_PulsIn(uint8_t functionFlag, int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_RCIn(uint8_t functionFlag, int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_Pot(uint8_t functionFlag, int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_Counter(uint8_t functionFlag, int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_Adin(uint8_t functionFlag, int32_t destinationType, const std::string& destination, uint8_t bit);

// The device checks of the statements that drive the ADC, the output-compare
// PWM and the data EEPROM: true when the device has the module, with the
// registers that its routine drives; otherwise the statement's refusal is
// reported.
bool Adc_Present();
bool Hpwm_Present();
bool Eeprom_Present();

// Pulses, PWM and servo.
void Compile_PulsOut();
void Compile_PWM();
void Compile_HPWM();
void Compile_Servo();

// Touch screen (the statement forms of TOUCH_ACTIVE and TOUCH_READ pass
// tcWord, 0, "WREG0", 0).
void Compile_Touch_Active(int32_t destinationType, uint8_t signedDestination, const std::string& destination,
                          uint8_t bit);
void Compile_Touch_Read(int32_t destinationType, uint8_t signedDestination, const std::string& destination,
                        uint8_t bit);
void Compile_Touch_HotSpot(int32_t destinationType, uint8_t signedDestination, const std::string& destination,
                           uint8_t bit);
void Compile_Touch_HotSpotTable(int32_t destinationType, uint8_t signedDestination, const std::string& destination,
                                uint8_t bit);

// Input devices.
void Compile_Keyboard_In_Function(int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_Mouse_In_Function(int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_IRIn_Function(int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_RC5In_Function(int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_SonyIn_Function(int32_t destinationType, const std::string& destination, uint8_t bit);
// USBSERVICE, XIN, XOUT and (on a device with USB) USBINIT, USBIN, USBOUT.
void Compile_USB_Refused();
void Compile_USBService_Refused();
void Compile_USBIn_Refused();
void Compile_USBOut_Refused();
void Compile_Xin_Refused();
void Compile_Xout_Refused();

// Push and Pop (Compile_Push returns the last character read).
char Compile_Push(uint8_t flag);
void Compile_Pop();

// Data EEPROM; CErase and CWrite refused.
void Compile_Eread_Function(int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_Ewrite();
void Compile_CErase();
void Compile_CWrite();

// A value operand already looked up (CurrentOperand) into a register as a
// byte (wordLoad false) or a word: constants, variables, bits and array
// elements. False, with nothing written, for any other kind.
bool Load_Value_Operand(const TOperand& o, bool wordLoad, const std::string& reg);

// The list of a bracketed item list ("[a, b, ...]", the "[" passed): each
// item compiled by the callback (false ends the list); then the "]" checked
// and passed and the statement's rest checked.
void Compile_Bracket_List(const std::function<bool()>& item);
