// The identifier spelling pass over the finished assembler lines, and the
// debug tables that head the listing.
#include "tests/emit/emit_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include "compiler/optimiser/optimiser_passes.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/ram_arrangement.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/install_paths.h"
#include "compiler/text/line_list.h"
#include "platform/files.h"

using namespace emittest;

namespace {

// A private folder for the spelling list, the listing and the file table.
class OptimiserText : public EmitTest {
protected:
    // The base fixture is set up first, then the global paths are pointed at a fresh folder, so a
    // test sees just the files it writes itself.
    void SetUp() override
    {
        EmitTest::SetUp();
        // mkdtemp writes the folder's real name over the six X characters, so this has to be a
        // writable array and not a pointer to a literal.
        char folder[] = "/tmp/ostra_opt_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        // The closing slash lets file names be appended directly, here and in the helpers below.
        Folder = std::string(folder) + "/";
        SourcesDir = Folder;
        AsmFileName = Folder + "prog.asm";
        ProgramFileName = Folder + "prog.bas";
    }
    void TearDown() override
    {
        // rmdir removes only an empty folder, so a file that a new test creates must be added to
        // this list. Removing a name that was not written fails harmlessly.
        for (const char* name : {"keywords24.txt", "prog.lst", "prog.fil"})
            std::remove((Folder + name).c_str());
        rmdir(Folder.c_str());
        EmitTest::TearDown();
    }
    void Write(const std::string& name, const std::string& text)
    {
        // Binary mode keeps CR LF and lone LF as given. The temporary stream closes at the end of
        // the statement, so the text is on disk before a pass reads it, and a second Write
        // replaces the earlier content.
        std::ofstream(Folder + name, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, so a test that must tell missing from
    // empty asks File_Exists.
    std::string Read(const std::string& name)
    {
        std::ifstream in(Folder + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string Folder;
};

TEST_F(OptimiserText, IdentifiersGetTheirRecordedSpellingBack)
{
    // MYVAR competes with the declared MyVar. ASM is listed so that the quoted "(in asm)" would
    // change if quoted text were respelled.
    Write("keywords24.txt", "MYVAR\nOther\n0X1F\nName\n5\nASM\n");
    NameTable.clear();
    Add_Sorted_Line(NameTable, "MyVar");
    // Eleven entries go in and nine come out: the empty one and the one of blanks are dropped. A
    // semicolon in the first column leaves the line as it is, while an indented comment is
    // respelled. One entry may hold two lines joined by CR LF.
    AsmLines = {"    mov.w w0,myvar",
                "    mov.w unknown,w1",
                ";myvar other",
                "    ; myvar other",
                "    mov.w #5,w0 ; other",
                "    mov.w #0x1f,w2\t \t",
                "",
                " \t ",
                "name:",
                "    .ascii \"other\"\r\n    mov.w w0,other",
                "    .error \"(in asm) bad asm \\\"name\\\" other\" ; other"};
    EXPECT_TRUE(Restore_Identifier_Spelling());
    EXPECT_EQ(AsmLines, (TLineList{"    mov.w w0,MyVar", "    mov.w unknown,w1", ";myvar other",
                                   "    ; MyVar Other", "    mov.w #5,w0 ; Other", "    mov.w #0X1F,w2", "Name:",
                                   // Quoted text is the program's own: it keeps its letters.
                                   "    .ascii \"other\"\r\n    mov.w w0,Other",
                                   "    .error \"(in asm) bad asm \\\"name\\\" other\" ; Other"}));
    // The program's declared spelling stays; the list's apply to the rest.
    EXPECT_EQ(Lookup_Spelling("MYVAR"), "MyVar");
    EXPECT_EQ(Lookup_Spelling("other"), "Other");
    EXPECT_EQ(Lookup_Spelling("nothing"), "");
    // The scanner works on these three globals, so they are set together. Skipping passes the
    // blanks, the comma and the first #, yet the # and @ inside the word belong to it, and the
    // blank before x ends it.
    Column = 0;
    ScanLine = "  ,#ab_c#1@2 x";
    LineLength = static_cast<uint32_t>(ScanLine.size());
    EXPECT_EQ(Skip_To_Identifier(), 'a');
    EXPECT_EQ(Read_Identifier(), "ab_c#1@2");
    Column = LineLength;
    EXPECT_EQ(Skip_To_Identifier(), '\0');
}

// Words met again and again are answered from the last word of their slot
// and a first test of size, first and last letter: words that share these
// with a recorded name, and alternate with it, keep their own spelling.
TEST_F(OptimiserText, WordsThatShareSizeAndEndsWithARecordedName)
{
    // The list needs some content, since the pass refuses an empty one; ASM itself occurs in no
    // line here.
    Write("keywords24.txt", "ASM\n");
    NameTable.clear();
    // Sizes 33 and 1 are equal modulo 32, so a size test that kept only five bits would confuse
    // this name with the lone q below.
    const std::string longName = "Q" + std::string(31, 'z') + "Q";   // 33 characters
    Add_Sorted_Line(NameTable, "AxB");
    Add_Sorted_Line(NameTable, longName);
    const std::string longLowered = "q" + std::string(31, 'z') + "q";
    // ayb has the size, first letter and last letter of axb, and the two take turns, so an answer
    // remembered for one must not be given to the other.
    AsmLines = {"    axb ayb axb,ayb,axb", "    q " + longLowered + " q " + longLowered, "    AYB AXB"};
    EXPECT_TRUE(Restore_Identifier_Spelling());
    EXPECT_EQ(AsmLines, (TLineList{"    AxB ayb AxB,ayb,AxB", "    q " + longName + " q " + longName, "    AYB AxB"}));
}

TEST_F(OptimiserText, WithoutTheSpellingListNothingChanges)
{
    NameTable = {"MyVar"};
    // The trailing blanks and the empty line would vanish in a successful run, so they show that a
    // refused run does not even trim.
    const TLineList lines = {"    mov.w w0,myvar   ", ""};
    AsmLines = lines;
    EXPECT_FALSE(Restore_Identifier_Spelling());
    EXPECT_EQ(AsmLines, lines);
    Write("keywords24.txt", "");
    EXPECT_FALSE(Restore_Identifier_Spelling());
    EXPECT_EQ(AsmLines, lines);
    EXPECT_EQ(NameTable, TLineList{"MyVar"});
}

// Declares a head entry as the variable table holds it after the RAM
// arrangement.
void Add_Variable(const std::string& name, int32_t address, int32_t type, uint32_t length, bool sign, bool used,
                  uint8_t head = 1)
{
    // BitOrLength holds the element count for an array and the bit number for a bit variable.
    SymbolTable entry;
    entry.Name = name;
    entry.AsmName = name;
    entry.Address = address;
    entry.TypeCode = type;
    entry.BitOrLength = length;
    entry.IsSigned = sign ? 1 : 0;
    entry.Used = used ? 1 : 0;
    entry.IsHead = head;
    VariableTable.push_back(entry);
    // The entry was pushed straight into the table, so the index is reset after it.
    Reset_Var_Index();
}

TEST_F(OptimiserText, TheListingGetsItsTablesAtTheHead)
{
    // The numbers sit at the steps of the zero padding: 8 gives F008 but 9 gives F09, and 10 gives
    // F010 but 99 gives F99. The blanks after LCD.INC are dropped, and the LIST line outside the
    // braces is not copied.
    Write("prog.fil", "\tLIST\r\n;{\r\n;FILE F1 = C:\\Work\\Prog.bas\r\n;FILE F2 = C:\\Inc\\LCD.INC  \r\n"
                      ";FILE F8 = a\r\n;FILE F9 = b\r\n;FILE F10 = c\r\n;FILE F99 = d\r\n;FILE F100 = e\r\n;}\r\n");
    // The old lines follow the tables with trailing blanks cut and LF turned into CR LF; their
    // leading blanks stay.
    Write("prog.lst", "   1  code  \n   2 more\t\n");
    NameTable = {"Holder", "Total"};   // sorted
    VariableTable.clear();
    Add_Variable("BUFFER", 0x850, tcByteArray, 16, false, true);
    Add_Variable("TOTAL", 0x860, tcWord, 0, false, true);
    Add_Variable("TOTALH", 0x861, tcByte, 0, false, true, 0);   // a byte name: no line
    Add_Variable("UNUSED", 0x862, tcByte, 0, false, false);
    Add_Variable("SW", 0x864, tcWord, 0, true, true);
    Add_Variable("UD", 0x866, tcDword, 0, false, true);
    Add_Variable("FA", 0x86A, tcFloatArray, 3, false, true);
    Add_Variable("Q", 0x878, tcQword, 0, false, false);         // a quad word, listed even unused
    // The leading underscore is left out of the listing, which shows A.
    Add_Variable("_A", 0x880, tcByte, 0, false, true);
    Add_Variable("HOLDER", 0x882, tcByte, 0, false, true);
    Add_Variable("FLAG", 0x882, tcBit, 3, false, true);
    // Add_Variable gives each entry its own name as AsmName, so the bit's holder is set
    // afterwards. The BIT line then shows the holder, in its recorded spelling, and bit 3.
    VariableTable.back().AsmName = "HOLDER";
    Add_Variable("LATB", 0x2CC, tcWord, 0, false, true);        // below XRAMSTART
    DeviceInfo.XRAMSTART = 0x800;
    DeviceInfo.YRAMSTART = 0;
    DeviceInfo.CODEAMOUNT = 0x10200;
    DeviceInfo.AvailableRam = 0x2000;
    DeviceName = "24FJ64GA002";
    DeclareSettings.XTAL = 7.3728;
    // TOTAL_VARS is this figure as it stands; the variables above add up to far less.
    RamUsed = 136;
    ASSERT_TRUE(Write_Debug_Info_File());
    EXPECT_EQ(Read("prog.lst"),
              "[FBLOCKSTART]\r\n"
              "F001 = C:\\Work\\Prog.bas\r\n"
              "F002 = C:\\Inc\\LCD.INC\r\n"
              "F008 = a\r\n"
              "F09 = b\r\n"
              "F010 = c\r\n"
              "F99 = d\r\n"
              "F100 = e\r\n"
              "[FBLOCKEND]\r\n"
              "\r\n"
              "[VBLOCKSTART]\r\n"
              "BYTEARRAY,  16,BUFFER,0x0850\r\n"
              "WORD,       2,Total,0x0860\r\n"
              "SWORD,      2,SW,0x0864\r\n"
              "SDWORD,     4,UD,0x0866\r\n"
              "FLOATARRAY,3,FA,0x086A\r\n"
              "QWORD,       8,Q,0x0878\r\n"
              "BYTE,       1,A,0x0880\r\n"
              "BYTE,       1,Holder,0x0882\r\n"
              "BIT,        0,FLAG,Holder,3,0x0882\r\n"
              "[VBLOCKEND]\r\n"
              "TOTAL_VARS = 136\r\n"
              "\r\n"
              "[HBLOCKSTART]\r\n"
              "DEVICE = 24FJ64GA002\r\n"
              "CLOCK = 7.3728\r\n"
              "MAXROM = 0x010200\r\n"
              "MAXRAM = 0x2000\r\n"
              "XRAMSTART = 0x0800\r\n"
              "XRAM = 0x2000\r\n"
              "YRAMSTART = 0x0000\r\n"
              "YRAM = 0x00\r\n"
              "[HBLOCKEND]\r\n"
              "   1  code\r\n"
              "   2 more\r\n");
}

TEST_F(OptimiserText, WithoutAFileTableTheListingStaysAsItWas)
{
    EXPECT_FALSE(Write_Debug_Info_File());   // no listing at all
    EXPECT_FALSE(File_Exists(Folder + "prog.lst"));
    // The trailing blanks and the bare LF would be changed by a rewrite, so the comparison after
    // the three refusals proves that the file was not touched.
    Write("prog.lst", "   1  code  \n");
    EXPECT_FALSE(Write_Debug_Info_File());   // no file table
    Write("prog.fil", "");
    EXPECT_FALSE(Write_Debug_Info_File());   // an empty file table
    Write("prog.fil", ";{\r\n;FILE Fx = bad\r\n;}\r\n");
    EXPECT_FALSE(Write_Debug_Info_File());   // a file number that is none
    EXPECT_EQ(Read("prog.lst"), "   1  code  \n");
    // The bad entry is taken out of the table first, which leaves the empty listing as the case
    // under test.
    Write("prog.fil", ";{\r\n;}\r\n");
    Write("prog.lst", "");
    EXPECT_FALSE(Write_Debug_Info_File());   // an empty listing
    EXPECT_EQ(Read("prog.lst"), "");
}

}  // namespace
