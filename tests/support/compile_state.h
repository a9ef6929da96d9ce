// A clean compile state for the tests that scan lines or compile statements,
// and the four passes over a program as the compile driver runs them (the
// device description, each pass with its reset, the variables arranged, the
// stop after a pass with errors or a misplaced block end, and the error
// lines collected outside the reporters).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/commands/declare_settings.h"
#include "compiler/commands/macro_table.h"
#include "compiler/driver/compile_defaults.h"
#include "compiler/text/globals.h"
#include "compiler/text/install_paths.h"
#include "compiler/text/nesting.h"
#include "compiler/driver/pass_loop.h"
#include "compiler/text/program_lines.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/driver/statement_head.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/dim_statement.h"
#include "compiler/symbols/ram_arrangement.h"
#include "compiler/symbols/symbols.h"
#include "platform/lines.h"

inline const std::string TestProgram = "/home/user/prog.bas";

// Sets each variable to the empty value of its type (0, false, "", {}).
template <typename... T>
void Clear_Values(T&... values)
{
    ((values = T{}), ...);
}

// The state at the start of pass `pass` of the program TestProgram for the
// device 24FJ64GA002 of the installation files, not read yet: the global
// lists, name indexes, file table and macro table empty, no device
// description, Declare settings or library records, no procedure or handler
// open, no RAM used,
// the scanner at the start of an empty line, and the pass state that
// Reset_Pass_State sets.
inline void Reset_Compile_State(uint32_t pass)
{
    Create_Global_Lists();
    Reset_Var_Index();
    Reset_Label_Index();
    Clear_Library_Records();
    FileNames.fill({});
    Clear_Values(MacroTable, MacroReturnType, MacroUsed, MacroResultKinds);
    ProgramFileName = TestProgram;
    DeviceName = "24FJ64GA002";
    DeviceFileDir = std::string(OSTRA_SOURCE_DIR) + "/includes/qdi/";
    PassNumber = pass;
    Clear_Values(DeviceInfo, DeclareSettings, FileIndex, ErrorCount, WarningsIssued, ExtraErrorCount,
                 SourceLineNumber, LineCount, SourceLine, ScanLine, LineLength, SeparatorCount, ItemText,
                 ItemOriginalCase, CommandWord, LineMarkerPending, MisplacedBlockEnd, InProcedure, CurrentProcKey,
                 CurrentProcSpelling, InInterruptHandler, CurrentOperand, RamUsed, YRamVarsPresent, DmaRamVarsPresent,
                 DimArrayLength);
    Reset_Pass_State();
}

// The text between "*** " and "! ***" of a report line; the whole line when
// it has no such part.
inline std::string Message_Part(const std::string& line)
{
    const size_t start = line.find("*** ");
    const size_t end = line.rfind("! ***");
    if (start == std::string::npos || end == std::string::npos || end < start)
        return line;
    return line.substr(start + 4, end - start - 4);
}

// The merged form of a program: the start marker, each text line with its
// "[1,n]" marker, the end marker.
inline TLineList Merged_Program(const std::vector<std::string>& lines)
{
    TLineList merged{"[1,0]_TQ_FRF S 1," + TestProgram};
    for (size_t n = 0; n < lines.size(); ++n)
        merged.push_back("[1," + std::to_string(n) + "]" + lines[n]);
    merged.push_back("[1," + std::to_string(lines.size()) + "]_TQ_FRF E 1," + TestProgram);
    return merged;
}

// How a test runs the passes: the walk over the lines of one pass (false
// when it met a misplaced block end; the driver's walk by default),
// whether the variables are arranged in RAM after passes 1 to 3, and the
// settings given after the device is read (as Declare would).
struct TPassRun {
    std::function<bool()> Walk = nullptr;
    bool Arrange = false;
    std::function<void()> Settings = nullptr;
};

// Every test starts in pass 1 of an empty program.
class CompileStateTest : public ::testing::Test {
protected:
    void SetUp() override { Reset_Compile_State(1); }

    static void Load(const TLineList& lines)
    {
        ProgramLines = lines;
        LineCount = static_cast<uint32_t>(lines.size());
        LineIndex = 0;
    }

    // The device of the tests, read as pass 1 reads it.
    static bool Read_Test_Device()
    {
        return Read_Device_Info() && Declare_Register_Vars() && Read_Device_Registers() && Read_Device_Vectors();
    }

    // The start of a pass as the driver makes it: its number, the reset,
    // the counts that start anew.
    static void Start_Pass(uint32_t pass)
    {
        PassNumber = pass;
        Reset_Pass_State();
        if (pass > 1)
            InProcedure = 0;
        if (pass < 4)
            ErrorCount = 0;
        if (pass < 3)
            WarningsIssued = false;
        if (pass == 2)
            RamUsed = 0;
    }

    // One pass over the loaded program: the start, every statement.
    static bool Run_Pass(uint32_t pass)
    {
        Start_Pass(pass);
        return Compile_Program_Lines();
    }

    // The four passes over the loaded program. Stops after a pass that
    // reported errors (passes 1 to 3) or met a misplaced block end (which
    // it reported at its line). Returns the number of passes run.
    static uint32_t Run_Passes(const TPassRun& run = {})
    {
        const auto walk = [&] { return run.Walk ? run.Walk() : Compile_Program_Lines(); };
        Set_Compile_Defaults();
        PassNumber = 1;
        Reset_Pass_State();
        DeclareSettings.XTAL = 4.0;
        ErrorCount = 0;
        EXPECT_TRUE(Read_Test_Device());
        RamUsed = 0;
        if (run.Settings)
            run.Settings();
        for (uint32_t pass = 1; pass <= 4; ++pass) {
            if (pass > 1)
                Start_Pass(pass);
            if (!walk()) {
                if (NestingLimitPassed)
                    Report_Nesting_Limit();
                Collect_Extra_Errors();
                return pass;
            }
            if (pass < 4) {
                if (run.Arrange)
                    Arrange_Variables();
                if (ErrorCount > 0)
                    return pass;
            }
        }
        Collect_Extra_Errors();
        return 4;
    }

    static void Collect_Extra_Errors()
    {
        if (ExtraErrorCount <= 0)
            return;
        AsmLines.clear();
        ++ErrorCount;
        for (int32_t k = 0; k < ExtraErrorCount && k < static_cast<int32_t>(ExtraErrorLines.size()); ++k)
            MessageLines.push_back(ExtraErrorLines[static_cast<size_t>(k)]);
    }

    // The message part of each line of MessageLines.
    static std::vector<std::string> Messages()
    {
        std::vector<std::string> result;
        for (const std::string& line : MessageLines)
            result.push_back(Message_Part(line));
        return result;
    }

    // AsmLines without the statement marker lines.
    static TLineList Code_Lines()
    {
        TLineList code;
        for (const std::string& line : AsmLines)
            if (line.find("mkr$") == std::string::npos)
                code.push_back(line);
        return code;
    }
};
