/*
 * Checks how errors, warnings and reminders are written: the line format, the pass each appears
 * in, the limits, and the flags left behind. An error sets LineHasError, raises ErrorCount and
 * moves Column to the end of the line. LineHasError then holds back further messages until it is
 * cleared for the next line, and ErrorCount stops errors after 21. The message texts are checked
 * by number in separate tests.
 */
#include <string>

#include "text_state.h"

namespace {

class ReportsTest : public TextStateTest {
protected:
    // Column starts at 5 in a line of 12 characters, so a jump to LineLength is easy to tell from
    // no change. Tests also call this by hand to start afresh between cases.
    void SetUp() override
    {
        TextStateTest::SetUp();
        Set_Scan_Line("HIGH PORTB.0", 5);
    }
};

TEST_F(ReportsTest, StandardLineFormat)
{
    // The number is zero-based and printed plus one, so 11 shows as 12.
    SourceLineNumber = 11;
    Report_Error_Pass3(15);
    ASSERT_EQ(MessageLines.size(), 1u);
    EXPECT_EQ(MessageLines[0], "Error at Line [12]\tIn file [/home/user/prog.bas]\t*** Item is Missing! ***");

    PassNumber = 4;
    // Without this the error above would hold back the warning and the reminder.
    LineHasError = false;
    SourceLineNumber = 0;   // the first line of a file is line 1
    Report_Warning_Pass4(30, "MOV");
    Report_Reminder(31, "LCALL");
    ASSERT_EQ(MessageLines.size(), 3u);
    EXPECT_EQ(MessageLines[1], "Warning! Line [1]\tIn file [/home/user/prog.bas]\t*** MOV is a two part mnemonic! ***");
    EXPECT_EQ(MessageLines[2],
              "Reminder! Line [1]\tIn file [/home/user/prog.bas]\t*** LCALL is a multi instruction macro! ***");
}

TEST_F(ReportsTest, ErrorIsWrittenOnlyInItsPassAndEndsTheLine)
{
    // The fixture stands in pass 3, so an error meant for pass 2 leaves the messages, Column, the
    // flag and the count alone.
    Report_Error_Pass2(3);
    EXPECT_TRUE(MessageLines.empty());
    EXPECT_EQ(Column, 5u);
    EXPECT_FALSE(LineHasError);
    EXPECT_EQ(ErrorCount, 0u);

    Report_Error_Pass3(3);
    EXPECT_EQ(MessageLines.size(), 1u);
    // With Column at the end, a reader that goes on after the error finds nothing more in this
    // line.
    EXPECT_EQ(Column, LineLength);
    EXPECT_TRUE(LineHasError);
    EXPECT_EQ(ErrorCount, 1u);
}

TEST_F(ReportsTest, OneErrorPerLine)
{
    Report_Error_Pass3(3);
    // Moved back to show that the second error, though neither written nor counted, still ends the
    // line.
    Column = 2;
    Report_Error_Pass3_Text(1, "second");
    EXPECT_EQ(Only_Message(), "Comma missing, or command terminated incorrectly");
    EXPECT_EQ(Column, LineLength);
    EXPECT_EQ(ErrorCount, 1u);
}

TEST_F(ReportsTest, AtMost21ErrorsBetweenResets)
{
    for (int line = 0; line < 22; ++line) {
        // Makes each round look like a new line; otherwise the second error would already be held
        // back.
        LineHasError = false;
        Column = 0;
        Report_Error_Pass3(15);
        EXPECT_EQ(Column, LineLength);
    }
    EXPECT_EQ(MessageLines.size(), 21u);
    EXPECT_EQ(ErrorCount, 21u);
    // The 22nd error did not mark the line, so a warning is still written.
    EXPECT_FALSE(LineHasError);
    // The limit covers errors only: 21 errors and this warning make 22 lines.
    Report_Warning_Pass3(44, "");
    EXPECT_EQ(MessageLines.size(), 22u);
}

TEST_F(ReportsTest, ErrorZeroWritesALineOfItsOwnFirst)
{
    // Pass 3, number 0: the text goes on a line of its own, and the normal error line follows with
    // an empty message.
    Report_Error(3, 0, "T");
    ASSERT_EQ(MessageLines.size(), 2u);
    EXPECT_EQ(MessageLines[0], "    *** T ***");
    EXPECT_EQ(MessageLines[1], "Error at Line [1]\tIn file [/home/user/prog.bas]\t*** ! ***");
}

TEST_F(ReportsTest, WarningAndReminderZeroLines)
{
    PassNumber = 4;
    // Unlike error 0, number 0 here writes just the one line, without a line number or file name.
    Report_Warning(4, 0, "W");
    Report_Reminder(0, "R");
    ASSERT_EQ(MessageLines.size(), 2u);
    EXPECT_EQ(MessageLines[0], "    Warning!\t*** W ***");
    EXPECT_EQ(MessageLines[1], "    Reminder!\t*** R ***");
}

struct TMessageCase {
    int32_t Number;
    const char* Text;
    const char* Message;
};

TEST_F(ReportsTest, ErrorMessagesByNumber)
{
    // Texts are compared letter by letter, so any change of wording in the message tables has to
    // be made here as well. Numbers without an entry, such as 8, 93 and -1, give an empty message.
    const TMessageCase cases[] = {
        {1, "Own text", "Own text"},
        {2, "", "General Syntax Error"},
        {2, "X", "X Syntax Error"},
        {8, "T", ""},
        {14, "ABC", "'ABC' is a Protected Keyword used by the compiler or assembler, and cannot be used at this position"},
        {17, "Label", "Label Missing"},
        {18, "", "Leading parenthasis '(' missing"},
        {32, "AB", "'AB' Character String End Quote Missing"},
        {33, "5", "Byte array too small for possible conversion. At least 5 elements required"},
        {45, "", "Cannot force a Float value to a labels's address"},
        {52, "", "Unsupported MOdulus operation"},
        {67, "V", "Shared Variable 'V' Declared earlier as a different type"},
        {70, "LCD", "Quotes missing in LCD Declare"},
        {75, "DEC", "Invalid DEC modifier"},
        {86, "Signed", "Cannot display a Signed floating point value"},
        {92, "USB", "Microcontroller not compatible with USB"},
        {93, "T", ""},
        {-1, "T", ""},
    };
    for (const TMessageCase& c : cases) {
        SetUp();
        Report_Error_Pass3_Text(c.Number, c.Text);
        EXPECT_EQ(Only_Message(), c.Message) << c.Number;
    }
}

TEST_F(ReportsTest, EveryTableHoldsItsNumbers)
{
    int errors = 0, warnings = 0, reminders = 0;
    // Stops at 255, the last number that fits the 8-bit parameter of Warning_Message. The text "T"
    // is passed because error 1 consists of its text alone and would look missing with an empty
    // one.
    for (int n = 0; n < 256; ++n) {
        errors += !Error_Message(n, "T").empty();
        warnings += !Warning_Message(static_cast<uint8_t>(n), "T").empty();
        reminders += !Reminder_Message(n, "T").empty();
    }
    EXPECT_EQ(errors, 73);     // 74 numbers, number 0 has no message of its own
    EXPECT_EQ(warnings, 7);
    EXPECT_EQ(reminders, 9);
    // 30 is shared with the same text, 35 with different texts.
    EXPECT_EQ(Warning_Message(30, "X"), Reminder_Message(30, "X"));
    EXPECT_EQ(Warning_Message(35, "Word"),
              "The inline command at this Position will always return its result as a Word");
    EXPECT_EQ(Reminder_Message(35, "Word"), "This comparison will always be carried out as a Word variable");
    EXPECT_EQ(Warning_Message(69, ""), "This Declare will overide previous Declares of the same type");
    EXPECT_EQ(Reminder_Message(41, ""),
              "Sign comparison on an unsigned variable. Two's compliment values will be operated on");
    EXPECT_EQ(Reminder_Message(36, "S$"),
              "Make sure the assignment String S$ is large enough to accomodate the Decimal conversion");
    // 36 is a reminder number; the error table has no entry for it.
    EXPECT_EQ(Error_Message(36, "T"), "");
}

TEST_F(ReportsTest, WarningRules)
{
    // Written before an error on the same line; not after it.
    Report_Warning_Pass3(44, "");
    EXPECT_TRUE(WarningsIssued);
    Report_Error_Pass3(3);
    // Cleared by hand, so that the check below can see whether the held-back warning sets it
    // again.
    WarningsIssued = false;
    Report_Warning_Pass3(44, "");
    EXPECT_FALSE(WarningsIssued);
    EXPECT_EQ(MessageLines.size(), 2u);

    // A warning for another pass writes nothing but sets the flag.
    SetUp();
    PassNumber = 2;
    Report_Warning_Pass3(44, "");
    EXPECT_TRUE(MessageLines.empty());
    EXPECT_TRUE(WarningsIssued);
    // A warning does not end the line, so scanning can go on where it was.
    EXPECT_EQ(Column, 5u);

    // A call while warnings are off clears the flag set earlier.
    WarningsEnabled = false;
    Report_Warning_Pass2(44, "");
    EXPECT_FALSE(WarningsIssued);
    EXPECT_TRUE(MessageLines.empty());
}

TEST_F(ReportsTest, RemindersOnlyInPass4AndWhenOn)
{
    Report_Reminder(90, "");
    EXPECT_TRUE(MessageLines.empty());
    PassNumber = 4;
    RemindersEnabled = false;
    Report_Reminder(90, "");
    EXPECT_TRUE(MessageLines.empty());
    RemindersEnabled = true;
    Report_Reminder(90, "");
    EXPECT_EQ(Only_Message(), "Ensure that the assignment String is large enough to accomodate all the characters");
    // A reminder leaves the warning flag, the error count and the scan position alone.
    EXPECT_FALSE(WarningsIssued);
    EXPECT_EQ(ErrorCount, 0u);
    EXPECT_EQ(Column, 5u);

    // An error on the line holds back reminders as it does warnings.
    LineHasError = true;
    Report_Reminder(90, "");
    EXPECT_EQ(MessageLines.size(), 1u);
}

} // namespace
