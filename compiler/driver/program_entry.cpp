/*
 * Turns the command line into one compile and an exit code. Run_Compiler_Program sets up
 * cancelling, answers a usage request, then has Form2 read the arguments, creates the global lists
 * and starts the compile. File names and folders travel in globals that FormCreate fills, so it
 * has to run before FormActivate. A cancel request reaches the same Form2 object, which passes it
 * on at once or holds it back while cancelling is disabled.
 */
#include "compiler/driver/program_entry.h"

#include <cerrno>
#include <cstring>

#include "compiler/driver/compile_program.h"
#include "compiler/text/globals.h"
#include "compiler/text/install_paths.h"
#include "compiler/text/reports.h"
#include "compiler/driver/result_file.h"
#include "compiler/driver/toolchain_steps.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/lines.h"

TForm2 Form2;

namespace {

// The option's value: the argument from its third character on, without
// leading blanks.
std::string Option_Value(const std::string& arg)
{
    // Index 2 is the first character after the dash and the letter, so "-P 24FJ64GA002" passed as
    // one argument gives "24FJ64GA002", and a bare "-P" gives an empty text.
    size_t start = 2;
    while (start < arg.size() && (arg[start] == ' ' || arg[start] == '\t'))
        ++start;
    return arg.substr(start);
}

bool Is_Merged_Program_Name(const std::string& name)
{
    return !name.empty() && Lower_Ascii(Extract_File_Ext(name)) == ".bin";
}

// The loader's work files of the program: the file table and the
// preprocessor's file.
void Delete_Loader_Work_Files(const std::string& program)
{
    for (const char* ext : {".fil", ".kvp"}) {
        const std::string name = Change_File_Ext(program, ext);
        Make_Writable(name);
        Delete_File(name);
    }
}

} // namespace

bool Is_Valid_Device_Name(const std::string& name)
{
    if (name.empty() || name.size() > MaxDeviceNameLength)
        return false;
    // Plain ASCII ranges shut out slashes and points. The name becomes part of a path
    // (DeviceFileDir + "P" + name + ".qdi"), so it must not lead to another folder.
    for (const char c : name) {
        const bool digit = c >= '0' && c <= '9';
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!digit && !letter)
            return false;
    }
    return true;
}

void TForm2::FormCreate(const std::vector<std::string>& args)
{
    Process_Messages();
    ProgramFileName.clear();
    DeviceName.clear();
    IncludesDir.clear();
    for (const std::string& arg : args) {
        if (arg.empty())
            continue;
        if (arg[0] != '-') {
            // A later file name replaces an earlier one, so the last one given counts; the same
            // holds for repeated options.
            ProgramFileName = arg;
            continue;
        }
        // A lone "-" names no option and is ignored, as is every letter
        // other than these (lower case included).
        if (arg.size() < 2)
            continue;
        switch (arg[1]) {
        case 'I':
            IncludesDir = Option_Value(arg);
            break;
        case 'P':
            // Upper case, so -P24fj64ga002 finds the same device file as -P24FJ64GA002 where file
            // names are case-sensitive.
            DeviceName = Upper_Ascii(Option_Value(arg));
            break;
        case 'A':
        case 'H':
        case 'Z':
        case 'F':
        default:
            break;
        }
    }
    ExeDir = Executable_Dir();
    // The folders below are formed by joining names on, so IncludesDir must end in a slash before
    // they are derived: -I/opt/inc gives /opt/inc/sources/ and /opt/inc/qdi/.
    if (IncludesDir.empty())
        IncludesDir = ExeDir + "includes/";
    else if (IncludesDir.back() != '/')
        IncludesDir += '/';
    SourcesDir = IncludesDir + "sources/";
    DeviceFileDir = IncludesDir + "qdi/";
    ResultFileName = Change_File_Ext(ProgramFileName, ".mxe");
    AsmFileName = Change_File_Ext(ProgramFileName, ".asm");
    Progress_Set_Caption("Loading Program File");
}

void TForm2::FormActivate()
{
    // A second call does nothing, as the global lists are released at the end of the first.
    if (Activated)
        return;
    Activated = true;
    CompileSucceeded = false;
    Process_Messages();
    const std::string program = ProgramFileName;

    if (!Is_Merged_Program_Name(program)) {
        // No result file is written on this path; CompileSucceeded stays false, so the exit code
        // is 1.
        Progress_Set_Caption("Error!");
        Progress_Set_Colour(gcFailure);
        Process_Messages();
    } else if (!Is_Valid_Device_Name(DeviceName)) {
        // Nothing is touched for a device name that could not name a file
        // of the installation; only the result file tells why.
        Progress_Set_Caption("Error!");
        Progress_Set_Colour(gcFailure);
        Process_Messages();
        if (!Save_Result_Lines(ResultFileName, TLineList{"ERROR", "Invalid device name"}))
            Show_Message("Invalid device name; cannot write the result file " + ResultFileName + ": " +
                         std::strerror(errno));
        // This way out skips the deletion below, so the loader's work files stay.
        Release_Global_Lists();
        return;
    } else {
        CompileSucceeded = Compile_Program();
        if (!CompileSucceeded)
            Write_Toolchain_Errors();
        Remove_Tool_Work_Folder();
        if (CompileFailed || HexNotCreated || WarningsIssued)
            Wait_Milliseconds(500);
    }
    Delete_Loader_Work_Files(program);
    Process_Messages();
    Release_Global_Lists();
}

void TForm2::CancelButtonClick()
{
    // While disabled, the request is only remembered; several requests in that time collapse into
    // one.
    if (!CancelEnabled) {
        CancelPending = true;
        return;
    }
    Cancel_Compile();
}

void TForm2::Set_Cancel_Enabled(bool enabled)
{
    CancelEnabled = enabled;
    if (enabled && CancelPending) {
        CancelPending = false;
        Cancel_Compile();
    }
}

// What each argument does, shown with --help.
const char* const CompilerOptionsText =
    "Compiles a merged program, as the loader Dranik writes it, for one device: writes the\n"
    "assembler file and the result file (.mxe) next to it and runs the target's assembler,\n"
    "linker and hex converter from bin/bin/bin/ beside Ostra24. Start it through Dranik.\n"
    "  MERGED_PROGRAM.bin  the merged program (every line marked with its file and line)\n"
    "  -PDEVICE            the device, such as 24FJ64GA002: its file qdi/PDEVICE.qdi is read\n"
    "  -IINCLUDES_FOLDER   the includes folder (default: includes/ beside Ostra24): the device\n"
    "                      files in qdi/, the library files in sources/, the program Velbrin\n"
    "  -A, -H, -Z, -F      accepted without effect (the loader passes them on)\n"
    "  --help              this text\n"
    "Option letters are read in upper case only.\n";

int Run_Compiler_Program(int argc, char** argv)
{
    Set_Program_Name("Ostra24");
    Install_Cancel_Signals();
    Set_Cancel_Action([] { Form2.CancelButtonClick(); });
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    int usageExit = 0;
    if (Show_Usage_If_Asked(args, "MERGED_PROGRAM.bin -PDEVICE [-IINCLUDES_FOLDER]", usageExit, CompilerOptionsText))
        return usageExit;
    Form2.FormCreate(args);
    // The lists must exist before the compile uses them; FormActivate releases them again, so
    // nothing after it may rely on them.
    Create_Global_Lists();
    Form2.FormActivate();
    Progress_Clear();
    return Form2.Succeeded() ? 0 : 1;
}
