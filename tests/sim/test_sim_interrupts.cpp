// Interrupts: the frame the core pushes and RETFIE takes back, the hold-off
// by DISI, DISICNT and the CPU priority, requests of several priorities,
// REPEAT loops and divides that an interrupt comes into, and timer 1
// counting its period into its handler through the vector table.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/sim/sim24_inject.h"
#include "tests/sim/sim_test_support.h"

namespace {

// The registers of the 24FJ64GA002, a log of words in RAM (W13 points into
// it) and the vectors up to T1Interrupt.
const char* kInterruptHead =
    "    .equ RCOUNT, 0x0036\n"
    "    .equ SR, 0x0042\n"
    "    .equ CORCON, 0x0044\n"
    "    .equ DISICNT, 0x0052\n"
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

// The code under way at a point: the instruction there and the return
// addresses on the stack above main's bottom, of the calls and of the code
// an interrupt came into; nothing of main's own bottom or of data pushed
// below it.
TEST(SimInterrupts, TheCodeUnderWayHoldsTheCallsAndTheInterruptedCode)
{
    const std::string text = std::string(kInterruptHead) +
                             "    .text\n"
                             "__reset:\n"
                             "    mov #0x1234,w0\n"
                             "    push w0\n"
                             "bottom:\n"
                             "    rcall sub\n"
                             "after_sub:\n"
                             "1:  bra 1b\n"
                             "sub:\n"
                             "    nop\n"
                             "in_sub:\n"
                             "    nop\n"
                             "in_sub_next:\n"
                             "    return\n"
                             "__INT0Interrupt:\n"
                             "    rcall inner\n"
                             "after_inner:\n"
                             "    retfie\n"
                             "inner:\n"
                             "    nop\n"
                             "in_inner:\n"
                             "    return\n";
    sim24::Machine m(Vectors_To_T1());
    m.load_text(text, "under_way.s");
    Run_To_Label(m, "bottom");
    const uint16_t bottom = m.w(15);
    Run_To_Label(m, "in_sub");
    const auto at = [&](const char* label) { return static_cast<uint32_t>(m.symbol(label)); };
    EXPECT_EQ(sim24::code_in_progress(m, bottom), (std::vector<uint32_t>{at("in_sub"), at("after_sub")}));
    ASSERT_TRUE(m.interrupt(8, 3));
    Run_To_Label(m, "in_inner");
    const std::vector<uint32_t> inside = sim24::code_in_progress(m, bottom);
    ASSERT_GE(inside.size(), 3u);
    EXPECT_EQ(inside.front(), at("in_inner"));
    for (const char* label : {"after_sub", "in_sub", "after_inner"})
        EXPECT_NE(std::find(inside.begin(), inside.end(), at(label)), inside.end()) << label;
    EXPECT_EQ(std::find(inside.begin(), inside.end(), 0x1234u), inside.end());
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

// Steps from a reset to the label, then k more instructions (each pass of
// a REPEAT is one).
void Reset_Run_To(sim24::Machine& m, const std::string& label, uint64_t k)
{
    m.reset();
    Run_To_Label(m, label);
    if (k > 0) m.run(k);
}

TEST(SimInterrupts, TheCpuPriorityMasksRequestsAndATakenOneLeavesNothingBehind)
{
    // Each handler logs its vector and where it came in.
    const std::string text = std::string(kInterruptHead) +
                             "    .text\n"
                             "__reset:\n"
                             "    mov #log,w13\n"
                             "    mov #0x00E0,w0\n"
                             "    ior SR\n"            // CPU priority 7: every request held off
                             "r7: nop\n"
                             "    nop\n"
                             "    mov #0xFF1F,w0\n"
                             "    and SR\n"            // 0 again
                             "l0: nop\n"
                             "l1: nop\n"
                             "l2: nop\n"
                             "l3: nop\n"
                             "1:  bra 1b\n"
                             "__INT0Interrupt:\n"
                             "    mov #8,w0\n"
                             "    bra 2f\n"
                             "__IC1Interrupt:\n"
                             "    mov #9,w0\n"
                             "2:  mov w0,[w13++]\n"
                             "    mov [w15-4],w0\n"
                             "    mov w0,[w13++]\n"
                             "    retfie\n";
    sim24::Machine m(Vectors_To_T1());
    m.load_text(text, "mask.s");
    Run_To_Label(m, "r7");
    ASSERT_TRUE(m.interrupt(8, 7));
    Run_To_Label(m, "l0");
    EXPECT_EQ(m.interrupts_taken(), 0u) << "priority 7 came in while the CPU ran at 7";
    m.run(1);   // taken before l0: the priority 7 request left nothing behind...
    Run_To_Label(m, "l1");
    ASSERT_TRUE(m.interrupt(8, 3));   // ... so one at 3 is taken too
    Run_To_Label(m, "l2");
    ASSERT_TRUE(m.interrupt(9, 2));   // two at once: the higher first,
    ASSERT_TRUE(m.interrupt(8, 5));   // the lower once it has returned
    m.run();
    ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
    const std::vector<std::pair<int, const char*>> expected = {{8, "l0"}, {8, "l1"}, {8, "l2"}, {9, "l2"}};
    ASSERT_EQ(m.interrupts_taken(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(m.read16(static_cast<uint16_t>(0x900 + 4 * k)), expected[k].first) << k;
        EXPECT_EQ(m.read16(static_cast<uint16_t>(0x902 + 4 * k)), m.symbol(expected[k].second) & 0xFFFF)
            << "interrupt " << k << " taken before " << expected[k].second;
    }
}

TEST(SimInterrupts, DisicntCountsTheHoldAndAWriteSetsIt)
{
    const std::string text = std::string(kInterruptHead) +
                             "    .text\n"
                             "__reset:\n"
                             "    mov #log,w13\n"
                             "    disi #5\n"
                             "    mov DISICNT,w4\n"     // 5 after the DISI
                             "    nop\n"
                             "    mov DISICNT,w5\n"     // 3
                             "    clr DISICNT\n"        // the hold ends here
                             "c0: nop\n"
                             "    mov #2,w0\n"
                             "    mov w0,DISICNT\n"     // holds the next three
                             "d0: nop\n"
                             "d1: nop\n"
                             "d2: nop\n"
                             "d3: nop\n"
                             "    disi #20\n"
                             "e0: nop\n"
                             "e1: nop\n"                // a priority 7 handler comes in here
                             "e2: mov DISICNT,w6\n"
                             "1:  bra 1b\n"
                             "__INT0Interrupt:\n"       // keeps the DISI it found
                             "    push DISICNT\n"
                             "    disi #0x3FFF\n"
                             "    mov [w15-6],w0\n"
                             "    mov w0,[w13++]\n"
                             "    repeat #30\n"
                             "    nop\n"
                             "    pop DISICNT\n"
                             "    retfie\n";
    sim24::Machine m(Vectors_To_T1());
    m.load_text(text, "disicnt.s");
    Run_To_Label(m, "c0");
    EXPECT_EQ(m.w(4), 5);
    EXPECT_EQ(m.w(5), 3);
    ASSERT_TRUE(m.interrupt(8, 3));
    Run_To_Label(m, "d0");   // taken before c0
    ASSERT_EQ(m.interrupts_taken(), 1u);
    ASSERT_TRUE(m.interrupt(8, 3));
    Run_To_Label(m, "d3");
    EXPECT_EQ(m.interrupts_taken(), 1u) << "the write of 2 held d0 to d2";
    Run_To_Label(m, "e1");
    EXPECT_EQ(m.interrupts_taken(), 2u);   // taken before d3
    ASSERT_TRUE(m.interrupt(8, 7));
    m.run(1);
    ASSERT_EQ(m.interrupts_taken(), 3u);
    ASSERT_TRUE(m.interrupt(8, 4));        // held by main's DISI after the handler too
    Run_To_Label(m, "e2");
    EXPECT_EQ(m.interrupts_taken(), 3u);
    m.run(1);
    EXPECT_GT(m.w(6), 10) << "the handler's time did not count against main's DISI";
    const std::vector<const char*> expected = {"c0", "d3", "e1"};
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(m.read16(static_cast<uint16_t>(0x900 + 2 * k)), m.symbol(expected[k]) & 0xFFFF) << k;
}

// A REPEAT loop takes an interrupt between any two passes: the frame holds
// the repeated instruction's address and RA, the handler runs with RA clear,
// and RETFIE goes on with the passes that RCOUNT still counts. A handler
// that runs a REPEAT of its own keeps RCOUNT (push/pop) or ends the loop it
// came into after one more pass, as on the chip.
TEST(SimInterrupts, ARepeatLoopTakesAnInterruptBetweenItsPasses)
{
    const auto program = [](bool keepRcount) {
        return std::string(kInterruptHead) +
               "    .section .copy_0x0980,address(0x0980),bss\n"
               "src: .space 20\n"
               "dst: .space 20\n"
               "    .text\n"
               "__reset:\n"
               "    mov #log,w13\n"
               "    mov #src,w1\n"
               "    mov #0x1111,w0\n"
               "    repeat #9\n"
               "    mov w0,[w1++]\n"       // src: 10 words of 0x1111
               "    mov #src,w1\n"
               "    mov #dst,w2\n"
               "go:\n"
               "    repeat #9\n"
               "    mov [w1++],[w2++]\n"
               "after:\n"
               "1:  bra 1b\n"
               "__INT0Interrupt:\n"
               "    push w0\n"
               "    mov RCOUNT,w0\n"
               "    mov w0,[w13++]\n"
               "    mov [w15-4],w0\n"       // the frame: SR<7:0> in its high byte
               "    mov w0,[w13++]\n"
               "    mov SR,w0\n"
               "    mov w0,[w13++]\n" +
               std::string(keepRcount ? "    push RCOUNT\n" : "") +
               "    repeat #3\n"
               "    nop\n" +
               std::string(keepRcount ? "    pop RCOUNT\n" : "") +
               "    pop w0\n"
               "    retfie\n";
    };
    for (const bool keep : {true, false}) {
        sim24::Machine m(Vectors_To_T1());
        m.load_text(program(keep), keep ? "repeat_kept.s" : "repeat_lost.s");
        for (uint64_t k = 1; k <= 10; ++k) {   // after the REPEAT and k - 1 passes
            Reset_Run_To(m, "go", k);
            ASSERT_TRUE(m.interrupt(8, 3));
            m.run();
            ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
            ASSERT_EQ(m.interrupts_taken(), 1u) << k;
            EXPECT_EQ(m.read16(0x900), 10 - k) << "RCOUNT when interrupt came, k = " << k;
            const uint16_t frame = m.read16(0x902);
            EXPECT_EQ(frame & 0x7F, (m.symbol("go") + 2) >> 16);
            EXPECT_TRUE(frame & 0x1000) << "RA stacked, k = " << k;
            EXPECT_FALSE(m.read16(0x904) & 0x10) << "RA clear inside the handler, k = " << k;
            EXPECT_FALSE(m.sr() & 0x10);
            // Passes done before the interrupt, one more after it when the
            // handler lost RCOUNT, all ten when it kept it.
            const uint64_t copied = keep ? 10 : k;
            EXPECT_EQ(m.w(2), m.symbol("dst") + 2 * copied) << "k = " << k << (keep ? ", kept" : ", lost");
            for (uint64_t i = 0; i < 10; ++i)
                EXPECT_EQ(m.read16(static_cast<uint16_t>(m.symbol("dst") + 2 * i)), i < copied ? 0x1111 : 0)
                    << "k = " << k << ", word " << i;
        }
    }
}

// A divide is 18 passes of its REPEAT #17 that an interrupt can come between.
// A handler that keeps W0, W1, the divisor and RCOUNT leaves every result
// (the flags and an overflow's low bits too) as the divide alone gives it;
// one that changes RCOUNT or W1 gives a wrong quotient, as on the chip.
TEST(SimInterrupts, ADivideTakesAnInterruptBetweenItsPasses)
{
    struct TCase {
        const char* Divide;
        uint16_t Low, High, Divisor;
    };
    const TCase cases[] = {
        {"div.sd w4,w6", 0x8AD0, 0xFFFF, 7},            // -30000 / 7
        {"div.sd w4,w6", 0x0000, 0x0001, 0xFFFD},       // 65536 / -3: quotient beyond 16 bits
        {"div.ud w4,w6", 0xFFFF, 0x0012, 0x1234},
        {"div.u w4,w6", 50000, 0, 7},
        {"div.s w4,w6", 0x8000, 0, 0xFFFF},             // -32768 / -1 overflows
        {"div.s w4,w6", 0xFFF9, 0, 7},                  // -7 / 7: remainder 0
    };
    // The handler keeps what the divide needs, or not.
    const std::pair<const char*, const char*> handlers[] = {
        {"keeps all", "    push RCOUNT\n    push w0\n    push w1\n    push w6\n"
                      "    mov #1000,w0\n    mov #0,w1\n    mov #3,w6\n    repeat #17\n    div.ud w0,w6\n"
                      "    pop w6\n    pop w1\n    pop w0\n    pop RCOUNT\n"},
        {"loses RCOUNT", "    push w0\n    push w1\n    push w6\n"
                         "    mov #1000,w0\n    mov #0,w1\n    mov #3,w6\n    repeat #17\n    div.ud w0,w6\n"
                         "    pop w6\n    pop w1\n    pop w0\n"},
        {"loses W1", "    push RCOUNT\n    push w0\n    mov #1000,w0\n    mov #0,w1\n    mov #3,w6\n"
                     "    repeat #17\n    div.ud w0,w6\n    pop w0\n    pop RCOUNT\n"},
    };
    for (const TCase& c : cases) {
        for (const auto& [what, body] : handlers) {
            const std::string text = std::string(kInterruptHead) +
                                     "    .text\n"
                                     "__reset:\n"
                                     "    mov #" + std::to_string(c.Low) + ",w4\n"
                                     "    mov #" + std::to_string(c.High) + ",w5\n"
                                     "    mov #" + std::to_string(c.Divisor) + ",w6\n"
                                     "go:\n"
                                     "    repeat #17\n"
                                     "    " + c.Divide + "\n"
                                     "    mov SR,w7\n"
                                     "1:  bra 1b\n"
                                     "__INT0Interrupt:\n" + body + "    retfie\n";
            sim24::Machine m(Vectors_To_T1());
            m.load_text(text, "divide.s");
            m.run();
            ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
            const uint16_t q = m.w(0), rem = m.w(1), flags = m.w(7) & 0x0E;
            int wrong = 0;
            for (uint64_t k = 1; k <= 18; ++k) {
                Reset_Run_To(m, "go", k);
                ASSERT_TRUE(m.interrupt(8, 3));
                m.run();
                ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
                const bool same = m.w(0) == q && m.w(1) == rem && (m.w(7) & 0x0E) == flags;
                if (std::string(what) == "keeps all") {
                    EXPECT_TRUE(same) << c.Divide << " " << c.Low << "," << c.High << " / " << c.Divisor
                                      << ", interrupt after " << k << " steps: " << m.w(0) << " r " << m.w(1);
                }
                wrong += same ? 0 : 1;
            }
            // A handler that loses RCOUNT or W1 between two passes spoils
            // the result at half the places or more.
            if (std::string(what) != "keeps all") {
                EXPECT_GE(wrong, 9) << what << ", " << c.Divide << " " << c.Low << "," << c.High << " / " << c.Divisor;
            }
        }
    }
}

}  // namespace
