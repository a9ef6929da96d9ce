// The table of the Declare keys and the hooks of the irregular ones.
#include "compiler/commands/declare_keys.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "compiler/driver/lcd_layout.h"
#include "compiler/expressions/float_eval.h"
#include "compiler/symbols/ram_arrangement.h"
#include "compiler/symbols/routine_stack_room.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

using S = TDeclareSettings;
using G = TDeclareGiven;
using KeyReader = TDeclareReader;
using enum TOnce;

// ---- Guards ------------------------------------------------------------------

bool Is_Zero(uint32_t value, int64_t) { return value == 0; }
bool Above(uint32_t value, int64_t limit) { return value > limit; }
bool Above_Signed(uint32_t value, int64_t limit) { return static_cast<int32_t>(value) > limit; }
// The limit is a mask of the permitted values 0 to 62.
bool Not_One_Of(uint32_t value, int64_t mask) { return value > 62 || ((mask >> value) & 1) == 0; }
bool Toshiba_Above(uint32_t value, int64_t limit) { return DeclareSettings.LCD_TYPE == 2 && value > limit; }
bool Toshiba_Not_One_Of(uint32_t value, int64_t mask)
{
    return DeclareSettings.LCD_TYPE == 2 && Not_One_Of(value, mask);
}
bool Not_Flash_Capable(uint32_t, int64_t) { return DeviceInfo.FlashCapable == 0; }
// The limit holds the lowest and the highest value taken (Span); the value
// is compared signed.
bool Outside(uint32_t value, int64_t span)
{
    const auto v = static_cast<int32_t>(value);
    return v < static_cast<int32_t>(span >> 32) || v > static_cast<int32_t>(span & 0xFFFFFFFF);
}
bool Below_Signed(uint32_t value, int64_t limit) { return static_cast<int32_t>(value) < limit; }
// An A/D conversion clock: a divider code of 0 to 255, or the RC clock.
bool Not_Adc_Clock(uint32_t value, int64_t) { return value > 255 && value != 32768; }

constexpr int64_t Span(int32_t lowest, int32_t highest)
{
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(lowest)) << 32 |
                                static_cast<uint32_t>(highest));
}

constexpr int64_t Values(std::initializer_list<int> values)
{
    int64_t mask = 0;
    for (int v : values)
        mask |= int64_t{1} << v;
    return mask;
}

constexpr TDeclareCheck Error(TDeclareGuard guard, int64_t limit, std::string_view text,
                              TCheckAction action = TCheckAction::Ends)
{
    return {guard, limit, 3, 1, text, action, 0};
}
// (A resolution, width or height of 0: the lowest is 1.)
constexpr TDeclareCheck At_Least_One()
{
    return {Is_Zero, 0, 3, msgOwnText, "Minimum permitted is 1", TCheckAction::GoesOn, 0};
}

// ---- Word lists --------------------------------------------------------------

constexpr TDeclareWord SoftwareParity[] = {{"EVEN", 0}, {"1", 0}, {"ODD", 1}, {"0", 1}};
constexpr TDeclareWord HardwareParity[] = {{"EVEN", 1}, {"1", 1}, {"ODD", 0}, {"0", 0}};
constexpr TDeclareWord SerialModes[] = {{"TRUE", 0}, {"0", 0}, {"INVERTED", 1}, {"1", 1}};
constexpr TDeclareWord Terminators[] = {{"CRLF", 0, "CRLF"}, {"LFCR", 0, "LFCR"}, {"CR", 0, "CR"}};
constexpr TDeclareWord LcdTypes[] = {
    {"GRAPHIC", 1}, {"SAMSUNG", 1}, {"KS0108", 1}, {"TOSHIBA", 2}, {"T6963", 2},      {"SED", 3},
    {"COLOUR", 5},  {"COLOR", 5},   {"ALNUM", 0},  {"ALPHA", 0},   {"ALPHANUMERIC", 0}, {"HITACHI", 0},
};
constexpr TDeclareWord AdcClocks[] = {
    {"FRC", 32768},     {"CFRC", 32768},     {"1_FOSC", 0},       {"C1_FOSC", 0},     {"2_FOSC", 1},
    {"C2_FOSC", 1},     {"4_FOSC", 3},       {"C4_FOSC", 3},      {"8_FOSC", 7},      {"C8_FOSC", 7},
    {"16_FOSC", 15},    {"C16_FOSC", 15},    {"32_FOSC", 31},     {"C32_FOSC", 31},   {"64_FOSC", 63},
    {"C64_FOSC", 63},   {"128_FOSC", 127},   {"C128_FOSC", 127},  {"256_FOSC", 255},  {"C256_FOSC", 255},
};

constexpr std::string_view TerminatorError = "Unrecognised terminators. CRLF or LFCR or CR required";
constexpr std::string_view SerialModeError = "Unrecognised serial mode. TRUE or INVERTED required";

// ---- Hooks -------------------------------------------------------------------

bool Hook_Access_Upper_64k(const TDeclareKey&, THookStage stage, TDeclareValue&)
{
    if (stage == THookStage::AfterStore && DeviceInfo.CODEAMOUNT <= 65536)
        DeclareSettings.ACCESS_UPPER_64K = 0;
    return true;
}

// Words are declared, bytes are kept; the minimum is 20 words, the most the
// RAM holds.
bool Hook_Stack_Size(const TDeclareKey&, THookStage stage, TDeclareValue& value)
{
    if (stage == THookStage::AfterRead) {
        const int64_t words = static_cast<int64_t>(DeviceInfo.AvailableRam) / 2;
        if (value.Number > words) {
            Report_Error_Pass1_Text(msgOwnText, "Cannot have a stack of more than " + std::to_string(words) +
                                                    " words: the " + DeviceName + " has " +
                                                    std::to_string(DeviceInfo.AvailableRam) + " bytes of RAM");
            return false;
        }
        value.Number = static_cast<int32_t>(static_cast<uint32_t>(value.Number) * 2u);
    }
    if (stage == THookStage::AfterStore) {
        DeclareSettings.StackSizeDeclared = static_cast<uint32_t>(value.Number);
        Check_Declared_Stack_Size(DeclareSettings.StackSizeDeclared);
    }
    return true;
}

bool Hook_Stack_Start(const TDeclareKey&, THookStage stage, TDeclareValue& value)
{
    if (stage != THookStage::AfterRead)
        return true;
    StackStartLineNumber = SourceLineNumber;
    StackStartFileName = FileName;
    const auto xramStart = static_cast<uint32_t>(DeviceInfo.XRAMSTART);
    // The stack of the size known in pass 1 ends inside the RAM (a larger
    // size, declared or needed later, is checked where the variables are
    // placed: the address is not moved then).
    const uint32_t ramEnd = xramStart + static_cast<uint32_t>(DeviceInfo.AvailableRam);
    const uint32_t size = DeclareSettings.STACK_SIZE;
    const uint32_t highest = size < ramEnd - xramStart ? (ramEnd - size) & ~1u : xramStart;
    if (static_cast<uint32_t>(value.Number) < xramStart) {
        Report_Error_Pass1_Text(msgOwnText, "Cannot have a stack start address below " + std::to_string(xramStart));
        value.Number = static_cast<int32_t>(xramStart);
    } else if (PassNumber == 1 && static_cast<uint32_t>(value.Number) > highest) {
        Report_Error_Pass1_Text(msgOwnText, Stack_Start_Above_Text(highest));
        value.Number = static_cast<int32_t>(highest);
    }
    if ((value.Number & 1) != 0) {
        Report_Error_Pass1_Text(msgOwnText, "Stack start address must be on an even RAM boundary");
        value.Number = static_cast<int32_t>(static_cast<uint32_t>(value.Number) + 1u);
    }
    return true;
}

// ---- Values by the device and the clock ----------------------------------

// A number of the general format (no exponent for the values used here).
std::string Number_Text(long double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value)).ptr;
    return std::string(buffer, end);
}

// The oscillator frequencies (MHz) that the devices of a core family run
// at: from their slowest internal clock (the FRC divided by 256, or the LPRC)
// to the fastest the family is specified for.
struct TClockRange {
    long double Lowest;
    long double Highest;
};

TClockRange Device_Clock_Range()
{
    switch (DeviceInfo.TYPE) {
    case 'F': return {0.031L, 32.0L};
    case 'H': return {0.028L, 80.0L};
    default: return {0.028L, 140.0L};
    }
}

// A refusal of the value (in pass 3): the statement ends, nothing is stored.
bool Refuse_Value(const std::string& text)
{
    Report_Error_Pass3_Text(msgOwnText, text);
    return false;
}

bool Hook_Xtal_Range(THookStage stage, const TDeclareValue& value)
{
    if (stage != THookStage::AfterRead)
        return true;
    const TClockRange range = Device_Clock_Range();
    if (value.Float >= range.Lowest && value.Float <= range.Highest)
        return true;
    return Refuse_Value("The " + DeviceName + " runs from " + Number_Text(range.Lowest) + " to " +
                        Number_Text(range.Highest) + " MHz: XTAL cannot be " + Number_Text(value.Float));
}

// The bit rates of the serial port in software: a bit's time in
// microseconds is a 16-bit count, and the routine's loop takes 16 cycles of
// a bit at the least.
bool Hook_Software_Baud(const TDeclareKey& key, THookStage stage, TDeclareValue& value)
{
    // (The range follows XTAL, which a later line may declare: it is final
    // from pass 2 on, and the value is checked in pass 3.)
    if (stage != THookStage::AfterRead || PassNumber < 3)
        return true;
    const bool ofRsout = key.Name == "RSOUT_BAUD";
    if (ofRsout && value.Number <= 1)
        return true;   // the rate of SERIAL_BAUD, or below 1 (the row's own check)
    const auto fastest = static_cast<int64_t>(static_cast<long double>(DeclareSettings.XTAL) * 500000.0L / 16.0L);
    if (value.Number >= 16 && value.Number <= fastest)
        return true;
    return Refuse_Value(std::string(key.Name) + " ranges from 16 to " + std::to_string(fastest) + " at XTAL = " +
                        Number_Text(DeclareSettings.XTAL) + (ofRsout ? ", or is 1 for the rate of SERIAL_BAUD" : ""));
}

// A UART's rate: from 1 baud to a quarter of the fastest instruction clock
// of the device (which divisor the program's clock takes is the UART's).
bool Hook_Hardware_Baud(const TDeclareKey& key, THookStage stage, TDeclareValue& value)
{
    if (stage != THookStage::AfterRead)
        return true;
    const auto fastest = static_cast<int64_t>(Device_Clock_Range().Highest * 500000.0L / 4.0L);
    if (value.Number >= 1 && value.Number <= fastest)
        return true;
    return Refuse_Value(std::string(key.Name) + " ranges from 1 to " + std::to_string(fastest) + " on the " + DeviceName);
}

bool Hook_Available_Ram(const TDeclareKey&, THookStage stage, TDeclareValue& value)
{
    if (stage != THookStage::AfterRead)
        return true;
    const int64_t ram = static_cast<int64_t>(DeviceInfo.RamEnd) + 1;
    if (value.Number >= 1 && value.Number <= ram)
        return true;
    return Refuse_Value("The " + DeviceName + " has " + std::to_string(ram) +
                        " bytes of RAM for variables: AVAILABLE_RAM ranges from 1 to " + std::to_string(ram));
}

// The device keys say what the device has; they may not claim more than its
// description gives (a switch that is on keeps the device's own count).
bool Hook_Device_Count(const TDeclareKey& key, THookStage stage, TDeclareValue& value)
{
    if (stage != THookStage::AfterRead)
        return true;
    struct TDeviceCount {
        std::string_view Key;
        int32_t TDeviceInfo::*Field;
        const char* None;   // what the device has, as the message names it
        const char* Some;
    };
    static constexpr TDeviceCount Counts[] = {
        {"EEPROM_SIZE", &TDeviceInfo::EEPROM, "no data EEPROM", " bytes of data EEPROM"},
        {"ONBOARD_UART", &TDeviceInfo::UART, "no UART", " UARTs"},
        {"ONBOARD_ADC", &TDeviceInfo::ADC, "no A/D converter", " A/D converters"},
        {"ONBOARD_USB", &TDeviceInfo::USB, "no USB module", " USB modules"},
        {"SPI_AMOUNT", &TDeviceInfo::SPI, "no SPI module", " SPI modules"},
    };
    for (const TDeviceCount& count : Counts) {
        if (count.Key != key.Name)
            continue;
        const int32_t has = DeviceInfo.*count.Field;
        const bool isSwitch = key.Reader == TDeclareReader::Switch;
        if (isSwitch && value.Number == 1 && has >= 1) {
            value.Number = has;
            return true;
        }
        if (value.Number >= 0 && value.Number <= (isSwitch ? std::min(has, 1) : has))
            return true;
        return Refuse_Value("The " + DeviceName + " has " + (has == 0 ? std::string(count.None) : std::to_string(has) + count.Some) +
                            ": " + std::string(key.Name) + " cannot be " + (isSwitch ? "On" : std::to_string(value.Number)));
    }
    return true;
}

bool Hook_Core(const TDeclareKey&, THookStage stage, TDeclareValue& value)
{
    if (stage != THookStage::AfterRead || value.Number == 24 || value.Number == 33)
        return true;
    Report_Warning_Pass3(wrnOwnText, "Unknown Core. Defaulting to 24F");
    DeviceInfo.CORE = 24;
    return false;
}

// "__XTAL" holds the frequency in Hz, declared in pass 2. A frequency that
// the program writes in whole Hz is that number: the binary value of
// 7.3728 MHz times a million lies just below 7372800, and truncated it gave
// 7372799; a fraction of a Hz is still dropped.
bool Hook_Xtal(const TDeclareKey&, THookStage stage, TDeclareValue& value)
{
    if (!Hook_Xtal_Range(stage, value))
        return false;
    if (stage == THookStage::AfterEquates && PassNumber == 2) {
        long double hz = static_cast<long double>(DeclareSettings.XTAL) * 1000000.0L;
        const long double nearest = std::round(hz);
        if (std::fabs(hz - nearest) < 1e-6L) hz = nearest;
        Declare_Number_Equate("__XTAL", static_cast<int32_t>(Trunc32(hz)));
    }
    return true;
}

bool Hook_Icd(const TDeclareKey&, THookStage stage, TDeclareValue&)
{
    if (stage == THookStage::BeforeOnce && DeviceInfo.DeviceInfoLoaded == 0) {
        Report_Error_Pass3_Text(msgOwnText, "ICD not supported on this device");
        return false;
    }
    if (stage == THookStage::AfterStore)
        DeclareSettings.DEBUG_REQUIRED = 1;
    return true;
}

bool Hook_Bootloader(const TDeclareKey&, THookStage stage, TDeclareValue&)
{
    if (stage != THookStage::AfterRead)
        return true;
    const std::string& item = ItemText;
    bool on = true;
    bool high = false;
    if (item == "HIGH_MEMORY" || item == "HIGH_MEM" || item == "HIGH")
        high = true;
    else if (item != "LOW_MEMORY" && item != "LOW_MEM" && item != "LOW")
        high = on = Read_Switch_Value(item) == 1;
    if (high)
        Declare_System_Var("BPF");
    if (on && DeviceInfo.FlashCapable != 1)
        Report_Reminder(rmdOwnText, "Device is not suitable for bootloading");
    return true;
}

bool Hook_Show_System_Variables(const TDeclareKey&, THookStage stage, TDeclareValue&)
{
    if (stage != THookStage::BeforeOnce || DeclareSettings.SHOW_SYSTEM_VARIABLES != 1)
        return true;
    Check_Statement_Rest();
    return false;
}

// The range is checked after the end-of-statement check, and the value stays.
bool Hook_Max_Macro_Params(const TDeclareKey&, THookStage stage, TDeclareValue& value)
{
    if (stage != THookStage::AfterEquates)
        return true;
    Check_Statement_Rest();
    if (value.Number == 0)
        Report_Error_Pass3_Text(msgOwnText, "Minimum permitted amount of Macro parameters is 1");
    else if (static_cast<uint32_t>(value.Number) > 30)
        Report_Error_Pass3_Text(msgOwnText, "Maximum permitted amount of Macro parameters is 30");
    DeclareGiven.MAX_MACRO_PARAMS = true;
    return false;
}

// LCD_DTPORT and LCD_DTPIN: the first of the two in the pass declares
// "__LCD_DTPORT".
bool Hook_Lcd_Dtport(const TDeclareKey&, THookStage stage, TDeclareValue& value)
{
    if (stage != THookStage::AfterStore)
        return true;
    DeclareSettings.LCD_DTPIN.Port = value.Text;
    if (PassNumber == 1 && !DeclareGiven.LCD_DTPIN)
        Declare_Alias_Equate(0, "__LCD_DTPORT", value.Text);
    return true;
}

bool Hook_Lcd_Dtpin(const TDeclareKey&, THookStage stage, TDeclareValue& value)
{
    if (stage == THookStage::AfterStore && PassNumber == 1 && !DeclareGiven.LCD_DTPORT)
        Declare_Alias_Equate(0, "__LCD_DTPORT", value.Pin.Port);
    return true;
}

bool Hook_Lcd_Data_Pin(const TDeclareKey&, THookStage stage, TDeclareValue&)
{
    if (stage == THookStage::BeforeRead)
        DeclareSettings.LcdDataPinsGiven = true;
    if (stage == THookStage::AfterStore)
        Request_Library_Routine("__SYSCOM_LCD_DATA_BITS_REQ");
    return true;
}

// The Toshiba memory layout, once per pass, when the resolution and the font
// width are declared.
bool Hook_Lcd_Layout(const TDeclareKey&, THookStage stage, TDeclareValue&)
{
    if (stage != THookStage::AfterEquates || DeclareSettings.LcdLayoutDone || !DeclareGiven.LCD_X_RES ||
        !DeclareGiven.LCD_Y_RES || !DeclareGiven.LCD_FONT_WIDTH)
        return true;
    Compute_Lcd_Memory_Map();
    const struct {
        const char* Name;
        uint32_t Value;
    } equates[] = {
        {"__LCD_TEXT_AREA", LcdTextArea},
        {"__LCD_GRAPHIC_AREA", LcdGraphicArea},
        {"__LCD_GRAPHIC_HOME_ADDRESS", LcdGraphicHomeAddress},
        {"__LCD_END_OF_GRAPHIC_RAM", LcdEndOfGraphicRam},
        {"__LCD_CGRAM_HOME_ADDRESS", LcdCgramHomeAddress},
        {"__LCD_CGRAM_OFFSET", LcdCgramOffset},
    };
    for (const auto& equate : equates)
        Declare_Number_Equate(equate.Name, static_cast<int32_t>(equate.Value));
    DeclareSettings.LcdLayoutDone = true;
    return true;
}

bool Hook_Strobe_Delay(const TDeclareKey&, THookStage stage, TDeclareValue& value)
{
    if (stage != THookStage::AfterStore ||
        static_cast<uint32_t>(value.Number) <= static_cast<uint32_t>(DeviceInfo.MaxRepeatCount))
        return true;
    Report_Error_Pass3_Text(msgOwnText, "GLCD_Strobe_Delay maximum value is " + std::to_string(DeviceInfo.MaxRepeatCount));
    return false;
}

bool Hook_External_Print(const TDeclareKey&, THookStage stage, TDeclareValue&)
{
    if (stage != THookStage::BeforeOnce || DeclareSettings.LCD_TYPE != 0)
        return true;
    Report_Error_Pass3_Text(msgOwnText, "Incompatible LCD type for Extenal Print subroutine");
    return false;
}

bool Hook_All_Digital(const TDeclareKey&, THookStage, TDeclareValue&)
{
    Refuse_All_Digital();
    return false;
}

// ---- Row makers --------------------------------------------------------------

constexpr TDeclareKey Key(std::string_view name, KeyReader reader, TOnce once = No, TGivenMark given = nullptr,
                          TDeclareField field = {})
{
    TDeclareKey k{name, reader, once, given, field};
    k.EndCheck = reader != KeyReader::None;
    return k;
}

// A pin key: once in pass 3, its field, its port and bit equates.
constexpr TDeclareKey Pin(std::string_view name, TGivenMark given, TPinSetting S::*field, std::string_view port,
                          std::string_view pin)
{
    return Key(name, KeyReader::Pin, Pass3, given, field).Pin_Equates(port, pin);
}

constexpr TDeclareKey Lcd_Data_Pin(std::string_view name, TGivenMark given, TPinSetting S::*field,
                                   std::string_view port, std::string_view pin, std::string_view request)
{
    return Pin(name, given, field, port, pin).Lat().Requests(request).With_Hook(Hook_Lcd_Data_Pin);
}

// A number key, once in pass 3, with its equate.
constexpr TDeclareKey Number(std::string_view name, TGivenMark given, TDeclareField field, std::string_view equate)
{
    return Key(name, KeyReader::Number, Pass3, given, field).Equate(equate);
}

// A graphic LCD resolution: stored, then 0, a Toshiba value above 256
// (corrected) or a value above 65534 is reported.
constexpr TDeclareKey Resolution(std::string_view name, TGivenMark given, uint32_t S::*field, std::string_view equate,
                                 std::string_view toshibaText)
{
    return Number(name, given, field, equate)
        .Stored_First()
        .Check(At_Least_One())
        .Check({Toshiba_Above, 256, 3, 1, toshibaText, TCheckAction::Corrects, 256})
        .Check(Error(Above, 65534, "Maximum permitted is 65534", TCheckAction::GoesOn));
}

const TDeclareKey DeclareKeyTable[] = {
    // ---- Compiler behaviour ----
    Key("OPTIMISER_LEVEL", KeyReader::Number, No, nullptr, &S::OPTIMISER_LEVEL)
        .Check(Error(Outside, Span(0, 3), "Optimiser level ranges from 0 to 3")),
    Key("WARNINGS", KeyReader::Switch, No, nullptr, &WarningsEnabled),
    Key("REMINDERS", KeyReader::Switch, No, nullptr, &RemindersEnabled).Also("HINTS"),
    Key("SHOW_EXPRESSION_PARTS", KeyReader::Switch, No, nullptr, &S::SHOW_EXPRESSION_PARTS),
    Key("MAX_MACRO_PARAMS", KeyReader::Number, Pass3, &G::MAX_MACRO_PARAMS, &S::MAX_MACRO_PARAMS)
        .With_Hook(Hook_Max_Macro_Params),
    Key("HIGHLOW_TRIS_REVERSE", KeyReader::Switch, No, nullptr, &S::HIGHLOW_TRIS_REVERSE),
    Key("ACCESS_UPPER_64K", KeyReader::Switch, No, nullptr, &S::ACCESS_UPPER_64K).With_Hook(Hook_Access_Upper_64k),
    // ---- Stack and RAM ----
    Key("STACK_SIZE", KeyReader::Number, Pass2, &G::STACK_SIZE, &S::STACK_SIZE)
        .Check({Below_Signed, 40, 1, 1, "Cannot have a stack less than 20 words", TCheckAction::Corrects, 40})
        .Equate("__STACK_SIZE")
        .With_Hook(Hook_Stack_Size),
    Key("STACK_START_ADDRESS", KeyReader::Number, Pass2, &G::STACK_START_ADDRESS, &S::STACK_START_ADDRESS)
        .Equate("__STACK_START_ADDRESS")
        .With_Hook(Hook_Stack_Start),
    Key("STACK_EXPAND", KeyReader::Switch, Pass2, &G::STACK_EXPAND, &S::STACK_EXPAND),
    Key("STACK_AT_TOP", KeyReader::Switch, Pass2, &G::STACK_AT_TOP, &S::STACK_AT_TOP),
    Key("AVAILABLE_RAM", KeyReader::Number, Pass3, &G::AVAILABLE_RAM, &TDeviceInfo::AvailableRam)
        .With_Hook(Hook_Available_Ram),
    Key("RESERVE_RAM", KeyReader::None).Refused("RAM can only be reserved on 18F devices"),
    // ---- Device facts ----
    Key("CORE", KeyReader::Number, Pass3, &G::CORE, &TDeviceInfo::CORE).With_Hook(Hook_Core),
    Key("ONBOARD_ADC", KeyReader::Switch, Pass3, &G::ONBOARD_ADC, &TDeviceInfo::ADC).With_Hook(Hook_Device_Count),
    Key("ADC_RESOLUTION", KeyReader::Number, Pass3, &G::ADC_RESOLUTION, &TDeviceInfo::AdcResolution),
    Key("EEPROM_SIZE", KeyReader::Number, Pass3, &G::EEPROM_SIZE, &TDeviceInfo::EEPROM).With_Hook(Hook_Device_Count),
    Key("ONBOARD_UART", KeyReader::Switch, Pass3, &G::ONBOARD_UART, &TDeviceInfo::UART).With_Hook(Hook_Device_Count),
    Key("ONBOARD_USB", KeyReader::Switch, Pass3, &G::ONBOARD_USB, &TDeviceInfo::USB).With_Hook(Hook_Device_Count),
    Key("FLASH_CAPABLE", KeyReader::Switch, Pass3, &G::FLASH_CAPABLE, &TDeviceInfo::FlashCapable),
    Key("SPI_AMOUNT", KeyReader::Number, Pass3, &G::SPI_AMOUNT, &TDeviceInfo::SPI).With_Hook(Hook_Device_Count),
    // ---- Oscillator ----
    Key("XTAL", KeyReader::Float, Pass3, &G::XTAL, &S::XTAL).With_Hook(Hook_Xtal),
    Key("PLL_REQ", KeyReader::Item)
        .Refused("PLL_Req declare is not supported in {} due to the complex nature of PPL with 24-bit core devices"),
    // ---- Library switches ----
    Key("WATCHDOG", KeyReader::Switch, Overrides, &G::WATCHDOG, &S::WATCHDOG),
    Key("DEBUG_REQUIRED", KeyReader::Switch, Pass3, &G::DEBUG_REQUIRED, &S::DEBUG_REQUIRED),
    Key("ICD_REQUIRED", KeyReader::Switch, Pass3, &G::ICD_REQUIRED, &S::ICD_REQUIRED).Also("ICD_REQ").With_Hook(Hook_Icd),
    Key("LIBRARY_CORE", KeyReader::Switch, Pass3, &G::LIBRARY_CORE, &S::LIBRARY_CORE),
    Key("BOOTLOADER", KeyReader::Item, Overrides, &G::BOOTLOADER).With_Hook(Hook_Bootloader),
    // ---- Refused, and accepted without effect ----
    Key("ALL_DIGITAL", KeyReader::None).With_Hook(Hook_All_Digital),
    Key("UNSIGNED_DWORDS", KeyReader::Switch),
    Key("HIGH_INT_SUB_START", KeyReader::None).Also("INT_SUB_START"),
    Key("HIGH_INT_SUB_END", KeyReader::None).Also("INT_SUB_END"),
    Key("FLOAT_ROUNDING", KeyReader::Switch),
    Key("DEAD_CODE_REMOVE", KeyReader::Switch),
    Key("SMALL_MICRO_MODEL", KeyReader::Switch),
    Key("SIGNED_DWORD_TERMS", KeyReader::Item).No_End_Check(),
    Key("SINGLE_PAGE_MODEL", KeyReader::Switch),
    Key("GALVEX_START_ADDRESS", KeyReader::Number).Also("GALVEX24_START_ADDRESS"),
    Key("LABEL_BANK_RESETS", KeyReader::Switch),
    Key("STAMP_COMPATIBLE_SIN", KeyReader::Switch),
    Key("STAMP_COMPATIBLE_COS", KeyReader::Switch),
    Key("STAMP_COMPATIBLE_SQR", KeyReader::Switch),
    Key("OPTIMISE_BIT_TEST", KeyReader::Item),
    Key("BYTE_MATH", KeyReader::Switch),
    Key("SHOW_SYSTEM_VARIABLES", KeyReader::Switch, No, nullptr, &S::SHOW_SYSTEM_VARIABLES)
        .With_Hook(Hook_Show_System_Variables),
    Key("XIN_TRANSLATE", KeyReader::Switch, Pass3, &G::XIN_TRANSLATE),
    Key("XOUT_TRANSLATE", KeyReader::Switch, Pass3, &G::XOUT_TRANSLATE),
    Key("FSR_CONTEXT_SAVE", KeyReader::Item),
    Key("AUTO_CONTEXT_SAVE", KeyReader::Item),
    Key("FLOAT_DISPLAY_TYPE", KeyReader::Words),
    Key("CREATE_COFF", KeyReader::Switch),
    Key("REMARKS", KeyReader::Item),
    Key("JUMP_TO_MAIN", KeyReader::Switch),

    // ---- Software serial port ----
    Pin("RSOUT_PIN", &G::RSOUT_PIN, &S::RSOUT_PIN, "__RSOUT_PORT", "__RSOUT_PIN").Lat(),
    Pin("RSIN_PIN", &G::RSIN_PIN, &S::RSIN_PIN, "__RSIN_PORT", "__RSIN_PIN"),
    Number("SERIAL_BAUD", &G::SERIAL_BAUD, &S::SERIAL_BAUD, "__SERIAL_BAUD").With_Hook(Hook_Software_Baud),
    Number("RSOUT_BAUD", &G::RSOUT_BAUD, &S::RSOUT_BAUD, "__RSOUT_BAUD")
        .Stored_First()
        .Check(Error(Below_Signed, 1, "RSOUT BAUD value cannot be less than 1"))
        .With_Hook(Hook_Software_Baud),
    Key("RSOUT_MODE", KeyReader::Words, Pass3, &G::RSOUT_MODE, &S::RSOUT_MODE)
        .With_Words(SerialModes, SerialModeError)
        .Equate("__RSOUT_MODE"),
    Key("RSIN_MODE", KeyReader::Words, Pass3, &G::RSIN_MODE, &S::RSIN_MODE)
        .With_Words(SerialModes, SerialModeError)
        .Equate("__RSIN_MODE"),
    Number("RSOUT_PACE", &G::RSOUT_PACE, &S::RSOUT_PACE, "__RSOUT_PACE")
        .Check(Error(Outside, Span(0, 65535), "RSOUT_PACE ranges from 0 to 65535 microseconds")),
    Number("RSIN_TIMEOUT", &G::RSIN_TIMEOUT, &S::RSIN_TIMEOUT, "__RSIN_TIMEOUT")
        .Check(Error(Outside, Span(0, 65535), "RSIN_TIMEOUT ranges from 0 to 65535")),
    Number("SERIAL_DATA", &G::SERIAL_DATA, &S::SERIAL_DATA, "__SERIAL_DATA")
        .Stored_First()
        .Check(Error(Not_One_Of, Values({4, 5, 6, 7, 8, 9}), "Invalid amount of Serial Data bits (4 - 9) only",
                     TCheckAction::GoesOn)),
    Key("SERIAL_PARITY", KeyReader::Words, Pass3, &G::SERIAL_PARITY, &S::SERIAL_PARITY)
        .With_Words(SoftwareParity, "Unknown Parity type")
        .Equate("__SERIAL_PARITY"),
    Key("SERIAL_TERMINATOR", KeyReader::Words, No, nullptr, &S::SERIAL_TERMINATOR)
        .With_Words(Terminators, TerminatorError)
        .No_End_Check(),

    // ---- Hardware serial ports ----
    Key("HSERIAL_PARITY", KeyReader::Words, Pass3, &G::HSERIAL1_PARITY, &S::HSERIAL1_PARITY)
        .Also("HSERIAL1_PARITY")
        .With_Words(HardwareParity, "Unknown Parity type")
        .Equate("__HSERIAL_PARITY"),
    Key("HSERIAL2_PARITY", KeyReader::Words, Pass3, &G::HSERIAL2_PARITY, &S::HSERIAL2_PARITY)
        .With_Words(HardwareParity, "Unknown Parity type")
        .Equate("__HSERIAL2_PARITY"),
    Key("HSERIAL3_PARITY", KeyReader::Words, Pass3, &G::HSERIAL3_PARITY, &S::HSERIAL3_PARITY)
        .With_Words(HardwareParity, "Unknown Parity type")
        .Equate("__HSERIAL3_PARITY"),
    Key("HSERIAL4_PARITY", KeyReader::Words, Pass3, &G::HSERIAL4_PARITY, &S::HSERIAL4_PARITY)
        .With_Words(HardwareParity, "Unknown Parity type")
        .Equate("__HSERIAL4_PARITY"),
    Key("HSERIAL_BAUD", KeyReader::Number, Pass3, &G::HSERIAL_BAUD, &S::HSERIAL_BAUD)
        .Also("HSERIAL1_BAUD")
        .Baud_Of(1)
        .With_Hook(Hook_Hardware_Baud),
    Key("HSERIAL2_BAUD", KeyReader::Number, Pass3, &G::HSERIAL2_BAUD, &S::HSERIAL2_BAUD).Baud_Of(2).With_Hook(Hook_Hardware_Baud),
    Key("HSERIAL3_BAUD", KeyReader::Number, Pass3, &G::HSERIAL3_BAUD, &S::HSERIAL3_BAUD).Baud_Of(3).With_Hook(Hook_Hardware_Baud),
    Key("HSERIAL4_BAUD", KeyReader::Number, Pass3, &G::HSERIAL4_BAUD, &S::HSERIAL4_BAUD).Baud_Of(4).With_Hook(Hook_Hardware_Baud),
    Key("HSERIAL_CLEAR", KeyReader::Switch, Pass3, &G::HSERIAL_CLEAR, &S::HSERIAL_CLEAR)
        .Also("HSERIAL1_CLEAR")
        .Requests("__SYSCOM_HSERIAL1_CLEAR_REQ_"),
    Key("HSERIAL2_CLEAR", KeyReader::Switch, Pass3, &G::HSERIAL2_CLEAR, &S::HSERIAL2_CLEAR)
        .Requests("__SYSCOM_HSERIAL2_CLEAR_REQ_"),
    Key("HSERIAL3_CLEAR", KeyReader::Switch, Pass3, &G::HSERIAL3_CLEAR, &S::HSERIAL3_CLEAR)
        .Requests("__SYSCOM_HSERIAL3_CLEAR_REQ_"),
    Key("HSERIAL4_CLEAR", KeyReader::Switch, Pass3, &G::HSERIAL4_CLEAR, &S::HSERIAL4_CLEAR)
        .Requests("__SYSCOM_HSERIAL4_CLEAR_REQ_"),
    Number("HRSOUT_PACE", &G::HRSOUT_PACE, &S::HRSOUT_PACE, "__HRSOUT_PACE")
        .Also("HRSOUT1_PACE")
        .Equate("__HRSOUT1_PACE")
        .Check(Error(Outside, Span(0, 65535), "HRSOUT_PACE ranges from 0 to 65535 microseconds")),
    Number("HRSOUT2_PACE", &G::HRSOUT2_PACE, &S::HRSOUT2_PACE, "__HRSOUT2_PACE")
        .Check(Error(Outside, Span(0, 65535), "HRSOUT2_PACE ranges from 0 to 65535 microseconds")),
    Number("HRSOUT3_PACE", &G::HRSOUT3_PACE, &S::HRSOUT3_PACE, "__HRSOUT3_PACE")
        .Check(Error(Outside, Span(0, 65535), "HRSOUT3_PACE ranges from 0 to 65535 microseconds")),
    Number("HRSOUT4_PACE", &G::HRSOUT4_PACE, &S::HRSOUT4_PACE, "__HRSOUT4_PACE")
        .Check(Error(Outside, Span(0, 65535), "HRSOUT4_PACE ranges from 0 to 65535 microseconds")),
    Pin("HRSOUT_PIN", &G::HRSOUT_PIN, &S::HRSOUT_PIN, "__HRSOUT1_PORT", "__HRSOUT1_PIN").Also("HRSOUT1_PIN"),
    Pin("HRSOUT2_PIN", &G::HRSOUT2_PIN, &S::HRSOUT2_PIN, "__HRSOUT2_PORT", "__HRSOUT2_PIN"),
    Pin("HRSOUT3_PIN", &G::HRSOUT3_PIN, &S::HRSOUT3_PIN, "__HRSOUT3_PORT", "__HRSOUT3_PIN"),
    Pin("HRSOUT4_PIN", &G::HRSOUT4_PIN, &S::HRSOUT4_PIN, "__HRSOUT4_PORT", "__HRSOUT4_PIN"),
    Pin("HRSIN_PIN", &G::HRSIN_PIN, &S::HRSIN_PIN, "__HRSIN1_PORT", "__HRSIN1_PIN").Also("HRSIN1_PIN"),
    Pin("HRSIN2_PIN", &G::HRSIN2_PIN, &S::HRSIN2_PIN, "__HRSIN2_PORT", "__HRSIN2_PIN"),
    Pin("HRSIN3_PIN", &G::HRSIN3_PIN, &S::HRSIN3_PIN, "__HRSIN3_PORT", "__HRSIN3_PIN"),
    Pin("HRSIN4_PIN", &G::HRSIN4_PIN, &S::HRSIN4_PIN, "__HRSIN4_PORT", "__HRSIN4_PIN"),
    Key("HSERIAL_TERMINATOR", KeyReader::Words, No, nullptr, &S::HSERIAL_TERMINATOR)
        .Also("HSERIAL1_TERMINATOR")
        .With_Words(Terminators, TerminatorError)
        .No_End_Check(),
    Key("HSERIAL2_TERMINATOR", KeyReader::Words, No, nullptr, &S::HSERIAL2_TERMINATOR)
        .With_Words(Terminators, TerminatorError)
        .No_End_Check(),
    Key("HSERIAL3_TERMINATOR", KeyReader::Words, No, nullptr, &S::HSERIAL3_TERMINATOR)
        .With_Words(Terminators, TerminatorError)
        .No_End_Check(),
    Key("HSERIAL4_TERMINATOR", KeyReader::Words, No, nullptr, &S::HSERIAL4_TERMINATOR)
        .With_Words(Terminators, TerminatorError)
        .No_End_Check(),
    Key("HSERIAL_SPBRG", KeyReader::Number, Pass3, &G::HSERIAL_SPBRG, &S::HSERIAL_SPBRG).Also("HSERIAL1_SPBRG"),
    Key("HSERIAL2_SPBRG", KeyReader::Number, Pass3, &G::HSERIAL2_SPBRG, &S::HSERIAL2_SPBRG),
    Key("HSERIAL3_SPBRG", KeyReader::Number, Pass3, &G::HSERIAL3_SPBRG, &S::HSERIAL3_SPBRG),
    Key("HSERIAL4_SPBRG", KeyReader::Number, Pass3, &G::HSERIAL4_SPBRG, &S::HSERIAL4_SPBRG),
    Key("HSERIAL_TXSTA", KeyReader::Number)
        .Also("HSERIAL1_TXSTA")
        .Refused("Declare Hserial_TXSTA is not supported with {}", true),
    Key("HSERIAL2_TXSTA", KeyReader::Number, Pass3, &G::HSERIAL2_TXSTA, &S::HSERIAL2_TXSTA),
    Key("HSERIAL_RCSTA", KeyReader::Number)
        .Also("HSERIAL1_RCSTA")
        .Refused("Declare Hserial_RCSTA is not supported with {}", true),
    Key("HSERIAL2_RCSTA", KeyReader::Number),

    // ---- I2C buses ----
    Pin("SDA_PIN", &G::SDA_PIN, &S::SDA_PIN, "__SDA_PORT", "__SDA_PIN"),
    Pin("SCL_PIN", &G::SCL_PIN, &S::SCL_PIN, "__SCL_PORT", "__SCL_PIN"),
    Key("BUS_DELAYMS", KeyReader::Number, Pass3, &G::BUS_DELAYMS),
    Key("SLOW_BUS", KeyReader::Switch, Pass3, &G::SLOW_BUS, &S::SLOW_BUS).Equate("__SLOW_BUS"),
    Key("INTERNAL_BUS", KeyReader::Item, Pass3, &G::INTERNAL_BUS),
    Key("BUS_SCL", KeyReader::Switch, Pass3, &G::BUS_SCL, &S::BUS_SCL).Equate("__BUS_SCL"),
    Key("I2C_SLOW_BUS", KeyReader::Switch, Pass3, &G::I2C_SLOW_BUS, &S::I2C_SLOW_BUS).Equate("__I2C_SLOW_BUS"),
    Key("I2C_BUS_SCL", KeyReader::Switch, Pass3, &G::I2C_BUS_SCL, &S::I2C_BUS_SCL).Equate("__I2C_BUS_SCL"),
    // (A value above 1000 is a rate in Hz.)
    Number("HBUS_BITRATE", &G::HBUS_BITRATE, &S::HBUS_BITRATE, "__HBUS_BITRATE")
        .Check(Error(Outside, Span(1, 1000000), "HBUS_BITRATE ranges from 1 to 1000 kHz (or 1001 to 1000000 Hz)")),
    Pin("HSDA_PIN", &G::HSDA_PIN, &S::HSDA_PIN, "__HSDA_PORT", "__HSDA_PIN"),
    Pin("HSCL_PIN", &G::HSCL_PIN, &S::HSCL_PIN, "__HSCL_PORT", "__HSCL_PIN"),

    // ---- Input devices and keypad ----
    Pin("KEYBOARD_CLK_PIN", &G::KEYBOARD_CLK_PIN, &S::KEYBOARD_CLK_PIN, "__KEYBOARD_CLKPORT", "__KEYBOARD_CLKPIN").Lat(),
    Pin("KEYBOARD_DTA_PIN", &G::KEYBOARD_DTA_PIN, &S::KEYBOARD_DTA_PIN, "__KEYBOARD_DTAPORT", "__KEYBOARD_DTAPIN"),
    Pin("MOUSE_CLK_PIN", &G::MOUSE_CLK_PIN, &S::MOUSE_CLK_PIN, "__MOUSE_CLKPORT", "__MOUSE_CLKPIN").Lat(),
    Pin("MOUSE_DTA_PIN", &G::MOUSE_DTA_PIN, &S::MOUSE_DTA_PIN, "__MOUSE_DTAPORT", "__MOUSE_DTAPIN"),
    Pin("IRIN_PIN", &G::IRIN_PIN, &S::IRIN_PIN, "__IRIN_PORT", "__IRIN_PIN"),
    Key("RC5IN_EXTENDED", KeyReader::Switch, Pass3, &G::RC5IN_EXTENDED, &S::RC5IN_EXTENDED).Equate("__RC5IN_EXTENDED"),
    Pin("RC5IN_PIN", &G::RC5IN_PIN, &S::RC5IN_PIN, "__RC5IN_PORT", "__RC5IN_PIN"),
    Pin("SONYIN_PIN", &G::SONYIN_PIN, &S::SONYIN_PIN, "__SONYIN_PORT", "__SONYIN_PIN"),
    Key("KEYPAD_PORT", KeyReader::Port, Pass3, &G::KEYPAD_PORT, &S::KEYPAD_PORT).Port_Equate("__KEYPAD_PORT"),

    // ---- PWM output pins (CCPn and OCn are one setting) ----
    Pin("CCP1_PIN", &G::CCP1_PIN, &S::CCP1_PIN, "__CCP1_PORT", "__CCP1_PIN").Also("OC1_PIN").Pin_Equates("__OC1_PORT", "__OC1_PIN"),
    Pin("CCP2_PIN", &G::CCP2_PIN, &S::CCP2_PIN, "__CCP2_PORT", "__CCP2_PIN").Also("OC2_PIN").Pin_Equates("__OC2_PORT", "__OC2_PIN"),
    Pin("CCP3_PIN", &G::CCP3_PIN, &S::CCP3_PIN, "__CCP3_PORT", "__CCP3_PIN").Also("OC3_PIN").Pin_Equates("__OC3_PORT", "__OC3_PIN"),
    Pin("CCP4_PIN", &G::CCP4_PIN, &S::CCP4_PIN, "__CCP4_PORT", "__CCP4_PIN").Also("OC4_PIN").Pin_Equates("__OC4_PORT", "__OC4_PIN"),
    Pin("CCP5_PIN", &G::CCP5_PIN, &S::CCP5_PIN, "__CCP5_PORT", "__CCP5_PIN").Also("OC5_PIN").Pin_Equates("__OC5_PORT", "__OC5_PIN"),

    // ---- Timing and ADC ----
    Number("BUTTON_DELAY", &G::BUTTON_DELAY, &S::BUTTON_DELAY, "__BUTTON_DELAY")
        .Check({Is_Zero, 0, 4, 1, "Global_ButtonDelay value only ranges from 1 to 65535ms", TCheckAction::Corrects, 1})
        .Check({Above, 65535, 4, 1, "Global_ButtonDelay value only ranges from 1 to 65535ms", TCheckAction::Corrects,
                65535}),
    Number("SHIFT_DELAYUS", &G::SHIFT_DELAYUS, &S::SHIFT_DELAYUS, "__SHIFT_DELAYUS")
        .Check(Error(Outside, Span(0, 65535), "SHIFT_DELAYUS ranges from 0 to 65535 microseconds")),
    Number("PULSIN_MAXIMUM", &G::PULSIN_MAXIMUM, &S::PULSIN_MAXIMUM, "__PULSIN_MAXIMUM")
        .Stored_First()
        .Check(Error(Is_Zero, 0, "Pulsin maximum count cannot be 0"))
        .Check(Error(Below_Signed, 0, "Pulsin maximum count ranges from 1 to 65535"))
        .Check(Error(Above_Signed, 65535, "Pulsin maximum count cannot be over 65535")),
    Key("ADIN_TAD", KeyReader::WordsOrNumber, Pass3, &G::ADIN_TAD, &S::ADIN_TAD)
        .With_Words(AdcClocks)
        .Check(Error(Not_Adc_Clock, 0, "ADIN_TAD ranges from 0 to 255 (the clock's divider code), or is FRC"))
        .Equate("__ADIN_TAD"),
    Number("ADIN_STIME", &G::ADIN_STIME, &S::ADIN_STIME, "__ADIN_DELAY")
        .Also("ADIN_DELAY")
        .Check(Error(Outside, Span(0, 65535), "ADIN_STIME ranges from 0 to 65535 microseconds")),
    Number("ADIN_RES", &G::ADIN_RES, &S::ADIN_RES, "__ADIN_RES")
        .Stored_First()
        .Check(Error(Not_One_Of, Values({10, 12}), "Adin_Res can only choose between 10 or 12 for 24-bit devices")),

    // ---- Character LCD ----
    Key("LCD_TYPE", KeyReader::Words, Pass3, &G::LCD_TYPE, &S::LCD_TYPE)
        .With_Words(LcdTypes, "Invalid or Unrecognised LCD Display Type. The type is a word: ALPHANUMERIC, KS0108, "
                              "TOSHIBA, SED or COLOUR")
        .Equate("__LCD_TYPE"),
    Number("LCD_INTERFACE", &G::LCD_INTERFACE, &S::LCD_INTERFACE, "__LCD_INTERFACE")
        .Check(Error(Not_One_Of, Values({4, 8}), "Invalid LCD interface type")),
    Number("LCD_LINES", &G::LCD_LINES, &S::LCD_LINES, "__LCD_LINES")
        .Check(Error(Not_One_Of, Values({1, 2, 4}), "Invalid number of Lines. 1, 2 or 4 only")),
    Number("LCD_COMMANDUS", &G::LCD_COMMANDUS, &S::LCD_COMMANDUS, "__LCD_COMMANDUS")
        .Check(Error(Above, 65535, "Maximum value for LCD_CommandUs is 65535", TCheckAction::GoesOn)),
    Number("LCD_DATAUS", &G::LCD_DATAUS, &S::LCD_DATAUS, "__LCD_DATAUS")
        .Check(Error(Above, 255, "Maximum value for LCD_DelayUs is 255", TCheckAction::GoesOn)),
    Key("LCD_DTPORT", KeyReader::Port, Pass3, &G::LCD_DTPORT, &S::LCD_DTPORT).With_Hook(Hook_Lcd_Dtport),
    Key("LCD_DTPIN", KeyReader::Pin, Pass3, &G::LCD_DTPIN, &S::LCD_DTPIN)
        .Equate("__LCD_DTPIN", TEquateKind::Pin)
        .With_Hook(Hook_Lcd_Dtpin),
    Pin("LCD_RSPIN", &G::LCD_RSPIN, &S::LCD_RSPIN, "__LCD_RSPORT", "__LCD_RSPIN").Lat(),
    Pin("LCD_ENPIN", &G::LCD_ENPIN, &S::LCD_ENPIN, "__LCD_ENPORT", "__LCD_ENPIN").Lat(),
    Lcd_Data_Pin("LCD_DATA0_PIN", &G::LCD_DATA0_PIN, &S::LCD_DATA0_PIN, "__LCD_DATA0_PORT", "__LCD_DATA0_PIN",
                 "__SYSCOM_LCD_DATA0_PIN_REQ"),
    Lcd_Data_Pin("LCD_DATA1_PIN", &G::LCD_DATA1_PIN, &S::LCD_DATA1_PIN, "__LCD_DATA1_PORT", "__LCD_DATA1_PIN",
                 "__SYSCOM_LCD_DATA1_PIN_REQ"),
    Lcd_Data_Pin("LCD_DATA2_PIN", &G::LCD_DATA2_PIN, &S::LCD_DATA2_PIN, "__LCD_DATA2_PORT", "__LCD_DATA2_PIN",
                 "__SYSCOM_LCD_DATA2_PIN_REQ"),
    Lcd_Data_Pin("LCD_DATA3_PIN", &G::LCD_DATA3_PIN, &S::LCD_DATA3_PIN, "__LCD_DATA3_PORT", "__LCD_DATA3_PIN",
                 "__SYSCOM_LCD_DATA3_PIN_REQ"),
    Lcd_Data_Pin("LCD_DATA4_PIN", &G::LCD_DATA4_PIN, &S::LCD_DATA4_PIN, "__LCD_DATA4_PORT", "__LCD_DATA4_PIN",
                 "__SYSCOM_LCD_DATA4_PIN_REQ"),
    Lcd_Data_Pin("LCD_DATA5_PIN", &G::LCD_DATA5_PIN, &S::LCD_DATA5_PIN, "__LCD_DATA5_PORT", "__LCD_DATA5_PIN",
                 "__SYSCOM_LCD_DATA5_PIN_REQ"),
    Lcd_Data_Pin("LCD_DATA6_PIN", &G::LCD_DATA6_PIN, &S::LCD_DATA6_PIN, "__LCD_DATA6_PORT", "__LCD_DATA6_PIN",
                 "__SYSCOM_LCD_DATA6_PIN_REQ"),
    Lcd_Data_Pin("LCD_DATA7_PIN", &G::LCD_DATA7_PIN, &S::LCD_DATA7_PIN, "__LCD_DATA7_PORT", "__LCD_DATA7_PIN",
                 "__SYSCOM_LCD_DATA7_PIN_REQ"),
    Lcd_Data_Pin("LCD_DATA8_PIN", &G::LCD_DATA8_PIN, &S::LCD_DATA8_PIN, "__LCD_DATA8_PORT", "__LCD_DATA8_PIN",
                 "__SYSCOM_LCD_DATA8_PIN_REQ"),
    Lcd_Data_Pin("LCD_DATA9_PIN", &G::LCD_DATA9_PIN, &S::LCD_DATA9_PIN, "__LCD_DATA9_PORT", "__LCD_DATA9_PIN",
                 "__SYSCOM_LCD_DATA9_PIN_REQ"),
    Lcd_Data_Pin("LCD_DATA10_PIN", &G::LCD_DATA10_PIN, &S::LCD_DATA10_PIN, "__LCD_DATA10_PORT", "__LCD_DATA10_PIN",
                 "__SYSCOM_LCD_DATA10_PIN_REQ"),
    Lcd_Data_Pin("LCD_DATA11_PIN", &G::LCD_DATA11_PIN, &S::LCD_DATA11_PIN, "__LCD_DATA11_PORT", "__LCD_DATA11_PIN",
                 "__SYSCOM_LCD_DATA11_PIN_REQ"),
    Lcd_Data_Pin("LCD_DATA12_PIN", &G::LCD_DATA12_PIN, &S::LCD_DATA12_PIN, "__LCD_DATA12_PORT", "__LCD_DATA12_PIN",
                 "__SYSCOM_LCD_DATA12_PIN_REQ"),
    Lcd_Data_Pin("LCD_DATA13_PIN", &G::LCD_DATA13_PIN, &S::LCD_DATA13_PIN, "__LCD_DATA13_PORT", "__LCD_DATA13_PIN",
                 "__SYSCOM_LCD_DATA13_PIN_REQ"),
    Lcd_Data_Pin("LCD_DATA14_PIN", &G::LCD_DATA14_PIN, &S::LCD_DATA14_PIN, "__LCD_DATA14_PORT", "__LCD_DATA14_PIN",
                 "__SYSCOM_LCD_DATA14_PIN_REQ"),
    Lcd_Data_Pin("LCD_DATA15_PIN", &G::LCD_DATA15_PIN, &S::LCD_DATA15_PIN, "__LCD_DATA15_PORT", "__LCD_DATA15_PIN",
                 "__SYSCOM_LCD_DATA15_PIN_REQ"),

    // ---- Graphic LCD control lines ----
    Pin("LCD_RWPIN", &G::LCD_RWPIN, &S::LCD_RWPIN, "__LCD_RWPORT", "__LCD_RWPIN").Lat(),
    Pin("LCD_CS1PIN", &G::LCD_CS1PIN, &S::LCD_CS1PIN, "__LCD_CS1PORT", "__LCD_CS1PIN").Lat(),
    Pin("LCD_CS2PIN", &G::LCD_CS2PIN, &S::LCD_CS2PIN, "__LCD_CS2PORT", "__LCD_CS2PIN").Lat(),
    Key("LCD_A0PIN", KeyReader::Pin, Pass3, &G::LCD_A0PIN).Lat().Pin_Equates("__LCD_A0PORT", "__LCD_A0PIN"),
    Key("LCD_CSPIN", KeyReader::Pin, Pass3, &G::LCD_CSPIN).Lat().Pin_Equates("__LCD_CSPORT", "__LCD_CSPIN"),
    Pin("LCD_CDPIN", &G::LCD_CDPIN, &S::LCD_CDPIN, "__LCD_CDPORT", "__LCD_CDPIN").Lat(),
    Pin("LCD_CEPIN", &G::LCD_CEPIN, &S::LCD_CEPIN, "__LCD_CEPORT", "__LCD_CEPIN").Lat(),
    Pin("LCD_WRPIN", &G::LCD_WRPIN, &S::LCD_WRPIN, "__LCD_WRPORT", "__LCD_WRPIN").Lat(),
    Pin("LCD_RDPIN", &G::LCD_RDPIN, &S::LCD_RDPIN, "__LCD_RDPORT", "__LCD_RDPIN").Lat(),
    Pin("LCD_RSTPIN", &G::LCD_RSTPIN, &S::LCD_RSTPIN, "__LCD_RSTPORT", "__LCD_RSTPIN").Lat(),

    // ---- Graphic LCD resolution, fonts and options ----
    Resolution("LCD_X_RES", &G::LCD_X_RES, &S::LCD_X_RES, "__LCD_X_RES",
               "Maximum permitted X resolution for Toshiba LCD is 256"),
    Resolution("LCD_Y_RES", &G::LCD_Y_RES, &S::LCD_Y_RES, "__LCD_Y_RES",
               "Maximum permitted Y resolution for Toshiba LCD is 256"),
    Number("LCD_FONT_WIDTH", &G::LCD_FONT_WIDTH, &S::LCD_FONT_WIDTH, "__LCD_FONT_WIDTH")
        .Stored_First()
        .Check(Error(Toshiba_Not_One_Of, Values({6, 8}), "Font Widths 6 or 8 are only permitted for Toshiba Graphic LCDs"))
        .Check(At_Least_One())
        .Check(Error(Above, 254, "Maximum permitted is 254", TCheckAction::GoesOn)),
    Number("LCD_FONT_HEIGHT", &G::LCD_FONT_HEIGHT, &S::LCD_FONT_HEIGHT, "__LCD_FONT_HEIGHT")
        .Stored_First()
        .Check(At_Least_One())
        .Check(Error(Above, 254, "Maximum permitted is 254", TCheckAction::GoesOn)),
    Number("LCD_TEXT_PAGES", &G::LCD_TEXT_PAGES, &S::LCD_TEXT_PAGES, "__LCD_TEXT_PAGES")
        .Stored_First()
        .Check(Error(Is_Zero, 0, "Cannot have 0 Text pages for the Toshiba Graphic LCD")),
    Number("LCD_GRAPHIC_PAGES", &G::LCD_GRAPHIC_PAGES, &S::LCD_GRAPHIC_PAGES, "__LCD_GRAPHIC_PAGES")
        .Stored_First()
        .Check(Error(Is_Zero, 0, "Cannot have 0 Graphic pages for the Toshiba Graphic LCD")),
    Number("LCD_RAM_SIZE", &G::LCD_RAM_SIZE, &S::LCD_RAM_SIZE, "__LCD_RAM_SIZE")
        .Stored_First()
        .Check(Error(Is_Zero, 0, "Invalid Toshiba Graphic LCD RAM Size. (1 to 65535)"))
        .Check(Error(Above, 65535, "Invalid Toshiba Graphic LCD RAM Size. (1 to 65535)"))
        .With_Hook(Hook_Lcd_Layout),
    Number("LCD_TEXT_HOME_ADDRESS", &G::LCD_TEXT_HOME_ADDRESS, &S::LCD_TEXT_HOME_ADDRESS, "__LCD_TEXT_HOME_ADDRESS")
        .Stored_First()
        .Check(Error(Above, 65535, "Invalid Toshiba Graphic LCD Text Address. (0 to 65535)"))
        .With_Hook(Hook_Lcd_Layout),
    Key("INTERNAL_FONT", KeyReader::Switch, Pass3, &G::INTERNAL_FONT, &S::INTERNAL_FONT)
        .Stored_First()
        .Check(Error(Not_Flash_Capable, 0, "Incompatible device for internal font"))
        .Equate("__LCD_INTERNAL_FONT"),
    Number("FONT_ADDR", &G::FONT_ADDR, &S::FONT_ADDR, "__LCD_FONT_ADDR")
        .Stored_First()
        .Check(Error(Above, 7, "Invalid Slave Address for Font eeprom")),
    Key("GLCD_CS_INVERT", KeyReader::Switch, Pass3, &G::GLCD_CS_INVERT, &S::GLCD_CS_INVERT).Requests("__GLCD_INVERT_CS"),
    Number("GLCD_STROBE_DELAY", &G::GLCD_STROBE_DELAY, &S::GLCD_STROBE_DELAY, "__GLCD_STROBE_DELAY")
        .With_Hook(Hook_Strobe_Delay),
    Key("GLCD_EXTERNAL_PRINT", KeyReader::Item, Pass3, &G::GLCD_EXTERNAL_PRINT)
        .Refused("External Print not supported with {}")
        .With_Hook(Hook_External_Print),
    Key("GLCD_FAST_STROBE", KeyReader::None),
    Key("GLCD_READ_DELAY", KeyReader::None),

    // ---- Touch screen ----
    Pin("TOUCH_DINPIN", &G::TOUCH_DINPIN, &S::TOUCH_DINPIN, "__TOUCH_DINPORT", "__TOUCH_DINPIN").Lat(),
    Pin("TOUCH_DOUTPIN", &G::TOUCH_DOUTPIN, &S::TOUCH_DOUTPIN, "__TOUCH_DOUTPORT", "__TOUCH_DOUTPIN"),
    Pin("TOUCH_CLKPIN", &G::TOUCH_CLKPIN, &S::TOUCH_CLKPIN, "__TOUCH_CLKPORT", "__TOUCH_CLKPIN").Lat(),
    Pin("TOUCH_CSPIN", &G::TOUCH_CSPIN, &S::TOUCH_CSPIN, "__TOUCH_CSPORT", "__TOUCH_CSPIN").Lat(),
};

} // namespace

std::span<const TDeclareKey> Declare_Keys() { return DeclareKeyTable; }

const TDeclareKey* Find_Declare_Key(std::string_view key)
{
    if (key.empty())
        return nullptr;
    for (const TDeclareKey& row : DeclareKeyTable)
        if (row.Name == key || row.Alias == key)
            return &row;
    return nullptr;
}
