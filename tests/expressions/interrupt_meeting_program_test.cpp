// Interrupts where they meet each other and the program's own controls: the
// Disable/Enable Interrupts pair, procedures that two handlers and main
// share, Shadow handlers beside main and beside each other, a priority 7
// handler inside main's DISI, and a Retfie that ends a handler. Whole
// programs on the three devices, at optimiser level 0 and the default,
// with interrupts requested before every instruction (REPEAT passes
// among them) and, where two handlers meet, the high one before every
// instruction of the low one.
#include <gtest/gtest.h>

#include "tests/expressions/interrupt_injection.h"

namespace {

using exprtest::BasicRun;
using exprtest::TBasicResult;
using exprtest::TInjectedValue;
using sim24::Type;

class InterruptMeeting : public BasicRun, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        BasicRun::SetUp();
        Device = GetParam();
    }
    // The program at the default optimiser level, then at level 0.
    std::vector<std::vector<std::string>> At_Both_Levels(const std::vector<std::string>& lines) const
    {
        std::vector<std::string> zero = lines;
        zero.insert(zero.begin(), "Declare OPTIMISER_LEVEL = 0");
        return {lines, zero};
    }
    // A machine with the program's vector table, run to its END.
    sim24::Machine Run_With_Vectors(const TBasicResult& r)
    {
        sim24::Machine m = exprtest::Handler_Machine(r, Device);
        m.run(20'000'000);
        EXPECT_EQ(m.result().reason, sim24::Stop::EndLoop) << Device << ": " << m.result().report();
        return m;
    }
};
INSTANTIATE_TEST_SUITE_P(Devices, InterruptMeeting,
                         ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"), exprtest::Family_Device_Name);

// Timer 1 adds $10001 to a Dword every PR1 + 1 cycles while main copies it
// 1000 times: between Disable and Enable Interrupts no copy is torn;
// without them copies are torn at some of the periods (where the timer's
// phase meets the copy's two moves).
TEST_P(InterruptMeeting, TheDisablePairHoldsTheTimerOffAValueCopy)
{
    const auto program = [](bool held, int period) {
        return std::vector<std::string>{
            "Declare XTAL = 8", "Dim Total As Dword", "Dim Copy As Dword", "Dim I As Word", "Dim Torn As Word",
            "Dim Hw As Word", "Dim Lw As Word",
            "GoTo Main",
            "Isr 11", "  Total = Total + $10001", "  IFS0.3 = 0", "EndIsr",
            "Main:", "PR1 = " + std::to_string(period), "T1CON = $8000", "IEC0.3 = 1",
            "For I = 1 To 1000",
            held ? "  Disable Interrupts" : "  Nop",
            "  Copy = Total",
            held ? "  Enable Interrupts" : "  Nop",
            "  Hw = Copy >> 16", "  Lw = Copy & $FFFF", "  If Hw <> Lw Then Inc Torn",
            "Next", "T1CON = 0"};
    };
    for (const bool held : {true, false}) {
        uint32_t torn = 0;
        for (const int period : {73, 101, 131, 149, 199}) {
            for (const std::vector<std::string>& lines : At_Both_Levels(program(held, period))) {
                const TBasicResult r = Compile_Saved(lines);
                ASSERT_TRUE(r.Messages.empty()) << r.Report();
                sim24::Machine m = Run_With_Vectors(r);
                EXPECT_GT(m.interrupts_taken(), 100u) << Device << ", PR1 = " << period;
                const uint16_t here = m.word(r.Symbol("Torn"));
                if (held) {
                    EXPECT_EQ(here, 0) << Device << ", PR1 = " << period << ", " << lines.front();
                }
                torn += here;
            }
        }
        if (!held) {
            EXPECT_GT(torn, 20u) << Device << ": the test would not see a torn copy";
        }
    }
}

// Nested pairs hold the interrupts off to the outermost Enable and give
// back the priority the code had: 0 in main, the handler's own inside a
// handler; an Enable without its Disable changes nothing, and the carry
// that a Rol reads goes through both. An interrupt requested before any
// instruction of main comes outside the pair only.
TEST_P(InterruptMeeting, TheDisablePairNestsAndGivesBackThePriority)
{
    for (const std::vector<std::string>& lines : At_Both_Levels({
             "Dim S0 As Word", "Dim S1 As Word", "Dim S2 As Word", "Dim S3 As Word", "Dim H1 As Word",
             "Dim H2 As Word", "Dim C1 As Byte = $80", "Dim C2 As Byte", "Dim Total As Dword",
             "Dim Copy As Dword", "Dim Torn As Word",
             "GoTo Main",
             "Isr 15", "  Disable Interrupts", "  H1 = SR & $E0", "  Enable Interrupts", "  H2 = SR & $E0",
             "  Total = Total + $10001", "EndIsr",
             "Main:",
             "Enable Interrupts", "S0 = SR & $E0",
             "Disable Interrupts", "Disable Interrupts", "S1 = SR & $E0", "Enable Interrupts", "S2 = SR & $E0",
             "Copy = Total",
             "Enable Interrupts", "S3 = SR & $E0",
             "If Copy >> 16 <> Copy & $FFFF Then Torn = 1",
             "Rol C1", "Disable Interrupts", "Enable Interrupts", "Rol C2",
         })) {
        const TBasicResult r = Run_Basic(lines);
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_EQ(r.Word("S0"), 0);
        EXPECT_EQ(r.Word("S1"), 0xE0);
        EXPECT_EQ(r.Word("S2"), 0xE0) << "an inner Enable gave the priority back";
        EXPECT_EQ(r.Word("S3"), 0);
        EXPECT_EQ(r.Byte("C2"), 1) << "the carry of the Rol before went through the pair";
        sim24::Machine m = Run_With_Vectors(r);
        ASSERT_TRUE(m.interrupt(15, 3));
        m.run();
        ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
        EXPECT_EQ(m.word(r.Symbol("H1")), 0xE0);
        EXPECT_EQ(m.word(r.Symbol("H2")), 3 << 5) << "the handler's own priority back";
        for (const int priority : {4, 7}) {
            int failures = 0;
            for (uint64_t k = 0; k < 400 && failures < 5; ++k) {
                if (!sim24::run_steps_from_reset(m, k)) break;
                m.interrupt(15, priority);
                m.run();
                if (m.result().reason != sim24::Stop::EndLoop || m.interrupts_taken() != 1 ||
                    m.word(r.Symbol("Torn")) != 0 || m.word(r.Symbol("S1")) != 0xE0) {
                    ADD_FAILURE() << Device << ", priority " << priority << ", interrupt before step " << k << ": "
                                  << m.result().report() << ", Torn " << m.word(r.Symbol("Torn"));
                    ++failures;
                }
            }
        }
    }
}

// Two handlers of different priorities and main call the same procedures:
// each caller gets its own result, whichever instruction of main the low
// handler comes before and whichever of the low handler's the high one.
TEST_P(InterruptMeeting, ProceduresThatTwoHandlersAndMainShare)
{
    for (const std::vector<std::string>& lines : At_Both_Levels({
             "Dim LoK As Word", "Dim HiK As Word", "Dim M As Word",
             "Proc Sq(Z As Word), Word", "  Result = Z * Z + Z / 3", "EndProc",
             "GoTo Main",
             "Isr 11", "  LoK = Sq(11)", "EndIsr",
             "Isr 15", "  HiK = Sq(21)", "EndIsr",
             "Main:", "M = Sq(5)",
         })) {
        const TBasicResult r = Run_Basic(lines);
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_EQ(r.Word("M"), 26);
        const uint64_t runs = exprtest::Inject_Nested(r, Device, {11, 1}, {15, 5}, 1, 1, {{"M", Type::Word}},
                                                      {{"LoK", Type::Word}}, {{"HiK", Type::Word}});
        EXPECT_GT(runs, 300u);
    }
    // Parameters, locals and results of every kind: Byte, Float, Dword,
    // Bit, String, and a procedure that calls another.
    for (const std::vector<std::string>& lines : At_Both_Levels({
             "Dim LoD As Dword", "Dim HiD As Dword", "Dim MD As Dword", "Dim LoS As String * 8",
             "Dim HiS As String * 8", "Dim MS As String * 8",
             "Proc Mix(B As Byte, F As Float, D As Dword, K As Bit), Dword",
             "  Dim S As String * 6", "  Dim L As Word",
             "  S = Str$(Dec B)", "  L = Len(S) * 1000",
             "  Result = D / B + L + F * 3.0", "  If K = 1 Then Result = Result + 7",
             "EndProc",
             "Proc Name(W As Word), String * 8", "  Result = \"n\" + Str$(Dec Mix(W, 1.0, W, 0))", "EndProc",
             "GoTo Main",
             "Isr 11", "  LoD = Mix(3, 1.5, 9000, 1)", "  LoS = Name(12)", "EndIsr",
             "Isr 15", "  HiD = Mix(250, 0.5, 1000000, 0)", "  HiS = Name(200)", "EndIsr",
             "Main:", "MD = Mix(7, 2.5, 70000, 1)", "MS = Name(7)",
         })) {
        const TBasicResult r = Run_Basic(lines, 5'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_EQ(r.Dword("MD"), 10000u + 1000 + 7 + 7);
        EXPECT_EQ(r.Text("MS"), "n1004");
        // A sample of the points: main and each handler run some 25,000
        // instructions here.
        exprtest::Inject_Nested(r, Device, {11, 1}, {15, 5}, 1303, 1601, {{"MD", Type::Dword}, {"MS", Type::String}},
                                {{"LoD", Type::Dword}, {"LoS", Type::String}},
                                {{"HiD", Type::Dword}, {"HiS", Type::String}});
    }
}

// A Shadow handler beside main: it keeps the temporaries main holds
// between the parts of its sum and RCOUNT under main's divide, wherever it
// comes (between the passes of the divide too).
TEST_P(InterruptMeeting, AShadowHandlerBesideMainsDivide)
{
    for (const std::vector<std::string>& lines : At_Both_Levels({
             "Dim A As Word = 5000", "Dim B As Word = 7", "Dim Q As Word", "Dim T As Word", "Dim U As Word",
             "GoTo Main",
             "Isr 11, Shadow", "  T = 1000", "  U = T / 7 * 3", "EndIsr",
             "Main:", "Q = A / B * 3 + A / 9",
         })) {
        const TBasicResult r = Run_Basic(lines);
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_EQ(r.Word("Q"), 2697);
        const int runs = exprtest::Inject_Before_Each_Instruction(r, Device, 11, {{"Q", Type::Word}}, {{"U", Type::Word}});
        EXPECT_GT(runs, 40);
    }
}

// Two Shadow handlers, the high one coming inside the low one: main's W0
// to W3 and each handler's values stay theirs.
TEST_P(InterruptMeeting, TwoShadowHandlersThatNest)
{
    for (const std::vector<std::string>& lines : At_Both_Levels({
             "Dim A As Word = 37", "Dim B As Word = 101", "Dim C As Word = 12", "Dim Q As Word", "Dim X As Word",
             "Dim Y As Word",
             "GoTo Main",
             "Isr 11, Shadow", "  X = A * 3 + B", "EndIsr",
             "Isr 15, Shadow", "  Y = C * 5 - B / 3", "EndIsr",
             "Main:", "Q = A * B + C - B * C",
         })) {
        const TBasicResult r = Run_Basic(lines);
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_EQ(r.Word("Q"), 2537);
        exprtest::Inject_Nested(r, Device, {11, 2}, {15, 6}, 1, 1, {{"Q", Type::Word}}, {{"X", Type::Word}},
                                {{"Y", Type::Word}});
    }
}

// Main's Disi holds a priority 4 interrupt off while it copies a Dword that
// the handler writes; a priority 7 handler coming inside that DISI leaves
// it running: the priority 4 one, requested with it, comes after the copy.
TEST_P(InterruptMeeting, APrioritySevenHandlerLeavesMainsDisi)
{
    for (const std::vector<std::string>& lines : At_Both_Levels({
             "Dim Total As Dword = $20002", "Dim Copy As Dword", "Dim Torn As Word", "Dim Seven As Word",
             "Dim I As Word",
             "GoTo Main",
             "Isr 11", "  Total = Total + $10001", "EndIsr",
             "Isr 15", "  Inc Seven", "EndIsr",
             "Main:", "Disi 40", "Copy = Total",
             "If Copy >> 16 <> Copy & $FFFF Then Torn = 1",
             "For I = 1 To 20", "Next",
         })) {
        const TBasicResult r = Run_Basic(lines);
        ASSERT_TRUE(r.Ran()) << r.Report();
        sim24::Machine m = Run_With_Vectors(r);
        const uint64_t length = m.result().steps;
        m.reset();
        uint64_t from = 0;
        for (const auto main = static_cast<uint32_t>(m.symbol("Main")); m.pc() != main; ++from) m.run(1);
        int failures = 0;
        for (uint64_t k = from; k < length && failures < 5; ++k) {
            sim24::run_steps_from_reset(m, k);
            m.interrupt(15, 7);
            m.interrupt(11, 4);
            m.run();
            if (m.result().reason != sim24::Stop::EndLoop || m.interrupts_taken() != 2 ||
                m.word(r.Symbol("Torn")) != 0) {
                ADD_FAILURE() << Device << ", both requested before step " << k << ": " << m.result().report()
                              << ", " << m.interrupts_taken() << " taken, Torn " << m.word(r.Symbol("Torn"));
                ++failures;
            }
        }
    }
}

// A Retfie that ends a handler writes what EndIsr writes (its restore, the
// return and the label the skip branch goes to); one inside a block of the
// handler is named at the EndIsr that then finds no handler open.
TEST_P(InterruptMeeting, ARetfieEndsAHandlerAsEndIsrDoes)
{
    for (const char* head : {"Isr 11", "Isr- 11", "Isr 11, Shadow"}) {
        const TBasicResult r = Run_Basic({"Dim X As Word", "Dim H As Word = 25", "Dim M As Word = 3", "GoTo Main",
                                          head, "  X = H * 7 / 3", "Retfie", "Main:", "M = M * 5 / 4"});
        ASSERT_TRUE(r.Ran()) << head << "\n" << r.Report();
        exprtest::Inject_Before_Each_Instruction(r, Device, 11, {{"M", Type::Word}}, {{"X", Type::Word}});
    }
    const TBasicResult wrong = Compile_Saved({"Dim X As Word", "Isr 11", "  X = 1", "  If X = 2 Then Retfie",
                                              "EndIsr", "X = 5"});
    ASSERT_EQ(wrong.Messages.size(), 1u) << wrong.Report();
    // Reported at the EndIsr, the line after the Retfie's.
    const int endIsr = std::stoi(exprtest::Report_Line_Number(wrong.ReportLines[0]));
    EXPECT_EQ(wrong.Messages[0], "No starting ISR directive found: the Retfie in line " + std::to_string(endIsr - 1) +
                                     " ended the interrupt handler; leave a handler early by a GoTo to a label "
                                     "before its EndIsr");
}

// The stack counts the deepest chain of calls: 41 procedures that call one
// another (the last with a Double power at its end) from main, and from a
// handler whose interrupt comes before any instruction of main, run to the
// END with the stack limit set; a declared stack too small for the chain
// is warned with its depth, and a call that can recur is warned at its
// line.
TEST_P(InterruptMeeting, TheStackHoldsTheDeepestChainOfCalls)
{
    // With `inArgument` each call stands in an argument of another
    // procedure's call, whose loaded parameter is kept on the stack around it.
    const auto chain = [](const std::string& bottom, bool inArgument = false) {
        std::vector<std::string> lines = {"Dim R As Word", "Dim D As Double = 1.5", "Dim H As Word",
                                          "Proc Plus(A As Word, B As Word), Word", "  Result = A + B", "EndProc"};
        for (int k = 1; k <= 41; ++k) {
            const std::string next = "P" + std::to_string(k + 1) + "(X + 1)";
            lines.push_back("Proc P" + std::to_string(k) + "(X As Word), Word");
            lines.push_back(k == 41 ? "  Result = X" + bottom
                            : inArgument ? "  Result = Plus(0, " + next + ")"
                                         : "  Result = " + next);
            lines.push_back("EndProc");
        }
        return lines;
    };
    {
        std::vector<std::string> inArguments = chain("", true);
        inArguments.push_back("R = P1(0)");
        for (const std::vector<std::string>& lines : At_Both_Levels(inArguments)) {
            const TBasicResult r = Run_Basic(lines);
            ASSERT_TRUE(r.Ran()) << r.Report();
            EXPECT_EQ(r.Word("R"), 40);
        }
    }
    for (const std::string& bottom : {std::string(), std::string(" + DPow(D, 2.0)")}) {
        std::vector<std::string> fromMain = chain(bottom);
        fromMain.push_back("R = P1(0)");
        for (const std::vector<std::string>& lines : At_Both_Levels(fromMain)) {
            const TBasicResult r = Run_Basic(lines);
            ASSERT_TRUE(r.Ran()) << r.Report();
            EXPECT_TRUE(r.Messages.empty()) << r.Messages.front();
            EXPECT_EQ(r.Word("R"), bottom.empty() ? 40 : 42);
        }
        std::vector<std::string> fromHandler = chain(bottom);
        fromHandler.insert(fromHandler.end(), {"GoTo Main", "Isr 11", "  H = P1(0)", "EndIsr", "Main:",
                                               "R = D * 3.0"});
        for (const std::vector<std::string>& lines : At_Both_Levels(fromHandler)) {
            const TBasicResult r = Run_Basic(lines);
            ASSERT_TRUE(r.Ran()) << r.Report();
            exprtest::Inject_Before_Each_Instruction(r, Device, 11, {{"R", Type::Word}}, {{"H", Type::Word}});
        }
    }
    std::vector<std::string> small = chain("");
    small.insert(small.begin(), "Declare STACK_SIZE = 50");
    small.push_back("R = P1(0)");
    const TBasicResult warned = Compile_Saved(small);
    ASSERT_EQ(warned.Messages.size(), 1u) << warned.Report();
    EXPECT_EQ(warned.Messages[0], "A stack of 50 words is smaller than the 90 words that the calls of this program, "
                                  "41 deep, and its runtime routines need");
    const TBasicResult recurs = Compile_Saved({"Dim R As Word", "Proc Ping(N As Word), Word", "  Result = N",
                                               "  If N > 1 Then Result = N + Pong(N - 1)", "EndProc",
                                               "Proc Pong(N As Word), Word", "  Result = Ping(N) * 2", "EndProc",
                                               "R = Ping(3)"});
    ASSERT_EQ(recurs.Messages.size(), 2u) << recurs.Report();
    EXPECT_EQ(recurs.Messages[0], "The call of Pong can run Ping again: the stack is sized for one pass through "
                                  "this recursion; Declare STACK_SIZE for the depth it reaches");
    EXPECT_EQ(recurs.Messages[1], "The call of Ping can run Pong again: the stack is sized for one pass through "
                                  "this recursion; Declare STACK_SIZE for the depth it reaches");
}

// Gosub routines count in the chain as procedures do: 41 routines that
// call one another (each with a Return after Then, and the last one at the
// end of a block), from main and from a handler whose interrupt comes
// before every instruction of main, each calling the next with the main
// program's or the handler's work around it.
TEST_P(InterruptMeeting, TheStackHoldsTheDeepestChainOfSubroutines)
{
    std::vector<std::string> routines = {"Dim R As Word", "Dim C As Word", "Dim D As Double = 1.5", "Dim H As Word",
                                         "GoTo Main"};
    for (int k = 1; k <= 41; ++k) {
        const std::string next = k < 41 ? "  Gosub G" + std::to_string(k + 1) : "  C = C + 1";
        routines.insert(routines.end(), {"G" + std::to_string(k) + ":", "  If C > 900 Then Return", next,
                                         "  If C < 900 Then", "    C = C + 1", "    Return", "  EndIf", "  Return"});
    }
    std::vector<std::string> fromMain = routines;
    fromMain.insert(fromMain.end(), {"Main:", "Gosub G1", "R = C"});
    for (const std::vector<std::string>& lines : At_Both_Levels(fromMain)) {
        const TBasicResult r = Run_Basic(lines);
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_TRUE(r.Messages.empty()) << r.Messages.front();
        EXPECT_EQ(r.Word("R"), 42);
    }
    std::vector<std::string> fromHandler = routines;
    fromHandler.insert(fromHandler.end(), {"Isr 11", "  Gosub G1", "  H = C", "EndIsr", "Main:", "R = D * 3.0"});
    for (const std::vector<std::string>& lines : At_Both_Levels(fromHandler)) {
        const TBasicResult r = Run_Basic(lines);
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_GT(exprtest::Inject_Before_Each_Instruction(r, Device, 11, {{"R", Type::Word}}, {{"H", Type::Word}}),
                  20);
    }
}

// The stack holds main at its deepest, the low handler at its deepest on
// top, and the high one on top of that, for every kind of routine that
// the bottom of a chain of calls reaches: a Word made a Double (whose call
// only the last pass writes), numbers written as text into a string (the
// writers, the dispatcher and the word it compares at the stack's top),
// numbers read from a string;
// and where the high handler's For saves its limit only from the second
// pass that compiles it, the stack that pass 3 arranged still holds it
// below the variables.
TEST_P(InterruptMeeting, AHandlerInsideAnotherAtTheirDeepest)
{
    struct TBottom {
        const char* What;
        const char* Type;                 // of the procedures and the values
        std::vector<std::string> Lines;   // the body of the chain's last procedure (its parameter X)
        std::vector<std::string> Before;  // lines before the procedures
        std::vector<std::string> High;    // lines of the high handler before its call
    };
    const TBottom bottoms[] = {
        {"a Word made a Double", "Double", {"  Result = X"}, {}, {}},
        {"numbers written as text", "Word",
         {"  Dim S As String * 24", "  S = Str$(SDec X) + Str$(Hex X) + Str$(Bin X)", "  Result = Len(S) * 100 + X"},
         {},
         {}},
        {"numbers read from text", "Word",
         {"  Dim S As String * 8", "  S = \"-4321\"", "  Result = Val(S, Dec) + X"}, {}, {}},
        {"a For that steps to a procedure's value", "Word",
         {"  Result = X * 3"},
         {"Dim I As SWord", "Dim N As SWord = -32766", "Dim C As Word", "Proc Limit(X As SWord), SWord",
          "  Result = X", "EndProc"},
         {"  For I = N + 0 To Limit(-32366) Step 100", "    If I = -32568 Then Continue", "    C = C + 1",
          "  Next"}},
    };
    for (const TBottom& b : bottoms) {
        const std::string type = b.Type;
        std::vector<std::string> lines = {"Dim R As " + type, "Dim H1 As " + type, "Dim H2 As " + type};
        lines.insert(lines.end(), b.Before.begin(), b.Before.end());
        const int depth = 12;
        for (int k = 1; k <= depth; ++k) {
            lines.push_back("Proc P" + std::to_string(k) + "(X As Word), " + type);
            if (k < depth) {
                lines.push_back("  Result = P" + std::to_string(k + 1) + "(X + 1)");
            } else {
                lines.insert(lines.end(), b.Lines.begin(), b.Lines.end());
            }
            lines.push_back("EndProc");
        }
        lines.insert(lines.end(), {"GoTo Main", "Isr 11", "  H1 = P1(100)", "EndIsr", "Isr 15"});
        lines.insert(lines.end(), b.High.begin(), b.High.end());
        lines.insert(lines.end(), {"  H2 = P1(200)", "EndIsr", "Main:", "R = P1(5)"});
        for (const std::vector<std::string>& program : At_Both_Levels(lines)) {
            const std::string where = std::string(b.What) + ", " + Device + ", " + program.front();
            const TBasicResult r = Compile_Saved(program);
            ASSERT_TRUE(r.Messages.empty()) << where << "\n" << r.Report();
            sim24::Machine m = exprtest::Handler_Machine(r, Device);
            const auto value = [&](const char* name) {
                return m.format(r.Symbol(name), type == "Double" ? Type::Double : Type::Word);
            };
            // The values with both handlers at the END.
            m.run(5'000'000);
            ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << where << ": " << m.result().report();
            ASSERT_TRUE(m.interrupt(11, 1) && m.interrupt(15, 5));
            m.run(5'000'000);
            ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << where << ": " << m.result().report();
            const std::vector<std::string> want = {value("R"), value("H1"), value("H2")};
            // The stack ends where the variables placed above it begin: its
            // limit is no further than the lowest of them.
            const uint16_t limit = m.read16(m.splim_address());
            const size_t start = r.Program.find(",w15\n");
            ASSERT_NE(start, std::string::npos);
            const auto bottom = static_cast<uint32_t>(std::stoul(r.Program.substr(start - 4, 4), nullptr, 16));
            uint32_t above = UINT32_MAX;
            for (size_t at = r.Program.find("address(0x"); at != std::string::npos;
                 at = r.Program.find("address(0x", at + 1)) {
                const auto address = static_cast<uint32_t>(std::stoul(r.Program.substr(at + 10, 4), nullptr, 16));
                if (address > bottom) above = std::min(above, address);
            }
            EXPECT_LE(limit, above) << where << ": the stack reaches the variables";
            // The step after which the stack is deepest while the run goes on
            // from `from` steps (and, with a handler requested, inside it).
            const auto deepest = [&](uint64_t from, int vector, int priority) {
                sim24::run_steps_from_reset(m, from);
                if (vector != 0) m.interrupt(vector, priority);
                uint64_t at = 0;
                uint16_t top = 0;
                for (uint64_t k = 1; m.run(1).reason == sim24::Stop::StepLimit; ++k)
                    if (m.w(15) > top) {
                        top = m.w(15);
                        at = k;
                    }
                return at;
            };
            const uint64_t inMain = deepest(0, 0, 0);
            const uint64_t inLow = deepest(inMain, 11, 1);
            sim24::run_steps_from_reset(m, inMain);
            m.interrupt(11, 1);
            m.run(inLow);
            m.interrupt(15, 5);
            m.run(5'000'000);
            if (m.result().reason != sim24::Stop::EndLoop) {
                ADD_FAILURE() << where << ": " << m.result().report();
                continue;
            }
            EXPECT_EQ(m.interrupts_taken(), 2u) << where;
            EXPECT_EQ((std::vector<std::string>{value("R"), value("H1"), value("H2")}), want) << where;
        }
    }
}

}  // namespace
