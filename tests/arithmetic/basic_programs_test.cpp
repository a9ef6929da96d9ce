// The arithmetic, logic and shift operators through the whole compile: the
// lines of the statements that the shortest forms serve, programs run in the
// simulator (divisors of 0 and shift counts beyond the width among them),
// and the refusals.
#include <algorithm>

#include "compiler/library/library_requests.h"
#include "tests/expressions/basic_run.h"

namespace {

class ArithmeticPrograms : public exprtest::BasicRun {};

// The code lines of the statement after the declarations (no markers, no
// label lines).
std::vector<std::string> Code_Of(const TLineList& lines)
{
    std::vector<std::string> code;
    for (const std::string& line : lines)
        if (line.rfind("    ", 0) == 0) code.push_back(line);
    return code;
}

TEST_F(ArithmeticPrograms, ShortestForms)
{
    // (A one-letter name is spelled with a leading "_" in the assembler file.)
    EXPECT_EQ(Code_Of(Compile_Basic({"Dim W As Word", "W = W * 2"})), (std::vector<std::string>{"    sl.w _w"}));
    EXPECT_EQ(Code_Of(Compile_Basic({"Dim WV As Word", "WV = WV * 2"})), (std::vector<std::string>{"    sl.w wv"}));
    EXPECT_EQ(Code_Of(Compile_Basic({"WREG6 = WREG4 / 8"})), (std::vector<std::string>{"    lsr.w w4,#3,w6"}));
    EXPECT_EQ(Code_Of(Compile_Basic({"WREG5 = WREG4 // 32"})), (std::vector<std::string>{"    and.w w4,#31,w5"}));
    EXPECT_EQ(Code_Of(Compile_Basic({"Dim D As Dword", "D = D / 2048"})),
              (std::vector<std::string>{"    mov.w _d,w0", "    mov.w _dhh,w1", "    sl.w w1,#5,w2", "    lsr.w w0,#11,w0",
                                        "    ior.w w2,w0,w0", "    lsr.w w1,#11,w1", "    mov.w w0,_d",
                                        "    mov.w w1,_dhh"}));
}

TEST_F(ArithmeticPrograms, DwordDivisionCallsTheRoutine)
{
    const std::vector<std::string> code =
        Code_Of(Compile_Basic({"Dim A As Dword", "Dim B As Dword", "Dim C As Dword", "C = A / B"}));
    EXPECT_NE(std::find(code.begin(), code.end(), "    call __unsigned__divide32_"), code.end());
    EXPECT_EQ(LibraryRequests.unsigned__divide32, 1);
}

TEST_F(ArithmeticPrograms, ValuesOfEveryOperator)
{
    const exprtest::TBasicResult r = Run_Basic({
        "Dim B As Byte", "Dim W As Word", "Dim WT As Word", "Dim D As Dword", "Dim D2 As Dword",
        "Dim S As Word", "Dim P As Dword", "Dim H As Word", "Dim M As Word", "Dim Q As Dword", "Dim R As Word",
        "Dim X As Word", "Dim Y As Word",
        "B = 200", "W = 60000", "WT = 7", "D = 3000000000", "D2 = 70000",
        "S = WT - W", "P = W * WT", "H = W ** 300", "M = W */ 300", "Q = D / D2", "R = D // WT",
        "X = 5", "Y = 12", "X = Y - X",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("S"), static_cast<uint16_t>(7 - 60000));
    EXPECT_EQ(r.Dword("P"), 420000u);
    EXPECT_EQ(r.Word("H"), static_cast<uint16_t>((60000u * 300u) >> 16));
    EXPECT_EQ(r.Word("M"), static_cast<uint16_t>((60000u * 300u) >> 8));
    EXPECT_EQ(r.Dword("Q"), 3000000000u / 70000u);
    EXPECT_EQ(r.Word("R"), 3000000000u % 7u);
    EXPECT_EQ(r.Word("X"), 7);
}

// Division and modulus by a variable that holds 0 never trap: the 16-bit
// divides leave the dividend, the routine and the in-line dword divide give
// the quotient 0xFFFFFFFF and the dividend as remainder.
TEST_F(ArithmeticPrograms, ZeroDivisorsGiveDefinedResults)
{
    const exprtest::TBasicResult r = Run_Basic({
        "Dim B As Byte", "Dim ZB As Byte", "Dim W As Word", "Dim ZW As Word", "Dim D As Dword", "Dim ZD As Dword",
        "Dim QB As Byte", "Dim QW As Word", "Dim QD As Dword", "Dim QWD As Dword",
        "Dim RB As Byte", "Dim RW As Word", "Dim RD As Dword",
        "B = 77", "W = 50000", "D = 123456789", "ZB = 0", "ZW = 0", "ZD = 0",
        "QB = B / ZB", "QW = W / ZW", "QD = D / ZD", "QWD = D / ZW",
        "RB = B // ZB", "RW = W // ZW", "RD = D // ZD",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("QB"), 77);
    EXPECT_EQ(r.Word("QW"), 50000);
    EXPECT_EQ(r.Dword("QD"), 0xFFFFFFFFu);
    EXPECT_EQ(r.Dword("QWD"), 0xFFFFFFFFu);
    EXPECT_EQ(r.Byte("RB"), 77);
    EXPECT_EQ(r.Word("RW"), 50000);
    EXPECT_EQ(r.Dword("RD"), 123456789u);
}

// The logic and shift operators: values in the simulator with the routines
// they request, the shortest forms and the refusals.
TEST_F(ArithmeticPrograms, LogicValuesOfEveryOperator)
{
    const exprtest::TBasicResult r = Run_Basic({
        "Dim B As Byte", "Dim C As Byte", "Dim W As Word", "Dim V As Word", "Dim D As Dword", "Dim E As Dword",
        "Dim N As Byte", "Dim BA As Byte", "Dim WO As Word", "Dim DX As Dword", "Dim WL As Word", "Dim DL As Dword",
        "Dim DR As Dword", "Dim WR As Word", "Dim WZ As Word", "Dim RV As Word", "Dim DG As Byte", "Dim DD As Byte",
        "Dim T As Bit", "Dim U As Bit", "Dim K As Byte",
        "K = 5", "B = 0xB7", "C = 0x5C", "W = 0x1234", "V = 0xF0F0", "D = 0x80000001", "E = 100000", "N = 20",
        "BA = B & C", "WO = W | B", "DX = D ^ E", "WL = W << 4", "DL = D << N", "DR = D >> N", "WR = V >> 12",
        "WZ = W << N", "RV = W @ 9", "DG = E ? K", "DD = W ? 3", "T = 1", "U = T ^ 1",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("BA"), 0xB7 & 0x5C);
    EXPECT_EQ(r.Word("WO"), 0x1234 | 0xB7);
    EXPECT_EQ(r.Dword("DX"), 0x80000001u ^ 100000u);
    EXPECT_EQ(r.Word("WL"), 0x2340);
    EXPECT_EQ(r.Dword("DL"), 0x80000001u << 20);
    EXPECT_EQ(r.Dword("DR"), 0x80000001u >> 20);
    EXPECT_EQ(r.Word("WR"), 0xF);
    // A variable count beyond the width gives 0, as a constant one does.
    EXPECT_EQ(r.Word("WZ"), 0);
    // A count of 9: the lowest 9 bits of 0x1234 (0 0011 0100) reversed,
    // 0 0101 1000 (the count of n made n - 1 rounds: 0x2C).
    EXPECT_EQ(r.Word("RV"), 0x58);
    EXPECT_EQ(r.Byte("DG"), 1);   // digit 5 of 100000: all 32 bits count
    EXPECT_EQ(r.Byte("DD"), 4);   // the thousands digit of 4660
    EXPECT_FALSE(r.Bit("U"));
}

// Mended: a count of n reverses the low n bits of the value (the routines
// made n - 1 rounds: %1011 @ 4 gave %0110, a count of 1 gave 0, a dword's
// 1 @ 32 gave 2^30), zeros moving in beyond the value's width; and a
// constant expression of "@" or "?" folds to what the routines give (it
// folded to 0). Each case three ways: folded, two constants beside a
// variable (the routine), and two variables; a value above 65535 works in
// 32 bits, any other in 16.
TEST_F(ArithmeticPrograms, ReversalAndDigitFoldAsTheyRun)
{
    const auto reverse = [](uint32_t value, uint32_t count) {
        const uint32_t width = value > 0xFFFFu ? 0xFFFFFFFFu : 0xFFFFu;
        uint32_t result = 0;
        for (uint32_t k = 0; k < (count & 0xFFu); ++k, value >>= 1) result = (result << 1) | (value & 1u);
        return result & width;
    };
    const auto digit = [](uint32_t value, uint32_t index) {
        for (uint32_t k = 0; k < (index & 0xFFu); ++k) value /= 10u;
        return value % 10u;
    };
    const struct {
        uint32_t Value, Count;
        char Op;
    } cases[] = {
        {0b1011, 4, '@'},   {0b1011, 1, '@'},   {0b1010, 1, '@'},  {1, 16, '@'},       {0x1234, 9, '@'},
        {0x8001, 0, '@'},   {0xFFFF, 17, '@'},  {1, 32, '@'},      {70000, 32, '@'},   {70000, 20, '@'},
        {0x80000001u, 1, '@'}, {0xFFFFFFFFu, 33, '@'}, {12345, 2, '?'}, {12345, 0, '?'}, {76543, 1, '?'},
        {4000000000u, 9, '?'}, {65535, 5, '?'},
    };
    std::vector<std::string> lines = {"Dim Z As Word = 0"};
    for (size_t k = 0; k < std::size(cases); ++k) {
        const std::string n = std::to_string(k), v = std::to_string(cases[k].Value), c = std::to_string(cases[k].Count);
        const std::string op = std::string(" ") + cases[k].Op + " ";
        // (A dword's digit has no dword destination.)
        const std::string type = cases[k].Op == '@' ? " As Dword" : " As Word";
        lines.insert(lines.begin(), {"Dim F" + n + type, "Dim M" + n + type, "Dim X" + n + type,
                                     std::string("Dim V") + n + (cases[k].Value > 0xFFFFu ? " As Dword" : " As Word"),
                                     "Dim N" + n + " As Byte"});
        lines.insert(lines.end(), {"F" + n + " = " + v + op + c, "M" + n + " = " + v + op + c + " + Z",
                                   "V" + n + " = " + v, "N" + n + " = " + c, "X" + n + " = V" + n + op + "N" + n});
    }
    const exprtest::TBasicResult r = Run_Basic(lines, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < std::size(cases); ++k) {
        const std::string n = std::to_string(k);
        const uint32_t want =
            cases[k].Op == '@' ? reverse(cases[k].Value, cases[k].Count) : digit(cases[k].Value, cases[k].Count);
        const std::string what = std::to_string(cases[k].Value) + " " + cases[k].Op + " " + std::to_string(cases[k].Count);
        const auto value = [&](const std::string& name) { return cases[k].Op == '@' ? r.Dword(name) : r.Word(name); };
        EXPECT_EQ(value("F" + n), want) << what << " folded";
        EXPECT_EQ(value("M" + n), want) << what << " beside a variable";
        EXPECT_EQ(value("X" + n), want) << what << " of variables";
    }
}

TEST_F(ArithmeticPrograms, LogicShortestForms)
{
    EXPECT_EQ(Code_Of(Compile_Basic({"WREG5 = WREG3 << 4"})), (std::vector<std::string>{"    sl.w w3,#4,w5"}));
    EXPECT_EQ(Code_Of(Compile_Basic({"Dim BV As Byte", "BV = BV & 251"})),
              (std::vector<std::string>{"    bclr.b bv,#2"}));
    EXPECT_TRUE(Code_Of(Compile_Basic({"Dim BV As Byte", "BV = BV | 0"})).empty());
}

TEST_F(ArithmeticPrograms, LogicRefusals)
{
    const auto message_of = [&](const std::vector<std::string>& lines) {
        const exprtest::TBasicResult r = Run_Basic(lines);
        return r.Messages.empty() ? std::string() : r.Messages.front();
    };
    EXPECT_EQ(message_of({"Dim W As Word", "Dim T As Bit", "W = W << T"}), "Unsupported Shift Left operation");
    EXPECT_EQ(message_of({"Dim W As Word", "Dim T As Bit", "W = T >> W"}), "Unsupported Shift Right operation");
    EXPECT_EQ(message_of({"Dim D As Dword", "Dim E As Dword", "Dim B As Byte", "B = D ? E"}),
              "Unsupported Digit operation");
}

}  // namespace
