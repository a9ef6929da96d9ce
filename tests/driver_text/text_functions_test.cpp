/*
 * Checks the compiler's text helpers, from searching and scanning lines to loading a program file
 * and knowing reserved names. Several helpers work on globals, so the tests set TextScanPos or
 * ProgramFileName by hand and then read back the position, NameTable, ProgramLines or
 * LoadErrorText. The fixtures reset the compile state before each test, and the one for loading
 * adds a folder on disk.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "compiler/text/system_names.h"
#include "compiler/text/text_functions.h"
#include "text_state.h"

namespace {

class TextFunctionsTest : public TextStateTest {};

TEST_F(TextFunctionsTest, FindLineContainingComparesExactly)
{
    const TLineList list = {"", "  REG=1", "  [INFOSTART] ; device"};
    EXPECT_EQ(Find_Line_Containing(list, "[INFOSTART]"), 2);
    EXPECT_EQ(Find_Line_Containing(list, "[infostart]"), -1);
    EXPECT_EQ(Find_Line_Containing(list, ""), -1);
    EXPECT_EQ(Find_Line_Containing({}, "REG"), -1);
}

TEST_F(TextFunctionsTest, LinesWithoutComments)
{
    // Both ; and ' open a comment and the first one in the line wins, so A'B;C keeps only A. The
    // blank before the mark stays, and an index outside the list gives an empty text.
    const TLineList list = {"ABC ; x", ";all comment", "", "Reg 'note", "A'B;C"};
    EXPECT_EQ(Get_Line_Before_Comment(list, 0), "ABC ");
    EXPECT_EQ(Get_Line_Before_Comment(list, 1), "");
    EXPECT_EQ(Get_Line_Before_Comment(list, 2), "");
    EXPECT_EQ(Get_Line_Before_Comment(list, 4), "A");
    EXPECT_EQ(Get_Line_Before_Comment(list, -1), "");
    EXPECT_EQ(Get_Line_Before_Comment(list, 5), "");
    EXPECT_EQ(Get_Line_Upper(list, 3), "REG ");
    EXPECT_EQ(Get_Line_Upper(list, 99), "");

    const std::string long_line = std::string(600, 'a') + ";x";   // beyond any work buffer
    EXPECT_EQ(Get_Line_Upper({long_line}, 0), std::string(600, 'A'));
}

TEST_F(TextFunctionsTest, StripBlanks)
{
    // Blanks inside the text go as well as those at the ends, and control characters such as \x01
    // count as blanks.
    EXPECT_EQ(Strip_Blanks(" \tA B\tC  "), "ABC");
    EXPECT_EQ(Strip_Blanks("\x01X\x02"), "X");
    EXPECT_EQ(Strip_Blanks(""), "");
}

TEST_F(TextFunctionsTest, TextScanner)
{
    TextScanPos = 0;
    EXPECT_EQ(Skip_Text_Blanks("  =5"), '=');
    EXPECT_EQ(TextScanPos, 2u);

    TextScanPos = 4;
    EXPECT_EQ(Skip_Text_Blanks("  =5"), '\0');
    EXPECT_EQ(TextScanPos, 4u);

    TextScanPos = 1;
    // The tab and \x80 are passed over as blanks, but the scan stops on the last character, index
    // 4, not at the length 5.
    EXPECT_EQ(Skip_Text_Blanks("A \t\x80 "), ' ');   // only blanks left
    EXPECT_EQ(TextScanPos, 4u);

    TextScanPos = 0;
    EXPECT_EQ(Read_Text_Word("  $FF,1"), "$FF");
    EXPECT_EQ(TextScanPos, 5u);
    // The word ended on the comma at index 5. A second call stays there and returns nothing, so a
    // caller must step over the separator itself.
    EXPECT_EQ(Read_Text_Word("  $FF,1"), "");
    EXPECT_EQ(TextScanPos, 5u);

    TextScanPos = 0;
    EXPECT_EQ(Read_Text_Word("IRQ_1;c"), "IRQ_1");
    EXPECT_EQ(TextScanPos, 5u);

    TextScanPos = 0;
    EXPECT_EQ(Read_Text_Word(""), "");
    EXPECT_EQ(TextScanPos, 0u);
}

TEST_F(TextFunctionsTest, ReadKeyValue)
{
    // A result of -1 means that the key was not found, but 4294967295 wraps to the same value in
    // int32_t, so the two cannot be told apart. A key with nothing after the = gives 0.
    const struct {
        TLineList Lines;
        int32_t Value;
    } cases[] = {
        {{"RAMAMOUNT= $800 ; comment"}, 2048},
        {{"RAMAMOUNT=2048"}, 2048},
        {{"  RAMAMOUNT=%101"}, 5},
        {{"X=1", "RAMAMOUNT=0X10"}, 16},
        {{"RAMAMOUNT=4294967295"}, -1},
        {{"RAMAMOUNT="}, 0},
        {{"RAMAMOUNT = 2048"}, -1},          // the key is matched with its "=" only
        {{"ramamount=5"}, -1},               // case included
        {{"OTHER=5"}, -1},
        {{}, -1},
        // A longer key that ends in the key, and a comment that mentions the
        // key, are passed over.
        {{"MAXRAMAMOUNT=16", "RAMAMOUNT=2048"}, 2048},
        {{"; RAMAMOUNT= bytes of RAM", "RAMAMOUNT=2048"}, 2048},
        {{"MAXRAMAMOUNT=16"}, -1},
        {{"Ramamount=5 ; RAMAMOUNT= in any case"}, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read_Key_Value(c.Lines, "RAMAMOUNT"), c.Value) << (c.Lines.empty() ? "" : c.Lines[0]);
    EXPECT_TRUE(MessageLines.empty());
}

TEST_F(TextFunctionsTest, DeclaredNamesKeepTheirFirstSpelling)
{
    // Names are compared and sorted without regard to case, so Foo is dropped as a repeat of FOO
    // and bar comes first.
    Add_Declared_Name("FOO");
    Add_Declared_Name("Foo");
    Add_Declared_Name("bar");
    Add_Declared_Name("Baz");
    EXPECT_EQ(NameTable, (TLineList{"bar", "Baz", "FOO"}));
    EXPECT_EQ(Find_Sorted_Line(NameTable, "foo"), 2);
    EXPECT_EQ(NameTable[static_cast<size_t>(Find_Sorted_Line(NameTable, "foo"))], "FOO");
    EXPECT_EQ(Find_Sorted_Line(NameTable, "qux"), -1);
}

class LoadProgramTest : public TextFunctionsTest {
protected:
    void SetUp() override
    {
        TextFunctionsTest::SetUp();
        // The process id keeps test runs in parallel processes out of each other's folder.
        Folder = std::filesystem::temp_directory_path() / ("driver_text_" + std::to_string(::getpid()));
        std::filesystem::create_directories(Folder);
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }
    std::filesystem::path Folder;
};

TEST_F(LoadProgramTest, LoadsAndConsumesTheMergedFile)
{
    const std::filesystem::path merged = Folder / "Prog.bin";
    {
        // Binary mode keeps the mixed line ends as written, and the inner block closes the stream
        // so that the text is on disk before the load.
        std::ofstream out(merged, std::ios::binary);
        out << "[1,0]_TQ_FRF S 1,/x/Prog.bas\r\n[1,1]A = 1\nB\r\rC";
    }
    ProgramFileName = merged.string();
    ASSERT_TRUE(Load_Program_File());
    // A line without text (here the empty one between the CRs) is not kept.
    EXPECT_EQ(ProgramLines, (TLineList{"[1,0]_TQ_FRF S 1,/x/Prog.bas", "[1,1]A = 1", "B", "C"}));
    EXPECT_EQ(LineCount, 4u);
    EXPECT_FALSE(std::filesystem::exists(merged));
    // The new name takes the folder of the merged file, not the /x of the path in its first line.
    EXPECT_EQ(ProgramFileName, (Folder / "Prog.bas").string());
}

TEST_F(LoadProgramTest, MissingFileIsReported)
{
    ProgramFileName = (Folder / "none.bin").string();
    LoadErrorText.clear();
    EXPECT_FALSE(Load_Program_File());
    EXPECT_EQ(LoadErrorText, "    BASIC File Cannot be Found!");

    LoadErrorText.clear();
    ProgramFileName = Folder.string();   // a folder is no program file
    EXPECT_FALSE(Load_Program_File());
    EXPECT_EQ(LoadErrorText, "    BASIC File Cannot be Found!");
}

TEST_F(TextFunctionsTest, TempFolderEndsInASlash)
{
    const char* saved = std::getenv("TMPDIR");
    // The value is copied at once, because setenv may invalidate the pointer that getenv returned.
    const std::string saved_value = saved != nullptr ? saved : "";
    ::setenv("TMPDIR", "/var/tmp/user", 1);
    EXPECT_EQ(Get_Temp_Folder(), "/var/tmp/user/");
    ::setenv("TMPDIR", "/var/tmp/", 1);
    EXPECT_EQ(Get_Temp_Folder(), "/var/tmp/");
    ::setenv("TMPDIR", "", 1);
    EXPECT_EQ(Get_Temp_Folder(), "/tmp/");
    ::unsetenv("TMPDIR");
    EXPECT_EQ(Get_Temp_Folder(), "/tmp/");
    if (saved != nullptr)
        ::setenv("TMPDIR", saved_value.c_str(), 1);
}

TEST(SystemNamesTest, ReservedNames)
{
    // A reserved name may end in a run of H whose longest length depends on the base: seven for
    // TQ0, three for TQ5, one for TQ__RND. One H more, as in TQ5HHHH below, is refused.
    for (const char* name : {"TQ0", "TQ0HHHHHHH", "TQ10HHHHHHH", "TQ5HHH", "KRM_VAR6HHH", "KRL_VAR0",
                             "_GLCD_XPOS", "_GLCD_YPOS", "_GLCD_XPOS_START_", "TQ__RND", "TQ__RNDH", "GEN3H",
                             "BPFH", "__OSM", "_FP_FLAGS", "CSTR_CT", "PINM2"})
        EXPECT_TRUE(Is_System_Var_Name(name)) << name;
    for (const char* name : {"", "TQ5HHHH", "TQ13", "TQ18", "KRM_VAR7", "KRM_VAR0HHHH", "TQ__RNDHH", "GEN4H",
                             "GPRH", "tq0", "TQ0HHHHHHHH", "_GLCD_XPOS_START", "TQ"})
        EXPECT_FALSE(Is_System_Var_Name(name)) << name;
}

TEST(SystemNamesTest, ThereAre170)
{
    const char* bases[] = {"TQ0", "TQ1", "TQ2", "TQ3", "TQ4", "TQ5", "TQ6", "TQ7", "TQ8", "TQ9", "TQ10", "TQ11",
                           "TQ12", "TQ13", "TQ14", "TQ15", "TQ16", "TQ17", "TQ18", "KRM_VAR", "KRL_VAR", "GEN3",
                           "GEN4", "BPF", "TQ__RND", "GPR", "__OSM", "__ISM", "PRTA1", "PINM1", "PRTA2", "PINM2",
                           "_FP_FLAGS", "CSTR_CT", "_GLCD_XPOS", "_GLCD_YPOS", "_GLCD_FONT", "_GLCD_FLAG",
                           "_GLCD_XPOS_START_", "_GLCD_YPOS_START_", "_GLCD_XPOS_END_", "_GLCD_YPOS_END_",
                           "_GLCD_INK_", "_GLCD_PAPER_"};
    int count = 0;
    for (const std::string base : bases) {
        std::vector<std::string> stems;
        if (base == "KRM_VAR" || base == "KRL_VAR") {
            for (int i = 0; i <= 9; ++i)
                stems.push_back(base + std::to_string(i));
        } else {
            stems.push_back(base);
        }
        // Each accepted spelling adds one, so TQ__RND counts once bare and once with one H. The
        // fixed total shows when a name or a permitted H is added or lost.
        for (const std::string& stem : stems)
            for (int h = 0; h <= 9; ++h)
                count += Is_System_Var_Name(stem + std::string(static_cast<size_t>(h), 'H'));
    }
    EXPECT_EQ(count, 170);
}

} // namespace
