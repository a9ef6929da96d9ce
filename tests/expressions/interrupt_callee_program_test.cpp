// A handler saves what the code it calls uses: the temporaries and system
// variables of the procedures and Gosub routines it reaches, and of what
// those call in turn, wherever their text stands. Whole programs run with
// the handler's interrupt before each instruction of their main part, on
// each core family.
#include <gtest/gtest.h>

#include "tests/expressions/interrupt_injection.h"

namespace {

using exprtest::BasicRun;
using exprtest::TBasicResult;
using exprtest::TInjectedValue;
using sim24::Type;

class InterruptCallee : public BasicRun, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        BasicRun::SetUp();
        Device = GetParam();
    }
};
INSTANTIATE_TEST_SUITE_P(Devices, InterruptCallee,
                         ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"), exprtest::Family_Device_Name);

// The procedure's expression writes the temporaries that main's statement
// holds its part results in.
TEST_P(InterruptCallee, AProcedureCalledFromTheHandler)
{
    const TBasicResult r = Run_Basic({
        "Dim MA As Word = 1234", "Dim MW As Word", "Dim HW As Word",
        "Proc Helper(X As Word), Word", "  Result = X * 3 / 7 + X // 10", "EndProc",
        "Isr 11", "  HW = Helper(321)", "EndIsr",
        "Main:", "MW = MA * 5 / 13 + MA // 11",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("MW"), 476);
    const int runs = exprtest::Inject_Before_Each_Instruction(r, Device, 11, {{"MW", Type::Word}}, {{"HW", Type::Word}});
    EXPECT_GE(runs, 14);
}

// A Gosub routine after the END and procedures that call one another, with
// Word, Float and String work in them, beside main's own of each kind.
TEST_P(InterruptCallee, GosubRoutinesAndTheProceduresTheyCall)
{
    const TBasicResult r = Run_Basic({
        "Dim MA As Word = 1234", "Dim MB As Word = 77", "Dim MF As Float = 2.75", "Dim MW As Word", "Dim MG As Float",
        "Dim MS As String * 16", "Dim MD As Dword = 99999",
        "Dim HW As Word", "Dim HX As Word = 321", "Dim HF As Float", "Dim HS As String * 16", "Dim HD As Dword",
        "Proc Inner(Y As Float), Float", "  Result = Y * 2.5 / 3.0 + Y", "EndProc",
        "Proc Outer(X As Word), Word", "  HF = Inner(X) - 1.5", "  Result = X * 3 / 7 + X // 10", "EndProc",
        "GoTo Main",
        "Isr T1Interrupt", "  GoSub HSub", "EndIsr",
        "Main:",
        "MW = MA * 5 / 13 + MA // 11 - MB / 3",
        "MG = MF * MA - MF / 2.5",
        "MS = \"ab\" + Str$(Dec MB) + \"cd\"",
        "MD = MD / MB * 3 + MD // 1000",
        "End",
        "HSub:",
        "  HW = Outer(HX)",
        "  HS = \"x\" + Str$(Dec HW) + \"y\"",
        "  HD = HX * 1000 / 7 + HX // 9",
        "  Return",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    const std::vector<TInjectedValue> main = {
        {"MW", Type::Word}, {"MG", Type::Float}, {"MS", Type::String}, {"MD", Type::Dword}};
    const std::vector<TInjectedValue> handler = {
        {"HW", Type::Word}, {"HF", Type::Float}, {"HS", Type::String}, {"HD", Type::Dword}};
    exprtest::Inject_Before_Each_Instruction(r, Device, 11, main, handler);
    if (sim24::real::available()) {
        EXPECT_EQ(sim24::real::link_verdicts({r.Program}, Device)[0], "");
    }
}

// A Gosub routine standing in main's text: the handler saves every word of
// the temporaries main's conditions compute their operands into (a
// complemented SDword's two words here), which the routine's own condition
// of the same shape writes with other values.
TEST_P(InterruptCallee, AGosubIntoMainSavesEveryWordOfItsConditionTemporaries)
{
    const TBasicResult r = Run_Basic({
        "Dim MA As SWord = 18145", "Dim MB As SWord = 18252", "Dim MC As Word = 39649", "Dim MD As SByte = 0",
        "Dim ME As Dword = 1", "Dim MF As SDword = 279", "Dim MN As Word",
        "Dim HA As SWord = 5", "Dim HF As SDword = -5", "Dim HR As Word",
        "GoTo Main",
        "HSub:",
        "  If HA < MB + 3 And MC > MD And 111 + ME >= ~HF Then",
        "    HR = 1",
        "  Else",
        "    HR = 2",
        "  EndIf",
        "  Return",
        "Isr T1Interrupt", "  GoSub HSub", "EndIsr",
        "Main:",
        "Do",
        "  MA = MA + 1",
        "  MN = MN + 1",
        "Loop While MA < MB + 3 And MC > MD And 111 + ME >= ~MF",
    }, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("MN"), 110);
    exprtest::Inject_Before_Each_Instruction(r, Device, 11, {{"MN", Type::Word}, {"MA", Type::Word}},
                                             {{"HR", Type::Word}});
}

}  // namespace

namespace {

using exprtest::BasicRun;
using exprtest::TBasicResult;
using sim24::Type;

class InterruptStack : public BasicRun, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        BasicRun::SetUp();
        Device = GetParam();
    }
};
INSTANTIATE_TEST_SUITE_P(Devices, InterruptStack,
                         ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"), exprtest::Family_Device_Name);

// The stack holds a handler's deepest runtime routine on top of main's:
// Pow in both, a Double division in the handler beside Pow in main.
TEST_P(InterruptStack, AHandlerWithADeepRoutineOnTopOfMain)
{
    const std::vector<std::vector<std::string>> programs = {
        {"Dim MFA As Float = 1.75", "Dim MF As Float", "Dim HF As Float = 1.25", "Dim HD As Double = 10.0",
         "GoTo Main", "Isr 11", "  HF = Pow(HF, 1.5)", "EndIsr", "Main:", "MF = Pow(MFA, 2.5)"},
        {"Dim MFA As Float = 1.75", "Dim MF As Float", "Dim HF As Float = 1.25", "Dim HD As Double = 10.0",
         "GoTo Main", "Isr 11", "  HD = HD / 3.0", "EndIsr", "Main:", "MF = Pow(MFA, 2.5)"},
    };
    for (const std::vector<std::string>& program : programs) {
        const TBasicResult r = Run_Basic(program, 5'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_TRUE(r.Messages.empty()) << r.Messages.front();
        exprtest::Inject_Before_Each_Instruction(r, Device, 11, {{"MF", Type::Float}},
                                                 {{"HF", Type::Float}, {"HD", Type::Double}});
    }
}

// A declared stack that cannot hold the handler on top of main is warned
// at its Declare line, with the handler's name and its bytes.
TEST_P(InterruptStack, ADeclaredStackTooSmallForAHandlerIsWarned)
{
    const TBasicResult r = Compile_Saved({"Declare Stack_Size = 60", "Dim MFA As Float = 1.75", "Dim MF As Float",
                                          "Dim HF As Float = 1.25", "GoTo Main", "Isr 11", "  HF = Pow(HF, 1.5)",
                                          "EndIsr", "Main:", "MF = Pow(MFA, 2.5)"});
    ASSERT_EQ(r.Messages.size(), 1u) << r.Report();
    EXPECT_NE(r.Messages[0].find("interrupt handler T1INTERRUPT"), std::string::npos) << r.Messages[0];
}

}  // namespace

namespace {

class TimerHandler : public exprtest::BasicRun, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        BasicRun::SetUp();
        Device = GetParam();
    }
};
INSTANTIATE_TEST_SUITE_P(Devices, TimerHandler,
                         ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"), exprtest::Family_Device_Name);

// The guide's timer program, its loop bounded: timer 1 enters the handler
// once in each period of PR1 + 1 instruction cycles.
TEST_P(TimerHandler, TimerOneEntersTheHandlerEachPeriod)
{
    const exprtest::TBasicResult r = Run_Basic({
        "Dim Ticks As Word", "Dim N As Word", "GoTo Main",
        "Isr 11", "  Inc Ticks", "  IFS0.3 = 0", "EndIsr",
        "Main:", "PR1 = 199", "T1CON = $8000", "IEC0.3 = 1",
        "For N = 1 To 1000", "Next", "T1CON = 0",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    sim24::Machine m = exprtest::Handler_Machine(r, Device);
    m.run();
    ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
    // The cycles before the timer starts are few beside one period.
    const uint64_t cycles = m.result().cycles;
    const uint16_t ticks = m.word(r.Symbol("Ticks"));
    EXPECT_GT(ticks, 10u);
    EXPECT_LE(ticks, cycles / 200) << cycles;
    EXPECT_GE(ticks + 1u, cycles / 200 - 1) << cycles;
    EXPECT_EQ(m.interrupts_taken(), ticks);
}

}  // namespace

namespace {

using exprtest::BasicRun;
using exprtest::TBasicResult;
using exprtest::TInjectedValue;
using sim24::Type;

class InterruptTablePage : public BasicRun {};

// On a device whose code reads reach above 0xFFFF, main's read of a table
// there sets TBLPAG to its page for a moment: a handler that compares a
// String with a quoted text and looks up a list (reads of code memory at
// page 0) must find page 0 whatever instruction of main it interrupts.
TEST_F(InterruptTablePage, AHandlerReadsPageZeroWhileMainReadsAbove64K)
{
    Device = "33EP512MU810";
    std::vector<std::string> program = {"Dim K As Word = 33999", "Dim MW As Word", "Dim MX As Word",
                                        "Dim HS As String * 8", "Dim HW As Word", "Dim HL As Word", "Dim HI As Byte = 2"};
    // 34,000 words of code memory before the table that main reads.
    const std::vector<std::string> pad = exprtest::Code_Pad_Lines("Pad", 34000);
    program.insert(program.end(), pad.begin(), pad.end());
    program.insert(program.end(), {
        "Dim Tab As Code = As Word 11, 22, 33",
        "GoTo Main",
        "Isr T1Interrupt",
        "  HS = \"abc\"",
        "  HW = 0",
        "  If HS = \"abc\" Then HW = HW + 1",
        "  HL = LookUp HI, [5, 6, 7]",
        "EndIsr",
        "Main:",
        "MW = CRead16 Pad[K]",
        "MX = CRead16 Tab[HI]",
        "MX = MX + MW",
    });
    const TBasicResult r = Run_Basic(program, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("MX"), 34);
    const int runs = exprtest::Inject_Before_Each_Instruction(r, Device, 11, {{"MW", Type::Word}, {"MX", Type::Word}},
                                                              {{"HW", Type::Word}, {"HL", Type::Word}});
    EXPECT_GE(runs, 10);
    if (sim24::real::available()) {
        EXPECT_EQ(sim24::real::link_verdicts({r.Program}, Device)[0], "");
    }
}

}  // namespace
