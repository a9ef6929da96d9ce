// An interrupt handler entered between any two instructions of the main
// program leaves the program's values as they would have been without it,
// and computes its own as it does when nothing else runs: its entry saves,
// and its exit restores, the working registers, the status and page
// registers and every temporary and system variable that its body shares
// with the code it interrupts. The program runs once to its END; then, for
// every instruction of its main part, it runs from reset to that
// instruction, takes the interrupt of the handler's vector there (inside a
// REPEAT too, between two of its passes) and runs on to its END.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/text/globals.h"
#include "tests/expressions/basic_run.h"
#include "tests/expressions/interrupt_injection.h"
#include "tests/sim/sim24_real.h"

namespace {

using exprtest::BasicRun;
using exprtest::OnEachFamily;
using exprtest::TBasicResult;

class InterruptEntry : public BasicRun {};
using InterruptEntryRun = OnEachFamily<InterruptEntry>;
INSTANTIATE_TEST_SUITE_P(Families, InterruptEntryRun, ::testing::ValuesIn(exprtest::FamilyDevices()),
                         exprtest::Family_Device_Name);

// The words that the checks read: main's results, then the handler's.
struct TChecked {
    const char* Name;
    int Bytes;   // 1, 2 or 4 (a String: its first four characters)
};

std::vector<uint32_t> Read_Checked(const TBasicResult& r, sim24::Machine& m, const std::vector<TChecked>& checked)
{
    std::vector<uint32_t> values;
    for (const TChecked& c : checked) {
        const std::string symbol = r.Symbol(c.Name);
        values.push_back(c.Bytes == 1 ? m.byte(symbol) : c.Bytes == 2 ? m.word(symbol) : m.dword(symbol));
    }
    return values;
}

// Pushes the return frame of an interrupt at the machine's stop (outside a
// REPEAT) and enters the handler's label.
void Enter_Handler(sim24::Machine& m, int64_t handler)
{
    const uint32_t pc = m.pc();
    const uint16_t sp = m.w(15);
    m.write16(sp, static_cast<uint16_t>(pc & 0xFFFF));
    m.write16(static_cast<uint16_t>(sp + 2), static_cast<uint16_t>(((m.sr() & 0xFF) << 8) | ((pc >> 16) & 0x7F)));
    m.set_w(15, static_cast<uint16_t>(sp + 4));
    m.set_pc(static_cast<uint32_t>(handler));
}

TEST_P(InterruptEntryRun, AHandlerBetweenAnyTwoInstructionsChangesNothing)
{
    const TBasicResult r = Run_Basic({
        "Dim MA As Word = 300", "Dim MB As Word = 45", "Dim MD As Dword = 123456789", "Dim ME As Dword = 1000",
        "Dim MS As SDword = -77777", "Dim MF As Float = 2.75", "Dim MG As Float = -1.25", "Dim MI As Byte",
        "Dim Pd As Dword = $FF0000", "Dim AR[6] As Word", "Dim MStr As String * 12",
        "Dim R1 As Word", "Dim R2 As Dword", "Dim R3 As SDword", "Dim R4 As Float", "Dim R5 As Word",
        "Dim R6 As Word", "Dim R7 As Dword", "Dim R8 As Word", "Dim R9 As Word",
        "Dim QA As Word", "Dim QB As Word", "Dim QD As Dword", "Dim QF As Float", "Dim QI As Byte",
        "Dim QAR[6] As Word", "Dim QStr As String * 12", "Dim QR As Word", "Dim QS As Dword", "Dim QG As Float",
        "Dim QT As Word", "Dim QU As Word", "Dim QE As Word",
        "Proc FW(X As Word), Word", "  Result = X * 3 + 1", "EndProc",
        "Proc GW(X As Word), Word", "  Result = X / 5 + 2", "EndProc",
        "GoTo Main",
        "Isr 8",
        "  QA = 1234 : QB = 77 : QD = 5000000 : QF = 3.5 : QE = 0",
        "  QAR[1] = 9 : QAR[2] = 10 : QI = 2",
        "  QR = QA * QB / 13 + QAR[QI] - QA // 7",
        "  QS = QD / QB * 3 + QD // 1000",
        "  QG = QF * QA - QF / 2.5",
        "  QStr = \"zz\" + Str$(Dec QA)",
        "  QT = CRead Tab1",
        "  QU = GW(QA) + GW(QB)",
        "  If QA * QB > QD Then Inc QE",
        "  If QD / QB < QA Then QE = QE + 2",
        "EndIsr",
        "Main:",
        "AR[0] = 5 : AR[3] = 11 : MI = 3",
        "R1 = MA * MB / 7 + AR[MI] - MA // 11",
        "R2 = MD / ME + MD // ME * 2",
        "R3 = MS * 3 / MB - MS // 100",
        "R4 = MF * MG + MF / MG - MA",
        "R5 = FW(MA) + FW(MB) * 2",
        "MStr = \"ab\" + Str$(Dec MB) + \"cd\"",
        "R6 = Len(MStr) + MA / MB",
        "If MA * MB > MD / ME Then R8 = 1",
        "If MF * MG < MF / 3 Then R8 = R8 + 2",
        "For MI = 1 To MB / 9 + 1", "  R7 = R7 + MI * MA", "Next",
        "R9 = CPtr16(Pd)",
        "End",
        "Tab1: CData As Word 4321, 5678",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    const std::vector<TChecked> checked = {
        {"R1", 2}, {"R2", 4}, {"R3", 4}, {"R4", 4}, {"R5", 2}, {"R6", 2}, {"R7", 4}, {"R8", 2}, {"R9", 2},
        {"MStr", 4}, {"QR", 2}, {"QS", 4}, {"QG", 4}, {"QStr", 4}, {"QT", 2}, {"QU", 2}, {"QE", 2},
    };
    const size_t mainChecks = 10;

    sim24::Machine m = exprtest::Handler_Machine(r, Device);
    // Where the main part begins, and the run without an interrupt.
    m.reset();
    uint64_t start = 0;
    const auto main = static_cast<uint32_t>(m.symbol("Main"));
    while (m.pc() != main) {
        m.run(1);
        ASSERT_EQ(m.result().reason, sim24::Stop::StepLimit) << m.result().report();
        start += m.result().steps;   // a repeated instruction counts each run
    }
    m.run();
    ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
    const uint64_t total = start + m.result().steps;
    std::vector<uint32_t> expected = Read_Checked(r, m, checked);
    // The handler's own values, entered at the END loop where nothing else runs.
    ASSERT_TRUE(m.interrupt(8, 4));
    m.run();
    ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
    const std::vector<uint32_t> quiet = Read_Checked(r, m, checked);
    for (size_t i = mainChecks; i < checked.size(); ++i) expected[i] = quiet[i];
    EXPECT_EQ(r.Word("QE"), 0);   // the handler never ran in the plain run

    int failures = 0;
    for (uint64_t k = start; k < total && failures < 10; ++k) {
        m.reset();
        m.run(k);
        if (m.result().reason != sim24::Stop::StepLimit) break;
        const std::string at = m.result().source;
        m.interrupt(8, 4);
        m.run();
        if (m.result().reason != sim24::Stop::EndLoop) {
            ADD_FAILURE() << "entered before step " << k << " (" << at << "): " << m.result().report();
            ++failures;
            continue;
        }
        EXPECT_EQ(m.interrupts_taken(), 1u) << "before step " << k;
        const std::vector<uint32_t> got = Read_Checked(r, m, checked);
        for (size_t i = 0; i < checked.size(); ++i)
            if (got[i] != expected[i]) {
                ADD_FAILURE() << checked[i].Name << " is " << got[i] << ", not " << expected[i]
                              << ", when the handler is entered before step " << k << " (" << at << ")";
                ++failures;
            }
    }
}

// A handler named by its vector's name in the device file, in any case, on
// each device: its label is the one that the linker script puts into the
// vector table, the program links, and the handler entered there runs its
// body. A name that the device does not list is no vector.
class NamedVector : public BasicRun {};
using NamedVectorRun = OnEachFamily<NamedVector>;
INSTANTIATE_TEST_SUITE_P(Devices, NamedVectorRun,
                         ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"), exprtest::Family_Device_Name);

TEST_P(NamedVectorRun, HandlersNamedByTheirVectors)
{
    const TBasicResult r = Run_Basic({
        "Dim Ticks As Word", "Dim Edges As Word", "Dim Other As Word", "Symbol Eleven = 11",
        "GoTo Main",
        "Isr t1interrupt", "  Ticks = Ticks + 3", "EndIsr",
        "Isr- INT0Interrupt, Shadow", "  Edges = Edges + 5", "EndIsr",
        "Main:", "Other = 7",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const char* label : {"__T1Interrupt", "__INT0Interrupt"}) {
        EXPECT_NE(r.Program.find(std::string("GLOBAL ") + label + "\n"), std::string::npos) << label;
        EXPECT_NE(r.Program.find(std::string("\n") + label + ":"), std::string::npos) << label;
    }
    EXPECT_EQ(r.Word("Other"), 7);
    EXPECT_EQ(r.Word("Ticks"), 0);
    sim24::Machine& m = *r.Machine;
    Enter_Handler(m, m.symbol("__T1Interrupt"));
    m.run();
    ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
    Enter_Handler(m, m.symbol("__INT0Interrupt"));
    m.run();
    ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
    EXPECT_EQ(r.Word("Ticks"), 3);
    EXPECT_EQ(r.Word("Edges"), 5);
    if (sim24::real::available()) {
        EXPECT_EQ(sim24::real::link_verdicts({r.Program}, Device)[0], "");
    }

    // The number and a declared constant still name the vector; a name
    // that the device does not list is looked up as before.
    for (const char* head : {"Isr 11", "Isr Eleven"}) {
        const TBasicResult same = Compile_Saved({"Dim Ticks As Word", "Symbol Eleven = 11", head, "  Ticks = Ticks + 3", "EndIsr"});
        EXPECT_TRUE(same.Messages.empty()) << head << "\n" << same.Report();
        EXPECT_NE(same.Program.find("\n__T1Interrupt:"), std::string::npos) << head;
    }
    const TBasicResult wrong = Compile_Saved({"Isr T1Interupt", "EndIsr"});
    ASSERT_FALSE(wrong.Messages.empty());
    EXPECT_EQ(wrong.Messages[0], "Item ' T1INTERUPT ' not found");
}

}  // namespace

