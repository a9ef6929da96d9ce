// The operand counter, the constant evaluator and the expression compiler on
// expression texts at the scan position, with a variable table of their own.
#include <algorithm>
#include <map>
#include <vector>

#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operation_interface.h"
#include "tests/expressions/addition_fixture.h"

using namespace exprtest;

namespace {

// Each test puts a text into the scanner's globals with Scan or one of its wrappers, then calls
// the counter, the evaluator or the compiler, which read from there instead of taking the text as
// an argument. Results come back partly as return values and partly through shared globals such as
// Column, DwordFlag and MessageLines, so a flag has to be read before the next count overwrites
// it. SetUp extends the base fixture's variable table with signed, array and temporary entries
// that the texts and the compiler name. Compiled output is checked as listing lines, and in one
// test by running it in the simulator.
class Expressions : public GeneratorTest {
protected:
    void SetUp() override
    {
        GeneratorTest::SetUp();
        // Types by name: NB bytes, NW words, ND dwords, SW a signed word,
        // AR a byte array; and two word temporaries.
        for (SymbolTable& entry : VariableTable) {
            // Comparing rfind at position 0 with 0 is a prefix test, so NW and ND entries are
            // retyped wherever they stand in the table; the others keep the type the base fixture
            // gave them.
            const std::string& n = entry.Name;
            if (n.rfind("NW", 0) == 0) entry.TypeCode = tcWord;
            if (n.rfind("ND", 0) == 0) entry.TypeCode = tcDword;
        }
        // Appends to the table that the loop above iterates over, so it is called only after that
        // loop has ended.
        const auto add = [](const std::string& name, int32_t address, int32_t type, uint8_t isSigned) {
            SymbolTable entry;
            entry.Name = name;
            entry.AsmName = name;
            entry.Address = address;
            entry.TypeCode = type;
            entry.IsSigned = isSigned;
            VariableTable.push_back(entry);
        };
        add("SW1", 0x940, tcWord, 1);
        add("SW1H", 0x941, tcWord, 1);
        add("AR", 0x950, tcByteArray, 0);
        add("TQ7", 0x960, tcWord, 0);
        add("TQ7H", 0x961, tcWord, 0);
        add("TQ8", 0x962, tcWord, 0);
        add("TQ8H", 0x963, tcWord, 0);
        Reset_Var_Index();
        // Temporaries are named by this depth: at 7 the first intermediate result goes to TQ7,
        // which is why TQ7 and TQ8 are added above.
        TemporaryDepth = 7;
    }

    // Only ScanLine is put in capitals; SourceLine keeps the case, which quoted text needs: "a"
    // has to evaluate to 97, not 65. Column restarts at 0, so each call begins a new line.
    static void Scan(const std::string& text)
    {
        SourceLine = text;
        ScanLine = text;
        for (char& c : ScanLine) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        LineLength = static_cast<uint32_t>(text.size());
        Column = 0;
    }

    static uint32_t Count(const std::string& text)
    {
        Scan(text);
        return Count_Operands();
    }

    // The cast lets negative results be compared as 32-bit patterns: -(2 + 3) is expected as
    // 0xFFFFFFFB.
    static uint32_t Evaluate(const std::string& text)
    {
        Scan(text);
        return static_cast<uint32_t>(Evaluate_Constant_Expression());
    }
};

TEST_F(Expressions, OperandCounts)
{
    EXPECT_EQ(Count("NW1"), 1u);
    EXPECT_EQ(Count("NW1 + NW2"), 2u);
    EXPECT_EQ(Count("(NW1 + NW2) * NB1"), 3u);
    // Counting looks ahead only: the scan position is back at the start, ready for the compiler to
    // read the same text.
    EXPECT_EQ(Column, 0u);
    // A function call is one operand whatever its argument holds, and so is an array element with
    // its index.
    EXPECT_EQ(Count("NW1 + SIN(NW2 + NB1)"), 2u);
    EXPECT_EQ(ExpressionFunctionFlag, 1);
    EXPECT_EQ(FloatFlag, 1);
    EXPECT_EQ(Count("AR[NB1 + 1] + 1"), 2u);
    EXPECT_EQ(Count("NW1 < NW2"), 1u);
    // A comparison ends the expression; the '<' of this text is at column 4.
    EXPECT_EQ(ExpressionEndColumn, 4);
    EXPECT_EQ(Count("NW1 + ND1"), 2u);
    EXPECT_EQ(DwordFlag, 1);
    // FloatFlag was 1 after the SIN text, so this also shows that a count clears what an earlier
    // one set.
    EXPECT_EQ(FloatFlag, 0);
}

namespace {

// What a count leaves for its reader.
std::vector<int64_t> Count_Outputs()
{
    // OperationIndex stays first because the test below compares fresh[0] with the returned
    // operand count. A new output of the counter has to be added here, or the comparison will not
    // cover it.
    std::vector<int64_t> out = {OperationIndex, IntegerConstantExpressionFlag, FloatConstantExpressionFlag,
                                ExpressionFunctionFlag, DwordFlag, FloatFlag, DoubleFlag, WideConstantFlag,
                                ParenthesisedOperandFlag, SignedOperandCounted, UnsignedWordCounted,
                                NegativeStepCounted, ExpressionEndColumn, ExpressionResumeColumn, ExpressionChar, Column};
    out.insert(out.end(), CountedOperandTypes.begin(), CountedOperandTypes.end());
    return out;
}

}  // namespace

// A kept count stands for the next one with every output a count makes, and
// only for one at the same place of the same text with nothing reported
// between, once.
TEST_F(Expressions, KeptCountStandsOnlyForTheSameCount)
{
    for (const char* text : {"NW1 + SIN(NW2 + NB1)", "AR[NB1 + 1] + 1", "-(NW1)", "-5 * 70000", "SW1 - 2.5"}) {
        SCOPED_TRACE(text);
        Count(text);
        const std::vector<int64_t> fresh = Count_Outputs();
        Keep_Operand_Count();
        // Spoils the outputs with values these texts do not produce, so that equality below
        // requires Count_Operands to write them again. Column is left alone, because a kept count
        // holds only for the place it was made at.
        OperationIndex = 9;
        CountedOperandTypes.assign(3, tcFloat);
        DwordFlag = FloatFlag = ParenthesisedOperandFlag = NegativeStepCounted = 7;
        ExpressionEndColumn = ExpressionResumeColumn = 99;
        ExpressionChar = '#';
        EXPECT_EQ(Count_Operands(), static_cast<uint32_t>(fresh[0]));
        EXPECT_EQ(Count_Outputs(), fresh);
    }
    // The reference points into VariableTable, so nothing may be added to the table while it is in
    // use.
    SymbolTable& nw1 = *std::find_if(VariableTable.begin(), VariableTable.end(),
                                     [](const SymbolTable& entry) { return entry.Name == "NW1"; });
    // What comes between the two counts, and what the second one finds.
    struct TBetween {
        const char* Name;
        // A plain function pointer, which only lambdas without captures convert to; the entry is
        // therefore passed in.
        void (*Change)(SymbolTable& nw1);
        // The kept count is 3 operands with no dword. Each case differs from it in at least one of
        // these two values, so a kept count wrongly reused shows up: starting at column 6 leaves
        // NW2 - NB1, which is 2.
        uint32_t Operands;
        uint8_t Dword;
    };
    const TBetween cases[] = {
        {"the text changed, the same length", [](SymbolTable&) { Scan("NW1 +       NB1"); }, 2, 0},
        {"the place moved", [](SymbolTable&) { Column = 6; }, 2, 0},
        {"a report made", [](SymbolTable& v) { v.TypeCode = tcDword; Report_Reminder(0, "between"); }, 3, 1},
        {"another pass", [](SymbolTable& v) { v.TypeCode = tcDword; ++PassNumber; }, 3, 1},
        {"a count between", [](SymbolTable& v) { v.TypeCode = tcDword; Count("NW1 * NW2 + NB1"); }, 3, 1},
    };
    for (const TBetween& c : cases) {
        SCOPED_TRACE(c.Name);
        // Several cases leave NW1 a dword, so the type is reset before the count that is to be
        // kept.
        nw1.TypeCode = tcWord;
        const int32_t pass = PassNumber;
        Count("NW1 + NW2 - NB1");
        Keep_Operand_Count();
        c.Change(nw1);
        EXPECT_EQ(Count_Operands(), c.Operands);
        EXPECT_EQ(DwordFlag, c.Dword);
        // The pass case increments this global; restoring it keeps the cases independent.
        PassNumber = pass;
    }
    // Taken once: the count after it reads the line again.
    nw1.TypeCode = tcWord;
    Count("NW1 + NW2");
    Keep_Operand_Count();
    // This call uses up the kept count. NW1 becomes a dword only afterwards, so DwordFlag can be 1
    // only if the last call reads the operands again.
    Count_Operands();
    nw1.TypeCode = tcDword;
    Count_Operands();
    EXPECT_EQ(DwordFlag, 1);
    nw1.TypeCode = tcWord;
}

TEST_F(Expressions, ConstantExpressionFlags)
{
    Count("2 + 3 * 4");
    EXPECT_EQ(IntegerConstantExpressionFlag, 1);
    EXPECT_EQ(FloatConstantExpressionFlag, 0);
    Count("2.5 * 4");
    EXPECT_EQ(FloatConstantExpressionFlag, 1);
    Count("2 + NW1");
    EXPECT_EQ(IntegerConstantExpressionFlag, 0);
    EXPECT_EQ(FloatConstantExpressionFlag, 0);
    // A quoted single character counts as an integer constant.
    Count("\"A\" + 1");
    EXPECT_EQ(IntegerConstantExpressionFlag, 1);
}

TEST_F(Expressions, ConstantValues)
{
    PassNumber = 3;
    const std::map<std::string, uint32_t> cases = {
        {"2 + 3 * 4", 14},          {"(2 + 3) * 4", 20},        {"1 << 3 + 1", 16},
        {"-(2 + 3)", 0xFFFFFFFBu},  {"-5 + 8", 3},              {"~0", 0xFFFFFFFFu},
        {"7 // 3", 1},              {"5 */ 0", 0},              {"256 */ 512", 512},
        {"65536 ** 3", 3},          {"65536 ** 65536", 0},      {"1 << 33", 0},
        {"1 << 32", 0},             {"-6 / 3", 0xFFFFFFFEu},    {"-7 // 2", 0xFFFFFFFFu},
        {"-8 >> 1", 0xFFFFFFFCu},   {"4294967290 / 3", 1431655763},
        {"5 + 3 ? 1", 0},           {"\"A\"", 65},              {"\"a\"", 97},
        {"$FF + %11", 258},         {"4294967295 + 2", 1},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(Evaluate(text), value) << text;
    // No case above may report anything, which lets the division by zero below be checked as the
    // only message.
    EXPECT_TRUE(MessageLines.empty());
    EXPECT_EQ(Evaluate("7 / 0"), 0u);
    ASSERT_EQ(MessageLines.size(), 1u);
    EXPECT_NE(MessageLines[0].find("Division by Zero error"), std::string::npos);
}

// A signed operand makes the operations after it signed; the listing lines
// tell which.
TEST_F(Expressions, ListingLinesAndSignedOperations)
{
    DeclareSettings.SHOW_EXPRESSION_PARTS = 1;
    Scan("NW1 + NW2 + SW1");
    const std::vector<std::string> lines = Lines_Of([] { Compile_Expression(tcWord, "NW3", 0); });
    std::vector<std::string> comments;
    for (const std::string& line : lines)
        if (line.rfind(";", 0) == 0) comments.push_back(line);
    // The first sum is unsigned and goes to the temporary; SW1 makes the second one signed, and as
    // the last operation it writes straight to the destination.
    EXPECT_EQ(comments, (std::vector<std::string>{"; a_www nw1,nw2,tq7", "; sa_www tq7,sw1,nw3"}));
    EXPECT_EQ(TemporaryDepth, 7);
}

// An expression compiled inside another one (an index or an argument, with
// the outer expression's running value pending in TQ7) takes its
// intermediate result above it.
TEST_F(Expressions, NestedExpressionKeepsThePendingTemporary)
{
    Scan("NW1 + NW2 + NB1");
    // Depth 8 stands for an outer expression that already holds TQ7; the compiler must leave the
    // depth as it found it.
    TemporaryDepth = 8;
    const std::vector<std::string> lines = Lines_Of([] { Compile_Expression(tcWord, "NW3", 0); });
    EXPECT_EQ(TemporaryDepth, 8);
    for (const std::string& line : lines) EXPECT_EQ(line.find("tq7"), std::string::npos) << line;
    sim24::Options options = Sim_Options();
    // The simulator needs its own addresses for the temporaries, the same as those given in SetUp.
    options.symbols.emplace_back("tq7", 0x960);
    options.symbols.emplace_back("tq8", 0x962);
    sim24::Machine m(options);
    m.load_text(Program_Of(lines), "nested.s");
    // A marker in TQ7 that has to survive the run. The operands add up to 1000 + 2000 + 200 =
    // 3200, read back at 0x908.
    m.write16(0x960, 0x1234);
    m.write16(0x904, 1000);
    m.write16(0x906, 2000);
    m.write8(0x901, 200);
    m.run(1000);
    ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
    EXPECT_EQ(m.read16(0x908), 3200);
    EXPECT_EQ(m.read16(0x960), 0x1234);
}

// The scan position is left on the character that ended the expression.
TEST_F(Expressions, ScanPositionOnTheEndingCharacter)
{
    Scan("NW1 + 1 < NW2");
    Compile_Expression(tcWord, "NW3", 0);
    // The ending character is not consumed, so a caller can see whether a comparison or a further
    // list item follows.
    EXPECT_EQ(ScanLine[Column], '<');
    Scan("2 + 3, NW1");
    Compile_Expression(tcWord, "NW3", 0);
    EXPECT_EQ(ScanLine[Column], ',');
}

}  // namespace
