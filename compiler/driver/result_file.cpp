#include "compiler/driver/result_file.h"

#include <cerrno>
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
#include "compiler/symbols/device.h"
#include "compiler/symbols/ram_arrangement.h"
#include "platform/console.h"
#include "platform/files.h"

uint32_t CodeSize = 0;

namespace {

// The oscillator setting cut to a whole number (toward zero).
std::string Whole_Number_Text(double value)
{
    const double whole = std::trunc(value);
    if (!(whole > -1e18 && whole < 1e18))
        return "0";
    return std::to_string(static_cast<long long>(whole));
}

// Saves the list as the result file; a file that could not be written whole
// must not remain, and the compile ends as an unexpected failure.
void Save_Result_File(const std::string& name, const TLineList& lines)
{
    if (!Save_Result_Lines(name, lines))
        throw std::runtime_error("cannot write the result file " + name + ": " + std::strerror(errno) +
                                 (File_Exists(name) ? "; the file there is from an earlier run" : ""));
}

} // namespace

std::string Status_Line()
{
    return DeviceName + "," + std::to_string(CodeSize) + "," + std::to_string(RamUsed) + "," +
           Whole_Number_Text(DeclareSettings.XTAL);
}

std::string Code_Summary_Line()
{
    return std::string(WarningsIssued ? "    Program Compiled with Warnings. " : "    Program Compiled OK. ") +
           std::to_string(CodeSize) + (CodeSize == 1 ? " Byte used from a possible " : " Bytes used from a possible ") +
           std::to_string(DeviceInfo.CODEAMOUNT);
}

std::string Ram_Summary_Line()
{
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
    if (CompileCancelled || !HexNotCreated)
        return;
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
    for (; index < lines.size(); ++index) {
        const std::string upper = Upper_Ascii(lines[index]);
        const size_t eof = upper.find(" __EOF");
        // Beyond column 30 (1-based), where the symbol table lists names.
        if (eof == std::string::npos || eof + 1 <= 30)
            continue;
        const size_t text = upper.find(".TEXT:");
        if (text == std::string::npos)
            break;
        ScanLine = upper;
        SourceLine = lines[index];
        LineLength = static_cast<uint32_t>(ScanLine.size());
        Column = static_cast<uint32_t>(text + 6);
        Read_Item();
        CodeSize = Program_Memory_Bytes(static_cast<uint64_t>(Text_To_Value("0X" + ItemText)));
        break;
    }
    return true;
}

bool Delete_Old_Outputs(bool deleteAsm, bool deleteListing)
{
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
