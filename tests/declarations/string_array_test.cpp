// Strings and arrays: their entries, lengths, attributes, and the initial
// values that become a table in code memory with the code that copies it,
// run in the simulator.
#include "decl_fixture.h"
#include "tests/sim/sim24.h"

namespace {

using StringArrayTest = DeclTest;

// A table that ends early gives a shorter list, so the caller's comparison fails with the names
// that do exist instead of reading past the end.
std::vector<std::string> Names_From(size_t first, size_t count)
{
    std::vector<std::string> names;
    for (size_t i = first; i < first + count && i < VariableTable.size(); ++i)
        names.push_back(VariableTable[i].Name);
    return names;
}

// The assembler file of the declarations: the variable sections, the code
// of the statements and the END loop, then the array data in code memory.
std::string Program_Text()
{
    // The loop below takes all of HeaderLines, so lines left from before would land in the program
    // text ahead of the variable sections.
    HeaderLines.clear();
    Write_Var_Sections();
    std::string text;
    for (const std::string& line : HeaderLines)
        text += line + "\n";
    text += "    .text\n__reset:\n";
    for (const std::string& line : AsmLines)
        text += line + "\n";
    // The program ends by branching to itself, the state the tests look for as Stop::EndLoop. It
    // also stands before the array data, so that execution cannot run on into the table bytes.
    text += "1:  bra 1b\n";
    for (const std::string& line : ArrayDataLines)
        text += line + "\n";
    return text;
}

TEST_F(StringArrayTest, EntriesOfAWordArrayInTableOrder)
{
    ASSERT_EQ(Compile({"Dim W[3] As Word AT 0x900"}), 4u);
    const auto start = static_cast<size_t>(Find_Var_Index("_W"));
    // Two entries name the whole array, low and high byte, and then each of the three elements has
    // its own pair: 2 + 3 * 2 = 8 names.
    EXPECT_EQ(Names_From(start, 8),
              (std::vector<std::string>{"_W", "_WH", "_W_0", "_W_0H", "_W_1", "_W_1H", "_W_2", "_W_2H"}));
    // An element takes two bytes, so element i lies at 0x900 + 2 * i with its high byte one above:
    // _W_2 at 0x904, _W_2H at 0x905. The entries of the whole array share the addresses of element
    // 0.
    const std::vector<int32_t> addresses{0x900, 0x901, 0x900, 0x901, 0x902, 0x903, 0x904, 0x905};
    for (size_t i = 0; i < addresses.size(); ++i)
        EXPECT_EQ(VariableTable[start + i].Address, addresses[i]) << i;
    EXPECT_EQ(VariableTable[start].Kind, ekWordArrayAt);
    EXPECT_EQ(VariableTable[start + 1].Kind, ekWordArrayHighAt);
    EXPECT_EQ(VariableTable[start + 2].Kind, ekWordElementAt);
}

TEST_F(StringArrayTest, StringLengthsAndTheirLimits)
{
    struct TCase {
        const char* Line;
        uint32_t Length;       // entries of the string: the length + 1
        const char* Message;
    };
    // "Hello" has 5 characters and so 6 entries. A length that is out of range is reported, yet
    // the String is still declared with 11 entries, while a missing asterisk leaves no variable at
    // all (Length 0 here).
    const TCase cases[] = {
        {"Dim SS As String * 20", 21, ""},
        {"Dim SS As String = \"Hello\"", 6, ""},
        {"Dim SS As String * 32768", 11, "Too many elements in String 'SS' declaration. Maximum value is 32767"},
        {"Dim SS As String * -1", 11, "Too many elements in String 'SS' declaration. Maximum value is 32767"},
        {"Dim SS As String * 0", 11, "Too few elements in String 'SS' declaration. Minimum value is 1"},
        {"Dim SS As String = \"A\"", 0, "Missing Asterisk after String declaration"},
        {"Dim SS As String 10", 0, "Missing Asterisk after String declaration"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        Compile_Expecting({c.Line}, c.Message);
        if (c.Length == 0) {
            EXPECT_EQ(Entry("SS"), nullptr);
            continue;
        }
        // ASSERT leaves the whole test at once, so a missing entry is not dereferenced below, and
        // the cases after it do not run.
        ASSERT_NE(Entry("SS"), nullptr);
        EXPECT_EQ(Entry("SS")->BitOrLength, c.Length);
        // Elements count from 0, so 21 entries end at SS_20, and SS_21 must not exist.
        EXPECT_NE(Entry(("SS_" + std::to_string(c.Length - 1)).c_str()), nullptr);
        EXPECT_EQ(Entry(("SS_" + std::to_string(c.Length)).c_str()), nullptr);
    }
}

TEST_F(StringArrayTest, ArrayLengthThatNoDataSpaceHoldsIsRefused)
{
    struct TCase {
        const char* Line;
        const char* Message;
    };
    // The maximum is 65536 bytes over the element size: 65536 for Byte, 32768 for Word, 16384 for
    // Dword. Negative results of an expression (-1 * 1, 0 - 2) count as too many, but a single
    // negative constant as too few.
    const TCase cases[] = {
        {"Dim AA[-1 * 1] As Byte", "Too many elements in Array 'AA' declaration. Maximum value is 65536"},
        {"Dim AA[4000000000] As Byte", "Too many elements in Array 'AA' declaration. Maximum value is 65536"},
        {"Dim AA[0 - 2] As Word", "Too many elements in Array 'AA' declaration. Maximum value is 32768"},
        {"Dim AA[16385] As Dword", "Too many elements in Array 'AA' declaration. Maximum value is 16384"},
        {"Dim AA[N] As Byte", "Array length must be an integer constant or an integer constant expression"},
        // A number wider than 32 bits, which would wrap to a small count.
        {"Dim AA[4294967297] As Byte", "Too many elements in Array 'AA' declaration. Maximum value is 65536"},
        {"Dim AA[$100000002] As Word", "Too many elements in Array 'AA' declaration. Maximum value is 32768"},
        {"Dim AA[%100000000000000000000000000000001] As Dword",
         "Too many elements in Array 'AA' declaration. Maximum value is 16384"},
        // No element at all: a minus sign (which a single constant takes at
        // its own width: -1 would be 255), or a count of 0.
        {"Dim AA[-1] As Byte", "Too few elements in Array 'AA' declaration. Minimum value is 1"},
        {"Dim AA[-3] As Float", "Too few elements in Array 'AA' declaration. Minimum value is 1"},
        {"Dim AA[0] As Byte", "Too few elements in Array 'AA' declaration. Minimum value is 1"},
        {"Dim AA[2 - 2] As Word", "Too few elements in Array 'AA' declaration. Minimum value is 1"},
        {"Dim SX As String * 4294967297", "Too many elements in String 'SX' declaration. Maximum value is 32767"},
        {"Dim SX As String * 0X1FFFFFFFF", "Too many elements in String 'SX' declaration. Maximum value is 32767"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        // N is declared in front of every case so that AA[N] is refused for naming a variable, not
        // for an unknown name.
        EXPECT_EQ(Compile_Expecting({"Dim N As Byte", c.Line}, c.Message), 1u);
        // A refused count must not be expanded into element entries; the small bound on the
        // table's size would show it.
        EXPECT_LT(VariableTable.size(), 1000u);
    }
    // Counts written with a leading zero or as an expression still declare.
    SetUp();
    // 4294967295 - 4294967294 is 1: both operands need all 32 bits unsigned, but only the result
    // is the count.
    ASSERT_EQ(Compile({"Dim AA[0004] As Byte", "Dim SX As String * 300", "Dim WA[4294967295 - 4294967294] As Word"}),
              4u);
    EXPECT_EQ(Entry("AA")->BitOrLength, 4u);
    EXPECT_EQ(Entry("SX")->BitOrLength, 301u);
    EXPECT_EQ(Entry("WA")->BitOrLength, 1u);
}

TEST_F(StringArrayTest, AttributesOfArraysAndStrings)
{
    // Q is declared twice with SHARED on both lines, and no message may come of it; without SHARED
    // a second declaration is a duplicate (see SecondAtDeclarationOfANameIsADuplicate).
    ASSERT_EQ(Compile({"Dim X[5] As Byte FAR", "Dim H[5] As Byte HEAP", "Dim S As String * 5 HEAP",
                       "Dim Q[2] As SWord SHARED", "Dim Q[2] As SWord SHARED"}),
              4u);
    EXPECT_TRUE(MessageLines.empty());
    EXPECT_EQ(Entry("_X")->Area, maFar);
    EXPECT_EQ(Entry("_X_4")->Area, maFar);
    // HEAP is accepted on an array but leaves its area normal, unlike FAR, which marks the array
    // and its elements alike.
    EXPECT_EQ(Entry("_H")->Area, maNormal);
    EXPECT_EQ(Entry("_Q_1H")->IsSigned, 1);

    // GoogleTest calls SetUp only once before the test body, so it is repeated by hand: each
    // Messages() comparison from here on expects the one message of its own program.
    SetUp();
    EXPECT_EQ(Compile({"Dim X[5] As Byte HEAP AT 0x900"}), 3u);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Unrecognised, Illegal or Unresolvable characters found 'AT 0X900 '"});
    SetUp();
    EXPECT_EQ(Compile({"Dim S As String * 5 FAR"}), 3u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unrecognised, Illegal or Unresolvable characters found 'FAR '"});
    SetUp();
    EXPECT_EQ(Compile({"Dim X[5] As Byte SYSTEM"}), 2u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unsupported extension for this type of variable"});
}

TEST_F(StringArrayTest, InitialValuesBecomeATableAndItsCopyCode)
{
    ASSERT_EQ(Compile({"Dim T[13] As Byte = 1,2,3,4,5,6,7,8,9,10,11,12,13"}), 4u);
    EXPECT_TRUE(MessageLines.empty());
    EXPECT_EQ(ArrayDataLines,
              (TLineList{"arr__lb1:", "    .byte 0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08,0x09,0x0A,0x0B,0x0C",
                         "    .byte 0x0D"}));
    std::vector<std::string> code;
    // Only lines that begin with four spaces are kept, which leaves out labels and anything else
    // written at the margin.
    for (const std::string& line : AsmLines)
        if (line.rfind("    ", 0) == 0)
            code.push_back(line);
    // The repeat count is one less than the number of runs: #12 runs the table read 13 times, one
    // byte for each value.
    EXPECT_EQ(code, (std::vector<std::string>{"    mov.w #_t,w12", "    mov.w #tbloffset(arr__lb1),w0",
                                              "    repeat #12", "    tblrdl.b [w0++],[w12++]"}));
}

TEST_F(StringArrayTest, TooManyInitialValuesTakeNoLabelNumber)
{
    EXPECT_EQ(Compile({"Dim B[2] As Byte = 1, 2, 3"}), 2u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Too many items for the size of the Array"});
    // Three values for two elements must leave nothing behind, not even the label or the two
    // values that would fit.
    EXPECT_TRUE(ArrayDataLines.empty());
}

TEST_F(StringArrayTest, CopiedInitialValuesReachRamInTheSimulator)
{
    // BA and DA get fewer values than they have elements, and S gets none; the checks below expect
    // 0 and an empty text there.
    ASSERT_EQ(Compile({"Dim BA[4] As SByte = 1, -2, $7F", "Dim WA[3] As Word = 1000, 2 * 3000 + 1, $ABCD",
                       "Dim DA[4] As Dword = 100000, -1, $12345678", "Dim FA[2] As Float = 1.5, -0.25",
                       "Dim S As String * 8"}),
              4u);
    // -1 is no number a Dword holds: its 32 bits are the element.
    ASSERT_EQ(Messages(), std::vector<std::string>{"Value will overflow a Dword size variable"});
    sim24::Machine m = sim24::run_asm(Program_Text());
    // The RAM values mean something only if the program reached its end loop, so any other stop
    // ends the test with the simulator's report.
    ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
    EXPECT_EQ(m.sbyte("ba_0"), 1);
    EXPECT_EQ(m.sbyte("ba_1"), -2);
    EXPECT_EQ(m.byte("ba_2"), 0x7F);
    EXPECT_EQ(m.byte("ba_3"), 0);
    EXPECT_EQ(m.word("wa_0"), 1000);
    EXPECT_EQ(m.word("wa_1"), 6001);
    EXPECT_EQ(m.word("wa_2"), 0xABCD);
    EXPECT_EQ(m.dword("da_0"), 100000u);
    EXPECT_EQ(m.dword("da_1"), 0xFFFFFFFFu);
    EXPECT_EQ(m.dword("da_2"), 0x12345678u);
    EXPECT_EQ(m.dword("da_3"), 0u);
    EXPECT_EQ(m.float32("fa_0"), 1.5f);
    EXPECT_EQ(m.float32("fa_1"), -0.25f);
    EXPECT_EQ(m.string("_s"), "");
}

TEST_F(StringArrayTest, ACopyLongerThanOneRepeatIsSplitAndRunsWhole)
{
    // 20000 byte values need 20000 table reads, beyond the 16384 that one
    // repeat of this core takes. The values continue over lines that end in
    // a comma; the RAM limit is raised as Declare AVAILABLE_RAM would.
    Apply_Settings = [] { DeviceInfo.AvailableRam = 0xC000; };
    std::vector<std::string> lines{"Dim BA[20000] As Byte = _"};
    std::string row;
    for (int i = 0; i < 20000; ++i) {
        // Values repeat every 251 elements, which does not divide 16384. Were the second block
        // read from the table's start again, BA_16384 would be 0 instead of 69.
        row += std::to_string(i % 251) + (i + 1 < 20000 ? "," : "");
        // Each row holds 100 values and, but for the last, ends in the comma that continues the
        // line.
        if ((i + 1) % 100 == 0) {
            lines.push_back(row);
            row.clear();
        }
    }
    // The first row joins the declaration line and is then erased from the list, as its 100 values
    // would otherwise be given twice.
    lines[0] = "Dim BA[20000] As Byte = " + lines[1];
    lines.erase(lines.begin() + 1);
    ASSERT_EQ(Compile(lines), 4u);
    ASSERT_TRUE(MessageLines.empty()) << MessageLines[0];
    std::vector<std::string> repeats;
    for (const std::string& line : AsmLines)
        if (line.find("repeat") != std::string::npos)
            repeats.push_back(line);
    // Each repeat runs its count plus one: 16384 + 3616 = 20000 reads.
    EXPECT_EQ(repeats, (std::vector<std::string>{"    repeat #16383", "    repeat #3615"}));
    sim24::Machine m = sim24::run_asm(Program_Text());
    ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
    // The elements picked are both ends of the array, the wrap of the pattern (250, 251) and the
    // seam between the two repeats (16383, 16384).
    for (int i : {0, 1, 250, 251, 16383, 16384, 19999})
        EXPECT_EQ(m.byte("ba_" + std::to_string(i)), static_cast<uint8_t>(i % 251)) << i;
}

TEST_F(StringArrayTest, TablesAndStringLiteralsShareOneCounter)
{
    ASSERT_EQ(Compile({"Dim A[2] As Byte = 1, 2", "Dim B[2] As Word = 1, 2"}), 4u);
    // Each table is a label and one line of data here, so the second label is at index 2.
    EXPECT_EQ(ArrayDataLines[0], "arr__lb1:");
    EXPECT_EQ(ArrayDataLines[2], "arr__lb2:");
    // Two labels were taken, 1 and 2, and the counter stands at the next free number.
    EXPECT_EQ(StringLiteralCounter, 3);
}

TEST_F(StringArrayTest, SecondAtDeclarationOfANameIsADuplicate)
{
    EXPECT_EQ(Compile({"Dim A[4] As Byte", "Dim A[4] As Byte AT 0x900"}), 1u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Duplicate Variable 'A' "});
    SetUp();
    // A different address does not make the second declaration a new variable.
    EXPECT_EQ(Compile({"Dim S As String * 4 AT 0x900", "Dim S As String * 4 AT 0xA00"}), 1u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Duplicate Variable 'S' "});
}

TEST_F(StringArrayTest, DoubleArraysAreRefused)
{
    EXPECT_EQ(Compile({"Dim D[4] As Double"}), 3u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Double arrays not implemented yet"});
}

} // namespace
