// Shared set-up of the driver text tests: every test starts from a clean
// compile state with one program line loaded into the scanner.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/driver/globals.h"
#include "compiler/driver/program_lines.h"
#include "compiler/driver/reports.h"
#include "compiler/driver/scanner.h"
#include "platform/lines.h"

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

class TextStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Create_Global_Lists();
        PassNumber = 3;
        ErrorCount = 0;
        LineHasError = false;
        WarningsIssued = false;
        WarningsEnabled = true;
        RemindersEnabled = true;
        FileName = "/home/user/prog.bas";
        SourceLineNumber = 0;
        LineIndex = 0;
        LineCount = 0;
        SeparatorCount = 0;
        QuotedStringLength = 0;
        QuotedStringRead = false;
        ItemText.clear();
        ItemOriginalCase.clear();
        Set_Scan_Line("");
    }

    // The message part of the only error line written, or "" when none.
    static std::string Only_Message()
    {
        if (MessageLines.size() != 1)
            return MessageLines.empty() ? "" : "<" + std::to_string(MessageLines.size()) + " lines>";
        const std::string& line = MessageLines[0];
        const size_t start = line.find("*** ");
        const size_t end = line.rfind("! ***");
        if (start == std::string::npos || end == std::string::npos)
            return line;
        return line.substr(start + 4, end - start - 4);
    }
};
