// A compiler system variable's name (TQ0, GEN4 ...) declared as an array or
// a String in a whole program: refused at its Dim line, as a protected word
// is, while the same name inside a procedure is the procedure's own.
#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace systemnametest {

class SystemNamePrograms : public BasicRun {};

TEST_F(SystemNamePrograms, AnArrayOrStringOfASystemNameIsRefusedAtItsDimLine)
{
    const char* const dims[] = {"Dim TQ0[4] As Byte", "Dim TQ1[4] As Word", "Dim TQ2[2] As Dword",
                                "Dim TQ3[2] As Float", "Dim GEN4 As String * 6"};
    // The line of a protected word at the same place, for comparison.
    const TBasicResult keyword = Run_Basic({"Dim Ww As Word", "Dim Print As Byte", "Ww = 1"});
    ASSERT_EQ(keyword.ReportLines.size(), 1u) << keyword.Report();
    for (const char* dim : dims) {
        const std::string name = std::string(dim).substr(4, std::string(dim).find_first_of("[ ", 4) - 4);
        const std::string use = name == "GEN4" ? "GEN4 = \"AB\"" : name + "[1] = 3";
        const TBasicResult r = Run_Basic({"Dim Ww As Word", dim, use, "Ww = 1"});
        EXPECT_FALSE(r.Ran()) << dim;
        ASSERT_EQ(r.ReportLines.size(), 1u) << dim << "\n" << Lines_Text(r.ReportLines);
        EXPECT_EQ(Report_Line_Number(r.ReportLines[0]), Report_Line_Number(keyword.ReportLines[0])) << dim;
        EXPECT_EQ(r.Messages[0], name + " is a compiler system variable and must be declared as an unsigned word variable");
    }
}

// Inside a procedure the name is the procedure's own array.
TEST_F(SystemNamePrograms, AProcedureOwnsItsArrayOfThatName)
{
    const TBasicResult r = Run_Basic({"Dim Ww As Word", "Proc Filler(V As Byte), Word", "  Dim TQ0[4] As Byte", "  TQ0[2] = V",
                                      "  TQ0[3] = V + 1", "  Filler_Result = TQ0[2] + TQ0[3]", "EndProc",
                                      "Ww = Filler(20)"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Ww"), 41);
}

// A variable whose name spells one of the target's instructions or another
// statement word that is no protected keyword (ED, MAC, SETC, SKIP, DEC, ON
// ...) is assigned where "=" or an index follows it: global, array element
// and procedure local alike.
TEST_F(SystemNamePrograms, VariablesNamedAsInstructionsAreAssigned)
{
    const char* const names[] = {"Ed", "Edac", "Lac", "Sac", "Mpy", "Msc", "Divf", "Lsr", "Btg", "Movsac",
                                 "Setc", "Clrz", "Skpnz", "Skip", "Jump", "Ret", "Reset", "Retfie", "Mdo", "Mrepeat",
                                 "Dec", "On", "Isr", "EndIsr", "Eeprom", "PokeCode", "Config_Start"};
    std::vector<std::string> lines = {"Dim Total As Dword", "Dim Mac[3] As Word", "Dim Cpbeq As SWord"};
    for (const char* name : names) lines.push_back(std::string("Dim ") + name + " As Word");
    lines.insert(lines.end(), {"Proc Twice(V As Word), Word", "  Dim Sftac As Word", "  Sftac = V * 2",
                               "  Twice_Result = Sftac", "EndProc", "Total = 0"});
    int value = 3;
    for (const char* name : names) {
        lines.push_back(std::string(name) + " = " + std::to_string(value++));
        lines.push_back(std::string("Total = Total + ") + name);
    }
    lines.insert(lines.end(), {"Mac[1] = 400", "Mac [2] = Mac[1] + 1", "Cpbeq = -7", "Total = Total + Mac[2] + Cpbeq",
                               "Total = Total + Twice(50)"});
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Ed"), 3);
    EXPECT_EQ(r.Word("Mrepeat"), 22);
    EXPECT_EQ(r.Word("Config_Start"), 29);
    EXPECT_EQ(r.Dword("Total"), (3 + 29) * 27 / 2 + 401 - 7 + 100);
}

}  // namespace systemnametest
