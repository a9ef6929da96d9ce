// The debug tables at the head of the listing: the program's source files,
// its variables and the device, in the format that the COFF helper reads.
#include <cerrno>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "compiler/commands/declare_settings.h"
#include "compiler/optimiser/asm_line_scanner.h"
#include "compiler/optimiser/optimiser_passes.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/ram_arrangement.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/install_paths.h"
#include "compiler/text/scanner.h"
#include "platform/files.h"
#include "platform/lines.h"

std::string DebugTablesFault;

namespace {

std::string Hex_Digits(uint32_t value, int width)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", width, value);
    return buffer;
}

// The general form with at most 7 significant digits: no trailing zeros, the
// scientific form (exponent of at least 3 digits) for very large or small
// values.
std::string General_Text(double value)
{
    if (value == 0 || !std::isfinite(value))
        return "0";
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 6).ptr;
    const std::string text(buffer, end);   // d.dddddde+XX
    const size_t e = text.find('e');
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            digits += text[i];
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string result = value < 0 ? "-" : "";
    if (exponent >= -5 && exponent < 7) {
        if (exponent < 0)
            return result + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        const size_t whole = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= whole)
            return result + digits + std::string(whole - digits.size(), '0');
        return result + digits.substr(0, whole) + "." + digits.substr(whole);
    }
    result += digits.substr(0, 1);
    if (digits.size() > 1)
        result += "." + digits.substr(1);
    std::string power = std::to_string(std::abs(exponent));
    power.insert(0, power.size() < 3 ? 3 - power.size() : 0, '0');
    return result + (exponent < 0 ? "E-" : "E+") + power;
}

std::string Spelled(const std::string& text)
{
    const std::string spelling = Lookup_Spelling(text);
    return spelling.empty() ? text : spelling;
}

// A one-letter name's key and symbol ("_A") are listed without the "_".
std::string Listed_Name(const std::string& text)
{
    return text.size() <= 2 && !text.empty() && text[0] == '_' ? text.substr(1) : text;
}

// The file block line of a ";FILE Fn = path" line (trimmed). The path keeps
// its letters as the loader found the file: file names are case-sensitive
// here, and a debugger must be able to open the source under that name.
std::string File_Line(const std::string& trimmed)
{
    const std::string text = trimmed.size() > 7 ? trimmed.substr(7) : std::string();
    Load_Asm_Line(text);
    const std::string field = Read_Asm_Field();
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
    if (error != std::errc() || end != field.data() + field.size() || field.empty())
        throw std::invalid_argument("file number");
    const char* prefix = number + 1 < 10 ? "F00" : number + 1 < 100 ? "F0" : "F";
    return prefix + text;
}

// The variable line of the loaded entry, empty when it gets none.
std::string Variable_Line()
{
    const TOperand& v = CurrentOperand;
    if (v.IsHead == 0)
        return {};
    const std::string name = Listed_Name(v.Name);
    const std::string text = Listed_Name(v.AsmText);
    // The address is that of the entry's own symbol: a one-letter variable's
    // symbol keeps its "_" here, or the look-up would find no variable.
    const int32_t address = Get_Operand_Address(v.AsmText);
    if (address < DeviceInfo.XRAMSTART || (v.Used == 0 && v.TypeCode != tcQword))
        return {};
    const std::string length = std::to_string(v.BitOrLength);
    const bool sign = v.IsSigned != 0;
    std::string head;
    switch (v.TypeCode) {
    case tcByteArray: head = (sign ? "SBYTEARRAY, " : "BYTEARRAY,  ") + length + ","; break;
    case tcWordArray: head = (sign ? "SWORDARRAY, " : "WORDARRAY,  ") + length + ","; break;
    case tcDwordArray: head = "SDWORDARRAY," + length + ","; break;
    case tcFloatArray: head = "FLOATARRAY," + length + ","; break;
    case tcString: head = "STRING,     " + length + ","; break;
    case tcByte: head = sign ? "SBYTE,      1," : "BYTE,       1,"; break;
    case tcWord: head = sign ? "SWORD,      2," : "WORD,       2,"; break;
    case tcDword: head = "SDWORD,     4,"; break;
    case tcFloat: head = "FLOAT,      4,"; break;
    case tcQword: head = sign ? "SQWORD,      8," : "QWORD,       8,"; break;
    case tcDouble: head = "DOUBLE,     8,"; break;
    case tcBit:
        return "BIT,        0," + Spelled(name) + "," + Spelled(text) + "," + length + ",0x" +
               Hex_Digits(static_cast<uint32_t>(address), 4);
    default: return {};
    }
    return head + Spelled(name) + ",0x" + Hex_Digits(static_cast<uint32_t>(address), 4);
}

}  // namespace

bool Write_Debug_Info_File()
{
    const std::string listingName = Change_File_Ext(AsmFileName, ".lst");
    const std::string fileTableName = Change_File_Ext(ProgramFileName, ".fil");
    if (!File_Exists(listingName))
        return false;
    try {
        TLineList listing;
        TLineList fileTable;
        TLineList table;
        if (!Load_Lines(listingName, listing) || !Load_Lines(fileTableName, fileTable) || fileTable.empty() ||
            listing.empty())
            return false;
        for (const std::string& line : fileTable) {
            const std::string trimmed = Trim_Text(line);
            if (trimmed == "LIST")
                continue;
            if (trimmed == ";{")
                table.push_back("[FBLOCKSTART]");
            else if (trimmed == ";}")
                table.push_back("[FBLOCKEND]");
            else if (trimmed.rfind(";FILE", 0) == 0)
                table.push_back(File_Line(trimmed));
            else
                table.push_back(trimmed);
        }
        table.push_back("");
        table.push_back("[VBLOCKSTART]");
        const int32_t count = static_cast<int32_t>(VariableTable.size());
        for (int32_t index = 0; index < count; ++index) {
            if (!Load_Var_Entry(index))
                continue;
            const std::string line = Variable_Line();
            if (!line.empty())
                table.push_back(line);
        }
        table.push_back("[VBLOCKEND]");
        table.push_back("TOTAL_VARS = " + std::to_string(RamUsed));
        table.push_back("");
        const TLineList header = {
            "[HBLOCKSTART]",
            "DEVICE = " + DeviceName,
            "CLOCK = " + General_Text(DeclareSettings.XTAL),
            "MAXROM = 0x" + Hex_Digits(static_cast<uint32_t>(DeviceInfo.CODEAMOUNT), 6),
            "MAXRAM = 0x" + Hex_Digits(static_cast<uint32_t>(DeviceInfo.AvailableRam), 4),
            "XRAMSTART = 0x" + Hex_Digits(static_cast<uint32_t>(DeviceInfo.XRAMSTART), 4),
            "XRAM = 0x" + Hex_Digits(static_cast<uint32_t>(DeviceInfo.AvailableRam), 4),
            "YRAMSTART = 0x" + Hex_Digits(static_cast<uint32_t>(DeviceInfo.YRAMSTART), 4),
            "YRAM = 0x00",
            "[HBLOCKEND]",
        };
        table.insert(table.end(), header.begin(), header.end());
        for (const std::string& line : listing)
            table.push_back(Trim_Text_Right(line));
        // The new listing replaces the old one only once it is written whole.
        if (Save_Lines(listingName, table))
            return true;
        DebugTablesFault = "Cannot write " + listingName + ": " + std::strerror(errno != 0 ? errno : EIO);
        return false;
    } catch (const std::exception&) {
        return false;
    }
}
