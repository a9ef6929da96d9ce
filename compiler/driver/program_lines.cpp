// Stand-in for the pass loop's line reader until the pass loop is written:
// it loads a line into the scanner but does not yet read the file marker in
// front of it.
#include "compiler/driver/program_lines.h"

#include <string>

#include "compiler/driver/globals.h"
#include "compiler/driver/reports.h"
#include "compiler/driver/scanner.h"
#include "platform/lines.h"

bool Read_Program_Line()
{
    if (LineIndex >= LineCount || LineIndex >= ProgramLines.size())
        return false;
    std::string text = ProgramLines[LineIndex];
    if (text.size() >= 999) {
        ++SourceLineNumber;
        LineLength = 999;
        Report_Error_Pass3_Text(1, "Line longer than 999 characters");
        return false;
    }
    SourceLine = Trim_Text(text.substr(0, text.find('\0')));
    ScanLine = Upper_Ascii(SourceLine);
    LineLength = static_cast<uint32_t>(SourceLine.size());
    return true;
}
