#include "compiler/driver/toolchain_steps.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include <sys/stat.h>

#include "compiler/text/globals.h"
#include "compiler/text/install_paths.h"
#include "compiler/driver/program_entry.h"
#include "compiler/driver/result_file.h"
#include "compiler/symbols/device.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/lines.h"
#include "platform/process.h"

namespace {

std::unique_ptr<TWorkFolder> WorkFolder;
std::string WorkFolderFault;   // why the work folder could not be made

const char* const AssemblerTool = "coff-as";
const char* const LinkerTool = "coff-ld";
const char* const HexConverterTool = "coff-bin2hex";
const char* const CofMakerTool = "Velbrin";

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string Tool_Missing_Message(const std::string& tool, const std::string& folder = Tool_Folder())
{
    return "Unable to Find " + tool + "\r\nMake sure it's located in the " + folder + " folder";
}

// The work folder of a step, or "" after its message and its cause.
std::string Step_Work_Folder()
{
    const std::string folder = Tool_Work_Folder();
    if (folder.empty()) {
        Show_Message("Cannot find the Operating System's temp directory");
        ToolchainErrorLines.push_back("Cannot make a work folder in " + Temp_Root_Folder() + ": " + WorkFolderFault);
    }
    return folder;
}

// A copy that replaces its target only once it is written whole; a missing
// source leaves the target as it was. False, with the cause among the
// step's entries, when the copy could not be written or put in place (a
// full disk, a file that may not be replaced, a folder in the way).
bool Copy_Over(const std::string& from, const std::string& to)
{
    if (!File_Exists(from))
        return true;
    Make_Writable(to);
    if (Copy_File(from, to))
        return true;
    ToolchainErrorLines.push_back(Write_Fault_Line(to, errno));
    return false;
}

void Delete_Work_File(const std::string& name)
{
    Make_Writable(name);
    Delete_File(name);
}

// Enables the Cancel button again on every way out of the hex converter step.
class TCancelDisabled {
public:
    TCancelDisabled() { Form2.Set_Cancel_Enabled(false); }
    ~TCancelDisabled() { Form2.Set_Cancel_Enabled(true); }
    TCancelDisabled(const TCancelDisabled&) = delete;
    TCancelDisabled& operator=(const TCancelDisabled&) = delete;
};

// The run of a tool that was started and has ended.
TToolRun Ended_Tool_Run(const TProcessResult& result)
{
    TToolRun run;
    run.Ran = true;
    run.ExitCode = result.ExitCode;
    run.Lines = Tool_Output_Lines(result.Output);
    run.Ending = Process_Ending_Text(result);
    return run;
}

// The cause of an assembler that could not close its object file because
// the program's code holds more relocations than a COFF section can count
// (its line "a.o: .text: reloc overflow: 0x109a2 > 0xffff"), or the empty
// text when no line names it.
std::string Relocation_Overflow_Line(const TLineList& lines)
{
    for (const std::string& line : lines) {
        const size_t at = line.find("reloc overflow: 0x");
        if (at == std::string::npos)
            continue;
        const unsigned long long count = std::strtoull(line.c_str() + at + 16, nullptr, 16);
        return "Fatal Assembler Error: the program's code holds " + std::to_string(count) +
               " references that the linker fills in (variables, labels, routines), more than the 65535 that the "
               "assembler's object file can count in one section: the program is too large for the assembler";
    }
    return {};
}

// What is wrong with the hex file that the converter wrote: "" for an Intel
// hex file whose every line is a record with its right checksum and whose
// last record is the end record; else the fault, for the entry.
std::string Hex_File_Fault(const std::string& path)
{
    std::string text;
    if (!File_Exists(path) || !Load_Text(path, text))
        return "is missing";
    if (text.empty())
        return "is empty";
    bool ended = false;
    for (const std::string& line : Split_Text_Lines(text)) {
        if (line.empty())
            continue;
        const auto byte = [&line](size_t k, unsigned& value) {
            return line.size() >= 3 + 2 * k &&
                   std::from_chars(line.data() + 1 + 2 * k, line.data() + 3 + 2 * k, value, 16).ec == std::errc();
        };
        unsigned count = 0;
        if (ended || line[0] != ':' || !byte(0, count) || line.size() != 11 + 2 * count)
            return "is cut short or is no hex file";
        unsigned sum = 0;
        for (size_t k = 0; k < 5 + count; ++k) {
            unsigned value = 0;
            if (!byte(k, value))
                return "is cut short or is no hex file";
            sum += value;
        }
        unsigned type = 0;
        byte(3, type);
        if ((sum & 0xFF) != 0)
            return "has a record whose checksum is wrong";
        ended = type == 1;
    }
    return ended ? std::string() : "is cut short: it has no end record";
}

} // namespace

void Add_Last_Tool_Lines(const std::string& tool, const TToolRun& run)
{
    for (const std::string& line : Failure_Report_Lines(tool, run.Ending, run.Lines))
        ToolchainErrorLines.push_back(line);
}

std::string AsmFileFault;

std::string Write_Fault_Line(const std::string& path, int error)
{
    const std::string cause = std::strerror(error != 0 ? error : EIO);
    // Something already at the path that may not be replaced: another
    // user's file in a shared folder, a folder of that name.
    struct stat info {};
    return (lstat(path.c_str(), &info) == 0 ? "Cannot replace " : "Cannot write ") + path + ": " + cause;
}

std::string Tool_Work_Folder()
{
    if (!WorkFolder) {
        errno = 0;
        WorkFolder = std::make_unique<TWorkFolder>("ostra24-");
        if (WorkFolder->Folder().empty())
            WorkFolderFault = std::strerror(errno != 0 ? errno : EIO);
    }
    return WorkFolder->Folder();
}

void Remove_Tool_Work_Folder()
{
    WorkFolder.reset();
}

std::string Tool_Folder()
{
    return ExeDir + "bin/bin/bin/";
}

TLineList Tool_Output_Lines(const std::string& output)
{
    TLineList lines;
    for (const std::string& text : Split_Text_Lines(output)) {
        std::string line;
        for (const char c : text) {
            const unsigned char byte = static_cast<unsigned char>(c);
            if (byte == 11 || byte == 12) {
                lines.push_back(Trim_Text(line));
                line.clear();
            } else if (byte <= 10 || byte >= 128) {
                line += ' ';
            } else {
                line += c;
            }
        }
        lines.push_back(Trim_Text(line));
    }
    return lines;
}

bool Run_Tool_Process(const std::string& tool, const std::string& arguments,
                      uint32_t pauseMs, const std::string& noPipeMessage, TToolRun& run)
{
    run = TToolRun();
    std::vector<std::string> argv = Split_Command_Line(arguments);
    argv.insert(argv.begin(), tool);
    TRunOptions options;
    options.TimeLimitMs = ToolTimeLimitMs;
    options.WorkDir = Tool_Work_Folder();
    // Every tool's output is kept: a failure without an entry shows its end.
    options.Output = omCapture;
    options.OnCancel = caWaitOn;
    const TProcessResult result = Run_Process(argv, options);
    if (result.PipeFailed) {
        Show_Message(noPipeMessage);
        return false;
    }
    if (!result.Started) {
        Show_Message("Cannot Find File " + tool);
        return false;
    }
    run = Ended_Tool_Run(result);
    if (pauseMs > 0)
        Wait_Milliseconds(pauseMs);
    return true;
}

bool Run_Assembler()
{
    try {
        ToolchainErrorLines.clear();
        const std::string folder = Step_Work_Folder();
        if (folder.empty())
            return false;
        if (!File_Exists(AsmFileName)) {
            Show_Message("Cannot find the asm file produced by the compiler");
            if (!AsmFileFault.empty())
                ToolchainErrorLines.push_back(AsmFileFault);
            return false;
        }
        Make_Writable(AsmFileName);
        // A copy cut short by a full work folder would reach the assembler.
        if (!Copy_Over(AsmFileName, folder + "a.s"))
            return false;
        const std::string arguments = "-p" + DeviceName + " " + Quoted("a.s") + " -acmlns" +
                                      " --listing-lhs-width 5" + " -a=" + Quoted("a.lst") + " --relax" +
                                      " --no-warn" + " -o" + Quoted("a.o");
        const std::string tool = Tool_Folder() + AssemblerTool;
        if (!File_Exists(tool)) {
            Show_Message(Tool_Missing_Message(AssemblerTool));
            return false;
        }
        TToolRun run;
        bool result = Run_Tool_Process(tool, arguments, 2000,
                                       "Cannot Open Process to Run the Assembler", run);
        if (run.ExitCode != 0) {
            for (const std::string& line : run.Lines) {
                const std::string lower = Lower_Ascii(line);
                if (lower.find("error:") != std::string::npos) {
                    std::string text = line.substr(line.find(':') + 1);
                    for (size_t at = text.find(": Error:"); at != std::string::npos;
                         at = text.find(": Error:", at + 2))
                        text.replace(at, 8, "] ");
                    ToolchainErrorLines.push_back("Assembler Error at Line [" + text);
                } else if (lower.find("fatal:") != std::string::npos) {
                    ToolchainErrorLines.push_back("Fatal Assembler Error " + Quoted(line));
                }
            }
            const std::string overflow = Relocation_Overflow_Line(run.Lines);
            if (!overflow.empty())
                ToolchainErrorLines.push_back(overflow);
            if (ToolchainErrorLines.empty())
                Add_Last_Tool_Lines(AssemblerTool, run);
            result = false;
        }
        return result;
    } catch (const std::exception&) {
        return false;
    }
}

// After a linker that could not place the code: the program's size and the
// program memory it can use in bytes, from the listing the assembler made.
static void Add_Program_Memory_Line(const TToolRun& run)
{
    bool full = false;
    for (const std::string& line : run.Lines)
        full = full || line.find("Could not allocate") != std::string::npos;
    if (!full || !Read_Code_Size() || CodeSize == 0)
        return;
    const uint32_t bytes = CodeSize;
    CodeSize = 0;
    ToolchainErrorLines.push_back("The program needs " + std::to_string(bytes) + " bytes of program memory and the " +
                                  DeviceName + " has " + std::to_string(Usable_Program_Memory()));
}

bool Run_Linker()
{
    try {
        ToolchainErrorLines.clear();
        const std::string folder = Step_Work_Folder();
        if (folder.empty())
            return false;
        const std::string scriptName = "p" + DeviceName + ".gld";
        const std::string script = ExeDir + "gld/" + scriptName;
        Make_Writable(script);
        if (!File_Exists(script)) {
            Show_Message("Cannot find the linker script for device " + DeviceName +
                         " Make sure it is in the compiler's gld folder");
            return false;
        }
        if (!Copy_Over(script, folder + scriptName))
            return false;
        const std::string arguments =
            "-p" + DeviceName +
            " --force-link --no-isr --no-keep-memory --no-smart-io --no-check-sections --no-warn-mismatch"
            " --no-handles --strip-debug" +
            " -o" + Quoted("a.cof") + " --cref -Map " + Quoted("a.map") + " " + Quoted("a.o") + " --script " +
            Quoted(scriptName);
        const std::string tool = Tool_Folder() + LinkerTool;
        if (!File_Exists(tool)) {
            Show_Message(Tool_Missing_Message(LinkerTool));
            return false;
        }
        TToolRun run;
        bool result = Run_Tool_Process(tool, arguments, 0, "Cannot Open Process to Run the Linker", run);
        if (run.ExitCode != 0) {
            for (const std::string& line : run.Lines) {
                if (line.find("$AUTOLINE$") != std::string::npos || line.find("CRT0_STARTUP") != std::string::npos ||
                    line.find("CRT1_STARTUP") != std::string::npos || Trim_Text(line).empty())
                    continue;
                const size_t at = line.find("A.S:");
                ToolchainErrorLines.push_back("Linker Error " +
                                              Quoted(at == std::string::npos ? line : line.substr(at)));
            }
            if (ToolchainErrorLines.empty())
                Add_Last_Tool_Lines(LinkerTool, run);
            result = false;
        }
        // The products go next to the program whatever the run gave; one
        // that cannot be written there fails the step.
        for (const char* ext : {".map", ".lst", ".cof"})
            if (!Copy_Over(folder + "a" + ext, Change_File_Ext(ProgramFileName, ext)))
                result = false;
        if (!result)
            Add_Program_Memory_Line(run);
        for (const char* name : {"a.map", "a.o", "a.lst", "a.s"})
            Delete_Work_File(folder + name);
        Delete_Work_File(folder + scriptName);
        return result;
    } catch (const std::exception&) {
        return false;
    }
}

bool Run_Hex_Converter()
{
    TCancelDisabled cancelDisabled;
    try {
        const std::string folder = Step_Work_Folder();
        if (folder.empty())
            return false;
        Make_Writable(folder + "a.cof");
        if (!File_Exists(folder + "a.cof")) {
            Show_Message("Cannot find the linker's cof file");
            return false;
        }
        const std::string tool = Tool_Folder() + HexConverterTool;
        if (!File_Exists(tool)) {
            Show_Message(Tool_Missing_Message(HexConverterTool));
            return false;
        }
        TToolRun run;
        // No pipe, or a converter that could not be started: the step has
        // failed, and the work folder goes with the compile.
        if (!Run_Tool_Process(tool, Quoted("a.cof"), 0, Tool_Missing_Message(HexConverterTool), run))
            return false;
        // A converter that reports success without writing the hex file
        // whole has failed all the same.
        const std::string hexFault = run.ExitCode == 0 ? Hex_File_Fault(folder + "a.hex") : std::string();
        if (run.ExitCode != 0 || !hexFault.empty()) {
            ToolchainErrorLines.push_back("Unknown Obj to Hex converter error. Re-compiling may correct the error!");
            if (!hexFault.empty() && File_Exists(folder + "a.hex"))
                ToolchainErrorLines.push_back("The hex file that " + std::string(HexConverterTool) + " wrote " + hexFault);
            Add_Last_Tool_Lines(HexConverterTool, run);
            return false;
        }
        Make_Writable(folder + "a.hex");
        if (!Copy_Over(folder + "a.hex", Change_File_Ext(ProgramFileName, ".hex")))
            return false;
        Delete_Work_File(folder + "a.hex");
        Delete_Work_File(folder + "a.cof");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool Run_Cof_Maker(const std::string& listing)
{
    try {
        ToolchainErrorLines.clear();
        const std::string program = IncludesDir + CofMakerTool;
        if (!File_Exists(program)) {
            Show_Message(Tool_Missing_Message(CofMakerTool, IncludesDir));
            return false;
        }
        TRunOptions options;
        options.TimeLimitMs = ToolTimeLimitMs;
        const TProcessResult result = Run_Process({program, listing}, options);
        if (!result.Started) {
            Show_Message("Cannot Find File " + program);
            return false;
        }
        Process_Messages();
        // A helper stopped at the limit or by a signal may have left its
        // product half-written; one that says it failed has not made it.
        if (result.TimedOut || result.TermSignal != 0 || result.ExitCode != 0 ||
            !File_Exists(Change_File_Ext(listing, ".cof"))) {
            Add_Last_Tool_Lines(CofMakerTool, Ended_Tool_Run(result));
            return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void Remove_Programmer_Files()
{
    for (const char* ext : {".hex", ".cof"}) {
        const std::string name = Change_File_Ext(ProgramFileName, ext);
        if (File_Exists(name))
            Delete_Work_File(name);
    }
}

bool Delete_Intermediate_Files(const std::string& program)
{
    for (const char* ext : {".idf", ".o", ".map"}) {
        const std::string name = Change_File_Ext(program, ext);
        if (File_Exists(name))
            Delete_Work_File(name);
    }
    return true;
}

bool Make_Cof_File()
{
    bool result = false;
    try {
        result = Run_Cof_Maker(Change_File_Ext(ProgramFileName, ".lst"));
        Delete_Intermediate_Files(ProgramFileName);
    } catch (const std::exception&) {
        return false;
    }
    return result;
}
