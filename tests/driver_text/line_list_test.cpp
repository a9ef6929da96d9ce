/*
 * Checks the string lists that hold names and output lines: sorted adds that drop duplicates, the
 * comma text form, and the set-up and release of the global lists. The larger TSortedLines is fed
 * the same input as a plain sorted list and has to give the same answers throughout.
 */
#include <cmath>
#include <string>

#include "compiler/text/line_list.h"
#include "text_state.h"

namespace {

class LineListTest : public TextStateTest {};

TEST_F(LineListTest, SortedModeIgnoresCaseAndDuplicates)
{
    TLineList list;
    EXPECT_TRUE(Add_Sorted_Line(list, "b"));
    EXPECT_TRUE(Add_Sorted_Line(list, "A"));
    EXPECT_FALSE(Add_Sorted_Line(list, "a"));
    EXPECT_TRUE(Add_Sorted_Line(list, "C"));
    EXPECT_FALSE(Add_Sorted_Line(list, "B"));
    EXPECT_TRUE(Add_Sorted_Line(list, "_X"));
    // The order is that of upper-case text: "_" is 95, behind "C" at 67. Compared in lower case,
    // "c" at 99 would come after it.
    EXPECT_EQ(list, (TLineList{"A", "b", "C", "_X"}));
    EXPECT_EQ(Find_Sorted_Line(list, "c"), 2);
    EXPECT_EQ(Find_Sorted_Line(list, "_x"), 3);
    EXPECT_EQ(Find_Sorted_Line(list, "D"), -1);
    EXPECT_EQ(Find_Line_No_Case(list, "B"), 1);
    EXPECT_EQ(Find_Line_No_Case(list, "BB"), -1);
}

// The sorted list for many lines answers as the plain sorted list: the same
// results of each add, the same lines in the same order (the first spelling
// kept), the same finds, with reads between the adds and after them.
TEST_F(LineListTest, TheLargeSortedListAnswersAsThePlainOne)
{
    TLineList plain;
    TSortedLines large;
    uint64_t seed = 3;
    // Few letters and both cases make duplicates frequent; "_" and "[" lie between the upper-case
    // and lower-case ranges, where a wrong case folding would change the order.
    const std::string letters = "aAbB_1[";
    for (int i = 0; i < 3000; ++i) {
        // A fixed seed and unsigned wrap-around give the same names on every run. The low bits of
        // such a generator repeat quickly, so the length comes from the top four bits and the
        // letters from bit 20 upward.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        std::string name;
        for (uint64_t n = (seed >> 60) % 4 + 1, bits = seed >> 20; n > 0; --n, bits /= letters.size())
            name += letters[bits % letters.size()];
        EXPECT_EQ(Add_Sorted_Line(large, name), Add_Sorted_Line(plain, name)) << name;
        if (i % 500 == 0) {
            EXPECT_EQ(large.Lines(), plain);
        }
        EXPECT_EQ(Find_Sorted_Line(large, name + "b"), Find_Sorted_Line(plain, name + "b"));
    }
    EXPECT_EQ(large.Lines(), plain);
    EXPECT_EQ(large.size(), plain.size());
    for (const std::string& name : plain) {
        EXPECT_EQ(Find_Sorted_Line(large, Upper_Ascii(name)), Find_Sorted_Line(plain, Upper_Ascii(name)));
        EXPECT_EQ(large[static_cast<size_t>(Find_Sorted_Line(large, name))], name);
    }
    // Assigning a plain list sorts it and drops later duplicates: "A" stays and "a" goes.
    large = TLineList{"b", "A", "a"};
    EXPECT_EQ(large, (TLineList{"A", "b"}));
    large.clear();
    EXPECT_TRUE(large.empty());
    EXPECT_EQ(Find_Sorted_Line(large, "A"), -1);
}

TEST_F(LineListTest, CommaTextRoundTrips)
{
    const TLineList names = {"GEN3", "PRTA1", "TQ0H"};
    EXPECT_EQ(Lines_To_Comma_Text(names), "GEN3,PRTA1,TQ0H");
    EXPECT_EQ(Comma_Text_To_Lines("GEN3,PRTA1,TQ0H"), names);

    // An entry with a blank, a comma or a quote, or with nothing in it, is put in quotes, and a
    // quote inside is doubled. The empty entry needs its quotes, because an empty text reads back
    // as no lines at all.
    const TLineList odd = {"a b", "x,y", "q\"r", "", "z"};
    EXPECT_EQ(Lines_To_Comma_Text(odd), "\"a b\",\"x,y\",\"q\"\"r\",\"\",z");
    EXPECT_EQ(Comma_Text_To_Lines(Lines_To_Comma_Text(odd)), odd);

    EXPECT_TRUE(Comma_Text_To_Lines("").empty());
    EXPECT_EQ(Lines_To_Comma_Text({}), "");
}

TEST_F(LineListTest, HandlerSaveListKeepsOneEntryPerName)
{
    TLineList saves = Comma_Text_To_Lines(HandlerSaveLists[5]);
    for (const char* name : {"PRTA1", "GEN3", "PRTA1"})
        Add_Sorted_Line(saves, name);
    HandlerSaveLists[5] = Lines_To_Comma_Text(saves);
    EXPECT_EQ(HandlerSaveLists[5], "GEN3,PRTA1");
    HandlerSaveLists[5].clear();
}

TEST_F(LineListTest, InsertHeaderLines)
{
    HeaderLines = {"a", "b"};
    AsmLines = {"x"};
    EXPECT_TRUE(Insert_Header_Lines());
    EXPECT_EQ(AsmLines, (TLineList{"a", "b", "x"}));
    EXPECT_TRUE(HeaderLines.empty());
}

TEST_F(LineListTest, GlobalListsAreCreatedEmptyAndReleased)
{
    // One entry in each list first, so that the emptiness below can only come from the call.
    ProgramLines = {"x"};
    NameTable = {"N"};
    VariableTable.push_back({});
    LabelList.push_back({});
    ProcedureTable.push_back({});
    Create_Global_Lists();
    EXPECT_TRUE(ProgramLines.empty());
    EXPECT_TRUE(NameTable.empty());
    EXPECT_TRUE(VariableTable.empty());
    EXPECT_TRUE(LabelList.empty());
    EXPECT_TRUE(ProcedureTable.empty());

    AsmLines = {"y"};
    Release_Global_Lists();
    EXPECT_TRUE(AsmLines.empty());
    // Checks that the storage is given back too, not just the entries removed.
    EXPECT_EQ(AsmLines.capacity(), 0u);
    EXPECT_EQ(VersionText, "Galvex24 1.0.4.3");
    EXPECT_EQ(ProductName, "Galvex24");
    EXPECT_EQ(ReleaseDate, "June 2017");
}

TEST_F(LineListTest, FloatArithmeticDoesNotTrap)
{
    Create_Global_Lists();
    // Volatile keeps the compiler from working out the divisions beforehand, so they run with the
    // floating-point state that Create_Global_Lists leaves.
    volatile float zero = 0.0f;
    volatile float one = 1.0f;
    EXPECT_TRUE(std::isinf(one / zero));
    EXPECT_TRUE(std::isnan(zero / zero));
}

} // namespace
