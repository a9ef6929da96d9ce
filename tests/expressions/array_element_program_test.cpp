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

}  // namespace
