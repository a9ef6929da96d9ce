// Push and pop: their lines for every operand form, and in the simulator the
// exact round trip of each width between near, far, register and indirect
// operands, with the stack pointer back where it started.
#include "compiler/emit/push_pop.h"
#include "tests/operand_loader/loader_fixture.h"

using namespace oltest;

namespace {

// Push and pop code is checked first as exact text and then by its effect in the simulator. The
// round trip test pushes a known pattern from one place, wipes the working registers, pops into
// another place and compares the words and the stack pointer. TPlace and TWidth describe the
// operands for that, while Preset and Word_At hide whether a place is memory or registers. The
// rule behind the expected lines is that a pop takes words in the reverse order of the push, low
// word pushed first, so that both halves of a pair agree on the layout.
class PushPop : public LoaderTest {};

struct TLineCase {
    std::string Name;
    std::function<void()> Call;
    std::vector<std::string> Lines;
};

// The case name in the failure text is what tells one row from another, since the rows share this
// single check.
void Expect_Lines(const std::vector<TLineCase>& cases)
{
    for (const TLineCase& c : cases) EXPECT_EQ(Lines_Of(c.Call), c.Lines) << c.Name;
}

TEST_F(PushPop, Lines)
{
    // The double-word stack instructions need an even first register, so WREG2 is pushed with
    // push.d w2 but WREG3 as w3 then w4, and popped as w4 then w3. Far operands go through working
    // registers: a far word pop holds the value in W0 and the address in W1. The constant
    // 305419896 is 0x12345678, split into 0x5678 = 22136 for W0 and 0x1234 = 4660 for W1. An
    // unknown name stays in a word push, while a dword push falls back to W0.
    Expect_Lines({
        {"w0", [] { Emit_Push_W0(); }, Asm({"push.w w0"})},
        {"word", [] { Emit_Push_Word("WA"); }, Asm({"push wa"})},
        {"word register", [] { Emit_Push_Word("WREG3"); }, Asm({"push wreg3"})},
        {"word indirect", [] { Emit_Push_Word("[W1]"); }, Asm({"mov.w [w1],[w15++]"})},
        {"word far", [] { Emit_Push_Word("FWA"); }, Asm({"mov.w #fwa,w0", "mov.w [w0],w0", "push w0"})},
        {"word unknown name", [] { Emit_Push_Word("NOSUCH"); }, Asm({"push nosuch"})},
        {"dword pair", [] { Emit_Push_Dword("WREG2"); }, Asm({"push.d w2"})},
        {"dword odd register", [] { Emit_Push_Dword("WREG3"); }, Asm({"push.w w3", "push.w w4"})},
        {"dword unknown name", [] { Emit_Push_Dword("NOSUCH"); }, Asm({"push.d w0"})},
        {"dword near", [] { Emit_Push_Dword("DA"); }, Asm({"push da", "push dahh"})},
        {"dword far", [] { Emit_Push_Dword("FDA"); }, Asm({"mov.w fda,w0", "mov.w fdahh,w1", "push.d w0"})},
        {"float near", [] { Emit_Push_Float("FA"); }, Asm({"push fa", "push fahh"})},
        {"double pair", [] { Emit_Push_Double("WREG0"); }, Asm({"push.d w0", "push.d w2"})},
        {"double odd register", [] { Emit_Push_Double("WREG1"); },
         Asm({"push.w w1", "push.w w2", "push.w w3", "push.w w4"})},
        {"double near", [] { Emit_Push_Double("XA"); }, Asm({"push xa", "push xahh", "push xahhhh", "push xahhhhhh"})},
        {"byte into a register", [] { Emit_Pop_Byte("WREG4"); }, Asm({"pop.w w4"})},
        {"byte", [] { Emit_Pop_Byte("BA"); }, Asm({"pop.w w0", "mov.b wreg,ba"})},
        {"word pop", [] { Emit_Pop_Word("WA"); }, Asm({"pop wa"})},
        {"word pop indirect", [] { Emit_Pop_Word("[W1]"); }, Asm({"pop [w1]"})},
        {"word pop far", [] { Emit_Pop_Word("FWA"); }, Asm({"pop w0", "mov.w #fwa,w1", "mov.w w0,[w1]"})},
        {"dword pop pair", [] { Emit_Pop_Dword("WREG2"); }, Asm({"pop.d w2"})},
        {"dword pop odd register", [] { Emit_Pop_Dword("WREG3"); }, Asm({"pop.w w4", "pop.w w3"})},
        {"dword pop near", [] { Emit_Pop_Dword("DA"); }, Asm({"pop dahh", "pop da"})},
        {"dword pop far", [] { Emit_Pop_Dword("FDA"); }, Asm({"pop.d w2", "mov.w w2,fda", "mov.w w3,fdahh"})},
        {"float pop near", [] { Emit_Pop_Float("FA"); }, Asm({"pop fahh", "pop fa"})},
        {"double pop pair", [] { Emit_Pop_Double("WREG0"); }, Asm({"pop.d w2", "pop.d w0"})},
        {"double pop near", [] { Emit_Pop_Double("XA"); }, Asm({"pop xahhhhhh", "pop xahhhh", "pop xahh", "pop xa"})},
        {"double pop far", [] { Emit_Pop_Double("FXA"); },
         Asm({"pop.d w4", "pop.d w2", "mov.w w2,fxa", "mov.w w3,fxahh", "mov.w w4,fxahhhh", "mov.w w5,fxahhhhhh"})},
        {"dword constant", [] { Emit_Push_Dword_Constant("305419896"); },
         Asm({"mov.w #22136,w0", "mov.w #4660,w1", "push.d w0"})},
        {"label", [] { Emit_Push_Dword_Constant("Table"); },
         Asm({"mov.w #tbloffset(table),w0", "mov.w #tblpage(table),w1", "push.d w0"})},
    });
    // Passes 1 to 3 must write no line at all. PassNumber is still 3 after the loop, so a check
    // that expects lines has to stand before it.
    for (uint32_t pass = 1; pass <= 3; ++pass) {
        PassNumber = pass;
        EXPECT_TRUE(Lines_Of([] {
                        Emit_Push_W0();
                        Emit_Push_Word("FWA");
                        Emit_Push_Dword("DA");
                        Emit_Push_Double("FXA");
                        Emit_Push_Dword_Constant("1");
                        Emit_Pop_Byte("BA");
                        Emit_Pop_Bit("FLAGS", 3);
                        Emit_Pop_Float("FA");
                    }).empty());
    }
}

TEST_F(PushPop, EveryLineAssembles)
{
    // Only assembling and running matter here, with no value checked. The pushes put down four
    // words and the two bit pops take back two, so the stack pointer does not return to its start.
    std::vector<std::string> lines = Lines_Of([] {
        Emit_Push_Dword_Constant("Table");
        Emit_Push_Dword_Constant("-1");
        Emit_Pop_Bit("FLAGS", 3);
        Emit_Pop_Bit("WA", 12);
    });
    // The stack pointer gets its own start value ahead of the first push.
    lines.insert(lines.begin(), "    mov #0x0900,w15");
    // The branch jumps over the table's data word, which would otherwise be executed as an
    // instruction. The label is in lower case because the emitted lines are.
    lines.push_back("    bra 1f");
    lines.push_back("table:");
    lines.push_back("    .word 0");
    lines.push_back("1:");
    Run_Lines(lines);
}

// Where a value sits: a memory variable, registers from Wn on, or the
// target of an indirect operand.
struct TPlace {
    std::string Text;
    int Register;          // first register, or -1
    std::string Variable;  // memory name (the target for an indirect operand)
    // An indirect operand sets both this and Variable: the register holds the address, and the
    // value lives in the named variable.
    int Pointer = -1;      // pointer register of an indirect operand
};

// Four different words, lowest first, so that a lost, repeated or exchanged word shows up in the
// comparison.
const uint16_t Pattern[4] = {0x1357, 0x9BDF, 0x2468, 0xACE0};

void Preset(sim24::Machine& m, const TPlace& p, int words, bool source)
{
    for (int k = 0; k < words; ++k) {
        // The filler 0x5A5A is not in Pattern, so a destination that the pop never wrote can't
        // pass.
        const uint16_t v = source ? Pattern[k] : 0x5A5A;
        if (p.Register >= 0)
            m.set_w(p.Register + k, v);
        else
            m.write16(static_cast<uint16_t>(m.symbol(Lower_Asm_Text(p.Variable)) + 2 * k), v);
    }
    // The pointer is set after the data, and holds the address of the same variable that was just
    // filled.
    if (p.Pointer >= 0) m.set_w(p.Pointer, static_cast<uint16_t>(m.symbol(Lower_Asm_Text(p.Variable))));
}

// The mirror of Preset: word k is register Register + k, or the memory word 2 * k bytes above the
// variable. For an indirect operand it reads the target and not the pointer.
uint16_t Word_At(const sim24::Machine& m, const TPlace& p, int k)
{
    if (p.Register >= 0) return m.w(p.Register + k);
    return m.read16(static_cast<uint16_t>(m.symbol(Lower_Asm_Text(p.Variable)) + 2 * k));
}

struct TWidth {
    std::string Name;
    int Words;
    // Plain function pointers are enough since each push and pop of a full width takes just the
    // operand's text.
    void (*Push)(const std::string&);
    void (*Pop)(const std::string&);
    std::vector<TPlace> Places;
};

TEST_F(PushPop, EveryWidthComesBackExactly)
{
    // The register places include even and odd starts, to reach both the double-word form and the
    // single-word form, and they begin at W3 or above, clear of the W0 to W2 that far operands use
    // as scratch.
    const std::vector<TWidth> widths = {
        {"word", 1, Emit_Push_Word, Emit_Pop_Word,
         {{"WA", -1, "WA"}, {"FWA", -1, "FWA"}, {"WREG3", 3, ""}, {"WREG8", 8, ""}, {"[W9]", -1, "WB", 9}}},
        {"dword", 2, Emit_Push_Dword, Emit_Pop_Dword,
         {{"DA", -1, "DA"}, {"FDA", -1, "FDA"}, {"WREG8", 8, ""}, {"WREG9", 9, ""}, {"WREG6", 6, ""}}},
        {"float", 2, Emit_Push_Float, Emit_Pop_Float,
         {{"FA", -1, "FA"}, {"FDB", -1, "FDB"}, {"WREG10", 10, ""}, {"WREG7", 7, ""}}},
        {"double", 4, Emit_Push_Double, Emit_Pop_Double,
         {{"XA", -1, "XA"}, {"FXA", -1, "FXA"}, {"WREG8", 8, ""}, {"WREG7", 7, ""}, {"WREG6", 6, ""}}},
    };
    for (const TWidth& w : widths) {
        for (const TPlace& from : w.Places) {
            for (const TPlace& to : w.Places) {
                // A place is not paired with itself, because an unchanged value would pass even if
                // the pop did nothing.
                if (from.Text == to.Text || (from.Pointer >= 0 && to.Pointer >= 0)) continue;
                const std::string what = w.Name + " " + from.Text + " -> " + to.Text;
                std::vector<std::string> lines = Lines_Of([&] { w.Push(from.Text); });
                // A far push leaves the value in working registers. Clearing W0 to W3 makes sure
                // that the pop gets it from the stack.
                lines.push_back("    clr w0");
                lines.push_back("    clr w1");
                lines.push_back("    clr w2");
                lines.push_back("    clr w3");
                const std::vector<std::string> pop = Lines_Of([&] { w.Pop(to.Text); });
                lines.insert(lines.end(), pop.begin(), pop.end());
                sim24::Machine m = Run_Lines(lines, [&](sim24::Machine& sim) {
                    // The destination is filled first because register places may overlap. For a
                    // dword from WREG8 to WREG9, W9 is both the source's high word and the
                    // destination's low word, and the opposite order would overwrite the pattern
                    // with filler.
                    Preset(sim, to, w.Words, false);
                    Preset(sim, from, w.Words, true);
                });
                for (int k = 0; k < w.Words; ++k) EXPECT_EQ(Word_At(m, to, k), Pattern[k]) << what << " word " << k;
                // The run starts with the stack pointer at 0x0800, so each push must be matched by
                // a pop of the same number of words.
                EXPECT_EQ(m.w(15), 0x0800) << what;
            }
        }
    }
}

TEST_F(PushPop, BytesAndBitsComeFromTheLowEndOfAWord)
{
    struct TCase {
        std::string Name;
        std::function<void()> Pop;
        std::function<void(const sim24::Machine&)> Check;
    };
    // The word on the stack is 0x1357. A byte pop into memory keeps 0x57, but a pop into a
    // register takes the whole word. A bit pop copies bit 0, here 1, and leaves the neighbours:
    // FLAGS goes from 0x81 to 0xA1 for bit 5.
    const std::vector<TCase> cases = {
        {"byte", [] { Emit_Pop_Byte("BB"); }, [](const sim24::Machine& m) { EXPECT_EQ(m.byte("bb"), 0x57); }},
        {"far byte", [] { Emit_Pop_Byte("FBA"); }, [](const sim24::Machine& m) { EXPECT_EQ(m.byte("fba"), 0x57); }},
        {"register byte", [] { Emit_Pop_Byte("WREG6"); }, [](const sim24::Machine& m) { EXPECT_EQ(m.w(6), 0x1357); }},
        {"bit set", [] { Emit_Pop_Bit("FLAGS", 5); },
         [](const sim24::Machine& m) { EXPECT_EQ(m.byte("flags"), 0x20 | 0x81); }},
        {"bit in a high byte", [] { Emit_Pop_Bit("WB", 9); },
         [](const sim24::Machine& m) { EXPECT_EQ(m.word("wb"), 0x0200); }},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> lines = Lines_Of([] { Emit_Push_Word("WA"); });
        const std::vector<std::string> pop = Lines_Of(c.Pop);
        lines.insert(lines.end(), pop.begin(), pop.end());
        sim24::Machine m = Run_Lines(lines, [](sim24::Machine& sim) {
            sim.set_word("wa", 0x1357);
            sim.set_byte("flags", 0x81);
        });
        c.Check(m);
        EXPECT_EQ(m.w(15), 0x0800) << c.Name;
    }
    // Bit 0 clear clears the bit.
    std::vector<std::string> lines = Lines_Of([] {
        Emit_Push_Word("WA");
        Emit_Pop_Bit("FLAGS", 0);
    });
    sim24::Machine m = Run_Lines(lines, [](sim24::Machine& sim) {
        // In 0x00FE only bit 0 of the low byte is clear, so a test for a nonzero byte would
        // wrongly set the flag.
        sim.set_word("wa", 0x00FE);
        sim.set_byte("flags", 0xFF);
    });
    EXPECT_EQ(m.byte("flags"), 0xFE);
}

TEST_F(PushPop, ADwordConstantIsPushedAsTwoWords)
{
    // 65536 has a low word of 0 and a high word of 1, which shows up exchanged halves. -2 must
    // arrive as 0xFFFFFFFE, the value the cast below gives by wrapping modulo 2^32.
    for (const char* value : {"305419896", "-2", "0", "65536"}) {
        std::vector<std::string> lines = Lines_Of([&] {
            Emit_Push_Dword_Constant(value);
            Emit_Pop_Dword("DA");
        });
        sim24::Machine m = Run_Lines(lines);
        EXPECT_EQ(m.dword("da"), static_cast<uint32_t>(std::stoll(value))) << value;
    }
    std::vector<std::string> lines = Lines_Of([] {
        Emit_Push_Dword_Constant("Table");
        Emit_Pop_Dword("DA");
    });
    // The table's data word must not be run as code. The popped dword is compared with the address
    // that the assembler gave the label.
    lines.push_back("    bra done");
    lines.push_back("table:");
    lines.push_back("    .word 0");
    sim24::Machine m = Run_Lines(lines);
    EXPECT_EQ(m.dword("da"), static_cast<uint32_t>(m.symbol("table")));
}

}  // namespace
