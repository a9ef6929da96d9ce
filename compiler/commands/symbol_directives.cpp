#include "compiler/commands/symbol_directives.h"

#include <string_view>
#include <vector>

#include "compiler/commands/macro_names.h"
#include "compiler/commands/macro_table.h"
#include "compiler/commands/user_macros.h"
#include "compiler/emit/line_writers.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/program_lines.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "platform/console.h"
#include "platform/files.h"

int32_t IfSymDepth = 0;
int32_t MacroIfLabelCounter = 0;

namespace {

// ---- Directives passed on ---------------------------------------------------

struct TPassedDirective {
    std::string_view Word;
    std::string_view Function;   // the directive's own name
    std::string_view Written;    // the line, followed by the rest of the statement when ReadsRest
    bool ReadsRest;
    bool Writes;
};

constexpr TPassedDirective PassedDirectives[] = {
    {"#IFDEF", "Compile_Ifdef_Directive", ".ifdef ", true, true},
    {"#IFNDEF", "Compile_Ifndef_Directive", ".ifndef ", true, true},
    {"#IF", "Compile_If_Directive", ".if ", true, true},
    {"#ELSEIF", "Compile_ElseIf_Directive", ".elseif ", true, true},
    {"#ELSE", "Compile_Else_Directive", ".else", false, true},
    {"#ENDIF", "Compile_EndIf_Directive", ".endif", false, true},
    {"#DEFINE", "Compile_Define_Directive", ".set ", true, true},
    {"#UNDEFINE", "Compile_Undefine_Directive", "", true, false},
    {"#INCLUDE", "Compile_Include_Directive", " #Include ", true, true},
};

// ---- Compiler-decided blocks ------------------------------------------------

// Reads the names of an #IFSYM, #IFNSYM or #IFMACRO statement; false (with
// the report) for a missing name or, with macros, an unknown macro.
bool Read_Block_Names(std::vector<std::string>& names, const char* missingText, bool macros)
{
    // The names are counted from this statement's first one.
    SeparatorCount = 0;
    while (true) {
        Read_Item();
        if (ItemText.empty()) {
            Report_Error_Pass3_Text(msgOwnText, missingText);
            return false;
        }
        if (macros && !Is_Macro_Name(0, ItemText)) {
            Report_Error_Pass3_Text(msgOwnText, "No such Macro found " + ItemText);
            return false;
        }
        names.push_back(ItemText);
        if (!Next_Index_Item() || Column >= LineLength)
            return true;
    }
}

void Move_Gauge()
{
    if (LineIndex % 40 == 0) {
        Progress_Set_Position(LineIndex);
        Process_Messages();
    }
}

// Reports an unterminated block against the line that opened it.
void Report_Open_Block(uint32_t startLineNumber, const std::string& startFile, const char* text)
{
    const uint32_t saved = SourceLineNumber;
    const std::string savedFile = FileName;
    SourceLineNumber = startLineNumber;
    FileName = startFile;
    Report_Error_Pass3_Text(msgOwnText, text);
    SourceLineNumber = saved;
    FileName = savedFile;
}

// The first word of the loaded line, read from its first column.
std::string First_Word()
{
    Column = 0;
    Read_Item();
    return ItemText;
}

// Stops the statement loop on the line that closed the skipped block.
void Stop_On_Closing_Line()
{
    CommandWord.clear();
    Column = LineLength;
}

// #IFSYM (compileWhenFound) and #IFNSYM. The depth is raised for the
// statement and lowered again on every exit that skips nothing, so that a
// refused statement cannot leave it raised for a later block.
void Compile_Symbol_Block(bool compileWhenFound, const char* openText)
{
    ++IfSymDepth;
    const uint32_t startLine = SourceLineNumber;
    const std::string startFile = FileName;
    std::vector<std::string> names;
    if (!Read_Block_Names(names, "Symbol's name is missing", false) || Check_Statement_Rest()) {
        --IfSymDepth;
        return;
    }
    bool found = false;
    for (const std::string& name : names)
        found = found || Is_Var_Name(name);
    if (found == compileWhenFound) {
        --IfSymDepth;
        return;
    }
    for (++LineIndex; LineIndex < LineCount; ++LineIndex) {
        if (Read_Program_Line()) {
            const std::string word = First_Word();
            if (word == "#IFSYM" || word == "#IFNSYM") {
                ++IfSymDepth;
            } else if (word == "#ENDIFSYM" && --IfSymDepth <= 0) {
                Stop_On_Closing_Line();
                return;
            }
        }
        Move_Gauge();
    }
    Stop_On_Closing_Line();
    if (IfSymDepth != 0)
        Report_Open_Block(startLine, startFile, openText);
}

} // namespace

int32_t AsmIfDepth = 0;

bool Compile_Passed_Directive(const std::string& word)
{
    for (const TPassedDirective& directive : PassedDirectives) {
        if (directive.Word != word)
            continue;
        if (word == "#IF" || word == "#IFDEF" || word == "#IFNDEF")
            ++AsmIfDepth;
        else if (word == "#ENDIF" && AsmIfDepth > 0)
            --AsmIfDepth;
        std::string line(directive.Written);
        if (directive.ReadsRest) {
            Read_Rest_Of_Statement();
            if (ItemText.empty()) {
                Report_Error_Pass3(msgItemMissing);
                return true;
            }
            line += ItemText;
        }
        if (directive.Writes)
            Emit_Raw_Line_Alt(line);
        return true;
    }
    return false;
}

void Compile_Error_Directive()
{
    if (Next_Char() != '"') {
        Report_Error_Pass3_Text(msgOwnText, "Missing quotes from error directive");
        return;
    }
    ++Column;
    std::string text;
    while (Column < LineLength && Source_Char_At(Column) != '"')
        text += Source_Char_At(Column++);
    ++Column;
    if (Column > LineLength)
        Column = LineLength;
    // Outside the assembler's conditional blocks (and macro bodies) the
    // compile stops here with the text; inside one the assembler decides,
    // and its message names the program's line.
    if (AsmIfDepth == 0 && InMacroDefinition == 0) {
        Report_Error_Pass3_Text(msgOwnText, text);
        return;
    }
    Emit_Raw_Line_Alt("    .Error \"(In Asm) " + text + " (#Error at line " + std::to_string(SourceLineNumber + 1) + " of " +
                      Extract_File_Name(FileName) + ")\"");
}

void Compile_IfSym() { Compile_Symbol_Block(true, "#IfSym without #EndIfSym"); }

void Compile_IfNSym() { Compile_Symbol_Block(false, "#IfnSym without #EndIfSym"); }

void Compile_EndIfSym() {}

void Compile_IfMacro()
{
    const uint32_t startLine = SourceLineNumber;
    const std::string startFile = FileName;
    const bool jumpFree = Next_Char() == '-';
    if (jumpFree)
        ++Column;
    std::vector<std::string> names;
    if (!Read_Block_Names(names, "Macro's name is missing", true) || Check_Statement_Rest())
        return;
    bool used = false;
    for (size_t slot = 0; slot < MacroTable.size() && !MacroTable[slot].empty(); ++slot)
        for (const std::string& name : names)
            used = used || (MacroTable[slot] == name && MacroUsed[slot] == 1);
    if (used) {
        if (!jumpFree)
            Emit_Goto("_lblm__" + std::to_string(MacroIfLabelCounter));
        return;
    }
    for (; LineIndex < LineCount; ++LineIndex) {
        if (Read_Program_Line()) {
            const std::string word = First_Word();
            if (word == "#ENDIFMACRO" || word == "#ENDIFMACRO-") {
                Stop_On_Closing_Line();
                return;
            }
        }
        Move_Gauge();
    }
    Stop_On_Closing_Line();
    Report_Open_Block(startLine, startFile, "#IfMacro without #EndIfMacro");
}

void Compile_EndIfMacro()
{
    if (Next_Char() == '-')
        return;
    Emit_Label("_lblm__" + std::to_string(MacroIfLabelCounter));
    ++MacroIfLabelCounter;
}
