// The Dim statement's head and dispatch, duplicate and misplaced
// declarations, scalar attributes and bits, and data tables in code memory.
#include "decl_fixture.h"

namespace {

using DimStatementTest = DeclTest;

TEST_F(DimStatementTest, HeadErrorsWithTheirTextsAndPasses)
{
    struct TCase {
        const char* Line;
        // Number of passes run before the driver stopped, which is also the pass that raised the
        // error.
        uint32_t Passes;
        const char* Message;
    };
    // The texts are compared in full, so the trailing blank inside '12 ' and 'WORD ' counts.
    // Leftover words are shown in upper case although the line has "Word", and one number gives
    // "character" while a word gives "characters". In the last row five values meet four elements.
    const TCase cases[] = {
        {"Dim", 1, "Missing name"},
        {"Dim Print As Byte", 1,
         "'PRINT' is a Protected Keyword used by the compiler or assembler, and cannot be used at this position"},
        {"Dim X = 5", 1, "Dim statement requires an 'As' directive"},
        {"Dim X Byte", 1, "Missing AS Keyword."},
        {"Dim B[4] As Bit", 1, "Bit arrays not supported in this version of the compiler"},
        {"Dim A[N] As Byte", 1, "Array length must be an integer constant or an integer constant expression"},
        {"Dim A[4 As Byte", 1, "Square closing bracket ']' missing"},
        {"Dim X As Nothing", 3, "Variable type declaration missing or incorrect"},
        {"Dim X As Byte 12", 3, "Unrecognised, Illegal or Unresolvable character found '12 '"},
        {"Dim X[2] As Word Word", 3, "Unrecognised, Illegal or Unresolvable characters found 'WORD '"},
        {"Dim AA[4] As Byte = 1, 2, 3, 4, 5", 2, "Too many items for the size of the Array"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        // Compile_Expecting resets the state first, so no row sees the names or messages of the
        // row before it.
        EXPECT_EQ(Compile_Expecting({"Dim N As Byte", c.Line}, c.Message), c.Passes);
        // Stops here when there is no message, since the next check reads element 0.
        ASSERT_FALSE(MessageLines.empty());
        // rfind with start 0 can match only at the front, so this is a "starts with" test. Compile
        // tags the second line "[1,1]": file number 1 leads to FileNames[1], and the line index
        // counted from zero is shown one higher, as 2.
        EXPECT_EQ(MessageLines[0].rfind("Error at Line [2]\tIn file [/home/user/prog.bas]\t*** ", 0), 0u);
    }
}

// The second declaration changes in type, address, array length, String, alias, constant and RAM
// area, because each of these forms must reach the duplicate check before its own handling.
// Stopping after pass 1 proves that no form puts the check off to a later pass.
TEST_F(DimStatementTest, ADuplicateIsReportedInPassOneForEveryForm)
{
    // The two alias forms name Y, which the program declares first, so that an unknown target
    // cannot be the cause of the error.
    const char* const second[] = {"Dim X As Word", "Dim X As Byte AT $900", "Dim X[2] As Byte", "Dim X As String * 4",
                                  "Dim X As Y.0", "Dim X As Y", "Dim X As 5", "Dim X As Byte YRAM"};
    for (const char* line : second) {
        SCOPED_TRACE(line);
        SetUp();
        EXPECT_EQ(Compile({"Dim Y As Byte", "Dim X As Byte", line}), 1u);
        EXPECT_EQ(Messages(), std::vector<std::string>{"Duplicate Variable 'X' "});
    }
    // X is filed under "_X", but a name of two letters is filed without the underscore. This
    // repeats the check for a key that has no prefix; the message shows the written name both
    // times.
    SetUp();
    EXPECT_EQ(Compile({"Dim XX As Byte", "Dim XX As Byte"}), 1u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Duplicate Variable 'XX' "});
}

// A name that the device's registers or status flags hold says so, on each
// device; a one-letter duplicate is named as written, without the "_" of
// its key.
TEST_F(DimStatementTest, ADuplicateSaysWhatHoldsTheName)
{
    struct TCase {
        std::vector<std::string> Lines;
        const char* Message;   // after the device name, "" for none
        // The name as the Dim line spells it, with its quotes and the blank that follows. The
        // blank ends the plain message and also separates the name from ": the" in the longer one.
        const char* Shown;
    };
    // The first six rows need one line only, as the device itself already holds the name. The last
    // row has no such holder, so its clash comes from its own first line and the message ends
    // after the name.
    const TCase cases[] = {
        {{"Dim Status As Word"}, "a register", "'Status' "},
        {{"Dim T1CON As Word"}, "a register", "'T1CON' "},
        {{"Dim PORTB As Byte"}, "a register", "'PORTB' "},
        {{"Dim Sr As Word"}, "a register", "'Sr' "},
        {{"Dim TBLPAG[2] As Byte"}, "a register", "'TBLPAG' "},
        {{"Dim Ov As Bit"}, "a status flag", "'Ov' "},
        {{"Dim I As Byte", "Dim I As Word"}, "", "'I' "},
    };
    // The device is named in the message, so the seven rows run once for each of the three
    // devices, 21 compiles in all.
    for (const char* device : {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"})
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Lines.back() + " on " + device);
            SetUp();
            EXPECT_EQ(Compile(c.Lines, device), 1u);
            // For Ov on the first device this builds "Duplicate Variable 'Ov' : the 24FJ64GA002
            // has a status flag of this name; choose another name". With an empty Message it stays
            // at "Duplicate Variable 'I' ".
            std::string expected = std::string("Duplicate Variable ") + c.Shown;
            if (*c.Message != '\0')
                expected += ": the " + std::string(device) + " has " + c.Message + " of this name; choose another name";
            EXPECT_EQ(Messages(), std::vector<std::string>{expected});
        }
}

// A further byte name of a new variable or array head (NAMEH, NAMEHH ...),
// or an element name of an array or String, that already names a variable
// or a device register is a duplicate at the Dim line in every form: left
// alone, the byte aliased the other name (the register PCH as the high byte
// of a Word PC, the Byte Tbl_0 as element 0 of Tbl).
TEST_F(DimStatementTest, AFurtherByteNameThatNamesAnEntryIsADuplicateInEveryForm)
{
    struct TCase {
        std::vector<std::string> Lines;     // the last one is the Dim under test
        const char* Message;                // "" when it is accepted
        // Rows that give no third value run on this device. The DMA and YRAM rows name the
        // 33EP512MU810, because those areas do not exist on the default one.
        const char* Device = "24FJ64GA002";
    };
    // The width of the type decides which names are claimed: a Word adds H, a four-byte type H to
    // HHH, and a Double up to seven H. So CntHH may stand beside a Word Cnt, and a name with eight
    // H beside a Double. Elements follow the length: Tbl[4] claims Tbl_0 to Tbl_3, while a String
    // * 4 claims Msg_0 to Msg_4, one more than its length, which is why Msg_4 clashes and Msg_5
    // does not.
    const TCase cases[] = {
        // Taken by a variable declared before, each width and form.
        {{"Dim CntH As Byte", "Dim Cnt As Word"}, "Duplicate Variable 'CntH' "},
        {{"Dim CntH As Byte", "Dim Cnt As SWord At $900"}, "Duplicate Variable 'CntH' "},
        {{"Dim CntH As Byte", "Dim Cnt As Word Shared"}, "Duplicate Variable 'CntH' "},
        {{"Dim CntH As Byte", "Dim Cnt As Word System"}, "Duplicate Variable 'CntH' "},
        {{"Dim SumHH As Byte", "Dim Sum As Dword Far"}, "Duplicate Variable 'SumHH' "},
        {{"Dim SumHHH As Word", "Dim Sum As SDword DMA"}, "Duplicate Variable 'SumHHH' ", "33EP512MU810"},
        {{"Dim RateHH As Byte", "Dim Rate As Float YRAM"}, "Duplicate Variable 'RateHH' ", "33EP512MU810"},
        {{"Dim RateH As Byte", "Dim Rate As Float Heap"}, "Duplicate Variable 'RateH' "},
        {{"Dim BigHHHHHHH As Byte", "Dim Big As Double"}, "Duplicate Variable 'BigHHHHHHH' "},
        {{"Dim BigHHHH As Dword", "Dim Big As Double At $900"}, "Duplicate Variable 'BigHHHH' "},
        {{"Dim BigHHHHH As Byte", "Dim Big As Double Shared"}, "Duplicate Variable 'BigHHHHH' "},
        {{"Dim TblH As Byte", "Dim Tbl[4] As Word"}, "Duplicate Variable 'TblH' "},
        {{"Dim TblH As Byte", "Dim Tbl[4] As SWord Far"}, "Duplicate Variable 'TblH' "},
        {{"Dim TblHHH As Byte", "Dim Tbl[2] As Dword At $900"}, "Duplicate Variable 'TblHHH' "},
        {{"Dim TblHH As Byte", "Dim Tbl[2] As Float Shared"}, "Duplicate Variable 'TblHH' "},
        {{"Dim TblH As Word", "Dim Tbl[3] As SDword DMA"}, "Duplicate Variable 'TblH' ", "33EP512MU810"},
        {{"Dim TblHHH As Byte", "Dim Tbl[3] As Float YRAM"}, "Duplicate Variable 'TblHHH' ", "33EP512MU810"},
        // An element name or its further byte names taken.
        {{"Dim Tbl_0 As Byte", "Dim Tbl[4] As Byte"}, "Duplicate Variable 'Tbl_0' "},
        {{"Dim Tbl_1H As Byte", "Dim Tbl[2] As Word At $900"}, "Duplicate Variable 'Tbl_1H' "},
        {{"Dim Tbl_2HHH As Byte", "Dim Tbl[3] As Float Shared"}, "Duplicate Variable 'Tbl_2HHH' "},
        {{"Dim Msg_4 As Word", "Dim Msg As String * 4"}, "Duplicate Variable 'Msg_4' "},
        // Taken by a device register (PCL and PCH are registers, PC is none).
        {{"Dim PC As Word"}, "Duplicate Variable 'PCH' : the 24FJ64GA002 has a register of this name; choose another name"},
        {{"Dim Pc As Dword At $900"}, "Duplicate Variable 'PcH' : the 24FJ64GA002 has a register of this name; choose another name"},
        {{"Dim PC As Float Shared"}, "Duplicate Variable 'PCH' : the 24FJ64GA002 has a register of this name; choose another name"},
        {{"Dim PC As Double"}, "Duplicate Variable 'PCH' : the 24FJ64GA002 has a register of this name; choose another name"},
        {{"Dim PC As Word YRAM"}, "Duplicate Variable 'PCH' : the 33EP512MU810 has a register of this name; choose another name", "33EP512MU810"},
        {{"Dim PC[2] As Word"}, "Duplicate Variable 'PCH' : the 24FJ64GA002 has a register of this name; choose another name"},
        {{"Dim PC[2] As Dword At $900"}, "Duplicate Variable 'PCH' : the 24FJ64GA002 has a register of this name; choose another name"},
        {{"Dim Acca As Word"}, "Duplicate Variable 'AccaH' : the 33EP512MU810 has a register of this name; choose another name", "33EP512MU810"},
        {{"Dim DMA0STA[2] As Float DMA"}, "Duplicate Variable 'DMA0STAH' : the 33EP512MU810 has a register of this name; choose another name", "33EP512MU810"},
        // Accepted: no further byte of the new variable is taken.
        {{"Dim CntHH As Byte", "Dim Cnt As Word"}, ""},
        {{"Dim CntH As Byte", "Dim Cnt As Byte"}, ""},
        {{"Dim CntH As Byte", "Dim Cnt[4] As Byte"}, ""},
        {{"Dim CntH As Word", "Dim Cnt As String * 4"}, ""},
        {{"Dim Cnt As Word Shared", "Dim Cnt As Double Shared"}, ""},
        {{"Dim BigHHHHHHHH As Byte", "Dim Big As Double"}, ""},
        {{"Dim TblHH As Byte", "Dim Tbl[2] As Word At $900"}, ""},
        {{"Dim PCX As Dword"}, ""},
        {{"Dim Tbl_4 As Byte", "Dim Tbl_1HH As Byte", "Dim Tbl[4] As Word"}, ""},
        {{"Dim Msg_5 As Byte", "Dim Msg As String * 4"}, ""},
        // One-letter names are keyed "_" + the letter: X's bytes are _X and _XH.
        {{"Dim XH As Byte", "Dim X As Word At $900"}, ""},
        {{"Dim A As Byte", "Dim AH[4] As Byte"}, ""},
        {{"Dim AH As Byte", "Dim A[4] As Word"}, ""},
        // A system variable's own high byte.
        {{"Dim GEN3 As Word"}, ""},
        {{"Dim BPF As Word Shared"}, ""},
        {{"Dim GPR As Word", "Dim TQ__RND As Word"}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Lines.back() + " on " + c.Device);
        SetUp();
        const uint32_t passes = Compile(c.Lines, c.Device);
        // An accepted row must go through all four passes without a message; the checks below the
        // continue are for refused rows.
        if (*c.Message == '\0') {
            EXPECT_EQ(Messages(), std::vector<std::string>{});
            EXPECT_EQ(passes, 4u);
            continue;
        }
        EXPECT_EQ(passes, 1u);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.Message});
        // The empty string stands in when no message came, so that a failing row is reported and
        // the loop goes on instead of reading past the end of the list.
        const std::string first = MessageLines.empty() ? std::string() : MessageLines[0];
        // The error must sit on the last line, the new Dim, and not on the line that took the name
        // first. With two lines the text starts at "Line [2]", with a lone register clash at "Line
        // [1]".
        EXPECT_EQ(first.rfind("Error at Line [" + std::to_string(c.Lines.size()) + "]\t", 0), 0u) << first;
    }
}

// The first SHARED declaration wins. A later one under the same name neither raises a duplicate
// nor changes the entry, even when its type is wider.
TEST_F(DimStatementTest, SharedDeclarationsAcceptASecondOneSilently)
{
    ASSERT_EQ(Compile({"Dim X As Word SHARED", "Dim X As Dword SHARED", "Dim Y As Byte SHARED = 5"}), 4u);
    EXPECT_TRUE(MessageLines.empty());
    // X keeps the Word type of its first line. Had the Dword line been applied, the third byte
    // name _XHH would exist.
    EXPECT_EQ(Entry("_X")->TypeCode, tcWord);
    EXPECT_EQ(Entry("_XHH"), nullptr);
    SetUp();
    EXPECT_EQ(Compile({"Dim X As Word SHARED = 5"}), 3u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unrecognised, Illegal or Unresolvable characters found '= 5 '"});
}

// The tables are searched by key and not by spelling: a one-letter name gets a leading underscore,
// longer names are put in upper case, and a name declared in a procedure carries the procedure's
// key in front.
TEST_F(DimStatementTest, NamesKeyedByTheOneLetterRuleAndTheProcedurePrefix)
{
    ASSERT_EQ(Compile({"Dim A As Byte", "Dim Total As Word"}), 4u);
    EXPECT_NE(Entry("_A"), nullptr);
    EXPECT_NE(Entry("TOTAL"), nullptr);
    // Only the first byte of a variable is a head. TOTALH is an entry of its own for the high
    // byte, with IsHead at 0, so code that walks the table can tell variables from their further
    // bytes.
    EXPECT_EQ(Entry("TOTALH")->IsHead, 0);
    EXPECT_EQ(Entry("TOTAL")->IsHead, 1);
    // NameTable holds the names as the program spells them, the made-up byte name included; -1
    // means not found.
    EXPECT_NE(Find_Sorted_Line(NameTable, "Total"), -1);
    EXPECT_NE(Find_Sorted_Line(NameTable, "TotalH"), -1);

    // This half calls Compile_Dim without the driver, so what the driver and the line reader would
    // have prepared is set by hand: the procedure, the pass, both forms of the line, its length
    // and the reading position.
    SetUp();
    InProcedure = 1;
    CurrentProcKey = "P";
    CurrentProcSpelling = "P";
    PassNumber = 1;
    // The scanner's line is in upper case, while SourceLine keeps the spelling. The two must match
    // character for character in length.
    ScanLine = "DIM A AS BYTE";
    SourceLine = "Dim A As Byte";
    LineLength = static_cast<uint32_t>(ScanLine.size());
    // Index 3 is the first character after DIM, the point where the walk over the program stands
    // when it calls Compile_Dim.
    Column = 3;
    Compile_Dim(1);
    EXPECT_NE(Entry("P__A"), nullptr);
    EXPECT_EQ(Entry("P__A")->IsLocal, 1);
}

// Bits are packed into byte holders that the compiler creates itself. The ninth bit is the
// smallest case that needs a second holder.
TEST_F(DimStatementTest, NineBitsFillOneHolderAndOpenASecond)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 9; ++i)
        lines.push_back("Dim BIT" + std::to_string(i) + " As Bit");
    ASSERT_EQ(Compile(lines), 4u);
    for (int i = 0; i < 8; ++i) {
        const SymbolTable* bit = Entry(("BIT" + std::to_string(i)).c_str());
        ASSERT_NE(bit, nullptr);
        // The entry of a bit names its holder in AsmName and gives its position there in
        // BitOrLength, so BIT3 is bit 3 of _B__VR1.
        EXPECT_EQ(bit->AsmName, "_B__VR1");
        EXPECT_EQ(bit->BitOrLength, static_cast<uint32_t>(i));
    }
    // Position 8 does not exist in a byte, so BIT8 starts again at bit 0 of the next holder.
    EXPECT_EQ(Entry("BIT8")->AsmName, "_B__VR2");
    EXPECT_EQ(Entry("BIT8")->BitOrLength, 0u);
    // A bit has no storage of its own; its address is that of its holder.
    EXPECT_EQ(Address_Of("BIT8"), Address_Of("_B__VR2"));
    SetUp();
    // AT is refused for a bit, yet the name is entered all the same, as the check on _F below
    // shows.
    EXPECT_EQ(Compile({"Dim F As Bit AT 5"}), 1u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unsupported extension for this type of variable"});
    EXPECT_NE(Entry("_F"), nullptr);
}

// A program may declare a compiler system variable itself, but only as an unsigned Word in general
// RAM. The high byte name becomes a system entry too.
TEST_F(DimStatementTest, SystemVariableNames)
{
    ASSERT_EQ(Compile({"Dim GPR As Word"}), 4u);
    EXPECT_EQ(Entry("GPR")->Kind, ekSystem);
    EXPECT_EQ(Entry("GPRH")->Kind, ekSystem);
    SetUp();
    EXPECT_EQ(Compile({"Dim GPR As Byte"}), 3u);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"GPR is a compiler system variable and must be declared as an unsigned word variable"});
    SetUp();
    // The DMA and YRAM cases run on a device that has both areas, since the default device would
    // answer that the area is missing. The refusals come in different passes: DMA in pass 3, YRAM
    // in pass 2.
    EXPECT_EQ(Compile({"Dim TQ0 As Dword DMA"}, "33EP512MU810"), 3u);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"TQ0 is a compiler system variable and cannot be created in DMA RAM"});
    SetUp();
    EXPECT_EQ(Compile({"Dim GPR As Word YRAM"}, "33EP512MU810"), 2u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Cannot create a compiler system variable in YRAM"});
}

// A system variable's name never names an array or a String, in any form:
// the Dim line is refused in pass 1 and no entry is made (the library's own
// uses of TQ0 would otherwise meet an array the assembler file never gives).
TEST_F(DimStatementTest, ASystemVariableNameIsNoArrayOrString)
{
    // The high byte name TQ2H is refused like the others, and so are forms with AT, SHARED, YRAM
    // or initial values, so none of these endings gets round the check.
    const char* const lines[] = {"Dim TQ0[4] As Byte",         "Dim TQ1[4] As Word",        "Dim TQ2H[2] As Dword",
                                 "Dim TQ3[2] As Float",        "Dim TQ4[2] As SByte",       "Dim GPR[2] As Byte At $900",
                                 "Dim GEN4[2] As Byte Shared", "Dim TQ5[2] As Word = 1, 2", "Dim KRM_VAR0 As String * 4",
                                 "Dim CSTR_CT As String = \"AB\"", "Dim _FP_FLAGS[3] As Byte YRAM"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        SetUp();
        EXPECT_EQ(Compile({line}, "33EP512MU810"), 1u);
        // Cuts the name out of the line: four characters for "Dim ", then up to the first bracket
        // or blank. "Dim TQ0[4] As Byte" gives TQ0, "Dim KRM_VAR0 As String * 4" gives KRM_VAR0.
        std::string name = std::string(line).substr(4);
        name = name.substr(0, name.find_first_of("[ "));
        EXPECT_EQ(Messages(), std::vector<std::string>{name + " is a compiler system variable and must be declared as "
                                                              "an unsigned word variable"});
        EXPECT_EQ(Entry(name.c_str()), nullptr);
        // Element 0 is looked up as well as the head, to show that no part of the array was
        // entered before the refusal.
        EXPECT_EQ(Entry((name + "_0").c_str()), nullptr);
    }
}

TEST_F(DimStatementTest, AtOnALabelOrASystemVariableIsRefused)
{
    // The declaration of GPR is valid by itself, so the one message belongs to the second line.
    ASSERT_EQ(Compile({"Dim GPR As Word", "Dim X As Word AT GPR"}), 2u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Cannot create a variable at a System variable's address"});
}

TEST_F(DimStatementTest, InitialValueOfAScalarIsAssignedInTheFinalPass)
{
    ASSERT_EQ(Compile({"Dim X As Word = 1000", "Dim F As Float = 1.5 * 2"}), 4u);
    EXPECT_TRUE(MessageLines.empty());
    std::string code;
    // The lines are joined so that a fragment can be found wherever it stands and a failure prints
    // the whole code. Only the constant and the lower-case assembler name are looked for, which
    // leaves the choice of instructions open.
    for (const std::string& line : AsmLines)
        code += line + "\n";
    EXPECT_NE(code.find("#1000"), std::string::npos) << code;
    EXPECT_NE(code.find("_f"), std::string::npos) << code;
}

// ---- Data tables in code memory ------------------------------------------------

TEST_F(DimStatementTest, ThirteenByteItemsMakeTwoRows)
{
    // A row takes twelve byte items, so thirteen is the smallest count that starts a second row.
    ASSERT_EQ(Compile({"Dim TB As Code = 1,2,3,4,5,6,7,8,9,10,11,12,13"}), 4u);
    EXPECT_TRUE(MessageLines.empty());
    ASSERT_EQ(LabelList.size(), 1u);
    const LabelTable& table = LabelList[0];
    EXPECT_EQ(table.Name, "TB");
    EXPECT_EQ(table.IsPsv, 0);
    EXPECT_EQ(table.ItemCount, 13);
    // Nothing in this program reads the table, so it stays unreferenced although it is complete.
    EXPECT_EQ(table.Referenced, 0);
    EXPECT_EQ(table.Lines,
              (TLineList{".align 2", ".global TB", "TB:",
                         "    .byte 0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08,0x09,0x0A,0x0B,0x0C", "    .byte 0x0D"}));
}

TEST_F(DimStatementTest, DataTableWidthsAndForms)
{
    // Without a type the largest item sets the width of the whole table: 70000 does not fit 16
    // bits, so even the 1 in T1 is written as a .long. A type after the equals sign fixes the
    // width instead. The overflow text is no error that stops the run, as four passes are still
    // made.
    ASSERT_EQ(Compile({"Dim T1 As PSV = 1, 255, 256, 70000", "Dim T2 As Flash = As Double 1.5",
                       "Dim T3 As Code = As Word 300, -1"}),
              4u);
    // -1 is no number a Word holds: its low 16 bits are the item.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Value will overflow a Word size variable"});
    ASSERT_EQ(LabelList.size(), 3u);
    EXPECT_EQ(LabelList[0].IsPsv, 1);
    EXPECT_EQ(LabelList[0].Lines.back(), "    .long 0x01,0xFF,256,70000");
    // The count is in written words, not in source items: the single Double 1.5 is
    // 0x3FF8000000000000 and goes out as four words, lowest first.
    EXPECT_EQ(LabelList[1].ItemCount, 4);
    EXPECT_EQ(LabelList[1].Lines.back(), "    .word 0x0000,0x0000,0x0000,0x3FF8");
    // 300 is 0x012C, and -1 cut to 16 bits is 0xFFFF.
    EXPECT_EQ(LabelList[2].Lines.back(), "    .word 0x012C,0xFFFF");
}

TEST_F(DimStatementTest, DataTableRefusals)
{
    EXPECT_EQ(Compile({"Dim A As Code = 1, 2"}), 2u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Code name must be more than 1 character in length"});
    // The refused table must not be left in the list, where it would be written out later.
    EXPECT_TRUE(LabelList.empty());
    SetUp();
    EXPECT_EQ(Compile({"Dim AB As Code 1, 2"}), 2u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Expected Equals character"});
    SetUp();
    // A repeated table name does not stop the passes. Its error goes to ExtraErrorLines, so the
    // run still counts four passes.
    ASSERT_EQ(Compile({"Dim AB As Code = 1, 2", "Dim AB As Code = 3"}), 4u);
    ASSERT_EQ(ExtraErrorLines.size(), 1u);
    EXPECT_EQ(ExtraErrorLines[0],
              "Error at Line [2]\tIn file [/home/user/prog.bas]\t*** Duplicate Label Name Found ' AB'! ***");
}

} // namespace
