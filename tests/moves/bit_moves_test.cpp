// Bit moves: their lines, and in the simulator the 0 or 1 they leave in
// every destination form, from bits of near, far, register, indirect and
// status operands.
#include <string>
#include <vector>

#include "compiler/emit/bit_moves.h"
#include "tests/moves/moves_fixture.h"

using namespace movestest;

namespace {

// Checks the bit-move generators in two ways: by the exact instruction lines they write, and by
// running those lines in the simulator. The line tests hand tables of calls to Expect_Cases, which
// also assembles the lines. The simulator tests cross Bit_Sources with lists of destinations,
// preset both operands, run what Lines_Of captured and read the destination back. Presets go to
// numeric addresses while the lines name symbols, so the two must agree.
class BitMoves : public MovesTest {};

// For integer destinations the bit is shifted down to position 0 and masked with 1; bit 0 needs no
// shift. Word and wider forms zero-extend the source byte first, and upper words are cleared one
// by one, so the whole destination holds 0 or 1.
TEST_F(BitMoves, Lines)
{
    // btsc skips the next instruction when the tested bit is 0, btss when it is 1. A near bit is
    // set first and cleared if the source is 0, which works within one byte because the two bits
    // differ. Port, latch and status bits get a conditional set and a conditional clear instead,
    // so they do not pass through a wrong value. Clearing a far bit takes two instructions, more
    // than one skip covers, hence the branch to 1:.
    Expect_Cases({
        {"into w0", [] { Load_Bit_To_W0("NB", 3); }, Asm({"clr.b wreg0", "btsc.b nb,#3", "mov.b #1,w0"})},
        {"status bit into w0", [] { Load_Bit_To_W0("SR", 1); }, Asm({"clr.b wreg0", "btsc.b sr,#1", "mov.b #1,w0"})},
        {"bit 0 into a byte", [] { Move_Bit_To_Byte("NB", 0, "OB"); },
         Asm({"mov.b nb,wreg", "and w0,#1,w0", "mov.b wreg,ob"})},
        {"bit 5 into a byte", [] { Move_Bit_To_Byte("NB", 5, "OB"); },
         Asm({"mov.b nb,wreg", "lsr w0,#5,w0", "and w0,#1,w0", "mov.b wreg,ob"})},
        {"bit 1 into a far byte", [] { Move_Bit_To_Byte("NB", 1, "FB"); },
         Asm({"mov.b nb,wreg", "lsr w0,w0", "and w0,#1,w0", "mov.w #fb,w1", "mov.b w0,[w1]"})},
        {"into the byte of w0", [] { Move_Bit_To_Byte("NB", 5, "WREG0"); },
         Asm({"clr.b wreg0", "btsc.b nb,#5", "mov.b #1,w0"})},
        {"into a register word", [] { Move_Bit_To_Word("NB", 3, "WREG2"); },
         Asm({"mov.b nb,wreg", "ze w0,w0", "lsr.w w0,#3,w0", "and.w w0,#1,w2"})},
        {"into an indirect word", [] { Move_Bit_To_Word("NB", 3, "[W1]"); },
         Asm({"mov.b nb,wreg", "ze w0,w0", "lsr.w w0,#3,w0", "and.w w0,#1,[w1]"})},
        {"into a word", [] { Move_Bit_To_Word("NB", 3, "NW"); },
         Asm({"mov.b nb,wreg", "ze w0,w0", "lsr.w w0,#3,w0", "and.w w0,#1,w0", "mov.w w0,nw"})},
        {"far into far word", [] { Move_Bit_To_Word("FB", 0, "FW"); },
         Asm({"mov.w #fb,w0", "mov.b [w0],w0", "ze w0,w0", "and.w w0,#1,w0", "mov.w #fw,w1", "mov.w w0,[w1]"})},
        {"into a dword", [] { Move_Bit_To_Dword("NB", 3, "ND"); },
         Asm({"mov.b nb,wreg", "ze w0,w0", "lsr.w w0,#3,w0", "and.w w0,#1,w0", "mov.w w0,nd", "clr.w ndhh"})},
        {"into a register dword", [] { Move_Bit_To_Dword("NB", 3, "WREG2"); },
         Asm({"mov.b nb,wreg", "ze w0,w0", "lsr.w w0,#3,w0", "and.w w0,#1,w2", "mov.w #0,w3"})},
        {"into a post-increment qword", [] { Move_Bit_To_Qword("NB", 3, "[W4++]"); },
         Asm({"mov.b nb,wreg", "ze w0,w0", "lsr.w w0,#3,w0", "and.w w0,#1,[w4++]", "clr.w [w4++]", "clr.w [w4++]",
              "clr.w [w4++]"})},
        {"into a qword", [] { Move_Bit_To_Qword("NB", 3, "NQ"); },
         Asm({"mov.b nb,wreg", "ze w0,w0", "lsr.w w0,#3,w0", "and.w w0,#1,w0", "mov.w w0,nq", "clr.w nqhh",
              "clr.w nqhhhh", "clr.w nqhhhhhh"})},
        {"onto itself", [] { Move_Bit_To_Bit("NB", 3, "NB", 3); }, {}},
        {"onto a name at the same address", [] { Move_Bit_To_Bit("WREG0", 3, "W0", 3); }, {}},
        {"onto another bit of the byte", [] { Move_Bit_To_Bit("NB", 3, "NB", 4); },
         Asm({"bset.b nb,#4", "btss.b nb,#3", "bclr.b nb,#4"})},
        {"onto a port pin", [] { Move_Bit_To_Bit("NB", 3, "PORTB", 3); },
         Asm({"btsc.b nb,#3", "bset.b latb,#3", "btss.b nb,#3", "bclr.b latb,#3"})},
        {"onto a far bit", [] { Move_Bit_To_Bit("NB", 3, "FB", 2); },
         With_Label(Asm({"mov.w #fb,w0", "bset.b [w0],#2", "btsc.b nb,#3", "bra 1f", "mov.w #fb,w0",
                         "bclr.b [w0],#2"}))},
        {"far onto near", [] { Move_Bit_To_Bit("FB", 3, "NB", 2); },
         Asm({"bset.b nb,#2", "mov.w #fb,w0", "mov.b [w0],w0", "btss.w w0,#3", "bclr.b nb,#2"})},
        {"far onto a latch", [] { Move_Bit_To_Bit("FB", 3, "LATB", 2); },
         Asm({"mov.w #fb,w0", "mov.b [w0],w0", "btsc.w w0,#3", "bset.b latb,#2", "mov.w #fb,w0", "mov.b [w0],w0",
              "btss.w w0,#3", "bclr.b latb,#2"})},
        {"word bit onto a status bit", [] { Move_Bit_To_Bit("NW", 9, "SR", 0); },
         Asm({"btsc.w nw,#9", "bset.b sr,#0", "btss.w nw,#9", "bclr.b sr,#0"})},
    });
}

// The value being built in W0 and a bit tested through W0 (a far or
// indirect bit, or a bit of W0 itself) met in W0: the bit is now tested in W1.
TEST_F(BitMoves, MendedForms)
{
    // Clearing W0, or loading a far address into it, would destroy a source bit held there, so the
    // copy to W1 comes first. Bit 12 of a far word is read from the byte at fw+1 as bit 12 - 8 =
    // 4, whereas W0 is copied as a word and its bit keeps the number 9.
    Expect_Cases({
        {"far bit into w0", [] { Load_Bit_To_W0("FB", 3); },
         Asm({"mov.w #fb,w1", "mov.b [w1],w1", "clr.b wreg0", "btsc.w w1,#3", "mov.b #1,w0"})},
        {"far high bit into w0", [] { Load_Bit_To_W0("FW", 12); },
         Asm({"mov.w #fw+1,w1", "mov.b [w1],w1", "clr.b wreg0", "btsc.w w1,#4", "mov.b #1,w0"})},
        {"indirect bit into w0", [] { Load_Bit_To_W0("[W2]", 3); },
         Asm({"mov.b [w2],w1", "clr.b wreg0", "btsc.w w1,#3", "mov.b #1,w0"})},
        {"bit of w0 into w0", [] { Load_Bit_To_W0("WREG0", 9); },
         Asm({"mov.w w0,w1", "clr.b wreg0", "btsc.w w1,#9", "mov.b #1,w0"})},
        {"bit of w0 onto a far bit", [] { Move_Bit_To_Bit("WREG0", 3, "FB", 2); },
         With_Label(Asm({"mov.w w0,w1", "mov.w #fb,w0", "bset.b [w0],#2", "btsc.w w1,#3", "bra 1f", "mov.w #fb,w0",
                         "bclr.b [w0],#2"}))},
        {"two indirect forms are two operands", [] { Move_Bit_To_Bit("[W2]", 3, "[W3]", 3); },
         Asm({"bset.b [w3],#3", "mov.b [w2],w0", "btss.w w0,#3", "bclr.b [w3],#3"})},
    });
}

// Bit sources of every form.
const std::vector<TBitPlace>& Bit_Sources()
{
    // OB, FB and [W8] lie at odd addresses. The last number in the [W8] holder makes Put_Value
    // load W8 with 0x8C1 before the run.
    static const std::vector<TBitPlace> places = {
        {{"NB", -1, 0x850}, 0},  {{"NB", -1, 0x850}, 5},  {{"OB", -1, 0x863}, 7}, {{"FB", -1, 0x2103}, 4},
        {{"FW", -1, 0x2100}, 2}, {{"WREG3", 3, 0}, 6},    {{"WREG0", 0, 0}, 1},   {{"[W8]", -1, 0x8C1, 8}, 3},
    };
    return places;
}

TEST_F(BitMoves, IntegersInTheSimulator)
{
    struct TMove {
        const char* Name;
        void (*Move)(const std::string&, uint8_t, const std::string&);
        int Bytes;
        std::vector<TPlace> Destinations;
    };
    // [W9] points to odd 0x8D1 for the byte move and to even 0x8D0 for the wider ones, since word
    // accesses need an even address. Results are read from the fixed address, so a post-increment
    // of W9 does not matter.
    const std::vector<TMove> moves = {
        {"Move_Bit_To_Byte", Move_Bit_To_Byte, 1,
         {{"NB", -1, 0x850}, {"OB", -1, 0x863}, {"FB", -1, 0x2103}, {"WREG4", 4, 0}, {"WREG0", 0, 0}, {"[W9]", -1, 0x8D1, 9}}},
        {"Move_Bit_To_Word", Move_Bit_To_Word, 2,
         {{"NW", -1, 0x852}, {"FW", -1, 0x2100}, {"WREG4", 4, 0}, {"WREG0", 0, 0}, {"[W9]", -1, 0x8D0, 9}}},
        {"Move_Bit_To_Dword", Move_Bit_To_Dword, 4,
         {{"ND", -1, 0x854}, {"FD", -1, 0x2104}, {"WREG4", 4, 0}, {"WREG5", 5, 0}, {"[W9++]", -1, 0x8D0, 9}}},
        {"Move_Bit_To_Qword", Move_Bit_To_Qword, 8,
         {{"NQ", -1, 0x858}, {"FQ", -1, 0x2108}, {"WREG4", 4, 0}, {"[W9++]", -1, 0x8D0, 9}}},
    };
    for (const TMove& move : moves) {
        for (const TBitPlace& from : Bit_Sources()) {
            for (const TPlace& to : move.Destinations) {
                // (Bytes + 1) / 2 is the number of registers filled: 1 for a byte or word, 2 for a
                // dword, 4 for a qword. A group that reaches W3 would share it with the WREG3
                // source. A word in WREG0 gives 0 + 1 = 1, not above 3, so it runs.
                if (to.Text == from.Holder.Text || (to.Register >= 0 && to.Register <= 3 && from.Holder.Register == 3 &&
                                                    to.Register + (move.Bytes + 1) / 2 > 3))
                    continue;
                for (const bool bit : {false, true}) {
                    const auto lines = Lines_Of([&] { move.Move(from.Holder.Text, from.Bit, to.Text); });
                    sim24::Machine m = Run_Lines(lines, [&](sim24::Machine& mm) {
                        // The 0xEE bytes leave nonzero garbage in the upper part, so a move that
                        // does not clear it fails the full-width comparison.
                        Put_Value(mm, to, 0xEEEEEEEEEEEEEEEEu, move.Bytes);
                        // The neighbours hold the opposite of the tested bit: NB bit 5 is preset
                        // as 0x20 for 1 and 0xDF for 0, so a wrong bit number or a missing mask
                        // shows up.
                        Put_Bit(mm, from, bit, bit ? 0x00 : 0xFF);
                    });
                    EXPECT_EQ(Get_Value(m, to, move.Bytes), bit ? 1u : 0u)
                        << move.Name << " " << from.Holder.Text << "." << int(from.Bit) << " -> " << to.Text;
                }
            }
        }
    }
}

TEST_F(BitMoves, BitsAndW0InTheSimulator)
{
    const std::vector<TBitPlace> destinations = {
        {{"NB", -1, 0x850}, 3}, {{"FB", -1, 0x2103}, 6}, {{"FW", -1, 0x2100}, 13},
        {{"WREG4", 4, 0}, 9},   {{"LATB", -1, 0x2CC}, 2}, {{"PORTB", -1, 0x2CC}, 5},
    };
    for (const TBitPlace& from : Bit_Sources()) {
        for (const bool bit : {false, true}) {
            sim24::Machine w0 = Run_Lines(Lines_Of([&] { Load_Bit_To_W0(from.Holder.Text, from.Bit); }),
                                          [&](sim24::Machine& mm) { Put_Bit(mm, from, bit, bit ? 0x00 : 0xFF); });
            // Loading starts with clr.b, which leaves the high byte of W0 as it was, so just the
            // low byte is compared.
            EXPECT_EQ(w0.w(0) & 0xFF, bit ? 1 : 0) << "Load_Bit_To_W0 " << from.Holder.Text << "." << int(from.Bit);
            for (const TBitPlace& to : destinations) {
                // Within one holder the source bit would count among the neighbours checked below,
                // and its value differs from theirs.
                if (to.Holder.Text == from.Holder.Text) continue;
                // PORTB is written through LATB.
                const TBitPlace written = to.Holder.Text == "PORTB" ? TBitPlace{{"LATB", -1, 0x2CC}, to.Bit} : to;
                const auto lines = Lines_Of([&] { Move_Bit_To_Bit(from.Holder.Text, from.Bit, to.Holder.Text, to.Bit); });
                sim24::Machine m = Run_Lines(lines, [&](sim24::Machine& mm) {
                    // The destination bit starts as the opposite of the expected value, so a move
                    // that writes nothing fails. For FW bit 13 and a source of 1, the word must go
                    // from 0x0000 to 0x2000.
                    Put_Bit(mm, written, !bit, bit ? 0x00 : 0xFF);
                    Put_Bit(mm, from, bit, bit ? 0x00 : 0xFF);
                });
                EXPECT_EQ(Get_Bit(m, written), bit)
                    << from.Holder.Text << "." << int(from.Bit) << " -> " << to.Holder.Text << "." << int(to.Bit);
                const uint64_t others = Get_Value(m, written.Holder, written.Bit / 8 + 1) & ~(uint64_t{1} << written.Bit);
                // For a source of 0 the neighbours started as ones, so FW bit 13 expects 0xFFFF
                // without that bit, 0xDFFF.
                EXPECT_EQ(others, (bit ? 0u : Mask_Of(written.Bit / 8 + 1)) & ~(uint64_t{1} << written.Bit))
                    << from.Holder.Text << " -> " << to.Holder.Text << ": other bits";
            }
        }
    }
}

}  // namespace
