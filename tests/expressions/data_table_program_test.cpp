// Data tables placed by CDATA, LDATA and EDATA: the rows they write, the
// refusals of the item parser, and tables read back in the simulator.
#include <algorithm>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace datatabletest {

class DataTables : public BasicRun {
protected:
    // The rows between the markers of the first table of the program.
    static TLineList Table_Rows(const TBasicResult& r)
    {
        const auto start = std::find(r.AsmLower.begin(), r.AsmLower.end(), ";[cdata_start]");
        const auto end = std::find(start, r.AsmLower.end(), ";[cdata_end]");
        if (start == r.AsmLower.end() || end == r.AsmLower.end()) return {};
        return TLineList(start + 1, end);
    }
    // A program that ends before its table.
    TBasicResult Table_Program(const std::string& table)
    {
        return Run_Basic({"End", table});
    }
};

// The programs that read text or tables from program memory, or print, run
// on each core family.
using DataTableRun = OnEachFamily<DataTables>;
INSTANTIATE_TEST_SUITE_P(Families, DataTableRun, ::testing::ValuesIn(FamilyDevices()), Family_Device_Name);

TEST_P(DataTableRun, RowsOfCastAndUncastTables)
{
    struct TCase {
        const char* Table;
        TLineList Rows;
        std::vector<std::string> Messages = {};
    };
    const TCase cases[] = {
        {"Tbl: CData As Word 1, 2, 300", {"    .word 0x0001,0x0002,0x012c"}},
        {"Tbl: LData As Word 1, 2, 300", {"    .word 0x0001,0x0002,0x012c"}},
        {"Tbl: CData 1, 255, 256, 70000", {"    .long 0x01,0xff,256", "    .long 70000"}},
        {"Tbl: CData As Double 1.5", {"    .word 0x0000,0x0000,0x0000", "    .word 0x3ff8"}},
        {"Tbl: CData SizeOf_Table, 1, 2, 3", {"    .byte 4,0x01,0x02,0x03"}},
        {"Tbl: CData As Word SizeOf_Table, 1, 2", {"    .word 6,0x0001,0x0002"}},
        {"Tbl: CData As Dword SizeOf_Table, 7", {"    .long 0x00000008,0x00000007"}},
        {"Tbl: CData 1, 2, 3, 4, 5, 6, 7", {"    .byte 0x01,0x02,0x03,0x04,0x05,0x06", "    .byte 0x07"}},
        {"Tbl: CData \"AB\", 1 + 2", {"    .byte 65,66,3"}},
        {"Tbl: CData -1", {"    .byte 0xff"}},
        // -1 is no number a Word holds: its 16 bits, with the warning.
        {"Tbl: CData As Word -1", {"    .word 0xffff"}, {"Value will overflow a Word size variable"}},
        {"Tbl: CData As Float 1.5", {"    .long 0x3fc00000"}},
        {"Tbl: CData Tbl, 1", {"    .word tbl,0x01"}},
        // A "~" before an integer in a float table complements it as a
        // Float variable takes ~0 (it was converted without the "~").
        {"Tbl: CData As Float ~0, -5", {"    .long 0x4f800000,0xc0a00000"}},
        {"Symbol Mh = -1.5\nTbl: CData As Float -Mh", {"    .long 0x3fc00000"}},
    };
    for (const TCase& c : cases) {
        std::string table = c.Table;
        // A line of its own before the End, then the table.
        const size_t cut = table.find('\n');
        const TBasicResult r = cut == std::string::npos
                                   ? Table_Program(table)
                                   : Run_Basic({table.substr(0, cut), "End", table.substr(cut + 1)});
        EXPECT_EQ(r.Messages, c.Messages) << c.Table << "\n" << r.Report();
        EXPECT_EQ(Table_Rows(r), c.Rows) << c.Table;
    }
}

// An uncast item with a sign is written at the table's final width, so that
// it reads back as the value the program wrote whatever the other items.
TEST_P(DataTableRun, SignedUncastItemsTakeTheFinalWidth)
{
    EXPECT_EQ(Table_Rows(Table_Program("Tbl: CData -1, 1000")), (TLineList{"    .word 0xffff,1000"}));
    EXPECT_EQ(Table_Rows(Table_Program("Tbl: CData 70000, -2")), (TLineList{"    .long 70000,0xfffffffe"}));
    EXPECT_EQ(Table_Rows(Table_Program("Tbl: CData ~1, 300")), (TLineList{"    .word 0xfffe,300"}));
}

TEST_P(DataTableRun, ACommaAtTheEndOfALineContinuesTheTable)
{
    const TBasicResult r = Run_Basic({"End", "Tbl: CData 1, 2,", "    3, 4"});
    EXPECT_TRUE(r.Messages.empty()) << r.Report();
    EXPECT_EQ(Table_Rows(r), (TLineList{"    .byte 0x01,0x02,0x03,0x04"}));
}

// A refused table is reported, and writes nothing.
TEST_F(DataTables, RefusedTablesAreReported)
{
    struct TCase {
        const char* Table;
        const char* Message;
    };
    const TCase cases[] = {
        {"Tbl: CData As Byte Tbl, 1", "Cannot place a Label's Address in a Byte aligned Data Table"},
        {"Tbl: LData As Byte 1, Tbl", "Cannot place a Label's Address in a Byte aligned Data Table"},
        {"Tbl: CData As Bit 1", "Cannot force a Bit length for a value"},
        {"Tbl: CData As Long 1", "Unrecognised or Unsupported casting variable type"},
        {"Tbl: CData As Float Tbl", "Cannot force a Float value to a labels's address"},
        {"Tbl: CData As Q1_15 Tbl", "Can't force a Q15 Fixed Point to a label's address"},
        {"Tbl: CData SizeOf_Table, 1, SizeOf_Table", "Only One SizeOf_Table item allowed per Data Table"},
    };
    for (const TCase& c : cases) {
        const TBasicResult r = Table_Program(c.Table);
        EXPECT_TRUE(r.Has_Message(c.Message)) << c.Table << "\n" << r.Report();
    }
}

TEST_F(DataTables, EDataNeedsAnEeprom)
{
    const TBasicResult r = Run_Basic({"Vals EData 1, 2"});
    EXPECT_TRUE(r.Has_Message("No Eeprom on this microcontroller")) << r.Report();
}

// Negative values of constant expressions, of negative float numbers and of
// negative constants in array initial values and code tables keep their
// meaning at the element's width: a Word or Byte takes the low bits of the
// signed number, a Float the signed number (0 - 3 gave 4294967293 and a line
// the assembler refused; a Symbol of -7 gave 4294967289.0).
TEST_P(DataTableRun, NegativeExpressionsAndFloatsAtTheElementsWidth)
{
    struct TCase {
        const char* Name;
        int Size;
        std::vector<uint32_t> Values;
    };
    const TCase cases[] = {
        {"Aw", 2, {0xFFFDu, 0xFFF1u, 0xFFFEu, 1u, 70000u & 0xFFFFu}},
        {"Ab", 1, {0xFDu, 0xFDu, 0xFBu}},
        {"Af", 4, {0xC0400000u, 0xC0800000u, 0xBFC00000u}},
        {"Ad", 4, {0xFFFFFFFDu, 0xFFFFFFFBu}},
        // A negative Symbol is the number it is, as in an assignment.
        {"Ak", 4, {0xC0E00000u, 0x40E00000u, 0x40C00000u, 0xC1100000u}},
    };
    const TBasicResult r = Run_Basic({
        "Dim Aw[5] As SWord = 0 - 3, 5 * -3, -2.5, 1.5, 70000", "Dim Ab[3] As Byte = 0 - 3, -3.5, 2 * -2.5",
        "Dim Af[3] As Float = 0 - 3, 2 * -2, -1.5", "Dim Ad[2] As SDword = 0 - 3, 2 * -2.5", "Dim Kk As -7",
        "Symbol Ks = -9", "Dim Ak[4] As Float = Kk, -Kk, ~Kk, Ks",
        "Dim Tw As Code = As Word 0 - 3, -2.5", "Dim Tf As Code = As Float 0 - 3", "Dim Rw0 As Word",
        "Dim Rw1 As Word", "Dim Rf As Dword", "Rw0 = CRead16 Tw[0]", "Rw1 = CRead16 Tw[1]", "Rf = CRead32 Tf[0]"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TCase& c : cases)
        for (size_t i = 0; i < c.Values.size(); ++i)
            EXPECT_EQ(r.Element(c.Name, static_cast<int>(i), c.Size), c.Values[i]) << c.Name << "[" << i << "]";
    EXPECT_EQ(r.Word("Rw0"), 0xFFFDu);
    EXPECT_EQ(r.Word("Rw1"), 0xFFFEu);
    EXPECT_EQ(r.Dword("Rf"), 0xC0400000u);
}

// A float item of an integer Code table is rounded to the nearest integer
// (it was cut: 2.6 read 2); an array's initial number keeps the
// truncation of an assignment.
TEST_P(DataTableRun, FloatItemsOfIntegerTablesAreRounded)
{
    const struct {
        const char* Kind;
        int Bits;
        std::vector<const char*> Items;
        std::vector<uint32_t> Values;
    } tables[] = {
        {"Byte", 8, {"2.6", "7.7", "-2.6", "0.4", "254.5001"}, {3, 8, 0xFD, 0, 255}},
        {"Word", 16, {"2.6", "700.5001", "-0.7", "65534.9"}, {3, 701, 0xFFFF, 65535}},
        {"Dword", 32, {"2.6", "3000000000.7", "-1.6", "1.4999"}, {3, 3000000001u, 0xFFFFFFFEu, 1}},
    };
    std::vector<std::string> program;
    for (const auto& t : tables) {
        std::string line = std::string("Dim T") + t.Kind + " As Code = As " + t.Kind + " ";
        for (size_t i = 0; i < t.Items.size(); ++i) {
            line += (i ? ", " : "") + std::string(t.Items[i]);
            const std::string name = std::string("R") + t.Kind[0] + std::to_string(i);
            program.insert(program.begin(), "Dim " + name + " As " + t.Kind);
            program.push_back(name + " = CRead" + std::to_string(t.Bits) + " T" + t.Kind + "[" + std::to_string(i) + "]");
        }
        program.insert(program.begin(), line);
    }
    program.insert(program.begin(), "Dim Ab[2] As Byte = 2.6, 7.7");
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const auto& t : tables)
        for (size_t i = 0; i < t.Items.size(); ++i) {
            const std::string name = std::string("R") + t.Kind[0] + std::to_string(i);
            const uint32_t got = t.Bits == 8 ? r.Byte(name) : t.Bits == 16 ? r.Word(name) : r.Dword(name);
            EXPECT_EQ(got, t.Values[i]) << t.Kind << " " << t.Items[i];
        }
    EXPECT_EQ(r.Element("Ab", 0, 1), 2u);
    EXPECT_EQ(r.Element("Ab", 1, 1), 7u);
}

}  // namespace datatabletest
