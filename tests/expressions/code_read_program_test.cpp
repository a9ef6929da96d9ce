// Code-memory reads: CREAD, LREAD and the sized reads of tables placed by
// CDATA and Dim ... As Code, run in the simulator against the values the
// host computes from the table's items; their lines and their refusals.
#include <algorithm>

#include "tests/expressions/basic_run.h"
#include "tests/sim/sim24_real.h"

using namespace exprtest;

namespace codereadtest {

class CodeReads : public BasicRun {
protected:
    // The reads, then the END loop, then the tables.
    TBasicResult Run(const std::vector<std::string>& reads, const std::vector<std::string>& tables)
    {
        std::vector<std::string> lines = {
            "Dim B As Byte", "Dim W As Word", "Dim D As Dword", "Dim T As Bit", "Dim I As Byte", "Dim J As Word",
            "Dim K As Dword", "Dim Bb As Byte", "Dim Wa As Word", "Dim Dy As Dword", "Dim Tb As Bit",
            "Dim Wb As Word", "Dim Dz As Dword", 
        };
        lines.insert(lines.end(), reads.begin(), reads.end());
        lines.push_back("End");
        lines.insert(lines.end(), tables.begin(), tables.end());
        return Run_Basic(lines);
    }
};

// The programs that read text or tables from program memory, or print, run
// on each core family.
using CodeReadRun = OnEachFamily<CodeReads>;
INSTANTIATE_TEST_SUITE_P(Families, CodeReadRun, ::testing::ValuesIn(FamilyDevices()), Family_Device_Name);

// Byte, word and dword elements of cast tables by each index kind.
TEST_P(CodeReadRun, CastTablesByEachIndexKind)
{
    const TBasicResult r = Run(
        {
            "I = 2", "J = 3", "K = 1",
            "B = CRead8 Bytes[I]",        // byte index
            "W = CRead16 Words[J]",       // word index
            "D = CRead32 Dwords[K]",      // dword index
            "Bb = LRead8 Bytes[3]",       // constant index
            "Wa = CRead16 Words[I + 1]",  // expression index
            "Dy = CRead32 Dwords[J - 3]",
            "T = CRead8 Bytes[1]",        // bit 0 of 21
            "Tb = CRead8 Bytes[0]",       // bit 0 of 10
            "Wb = CRead8 Bytes[I]",       // a byte read into a word
            "Dz = CRead16 Words[1]",      // a word read into a dword
        },
        {
            "Bytes: CData As Byte 10, 21, 200, 255",
            "Words: CData As Word 1000, 2000, 3000, 65535",
            "Dwords: CData As Dword 70000, 4000000000, 5",
        });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("B"), 200);
    EXPECT_EQ(r.Word("W"), 65535);
    EXPECT_EQ(r.Dword("D"), 4000000000u);
    EXPECT_EQ(r.Byte("Bb"), 255);
    EXPECT_EQ(r.Word("Wa"), 65535);
    EXPECT_EQ(r.Dword("Dy"), 70000u);
    EXPECT_TRUE(r.Bit("T"));
    EXPECT_FALSE(r.Bit("TB"));
    EXPECT_EQ(r.Word("Wb"), 200);
    EXPECT_EQ(r.Dword("Dz"), 2000u);
}

// Uncast tables take the width of their widest item; items with a sign are
// written at that width and read back as the value the program wrote.
TEST_P(CodeReadRun, UncastTablesAndDimAsCode)
{
    const TBasicResult r = Run(
        {
            "D = CRead32 Mixed[3]", "Dy = CRead32 Mixed[1]", "W = CRead16 Minus[0]", "K = CRead32 Big[1]",
            "Dz = CRead32 Ct[2]", "Wa = CRead32 Ct[1]", "B = CRead8 Small[2]", "Wb = CRead64 Quad[1]",
        },
        {
            "Mixed: CData 1, 255, 256, 70000",
            "Minus: CData -1, 1000",
            "Big: CData 70000, -2",
            "Small: CData SizeOf_Table, 7, 9",
            "Quad: CData As Word 1, 2, 3, 4, 5, 6, 7, 8",
            "Dim Ct As Code = 5, 600, 70000",
        });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Dword("D"), 70000u);
    EXPECT_EQ(r.Dword("Dy"), 255u);
    EXPECT_EQ(r.Word("W"), 65535);
    EXPECT_EQ(r.Dword("K"), 0xFFFFFFFEu);
    EXPECT_EQ(r.Dword("Dz"), 70000u);
    EXPECT_EQ(r.Word("Wa"), 600);
    EXPECT_EQ(r.Byte("B"), 9);
    EXPECT_EQ(r.Word("Wb"), 5);
}

// CREAD reads at an address: a label, an expression.
TEST_P(CodeReadRun, CReadAtAnAddress)
{
    const TBasicResult r = Run(
        {
            "W = CRead Words", "Wa = LRead Words + 2", "J = 4", "B = CRead Words + J",
            "D = CRead Dwords", "T = CRead Words",
        },
        {
            "Words: CData As Word 1000, 2001, 3",
            "Dwords: CData As Dword 4000000000",
        });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("W"), 1000);
    EXPECT_EQ(r.Word("Wa"), 2001);
    EXPECT_EQ(r.Byte("B"), 3);
    EXPECT_EQ(r.Dword("D"), 4000000000u);
    EXPECT_FALSE(r.Bit("T"));   // bit 0 of 1000's low byte
}

// Reads of program memory inside expressions: a CREAD address in brackets
// ends at its ")", a sized read stands after an operator. (As the whole
// right side, CREAD takes the rest of the statement as its address.)
TEST_P(CodeReadRun, ReadsInsideExpressions)
{
    const TBasicResult r = Run(
        {
            "W = 1 + CRead(Words) + 2", "Wa = 2 * CRead(Words + 2) + LRead(Words + 4)", "J = 2",
            "D = 1 + CRead16 Words[J]", "Dy = 100000 - CRead32 Dwords[0]",
        },
        {
            "Words: CData As Word 1000, 2001, 3",
            "Dwords: CData As Dword 70000",
        });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("W"), 1003);
    EXPECT_EQ(r.Word("Wa"), 2 * 2001 + 3);
    EXPECT_EQ(r.Dword("D"), 4u);
    EXPECT_EQ(r.Dword("Dy"), 30000u);
}

// The 32 bits that CREADF reads are a single: a Double destination gets it
// through the single-to-double conversion, while CREAD32 converts the
// integer. A Float destination gets the bit pattern.
TEST_P(CodeReadRun, SingleReadIntoDouble)
{
    const TBasicResult r = Run({"Dim Fl As Float", "Fl = LReadF Singles[1]"}, {"Singles: CData As Float 2.25, -1.5"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Dword("FL"), 0xBFC00000u);
    const TLineList single = Compile_Basic({"Dim Dbl As Double", "Dbl = CReadF Singles[1]", "End",
                                            "Singles: CData As Float 2.25, -1.5"});
    EXPECT_NE(std::find(single.begin(), single.end(), "    call ___extendsfdf2"), single.end());
    const TLineList integer =
        Compile_Basic({"Dim Dbl As Double", "Dbl = CRead32 Ints[0]", "End", "Ints: CData As Dword 70000"});
    EXPECT_EQ(std::find(integer.begin(), integer.end(), "    call ___extendsfdf2"), integer.end());
}

// With ACCESS_UPPER_64K the index and the address are 32 bits: CREAD64
// carries the index's top three bits into W1 before it shifts.
TEST_F(CodeReads, UpperPagesOnALargeDevice)
{
    Device = "33EP512MU810";
    const TBasicResult r = Run({"Declare ACCESS_UPPER_64K = On", "K = 1", "D = CRead64 Quad[K]", "W = CRead16 Quad[3]"},
                               {"Quad: CData As Word 1, 2, 3, 4, 5, 6, 7, 8"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Dword("D"), 0x00060005u);
    EXPECT_EQ(r.Word("W"), 4);
    const auto at = std::find(r.AsmLower.begin(), r.AsmLower.end(), "    lsr.w w0,#13,w2");
    ASSERT_NE(at, r.AsmLower.end());
    EXPECT_EQ(TLineList(at + 1, at + 4), (TLineList{"    sl.w w1,#3,w3", "    ior.w w3,w2,w1", "    sl.w w0,#3,w0"}));
}

// A table As PSV holds the same values as a table As Code and the sized
// reads give the same element from each, for every width and every kind of
// index (the PSV table was read at its window address with table reads,
// after the page load had taken the index in W0).
TEST_P(CodeReadRun, PsvTablesReadAsCodeTables)
{
    struct TWidth {
        const char* Read;
        const char* Cast;
        const char* Items;
        const char* Type;   // of the destinations
    };
    const TWidth widths[] = {
        {"CRead8", "Byte", "11, 22, 33, 44, 255", "Byte"},
        {"CRead16", "Word", "1000, 2000, 3000, 4000, 65535", "Word"},
        {"CRead32", "Dword", "70000, 4000000000, 3, 4, 5", "Dword"},
        {"CReadF", "Float", "1.5, -2.25, 3.0, 4.5, 65536.5", "Float"},
        {"CRead64", "Double", "1.5, -2.25, 3.0, 4.5, 123456.75", "Double"},
    };
    // Each index kind, all naming element 2 (the last read names 3).
    const char* const indexes[] = {"2", "Ib", "Iw", "Id", "Fi", "Ab[1]", "Aw[2]", "Ib + 0", "Iw - 1 + It", "It + Ib"};
    for (const TWidth& w : widths) {
        std::vector<std::string> lines = {"Dim Ib As Byte = 2", "Dim Iw As Word = 2", "Dim Id As Dword = 2",
                                          "Dim Fi As Float = 2", "Dim It As Bit = 1", "Dim Ab[3] As Byte",
                                          "Dim Aw[3] As Word", "Ab[1] = 2", "Aw[2] = 2"};
        const size_t count = std::size(indexes);
        for (size_t k = 0; k < count; ++k) {
            const std::string n = std::to_string(k);
            lines.push_back(std::string("Dim P") + n + " As " + w.Type);
            lines.push_back(std::string("Dim C") + n + " As " + w.Type);
            lines.push_back("P" + n + " = " + w.Read + " TabP[" + indexes[k] + "]");
            lines.push_back("C" + n + " = " + w.Read + " TabC[" + indexes[k] + "]");
        }
        lines.push_back("End");
        lines.push_back(std::string("Dim TabP As PSV = As ") + w.Cast + " " + w.Items);
        lines.push_back(std::string("Dim TabC As Code = As ") + w.Cast + " " + w.Items);
        const TBasicResult r = Run_Basic(lines);
        ASSERT_TRUE(r.Ran()) << w.Read << "\n" << r.Report();
        for (size_t k = 0; k < count; ++k) {
            const std::string n = std::to_string(k);
            const size_t element = k + 1 == count ? 3 : 2;
            SCOPED_TRACE(std::string(w.Read) + " [" + indexes[k] + "]");
            const std::string type = w.Type;
            if (type == "Byte") {
                EXPECT_EQ(r.Byte("P" + n), element == 2 ? 33 : 44);
                EXPECT_EQ(r.Byte("C" + n), r.Byte("P" + n));
            } else if (type == "Word") {
                EXPECT_EQ(r.Word("P" + n), element == 2 ? 3000 : 4000);
                EXPECT_EQ(r.Word("C" + n), r.Word("P" + n));
            } else if (type == "Dword") {
                EXPECT_EQ(r.Dword("P" + n), element == 2 ? 3u : 4u);
                EXPECT_EQ(r.Dword("C" + n), r.Dword("P" + n));
            } else if (type == "Float") {
                EXPECT_EQ(r.Machine->float32(r.Symbol("P" + n)), element == 2 ? 3.0f : 4.5f);
                EXPECT_EQ(r.Machine->float32(r.Symbol("C" + n)), r.Machine->float32(r.Symbol("P" + n)));
            } else {
                EXPECT_EQ(r.Machine->float64(r.Symbol("P" + n)), element == 2 ? 3.0 : 4.5);
                EXPECT_EQ(r.Machine->float64(r.Symbol("C" + n)), r.Machine->float64(r.Symbol("P" + n)));
            }
        }
    }
}

// The same on the E core (its page register is DSRPAG), with and without the
// upper 64K, and CREAD at a PSV table's label or an expression of it.
TEST_F(CodeReads, PsvTablesOnTheECoreAndByCRead)
{
    Device = "33EP512MU810";
    for (const char* upper : {"Off", "On"}) {
        SCOPED_TRACE(upper);
        const TBasicResult r = Run({std::string("Declare ACCESS_UPPER_64K = ") + upper, "I = 2", "K = 1",
                                    "B = CRead8 TabP[I]", "W = CRead16 TabW[0]", "D = CRead32 TabD[K]",
                                    "Wa = CRead TabW", "Wb = CRead16 TabW[I]"},
                                   {"Dim TabP As PSV = 11, 22, 33, 44", "Dim TabW As PSV = As Word 1000, 2000, 3000",
                                    "Dim TabD As PSV = As Dword 70000, 4000000000"});
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_EQ(r.Byte("B"), 33);
        EXPECT_EQ(r.Word("W"), 1000);
        EXPECT_EQ(r.Dword("D"), 4000000000u);
        EXPECT_EQ(r.Word("Wa"), 1000);
        EXPECT_EQ(r.Word("Wb"), 3000);
    }
    Device = "24FJ64GA002";
    // CREAD at the label, and at an expression of it (which also writes a
    // table declared As Code or As PSV, as the label alone does).
    for (const char* kind : {"PSV", "Code"}) {
        SCOPED_TRACE(kind);
        const TBasicResult r = Run({"W = CRead TabW", "D = CRead TabD", "J = 2", "Wa = CRead TabW + 2",
                                    "B = CRead TabW + J", "Wb = 1 + CRead(TabW + J + 2)"},
                                   {std::string("Dim TabW As ") + kind + " = As Word 1000, 2000, 3000",
                                    std::string("Dim TabD As ") + kind + " = As Dword 70000"});
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_EQ(r.Word("W"), 1000);
        EXPECT_EQ(r.Dword("D"), 70000u);
        EXPECT_EQ(r.Word("Wa"), 2000);
        EXPECT_EQ(r.Byte("B"), 2000 & 0xFF);
        EXPECT_EQ(r.Word("Wb"), 3001);
    }
}

TEST_F(CodeReads, SizedReadLines)
{
    const TBasicResult r = Run({"J = 1", "W = CRead16 Tbl[J]"}, {"Tbl: CData As Word 1, 2"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    const std::string j = r.Symbol("J");
    const auto at = std::find(r.AsmLower.begin(), r.AsmLower.end(), "    sl.w w0,w0");
    ASSERT_NE(at, r.AsmLower.end()) << r.Report();
    EXPECT_EQ(*(at - 1), "    mov.w " + r.Lower(j) + ",w0");
    EXPECT_EQ(TLineList(at + 1, at + 5), (TLineList{"    mov.w #tbloffset(tbl),w1", "    add.w w0,w1,w2",
                                                     "    tblrdl.w [w2],w0", "    mov.w w0," + r.Lower(r.Symbol("W"))}));
}

TEST_F(CodeReads, Refusals)
{
    struct TCase {
        const char* Read;
        const char* Message;
    };
    const TCase cases[] = {
        {"W = CRead Tbl[2]", "Incorrect syntax for standard Cread. Use Cread8, Cread16, or Cread32"},
        {"W = CRead16 Tbl[-J]", "Minus or Complement not appropriate at this point"},
        {"W = CRead16 Nothing[1]", "Label 'Nothing' not found"},
        {"W = CRead16 Tbl 1", "Square opening bracket '[' missing"},
    };
    for (const TCase& c : cases) {
        const TBasicResult r = Run({c.Read}, {"Tbl: CData As Word 1, 2"});
        EXPECT_TRUE(r.Has_Message(c.Message)) << c.Read << "\n" << r.Report();
    }
}

}  // namespace codereadtest

namespace codereadtest {

// LREAD and CREAD compared: at the width of the items of the table whose
// label begins the address (Dim ... As Code and CDATA tables, cast or not),
// on either side, with an offset; as a word at an address that names no
// table.
TEST_P(CodeReadRun, CodeReadsCompareAtTheWidthOfTheirTable)
{
    struct TCase {
        std::string Condition;
        bool Holds;
    };
    const std::vector<TCase> cases = {
        {"LRead Tw = 1000", true},
        {"LRead Tw = 232", false},   // the low byte of 1000
        {"2000 = LRead Tw + 2", true},
        {"LRead(Tw + 2) > 1999", true},
        {"LRead Td = 100000", true},
        {"LRead Td = 34464", false},   // the low word of 100000
        {"LRead Td + 4 = 2", true},
        {"LRead Tf = 1.5", true},
        {"2.0 = LRead Tf + 4", true},
        {"LRead Tf + 4 > 1.75", true},
        {"LRead Tby = 10", true},
        {"30 = LRead Tby + 2", true},
        {"LRead Tby = 5130", false},   // not the word 10 + 20 * 256
        {"LRead Cw = 3000", true},
        {"LRead Cd + 4 = 70000", true},
        {"LRead Cs + 1 = 66", true},   // an uncast table of bytes
        {"LRead Cm + 4 = 70000", true},   // an uncast table of dwords
        {"LRead Cnext = 3", true},   // the table after its label's line
        {"LRead J = 1000", true},   // an address in a variable: a word
        {"CRead Td = 100000", true},   // CREAD alike
        {"20 = CRead Tby + 1", true},
        {"CRead Tw <> 1000", false},
        {"LRead16 Tw[1] = 2000", true},   // the sized reads by their own width
        {"100000 = LRead32 Td[0]", true},
        {"LRead8 Tby[2] = 30", true},
        {"LReadF Tf[1] = 2.0", true},
        {"CRead32 Cd[1] = 70000", true},
    };
    std::vector<std::string> reads = {"J = LRead Ta"};
    for (size_t k = 0; k < cases.size(); ++k) {
        const std::string q = "Q" + std::to_string(k);
        reads.insert(reads.begin(), "Dim " + q + " As Byte");
        reads.push_back("If " + cases[k].Condition + " Then " + q + " = 1");
    }
    const TBasicResult r = Run(reads, {
                                          "Dim Tw As Code = As Word 1000, 2000",
                                          "Dim Td As Code = As Dword 100000, 2",
                                          "Dim Tf As Code = As Float 1.5, 2",
                                          "Dim Tby As Code = As Byte 10, 20, 30",
                                          "Dim Ta As Code = Tw",
                                          "Cw: CData As Word 3000",
                                          "Cd: CData As Dword 1, 70000",
                                          "Cs: CData \"AB\"",
                                          "Cm: CData 1, 70000",
                                          "Cnext:",
                                          "CData As Word 3, 4",
                                      });
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < cases.size(); ++k)
        EXPECT_EQ(r.Byte("Q" + std::to_string(k)), cases[k].Holds ? 1 : 0) << cases[k].Condition;
}

// A loop over a table by LREAD with an offset, and the assignment beside it.
TEST_P(CodeReadRun, LReadInLoopConditions)
{
    const TBasicResult r = Run(
        {
            "J = 0", "While LRead Tz + J <> 0", "  J = J + 2", "Wend",
            "K = 0", "Repeat", "  K = K + 4", "Until LRead Dtab + K > 65535",
            "W = LRead Tz + 2",
        },
        {"Dim Tz As Code = As Word 5, 700, 0", "Dim Dtab As Code = As Dword 1, 2, 65536"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("J"), 4);
    EXPECT_EQ(r.Dword("K"), 8u);
    EXPECT_EQ(r.Word("W"), 700);
}

}  // namespace codereadtest

namespace codereadtest {

// CREAD and LREAD as operands inside expressions read at the width of the
// items of the table whose label begins the address, as the assignment and
// the comparison do: byte, word, dword, float and double tables, cast or
// CDATA, with offsets, on either side of +, - and *, into Word, Dword, Float
// and Double results. At an address that names no table, LREAD reads a
// byte and CREAD a word. (Each read stands after an operand: as the first
// item of the right side, it is the assignment's own read.)
TEST_P(CodeReadRun, CodeReadsInsideExpressionsAtTheWidthOfTheirTable)
{
    struct TCase {
        const char* Type;   // of the result
        const char* Expression;
        double Value;
    };
    const TCase cases[] = {
        {"Word", "1 + LRead(Tw)", 1001},
        {"Word", "2 * LRead(Tw + 2) - 1", 3999},
        {"Word", "5000 - LRead(Tw + 2)", 3000},
        {"Word", "3 * LRead(Tw)", 3000},
        {"Word", "1 + LRead(Tw) * 2 + LRead(Tw + 2)", 4001},
        {"Word", "0 - LRead(Tw) + 3000", 2000},
        {"Word", "5 + CRead(Tby)", 15},   // not the word 10 + 20 * 256
        {"Word", "10 + LRead(Tby + 2)", 40},
        {"Word", "1 + LRead(Cw)", 3001},
        {"Word", "1 + LRead(Tf + 4) * 3", 7},
        {"Word", "1000 + LRead(Td) / 10", 11000},   // worked in dwords
        {"Word", "1 + 3 / LRead(Tf + 4) * 4", 7},   // worked in floats
        {"Word", "1 + LRead(J)", 233},   // an address in a variable: a byte
        {"Word", "1 + CRead(J)", 1001},  // and a word
        {"Dword", "1 + LRead(Td)", 100001},
        {"Dword", "200000 - LRead(Td)", 100000},
        {"Dword", "2 * LRead(Td + 4)", 4},
        {"Dword", "1 + CRead(Td)", 100001},
        {"Dword", "70000 + LRead(Tw)", 71000},
        {"Dword", "3 * LRead(Tw + 2)", 6000},
        {"Dword", "1 + LRead(Cd + 4) * 2", 140001},
        {"Dword", "0 + LRead(Cm + 4) - 1", 69999},   // an uncast table of dwords
        {"Float", "2 * LRead(Tf)", 3.0},
        {"Float", "1 + LRead(Tf + 4)", 3.0},
        {"Float", "1 + CRead(Tf)", 2.5},
        {"Float", "1 + LRead(Tf) * LRead(Tf + 4)", 4.0},
        {"Float", "0.5 + LRead(Tw)", 1000.5},
        {"Float", "1 + LRead(Td) / 4", 25001},
        {"Float", "10 - LRead(Tby + 1)", -10},
        {"Double", "1 + LRead(Tdb)", 2.5},
        {"Double", "2 * LRead(Tdb + 8)", -4.5},
    };
    std::vector<std::string> reads = {"J = LRead Ta"};
    for (size_t k = 0; k < std::size(cases); ++k) {
        const std::string q = "R" + std::to_string(k);
        reads.insert(reads.begin(), "Dim " + q + " As " + cases[k].Type);
        reads.push_back(q + " = " + cases[k].Expression);
    }
    const TBasicResult r = Run(reads, {
                                          "Dim Tw As Code = As Word 1000, 2000",
                                          "Dim Td As Code = As Dword 100000, 2",
                                          "Dim Tf As Code = As Float 1.5, 2",
                                          "Dim Tdb As Code = As Double 1.5, -2.25",
                                          "Dim Tby As Code = As Byte 10, 20, 30",
                                          "Dim Ta As Code = Tw",
                                          "Cw: CData As Word 3000",
                                          "Cd: CData As Dword 1, 70000",
                                          "Cm: CData 1, 70000",
                                      });
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < std::size(cases); ++k) {
        const std::string q = "R" + std::to_string(k);
        const std::string type = cases[k].Type;
        SCOPED_TRACE(cases[k].Expression);
        if (type == "Word")
            EXPECT_EQ(r.Word(q), static_cast<int>(cases[k].Value));
        else if (type == "Dword")
            EXPECT_EQ(r.Dword(q), static_cast<uint32_t>(cases[k].Value));
        else if (type == "Float")
            EXPECT_EQ(r.Machine->float32(r.Symbol(q)), static_cast<float>(cases[k].Value));
        else
            EXPECT_EQ(r.Machine->float64(r.Symbol(q)), cases[k].Value);
    }
}

// Mended: CREAD and LREAD with their address in brackets, followed by an
// operator, as the first item where a statement takes one function as a
// whole (the right side of an assignment, a procedure's argument, the index
// of Branch, the selector of Select): the ")" closes the address and the
// operator belongs to an expression (R = LRead(Tw + 4) - 1 read at Tw + 3,
// R = CRead(Tw + Ix) * 2 at the address times two). Without brackets the
// address takes the rest, as before.
TEST_P(CodeReadRun, ABracketedAddressEndsAtItsBracket)
{
    const struct {
        std::string Statement;   // stores into R<k> ("%"); "|" separates lines, "#" is k
        uint32_t Value;
    } cases[] = {
        {"% = LRead(Tw + 4) - 1", 2999},
        {"% = CRead(Tw + Ix) * 2", 4000},
        {"% = CRead (Tw + 4) + CRead(Tw + 2)", 5000},
        {"% = CRead(Tw + 4) - LRead(Tw + 2)", 1000},
        {"% = (CRead(Tw + 6)) - 1", 3999},
        {"% = CRead(Tw + 4)", 3000},
        {"% = CRead Tw + 4", 3000},                       // without brackets: the whole address
        {"% = LRead(Tw + 2) << 1", 4000},
        {"Wq[1] = CRead(Tw + 4) - 1|% = Wq[1]", 2999},
        {"Keep(CRead(Tw + 4) - 2999)|% = Kept", 1},
        {"Select CRead(Tw + 6) - 1|Case 3999|% = 7|EndSelect", 7},
        {"Branch CRead(Tw) - 999, [Br0_#, Br1_#]|Br0_#:|% = 1|Goto Bx_#|Br1_#:|% = 2|Bx_#:", 2},
        {"If CRead(Tw + 4) - 1 = 2999 Then % = 5", 5},
        {"% = Dig CRead(Tw + 4) - 1, 0", 9},
    };
    std::vector<std::string> reads = {"Dim Wq[4] As Word", "Dim Ix As Word = 2", "Dim Kept As Word",
                                      "Proc Keep(X As Word)", "  Kept = X", "EndProc"};
    for (size_t k = 0; k < std::size(cases); ++k) {
        const std::string n = std::to_string(k);
        std::string statement = cases[k].Statement;
        for (size_t at = statement.find('%'); at != std::string::npos; at = statement.find('%'))
            statement.replace(at, 1, "R" + n);
        for (size_t at = statement.find('#'); at != std::string::npos; at = statement.find('#'))
            statement.replace(at, 1, n);
        reads.insert(reads.begin(), "Dim R" + n + " As Word");
        for (size_t from = 0, bar = 0; from <= statement.size(); from = bar + 1) {
            bar = std::min(statement.find('|', from), statement.size());
            reads.push_back(statement.substr(from, bar - from));
        }
    }
    const TBasicResult r = Run(reads, {"Tw: CData As Word 1000, 2000, 3000, 4000"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(r.Word("R" + std::to_string(k)), cases[k].Value) << cases[k].Statement;
}

// Mended: a name that a Symbol gives to a table's label reads in comparisons and expressions at the width of the table's
// items, as the label does; it read a word (If CRead Tq = 10 was false for
// a byte table beginning 10, 20; 1 + CRead Tz gave 4465 for 70000).
TEST_P(CodeReadRun, AnAliasOfATableLabelReadsAsTheLabel)
{
    const struct {
        std::string Line;   // a condition ("?") or an expression into a Dword
        uint32_t Value;     // 1 when the condition holds
    } cases[] = {
        {"?CRead Tq = 10", 1},       {"?CRead Tz = 70000", 1},       {"?LRead Tz + 4 = 5", 1},
        {"?20 = LRead Tq + 1", 1},   {"?CRead Tq = 5130", 0},
        {"?LRead Z = 70000", 1},     {"?CRead TbB = 10", 1},
        {"1 + CRead Tq", 11},        {"1 + CRead Tz", 70001},        {"2 * LRead(Tz + 4)", 10},
        {"1 + LRead Z", 70001},      {"1 + CRead(TbD)", 70001},
    };
    std::vector<std::string> lines = {"Goto Start",      "TbB: CData 10, 20", "TbD: CData As Dword 70000, 5",
                                      "Start:",          "Symbol Tq = TbB",   "Symbol Tz = TbD",
                                      "Symbol Z = TbD"};
    for (size_t k = 0; k < std::size(cases); ++k) {
        const std::string q = "R" + std::to_string(k);
        lines.insert(lines.begin(), "Dim " + q + " As Dword");
        const std::string& line = cases[k].Line;
        lines.push_back(line[0] == '?' ? "If " + line.substr(1) + " Then " + q + " = 1" : q + " = " + line);
    }
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(r.Dword("R" + std::to_string(k)), cases[k].Value) << cases[k].Line;
}

}  // namespace codereadtest

namespace codereadtest {

// Tables that the code places beyond program address 0xFFFF on the
// 33EP512MU810, without ACCESS_UPPER_64K: every sized read, CREAD at a
// label and LREAD reach them (the reads write the table's page into TBLPAG
// and clear it after), as they reach a table below (a Dim As Code table and
// the long one), and a LookUp and a text read after them still read page 0. The program also links with the device's own linker script.
TEST_F(CodeReads, TablesBeyond64KWithoutTheDeclare)
{
    Device = "33EP512MU810";
    std::string values;
    for (int i = 0; i < 440; ++i) values += (i == 0 ? "" : ",") + std::to_string(i % 10);
    std::vector<std::string> tables;
    for (int row = 0; row < 40; ++row) tables.push_back((row == 0 ? "Long: LData As Dword " : "LData As Dword ") + values);
    tables.insert(tables.end(), {"Hi: CData As Word 1000, 2000, 3000, 22", "HiB: CData As Byte 7, 8, 9",
                                 "HiD: CData As Dword 70000, 4000000000", "HiF: CData As Float 1.5, -2.25",
                                 "Dim HiC As Code = As Word 11, 12, 13"});
    const std::vector<std::string> reads = {
        "Dim Fx As Float", "Dim Wc As Word", "Dim Wl As Word", "Dim Wt As Word", "Dim S As String * 8",
        "I = 2", "J = 3", "K = 1",
        "W = CRead16 Hi[J]", "D = CRead32 HiD[K]", "B = CRead8 HiB[I]", "Fx = CReadF HiF[1]",
        "Wa = CRead Hi", "Wb = LRead16 Hi[1]", "Dy = LRead32 HiD[0]", "Wc = CRead16 HiC[I]",
        "Wl = LookUp I, [5, 6, 7]", "S = \"Page0\"", "Wt = CRead16 Long[2]",
    };
    const TBasicResult r = Run(reads, tables);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const char* label : {"hi", "hib", "hid", "hif"})
        EXPECT_GT(r.Machine->symbol(label), 0xFFFFu) << label;
    EXPECT_LT(r.Machine->symbol("long"), 0x10000u);
    EXPECT_EQ(r.Word("W"), 22);
    EXPECT_EQ(r.Dword("D"), 4000000000u);
    EXPECT_EQ(r.Byte("B"), 9);
    EXPECT_EQ(r.Machine->float32(r.Symbol("FX")), -2.25f);
    EXPECT_EQ(r.Word("Wa"), 1000);
    EXPECT_EQ(r.Word("Wb"), 2000);
    EXPECT_EQ(r.Dword("Dy"), 70000u);
    EXPECT_EQ(r.Word("Wc"), 13);
    EXPECT_EQ(r.Word("Wl"), 7);
    EXPECT_EQ(r.Text("S"), "Page0");
    EXPECT_EQ(r.Word("Wt"), 1);

    if (!sim24::real::available())
        GTEST_SKIP() << "../shared/toolchain/bin/coff-as is absent: the program is not linked";
    EXPECT_EQ(sim24::real::link_verdicts({r.Program}, Device)[0], "");
}

}  // namespace codereadtest

namespace codereadtest {

// Reads into array elements of every kind (by a constant and by a variable
// index, the elements beside left alone), into variables above the near
// RAM, and narrow reads widened by the destination's sign, on each device;
// the program also links with the real tools.
class CodeReadDestinations : public BasicRun, public ::testing::WithParamInterface<std::string> {};

TEST_P(CodeReadDestinations, ElementsFarAndSignedWidening)
{
    Device = GetParam();
    struct TCase {
        const char* Name;   // the array or variable
        int Index;          // the element checked, or -1 for a variable
        int Size;           // bytes
        const char* Line;
        uint32_t Value;
    };
    const TCase cases[] = {
        {"AW", 1, 2, "Aw[1] = CRead16 Tw[2]", 300},
        {"AW", 2, 2, "Aw[I] = CRead16 Tw[3]", 40000},
        {"AW", 3, 2, "Aw[3] = CRead Tw", 1},
        {"AW", 4, 2, "Aw[J] = LRead16 Tw[1]", 2},
        {"AB", 2, 1, "Ab[2] = CRead8 Tb[3]", 200},
        {"AB", 1, 1, "Ab[K] = LRead8 Tb[2]", 12},
        {"AB", 3, 1, "Ab[3] = CRead Tb", 5},
        {"AB", 4, 1, "Ab[J] = CRead16 Tw[3]", 40000 & 0xFF},
        {"ASB", 1, 1, "Asb[1] = CRead8 Tb[1]", 0xFB},
        {"ASB", 2, 1, "Asb[I] = CRead16 Tw[2]", 300 & 0xFF},
        {"ASW", 1, 2, "Asw[1] = CRead8 Tb[1]", 0xFFFB},
        {"ASW", 2, 2, "Asw[I] = CRead16 Ts[0]", 0xFED4},
        {"ASW", 3, 2, "Asw[3] = CRead Ts", 0xFED4},
        {"AD", 1, 4, "Ad[1] = CRead32 Td[1]", 4000000000u},
        {"AD", 2, 4, "Ad[I] = CRead16 Tw[3]", 40000},
        {"AD", 3, 4, "Ad[3] = CRead Td", 70000},
        {"AD", 4, 4, "Ad[J] = CRead8 Tb[3]", 200},
        {"ASD", 1, 4, "Asd[1] = CRead8 Tb[1]", 0xFFFFFFFBu},
        {"ASD", 2, 4, "Asd[I] = CRead16 Ts[0]", 0xFFFFFED4u},
        {"ASD", 3, 4, "Asd[3] = LRead32 Td[1]", 4000000000u},
        {"AF", 1, 4, "Af[1] = CReadF Tf[1]", 0xC0100000u},   // -2.25
        {"AF", 2, 4, "Af[I] = CRead16 Tw[2]", 0x43960000u},  // 300.0
        {"AF", 3, 4, "Af[3] = CRead Tf", 0x3FC00000u},       // 1.5
        {"AF", 4, 4, "Af[J] = CRead8 Tb[3]", 0x43480000u},   // 200.0
        {"FD", -1, 4, "Fd = CRead Qt", 3622246352u},
        {"FD2", -1, 4, "Fd2 = CRead32 Td[1]", 4000000000u},
        {"FW", -1, 2, "Fw = CRead Tw + 4", 300},
        {"FB", -1, 1, "Fb = CRead Tb + 3", 200},
        {"FSD", -1, 4, "Fsd = CRead8 Tb[1]", 0xFFFFFFFBu},
        {"FF", -1, 4, "Ff = CRead Tf + 4", 0xC0100000u},
        {"ND", -1, 4, "Nd = CRead Qt", 3622246352u},
        {"SW", -1, 2, "Sw = CRead8 Tb[1]", 0xFFFB},
        {"SD", -1, 4, "Sd = CRead8 Tb[1]", 0xFFFFFFFBu},
        {"SD2", -1, 4, "Sd2 = CRead16 Ts[0]", 0xFFFFFED4u},
        {"SD3", -1, 4, "Sd3 = LRead16 Tw[3]", 0xFFFF9C40u},   // the 16 bits of 40000, signed
        {"UD", -1, 4, "Ud = CRead8 Tb[1]", 0xFB},
        {"UD2", -1, 4, "Ud2 = CRead16 Ts[0]", 0xFED4},
    };
    std::vector<std::string> lines = {
        "Dim Aw[5] As Word", "Dim Ab[5] As Byte", "Dim Asb[5] As SByte", "Dim Asw[5] As SWord",
        "Dim Ad[5] As Dword", "Dim Asd[5] As SDword", "Dim Af[5] As Float",
        "Dim I As Byte", "Dim J As Word", "Dim K As Dword",
        "Dim Fd As Dword At $2402", "Dim Fd2 As Dword At $2406", "Dim Fw As Word At $240A",
        "Dim Fb As Byte At $240D", "Dim Fsd As SDword At $2410", "Dim Ff As Float At $2414",
        "Dim Nd As Dword", "Dim Sw As SWord", "Dim Sd As SDword", "Dim Sd2 As SDword", "Dim Sd3 As SDword",
        "Dim Ud As Dword", "Dim Ud2 As Dword",
        "Dim Tw As Code = As Word 1, 2, 300, 40000", "Dim Tb As Code = As Byte 5, -5, 12, 200",
        "Dim Td As Code = As Dword 70000, 4000000000", "Dim Tf As Code = As Float 1.5, -2.25",
        "Dim Ts As Code = As SWord -300", "Dim Qt As Code = As Word 6096, 55271, 1",
        "I = 2", "J = 4", "K = 1",
    };
    for (const TCase& c : cases) lines.push_back(c.Line);
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TCase& c : cases) {
        if (c.Index < 0) {
            const uint32_t v = c.Size == 1 ? r.Byte(c.Name) : c.Size == 2 ? r.Word(c.Name) : r.Dword(c.Name);
            EXPECT_EQ(v, c.Value) << c.Line;
        } else {
            EXPECT_EQ(r.Element(c.Name, c.Index, c.Size), c.Value) << c.Line;
        }
    }
    // The elements that no read names stay 0.
    for (const char* array : {"AW", "AB", "ASB", "ASW", "AD", "ASD", "AF"}) {
        const int size = array[1] == 'W' || std::string(array) == "ASW" ? 2 : array[1] == 'B' || std::string(array) == "ASB" ? 1 : 4;
        EXPECT_EQ(r.Element(array, 0, size), 0u) << array;
    }
    EXPECT_EQ(r.Element("ASB", 3, 1), 0u);
    EXPECT_EQ(r.Element("ASW", 4, 2), 0u);

    if (!sim24::real::available())
        GTEST_SKIP() << "../shared/toolchain/bin/coff-as is absent: the program is not linked";
    EXPECT_EQ(sim24::real::link_verdicts({r.Program}, Device)[0], "");
}

INSTANTIATE_TEST_SUITE_P(Devices, CodeReadDestinations,
                         ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return "P" + info.param; });

}  // namespace codereadtest
