// Programs whose code has the shapes that the optimiser rewrites (stores
// reloaded at once, through scratch words and through variables, calls
// before returns), run at levels 0, 1 and 2 (Run_Basic compares the
// variables of the three runs) and checked against host values.
#include "tests/expressions/basic_run.h"
#include "tests/expressions/optimiser_levels.h"

namespace {

using exprtest::TBasicResult;

class OptimiserLevels : public exprtest::BasicRun {};

TEST_F(OptimiserLevels, StoresThatAreReadLaterStay)
{
    const TBasicResult r = Run_Basic({
        "Dim Tot As Word", "Dim Cnt As Word", "Dim D As Dword", "Dim E As Dword", "Dim F As Dword",
        "Dim A As Word", "Dim B As Word", "Dim C As Word", "Dim N As Word", "Dim K As Word",
        "Cnt = 100", "Tot = Cnt / 7 : Cnt = Tot * Tot",
        "A = 5", "B = 7", "C = (A + B) * (A - B) / 3",
        "D = 70000", "E = D / 7 + D * 3", "F = (D + E) * 2 - (E - D) / 3",
        "LATB = Cnt : A = LATB + 1",
        "N = 0", "K = 1", "While K <= 5", "  N = N + K * (K + 1)", "  K = K + 1", "Wend",
        "If A + B > C Then C = 1",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("TOT"), 14);
    EXPECT_EQ(r.Word("CNT"), 196);
    EXPECT_EQ(r.Word("C"), static_cast<uint16_t>(12u * static_cast<uint16_t>(5 - 7)) / 3);   // A + B is not above it
    EXPECT_EQ(r.Dword("E"), 70000u / 7 + 70000u * 3);
    const uint32_t e = 70000u / 7 + 70000u * 3;
    EXPECT_EQ(r.Dword("F"), (70000u + e) * 2 - (e - 70000u) / 3);
    EXPECT_EQ(r.Word("A"), 197);
    EXPECT_EQ(r.Word("N"), 2 + 6 + 12 + 20 + 30);
}

TEST_F(OptimiserLevels, CallsBeforeReturnsAndTheirSkips)
{
    const TBasicResult r = Run_Basic({
        "Dim X As Word", "Dim Y As Word", "Dim I As Word",
        "Proc Twice(V As Word), Word", "  Twice_Result = V * 2", "EndProc",
        "Proc Outer(V As Word), Word", "  Outer_Result = Twice(V) + Twice(V + 1)", "EndProc",
        "Y = 0", "I = 0", "While I <= 3", "  X = Outer(I)", "  Y = Y + X", "  GoSub Bump", "  I = I + 1", "Wend",
        "GoTo Done",
        "Bump:", "  If I = 2 Then Return", "  Y = Y + 100", "  Return",
        "Done:",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("X"), 3 * 2 + 4 * 2);
    EXPECT_EQ(r.Word("Y"), (2 + 6 + 10 + 14) + 300);
}

// The optimised program is shorter than the one written at level 0.
TEST_F(OptimiserLevels, TheDefaultLevelWritesLessCode)
{
    const std::vector<std::string> program = {"Dim D As Dword", "Dim E As Dword", "Dim A As Word", "D = 9",
                                              "E = D / 7 + D * 3", "A = (A + 1) * (A - 1) / 3"};
    const size_t plain = exprtest::Code_Words(Run_Basic(exprtest::With_Optimiser_Level(0, program)).Asm);
    const size_t optimised = exprtest::Code_Words(Run_Basic(program).Asm);
    EXPECT_LT(optimised, plain);
}

}  // namespace

namespace {

// A level declared above 0 and then 0 again: the jumps written while it was
// above 0 still become branches.
TEST_F(OptimiserLevels, JumpMarkersOfAnEarlierLevelStillJump)
{
    const TBasicResult r = Run_Basic({"Declare OPTIMISER_LEVEL = 2", "Dim T As Bit", "Dim R As Byte",
                                      "Dim R2 As Byte", "T = 1", "If T = 0 Then R = 1", "If T = 1 Then R2 = 1",
                                      "Declare OPTIMISER_LEVEL = 0"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("R"), 0);
    EXPECT_EQ(r.Byte("R2"), 1);
    EXPECT_EQ(exprtest::TBasicResult::Lower(r.Program).find("__use__tgoto"), std::string::npos);
}

}  // namespace

namespace {

// A jump on a bit over a line that lays out more than one instruction stays
// a jump: a macro invocation, an assembler line that holds a label and an
// instruction beside another instruction, and an instruction that a
// conditional directive leaves out. The If bodies do not run; each lone skip
// over one of these lines would run part of a body, or skip the line after.
TEST_F(OptimiserLevels, ALoneSkipPassesOverOneInstructionOnly)
{
    for (const char* device : {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"}) {
        Device = device;
        const TBasicResult r = Run_Basic({
            "Dim Va As Word", "Dim Vb As Word", "Dim Vc As Word", "Dim Vd As Word", "Dim Ve As Word",
            "Dim Vf As Word", "Dim Fl As Bit",
            "Twoinc Macro", "  Inc Va", "  Inc Vb", "EndM",
            "Fl = 0",
            "If Fl = 1 Then", "  Twoinc", "EndIf",
            "If Fl = 1 Then", "  Inc Vc", "  Asm", "Here1: inc Vd", "  EndAsm", "EndIf",
            "If Fl = 1 Then", "  Asm", "  .if 0", "  inc Ve", "  .endif", "  EndAsm", "EndIf",
            "Inc Vf",
        });
        ASSERT_TRUE(r.Ran()) << device << r.Report();
        SCOPED_TRACE(device);
        EXPECT_EQ(r.Word("VA"), 0);
        EXPECT_EQ(r.Word("VB"), 0);
        EXPECT_EQ(r.Word("VC"), 0);
        EXPECT_EQ(r.Word("VD"), 0);
        EXPECT_EQ(r.Word("VE"), 0);
        EXPECT_EQ(r.Word("VF"), 1);
    }
}

// A body of one instruction still takes a lone skip.
TEST_F(OptimiserLevels, ABodyOfOneInstructionTakesALoneSkip)
{
    const TBasicResult r = Run_Basic({"Dim Va As Word", "Dim Fl As Bit", "Fl = 0", "If Fl = 1 Then", "  Inc Va",
                                      "EndIf", "Fl = 1", "If Fl = 1 Then", "  Inc Va", "EndIf"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("VA"), 1);
    const std::string text = TBasicResult::Lower(r.Program);
    EXPECT_EQ(text.find("bra _lbl"), std::string::npos) << text;
}

}  // namespace
