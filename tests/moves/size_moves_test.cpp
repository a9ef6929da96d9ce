// Size-changing, bit-0 and signed moves: their lines for near, far, register,
// indirect and port operands, and in the simulator the values they leave.
#include <string>
#include <vector>

#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "tests/moves/moves_fixture.h"

using namespace movestest;

namespace {

// Pins the moves down in two ways. The tests of lines compare the emitted text exactly, so a
// changed instruction or order fails them even if the result is the same. The simulator tests run
// the emitted lines on tables of places and values and look only at what is left in memory,
// registers and pointers. The place tables in the middle serve both simulator tests, and
// MendedForms uses both ways.
class SizeMoves : public MovesTest {};

// The source decides how the upper part is filled: an unsigned one gets "ze" and cleared words, a
// signed one "se" and then an arithmetic shift by 15, which spreads the sign over a whole word. A
// signed 0x85 becomes 0xFF85 in W0 and 0xFFFF in W1.
TEST_F(SizeMoves, WideningLines)
{
    // The order in the far cases matters: the value sits in W0 while W1 takes the destination's
    // address, and only after the low part is stored may W0 be reused as the address for clearing
    // the rest. "mul.uu w3,#1,w4" writes a 32-bit product, so one line also zeroes W5, but its
    // result pair must start at an even register; that is why WREG5 gets two moves instead.
    Expect_Cases({
        {"byte into register", [] { Move_Byte_To_Word("NB", "WREG4"); }, Asm({"mov.b nb,wreg", "ze w0,w4"})},
        {"sbyte into register", [] { Move_Byte_To_Word("SB", "WREG4"); }, Asm({"mov.b sb,wreg", "se w0,w4"})},
        {"byte register to register", [] { Move_Byte_To_Word("WREG3", "WREG4"); }, Asm({"ze w3,w4"})},
        {"byte into indirect", [] { Move_Byte_To_Word("NB", "[W2]"); },
         Asm({"mov.b nb,wreg", "ze w0,w0", "mov.w w0,[w2]"})},
        {"byte into far word", [] { Move_Byte_To_Word("NB", "FW"); },
         Asm({"mov.b nb,wreg", "ze w0,w0", "mov.w #fw,w1", "mov.w w0,[w1]"})},
        {"sbyte into word", [] { Move_Byte_To_Word("SB", "NW"); }, Asm({"mov.b sb,wreg", "se w0,w0", "mov.w w0,nw"})},
        {"far byte into port", [] { Move_Byte_To_Word("FB", "PORTB"); },
         Asm({"mov.w #fb,w0", "mov.b [w0],w0", "ze w0,w0", "mov.w w0,portb"})},
        {"byte into dword", [] { Move_Byte_To_Dword("NB", "ND"); },
         Asm({"mov.b nb,wreg", "ze w0,w0", "mov.w w0,nd", "clr.w ndhh"})},
        {"sbyte into dword", [] { Move_Byte_To_Dword("SB", "ND"); },
         Asm({"mov.b sb,wreg", "se w0,w0", "asr.w w0,#15,w1", "mov.w w0,nd", "mov.w w1,ndhh"})},
        {"sbyte into register pair", [] { Move_Byte_To_Dword("SB", "WREG2"); },
         Asm({"mov.b sb,wreg", "se w0,w0", "asr.w w0,#15,w1", "mov.d w0,w2"})},
        {"byte into register pair", [] { Move_Byte_To_Dword("NB", "WREG2"); },
         Asm({"mov.b nb,wreg", "ze w0,w2", "mov.w #0,w3"})},
        {"byte into post-increment", [] { Move_Byte_To_Dword("NB", "[W2++]"); },
         Asm({"mov.b nb,wreg", "ze w0,w0", "mov.w w0,[w2++]", "clr.w [w2++]"})},
        {"sbyte into post-increment", [] { Move_Byte_To_Dword("SB", "[W2++]"); },
         Asm({"mov.b sb,wreg", "se w0,w0", "asr.w w0,#15,w1", "mov.d w0,[w2++]"})},
        {"byte into far dword", [] { Move_Byte_To_Dword("NB", "FD"); },
         Asm({"mov.b nb,wreg", "ze w0,w0", "mov.w #fd,w1", "mov.w w0,[w1]", "mov.w #fdhh,w0", "clr.w [w0]"})},
        {"word register into pair", [] { Move_Word_To_Dword("WREG3", "WREG4"); }, Asm({"mul.uu w3,#1,w4"})},
        {"word register into odd pair", [] { Move_Word_To_Dword("WREG3", "WREG5"); },
         Asm({"mov.w w3,w5", "mov.w #0,w6"})},
        {"word into dword", [] { Move_Word_To_Dword("NW", "ND"); }, Asm({"mov.w nw,w0", "mov.w w0,nd", "clr.w ndhh"})},
        {"sword into dword", [] { Move_Word_To_Dword("SW", "ND"); },
         Asm({"mov.w sw,w0", "asr.w w0,#15,w1", "mov.w w0,nd", "mov.w w1,ndhh"})},
        {"word into post-increment", [] { Move_Word_To_Dword("NW", "[W2++]"); },
         Asm({"mov.w nw,w0", "mov.w w0,[w2++]", "clr.w [w2++]"})},
        {"far word into far dword", [] { Move_Word_To_Dword("FW", "FD"); },
         Asm({"mov.w #fw,w0", "mov.w [w0],w0", "mov.w #fd,w1", "mov.w w0,[w1]", "mov.w #fdhh,w0", "clr.w [w0]"})},
        {"byte into qword", [] { Move_Byte_To_Qword("NB", "NQ"); },
         Asm({"mov.b nb,wreg", "ze w0,w0", "mov.w w0,nq", "clr.w nqhh", "clr.w nqhhhh", "clr.w nqhhhhhh"})},
        {"word into qword registers", [] { Move_Word_To_Qword("NW", "WREG4"); },
         Asm({"mov.w nw,w4", "mov.w #0,w5", "mov.w #0,w6", "mov.w #0,w7"})},
        {"dword into post-increment qword", [] { Move_Dword_To_Qword("ND", "[W2++]"); },
         Asm({"mov.w nd,w0", "mov.w w0,[w2++]", "mov.w ndhh,w0", "mov.w w0,[w2++]", "clr.w [w2++]", "clr.w [w2++]"})},
        {"sdword into qword", [] { Move_Dword_To_Qword("SD", "NQ"); },
         Asm({"mov.w sd,w0", "mov.w sdhh,w1", "mov.w w0,nq", "mov.w w1,nqhh", "asr.w w1,#15,w0", "mov.w w0,w1",
              "mov.w w0,nqhhhh", "mov.w w1,nqhhhhhh"})},
        {"sword into qword registers", [] { Move_Word_To_Qword("SW", "WREG4"); },
         Asm({"mov.w sw,w0", "asr.w w0,#15,w1", "mov.d w0,w4", "asr.w w5,#15,w6", "mov.w w6,w7"})},
        {"sbyte into post-increment qword", [] { Move_Byte_To_Qword("SB", "[W8++]"); },
         Asm({"mov.b sb,wreg", "se w0,w0", "asr.w w0,#15,w1", "mov.d w0,[w8++]", "asr.w w1,#15,w0", "mov.w w0,w1",
              "mov.d w0,[w8++]"})},
        {"three bytes", [] { Move_Byte_To_Three_Bytes("NB", "ND"); },
         Asm({"clr.b ndhh", "clr.b ndh", "mov.b nb,wreg", "mov.b wreg,nd"})},
        {"three far bytes from w0", [] { Move_Byte_To_Three_Bytes("W0", "FD"); },
         Asm({"mov.w #fd,w1", "mov.b w0,[w1]", "mov.w #fdhh,w0", "clr.b [w0]", "mov.w #fdh,w0", "clr.b [w0]"})},
    });
}

// Narrowing takes the low part of the source, yet a post-increment pointer must still step over
// the whole source. The signed moves choose between "se" and "ze" by the operands as well as by
// the source's sign: NB is zero-extended into NW but sign-extended into WREG4.
TEST_F(SizeMoves, NarrowingAndSignedLines)
{
    // "mov.w [w2++],[w15]" reads the upper word only to move W2 on by two more bytes. The word is
    // dropped at the free top of the stack, W15 itself staying put, so no working register is
    // lost. Load_Byte_Operand_To_W0 reads a whole word through [W2], where Load_Byte_To_W0 reads
    // one byte; a word read needs an even address.
    Expect_Cases({
        {"word from post-increment", [] { Move_Word_To_Byte("[W2++]", "NB"); },
         Asm({"mov.w [w2++],w0", "mov.b wreg,nb"})},
        {"word into register", [] { Move_Word_To_Byte("NW", "WREG3"); }, Asm({"mov.b nw,wreg", "mov.b w0,w3"})},
        {"dword from post-increment into byte", [] { Move_Dword_To_Byte("[W2++]", "NB"); },
         Asm({"mov.w [w2++],w0", "mov.b wreg,nb", "mov.w [w2++],[w15]"})},
        {"dword from post-increment into word", [] { Move_Dword_To_Word("[W2++]", "NW"); },
         Asm({"mov.w [w2++],w0", "mov.w w0,nw", "mov.w [w2++],[w15]"})},
        {"far dword into word", [] { Move_Dword_To_Word("FD", "NW"); },
         Asm({"mov.w #fd,w0", "mov.w [w0],w0", "mov.w w0,nw"})},
        {"dword low byte from post-increment", [] { Load_Dword_Low_Byte_To_W0("[W2++]"); },
         Asm({"mov.w [w2++],w0", "mov.w [w2++],[w15]"})},
        {"dword low byte", [] { Load_Dword_Low_Byte_To_W0("ND"); }, Asm({"mov.b nd,wreg"})},
        {"byte operand indirect", [] { Load_Byte_Operand_To_W0("[W2]"); }, Asm({"mov.w [w2],w0"})},
        {"byte operand in w0", [] { Load_Byte_Operand_To_W0("W0"); }, {}},
        {"byte indirect", [] { Load_Byte_To_W0("[W2]"); }, Asm({"mov.b [w2],w0"})},
        {"far byte", [] { Load_Byte_To_W0("FB"); }, Asm({"mov.w #fb,w0", "mov.b [w0],w0"})},
        {"sbyte into word", [] { Move_Signed_Byte_To_Word("SB", "NW"); },
         Asm({"mov.b sb,wreg", "se w0,w0", "mov.w w0,nw"})},
        {"sbyte registers", [] { Move_Signed_Byte_To_Word("WREG3", "WREG4"); }, Asm({"mov.b w3,w4", "se w4,w4"})},
        {"unsigned byte, memory", [] { Move_Signed_Byte_To_Word("NB", "NW"); },
         Asm({"mov.b nb,wreg", "ze w0,w0", "mov.w w0,nw"})},
        {"byte into register", [] { Move_Signed_Byte_To_Word("NB", "WREG4"); },
         Asm({"mov.w #nb,w4", "mov.b [w4],w4", "se w4,w4"})},
        {"w0 into indirect", [] { Move_Signed_Byte_To_Word("W0", "[W3]"); }, Asm({"se w0,w0", "mov.w w0,[w3]"})},
        {"sbyte into far dword", [] { Move_Signed_Byte_To_Dword("SB", "FD"); },
         Asm({"mov.b sb,wreg", "se w0,w0", "asr.w w0,#15,w1", "mov.w w0,fd", "mov.w w1,fdhh"})},
        {"unsigned byte into dword", [] { Move_Signed_Byte_To_Dword("NB", "ND"); },
         Asm({"mov.b nb,wreg", "ze w0,w0", "mov.w w0,nd", "clr.w ndhh"})},
        {"sword into dword", [] { Move_Signed_Word_To_Dword("SW", "ND"); },
         Asm({"mov.w sw,w0", "asr.w w0,#15,w1", "mov.w w0,nd", "mov.w w1,ndhh"})},
        {"unsigned word into dword", [] { Move_Signed_Word_To_Dword("NW", "ND"); },
         Asm({"mov.w nw,w0", "mov.w w0,nd", "clr.w ndhh"})},
        {"indirect word into pair", [] { Move_Signed_Word_To_Dword("[W2]", "WREG4"); },
         Asm({"mov.w [w2],w0", "asr.w w0,#15,w1", "mov.d w0,w4"})},
    });
}

// A plain destination bit is set first and cleared again if the source bit is 0, which takes three
// lines but lets the bit be 1 for a moment. The port form tests before both writes, so the output
// never shows a wrong level, and it writes to latb instead of portb.
TEST_F(SizeMoves, BitZeroLines)
{
    // A skip instruction passes over one instruction only. Clearing a far bit takes two, the
    // address load and the "bclr", so the far form needs a branch: with source bit 1 "btsc" does
    // not skip and "bra 1f" jumps past the clearing; with source bit 0 the branch itself is
    // skipped.
    Expect_Cases({
        {"into a port bit", [] { Move_Byte_Bit0_To_Bit("NB", "PORTB", 3); },
         Asm({"btsc.b nb,#0", "bset.b latb,#3", "btss.b nb,#0", "bclr.b latb,#3"})},
        {"into a near bit", [] { Move_Byte_Bit0_To_Bit("NB", "NW", 3); },
         Asm({"bset.b nw,#3", "btss.b nb,#0", "bclr.b nw,#3"})},
        {"into a far bit", [] { Move_Byte_Bit0_To_Bit("NB", "FB", 3); },
         With_Label(Asm({"mov.w #fb,w0", "bset.b [w0],#3", "btsc.b nb,#0", "bra 1f", "mov.w #fb,w0", "bclr.b [w0],#3"}))},
        {"from an indirect byte", [] { Move_Byte_Bit0_To_Bit("[W2]", "NB", 3); },
         Asm({"bset.b nb,#3", "mov.b [w2],w0", "btss.w w0,#0", "bclr.b nb,#3"})},
        {"word from indirect", [] { Move_Word_To_Bit("[W2]", "NB", 3); },
         Asm({"mov.w [w2],w0", "btsc.w w0,#0", "bset.b nb,#3", "btss.w w0,#0", "bclr.b nb,#3"})},
        {"word from indirect into a port bit", [] { Move_Word_To_Bit("[W2]", "PORTB", 3); },
         Asm({"mov.w [w2],w0", "btsc.w w0,#0", "bset.b latb,#3", "btss.w w0,#0", "bclr.b latb,#3"})},
        {"word", [] { Move_Word_To_Bit("NW", "NB", 3); }, Asm({"bset.b nb,#3", "btss.b nw,#0", "bclr.b nb,#3"})},
        {"dword from post-increment", [] { Move_Dword_To_Bit("[W2++]", "NB", 1); },
         Asm({"mov.w [w2++],w0", "bset.b nb,#1", "btss.w w0,#0", "bclr.b nb,#1", "mov.w [w2++],[w15]"})},
    });
}

// The faults these moves had: the test of a value held in W0 after a far
// destination's address was loaded into W0, a bit number without "#", and a
// signed byte whose sign reached only the low word of a register pair.
TEST_F(SizeMoves, MendedForms)
{
    // The copy to W1 must come before the address load. With FB at 0x2103, as in the simulator
    // runs below, W0 would then hold an odd number, and a test of its bit 0 would find 1 whatever
    // the value had been.
    Expect_Cases({
        {"w0 into a far bit", [] { Move_Byte_Bit0_To_Bit("WREG0", "FB", 3); },
         With_Label(Asm({"mov.w w0,w1", "mov.w #fb,w0", "bset.b [w0],#3", "btsc.w w1,#0", "bra 1f", "mov.w #fb,w0",
                         "bclr.b [w0],#3"}))},
        {"indirect word into a far bit", [] { Move_Word_To_Bit("[W2]", "FB", 3); },
         With_Label(Asm({"mov.w [w2],w0", "mov.w w0,w1", "mov.w #fb,w0", "bset.b [w0],#3", "btsc.w w1,#0",
                         "bra 1f", "mov.w #fb,w0", "bclr.b [w0],#3"}))},
    });
    // Bit numbers and other immediates carry "#", so ",0" can turn up only where a bit number was
    // written without it, as in "btss.w w0,0".
    const std::vector<std::string> lines = Lines_Of([] { Move_Word_To_Bit("[W2]", "NB", 3); });
    for (const std::string& line : lines) EXPECT_EQ(line.find(",0"), std::string::npos) << line;

    // Both bit values are needed, since a move that sets the bit regardless would pass with 1
    // alone.
    for (const bool bit : {false, true}) {
        for (const char* destination : {"FB", "NB", "PORTB"}) {
            // For PORTB the address is that of LATB, because the move writes the latch.
            const uint16_t address = std::string(destination) == "FB" ? 0x2103 : std::string(destination) == "NB" ? 0x850 : 0x2CC;
            for (const auto& move : std::vector<std::function<void()>>{
                     [&] { Move_Byte_Bit0_To_Bit("WREG0", destination, 3); },
                     [&] { Move_Word_To_Bit("[W2]", destination, 3); },
                     [&] { Move_Dword_To_Bit("[W2++]", destination, 3); }}) {
                // W0 and the word at 0x8A0 are both prepared, so one setup serves all three moves.
                // The two variants of each source differ in bit 0 only, and the destination starts
                // as the opposite of the result.
                sim24::Machine m = Run_Lines(Lines_Of(move), [&](sim24::Machine& mm) {
                    mm.set_w(0, bit ? 0x0041 : 0x0040);
                    mm.set_w(2, 0x8A0);
                    mm.write16(0x8A0, bit ? 0x1235 : 0x1234);
                    mm.write8(address, bit ? 0x00 : 0xFF);
                });
                // Bit 3 alone must change: 0x00 becomes 0x08, and 0xFF becomes 0xF7.
                EXPECT_EQ(m.read8(address), bit ? 0x08 : 0xF7) << destination << " bit " << bit;
            }
        }
    }

    EXPECT_EQ(Lines_Of([] { Move_Byte_To_Dword("SB", "WREG2"); }),
              Lines_Of([] { Move_Signed_Byte_To_Dword("SB", "WREG2"); }));
    // SB lies at 0x880. Its 0x85 is sign-extended to 0xFF85 for W2, and the shift by 15 gives
    // 0xFFFF for W3; a sign that stopped at the low word would leave W3 wrong.
    sim24::Machine m = Run_Lines(Lines_Of([] { Move_Byte_To_Dword("SB", "WREG2"); }),
                                 [](sim24::Machine& mm) { mm.write8(0x880, 0x85); });
    EXPECT_EQ(m.w(2), 0xFF85);
    EXPECT_EQ(m.w(3), 0xFFFF);
}

// Sources and destinations of every form, and values at the edges.
const std::vector<TPlace>& Byte_Sources()
{
    // The fields are text, register or -1, address, and the pointer register of an indirect form.
    // Odd addresses such as 0x2103 and 0x8C1 are fine for bytes and show up a move that reads a
    // whole word there.
    static const std::vector<TPlace> places = {
        {"NB", -1, 0x850}, {"FB", -1, 0x2103}, {"SB", -1, 0x880}, {"FSB", -1, 0x2121},
        {"WREG3", 3, 0},   {"[W8]", -1, 0x8C1, 8},
    };
    return places;
}

const std::vector<TPlace>& Word_Sources()
{
    // Word accesses need even addresses, so [W8] points to 0x8C0 here and not to 0x8C1 as for
    // bytes.
    static const std::vector<TPlace> places = {
        {"NW", -1, 0x852}, {"FW", -1, 0x2100}, {"SW", -1, 0x882}, {"FSW", -1, 0x2122},
        {"WREG3", 3, 0},   {"[W8]", -1, 0x8C0, 8},
    };
    return places;
}

const std::vector<TPlace>& Dword_Sources()
{
    // WREG2 starts an even register pair and WREG3 an odd one, which double-word instructions such
    // as "mov.d" cannot address.
    static const std::vector<TPlace> places = {
        {"ND", -1, 0x854}, {"FD", -1, 0x2104}, {"SD", -1, 0x884}, {"WREG2", 2, 0}, {"WREG3", 3, 0},
        {"[W8++]", -1, 0x8C0, 8},
    };
    return places;
}

const std::vector<TPlace>& Destinations(int bytes)
{
    // WREG0 is in each table because the generators work in W0 and W1, so a result that belongs
    // there must not be overwritten on the way. The dword and qword tables use [W9++], as their
    // parts are stored one after another through the pointer.
    static const std::vector<TPlace> word = {
        {"NW", -1, 0x852}, {"FW", -1, 0x2100}, {"WREG4", 4, 0}, {"WREG5", 5, 0}, {"WREG0", 0, 0}, {"[W9]", -1, 0x8D0, 9},
    };
    static const std::vector<TPlace> dword = {
        {"ND", -1, 0x854}, {"FD", -1, 0x2104}, {"WREG4", 4, 0}, {"WREG5", 5, 0}, {"WREG0", 0, 0}, {"[W9++]", -1, 0x8D0, 9},
    };
    static const std::vector<TPlace> qword = {
        {"NQ", -1, 0x858}, {"FQ", -1, 0x2108}, {"WREG4", 4, 0}, {"WREG5", 5, 0}, {"WREG0", 0, 0}, {"[W9++]", -1, 0x8D0, 9},
    };
    static const std::vector<TPlace> byte = {
        {"NB", -1, 0x850}, {"OB", -1, 0x863}, {"FB", -1, 0x2103}, {"WREG4", 4, 0}, {"WREG0", 0, 0}, {"[W9]", -1, 0x8D1, 9},
    };
    // Any size other than 1, 2 or 4 gets the qword table.
    return bytes == 1 ? byte : bytes == 2 ? word : bytes == 4 ? dword : qword;
}

// Signedness is read from the name, so "FSB" counts as signed and "FB" does not. A new place must
// follow this naming or its expected values come out wrong.
bool Is_Signed_Place(const TPlace& p) { return p.Text[0] == 'S' || p.Text.starts_with("FS"); }

// From and To are sizes in bytes; they pick the place tables and the masks. Name does more than
// label failures: "Signed" in it changes the expected extension.
struct TSizeMove {
    const char* Name;
    void (*Move)(const std::string&, const std::string&);
    int From;
    int To;
};

TEST_F(SizeMoves, ValuesInTheSimulator)
{
    const std::vector<TSizeMove> moves = {
        {"Move_Byte_To_Word", Move_Byte_To_Word, 1, 2},        {"Move_Byte_To_Dword", Move_Byte_To_Dword, 1, 4},
        {"Move_Byte_To_Qword", Move_Byte_To_Qword, 1, 8},      {"Move_Word_To_Dword", Move_Word_To_Dword, 2, 4},
        {"Move_Word_To_Qword", Move_Word_To_Qword, 2, 8},      {"Move_Dword_To_Qword", Move_Dword_To_Qword, 4, 8},
        {"Move_Word_To_Byte", Move_Word_To_Byte, 2, 1},        {"Move_Dword_To_Byte", Move_Dword_To_Byte, 4, 1},
        {"Move_Dword_To_Word", Move_Dword_To_Word, 4, 2},      {"Move_Signed_Byte_To_Word", Move_Signed_Byte_To_Word, 1, 2},
        {"Move_Signed_Byte_To_Dword", Move_Signed_Byte_To_Dword, 1, 4},
        {"Move_Signed_Word_To_Dword", Move_Signed_Word_To_Dword, 2, 4},
    };
    // All bytes differ, so swapped or repeated parts show. Shifted right by 8, it gives a dword
    // source 0x55443322.
    const uint64_t pattern = 0x8877665544332211u;
    for (const TSizeMove& move : moves) {
        const auto& sources = move.From == 1 ? Byte_Sources() : move.From == 2 ? Word_Sources() : Dword_Sources();
        const bool alwaysSigned = std::string(move.Name).find("Signed") != std::string::npos;
        for (const TPlace& from : sources) {
            for (const TPlace& to : Destinations(move.To)) {
                // (size + 1) / 2 is the number of registers a value fills: 1 for a byte or word, 2
                // for a dword, 4 for a qword. A dword in WREG3 covers W3 and W4 and so meets a
                // destination at WREG4, while a word in WREG3 does not.
                if (from.Register >= 0 && to.Register >= 0 && to.Register < from.Register + (move.From + 1) / 2 &&
                    from.Register < to.Register + (move.To + 1) / 2)
                    continue;   // overlapping register groups
                if (from.Register == 3 && to.Register == 0 && move.To == 8) continue;   // W0 to W3 hold the source
                // A qword at WREG5 fills W5 to W8 and would overwrite the pointer of [W8]; at
                // WREG4 it ends at W7 and the case runs.
                if (from.Pointer >= 0 && to.Register >= 0 && from.Pointer < to.Register + (move.To + 1) / 2 &&
                    from.Pointer >= to.Register)
                    continue;   // the destination holds the source's pointer
                // The last value has only the source's sign bit set: 0x80, 0x8000 or 0x80000000.
                // It tells sign extension from zero extension.
                for (const uint64_t value : {uint64_t{0}, uint64_t{1}, pattern >> 8, ~uint64_t{0} >> 1, ~uint64_t{0},
                                             uint64_t{0x80} << (8 * (move.From - 1))}) {
                    const auto lines = Lines_Of([&] { move.Move(from.Text, to.Text); });
                    sim24::Machine m = Run_Lines(lines, [&](sim24::Machine& mm) {
                        // The destination is filled with 0xEE so that a part the move fails to
                        // write cannot pass for a correct zero or 0xFF.
                        Put_Value(mm, to, 0xEEEEEEEEEEEEEEEEu, move.To);
                        Put_Value(mm, from, value, move.From);
                    });
                    // The signed moves sign-extend a signed source; so do the
                    // Signed_Byte moves into registers and indirect forms.
                    bool sign = Is_Signed_Place(from);
                    // A value of 0x80 in NB must arrive as 0xFF80 in WREG4 but as 0x0080 in NW.
                    if (alwaysSigned && move.From == 1 && (to.Register >= 0 || to.Pointer >= 0)) sign = true;
                    // Unlike the byte moves, the word move also sign-extends when the source is
                    // indirect: 0x8000 from [W8] into ND gives 0xFFFF8000, from NW it gives
                    // 0x00008000.
                    if (alwaysSigned && move.From == 2 && (to.Register >= 0 || to.Pointer >= 0 || from.Pointer >= 0))
                        sign = true;
                    // One formula covers both directions: the source is extended, then cut to the
                    // destination's size, so a dword 0x55443322 moved to a byte must give 0x22.
                    const uint64_t expected = Extend(value, move.From, sign) & Mask_Of(move.To);
                    EXPECT_EQ(Get_Value(m, to, move.To), expected)
                        << move.Name << " " << from.Text << " -> " << to.Text << " value " << std::hex << value;
                    // The step is the size of the source, not of the destination: [W8++] goes from
                    // 0x8C0 to 0x8C4 even when only a byte is kept.
                    if (from.Pointer >= 0 && from.Text.find("++") != std::string::npos) {
                        EXPECT_EQ(m.w(from.Pointer), from.Address + move.From) << move.Name << " pointer step";
                    }
                }
            }
        }
    }
}

TEST_F(SizeMoves, BitZeroInTheSimulator)
{
    struct TBitMove {
        const char* Name;
        void (*Move)(const std::string&, const std::string&, uint8_t);
        int From;
    };
    const std::vector<TBitMove> moves = {
        {"Move_Byte_Bit0_To_Bit", Move_Byte_Bit0_To_Bit, 1},
        {"Move_Word_To_Bit", Move_Word_To_Bit, 2},
        {"Move_Dword_To_Bit", Move_Dword_To_Bit, 4},
    };
    // The bit numbers vary so that a fixed one would fail. Bit 9 of WREG4 lies in the upper byte,
    // which a byte-wide access to the register would miss.
    const std::vector<TBitPlace> destinations = {
        {{"NB", -1, 0x850}, 3}, {{"FB", -1, 0x2103}, 6}, {{"OW", -1, 0x861}, 0},
        {{"WREG4", 4, 0}, 9},   {{"LATB", -1, 0x2CC}, 2},
    };
    for (const TBitMove& move : moves) {
        const auto& sources = move.From == 1 ? Byte_Sources() : move.From == 2 ? Word_Sources() : Dword_Sources();
        for (const TPlace& from : sources) {
            for (const TBitPlace& to : destinations) {
                // Both fields are compared because register places share the address 0: WREG3 and
                // WREG4 differ in Register alone.
                if (from.Address == to.Holder.Address && from.Register == to.Holder.Register) continue;
                // A dword in WREG3 also fills W4, the holder of the destination bit; one in WREG2
                // ends at W3 and is tested.
                if (from.Register >= 0 && to.Holder.Register >= from.Register &&
                    to.Holder.Register < from.Register + (move.From + 1) / 2)
                    continue;   // the bit lies in the source
                for (const bool bit : {false, true}) {
                    const auto lines = Lines_Of([&] { move.Move(from.Text, to.Holder.Text, to.Bit); });
                    sim24::Machine m = Run_Lines(lines, [&](sim24::Machine& mm) {
                        // The bit starts as the opposite of the expected result, so a move that
                        // writes nothing fails.
                        Put_Bit(mm, to, !bit, bit ? 0x00 : 0xFF);
                        // The patterns alternate, so bit 1 is always the opposite of bit 0 and a
                        // test of the neighbouring bit gives the wrong result.
                        Put_Value(mm, from, bit ? 0x5555555555555555u : 0xAAAAAAAAAAAAAAAAu, move.From);
                    });
                    EXPECT_EQ(Get_Bit(m, to), bit) << move.Name << " " << from.Text << " -> " << to.Holder.Text;
                    // The other bits of the byte stay as they were.
                    const uint64_t others = Get_Value(m, to.Holder, to.Bit / 8 + 1) & ~(uint64_t{1} << to.Bit);
                    // For bit 9 two bytes are compared: with a source bit of 0 the rest must still
                    // read 0xFDFF, with 1 it must read 0.
                    const uint64_t expectedOthers = (bit ? 0u : Mask_Of(to.Bit / 8 + 1)) & ~(uint64_t{1} << to.Bit);
                    EXPECT_EQ(others, expectedOthers) << move.Name << " " << from.Text << " -> " << to.Holder.Text;
                }
            }
        }
    }
}

TEST_F(SizeMoves, FamilyTable)
{
    // Every pair of kinds but a qword with a float or double has its move.
    for (int from = vkBit; from <= vkDouble; ++from) {
        // The loops run over the numeric range of the kinds, so a kind added between vkBit and
        // vkDouble is tested at once and needs a move or an entry in the exception below.
        for (int to = vkBit; to <= vkDouble; ++to) {
            // The exception is not symmetric: a qword has no move to float or double, and a double
            // none to qword, but a float to qword is expected to work.
            const bool none = (from == vkQword && (to == vkFloat || to == vkDouble)) || (from == vkDouble && to == vkQword);
            AsmLines.clear();
            EXPECT_EQ(Run_Typed_Move(TValueKind(from), TValueKind(to), {"NQ", 1, "NQ2", 2}), !none) << from << " " << to;
        }
    }
    EXPECT_EQ(Lines_Of([] { Run_Typed_Move(vkByte, vkWord, {"NB", 0, "WREG4", 0}); }),
              Lines_Of([] { Move_Byte_To_Word("NB", "WREG4"); }));
    // Going from a qword to a word is a plain word move from the qword's name, which addresses its
    // low word.
    EXPECT_EQ(Lines_Of([] { Run_Typed_Move(vkQword, vkWord, {"NQ", 0, "NW", 0}); }),
              Lines_Of([] { Move_Word_To_Word("NQ", "NW"); }));
    EXPECT_EQ(Lines_Of([] { Run_Typed_Move(vkBit, vkBit, {"NB", 1, "NW", 2}); }).size(), 3u);
    EXPECT_FALSE(Run_Typed_Move(vkConstant, vkWord, {"5", 0, "NW", 0}));
}

}  // namespace
