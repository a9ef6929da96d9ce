// Shared set-up of the pass loop tests: a clean compile state, a merged
// program built from numbered lines, and the four passes run over it as the
// compile driver runs them (device description, the passes with their resets,
// the misplaced block end and the error lines collected outside the
// reporters).
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/commands/config_directive.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/edata_table.h"
#include "compiler/driver/compile_defaults.h"
#include "compiler/driver/globals.h"
#include "compiler/driver/install_paths.h"
#include "compiler/driver/pass_loop.h"
#include "compiler/driver/program_lines.h"
#include "compiler/driver/reports.h"
#include "compiler/driver/scanner.h"
#include "compiler/driver/statement_head.h"
#include "compiler/driver/statement_markers.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/symbols.h"
#include "platform/lines.h"

inline const std::string TestProgram = "/home/user/prog.bas";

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

class PassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Create_Global_Lists();
        Reset_Var_Index();
        Reset_Label_Index();
        FileNames.fill({});
        ProgramFileName = TestProgram;
        DeviceName = "24FJ64GA002";
        DeviceFileDir = std::string(OSTRA_SOURCE_DIR) + "/includes/qdi/";
        PassNumber = 1;
        ErrorCount = 0;
        LineHasError = false;
        WarningsIssued = false;
        ExtraErrorCount = 0;
        FileName = TestProgram;
        FileIndex = 0;
        SourceLineNumber = 0;
        LineIndex = 0;
        LineCount = 0;
        Column = 0;
        CommandWord.clear();
        MisplacedBlockEnd = false;
        InProcedure = 0;
        CurrentProcKey.clear();
        CurrentProcSpelling.clear();
        InInterruptHandler = false;
        CurrentOperand = TOperand{};
        DeviceInfo = TDeviceInfo{};
        DeclareSettings = TDeclareSettings{};
        DeclareGiven = TDeclareGiven{};
        Clear_Library_Records();
        MarkersActive = true;
        MarkerCounter = 0;
        LastMarkedLine = 0;
        LineMarkerPending = false;
        EDataCount = 0;
    }

    void Load(const TLineList& lines)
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

    // Runs one pass as the driver does: its number, the reset, the walk.
    static bool Run_Pass(uint32_t pass)
    {
        PassNumber = pass;
        Reset_Pass_State();
        if (pass > 1)
            InProcedure = 0;
        if (pass < 4) {
            ErrorCount = 0;
            if (pass < 3)
                WarningsIssued = false;
        }
        return Compile_Lines("", "");
    }

    // The four passes over the loaded program. Stops after a pass that
    // reported errors (passes 1 to 3); a pass that stopped at a misplaced
    // block end gives its error line. Returns the number of passes run.
    uint32_t Run_Passes()
    {
        Set_Compile_Defaults();
        PassNumber = 1;
        Reset_Pass_State();
        DeclareSettings.XTAL = 4.0;
        ErrorCount = 0;
        EXPECT_TRUE(Read_Test_Device());
        for (uint32_t pass = 1; pass <= 4; ++pass) {
            const bool completed = pass == 1 ? Compile_Lines("", "") : Run_Pass(pass);
            if (!completed) {
                Report_Misplaced_Block_End();
                Collect_Extra_Errors();
                return pass;
            }
            if (pass < 4 && ErrorCount > 0)
                return pass;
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
        for (const std::string& line : MessageLines) {
            const size_t start = line.find("*** ");
            const size_t end = line.rfind("! ***");
            result.push_back(start == std::string::npos || end == std::string::npos
                                 ? line
                                 : line.substr(start + 4, end - start - 4));
        }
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
