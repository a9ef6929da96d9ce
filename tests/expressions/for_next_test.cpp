// For-Next loops: the lines of the loop's shape, programs run in the
// simulator against counts and values computed on the host, and the errors
// of the head and of a missing Next.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "compiler/commands/declare_settings.h"
#include "compiler/expressions/generator_registry.h"
#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class ForLoops : public BasicRun {
protected:
    static std::vector<std::string> For_Program(std::vector<std::string> statements)
    {
        std::vector<std::string> lines = {
            "Dim B As Byte", "Dim C As Byte", "Dim W As Word", "Dim N As Word", "Dim K As Word", "Dim Cnt As Word",
            "Dim Sum As Dword", "Dim D As Dword", "Dim F As Float", "Dim Bit1 As Bit", "Dim Txt As String * 4",
            "Dim WA[3] As Word",
        };
        lines.insert(lines.end(), statements.begin(), statements.end());
        return lines;
    }
    TLineList For_Lines(std::vector<std::string> statements) { return Compile_Basic(For_Program(std::move(statements))); }
    TBasicResult For_Run(std::vector<std::string> statements, uint64_t maxSteps = 1'000'000)
    {
        return Run_Basic(For_Program(std::move(statements)), maxSteps);
    }
};

// ---- The shape --------------------------------------------------------------------

TEST_F(ForLoops, TheShapeOfAnUpwardAndADownwardByteLoop)
{
    const TLineList up = For_Lines({"Declare OPTIMISER_LEVEL = 0", "For B = 0 To 9", "C = C + 1", "Next"});
    EXPECT_TRUE(Lines_In_Order(up, {"    clr.b _b", "_lbl__2:", "    mov.b #9,w0", "    cp.b _b", "    bra gtu,_lbl__3",
                              "    inc.b _c", "_lbl__4:", "    inc.b _b", "    bra nc,_lbl__2", "_lbl__3:"}))
        << Lines_Text(up);
    const TLineList down = For_Lines({"Declare OPTIMISER_LEVEL = 0", "For B = 10 To 0 Step -1", "C = C + 1", "Next"});
    EXPECT_TRUE(Lines_In_Order(down, {"_lbl__2:", "    inc.b _c", "_lbl__4:", "    dec.b _b", "    bra c,_lbl__2", "_lbl__3:"}))
        << Lines_Text(down);
    // Nothing can be below 0: no limit test stands between the top and the body.
    const auto top = std::find(down.begin(), down.end(), "_lbl__2:");
    ASSERT_NE(top, down.end());
    EXPECT_EQ(*(top + 1), "    inc.b _c") << Lines_Text(down);
}

TEST_F(ForLoops, AWordStepAboveTheWordRangeWritesNoBackJump)
{
    const TLineList lines = For_Lines({"Declare OPTIMISER_LEVEL = 0", "For W = 0 To 9 Step 70000", "C = C + 1", "Next"});
    const auto next = std::find(lines.begin(), lines.end(), "_lbl__4:");
    const auto exit = std::find(lines.begin(), lines.end(), "_lbl__3:");
    ASSERT_TRUE(next != lines.end() && exit != lines.end() && next < exit) << Lines_Text(lines);
    EXPECT_TRUE(std::none_of(next, exit, [](const std::string& l) { return l.find("_lbl__2") != std::string::npos; }))
        << Lines_Text(lines);
    EXPECT_GT(exit - next, 1) << "the addition is written";
    const TBasicResult r = For_Run({"For W = 0 To 9 Step 70000", "Cnt = Cnt + 1", "Next"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("CNT"), 1);
}

TEST_F(ForLoops, AComputedLimitGoesOnceIntoALoopTemporaryNestedLoopsTakeTheNext)
{
    const TLineList lines = For_Lines({"For W = 1 To N + 1", "For K = 1 To N * 2", "Cnt = Cnt + 1", "Next", "Next"});
    const auto top = std::find(lines.begin(), lines.end(), "_lbl__2:");
    ASSERT_NE(top, lines.end()) << Lines_Text(lines);
    const auto uses = [&](auto from, auto to, const std::string& name) {
        return std::any_of(from, to, [&](const std::string& l) { return l.find(name) != std::string::npos; });
    };
    EXPECT_TRUE(uses(lines.begin(), top, "krl_var0")) << Lines_Text(lines);
    EXPECT_TRUE(uses(top, lines.end(), "krl_var1")) << Lines_Text(lines);
    // The limit of the inner loop is computed at each entry to it, the outer
    // limit once; the body sees both loops' counts.
    const TBasicResult r = For_Run({"N = 3", "For W = 1 To N + 1", "For K = 1 To W", "Cnt = Cnt + 1", "Next", "N = 0", "Next"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("CNT"), 1 + 2 + 3 + 4);
    EXPECT_EQ(r.Word("W"), 5);
}

TEST_F(ForLoops, ListingCommentsAndTheUpperPartTest)
{
    Load(Merged_Program({"Device 24FJ64GA002", "Dim B As Byte", "Dim W As Word", "Dim D As Dword",
                         "Declare OPTIMISER_LEVEL = 0", "For W = 0 To 9 Step D", "Next", "For B = 9 To 0 Step -W",
                         "Next"}));
    TPassRun run;
    run.Arrange = true;
    run.Walk = [] {
        DeclareSettings.SHOW_EXPRESSION_PARTS = 1;
        return Compile_Program_Lines();
    };
    ASSERT_EQ(Run_Passes(run), 4u) << Lines_Text(MessageLines);
    const TLineList lines = Code_Lines();
    // The step's upper word, or-ed in W0, skips the back-jump when it is not 0.
    EXPECT_TRUE(Lines_In_Order(lines, {"_lbl__4:", "; next_word_dword_ds _w,_d,_lbl__2", "    bra nz,_lbl__5",
                                       "    bra nc,_lbl__2", "_lbl__5:", "_lbl__3:"}))
        << Lines_Text(lines);
    EXPECT_TRUE(Lines_In_Order(lines, {"_lbl__8:", "; next_neg_byte_word_ds _b,_w,_lbl__6", "    bra nz,_lbl__9",
                                       "    bra c,_lbl__6", "_lbl__9:", "_lbl__7:"}))
        << Lines_Text(lines);
}

// ---- Counts and final values ----------------------------------------------------------

TEST_F(ForLoops, CountsAndFinalValues)
{
    struct TCase {
        std::string Head;
        int Count;
        uint32_t Sum;      // of the variable's values in the body
        uint32_t Final;
        const char* Var;
    };
    const TCase cases[] = {
        {"For B = 0 To 255", 256, 255 * 256 / 2, 0, "B"},
        {"For W = 10 To 0 Step -3", 4, 10 + 7 + 4 + 1, 65534, "W"},
        {"For B = 5 To 0 Step -1", 6, 15, 255, "B"},
        {"For B = 5 To 1", 0, 0, 5, "B"},
        {"For B = 1 To 5 Step -1", 0, 0, 1, "B"},
        {"For W = 65530 To 65535 Step 2", 3, 65530 + 65532 + 65534, 0, "W"},
        {"For D = 4294967290 To 4294967295", 6, 0xFFFFFFFAu * 6u + 15u, 0, "D"},
        {"For D = 4 To 0 Step -2", 3, 6, 0xFFFFFFFEu, "D"},
        {"For W = 1 To 2 + 3", 5, 15, 6, "W"},
        {"For W = -3 To 65535", 3, 65533 + 65534 + 65535, 0, "W"},
        {"For B = ~250 To 6", 2, 11, 7, "B"},
    };
    for (const TCase& c : cases) {
        const std::string var = c.Var;
        const TBasicResult r = For_Run({c.Head, "Cnt = Cnt + 1", "Sum = Sum + " + var, "Next"});
        ASSERT_TRUE(r.Ran()) << c.Head << "\n" << r.Report();
        EXPECT_EQ(r.Word("CNT"), c.Count) << c.Head;
        EXPECT_EQ(r.Dword("SUM"), c.Sum) << c.Head;
        const uint32_t final = var == "B" ? r.Byte("B") : var == "W" ? r.Word("W") : r.Dword("D");
        EXPECT_EQ(final, c.Final) << c.Head;
    }
}

TEST_F(ForLoops, BreakContinueAndTheLimitsReadAgainOrOnce)
{
    const TBasicResult r = For_Run({
        "For B = 1 To 10", "If B = 3 Then Continue", "If B = 6 Then Break", "Cnt = Cnt + 1", "Next", "C = B",
        // The limit variable is read at every test; changed in the body, it ends the loop.
        "N = 100", "For W = 1 To N", "If W = 4 Then N = 5", "K = K + 1", "Next",
        // A computed limit is not read again.
        "N = 3", "Sum = 0", "For D = 1 To N + 0", "N = 100", "Sum = Sum + 1", "Next",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("CNT"), 4);   // 1, 2, 4, 5
    EXPECT_EQ(r.Byte("C"), 6);
    EXPECT_EQ(r.Word("K"), 5);
    EXPECT_EQ(r.Dword("SUM"), 3u);
}

TEST_F(ForLoops, SingleLineLoopsAndStatementsAfterNext)
{
    const TBasicResult r = For_Run({"For B = 1 To 3 : Cnt = Cnt + 1 : Next : C = 7", "For W = 1 To 2",
                                    "K = K + 1", "Next W : N = 9"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("CNT"), 3);
    EXPECT_EQ(r.Byte("C"), 7);
    EXPECT_EQ(r.Word("K"), 2);
    EXPECT_EQ(r.Word("N"), 9);
}

TEST_F(ForLoops, StartValuesOfEveryForm)
{
    const TBasicResult r = For_Run({
        "N = 2", "For W = -N To 65535", "Cnt = Cnt + 1", "Next",   // starts at 65534
        "N = 4", "For K = N * 2 To 9", "Sum = Sum + K", "Next",    // 8 and 9
        // A word element as the start of a byte loop fills the byte only.
        "C = 77", "For B = WA[1] To 6", "D = D + B", "Next",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("CNT"), 2);
    EXPECT_EQ(r.Dword("SUM"), 17u);
    EXPECT_EQ(r.Dword("D"), 21u);
    EXPECT_EQ(r.Byte("C"), 77);
}

TEST_F(ForLoops, AWiderElementAsStartIsStoredAtTheLoopVariablesWidth)
{
    const TLineList lines = For_Lines({"For B = WA[N] To 6", "D = D + B", "Next"});
    const auto top = std::find(lines.begin(), lines.end(), "_lbl__2:");
    ASSERT_NE(top, lines.end()) << Lines_Text(lines);
    EXPECT_TRUE(std::find(lines.begin(), top, "    mov.b wreg,_b") != top) << Lines_Text(lines);
    const auto word_store = [](const std::string& l) {
        return l.find("mov.w") != std::string::npos && l.find("_b") != std::string::npos;
    };
    EXPECT_TRUE(std::none_of(lines.begin(), top, word_store))
        << Lines_Text(lines);
}

TEST_F(ForLoops, ASignBeforeTheLimitCounts)
{
    const TBasicResult r = For_Run({"N = 2", "For W = 65530 To -N", "Cnt = Cnt + 1", "Next",
                                    "For K = 65533 To -1", "Sum = Sum + 1", "Next"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    // Changed: -N is the number -2, below every Word, so the loop runs no
    // pass (it was read as the word 65534: 65530 .. 65534).
    EXPECT_EQ(r.Word("CNT"), 0);
    EXPECT_EQ(r.Dword("SUM"), 3u);        // 65533 .. 65535
}

// ---- The step members against a host model ---------------------------------------------

// The loop on the host: the body runs while the variable is within the
// limit; a step that carries the variable past the end of its range ends it.
struct THostLoop {
    uint32_t Count = 0;
    uint64_t Final = 0;
};

THostLoop Host_Loop(uint64_t start, uint64_t limit, uint64_t step, bool down, int bytes)
{
    const uint64_t max = bytes == 4 ? 0xFFFFFFFFull : (1ull << (8 * bytes)) - 1;
    THostLoop h;
    uint64_t v = start;
    while (down ? v >= limit : v <= limit) {
        ++h.Count;
        if (down ? step > v : v + step > max) {
            v = (down ? v - step : v + step) & max;
            break;
        }
        v = down ? v - step : v + step;
    }
    h.Final = v;
    return h;
}

TEST_F(ForLoops, EveryUnsignedStepMemberAgainstTheHost)
{
    struct TKind {
        const char* Type;
        int Bytes;
    };
    const TKind vars[] = {{"Byte", 1}, {"Word", 2}, {"Dword", 4}};
    const TKind steps[] = {{"Byte", 1}, {"Word", 2}, {"Dword", 4}, {"", 0}};   // "" a constant step
    const uint64_t values[] = {1, 3, 255, 256, 65535, 65536};
    for (const TKind& var : vars) {
        const uint64_t max = var.Bytes == 4 ? 0xFFFFFFFFull : (1ull << (8 * var.Bytes)) - 1;
        for (const TKind& st : steps) {
            // A step variable also with both variables above the near RAM,
            // read through their addresses.
            for (const int place : {0, 1, 2, 3}) {
                const bool down = place % 2 == 1, far = place >= 2;
                if (far && st.Bytes == 0) continue;
                std::vector<std::string> program = {"Dim V As " + std::string(var.Type) + (far ? " At $2400" : "")};
                if (st.Bytes != 0) program.push_back("Dim S As " + std::string(st.Type) + (far ? " At $2408" : ""));
                struct TExpect {
                    std::string Head;
                    THostLoop Host;
                };
                std::vector<TExpect> expected;
                for (const uint64_t step : values) {
                    if (st.Bytes != 0 && st.Bytes < 4 && step >= (1ull << (8 * st.Bytes))) continue;
                    // Ended by the wrap (the limit is the range's end), and by the limit test.
                    const uint64_t span = std::min<uint64_t>(max, 700);
                    const uint64_t ends[2][2] = {{down ? span : max - span, down ? 0 : max},
                                                 {down ? span : 5, down ? 5 : span}};
                    for (const auto& e : ends) {
                        const size_t n = expected.size();
                        const std::string stepText = st.Bytes != 0 ? "S" : std::to_string(step);
                        const std::string head = "For V = " + std::to_string(e[0]) + " To " + std::to_string(e[1]) +
                                                 " Step " + (down ? "-" : "") + stepText;
                        program.push_back("Dim Cnt" + std::to_string(n) + " As Word");
                        program.push_back("Dim Fin" + std::to_string(n) + " As Dword");
                        if (st.Bytes != 0) program.push_back("S = " + std::to_string(step));
                        program.push_back(head);
                        program.push_back("Cnt" + std::to_string(n) + " = Cnt" + std::to_string(n) + " + 1");
                        program.push_back("Next");
                        program.push_back("Fin" + std::to_string(n) + " = V");
                        expected.push_back({head + " (step " + std::to_string(step) + ")",
                                            Host_Loop(e[0], e[1], step, down, var.Bytes)});
                    }
                }
                // Declarations first.
                std::stable_partition(program.begin(), program.end(),
                                      [](const std::string& l) { return l.rfind("Dim ", 0) == 0; });
                const TBasicResult r = Run_Basic(program, 2'000'000);
                const std::string what = std::string(var.Type) + " variable, step " +
                                         (st.Bytes != 0 ? st.Type : "constant") + (down ? " down" : " up") + (far ? ", far" : "");
                ASSERT_TRUE(r.Ran()) << what << "\n" << r.Report();
                for (size_t n = 0; n < expected.size(); ++n) {
                    EXPECT_EQ(r.Word("CNT" + std::to_string(n)), expected[n].Host.Count) << what << ": " << expected[n].Head;
                    EXPECT_EQ(r.Dword("FIN" + std::to_string(n)), expected[n].Host.Final) << what << ": " << expected[n].Head;
                }
            }
        }
    }
}

// ---- Signed loop variables ----------------------------------------------------------------

// A limit test that writes nothing: the loop then ends by its step alone.
void No_Limit_Test(const std::string&, const std::string&, const std::string&) {}

TEST_F(ForLoops, SignedStepsEndWhereTheSignedRangeEnds)
{
    // The signed limit tests are not built yet: stand-ins that test nothing
    // leave the end of the loop to the step's overflow test.
    for (const char* name : {"SCMPGT__BT__NM__DS", "SCMPLT__BT__NM__DS", "SCMPGT__WD__NM__DS", "SCMPGT__DW__NM__DS"})
        Register_Generator(Generator_Member<&No_Limit_Test>(name));
    struct TCase {
        std::string Head;
        int Count;
        uint32_t Final;
        const char* Var;
    };
    const TCase cases[] = {
        {"For SX = 120 To 127", 8, 0x80, "SX"},
        {"For SX = -125 To -128 Step -1", 4, 127, "SX"},
        {"For SW = 32760 To 32767 Step 3", 3, 0x8001, "SW"},
        {"For SD = 2147483645 To 2147483647", 3, 0x80000000u, "SD"},
    };
    for (const TCase& c : cases) {
        const TBasicResult r =
            For_Run({"Dim SX As SByte", "Dim SW As SWord", "Dim SD As SDword", c.Head, "Cnt = Cnt + 1", "Next"}, 100'000);
        ASSERT_TRUE(r.Ran()) << c.Head << "\n" << r.Report();
        EXPECT_EQ(r.Word("CNT"), c.Count) << c.Head;
        const std::string var = c.Var;
        const uint32_t final = var == "SX" ? r.Byte(var) : var == "SW" ? r.Word(var) : r.Dword(var);
        EXPECT_EQ(final, c.Final) << c.Head;
    }
    Reset_Generator_Registry();
}

// Signed loop variables with the signed limit tests: counts across 0 and to
// the ends of the signed ranges, against the host.
TEST_F(ForLoops, SignedLoopsCountAcrossZeroAndToTheRangeEnds)
{
    struct TCase {
        std::string Head;
        int Count;
        uint32_t Final;
        const char* Var;
    };
    const TCase cases[] = {
        {"For SX = -5 To 5", 11, 6, "SX"},
        {"For SX = 5 To -5 Step -1", 11, 0xFA, "SX"},
        {"For SX = 120 To 127", 8, 0x80, "SX"},
        {"For SW = 10 To -10 Step -5", 5, 0xFFF1, "SW"},
        {"For SW = -32768 To -32766", 3, 0x8003, "SW"},
        {"For SD = -3 To 3 Step 2", 4, 5, "SD"},
        {"For SD = 3 To -3", 0, 3, "SD"},
    };
    for (const TCase& c : cases) {
        const TBasicResult r =
            For_Run({"Dim SX As SByte", "Dim SW As SWord", "Dim SD As SDword", c.Head, "Cnt = Cnt + 1", "Next"}, 100'000);
        ASSERT_TRUE(r.Ran()) << c.Head << "\n" << r.Report();
        EXPECT_EQ(r.Word("CNT"), c.Count) << c.Head;
        const std::string var = c.Var;
        const uint32_t final = var == "SX" ? r.Byte(var) : var == "SW" ? r.Word(var) : r.Dword(var);
        EXPECT_EQ(final, c.Final) << c.Head;
    }
}

// A limit that is computed (an expression, a macro, a variable with a sign)
// keeps its value beyond the loop variable's width; a signed limit, an
// element of a signed array included, makes the test signed beside an
// unsigned or floating-point loop variable; an element of an unsigned array
// keeps its value beside a signed one. The loops end by the test or by the
// variable's wrap, as the host counts them.
TEST_F(ForLoops, LimitsKeepTheirValueAndSign)
{
    struct TCase {
        std::string Set, Head;
        int Count;
    };
    const TCase cases[] = {
        {"MW = 300", "For VB = 250 To MW + 0", 6},
        {"MD = 70000", "For VW = 65530 To MD - 1", 6},
        {"MW = 300", "For VSW = 32760 To MW * 200", 8},
        {"MW = 0", "For VW = 0 To MW - 1", 0},
        {"MB = 3", "For VB = 0 To MB - 1", 3},
        {"MSW = -300", "For VB = 0 To -MSW", 256},
        {"", "For VB = 250 To Twice 150", 6},
        {"AW[1] = 40000", "For VSW = 32760 To AW[1]", 8},
        {"MSW = -3", "For VW = 2 To MSW", 0},
        {"MSW = 3", "For VW = 2 To MSW", 2},
        {"ASB[1] = -3", "For VDB = 2.5 To ASB[1]", 0},
        {"ASB[1] = -3", "For VF = 2.5 To ASB[1]", 0},
        {"ASB[1] = -3", "For VB = 0 To ASB[1]", 0},
        {"ASB[1] = 4", "For VB = 0 To ASB[1]", 5},
    };
    std::vector<std::string> program = {
        "Dim VB As Byte", "Dim VW As Word", "Dim VSW As SWord", "Dim VF As Float", "Dim VDB As Double",
        "Dim MB As Byte", "Dim MW As Word", "Dim MD As Dword", "Dim MSW As SWord", "Dim AW[3] As Word",
        "Dim ASB[3] As SByte", "Dim Counts[" + std::to_string(std::size(cases)) + "] As Word", "Goto Start",
        "Twice Macro pVal \\ Word", "  @ mov.w #\\pVal,w0", "  @ add.w w0,w0,w0", "  @ mov.w w0,Return_Var", "Endm",
        "Start:"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string count = "Counts[" + std::to_string(i) + "]";
        program.insert(program.end(), {cases[i].Set, cases[i].Head, count + " = " + count + " + 1",
                                       "If " + count + " >= 400 Then Break", "Next"});
    }
    const TBasicResult r = For_Run(program, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(r.Element("Counts", static_cast<int>(i), 2), static_cast<uint32_t>(cases[i].Count))
            << cases[i].Head << " after " << cases[i].Set;
}

// A signed loop variable with a step that reaches beyond its signed range
// (a constant, or an unsigned variable as wide as the loop variable): the
// loop ends when the variable passes the end of its range, as far as the
// whole step carries it, and keeps the wrapped value; steps within the range
// still count across the ends. All loops in one program.
TEST_F(ForLoops, SignedLoopsWithStepsBeyondTheSignedRange)
{
    struct TCase {
        std::string Head;
        int Count;
        int64_t Final;
        char Var;   // 'B' SX, 'W' SW, 'D' SD
    };
    const std::vector<TCase> cases = {
        {"For SX = -125 To -88 Step 255", 1, -126, 'B'},
        {"For SX = -128 To 127 Step 200", 2, 16, 'B'},
        {"For SX = 88 To 127 Step 256", 1, 88, 'B'},
        {"For SX = 100 To 127 Step KB", 1, 44, 'B'},
        {"For SX = -100 To -128 Step -KB", 1, -44, 'B'},
        {"For SX = -128 To 127 Step KC", 2, 16, 'B'},
        {"For SW = 0 To 30000 Step 40000", 1, -25536, 'W'},
        {"For SW = 10 To -10 Step -KW", 1, 25546, 'W'},
        {"For SW = -10 To 10 Step 65536", 1, -10, 'W'},
        {"For SW = -32768 To 32767 Step KW", 2, -18304, 'W'},
        {"For SD = 2147483000 To 2147483647 Step 3000000000", 1, 852515704, 'D'},
        {"For SD = -5 To 5 Step KD", 1, static_cast<int32_t>(3000000000u - 5u), 'D'},
        {"For SX = 120 To 127 Step 3", 3, -127, 'B'},
        {"For SW = -32760 To -32768 Step -3", 3, 32767, 'W'},
    };
    std::vector<std::string> program = {"Dim SX As SByte", "Dim SW As SWord", "Dim SD As SDword", "Dim KB As Byte",
                                        "Dim KC As Byte", "Dim KD As Dword", "KB = 200", "KC = 200", "KW = 40000",
                                        "KD = 3000000000"};
    program.insert(program.begin(), "Dim KW As Word");
    for (size_t k = 0; k < cases.size(); ++k) {
        const std::string n = std::to_string(k);
        const std::string var = cases[k].Var == 'B' ? "SX" : cases[k].Var == 'W' ? "SW" : "SD";
        program.insert(program.begin(), {"Dim QC" + n + " As Word", "Dim QV" + n + " As SDword"});
        program.push_back(cases[k].Head);
        program.push_back("QC" + n + " = QC" + n + " + 1");
        program.push_back("If QC" + n + " >= 9 Then Break");
        program.push_back("Next");
        program.push_back("QV" + n + " = " + var);
    }
    const TBasicResult r = Run_Basic(program, 2'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < cases.size(); ++k) {
        const std::string n = std::to_string(k);
        EXPECT_EQ(r.Word("QC" + n), cases[k].Count) << cases[k].Head;
        EXPECT_EQ(static_cast<int32_t>(r.Dword("QV" + n)), cases[k].Final) << cases[k].Head;
    }
}

// ---- Errors ----------------------------------------------------------------------------

TEST_F(ForLoops, ErrorsOfTheHead)
{
    struct TCase {
        std::string Head;
        std::string Message;
    };
    const TCase cases[] = {
        {"For B = 0 9", "To directive missing"},
        {"For B 0 To 9", "Equals character '=' missing"},
        {"For B = 0 To 9 Step N + 1", "Expressions not supported as Step value"},
        {"For B = 0 To 9 Step Bit1", "Bit type variables are not valid for Step"},
        {"For Bit1 = 0 To 1", "Byte, Word, Dword, Float or Double type variable Required. Use a Repeat-Until loop instead"},
        {"For WA = 0 To 1",
         "Cannot use an array as first variable in a For-Next statement. Use a Repeat-Until loop instead"},
        {"For B + 1 = 0 To 1",
         "Single Byte, Word, Dword, Float or Double type variable Required. Use a Repeat-Until loop instead"},
        {"For B = Bit1 To 1", "Bit type variables are not valid in For-Next. Use a Repeat-Until loop instead"},
        {"For B = 0 To Txt", "TXT is an unsupported variable type/value at this position"},
        {"For B = 0 To \"ab\"", "A Quoted character string is not supported at this position"},
        // A limit or step of a kind without a test or a step member would loop for ever.
        {"For B = 0 To Bit1", "BIT1 is an unsupported variable type/value at this position"},
        {"For B = 0 To 9 Step Txt", "TXT is an unsupported variable type/value at this position"},
        // A floating-point constant takes no complement, as start value as
        // well as limit.
        {"For F = ~2.5 To 9", "Cannot complement a float"},
        {"For W = ~2.5 To 9", "Cannot complement a float"},
        {"For W = 0 To ~2.5", "Cannot complement a float"},
        {"For Print = 0 To 1",
         "'PRINT' is a Protected Keyword used by the compiler or assembler, and cannot be used at this position"},
    };
    for (const TCase& c : cases) {
        const TBasicResult r = For_Run({c.Head, "C = 1", "Next"});
        ASSERT_FALSE(r.Messages.empty()) << c.Head;
        EXPECT_EQ(r.Messages.front(), c.Message) << c.Head;
    }
}

TEST_F(ForLoops, TheNameAfterNextIsLookedUpButNotCompared)
{
    const TBasicResult other = For_Run({"For B = 1 To 3", "Cnt = Cnt + 1", "Next C"});
    ASSERT_TRUE(other.Ran()) << other.Report();
    EXPECT_EQ(other.Word("CNT"), 3);
    const TBasicResult unknown = For_Run({"For B = 1 To 3", "Cnt = Cnt + 1", "Next Q"});
    EXPECT_EQ(unknown.Messages, std::vector<std::string>{"Item ' Q ' not found"});
}

TEST_F(ForLoops, AForWithoutNextIsReportedAtItsLine)
{
    const TBasicResult r = For_Run({"C = 1", "For B = 0 To 9", "C = 2", "C = 3"});
    ASSERT_EQ(r.Messages, std::vector<std::string>{"] For without Next"});
    // The same line as an error of the For statement itself: a refused head
    // still opens its loop, whose missing Next is reported there as well.
    const TBasicResult head = For_Run({"C = 1", "For B = 0 9", "C = 2", "C = 3"});
    ASSERT_EQ(r.ReportLines.size(), 1u);
    ASSERT_EQ(head.Messages, (std::vector<std::string>{"To directive missing", "] For without Next"}));
    const auto line_of = [](const std::string& l) { return l.substr(0, l.find(']')); };
    EXPECT_EQ(line_of(r.ReportLines[0]), line_of(head.ReportLines[0]));
    EXPECT_EQ(line_of(head.ReportLines[1]), line_of(head.ReportLines[0]));
    // A closing word of an enclosing block before the Next: the block closes,
    // the For is reported.
    const TBasicResult inWhile = For_Run({"C = 1", "For B = 0 To 9", "While C < 3", "For K = 1 To 2", "C = C + 1",
                                          "Wend", "Next"});
    ASSERT_EQ(inWhile.ReportLines.size(), 1u) << Lines_Text(inWhile.ReportLines);
    EXPECT_NE(inWhile.ReportLines[0].find("] For without Next"), std::string::npos);
    const TBasicResult bare = For_Run({"C = 1", "For B = 0 To 9 : C = 2", "C = 3"});
    EXPECT_EQ(bare.Messages, std::vector<std::string>{"] For without Next"});
}

TEST_F(ForLoops, FloatStepsAndFloatLoopVariables)
{
    // A float step of a word loop is converted to a word in W1 first.
    const TLineList lines = For_Lines({"Declare OPTIMISER_LEVEL = 0", "For W = 0 To 9 Step F", "Cnt = Cnt + 1", "Next"});
    EXPECT_TRUE(Lines_In_Order(lines, {"_lbl__4:", "    call ___fixunssfsi", "    mov.w w0,w1", "    bra nc,_lbl__2"}))
        << Lines_Text(lines);
    // A float loop variable: the exit test through the float routines.
    const TBasicResult f = For_Run({"C = 0", "For F = 0 To 9", "C = C + 1", "Next"});
    ASSERT_TRUE(f.Ran()) << f.Report();
    EXPECT_EQ(f.Byte("C"), 10);
    const TBasicResult half = For_Run({"C = 0", "For F = 4 To 0 Step -0.5", "C = C + 1", "Next"});
    ASSERT_TRUE(half.Ran()) << half.Report();
    EXPECT_EQ(half.Byte("C"), 9);
    // A dword loop variable steps by its float step converted into a dword,
    // and ends on the borrow or carry past the end of its range.
    const TBasicResult down = For_Run({"C = 0", "F = 1.0", "For D = 3 To 0 Step -F", "C = C + 1", "Sum = Sum + D", "Next"});
    ASSERT_TRUE(down.Ran()) << down.Report();
    EXPECT_EQ(down.Byte("C"), 4);
    EXPECT_EQ(down.Dword("SUM"), 6u);
    EXPECT_EQ(down.Dword("D"), 0xFFFFFFFFu);
    const TBasicResult up =
        For_Run({"C = 0", "F = 2.0", "For D = 4294967290 To 4294967295 Step F", "C = C + 1", "Sum = Sum + D", "Next"});
    ASSERT_TRUE(up.Ran()) << up.Report();
    EXPECT_EQ(up.Byte("C"), 3);
    EXPECT_EQ(up.Dword("SUM"), 4294967290u * 3u + 6u);
    EXPECT_EQ(up.Dword("D"), 0u);
}

// A minus before a floating-point constant start value, limit or step takes
// effect once, in a float, a double or an integer loop variable, also
// before a named constant that is itself negative.
TEST_F(ForLoops, AMinusBeforeAFloatConstantCountsOnce)
{
    const struct {
        const char* Head;
        unsigned Count;
    } loops[] = {
        {"For Fv = -2.5 To 0.5 Step 1.0", 4},     // -2.5 -1.5 -0.5 0.5
        {"For Dv = -2.5 To 0.5 Step 1.0", 4},
        {"For Sw = -2.5 To 1", 4},                // -2 -1 0 1
        {"For Sd = -3.75 To 0", 4},               // -3 .. 0
        {"For B = -2.5 To 2", 3},                 // 0 1 2: a Byte takes 0 below 0, as from a Float
        {"For W = -2.5 To 1", 2},                 // 0 1
        {"For Fv = -LowEnd To 3.5", 3},           // 1.5 2.5 3.5
        {"For Dv = 0.5 To -2.5 Step -1.0", 4},    // 0.5 .. -2.5
        {"For Fv = 0.5 To -LowEnd", 2},           // 0.5 1.5
        {"For Dv = 0.5 To -LowEnd", 2},
        {"For Sw = 0 To -LowEnd", 2},             // 0 1
        // A negative named constant as step turns the loop round.
        {"For Fv = 3 To 0 Step LowEnd", 3},       // 3 1.5 0
        {"For Dv = 0 To 3 Step -LowEnd", 3},      // 0 1.5 3
    };
    std::vector<std::string> program = {"Dim Fv As Float", "Dim Dv As Double", "Dim Sw As SWord", "Dim Sd As SDword",
                                        "Dim B As Byte",   "Dim W As Word",    "Dim FS As Float", "Dim DS As Double",
                                        "Symbol LowEnd = -1.5"};
    for (size_t i = 0; i < std::size(loops); ++i) {
        const std::string count = "Cnt" + std::to_string(i);
        program.insert(program.begin(), "Dim " + count + " As Word");
        program.insert(program.end(), {loops[i].Head, count + " = " + count + " + 1", "Next"});
    }
    program.insert(program.end(), {"For Fv = -2.5 To 0.5", "FS = FS + Fv", "Next",
                                   "For Dv = -2.5 To 0.5", "DS = DS + Dv", "Next"});
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < std::size(loops); ++i)
        EXPECT_EQ(r.Word("Cnt" + std::to_string(i)), loops[i].Count) << loops[i].Head;
    EXPECT_EQ(std::bit_cast<float>(r.Dword("FS")), -4.0f);
    EXPECT_EQ(r.Machine->float64(r.Symbol("DS")), -4.0);
}

// A limit with a fraction ends an integer loop where the numbers say: at
// the last value within it (For Sw = -5 To -2.5 stops after -3, a
// descending loop to 2.5 after 3); counts against the host.
TEST_F(ForLoops, ALimitWithAFractionEndsAtTheLastValueWithinIt)
{
    struct TCase {
        const char* Head;
        const char* Var;
        int64_t Start, Step, Low, High;   // Low and High: the variable's range
        long double Limit;
    };
    const TCase cases[] = {
        {"For SW = -5 To -2.5", "SW", -5, 1, -32768, 32767, -2.5L},
        {"For SW = 5 To 2.5 Step -1", "SW", 5, -1, -32768, 32767, 2.5L},
        {"For SW = 5 To -2.5 Step -1", "SW", 5, -1, -32768, 32767, -2.5L},
        {"For SW = -5 To LimN", "SW", -5, 1, -32768, 32767, -2.5L},
        {"For SW = -5 To -2.0", "SW", -5, 1, -32768, 32767, -2.0L},
        {"For SX = -5 To -2.5 Step 2", "SX", -5, 2, -128, 127, -2.5L},
        {"For SX = 3 To -0.5 Step -1", "SX", 3, -1, -128, 127, -0.5L},
        {"For SD = 2 To -2.5 Step -1", "SD", 2, -1, INT32_MIN, INT32_MAX, -2.5L},
        {"For SD = -5 To -2.5", "SD", -5, 1, INT32_MIN, INT32_MAX, -2.5L},
        {"For B = 0 To 2.5", "B", 0, 1, 0, 255, 2.5L},
        {"For B = 5 To 0.5 Step -1", "B", 5, -1, 0, 255, 0.5L},
        {"For W = 5 To 2.5 Step -1", "W", 5, -1, 0, 65535, 2.5L},
        {"For W = 5 To LimP Step -1", "W", 5, -1, 0, 65535, 2.5L},
        {"For W = 3 To -0.5 Step -1", "W", 3, -1, 0, 65535, -0.5L},
        {"For W = 3 To -2.5 Step -1", "W", 3, -1, 0, 65535, -2.5L},
        {"For D = 5 To 2.5 Step -2", "D", 5, -2, 0, 4294967295, 2.5L},
        {"For D = 0 To 2.5", "D", 0, 1, 0, 4294967295, 2.5L},
    };
    for (const TCase& c : cases) {
        // The host's loop: the values within the limit, up to the end of the range.
        int count = 0;
        for (int64_t v = c.Start; v >= c.Low && v <= c.High; v += c.Step) {
            if (c.Step > 0 ? static_cast<long double>(v) > c.Limit : static_cast<long double>(v) < c.Limit) break;
            ++count;
        }
        const TBasicResult r = For_Run({"Dim SX As SByte", "Dim SW As SWord", "Dim SD As SDword", "Symbol LimN = -2.5",
                                        "Symbol LimP = 2.5", c.Head, "Cnt = Cnt + 1", "Next"},
                                       100'000);
        ASSERT_TRUE(r.Ran()) << c.Head << "\n" << r.Report();
        EXPECT_EQ(r.Word("CNT"), count) << c.Head;
    }
}

// A negative named constant as step turns the loop round, as a minus after
// Step does: Symbol M = -1 with For Sw = 3 To 0 Step M counts 3, 2, 1, 0.
// A positive one compiles as the number written after Step.
TEST_F(ForLoops, ANegativeNamedConstantStepCountsDown)
{
    struct TCase {
        const char* Head;
        const char* Var;
        int Count;
        uint32_t Final;
    };
    const TCase cases[] = {
        {"For SW = 3 To 0 Step M1", "SW", 4, 0xFFFF},
        {"For SW = 3 To -3 Step M2", "SW", 4, 0xFFFB},
        {"For SW = 3 To 0 Step -P2", "SW", 2, 0xFFFF},
        {"For SW = 0 To 3 Step -M1", "SW", 4, 4},
        {"For SW = 3 To 0 Step DM1", "SW", 4, 0xFFFF},
        {"For SW = 6 To 0 Step M3", "SW", 3, 0xFFFD},
        {"For SX = 1 To -5 Step M2", "SX", 4, 0xF9},
        {"For SD = 1 To -1 Step M1", "SD", 3, 0xFFFFFFFE},
        {"For B = 5 To 1 Step M2", "B", 3, 255},
        {"For W = 5 To 1 Step DM1", "W", 5, 0},
        {"For D = 3 To 0 Step M1", "D", 4, 0xFFFFFFFF},
        {"For SW = 0 To 3 Step M1", "SW", 0, 0},
    };
    for (const TCase& c : cases) {
        const TBasicResult r =
            For_Run({"Dim SX As SByte", "Dim SW As SWord", "Dim SD As SDword", "Symbol M1 = -1", "Symbol M2 = -2",
                     "Symbol P2 = 2", "Symbol M3 = 0 - 3", "Dim DM1 As -1", c.Head, "Cnt = Cnt + 1", "Next"},
                    100'000);
        ASSERT_TRUE(r.Ran()) << c.Head << "\n" << r.Report();
        EXPECT_EQ(r.Word("CNT"), c.Count) << c.Head;
        const std::string var = c.Var;
        const uint32_t final = var == "SX" || var == "B" ? r.Byte(var) : var == "SD" || var == "D" ? r.Dword(var) : r.Word(var);
        EXPECT_EQ(final, c.Final) << c.Head;
    }
    const TLineList named = For_Lines({"Symbol P3 = 3", "For W = 9 To 0 Step P3", "Cnt = Cnt + 1", "Next"});
    const TLineList written = For_Lines({"Symbol P3 = 3", "For W = 9 To 0 Step 3", "Cnt = Cnt + 1", "Next"});
    EXPECT_EQ(Lines_Text(named), Lines_Text(written));
}

}  // namespace
