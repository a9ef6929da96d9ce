#include "pass_harness.h"

namespace {

class PassLoopTest : public PassTest {};

TEST_F(PassLoopTest, StatementsSplitAtColons)
{
    Load(Merged_Program({
        "SetC : SetZ:ClrC",          // a colon with or without blanks
        "SetC ' ClrC : ClrZ",        // a comment ends the line
        "SetC ; ClrC",
        "Mov W0, W1 : Exch W2,W3",
        "SetC : : ClrZ",             // an empty statement between two colons
        "SetC :",                    // a colon at the end of the line
        "Nop : @",                   // a last statement of a single character
    }));
    EXPECT_EQ(Run_Passes(), 4u);
    EXPECT_EQ(Messages(), std::vector<std::string>{});

    SetUp();
    Load(Merged_Program({"SetC : SetZ:ClrC", "SetC ' ClrC : ClrZ", "SetC ; ClrC", "Mov W0, W1 : Exch W2,W3",
                         "SetC : : ClrZ", "SetC :"}));
    EXPECT_EQ(Run_Passes(), 4u);
    EXPECT_EQ(Code_Lines(), (TLineList{"    bset.w sr,#0", "    bset.w sr,#1", "    bclr.w sr,#0", "    bset.w sr,#0",
                                       "    bset.w sr,#0", "    mov w0, w1 ", "    exch w2,w3", "    bset.w sr,#0",
                                       "    bclr.w sr,#1", "    bset.w sr,#0"}));
}

TEST_F(PassLoopTest, AnErrorEndsTheLineAndTheNextLineGoesOn)
{
    Load(Merged_Program({"PokeCode : PeekCode", "Disi : PokeCode", "Bra"}));
    EXPECT_EQ(Run_Passes(), 3u);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"PokeCode command not supported, use Cwrite instead",
                                                    "Parameter is missing", "Label name missing from Bra Missing"}));
}

TEST_F(PassLoopTest, AStrayNextIsReportedAtItsLineAndThePassGoesOn)
{
    Load(Merged_Program({"SetC", "Next I", "SetZ", "PokeCode"}));
    EXPECT_EQ(Run_Passes(), 3u);
    EXPECT_TRUE(MisplacedBlockEnd);
    EXPECT_EQ(LineIndex, LineCount);
    // The lines after the stray word are compiled: their errors stand in
    // the same compile, after the misplaced word's, each at its line.
    EXPECT_EQ(MessageLines, (TLineList{"Error at Line [2]\tIn file [" + TestProgram +
                                           "]\t*** Misplaced or Incorrect 'NEXT'. Also check its corresponding FOR "
                                           "Command! ***",
                                       "Error at Line [4]\tIn file [" + TestProgram +
                                           "]\t*** PokeCode command not supported, use Cwrite instead! ***"}));
    EXPECT_EQ(ErrorCount, 2u);
    EXPECT_TRUE(AsmLines.empty());

    // Passes 2 and 4 go past it without a message.
    for (uint32_t pass : {2u, 4u}) {
        MessageLines.clear();
        EXPECT_TRUE(Run_Pass(pass)) << pass;
        EXPECT_EQ(LineIndex, LineCount);
        EXPECT_TRUE(MessageLines.empty());
        EXPECT_FALSE(MisplacedBlockEnd);
    }
    EXPECT_EQ(Code_Lines(), (TLineList{"    bset.w sr,#0", "    bset.w sr,#1"}));
}

// Closing words that no block takes, alone and left over by a block that
// stopped at them: each is reported at its line, and an error on a later
// line is reported by the same compile.
TEST_F(PassLoopTest, EveryStrayClosingWordLeavesTheLaterErrorsReported)
{
    const struct {
        std::vector<std::string> Lines;
        std::vector<std::string> Messages;   // "line: message"
    } cases[] = {
        {{"Next", "EndIf", "Wend", "PokeCode"},
         {"1: Misplaced or Incorrect 'NEXT'. Also check its corresponding FOR Command",
          "2: Misplaced or Incorrect 'ENDIF'. Also check its corresponding IF Command",
          "3: Misplaced or Incorrect 'WEND'. Also check its corresponding WHILE Command",
          "4: PokeCode command not supported, use Cwrite instead"}},
        {{"Dim I As Byte", "For I = 0 To 3", "Wend", "Next", "PokeCode"},
         {"2: ] For without Next", "3: Misplaced or Incorrect 'WEND'. Also check its corresponding WHILE Command",
          "4: Misplaced or Incorrect 'NEXT'. Also check its corresponding FOR Command",
          "5: PokeCode command not supported, use Cwrite instead"}},
        // A Case in a loop body is taken by no Select: the loop ends there.
        {{"Dim I As Byte", "For I = 0 To 3", "Case 2", "Next", "PokeCode"},
         {"2: ] For without Next", "4: Misplaced or Incorrect 'NEXT'. Also check its corresponding FOR Command",
          "5: PokeCode command not supported, use Cwrite instead"}},
        {{"SetC : Loop : SetZ", "Endm", "Case 1", "PeekCode"},
         {"1: Misplaced or Incorrect 'LOOP'. Also check its corresponding DO Command",
          "2: Misplaced or Incorrect 'ENDM'. Also check its corresponding MACRO Command",
          "3: Misplaced CASE command", "4: PeekCode command not supported, use Cread instead"}},
    };
    for (const auto& c : cases) {
        SetUp();
        Load(Merged_Program(c.Lines));
        EXPECT_EQ(Run_Passes(), 3u) << c.Lines[0];
        std::vector<std::string> got;
        for (const std::string& line : MessageLines) {
            const size_t open = line.find('[');
            got.push_back(line.substr(open + 1, line.find(']') - open - 1) + ": " + Message_Part(line));
        }
        EXPECT_EQ(got, c.Messages) << c.Lines[0];
        EXPECT_EQ(ErrorCount, c.Messages.size()) << c.Lines[0];
    }
}

// Blocks nested `depth` deep around an assignment: each kind opens and
// closes its own way.
TLineList Nested_Blocks(const std::string& open, const std::string& close, uint32_t depth)
{
    TLineList lines{"Dim B as Byte", "Dim I as Byte"};
    for (uint32_t d = 0; d < depth; ++d)
        lines.push_back(open);
    lines.push_back("B = 2");
    for (uint32_t d = 0; d < depth; ++d)
        lines.push_back(close);
    lines.push_back("B = 3");
    return lines;
}

TEST_F(PassLoopTest, BlocksNestUpToAHundredDeepAndOneMoreStopsAtItsOpeningLine)
{
    // Each level of nesting is a run of the pass loop on the native stack:
    // a hundred levels compile, the hundred-and-first is an error at its own
    // line (the 103rd program line, after two Dims), and the compile stops
    // there without errors of the blocks left open around it.
    const struct {
        const char* Open;
        const char* Close;
    } kinds[] = {{"If B = 1 Then", "EndIf"}, {"While B = 1", "Wend"},        {"Repeat", "Until B = 1"},
                 {"Do", "Loop"},             {"For I = 0 To 3", "Next"},     {"Select B\r\nCase 1", "EndSelect"}};
    for (const auto& kind : kinds) {
        for (const uint32_t depth : {100u, 101u, 3000u}) {
            SetUp();
            TLineList lines;
            for (const std::string& line : Nested_Blocks(kind.Open, kind.Close, depth)) {
                const size_t split = line.find("\r\n");
                lines.push_back(line.substr(0, split));
                if (split != std::string::npos)
                    lines.push_back(line.substr(split + 2));
            }
            Load(Merged_Program(lines));
            const uint32_t passes = Run_Passes({.Arrange = true});
            if (depth == 100) {
                EXPECT_EQ(passes, 4u) << kind.Open;
                EXPECT_EQ(MessageLines, TLineList{}) << kind.Open;
                EXPECT_FALSE(NestingLimitPassed) << kind.Open;
                continue;
            }
            // The opening line of the 101st level, counted from 1.
            const uint32_t line = std::string(kind.Open).find("\r\n") == std::string::npos ? 103 : 203;
            EXPECT_TRUE(NestingLimitPassed) << kind.Open;
            EXPECT_EQ(MessageLines, TLineList{"Error at Line [" + std::to_string(line) + "]\tIn file [" + TestProgram +
                                              "]\t*** Blocks are nested more than 100 deep! ***"})
                << kind.Open << " " << depth;
            EXPECT_EQ(ErrorCount, 1u) << kind.Open;
            EXPECT_TRUE(AsmLines.empty()) << kind.Open;
        }
    }
}

TEST_F(PassLoopTest, EachBlockEndNamesItsOpeningWord)
{
    const struct {
        const char* Line;
        const char* Word;
        const char* Opening;
    } cases[] = {{"Else", "ELSE", "IF"},          {"ElseIf X", "ELSEIF", "IF"}, {"Else If X", "ELSEIF", "IF"},
                 {"EndIf", "ENDIF", "IF"},        {"Wend", "WEND", "WHILE"},     {"Until X", "UNTIL", "REPEAT"},
                 {"Loop", "LOOP", "DO"},          {"EndSelect", "ENDSELECT", "SELECT"},
                 {"SetC : Wend", "WEND", "WHILE"}, {"EndM", "ENDM", "MACRO"}};
    for (const auto& c : cases) {
        SetUp();
        Load(Merged_Program({"Nop", c.Line, "Nop"}));
        EXPECT_EQ(Run_Passes(), 3u) << c.Line;
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Misplaced or Incorrect '") + c.Word +
                                                       "'. Also check its corresponding " + c.Opening +
                                                       " Command"})
            << c.Line;
    }
}

TEST_F(PassLoopTest, ACaseOutsideABlockIsReportedAndThePassGoesOn)
{
    Load(Merged_Program({"Case 1", "SetC", "PokeCode"}));
    EXPECT_EQ(Run_Passes(), 3u);
    EXPECT_FALSE(MisplacedBlockEnd);
    EXPECT_EQ(LineIndex, LineCount);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Misplaced CASE command",
                                                    "PokeCode command not supported, use Cwrite instead"}));
}

TEST_F(PassLoopTest, ABodyStopsAtItsClosingWordAndLeavesItInCommandWord)
{
    // A block body as a block command compiles it: from the line after its
    // head, with its own labels, up to the closing word.
    Load(Merged_Program({"While 1", "Break : Continue", "Wend : SetC", "ClrC"}));
    Set_Compile_Defaults();
    Run_Pass(1);
    PassNumber = 4;
    Reset_Pass_State();
    LineIndex = 2;
    EXPECT_TRUE(Compile_Lines("_lbl__2", "_lbl__1"));
    EXPECT_EQ(LineIndex, 3u);
    EXPECT_EQ(CommandWord, "WEND");
    EXPECT_EQ(Code_Lines(), (TLineList{"    goto _lbl__2", "    goto _lbl__1"}));

    PassNumber = 3;   // in pass 3 a nested body's stop gives false too
    LineIndex = 2;
    EXPECT_FALSE(Compile_Lines("_lbl__2", "_lbl__1"));
    EXPECT_TRUE(MisplacedBlockEnd);
    LineIndex = 4;
    EXPECT_TRUE(Compile_Lines("", ""));   // the next call clears the flag
    EXPECT_FALSE(MisplacedBlockEnd);
}

TEST_F(PassLoopTest, ANestedLoopDoesNotReadPastTheEnd)
{
    Load(Merged_Program({"SetC"}));
    Set_Compile_Defaults();
    Run_Pass(1);
    PassNumber = 4;
    Reset_Pass_State();
    LineIndex = LineCount;   // a block head on the last line, or Cancel
    EXPECT_TRUE(Compile_Lines("", ""));
    EXPECT_TRUE(AsmLines.empty());
    EXPECT_GE(LineIndex, LineCount);
}

} // namespace

namespace {

TEST_F(PassLoopTest, ASecondStatementWithoutItsColonIsReported)
{
    const struct {
        const char* Line;
        const char* Message;
    } cases[] = {
        {"SetC SetZ", "Unrecognised, Illegal or Unresolvable characters found 'SETZ '"},
        {"Nop Nop", "Unrecognised, Illegal or Unresolvable characters found 'NOP '"},
        {"Ret X", "Unrecognised, Illegal or Unresolvable character found 'X '"},
        {"ClrWdt : Skip Nop", "Unrecognised, Illegal or Unresolvable characters found 'NOP '"},
        {"End Nop", "Unrecognised, Illegal or Unresolvable characters found 'NOP '"},
        {"A = 1 B = 2", "Unrecognised, Illegal or Unresolvable characters found 'B = 2 '"},
    };
    for (const auto& c : cases) {
        SetUp();
        Load(Merged_Program({"Dim A As Byte", "Dim B As Byte", c.Line}));
        EXPECT_EQ(Run_Passes(), 3u) << c.Line;
        EXPECT_EQ(Messages(), std::vector<std::string>{c.Message}) << c.Line;
    }
    // The same words followed by a comment or a colon compile as before.
    SetUp();
    Load(Merged_Program({"SetC ' SetZ", "Nop ; Nop", "Ret : Nop"}));
    EXPECT_EQ(Run_Passes(), 4u);
    EXPECT_EQ(Code_Lines(), (TLineList{"    bset.w sr,#0", "    nop", "    return", "    nop"}));
}

} // namespace
