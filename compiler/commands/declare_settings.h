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
    uint32_t OPTIMISER_LEVEL = 2;       // 0: the output optimiser is off
    uint8_t WATCHDOG = 0;               // 1 once the watchdog is declared on in this pass
    double XTAL = 4.0;                  // oscillator frequency in MHz
    uint8_t DEBUG_REQUIRED = 0;         // debugger support (ICD_REQUIRED sets it too)
    uint8_t ICD_REQUIRED = 0;
    uint8_t LIBRARY_CORE = 1;           // 0: no runtime routines and no start-up code
    uint32_t STACK_SIZE = 120;          // stack size in bytes
    uint8_t ACCESS_UPPER_64K = 0;       // code-memory addresses carry their table page
    uint32_t SERIAL_BAUD = 9600;        // Rsin, and Rsout when RSOUT_BAUD is not declared
    uint32_t RSOUT_BAUD = 1;            // 1: not declared
    uint32_t HBUS_BITRATE = 100;        // I2C peripheral: kHz up to 1000, else Hz
    // Compile defaults (set once per compile)
    uint32_t StackSizeDeclared = 120;   // the declared size that interrupt handlers compare against
    uint8_t STACK_EXPAND = 1;
    uint8_t STACK_AT_TOP = 0;
    uint8_t FLOAT_ROUNDING = 1;
    uint8_t DEAD_CODE_REMOVE = 0;
    uint8_t SHOW_EXPRESSION_PARTS = 0;
    int32_t MAX_MACRO_PARAMS = 10;
    uint8_t HIGHLOW_TRIS_REVERSE = 0;
    int32_t GALVEX_START_ADDRESS = 0;
    std::string KEYPAD_PORT = "PORTB";
    TPinSetting KEYBOARD_DTA_PIN;
    TPinSetting KEYBOARD_CLK_PIN;
    TPinSetting MOUSE_DTA_PIN;
    TPinSetting MOUSE_CLK_PIN;
    TPinSetting IRIN_PIN;
    TPinSetting RC5IN_PIN;
    TPinSetting SONYIN_PIN;
    uint8_t RC5IN_EXTENDED = 0;
    TPinSetting SDA_PIN;
    TPinSetting SCL_PIN;
    uint8_t SLOW_BUS = 0;
    int32_t SHIFT_DELAYUS = 0;
    int32_t PULSIN_MAXIMUM = 0;
    int32_t ADIN_TAD = 32768;
    int32_t ADIN_STIME = 10;
    int32_t ADIN_RES = 10;
    int32_t RSOUT_MODE = 1;
    int32_t RSIN_MODE = 1;
    int32_t RSOUT_PACE = 0;
    int32_t RSIN_TIMEOUT = 10000;
    TPinSetting RSOUT_PIN;
    TPinSetting RSIN_PIN;
    int32_t SERIAL_DATA = 0;
    int32_t SERIAL_PARITY = 0;
    int32_t HSERIAL_BAUD = 9600;
    int32_t HSERIAL2_BAUD = 9600;
    int32_t HSERIAL3_BAUD = 9600;
    int32_t HSERIAL4_BAUD = 9600;
    int32_t HSERIAL_SPBRG = 0;
    int32_t HSERIAL2_SPBRG = 0;
    int32_t HSERIAL3_SPBRG = 0;
    int32_t HSERIAL4_SPBRG = 0;
    int32_t HSERIAL2_TXSTA = 0;
    int32_t HRSOUT_PACE = 0;
    int32_t HRSOUT2_PACE = 0;
    int32_t HRSOUT3_PACE = 0;
    int32_t HRSOUT4_PACE = 0;
    TPinSetting HRSOUT_PIN;
    TPinSetting HRSIN_PIN;
    TPinSetting HRSOUT2_PIN;
    TPinSetting HRSIN2_PIN;
    TPinSetting HRSOUT3_PIN;
    TPinSetting HRSIN3_PIN;
    TPinSetting HRSOUT4_PIN;
    TPinSetting HRSIN4_PIN;
    TPinSetting CCP1_PIN;
    TPinSetting CCP2_PIN;
    TPinSetting CCP3_PIN;
    TPinSetting CCP4_PIN;
    TPinSetting CCP5_PIN;
    int32_t LCD_TYPE = 0;
    int32_t LCD_INTERFACE = 4;
    int32_t LCD_LINES = 2;
    TPinSetting LCD_DTPIN;
    std::string LCD_DTPORT;
    TPinSetting LCD_RSPIN;
    TPinSetting LCD_ENPIN;
    TPinSetting LCD_DATA0_PIN;
    TPinSetting LCD_DATA1_PIN;
    TPinSetting LCD_DATA2_PIN;
    TPinSetting LCD_DATA3_PIN;
    TPinSetting LCD_DATA4_PIN;
    TPinSetting LCD_DATA5_PIN;
    TPinSetting LCD_DATA6_PIN;
    TPinSetting LCD_DATA7_PIN;
    TPinSetting LCD_DATA8_PIN;
    TPinSetting LCD_DATA9_PIN;
    TPinSetting LCD_DATA10_PIN;
    TPinSetting LCD_DATA11_PIN;
    TPinSetting LCD_DATA12_PIN;
    TPinSetting LCD_DATA13_PIN;
    TPinSetting LCD_DATA14_PIN;
    TPinSetting LCD_DATA15_PIN;
    bool LcdDataPinsGiven = false;
    int32_t LCD_COMMANDUS = 2000;
    int32_t LCD_DATAUS = 50;
    TPinSetting LCD_RWPIN;
    TPinSetting LCD_CS1PIN;
    TPinSetting LCD_CS2PIN;
    TPinSetting LCD_CDPIN;
    TPinSetting LCD_CEPIN;
    TPinSetting LCD_RDPIN;
    TPinSetting LCD_WRPIN;
    TPinSetting LCD_RSTPIN;
    uint32_t LCD_X_RES = 128;
    uint32_t LCD_Y_RES = 64;
    uint32_t LCD_FONT_WIDTH = 6;
    uint32_t LCD_FONT_HEIGHT = 8;
    int32_t LCD_RAM_SIZE = 8192;
    int32_t LCD_TEXT_HOME_ADDRESS = 0;
    uint32_t LCD_TEXT_PAGES = 3;
    uint32_t LCD_GRAPHIC_PAGES = 1;
    uint8_t INTERNAL_FONT = 0;
    int32_t FONT_ADDR = 0;
    uint8_t GLCD_CS_INVERT = 0;
    int32_t GLCD_STROBE_DELAY = 0;
    TPinSetting TOUCH_DINPIN;
    TPinSetting TOUCH_DOUTPIN;
    TPinSetting TOUCH_CLKPIN;
    TPinSetting TOUCH_CSPIN;
    // Pass defaults (set at the start of every pass)
    uint8_t REMARKS = 1;
    uint8_t SHOW_SYSTEM_VARIABLES = 0;
    int32_t BUTTON_DELAY = 50;
    uint8_t BUS_SCL = 0;
    uint8_t I2C_SLOW_BUS = 0;
    uint8_t I2C_BUS_SCL = 0;
    uint8_t HSERIAL_CLEAR = 1;
    uint8_t HSERIAL2_CLEAR = 1;
    uint8_t HSERIAL3_CLEAR = 1;
    uint8_t HSERIAL4_CLEAR = 1;
    int32_t HSERIAL1_PARITY = 0;
    int32_t HSERIAL2_PARITY = 0;
    int32_t HSERIAL3_PARITY = 0;
    int32_t HSERIAL4_PARITY = 0;
    std::string SERIAL_TERMINATOR = "CR";
    std::string HSERIAL_TERMINATOR = "CR";
    std::string HSERIAL2_TERMINATOR = "CR";
    std::string HSERIAL3_TERMINATOR = "CR";
    std::string HSERIAL4_TERMINATOR = "CR";
    bool LcdLayoutDone = false;         // the display memory layout was computed in this pass
};

// One mark per once-only Declare key: the key was given in this pass.
struct TDeclareGiven {
    bool HSERIAL1_PARITY = false;       // keys HSERIAL_PARITY and HSERIAL1_PARITY
    bool HSERIAL2_PARITY = false;
    bool HSERIAL3_PARITY = false;
    bool HSERIAL4_PARITY = false;
    bool STACK_START_ADDRESS = false;   // read by the RAM arrangement: the stack stays where declared
};

extern TDeclareSettings DeclareSettings;
extern TDeclareGiven DeclareGiven;
