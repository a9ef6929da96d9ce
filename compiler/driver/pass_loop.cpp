#include "compiler/driver/pass_loop.h"

#include <string_view>

#include "compiler/driver/dispatcher.h"
#include "compiler/text/globals.h"
#include "compiler/text/nesting.h"
#include "compiler/text/program_lines.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/driver/statement_head.h"
#include "compiler/emit/statement_markers.h"
#include "platform/console.h"
#include "platform/lines.h"

bool MisplacedBlockEnd = false;
uint32_t InlineBodyDepth = 0;

namespace {

// A closing word and the word that opens its block; CASE closes the body of
// the Case before it, not a block of its own.
struct TBlockEnd {
    std::string_view Closing;
    std::string_view Opening;
};

constexpr TBlockEnd BlockEndWords[] = {
    {"ELSE", "IF"},   {"ENDIF", "IF"},     {"ELSEIF", "IF"}, {"WEND", "WHILE"},      {"CASE", ""},
    {"NEXT", "FOR"},  {"UNTIL", "REPEAT"}, {"LOOP", "DO"},   {"ENDSELECT", "SELECT"},
};

// The word that ends a macro body.
constexpr std::string_view MacroEndWord = "ENDM";

// How many Compile_Lines calls are running: 1 while only the pass's own call
// runs, more while a block or macro body is compiled.
uint32_t LinesDepth = 0;

// The pass's own walk over the program (Compile_Program_Lines) is running, and
// whether it has met a block-end word that no block takes.
bool PassWalk = false;
bool PassWalkMisplaced = false;

struct TDepthGuard {
    TDepthGuard() { ++LinesDepth; }
    ~TDepthGuard() { --LinesDepth; }
    TDepthGuard(const TDepthGuard&) = delete;
    TDepthGuard& operator=(const TDepthGuard&) = delete;
};

// A stop that no open block can take: a closing word of a block, and ENDM
// when no macro body is being compiled (at the top level). CASE is reported
// by the dispatcher.
bool Is_Misplaced_Stop(const std::string& word)
{
    if (word == MacroEndWord)
        return LinesDepth == 1;
    return Is_Block_End_Word(word) && word != "CASE";
}

constexpr uint32_t GaugeStep = 25;   // lines between two moves of the gauge

// The error of a block-end word that no open block takes, at its line:
// "Misplaced or Incorrect '<word>'. Also check its corresponding <opening
// word> Command!", counted, within the limit of written errors.
void Report_Misplaced_Block_End()
{
    if (ErrorCount > MaxErrorsBeforeLimit)
        return;
    MessageLines.push_back(Format_Error_Line("Misplaced or Incorrect '" + CommandWord +
                                             "'. Also check its corresponding " + Block_Opening_Word(CommandWord) +
                                             " Command"));
    LineHasError = true;
    ++ErrorCount;
}

// A closing word that reached the pass's own walk: no block is open to take
// it. Reported at its line in pass 3 (a CASE, which the dispatcher reports
// where no block is open, only when nothing was reported there yet); the
// walk then goes on with the next line, so that the errors of the lines
// after it are reported by the same compile.
void Note_Stop_At_Pass_Level()
{
    if (PassNumber != 3)
        return;
    if (!Is_Misplaced_Stop(CommandWord)) {
        Report_Error_Pass3_Text(msgMisplacedCommand, CommandWord);
        return;
    }
    PassWalkMisplaced = true;
    Report_Misplaced_Block_End();
}

} // namespace

bool Is_Block_End_Word(const std::string& word)
{
    for (const TBlockEnd& entry : BlockEndWords)
        if (entry.Closing == word)
            return true;
    return false;
}

std::string Block_Opening_Word(const std::string& closingWord)
{
    if (closingWord == MacroEndWord)
        return "MACRO";
    for (const TBlockEnd& entry : BlockEndWords)
        if (entry.Closing == closingWord)
            return std::string(entry.Opening);
    return {};
}

char Check_Statement_End()
{
    if (Next_Char() == ':')
        return ':';
    Column = LineLength;
    return 0;
}

void Compile_Line_Statements(const std::string& breakLabel, const std::string& continueLabel)
{
    LineHasError = false;
    do {
        const uint32_t statementLine = LineIndex;
        StatementDone = false;
        Read_Statement_Head(Column);
        if (!StatementDone)
            Dispatch_Statement(breakLabel, continueLabel);
        // A block statement that compiled lines of its own empties the word
        // when it is done and leaves the scan on its closing line: the
        // statements that follow the closing statement there still belong to
        // this level.
        const bool blockClosed = CommandWord.empty() && LineIndex != statementLine;
        if ((CommandWord.empty() && !blockClosed) || Is_Block_End_Word(CommandWord))
            return;
        if (Column < LineLength) {
            const char end = Check_Statement_End();
            if (Column < LineLength && end == ':') {
                ++Column;
                Next_Char();
            }
        }
    } while (Column < LineLength);
}

// The loaded line is passed over when it continues a statement whose error
// was reported (a file marker is no part of a statement); the line after it
// too when it continues once more.
static bool Pass_Over_Dropped_Line(bool dropped)
{
    if (!dropped || ScanLine.rfind(FileMarkerWord, 0) == 0)
        return false;
    if (Line_Continues())
        DroppedContinuationLine = LineIndex + 1;
    return true;
}

bool At_Top_Statement_Level() { return LinesDepth == 1 && InlineBodyDepth == 0; }

bool Compile_Lines(const std::string& breakLabel, const std::string& continueLabel)
{
    const TDepthGuard depth;
    // Every level of blocks and macro bodies is a run of this loop on the
    // native stack.
    if (LinesDepth == 1) {
        Clear_Nesting_Stop();
    } else if (LinesDepth > MaxBlockNesting + 1 || NestingLimitPassed) {
        Stop_At_Nesting_Limit("Blocks", MaxBlockNesting);
        return false;
    }
    MisplacedBlockEnd = false;
    Progress_Set_Max(LineCount);
    do {
        const bool dropped = LineIndex == DroppedContinuationLine;
        if (Read_Program_Line() && LineLength > 0 && !Pass_Over_Dropped_Line(dropped)) {
            LineMarkerPending = true;
            Column = 0;
            CommandWord.clear();
            Compile_Line_Statements(breakLabel, continueLabel);
            if (PassNumber > 1 && (Is_Block_End_Word(CommandWord) || CommandWord == MacroEndWord)) {
                if (!PassWalk || LinesDepth > 1)
                    break;
                Note_Stop_At_Pass_Level();
            }
        }
        ++LineIndex;
        if (LineIndex % GaugeStep == 0) {
            Progress_Set_Position(LineIndex);
            Process_Messages();
        }
    } while (LineIndex < LineCount);
    if (NestingLimitPassed)
        return LinesDepth > 1;
    if (PassNumber == 3 && LineIndex < LineCount && Is_Misplaced_Stop(CommandWord)) {
        MisplacedBlockEnd = true;
        return false;
    }
    Progress_Set_Position(LineCount);
    Process_Messages();
    return true;
}

bool Compile_Program_Lines()
{
    struct TWalkGuard {
        TWalkGuard() { PassWalk = true; PassWalkMisplaced = false; }
        ~TWalkGuard() { PassWalk = false; }
        TWalkGuard(const TWalkGuard&) = delete;
        TWalkGuard& operator=(const TWalkGuard&) = delete;
    } walk;
    if (!Compile_Lines("", ""))
        return false;
    MisplacedBlockEnd = PassWalkMisplaced;
    return !PassWalkMisplaced;
}

