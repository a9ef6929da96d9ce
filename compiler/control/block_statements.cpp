#include "compiler/control/block_statements.h"

#include <string_view>

#include "compiler/compare/signed_compare_forms.h"

#include "compiler/control/condition_grammar.h"
#include "compiler/control/condition_scanner.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/driver/pass_loop.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/expressions/operation_interface.h"
#include "compiler/optimiser/asm_line_scanner.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

constexpr int SingleLineRounds = 10000;

// The head's line and file, kept by each block for the reports made after
// its body.
using THead = TBlockHead;

void Reset_Operands()
{
    ConditionOperandText[0] = ConditionOperandText[1] = ConditionOperandText[2] = " ";
    ConditionOperandSlot = 1;
    ConstantMinus = {};
    ComparisonCount = 0;
    OperandTermCount = 0;
    ConditionNotFlag = 0;
}

void Reset_Comparison()
{
    SignedComparison = 0;
    SignedOperationFlag = 0;
    UnsignedTemporaries.clear();
    Forget_Operand_Signs();
    Reset_Operands();
}

// The condition reset of every block head, the head's line and file
// recorded, its marker written and the scanner started after the word.
THead Start_Block(int lineNumber, const std::string& fileName)
{
    ConditionToken.clear();
    ConditionPrevToken.clear();
    ConditionChar = 0;
    Reset_Comparison();
    OperandSignChar = ' ';
    CurrentOperand.TypeCode = 0;
    JumpIfTrueFlag = 0;
    SavedTempDepth = static_cast<uint8_t>(VarStackDepth);
    const THead head{static_cast<uint32_t>(lineNumber), fileName};
    head.Restore();
    Emit_Statement_Marker();
    ConditionSavedPos = static_cast<int32_t>(Column);
    Next_Condition_Char();
    Skip_Condition_Blanks();
    return head;
}

void Read_First_Token()
{
    ConditionSavedPos = static_cast<int32_t>(Column) - 1;
    Read_Condition_Token();
}

// The condition from the token in ConditionToken: its comparisons jump to
// the label when it fails (jumpIfTrue 0) or holds; a truth value in W0 gets
// the final branch.
void Compile_Block_Condition(const std::string& label, uint8_t jumpIfTrue)
{
    const TRegisterGuardStatement guard;
    JumpIfTrueFlag = jumpIfTrue;
    SavedTempDepth = static_cast<uint8_t>(VarStackDepth);
    Parse_Condition(label);
    VarStackDepth = SavedTempDepth;
    if (ComparisonCount > 1 || ConditionNotFlag == 1) {
        if ((jumpIfTrue == 0) != (ConditionNotFlag == 1))
            Emit_Branch_Zero(label);
        else
            Emit_Branch_Not_Zero(label);
    }
    JumpIfTrueFlag = 0;
}

// Nothing but blanks or a comment after the scanner's look-ahead.
bool Line_Rest_Empty()
{
    Skip_Condition_Blanks();
    return ConditionChar == 0 || ConditionChar == '\'' || ConditionChar == ';';
}

// The statement scanner back on the condition scanner's look-ahead.
void Statement_Scan_At_Look_Ahead()
{
    if (Column > 0) --Column;
}

// The statements of the rest of the line, a leading colon passed over.
void Compile_Rest_Of_Line(const std::string& breakTarget, const std::string& continueTarget)
{
    if (Next_Char() == ':') {
        ++Column;
        Next_Char();
    }
    ++InlineBodyDepth;
    if (Column < LineLength) Compile_Line_Statements(breakTarget, continueTarget);
    --InlineBodyDepth;
}

// The body's lines from the next line to a block-end word.
void Compile_Body_Lines(const std::string& breakTarget, const std::string& continueTarget)
{
    ++LineIndex;
    Compile_Lines(breakTarget, continueTarget);
}

// After a body: the word it stopped at becomes the condition scanner's
// token, with the scanner just after it. The block takes the word, so the
// statement loop's note of a misplaced one no longer holds.
void Take_Stop_Word(const THead& head)
{
    MisplacedBlockEnd = false;
    head.Restore();
    ConditionToken = CommandWord;
    ConditionSavedPos = static_cast<int32_t>(Column);
    ConditionChar = 0;
    Next_Condition_Char();
}

// A colon after a closing word: the statements after it would not be
// compiled.
void Check_Nothing_After(const char* message)
{
    Skip_Condition_Blanks();
    if (ConditionChar != 0 && ConditionChar != '\'' && ConditionChar != ';') Report_Error_Pass3_Text(msgOwnText, message);
}

void End_Block()
{
    CommandWord.clear();
    Column = LineLength;
}

// ---- A refused condition ------------------------------------------------------
//
// An error in a head's condition ends the scan of its line (one message a
// line), so the scanner no longer tells what followed the condition there:
// the rest of the line looks empty. The line as written tells it: the text
// after the word THEN (If, ElseIf) or the colon (While) that ends the
// condition. The statements there are not compiled; a block of the
// single-line form is closed at once, and one of the multi-line form goes
// on with the lines of its body as before.

// The word THEN stands on the line after the condition's start.
bool Then_Written(uint32_t conditionStart) { return Find_Unquoted(conditionStart, "THEN") < LineLength; }

// True when statements follow the THEN of a refused If or ElseIf condition
// on its line (the single-line form); the column after THEN in thenEnd.
bool Statements_After_Then(uint32_t conditionStart, uint32_t& thenEnd)
{
    const uint32_t then = Find_Unquoted(conditionStart, "THEN");
    thenEnd = then >= LineLength ? LineLength : then + 4;
    return !Text_Rest_Empty(thenEnd);
}

// The test behind Until or Loop Until/While: "Goto top" when none follows.
// The body's signed arithmetic leaves its sign in the comparison state: the
// test starts from an unsigned comparison, as an ElseIf does.
void Compile_Closing_Test(const std::string& top, uint8_t jumpIfTrue)
{
    Reset_Comparison();
    if (ConditionToken.empty()) {
        Emit_Goto_Label(top);
        return;
    }
    Compile_Block_Condition(top, jumpIfTrue);
}

// Repeat and Do: top, exit and continue labels, the body, the closing word.
struct TLoopLabels {
    std::string Top, Exit, Continue;
    bool Closed = false;   // the body ended at the closing word
    bool MultiLine = false;
};

// What follows the closing test of Repeat or Do on its line: after a colon,
// in the multi-line forms, statements of the enclosing level, which the
// statement loop compiles from the colon on; anything else is refused.
void End_Closing_Line(const TLoopLabels& labels)
{
    const bool comment = ConditionToken == "'" || ConditionToken == ";";
    if (ConditionToken == ":" && labels.MultiLine && !LineHasError && Column >= 2) {
        CommandWord.clear();
        Column -= 2;
        return;
    }
    if (!ConditionToken.empty() && !comment) Report_Error_Pass3(msgSyntaxError);
    End_Block();
}

TLoopLabels Compile_Bottom_Tested_Body(const THead& head, const char* closingWord)
{
    TLoopLabels labels;
    labels.Top = New_Label_Name();
    labels.Exit = New_Label_Name();
    labels.Continue = New_Label_Name();
    Emit_Label_If_Named(labels.Top);
    const bool multiLine = Line_Rest_Empty();
    labels.MultiLine = multiLine;
    if (multiLine) {
        Compile_Body_Lines(labels.Exit, labels.Continue);
    } else {
        Statement_Scan_At_Look_Ahead();
        Compile_Rest_Of_Line(labels.Exit, labels.Continue);
    }
    Take_Stop_Word(head);
    labels.Closed = ConditionToken == closingWord;
    Expect_Block_End(closingWord);
    Emit_Label_If_Named(labels.Continue);
    if (multiLine) Emit_Statement_Marker();
    return labels;
}

// ---- If -------------------------------------------------------------------

struct TIfState {
    std::string End, Next;
    bool ElseIfSeen = false;
    bool ElseSeen = false;
};

// Then Bra label, Then Break and Then Continue: the condition jumps to the
// target when it holds, and the statement is complete. False when the line
// is no jump form.
bool Compile_If_Jump(const std::string& breakTarget, const std::string& continueTarget)
{
    const int32_t then = Find_Word_In_Line("THEN", ScanLine);
    if (then <= 0 || Find_Word_In_Line("AND", ScanLine) > 0 || Find_Word_In_Line("OR", ScanLine) > 0 ||
        Find_Word_In_Line("XOR", ScanLine) > 0)
        return false;
    const uint32_t saved = Column;
    Column = static_cast<uint32_t>(then - 1 + 4);
    Read_Word();
    const std::string word = ItemText;
    std::string target;
    const char* colonMessage = nullptr;
    if (word == "BRA") {
        Read_Word();
        const std::string label = ItemText;
        Check_Label_Exists(1, label, ItemOriginalCase);
        target = Resolve_Label_Name(label);
        colonMessage = "The Label name terminated the line. No more commands are allowed to follow it";
    } else if (word == "BREAK") {
        target = breakTarget;
        colonMessage = "Break terminated the line. No more commands are allowed to follow it";
    } else if (word == "CONTINUE") {
        target = continueTarget;
        colonMessage = "Continue terminated the line. No more commands are allowed to follow it";
    } else {
        Column = saved;
        return false;
    }
    if (Next_Char() == ':') {
        Report_Error_Pass3_Text(msgOwnText, colonMessage);
        return true;
    }
    if (Check_Statement_Rest()) return true;
    if (target.empty()) {
        Report_Error_Pass3_Text(msgMisplacedCommand, word);
        return true;
    }
    Column = saved;
    Compile_Block_Condition(target, 1);
    return true;
}

// What an ElseIf leaves to its If.
enum class TElseIf : uint8_t {
    Opened,    // its condition compiled: its part follows
    Refused,   // reported: the lines after it are its part, the rest of its line is not compiled
    Closed,    // the If ends here
};

// ElseIf: the previous part closed, the next condition compiled to a new
// next label. In a multi-line If (`marker`) a refused ElseIf keeps the If
// open, unless its EndIf stands among the statements left on its line; in
// a single-line If a refusal closes it.
TElseIf Compile_Else_If(TIfState& s, bool marker, const char* thenMessage)
{
    const TElseIf refused = marker ? TElseIf::Refused : TElseIf::Closed;
    if (s.ElseSeen) {
        Report_Error_Pass3_Text(msgMisplacedCommand, "ELSEIF");
        return TElseIf::Closed;
    }
    s.ElseIfSeen = true;
    Reset_Comparison();
    VarStackDepth = SavedTempDepth;
    const std::string label = New_Label_Name();
    Emit_Goto_Label(s.End);
    if (marker) Emit_Statement_Marker();
    Emit_Label_If_Named(s.Next);
    s.Next = label;
    const uint32_t conditionStart = Column > 0 ? Column - 1 : 0;
    Skip_Condition_Blanks();
    Read_First_Token();
    if (ConditionToken.empty()) {
        Report_Error_Pass3(msgSyntaxError);
        return refused;
    }
    Compile_Block_Condition(s.Next, 0);
    if (LineHasError) {
        uint32_t thenEnd = 0;
        if (Then_Written(conditionStart) && Statements_After_Then(conditionStart, thenEnd) &&
            Find_Unquoted(thenEnd, "ENDIF") < LineLength)
            return TElseIf::Closed;
        return refused;
    }
    if (ConditionToken != "THEN") {
        Report_Error_Pass3_Text(msgOwnText, thenMessage);
        return refused;
    }
    return TElseIf::Opened;
}

// Else: the part before jumps over the Else part to the else-end label,
// which takes the place of the next label.
bool Compile_Else(TIfState& s)
{
    if (s.ElseSeen) {
        Report_Error_Pass3_Text(msgMisplacedCommand, "ELSE");
        return false;
    }
    s.ElseSeen = true;
    const std::string elseEnd = New_Label_Name();
    Emit_Goto_Label(elseEnd);
    Emit_Label_If_Named(s.Next);
    s.Next = elseEnd;
    return true;
}

void Close_If(const TIfState& s)
{
    Emit_Statement_Marker();
    Emit_Label_If_Named(s.Next);
    if (s.ElseIfSeen) Emit_Label_If_Named(s.End);
}

bool Is_If_Word(const std::string& word) { return word == "ELSE" || word == "ELSEIF" || word == "ENDIF"; }

void Compile_Multi_Line_If(TIfState& s, const THead& head, const std::string& breakTarget,
                           const std::string& continueTarget)
{
    Compile_Body_Lines(breakTarget, continueTarget);
    while (true) {
        Take_Stop_Word(head);
        const std::string word = ConditionToken;
        if (LineIndex >= LineCount || !Is_If_Word(word)) {
            // The program ended, or a closing word of an enclosing block
            // came first: that block takes it.
            Report_Condition_Error("If without corresponding EndIf", head.File, head.Line);
            Column = LineLength;
            return;
        }
        if (word == "ENDIF") break;
        if (s.ElseSeen) {
            // A part after the Else part: reported, its lines compiled,
            // the If goes on to its EndIf.
            Report_Error_Pass3_Text(msgMisplacedCommand, word);
            Compile_Body_Lines(breakTarget, continueTarget);
            continue;
        }
        if (word == "ELSEIF") {
            const TElseIf part = Compile_Else_If(s, true, "Then directive missing from ElseIf command");
            if (part == TElseIf::Closed) break;
            // A refused ElseIf compiles nothing more of its line.
            if (part == TElseIf::Refused || Line_Rest_Empty()) {
                Compile_Body_Lines(breakTarget, continueTarget);
            } else {
                Statement_Scan_At_Look_Ahead();
                Compile_Rest_Of_Line(breakTarget, continueTarget);
                if (!Is_Block_End_Word(CommandWord)) Compile_Body_Lines(breakTarget, continueTarget);
            }
            continue;
        }
        if (!Compile_Else(s)) break;
        Statement_Scan_At_Look_Ahead();
        if (Next_Char() == ':') ++Column;
        if (Next_Char() != 0 && Column < LineLength) {
            Emit_Statement_Marker();
            Compile_Line_Statements(breakTarget, continueTarget);
            if (!Is_Block_End_Word(CommandWord)) Compile_Body_Lines(breakTarget, continueTarget);
        } else {
            ++LineIndex;
            Emit_Statement_Marker();
            Compile_Lines(breakTarget, continueTarget);
        }
    }
    if (ConditionToken == "ENDIF")
        Check_Nothing_After("EndIf terminated the Line. No commands are allowed to follow it on the same line");
    Close_If(s);
    End_Block();
}

void Compile_Single_Line_If(TIfState& s, const THead& head, const std::string& breakTarget,
                            const std::string& continueTarget)
{
    Statement_Scan_At_Look_Ahead();
    if (Next_Char() == ':') {
        Report_Error_Pass3_Text(msgOwnText, "Command or Assignment required after Then directive");
        End_Block();
        return;
    }
    Peek_Item();
    if (!ItemText.empty() && Check_Label_Reference(0, ItemText)) {
        Read_Item();
        const std::string label = Resolve_Label_Name(ItemText);
        if (Check_Statement_Rest()) {
            End_Block();
            return;
        }
        Emit_Goto(label);
    }
    std::string stop;
    for (int round = 0; round < SingleLineRounds && Column < LineLength; ++round) {
        ++InlineBodyDepth;
        Compile_Line_Statements(breakTarget, continueTarget);
        --InlineBodyDepth;
        stop = CommandWord;
        if (!Is_If_Word(stop)) break;
        Take_Stop_Word(head);
        if (stop == "ENDIF") {
            Check_Nothing_After("EndIf terminated the Line. No commands are allowed to follow it on the same line");
            break;
        }
        if (stop == "ELSEIF") {
            if (Compile_Else_If(s, false, "Then directive missing from single line ElseIf command") != TElseIf::Opened)
                break;
        } else {
            Skip_Condition_Blanks();
            if (ConditionChar != ':') {
                Report_Error_Pass3_Text(msgOwnText, "Colon missing from after Else directive");
                break;
            }
            Next_Condition_Char();
            if (!Compile_Else(s)) break;
        }
        Statement_Scan_At_Look_Ahead();
        Next_Char();
    }
    Close_If(s);
    // A closing word of an enclosing single-line block stays for it.
    if (Is_If_Word(stop) || !Is_Block_End_Word(stop)) CommandWord.clear();
    Column = LineLength;
}

}  // namespace

void Compile_If(int lineNumber, const std::string& fileName, const std::string& breakTarget,
                const std::string& continueTarget)
{
    const uint32_t conditionStart = Column;
    const THead head = Start_Block(lineNumber, fileName);
    TIfState s;
    s.End = New_Label_Name();
    s.Next = New_Label_Name();
    Read_First_Token();
    if (ConditionToken.empty()) {
        Report_Condition_Error("General Syntax Error", head.File, head.Line);
        End_Block();
        return;
    }
    if (Compile_If_Jump(breakTarget, continueTarget)) {
        End_Block();
        return;
    }
    Compile_Block_Condition(s.Next, 0);
    uint32_t thenEnd = 0;
    if (LineHasError && Then_Written(conditionStart)) {
        // A refused condition: the form is the one written on the line. The
        // multi-line form keeps its block open, so that its ElseIf, Else and
        // EndIf lines still find it.
        if (Statements_After_Then(conditionStart, thenEnd)) {
            Close_If(s);
            End_Block();
        } else {
            Compile_Multi_Line_If(s, head, breakTarget, continueTarget);
        }
        return;
    }
    if (ConditionToken != "THEN") {
        Report_Error_Pass3_Text(msgOwnText, "Then directive missing from If command");
        End_Block();
        return;
    }
    if (Line_Rest_Empty())
        Compile_Multi_Line_If(s, head, breakTarget, continueTarget);
    else
        Compile_Single_Line_If(s, head, breakTarget, continueTarget);
}

void Compile_While(int lineNumber, const std::string& fileName)
{
    const uint32_t conditionStart = Column;
    const THead head = Start_Block(lineNumber, fileName);
    const std::string top = New_Label_Name();
    const std::string exit = New_Label_Name();
    Emit_Label_If_Named(top);
    Read_First_Token();
    const bool comment = ConditionToken == "'" || ConditionToken == ";";
    if (!ConditionToken.empty() && !comment && ConditionToken != ":") Compile_Block_Condition(exit, 0);
    // A refused condition: a colon after it on the line makes the single
    // line form, closed at once.
    bool refused = LineHasError;
    bool multiLine = refused ? Find_Unquoted(conditionStart, ":") >= LineLength : ConditionToken.empty() || comment;
    if (!multiLine && !refused && ConditionToken != ":") {
        // Statements after the condition without a colon: refused, and the
        // lines after it are the body unless its Wend stands on its line.
        Report_Error_Pass3_Text(msgOwnText, "Colon Required between commands");
        refused = true;
        multiLine = Find_Unquoted(conditionStart, "WEND") >= LineLength;
    }
    if (multiLine) {
        Compile_Body_Lines(exit, top);
        Take_Stop_Word(head);
        Expect_Block_End("WEND");
        Emit_Statement_Marker();
        if (ConditionToken == ":")
            Report_Error_Pass3_Text(msgOwnText, "Wend terminated the line. No commands are allowed after it on the same line");
    } else if (!refused) {
        Statement_Scan_At_Look_Ahead();
        Compile_Rest_Of_Line(exit, top);
        Take_Stop_Word(head);
        Expect_Block_End("WEND");
        if (ConditionToken == ":")
            Report_Error_Pass3_Text(msgOwnText, "Wend terminated the line. No commands are allowed after it on the same line");
    }
    Emit_Goto_Label(top);
    Emit_Label_If_Named(exit);
    End_Block();
}

void Compile_Repeat(int lineNumber, const std::string& fileName)
{
    const THead head = Start_Block(lineNumber, fileName);
    const TLoopLabels labels = Compile_Bottom_Tested_Body(head, "UNTIL");
    if (!labels.Closed) ConditionToken.clear();
    Compile_Closing_Test(labels.Top, 0);
    Emit_Label_If_Named(labels.Exit);
    End_Closing_Line(labels);
}

void Compile_Do(int lineNumber, const std::string& fileName)
{
    const THead head = Start_Block(lineNumber, fileName);
    const TLoopLabels labels = Compile_Bottom_Tested_Body(head, "LOOP");
    const std::string word = ConditionToken;
    if (labels.Closed && (word == "UNTIL" || word == "WHILE")) {
        Read_First_Token();
        Compile_Closing_Test(labels.Top, word == "WHILE" ? 1 : 0);
    } else {
        Emit_Goto_Label(labels.Top);
    }
    Emit_Label_If_Named(labels.Exit);
    End_Closing_Line(labels);
}
