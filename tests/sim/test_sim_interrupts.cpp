// Interrupts: the frame the core pushes and RETFIE takes back, the hold-off
// by DISI and by the CPU priority, and timer 1 counting its period into
// its handler through the vector table.
#include <string>
#include <vector>

#include "tests/sim/sim_test_support.h"

namespace {

// The registers of the 24FJ64GA002, a log of words in RAM (W13 points into
// it) and the vectors up to T1Interrupt.
const char* kInterruptHead =
    "    .equ SR, 0x0042\n"
    "    .equ CORCON, 0x0044\n"
    "    .equ IFS0, 0x0084\n"
    "    .equ IEC0, 0x0094\n"
    "    .equ IPC0, 0x00A4\n"
    "    .equ TMR1, 0x0100\n"
    "    .equ PR1, 0x0102\n"
    "    .equ T1CON, 0x0104\n"
    "    .section .log_0x0900,address(0x0900),bss\n"
    "log: .space 64\n"
    "frame_lo: .space 2\n"
    "frame_hi: .space 2\n"
    "inside_sr: .space 2\n";

sim24::Options Vectors_To_T1()
{
    sim24::Options options;
    options.vector_names = {"ReservedTrap0", "OscillatorFail", "AddressError", "StackError", "MathError",
                            "ReservedTrap5", "ReservedTrap6", "ReservedTrap7", "INT0Interrupt", "IC1Interrupt",
                            "OC1Interrupt", "T1Interrupt"};
    return options;
}

// Runs single steps until the PC reaches the label; the cycles they took.
uint64_t Run_To_Label(sim24::Machine& m, const std::string& label)
{
    const auto at = static_cast<uint32_t>(m.symbol(label));
    uint64_t cycles = 0;
    for (int k = 0; k < 100'000 && m.pc() != at; ++k) {
        m.run(1);
        EXPECT_EQ(m.result().reason, sim24::Stop::StepLimit) << label << ": " << m.result().report();
        if (m.result().reason != sim24::Stop::StepLimit) break;
        cycles += m.result().cycles;
    }
    EXPECT_EQ(m.pc(), at) << label;
    return cycles;
}

TEST(SimInterrupts, TheFrameIsPushedThePriorityRaisedAndRetfieReturns)
{
    const std::string text = std::string(kInterruptHead) +
                             "    .text\n"
                             "__reset:\n"
                             "    mov #0x7FFF,w0\n"
                             "    add w0,#1,w0\n"   // N, OV and DC set
                             "here:\n"
                             "    mov w0,w5\n"
                             "    mov SR,w4\n"
                             "1:  bra 1b\n"
                             "__INT0Interrupt:\n"
                             "    push w0\n"
                             "    mov [w15-6],w0\n"
                             "    mov w0,frame_lo\n"
                             "    mov [w15-4],w0\n"
                             "    mov w0,frame_hi\n"
                             "    mov SR,w0\n"
                             "    mov w0,inside_sr\n"
                             "    clr SR\n"
                             "    pop w0\n"
                             "    retfie\n";
    sim24::Machine m(Vectors_To_T1());
    m.load_text(text, "frame.s");
    // The vector table holds each handler at 0x4 + 2n; a vector without one
    // takes no request.
    EXPECT_EQ(m.program_word(0x4 + 2 * 8), static_cast<uint32_t>(m.symbol("__INT0Interrupt")));
    EXPECT_FALSE(m.interrupt(9, 3));
    EXPECT_FALSE(m.interrupt(3, 3));   // a trap is no request
    Run_To_Label(m, "here");
    const uint16_t sr = m.sr();
    const uint16_t sp = m.w(15);
    ASSERT_EQ(sr, 0x010C);
    ASSERT_TRUE(m.interrupt(8, 3));
    m.run();
    ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
    const auto here = static_cast<uint32_t>(m.symbol("here"));
    EXPECT_EQ(m.word("frame_lo"), here & 0xFFFF);
    EXPECT_EQ(m.word("frame_hi"), ((sr & 0xFF) << 8) | (here >> 16));
    EXPECT_EQ((m.word("inside_sr") >> 5) & 7, 3);   // the CPU runs the handler at its priority
    // RETFIE gives back SR<7:0> (the priority 0 again); DC, in the high
    // byte, is the handler's to keep, as on the chip.
    EXPECT_EQ(m.w(4), sr & 0x00FF);
    EXPECT_EQ(m.w(5), 0x8000);
    EXPECT_EQ(m.w(15), sp);
    EXPECT_EQ(m.interrupts_taken(), 1u);
}

TEST(SimInterrupts, DisiAndTheCpuPriorityHoldARequestOff)
{
    const std::string text = std::string(kInterruptHead) +
                             "    .text\n"
                             "__reset:\n"
                             "    mov #log,w13\n"
                             "    disi #2\n"          // holds for the next three instructions
                             "a0: nop\n"
                             "a1: nop\n"
                             "a2: nop\n"
                             "a3: nop\n"
                             "    disi #5\n"
                             "c0: nop\n"
                             "c1: nop\n"
                             "    mov #0x00A0,w0\n"   // CPU priority 5
                             "    mov w0,SR\n"
                             "b0: nop\n"
                             "b1: mov #0x0080,w0\n"   // 4
                             "    mov w0,SR\n"
                             "b2: nop\n"
                             "b3: nop\n"
                             "1:  bra 1b\n"
                             "__INT0Interrupt:\n"
                             "    push w0\n"
                             "    mov [w15-6],w0\n"
                             "    mov w0,[w13++]\n"
                             "    mov SR,w0\n"
                             "    mov w0,[w13++]\n"
                             "    pop w0\n"
                             "    retfie\n";
    sim24::Machine m(Vectors_To_T1());
    m.load_text(text, "hold.s");
    Run_To_Label(m, "a0");
    ASSERT_TRUE(m.interrupt(8, 6));   // DISI holds priorities 1 to 6
    Run_To_Label(m, "c0");
    ASSERT_TRUE(m.interrupt(8, 7));   // ... but not 7
    Run_To_Label(m, "b0");
    ASSERT_TRUE(m.interrupt(8, 5));   // not above the CPU's 5
    m.run();
    ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
    const std::vector<std::pair<const char*, int>> expected = {{"a3", 6}, {"c0", 7}, {"b2", 5}};
    ASSERT_EQ(m.interrupts_taken(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(m.read16(static_cast<uint16_t>(0x900 + 4 * k)), m.symbol(expected[k].first) & 0xFFFF)
            << "interrupt " << k << " taken before " << expected[k].first;
        EXPECT_EQ((m.read16(static_cast<uint16_t>(0x902 + 4 * k)) >> 5) & 7, expected[k].second);
    }
}

TEST(SimInterrupts, TimerOneCountsPr1PlusOneAndEntersItsHandler)
{
    const std::string text = std::string(kInterruptHead) +
                             "    .text\n"
                             "__reset:\n"
                             "    mov #log,w13\n"
                             "    mov #9,w0\n"
                             "    mov w0,PR1\n"
                             "    mov #0x8000,w0\n"
                             "    mov w0,T1CON\n"     // counts from the next instruction
                             "    repeat #48\n"       // 50 cycles: five periods of 10
                             "    nop\n"
                             "at50:\n"
                             "    repeat #2\n"        // 4 more
                             "    nop\n"
                             "at54:\n"
                             "    clr T1CON\n"
                             "    clr TMR1\n"
                             "    mov #4,w0\n"
                             "    mov w0,PR1\n"
                             "    mov #0x8010,w0\n"   // prescaler 1:8
                             "    mov w0,T1CON\n"
                             "    repeat #98\n"       // 100 cycles: 12 counts of a period of 5
                             "    nop\n"
                             "at100:\n"
                             "    clr T1CON\n"
                             "    clr TMR1\n"
                             "    bclr IFS0,#3\n"
                             "    mov #99,w0\n"
                             "    mov w0,PR1\n"
                             "    bset IEC0,#3\n"
                             "    mov #0x8000,w0\n"
                             "    mov w0,T1CON\n"
                             "timed:\n"
                             "    mov #1000,w1\n"
                             "2:  dec w1,w1\n"
                             "    bra nz,2b\n"
                             "    clr T1CON\n"
                             "1:  bra 1b\n"
                             "__T1Interrupt:\n"
                             "    push w0\n"
                             "    mov TMR1,w0\n"
                             "    mov w0,[w13++]\n"
                             "    bclr IFS0,#3\n"
                             "    inc w12,w12\n"
                             "    pop w0\n"
                             "    retfie\n";
    sim24::Machine m(Vectors_To_T1());
    m.load_text(text, "timer.s");
    EXPECT_EQ(m.read16(0x0102), 0xFFFF);   // PR1 after a reset
    Run_To_Label(m, "at50");
    EXPECT_EQ(m.read16(0x0100), 0);
    EXPECT_EQ(m.read16(0x0084) & 8, 8);
    m.write16(0x0084, 0);
    Run_To_Label(m, "at54");
    EXPECT_EQ(m.read16(0x0100), 4);
    EXPECT_EQ(m.read16(0x0084) & 8, 0);
    Run_To_Label(m, "at100");
    EXPECT_EQ(m.read16(0x0100), 2);
    EXPECT_EQ(m.read16(0x0084) & 8, 8);
    EXPECT_EQ(m.interrupts_taken(), 0u);   // T1IE was clear
    Run_To_Label(m, "timed");
    m.run();
    ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
    // Each period of 100 counts enters the handler once, just after TMR1
    // came round to 0; the handler's own cycles count too.
    const uint64_t elapsed = m.result().cycles;
    ASSERT_GT(elapsed % 100, 10u) << elapsed;
    EXPECT_EQ(m.w(12), elapsed / 100);
    EXPECT_EQ(m.interrupts_taken(), elapsed / 100);
    for (uint16_t k = 0; k < m.w(12) && k < 32; ++k) EXPECT_LT(m.read16(static_cast<uint16_t>(0x900 + 2 * k)), 4) << k;
}

}  // namespace
