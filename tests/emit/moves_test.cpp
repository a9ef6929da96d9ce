// Same-size moves and the byte extension loads: their lines, and in the
// simulator the bytes they move between every pair of operand forms.
#include <string>
#include <vector>

#include "compiler/emit/constant_loads.h"
#include "compiler/emit/extension_loads.h"
#include "compiler/emit/typed_moves.h"
#include "tests/emit/emit_fixture.h"

using namespace emittest;

namespace {

// Each move is checked twice: a table pins the assembler lines it writes, and the simulator then
// runs such lines to see where the bytes end up. Widths lists the operand forms of each size; the
// pair test presets both places, runs the move and reads the target back through Place_Byte. The
// extension loads follow the same plan and compare the full 16-bit result. The tables catch a
// change of form, the runs a sequence that overwrites a word before reading it.
class TypedMoves : public EmitTest {};

TEST_F(TypedMoves, Lines)
{
    // An empty list means that no line is written. Variables go through w0, so a far target needs
    // w1 for its address. mov.d takes even registers on both sides: w4 to w8 is one line, w3 to w8
    // two. Overlapping registers fix the order: w3..w6 to w5..w8 starts with w6 to w8, because
    // starting at the bottom would overwrite w5 and w6 unread, while w4..w7 to w2..w5 has to run
    // upward.
    Expect_Cases({
        {"same register", [] { Move_Byte_To_Byte("W0", "WREG0"); }, {}},
        {"unknown name and w0", [] { Move_Word_To_Word("NOSUCH", "W0"); }, {}},
        {"same variable", [] { Move_Dword_To_Dword("ND", "ND"); }, {}},
        {"byte between variables", [] { Move_Byte_To_Byte("NB", "OB"); }, Asm({"mov.b nb,wreg", "mov.b wreg,ob"})},
        {"byte into port", [] { Move_Byte_To_Byte("NB", "PORTB"); }, Asm({"mov.b nb,wreg", "mov.b wreg,latb"})},
        {"byte registers", [] { Move_Byte_To_Byte("WREG3", "WREG5"); }, Asm({"mov.b w3,w5"})},
        {"byte from w0", [] { Move_Byte_To_Byte("WREG0", "WREG5"); }, Asm({"mov.b wreg,wreg5"})},
        {"byte from high byte", [] { Move_Byte_To_Byte("WREG1H", "WREG5"); },
         Asm({"mov.b wreg1h,wreg", "mov.b w0,w5"})},
        {"byte register to memory", [] { Move_Byte_To_Byte("W3", "NB"); }, Asm({"mov.b w3,w0", "mov.b wreg,nb"})},
        {"byte indirect to memory", [] { Move_Byte_To_Byte("[W2]", "FB"); },
         Asm({"mov.b [w2],w0", "mov.w #fb,w1", "mov.b w0,[w1]"})},
        {"byte between indirects", [] { Move_Byte_To_Byte("[W2++]", "[W3++]"); }, Asm({"mov.b [w2++],[w3++]"})},
        {"word far to near", [] { Move_Word_To_Word("FW", "NW"); },
         Asm({"mov.w #fw,w0", "mov.w [w0],w0", "mov.w w0,nw"})},
        {"word near to port", [] { Move_Word_To_Word("NW", "PORTB"); }, Asm({"mov.w nw,w0", "mov.w w0,latb"})},
        {"word register to port", [] { Move_Word_To_Word("W3", "PORTB"); }, Asm({"mov.w w3,portb"})},
        {"word indirect to port", [] { Move_Word_To_Word("[W2]", "PORTB"); }, Asm({"mov.w [w2],w0", "mov.w w0,latb"})},
        {"word register to far", [] { Move_Word_To_Word("WREG3", "FW"); }, Asm({"mov.w #fw,w1", "mov.w w3,[w1]"})},
        {"dword pairs", [] { Move_Dword_To_Dword("WREG4", "WREG8"); }, Asm({"mov.d w4,w8"})},
        {"dword registers", [] { Move_Dword_To_Dword("WREG3", "WREG8"); }, Asm({"mov.w w3,w8", "mov.w w4,w9"})},
        {"dword post-increment into variable", [] { Move_Dword_To_Dword("[W2++]", "ND"); },
         Asm({"mov.w [w2++],w0", "mov.w w0,nd", "mov.w [w2++],w0", "mov.w w0,ndhh"})},
        {"dword between post-increments", [] { Move_Dword_To_Dword("[W2++]", "[W3++]"); },
         Asm({"mov.w [w2++],[w3++]", "mov.w [w2++],[w3++]"})},
        {"dword indirect to pair", [] { Move_Dword_To_Dword("[W2]", "WREG4"); }, Asm({"mov.d [w2],w4"})},
        {"dword between plain pointers", [] { Move_Dword_To_Dword("[W2]", "[W3]"); },
         Asm({"mov.w [w2++],[w3++]", "mov.w [w2--],[w3--]"})},
        {"dword register to variable", [] { Move_Dword_To_Dword("W2", "FD"); }, Asm({"mov.w w2,fd", "mov.w w3,fdhh"})},
        {"dword variable to register", [] { Move_Dword_To_Dword("ND", "W3"); }, Asm({"mov.w nd,w3", "mov.w ndhh,w4"})},
        {"float as dword", [] { Move_Float_To_Float("ND", "W3"); }, Asm({"mov.w nd,w3", "mov.w ndhh,w4"})},
        {"qword unaligned overlapping", [] { Move_Qword_To_Qword("WREG3", "WREG5"); },
         Asm({"mov.w w6,w8", "mov.w w5,w7", "mov.w w4,w6", "mov.w w3,w5"})},
        {"qword unaligned apart", [] { Move_Qword_To_Qword("WREG3", "WREG9"); },
         Asm({"mov.w w3,w9", "mov.w w4,w10", "mov.w w5,w11", "mov.w w6,w12"})},
        {"qword pairs overlapping", [] { Move_Qword_To_Qword("WREG0", "WREG2"); }, Asm({"mov.d w2,w4", "mov.d w0,w2"})},
        {"qword pairs downward", [] { Move_Double_To_Double("WREG4", "WREG2"); }, Asm({"mov.d w4,w2", "mov.d w6,w4"})},
        {"dword overlapping", [] { Move_Dword_To_Dword("WREG3", "WREG4"); }, Asm({"mov.w w4,w5", "mov.w w3,w4"})},
        {"qword variables", [] { Move_Qword_To_Qword("NQ", "NQ2"); },
         Asm({"mov.w nq,w0", "mov.w w0,nq2", "mov.w nqhh,w0", "mov.w w0,nq2hh", "mov.w nqhhhh,w0", "mov.w w0,nq2hhhh",
              "mov.w nqhhhhhh,w0", "mov.w w0,nq2hhhhhh"})},
    });
    // NB to OB writes two lines in the table above, so the silence here comes from the pass and
    // not from the move.
    Expect_Silent_Before_Pass_4({
        {"byte", [] { Move_Byte_To_Byte("NB", "OB"); }, {}},
        {"word", [] { Move_Word_To_Word("NW", "FW"); }, {}},
        {"dword", [] { Move_Dword_To_Dword("ND", "FD"); }, {}},
        {"qword", [] { Move_Qword_To_Qword("NQ", "FQ"); }, {}},
        {"float", [] { Move_Float_To_Float("ND", "FD"); }, {}},
        {"double", [] { Move_Double_To_Double("NQ", "FQ"); }, {}},
    });
}

// An operand of a move and where its bytes are.
struct TMovePlace {
    std::string Text;
    int Register;        // first working register, or -1 for memory
    uint16_t Address;    // memory (and the target of an indirect operand)
    int Pointer;         // the pointer register of an indirect operand, or -1
    int RegisterByte;    // a byte move's byte in a register: 0 low, 1 high
};

// Byte i counts from the low end and runs on into the next register: byte 3 of a dword at WREG3 is
// the high half of w4. WREG6H starts at byte 1, so i = 0 reads w6 shifted right by 8.
uint8_t Place_Byte(const sim24::Machine& m, const TMovePlace& p, int i)
{
    // Indirect operands also have Register -1 and are read at their fixed Address, so a pointer
    // that the move has stepped does not shift the check.
    if (p.Register >= 0) {
        const int byte = p.RegisterByte + i;
        return static_cast<uint8_t>(m.w(p.Register + byte / 2) >> (8 * (byte % 2)));
    }
    return m.read8(static_cast<uint16_t>(p.Address + i));
}

void Set_Place_Byte(sim24::Machine& m, const TMovePlace& p, int i, uint8_t v)
{
    if (p.Register >= 0) {
        const int byte = p.RegisterByte + i;
        const int reg = p.Register + byte / 2;
        const int shift = 8 * (byte % 2);
        // The other half of the register is kept: with 0x1234 in w6, writing 0xEE to byte 1 gives
        // 0xEE34.
        m.set_w(reg, static_cast<uint16_t>((m.w(reg) & ~(0xFF << shift)) | v << shift));
    } else {
        m.write8(static_cast<uint16_t>(p.Address + i), v);
    }
}

// One operand size with its move. Each place serves as source and as target, so it has to be both
// readable and writable.
struct TWidth {
    const char* Name;
    void (*Move)(const std::string&, const std::string&);
    int Bytes;
    std::vector<TMovePlace> Places;
};

const std::vector<TWidth>& Widths()
{
    // The addresses must agree with where the simulator has these variables, or the preset misses
    // the bytes that the move reads. Register places reach w8 at most (a qword at WREG5), which
    // leaves w12 and w13 free as pointers. The qwords at WREG2 to WREG5 overlap by one to three
    // words, in both directions.
    static const std::vector<TWidth> widths = {
        {"byte", Move_Byte_To_Byte, 1,
         {{"NB", -1, 0x850, -1, 0},
          {"OB", -1, 0x863, -1, 0},
          {"FB", -1, 0x2103, -1, 0},
          {"WREG3", 3, 0, -1, 0},
          {"W5", 5, 0, -1, 0},
          {"WREG6H", 6, 0, -1, 1},
          {"[W12]", -1, 0x881, 12, 0},
          {"[W13++]", -1, 0x893, 13, 0}}},
        {"word", Move_Word_To_Word, 2,
         {{"NW", -1, 0x852, -1, 0},
          {"FW", -1, 0x2100, -1, 0},
          {"WREG3", 3, 0, -1, 0},
          {"W4", 4, 0, -1, 0},
          {"[W12]", -1, 0x880, 12, 0},
          {"[W13++]", -1, 0x890, 13, 0}}},
        {"dword", Move_Dword_To_Dword, 4,
         {{"ND", -1, 0x854, -1, 0},
          {"FD", -1, 0x2104, -1, 0},
          {"WREG3", 3, 0, -1, 0},
          {"WREG4", 4, 0, -1, 0},
          {"W6", 6, 0, -1, 0},
          {"[W12++]", -1, 0x880, 12, 0},
          {"[W13]", -1, 0x890, 13, 0}}},
        {"qword", Move_Qword_To_Qword, 8,
         {{"NQ", -1, 0x858, -1, 0},
          {"NQ2", -1, 0x868, -1, 0},
          {"FQ", -1, 0x2108, -1, 0},
          {"FQ2", -1, 0x2110, -1, 0},
          {"WREG2", 2, 0, -1, 0},
          {"WREG3", 3, 0, -1, 0},
          {"WREG4", 4, 0, -1, 0},
          {"WREG5", 5, 0, -1, 0},
          {"[W12++]", -1, 0x880, 12, 0},
          {"[W13++]", -1, 0x890, 13, 0}}},
    };
    return widths;
}

TEST_F(TypedMoves, MoveTheBytesBetweenEveryPairOfForms)
{
    for (const TWidth& width : Widths()) {
        for (const TMovePlace& from : width.Places) {
            for (const TMovePlace& to : width.Places) {
                // With one place at both ends the pattern would be found there even if nothing had
                // been moved.
                if (from.Text == to.Text) continue;
                // A plain indirect operand stands for one word only (a dword
                // takes its two words through the stepped pointer).
                const bool plainIndirect = (from.Text == "[W13]" || to.Text == "[W13]") && width.Bytes > 4;
                const bool pairForm = width.Bytes == 4 && (from.Text == "WREG4" || to.Text == "WREG4");
                if (plainIndirect && !pairForm) continue;
                const auto lines = Lines_Of([&] { width.Move(from.Text, to.Text); });
                sim24::Machine m = Run_Lines(lines, [&](sim24::Machine& mm) {
                    // 0xEE does not occur in the source pattern (0x11 up to 0x88), so a byte that
                    // the move leaves out shows.
                    for (int i = 0; i < width.Bytes; ++i) Set_Place_Byte(mm, to, i, 0xEE);
                    // The source goes in after the filler because places may share registers: for
                    // a qword from WREG3 to WREG5, w5 and w6 belong to both and have to start with
                    // source data.
                    for (int i = 0; i < width.Bytes; ++i) Set_Place_Byte(mm, from, i, static_cast<uint8_t>(0x11 * (i + 1)));
                    // The pointers are w12 for one operand and w13 for the other, and no register
                    // place includes them, so these settings leave the preset bytes alone.
                    if (from.Pointer >= 0) mm.set_w(from.Pointer, from.Address);
                    if (to.Pointer >= 0) mm.set_w(to.Pointer, to.Address);
                });
                // Just the target is compared, since an overlapping move overwrites part of its
                // source.
                for (int i = 0; i < width.Bytes; ++i) {
                    EXPECT_EQ(Place_Byte(m, to, i), 0x11 * (i + 1))
                        << width.Name << " " << from.Text << " -> " << to.Text << " byte " << i;
                }
            }
        }
    }
}

// A dword constant at a plain pointer: each word at its own address, the
// pointer where it was.
TEST_F(TypedMoves, DwordConstantAtAPlainPointer)
{
    // 100000 is 0x000186A0, whose words differ, so swapped words show. 0 has to replace the filler
    // in all four bytes, and 4294967295 sets every bit.
    for (const char* number : {"0", "100000", "4294967295"}) {
        const auto lines = Lines_Of([&] { Load_Dword_Constant(number, "[W13]"); });
        sim24::Machine m = Run_Lines(lines, [](sim24::Machine& mm) {
            mm.set_w(13, 0x890);
            for (int i = 0; i < 4; ++i) mm.write8(static_cast<uint16_t>(0x890 + i), 0xEE);
        });
        // The conversion has to be unsigned, as 4294967295 does not fit a signed long of 32 bits.
        const uint32_t value = static_cast<uint32_t>(std::stoul(number));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(m.read8(static_cast<uint16_t>(0x890 + i)), (value >> (8 * i)) & 0xFFu) << number << " byte " << i;
        // If the store steps the pointer to reach the second word, it has to step it back, or
        // later uses of w13 would address the wrong word.
        EXPECT_EQ(m.w(13), 0x890) << number;
    }
}

// The check reads the latch's address, not the port's. The sources are a near variable, a far one
// and a pointer; the byte case at the end shows that PORTBH goes to the upper byte of the same
// latch word.
TEST_F(TypedMoves, StoresIntoAPortGoToItsLatch)
{
    for (const char* source : {"NW", "FW", "[W8]"}) {
        sim24::Machine m = Run_Lines(Lines_Of([&] { Move_Word_To_Word(source, "PORTB"); }), [](sim24::Machine& mm) {
            mm.write16(0x852, 0x1234);
            mm.write16(0x2100, 0x1234);
            mm.write16(0x880, 0x1234);
            mm.set_w(8, 0x880);
        });
        EXPECT_EQ(m.read16(0x2CC), 0x1234) << source;
    }
    sim24::Machine m = Run_Lines(Lines_Of([] { Move_Byte_To_Byte("NB", "PORTBH"); }),
                                 [](sim24::Machine& mm) { mm.write8(0x850, 0x5A); });
    EXPECT_EQ(m.read8(0x2CD), 0x5A);
}

// A byte move into a working register leaves its upper half as it was, so each load ends with ze
// or se to fill that half. The Via_W0 forms may overwrite w0 on the way, which their callers have
// to allow for.
class ExtensionLoads : public EmitTest {};

TEST_F(ExtensionLoads, Lines)
{
    // A variable's address is loaded into the destination, which then serves as its own pointer,
    // so no second register is lost. WREG2H is reached in the same way, since registers have data
    // addresses. A register's own high byte needs a swap first, and a byte already in place goes
    // straight to the extension.
    Expect_Cases({
        {"variable", [] { Load_Byte_Zero_Extended("NB", "WREG2"); }, Asm({"mov.w #nb,w2", "mov.b [w2],w2", "ze w2,w2"})},
        {"far variable", [] { Load_Byte_Zero_Extended("FB", "WREG2"); },
         Asm({"mov.w #fb,w2", "mov.b [w2],w2", "ze w2,w2"})},
        {"indirect", [] { Load_Byte_Zero_Extended("[W5]", "WREG1"); }, Asm({"mov.b [w5],w1", "ze w1,w1"})},
        {"register", [] { Load_Byte_Zero_Extended("WREG3", "WREG1"); }, Asm({"mov.b w3,w1", "ze w1,w1"})},
        {"itself", [] { Load_Byte_Zero_Extended("WREG1", "WREG1"); }, Asm({"ze w1,w1"})},
        {"high byte", [] { Load_Byte_Zero_Extended("WREG2H", "WREG1"); },
         Asm({"mov.w #wreg2h,w1", "mov.b [w1],w1", "ze w1,w1"})},
        {"own high byte", [] { Load_Byte_Zero_Extended("WREG1H", "WREG1"); }, Asm({"swap w1", "ze w1,w1"})},
        {"into w0", [] { Load_Byte_Zero_Extended("NB", "WREG0"); }, Asm({"mov.b nb,wreg", "ze w0,w0"})},
        {"w0 itself", [] { Load_Byte_Zero_Extended("WREG0", "WREG0"); }, Asm({"ze w0,w0"})},
        {"signed", [] { Load_Byte_Sign_Extended("[W5]", "W1"); }, Asm({"mov.b [w5],w1", "se w1,w1"})},
        {"via w0", [] { Load_Byte_Zero_Extended_Via_W0("WREG3", "WREG1"); }, Asm({"mov.b wreg3,wreg", "ze w0,w1"})},
        {"via w0 itself", [] { Load_Byte_Zero_Extended_Via_W0("WREG1", "WREG1"); }, Asm({"ze w1,w1"})},
        {"via w0 from w0", [] { Load_Byte_Sign_Extended_Via_W0("W0", "WREG4"); }, Asm({"se w0,w4"})},
        {"via w0 variable", [] { Load_Byte_Sign_Extended_Via_W0("NB", "WREG4"); }, Asm({"mov.b nb,wreg", "se w0,w4"})},
        {"via w0 into w0", [] { Load_Byte_Sign_Extended_Via_W0("NB", "WREG0"); }, Asm({"mov.b nb,wreg", "se w0,w0"})},
    });
    Expect_Silent_Before_Pass_4({
        {"ze", [] { Load_Byte_Zero_Extended("NB", "WREG2"); }, {}},
        {"se", [] { Load_Byte_Sign_Extended("NB", "WREG2"); }, {}},
        {"ze w0", [] { Load_Byte_Zero_Extended_Via_W0("NB", "WREG2"); }, {}},
        {"se w0", [] { Load_Byte_Sign_Extended_Via_W0("NB", "WREG2"); }, {}},
    });
}

TEST_F(ExtensionLoads, ExtendTheByteInTheSimulator)
{
    struct TSource {
        std::string Text;
        int Register;       // -1: memory
        // Register wN occupies the data addresses 2N and 2N + 1, low byte first, so WREG3H is
        // address 7 and one write8 can preset any of the sources.
        uint16_t Address;   // memory, or the byte's data address for registers
    };
    const std::vector<TSource> sources = {
        {"NB", -1, 0x850}, {"OB", -1, 0x863}, {"FB", -1, 0x2103}, {"[W5]", -1, 0x871},
        {"WREG3", 3, 6},   {"WREG3H", 3, 7},  {"WREG1", 1, 2},    {"WREG1H", 1, 3}, {"WREG0", 0, 0}, {"WREG2H", 2, 5},
    };
    using TLoad = void (*)(const std::string&, const std::string&);
    const std::vector<std::pair<TLoad, bool>> loads = {
        {Load_Byte_Zero_Extended, false},
        {Load_Byte_Sign_Extended, true},
        {Load_Byte_Zero_Extended_Via_W0, false},
        {Load_Byte_Sign_Extended_Via_W0, true},
    };
    for (const TSource& source : sources) {
        // Some destinations hold the source byte themselves, as with WREG1H into WREG1, where
        // loading an address first would destroy it.
        for (const char* destination : {"WREG0", "WREG1", "WREG2", "W4"}) {
            for (size_t l = 0; l < loads.size(); ++l) {
                // 0x7F and 0x80 lie on either side of the sign bit, where the two extensions part.
                for (uint8_t value : {uint8_t{0x7F}, uint8_t{0x80}, uint8_t{0xFF}, uint8_t{0x01}}) {
                    const auto lines = Lines_Of([&] { loads[l].first(source.Text, destination); });
                    sim24::Machine m = Run_Lines(lines, [&](sim24::Machine& mm) {
                        // The fill leaves a nonzero upper half, so a missing extension is seen. It
                        // has to come first: the pointer in w5 and a source byte in w0..w3 would
                        // otherwise be overwritten by it.
                        for (int r = 0; r < 6; ++r) mm.set_w(r, 0xA5A5);
                        mm.set_w(5, 0x871);
                        mm.write8(source.Address, value);
                    });
                    // WREGn has its digit at index 4, and W4 is too short for that. One digit is
                    // read, so WREG10 would count as w1.
                    const int reg = std::string(destination) == "W4" ? 4 : destination[4] - '0';
                    // For 0x80 the signed loads give 0xFF80 and the others 0x0080; the step
                    // through int8_t carries the sign up.
                    const uint16_t expected = loads[l].second ? static_cast<uint16_t>(static_cast<int8_t>(value)) : value;
                    EXPECT_EQ(m.w(reg), expected) << source.Text << " -> " << destination << " load " << l << " value "
                                                  << int(value);
                }
            }
        }
    }
}

}  // namespace
