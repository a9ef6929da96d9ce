// Shared set-up of the declaration tests: a clean compile state with a device
// read by the device readers, and a program of Dim statements compiled over
// the four passes as the compile driver runs them (the per-pass reset, the
// RAM arrangement after passes 1, 2 and 3, the stop after a pass with
// errors).
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/assign/string_literal_counter.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/driver/compile_defaults.h"
#include "compiler/driver/globals.h"
#include "compiler/driver/install_paths.h"
#include "compiler/driver/program_lines.h"
#include "compiler/driver/reports.h"
#include "compiler/driver/scanner.h"
#include "compiler/driver/statement_head.h"
#include "compiler/driver/statement_markers.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/dim_statement.h"
#include "compiler/symbols/ram_arrangement.h"
#include "compiler/symbols/scalar_vars.h"
#include "compiler/symbols/symbols.h"
#include "compiler/symbols/var_sections.h"

inline const std::string DeclTestProgram = "/home/user/prog.bas";

class DeclTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Create_Global_Lists();
        Reset_Var_Index();
        Reset_Label_Index();
        FileNames.fill({});
        ProgramFileName = DeclTestProgram;
        DeviceName = "24FJ64GA002";
        DeviceFileDir = std::string(OSTRA_SOURCE_DIR) + "/includes/qdi/";
        PassNumber = 1;
        ErrorCount = 0;
        LineHasError = false;
        ExtraErrorCount = 0;
        FileName = DeclTestProgram;
        SourceLineNumber = 0;
        LineIndex = 0;
        LineCount = 0;
        Column = 0;
        CommandWord.clear();
        InProcedure = 0;
        CurrentProcKey.clear();
        CurrentProcSpelling.clear();
        CurrentOperand = TOperand{};
        DeviceInfo = TDeviceInfo{};
        DeclareSettings = TDeclareSettings{};
        DeclareGiven = TDeclareGiven{};
        Clear_Library_Records();
        MarkersActive = false;
        RamUsed = 0;
        YRamVarsPresent = false;
        DmaRamVarsPresent = false;
        DimArrayLength = 0;
    }

    // The per-pass state of the declarations that the pass reset sets.
    static void Reset_Declaration_Pass_State()
    {
        BitVarCounter = 0;
        BitHolderNumber = 1;
        FirstBitPending = 1;
        StringLiteralCounter = 1;
    }

    // Compiles every line whose first word is DIM (GLOBAL DIM too) in the
    // current pass; a line that continues a statement is consumed by it.
    static void Compile_Pass_Lines()
    {
        for (LineIndex = 0; LineIndex < LineCount; ++LineIndex) {
            if (!Read_Program_Line())
                break;
            LineHasError = false;
            Column = 0;
            Read_Word();
            if (ItemText == "GLOBAL")
                Read_Word();
            if (ItemText == "DIM")
                Compile_Dim(InProcedure);
        }
    }

    // The passes as the compile driver runs them; the number of passes run.
    uint32_t Compile(const std::vector<std::string>& lines, const std::string& device = "24FJ64GA002")
    {
        ProgramLines.clear();
        for (size_t n = 0; n < lines.size(); ++n)
            ProgramLines.push_back("[1," + std::to_string(n) + "]" + lines[n]);
        LineCount = static_cast<uint32_t>(ProgramLines.size());
        FileNames[1] = DeclTestProgram;
        DeviceName = device;
        Set_Compile_Defaults();
        PassNumber = 1;
        Reset_Pass_State();
        Reset_Declaration_Pass_State();
        ErrorCount = 0;
        EXPECT_TRUE(Read_Device_Info() && Declare_Register_Vars() && Read_Device_Registers() &&
                    Read_Device_Vectors());
        Apply_Settings();
        for (uint32_t pass = 1; pass <= 4; ++pass) {
            if (pass > 1) {
                PassNumber = pass;
                Reset_Pass_State();
                Reset_Declaration_Pass_State();
                InProcedure = 0;
                if (pass < 4)
                    ErrorCount = 0;
                if (pass == 2)
                    RamUsed = 0;
            }
            Compile_Pass_Lines();
            if (pass < 4) {
                Arrange_Variables();
                if (ErrorCount > 0)
                    return pass;
            }
        }
        return 4;
    }

    // Settings a test gives after the device is read (as Declare would).
    std::function<void()> Apply_Settings = [] {};

    // The section lines that the library writer gets, lower-cased.
    static std::vector<std::string> Section_Lines()
    {
        HeaderLines.clear();
        Write_Var_Sections();
        return HeaderLines;
    }

    static int32_t Address_Of(const std::string& name)
    {
        const int32_t index = Find_Var_Index(name);
        EXPECT_GE(index, 0) << name;
        return Get_Var_Address_At(index);
    }

    static const SymbolTable* Entry(const std::string& name)
    {
        const int32_t index = Find_Var_Index(name);
        return index < 0 ? nullptr : &VariableTable[static_cast<size_t>(index)];
    }

    // The message part of each error line.
    static std::vector<std::string> Error_Messages()
    {
        std::vector<std::string> messages;
        for (const std::string& line : MessageLines) {
            const size_t start = line.find("*** ");
            const size_t end = line.rfind("! ***");
            if (start != std::string::npos && end != std::string::npos && end > start)
                messages.push_back(line.substr(start + 4, end - start - 4));
            else if (start != std::string::npos)
                messages.push_back(line.substr(start));
        }
        return messages;
    }

    static bool Has_Line(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};
