// The bit writers, the branch writers and the jumps on a bit: their lines,
// and in the simulator the bit they reach and the way they jump.
#include <string>
#include <vector>

#include "compiler/text/scanner.h"
#include "compiler/emit/bit_writers.h"
#include "compiler/emit/branch_writers.h"
#include "tests/emit/emit_fixture.h"

using namespace emittest;

namespace {

// The operands lie in three kinds of place: near ones such as NB at 0x850, which an instruction
// can name directly, far ones such as FW at 0x2100, whose address first goes into W0, and W
// registers, by name or as pointers. OB, OW and FB start at odd addresses.
class BitWriters : public EmitTest {};

TEST_F(BitWriters, Forms)
{
    // The far rows overwrite W0, so a caller must not keep a value there. Where a word access
    // would be odd, the bit number is split into a byte address and a bit below 8: bit 9 of OW
    // becomes bit 1 of OW+1.
    Expect_Cases({
        {"carry test", [] { Emit_Btss("SR", 0); }, Asm({"btss.b sr,#0"})},
        {"w0 test", [] { Emit_Btsc("W0", 3); }, Asm({"btsc.w w0,#3"})},
        {"wreg0 test", [] { Emit_Btsc("WREG0", 3); }, Asm({"btsc.w w0,#3"})},
        {"wreg0 clear", [] { Emit_Bclr("WREG0", 3); }, Asm({"bclr.b wreg0,#3"})},
        {"port high bit", [] { Emit_Btg("PORTB", 12); }, Asm({"btg.w portb,#12"})},
        {"odd near byte", [] { Emit_Bset("OB", 5); }, Asm({"bset.b ob,#5"})},
        {"far high bit", [] { Emit_Bclr("FW", 9); }, Asm({"mov.w #fw,w0", "bclr.w [w0],#9"})},
        {"far low bit", [] { Emit_Bclr("FW", 2); }, Asm({"mov.w #fw,w0", "bclr.b [w0],#2"})},
        {"far test high", [] { Emit_Btss("FW", 9); }, Asm({"mov.w #fw,w0", "btss.w [w0],#9"})},
        {"far test low", [] { Emit_Btss("FW", 2); }, Asm({"mov.w #fw,w0", "btss.w [w0],#2"})},
        {"indirect clear", [] { Emit_Bclr("[W0]", 3); }, Asm({"bclr.b [w0],#3"})},
        {"indirect high bit", [] { Emit_Bset("[W2]", 9); }, Asm({"bset.w [w2],#9"})},
        {"register clear", [] { Emit_Bclr("W3", 3); }, Asm({"bclr.b w3,#3"})},
        {"register file name test", [] { Emit_Btss("WREG3", 3); }, Asm({"btss.b wreg3,#3"})},
        // A test-and-skip has no byte form on a register or an indirect operand.
        {"register test", [] { Emit_Btss("W3", 3); }, Asm({"btss.w w3,#3"})},
        {"indirect test", [] { Emit_Btsc("[W2]", 3); }, Asm({"mov.b [w2],w0", "btsc.w w0,#3"})},
        // A word read at an odd far address would trap.
        {"odd far test", [] { Emit_Btss("FB", 3); }, Asm({"mov.w #fb,w0", "mov.b [w0],w0", "btss.w w0,#3"})},
        {"odd far clear", [] { Emit_Bclr("FB", 3); }, Asm({"mov.w #fb,w0", "bclr.b [w0],#3"})},
        // Bits 8 to 15 at an odd address are bits 0 to 7 of the next byte.
        {"odd near high bit", [] { Emit_Bset("OW", 9); }, Asm({"bset.b ow+1,#1"})},
        {"odd near high test", [] { Emit_Btsc("OW", 15); }, Asm({"btsc.b ow+1,#7"})},
        {"odd far high bit", [] { Emit_Btg("FB", 10); }, Asm({"mov.w #fb+1,w0", "btg.b [w0],#2"})},
        {"odd far high test", [] { Emit_Btss("FB", 10); }, Asm({"mov.w #fb+1,w0", "btss.w [w0],#2"})},
    });
}

TEST_F(BitWriters, NothingBeforePassFour)
{
    // The operands take near, far, indirect and odd far forms, so the lines that load an address
    // into W0 must be held back as well as the bit instruction.
    Expect_Silent_Before_Pass_4({
        {"btss", [] { Emit_Btss("FW", 1); }, {}},
        {"btsc", [] { Emit_Btsc("SR", 1); }, {}},
        {"bclr", [] { Emit_Bclr("NB", 1); }, {}},
        {"bset", [] { Emit_Bset("[W2]", 1); }, {}},
        {"btg", [] { Emit_Btg("FB", 9); }, {}},
    });
}

// A bit operand, where its bits live in the simulator, and the registers to set.
struct TBitPlace {
    std::string Operand;
    uint16_t Address;   // the byte of bit 0
    unsigned Bits;      // bits 0 .. Bits-1 are tested
};

// W registers are also memory, Wn at address 2n, so W3 is tested at 6 and its high byte WREG3H at
// 7. [W2] points to an odd address and has only 8 bits tested, while [W4] points to an even one
// and has 16.
const std::vector<TBitPlace>& Bit_Places()
{
    static const std::vector<TBitPlace> places = {
        {"NB", 0x850, 8},    {"OB", 0x863, 8},  {"NW", 0x852, 16}, {"OW", 0x861, 16},
        {"FW", 0x2100, 16},  {"FB", 0x2103, 8}, {"FD", 0x2104, 16}, {"[W2]", 0x863, 8},
        {"[W4]", 0x852, 16}, {"W3", 6, 16},     {"WREG3", 6, 16},  {"WREG3H", 7, 8},
    };
    return places;
}

void Preset_Bits(sim24::Machine& m, const TBitPlace& place, uint16_t pattern)
{
    // Memory is written byte by byte because OW starts at the odd address 0x861: pattern 0x5AA5
    // puts 0xA5 there and 0x5A at 0x862. For the indirect operands the pointer register must be
    // loaded too, since the emitted lines expect it ready.
    m.write8(place.Address, static_cast<uint8_t>(pattern));
    if (place.Bits == 16) m.write8(static_cast<uint16_t>(place.Address + 1), static_cast<uint8_t>(pattern >> 8));
    if (place.Operand == "[W2]") m.set_w(2, place.Address);
    if (place.Operand == "[W4]") m.set_w(4, place.Address);
}

uint16_t Read_Bits(const sim24::Machine& m, const TBitPlace& place)
{
    const uint16_t low = m.read8(place.Address);
    return place.Bits == 16 ? static_cast<uint16_t>(low | m.read8(static_cast<uint16_t>(place.Address + 1)) << 8)
                            : low;
}

using TBitWriter = void (*)(const std::string&, uint8_t);

TEST_F(BitWriters, ChangeTheBitTheyName)
{
    struct TChange {
        const char* Name;
        TBitWriter Writer;
        uint16_t (*Effect)(uint16_t value, uint16_t mask);
    };
    const std::vector<TChange> writers = {
        {"bclr", Emit_Bclr, [](uint16_t v, uint16_t m) { return static_cast<uint16_t>(v & ~m); }},
        {"bset", Emit_Bset, [](uint16_t v, uint16_t m) { return static_cast<uint16_t>(v | m); }},
        {"btg", Emit_Btg, [](uint16_t v, uint16_t m) { return static_cast<uint16_t>(v ^ m); }},
    };
    for (const TBitPlace& place : Bit_Places()) {
        for (uint8_t bit = 0; bit < place.Bits; ++bit) {
            for (const TChange& w : writers) {
                // The two patterns are complements, so each bit is met once as 0 and once as 1,
                // and a writer that did nothing would fail on at least one of them.
                for (uint16_t pattern : {uint16_t{0x5AA5}, uint16_t{0xA55A}}) {
                    const auto lines = Lines_Of([&] { w.Writer(place.Operand, bit); });
                    sim24::Machine m = Run_Lines(lines, [&](sim24::Machine& mm) { Preset_Bits(mm, place, pattern); });
                    const uint16_t mask = static_cast<uint16_t>(1u << bit);
                    const uint16_t all = place.Bits == 16 ? 0xFFFF : 0xFF;
                    // The whole operand is compared, so a change to a neighbouring bit inside it
                    // fails too. Emit_Bset on NB bit 3 with 0x5AA5 starts from 0xA5 and must leave
                    // 0xAD.
                    EXPECT_EQ(Read_Bits(m, place), w.Effect(pattern & all, mask) & all)
                        << w.Name << " " << place.Operand << " bit " << int(bit);
                }
            }
        }
    }
}

TEST_F(BitWriters, SkipOnTheBitTheyName)
{
    for (const TBitPlace& place : Bit_Places()) {
        for (uint8_t bit = 0; bit < place.Bits; ++bit) {
            for (bool skipWhenSet : {true, false}) {
                for (uint16_t pattern : {uint16_t{0x5AA5}, uint16_t{0xA55A}}) {
                    std::vector<std::string> lines = Lines_Of([&] {
                        if (skipWhenSet) {
                            Emit_Btss(place.Operand, bit);
                        } else {
                            Emit_Btsc(place.Operand, bit);
                        }
                    });
                    // The instruction right after the test is the one that may be skipped. W5
                    // serves as the witness because no operand of Bit_Places uses it; it is
                    // expected to read 0 after a skip.
                    lines.push_back("    mov.w #1,w5");
                    sim24::Machine m = Run_Lines(lines, [&](sim24::Machine& mm) { Preset_Bits(mm, place, pattern); });
                    const bool set = (pattern >> bit) & 1u;
                    EXPECT_EQ(m.w(5), set == skipWhenSet ? 0 : 1)
                        << (skipWhenSet ? "btss " : "btsc ") << place.Operand << " bit " << int(bit);
                }
            }
        }
    }
}

class BranchWriters : public EmitTest {};

TEST_F(BranchWriters, Lines)
{
    Expect_Cases({
        {"bra", [] { Emit_Bra("$+4"); }, Asm({"bra $+4"})},
        {"local label", [] { Emit_Bra("1b"); }, Asm({"bra 1b"})},
        {"leu", [] { Emit_Bra_Cond(ccLEU, "L2"); }, Asm({"bra leu,l2"})},
        {"gtu", [] { Emit_Bra_Cond(ccGTU, "L5"); }, Asm({"bra gtu,l5"})},
        {"z by member", [] { Emit_Bra_Cond(ccZ, "L1"); }, Asm({"bra z,l1"})},
        {"z", [] { Emit_Bra_Z("L1"); }, Asm({"bra z,l1"})},
        {"nz", [] { Emit_Bra_NZ("L1"); }, Asm({"bra nz,l1"})},
        {"ov", [] { Emit_Bra_OV("L1"); }, Asm({"bra ov,l1"})},
        {"nov", [] { Emit_Bra_NOV("L1"); }, Asm({"bra nov,l1"})},
        {"n", [] { Emit_Bra_N("L1"); }, Asm({"bra n,l1"})},
        {"nn", [] { Emit_Bra_NN("L1"); }, Asm({"bra nn,l1"})},
        {"c", [] { Emit_Bra_C("L1"); }, Asm({"bra c,l1"})},
        {"nc", [] { Emit_Bra_NC("L1"); }, Asm({"bra nc,l1"})},
        {"goto", [] { Emit_Goto_Instruction("Main"); }, Asm({"goto main"})},
    });
    Expect_Silent_Before_Pass_4({
        {"bra", [] { Emit_Bra("L"); }, {}},
        {"cond", [] { Emit_Bra_Cond(ccGE, "L"); }, {}},
        {"goto", [] { Emit_Goto_Instruction("L"); }, {}},
        {"short", [] { Emit_Jump_On_Bit_Short(1, "SR", 0, "L"); }, {}},
        {"long", [] { Emit_Jump_On_Bit(1, "NB", 0, "L"); }, {}},
    });
}

TEST_F(BranchWriters, EveryConditionOfThisCoreAssembles)
{
    std::vector<std::string> lines;
    for (TBranchCondition c : {ccC, ccZ, ccOV, ccN, ccNZ, ccNC, ccGE, ccGEU, ccGT, ccGTU, ccLE, ccLEU, ccLT, ccLTU,
                               ccNN, ccNOV}) {
        // The branches share one label, defined once after the last of them, so the assembler can
        // resolve each target and an empty complaint means that it accepts the conditions listed.
        const auto more = Lines_Of([&] { Emit_Bra_Cond(c, "done"); });
        lines.insert(lines.end(), more.begin(), more.end());
    }
    lines.push_back("done:");
    EXPECT_EQ(Assembler_Complaint(lines), "");
    // ccSB has a text but is not in the list above. A number without a condition text gives an
    // empty string, not a null pointer.
    EXPECT_STREQ(Branch_Condition_Text(ccSB), "SB");
    EXPECT_STREQ(Branch_Condition_Text(static_cast<TBranchCondition>(5)), "");
}

TEST_F(BranchWriters, JumpOnBitMarkerWhileTheOptimiserIsOn)
{
    for (uint32_t level : {1u, 2u, 3u}) {
        DeclareSettings.OPTIMISER_LEVEL = level;
        const std::vector<std::string> marker = {"    nop;__use__tgoto 0,sr,0,l7"};
        // The short and the long writer leave the same marker, a nop whose comment holds the
        // sense, operand, bit and label, so nothing in the line tells which of them wrote it.
        EXPECT_EQ(Lines_Of([] { Emit_Jump_On_Bit_Short(0, "SR", 0, "L7"); }), marker);
        EXPECT_EQ(Lines_Of([] { Emit_Jump_On_Bit(0, "SR", 0, "L7"); }), marker);
        EXPECT_EQ(Lines_Of([] { Emit_Jump_On_Bit(1, "WREG4", 15, "Loop"); }),
                  std::vector<std::string>{"    nop;__use__tgoto 1,wreg4,15,loop"});
    }
}

TEST_F(BranchWriters, JumpOnBitWithTheOptimiserOff)
{
    DeclareSettings.OPTIMISER_LEVEL = 0;
    // The bit test skips the jump, so its sense is reversed: a jump on a set bit uses btsc, which
    // steps over the jump when the bit is clear. The short writer takes a single conditional
    // branch for SR bits 0 to 3. The long one uses goto, which has no condition, so even the carry
    // takes two instructions.
    Expect_Cases({
        {"carry clear", [] { Emit_Jump_On_Bit_Short(0, "SR", 0, "L7"); }, Asm({"bra nc,l7"})},
        {"zero set", [] { Emit_Jump_On_Bit_Short(1, "SR", 1, "L7"); }, Asm({"bra z,l7"})},
        {"overflow clear", [] { Emit_Jump_On_Bit_Short(0, "SR", 2, "L7"); }, Asm({"bra nov,l7"})},
        {"negative set", [] { Emit_Jump_On_Bit_Short(1, "SR", 3, "L7"); }, Asm({"bra n,l7"})},
        // No branch condition tests the digit carry: the bit test and a branch.
        {"digit carry set", [] { Emit_Jump_On_Bit_Short(1, "SR", 8, "L7"); }, Asm({"btsc.w sr,#8", "bra l7"})},
        {"digit carry clear", [] { Emit_Jump_On_Bit_Short(0, "SR", 8, "L7"); }, Asm({"btss.w sr,#8", "bra l7"})},
        {"other sr bit", [] { Emit_Jump_On_Bit_Short(0, "SR", 5, "L7"); }, Asm({"btss.b sr,#5", "bra l7"})},
        {"variable", [] { Emit_Jump_On_Bit_Short(1, "NB", 3, "L7"); }, Asm({"btsc.b nb,#3", "bra l7"})},
        {"long variable", [] { Emit_Jump_On_Bit(1, "NB", 3, "L7"); }, Asm({"btsc.b nb,#3", "goto l7"})},
        {"long carry", [] { Emit_Jump_On_Bit(1, "SR", 0, "L7"); }, Asm({"btsc.b sr,#0", "goto l7"})},
    });
    // The returned text ends in a comma, ready for the label. An empty text says that no branch
    // condition tests this bit, as with the digit carry.
    EXPECT_EQ(Status_Flag_Branch(1, 8), "");
    EXPECT_EQ(Status_Flag_Branch(0, 3), "bra nn,");
}

// Every flag row of SR, both senses, both values of the flag, short and long:
// the jump is taken exactly when the flag equals the sense.
TEST_F(BranchWriters, JumpOnStatusBitsRunsAsItSays)
{
    // With the optimiser on, only a nop marker would be written and the simulator would never
    // jump.
    DeclareSettings.OPTIMISER_LEVEL = 0;
    for (uint8_t bit : {0, 1, 2, 3, 5, 8}) {
        for (uint8_t sense : {0, 1}) {
            for (bool flag : {false, true}) {
                for (bool longJump : {false, true}) {
                    std::vector<std::string> lines = Lines_Of([&] {
                        if (longJump) {
                            Emit_Jump_On_Bit(sense, "SR", bit, "L7");
                        } else {
                            Emit_Jump_On_Bit_Short(sense, "SR", bit, "L7");
                        }
                    });
                    // W5 records the path: 1 when the code fell through, 2 when the jump landed on
                    // l7.
                    lines.insert(lines.end(), {"    mov.w #1,w5", "    bra done", "l7:", "    mov.w #2,w5"});
                    sim24::Machine m = Run_Lines(lines, [&](sim24::Machine& mm) {
                        mm.set_sr(flag ? static_cast<uint16_t>(1u << bit) : 0);
                    });
                    // Sense 0 with a clear flag jumps, as does sense 1 with a set one. For bit 0
                    // and sense 0 the short line is bra nc, so a clear carry gives 2.
                    EXPECT_EQ(m.w(5), flag == (sense == 1) ? 2 : 1)
                        << "bit " << int(bit) << " sense " << int(sense) << " flag " << flag << " long " << longJump;
                }
            }
        }
    }
}

class GotoRest : public EmitTest {
protected:
    // ScanLine gets the line unchanged, with no upper-casing. The tests pass column 4, the place
    // just after JUMP, where Compile_Goto_Rest takes over.
    void Scan(const std::string& line, uint32_t column)
    {
        SourceLine = line;
        ScanLine = line;
        LineLength = static_cast<uint32_t>(line.size());
        Column = column;
    }
};

TEST_F(GotoRest, TakesTheRestOfTheStatementAsLabel)
{
    // The label runs up to the colon at column 13 and keeps the blank before it, so the goto line
    // ends in one. The column stops on the colon, not past it.
    Scan("JUMP   LOOP1 : X = 1", 4);
    EXPECT_EQ(Lines_Of([] { Compile_Goto_Rest(); }), std::vector<std::string>{"    goto loop1 "});
    EXPECT_EQ(Column, 13u);
    Scan("JUMP DONE", 4);
    EXPECT_EQ(Lines_Of([] { Compile_Goto_Rest(); }), std::vector<std::string>{"    goto done"});
    EXPECT_EQ(Column, 9u);
    // Passes 2 and 3 write no line but must still move past the label; the scan stops on the
    // comment mark at column 10.
    for (uint32_t pass = 2; pass <= 3; ++pass) {
        PassNumber = pass;
        Scan("JUMP DONE ' comment", 4);
        EXPECT_TRUE(Lines_Of([] { Compile_Goto_Rest(); }).empty());
        EXPECT_EQ(Column, 10u);
    }
}

TEST_F(GotoRest, MissingLabelIsASyntaxErrorInPassThree)
{
    PassNumber = 3;
    MessageLines.clear();
    Scan("JUMP   ", 4);
    Compile_Goto_Rest();
    ASSERT_EQ(MessageLines.size(), 1u);
    EXPECT_NE(MessageLines[0].find("General Syntax Error"), std::string::npos) << MessageLines[0];
    // In pass 4 a missing label writes no line, so no goto without a target reaches the output.
    PassNumber = 4;
    Scan("JUMP", 4);
    EXPECT_TRUE(Lines_Of([] { Compile_Goto_Rest(); }).empty());
}

}  // namespace
