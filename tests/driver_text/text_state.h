// Shared set-up of the driver text tests: every test starts from a clean
// compile state with one program line loaded into the scanner.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/text/globals.h"
#include "compiler/text/program_lines.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "platform/lines.h"
#include "tests/support/compile_state.h"

inline void Set_Scan_Line(const std::string& text, uint32_t column = 0)
{
    SourceLine = text;
    ScanLine = Upper_Ascii(text);
    LineLength = static_cast<uint32_t>(text.size());
    Column = column;
}

// Loads a small program and reads its first line.
inline void Set_Program(const std::vector<std::string>& lines)
{
    ProgramLines = lines;
    LineCount = static_cast<uint32_t>(lines.size());
    LineIndex = 0;
    Read_Program_Line();
    Column = 0;
}

// Every test starts in pass 3 of an empty program, on an empty line.
class TextStateTest : public CompileStateTest {
protected:
    void SetUp() override { Reset_Compile_State(3); }

    // The message part of the only error line written, or "" when none.
    static std::string Only_Message()
    {
        if (MessageLines.size() != 1)
            return MessageLines.empty() ? "" : "<" + std::to_string(MessageLines.size()) + " lines>";
        return Message_Part(MessageLines[0]);
    }
};
