// Reports about whole programs that name the line at fault and the cause in
// the user's words: refusals, one per program, at their own line; and in a
// program that compiles and runs, the reminders and warnings at their lines
// while the values stay as the code computed them before.
#include <algorithm>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace messageplacetest {

class MessagePlace : public BasicRun {};

TEST_F(MessagePlace, RefusalsNameTheirLineAndTheirCause)
{
    const std::vector<std::string> twoArguments = {"Dim Ww As Word", "Proc Fw2(Pa As Word, Pb As Word), Word",
                                                   "Result = Pa + Pb", "EndProc"};
    const auto with_procedure = [&twoArguments](const std::string& line) {
        std::vector<std::string> lines = twoArguments;
        lines.push_back(line);
        return lines;
    };
    struct TCase {
        std::vector<std::string> Lines;
        std::string Message;
        size_t Line;   // counted from the first line given, 1 for the first
    };
    const std::string outputModifier = " is an output modifier; to receive a number use ";
    const TCase cases[] = {
        // A Case value is reported at its Case line, not at the Select.
        {{"Dim Bv As Byte", "Dim Fv As Float", "Select Bv", "Case 1", "Bv = 2", "Case ~Fv", "Bv = 1", "EndSelect"},
         "Floating point not supported with complement ", 6},
        {{"Dim Bv As Byte", "Dim Dv As Double", "Select Bv", "Case 3, ~Dv", "EndSelect"},
         "Floating point not supported with complement ", 4},
        // The output commands' modifiers in a receiving command.
        {{"Dim Sv As SWord", "HSerIn [SDec Sv]"}, "SDEC" + outputModifier + "DEC, which also reads a minus sign", 2},
        {{"Dim Wv As Word", "HRSIn IHex4 Wv"}, "IHEX" + outputModifier + "HEX, which also reads a minus sign", 2},
        {{"Dim Wv As Word", "HSerIn [Wv, ISBin Wv]"}, "ISBIN" + outputModifier + "BIN, which also reads a minus sign", 2},
        {{"Dim Wv As Word", "Include \"\"", "Wv = 1"}, "Include has no file name between its quotes", 2},
        {{"Dim Wv As Word", "#EnableDELAYMS"}, "'#ENABLEDELAYMS' is not a directive: a blank is missing after #ENABLE", 2},
        {{"#DisableRC5IN", "Dim Wv As Word"}, "'#DISABLERC5IN' is not a directive: a blank is missing after #DISABLE", 1},
        {{"#Nothing 3"}, "'#NOTHING' is not a directive", 1},
        {{"Dim Ww As Word", "Dim Tw[4] As Word", "Ww = Cread16 Tw[0] * 2"}, "Label cannot be an expression for Cread16", 3},
        // A word of the conditions as an operator in a procedure's argument.
        {with_procedure("Ww = Fw2(Ww And Ww, 2)"), "AND only joins comparisons: an expression writes it as &", 5},
        {with_procedure("Ww = Fw2(2, Ww Xor 3)"), "XOR only joins comparisons: an expression writes it as ^", 5},
        {with_procedure("Ww = Fw2(Ww Or 1, 2) + 1"), "OR only joins comparisons: an expression writes it as |", 5},
        // RAM that the variables overflow: one report, at the last line
        // that the program holds (the End that the run adds after them).
        {{"Dim Ab As Byte", "Ab = 1", "Dim AA[4036] As Word", "Ab = 2", "Ab = 3"},
         "Not enough RAM for all variables and the stack. 8194 Variables, 120 Stack", 6},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Lines[std::min(c.Line, c.Lines.size()) - 1]);
        const TBasicResult r = Compile_Saved(c.Lines);
        ASSERT_EQ(r.ReportLines.size(), 1u) << Lines_Text(r.ReportLines);
        ASSERT_EQ(r.Messages.size(), 1u) << Lines_Text(r.ReportLines);
        EXPECT_EQ(r.Messages[0], c.Message);
        // The compile numbers the first line given 3 (its Device line stands before it).
        EXPECT_EQ(Report_Line_Number(r.ReportLines[0]), std::to_string(c.Line + 2)) << r.ReportLines[0];
    }

    // The nearest sound forms compile: the operators of an expression, and
    // the modifiers of the receiving commands.
    for (const std::vector<std::string>& sound :
         {with_procedure("Ww = Fw2(Ww & Ww, 2) + Fw2(2, Ww ^ 3) + Fw2(Ww | 1, 2)"),
          std::vector<std::string>{"Dim Sv As SWord", "HSerIn [Dec Sv, Hex4 Sv, Bin Sv]", "#Enable DELAYMS"}}) {
        const TBasicResult r = Compile_Saved(sound);
        EXPECT_TRUE(r.ReportLines.empty()) << Lines_Text(r.ReportLines);
    }
}

class MessagePlaceRun : public OnEachFamily<MessagePlace> {};
INSTANTIATE_TEST_SUITE_P(Families, MessagePlaceRun, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         Family_Device_Name);

// A negative constant against an operand without a sign reminds at its line
// in every relation and in Case; a word of the instructions written alone
// with a colon warns that it makes no label. The values are those of the
// bit patterns, as before.
TEST_P(MessagePlaceRun, RemindersAndWarningsAtTheirLines)
{
    const std::vector<std::string> program = {
        "Dim Bya As Byte", "Dim Wda As Word", "Dim Rv As Word", "Dim Sv As SByte", "Bya = 200", "Wda = 65535",
        "Sv = -56",
        "If Bya = -56 Then Rv = Rv + 1",          // 8
        "If Wda <> -1 Then Rv = Rv + 2",          // 9
        "Select Bya",
        "Case -56",                               // 11
        "Rv = Rv + 4",
        "EndSelect",
        "If Bya > -57 Then Rv = Rv + 8",          // 14
        "Nop:",                                   // 15
        "Nop: Rv = Rv + 16",
        "If Sv = -56 Then Rv = Rv + 32",
        "Select Wda",
        "Case 7, -1 To 3",                        // 19
        "Rv = Rv + 64",
        "EndSelect",
        "  Reset:  ' not a label",                // 22: the last statement, restarts nothing before END
    };
    // The Reset above would restart the program: it is jumped over.
    std::vector<std::string> lines = program;
    lines.insert(lines.end() - 1, "Goto Over");
    lines.push_back("Over:");
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Rv"), 1 + 4 + 8 + 16 + 32);

    const std::string reminder = "Sign comparison on an unsigned variable. Two's compliment values will be operated on";
    std::vector<std::string> got;
    for (size_t i = 0; i < r.Messages.size(); ++i)
        got.push_back(Report_Line_Number(r.ReportLines[i]) + ": " + r.Messages[i]);
    const auto at = [](int line, const std::string& text) { return std::to_string(line + 2) + ": " + text; };
    // The warnings come from the pass before the one that reminds.
    EXPECT_EQ(got, (std::vector<std::string>{
                       at(15, "NOP is an instruction, not a label: this line compiles into NOP and no label is made"),
                       at(23, "RESET is an instruction, not a label: this line compiles into RESET and no label is made"),
                       at(8, reminder), at(9, reminder), at(11, reminder), at(14, reminder), at(19, reminder),
                   }));
}

// A Goto to such a word names it once, at the Goto.
TEST_F(MessagePlace, AGotoToAnInstructionWordIsReportedOnce)
{
    const TBasicResult r = Compile_Saved({"Dim Xv As Byte", "Skip:", "Xv = 1", "Goto Skip"});
    EXPECT_EQ(r.Messages, (std::vector<std::string>{
                              "SKIP is an instruction, not a label: this line compiles into SKIP and no label is made",
                              "Label 'SKIP' not found"}));
    ASSERT_EQ(r.ReportLines.size(), 2u);
    EXPECT_EQ(Report_Line_Number(r.ReportLines[0]), "4");
    EXPECT_EQ(Report_Line_Number(r.ReportLines[1]), "6");
}

}  // namespace messageplacetest
