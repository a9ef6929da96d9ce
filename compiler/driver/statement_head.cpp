#include "compiler/driver/statement_head.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "compiler/commands/user_macros.h"

#include <string_view>

#include "compiler/commands/edata_table.h"
#include "compiler/text/globals.h"
#include "compiler/text/keywords.h"
#include "compiler/text/line_list.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/emit/line_writers.h"
#include "compiler/symbols/call_saves.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/variables.h"


namespace {

constexpr std::string_view NoOperandWords[] = {
    "CLS",   "NOP",    "ENDIF", "END",    "ELSE",   "NEXT",  "WEND",  "ENDSELECT", "REPEAT", "SLEEP",
    "CLRWDT", "RETURN", "RETFIE", "RET",  "REM",    "STOP",  "SKPZ",  "SKPNZ",     "SKPC",   "SKPNC",
    "SKPDC", "SKPNDC", "SKIP",  "CLRC",   "SETC",   "CLRZ",  "SETZ",  "CLRDC",     "SETDC",  "CLRW",
    "RESET", "DAW",    "TBLRD", "TBLWT",  "BREAK",  "SBREAK", "CONTINUE",
};

// Characters of a statement word: those of names and numbers, the point
// (MOV.W, labels with points) and "#" (#IFDEF).
bool Is_Head_Word_Char(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return Is_Word_Char(u) || c == '.' || c == '#';
}

// Appends the word characters from Column on to CommandWord (and, when asked,
// the same characters as written to ItemOriginalCase); Column is left on the
// first other character. Characters beyond the longest word are stepped over.
void Read_Head_Word(bool originalCase)
{
    // The word's end is found first (its characters lie in the line: no NUL
    // is a word character); its characters are then appended at once.
    const uint32_t start = Column;
    while (Column < LineLength && Is_Head_Word_Char(Scan_Char_At(Column)))
        ++Column;
    const size_t room = CommandWord.size() < MaxCommandWordLength ? MaxCommandWordLength - CommandWord.size() : 0;
    const size_t end = start + std::min<size_t>(Column - start, room);
    if (end > start)
        CommandWord.append(ScanLine, start, end - start);
    if (originalCase) {
        // As written: a NUL for each character past the written line.
        const size_t known = std::clamp<size_t>(SourceLine.size(), start, end);
        ItemOriginalCase.append(SourceLine, std::min<size_t>(start, SourceLine.size()), known - start);
        ItemOriginalCase.append(end - known, '\0');
    }
}

// Declares a data-table name as a constant of the given value (from pass 2
// on) and adds its spelling to the name table.
void Declare_EData_Name(const std::string& name, const std::string& spelling, uint32_t value)
{
    CurrentOperand.TypeCode = tcIntConst;
    CurrentOperand.BitOrLength = 0;
    CurrentOperand.Address = static_cast<int32_t>(value);
    CurrentOperand.AsmText = std::to_string(value);
    if (PassNumber >= 2)
        Add_Var_Entry(0, 2, maNormal, name, ekConstant, 0, 0, 0);
    Add_Sorted_Line(NameTable, spelling);
}

// A label definition: written (final pass) and declared; inside a procedure
// under the procedure's name.
void Define_Label()
{
    if (CommandWord.empty())
        return;
    if (InProcedure) {
        const std::string key = CurrentProcKey + "_" + CommandWord;
        const std::string spelling = CurrentProcSpelling + "_" + ItemOriginalCase;
        Emit_Label(key);
        LabelEmitted = true;
        Declare_Label(key, spelling, 0, 0, 0, 0);
        Add_Sorted_Line(NameTable, spelling);
        Note_Label_Defined(key);
        return;
    }
    Emit_Raw_Line_Alt(".global " + ItemOriginalCase);
    Emit_Label(ItemOriginalCase);
    LabelEmitted = true;
    Declare_Label(CommandWord, ItemOriginalCase, 0, 0, 0, 0);
    Add_Sorted_Line(NameTable, ItemOriginalCase);
    Note_Label_Defined(CommandWord);
}

} // namespace

bool Is_No_Operand_Word(const std::string& word)
{
    static const std::unordered_set<std::string_view> words(std::begin(NoOperandWords), std::end(NoOperandWords));
    return words.contains(word);
}

// A word such as SKIP, RESET or STOP alone on its line with a colon looks
// like a label, yet is that instruction (the colon only ends the statement).
static void Warn_Instruction_Written_As_Label(uint32_t column)
{
    static constexpr std::string_view BlockWords[] = {"ENDIF", "ELSE", "NEXT", "WEND", "ENDSELECT", "REPEAT", "REM"};
    for (const std::string_view word : BlockWords)
        if (CommandWord == word)
            return;
    if (Scan_Char_At(Column) != ':')
        return;
    for (uint32_t at = 0; at < column; ++at)
        if (Scan_Char_At(at) != ' ' && Scan_Char_At(at) != '\t')
            return;
    uint32_t at = Column + 1;
    while (at < LineLength && (Scan_Char_At(at) == ' ' || Scan_Char_At(at) == '\t'))
        ++at;
    if (at < LineLength && Scan_Char_At(at) != '\'' && Scan_Char_At(at) != ';')
        return;
    Report_Warning(3, wrnOwnText, CommandWord + " is an instruction, not a label: this line compiles into " +
                                      CommandWord + " and no label is made");
}

void Read_Statement_Head(uint32_t column)
{
    Column = column;
    CommandWord.clear();
    ItemText.clear();
    ItemOriginalCase.clear();
    LabelEmitted = false;

    if (Scan_Char_At(Column) == '@') {
        CommandWord = "S_ASM";
        ++Column;
        return;
    }
    Read_Head_Word(true);
    if (Is_No_Operand_Word(CommandWord)) {
        Warn_Instruction_Written_As_Label(column);
        return;
    }
    const char stop = Scan_Char_At(Column);
    Peek_Item();

    if (ItemText == "MACRO" || ItemText == "MACRO-") {
        // A name refused here is reported once; the scan goes back to the
        // word MACRO, so that the dispatcher still takes the definition's
        // lines up to its ENDM.
        const uint32_t afterName = Column;
        if (Is_Reserved_Word(CommandWord)) {
            Report_Error_Pass3_Text(msgProtectedKeyword, CommandWord);
        } else if (!Refuse_Unsafe_Name(3, ItemOriginalCase)) {
            Add_Sorted_Line(NameTable, ItemOriginalCase);
            Register_Macro_Name(CommandWord);
        }
        Column = afterName;
        return;
    }
    if (ItemText == "EDATA") {
        const uint32_t rows = EDataCount;   // where this table's data will begin
        Declare_EData_Name(CommandWord, ItemOriginalCase, rows);
        if (rows > 255) {
            CommandWord += "H";
            Declare_EData_Name(CommandWord, ItemOriginalCase + "H", (rows >> 8) & 0xFFu);
        }
    } else {
        if (stop != ':')
            return;
        if (Is_Reserved_Word(CommandWord)) {
            Report_Error_Pass3_Text(msgProtectedKeyword, CommandWord);
            return;
        }
        const char after = Scan_Char_At(Column + 1);
        if (after == '-' || after == ':' || after == '+')
            ++Column;
        Define_Label();
    }

    if (!CommandWord.empty() && Is_Literal_Start(static_cast<unsigned char>(CommandWord[0]))) {
        Report_Error_Pass3_Text(msgOwnText, "Labels cannot start with a numeric value");
        ++Column;
        return;
    }
    if (Refuse_Unsafe_Name(3, ItemOriginalCase)) {
        ++Column;
        return;
    }
    CommandWord.clear();
    ++Column;
    Next_Char();
    const char first = Scan_Char_At(Column);
    if (first == '\'' || first == ';') {
        CommandWord = "REM";
        return;
    }
    // An "@" line after a label.
    if (first == '@') {
        CommandWord = "S_ASM";
        ++Column;
        return;
    }
    Read_Head_Word(false);
    if (CommandWord.empty())
        StatementDone = true;
}
