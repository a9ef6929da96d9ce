// Programs that read array elements inside expressions and as procedure
// arguments, compiled through the four passes and run in the simulator; the
// arrays are filled by their Dim initial values.
#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class ArrayElementProgram : public BasicRun {};

const std::vector<std::string> Array_Declarations = {
    "Dim BA[4] As Byte = 1, $80, $FF, 7",  "Dim SBA[3] As SByte = 5, -2, 127",
    "Dim WA[3] As Word = 1000, $8000, $FFFF", "Dim SWA[2] As SWord = -300, 300",
    "Dim DA[3] As Dword = $12345678, 1, $FFFFFFFF", "Dim FA[2] As Float = 1.5, -0.25",
    "Dim I As Byte", "Dim J As Word", "Dim K As Bit", "Dim W As Word", "Dim WB As Word", "Dim WC As Word",
    "Dim SW As SWord", "Dim D As Dword", "Dim D2 As Dword", "Dim B As Byte", "Dim F As Float",
    "Dim T As Word",
};

std::vector<std::string> Array_Program(std::vector<std::string> statements)
{
    std::vector<std::string> lines = Array_Declarations;
    lines.insert(lines.end(), statements.begin(), statements.end());
    return lines;
}

TEST_F(ArrayElementProgram, TwoElementReadsInOneExpression)
{
    const TBasicResult r = Run_Basic(Array_Program({
        "I = 2", "J = 1", "K = 1",
        "W = BA[I] + WA[J]",         // 255 + 0x8000
        "WB = WA[2] + BA[0]",        // constant indexes: 0xFFFF + 1
        "WC = BA[K] + WA[I + J - 1]", // bit index; expression index
        "D = DA[0] + DA[I]",         // 0x12345678 + 0xFFFFFFFF
        "D2 = DA[J] + WA[J]",
        "B = BA[3] + SBA[2]",
        "SW = SBA[J] + SWA[0]",      // signed: -2 + -300
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("W"), 255 + 0x8000);
    EXPECT_EQ(r.Word("WB"), 0);
    EXPECT_EQ(r.Word("WC"), (0x80 + 0xFFFF) & 0xFFFF);
    EXPECT_EQ(r.Dword("D"), 0x12345677u);
    EXPECT_EQ(r.Dword("D2"), 1u + 0x8000u);
    EXPECT_EQ(r.Byte("B"), 7 + 127);
    EXPECT_EQ(static_cast<int16_t>(r.Word("SW")), -302);
}

TEST_F(ArrayElementProgram, ElementsAsProcedureArguments)
{
    const TBasicResult r = Run_Basic(Array_Program({
        "Proc Keep(X As Word, Y As Dword)", "  T = X + Y", "EndProc",
        "J = 2", "Keep(WA[J], DA[1])",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("T"), 0);   // 0xFFFF + 1
}

TEST_F(ArrayElementProgram, ExpressionIndexGoesThroughW12)
{
    const TLineList lines = Compile_Basic(Array_Program({"I = 1", "J = 1", "W = WA[I + J] + 1"}));
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    EXPECT_NE(text.find("mov.w #wa,w0\n    add.w w0,w12,w0\n    mov.w [w0 + w12],w0"), std::string::npos) << text;

    const TBasicResult r = Run_Basic(Array_Program({"I = 1", "J = 1", "W = WA[I + J] + 1"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("W"), 0);
}

TEST_F(ArrayElementProgram, SevenIndexOperandsAreReportedAndTheReadGoesAhead)
{
    const TBasicResult r = Run_Basic(Array_Program({"W = WA[I + J + I + J + I + J + I] + 1"}));
    ASSERT_FALSE(r.Messages.empty());
    EXPECT_NE(r.Messages[0].find("Cannot have more than 6 part expressions as an array's index"), std::string::npos)
        << r.Messages[0];
    EXPECT_EQ(r.Messages.size(), 1u);
}

TEST_F(ArrayElementProgram, FloatAndDoubleIndexVariablesAreRefused)
{
    for (const char* line : {"W = BA[F] + 1", "W = WA[F] + 1", "W = DA[F] + 1", "W = BA[DF] + 1"}) {
        std::vector<std::string> lines = Array_Program({line});
        lines.insert(lines.begin(), "Dim DF As Double");
        const TBasicResult r = Run_Basic(lines);
        ASSERT_EQ(r.Messages.size(), 1u) << line;
        EXPECT_NE(r.Messages[0].find(" is an unsupported variable type/value at this position"), std::string::npos)
            << r.Messages[0];
        const std::string array = std::string(line).substr(4, 2);   // the array is named
        EXPECT_NE(r.Messages[0].find(array + " is an"), std::string::npos) << r.Messages[0];
    }
}

TEST_F(ArrayElementProgram, SingleElementAssignmentsWithTheirPrefixes)
{
    const TBasicResult r = Run_Basic(Array_Program({
        "I = 2", "J = 1",
        "B = BA[I]", "W = WA[J]", "D = DA[I]", "SW = SBA[J]", "D2 = SWA[0]",
        "WB = -WA[0]", "T = ~BA[0]", "K = BA[3]",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("B"), 0xFF);
    EXPECT_EQ(r.Word("W"), 0x8000);
    EXPECT_EQ(r.Dword("D"), 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<int16_t>(r.Word("SW")), -2);
    EXPECT_EQ(r.Dword("D2"), static_cast<uint32_t>(-300));
    EXPECT_EQ(r.Word("WB"), static_cast<uint16_t>(-1000));
    EXPECT_EQ(r.Word("T"), 0xFFFE);
    EXPECT_TRUE(r.Bit("K"));
}

// A double destination: the element at its own width in W0, then the
// conversion by the array's sign (call text only until the routines run).
TEST_F(ArrayElementProgram, DoubleDestinationsConvertByTheArraysSign)
{
    std::vector<std::string> program = Array_Program({"X = WA[J]", "X2 = SWA[J]", "X3 = FA[1]"});
    program.insert(program.begin(), {"Dim X As Double", "Dim X2 As Double", "Dim X3 As Double"});
    const TLineList lines = Compile_Basic(program);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    const size_t unsignedRead = text.find("mov.w [w0 + w2],w0");
    ASSERT_NE(unsignedRead, std::string::npos) << text;
    EXPECT_NE(text.find("call __u16_double_", unsignedRead), std::string::npos) << text;
    EXPECT_NE(text.find("call __s16_double_", unsignedRead), std::string::npos) << text;
}

// Every kind of index (a constant in each base, a float constant, a byte,
// word, dword, bit and signed variable, an expression, a procedure's call
// alone, with an argument and at the head of an expression, a
// one-character text) names the same element in a read, a read inside an
// expression, a store and the bit commands SetBit, ClearBit and LoadBit of
// byte, word and dword arrays. An index expression that began with a call
// was not computed by the reads and the bit commands, which then used
// whatever W12 or W0 held.
TEST_F(ArrayElementProgram, EveryKindOfIndexNamesItsElement)
{
    struct TIndex {
        const char* Text;
        int Element;
    };
    const TIndex indexes[] = {{"3", 3},         {"$4", 4},          {"%101", 5},          {"2.7", 2},
                              {"Ib", 3},        {"Iw", 4},          {"Id", 5},            {"It", 1},
                              {"Yb", 6},        {"Ib + 1", 4},      {"(Ib + 1) * 2", 8},  {"Two()", 2},
                              {"Thr(5)", 7},    {"Two() + 5", 7},   {"Thr(Ib) - 1", 4},   {"9 - Two()", 7},
                              {"\"\\a\"", 7}};
    struct TArray {
        const char* Name;
        int Base;
        int TopBit;
    };
    const TArray arrays[] = {{"Ab", 10, 7}, {"Aw", 1000, 15}, {"Ad", 100000, 31}};
    std::vector<std::string> program = {
        "Dim Ab[10] As Byte", "Dim Aw[10] As Word", "Dim Ad[10] As Dword", "Dim Ib As Byte", "Dim Iw As Word",
        "Dim Id As Dword",    "Dim It As Bit",      "Dim Yb As SByte",     "Dim Vt As Bit",   "Dim K As Byte",
        "Proc Two(), Byte",   "Result = 2",         "EndProc",             "Proc Thr(X As Byte), Word",
        "Result = X + 2",     "EndProc",            "Ib = 3 : Iw = 4 : Id = 5 : It = 1 : Yb = 6",
    };
    struct TCheck {
        std::string Name, Statement;
        uint32_t Expected;
    };
    std::vector<TCheck> checks;
    const auto read = [&](const std::string& expression, uint32_t expected) {
        const std::string name = "R" + std::to_string(checks.size());
        program.insert(program.begin(), "Dim " + name + " As Dword");
        program.push_back(name + " = " + expression);
        checks.push_back({name, program.back(), expected});
    };
    for (const TArray& a : arrays) {
        const std::string array = a.Name;
        for (const TIndex& i : indexes) {
            const std::string element = array + "[" + i.Text + "]";
            const auto own = [&](int k) { return array + "[" + std::to_string(k) + "]"; };
            program.push_back("For K = 0 To 9 : " + array + "[K] = " + std::to_string(a.Base) + " + K : Next");
            read(element, static_cast<uint32_t>(a.Base + i.Element));
            read("1 + " + element, static_cast<uint32_t>(a.Base + i.Element + 1));
            program.push_back(element + " = " + element + " + 100");
            read(own(i.Element), static_cast<uint32_t>(a.Base + i.Element + 100));
            program.push_back(own(i.Element) + " = 0");
            program.push_back("SetBit " + element + ", " + std::to_string(a.TopBit));
            program.push_back("SetBit " + element + ", 1");
            program.push_back("ClearBit " + element + ", 1");
            program.push_back("Vt = 1 : LoadBit " + element + ", 2, Vt");
            read(own(i.Element), (1u << a.TopBit) | 4u);
        }
    }
    const TBasicResult r = Run_Basic(program, 8'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TCheck& c : checks) EXPECT_EQ(r.Dword(c.Name), c.Expected) << c.Statement;
}

}  // namespace
