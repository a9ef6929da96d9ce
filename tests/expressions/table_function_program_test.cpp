// LookUp, LookUpL, LookDown and LookDownL in assignments: the table lines,
// the errors, and programs run in the simulator against the host's reading
// of the table.
#include <algorithm>
#include <map>

#include "tests/expressions/basic_run.h"
#include "tests/sim/sim24_real.h"

using namespace exprtest;

namespace tabletest {

class TableFunctions : public BasicRun {
protected:
    static std::vector<std::string> With_Declarations(std::vector<std::string> statements)
    {
        std::vector<std::string> lines = {
            "Dim B As Byte",  "Dim I As Byte",  "Dim W As Word",  "Dim X As Word",  "Dim Y As Word",
            "Dim D As Dword", "Dim SW As SWord", "Dim SD As SDword", "Dim T0 As Bit", "Dim T1 As Bit",
            "Dim T2 As Bit",  "Dim F As Bit",   "Dim R As Word",  "Dim Fl As Float",
        };
        lines.insert(lines.end(), statements.begin(), statements.end());
        return lines;
    }
    TBasicResult Run(std::vector<std::string> statements, uint64_t steps = 1'000'000)
    {
        return Run_Basic(With_Declarations(std::move(statements)), steps);
    }
    std::vector<std::string> Errors_Of(std::vector<std::string> statements)
    {
        return Run(std::move(statements)).Messages;
    }

    // One case of a table function: the statements that set its operands,
    // the function, and what R holds after R = 99 and R = the function.
    struct TSearchCase {
        std::string Set;
        std::string Search;
        uint32_t Expected;
    };
    // Runs the cases in one program, each after the lines that leave the
    // registers of the table code holding other values (`dirt`), and
    // compares what each leaves in R.
    void Expect_Search_Cases(const std::vector<std::string>& declarations, const std::vector<std::string>& dirt,
                             const std::vector<TSearchCase>& cases)
    {
        std::vector<std::string> program = declarations;
        program.push_back("Dim Found[" + std::to_string(cases.size()) + "] As Word");
        for (size_t i = 0; i < cases.size(); ++i) {
            if (!cases[i].Set.empty()) program.push_back(cases[i].Set);
            program.insert(program.end(), dirt.begin(), dirt.end());
            program.insert(program.end(), {"R = 99", "R = " + cases[i].Search, "Found[" + std::to_string(i) + "] = R"});
        }
        const TBasicResult r = Run(program, 4'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(r.Element("Found", static_cast<int>(i), 2), cases[i].Expected)
                << cases[i].Search << " after " << cases[i].Set;
    }
};

// The programs that read text or tables from program memory, or print, run
// on each core family.
using TableRun = OnEachFamily<TableFunctions>;
INSTANTIATE_TEST_SUITE_P(Families, TableRun, ::testing::ValuesIn(FamilyDevices()), Family_Device_Name);

bool Contains(const TLineList& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string Values_List(const std::vector<uint32_t>& values)
{
    std::string list;
    for (uint32_t v : values) list += (list.empty() ? "" : ", ") + std::to_string(v);
    return list;
}

TEST_F(TableFunctions, LookDownLWritesItsItemsAndRelation)
{
    const TBasicResult r = Run({"W = LookDownL X, >= [100, Y, F]"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    const std::string y = std::to_string(r.Machine->symbol(r.Symbol("Y")));
    const std::string f = std::to_string(r.Machine->symbol(r.Symbol("F")));
    const auto at = std::find(r.Asm.begin(), r.Asm.end(), "lkd__tbl1:");
    ASSERT_NE(at, r.Asm.end());
    ASSERT_GE(r.Asm.end() - at, 4);
    EXPECT_EQ(TLineList(at, at + 4), (TLineList{"lkd__tbl1:", ".pword 100, 0", ".pword " + y + ", 2",
                                                ".pword " + f + ", 131"}));
    EXPECT_TRUE(Contains(r.Asm, "    mov.w #6,w3"));
    EXPECT_TRUE(Contains(r.Asm, "    mov.w #2,w0"));   // the last index
}

TEST_F(TableFunctions, ByteTablesAreLaidOutAsTheyAreRead)
{
    const TBasicResult r = Run({"B = LookUp I, [10, 20, 30, 40]", "I = 2", "B = LookUp I, [10, 20, 30, 40]"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    // The finished text has its directives respelled: compare lower case.
    TLineList lower;
    for (const std::string& line : r.Asm) lower.push_back(TBasicResult::Lower(line));
    const auto at = std::find(lower.begin(), lower.end(), "lkp__tbl1:");
    ASSERT_NE(at, lower.end());
    EXPECT_EQ(TLineList(at, at + 3), (TLineList{"lkp__tbl1:", ".byte 10,20,30", ".byte 40"}));
    EXPECT_EQ(r.Byte("B"), 30);
}

TEST_F(TableFunctions, ItemLinesOfConstantsAndQuotedStrings)
{
    const TBasicResult r = Run({"W = LookUpL I, [70000 + 0, \"AB\"]", "W = LookDownL I, [70000 + 0, 1]"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    const auto up = std::find(r.Asm.begin(), r.Asm.end(), "lkp__tbl1:");
    ASSERT_NE(up, r.Asm.end());
    EXPECT_EQ(TLineList(up, up + 4), (TLineList{"lkp__tbl1:", ".pword 4464, 0", ".pword 65, 0", ".pword 66, 0"}));
    const auto down = std::find(r.Asm.begin(), r.Asm.end(), "lkd__tbl2:");
    ASSERT_NE(down, r.Asm.end());
    EXPECT_EQ(TLineList(down, down + 2), (TLineList{"lkd__tbl2:", ".pword 70000, 0"}));
}

// 1024 entries are taken and 1025 refused; quoted strings add one entry a
// character, over continued lines.
TEST_F(TableFunctions, TablesOfUpTo1024Entries)
{
    const auto table = [](size_t characters) {
        std::vector<std::string> lines;
        for (size_t left = characters; left > 0;) {
            const size_t n = std::min<size_t>(left, 100);
            left -= n;
            lines.push_back((lines.empty() ? "B = LookUp I, [\"" : "\"") + std::string(n, 'A') + "\"" +
                            (left > 0 ? ", _" : "]"));
        }
        return lines;
    };
    EXPECT_EQ(Errors_Of(table(1024)), std::vector<std::string>{});
    EXPECT_EQ(Errors_Of(table(1025)),
              std::vector<std::string>{"LookUp Table Length has exceeded the maximum of 1024 values"});
}

TEST_F(TableFunctions, Errors)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Errors_Of({"B = LookUp I, [1, 256]"}), V{"Constant value too large for LookUp command. Use LookUpL instead"});
    EXPECT_EQ(Errors_Of({"B = LookDown I, [1, 256]"}),
              V{"Constant value too large for LookDown command. Use LookDownL instead"});
    EXPECT_EQ(Errors_Of({"B = LookDownL X, # [1]"}), V{"Unknown comparison operator in LookDownL"});
    EXPECT_EQ(Errors_Of({"B = LookDownL X, < = [1]"}), V{"Square opening bracket '[' missing"});
    EXPECT_EQ(Errors_Of({"W = LookUpL I, [1, 65536]"}), V{"Value out of range for LookUpL"});
    EXPECT_EQ(Errors_Of({"W = LookDownL I, [1, 65536]"}), V{"Value out of range for LookDownL"});
    EXPECT_EQ(Errors_Of({"B = LookUp I, [1]"}), V{"Item is Missing"});
    EXPECT_EQ(Errors_Of({"B = LookUp I, [X]"}), V{"Only Constant expressions allowed in LookUp table"});
    EXPECT_EQ(Errors_Of({"W = LookUpL I, [X + 1]"}), V{"Only constant expressions allowed in the LookUpL table"});
    EXPECT_EQ(Errors_Of({"Dim SQ As String * 8", "W = LookUpL I, [SQ]"}),
              V{"SQ is an unsupported variable type/value at this position"});
    EXPECT_EQ(Errors_Of({"B = LookUp Fl, [1, 2]"}), V{"Floating point not supported with LookUp"});
    // Message 21 names the operand by its assembler text.
    const std::string unsupported = " is an unsupported variable type/value at this position";
    const V bitValue = Errors_Of({"B = LookDown T0, [1, 2]"});
    ASSERT_EQ(bitValue.size(), 1u);
    EXPECT_TRUE(bitValue[0].ends_with(unsupported)) << bitValue[0];
    const V floatDestination = Errors_Of({"Fl = LookDown I, [1, 2]"});
    ASSERT_EQ(floatDestination.size(), 1u);
    EXPECT_TRUE(floatDestination[0].ends_with(unsupported)) << floatDestination[0];
    EXPECT_EQ(Errors_Of({"B = LookUp I, [1, 2, ]"}), V{"Extra Comma found"});
    EXPECT_EQ(Errors_Of({"B = LookUp I, [1, 2"}), V{"Square closing bracket ']' missing"});
    EXPECT_EQ(Errors_Of({"B = LookUp I"}), V{"Comma missing, or command terminated incorrectly"});
    EXPECT_EQ(Errors_Of({"LookUp I, [1, 2, 3], B"}), V{"Support for the BASIC Stamp syntax of Lookup is no longer supported"});
    EXPECT_EQ(Errors_Of({"W = LookUpL I, [1, D]"}),
              V{"Only 8 or 16-bit variables supported in LookUpL. The extra bytes will be ignored"});
    EXPECT_EQ(Errors_Of({"B = LookUp I, [255, 0]", "W = LookUpL I, [65535, 0]"}), V{});
}

// ---- Execution ------------------------------------------------------------------

// Every entry of tables of 1 to 7 and of 300 entries, and the index just
// beyond, which leaves the destination as it was.
TEST_P(TableRun, LookUpAndLookUpLReadEveryEntry)
{
    // A LookUp table has two entries at least.
    for (const bool isLong : {false, true})
        for (size_t size = isLong ? 1 : 2; size <= 7; ++size) {
            std::vector<uint32_t> table;
            for (size_t k = 0; k < size; ++k)
                table.push_back(static_cast<uint32_t>(isLong ? (k * 9001 + 65000) & 0xFFFF : (k * 37 + 200) & 0xFF));
            std::vector<std::string> program;
            for (size_t k = 0; k <= size; ++k) {
                program.push_back("Dim R" + std::to_string(k) + " As Dword");
                program.push_back("W = " + std::to_string(k));
                program.push_back("R" + std::to_string(k) + (isLong ? " = LookUpL W, [" : " = LookUp W, [") +
                                  Values_List(table) + "]");
            }
            const TBasicResult r = Run(program);
            ASSERT_TRUE(r.Ran()) << r.Report();
            for (size_t k = 0; k <= size; ++k)
                EXPECT_EQ(r.Dword("R" + std::to_string(k)), k < size ? table[k] : 0)
                    << (isLong ? "LookUpL, " : "LookUp, ") << size << " entries, index " << k;
        }
}

TEST_P(TableRun, LongTablesOfThreeHundredEntries)
{
    std::vector<uint32_t> bytes;
    std::vector<uint32_t> words;
    for (uint32_t k = 0; k < 300; ++k) {
        bytes.push_back((k * 7 + 3) & 0xFF);
        words.push_back((k * 1009 + 5) & 0xFFFF);
    }
    std::vector<std::string> program;
    const uint32_t probes[] = {0, 1, 2, 150, 255, 256, 298, 299, 300};
    int n = 0;
    for (uint32_t p : probes) {
        const std::string a = "RA" + std::to_string(n), b = "RB" + std::to_string(n), c = "RC" + std::to_string(n),
                          d = "RD" + std::to_string(n);
        for (const std::string& v : {a, b, c, d}) program.push_back("Dim " + v + " As Word");
        program.push_back("W = " + std::to_string(p));
        program.push_back(a + " = LookUp W, [" + Values_List(bytes) + "]");
        program.push_back(b + " = LookUpL W, [" + Values_List(words) + "]");
        program.push_back(c + " = 999");
        program.push_back("X = " + std::to_string(p < 300 ? words[p] : 1));
        program.push_back(c + " = LookDownL X, [" + Values_List(words) + "]");
        program.push_back(d + " = 999");
        program.push_back("B = " + std::to_string(p < 300 ? bytes[p] : 2));
        program.push_back(d + " = LookDown B, [" + Values_List(bytes) + "]");
        ++n;
    }
    std::vector<std::string> continued;
    for (const std::string& line : program) {
        // Long statements continue after a comma on the next line.
        std::string part;
        for (char ch : line) {
            part += ch;
            if (ch == ',' && part.size() > 400) {
                continued.push_back(part + " _");
                part.clear();
            }
        }
        continued.push_back(part);
    }
    const TBasicResult r = Run(continued, 20'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    n = 0;
    for (uint32_t p : probes) {
        const std::string k = std::to_string(n++);
        EXPECT_EQ(r.Word("RA" + k), p < 300 ? bytes[p] : 0) << p;
        EXPECT_EQ(r.Word("RB" + k), p < 300 ? words[p] : 0) << p;
        // The first entry equal to the value searched.
        const uint32_t word = p < 300 ? words[p] : 1;
        const uint32_t byte = p < 300 ? bytes[p] : 2;
        uint32_t first = 999;
        uint32_t firstByte = 999;
        for (uint32_t i = 300; i-- > 0;) {
            if (words[i] == word) first = i;
            if (bytes[i] == byte) firstByte = i;
        }
        EXPECT_EQ(r.Word("RC" + k), first) << p;
        EXPECT_EQ(r.Word("RD" + k), firstByte) << p;
    }
}

}  // namespace tabletest

namespace tabletest {

// The index kinds of LookUp and LookUpL, as statements that give the index
// the value k and the operand text.
struct TIndexForm {
    const char* Kind;
    std::string (*Set)(uint32_t k);
    std::string (*Operand)(uint32_t k);
};

const TIndexForm IndexForms[] = {
    {"byte", [](uint32_t k) { return "I = " + std::to_string(k); }, [](uint32_t) { return std::string("I"); }},
    {"word", [](uint32_t k) { return "W = " + std::to_string(k); }, [](uint32_t) { return std::string("W"); }},
    {"dword", [](uint32_t k) { return "D = " + std::to_string(k); }, [](uint32_t) { return std::string("D"); }},
    {"constant", [](uint32_t) { return std::string("R = 0"); }, [](uint32_t k) { return std::to_string(k); }},
    {"expression", [](uint32_t k) { return "W = " + std::to_string(k + 3); }, [](uint32_t) { return std::string("W - 3"); }},
};

std::string Upper_Name(std::string text)
{
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

// The destination kinds, each with the value it holds after a store of v.
struct TDestinationForm {
    const char* Name;
    uint32_t (*Read)(const TBasicResult& r, const std::string& name);
    uint32_t Mask;
};

const TDestinationForm DestinationForms[] = {
    {"Byte", [](const TBasicResult& r, const std::string& n) -> uint32_t { return r.Byte(n); }, 0xFF},
    {"Word", [](const TBasicResult& r, const std::string& n) -> uint32_t { return r.Word(n); }, 0xFFFF},
    {"Dword", [](const TBasicResult& r, const std::string& n) -> uint32_t { return r.Dword(n); }, 0xFFFFFFFF},
    {"SWord", [](const TBasicResult& r, const std::string& n) -> uint32_t { return r.Word(n); }, 0xFFFF},
    {"SDword", [](const TBasicResult& r, const std::string& n) -> uint32_t { return r.Dword(n); }, 0xFFFFFFFF},
    {"Bit", [](const TBasicResult& r, const std::string& n) -> uint32_t { return r.Bit(n) ? 1 : 0; }, 1},
};

// Every entry and the index beyond the last, into every kind of destination,
// for every kind of index; the byte entries above 127 stay positive in signed
// destinations. LookUpL's items are a constant, two words, a bit and a label;
// an index beyond the table leaves the destination as it was.
TEST_P(TableRun, LookUpAndLookUpLOverEveryIndexAndDestination)
{
    const std::vector<uint32_t> bytes = {200, 7, 130, 1, 255};
    for (const bool isLong : {false, true}) {
        for (const TIndexForm& index : IndexForms) {
            std::vector<std::string> program = {"Y = 40000", "X = 1234", "F = 1"};
            const size_t size = bytes.size();
            for (uint32_t k = 0; k <= size; ++k)
                for (const TDestinationForm& d : DestinationForms) {
                    const std::string name = "Q" + Upper_Name(d.Name) + std::to_string(k);
                    program.insert(program.begin(), "Dim " + name + " As " + d.Name);
                    program.push_back(index.Set(k));
                    program.push_back(name + " = " + (isLong ? "LookUpL " : "LookUp ") + index.Operand(k) + ", [" +
                                      (isLong ? std::string("50000, Y, X, F, Lbl") : Values_List(bytes)) + "]");
                }
            program.push_back("Lbl:");
            const TBasicResult r = Run(program);
            const std::string what = std::string(isLong ? "LookUpL" : "LookUp") + " over a " + index.Kind + " index";
            ASSERT_TRUE(r.Ran()) << what << "\n" << r.Report();
            const uint32_t label = static_cast<uint32_t>(r.Machine->symbol("lbl")) & 0xFFFF;
            const std::vector<uint32_t> entries = isLong ? std::vector<uint32_t>{50000, 40000, 1234, 1, label} : bytes;
            for (uint32_t k = 0; k <= size; ++k)
                for (const TDestinationForm& d : DestinationForms) {
                    const std::string name = "Q" + Upper_Name(d.Name) + std::to_string(k);
                    // Beyond the table the destination is left as it was.
                    uint32_t expected = k < size ? entries[k] : 0;
                    if (!isLong && std::string(d.Name) != "Bit") expected &= 0xFF;
                    EXPECT_EQ(d.Read(r, name), expected & d.Mask) << what << " into a " << d.Name << ", entry " << k;
                }
        }
    }
}

TEST_P(TableRun, LookUpOverABitIndex)
{
    // T1 set beside T0: the bit, not the byte that holds it, is the index.
    const TBasicResult r = Run({"Dim Q0 As Word", "Dim Q1 As Word", "Dim Q2 As Word", "Dim Q3 As Word", "T1 = 1", "T0 = 0",
                                "Q0 = LookUp T0, [5, 6]", "T0 = 1", "Q1 = LookUp T0, [5, 6]",
                                "Q2 = LookUpL T0, [5000, 6000]", "Q3 = LookUp T0, [9, 8, 7]"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Q0"), 5);
    EXPECT_EQ(r.Word("Q1"), 6);
    EXPECT_EQ(r.Word("Q2"), 6000);
    EXPECT_EQ(r.Word("Q3"), 8);
}

// LookDown finds the first equal entry; a value not in the table leaves the
// destination as it was. A value beyond a byte is in no entry.
TEST_P(TableRun, LookDownFindsTheFirstEntry)
{
    const TBasicResult r = Run({
        "Dim Q0 As Byte", "Dim Q1 As Word", "Dim Q2 As Dword", "Dim Q3 As Word", "Dim Q4 As Word", "Dim Q5 As Bit",
        "Dim Q6 As Word", "Dim Q7 As Word",
        "B = 5", "Q0 = LookDown B, [5, 2, 9, 5]", "W = 2", "Q1 = LookDown W, [5, 2, 9, 2]",
        "D = 9", "Q2 = LookDown D, [5, 2, 9]", "Q3 = 77", "Q3 = LookDown 4, [5, 2, 9]",
        "Q4 = LookDown 9, [5, 2, 9]", "Q5 = LookDown W + 7, [5, 9]", "W = 261", "Q6 = 77", "Q6 = LookDown W, [5, 2, 9]",
        "Q7 = LookDown \"C\", [\"ABCD\"]",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("Q0"), 0);
    EXPECT_EQ(r.Word("Q1"), 1);
    EXPECT_EQ(r.Dword("Q2"), 2u);
    EXPECT_EQ(r.Word("Q3"), 77);   // not found
    EXPECT_EQ(r.Word("Q4"), 2);
    EXPECT_TRUE(r.Bit("Q5"));      // 2 + 7 is the entry at 1
    EXPECT_EQ(r.Word("Q6"), 77);   // 261 is not 5
    EXPECT_EQ(r.Word("Q7"), 2);
}

// Under each relation, the first entry for which "value <relation> entry"
// holds: entries a constant, a word, a bit, a byte and a label.
TEST_P(TableRun, LookDownLUnderEveryRelation)
{
    struct TRelation {
        const char* Text;
        bool (*Holds)(uint32_t value, uint32_t entry);
    };
    const TRelation relations[] = {
        {"", [](uint32_t v, uint32_t e) { return v == e; }},   {"=", [](uint32_t v, uint32_t e) { return v == e; }},
        {"<>", [](uint32_t v, uint32_t e) { return v != e; }}, {"!=", [](uint32_t v, uint32_t e) { return v != e; }},
        {">", [](uint32_t v, uint32_t e) { return v > e; }},   {"<", [](uint32_t v, uint32_t e) { return v < e; }},
        {"<=", [](uint32_t v, uint32_t e) { return v <= e; }}, {"=<", [](uint32_t v, uint32_t e) { return v <= e; }},
        {">=", [](uint32_t v, uint32_t e) { return v >= e; }}, {"=>", [](uint32_t v, uint32_t e) { return v >= e; }},
    };
    const uint32_t values[] = {0, 1, 10, 15, 20, 25, 30, 65535};
    for (const TRelation& rel : relations) {
        std::vector<std::string> program = {"Y = 20", "F = 1", "B = 30", "Dim Z As Byte", "Z = 0"};
        for (size_t k = 0; k < std::size(values); ++k) {
            const std::string q = "Q" + std::to_string(k);
            program.insert(program.begin(), "Dim " + q + " As Word");
            program.push_back("X = " + std::to_string(values[k]));
            program.push_back(q + " = 999");
            program.push_back(q + " = LookDownL X, " + rel.Text + " [10, Y, F, B, Lbl]");
        }
        program.push_back("Lbl:");
        const TBasicResult r = Run(program);
        ASSERT_TRUE(r.Ran()) << rel.Text << "\n" << r.Report();
        // A byte entry is the word at its address: B and the byte after it.
        const uint32_t b = r.Machine->read16(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("B"))));
        const uint32_t entries[] = {10, 20, 1, b, static_cast<uint32_t>(r.Machine->symbol("lbl")) & 0xFFFF};
        for (size_t k = 0; k < std::size(values); ++k) {
            uint32_t expected = 999;
            for (size_t i = std::size(entries); i-- > 0;)
                if (rel.Holds(values[k], entries[i])) expected = static_cast<uint32_t>(i);
            EXPECT_EQ(r.Word("Q" + std::to_string(k)), expected) << "value " << values[k] << " " << rel.Text;
        }
    }
}

// The value of LookDownL may be a byte, a bit, a dword, a constant or an
// expression.
TEST_P(TableRun, LookDownLOverEveryValueKind)
{
    const TBasicResult r = Run({
        "Dim Q0 As Word", "Dim Q1 As Byte", "Dim Q2 As Dword", "Dim Q3 As Word", "Dim Q4 As Bit", "Dim Q5 As Word",
        "B = 30", "Q0 = LookDownL B, [10, 20, 30]", "F = 1", "Q1 = LookDownL F, < [0, 1, 2]",
        "D = 65556", "Q2 = 77", "Q2 = LookDownL D, [10, 20, 30]", "Q3 = LookDownL 20, >= [30, 25, 20]",
        "W = 5", "Q4 = LookDownL W * 2, [5, 10]", "Q5 = LookDownL 7, [\"AB\", 7]",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Q0"), 2);
    EXPECT_EQ(r.Byte("Q1"), 2);
    EXPECT_EQ(r.Dword("Q2"), 77u);   // 65556 is no 20
    EXPECT_EQ(r.Word("Q3"), 2);
    EXPECT_TRUE(r.Bit("Q4"));
    EXPECT_EQ(r.Word("Q5"), 2);
}

// A value beyond the width of the entries (a byte table's 0 to 255, an item
// table's 0 to 65535) or below 0 is in no entry: LookDown finds nothing,
// and LookDownL's relation holds at the first entry or at none (a value
// above every entry is greater than each, a negative one less). A dword
// index from 65536 on is beyond a LookUp table. Each search starts from 99.
TEST_P(TableRun, ValuesBeyondTheEntriesWidth)
{
    struct TCase {
        std::string Set, Search;
        uint32_t Found;   // 99: nothing found
    };
    const TCase cases[] = {
        {"W = 261", "LookDown W, [1, 5, 9]", 99},
        {"W = 252", "LookDown W + 9, [1, 5, 9]", 99},
        {"D = 65541", "LookDown D, [1, 5, 9]", 99},
        {"D = 9", "LookDown D, [1, 5, 9]", 2},
        {"SY = -1", "LookDown SY, [1, 255]", 99},
        {"", "LookDown 261, [1, 5, 9]", 99},
        {"D = 65541", "LookDownL D, [1, 5, 9]", 99},
        {"D = 65541", "LookDownL D, <> [1, 5, 9]", 0},
        {"D = 65541", "LookDownL D, > [1, 5, 9]", 0},
        {"D = 65541", "LookDownL D, >= [1, 5, 9]", 0},
        {"D = 65541", "LookDownL D, < [1, 5, 9]", 99},
        {"D = 65541", "LookDownL D, <= [1, 5, 9]", 99},
        {"D = 5", "LookDownL D, >= [9, 5, 1]", 1},
        {"SW = -1", "LookDownL SW, < [0, 5, 9]", 0},
        {"SW = -1", "LookDownL SW, <= [0, 5, 9]", 0},
        {"SW = -1", "LookDownL SW, > [0, 5, 9]", 99},
        {"SW = -1", "LookDownL SW, >= [0, 5, 9]", 99},
        {"SW = 7", "LookDownL SW, > [9, 5, 1]", 1},
        {"SD = -70000", "LookDownL SD, <> [1, 2]", 0},
        {"SD = -70000", "LookDownL SD, = [1, 2]", 99},
        {"SD = 70000", "LookDownL SD, >= [1, 2]", 0},
        {"SY = -1", "LookDownL SY, > [100, 5]", 99},
        {"", "LookDownL -5, < [0, 5]", 0},
        {"", "LookDownL -5, = [65531, 251]", 99},
        {"", "LookDown -5, [251, 5]", 99},
        {"", "LookDownL 70000, > [65535, 5]", 0},
        {"D = 65537", "LookUp D, [10, 20, 30]", 20},
        {"D = 65537", "LookUpL D, [1000, 2000, 3000]", 2000},
        {"D = 2", "LookUpL D, [1000, 2000, 3000]", 3000},
    };
    std::vector<std::string> program = {"Dim SY As SByte", "Dim Found[" + std::to_string(std::size(cases)) + "] As Word"};
    for (size_t i = 0; i < std::size(cases); ++i)
        program.insert(program.end(),
                       {cases[i].Set, "R = 99", "R = " + cases[i].Search, "Found[" + std::to_string(i) + "] = R"});
    const TBasicResult r = Run(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const uint32_t got = r.Element("Found", static_cast<int>(i), 2);
        if (cases[i].Search.starts_with("LookUp") && cases[i].Set.find("65537") != std::string::npos)
            EXPECT_NE(got, cases[i].Found) << cases[i].Search << " after " << cases[i].Set << ": no entry is read";
        else
            EXPECT_EQ(got, cases[i].Found) << cases[i].Search << " after " << cases[i].Set;
    }
}

// Into an array element the value goes to the element the statement names
// (a constant or a variable index, a byte or a word array); a search that
// finds nothing gives the element 65535 (255 in a byte), the value of a miss
// in a comparison.
TEST_P(TableRun, IntoTheElementNamed)
{
    const TBasicResult r = Run({
        "Dim Ew[5] As Word", "Dim Eb[5] As Byte", "W = 5", "I = 2",
        "Ew[3] = LookDown W, [1, 5, 9]", "Ew[I] = LookUp 1, [7, 8, 9]", "Ew[4] = LookUpL 2, [700, 800, 900]",
        "Ew[1] = LookDownL W, > [9, 5, 1]", "Eb[3] = LookDown W, [1, 5, 9]", "Eb[I] = LookUp 2, [7, 8, 9]",
        "Eb[4] = -LookUp 0, [7, 8]", "Eb[0] = LookDown 4, [1, 5]", "Ew[0] = LookDownL 4, [1, 5]",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    const uint32_t words[] = {65535, 2, 8, 1, 900};
    const uint32_t bytes[] = {255, 0, 9, 1, 249};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r.Element("Ew", i, 2), words[i]) << "Ew[" << i << "]";
        EXPECT_EQ(r.Element("Eb", i, 1), bytes[i]) << "Eb[" << i << "]";
    }
}

}  // namespace tabletest

namespace tabletest {

// A quoted string in a byte table gives one entry a character, alone or
// among numbers, and the index or value is still loaded after it (the
// string once left its mark on the scanner, and the table code then took
// the index for a quoted string and read whatever W0 held). Keypad maps and
// command letters, with variable, constant and computed operands, and
// positions past the end. R = 999 before each statement puts another value
// in W0.
TEST_F(TableFunctions, QuotedStringsInByteTables)
{
    struct TCase {
        std::string Set;         // gives the operand its value
        std::string Statement;   // "Q = ..." with Q the destination
        uint32_t Expected;
    };
    const std::string keypad = "123A456B789C*0#D";
    std::vector<TCase> cases = {
        {"I = 5", "LookUp I, [\"ABCDEFGH\"]", 'F'},
        {"", "LookUp 3, [\"ABCD\"]", 'D'},
        {"I = 0", "LookUp I, [65, \"BCD\"]", 65},
        {"I = 3", "LookUp I, [65, \"BCD\"]", 'D'},
        {"W = 2", "LookUp W, [\"AB\", 67, \"DE\"]", 67},
        {"W = 4", "LookUp W, [\"AB\", 67, \"DE\"]", 'E'},
        {"D = 1", "LookUp D, [\"XY\", \"Z\"]", 'Y'},
        {"W = 1", "LookUp W + 1, [\"XYZ\"]", 'Z'},
        {"I = 9", "LookUp I, [\"ABCD\"]", 999},   // past the end: unchanged
        {"", "LookUp 4, [\"ABCD\"]", 999},
        {"B = \"W\"", "LookDown B, [\"RWEX\"]", 1},
        {"B = \"X\"", "LookDown B, [1, \"RWEX\"]", 4},
        {"W = \"E\"", "LookDown W, [\"RW\", \"EX\"]", 2},
        {"B = \"Q\"", "LookDown B, [\"RWEX\"]", 999},   // not found: unchanged
        {"B = \"V\"", "LookDown B + 1, [\"RWEX\"]", 1},
        {"", "LookDown \"E\", [\"RWEX\"]", 2},
        {"I = 3", "LookUpL I, [\"AB\", 1000, \"CD\"]", 'C'},
        {"I = 2", "LookUpL I, [\"AB\", 1000, \"CD\"]", 1000},
        {"B = \"X\"", "LookDownL B, [\"RWEX\", 500]", 3},
        {"X = 500", "LookDownL X, > [\"RWEX\", 500]", 0},
    };
    for (uint32_t k = 0; k <= keypad.size(); ++k)
        cases.push_back({"I = " + std::to_string(k), "LookUp I, [\"" + keypad + "\"]",
                         k < keypad.size() ? static_cast<uint32_t>(keypad[k]) : 999u});
    for (const char letter : std::string("RWEXQ")) {
        const size_t at = std::string("RWEX").find(letter);
        cases.push_back({std::string("B = \"") + letter + "\"", "LookDown B, [\"RWEX\"]",
                         at == std::string::npos ? 999u : static_cast<uint32_t>(at)});
    }
    std::vector<std::string> program;
    for (size_t k = 0; k < cases.size(); ++k) {
        const std::string q = "Q" + std::to_string(k);
        program.insert(program.begin(), "Dim " + q + " As Word");
        if (!cases[k].Set.empty()) program.push_back(cases[k].Set);
        program.push_back(q + " = 999");
        program.push_back("R = 999");
        program.push_back(q + " = " + cases[k].Statement);
    }
    const TBasicResult r = Run(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < cases.size(); ++k)
        EXPECT_EQ(r.Word("Q" + std::to_string(k)), cases[k].Expected) << cases[k].Set << ": " << cases[k].Statement;
}

}  // namespace tabletest

namespace tabletest {

// The four functions as operands of a comparison, on either side of each
// relation: the condition goes on after the table's "]".
TEST_P(TableRun, FunctionsCompareOnEitherSide)
{
    struct TCase {
        std::string Set;
        std::string Function;
        std::string Relation;
        std::string Value;
        bool Holds;
    };
    const std::vector<TCase> cases = {
        {"I = 2", "LookUpL I, [100, 200, 300]", "=", "300", true},
        {"I = 1", "LookUpL I, [100, 200, 300]", "=", "300", false},
        {"I = 1", "LookUpL I, [100, 200, 300]", ">", "150", true},
        {"I = 0", "LookUpL I, [\"AB\", 1000]", "=", "65", true},
        {"I = 2", "LookUpL I, [\"AB\", 1000]", "<>", "1000", false},
        {"I = 2", "LookUp I, [10, 20, 30]", "=", "30", true},
        {"I = 2", "LookUp I, [10, 20, 30]", "<", "30", false},
        {"I = 2", "LookUp I, [\"ABCD\"]", "=", "\"C\"", true},
        {"I = 3", "LookUp I, [\"ABCD\"]", "=", "67", false},
        {"B = 30", "LookDown B, [10, 20, 30]", "=", "2", true},
        {"B = \"X\"", "LookDown B, [\"RWEX\"]", "=", "3", true},
        {"B = \"W\"", "LookDown B, [\"RWEX\"]", ">=", "2", false},
        {"X = 300", "LookDownL X, [100, 300, 200]", "=", "1", true},
        {"X = 200", "LookDownL X, [100, 300, 200]", "<>", "2", false},
        {"X = 250", "LookDownL X, < [100, 300, 200]", "=", "1", true},
    };
    const auto mirror = [](const std::string& relation) {
        return relation == ">" ? std::string("<") : relation == "<" ? std::string(">")
               : relation == ">=" ? std::string("<=") : relation == "<=" ? std::string(">=") : relation;
    };
    std::vector<std::string> program;
    for (size_t k = 0; k < cases.size(); ++k) {
        const TCase& c = cases[k];
        const std::string left = "QL" + std::to_string(k), right = "QR" + std::to_string(k);
        program.insert(program.begin(), {"Dim " + left + " As Byte", "Dim " + right + " As Byte"});
        program.push_back(c.Set);
        program.push_back("If " + c.Function + " " + c.Relation + " " + c.Value + " Then " + left + " = 1");
        program.push_back("If " + c.Value + " " + mirror(c.Relation) + " " + c.Function + " Then " + right + " = 1");
    }
    const TBasicResult r = Run(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < cases.size(); ++k) {
        const TCase& c = cases[k];
        EXPECT_EQ(r.Byte("QL" + std::to_string(k)), c.Holds ? 1 : 0) << c.Set << ": " << c.Function << " " << c.Relation
                                                                      << " " << c.Value;
        EXPECT_EQ(r.Byte("QR" + std::to_string(k)), c.Holds ? 1 : 0) << c.Set << ": " << c.Value << " "
                                                                      << mirror(c.Relation) << " " << c.Function;
    }
}

// The functions in the conditions of blocks, loops and combined conditions.
TEST_P(TableRun, FunctionsInBlocksAndLoops)
{
    const TBasicResult r = Run({
        "Dim N As Word", "Dim Z As Word",
        "I = 3",
        "If LookUp I, [1, 2, 3, 4] = 9 Then",
        "  W = 1",
        "ElseIf 4 = LookUp I, [1, 2, 3, 4] Then",
        "  W = 3",
        "Else",
        "  W = 2",
        "EndIf",
        "If LookUp I, [\"ABCD\"] = \"D\" And 400 = LookUpL I, [100, 200, 300, 400] Then",
        "  R = 5",
        "EndIf",
        "X = 0",
        "While LookUpL X, [5, 6, 7, 0] <> 0",
        "  X = X + 1",
        "Wend",
        "Y = 0",
        "Repeat",
        "  Y = Y + 1",
        "Until 4 = LookUp Y, [0, 1, 2, 3, 4, 5]",
        "N = 0",
        "Do",
        "  N = N + 1",
        "Loop Until LookUpL N, [0, 0, 0, 7, 0] = 7",
        "B = \"A\"",
        "While LookDown B, [\"ABC\"] = 0 Or LookDown B, [\"ABC\"] = 1",
        "  B = B + 1",
        "Wend",
        "Z = LookUpL I, [100, 200, 300, 400]",   // the assignment form keeps its code
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("W"), 3);
    EXPECT_EQ(r.Word("R"), 5);
    EXPECT_EQ(r.Word("X"), 3);
    EXPECT_EQ(r.Word("Y"), 4);
    EXPECT_EQ(r.Word("N"), 3);
    EXPECT_EQ(r.Byte("B"), 'C');
    EXPECT_EQ(r.Word("Z"), 400);
}

// After the table, an assignment still ends; a condition goes on to its
// relation, and what stands there is the condition's to report.
TEST_F(TableFunctions, TextAfterTheTable)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Errors_Of({"W = LookUpL I, [1, 2] + 1"}),
              V{"Unrecognised, Illegal or Unresolvable characters found '+ 1 '"});
    EXPECT_EQ(Errors_Of({"B = LookDown I, [1, 2] = 1"}),
              V{"Unrecognised, Illegal or Unresolvable characters found '= 1 '"});
    EXPECT_EQ(Errors_Of({"If LookUpL I, [1, 2] = 2 Then W = 1", "If 1 <> LookDown I, [1, 2] Then W = 2"}), V{});
    EXPECT_FALSE(Errors_Of({"If LookUpL I, [1, 2] + 1 = 3 Then W = 1"}).empty());
}

// A signed value of LookDownL is related to the entries as a signed word
// (-5 < 0), whether a variable, an element or a signed expression; an
// unsigned value keeps the unsigned relation (40000 > 100).
TEST_F(TableFunctions, LookDownLRelatesASignedValueAsSigned)
{
    struct TCase {
        std::string Function;
        uint32_t Expected;   // 999: no entry holds
    };
    const std::vector<TCase> cases = {
        {"LookDownL SW, < [Zero, 100]", 0},    {"LookDownL SW, > [Zero, 100]", 999},
        {"LookDownL SW, > [Ng, 100]", 0},     {"LookDownL SW, < [Ng, Zero]", 1},
        {"LookDownL SW, <= [Ng, Ng]", 999},   {"LookDownL SY, < [Ng, Zero]", 1},
        {"LookDownL SAR[I], >= [Zero, Ng]", 1}, {"LookDownL SW + 1, < [Zero]", 0},
        {"LookDownL SW, = [Zero, SW]", 1},     {"LookDownL Big, > [100]", 0},
        {"LookDownL Big, < [100, 65535]", 1},
    };
    std::vector<std::string> program = {"Dim SY As SByte", "Dim SAR[2] As SWord", "Dim Ng As SWord", "Dim Zero As Word",
                                        "Dim Big As Word", "SW = -5", "SY = -5", "SAR[1] = -5", "I = 1", "Ng = -10",
                                        "Zero = 0", "Big = 40000"};
    for (size_t k = 0; k < cases.size(); ++k) {
        const std::string q = "Q" + std::to_string(k);
        program.insert(program.begin(), "Dim " + q + " As Word");
        program.push_back(q + " = 999");
        program.push_back(q + " = " + cases[k].Function);
    }
    const TBasicResult r = Run(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < cases.size(); ++k)
        EXPECT_EQ(r.Word("Q" + std::to_string(k)), cases[k].Expected) << cases[k].Function;
}

}  // namespace tabletest

namespace tabletest {

// The programs of these cases run on a device of each of the three core
// families.
using TableRunEveryCore = OnEachFamily<TableFunctions>;
INSTANTIATE_TEST_SUITE_P(Cores, TableRunEveryCore, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         Family_Device_Name);

// A byte operand is the number it holds, whatever the register that reads it
// held before: an element of a Byte or SByte array (a constant or a variable
// index), a byte variable, a procedure's byte result, in each function. The
// search before each case leaves 43690 (above every byte) in LookDown's
// register; a negative SByte is in no entry.
TEST_P(TableRunEveryCore, ByteOperandsAreReadWhole)
{
    const std::vector<TSearchCase> cases = {
        {"AB[2] = 70", "LookDown AB[2], [70, 55]", 0},
        {"AB[3] = 55", "LookDown AB[3], [70, 55]", 1},
        {"AB[1] = 200", "LookDown AB[1], [70, 55]", 99},
        {"AB[1] = 255", "LookDown AB[1], [1, 255]", 1},
        {"I = 2", "LookDown AB[I], [70, 55]", 0},
        {"I = 3", "LookDown AB[I], [70, 55]", 1},
        {"NAB[2] = 70", "LookDown NAB[2], [70, 55]", 0},
        {"I = 2", "LookDown NAB[I], [55, 70]", 1},
        {"NAB[1] = -1", "LookDown NAB[1], [1, 255]", 99},
        {"I = 1", "LookDown NAB[I], [255]", 99},
        {"NAB[3] = 127", "LookDown NAB[3], [1, 127]", 1},
        {"B = 55", "LookDown B, [70, 55]", 1},
        {"SY = 5", "LookDown SY, [70, 5]", 1},
        {"SY = -1", "LookDown SY, [255]", 99},
        {"", "LookDown AB[2] + 0, [70]", 0},
        {"", "LookDown PB(), [55, 70]", 1},
        {"AW[1] = 70", "LookDown AW[1], [70]", 0},
        {"AW[1] = 326", "LookDown AW[1], [70]", 99},
        {"", "LookDownL AB[2], [1, 70]", 1},
        {"I = 2", "LookDownL AB[I], [70]", 0},
        {"I = 1", "LookDownL NAB[I], < [0, 5]", 0},
        {"AB[0] = 1", "LookUp AB[0], [10, 20]", 20},
        {"I = 0", "LookUpL AB[I], [1000, 2000]", 2000},
    };
    Expect_Search_Cases({"Dim SY As SByte", "Dim AB[4] As Byte", "Dim NAB[4] As SByte", "Dim AW[3] As Word",
                         "Dim Wd As Word", "Proc PB(), Byte", "  Result = AB[2]", "EndProc", "Wd = 43690"},
                        {"R = LookDown Wd + 0, [1]"}, cases);
}

// LookDownL relates a signed value (a signed variable, element or
// expression, a negative constant) and each entry as the numbers they are,
// under every relation: an entry of 32768 or more is above every signed
// word, an unsigned word variable holds its unsigned number, a negative
// constant or a signed variable its signed one.
TEST_P(TableRunEveryCore, LookDownLRelatesSignedValuesAsNumbers)
{
    struct TValue {
        std::string Set;
        std::string Operand;
        int64_t Number;
    };
    const std::vector<TValue> values = {
        {"SY = -1", "SY", -1},          {"SY = 127", "SY", 127},        {"SW = -1", "SW", -1},
        {"SW = -32768", "SW", -32768},  {"SW = 32767", "SW", 32767},    {"SD = 43224", "SD", 43224},
        {"SD = -1", "SD", -1},          {"SD = 65535", "SD", 65535},    {"SD = 70000", "SD", 70000},
        {"SD = -70000", "SD", -70000},  {"SW = 0", "SW - 1", -1},       {"NAB[1] = -5", "NAB[I]", -5},
        {"", "-5", -5},
    };
    struct TTable {
        std::string Text;
        std::vector<int64_t> Numbers;
    };
    const std::vector<TTable> tables = {
        {"1, 43224", {1, 43224}},
        {"-5, 40000, 65535, 0, 32767, -32768", {-5, 40000, 65535, 0, 32767, -32768}},
        {"Uw, Ng, 7", {40000, -10, 7}},
        {"-5, 0, 100", {-5, 0, 100}},
    };
    struct TRelation {
        const char* Text;
        bool (*Holds)(int64_t value, int64_t entry);
    };
    const TRelation relations[] = {
        {"", [](int64_t v, int64_t e) { return v == e; }},    {"=", [](int64_t v, int64_t e) { return v == e; }},
        {"<>", [](int64_t v, int64_t e) { return v != e; }},  {">", [](int64_t v, int64_t e) { return v > e; }},
        {"<", [](int64_t v, int64_t e) { return v < e; }},    {"<=", [](int64_t v, int64_t e) { return v <= e; }},
        {">=", [](int64_t v, int64_t e) { return v >= e; }},
    };
    std::vector<TSearchCase> cases;
    for (const TValue& value : values)
        for (const TTable& table : tables)
            for (const TRelation& relation : relations) {
                uint32_t expected = 99;
                for (size_t i = table.Numbers.size(); i-- > 0;)
                    if (relation.Holds(value.Number, table.Numbers[i])) expected = static_cast<uint32_t>(i);
                cases.push_back({value.Set, "LookDownL " + value.Operand + ", " + relation.Text + " [" + table.Text + "]",
                                 expected});
            }
    Expect_Search_Cases({"Dim SY As SByte", "Dim NAB[2] As SByte", "Dim Uw As Word", "Dim Ng As SWord", "Uw = 40000",
                         "Ng = -10", "I = 1"},
                        {}, cases);
}

// An index beyond the table, of every kind (a variable, an element, an
// expression, a constant, a negative one too; a dword beyond a word),
// leaves every kind of destination as it was, in both functions; an index
// within reads its entry.
TEST_P(TableRunEveryCore, IndexBeyondTheTableLeavesTheDestination)
{
    struct TIndex {
        std::string Set;
        std::string Operand;
        uint32_t Number;
    };
    const std::vector<TIndex> indexes = {
        {"I = 3", "I", 3},      {"I = 255", "I", 255},       {"W = 7", "W", 7},
        {"W = 65535", "W", 65535}, {"D = 65537", "D", 65537}, {"D = 4", "D", 4},
        {"W = 5", "W - 1", 4},  {"", "3", 3},                {"", "200", 200},
        {"AB[1] = 9", "AB[1]", 9}, {"I = 1 : AW[1] = 300", "AW[I]", 300},
        {"I = 2", "I", 2},      {"W = 1", "W", 1},           {"", "0", 0},
        // Constants below 0 and beyond a word: a variable of the value is
        // beyond too, whatever its low byte or word is (1 here).
        {"", "-255", 1000},     {"", "-1", 1000},            {"", "-65535", 1000},
        {"", "65537", 1000},
    };
    struct TDestination {
        const char* Type;
        uint32_t Mark;   // what it holds before
        uint32_t Mask;
    };
    const TDestination destinations[] = {
        {"Byte", 0xA5, 0xFF},           {"Word", 0xA5A5, 0xFFFF},       {"Dword", 0xA5A5A5A5, 0xFFFFFFFF},
        {"SWord", 0xA5A5, 0xFFFF},      {"SDword", 0xA5A5A5A5, 0xFFFFFFFF}, {"Bit", 1, 1},
    };
    const std::vector<uint32_t> bytes = {10, 200, 30};
    const std::vector<uint32_t> words = {1000, 50000, 3000};
    std::vector<std::string> program = {"Dim AB[2] As Byte", "Dim AW[2] As Word"};
    struct TExpected {
        std::string Name, Type, What;
        uint32_t Value, Mask;
    };
    std::vector<TExpected> expected;
    for (const bool isLong : {false, true})
        for (const TIndex& index : indexes)
            for (const TDestination& d : destinations) {
                const std::string name = "Q" + std::to_string(expected.size());
                program.insert(program.begin(), "Dim " + name + " As " + d.Type);
                if (!index.Set.empty()) program.push_back(index.Set);
                program.push_back(name + " = " + std::to_string(d.Mark));
                const std::string statement = name + " = " + (isLong ? "LookUpL " : "LookUp ") + index.Operand + ", [" +
                                              Values_List(isLong ? words : bytes) + "]";
                program.push_back(statement);
                const uint32_t entry = index.Number < 3 ? (isLong ? words : bytes)[index.Number] : d.Mark;
                expected.push_back({name, d.Type, statement + " after " + index.Set, entry, d.Mask});
            }
    const TBasicResult r = Run(program, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TExpected& e : expected) {
        const uint32_t got = e.Type == "Bit" ? (r.Bit(e.Name) ? 1u : 0u)
                             : e.Mask == 0xFF ? r.Byte(e.Name) : e.Mask == 0xFFFF ? r.Word(e.Name) : r.Dword(e.Name);
        EXPECT_EQ(got, e.Value & e.Mask) << e.What << " into a " << e.Type;
    }
}

}  // namespace tabletest

namespace tabletest {

// Byte and SByte variables among the items of LookUpL and LookDownL, values,
// indexes, items and destinations above the near RAM, and (on the
// 33EP512MU810, after a pad of code memory, with ACCESS_UPPER_64K) tables
// above 0xFFFF: one program of cases on each device, assembled by the real
// assembler too.
class TableReaches : public TableFunctions, public ::testing::WithParamInterface<std::string> {};
INSTANTIATE_TEST_SUITE_P(Devices, TableReaches,
                         ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"), Family_Device_Name);

TEST_P(TableReaches, ByteItemsFarOperandsAndUpperPages)
{
    Device = GetParam();
    // Far variables near the top of the RAM of the smallest device.
    const std::string far = Device == "24FJ64GA002" ? "$2602" : "$3802";
    const int base = std::stoi(far.substr(1), nullptr, 16);
    const auto at = [&](int offset) {
        char text[8];
        std::snprintf(text, sizeof text, "$%X", base + offset);
        return std::string(text);
    };
    const std::vector<std::string> declarations = {
        "Dim BV As Byte", "Dim Qz As Byte", "Dim Sq As SByte", "Dim RS As SWord",
        "Dim FB As Byte At " + at(0), "Dim FB2 As Byte At " + at(1), "Dim FW As Word At " + at(2),
        "Dim FS As SDword At " + at(4), "Dim FD As Dword At " + at(8), "Dim FR As Word At " + at(12),
        "Dim FSB As SByte At " + at(14), "Dim FSP As SByte At " + at(15),
    };
    const std::string set =
        "BV = 5: Qz = 7: Sq = -5: FB = 9: FB2 = 200: FW = 160: FS = 161: FD = 65539: FSB = -3: FSP = 14";
    struct TCase {
        std::string Search;
        uint32_t Expected;
    };
    const std::vector<TCase> cases = {
        // Byte items: the byte alone, an SByte with its sign.
        {"LookUpL 1, [1000, BV]", 5},
        {"LookUpL I, [BV, Qz, Sq]", 7},
        {"LookUpL 2, [BV, Qz, Sq]", 65531},
        {"LookUpL 0, [FB, FW]", 9},
        {"LookUpL 1, [FB2, FSB]", 65533},
        {"LookUpL 2, [BV, Qz, T0]", 1},
        {"LookDownL 5, [1000, BV]", 1},
        {"LookDownL 7, [BV, Qz]", 1},
        {"LookDownL 9, [FB2, FB]", 1},
        {"LookDownL SW, [BV, Sq]", 1},
        {"LookDownL SW, < [Sq, BV]", 1},
        {"LookDownL SW, > [BV, Sq, FSB]", 99},
        {"LookDownL FSB, = [Sq, FSB]", 1},
        {"LookDownL 65531, [Sq, BV]", 0},
        {"LookDownL X, > [Sq, 2, BV]", 1},
        // Far values and indexes.
        {"LookDown FS, [163, 160, 161]", 2},
        {"LookDown FW, [163, 160, 161]", 1},
        {"LookDown FB, [163, 9, 161]", 1},
        {"LookDown FB2, [163, 9, 200]", 2},
        {"LookDown FD, [1, 3]", 99},
        {"LookDown FSB, [253, 3]", 99},
        {"LookDownL FW, [5, 160]", 1},
        {"LookDownL FS, > [500, 160, 161]", 1},
        {"LookDownL FD, [3, 4]", 99},
        {"LookDownL FB, [FB2, FB]", 1},
        {"LookUp FB2 - 198, [4, 5, 6]", 6},
        {"LookUp FW - 159, [4, 5, 6]", 5},
        {"LookUpL FS - 160, [4000, 5000, 6000]", 5000},
        {"LookUpL FB - 8, [FW, FB2, FB]", 200},
    };
    std::vector<std::string> program = declarations;
    program.push_back("Dim Found[" + std::to_string(cases.size()) + "] As Word");
    program.insert(program.end(), {set, "I = 1", "SW = -5", "X = 6", "T0 = 1"});
    // The register lines of each case start from other values.
    const std::vector<std::string> dirt = {"Y = 65535 - I", "D = Y * 3"};
    for (size_t i = 0; i < cases.size(); ++i) {
        program.insert(program.end(), dirt.begin(), dirt.end());
        program.insert(program.end(), {"R = 99", "R = " + cases[i].Search, "Found[" + std::to_string(i) + "] = R"});
    }
    // Destinations above the near RAM and SByte items into signed ones.
    program.insert(program.end(), {"FR = LookUpL I, [FB, FB2]", "RS = LookUpL 2, [BV, Qz, Sq]"});
    // Signed items into 32-bit destinations, conditions and a Select, and
    // searched for by signed and wide values: the item's number, its sign
    // widened, beside unsigned items of the same table. (A case of several
    // lines has them apart by "\n".)
    struct TWideCase {
        std::string Statement;
        std::string Symbol;
        uint32_t Expected;
    };
    const std::vector<TWideCase> wide = {
        {"SD = LookUpL 2, [BV, Qz, Sq]", "SD", 0xFFFFFFFBu},
        {"D = LookUpL 2, [BV, Qz, Sq]", "D", 0xFFFFFFFBu},
        {"SD = LookUpL I, [FB2, FSB]", "SD", 0xFFFFFFFDu},
        {"D = LookUpL I, [FB2, FSB]", "D", 0xFFFFFFFDu},
        {"SD = LookUpL 0, [SW, 40000]", "SD", 0xFFFFFFFBu},
        {"SD = LookUpL I, [SW, 40000]", "SD", 40000},
        {"D = LookUpL I, [SW, FW]", "D", 160},
        {"SD = LookUpL 0, [FS, BV]", "SD", 161},
        {"SD = LookUpL I, [BV, FB2, Sq]", "SD", 200},
        {"SD = LookUpL 3, [BV, FB2, Sq]", "SD", 7},
        {"FS = LookUpL 0, [Sq, 1]", "FS", 0xFFFFFFFBu},
        {"If LookUpL 2, [BV, Qz, Sq] = -5 Then SD = 1", "SD", 1},
        {"If LookUpL 1, [BV, Qz, Sq] = 7 Then SD = 1", "SD", 1},
        {"If -5 = LookUpL 2, [BV, Qz, Sq] Then SD = 1", "SD", 1},
        {"Select LookUpL 2, [BV, Qz, Sq]\nCase -5\nSD = 1\nEndSelect", "SD", 1},
        {"SD = LookDownL SD - 12, [BV, Sq]", "SD", 1},
        {"SD = LookDownL -5, [BV, Sq]", "SD", 1},
        {"SW = -5: SD = LookDownL SW, [BV, Sq]", "SD", 1},
        {"SW = -5: SD = LookDownL SW, [40000, BV, Sq]", "SD", 2},
        {"SD = -5: SD = LookDownL SD, [40000, BV, Sq]", "SD", 2},
        {"D = 4294967291: SD = LookDownL D, [BV, Sq]", "SD", 7},
        {"SW = LookUpL 2, [BV, Qz, Sq]", "SW", 0xFFFFFFFBu},
        // A positive far SByte searched for after a negative result (its
        // move through an address register sets no flags).
        {"SW = -5: SW = SW - 100\nR = LookDown FSP, [135, 14]\nSD = R", "SD", 1},
    };
    const auto kept = [&](const TWideCase& c) { return "Kept" + std::to_string(&c - wide.data()); };
    for (const TWideCase& c : wide) {
        program.insert(program.begin(), "Dim " + kept(c) + " As Dword");
        program.insert(program.end(), {"Y = 65535 - I", "D = Y * 3", c.Symbol + " = 7"});
        for (size_t from = 0, to = 0; from <= c.Statement.size(); from = to + 1) {
            to = c.Statement.find('\n', from);
            if (to == std::string::npos) to = c.Statement.size();
            program.push_back(c.Statement.substr(from, to - from));
        }
        program.push_back(kept(c) + " = " + c.Symbol);
    }
    const bool upper = Device == "33EP512MU810";
    for (const bool padded : upper ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
        std::vector<std::string> lines = program;
        if (padded) {
            // The tables follow 34000 words of code table: above 0xFFFF.
            lines.insert(lines.begin(), "Declare ACCESS_UPPER_64K = On");
            const std::vector<std::string> pad = Code_Pad_Lines("QcPad", 34000);
            lines.insert(lines.begin() + 1, pad.begin(), pad.end());
            // A code read after the tables still reads page 0 where it should.
            lines.push_back("Dim QcEnd As Word");
            lines.push_back("QcEnd = CRead16 QcPad[33999]");
        }
        const std::string what = padded ? " (tables above 0xFFFF)" : "";
        const TBasicResult r = Run_Basic(With_Declarations(lines), 4'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(r.Element("Found", static_cast<int>(i), 2), cases[i].Expected) << cases[i].Search << what;
        EXPECT_EQ(r.Word("FR"), 200) << what;
        EXPECT_EQ(static_cast<int16_t>(r.Word("RS")), -5) << what;
        for (const TWideCase& c : wide)
            EXPECT_EQ(r.Dword(kept(c)), c.Expected) << c.Statement << what;
        if (padded) {
            EXPECT_GT(r.Machine->symbol("lkp__tbl1"), 0xFFFFu);
            EXPECT_GT(r.Machine->symbol("lkd__tbl16"), 0xFFFFu);
            EXPECT_EQ(r.Word("QcEnd"), 1);
        }
        if (sim24::real::available()) {
            EXPECT_EQ(sim24::real::link_verdicts({r.Program}, Device)[0], "") << what;
        }
    }
}

// Under ACCESS_UPPER_64K a table may begin in one page of program memory
// and end in the next: each function reads every entry from its own page,
// the read that steps over the page's end included (a LookUpL entry whose
// two words lie either side of it too). The pad in front of the table is
// sized so that the table starts where the case wants it (a code table
// that is read, and so placed).
TEST_F(TableFunctions, TablesAcrossAPageBoundaryUnderTheDeclare)
{
    Device = "33EP512MU810";
    struct TCase {
        const char* Function;
        int Count;   // entries
        int Start;   // the table's address below 0x10000
        const char* Label;
    };
    const std::vector<TCase> cases = {
        {"LookUp", 64, 32, "lkp__tbl1"},    {"LookDown", 64, 32, "lkd__tbl1"},
        {"LookUpL", 40, 80, "lkp__tbl1"},   {"LookUpL", 40, 78, "lkp__tbl1"},
        {"LookDownL", 40, 80, "lkd__tbl1"}, {"LookDownL", 40, 78, "lkd__tbl1"},
    };
    std::map<std::string, int64_t> probed;
    for (const TCase& c : cases) {
        const std::string function = c.Function;
        const bool wide = function.ends_with("L");
        const bool up = function.starts_with("LookUp");
        // Distinct entries (37 and 1500 step through every residue); a Word
        // variable among the long items, and Bits of one byte among
        // LookUpL's, either side of the page's end (T0 clear beside bits set).
        const auto entry = [&](int i) { return wide ? (i * 1500 + 7) & 0xFFFF : (i * 37 + 11) & 0xFF; };
        std::string list;
        for (int i = 0; i < c.Count; ++i) {
            if (i > 0) list += ", ";
            list += wide && i == 35                    ? "Y"
                    : function == "LookUpL" && i == 10 ? "T1"
                    : function == "LookUpL" && i == 30 ? "T0"
                                                       : std::to_string(entry(i));
        }
        const auto expected = [&](int i) {
            return function == "LookUpL" && (i == 10 || i == 30) ? i == 10 : up ? entry(i) : i;
        };
        const auto program = [&](int pad) {
            std::vector<std::string> lines = Code_Pad_Lines("QcPad", pad);
            lines.insert(lines.begin(), "Dim Found[" + std::to_string(c.Count) + "] As Word");
            const std::string value = wide ? "X = I * 1500 + 7" : "X = I * 37 + 11: X = X & 255";
            lines.insert(lines.end(), {"T0 = 0: T1 = 1: T2 = 1: F = 1", "Y = 35 * 1500 + 7",
                                       "For I = 0 To " + std::to_string(c.Count - 1), value,
                                       "R = " + function + " " + (up ? "I" : "X") + ", [" + list + "]",
                                       "Found[I] = R", "Next", "W = CRead16 QcPad[0]"});
            lines = With_Declarations(lines);
            lines.insert(lines.begin(), "Declare ACCESS_UPPER_64K = On");
            return lines;
        };
        // Where the table lies after a pad of 30000 words (each word moves it
        // by 2), and so the pad that starts it at the case's address.
        if (!probed.contains(function)) {
            const TBasicResult r = Run_Basic(program(30000), 4'000'000);
            ASSERT_TRUE(r.Ran()) << r.Report();
            probed[function] = r.Machine->symbol(c.Label);
        }
        const int64_t pad = 30000 + (0x10000 - c.Start - probed[function]) / 2;
        ASSERT_GT(pad, 0);
        const TBasicResult r = Run_Basic(program(static_cast<int>(pad)), 4'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        const std::string what = function + " from " + std::to_string(c.Start) + " below 0x10000";
        ASSERT_EQ(r.Machine->symbol(c.Label), static_cast<uint32_t>(0x10000 - c.Start)) << what;
        for (int i = 0; i < c.Count; ++i)
            EXPECT_EQ(r.Element("Found", i, 2), static_cast<uint32_t>(expected(i))) << what << ", entry " << i;
        if (sim24::real::available()) {
            EXPECT_EQ(sim24::real::link_verdicts({r.Program}, Device)[0], "") << what;
        }
    }
}

}  // namespace tabletest
