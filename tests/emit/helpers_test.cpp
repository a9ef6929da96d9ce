// Byte-wide helpers, register writers and part names.
#include <string>
#include <vector>

#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/register_writers.h"
#include "compiler/expressions/part_names.h"
#include "tests/emit/emit_fixture.h"

using namespace emittest;

namespace {

// Checks the byte-wide helpers, the three-operand register writers and the functions that name the
// parts of multi-byte operands. The first two groups are tested alike: the lines of a call are
// compared with a table and assembled, then a selection runs in the simulator from preset
// registers and memory to show that the lines compute the right value. The naming functions write
// no code; they fill a shared array of name slots, which is marked before each case so that stray
// writes show. A last test assembles the output of nearly all byte helpers in one piece.
class ByteHelpers : public EmitTest {};

TEST_F(ByteHelpers, ToVarFamily)
{
    using THelper = void (*)(const std::string&, uint8_t);
    struct TRow {
        const char* Mnemonic;
        THelper Helper;
    };
    // The helpers' second argument picks the destination: 1 writes the result back to the
    // variable, 0 leaves it in WREG. The alias helpers must write the same lines as the helpers
    // they double.
    const std::vector<TRow> rows = {
        {"com", Emit_Comf},  {"and", Emit_Andwf},       {"sub", Emit_Subwf},        {"inc", Emit_Incf},
        {"dec", Emit_Decf},  {"xor", Emit_Xorwf},       {"ior", Emit_Iorwf},        {"add", Emit_Addwf},
        {"addc", Emit_Addwfc}, {"rrc", Emit_Rrcf},      {"rlc", Emit_Rlcf},         {"rrc", Emit_Rrcf_Alias},
        {"rlc", Emit_Rlcf_Alias},
    };
    for (const TRow& row : rows) {
        const std::string m = row.Mnemonic;
        EXPECT_EQ(Lines_Of([&] { row.Helper("NB", 1); }), std::vector<std::string>{"    " + m + ".b nb"}) << m;
        EXPECT_EQ(Lines_Of([&] { row.Helper("NB", 0); }), std::vector<std::string>{"    " + m + ".b nb,wreg"}) << m;
        // A far variable cannot be named in the instruction, so extra lines are needed to reach
        // it. Only their number is checked here, and sub takes one more than the others.
        EXPECT_EQ(Lines_Of([&] { row.Helper("FB", 1); }).size(), m == "sub" ? 3u : 2u) << m;
    }
}

// Literals are cut to their low 8 bits: 300 is 256 + 44 and gives 44, and -129 gives 127.
// Emit_Movlw keeps a literal that already lies in -128..255 as written, so -128 stays, while
// Emit_Andlw turns -5 into 251.
TEST_F(ByteHelpers, LiteralsFixedLinesAndOwnRules)
{
    // LASTNEAR (0x1FFF) and FIRSTFAR (0x2000) pin the border past which an address must be loaded
    // into a pointer first. Bit 9 of NW needs the word form of the bit test, as a byte has only
    // bits 0 to 7. Emit_Decfsz jumps to $+4, over one single-word instruction. The sign extension
    // assumes 0 and loads 65535 only if bit 15 is set, because btsc skips the next line when the
    // bit is clear.
    Expect_Cases({
        {"movlw", [] { Emit_Movlw("7"); }, Asm({"mov.b #7,w0"})},
        {"movlw negative", [] { Emit_Movlw("-128"); }, Asm({"mov.b #-128,w0"})},
        {"movlw symbol", [] { Emit_Movlw("LIMIT"); }, Asm({"mov.b #limit,w0"})},
        // A byte literal beyond -128..255 is refused by the assembler: its low 8 bits.
        {"movlw 300", [] { Emit_Movlw("300"); }, Asm({"mov.b #44,w0"})},
        {"movlw -129", [] { Emit_Movlw("-129"); }, Asm({"mov.b #127,w0"})},
        {"movlw huge", [] { Emit_Movlw("99999999999999999999"); }, Asm({"mov.b #255,w0"})},
        {"andlw", [] { Emit_Andlw("15"); }, Asm({"and.b #15,w0"})},
        {"andlw 511", [] { Emit_Andlw("511"); }, Asm({"and.b #255,w0"})},
        {"andlw -5", [] { Emit_Andlw("-5"); }, Asm({"and.b #251,w0"})},
        {"xorlw", [] { Emit_Xorlw("1"); }, Asm({"xor.b #1,w0"})},
        {"iorlw", [] { Emit_Iorlw("256"); }, Asm({"ior.b #0,w0"})},
        {"addlw", [] { Emit_Addlw("3"); }, Asm({"add.b #3,w0"})},
        {"sublw 300", [] { Emit_Sublw("300"); }, Asm({"sub.b #44,w0"})},
        {"sublw -1", [] { Emit_Sublw("-1"); }, Asm({"sub.b #255,w0"})},
        {"sleep", [] { Emit_Sleep(); }, Asm({"pwrsav #0"})},
        {"retfie", [] { Emit_Retfie(); }, Asm({"retfie"})},
        {"clrwdt", [] { Emit_Clrwdt(); }, Asm({"clrwdt"})},
        {"clrwdt or nop", [] { Emit_Clrwdt_Or_Nop(); }, Asm({"nop"})},
        {"clrw", [] { Emit_Clrw(); }, Asm({"clr.w w0"})},
        {"clear carry", [] { Emit_Clear_Carry(); }, Asm({"bclr.b sr,#0"})},
        {"set carry", [] { Emit_Set_Carry(); }, Asm({"bset.b sr,#0"})},
        {"clear zero", [] { Emit_Clear_Zero(); }, Asm({"bclr.b sr,#1"})},
        {"set zero", [] { Emit_Set_Zero(); }, Asm({"bset.b sr,#1"})},
        {"skip if carry", [] { Emit_Skip_If_Carry(); }, Asm({"btss.b sr,#0"})},
        {"skip if no carry", [] { Emit_Skip_If_No_Carry(); }, Asm({"btsc.b sr,#0"})},
        {"skip if zero", [] { Emit_Skip_If_Zero(); }, Asm({"btss.b sr,#1"})},
        {"skip if not zero", [] { Emit_Skip_If_Not_Zero(); }, Asm({"btsc.b sr,#1"})},
        {"btfss", [] { Emit_Btfss("NB", 2); }, Asm({"btss.b nb,#2"})},
        {"btfsc", [] { Emit_Btfsc("NW", 9); }, Asm({"btsc.w nw,#9"})},
        {"bsf", [] { Emit_Bsf("NB", 2); }, Asm({"bset.b nb,#2"})},
        {"bcf", [] { Emit_Bcf("FW", 2); }, Asm({"mov.w #fw,w0", "bclr.b [w0],#2"})},
        {"negf", [] { Emit_Negf("NB"); }, Asm({"neg.b nb"})},
        {"clrf near", [] { Emit_Clrf("LASTNEAR"); }, Asm({"clr.b lastnear"})},
        {"clrf far", [] { Emit_Clrf("FIRSTFAR"); }, Asm({"mov.w #firstfar,w0", "clr.b [w0]"})},
        {"setf far", [] { Emit_Setf("FB"); }, Asm({"mov.w #fb,w0", "setm.b [w0]"})},
        {"setf near", [] { Emit_Setf("NB"); }, Asm({"setm.b nb"})},
        {"movwf w0", [] { Emit_Movwf("WREG0"); }, {}},
        {"movwf w0 name", [] { Emit_Movwf("W0"); }, {}},
        {"movwf", [] { Emit_Movwf("NB"); }, Asm({"mov.b wreg,nb"})},
        {"movf wreg", [] { Emit_Movf("WREG", 1); }, {}},
        {"movf w0", [] { Emit_Movf("W0", 0); }, {}},
        {"movf wreg0", [] { Emit_Movf("WREG0", 0); }, Asm({"mov.b wreg0,wreg"})},
        {"movf in place", [] { Emit_Movf("NB", 1); }, Asm({"mov.b nb"})},
        {"movf into wreg", [] { Emit_Movf("NB", 0); }, Asm({"mov.b nb,wreg"})},
        {"decfsz", [] { Emit_Decfsz("NB", 1); }, Asm({"dec.b nb", "bra z,$+4"})},
        {"swapf", [] { Emit_Swapf("NB", 0); }, Asm({"mov.b nb,wreg", "swap.b,w0"})},
        {"swapf back", [] { Emit_Swapf("NB", 1); }, Asm({"mov.b nb,wreg", "swap.b,w0", "mov.b wreg,nb"})},
        {"sign extend", [] { Sign_Extend_Word_Into_High("ND", "ND"); },
         Asm({"mov.w #0,w0", "btsc.w nd,#15", "mov.w #65535,w0", "mov.w w0,ndhh"})},
    });
    // The table above got nop with the fixture's own setting. Only 1 of the values tried here
    // gives clrwdt; 2 gives nop again, so a plain non-zero test would be wrong.
    DeclareSettings.WATCHDOG = 1;
    EXPECT_EQ(Lines_Of([] { Emit_Clrwdt_Or_Nop(); }), Asm({"clrwdt"}));
    DeclareSettings.WATCHDOG = 2;
    EXPECT_EQ(Lines_Of([] { Emit_Clrwdt_Or_Nop(); }), Asm({"nop"}));
}

TEST_F(ByteHelpers, NothingBeforePassFour)
{
    // The far FB matters here, since the line that loads its address must stay silent too.
    Expect_Silent_Before_Pass_4({
        {"comf", [] { Emit_Comf("NB", 0); }, {}},
        {"movlw", [] { Emit_Movlw("1"); }, {}},
        {"sublw", [] { Emit_Sublw("1"); }, {}},
        {"sleep", [] { Emit_Sleep(); }, {}},
        {"clrwdt or nop", [] { Emit_Clrwdt_Or_Nop(); }, {}},
        {"clear carry", [] { Emit_Clear_Carry(); }, {}},
        {"clrf", [] { Emit_Clrf("FB"); }, {}},
        {"movf", [] { Emit_Movf("NB", 1); }, {}},
        {"decfsz", [] { Emit_Decfsz("NB", 1); }, {}},
        {"swapf", [] { Emit_Swapf("NB", 1); }, {}},
        {"sign extend", [] { Sign_Extend_Word_Into_High("ND", "ND"); }, {}},
    });
}

TEST_F(ByteHelpers, RunInTheSimulator)
{
    // The literal helpers leave the value of the byte operation in W0.
    struct TLiteral {
        void (*Helper)(const std::string&);
        const char* Literal;
        uint8_t Expected;   // with W0 = 0x35
    };
    // The expected values use the reduced literals: -200 becomes 56, 511 becomes 255 and 257
    // becomes 1. Emit_Sublw subtracts the literal from W0, not W0 from the literal: 0x35 - 44 is
    // 9.
    const std::vector<TLiteral> literals = {
        {Emit_Movlw, "300", 44},        {Emit_Movlw, "-1", 255},   {Emit_Andlw, "300", 0x35 & 44},
        {Emit_Iorlw, "-200", 0x35 | 56}, {Emit_Xorlw, "511", 0xCA}, {Emit_Addlw, "257", 0x36},
        {Emit_Sublw, "300", 0x35 - 44},
    };
    for (const TLiteral& l : literals) {
        sim24::Machine m = Run_Lines(Lines_Of([&] { l.Helper(l.Literal); }),
                                     [](sim24::Machine& mm) { mm.set_w(0, 0x1235); });
        // The upper byte 0x12 must survive, as the byte operations change only the low half of W0.
        EXPECT_EQ(m.w(0), 0x1200 | l.Expected) << l.Literal;
    }
    // Decrement and skip when zero; nibble swap; the sign of the low word.
    for (uint8_t start : {1, 2}) {
        // The move added after the helper shows whether the skip happened. From 1 the byte reaches
        // 0, the move is jumped over and W5 stays 0; from 2 the byte becomes 1 and W5 is set. The
        // added instruction must be a single word, because the jump has a fixed length.
        std::vector<std::string> lines = Lines_Of([] { Emit_Decfsz("FB", 1); });
        lines.push_back("    mov.w #1,w5");
        sim24::Machine m = Run_Lines(lines, [&](sim24::Machine& mm) { mm.write8(0x2103, start); });
        EXPECT_EQ(m.w(5), start == 1 ? 0 : 1);
        EXPECT_EQ(m.read8(0x2103), start - 1);
    }
    sim24::Machine swap = Run_Lines(Lines_Of([] { Emit_Swapf("OB", 1); }),
                                    [](sim24::Machine& mm) { mm.write8(0x863, 0x3C); });
    EXPECT_EQ(swap.read8(0x863), 0xC3);
    // The two values lie on either side of the sign bit. The upper word starts as 0x1234, so both
    // 0 and 0xFFFF have to be stored to pass.
    for (uint16_t low : {uint16_t{0x7FFF}, uint16_t{0x8000}}) {
        sim24::Machine m = Run_Lines(Lines_Of([] { Sign_Extend_Word_Into_High("ND", "ND"); }),
                                     [&](sim24::Machine& mm) {
                                         mm.write16(0x854, low);
                                         mm.write16(0x856, 0x1234);
                                     });
        EXPECT_EQ(m.read16(0x856), low == 0x8000 ? 0xFFFF : 0);
    }
}

class RegisterWriters : public EmitTest {};

TEST_F(RegisterWriters, Lines)
{
    // WREGn and Wn both come out as wn, while literals and indirect forms pass through in lower
    // case. A name that is no register, such as NOSUCH, is written as w0.
    Expect_Cases({
        {"and", [] { Emit_And3(osWord, "W1", "W2", "W3"); }, Asm({"and.w w1,w2,w3"})},
        {"xor", [] { Emit_Xor3(osByte, "W1", "#3", "W3"); }, Asm({"xor.b w1,#3,w3"})},
        {"ior", [] { Emit_Ior3(osWord, "W1", "[W2]", "W3"); }, Asm({"ior.w w1,[w2],w3"})},
        {"add", [] { Emit_Add3(osWord, "W1", "W2", "W3"); }, Asm({"add.w w1,w2,w3"})},
        {"addc", [] { Emit_Addc3(osWord, "W1", "#0", "W1"); }, Asm({"addc.w w1,#0,w1"})},
        {"sub", [] { Emit_Sub3(osWord, "W1", "W0", "[W15]"); }, Asm({"sub.w w1,w0,[w15]"})},
        {"subb", [] { Emit_Subb3(osByte, "W1", "W0", "W2"); }, Asm({"subb.b w1,w0,w2"})},
        {"subr", [] { Emit_Subr3(osWord, "W1", "#5", "W2"); }, Asm({"subr.w w1,#5,w2"})},
        {"ze registers", [] { Emit_Ze("WREG1", "WREG2"); }, Asm({"ze w1,w2"})},
        {"ze itself", [] { Emit_Ze("WREG0", "WREG0"); }, Asm({"ze w0,w0"})},
        {"ze unknown name", [] { Emit_Ze("NOSUCH", "W5"); }, Asm({"ze w0,w5"})},
        {"se indirect", [] { Emit_Se("[W1]", "WREG2"); }, Asm({"se [w1],w2"})},
        {"se pre-decrement", [] { Emit_Se("[--W1]", "W3"); }, Asm({"se [--w1],w3"})},
    });
    Expect_Silent_Before_Pass_4({
        {"and", [] { Emit_And3(osWord, "W1", "W2", "W3"); }, {}},
        {"subr", [] { Emit_Subr3(osWord, "W1", "W2", "W3"); }, {}},
        {"ze", [] { Emit_Ze("W1", "W2"); }, {}},
        {"se", [] { Emit_Se("W1", "W2"); }, {}},
    });
}

TEST_F(RegisterWriters, ComputeInTheSimulator)
{
    using TWriter = void (*)(TOperandSize, const std::string&, const std::string&, const std::string&);
    struct TRow {
        TWriter Writer;
        uint16_t (*Effect)(uint16_t l, uint16_t r, uint16_t c);
    };
    // Each effect is the host's model of one writer, cut to 16 bits. The carry acts as an inverted
    // borrow in Emit_Subb3: 0x9A37 - 0x4C5B is 0x4DDC with carry 1 and 0x4DDB with carry 0.
    // Emit_Subr3 swaps the operands and gives 0xB224.
    const std::vector<TRow> rows = {
        {Emit_And3, [](uint16_t l, uint16_t r, uint16_t) { return static_cast<uint16_t>(l & r); }},
        {Emit_Xor3, [](uint16_t l, uint16_t r, uint16_t) { return static_cast<uint16_t>(l ^ r); }},
        {Emit_Ior3, [](uint16_t l, uint16_t r, uint16_t) { return static_cast<uint16_t>(l | r); }},
        {Emit_Add3, [](uint16_t l, uint16_t r, uint16_t) { return static_cast<uint16_t>(l + r); }},
        {Emit_Addc3, [](uint16_t l, uint16_t r, uint16_t c) { return static_cast<uint16_t>(l + r + c); }},
        {Emit_Sub3, [](uint16_t l, uint16_t r, uint16_t) { return static_cast<uint16_t>(l - r); }},
        {Emit_Subb3, [](uint16_t l, uint16_t r, uint16_t c) { return static_cast<uint16_t>(l - r - (1 - c)); }},
        {Emit_Subr3, [](uint16_t l, uint16_t r, uint16_t) { return static_cast<uint16_t>(r - l); }},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        // Every row runs with both carries, so a writer that should ignore the carry is caught if
        // it uses it. Carry is bit 0 of SR, which lets the loop value serve as the whole register.
        for (uint16_t carry : {0, 1}) {
            sim24::Machine m = Run_Lines(Lines_Of([&] { rows[i].Writer(osWord, "W1", "W2", "W3"); }),
                                         [&](sim24::Machine& mm) {
                                             mm.set_w(1, 0x9A37);
                                             mm.set_w(2, 0x4C5B);
                                             mm.set_sr(carry);
                                         });
            EXPECT_EQ(m.w(3), rows[i].Effect(0x9A37, 0x4C5B, carry)) << "row " << i << " carry " << carry;
        }
    }
    // Both extensions read only a byte: the 0x12 above 0x80 in W1 is ignored and the sign gives
    // 0xFF80. The zero extension reads through W4 at the odd address 0x851.
    sim24::Machine m = Run_Lines(Lines_Of([] {
                                     Emit_Se("WREG1", "WREG2");
                                     Emit_Ze("[W4]", "W5");
                                 }),
                                 [](sim24::Machine& mm) {
                                     mm.set_w(1, 0x1280);
                                     mm.set_w(4, 0x851);
                                     mm.write8(0x851, 0xF0);
                                 });
    EXPECT_EQ(m.w(2), 0xFF80);
    EXPECT_EQ(m.w(5), 0x00F0);
}

class PartNames : public EmitTest {};

TEST_F(PartNames, SlotsOfEachFunction)
{
    struct TCase {
        void (*Function)(const std::string&);
        const char* Operand;
        std::vector<std::pair<int, std::string>> Slots;
    };
    // A variable's parts get one H per byte of offset, so word 1 of ND is NDHH. For a register,
    // word 1 is the next register, and W2 leads to WREG3 in the long spelling. An unknown name
    // takes its word parts from register 0, hence WREG1 for NOSUCH, while [W2] simply has the H's
    // appended.
    const std::vector<TCase> cases = {
        {Name_High_Byte_1, "NW", {{0, "NWH"}}},
        {Name_High_Byte_2, "WREG3", {{1, "WREG3H"}}},
        {Name_Second_Word, "ND", {{7, "NDHH"}}},
        {Name_Dword_Parts_1, "ND", {{5, "NDH"}, {7, "NDHH"}, {3, "NDHHH"}}},
        {Name_Dword_Parts_2, "WREG4", {{4, "WREG4H"}, {6, "WREG5"}, {2, "WREG5H"}}},
        {Name_Dword_Parts_3, "FD", {{17, "FDH"}, {19, "FDHH"}, {15, "FDHHH"}}},
        {Name_Dword_Parts_4, "W2", {{16, "W2H"}, {18, "WREG3"}, {14, "WREG3H"}}},
        {Name_Dword_Parts_1, "NOSUCH", {{5, "NOSUCHH"}, {7, "WREG1"}, {3, "WREG1H"}}},
        {Name_Dword_Parts_2, "[W2]", {{4, "[W2]H"}, {6, "[W2]HH"}, {2, "[W2]HHH"}}},
        {Name_Dword_Parts_2, "WREG15", {{4, "WREG15H"}, {6, "WREG16"}, {2, "WREG16H"}}},
        {Name_Qword_Parts_1, "NQ", {{9, "NQHH"}, {11, "NQHHHH"}, {13, "NQHHHHHH"}}},
        {Name_Qword_Parts_2, "WREG4", {{8, "WREG5"}, {10, "WREG6"}, {12, "WREG7"}}},
        {Name_Qword_Parts_3, "WREG0", {{21, "WREG1"}, {23, "WREG2"}, {25, "WREG3"}}},
        {Name_Qword_Parts_3, "NQ", {{21, "NQHH"}, {23, "NQHHHH"}, {25, "NQHHHHHH"}}},
        {Name_Qword_Parts_4, "FQ", {{20, "FQHH"}, {22, "FQHHHH"}, {24, "FQHHHHHH"}}},
    };
    for (const TCase& c : cases) {
        // The slots keep their content between calls, so without this refill names from the
        // previous case could hide a missing or a stray write.
        PartNameSlots.fill("untouched");
        c.Function(c.Operand);
        std::vector<bool> written(PartNameSlots.size(), false);
        for (const auto& [slot, name] : c.Slots) {
            EXPECT_EQ(PartNameSlots[static_cast<size_t>(slot)], name) << c.Operand << " slot " << slot;
            written[static_cast<size_t>(slot)] = true;
        }
        for (size_t slot = 0; slot < PartNameSlots.size(); ++slot) {
            if (!written[slot]) {
                EXPECT_EQ(PartNameSlots[slot], "untouched") << c.Operand << " slot " << slot;
            }
        }
    }
    // Slot 7 is shared: the second word replaces the dword's word-1 name.
    Name_Dword_Parts_1("ND");
    Name_Second_Word("FD");
    // Code that still needs NDHH has to take it from slot 7 before the second call. Slot 5 keeps
    // NDH, as Name_Second_Word writes slot 7 alone.
    EXPECT_EQ(PartNameSlots[7], "FDHH");
    EXPECT_EQ(PartNameSlots[5], "NDH");
}

}  // namespace

namespace {

// These lines are only assembled, not run, so skips and returns in the middle of the block do no
// harm.
TEST_F(ByteHelpers, EveryLineAssembles)
{
    std::vector<std::string> lines;
    auto add = [&](const std::function<void()>& call) {
        const std::vector<std::string> more = Lines_Of(call);
        lines.insert(lines.end(), more.begin(), more.end());
    };
    // Near, odd, far, whole-register and upper-half operands are covered, as each can lead to a
    // different form of the instruction.
    for (const char* variable : {"NB", "OB", "FB", "WREG3", "WREG3H"}) {
        for (uint8_t toVar : {0, 1}) {
            for (auto helper : {Emit_Comf, Emit_Andwf, Emit_Subwf, Emit_Incf, Emit_Decf, Emit_Xorwf, Emit_Iorwf,
                                Emit_Addwf, Emit_Addwfc, Emit_Rrcf, Emit_Rlcf, Emit_Movf, Emit_Decfsz, Emit_Swapf}) {
                add([&] { helper(variable, toVar); });
            }
        }
        for (auto helper : {Emit_Negf, Emit_Clrf, Emit_Setf, Emit_Movwf}) add([&] { helper(variable); });
        for (auto helper : {Emit_Btfss, Emit_Btfsc, Emit_Bsf, Emit_Bcf}) add([&] { helper(variable, 6); });
    }
    // 300, -5 and -300 must be reduced to a byte before they are written; -300 becomes 212.
    for (const char* literal : {"0", "255", "300", "-5", "-300"}) {
        for (auto helper : {Emit_Movlw, Emit_Andlw, Emit_Xorlw, Emit_Iorlw, Emit_Addlw, Emit_Sublw})
            add([&] { helper(literal); });
    }
    for (auto helper : {Emit_Sleep, Emit_Retfie, Emit_Clrwdt, Emit_Clrwdt_Or_Nop, Emit_Clrw, Emit_Clear_Carry,
                        Emit_Set_Carry, Emit_Clear_Zero, Emit_Set_Zero, Emit_Skip_If_Carry, Emit_Skip_If_No_Carry,
                        Emit_Skip_If_Zero, Emit_Skip_If_Not_Zero}) {
        add(helper);
    }
    add([] { Sign_Extend_Word_Into_High("FD", "FD"); });
    // The block is assembled once, so a failure gives the assembler's complaint but not the helper
    // that wrote the line.
    EXPECT_EQ(Assembler_Complaint(lines), "");
}

}  // namespace
