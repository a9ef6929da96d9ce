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
    // The lowest 8 bits of 0x1234 (0011 0100) reversed: 0010 1100.
    EXPECT_EQ(r.Word("RV"), 0x2C);
    EXPECT_EQ(r.Byte("DG"), 1);   // digit 5 of 100000: all 32 bits count
    EXPECT_EQ(r.Byte("DD"), 4);   // the thousands digit of 4660
    EXPECT_FALSE(r.Bit("U"));
}

// The digit operator on constants: folded (two constants) and computed (the
// digit number in a variable) alike, a constant beyond the word by all its
// bits (70000 and a Dword of 70000 have the same digits), a negative word
// constant by its 16-bit pattern (-5 as 65531, as an SWord of -5 has).
TEST_F(ArithmeticPrograms, DigitsOfConstantsFoldedAndComputed)
{
    struct TDigitCase {
        std::string Value;
        int Digit;
        int Expected;
    };
    const TDigitCase cases[] = {
        {"300", 2, 3},       {"300", 0, 0},         {"70000", 4, 7},     {"70000", 2, 0},   {"-5", 2, 5},
        {"-5", 0, 1},        {"-100000", 2, 2},     {"123456789", 8, 1}, {"4294967295", 9, 4}, {"65535", 4, 6},
    };
    std::vector<std::string> program = {"Dim N As Byte", "Dim Dv As Dword"};
    for (size_t k = 0; k < std::size(cases); ++k) {
        const std::string n = std::to_string(k), digit = std::to_string(cases[k].Digit);
        program.insert(program.begin(), {"Dim F" + n + " As Byte", "Dim C" + n + " As Byte", "Dim V" + n + " As Byte"});
        program.push_back("F" + n + " = " + cases[k].Value + " ? " + digit);
        program.push_back("N = " + digit);
        program.push_back("C" + n + " = " + cases[k].Value + " ? N");
        if (cases[k].Value[0] != '-') {
            program.push_back("Dv = " + cases[k].Value);
            program.push_back("V" + n + " = Dv ? N");
        }
    }
    program.push_back("Dim G As Byte");
    program.push_back("G = 300 ? 2 + 1");
    const exprtest::TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < std::size(cases); ++k) {
        const std::string n = std::to_string(k), what = cases[k].Value + " ? " + std::to_string(cases[k].Digit);
        EXPECT_EQ(r.Byte("F" + n), cases[k].Expected) << "folded " << what;
        EXPECT_EQ(r.Byte("C" + n), cases[k].Expected) << "computed " << what;
        if (cases[k].Value[0] != '-') {
            EXPECT_EQ(r.Byte("V" + n), cases[k].Expected) << "from a Dword " << what;
        }
    }
    EXPECT_EQ(r.Byte("G"), 4);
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
