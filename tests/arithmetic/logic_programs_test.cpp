// The logic and shift operators through the whole compile: programs run in
// the simulator with the runtime routines they request, the shortest forms,
// and the refusals.
#include <algorithm>

#include "compiler/library/library_requests.h"
#include "tests/expressions/basic_run.h"

namespace {

// Each test hands BASIC source lines to the inherited helpers and checks what comes back.
// Run_Basic gives the variables' final values or the messages of a refused program, while
// Compile_Basic gives assembler lines, which Code_Of filters before they are compared. The fixture
// adds no state of its own.
class LogicPrograms : public exprtest::BasicRun {};

std::vector<std::string> Code_Of(const TLineList& lines)
{
    std::vector<std::string> code;
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test: four leading spaces mark an instruction.
    for (const std::string& line : lines)
        if (line.rfind("    ", 0) == 0) code.push_back(line);
    return code;
}

TEST_F(LogicPrograms, ValuesOfEveryOperator)
{
    // N and K put the shift count and digit index in variables, while WL, WR, RV and DD use
    // constants, so both kinds of operand are run.
    const exprtest::TBasicResult r = Run_Basic({
        "Dim B As Byte", "Dim C As Byte", "Dim W As Word", "Dim V As Word", "Dim D As Dword", "Dim E As Dword",
        "Dim N As Byte", "Dim BA As Byte", "Dim WO As Word", "Dim DX As Dword", "Dim WL As Word", "Dim DL As Dword",
        "Dim DR As Dword", "Dim WR As Word", "Dim WZ As Word", "Dim RV As Word", "Dim DG As Byte", "Dim DD As Byte",
        "Dim T As Bit", "Dim U As Bit", "Dim K As Byte",
        "K = 5", "B = 0xB7", "C = 0x5C", "W = 0x1234", "V = 0xF0F0", "D = 0x80000001", "E = 100000", "N = 20",
        "BA = B & C", "WO = W | B", "DX = D ^ E", "WL = W << 4", "DL = D << N", "DR = D >> N", "WR = V >> 12",
        "WZ = W << N", "RV = W @ 9", "DG = E ? K", "DD = W ? 3", "T = 1", "U = T ^ 1",
    });
    // Stops here if the program did not run, since the values read below would mean nothing.
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("BA"), 0xB7 & 0x5C);
    EXPECT_EQ(r.Word("WO"), 0x1234 | 0xB7);
    EXPECT_EQ(r.Dword("DX"), 0x80000001u ^ 100000u);
    // 0x1234 << 4 is 0x12340; the word keeps the low 16 bits.
    EXPECT_EQ(r.Word("WL"), 0x2340);
    // A count of 20 is within a dword's 32 bits: this gives 0x00100000, and the right shift 0x800.
    EXPECT_EQ(r.Dword("DL"), 0x80000001u << 20);
    EXPECT_EQ(r.Dword("DR"), 0x80000001u >> 20);
    EXPECT_EQ(r.Word("WR"), 0xF);
    // A variable count beyond the width gives 0, as a constant one does.
    EXPECT_EQ(r.Word("WZ"), 0);
    // The lowest 8 bits of 0x1234 (0011 0100) reversed: 0010 1100.
    EXPECT_EQ(r.Word("RV"), 0x2C);
    // The low word of 100000 alone is 34464, whose digit 5 would be 0.
    EXPECT_EQ(r.Byte("DG"), 1);   // digit 5 of 100000: all 32 bits count
    EXPECT_EQ(r.Byte("DD"), 4);   // the thousands digit of 4660
    EXPECT_FALSE(r.Bit("U"));
}

TEST_F(LogicPrograms, ShortestForms)
{
    EXPECT_EQ(Code_Of(Compile_Basic({"WREG5 = WREG3 << 4"})), (std::vector<std::string>{"    sl.w w3,#4,w5"}));
    // 251 is 0xFB, all ones except bit 2, so one bit clear does the whole And.
    EXPECT_EQ(Code_Of(Compile_Basic({"Dim BV As Byte", "BV = BV & 251"})),
              (std::vector<std::string>{"    bclr.b bv,#2"}));
    // Or with 0 changes nothing, so no instruction is expected at all.
    EXPECT_TRUE(Code_Of(Compile_Basic({"Dim BV As Byte", "BV = BV | 0"})).empty());
}

TEST_F(LogicPrograms, Refusals)
{
    const auto message_of = [&](const std::vector<std::string>& lines) {
        const exprtest::TBasicResult r = Run_Basic(lines);
        // An accepted program yields an empty string, which fails the comparisons below; only the
        // first message counts.
        return r.Messages.empty() ? std::string() : r.Messages.front();
    };
    EXPECT_EQ(message_of({"Dim W As Word", "Dim T As Bit", "W = W << T"}), "Unsupported Shift Left operation");
    EXPECT_EQ(message_of({"Dim W As Word", "Dim T As Bit", "W = T >> W"}), "Unsupported Shift Right operation");
    EXPECT_EQ(message_of({"Dim D As Dword", "Dim E As Dword", "Dim B As Byte", "B = D ? E"}),
              "Unsupported Digit operation");
}

}  // namespace
