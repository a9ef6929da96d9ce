// The register, bit and configuration equates of the device description file
// and the copy of the assembler include file, written into the library text.
#include <algorithm>
#include <iterator>

#include "compiler/commands/config_directive.h"
#include "compiler/text/globals.h"
#include "compiler/text/literals.h"
#include "compiler/text/scanner.h"
#include "compiler/text/text_functions.h"
#include "compiler/library/library_lines.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/device_sections.h"
#include "platform/files.h"
#include "platform/lines.h"

// Turns the device description file into assembler equates in the library text, and copies the
// assembler include file there as well. Write_Device_Equates loads the file into a list of its own
// and hands the register, bit and configuration sections to Walk_Device_Section, each with a
// callback that parses one line and emits through Emit_Library_Line. Lines already emitted stay in
// the library text when a later section fails. The status-bit list depends on CORE and TYPE in
// DeviceInfo, so the device must have been read before.
uint8_t PsvBitPresent = 0;

namespace {

// The register bits that the runtime library refers to as "TQ_" + name.
constexpr const char* LibraryBitNames[] = {
    "U1TXIF", "UTXEN",  "ACKEN",   "CREN",    "EEPGD",   "GO_DONE", "ACONV",   "ADON",   "OERR",   "PEN",
    "RCEN",   "RCIF",   "RD",      "RSEN",    "R_W",     "SEN",     "T2CKPS0", "T2CKPS1", "TMR2ON", "WR",
    "WREN",   "SE0",    "USBEN",   "TRNIF",   "TRNIE",   "UERRIE",  "UERRIF",  "STALLIE", "STALLIF", "URSTIF",
    "URSTIE", "URXDA",  "UTXBF",   "SOFIF",   "SOFIE",   "IDLEIF",  "IDLEIE",  "ACTVIE", "ACTVIF", "SUSPND",
    "EPSTALL", "PKTDIS", "RESUME", "TRSTAT",  "ACKDT",   "TBF",     "I2COV",   "PSV",
};

// The status-register bits: the short list of the F and H families of the
// 24 core, the long list of every other device.
constexpr const char* ShortStatusBits[] = {"C=0", "Z=1", "OV=2", "N=3", "RA=4", "DC=8", "IPL0=5", "IPL1=6",
                                           "IPL2=7"};
constexpr const char* LongStatusBits[] = {"C=0", "Z=1",  "OV=2",   "N=3",   "RA=4",   "IPL0=5", "IPL1=6", "IPL2=7",
                                          "DC=8", "DA=9", "SAB=10", "OAB=11", "SB=12", "SA=13",  "OB=14",  "OA=15"};

const std::string GeneralFault = " General ";

// A value as upper-case hexadecimal digits of an unsigned 32-bit number, at
// least four of them.
std::string Hex_Text(uint32_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // The loop runs at least once, so 0 still yields a digit. 0x2A gives "2A", which is padded to
    // "002A", while 0x12345 keeps its five digits.
    do {
        text.insert(text.begin(), digits[value & 0xFu]);
        value >>= 4;
    } while (value != 0);
    if (text.size() < 4)
        text.insert(0, 4 - text.size(), '0');
    return text;
}

void Emit_Equate(const std::string& name, uint32_t address)
{
    Emit_Library_Line(".equ " + name + ", 0x" + Hex_Text(address));
}

bool Has_Line(const TLineList& lines, const char* text) { return Find_Line_Containing(lines, text) >= 0; }

// The second word of the line is read and dropped, since the address is the third. Read_Text_Word
// moves on from the shared TextScanPos, which is why it is set to 0 first. A register at 0x0100
// gets its own equate and one for the name with "H" at 0x0101, its high byte.
void Write_Register_Equates(int32_t, const std::string& line)
{
    if (line.empty())
        return;
    TextScanPos = 0;
    const std::string name = Read_Text_Word(line);
    Read_Text_Word(line);
    const uint32_t address = Text_To_Value(Read_Text_Word(line));
    if (name.empty())
        return;
    Emit_Equate(name, address);
    Emit_Equate(name + "H", address + 1u);
}

// The scanner state that the bit reader borrows.
struct TScannerState {
    // The initialisers copy the globals at construction, and "::" tells them from the members of
    // the same name. There is no destructor, so the borrower has to call Restore itself.
    std::string SourceLine = ::SourceLine;
    std::string ScanLine = ::ScanLine;
    uint32_t LineLength = ::LineLength;
    uint32_t Column = ::Column;
    uint32_t LineIndex = ::LineIndex;

    void Restore() const
    {
        ::SourceLine = SourceLine;
        ::ScanLine = ScanLine;
        ::LineLength = LineLength;
        ::Column = Column;
        ::LineIndex = LineIndex;
    }
};

// The bit name that the scanner's item reader takes from the line.
std::string Read_Bit_Name(const std::string& line)
{
    const TScannerState saved;
    SourceLine = line;
    ScanLine = line;
    LineLength = static_cast<uint32_t>(line.size());
    Column = 0;
    Read_Item();
    // ItemText is not part of the saved state, so the scanner's previous item is lost; the name is
    // copied before the caller's line is put back.
    const std::string name = ItemText;
    saved.Restore();
    return name;
}

// Every name goes into bitNames, a repeated one too, but an equate is written here for the first
// occurrence alone and just for bits the library refers to. A listed bit also enters its "TQ_"
// name in the list.
void Write_Bit_Equate(const std::string& upperLine, TLineList& bitNames)
{
    const std::string line = Strip_Blanks(upperLine);
    if (line.empty())
        return;
    const std::string name = Read_Bit_Name(line);
    const bool repeated = std::find(bitNames.begin(), bitNames.end(), name) != bitNames.end();
    bitNames.push_back(name);
    if (repeated)
        return;
    for (const char* bit : LibraryBitNames) {
        // The "=" belongs to the comparison so that a short name does not match a longer one: "WR"
        // must not take the line "WREN=1". The walk has already upper-cased the line, as the table
        // requires.
        if (line.rfind(std::string(bit) + "=", 0) == 0) {
            Emit_Library_Line("TQ_" + line);
            bitNames.push_back("TQ_" + name);
            break;
        }
    }
    if (line.rfind("PSV=", 0) == 0)
        PsvBitPresent = 1;
}

void Write_Config_Equate(int32_t, const std::string& line)
{
    if (line.empty())
        return;
    TextScanPos = 0;
    const std::string name = Read_Text_Word(line);
    // A line without a leading name gives no equate.
    if (name.empty())
        return;
    Add_Declared_Name(name);
    Skip_Text_Blanks(line);
    // Steps over the separator between the name and its value.
    ++TextScanPos;
    Emit_Equate(name, Text_To_Value(Read_Text_Word(line)));
}

} // namespace

std::vector<std::string> Status_Bit_Equates()
{
    if (DeviceInfo.CORE == 24 && (DeviceInfo.TYPE == 70 || DeviceInfo.TYPE == 72))
        return {std::begin(ShortStatusBits), std::end(ShortStatusBits)};
    return {std::begin(LongStatusBits), std::end(LongStatusBits)};
}

bool Is_Status_Bit_Name(const std::string& name) { return name.size() >= 2 && Is_Status_Bit_Equate(name); }

bool Is_Status_Bit_Equate(const std::string& name)
{
    if (name.empty())
        return false;
    for (const std::string& bit : Status_Bit_Equates()) {
        // The "=" must stand right behind the compared length, so a partial name is no match: "OV"
        // fits "OV=2", but "IPL" meets the "0" of "IPL0=5". The size test comes first and keeps
        // the index inside the text.
        if (bit.size() > name.size() && bit[name.size()] == '=' && Upper_Ascii(bit.substr(0, name.size())) == Upper_Ascii(name))
            return true;
    }
    return false;
}

std::string Write_Device_Equates(const std::string& path, TLineList& bitNames)
{
    // Cleared before any return, so a failed run does not keep the flag of an earlier device.
    PsvBitPresent = 0;
    if (!File_Exists(path))
        return "File Not Found ";
    TLineList lines;
    if (!Load_Lines(path, lines))
        return GeneralFault;

    if (!Walk_Device_Section(lines, "[REGSTART]", "[REGEND]", Write_Register_Equates))
        return GeneralFault;

    // Both markers are tested up front because the walk would start at the top of the file if the
    // start marker were absent. It also gives this fault its own text.
    if (!Has_Line(lines, "[BITEND]") || !Has_Line(lines, "[BITSTART]"))
        return "BITS Section ";
    // An empty entry takes the first place, so the real names follow from index 1. A bit line that
    // yields no name then counts as repeated and writes nothing.
    bitNames.push_back("");
    for (const std::string& bit : Status_Bit_Equates())
        Emit_Library_Line(bit);
    if (!Walk_Device_Section(lines, "[BITSTART]", "[BITEND]",
                      [&bitNames](int32_t, const std::string& line) { Write_Bit_Equate(line, bitNames); }))
        return GeneralFault;

    // The configuration section is optional, but once its start marker exists the end marker is
    // required.
    if (Has_Line(lines, "[CONFIGSTART]")) {
        if (!Has_Line(lines, "[CONFIGEND]"))
            return "CONFIG Section ";
        if (!Walk_Device_Section(lines, "[CONFIGSTART]", "[CONFIGEND]", Write_Config_Equate))
            return GeneralFault;
    }

    // The default section matters when the program gave no configuration. Its markers are merely
    // checked here, after all equates are written, and nothing of its content is emitted.
    if (!ConfigGiven && (!Has_Line(lines, "[DEFCONFIGEND]") || !Has_Line(lines, "[DEFCONFIGSTART]")))
        return "Default CONFIG Section ";
    return {};
}

bool Copy_Asm_Include(const std::string& path)
{
    TLineList lines;
    if (!File_Exists(path) || !Load_Lines(path, lines))
        return false;
    for (const std::string& line : lines) {
        const std::string trimmed = Trim_Text_Right(line);
        // A semicolon in the first or second column makes the line a comment. One that starts
        // further in is copied like any other line.
        const bool comment = (!line.empty() && line[0] == ';') || (line.size() > 1 && line[1] == ';');
        if (!trimmed.empty() && !comment)
            Emit_Library_Line(trimmed);
    }
    Emit_Library_Line(".list");
    return true;
}
