#include "symbols_state.h"

namespace {

class SystemVarsTest : public SymbolsTest {
protected:
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const SymbolTable& entry : VariableTable)
            names.push_back(entry.Name);
        return names;
    }

    // A generator's operand, which the declarers put back.
    void Stage_Generator_Operand()
    {
        CurrentOperand.TypeCode = tcFloat;
        CurrentOperand.BitOrLength = 5;
        CurrentOperand.IsSigned = 1;
        CurrentOperand.AsmText = "MYVAR";
        CurrentOperand.Name = "MYVAR";
    }

    void Expect_Generator_Operand() const
    {
        EXPECT_EQ(CurrentOperand.TypeCode, tcFloat);
        EXPECT_EQ(CurrentOperand.BitOrLength, 5u);
        EXPECT_EQ(CurrentOperand.IsSigned, 1);
        EXPECT_EQ(CurrentOperand.AsmText, "MYVAR");
        EXPECT_EQ(CurrentOperand.Name, "MYVAR");
    }
};

TEST_F(SystemVarsTest, SystemVariablesAreDeclaredOnce)
{
    Stage_Generator_Operand();
    // An address that a look-up left (a constant's value, say): the new
    // entries take placeholders of their own, one a byte.
    CurrentOperand.Address = INT32_MAX;
    Declare_System_Var("TQ0");
    Expect_Generator_Operand();
    Declare_System_Var("TQ0");
    Declare_System_Var("TQ7HH");
    Expect_Generator_Operand();
    EXPECT_EQ(Names(), (std::vector<std::string>{"TQ0", "TQ0H", "TQ7HH", "TQ7HHH"}));
    for (size_t k = 0; k < VariableTable.size(); ++k) {
        const SymbolTable& entry = VariableTable[k];
        EXPECT_EQ(entry.Kind, ekSystem);
        EXPECT_EQ(entry.TypeCode, tcWord);
        EXPECT_EQ(entry.AsmName, entry.Name);
        EXPECT_EQ(entry.Address, static_cast<int32_t>(k));
    }
    // Added with last pass 3.
    PassNumber = 4;
    Declare_System_Var("GPR");
    EXPECT_FALSE(Is_Var_Name("GPR"));
}

TEST_F(SystemVarsTest, TemporariesByDepthAndType)
{
    Stage_Generator_Operand();
    EXPECT_EQ(Declare_Var_Stack_Var(tcDouble), "KRM_VAR0");
    Expect_Generator_Operand();
    EXPECT_EQ(VarStackDepth, 1);
    EXPECT_EQ(TempVarName, "KRM_VAR0");
    EXPECT_EQ(Names(), (std::vector<std::string>{"KRM_VAR0", "KRM_VAR0H", "KRM_VAR0HH", "KRM_VAR0HHH",
                                                 "KRM_VAR0HHHH", "KRM_VAR0HHHHH", "KRM_VAR0HHHHHH",
                                                 "KRM_VAR0HHHHHHH"}));

    VariableTable.clear();
    LoopStackDepth = 2;
    Declare_Loop_Stack_Var(tcByte);
    EXPECT_EQ(LoopStackDepth, 3);
    Declare_Loop_Stack_Var(tcDouble);   // a double's eight bytes
    EXPECT_EQ(Names(), (std::vector<std::string>{"KRL_VAR2", "KRL_VAR2H", "KRL_VAR3", "KRL_VAR3H", "KRL_VAR3HH",
                                                 "KRL_VAR3HHH", "KRL_VAR3HHHH", "KRL_VAR3HHHHH", "KRL_VAR3HHHHHH",
                                                 "KRL_VAR3HHHHHHH"}));
    LoopStackDepth = 2;
    Declare_Loop_Stack_Var(tcFloat);    // the same depth reuses its word and adds the high word
    EXPECT_EQ(TempVarName, "KRL_VAR2");
    EXPECT_EQ(VariableTable.size(), 12u);

    // A float's temporary used for a double at the same depth gets the
    // double's upper words, in either stack.
    for (const bool loop : {false, true}) {
        VariableTable.clear();
        int32_t& depth = loop ? LoopStackDepth : VarStackDepth;
        const auto declare = [loop](uint8_t type) {
            if (loop)
                Declare_Loop_Stack_Var(type);
            else
                Declare_Var_Stack_Var(type);
        };
        depth = 0;
        declare(tcFloat);
        depth = 0;
        declare(tcDouble);
        const std::string b = loop ? "KRL_VAR0" : "KRM_VAR0";
        EXPECT_EQ(Names(), (std::vector<std::string>{b, b + "H", b + "HH", b + "HHH", b + "HHHH", b + "HHHHH",
                                                     b + "HHHHHH", b + "HHHHHHH"}));
    }
}

TEST_F(SystemVarsTest, ReleaseBelowDepthZero)
{
    Release_Var_Stack_Var();   // at depth 0: silent
    EXPECT_EQ(VarStackDepth, -1);
    EXPECT_TRUE(MessageLines.empty());
    // The next temporary is that of depth 0, never "KRM_VAR-1".
    EXPECT_EQ(Declare_Var_Stack_Var(tcWord), "KRM_VAR0");
    EXPECT_EQ(VarStackDepth, 1);
    EXPECT_FALSE(Is_Var_Name("KRM_VAR-1"));

    VarStackDepth = 0;
    Release_Var_Stack_Var();
    Release_Var_Stack_Var();
    EXPECT_EQ(VarStackDepth, 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("Compiler's internal variable stack underflow. Please contact the forum at ", 0),
              0u);

    LineHasError = false;
    MessageLines.clear();
    LoopStackDepth = -1;
    Release_Loop_Stack_Var();
    EXPECT_EQ(LoopStackDepth, 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("Compiler's internal loop Stack underflow. Please contact the forum at ", 0), 0u);
}

TEST_F(SystemVarsTest, LibraryRequestsInPassTwoOnly)
{
    for (const uint32_t pass : {1u, 3u, 4u}) {
        PassNumber = pass;
        Request_Library_Routine("__SYSCOM_FSIN_REQ_");
    }
    EXPECT_TRUE(VariableTable.empty());
    PassNumber = 2;
    Stage_Generator_Operand();
    CurrentOperand.Address = 40;
    Request_Library_Routine("__SYSCOM_FSIN_REQ_");
    Request_Library_Routine("__SYSCOM_FSIN_REQ_");
    Expect_Generator_Operand();
    EXPECT_EQ(CurrentOperand.Address, 40);
    ASSERT_EQ(VariableTable.size(), 1u);
    EXPECT_EQ(VariableTable[0].Kind, ekConstant);
    EXPECT_EQ(VariableTable[0].TypeCode, tcIntConst);
    EXPECT_EQ(VariableTable[0].Address, 1);
    EXPECT_EQ(VariableTable[0].AsmName, "1");
}

TEST_F(SystemVarsTest, AliasParameters)
{
    PassNumber = 1;
    CurrentOperand.Address = 0;
    Column = 3;
    EXPECT_TRUE(Declare_Alias_Param("P_A", "P_a", "DV", 0, 1, tcDword, 1));
    EXPECT_EQ(Column, 3u);
    ASSERT_EQ(VariableTable.size(), 4u);
    const char* asmTexts[] = {"DV", "DVH", "DVHH", "DVHHH"};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(VariableTable[k].Name, "P_A" + std::string(k, 'H'));
        EXPECT_EQ(VariableTable[k].AsmName, asmTexts[k]);
        EXPECT_EQ(VariableTable[k].Address, static_cast<int32_t>(k));
        EXPECT_EQ(VariableTable[k].Kind, ekAlias);
        EXPECT_EQ(VariableTable[k].IsLocal, 1);
        EXPECT_EQ(VariableTable[k].IsByRef, 1);
        EXPECT_EQ(VariableTable[k].IsSigned, 1);
    }
    EXPECT_EQ(NameTable, (TLineList{"P_a", "P_aH", "P_aHH", "P_aHHH"}));

    EXPECT_TRUE(Declare_Alias_Param("P_BIT", "P_Bit", "FLAGS", 6, 0, tcBit, 0));
    EXPECT_EQ(VariableTable.back().BitOrLength, 6u);
    EXPECT_TRUE(Declare_Alias_Param("P_K", "P_K", "5", 0, 0, tcIntConst, 0));   // declares nothing
    EXPECT_FALSE(Is_Var_Name("P_K"));
    EXPECT_TRUE(MessageLines.empty());

    EXPECT_FALSE(Declare_Alias_Param("P_A", "P_a", "D", 0, 0, tcWord, 0));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Duplicate parameter variable found 'P_a'"});
    PassNumber = 2;
    EXPECT_TRUE(Declare_Alias_Param("P_NEW", "P_New", "D", 0, 0, tcWord, 0));
    EXPECT_FALSE(Is_Var_Name("P_NEW"));
}

TEST_F(SystemVarsTest, ByRefStringParameter)
{
    PassNumber = 1;
    EXPECT_TRUE(Declare_ByRef_String_Param("P_S", "P_s"));
    ASSERT_EQ(VariableTable.size(), 2u);
    EXPECT_EQ(VariableTable[1].Name, "P_SH");
    EXPECT_EQ(VariableTable[1].Kind, ekScalar);
    EXPECT_EQ(VariableTable[1].IsByRef, 1);
    EXPECT_EQ(CurrentOperand.AsmText, "P_SH");
    EXPECT_EQ(CurrentOperand.TypeCode, tcWord);
    EXPECT_FALSE(Declare_ByRef_String_Param("P_S", "P_s"));
}

TEST_F(SystemVarsTest, HandlerSaveLists)
{
    PassNumber = 2;
    Declare_System_Var("TQ1");            // no handler open: noted nowhere
    InInterruptHandler = true;
    CurrentInterruptVector = 11;
    Declare_System_Var("TQ1");
    Declare_System_Var("GPR");
    Declare_System_Var("TQ1");
    Declare_System_Var("USERNAME");       // not a system name
    Note_Handler_System_Var(11, "BPF");
    Note_Handler_System_Var(513, "BPF");  // no such vector
    EXPECT_EQ(Comma_Text_To_Lines(HandlerSaveLists[11]), (TLineList{"BPF", "GPR", "TQ1"}));

    // A temporary is noted once it exists.
    CurrentInterruptVector = 12;
    Declare_Var_Stack_Var(tcDword);
    EXPECT_EQ(HandlerSaveLists[12], "");
    VarStackDepth = 0;
    Declare_Var_Stack_Var(tcDword);
    EXPECT_EQ(Comma_Text_To_Lines(HandlerSaveLists[12]), (TLineList{"KRM_VAR0", "KRM_VAR0HH"}));

    // A double temporary is saved by its four words, never by the odd byte
    // names between them, which no push can name.
    CurrentInterruptVector = 13;
    VarStackDepth = 1;
    Declare_Var_Stack_Var(tcDouble);
    VarStackDepth = 1;
    Declare_Var_Stack_Var(tcDouble);
    EXPECT_EQ(Comma_Text_To_Lines(HandlerSaveLists[13]),
              (TLineList{"KRM_VAR1", "KRM_VAR1HH", "KRM_VAR1HHHH", "KRM_VAR1HHHHHH"}));

    // A float's temporary that a double widens: its new words are noted once
    // they exist (the next pass declares them again).
    CurrentInterruptVector = 14;
    for (const uint8_t type : {tcFloat, tcDouble, tcDouble}) {
        VarStackDepth = 2;
        Declare_Var_Stack_Var(type);
    }
    EXPECT_EQ(Comma_Text_To_Lines(HandlerSaveLists[14]),
              (TLineList{"KRM_VAR2", "KRM_VAR2HH", "KRM_VAR2HHHH", "KRM_VAR2HHHHHH"}));
}

} // namespace
