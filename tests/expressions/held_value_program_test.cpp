// Values that a statement holds for later while it calls code of the
// program: the pending operands of an expression or a comparison, a Select
// selector, the limits of the enclosing For loops, the write pointer W12 of
// a string being built. Each program runs a table of cases on each core
// family; the called code uses the same temporaries for values of its own.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class HeldValues : public BasicRun {};
using HeldValueRun = OnEachFamily<HeldValues>;
INSTANTIATE_TEST_SUITE_P(Families, HeldValueRun, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         Family_Device_Name);

struct THeldCase {
    const char* Name;   // the Word variable the case sets
    uint16_t Expected;
};

// The program's declarations of the case variables, then its lines.
std::vector<std::string> Held_Program(const std::vector<THeldCase>& cases, const std::vector<std::string>& lines)
{
    std::vector<std::string> program;
    for (const THeldCase& c : cases) program.push_back(std::string("Dim ") + c.Name + " As Word");
    program.insert(program.end(), lines.begin(), lines.end());
    return program;
}

void Expect_Held_Cases(const TBasicResult& r, const std::vector<THeldCase>& cases)
{
    for (const THeldCase& c : cases) EXPECT_EQ(r.Word(c.Name), c.Expected) << c.Name;
}

// True when a line of the program pushes one of the compiler's temporaries.
bool Pushes_Temporary(const TBasicResult& r)
{
    return std::any_of(r.AsmLower.begin(), r.AsmLower.end(), [](const std::string& line) {
        return line.find("push krm_var") != std::string::npos || line.find("push krl_var") != std::string::npos ||
               line.find("push tq") != std::string::npos;
    });
}

// A procedure called inside an assignment, a condition, a Select selector
// and Case value, a For bound, an index and the argument of another call,
// while the statement holds an element, a running sum or a selector in a
// temporary that the procedure's body uses for its own Len, element reads
// and sums.
TEST_P(HeldValueRun, ProcedureCallsInsideStatements)
{
    const std::vector<THeldCase> cases = {
        {"VPending", 14},     // ArB[1] + Two(1)
        {"VAfter", 14},       // Two(1) + ArB[1]: the call first, as before
        {"VProduct", 34},     // ArB[1] * 3 + Two(1): the product held
        {"VRunning", 537},    // four operands: the running sum held
        {"VEqual", 1},        // If ArB[1] + 0 = Two(7)
        {"VLess", 1},         // If ArB[1] < Two(8)
        {"VSelector", 1},     // Select ArB[1] + Two(1)
        {"VCase", 2},         // Case Two(17) against the selector ArB[2]
        {"VForCount", 4},     // For I = ArB[1] To ArB[1] + Two(0)
        {"VIndex", 100},      // ArW[K * 2 + Big(0) - 502]
        {"VArgument", 17},    // Add2(ArB[1] + Two(1), 3)
        {"VNested", 17},      // Two(ArB[1] + Two(1))
        {"VBigFirst", 531},   // Big(ArB[1]) + ArB[2]
        {"VElements", 5130},  // ArW[1] + ArW[2] * Dbl(ArB[1]) + ArW[1] - ArW[1] + 830
        {"VStored", 14},      // ArW[K + 1] = ArB[1] + Two(1), read back
        {"VDword", 18},       // dword temporaries: ArD[1] + ArD[2] + 1 + BigD(1), less 200000
        {"VFloat", 82},       // float temporaries: ArB[1] + ArB[2] * 2.0 + Fl(2)
    };
    const TBasicResult r = Run_Basic(Held_Program(
        cases,
        {
            "Dim S1 As String * 8", "Dim ArB[4] As Byte", "Dim ArW[4] As Word", "Dim ArD[4] As Dword",
            "Dim K As Word", "Dim I As Word", "Dim Dv As Dword", "Dim Fv As Float",
            "Proc Two(A As Word), Word", "  Result = Len(S1) + A", "EndProc",
            "Proc Big(A As Word), Word", "  Result = ArW[1] + ArW[2] * 2 + A + 1", "EndProc",
            "Proc Add2(A As Word, B As Word), Word", "  Result = A + B", "EndProc",
            "Proc Dbl(A As Word), Word", "  Result = ArB[2] + ArB[2] - ArB[2] + A - 9", "EndProc",
            "Proc BigD(A As Word), Dword", "  Result = ArD[1] + ArD[2] * 2 + A + 1", "EndProc",
            "Proc Fl(A As Word), Float", "  Result = A * 1.5 + ArB[1] + ArB[2] - 1.0", "EndProc",
            "S1 = \"abc\" : ArB[1] = 10 : ArB[2] = 20 : ArW[1] = 100 : ArW[2] = 200",
            "ArD[1] = 100000 : ArD[2] = 5",
            "VPending = ArB[1] + Two(1)",
            "VAfter = Two(1) + ArB[1]",
            "VProduct = ArB[1] * 3 + Two(1)",
            "VRunning = ArB[1] + ArB[2] + 5 + Big(1)",
            "If ArB[1] + 0 = Two(7) Then VEqual = 1",
            "If ArB[1] < Two(8) Then VLess = 1",
            "Select ArB[1] + Two(1)", "  Case 14", "    VSelector = 1", "  Case Else", "    VSelector = 2", "EndSelect",
            "Select ArB[2]", "  Case Two(0)", "    VCase = 1", "  Case Two(17)", "    VCase = 2", "  Case Else",
            "    VCase = 3", "EndSelect",
            "K = 0", "For I = ArB[1] To ArB[1] + Two(0)", "  Inc K", "Next", "VForCount = K",
            "K = 1", "VIndex = ArW[K * 2 + Big(0) - 502]",
            "VArgument = Add2(ArB[1] + Two(1), 3)",
            "VNested = Two(ArB[1] + Two(1))",
            "VBigFirst = Big(ArB[1]) + ArB[2]",
            "VElements = ArW[1] + ArW[2] * Dbl(ArB[1]) + ArW[1] - ArW[1] + 830",
            "K = 1", "ArW[K + 1] = ArB[1] + Two(1)", "VStored = ArW[2]",
            "Dv = ArD[1] + ArD[2] + 1 + BigD(1)", "VDword = Dv - 200000",
            "Fv = ArB[1] + ArB[2] * 2.0 + Fl(2)", "VFloat = Fv",
        }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Held_Cases(r, cases);
}

// A procedure call where it meets another part of the statement: an element
// among its arguments beside the element that the statement stores into; a
// Float or Dword argument of a procedure or an integer function inside an
// integer expression; a call with two arguments, or with an element
// argument, as an array's index; a call that further terms follow in an If,
// While, Until, Select or Case; a line that the marking of its many calls
// lengthens; a For limit given by a call while other calls of the procedure
// run in the loop.
TEST_P(HeldValueRun, CallsBesideElementsConditionsAndLoops)
{
    const std::vector<THeldCase> cases = {
        {"EFirst", 14},       // ArW4[1] = Prc0(Gd, ArW[3])
        {"EUntouched", 0},    // ... and ArW4[3] is left alone
        {"EPast", 12},        // ArW4[3] = Prc0(Gd, ArW[4]): index 4 is the argument's
        {"EVariable", 15},    // ArW4[Gb + 2] = Prc0(Gd, ArW[3]) + 1
        {"EByteSum", 9},      // ArB[Gw] = Prc2(Gw, Gbb - Gdd) + Gdd
        {"EFloatKept", 15},   // the Float declared after ArB
        {"EDword", 14},       // ArD[1] = Prc0(Gd, ArW[3])
        {"EFloat", 12},       // ArF[2] = Prc0(Gd, ArW[4])
        {"EBuiltin", 9},      // ArW4[0] = Abs(ArW[3])
        {"FDivide", 40002},   // Ph(Ff, 1) / 3 * 3, as Ph(1, 1) / 3 * 3
        {"FAnd", 40000},      // Ph(Ff, 1) & -Vw
        {"FAndAfter", 40000}, // -Vw & Ph(Ff, 1)
        {"FDword", 7236},     // Ph(Gd, 1) * 2 / 2 in words, as Ph(1, 1) * 2 / 2
        {"FBuiltin", 198},    // ISqr(Fq) / 3 * 3 with Fq = 40004.0, as ISqr(40004) / 3 * 3
        {"FBuiltinAnd", 192}, // ISqr(Fq) & -Vw
        {"IRead", 9},         // ArW[Pix(1, 2)]
        {"ISum", 10},         // 1 + ArW[Pix(1, 2)]
        {"ICondition", 1},    // If ArW[Pix(1, 2)] = 9
        {"IElement", 7},      // ArW[Pq(Au[1])]
        {"IByte", 9},         // ArB[Pix(1, 1)] + 0
        {"ISame", 11},        // Pix(Gw, ArW[Pix(2, 1)]): Pix_Xa kept around the inner call
        {"CIf", 2},           // If Fw(Vw) + 1 <> 11 ... Else
        {"CRight", 1},        // If 11 = Fw(Vw) + 1
        {"CTwo", 1},          // If Fw(Vw) + Fw(1) = 12
        {"CBoth", 1},         // If Fw(Vw) + 1 = Fw(Vw - 1) + 3: both sides call
        {"CWhile", 2},        // While Fw(Kc) + 1 < 5
        {"CUntil", 8},        // Until Fw(Kc) + 1 > 15
        {"CSelect", 1},       // Select Fw(Kc) + 1
        {"CCase", 2},         // Case Fw(Kc) - 8
        {"CSignIf", 1},       // If -Fw(Kc) + 20 = 4: the sign is the call's
        {"CSignSelect", 1},   // Select -Fw(Kc) + 20 against Case 4
        {"CSignCase", 1},     // Case -Kc + 20 against the selector 12
        {"LSum", 1830},       // Up(0) + Up(1) + ... + Up(59) on one line
        {"LNested", 84},      // Up(Up(... Up(0) ...)), 84 calls
        {"LOuter", 3},        // For Ii = 1 To Pq(3)
        {"LInner", 15},       // ... around For Jj = 1 To Pq(5)
        {"LBody", 3},         // For Fo = 1 To Pq(3) with Gw = Pq(10) in the body
    };
    std::string sum = "LSum = Up(0)";
    for (int i = 1; i < 60; ++i) sum += " + Up(" + std::to_string(i) + ")";
    const std::string nested = "LNested = " + [] {
        std::string calls;
        for (int i = 0; i < 84; ++i) calls += "Up(";
        return calls + "0" + std::string(84, ')');
    }();
    // Shorter than 999 characters as written, longer with a marker word
    // before each call.
    ASSERT_LT(sum.size(), 999u);
    ASSERT_GE(sum.size() + 60 * 8, 999u);
    const TBasicResult r = Run_Basic(Held_Program(
        cases,
        {
            "Dim ArW[6] As Word", "Dim ArW4[4] As Word", "Dim ArB[4] As Byte", "Dim Fa As Float",
            "Dim ArD[4] As Dword", "Dim ArF[4] As Float", "Dim Au[4] As Byte", "Dim Gd As Dword", "Dim Gb As Byte",
            "Dim Gw As Word", "Dim Gbb As Byte", "Dim Gdd As Dword", "Dim Ff As Float", "Dim Fq As Float", "Dim Vw As Word",
            "Dim Kc As Word", "Dim Ii As Word", "Dim Jj As Word", "Dim Fo As Byte",
            "Proc Prc0(Pa As Dword, Pb As Word), Word", "  Result = Pa + Pb", "EndProc",
            "Proc Prc2(Pa As Word, Pb As Word), Byte", "  Result = Pa + Pb", "EndProc",
            "Proc Ph(Xa As Float, Xb As Word), Word", "  Result = Xb + 40003", "EndProc",
            "Proc Pix(Xa As Word, Xb As Word), Word", "  Result = Xa + Xb", "EndProc",
            "Proc Fw(A0 As Word), Word", "  Result = A0 * 2", "EndProc",
            "Proc Up(A0 As Word), Word", "  Result = A0 + 1", "EndProc",
            "Proc Pq(Qa As Byte), Word", "  Result = Qa", "EndProc",
            "Gd = 5 : ArW[3] = 9 : ArW[4] = 7 : Fa = 1.5",
            "ArW4[1] = Prc0(Gd, ArW[3])", "EFirst = ArW4[1]", "EUntouched = ArW4[3]",
            "ArW4[3] = Prc0(Gd, ArW[4])", "EPast = ArW4[3]",
            "Gb = 0", "ArW4[Gb + 2] = Prc0(Gd, ArW[3]) + 1", "EVariable = ArW4[2]",
            "Gw = 2 : Gbb = 7 : Gdd = 3", "ArB[Gw] = Prc2(Gw, Gbb - Gdd) + Gdd", "EByteSum = ArB[2]",
            "EFloatKept = Fa * 10",
            "ArD[1] = Prc0(Gd, ArW[3])", "EDword = ArD[1]",
            "ArF[2] = Prc0(Gd, ArW[4])", "EFloat = ArF[2]",
            "ArW4[0] = Abs(ArW[3])", "EBuiltin = ArW4[0]",
            "Ff = 1.5 : Vw = 5",
            "FDivide = Ph(Ff, 1) / 3 * 3",
            "FAnd = Ph(Ff, 1) & -Vw",
            "FAndAfter = -Vw & Ph(Ff, 1)",
            "FDword = Ph(Gd, 1) * 2 / 2",
            "Fq = 40004.0", "FBuiltin = ISqr(Fq) / 3 * 3", "Vw = 9", "FBuiltinAnd = ISqr(Fq) & -Vw", "Vw = 5",
            "IRead = ArW[Pix(1, 2)]",
            "ISum = 1 + ArW[Pix(1, 2)]",
            "If ArW[Pix(1, 2)] = 9 Then ICondition = 1",
            "Au[1] = 4", "IElement = ArW[Pq(Au[1])]",
            "IByte = ArB[Pix(1, 1)] + 0",
            "ISame = Pix(Gw, ArW[Pix(2, 1)])",
            "If Fw(Vw) + 1 <> 11 Then", "  CIf = 1", "Else", "  CIf = 2", "EndIf",
            "If 11 = Fw(Vw) + 1 Then CRight = 1",
            "If Fw(Vw) + Fw(1) = 12 Then CTwo = 1",
            "If Fw(Vw) + 1 = Fw(Vw - 1) + 3 Then CBoth = 1",
            "Kc = 0", "While Fw(Kc) + 1 < 5", "  Inc Kc", "Wend", "CWhile = Kc",
            "Repeat", "  Inc Kc", "Until Fw(Kc) + 1 > 15", "CUntil = Kc",
            "Select Fw(Kc) + 1", "  Case 17", "    CSelect = 1", "  Case Else", "    CSelect = 2", "EndSelect",
            "Select Kc", "  Case Fw(Kc) - 9", "    CCase = 1", "  Case Fw(Kc) - 8", "    CCase = 2", "EndSelect",
            "If -Fw(Kc) + 20 = 4 Then CSignIf = 1",
            "Select -Fw(Kc) + 20", "  Case 4", "    CSignSelect = 1", "  Case Else", "    CSignSelect = 2", "EndSelect",
            "Select 12", "  Case -Kc + 20", "    CSignCase = 1", "  Case Else", "    CSignCase = 2", "EndSelect",
            sum, nested,
            "For Ii = 1 To Pq(3)", "  Inc LOuter", "  For Jj = 1 To Pq(5)", "    Inc LInner", "  Next", "Next",
            "For Fo = 1 To Pq(3)", "  Inc LBody", "  Gw = Pq(10)", "Next",
        }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Held_Cases(r, cases);
}

// The limit of a For loop across a Gosub, a Call, an On Gosub and a
// procedure whose code runs For loops of its own at the same depth; loops
// nested in the caller and in the subroutine; a call in the loop's own
// head. A subroutine without loops leaves the loop's code as it was.
TEST_P(HeldValueRun, LoopLimitsAcrossCalls)
{
    const std::vector<THeldCase> cases = {
        {"CGosub", 2},      // For I = 1 To Lim + 1 with Gosub Sub1 (For M = 1 To Lim + 4)
        {"CNested", 6},     // two loops held, Sub2 runs two nested loops
        {"CProc", 3},       // a procedure with a For, called from the loop
        {"CCall", 4},       // Call Sub1 in a descending loop of computed start and step
        {"COnGosub", 3},    // On Sel Gosub Sub1, Sub2
        {"CInHead", 3},     // For I = 1 To Lim + Twice(1): the call in the head
        {"CHeadLoop", 4},   // ... whose own loop ran Lim + 3 times
        {"CProcLoop", 6},   // a procedure's own loop around a Gosub of its local subroutine
        {"CPlain", 3},      // a Gosub of a subroutine without loops
    };
    const TBasicResult r = Run_Basic(Held_Program(
        cases,
        {
            "Dim Lim As Word", "Dim I As Word", "Dim J As Word", "Dim M As Word", "Dim N As Word", "Dim Sel As Byte",
            "Proc Spin(A As Word)", "  Dim P As Word", "  For P = 1 To A + 5 : Next", "EndProc",
            "Proc Twice(A As Word), Word", "  Dim P As Word", "  For P = 1 To A + 3 : Inc CHeadLoop : Next",
            "  Result = A * 2", "EndProc",
            "Proc Walk(A As Word)", "  Dim P As Word", "  For P = 1 To A + 2", "    Gosub Inner", "  Next",
            "  Return", "Inner:", "  For M = 1 To A + 9 : Next", "  Inc CProcLoop", "  Return", "EndProc",
            "Lim = 1",
            "For I = 1 To Lim + 1", "  Inc CGosub", "  GoSub Sub1", "Next",
            "For I = 1 To Lim + 2", "  For J = 1 To Lim + 1", "    Inc CNested", "    GoSub Sub2", "  Next", "Next",
            "For I = 1 To Lim + 2", "  Inc CProc", "  Spin(I)", "Next",
            "For I = Lim + 3 To 1 Step -Lim", "  Inc CCall", "  Call Sub1", "Next",
            "For I = 1 To Lim + 2", "  Inc COnGosub", "  Sel = 1", "  On Sel GoSub Sub1, Sub2", "Next",
            "For I = 1 To Lim + Twice(1)", "  Inc CInHead", "Next",
            "Walk(1)", "Walk(1)",
            "For I = 1 To Lim + 2", "  Inc CPlain", "  GoSub Sub3", "Next",
            "End",
            "Sub1:", "  For M = 1 To Lim + 4 : Next", "  Return",
            "Sub2:", "  For M = 1 To Lim + 6", "    For N = 1 To Lim + 7 : Next", "  Next", "  Return",
            "Sub3:", "  Inc Lim", "  Dec Lim", "  Return",
        }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Held_Cases(r, cases);
    EXPECT_TRUE(Pushes_Temporary(r));

    // Nothing that the called code could overwrite: nothing is saved.
    const TBasicResult plain = Run_Basic({
        "Dim Lim As Word", "Dim I As Word", "Dim Cnt As Word", "Dim S1 As String * 8", "Dim ArB[4] As Byte",
        "Proc One(A As Word), Word", "  Result = A + 1", "EndProc",
        "Lim = 2", "For I = 1 To Lim + 1", "  Inc Cnt", "  GoSub Sub3", "  Cnt = Cnt + ArB[1] + One(0)", "Next",
        "End", "Sub3:", "  Inc Lim", "  Dec Lim", "  Return",
    });
    ASSERT_TRUE(plain.Ran()) << plain.Report();
    EXPECT_EQ(plain.Word("Cnt"), 6);
    EXPECT_FALSE(Pushes_Temporary(plain)) << plain.Program;
}

// LookDown and LookDownL that find nothing, compared: 65535, never what the
// temporary held before; a position above 255 is compared whole. Assigned,
// a search that finds nothing leaves the variable as it was.
TEST_P(HeldValueRun, LookDownThatFindsNothingInAComparison)
{
    const std::vector<THeldCase> cases = {
        {"KFound", 1},      // "E" at 2
        {"KMissed", 0},     // "Q" = 2: the 2 of the search before is gone
        {"KMissValue", 1},  // "Q" = 65535
        {"KFirst", 1},      // "R" at 0
        {"KMissZero", 0},   // "Q" = 0 after a search that found 0
        {"KLongFound", 1},  // LookDownL 300 at 2
        {"KLongMissed", 0},
        {"KLongValue", 1},
        {"KSelect", 2},     // Select LookDown: Case 65535
        {"KFar", 1},        // position 260 of a long table
        {"KKept", 7},       // an assignment that finds nothing
    };
    const std::string longTable = std::string(260, 'a') + "b";
    const TBasicResult r = Run_Basic(Held_Program(
        cases,
        {
            "Dim Cmd As Byte", "Dim Wv As Word",
            "Cmd = \"E\"", "If LookDown Cmd, [\"RWEX\"] = 2 Then KFound = 1",
            "Cmd = \"Q\"", "If LookDown Cmd, [\"RWEX\"] = 2 Then KMissed = 1",
            "If LookDown Cmd, [\"RWEX\"] = 65535 Then KMissValue = 1",
            "Cmd = \"R\"", "If LookDown Cmd, [\"RWEX\"] = 0 Then KFirst = 1",
            "Cmd = \"Q\"", "If LookDown Cmd, [\"RWEX\"] = 0 Then KMissZero = 1",
            "Wv = 300", "If LookDownL Wv, [100, 200, 300] = 2 Then KLongFound = 1",
            "Wv = 5", "If LookDownL Wv, [100, 200, 300] = 2 Then KLongMissed = 1",
            "If LookDownL Wv, [100, 200, 300] = 65535 Then KLongValue = 1",
            "Select LookDown Cmd, [\"RWEX\"]", "  Case 3", "    KSelect = 1", "  Case 65535", "    KSelect = 2",
            "EndSelect",
            "Cmd = \"b\"", "If LookDown Cmd, [\"" + longTable + "\"] = 260 Then KFar = 1",
            "KKept = 7", "Cmd = \"Q\"", "KKept = LookDown Cmd, [\"RWEX\"]",
        }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Held_Cases(r, cases);
}

// Str$ and the counts of Left$, Right$ and Mid$ computed while W12 points
// into the string being built: Len, an element's index, a procedure whose
// body builds a string of its own. The String declared after each result
// keeps its text.
TEST_P(HeldValueRun, StringPointerAcrossItsOperands)
{
    struct TTextCase {
        const char* Name;
        const char* Line;
        const char* Expected;
    };
    const std::vector<TTextCase> cases = {
        {"Ta", "Ta = \"n=\" + Str$(Bin8 Len(Tx)) + Tx", "n=00000011abc"},
        {"Tb", "Tb = Str$(Dec Len(Tx))", "3"},
        {"Tc", "Tc = \"a\" + Str$(Dec Len(Tx) + 1) + \"z\"", "a4z"},
        {"Td", "Td = \"a\" + Str$(Dec ArB[I + 1]) + \"z\"", "a12z"},
        {"Te", "Te = \"a\" + Str$(Dec Qb(1)) + \"z\"", "a3z"},
        {"Tf", "Tf = \"a\" + Mid$(Tx, Len(Tx), 1) + \"z\"", "acz"},
        {"Tg", "Tg = \"a\" + Left$(Tx, Len(Tx) - 1) + \"z\"", "aabz"},
        {"Th", "Th = \"a\" + Right$(Tx, Qb(0)) + \"z\"", "abcz"},
        {"Ti", "Ti = \"a\" + Str$(IHex Val(Nm, Dec)) + \"z\"", "a$2Az"},
        {"Tj", "Tj = \"a\" + Str$(Dec I) + \"z\"", "a1z"},
    };
    std::vector<std::string> lines = {
        "Dim Tx As String * 8", "Dim Nm As String * 8", "Dim ArB[6] As Byte", "Dim Ac[8] As Byte", "Dim An[8] As Byte",
        "Dim I As Byte",
    };
    for (const TTextCase& c : cases) {
        lines.push_back(std::string("Dim ") + c.Name + " As String * 16");
        lines.push_back(std::string("Dim ") + c.Name + "After As String * 4");
    }
    lines.insert(lines.end(), {
                                  "Proc Qb(A As Byte), Byte", "  Dim Tmp As String * 8", "  Tmp = \"qq\"",
                                  "  Result = Len(Tmp) + A", "EndProc",
                                  "Tx = \"abc\" : Nm = \"42\" : I = 1",
                                  "ArB[0] = 10 : ArB[1] = 11 : ArB[2] = 12 : ArB[3] = 13",
                              });
    for (const TTextCase& c : cases) lines.push_back(std::string(c.Name) + "After = \"ok\"");
    for (const TTextCase& c : cases) lines.push_back(c.Line);
    lines.push_back("Str Ac = Str$(Dec Len(Tx))");
    lines.push_back("StrN An = Str$(Dec Len(Tx) + 2)");
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TTextCase& c : cases) {
        EXPECT_EQ(r.Text(c.Name), c.Expected) << c.Line;
        EXPECT_EQ(r.Text(std::string(c.Name) + "After"), "ok") << c.Line;
    }
    EXPECT_EQ(r.Element("Ac", 0, 1), uint32_t{'3'});
    EXPECT_EQ(r.Text("An"), "5");
    // Where the operand leaves W12 alone (a plain variable: Tj), nothing
    // keeps it; Tc's Len does.
    const auto keepsPointer = [&](const std::string& statement) {
        bool inside = false;
        for (const std::string& line : r.AsmLower) {
            if (line.find("mkr$") != std::string::npos) inside = line.find(statement) != std::string::npos;
            if (inside && line.find("push.w w12") != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_FALSE(keepsPointer("tj = "));
    EXPECT_TRUE(keepsPointer("tc = "));
}

}  // namespace
