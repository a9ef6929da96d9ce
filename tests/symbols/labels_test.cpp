#include "symbols_state.h"

namespace {

class LabelsTest : public SymbolsTest {
protected:
    // The labels of a program with a procedure P: LOOP defined in P (key
    // P_LOOP) and outside any procedure, after a label of P's own.
    void Define_Loops()
    {
        PassNumber = 1;
        Declare_Label("P_LOOP", "P_Loop", 0, 0, 0, 0);
        Declare_Label("LOOP", "Loop", 0, 0, 0, 0);
        PassNumber = 3;
    }
};

TEST_F(LabelsTest, InsideAProcedureItsOwnLabelComesFirst)
{
    Define_Loops();
    InProcedure = 1;
    CurrentProcKey = "P";
    EXPECT_EQ(Resolve_Label_Name("loop"), "P_LOOP");
    InProcedure = 0;
    EXPECT_EQ(Resolve_Label_Name("Loop"), "LOOP");
    EXPECT_EQ(Resolve_Label_Name("NONE"), "");

    // Find_Label_Index takes the first entry that matches either key.
    InProcedure = 1;
    EXPECT_EQ(Find_Label_Index("LOOP"), 0);
    CurrentProcKey = "Q";
    EXPECT_EQ(Find_Label_Index("LOOP"), 1);
    EXPECT_EQ(Resolve_Label_Name("LOOP"), "LOOP");
}

TEST_F(LabelsTest, DuplicateDefinitionGivesAnExtraErrorLine)
{
    Define_Loops();
    PassNumber = 1;
    SourceLineNumber = 9;
    Declare_Label("LOOP", "loop", 0, 0, 0, 0);
    ASSERT_EQ(ExtraErrorLines.size(), 1u);
    EXPECT_EQ(ExtraErrorLines[0],
              "Error at Line [10]\tIn file [/home/user/prog.bas]\t*** Duplicate Label Name Found ' loop'! ***");
    EXPECT_EQ(ExtraErrorCount, 1);
    EXPECT_EQ(LabelList.size(), 2u);
    EXPECT_EQ(LabelList[1].AsmName, "Loop");   // the first definition stays
    EXPECT_TRUE(MessageLines.empty());
}

TEST_F(LabelsTest, LaterPassesCheckLengthAndVariableClash)
{
    const std::string long100(100, 'A');
    const std::string long101(101, 'B');
    PassNumber = 1;
    Declare_Label(long100, long100, 0, 0, 0, 0);
    Declare_Label(long101, long101, 0, 0, 0, 0);
    Declare_Label("COUNT", "Count", 0, 0, 0, 0);
    Add_Test_Entry("COUNT", tcWord);

    // Pass 2 reports; a compile goes on to pass 3 only without errors, and
    // pass 3 reports a clash with a name that pass 2 declares after the
    // label (an equate of a Declare further down, say); pass 4 is silent.
    const std::vector<std::vector<std::string>> reported = {
        {"Label '" + long101 + "' name is longer than the maximum 100 characters allowed",
         "Duplicate label and variable name found 'Count' "},
        {"Duplicate label and variable name found 'Count' "},
        {}};
    for (uint32_t pass = 2; pass <= 4; ++pass) {
        PassNumber = pass;
        MessageLines.clear();
        for (const std::string& name : {long100, long101, std::string("COUNT")}) {
            LineHasError = false;
            Declare_Label(name, name == "COUNT" ? "Count" : name, 0, 0, 0, 0);
        }
        EXPECT_EQ(Messages(), reported[pass - 2]) << "pass " << pass;
    }
    EXPECT_EQ(LabelList.size(), 3u);
}

// The names that a label (or procedure) cannot take besides the variables:
// a one-letter variable's (whose key is "_" and the letter), a status bit's
// (one-letter ones too: labels are not spelt apart), a compiler system
// variable's once it is declared, a symbol of the program's frame. A system
// variable's name that nothing declared is free.
TEST_F(LabelsTest, LabelNamedLikeAnotherSymbolIsRefused)
{
    PassNumber = 1;
    Add_Test_Variable("V", tcByte, 1);
    Add_Test_Entry("P__W", tcByte, ekScalar, "P__W", 0, 1);
    PassNumber = 2;
    Declare_System_Var("TQ7");
    const struct {
        const char* Key;
        const char* Spelling;
        bool InProc;
        bool Refused;
    } cases[] = {
        {"V", "v", false, true},        {"W", "W", false, false},      {"VV", "VV", false, false},
        {"P_W", "P_w", true, true},     {"P_V", "P_v", true, false},   {"C", "C", false, true},
        {"OV", "Ov", false, true},      {"P_C", "P_C", true, false},   {"TQ7", "Tq7", false, true},
        {"TQ7H", "Tq7h", false, true},  {"GEN3", "Gen3", false, false}, {"BPF", "Bpf", false, false},
        {"KRM_VAR3HHH", "Krm_Var3HHH", false, false},                  {"__EOF", "__eof", false, true},
        {"GALVEX_MAIN_START_", "galvex_main_start_", false, true},     {"__EOFX", "__eofx", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Key);
        InProcedure = c.InProc ? 1 : 0;
        CurrentProcKey = c.InProc ? "P" : "";
        PassNumber = 1;
        Declare_Label(c.Key, c.Spelling, 0, 0, 0, 0);
        PassNumber = 2;
        MessageLines.clear();
        LineHasError = false;
        Declare_Label(c.Key, c.Spelling, 0, 0, 0, 0);
        // A status flag of the device is named as such.
        const std::string flag = c.Key == std::string("OV")
                                     ? ": the " + DeviceName + " has a status flag of this name; choose another name"
                                     : "";
        EXPECT_EQ(Messages(), c.Refused ? std::vector<std::string>{std::string("Duplicate label and variable name found '") +
                                                                   c.Spelling + "' " + flag}
                                        : std::vector<std::string>{});
    }
}

TEST_F(LabelsTest, ExistenceCheck)
{
    Define_Loops();
    EXPECT_TRUE(Check_Label_Reference(1, "loop "));
    EXPECT_FALSE(Check_Label_Reference(1, "$10"));
    EXPECT_FALSE(Check_Label_Reference(1, "   "));
    EXPECT_TRUE(MessageLines.empty());

    PassNumber = 1;
    EXPECT_FALSE(Check_Label_Reference(1, "LOOP"));   // pass 1 does not look
    PassNumber = 2;
    EXPECT_FALSE(Check_Label_Reference(1, "MISSING"));
    EXPECT_TRUE(MessageLines.empty());
    PassNumber = 3;
    EXPECT_FALSE(Check_Label_Exists(1, "MISSING", "Missing"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Label 'Missing' not found"});
}

TEST_F(LabelsTest, DataTableAccessors)
{
    Define_Loops();
    Add_Data_Table_Label("TABLE1", "Table1", 1, 0, 3, {"    .byte 1", "    .byte 2"}, 0);
    EXPECT_EQ(Get_Label_Psv_Flag("TABLE1"), 1);
    EXPECT_EQ(Get_Label_Psv_Flag("LOOP"), 0);
    EXPECT_EQ(Get_Label_Psv_Flag("NONE"), -1);
    EXPECT_EQ(Get_Label_Psv_Flag_At(2), 1);
    EXPECT_EQ(Get_Label_Psv_Flag_At(3), -1);
    EXPECT_EQ(Get_Label_Item_Count("TABLE1"), 3);
    EXPECT_EQ(Get_Label_Item_Count("NONE"), 0);
    EXPECT_EQ(Get_Label_Item_Count_At(2), 3);
    EXPECT_EQ(Get_Label_Item_Count_At(-1), 0);

    EXPECT_EQ(Is_Label_Referenced_At(2), 0);
    EXPECT_TRUE(Set_Label_Referenced("TABLE1", 1));
    EXPECT_FALSE(Set_Label_Referenced("NONE", 1));
    EXPECT_EQ(Is_Label_Referenced_At(2), 1);
    EXPECT_EQ(Is_Label_Referenced_At(9), 0);

    LabelDataLines = {"old"};
    EXPECT_TRUE(Load_Label_Lines_At(2));
    EXPECT_EQ(LabelDataLines, (TLineList{"    .byte 1", "    .byte 2"}));
    EXPECT_FALSE(Load_Label_Lines_At(3));
}

TEST_F(LabelsTest, ProcedureLabelsAndAddIfNew)
{
    InProcedure = 1;
    EXPECT_TRUE(Declare_Procedure_Label("MYPROC", "MyProc"));
    EXPECT_FALSE(Declare_Procedure_Label("MYPROC", "MyProc"));
    InProcedure = 0;
    EXPECT_TRUE(Declare_Procedure_Label("OTHER", "Other"));
    ASSERT_EQ(LabelList.size(), 2u);
    EXPECT_EQ(LabelList[0].IsLocal, 1);
    EXPECT_EQ(LabelList[1].IsLocal, 0);
    EXPECT_TRUE(Is_Label_Text("myproc"));
    EXPECT_FALSE(Is_Label("NONE"));
}

TEST_F(LabelsTest, IndexFollowsResetsOfTheList)
{
    Define_Loops();
    EXPECT_TRUE(Is_Label("LOOP"));
    Create_Global_Lists();
    EXPECT_FALSE(Is_Label("LOOP"));
    LabelTable direct;
    direct.Name = "AFTER";
    LabelList.push_back(direct);
    LabelList.push_back(direct);
    EXPECT_EQ(Find_Label_Index("AFTER"), 0);
}

// The one look at the table for two names answers as Is_Declared_Label of
// the first, then of the second, inside a procedure and outside, for names
// in blanks, in small letters, of "$" addresses and empty.
TEST_F(LabelsTest, TwoNamesAnswerAsTheirOwnTests)
{
    Define_Loops();
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"P_LOOP", "LOOP"}, {"Q_LOOP", "LOOP"}, {"Q_NONE", "NONE"}, {"p_loop", "loop"}, {" LOOP ", "NONE"},
        {"$LOOP", "LOOP"},  {"", "LOOP"},        {"LOOP", ""},        {"NONE", "p_Loop"}, {"$", "$"}};
    for (const uint8_t inProcedure : {0, 1}) {
        InProcedure = inProcedure;
        CurrentProcKey = "P";
        for (const auto& [first, second] : pairs) {
            const int32_t expected = Is_Declared_Label(first) ? 1 : Is_Declared_Label(second) ? 2 : 0;
            EXPECT_EQ(Declared_Label_Of(first, second), expected) << int{inProcedure} << " " << first << " " << second;
        }
    }
    PassNumber = 1;
    EXPECT_EQ(Declared_Label_Of("LOOP", "LOOP"), 0);
}

// A name is upper-cased for its look-up when a small letter stands anywhere
// in it: at each place of names shorter and longer than eight letters.
TEST_F(LabelsTest, ASmallLetterAnywhereFindsTheLabel)
{
    const std::vector<std::string> names = {"AB",          "ABCDEFG",           "ABCDEFGH",
                                            "ABCDEFGHIJK", "ABCDEFGHIJKLMNOPQR", "ZYXWVUTSRQ"};
    PassNumber = 1;
    for (const std::string& name : names)
        Declare_Label(name, name, 0, 0, 0, 0);
    PassNumber = 3;
    for (const std::string& name : names) {
        for (size_t place = 0; place < name.size(); ++place) {
            std::string written = name;
            written[place] = static_cast<char>(written[place] - 'A' + 'a');
            EXPECT_TRUE(Is_Label(written)) << written;
            EXPECT_EQ(Declared_Label_Of("NONE", written), 2) << written;
        }
    }
    // A small letter beside a byte above 0x7F in the same eight.
    PassNumber = 1;
    Declare_Label("AB\xC3" "DEFGH", "AB\xC3" "DEFGH", 0, 0, 0, 0);
    PassNumber = 3;
    EXPECT_TRUE(Is_Label("Ab\xC3" "DEFGH"));
}

} // namespace
