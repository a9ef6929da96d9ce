// The readers of the device description file at the start of pass 1.
#include "compiler/commands/config_directive.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/text/globals.h"
#include "compiler/text/install_paths.h"
#include "compiler/text/literals.h"
#include "compiler/text/text_functions.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/device_sections.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "platform/lines.h"

// Reads the device description file into the compiler's tables through three entry points, each of
// which loads the file again into the shared DeviceFileLines and clears that list on success.
// Read_Device_Info fills DeviceInfo from the keys, Read_Device_Registers declares the registers
// and takes the I2C, fuse and setting sections, and Read_Device_Vectors collects the interrupt
// names. Line parsing shares the TextScanPos cursor, so each parser resets it first, and the
// declarations are passed type and address through CurrentOperand. A false result can leave the
// tables partly filled.
TDeviceInfo DeviceInfo;

namespace {

// Loads the device's file into DeviceFileLines.
bool Load_Device_File()
{
    return Load_Lines(DeviceFileDir + "P" + DeviceName + ".qdi", DeviceFileLines);
}

// Callers test both markers before a walk, because Walk_Device_Section takes a missing start
// marker to mean the first line of the file.
bool Has_Section_Markers(const char* start, const char* end)
{
    return Find_Line_Containing(DeviceFileLines, start) >= 0 && Find_Line_Containing(DeviceFileLines, end) >= 0;
}

// The keys of the information section in the order they are read; a missing
// required key ends the read.
enum class TKeyRule { Required, ZeroWhenMissing };

// The pointer to member lets one loop store into any of the int32_t fields, so a new key needs a
// table row and no code.
struct TInfoKey {
    const char* Key;
    int32_t TDeviceInfo::*Field;
    TKeyRule Rule;
};

// Read_Key_Value gives -1 for a missing key. A missing required key stops the loop at once, with
// the fields before it already stored. A list made up of ZeroWhenMissing keys cannot fail.
bool Read_Info_Keys(std::initializer_list<TInfoKey> keys)
{
    for (const TInfoKey& key : keys) {
        const int32_t value = Read_Key_Value(DeviceFileLines, key.Key);
        if (value == -1 && key.Rule == TKeyRule::Required)
            return false;
        DeviceInfo.*key.Field = value == -1 ? 0 : value;
    }
    return true;
}

constexpr const char* ReservedNames[] = {
    "LOOKUP",  "LOOKUPL", "LOOKDOWN", "LOOKDOWNL", "PIXEL",   "LCDREAD",  "RSIN",     "HRSIN",    "HRSIN1",
    "HRSIN2",  "HRSIN3",  "HRSIN4",   "INRESERVE1", "INRESERVE2", "INRESERVE3", "INRESERVE4", "PULSIN", "RCIN",
    "POT",     "DIG",     "ASIN",     "ACOS",      "SIN",     "COS",      "TAN",      "ATAN",     "ATAN2",
    "LOG",     "LOG10",   "CEIL",     "FLOOR",     "MODF",    "RANDOM",   "NCD",      "DCD",      "ABS",
    "FABS",    "SQR",     "ISQR",     "ISIN",      "ICOS",    "DABS",     "DSQR",     "DACOS",    "DSIN",
    "DCOS",    "DTAN",    "DATAN",    "DATAN2",    "DLOG",    "DLOG10",   "DCEIL",    "DFLOOR",   "MODD",
    "DEXP",    "DPOW",    "CREAD",    "LREAD",     "EREAD",   "ADIN",     "VAL",      "LEN",      "EXP",
    "POW",     "MOUSE_IN", "KEYBOARD_IN", "VARPTR", "ADDRESSOF", "SIZEOF",
};

// The leading decimal digits of a word as a number.
int32_t Leading_Decimal(const std::string& word)
{
    // Unsigned arithmetic, so a number that is too long wraps instead of overflowing a signed
    // type. "12X" gives 12, and a word without a leading digit gives 0.
    uint32_t value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9')
            break;
        value = value * 10u + static_cast<uint32_t>(c - '0');
    }
    return static_cast<int32_t>(value);
}

// The four lines of the hardware I2C section.
bool Read_I2C_Section()
{
    // A device without this section is accepted and leaves the pin settings as they were. A start
    // marker without its end marker fails the read.
    if (Find_Line_Containing(DeviceFileLines, "[HI2CSTART]") < 0)
        return true;
    if (Find_Line_Containing(DeviceFileLines, "[HI2CEND]") < 0)
        return false;
    struct TI2CLine {
        const char* Keyword;
        TPinSetting TDeclareSettings::*Setting;
        bool IsPort;
    };
    // The order of the rows is the order demanded of the file: each row is compared with the next
    // line, so a blank, foreign or swapped line among the four fails the read. Port and pin rows
    // of one signal fill the two halves of the same TPinSetting.
    static const TI2CLine lines[] = {
        {"_I2C_SDA_PORT", &TDeclareSettings::HSDA_PIN, true},
        {"_I2C_SDA_PIN", &TDeclareSettings::HSDA_PIN, false},
        {"_I2C_SCL_PORT", &TDeclareSettings::HSCL_PIN, true},
        {"_I2C_SCL_PIN", &TDeclareSettings::HSCL_PIN, false},
    };
    int32_t index = Find_Line_Containing(DeviceFileLines, "[HI2CSTART]") + 1;
    for (const TI2CLine& line : lines) {
        const std::string text = Get_Line_Upper(DeviceFileLines, index++);
        TextScanPos = 0;
        if (Read_Text_Word(text) != line.Keyword)
            return false;
        Skip_Text_Blanks(text);
        ++TextScanPos;
        const std::string value = Read_Text_Word(text);
        TPinSetting& setting = DeclareSettings.*line.Setting;
        if (line.IsPort)
            setting.Port = value;
        else
            setting.Pin = Leading_Decimal(value);
    }
    return true;
}

// The fuse names; FuseNames is cleared when the section exists.
bool Read_Fuse_Section()
{
    if (Find_Line_Containing(DeviceFileLines, "[FUSESTART]") < 0)
        return true;
    // Emptied before the end marker is checked, so a section without one leaves no fuse names at
    // all.
    FuseNames.clear();
    if (Find_Line_Containing(DeviceFileLines, "[FUSEEND]") < 0)
        return false;
    return Walk_Device_Section(DeviceFileLines, "[FUSESTART]", "[FUSEEND]", [](int32_t, const std::string& line) {
        const std::string name = Trim_Text(line);
        if (name.empty())
            return;
        FuseNames.push_back(name);
        Add_Declared_Name("__" + name);
    });
}

// The named settings of the configuration words ("CONFIG2 POSCMOD_HS =
// $FFFE"); none when the file has no such section.
bool Read_Setting_Section()
{
    // Cleared before the section is looked for, so a device without settings does not inherit
    // those of the previous one.
    ConfigSettings.clear();
    if (Find_Line_Containing(DeviceFileLines, "[SETTINGSTART]") < 0)
        return true;
    return Walk_Device_Section(DeviceFileLines, "[SETTINGSTART]", "[SETTINGEND]", [](int32_t, const std::string& line) {
        TextScanPos = 0;
        TConfigSetting setting;
        setting.Word = Read_Text_Word(line);
        setting.Name = Read_Text_Word(line);
        Skip_Text_Blanks(line);
        // The equals sign is optional: it is skipped when present, and the mask is read either
        // way.
        if (TextScanPos < line.size() && line[TextScanPos] == '=')
            ++TextScanPos;
        const std::string mask = Read_Text_Word(line);
        // A line without a setting name, or whose mask is not "$" followed by at least one
        // character, is passed over without failing the read. "$FFFE" is stored as "0xFFFE", the
        // "$" being replaced by the assembler's prefix.
        if (setting.Name.empty() || mask.size() < 2 || mask[0] != '$')
            return;
        setting.Mask = "0x" + mask.substr(1);
        ConfigSettings.push_back(std::move(setting));
    });
}

} // namespace

bool Read_Device_Info()
{
    if (!Load_Device_File() || !Has_Section_Markers("[INFOSTART]", "[INFOEND]"))
        return false;
    TDeviceInfo& info = DeviceInfo;
    // Masking turns the -1 of a missing key into 255. TYPE is refused below in that case, whereas
    // CORE is kept as 255 and so equals neither 24 nor 33.
    info.CORE = static_cast<uint8_t>(Read_Key_Value(DeviceFileLines, "CORE") & 0xFF);
    info.TYPE = static_cast<uint8_t>(Read_Key_Value(DeviceFileLines, "TYPE") & 0xFF);
    // The family letter is given by its character code; 255 is a missing key,
    // and 0 a value that is no number (a letter written as such).
    if (info.TYPE == 255 || info.TYPE == 0)
        return false;
    info.MaxRepeatCount = info.CORE == 33 && info.TYPE == 69 ? 0x7FFF : 0x3FFF;

    using enum TKeyRule;
    if (!Read_Info_Keys({{"OSCDIV", &TDeviceInfo::OSCDIV, Required},
                         {"PORTS", &TDeviceInfo::PORTS, Required},
                         {"SPI", &TDeviceInfo::SPI, Required},
                         {"I2C", &TDeviceInfo::I2C, Required},
                         {"XRAMSTART", &TDeviceInfo::XRAMSTART, Required}}))
        return false;
    DeclareSettings.STACK_START_ADDRESS = info.XRAMSTART;

    // The result is ignored because none of these keys is required.
    Read_Info_Keys({{"YRAMEND", &TDeviceInfo::YRAMEND, ZeroWhenMissing},
                    {"YRAMSTART", &TDeviceInfo::YRAMSTART, ZeroWhenMissing},
                    {"DMARAMSTART", &TDeviceInfo::DMARAMSTART, ZeroWhenMissing},
                    {"DMAAMOUNT", &TDeviceInfo::DMAAMOUNT, ZeroWhenMissing}});
    // Both ends belong to the range, hence the + 1: 0x1000 to 0x17FF gives 0x800 bytes. A start of
    // 0 means there is no Y RAM.
    info.YRamSize = info.YRAMSTART != 0 ? info.YRAMEND - info.YRAMSTART + 1 : 0;
    // A missing key and a written 0 look alike by now, and both become -1, the mark for no DMA
    // RAM.
    if (info.DMARAMSTART == 0)
        info.DMARAMSTART = -1;

    if (!Read_Info_Keys({{"RAMAMOUNT", &TDeviceInfo::RAMAMOUNT, Required}}))
        return false;
    // Must be taken before the cap. With 0xD000 in the file, RamInFile keeps 53248, RAMAMOUNT and
    // AvailableRam become 32767, and RamEnd ends as 32766.
    info.RamInFile = info.RAMAMOUNT;
    // The unsigned comparison sends a negative amount to the cap as well.
    if (static_cast<uint32_t>(info.RAMAMOUNT) > 0x7FFFu)
        info.RAMAMOUNT = 0x7FFF;
    info.AvailableRam = info.RAMAMOUNT;

    if (!Read_Info_Keys({{"CODEAMOUNT", &TDeviceInfo::CODEAMOUNT, Required},
                         {"ADC", &TDeviceInfo::ADC, Required},
                         {"EEPROMSTART", &TDeviceInfo::EEPROMSTART, ZeroWhenMissing},
                         {"EEPROM", &TDeviceInfo::EEPROM, Required},
                         {"UART", &TDeviceInfo::UART, Required},
                         {"USB", &TDeviceInfo::USB, Required},
                         {"RTCC", &TDeviceInfo::RTCC, Required},
                         {"HPWM", &TDeviceInfo::HPWM, Required},
                         {"DAC", &TDeviceInfo::DAC, Required},
                         {"PMP", &TDeviceInfo::PMP, Required},
                         {"DMA", &TDeviceInfo::DMA, Required},
                         {"BLOCK", &TDeviceInfo::BLOCK, ZeroWhenMissing},
                         {"ERASE", &TDeviceInfo::ERASE, ZeroWhenMissing}}))
        return false;

    // Set after the last required key, so a read that stops early does not mark the device as
    // loaded.
    info.DeviceInfoLoaded = 1;
    info.FlashCapable = 1;
    info.AdcResolution = 10;
    info.RamEnd = info.AvailableRam - 1;
    DeviceFileLines.clear();
    return true;
}

bool Read_Device_Registers()
{
    if (!Load_Device_File() || !Has_Section_Markers("[REGSTART]", "[REGEND]"))
        return false;
    // Type and bit field hold for every register of the walk; the callback changes just the
    // address, and does so before it declares the name.
    CurrentOperand.TypeCode = tcWord;
    CurrentOperand.BitOrLength = 0;
    const auto readRegister = [](int32_t, const std::string& line) {
        TextScanPos = 0;
        const std::string name = Read_Text_Word(line);
        if (name.empty())
            return;
        Read_Text_Word(line);
        CurrentOperand.Address = static_cast<int32_t>(Text_To_Value(Read_Text_Word(line)));
        Declare_Register_Name(name);
        Add_Declared_Name(name);
        // The equates writer later defines the name with "H" for the high byte, so that spelling
        // is entered as taken too.
        Add_Declared_Name(name + "H");
    };
    if (!Walk_Device_Section(DeviceFileLines, "[REGSTART]", "[REGEND]", readRegister))
        return false;
    // These sections are read from the lines loaded above, so they have to come before
    // DeviceFileLines is cleared.
    if (!Read_I2C_Section() || !Read_Fuse_Section() || !Read_Setting_Section())
        return false;
    DeviceFileLines.clear();

    CurrentOperand.TypeCode = tcByte;
    static const struct {
        const char* Entry;
        const char* Register;
    } portEntries[] = {{"PORT_A", "PORTA"}, {"PORT_B", "PORTB"}, {"TRIS_A", "TRISA"}, {"TRIS_B", "TRISB"}};
    for (const auto& port : portEntries) {
        // Looks up the register declared by the walk above, so this loop cannot move in front of
        // it. The address is also stored as decimal text: 0x02C0 becomes "704".
        CurrentOperand.Address = Get_Operand_Address(port.Register);
        CurrentOperand.AsmText = std::to_string(CurrentOperand.Address);
        Add_Var_Entry(0, 2, maNormal, port.Entry, ekRegister, 0, 0, 0);
    }

    // Without this the reserved names would be declared while the operand still held the address
    // of the last port entry.
    CurrentOperand.Address = 0;
    for (const char* name : ReservedNames)
        Declare_Reserved_Name(name);
    return true;
}

bool Read_Device_Vectors()
{
    // Cleared before the load, so no names of an earlier device remain when the file or its
    // section is missing.
    IsrNames.clear();
    if (!Load_Device_File() || !Has_Section_Markers("[ISRSTART]", "[ISREND]"))
        return false;
    // Vector names keep the case written.
    const auto readVector = [](int32_t index, const std::string&) {
        // The walk passes an upper-cased line, so the callback ignores it and fetches the line
        // again by its index. A vector written T1Interrupt is listed as T1INTERRUPT for lookups
        // and declared as __T1Interrupt.
        const std::string line = Get_Line_Before_Comment(DeviceFileLines, index);
        TextScanPos = 0;
        const std::string name = Read_Text_Word(line);
        if (name.empty())
            return;
        IsrNames.push_back(Upper_Ascii(name));
        Add_Declared_Name("__" + name);
    };
    if (!Walk_Device_Section(DeviceFileLines, "[ISRSTART]", "[ISREND]", readVector))
        return false;
    DeviceFileLines.clear();
    return true;
}
