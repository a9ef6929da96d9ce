/*
 * Checks the program's variable table: how entries are added, keyed, looked up, changed and loaded
 * back into CurrentOperand. The tests work on shared globals such as VariableTable,
 * CurrentOperand, PassNumber and ItemOriginalCase: they set the ones that matter, call the
 * functions and then read the table directly. The order of steps inside a test counts, because
 * adding depends on the pass and a look-up can change an entry. The last test compares the indexed
 * look-up with a plain walk over the same table.
 */
#include <random>

#include "symbols_state.h"

namespace {

class VariablesTest : public SymbolsTest {};

// The answer of a walk from index 0 over whole names.
int32_t Linear_Find(const std::string& name)
{
    // Going upwards means that a duplicated name resolves to its lowest index, which is what the
    // indexed look-up has to match.
    for (size_t i = 0; i < VariableTable.size(); ++i)
        if (VariableTable[i].Name == name)
            return static_cast<int32_t>(i);
    return -1;
}

TEST_F(VariablesTest, AddedEntryTakesTheStagedFields)
{
    CurrentOperand.AsmText = "CNT";
    CurrentOperand.Address = 0x812;
    CurrentOperand.TypeCode = tcWord;
    CurrentOperand.BitOrLength = 7;
    Add_Var_Entry(1, 3, maYRam, "CNT", ekScalar, 1, 1, 1);
    ASSERT_EQ(VariableTable.size(), 1u);
    const SymbolTable& e = VariableTable[0];
    EXPECT_EQ(e.Name, "CNT");
    EXPECT_EQ(e.AsmName, "CNT");
    EXPECT_EQ(e.Address, 0x812);
    EXPECT_EQ(e.TypeCode, tcWord);
    EXPECT_EQ(e.BitOrLength, 7u);
    EXPECT_EQ(e.Kind, ekScalar);
    EXPECT_EQ(e.Area, maYRam);
    EXPECT_EQ(e.IsHead, 1);
    EXPECT_EQ(e.IsSigned, 1);
    // A signed entry is expected to hold -1 here, the same value that a later test hands to
    // Set_Var_Sign.
    EXPECT_EQ(e.SignWord, -1);
    EXPECT_EQ(e.IsLocal, 1);
    EXPECT_EQ(e.IsByRef, 1);
    EXPECT_EQ(e.Used, 1);
}

TEST_F(VariablesTest, ExistingNamesAndLatePassesAddNothing)
{
    PassNumber = 1;
    Add_Test_Entry("X", tcWord, ekScalar, "", 0, 0, 0, 10);
    PassNumber = 2;
    Add_Test_Entry("X", tcByte, ekScalar, "", 0, 0, 0, 20);
    ASSERT_EQ(VariableTable.size(), 1u);
    EXPECT_EQ(VariableTable[0].Address, 10);   // the pass-1 values stay

    PassNumber = 3;
    CurrentOperand.AsmText = "LATE";
    // In pass 3 a second argument of 2 adds nothing, while 3 adds the entry two lines further
    // down.
    Add_Var_Entry(0, 2, maNormal, "LATE", ekScalar, 0, 0, 0);
    EXPECT_FALSE(Is_Var_Name("LATE"));
    Add_Var_Entry(0, 3, maNormal, "LATE", ekScalar, 0, 0, 0);
    EXPECT_TRUE(Is_Var_Name("LATE"));
    PassNumber = 4;
    Add_Var_Entry(0, 4, maNormal, "PASS4", ekScalar, 0, 0, 0);
    EXPECT_TRUE(Is_Var_Name("PASS4"));
    // Entries that are ignored stay silent: neither the repeated name nor the late one may leave a
    // message.
    EXPECT_TRUE(MessageLines.empty());
}

TEST_F(VariablesTest, SystemNamesAreSystemEntries)
{
    // Both calls differ only in the name, so ekSystem can come from nothing but the name.
    Add_Test_Entry("TQ0", tcWord, ekScalar);
    Add_Test_Entry("USER", tcWord, ekScalar);
    EXPECT_EQ(Get_Var_Kind("TQ0"), ekSystem);
    EXPECT_EQ(Get_Var_Kind("USER"), ekScalar);
}

TEST_F(VariablesTest, OneLetterNamesAreKeyedWithAnUnderscore)
{
    ItemOriginalCase = "x";
    EXPECT_EQ(Mangle_Short_Name("X"), "_X");
    // Here the remembered spelling becomes the upper-case key, whereas the in-place form further
    // down keeps the lower-case q and only gains the underscore.
    EXPECT_EQ(ItemOriginalCase, "_X");
    EXPECT_EQ(Mangle_Short_Name("_"), "__");
    EXPECT_EQ(Mangle_Short_Name("XY"), "XY");
    EXPECT_EQ(Mangle_Short_Name("5"), "5");

    Add_Test_Entry("X", tcWord);
    EXPECT_EQ(VariableTable[0].Name, "_X");
    EXPECT_EQ(VariableTable[0].AsmName, "_X");
    EXPECT_TRUE(Is_Var_Name("X"));
    EXPECT_EQ(Find_Var_Index("X"), -1);     // exact, no key rule
    EXPECT_EQ(Find_Var_Index("_X"), 0);

    // A one-letter label keeps its letter (the label table is asked first).
    PassNumber = 1;
    Add_Label_Record("L", "L", 0, 0, 0, 0);
    PassNumber = 2;
    EXPECT_EQ(Mangle_Short_Name("L"), "L");

    // The "#2" suffix does not count towards the length, so Q is still a one-letter name and takes
    // the underscore.
    std::string buffer = "Q#2";
    ItemOriginalCase = "q#2";
    Mangle_Short_Name_In_Place(buffer);
    EXPECT_EQ(buffer, "_Q#2");
    EXPECT_EQ(ItemOriginalCase, "_q#2");
    buffer = "QR";
    Mangle_Short_Name_In_Place(buffer);
    EXPECT_EQ(buffer, "QR");
}

TEST_F(VariablesTest, SignFollowsTheLastUse)
{
    Add_Test_Variable("SW", tcWord, 2, 1);
    EXPECT_TRUE(Is_Signed_Var("SW"));
    // A look-up has a side effect: the .WORD form turns the sign off and the plain name brings it
    // back, so swapping these calls would change the answers.
    Lookup_Operand(1, "SW.WORD");
    EXPECT_FALSE(Is_Signed_Var("SW"));
    Lookup_Operand(1, "SW");
    EXPECT_TRUE(Is_Signed_Var("SW"));
    Set_Var_Sign("SW", -1);
    EXPECT_TRUE(Is_Signed_Var("SW"));
    EXPECT_FALSE(Is_Signed_Var("UNKNOWN"));
}

TEST_F(VariablesTest, AccessByIndexAndByName)
{
    Add_Test_Entry("A1", tcByte, ekScalar, "", 0, 1, 0, 5);
    EXPECT_EQ(Get_Var_Address_At(0), 5);
    // The table has one row, so index 1 is the first one out of range; reading it gives -1 and
    // writing it gives false.
    EXPECT_EQ(Get_Var_Address_At(1), -1);
    EXPECT_TRUE(Set_Var_Address_At(0, 6));
    EXPECT_FALSE(Set_Var_Address_At(1, 6));
    EXPECT_TRUE(Set_Var_Address("A1", 7));
    EXPECT_FALSE(Set_Var_Address("A2", 7));
    EXPECT_EQ(Get_Var_Address_At(0), 7);
    EXPECT_TRUE(Set_Var_Used("A1", 0));
    EXPECT_EQ(VariableTable[0].Used, 0);
    EXPECT_FALSE(Set_Var_Used("A2", 1));
    EXPECT_EQ(Is_Local_Var("A1"), 1);
    // The answer has three states, 1 for a local and -1 for an unknown name, so it must not be
    // tested as a plain bool.
    EXPECT_EQ(Is_Local_Var("A2"), -1);
    EXPECT_EQ(Get_Var_Kind("[W1]"), 2);
    EXPECT_EQ(Get_Var_Kind("A2"), 0);

    CurrentOperand.Name = "BEFORE";
    // A load that fails must leave CurrentOperand as it was, which the marker name BEFORE shows.
    EXPECT_FALSE(Load_Var_Entry(1));
    EXPECT_EQ(CurrentOperand.Name, "BEFORE");
    EXPECT_TRUE(Load_Var_Entry(0));
    EXPECT_EQ(CurrentOperand.Name, "A1");
    EXPECT_EQ(CurrentOperand.Address, 7);
    EXPECT_EQ(CurrentOperand.IsLocal, 1);
}

TEST_F(VariablesTest, RegisterNamesTakeTwoAddresses)
{
    PassNumber = 1;
    CurrentOperand.TypeCode = tcWord;
    CurrentOperand.Address = 0x100;
    Declare_Register_Name("TMR1");
    EXPECT_EQ(CurrentOperand.Address, 0x101);
    ASSERT_EQ(VariableTable.size(), 2u);
    EXPECT_EQ(VariableTable[1].Name, "TMR1H");
    EXPECT_EQ(VariableTable[1].AsmName, "TMR1H");
    EXPECT_EQ(VariableTable[1].Address, 0x101);
    EXPECT_EQ(VariableTable[1].Kind, ekRegister);
    PassNumber = 3;
    // By pass 3 the declaration adds no rows, so the table keeps the two from pass 1.
    Declare_Register_Name("PR1");
    EXPECT_EQ(VariableTable.size(), 2u);
}

// The index gives the answer of the linear walk after insertions, resets and
// entries appended to the table by other code.
TEST_F(VariablesTest, NameIndexAgreesWithTheWalk)
{
    // The fixed seed repeats the same sequence in each run, so a failure can be reproduced.
    std::mt19937 random(7);
    auto some_name = [&random] { return "N" + std::to_string(random() % 500); };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 300; ++i) {
            // Every seventh row bypasses the add functions, so the index has to notice rows it was
            // never told about.
            if (i % 7 == 0) {
                SymbolTable direct;
                direct.Name = some_name();
                VariableTable.push_back(direct);   // duplicates are allowed here
            } else {
                Add_Test_Entry(some_name(), tcWord);
            }
            if (i % 13 == 0) {
                const std::string probe = some_name();
                ASSERT_EQ(Find_Var_Index(probe), Linear_Find(probe)) << probe;
            }
        }
        for (int n = 0; n < 500; ++n) {
            const std::string name = "N" + std::to_string(n);
            ASSERT_EQ(Find_Var_Index(name), Linear_Find(name)) << name;
        }
        // A reset of the lists, then a refill with other names that is
        // longer than the table was, without a look-up in between.
        Create_Global_Lists();
        // The old table had at most 300 rows and this one has at least 400. An index that only
        // watched the table grow would keep answering with the old N names.
        for (int i = 0; i < 400 + round; ++i) {
            SymbolTable direct;
            direct.Name = "R" + std::to_string(i);
            VariableTable.push_back(direct);
        }
        EXPECT_EQ(Find_Var_Index("R3"), 3);
        EXPECT_EQ(Find_Var_Index("N1"), -1);
        Create_Global_Lists();
    }
}

} // namespace
