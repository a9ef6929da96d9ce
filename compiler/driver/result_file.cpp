/*
 * Writes the text file that tells how a compile ended and works out the figures in it. Messages
 * gather in the global MessageLines; a success adds the status line on top and the summaries
 * below, and Write_Final_Report then saves the list, with an error heading put on it first if
 * errors were counted. CodeSize has to be read from the listing before the success report, which
 * prints it. A failed save throws out of the final and cancel reports, while
 * Write_Toolchain_Errors swallows it.
 */
#include "compiler/driver/result_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "compiler/commands/declare_settings.h"
#include "compiler/text/globals.h"
#include "compiler/text/install_paths.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/driver/code_sections.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/device_sections.h"
#include "compiler/symbols/ram_arrangement.h"
#include "platform/console.h"
#include "platform/files.h"

uint32_t CodeSize = 0;

namespace {

// The oscillator setting cut to a whole number (toward zero).
std::string Whole_Number_Text(double value)
{
    const double whole = std::trunc(value);
    // The negated test also catches NaN, for which both comparisons are false. Casting NaN or a
    // value too large for long long would be undefined, so these give "0"; 7.37 gives "7".
    if (!(whole > -1e18 && whole < 1e18))
        return "0";
    return std::to_string(static_cast<long long>(whole));
}

// Saves the list as the result file; a file that could not be written whole
// must not remain, and the compile ends as an unexpected failure.
void Save_Result_File(const std::string& name, const TLineList& lines)
{
    if (!Save_Result_Lines(name, lines)) {
        // The cause is read before the look at the file, which sets errno.
        const std::string cause = std::strerror(errno);
        throw std::runtime_error("cannot write the result file " + name + ": " + cause +
                                 (File_Exists(name) ? "; the file there is from an earlier run" : ""));
    }
}

} // namespace

std::string Status_Line()
{
    return DeviceName + "," + std::to_string(CodeSize) + "," + std::to_string(RamUsed) + "," +
           Whole_Number_Text(DeclareSettings.XTAL);
}

uint32_t Usable_Program_Memory()
{
    // CODEAMOUNT counts bytes, 3 for every 2 address units: 67500 gives 45000 units. With no
    // configuration word below that, 45000 - 512 = 44488 units remain, which is 66732 bytes.
    uint64_t end = static_cast<uint64_t>(std::max<int32_t>(DeviceInfo.CODEAMOUNT, 0)) / 3 * 2;
    // The configuration words that lie in the program memory take its last
    // words (on the F family; the others keep them in a space of their own).
    TLineList lines;
    const std::string deviceFile = DeviceFileDir + "P" + DeviceName + ".qdi";
    if (File_Exists(deviceFile) && Load_Lines(deviceFile, lines) && Find_Line_Containing(lines, "[CONFIGSTART]") >= 0)
        Walk_Device_Section(lines, "[CONFIGSTART]", "[CONFIGEND]", [&end](int32_t, const std::string& line) {
            const size_t equals = line.find('=');
            if (equals == std::string::npos)
                return;
            std::string digits = Trim_Text(line.substr(equals + 1));
            // from_chars takes no prefix in base 16: from "0X1F" it would read only the 0 and stop
            // at the X, and the line would fail the whole-text check below.
            digits.erase(0, digits.rfind("$", 0) == 0 ? 1 : digits.rfind("0X", 0) == 0 ? 2 : 0);
            uint64_t address = 0;
            const auto [last, error] = std::from_chars(digits.data(), digits.data() + digits.size(), address, 16);
            // The end only moves down, so the lowest fitting address wins whatever the order of
            // the lines. Addresses at or above it lie outside the program memory and are passed
            // over.
            if (error == std::errc() && last == digits.data() + digits.size() && address >= UserCodeStart &&
                address < end)
                end = address;
        });
    return end > UserCodeStart ? Program_Memory_Bytes(end - UserCodeStart) : 0;
}

std::string Code_Summary_Line()
{
    return std::string(WarningsIssued ? "    Program Compiled with Warnings. " : "    Program Compiled OK. ") +
           std::to_string(CodeSize) + (CodeSize == 1 ? " Byte used from a possible " : " Bytes used from a possible ") +
           std::to_string(Usable_Program_Memory());
}

std::string Ram_Summary_Line()
{
    // RamEnd is the last address, so the count is one more; widening first keeps the addition from
    // overflowing.
    const int64_t possible = static_cast<int64_t>(DeviceInfo.RamEnd) + 1;
    std::string line = "    " + std::to_string(RamUsed) + " Variables used in the " + DeviceName + " from a possible " +
                       std::to_string(possible) + " (bytes, the stack's " + std::to_string(DeclareSettings.STACK_SIZE) +
                       " included";
    // A device with more RAM than the compiler counts: which RAM the
    // possible is, and where the rest lies.
    if (DeviceInfo.RamInFile > possible) {
        char start[16];
        std::snprintf(start, sizeof start, "$%X", static_cast<unsigned>(DeviceInfo.XRAMSTART));
        line += ": the general RAM from " + std::string(start) + ", which the compiler counts up to " +
                std::to_string(possible) + " bytes, of the device's " + std::to_string(DeviceInfo.RamInFile);
        if (DeviceInfo.YRamSize > 0) {
            std::snprintf(start, sizeof start, "$%X", static_cast<unsigned>(DeviceInfo.YRAMSTART));
            line += "; its Y RAM from " + std::string(start) + " takes only variables declared YRAM or DMA";
        }
    }
    return line + ")";
}

void Put_At_Top(TLineList& list, const std::string& line)
{
    list.insert(list.begin(), line);
}

void Write_Success_Report()
{
    Put_At_Top(MessageLines, Status_Line());
    Progress_Set_Caption("Compile Succesful");
    MessageLines.push_back(Code_Summary_Line());
    MessageLines.push_back(Ram_Summary_Line());
    if (WarningsIssued) {
        Progress_Set_Colour(gcWarning);
        Progress_Set_Caption("There are Warnings");
        MessageLines.push_back("    There are Warnings!");
    }
}

bool Write_Cancel_Report()
{
    MessageLines.clear();
    MessageLines.push_back("ERROR");
    MessageLines.push_back("    Compilation Cancelled!");
    Save_Result_File(ResultFileName, MessageLines);
    return false;
}

bool Write_Final_Report()
{
    // Without errors the list is saved as it stands, so Write_Success_Report must have put the
    // status line on top by now.
    if (ErrorCount == 0) {
        Save_Result_File(ResultFileName, MessageLines);
        MessageLines.clear();
        return true;
    }
    CompileFailed = true;
    if (HexNotCreated) {
        Progress_Set_Caption("Assembler Errors");
        Put_At_Top(MessageLines, "Assembler Error");
    } else {
        Progress_Set_Caption("There are Errors");
        Put_At_Top(MessageLines, "ERROR");
    }
    Progress_Set_Colour(gcFailure);
    Progress_Set_Position(LineCount);
    Save_Result_File(ResultFileName, MessageLines);
    MessageLines.clear();
    return false;
}

void Write_Toolchain_Errors()
{
    // After a cancel the cancel report must stay, and errors that did not come from a tool step
    // keep the report already saved.
    if (CompileCancelled || !HexNotCreated)
        return;
    // A failed save is swallowed here, so that the caller still gets to its clean-up of the work
    // files.
    try {
        TLineList lines{"Assembler Errors"};
        lines.insert(lines.end(), ToolchainErrorLines.begin(), ToolchainErrorLines.end());
        lines.push_back("Hex file not Created");
        Save_Result_File(Change_File_Ext(ProgramFileName, ".mxe"), lines);
    } catch (const std::exception&) {
    }
}

uint32_t Program_Memory_Bytes(uint64_t addressUnits)
{
    // Rounds an odd address up to a whole word: 4 units give 6 bytes, 5 give 9. A result too large
    // for 32 bits is capped, not wrapped.
    const uint64_t bytes = (addressUnits + 1) / 2 * 3;
    return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}

bool Read_Code_Size()
{
    CodeSize = 0;
    const std::string listing = Change_File_Ext(AsmFileName, ".lst");
    if (!File_Exists(listing))
        return false;
    TLineList lines;
    if (!Load_Lines(listing, lines))
        return false;
    size_t index = 0;
    while (index < lines.size() && Lower_Ascii(lines[index]).find("defined ") == std::string::npos)
        ++index;
    if (index == lines.size())
        return false;
    // The code ends at __eof; a program split into code parts has the end
    // of each part but the last labelled as well, and its code is the sum.
    const std::string partEnd = Upper_Ascii(Code_Part_End_Label(0)).substr(0, Code_Part_End_Label(0).size() - 1);
    uint64_t units = 0;
    bool eofSeen = false;
    for (; index < lines.size() && !eofSeen; ++index) {
        const std::string upper = Upper_Ascii(Trim_Text_Right(lines[index]));
        const size_t name = upper.find_last_of(' ');
        // A symbol has to begin at index 31 or later; a line with its last word further left is
        // skipped. This also makes name at least 30, so name - 1 below cannot wrap.
        if (name == std::string::npos || name + 1 <= 30)
            continue;
        const std::string symbol = upper.substr(name + 1);
        // Setting the flag ends the loop only after this line, so the address of __eof is still
        // added.
        eofSeen = symbol == "__EOF";
        if (!eofSeen && symbol.rfind(partEnd, 0) != 0)
            continue;
        // "SECTION:ADDRESS" in front of the name, the address in hex digits.
        const size_t place = upper.find_last_of(' ', name - 1);
        const std::string field = upper.substr(place == std::string::npos ? 0 : place + 1, name - place - 1);
        const size_t colon = field.rfind(':');
        if (colon == std::string::npos || field.compare(0, 5, ".TEXT") != 0)
            break;
        // ".TEXT:00000400" adds 1024 units. Units are summed before the conversion: with a second
        // part of 512, 1536 units give 2304 bytes.
        units += Hex_Text_To_Value(field.substr(colon + 1));
    }
    CodeSize = Program_Memory_Bytes(units);
    return true;
}

bool Delete_Old_Outputs(bool deleteAsm, bool deleteListing)
{
    // An exception midway gives false with the earlier files of the list already gone.
    try {
        TLineList extensions{".o", ".map", ".idf", ".hex", ".cof"};
        if (deleteListing)
            extensions.push_back(".lst");
        if (deleteAsm)
            extensions.push_back(".asm");
        for (const std::string& ext : extensions) {
            const std::string name = Change_File_Ext(ProgramFileName, ext);
            if (File_Exists(name)) {
                Make_Writable(name);
                Delete_File(name);
            }
        }
    } catch (const std::exception&) {
        Process_Messages();
        return false;
    }
    Process_Messages();
    return true;
}
