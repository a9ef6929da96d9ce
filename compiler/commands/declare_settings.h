// The settings of the Declare directive, one field per key.
// Minimal form: the Declare directive completes this record with its keys,
// defaults and readers.
#pragma once

#include <cstdint>
#include <string>

struct TPinSetting {
    std::string Port;   // port name, upper case (PORTB)
    int32_t Pin = 0;    // bit number 0 to 15
};

struct TDeclareSettings {
    int32_t STACK_START_ADDRESS = 0;    // default: the device's XRAMSTART
    TPinSetting HSDA_PIN;               // hardware I2C data pin
    TPinSetting HSCL_PIN;               // hardware I2C clock pin
};

extern TDeclareSettings DeclareSettings;
