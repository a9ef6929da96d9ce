// The device description file ("P" + DeviceName + ".qdi" in DeviceFileDir):
// the readers that take the device into the compiler at the start of pass 1,
// the working-register names and the equate entries, and, after the final
// pass, the register, bit and configuration equates and the copy of the
// assembler include file in the library text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/text/line_list.h"

// The facts of the information section, one field per key, and the values
// derived from them.
struct TDeviceInfo {
    uint8_t CORE = 0;           // core family: 24 or 33 (255 when missing)
    uint8_t TYPE = 0;           // family letter as its character code: 69 E, 70 F, 72 H
    int32_t OSCDIV = 0;
    int32_t PORTS = 0;
    int32_t SPI = 0;
    int32_t I2C = 0;
    int32_t XRAMSTART = 0;
    int32_t YRAMEND = 0;
    int32_t YRAMSTART = 0;
    int32_t DMARAMSTART = 0;    // -1: no DMA RAM
    int32_t DMAAMOUNT = 0;
    int32_t RAMAMOUNT = 0;
    int32_t CODEAMOUNT = 0;
    int32_t ADC = 0;
    int32_t EEPROMSTART = 0;
    int32_t EEPROM = 0;
    int32_t UART = 0;
    int32_t USB = 0;
    int32_t RTCC = 0;
    int32_t HPWM = 0;
    int32_t DAC = 0;
    int32_t PMP = 0;
    int32_t DMA = 0;
    int32_t BLOCK = 0;
    int32_t ERASE = 0;
    int32_t YRamSize = 0;       // YRAMEND - YRAMSTART + 1, or 0
    int32_t AvailableRam = 0;   // RAM for variables
    int32_t RamEnd = 0;         // AvailableRam - 1 at the end of the read
    int32_t RamInFile = 0;      // RAMAMOUNT as the file gives it, before the cap at 0x7FFF
    int32_t AdcResolution = 0;
    int32_t FlashCapable = 0;
    int32_t MaxRepeatCount = 0; // 0x7FFF for CORE 33 with TYPE E, else 0x3FFF
    uint8_t DeviceInfoLoaded = 0;
};

extern TDeviceInfo DeviceInfo;
extern uint8_t PsvBitPresent;   // the device file's bit section has a PSV bit

// ---- Readers (pass 1, before the first program line, in this order:
// Read_Device_Info, Declare_Register_Vars, Read_Device_Registers,
// Read_Device_Vectors). They report nothing and give false on a fault.
bool Read_Device_Info();
bool Read_Device_Registers();
bool Read_Device_Vectors();

// ---- Working-register names and equate entries (last pass 2) --------------
// The 120 pseudo-variables dWREGn, fWREGn and dbWREGn with their byte names.
bool Declare_Register_Vars();
void Declare_Register_Alias(const std::string& name, const std::string& registerText);
void Declare_Reserved_Name(const std::string& name);
void Declare_Alias_Equate(uint8_t typeCode, const std::string& name, const std::string& operandText);
void Declare_Number_Equate(const std::string& name, int32_t value);

// The status-register bit equates ("C=0", "OV=2", ...) that the library text
// writes for the device of DeviceInfo.
std::vector<std::string> Status_Bit_Equates();
// A name (any case) that one of them defines: such a name is the
// assembler's symbol in every program, so no declaration may take it.
bool Is_Status_Bit_Equate(const std::string& name);
// The same for names of two letters or more: one-letter variable names are
// spelt apart ("_" + the letter) and do not meet them; labels are not.
bool Is_Status_Bit_Name(const std::string& name);

// ---- Library text (after the final pass, through Emit_Library_Line) --------
// Writes the register, status-bit, library-bit and configuration equates of
// the device file. bitNames is an empty list that the caller owns. Returns
// the empty text, or what failed: "File Not Found ", "BITS Section ",
// "CONFIG Section ", "Default CONFIG Section " or " General ".
std::string Write_Device_Equates(const std::string& path, TLineList& bitNames);
// Copies the assembler include file into the library text; false when it
// does not exist.
bool Copy_Asm_Include(const std::string& path);
