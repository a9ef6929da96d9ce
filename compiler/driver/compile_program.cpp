#include "compiler/driver/compile_program.h"

#include <cerrno>
#include <exception>
#include <string>

#include "compiler/commands/declare_settings.h"
#include "compiler/commands/lcd_commands.h"
#include "compiler/commands/macro_table.h"
#include "compiler/commands/symbol_directives.h"
#include "compiler/driver/closing_sections.h"
#include "compiler/driver/code_sections.h"
#include "compiler/driver/compile_defaults.h"
#include "compiler/text/globals.h"
#include "compiler/text/install_paths.h"
#include "compiler/text/nesting.h"
#include "compiler/driver/pass_loop.h"
#include "compiler/text/program_lines.h"
#include "compiler/text/reports.h"
#include "compiler/driver/result_file.h"
#include "compiler/text/text_functions.h"
#include "compiler/driver/toolchain_steps.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_writer.h"
#include "compiler/library/routine_system_vars.h"
#include "compiler/optimiser/optimiser_passes.h"
#include "compiler/symbols/declared_symbols.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/interrupt_save.h"
#include "compiler/symbols/procedure_placing.h"
#include "compiler/symbols/ram_arrangement.h"
#include "compiler/symbols/routine_stack_room.h"
#include "compiler/symbols/variables.h"
#include "platform/console.h"
#include "platform/files.h"

bool ToolchainSucceeded = false;

namespace {

// The bar of the progress line, full.
void Fill_Gauge()
{
    Progress_Set_Max(10);
    Progress_Set_Position(10);
}

void Set_Caption(const std::string& caption)
{
    Progress_Set_Caption(caption);
    Process_Messages();
}

// A failure before the passes: the bar shows full and red.
void Fail_Before_Passes()
{
    LineCount = 10;
    Fill_Gauge();
    CompileFailed = true;
}

// The failure of a device description reader.
void Fail_Device_File(const std::string& line)
{
    MessageLines.clear();
    AsmLines.clear();
    ++ErrorCount;
    Fail_Before_Passes();
    MessageLines.push_back(line);
}

// The error lines that no reporter wrote: blocks nested too deep, and the
// lines collected in ExtraErrorLines (one error for all of them). A block
// end that no block takes was reported at its line by the pass.
void Report_Collected_Errors()
{
    if (NestingLimitPassed) {
        Report_Nesting_Limit();
    } else if (MisplacedBlockEnd) {
        AsmLines.clear();
        WarningsIssued = false;
    }
    if (ExtraErrorCount > 0) {
        AsmLines.clear();
        ++ErrorCount;
        for (int32_t i = 0; i < ExtraErrorCount && static_cast<size_t>(i) < ExtraErrorLines.size(); ++i)
            MessageLines.push_back(ExtraErrorLines[static_cast<size_t>(i)]);
    }
}

// The library in front of the program's lines, the optimiser passes and the
// assembler file.
void Write_Assembler_File()
{
    Write_Runtime_Library();
    if (Insert_Header_Lines()) {
        // Display routines called but defined nowhere, and symbols of the
        // program that the library or the device defines too: errors at
        // their lines, not an assembler or link failure.
        const bool routinesSupplied = Check_Supplied_Display_Routines();
        if (!Check_Declared_Symbols() || !routinesSupplied) {
            AsmLines.clear();
            return;
        }
        if (DeclareSettings.OPTIMISER_LEVEL > 0) {
            Set_Caption("Optimising. Please wait...");
            Optimise_Call_Return();
            if (DeclareSettings.OPTIMISER_LEVEL > 1)
                Peephole_Optimise();
            Relax_Branches();
        } else if (Has_Jump_Markers()) {
            // Jumps written while an earlier Declare had the optimiser on.
            Relax_Branches();
        }
        // A program too large for one code section is split into parts
        // first: a branch from one part into another is far.
        Split_Code_Sections();
        Lengthen_Far_Branches();
        Restore_Identifier_Spelling();
        // A file that could not be written whole must not reach the
        // assembler: without it the assembler step reports the missing file.
        if (!Save_Lines(AsmFileName, AsmLines)) {
            AsmFileFault = Write_Fault_Line(AsmFileName, errno);
            Delete_File(AsmFileName);
        }
        AsmLines.clear();
    } else {
        MessageLines.clear();
        AsmLines.clear();
        MessageLines.push_back("Unable to insert the Library Code.");
        WarningsIssued = false;
        ++ErrorCount;
    }
}

void Run_Tool_Chain()
{
    ProgramLines.clear();
    AsmLines.clear();
    struct TToolStep {
        const char* Caption;
        bool (*Run)();
    };
    static const TToolStep Steps[] = {
        {"Assembling. Please Wait...", Run_Assembler},
        {"Linking. Please Wait...", Run_Linker},
        {"Creating Hex File. Please Wait...", Run_Hex_Converter},
    };
    for (const TToolStep& step : Steps) {
        // A cancel stops the chain before its next step (the running tool
        // is let finish).
        Set_Caption(step.Caption);
        if (CompileCancelled)
            return;
        const bool succeeded = step.Run();
        Process_Messages();
        ToolchainSucceeded = succeeded && !CompileCancelled;
        if (CompileCancelled)
            return;
        if (!ToolchainSucceeded) {
            HexNotCreated = true;
            MessageLines.push_back("HEX file NOT created");
            ++ErrorCount;
            return;
        }
    }
}

// How the passes ended: after pass 4 (with the closing sections) or after a
// pass that stopped at a misplaced block end, the collected errors are
// reported next; after errors or a cancel the sequence goes on at the library
// step, which then does nothing.
enum TPassesEnd { peCollectErrors, peSkipToLibrary };

struct TPassStep {
    uint32_t Pass;
    const char* Caption;        // nullptr: pass 1, whose state is set before the device description
    bool ResetWarnings;         // WarningsIssued and RamUsed start anew
    bool ResetErrors;           // ErrorCount starts anew (pass 4 keeps it)
    bool CancelBeforeArrange;   // the cancel is tested before the variables are arranged
    bool Arrange;               // the variables are arranged after the pass
};

constexpr TPassStep Passes[] = {
    {1, nullptr, false, false, true, true},
    {2, "Compiling Pass 2", true, true, true, true},
    {3, "Compiling Pass 3", false, true, false, true},
    {4, "Creating Mnemonics", false, false, true, false},
};

TPassesEnd Run_Passes()
{
    for (const TPassStep& step : Passes) {
        if (step.Caption != nullptr) {
            PassNumber = step.Pass;
            Reset_Pass_State();
            Progress_Set_Caption(step.Caption);
            InProcedure = 0;
            if (step.ResetWarnings) {
                WarningsIssued = false;
                RamUsed = 0;
            }
            if (step.ResetErrors)
                ErrorCount = 0;
            IfSymDepth = 0;
        }
        const bool compiled = Compile_Program_Lines();
        Close_Routine_Contexts();
        if (!compiled)
            return peCollectErrors;
        Fill_Gauge();
        if (step.CancelBeforeArrange && CompileCancelled)
            return peSkipToLibrary;
        if (step.Arrange) {
            // The routines that this pass requested name system variables
            // of their own: those get their places with the program's.
            if (step.Pass > 1)
                Declare_Requested_Routine_Vars();
            Raise_Stack_For_Routines();
            Arrange_Variables();
            if (ErrorCount > 0 || CompileCancelled)
                return peSkipToLibrary;
        }
    }
    Write_Closing_Sections();
    return peCollectErrors;
}

bool Run_Sequence()
{
    ArrayDataLines.clear();
    ConfigLines.clear();
    ProcTemplateCount = 0;
    InProcedure = 0;
    CurrentProcKey.clear();
    CurrentProcSpelling.clear();
    Delete_Old_Outputs(true, true);
    AsmFileFault.clear();
    ConfigLines.push_back("");
    HexNotCreated = false;
    CompileFailed = false;
    CompileCancelled = false;
    InInterruptHandler = false;
    CurrentInterruptVector = 0;
    TablePageWritten = false;
    Process_Messages();
    AsmLines.clear();
    ExtraErrorLines.clear();
    ExtraErrorCount = 0;
    MacroTable.fill(std::string());
    MacroReturnType.fill(0);
    MacroReturnSigned.fill(0);
    MacroUsed.fill(0);
    MacroResultKinds.fill(0);
    MacroFarOperands = false;
    FileNames.fill({});

    if (!Load_Program_File()) {
        ++ErrorCount;
        LineCount = 10;
        Progress_Set_Max(10);
        CompileFailed = true;
        MessageLines.push_back(LoadErrorText);
        return Write_Final_Report();
    }

    Reset_Display_Routine_Uses();
    Reset_Declared_Symbols();
    // The request bytes that each pass keeps start every compile cleared:
    // a routine an earlier compile asked for is not written again.
    Clear_Library_Records();
    YRamVarsPresent = false;
    DmaRamVarsPresent = false;
    Set_Compile_Defaults();
    Set_Caption("Processing");
    PassNumber = 1;
    Reset_Pass_State();
    DeclareSettings.XTAL = 4.0;
    WarningsIssued = false;
    ErrorCount = 0;
    if (!Read_Device_Info()) {
        Fail_Device_File("    'Unable to read the device file " + DeviceFileDir + "P" + DeviceName + ".qdi.!");
        return Write_Final_Report();
    }
    Declare_Register_Vars();
    if (!Read_Device_Registers()) {
        Fail_Device_File("    'Error in SFR, HI2C or FUSE section of the QDI file.!");
        return Write_Final_Report();
    }
    if (!Read_Device_Vectors()) {
        Fail_Device_File("    'Error in ISR section of the QDI file.!");
        return Write_Final_Report();
    }
    RamUsed = 0;
    IfSymDepth = 0;
    if (!Place_Procedures()) {
        Fail_Before_Passes();
        return Write_Final_Report();
    }

    if (Run_Passes() == peCollectErrors)
        Report_Collected_Errors();

    if (ErrorCount == 0 && !CompileCancelled) {
        Write_Assembler_File();
        // The library writer or the insertion may have counted errors.
        if (ErrorCount != 0)
            ToolchainSucceeded = false;
        else
            Run_Tool_Chain();
        if (ToolchainSucceeded && ErrorCount == 0) {
            DebugTablesFault.clear();
            Write_Debug_Info_File();
            Read_Code_Size();
        }
    }
    if (ErrorCount == 0 && !CompileCancelled) {
        // Without its tables the listing cannot give the COFF file its
        // lines: a new listing that could not be written fails the step.
        bool made = false;
        if (DebugTablesFault.empty()) {
            made = Make_Cof_File();
        } else {
            Delete_Intermediate_Files(ProgramFileName);
            ToolchainErrorLines = {DebugTablesFault};
        }
        if (!made) {
            ++ErrorCount;
            // What the helper said of its failure follows the failure line.
            MessageLines.insert(MessageLines.begin(), ToolchainErrorLines.begin(), ToolchainErrorLines.end());
            Put_At_Top(MessageLines, "COFF Failure. No COF File produced");
            // As it says: no COFF file, and no hex file that looks made.
            Remove_Programmer_Files();
        }
    }
    if (ErrorCount == 0 && !CompileCancelled)
        Write_Success_Report();
    if (CompileCancelled) {
        // A cancelled compile leaves no product of the steps it ran.
        Remove_Programmer_Files();
        Delete_Intermediate_Files(ProgramFileName);
    }
    return CompileCancelled ? Write_Cancel_Report() : Write_Final_Report();
}

} // namespace

void Cancel_Compile()
{
    LineIndex = LineCount;
    CompileCancelled = true;
    AsmLines.clear();
    ToolchainSucceeded = false;
}

bool Compile_Program()
{
    try {
        const bool result = Run_Sequence();
        Remove_Tool_Work_Folder();
        return result;
    } catch (const std::exception& failure) {
        // The one way the compile ends without its result file: say why,
        // and leave no product that looks new.
        Show_Message(failure.what());
        Remove_Programmer_Files();
        Remove_Tool_Work_Folder();
        Wait_Milliseconds(500);
        return false;
    }
}
