// The Declare directive: "Declare", a key, an optional "=" and a value. The
// settings it stores (one field per key that has an effect), the given marks
// of the once-only keys, and the statement's entry points. The keys
// themselves are one table (declare_keys.cpp) that a single frame runs.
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

// The once-only Declare keys, each with its given mark (aliases share the
// mark of their key).
// clang-format off
#define DECLARE_GIVEN_MARKS(X) \
    X(MAX_MACRO_PARAMS) X(STACK_SIZE) X(STACK_START_ADDRESS) X(STACK_EXPAND) X(STACK_AT_TOP) X(AVAILABLE_RAM) \
    X(CORE) X(ONBOARD_ADC) X(ADC_RESOLUTION) X(EEPROM_SIZE) X(ONBOARD_UART) X(ONBOARD_USB) X(FLASH_CAPABLE) \
    X(SPI_AMOUNT) X(XTAL) X(WATCHDOG) X(DEBUG_REQUIRED) X(ICD_REQUIRED) X(LIBRARY_CORE) X(BOOTLOADER) \
    X(XIN_TRANSLATE) X(XOUT_TRANSLATE) \
    X(RSOUT_PIN) X(RSIN_PIN) X(SERIAL_BAUD) X(RSOUT_BAUD) X(RSOUT_MODE) X(RSIN_MODE) X(RSOUT_PACE) \
    X(RSIN_TIMEOUT) X(SERIAL_DATA) X(SERIAL_PARITY) \
    X(HSERIAL1_PARITY) X(HSERIAL2_PARITY) X(HSERIAL3_PARITY) X(HSERIAL4_PARITY) \
    X(HSERIAL_BAUD) X(HSERIAL2_BAUD) X(HSERIAL3_BAUD) X(HSERIAL4_BAUD) \
    X(HSERIAL_CLEAR) X(HSERIAL2_CLEAR) X(HSERIAL3_CLEAR) X(HSERIAL4_CLEAR) \
    X(HRSOUT_PACE) X(HRSOUT2_PACE) X(HRSOUT3_PACE) X(HRSOUT4_PACE) \
    X(HRSOUT_PIN) X(HRSOUT2_PIN) X(HRSOUT3_PIN) X(HRSOUT4_PIN) \
    X(HRSIN_PIN) X(HRSIN2_PIN) X(HRSIN3_PIN) X(HRSIN4_PIN) \
    X(HSERIAL_SPBRG) X(HSERIAL2_SPBRG) X(HSERIAL3_SPBRG) X(HSERIAL4_SPBRG) X(HSERIAL2_TXSTA) \
    X(SDA_PIN) X(SCL_PIN) X(BUS_DELAYMS) X(SLOW_BUS) X(INTERNAL_BUS) X(BUS_SCL) X(I2C_SLOW_BUS) \
    X(I2C_BUS_SCL) X(HBUS_BITRATE) X(HSDA_PIN) X(HSCL_PIN) \
    X(KEYBOARD_CLK_PIN) X(KEYBOARD_DTA_PIN) X(MOUSE_CLK_PIN) X(MOUSE_DTA_PIN) X(IRIN_PIN) X(RC5IN_EXTENDED) \
    X(RC5IN_PIN) X(SONYIN_PIN) X(KEYPAD_PORT) \
    X(CCP1_PIN) X(CCP2_PIN) X(CCP3_PIN) X(CCP4_PIN) X(CCP5_PIN) \
    X(BUTTON_DELAY) X(SHIFT_DELAYUS) X(PULSIN_MAXIMUM) X(ADIN_TAD) X(ADIN_STIME) X(ADIN_RES) \
    X(LCD_TYPE) X(LCD_INTERFACE) X(LCD_LINES) X(LCD_COMMANDUS) X(LCD_DATAUS) X(LCD_DTPORT) X(LCD_DTPIN) \
    X(LCD_RSPIN) X(LCD_ENPIN) \
    X(LCD_DATA0_PIN) X(LCD_DATA1_PIN) X(LCD_DATA2_PIN) X(LCD_DATA3_PIN) X(LCD_DATA4_PIN) X(LCD_DATA5_PIN) \
    X(LCD_DATA6_PIN) X(LCD_DATA7_PIN) X(LCD_DATA8_PIN) X(LCD_DATA9_PIN) X(LCD_DATA10_PIN) X(LCD_DATA11_PIN) \
    X(LCD_DATA12_PIN) X(LCD_DATA13_PIN) X(LCD_DATA14_PIN) X(LCD_DATA15_PIN) \
    X(LCD_RWPIN) X(LCD_CS1PIN) X(LCD_CS2PIN) X(LCD_A0PIN) X(LCD_CSPIN) X(LCD_CDPIN) X(LCD_CEPIN) X(LCD_WRPIN) \
    X(LCD_RDPIN) X(LCD_RSTPIN) \
    X(LCD_X_RES) X(LCD_Y_RES) X(LCD_FONT_WIDTH) X(LCD_FONT_HEIGHT) X(LCD_TEXT_PAGES) X(LCD_GRAPHIC_PAGES) \
    X(LCD_RAM_SIZE) X(LCD_TEXT_HOME_ADDRESS) X(INTERNAL_FONT) X(FONT_ADDR) X(GLCD_CS_INVERT) \
    X(GLCD_STROBE_DELAY) X(GLCD_EXTERNAL_PRINT) \
    X(TOUCH_DINPIN) X(TOUCH_DOUTPIN) X(TOUCH_CLKPIN) X(TOUCH_CSPIN)
// clang-format on

// One mark per once-only Declare key: the key was given in this pass. Some
// marks are read as "declared in this pass": the hardware-serial parity and
// pin keys and the CCP pins by the library writer, STACK_START_ADDRESS by the
// RAM arrangement.
struct TDeclareGiven {
#define DECLARE_GIVEN_MARK(key) bool key = false;
    DECLARE_GIVEN_MARKS(DECLARE_GIVEN_MARK)
#undef DECLARE_GIVEN_MARK
};

extern TDeclareSettings DeclareSettings;
extern TDeclareGiven DeclareGiven;

// One Declare statement, from the scan position after the command word. With
// keyFromStatement false the key is CommandWord itself (the INT_SUB words).
void Compile_Declare(bool keyFromStatement);
// The Define statement: always refused.
void Compile_Define();
// The ALL_DIGITAL key: refused, its value is not read.
void Refuse_All_Digital();
// Reads a port.pin value: true with the port register in
// CurrentOperand.AsmText and the bit in CurrentOperand.BitOrLength.
bool Read_Port_Pin_Value();
// ON, TRUE, 1 give 1; OFF, FALSE, 0 give 0; anything else reports (pass 1)
// and gives 0.
uint8_t Read_Switch_Value(const std::string& text);
