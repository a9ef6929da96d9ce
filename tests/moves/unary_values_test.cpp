// Complement and negate generators in the simulator: every integer member
// over sources and destinations of every form and values at the edges,
// against host arithmetic; the folded constants; and the mended forms.
#include <functional>
#include <string>
#include <vector>

#include "compiler/operations/complement.h"
#include "compiler/operations/negate.h"
#include "tests/moves/moves_fixture.h"

using namespace movestest;

namespace {

// Emits assembly through the complement and negate members, runs it in sim24 and compares the
// destination with a result computed on the host. The member and operand tables are crossed in two
// loops, one for value sources and one for bit sources, while Scratch_Clash and Overlaps drop
// pairs whose registers would collide. Before a run the destination normally gets a filler or the
// opposite bit, then the source gets its value, so the order of these two steps matters. The later
// tests use worked results and fixed instruction lists, which also catch a change in the emitted
// lines that leaves the value right.
class UnaryValues : public MovesTest {};

// Expected tests for opComplement and negates otherwise, so a third operation would need its own
// branch there.
enum TOp { opComplement, opNegate };

// A member under test: its kinds by width (0 a bit, 1 a byte, 2 a word, 4 a
// dword, 8 a qword; -1 the accumulator) and a call on test operands.
struct TMember {
    std::string Name;
    TOp Op;
    // Also splits the table between the two host tests: rows with 0 go to the bit test, the others
    // to the integer test. It is the width given to Put_Value and Extend as well.
    int From;
    // Besides choosing the destination table, this sets the width of the comparison. The
    // accumulator's -1 is turned into 1 byte before any width is used, since only the low byte of
    // WREG0 is compared for it.
    int To;
    // The arguments are source text, source bit, destination text, destination bit. One signature
    // serves every row, so the loops can pass a 0 for a bit number that the member does not take.
    std::function<void(const std::string&, uint8_t, const std::string&, uint8_t)> Call;
};

// These macros build one table row each. The first letter tells whether the source is a value or a
// bit, the second whether the destination is a value, a bit or the accumulator. The stringized
// name feeds the failure messages, and the lambda drops the arguments its member lacks. The width
// numbers are typed by hand and must agree with the member, because Expected works from them and
// not from the name.
#define VV(Op, Name, F, T) {#Name, Op, F, T, [](const std::string& s, uint8_t, const std::string& d, uint8_t) { Name(s, d); }}
#define VB(Op, Name, F) {#Name, Op, F, 0, [](const std::string& s, uint8_t, const std::string& d, uint8_t b) { Name(s, d, b); }}
// No destination text is passed on: the result is looked for in WREG0, which the test loops supply
// as the only target when To is -1.
#define VA(Op, Name, F) {#Name, Op, F, -1, [](const std::string& s, uint8_t, const std::string&, uint8_t) { Name(s); }}
#define BV(Op, Name, T) {#Name, Op, 0, T, [](const std::string& s, uint8_t sb, const std::string& d, uint8_t) { Name(s, sb, d); }}
#define BA(Op, Name) {#Name, Op, 0, -1, [](const std::string& s, uint8_t sb, const std::string&, uint8_t) { Name(s, sb); }}
#define BB(Op, Name) {#Name, Op, 0, 0, [](const std::string& s, uint8_t sb, const std::string& d, uint8_t db) { Name(s, sb, d, db); }}

const std::vector<TMember>& Members()
{
    // Built once and shared by both host tests. A new row is picked up without touching the loops,
    // provided its widths are ones that Sources and Value_Destinations know.
    static const std::vector<TMember> members = {
        VA(opComplement, Complement_Byte_To_Accumulator, 1),
        VV(opComplement, Complement_Byte_To_Byte, 1, 1),
        VB(opComplement, Complement_Byte_To_Bit, 1),
        VV(opComplement, Complement_Byte_To_Word, 1, 2),
        VV(opComplement, Complement_Byte_To_Dword, 1, 4),
        BA(opComplement, Complement_Bit_To_Accumulator),
        BV(opComplement, Complement_Bit_To_Byte, 1),
        BB(opComplement, Complement_Bit_To_Bit),
        BV(opComplement, Complement_Bit_To_Word, 2),
        BV(opComplement, Complement_Bit_To_Dword, 4),
        VA(opComplement, Complement_Word_To_Accumulator, 2),
        VV(opComplement, Complement_Word_To_Byte, 2, 1),
        VB(opComplement, Complement_Word_To_Bit, 2),
        VV(opComplement, Complement_Word_To_Word, 2, 2),
        VV(opComplement, Complement_Word_To_Dword, 2, 4),
        VA(opComplement, Complement_Dword_To_Accumulator, 4),
        VV(opComplement, Complement_Dword_To_Byte, 4, 1),
        VB(opComplement, Complement_Dword_To_Bit, 4),
        VV(opComplement, Complement_Dword_To_Word, 4, 2),
        VV(opComplement, Complement_Dword_To_Dword, 4, 4),
        VV(opComplement, Complement_Qword_To_Qword, 8, 8),
        VA(opNegate, Negate_Byte_To_Accumulator, 1),
        VV(opNegate, Negate_Byte_To_Byte, 1, 1),
        VB(opNegate, Negate_Byte_To_Bit, 1),
        VV(opNegate, Negate_Byte_To_Word, 1, 2),
        VV(opNegate, Negate_Byte_To_Dword, 1, 4),
        VV(opNegate, Negate_Byte_To_Qword, 1, 8),
        BA(opNegate, Negate_Bit_To_Accumulator),
        BV(opNegate, Negate_Bit_To_Byte, 1),
        BB(opNegate, Negate_Bit_To_Bit),
        BV(opNegate, Negate_Bit_To_Word, 2),
        BV(opNegate, Negate_Bit_To_Dword, 4),
        VA(opNegate, Negate_Word_To_Accumulator, 2),
        VV(opNegate, Negate_Word_To_Byte, 2, 1),
        VB(opNegate, Negate_Word_To_Bit, 2),
        VV(opNegate, Negate_Word_To_Word, 2, 2),
        VV(opNegate, Negate_Word_To_Dword, 2, 4),
        VV(opNegate, Negate_Word_To_Qword, 2, 8),
        VA(opNegate, Negate_Dword_To_Accumulator, 4),
        VV(opNegate, Negate_Dword_To_Byte, 4, 1),
        VB(opNegate, Negate_Dword_To_Bit, 4),
        VV(opNegate, Negate_Dword_To_Word, 4, 2),
        VV(opNegate, Negate_Dword_To_Dword, 4, 4),
        VV(opNegate, Negate_Qword_To_Qword, 8, 8),
    };
    return members;
}

// The places pair a low address with one above 0x2000, add working registers and end with a
// pointer form. The fields are operand text, register number or -1, address and, for indirect
// forms, the pointer register. Byte pointers aim at the odd address 0x8C1, so the upper half of a
// memory word is exercised too. Signed variables appear only in the byte and word tables.
const std::vector<TPlace>& Sources(int bytes)
{
    static const std::vector<TPlace> byte = {
        {"NB", -1, 0x850}, {"FB", -1, 0x2103}, {"SB", -1, 0x880}, {"FSB", -1, 0x2121}, {"WREG3", 3, 0},
        {"WREG0", 0, 0},   {"[W8]", -1, 0x8C1, 8},
    };
    static const std::vector<TPlace> word = {
        {"NW", -1, 0x852}, {"FW", -1, 0x2100}, {"SW", -1, 0x882}, {"FSW", -1, 0x2122}, {"WREG3", 3, 0},
        {"WREG0", 0, 0},   {"[W8]", -1, 0x8C0, 8},
    };
    // A dword in WREG2 takes W2 and W3, and one in WREG3 takes W3 and W4, so both an even and an
    // odd first register are tried.
    static const std::vector<TPlace> dword = {
        {"ND", -1, 0x854}, {"FD", -1, 0x2104}, {"WREG2", 2, 0}, {"WREG3", 3, 0}, {"WREG0", 0, 0},
        {"[W8++]", -1, 0x8C0, 8},
    };
    static const std::vector<TPlace> qword = {
        {"NQ", -1, 0x858}, {"FQ", -1, 0x2108}, {"WREG4", 4, 0}, {"WREG0", 0, 0}, {"[W8++]", -1, 0x8C0, 8},
    };
    // Anything other than 1, 2 or 4 gets the qword table, so a wrong width in a member row would
    // not be noticed here.
    return bytes == 1 ? byte : bytes == 2 ? word : bytes == 4 ? dword : qword;
}

// Some texts also occur in Sources, such as FB, NW, FD and WREG0, which gives in-place pairs. The
// pointer is W9 here and W8 there, so an indirect source and an indirect destination can be set up
// in the same run.
const std::vector<TPlace>& Value_Destinations(int bytes)
{
    static const std::vector<TPlace> byte = {
        {"OB", -1, 0x863}, {"FB", -1, 0x2103}, {"WREG4", 4, 0}, {"WREG0", 0, 0}, {"[W9]", -1, 0x8D1, 9},
    };
    static const std::vector<TPlace> word = {
        {"NW", -1, 0x852}, {"FW", -1, 0x2100}, {"WREG4", 4, 0}, {"WREG5", 5, 0}, {"WREG0", 0, 0},
        {"[W9]", -1, 0x8D0, 9},
    };
    static const std::vector<TPlace> dword = {
        {"ND", -1, 0x854}, {"FD", -1, 0x2104}, {"WREG4", 4, 0}, {"WREG5", 5, 0}, {"WREG0", 0, 0},
        {"[W9++]", -1, 0x8D0, 9},
    };
    // The memory names differ from the qword sources, so those pairs are copies between two
    // variables. The in-place qword case comes from WREG4, which is in both tables.
    static const std::vector<TPlace> qword = {
        {"NQ2", -1, 0x868}, {"FQ2", -1, 0x2110}, {"WREG4", 4, 0}, {"WREG0", 0, 0}, {"[W9++]", -1, 0x8D0, 9},
    };
    return bytes == 1 ? byte : bytes == 2 ? word : bytes == 4 ? dword : qword;
}

// Bit 11 of WREG3 lies in the upper byte of its register, while the memory bits stay within 0 to 7
// of their byte.
const std::vector<TBitPlace>& Unary_Bit_Sources()
{
    static const std::vector<TBitPlace> places = {
        {{"NB", -1, 0x850}, 0}, {{"NB", -1, 0x850}, 6}, {{"FB", -1, 0x2103}, 4},
        {{"WREG3", 3, 0}, 11},  {{"WREG0", 0, 0}, 2},   {{"[W8]", -1, 0x8C1, 8}, 3},
    };
    return places;
}

// PORTB is listed beside LATB because its bits are prepared and read back under LATB; the loops
// make that swap. Bit 9 of WREG4 covers the upper byte of a register.
const std::vector<TBitPlace>& Bit_Destinations()
{
    static const std::vector<TBitPlace> places = {
        {{"OB", -1, 0x863}, 3}, {{"FB", -1, 0x2103}, 6}, {{"WREG4", 4, 0}, 9}, {{"LATB", -1, 0x2CC}, 2},
        {{"PORTB", -1, 0x2CC}, 5},
    };
    return places;
}

// Signedness is told from the operand text alone. A new signed variable in Sources must be added
// here too, or Expected would zero-extend it.
bool Signed_Source(const TPlace& p) { return p.Text == "SB" || p.Text == "FSB" || p.Text == "SW" || p.Text == "FSW"; }

// The host's result: the source as a number (a bit 0 or 1; a byte or word
// extended by its own signedness), complemented or negated, cut to the
// destination (a bit: bit 0 of the result).
uint64_t Expected(const TMember& m, uint64_t value, bool sign)
{
    // The extension comes before the operation, which is what makes wide results right. An
    // unsigned byte 200 negated into a word is 0 - 200 cut to 16 bits, 0xFF38; the same byte taken
    // as signed is -56 and gives 56.
    const uint64_t x = m.From == 0 ? value & 1u : Extend(value, m.From, sign);
    const uint64_t r = m.Op == opComplement ? ~x : 0 - x;
    // Bit 0 of a negation equals bit 0 of its source, and bit 0 of a complement is its opposite.
    // Neither depends on how the source was extended, so callers with a bit destination can pass
    // false for the sign.
    if (m.To == 0) return r & 1u;
    return r & Mask_Of(m.To < 0 ? 1 : m.To);
}

// Tells whether two operands share registers, or whether one operand's registers include the
// other's pointer. Two memory names are compared by text only, not by address, so the tables
// themselves must keep differently named variables apart.
bool Overlaps(const TPlace& a, int aBytes, const TPlace& b, int bBytes)
{
    if (a.Text == b.Text) return true;
    // An operand takes (bytes + 1) / 2 registers: one for a byte or word, two for a dword, four
    // for a qword. A dword in WREG2 covers W2 and W3, so against a word in WREG3 both 2 < 4 and 3
    // < 4 hold and the pair overlaps.
    if (a.Register >= 0 && b.Register >= 0)
        return a.Register < b.Register + (bBytes + 1) / 2 && b.Register < a.Register + (aBytes + 1) / 2;
    // Writing the registers would change the address in the pointer, or loading the pointer would
    // spoil the value. For example, a pointer in W8 would clash with a qword in WREG5, which
    // covers W5 to W8.
    if (a.Pointer >= 0 && b.Register >= 0) return a.Pointer >= b.Register && a.Pointer < b.Register + (bBytes + 1) / 2;
    if (b.Pointer >= 0 && a.Register >= 0) return b.Pointer >= a.Register && b.Pointer < a.Register + (aBytes + 1) / 2;
    return false;
}

// A value source's W0 to W3 are the members' scratch registers.
bool Scratch_Clash(const TMember& m, const TPlace& from)
{
    // Memory and indirect sources have register -1 and leave here, as do higher registers such as
    // WREG4.
    if (from.Register != 0 && from.Register != 3 && from.Register != 2) return false;
    // A byte or word in WREG0 stays in the test for narrower results: word to word runs, word to
    // dword is skipped.
    if (from.Register == 0) {
        // W0 is the source itself: forms that load W0 first from elsewhere.
        return m.From >= 4 || (m.From == 2 && (m.To == 4 || m.To == 8)) || (m.From == 1 && m.To == 8);
    }
    // With a qword result, a word in WREG3 is skipped but a byte in WREG3 is kept. Dword and
    // narrower results leave W2 and W3 usable as sources.
    return m.From == 8 || (m.To == 8 && m.From > 1);
}

TEST_F(UnaryValues, IntegerMembersAgainstTheHost)
{
    // The values sit at the sign and carry edges of the three narrower widths, with 200 and 40000
    // as numbers whose top bit is set in a byte and a word. A value wider than the source goes in
    // whole to both Put_Value and Expected, each told the source width.
    const std::vector<uint64_t> values = {0, 1, 2, 0x7F, 0x80, 0xC8, 0xFF, 0x7FFF, 0x8000, 40000, 0xFFFF, 0x7FFFFFFF,
                                          0x80000000u, 0xFFFFFFFFu, 0x123456789ABCDEF0u};
    int runs = 0;
    for (const TMember& m : Members()) {
        if (m.From == 0) continue;
        for (const TPlace& from : Sources(m.From)) {
            if (Scratch_Clash(m, from)) continue;
            const std::vector<TPlace> accumulator = {{"WREG0", 0, 0}};
            // Both arms are const lvalues of one type, so the reference binds to the table itself
            // without a copy. The accumulator vector is declared first because it has to outlive
            // this reference.
            const std::vector<TPlace>& targets = m.To < 0 ? accumulator : m.To == 0 ? accumulator : Value_Destinations(m.To);
            if (m.To == 0) {
                for (const TBitPlace& to : Bit_Destinations()) {
                    // The bit number is turned into the bytes needed to reach it: bit 9 gives 9 /
                    // 8 + 1 = 2. Identical texts count as overlapping here, so FB into a bit of FB
                    // is not run.
                    if (Overlaps(from, m.From, to.Holder, to.Bit / 8 + 1)) continue;
                    // One even and one odd value are enough, as only bit 0 decides. 0x5A
                    // complements to 1 and negates to 0; 0xA5 does the reverse.
                    for (const uint64_t value : {uint64_t{0x5A}, uint64_t{0xA5}}) {
                        const auto lines = Lines_Of([&] { m.Call(from.Text, 0, to.Holder.Text, to.Bit); });
                        // A bit meant for PORTB is emitted as a change of LATB, so the latch is
                        // what gets prepared and read.
                        const TBitPlace written = to.Holder.Text == "PORTB" ? TBitPlace{{"LATB", -1, 0x2CC}, to.Bit} : to;
                        sim24::Machine sim = Run_Lines(lines, [&](sim24::Machine& mm) {
                            // The destination bit starts as the opposite of the expected one, so
                            // code that writes nothing fails. The source follows, so preparing the
                            // destination cannot disturb it.
                            Put_Bit(mm, written, Expected(m, value, false) == 0, 0x33);
                            Put_Value(mm, from, value, m.From);
                        });
                        EXPECT_EQ(Get_Bit(sim, written), Expected(m, value, false) != 0)
                            << m.Name << " " << from.Text << " -> " << to.Holder.Text << " value " << value;
                        ++runs;
                    }
                }
                continue;
            }
            for (const TPlace& to : targets) {
                const int toBytes = m.To < 0 ? 1 : m.To;
                // An operand changed in place is kept, since the text is the same. A partial
                // overlap is dropped: the filler and the source value would be placed in the same
                // registers.
                if (m.To > 0 && to.Text != from.Text && Overlaps(from, m.From, to, toBytes)) continue;
                // Indirect dword and qword sources are first loaded into W0 and up, as
                // IndirectMultiWordSources shows, so destinations in W0 to W3 are left out for
                // them.
                if (m.To > 0 && from.Pointer >= 0 && to.Register >= 0 && to.Register <= 3 && m.From >= 4) continue;
                for (const uint64_t value : values) {
                    const auto lines = Lines_Of([&] { m.Call(from.Text, 0, to.Text, 0); });
                    sim24::Machine sim = Run_Lines(lines, [&](sim24::Machine& mm) {
                        // The filler makes a byte the member fails to write show up in the
                        // comparison. An in-place pair starts from the source value instead.
                        if (to.Text != from.Text) Put_Value(mm, to, 0xEEEEEEEEEEEEEEEEu, toBytes);
                        Put_Value(mm, from, value, m.From);
                    });
                    EXPECT_EQ(Get_Value(sim, to, toBytes), Expected(m, value, Signed_Source(from)))
                        << m.Name << " " << from.Text << " -> " << to.Text << " value " << std::hex << value;
                    ++runs;
                }
            }
        }
    }
    // Guards the skip rules and tables: if a change dropped most pairs, the loops would otherwise
    // pass with little tested.
    EXPECT_GT(runs, 3000);
}

TEST_F(UnaryValues, BitMembersAgainstTheHost)
{
    for (const TMember& m : Members()) {
        if (m.From != 0) continue;
        for (const TBitPlace& from : Unary_Bit_Sources()) {
            for (const bool bit : {false, true}) {
                // A clear bit complemented into a word gives 0xFFFF and a set one 0xFFFE; negation
                // gives 0 and 0xFFFF. The source is the number 0 or 1, so the upper bits of the
                // result are checked too.
                const uint64_t expected = Expected(m, bit ? 1 : 0, false);
                if (m.To == 0) {
                    // There is no overlap check here, so bit 4 of FB into bit 6 of FB does run,
                    // with source and destination in one byte. The source bit is placed last so
                    // that it holds the tested value when the code starts.
                    for (const TBitPlace& to : Bit_Destinations()) {
                        const TBitPlace written = to.Holder.Text == "PORTB" ? TBitPlace{{"LATB", -1, 0x2CC}, to.Bit} : to;
                        const auto lines = Lines_Of([&] { m.Call(from.Holder.Text, from.Bit, to.Holder.Text, to.Bit); });
                        sim24::Machine sim = Run_Lines(lines, [&](sim24::Machine& mm) {
                            Put_Bit(mm, written, expected == 0, 0x66);
                            Put_Bit(mm, from, bit, 0x99);
                        });
                        EXPECT_EQ(Get_Bit(sim, written), expected != 0)
                            << m.Name << " " << from.Holder.Text << "." << int(from.Bit) << " -> " << to.Holder.Text;
                    }
                    continue;
                }
                const std::vector<TPlace> accumulator = {{"WREG0", 0, 0}};
                const int toBytes = m.To < 0 ? 1 : m.To;
                for (const TPlace& to : m.To < 0 ? accumulator : Value_Destinations(m.To)) {
                    // Drops pairs such as WREG0 bit 2 into the accumulator, where the filler and
                    // the source bit would need the same register.
                    if (Overlaps(from.Holder, from.Bit / 8 + 1, to, toBytes)) continue;
                    const auto lines = Lines_Of([&] { m.Call(from.Holder.Text, from.Bit, to.Text, 0); });
                    sim24::Machine sim = Run_Lines(lines, [&](sim24::Machine& mm) {
                        Put_Value(mm, to, 0xEEEEEEEEEEEEEEEEu, toBytes);
                        Put_Bit(mm, from, bit, 0x99);
                    });
                    EXPECT_EQ(Get_Value(sim, to, toBytes), expected)
                        << m.Name << " " << from.Holder.Text << "." << int(from.Bit) << " -> " << to.Text << " bit " << bit;
                }
            }
        }
    }
}

TEST_F(UnaryValues, FoldedConstants)
{
    for (const int64_t value : {int64_t{0}, int64_t{1}, int64_t{5}, int64_t{200}, int64_t{300}, int64_t{40000},
                                int64_t{-5}, int64_t{0x7FFFFFFF}, int64_t{0xFFFFFFFF}}) {
        const std::string text = std::to_string(value);
        // The cast keeps the low 32 bits, so -5 becomes 0xFFFFFFFB, whose complement is 4 and
        // negation 5. For 300, 0x12C, the byte results are 0xD3 and 0xD4: the operation is done at
        // full width and cut afterwards.
        const uint32_t low = static_cast<uint32_t>(value);
        struct TConstantCase {
            std::function<void()> Call;
            uint64_t Expected;
            int Bytes;
            const char* Name;
        };
        // The lambdas hold text by reference, so the table is rebuilt for each value and used
        // within the same pass of the loop.
        const std::vector<TConstantCase> cases = {
            {[&] { Complement_Constant_To_Accumulator(text); }, ~low & 0xFFu, -1, "~ accumulator"},
            {[&] { Complement_Constant_To_Byte(text, "OB"); }, ~low & 0xFFu, 1, "~ byte"},
            {[&] { Complement_Constant_To_Word(text, "FW"); }, ~low & 0xFFFFu, 2, "~ word"},
            {[&] { Complement_Constant_To_Dword(text, "ND"); }, ~low, 4, "~ dword"},
            {[&] { Negate_Constant_To_Accumulator(text); }, (0u - low) & 0xFFu, -1, "- accumulator"},
            {[&] { Negate_Constant_To_Byte(text, "OB"); }, (0u - low) & 0xFFu, 1, "- byte"},
            {[&] { Negate_Constant_To_Word(text, "FW"); }, (0u - low) & 0xFFFFu, 2, "- word"},
            {[&] { Negate_Constant_To_Dword(text, "ND"); }, 0u - low, 4, "- dword"},
        };
        for (const TConstantCase& c : cases) {
            const TPlace to = c.Bytes < 0 ? TPlace{"WREG0", 0, 0}
                              : c.Bytes == 1 ? TPlace{"OB", -1, 0x863}
                              : c.Bytes == 2 ? TPlace{"FW", -1, 0x2100}
                                             : TPlace{"ND", -1, 0x854};
            const auto lines = Lines_Of(c.Call);
            // Folded operands end up as literals in the emitted lines, so the lines are also put
            // to the assembler check and must draw no complaint.
            EXPECT_EQ(Assembler_Complaint(lines), "") << c.Name << " " << value;
            sim24::Machine sim = Run_Lines(lines, [&](sim24::Machine& mm) { Put_Value(mm, to, 0xEEEEEEEE, 4); });
            EXPECT_EQ(Get_Value(sim, to, c.Bytes < 0 ? 1 : c.Bytes), c.Expected) << c.Name << " " << value;
        }
        // Bit results follow parity: 5 negated is odd and gives 1, 5 complemented is even and
        // gives 0.
        for (const bool complement : {false, true}) {
            const auto lines = Lines_Of([&] {
                if (complement) {
                    Complement_Constant_To_Bit(text, "OB", 4);
                } else {
                    Negate_Constant_To_Bit(text, "OB", 4);
                }
            });
            // 0x5A has bit 4 set, so a result of 0 has to be written by the emitted code.
            sim24::Machine sim = Run_Lines(lines, [](sim24::Machine& mm) { mm.write8(0x863, 0x5A); });
            EXPECT_EQ((sim.read8(0x863) >> 4) & 1, complement ? (~low & 1u) : (low & 1u)) << value;
        }
    }
}

// The generators' own cases: a byte 200 negated into a word is 65336 and into a
// dword the 32-bit negative of 200; a word 1 into a dword 4294967295; the
// word 40000 negated into a dword is its 32-bit negative 4294927296 (the
// 16-bit negative sign-extended gave 25536); a signed byte or word is
// negated as the signed value it holds.
TEST_F(UnaryValues, NegationsOfWiderResults)
{
    struct TCase {
        std::function<void()> Call;
        // An address, not a value. It must match the variable named in Call, as must Destination.
        uint16_t Source;
        uint16_t Value;
        uint16_t Destination;
        int Bytes;
        uint64_t Expected;
    };
    // The signed rows turn on the top bit: 40000 in SW is -25536 and gives 25536, and 0x8000 is
    // -32768, whose negative 32768 fits only the wider result. 0xFB in SB is -5 and gives 5. The
    // unsigned word 40000 fills the upper 48 bits of a qword with ones.
    const std::vector<TCase> cases = {
        {[] { Negate_Byte_To_Word("NB", "NW"); }, 0x850, 200, 0x852, 2, 65336},
        {[] { Negate_Byte_To_Dword("NB", "ND"); }, 0x850, 200, 0x854, 4, 0xFFFFFF38u},
        {[] { Negate_Word_To_Dword("NW", "ND"); }, 0x852, 1, 0x854, 4, 4294967295u},
        {[] { Negate_Word_To_Dword("NW", "ND"); }, 0x852, 40000, 0x854, 4, 4294927296u},
        {[] { Negate_Word_To_Dword("SW", "ND"); }, 0x882, 40000, 0x854, 4, 25536},
        {[] { Negate_Word_To_Dword("SW", "ND"); }, 0x882, 0x8000, 0x854, 4, 32768},
        {[] { Negate_Byte_To_Word("SB", "NW"); }, 0x880, 0xFB, 0x852, 2, 5},
        {[] { Negate_Byte_To_Dword("SB", "ND"); }, 0x880, 0x80, 0x854, 4, 128},
        {[] { Negate_Word_To_Qword("NW", "NQ2"); }, 0x852, 40000, 0x868, 8, 0xFFFFFFFFFFFF63C0u},
        {[] { Negate_Byte_To_Qword("SB", "NQ2"); }, 0x880, 0xFB, 0x868, 8, 5},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        sim24::Machine sim = Run_Lines(Lines_Of(c.Call), [&](sim24::Machine& mm) {
            // A byte source is written as a whole word, so the byte above it becomes 0. The next
            // word is cleared as well; for NB that is NW, and for NW it is the low word of ND.
            mm.write16(c.Source, c.Value);
            mm.write16(static_cast<uint16_t>(c.Source + 2), 0);
        });
        EXPECT_EQ(Get_Value(sim, {"", -1, c.Destination}, c.Bytes), c.Expected) << "case " << i;
    }
}

// The literal form of the subtraction takes a plain register first: an
// indirect dword or qword source is moved into W0 and up before it is
// negated; two different indirect forms are two operands.
TEST_F(UnaryValues, IndirectMultiWordSources)
{
    // Subtracting from the literal 0 negates one word, and the borrow carries into the next, so
    // the words must go from low to high with nothing between that changes the carry. For the
    // dword 1 the low word becomes 0xFFFF with a borrow, and the high word 0 - 0 - 1 is 0xFFFF as
    // well.
    Expect_Cases({
        {"dword from post-increment", [] { Negate_Dword_To_Dword("[W2++]", "ND"); },
         Asm({"mov.d [w2++],w0", "subr.w w0,#0,w0", "subbr.w w1,#0,w1", "mov.w w0,nd", "mov.w w1,ndhh"})},
        {"dword between post-increments", [] { Negate_Dword_To_Dword("[W2++]", "[W3++]"); },
         Asm({"mov.d [w2++],w0", "subr.w w0,#0,[w3++]", "subbr.w w1,#0,[w3++]"})},
        {"qword from post-increment", [] { Negate_Qword_To_Qword("[W8++]", "WREG4"); },
         Asm({"mov.d [w8++],w0", "mov.d [w8++],w2", "subr.w w0,#0,w4", "subbr.w w1,#0,w5", "subbr.w w2,#0,w6",
              "subbr.w w3,#0,w7"})},
        {"word between indirect forms", [] { Negate_Word_To_Word("[W2]", "[W3]"); },
         Asm({"neg.w [w2],w0", "mov.w w0,[w3]"})},
        {"word complement between indirect forms", [] { Complement_Word_To_Word("[W2]", "[W3]"); },
         Asm({"com.w [w2],w0", "mov.w w0,[w3]"})},
    });
    // The memory destination takes another path than WREG4, so only the rule is checked: the
    // post-increment operand must not stand directly before the literal.
    for (const std::string& line : Lines_Of([] { Negate_Qword_To_Qword("[W8++]", "NQ2"); }))
        EXPECT_EQ(line.find("[w8++],#0"), std::string::npos) << line;
}

// A bit complemented into another bit: W0 counts 1 for a clear source bit
// and its bit 0 is moved into the destination (the zero flag, which a clear
// of W0 does not set, no longer decides), far destinations included.
TEST_F(UnaryValues, BitComplementDoesNotReadStaleFlags)
{
    // W0 is settled before the destination is touched. The near form sets the bit and then clears
    // it if W0 is 0, so it may be 1 for a moment. The port form sets or clears under opposite
    // tests, so the latch bit goes straight to its final level.
    Expect_Cases({
        {"near", [] { Complement_Bit_To_Bit("NB", 3, "NB", 4); },
         Asm({"clr.w w0", "btss.b nb,#3", "add.b #1,w0", "bset.b nb,#4", "btss.w w0,#0", "bclr.b nb,#4"})},
        {"port", [] { Complement_Bit_To_Bit("NB", 3, "PORTB", 4); },
         Asm({"clr.w w0", "btss.b nb,#3", "add.b #1,w0", "btsc.w w0,#0", "bset.b latb,#4", "btss.w w0,#0",
              "bclr.b latb,#4"})},
    });
    // 0x0002 is the zero flag in the status register. Running with it clear and set shows that the
    // result does not depend on what earlier code left there.
    for (const uint16_t sr : {uint16_t{0x0000}, uint16_t{0x0002}}) {
        for (const bool bit : {false, true}) {
            for (const char* destination : {"OB", "FB"}) {
                const uint16_t address = std::string(destination) == "OB" ? 0x863 : 0x2103;
                sim24::Machine sim = Run_Lines(Lines_Of([&] { Complement_Bit_To_Bit("NB", 3, destination, 4); }),
                                               [&](sim24::Machine& mm) {
                                                   mm.set_sr(sr);
                                                   mm.write8(0x850, bit ? 0x08 : 0x00);
                                                   // The destination starts full when bit 4 must be
                                                   // cleared and empty when it must be set. The results
                                                   // 0xEF and 0x10 therefore also prove that the other
                                                   // seven bits were left alone.
                                                   mm.write8(address, bit ? 0xFF : 0x00);
                                               });
                EXPECT_EQ(sim.read8(address), bit ? 0xEF : 0x10) << destination << " sr " << sr << " bit " << bit;
            }
        }
    }
}

// One operand changed in place in far memory: the in-place lines go through
// the writers, which reach a far operand through its address.
TEST_F(UnaryValues, FarOperandsInPlace)
{
    // Floating-point negation only flips the sign bit: bit 31 of the float is bit 7 of its top
    // byte, and bit 63 of the double is bit 15 of its top word. The integer forms need the address
    // in W0 once, as source and destination are the same.
    Expect_Cases({
        {"float", [] { Negate_Float_To_Float("FD", "FD"); }, Asm({"mov.w #fdhhh,w0", "btg.b [w0],#7"})},
        {"double", [] { Negate_Double_To_Double("FQ", "FQ"); }, Asm({"mov.w #fqhhhhhh,w0", "btg.w [w0],#15"})},
        {"word", [] { Negate_Word_To_Word("FW", "FW"); }, Asm({"mov.w #fw,w0", "neg.w [w0],[w0]"})},
        {"byte", [] { Negate_Byte_To_Byte("FB", "FB"); }, Asm({"mov.w #fb,w0", "neg.b [w0],[w0]"})},
    });
    // The three operands lie close together, FW at 0x2100, FD at 0x2104 and FQ at 0x2108, and are
    // changed in one run, so a later change that spilled into an earlier operand would show. 40000
    // negated in 16 bits is 65536 - 40000 = 25536.
    sim24::Machine m = Run_Lines(Lines_Of([] {
                                     Negate_Float_To_Float("FD", "FD");
                                     Negate_Double_To_Double("FQ", "FQ");
                                     Negate_Word_To_Word("FW", "FW");
                                 }),
                                 [](sim24::Machine& mm) {
                                     mm.set_float32("fd", 2.5f);
                                     mm.set_float64("fq", -0.75);
                                     mm.write16(0x2100, 40000);
                                 });
    EXPECT_EQ(m.float32("fd"), -2.5f);
    EXPECT_EQ(m.float64("fq"), 0.75);
    EXPECT_EQ(m.read16(0x2100), 25536);
}

TEST_F(UnaryValues, PortDestinations)
{
    // The byte forms compute in WREG and then store to the latch, and the bit form sets or clears
    // the latch bit. Changing a single bit through the port register would read the pins and could
    // copy their levels into the other latch bits. The word form stores the whole of W0 under the
    // name portb.
    Expect_Cases({
        {"complemented byte", [] { Complement_Byte_To_Byte("NB", "PORTB"); }, Asm({"com.b nb,wreg", "mov.b wreg,latb"})},
        {"negated byte", [] { Negate_Byte_To_Byte("NB", "PORTBH"); }, Asm({"neg.b nb,wreg", "mov.b wreg,latbh"})},
        {"complemented bit", [] { Complement_Bit_To_Bit("NB", 1, "PORTB", 3); },
         Asm({"clr.w w0", "btss.b nb,#1", "add.b #1,w0", "btsc.w w0,#0", "bset.b latb,#3", "btss.w w0,#0",
              "bclr.b latb,#3"})},
        {"negated word", [] { Negate_Word_To_Word("FW", "PORTB"); },
         Asm({"mov.w #fw,w1", "neg.w [w1],w0", "mov.w w0,portb"})},
    });
}

}  // namespace
