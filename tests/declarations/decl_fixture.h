// Shared set-up of the declaration tests: a clean compile state with a device
// read by the device readers, and a program of Dim statements compiled over
// the four passes as the compile driver runs them (the per-pass reset, the
// RAM arrangement after passes 1, 2 and 3, the stop after a pass with
// errors; see tests/support/compile_state.h).
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "compiler/assign/string_literal_counter.h"
#include "compiler/symbols/scalar_vars.h"
#include "compiler/symbols/var_sections.h"
#include "tests/support/compile_state.h"

class DeclTest : public CompileStateTest {
protected:
    void SetUp() override
    {
        Reset_Compile_State(1);
        MarkersActive = false;
    }

    // Compiles every line whose first word is DIM (GLOBAL DIM too) in the
    // current pass; a line that continues a statement is consumed by it.
    static bool Compile_Pass_Lines()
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
        return true;
    }

    // The passes as the compile driver runs them, every DIM statement
    // compiled and the variables arranged; the number of passes run.
    uint32_t Compile(const std::vector<std::string>& lines, const std::string& device = "24FJ64GA002")
    {
        ProgramLines.clear();
        for (size_t n = 0; n < lines.size(); ++n)
            ProgramLines.push_back("[1," + std::to_string(n) + "]" + lines[n]);
        LineCount = static_cast<uint32_t>(ProgramLines.size());
        FileNames[1] = TestProgram;
        DeviceName = device;
        return Run_Passes({.Walk = Compile_Pass_Lines, .Arrange = true, .Settings = Apply_Settings});
    }

    // Compiles the lines from a clean state, as Compile does, where the only
    // message must be `message` (none for ""); the number of passes run.
    uint32_t Compile_Expecting(const std::vector<std::string>& lines, const std::string& message)
    {
        SetUp();
        const uint32_t passes = Compile(lines);
        if (message.empty())
            EXPECT_TRUE(MessageLines.empty());
        else
            EXPECT_EQ(Messages(), std::vector<std::string>{message});
        return passes;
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

    static bool Has_Line(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};
