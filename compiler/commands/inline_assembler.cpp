/*
 * Handles the statements that pass text or directives to the assembler almost unchanged: single
 * assembler lines, whole blocks, jumps, local names and origins. Assembler text is put between the
 * markers ;[S_ASM] and ;[E_ASM]. A block reads program lines itself and moves LineIndex along,
 * while the other statements work on the current line through Column and ItemText. Internal labels
 * are numbered from the shared LabelCounter.
 */
#include "compiler/commands/inline_assembler.h"

#include <string>

#include "compiler/control/condition_scanner.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/symbols/labels.h"
#include "compiler/text/globals.h"
#include "compiler/text/program_lines.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

// True from the start word of a block until its end word has been read.
bool InAsmBlock = false;
std::string LastInternalLabel;

namespace {

bool Is_Asm_Start(const std::string& word) { return word == "ASM" || word == "ASM-"; }
bool Is_Asm_End(const std::string& word) { return word == "ENDASM" || word == "ENDASM-"; }

// A target that the assembler takes after "goto" as it stands: a name or a
// number. A sum such as "Lbl+4" it refuses there ("PC Relative expression
// is not a valid GOTO target").
bool Is_Plain_Goto_Target(const std::string& text)
{
    // Blanks and tabs pass, and so does an empty text, which is why Compile_Goto refuses a blank
    // target before asking.
    for (const char c : text) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!word && c != ' ' && c != '\t')
            return false;
    }
    return true;
}

} // namespace

// Only the assembler text is written: whatever the line holds before the "@"
// (a label already placed, statements already compiled) becomes blanks, so
// that the assembler never sees BASIC text.
void Compile_Asm_Line()
{
    std::string text = LineTail;
    const size_t lineStart = SourceLine.empty() ? 0 : LineTail.find(SourceLine);
    // Column counts from 1 here. In "Lbl: @nop" the "@" has index 5, and Column 6 gives that
    // index. If the character found there is no "@", the first one in the text is used.
    size_t at = lineStart == std::string::npos || Column == 0 ? std::string::npos : lineStart + Column - 1;
    if (at >= text.size() || text[at] != '@')
        at = text.find('@');
    if (at != std::string::npos)
        text.replace(0, at + 1, at + 1, ' ');
    Emit_Raw_Line_Alt(";[S_ASM]");
    Emit_Asm_Text_Line(text);
    Emit_Raw_Line_Alt(";[E_ASM]");
}

// On return LineIndex stands on the last line handled. For a block on indexes 10 to 12 the loop
// leaves it at 13 and the step back makes it 12.
void Compile_Asm_Block(uint32_t startLineNumber)
{
    const std::string startFile = FileName;
    std::string word;
    do {
        // The word is cleared for each line because an empty or unread line sets none, and the
        // loop condition tests it.
        word.clear();
        if (Read_Program_Line() && LineLength > 0) {
            Column = 0;
            Read_Item();
            word = ItemText;
            if (Is_Asm_Start(word)) {
                Emit_Raw_Line_Alt(";[S_ASM]");
                InAsmBlock = true;
            } else if (Is_Asm_End(word)) {
                Emit_Raw_Line_Alt(";[E_ASM]");
                InAsmBlock = false;
            } else {
                Emit_Asm_Text_Line(LineTail);
            }
        }
        ++LineIndex;
    } while (LineIndex < LineCount && !Is_Asm_End(word));
    if (!Is_Asm_End(word)) {
        // The message belongs to the line and file where the block began, so both are switched for
        // the report and then put back.
        const uint32_t saved = SourceLineNumber;
        const std::string savedFile = FileName;
        SourceLineNumber = startLineNumber;
        FileName = startFile;
        Report_Error_Pass3_Text(msgOwnText, "Asm without EndAsm");
        SourceLineNumber = saved;
        FileName = savedFile;
        Column = LineLength;
    }
    --LineIndex;
    if (Column > LineLength)
        Column = LineLength;
}

void Compile_Goto()
{
    Emit_Statement_Marker();
    if (Next_Char() == '(') {
        ++Column;
        ItemText.clear();
        while (Column < LineLength) {
            const char c = Scan_Char_At(Column);
            ItemText += c;
            ++Column;
            if (c == ')' || Is_Statement_End(static_cast<unsigned char>(c)))
                break;
        }
        // The last character collected is the one that ended the loop: "Lbl)" becomes "Lbl". The
        // step back of Column then leaves the scanner on that character.
        if (!ItemText.empty())
            ItemText.pop_back();
        --Column;
        if (ItemText.find_first_not_of(" \t") == std::string::npos) {
            Report_Error_Pass3_Text(msgMissing, "Label name missing from Goto");
            return;
        }
        // A target in parentheses goes to the assembler as written, without the label check and
        // name lookup that the plain form gets below.
        if (Is_Plain_Goto_Target(ItemText)) {
            Emit_Goto_Instruction(ItemText);
            return;
        }
        // Any other target goes to the goto through a symbol of its own.
        const std::string target = ItemText;
        const std::string symbol = New_Label_Name();
        // For "(Lbl+4)" the new symbol is set to Lbl+4 and the jump names the symbol, which is a
        // form the assembler accepts.
        Emit_Raw_Line(".set " + symbol + "," + target);
        Emit_Goto_Instruction(symbol);
        return;
    }
    Read_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3_Text(msgMissing, "Label name missing from Goto");
        return;
    }
    Check_Label_Reference(1, ItemText);
    Emit_Goto(Resolve_Label_Name(ItemText));
}

void Compile_Local()
{
    Read_Rest_Of_Statement();
    if (ItemText.empty()) {
        Report_Error_Pass3(msgItemMissing);
        return;
    }
    Emit_Raw_Line_Alt(" Local " + ItemText);
}

void Compile_Org()
{
    const auto value = static_cast<uint32_t>(Evaluate_Constant_Expression());
    // The scan position goes back by one so that the check of the statement's rest sees that
    // character again; the test keeps Column from passing below 0.
    if (Column > 0)
        --Column;
    Emit_Instruction(".org " + std::to_string(value));
    Check_Statement_Rest();
}

void Make_Internal_Label()
{
    // The counter is raised before use, so a counter of 7 gives "_lbl__8". The name stays in
    // LastInternalLabel until the next call replaces it.
    ++LabelCounter;
    LastInternalLabel = "_lbl__" + std::to_string(LabelCounter);
    Emit_Label_Here(LastInternalLabel);
}
