/*
 * Reads the start of one statement at a time and checks the command word found, the scan position
 * left behind it, and the labels, macro names and data table names declared on the way. The
 * fixture loads a single line, runs the reader on it, and the tests then look at the global
 * results: CommandWord, Column, AsmLines, NameTable and the messages. The pass number decides what
 * shows up, so the label lines are checked in pass 4 and the errors in pass 2 or 3. Nothing here
 * empties the result lists between two heads of a test, so the tests clear them where an old entry
 * would disturb.
 */
#include "pass_harness.h"

#include "compiler/commands/edata_table.h"

namespace {

class StatementHeadTest : public PassTest {
protected:
    // Column counts from the text behind the "[1,4]" prefix: "Mov.W W0,W1" ends its word at 5, the
    // length of "Mov.W".
    void Head(const std::string& text, uint32_t pass = 4)
    {
        PassNumber = pass;
        FileNames[1] = TestProgram;
        Load({"[1,4]" + text});
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on with its
        // own checks.
        ASSERT_TRUE(Read_Program_Line());
        // A line takes one error, so a flag left over from an earlier head could swallow the
        // message the next case waits for.
        LineHasError = false;
        StatementDone = false;
        Read_Statement_Head(0);
    }
};

TEST_F(StatementHeadTest, WordsAndTheirScanPositions)
{
    const struct {
        const char* Text;
        const char* Word;
        uint32_t Column;
    } cases[] = {
        {"@ mov w0,w1", "S_ASM", 1},
        {"Mov.W W0,W1", "MOV.W", 5},
        {"#IfDef X", "#IFDEF", 6},
        {"Asm-", "ASM", 3},                 // a word ends at a minus
        {"End: Nop", "END", 3},             // words without operands are no labels
        {"Return:", "RETURN", 6},
        {"' comment", "", 0},
        {"(x) = 1", "", 0},
    };
    for (const auto& c : cases) {
        Head(c.Text);
        EXPECT_EQ(CommandWord, c.Word) << c.Text;
        EXPECT_EQ(Column, c.Column) << c.Text;
        EXPECT_FALSE(LabelEmitted) << c.Text;
        EXPECT_TRUE(AsmLines.empty()) << c.Text;
    }
}

TEST_F(StatementHeadTest, LabelsAreWrittenDeclaredAndFollowedByTheirStatement)
{
    Head("Start:");
    EXPECT_TRUE(StatementDone);
    EXPECT_TRUE(LabelEmitted);
    EXPECT_EQ(CommandWord, "");
    EXPECT_EQ(AsmLines, (TLineList{".global start", "start:"}));
    EXPECT_EQ(NameTable, TLineList{"Start"});

    AsmLines.clear();
    Head("Here.1: SetC");
    EXPECT_FALSE(StatementDone);
    EXPECT_EQ(CommandWord, "SETC");
    // "Here.1:" fills columns 0 to 6 and the blank column 7, so SETC ends at 12.
    EXPECT_EQ(Column, 12u);
    EXPECT_EQ(AsmLines, (TLineList{".global here.1", "here.1:"}));

    // A comment behind the label counts as a statement of its own, REM, whereas the bare label
    // above ends the statement.
    for (const char* text : {"There: ' note", "There:; note", "There:'note"}) {
        Head(text);
        EXPECT_EQ(CommandWord, "REM") << text;
        EXPECT_FALSE(StatementDone) << text;
    }
    Head("Both:: Nop");   // the second colon goes with the first
    EXPECT_EQ(CommandWord, "NOP");
}

TEST_F(StatementHeadTest, LabelsInsideAProcedureTakeItsName)
{
    InProcedure = 1;
    CurrentProcKey = "MAIN";
    CurrentProcSpelling = "Main";
    // Pass 1 enters the label and pass 4 writes it, yet one LabelList entry remains. Its line has
    // no .global in front, unlike labels outside a procedure.
    Head("Loop1:", 1);
    Head("Loop1:");
    EXPECT_TRUE(StatementDone);
    EXPECT_EQ(AsmLines, TLineList{"main_loop1:"});
    EXPECT_EQ(NameTable, TLineList{"Main_Loop1"});
    ASSERT_EQ(LabelList.size(), 1u);
    EXPECT_EQ(LabelList[0].Name, "MAIN_LOOP1");
    EXPECT_EQ(LabelList[0].AsmName, "Main_Loop1");
}

TEST_F(StatementHeadTest, LabelErrors)
{
    Head("1st: Nop", 3);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Labels cannot start with a numeric value"});
    EXPECT_EQ(NameTable, TLineList{"1st"});   // declared all the same

    MessageLines.clear();
    Head("Print: Nop", 3);
    EXPECT_EQ(CommandWord, "PRINT");
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "'PRINT' is a Protected Keyword used by the compiler or assembler, and cannot be "
                              "used at this position"});
    // Still the one entry from "1st": a protected word is not declared.
    EXPECT_TRUE(NameTable.size() == 1);

    MessageLines.clear();
    // One character over the limit; the label of 100 characters in the next test passes without a
    // message.
    const std::string longName(101, 'L');
    Head(longName + ":", 2);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Label '" + longName +
                                                   "' name is longer than the maximum 100 characters allowed"});
}

TEST_F(StatementHeadTest, DuplicateLabelsAreCollectedInPassOne)
{
    Load(Merged_Program({"Again:", "Nop", "again: Nop", std::string(100, 'K') + ":"}));
    Run_Passes();
    EXPECT_EQ(MessageLines, TLineList{"Error at Line [3]\tIn file [" + TestProgram +
                                      "]\t*** Duplicate Label Name Found ' again'! ***"});
    EXPECT_TRUE(AsmLines.empty());
}

TEST_F(StatementHeadTest, MacroAndDataTableNames)
{
    Head("MyMacro Macro P1");
    EXPECT_EQ(CommandWord, "MYMACRO");
    EXPECT_EQ(NameTable, TLineList{"MyMacro"});

    Head("Table1 EData 1,2,3", 2);
    EXPECT_EQ(CommandWord, "EDATA");
    EXPECT_NE(Find_Var_Index("TABLE1"), -1);
    // A false result means the name was already in the table, put there by the head above.
    EXPECT_EQ(Add_Sorted_Line(NameTable, "Table1"), false);

    // Behind 300 rows of EEPROM data: the name and its high byte.
    EDataCount = 300;
    Head("Big EData 1", 2);
    // 300 is 1 * 256 + 44, so the high byte kept under BIGH is 1.
    ASSERT_NE(Find_Var_Index("BIGH"), -1);
    Load_Var_Entry(Find_Var_Index("BIG"));
    EXPECT_EQ(CurrentOperand.AsmText, "300");
    Load_Var_Entry(Find_Var_Index("BIGH"));
    EXPECT_EQ(CurrentOperand.AsmText, "1");
    EXPECT_EQ(CommandWord, "EDATA");
    EDataCount = 0;

    Head("Goto Macro", 3);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "'GOTO' is a Protected Keyword used by the compiler or assembler, and cannot be "
                              "used at this position"});
}

TEST_F(StatementHeadTest, AnOverlongFirstWordIsCut)
{
    Head(std::string(400, 'W') + " = 1");
    EXPECT_EQ(CommandWord, std::string(MaxCommandWordLength, 'W'));
    // The stored word is cut, but the scan still passes the whole word and stands in front of " =
    // 1".
    EXPECT_EQ(Column, 400u);
}

} // namespace
