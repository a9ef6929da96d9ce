/*
 * Writes the instructions of And, Or and Xor for byte, word, dword, bit and constant operands. A
 * form receives a row, whose three-letter signature gives the kinds of left operand, right operand
 * and destination and whose variant picks the operator, plus the operands as text with bit
 * numbers. It chooses its code by where the operands lie and emits it step by step, with W0 to W3
 * as shared working registers, so the order of the loads matters. Wider forms reuse narrower ones
 * through Twin. Part names travel through the shared PartNameSlots and must be copied or used
 * before a later naming call replaces them.
 */
#include "compiler/operations/bitwise_forms.h"

#include "compiler/emit/bit_moves.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/extension_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/register_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"
#include "compiler/text/port_names.h"

namespace bitwise {

namespace {

// ---- The operator of a row ------------------------------------------------------

using TMemoryWriter = void (*)(TOperandSize, const std::string&);
using TToWriter = void (*)(TOperandSize, const std::string&, const std::string&);
using TThreeWriter = void (*)(TOperandSize, const std::string&, const std::string&, const std::string&);
using TByteWithW0 = void (*)(const std::string&, uint8_t);
using TLiteralWriter = void (*)(const std::string&);

// Lets a form emit its operator through a pointer instead of a branch per operator. The forms
// still ask Is_And and Is_Or where the operators differ in substance: And with a zero-extended
// operand clears the upper bytes, while Or and Xor keep those of the wider operand.
struct TOperatorWriters {
    const char* Stem;
    TMemoryWriter Memory;      // name = name op W0
    TToWriter To;              // W0 = name op W0 ("WREG")
    TThreeWriter Three;        // the three-operand form
    TByteWithW0 ByteWithW0;    // a byte variable with W0 (1: into the variable, 0: into W0)
    TLiteralWriter Literal;    // "{OP}.b #k,W0"
    // Kept 32 bits wide and masked by the user to 0xFF or 0xFFFF for the operand's size. The entry
    // of Xor is not consulted, since both places that read the field test for boXor first.
    uint32_t Unchanged;        // the constant that And and Or skip in place (And: all ones; Or: 0)
};

// Op_Of indexes this table with the row's Variant, so the order of the entries has to follow the
// values of boAnd, boOr and boXor.
constexpr TOperatorWriters Writers[] = {
    {"And", Emit_And, Emit_And_To, Emit_And3, Emit_Andwf, Emit_Andlw, 0xFFFFFFFFu},
    {"Ior", Emit_Ior, Emit_Ior_To, Emit_Ior3, Emit_Iorwf, Emit_Iorlw, 0},
    {"Xor", Emit_Xor, Emit_Xor_To, Emit_Xor3, Emit_Xorwf, Emit_Xorlw, 0},
};

const TOperatorWriters& Op_Of(const TRow& row) { return Writers[row.Variant]; }
bool Is_And(const TRow& row) { return row.Variant == boAnd; }
bool Is_Or(const TRow& row) { return row.Variant == boOr; }

// Computes on all 32 bits, for the case where both operands are constants. With 12 and 10 it gives
// 8 for And, 14 for Or and 6 for Xor, which is the default branch.
uint32_t Apply(const TRow& row, uint32_t a, uint32_t b)
{
    switch (row.Variant) {
    case boAnd: return a & b;
    case boOr: return a | b;
    default: return a ^ b;
    }
}

// A row of another signature of the same operator, for a form that writes
// another member's code first.
TRow Twin(const TRow& row, std::string_view signature) { return {signature, nullptr, {}, fwKeep, row.Variant}; }

std::string Literal(uint32_t n) { return "#" + Decimal(n); }

// The single bit that a constant of `width` bits has set (Or) or clear (And);
// -1 when it has none or more than one.
int Single_Bit(uint32_t c, uint32_t width, bool clear)
{
    // A width other than 8 looks at bits 0 to 15 alone, so a caller with a larger constant has to
    // check the upper half itself, as Form_CDD does.
    const uint32_t mask = width == 8 ? 0xFFu : 0xFFFFu;
    // For And the inverted constant is examined: 0xF7 at width 8 becomes 0x08, a single bit, and
    // the result is 3. The test v & (v - 1) removes the lowest set bit, so a remainder means that
    // there was more than one.
    const uint32_t v = clear ? ~c & mask : c & mask;
    if (v == 0 || (v & (v - 1)) != 0) return -1;
    int k = 0;
    while ((v >> k) != 1u) ++k;
    return k;
}

std::string High_Byte_Name(const std::string& name)
{
    // The name is returned as a copy, so a later naming call that refills the slot does not change
    // what the caller holds.
    Name_High_Byte_1(name);
    return PartNameSlots[0];
}

// The destination W0 of a word or dword result whose upper bytes are those
// of a wider operand: the byte result kept in W2 while the wider operand is
// loaded into W0 (and W1), then put back into W0's low byte. (Stored through
// the byte moves, the upper bytes would pass through W0 and overwrite it.)
bool Is_W0(const std::string& text) { return Address_Of(text) == 0 && !Is_Indirect(text); }

// A byte move into a W register changes its low byte alone, which is what joins the halves: with
// 0x35 saved in W2 and 0x1200 loaded into W0, the last move leaves 0x1235. The callback may use W0
// and W1 but must leave W2 as it is.
template <typename TLoad>
void Keep_Low_Byte_Over(TLoad load_upper)
{
    Emit_Instruction("Mov.w W0,W2");
    load_upper();
    Emit_Instruction("Mov.b W2,W0");
}

// Or and Xor of a byte with a wider operand: the word is formed whole in W0
// (as above) and stored where the high byte has no name: into W0 itself or
// an indirect destination, or from an indirect word.
bool Word_In_W0(const std::string& destination, const std::string& wide = {})
{
    return Is_W0(destination) || Is_Indirect(destination) || (!wide.empty() && Is_Indirect(wide));
}

// The callback supplies the upper byte and W0 the low byte on entry. Because the finished word is
// stored by one word move, no name for the destination's high byte is needed.
template <typename TLoad>
void Word_Through_W0(TLoad load_upper, const std::string& destination)
{
    Keep_Low_Byte_Over(load_upper);
    Move_Word_To_Word("WREG0", destination);
}

// A bit written into a port goes to its latch, as the bit moves write it.
std::string Written(const std::string& destination)
{
    // A bit instruction reads its register, changes one bit and writes the rest back. On a port
    // the read would take the pin levels and copy them into the latches of the neighbouring pins.
    return Is_Port_Or_Lat_Name(destination) ? Lat_Name_Of(destination) : destination;
}

// ---- Ends of the bit forms ---------------------------------------------------------

void Store_W0_Bit0(const TOps& o) { Move_Byte_Bit0_To_Bit("WREG0", o.Destination, o.DestinationBit); }

// The destination bit from the zero flag of the last result, written once;
// a far destination, whose bit writers are two lines, by the bit move.
void Store_Flag_To_Bit(const TOps& o)
{
    // This path reads bit 0 of W0 and the other one reads the zero flag, so a caller must leave
    // both in agreement: the result in bit 0 of W0, and the flag set from that bit alone.
    if (Is_Far_Operand(o.Destination)) {
        Store_W0_Bit0(o);
        return;
    }
    const std::string d = Written(o.Destination);
    // The first skip lets the clear run when the flag says zero, the second lets the set run when
    // it does not. Bit clear and bit set leave the flag alone, so both tests see the same result
    // and just one of the two writes takes place.
    Emit_Skip_If_Not_Zero();
    Emit_Bcf(d, o.DestinationBit);
    Emit_Skip_If_Zero();
    Emit_Bsf(d, o.DestinationBit);
}

void Store_Byte_End(char kind, const TOps& o) { Store_Byte_Result(kind, o.Destination, o.DestinationBit); }

} // namespace

// ---- Byte and word members ---------------------------------------------------------

void Form_Via_W0(const TRow& row, const TOps& o)
{
    const TOperatorWriters& op = Op_Of(row);
    const std::string_view s = row.Signature;
    const std::string& d = o.Destination;
    // A word operand is given to the byte instruction under its own name, which reaches its low
    // byte, the one at the lower address. For a destination letter A the result is wanted in W0.
    if (s == "BBA" || s == "BWA" || s == "WWA" || s == "BBW" || s == "WWB") {
        Load_Byte_To_W0(o.Left);
        op.ByteWithW0(o.Right, 0);
        Store_Byte_End(s[2], o);
        return;
    }
    // The operands can be taken in reverse because all three operators commute; the byte is loaded
    // and the low byte of the word is combined with it.
    if (s == "WBA") {
        Load_Byte_To_W0(o.Right);
        op.ByteWithW0(o.Left, 0);
        return;
    }
    if (s == "BWB") {
        // With the destination equal to the left byte, the right one goes into W0 and the
        // operation writes straight into the variable, which saves the store.
        if (Same_Operand_As(d, o.Left)) {
            Load_Byte_To_W0(o.Right);
            op.ByteWithW0(o.Left, 1);
            return;
        }
        Load_Byte_To_W0(o.Left);
        op.ByteWithW0(o.Right, 0);
        Move_Byte_To_Byte("WREG0", d);
        return;
    }
    if (s == "BWW") {
        // The word is updated in place through its low byte. Its high byte stays for Or and Xor
        // and is cleared for And: 0x1234 with the byte 0x0F becomes 0x123F by Or and 0x0004 by
        // And. W0 is excluded since the load of the left byte would overwrite it, an indirect word
        // since its high byte has no name.
        if (Same_Operand_As(d, o.Right) && !Is_W0(d) && !Is_Indirect(d)) {
            Load_Byte_To_W0(o.Left);
            op.ByteWithW0(d, 1);
            if (Is_And(row)) Emit_Clrf(High_Byte_Name(d));
            return;
        }
        Load_Byte_To_W0(o.Left);
        op.ByteWithW0(o.Right, 0);
        if (Is_And(row)) {
            Move_Byte_To_Word("WREG0", d);
        } else if (Word_In_W0(d, o.Right)) {
            Word_Through_W0([&] { Move_Word_To_Word(o.Right, "WREG0"); }, d);
        } else {
            Move_Byte_To_Byte("WREG0", d);
            // The two naming calls fill different slots, 0 for the source and 1 for the
            // destination, so both names are valid together in the move below.
            Name_High_Byte_1(o.Right);
            Name_High_Byte_2(d);
            Move_Byte_To_Byte(PartNameSlots[0], PartNameSlots[1]);
        }
        return;
    }
    // A constant left (CBA CBB CBW CWA CWB) or right (WCA WCB), reduced to
    // the byte that the literal move takes.
    const bool constantLeft = s[0] == 'C';
    const std::string& x = constantLeft ? o.Right : o.Left;
    const std::string& k = constantLeft ? o.Left : o.Right;
    const uint32_t c8 = Low_Byte(k);
    // And with 255 keeps the low byte of the word unchanged, so a plain move replaces the
    // operation.
    if (s == "WCB" && Is_And(row) && Integer_Constant(k) == 255) {
        Move_Byte_To_Byte(x, d);
        return;
    }
    if (s == "CBB" && Same_Operand_As(d, x)) {
        Emit_Movlw(Decimal(c8));
        op.ByteWithW0(x, 1);
        return;
    }
    Emit_Movlw(Decimal(c8));
    op.ByteWithW0(x, 0);
    if (s[2] == 'B') {
        Move_Byte_To_Byte("WREG0", d);
    } else if (s[2] == 'W') {   // CBW
        // The byte operand counts as zero-extended, so for Or and Xor the high byte of the result
        // is that of the constant. With 0x1234 and the byte 0x0F, Or gives 0x3F in the low byte
        // and 0x12 above it; And leaves 0x0004.
        const uint32_t high = (Integer_Constant(k) >> 8) & 0xFFu;
        if (Is_And(row)) {
            Move_Byte_To_Word("WREG0", d);
        } else if (Word_In_W0(d)) {
            Word_Through_W0([&] { Load_Word_Constant(Decimal(high << 8), "WREG0"); }, d);
        } else {
            Move_Byte_To_Byte("WREG0", d);
            Load_Byte_Constant(Decimal(high), High_Byte_Name(d));
        }
    }
}

void Form_Same_Size(const TRow& row, const TOps& o)
{
    const TOperatorWriters& op = Op_Of(row);
    const bool byte = row.Signature[0] == 'B';
    const TOperandSize size = byte ? osByte : osWord;
    // A byte instruction on a W register works on its low byte, which lies at an even address. A
    // byte at an odd address is the upper half of a register and has to be handled as memory.
    const auto reg = [&](const std::string& t) { return byte ? Is_Even_Register(t) : Is_Register(t); };
    const auto move = [&](const std::string& from, const std::string& to) {
        if (byte)
            Move_Byte_To_Byte(from, to);
        else
            Move_Word_To_Word(from, to);
    };
    const std::string& l = o.Left;
    const std::string& r = o.Right;
    const std::string& d = o.Destination;
    const bool rl = reg(l), rr = reg(r), rd = reg(d);
    // Both sources are read before the result is written, so the three-operand form may name W0 as
    // its result even when W0 is one of the sources.
    if (rl && rr) {
        if (rd) {
            op.Three(size, Register_W(l), Register_W(r), Register_W(d));
        } else {
            op.Three(size, Register_W(l), Register_W(r), "W0");
            move("WREG0", d);
        }
        return;
    }
    if (rl) {   // the right operand in memory
        // The memory operand goes into W1 since the register operand may be W0 itself. The cases
        // below differ in where the result is formed before it is stored.
        if (rd) {
            move(r, "WREG1");
            op.Three(size, Register_W(l), "W1", Register_W(d));
        } else if (Address_Of(l) == 0 && Same_Operand_As(d, r)) {
            op.Memory(size, d);
        } else if (!byte || Same_Operand_As(d, r)) {
            move(r, "WREG1");
            op.Three(size, Register_W(l), "W1", "W1");
            move("WREG1", d);
        } else if (Address_Of(l) == 0) {
            Load_Byte_Zero_Extended(r, "WREG1");
            op.Three(size, "W0", "W1", "W0");
            move("WREG0", d);
        } else {
            move(r, "WREG1");
            op.Three(size, Register_W(l), "W1", "W0");
            move("WREG0", d);
        }
        return;
    }
    // The mirror image of the branch above, with the same special treatment of a register operand
    // in W0.
    if (rr) {   // the left operand in memory
        if (rd) {
            move(l, "WREG1");
            op.Three(size, "W1", Register_W(r), Register_W(d));
        } else if (Address_Of(r) == 0 && Same_Operand_As(d, l)) {
            op.Memory(size, d);
        } else if (byte && Address_Of(r) == 0) {
            Load_Byte_Zero_Extended(l, "WREG1");
            op.Three(size, "W1", "W0", "W0");
            move("WREG0", d);
        } else {
            move(l, "WREG1");
            op.Three(size, "W1", Register_W(r), "W1");
            move("WREG1", d);
        }
        return;
    }
    if (rd) {
        // W1 is filled first because a load into it may pass through W0; in the other order the
        // left operand could be lost.
        move(r, "WREG1");
        move(l, "WREG0");
        op.Three(size, "W1", "W0", Register_W(d));
        return;
    }
    // No operand is a register. The right one goes into W0, and the left is either updated in
    // place or combined into W0 and stored from there.
    move(r, "WREG0");
    if (Same_Operand_As(d, l)) {
        op.Memory(size, d);
        return;
    }
    op.To(size, l, "WREG");
    move("WREG0", d);
}

void Form_BCB(const TRow& row, const TOps& o)
{
    const TOperatorWriters& op = Op_Of(row);
    const uint32_t c = Low_Byte(o.Right);
    const std::string& l = o.Left;
    const std::string& d = o.Destination;
    const std::string k = Literal(c);
    if (Same_Operand_As(d, l)) {
        // And with 255 or Or with 0 would leave the variable as it is, so no instruction is
        // emitted.
        if (row.Variant != boXor && c == (op.Unchanged & 0xFFu)) return;
        // Xor gets -1 because a bit clear or bit set cannot toggle. For the others a one-bit
        // change becomes a single instruction: And with 0xF7 clears bit 3, Or with 0x10 sets bit
        // 4.
        const int bit = row.Variant == boXor ? -1 : Single_Bit(c, 8, Is_And(row));
        if (bit >= 0) {
            (Is_And(row) ? Emit_Bcf : Emit_Bsf)(Written(d), static_cast<uint8_t>(bit));
        } else if (Address_Of(l) == 0) {
            op.Literal(Decimal(c));
        } else if (Is_Even_Register(l) && c <= 31) {
            op.Three(osByte, Register_W(l), k, Register_W(l));
        } else {
            Load_Byte_Constant(Decimal(c), "WREG0");
            op.Memory(osByte, d);
        }
        return;
    }
    if (Is_And(row) && c == 255) {
        Move_Byte_To_Byte(l, d);
        return;
    }
    // The result is formed directly in the destination when that is a register the byte form can
    // name, otherwise in W0, from which the last line stores it.
    const bool rl = Is_Even_Register(l), rd = Is_Even_Register(d);
    const std::string result = rd ? Register_W(d) : std::string("W0");
    if (rl) {
        if (c <= 31) {
            op.Three(osByte, Register_W(l), k, result);
        } else {
            Load_Byte_Constant(Decimal(c), "WREG1");
            op.Three(osByte, Register_W(l), "W1", result);
        }
    } else if (c <= 31) {
        const bool viaW0 = Is_And(row) && !rd;
        Move_Byte_To_Byte(l, viaW0 ? "WREG0" : "WREG1");
        op.Three(osByte, viaW0 ? "W0" : "W1", k, result);
    } else {
        // The constant is placed in W1 before the byte is brought into W0, so that loading the
        // constant cannot disturb the operand.
        Load_Byte_Constant(Decimal(c), "WREG1");
        Move_Byte_To_Byte(l, "WREG0");
        op.Three(osByte, "W1", "W0", result);
    }
    if (!rd) Move_Byte_To_Byte("WREG0", d);
}

void Form_BCA(const TRow& row, const TOps& o)
{
    // With W0 as the destination the byte form leaves its result there and needs no store. A left
    // operand that is W0 itself then takes the in-place branch.
    TOps into = o;
    into.Destination = "WREG0";
    Form_BCB(row, into);
}

void Form_BCW(const TRow& row, const TOps& o)
{
    const TOperatorWriters& op = Op_Of(row);
    const uint32_t c = Low_Byte(o.Right);
    const uint32_t high = (Integer_Constant(o.Right) >> 8) & 0xFFu;
    const std::string& l = o.Left;
    const std::string& d = o.Destination;
    bool inDestination = false;
    // Here the low byte may be formed straight in the destination register. The byte operation
    // leaves the upper half of that register with its old contents, so the steps below must still
    // fill or clear it.
    if (Is_Even_Register(l)) {
        inDestination = Is_Register(d);
        const std::string result = inDestination ? Register_W(d) : std::string("W0");
        if (c <= 31) {
            op.Three(osByte, Register_W(l), Literal(c), result);
        } else {
            Load_Byte_Constant(Decimal(c), "WREG1");
            op.Three(osByte, Register_W(l), "W1", result);
        }
    } else {
        Load_Byte_Constant(Decimal(c), "WREG0");
        op.ByteWithW0(l, 0);
    }
    if (Is_And(row)) {
        if (inDestination)
            Emit_Ze(d, d);
        else
            Move_Byte_To_Word("WREG0", d);
        return;
    }
    // In both cases that arrive here the low byte is in W0, even when it was formed in the
    // destination, because that destination is then W0.
    if (Word_In_W0(d)) {
        Word_Through_W0([&] { Load_Word_Constant(Decimal(high << 8), "WREG0"); }, d);
        return;
    }
    // The low byte is stored before the constant's high byte is written, since the loading of a
    // constant into memory may use W0.
    if (!inDestination) Move_Byte_To_Byte("WREG0", d);
    Load_Byte_Constant(Decimal(high), High_Byte_Name(d));
}

void Form_WCW(const TRow& row, const TOps& o)
{
    const TOperatorWriters& op = Op_Of(row);
    const uint32_t c = Low_Word(o.Right);
    const std::string& l = o.Left;
    const std::string& d = o.Destination;
    const std::string k = Literal(c);
    if (Same_Operand_As(d, l)) {
        // The word counterpart of the byte rule: And with 0xFFFF and Or with 0 emit nothing.
        if (row.Variant != boXor && c == (op.Unchanged & 0xFFFFu)) return;
        const int bit = row.Variant == boXor ? -1 : Single_Bit(c, 16, Is_And(row));
        if (bit >= 0) {
            const auto write = Is_And(row) ? Emit_Bcf : Emit_Bsf;
            // Bits 8 to 15 are addressed as bits 0 to 7 of the high byte. And with 0xFEFF, for
            // example, finds bit 8 and clears bit 0 of the byte above.
            if (bit < 8)
                write(Written(d), static_cast<uint8_t>(bit));
            else
                write(Written(High_Byte_Name(d)), static_cast<uint8_t>(bit - 8));
        } else if (Address_Of(l) == 0 && c <= 1023) {
            if (row.Variant == boXor)
                Emit_Xor_To(osWord, k, "W0");
            else
                Emit_Instruction(std::string(op.Stem) + " " + k + ",W0");
        } else if (Address_Of(l) == 0) {
            Load_Word_Constant(Decimal(c), "WREG1");
            op.Three(osWord, "W0", "W1", "W0");
        } else if (Is_Register(l)) {
            if (c <= 31) {
                op.Three(osWord, Register_W(l), k, Register_W(l));
            } else {
                Load_Word_Constant(Decimal(c), "WREG0");
                op.Three(osWord, Register_W(l), "W0", Register_W(l));
            }
        } else {
            Load_Word_Constant(Decimal(c), "WREG0");
            op.Memory(osWord, d);
        }
        return;
    }
    const bool rd = Is_Register(d);
    const std::string result = rd ? Register_W(d) : std::string("W0");
    if (Is_Register(l)) {
        if (c <= 31) {
            op.Three(osWord, Register_W(l), k, result);
        } else {
            Load_Word_Constant(Decimal(c), "WREG1");
            // For And into memory the result is formed in W1 and stored from there; the other
            // cases use the destination register or W0.
            const bool intoW1 = Is_And(row) && !rd;
            op.Three(osWord, Register_W(l), "W1", intoW1 ? "W1" : result);
            if (intoW1) {
                Move_Word_To_Word("WREG1", d);
                return;
            }
        }
    } else {
        // The word is read before the constant is loaded, since a far word is read through W0 and
        // would overwrite a constant already placed there.
        Move_Word_To_Word(l, "WREG1");
        if (c <= 31) {
            op.Three(osWord, "W1", k, result);
        } else {
            Load_Word_Constant(Decimal(c), "WREG0");
            op.Three(osWord, "W1", "W0", result);
        }
    }
    if (!rd) Move_Word_To_Word("WREG0", d);
}

void Form_CWW(const TRow& row, const TOps& o)
{
    // The right operand first: a far one is read through W0.
    Move_Word_To_Word(o.Right, "WREG1");
    Load_Word_Constant(Decimal(Low_Word(o.Left)), "WREG0");
    if (Is_Register(o.Destination)) {
        Op_Of(row).Three(osWord, "W1", "W0", Register_W(o.Destination));
        return;
    }
    Op_Of(row).Three(osWord, "W1", "W0", "W1");
    Move_Word_To_Word("WREG1", o.Destination);
}

void Form_WBW(const TRow& row, const TOps& o)
{
    // Or widens the byte into W2 and hands the rest to the word form, which then sees a register
    // as its right operand. W2 keeps it apart from W1, where that form loads a left operand from
    // memory.
    if (Is_Or(row)) {
        Load_Byte_Zero_Extended_Via_W0(o.Right, "WREG2");
        Form_Same_Size(Twin(row, "WWW"), {o.Left, 0, "WREG2", 0, o.Destination, 0});
        return;
    }
    if (Is_W0(o.Destination)) {
        // The left word is read into W1, the byte widened in W0.
        Move_Word_To_Word(o.Left, "WREG1");
        Move_Byte_To_Word(o.Right, "WREG0");
        Op_Of(row).Three(osWord, "W1", "W0", "W0");
        return;
    }
    // In place, the widened byte waits in W0. Otherwise the destination itself receives the
    // widened byte first and the left word follows into W0, so a widening that passes through W0
    // cannot destroy it. The closing instruction combines W0 into the destination: 0x1234 And 0x0F
    // gives 0x0004.
    if (Same_Operand_As(o.Destination, o.Left)) {
        Move_Byte_To_Word(o.Right, "WREG0");
    } else {
        Move_Byte_To_Word(o.Right, o.Destination);
        Move_Word_To_Word(o.Left, "WREG0");
    }
    Op_Of(row).Memory(osWord, o.Destination);
}

void Form_Fold(const TRow& row, const TOps& o)
{
    // Both operands are known, so the operation is done here and the destination receives a plain
    // constant load of its own kind.
    Load_Folded_Constant(Destination_Kind_Of(row), Apply(row, Integer_Constant(o.Left), Integer_Constant(o.Right)),
                         o.Destination, o.DestinationBit);
}

// ---- Bit operands and bit destinations ------------------------------------------------

// x, the byte or word (its low byte), with the bit t, into W0: And x & t
// ("And.b #1,W0" first, cleared when t is clear); Or and Xor x op t, with
// bit 0 of x alone when `bitOnly` (a bit destination follows).
void Byte_With_Bit_Into_W0(const TRow& row, const std::string& x, const TTestedBit& t, bool bitOnly)
{
    // This load overwrites W0, so the tested bit must already have been moved out of it; the
    // callers do that with Keep_Bit_Off_W0.
    Load_Byte_To_W0(x);
    if (Is_And(row)) {
        Emit_Andlw("1");
        Emit_Btfss(t.Text, t.Bit);
        Emit_Clrw();
        return;
    }
    // Reducing x to bit 0 makes the zero flag describe that bit alone, whether or not the
    // operation below is skipped. Without it, x = 6 with a clear bit would count as not zero
    // although its bit 0 is 0.
    if (bitOnly) Emit_Andlw("1");
    Emit_Btfsc(t.Text, t.Bit);
    Op_Of(row).Literal("1");
}

void Form_Byte_With_Bit(const TRow& row, const TOps& o)
{
    const bool bitLeft = row.Signature[0] == 'T';
    const std::string& x = bitLeft ? o.Right : o.Left;
    const char xKind = bitLeft ? row.Signature[1] : row.Signature[0];
    const char dKind = row.Signature[2];
    // (Or's own form stores with the file-register move, which takes neither
    // a far nor an indirect destination.)
    if (Is_Or(row) && row.Signature == "BTB" && !Is_Far_Operand(o.Destination) && !Is_Indirect(o.Destination)) {
        const TTestedBit t = Keep_Bit_Off_W0(o.Right, o.RightBit, 1);
        // In place, W0 holds 1 and the Or into the variable is skipped when the bit is clear, so a
        // clear bit leaves the variable unwritten.
        if (Same_Operand_As(o.Destination, o.Left)) {
            Emit_Movlw("1");
            Emit_Btfsc(t.Text, t.Bit);
            Emit_Iorwf(o.Destination, 1);
            return;
        }
        // W0 becomes 0 or 1 without a jump, is then combined with the left byte, and the whole
        // byte is stored at once.
        Emit_Movlw("0");
        Emit_Btfsc(t.Text, t.Bit);
        Emit_Movlw("1");
        Emit_Iorwf(o.Left, 0);
        Emit_Movwf(o.Destination);
        return;
    }
    const TTestedBit t = bitLeft ? Keep_Bit_Off_W0(o.Left, o.LeftBit, 1) : Keep_Bit_Off_W0(o.Right, o.RightBit, 1);
    if (dKind != 'T') {
        Byte_With_Bit_Into_W0(row, x, t, false);
        Store_Byte_End(dKind, o);
        return;
    }
    // Into a bit. And: bit 0 of W0 (the clear of W0 sets no flag). Or, Xor:
    // a byte operand by bit 0 of the whole result, a word or a bit left by
    // the flag of bit 0 alone.
    if (Is_And(row)) {
        Byte_With_Bit_Into_W0(row, x, t, false);
        Store_W0_Bit0(o);
    } else if (!bitLeft && xKind == 'B') {
        Byte_With_Bit_Into_W0(row, x, t, false);
        Store_W0_Bit0(o);
    } else {
        Byte_With_Bit_Into_W0(row, x, t, true);
        Store_Flag_To_Bit(o);
    }
}

void Form_Word_With_Bit(const TRow& row, const TOps& o)
{
    const bool bitLeft = row.Signature[0] == 'T';
    const std::string& w = bitLeft ? o.Right : o.Left;
    const std::string& d = o.Destination;
    const TTestedBit t = bitLeft ? Keep_Bit_Off_W0(o.Left, o.LeftBit, 1) : Keep_Bit_Off_W0(o.Right, o.RightBit, 1);
    // The bit counts as a word of 0 or 1, so And can leave at most bit 0: the low byte is combined
    // with that value and the high byte becomes 0.
    if (Is_And(row)) {
        Emit_Clrw();
        Emit_Btfsc(t.Text, t.Bit);
        Emit_Movlw("1");
        if (Same_Operand_As(d, w) && !Is_W0(d) && !Is_Indirect(d)) {
            Emit_Andwf(d, 1);
            Emit_Clrf(High_Byte_Name(d));
            return;
        }
        Emit_Andwf(w, 0);
        Move_Byte_To_Word("WREG0", d);
        return;
    }
    // Or and Xor with a bit can change bit 0 alone. The low byte is formed in W0 and the high byte
    // is taken unchanged from the word operand.
    Byte_With_Bit_Into_W0(row, w, t, false);
    if (Word_In_W0(d, w)) {
        Word_Through_W0([&] { Move_Word_To_Word(w, "WREG0"); }, d);
        return;
    }
    Move_Byte_To_Byte("WREG0", d);
    Name_High_Byte_1(w);
    Name_High_Byte_2(d);
    Move_Byte_To_Byte(PartNameSlots[0], PartNameSlots[1]);
}

namespace {

// The two bits' result (0 or 1) in W0.
void Two_Bits_Into_W0(const TRow& row, const TOps& o)
{
    // Both bits are secured before W0 is first written. The different last arguments, 1 and 2,
    // keep the two apart should both need moving.
    const TTestedBit l = Keep_Bit_Off_W0(o.Left, o.LeftBit, 1);
    const TTestedBit r = Keep_Bit_Off_W0(o.Right, o.RightBit, 2);
    if (Is_And(row)) {
        // The result starts at 1, and either bit being clear turns it to 0.
        Emit_Movlw("1");
        Emit_Btfss(l.Text, l.Bit);
        Emit_Clrw();
        Emit_Btfss(r.Text, r.Bit);
        Emit_Clrw();
        return;
    }
    // W0 is 0 here, so adding 1 and loading 1 give the same value for the left bit. The right bit,
    // when set, then applies the operator with 1: two set bits give 1 for Or and 0 for Xor.
    Emit_Clrw();
    Emit_Btfsc(l.Text, l.Bit);
    if (row.Variant == boXor && row.Signature == "TTW")
        Emit_Addlw("1");
    else
        Emit_Movlw("1");
    Emit_Btfsc(r.Text, r.Bit);
    Op_Of(row).Literal("1");
}

// The Xor of the destination bit with a tested bit, in place: the mask of
// the bit in its byte, Xored into that byte when the tested bit is set.
void Toggle_By_Bit(const TOps& o, const TTestedBit& t)
{
    const uint8_t db = o.DestinationBit;
    // Bits above 7 lie in the high byte and the mask is taken within that byte. Bit 11, for
    // example, gives the mask 8 on the high byte. The mask occupies W0, so the tested bit must
    // have been kept off it.
    const std::string target = db > 7 ? High_Byte_Name(o.Destination) : o.Destination;
    Emit_Movlw(Decimal((1u << (db & 7u)) & 0xFFu));
    Emit_Btfsc(t.Text, t.Bit);
    Emit_Xorwf(target, 1);
}

} // namespace

void Form_Two_Bits(const TRow& row, const TOps& o)
{
    Two_Bits_Into_W0(row, o);
    Store_Byte_End(row.Signature[2], o);
}

void Form_TTT(const TRow& row, const TOps& o)
{
    TOps s = o;
    // The destination the very bit of the right operand: the operation is
    // symmetric, so it is the bit of the left one, updated in place.
    if (Same_Operand_As(o.Destination, o.Right) && o.DestinationBit == o.RightBit &&
        !(Same_Operand_As(o.Destination, o.Left) && o.DestinationBit == o.LeftBit)) {
        std::swap(s.Left, s.Right);
        std::swap(s.LeftBit, s.RightBit);
    }
    const std::string& d = s.Destination;
    const uint8_t db = s.DestinationBit;
    const bool far = Is_Far_Operand(d);
    if (far || Is_Port_Or_Lat_Name(d)) {
        // Formed in W0, the destination bit written once.
        Two_Bits_Into_W0(row, s);
        if (far) {
            Store_W0_Bit0(s);
            return;
        }
        // The bit results in W0 are partly made by loads and clears that set no flag, so this And
        // brings the zero flag in line with bit 0 before it is read.
        Emit_Andlw("1");
        Store_Flag_To_Bit(s);
        return;
    }
    if (Same_Operand_As(d, s.Left) && db == s.LeftBit) {
        if (row.Variant == boXor) {
            // Xor with the destination's own bit is a toggle that depends on the other bit; And
            // and Or need just a conditional clear or set.
            Toggle_By_Bit(s, Keep_Bit_Off_W0(s.Right, s.RightBit, 1));
        } else if (Is_And(row)) {
            Emit_Btfss(s.Right, s.RightBit);
            Emit_Bcf(d, db);
        } else {
            Emit_Btfsc(s.Right, s.RightBit);
            Emit_Bsf(d, db);
        }
        return;
    }
    // The destination is written before the operands are tested. That is correct because it is
    // neither of them at this point: equality with the left bit returned above, and equality with
    // the right bit was turned into that case by the swap.
    if (Is_And(row)) {
        Emit_Bsf(d, db);
        Emit_Btfss(s.Left, s.LeftBit);
        Emit_Bcf(d, db);
        Emit_Btfss(s.Right, s.RightBit);
        Emit_Bcf(d, db);
        return;
    }
    // For Xor the right bit is moved off W0 beforehand, since the toggle loads its mask there. Or
    // tests the bit where it lies.
    const TTestedBit r = row.Variant == boXor ? Keep_Bit_Off_W0(s.Right, s.RightBit, 1) : TTestedBit{s.Right, s.RightBit};
    Emit_Bcf(d, db);
    Emit_Btfsc(s.Left, s.LeftBit);
    Emit_Bsf(d, db);
    if (row.Variant == boXor) {
        Toggle_By_Bit(s, r);
        return;
    }
    Emit_Btfsc(r.Text, r.Bit);
    Emit_Bsf(d, db);
}

void Form_Bytes_Into_Bit(const TRow& row, const TOps& o)
{
    // Bit 0 of the result depends on bit 0 of each operand alone, so low bytes suffice even for
    // words. For WBT the operands change places so that the byte is the one loaded.
    const bool swapped = row.Signature == "WBT";
    Load_Byte_To_W0(swapped ? o.Right : o.Left);
    Op_Of(row).ByteWithW0(swapped ? o.Left : o.Right, 0);
    Store_W0_Bit0(o);
}

void Form_Constant_With_Bit(const TRow& row, const TOps& o)
{
    const bool bitLeft = row.Signature[0] == 'T';
    const std::string& k = bitLeft ? o.Right : o.Left;
    const TTestedBit t = bitLeft ? Keep_Bit_Off_W0(o.Left, o.LeftBit, 1) : Keep_Bit_Off_W0(o.Right, o.RightBit, 1);
    const uint32_t v = Integer_Constant(k);
    const char dKind = row.Signature[2];
    if (Is_And(row)) {
        // The tested bit is worth 0 or 1, so no more than bit 0 of the constant can survive an
        // And; W0 starts with that bit and is cleared if the tested bit is clear.
        Emit_Movlw(Decimal(v & 1u));
        Emit_Btfss(t.Text, t.Bit);
        Emit_Clrw();
        Store_Byte_End(dKind, o);
        return;
    }
    Emit_Movlw(Decimal(v & 0xFFu));
    Emit_Btfsc(t.Text, t.Bit);
    Op_Of(row).Literal("1");
    if (dKind != 'W') {
        Store_Byte_End(dKind, o);
        return;
    }
    // The upper byte of a word result is the constant's own, as the bit reaches bit 0 only. The
    // constant 0x1234 with a set bit gives 0x1235 by Or: 0x35 from W0 and 0x12 from here.
    const uint32_t high = (v >> 8) & 0xFFu;
    if (Word_In_W0(o.Destination)) {
        Word_Through_W0([&] { Load_Word_Constant(Decimal(high << 8), "WREG0"); }, o.Destination);
        return;
    }
    Move_Byte_To_Byte("WREG0", o.Destination);
    Load_Byte_Constant(Decimal(high), High_Byte_Name(o.Destination));
}

void Form_Constant_Bit_Into_Bit(const TRow& row, const TOps& o)
{
    const bool bitLeft = row.Signature[0] == 'T';
    const std::string& t = bitLeft ? o.Left : o.Right;
    const uint8_t tb = bitLeft ? o.LeftBit : o.RightBit;
    const uint32_t v = Integer_Constant(bitLeft ? o.Right : o.Left);
    const std::string& d = o.Destination;
    const uint8_t db = o.DestinationBit;
    // The bit receives bit 0 of the result, as from any other operand: only
    // the constant's bit 0 takes part.
    if ((v & 1u) == 0) {
        // With a constant bit of 0, And gives 0 whatever the tested bit is, while Or and Xor hand
        // the tested bit on.
        if (Is_And(row))
            Emit_Bcf(Written(d), db);
        else
            Move_Bit_To_Bit(t, tb, d, db);
        return;
    }
    // With a constant bit of 1, And hands the tested bit on, Or gives 1, and Xor gives the
    // inverse, formed in W0. The closing Xor there also sets the zero flag that the store reads.
    if (Is_And(row)) {
        Move_Bit_To_Bit(t, tb, d, db);
    } else if (Is_Or(row)) {
        Emit_Bsf(Written(d), db);
    } else {
        const TTestedBit tested = Keep_Bit_Off_W0(t, tb, 1);
        Emit_Clrw();
        Emit_Btfsc(tested.Text, tested.Bit);
        Emit_Movlw("1");
        Emit_Xorlw(Decimal(v & 1u));
        Store_Flag_To_Bit(o);
    }
}

void Form_Constant_Into_Bit(const TRow& row, const TOps& o)
{
    const bool constantLeft = row.Signature[0] == 'C';
    const std::string& x = constantLeft ? o.Right : o.Left;
    const uint32_t v = Integer_Constant(constantLeft ? o.Left : o.Right);
    if (Is_And(row)) {
        if (row.Signature == "BCT" && v == 0) {
            Load_Bit_Constant("0", o.Destination, o.DestinationBit);
            return;
        }
        const int bit = Single_Bit(v, 32, false);
        if (row.Signature == "BCT" && bit >= 0 && bit < 8) {
            Move_Bit_To_Bit(o.Left, static_cast<uint8_t>(bit), o.Destination, o.DestinationBit);
            return;
        }
        Emit_Movlw(Decimal(v & 1u));
        Emit_Andwf(x, 0);
        Store_Flag_To_Bit(o);
        return;
    }
    // Or and Xor with 0 leave the operand as it is, so its bit 0 is moved without any operation.
    if (v == 0) {
        Move_Byte_Bit0_To_Bit(x, o.Destination, o.DestinationBit);
        return;
    }
    Load_Byte_To_W0(x);
    Op_Of(row).Literal(Decimal(v & 0xFFu));
    Store_W0_Bit0(o);
}

// ---- Dwords --------------------------------------------------------------------------

void Form_Word_Widened(const TRow& row, const TOps& o)
{
    const std::string_view s = row.Signature;
    // The word member of the low words, and where the high word comes from.
    std::string_view word = "WWW";
    // The low word is left to a word form chosen here. The high word is 0 for And, because the
    // narrower operand counts as zero-extended; for Or and Xor it is copied from the dword operand
    // or taken from the constant, or is 0 when there is neither.
    TIntegerForm form = Form_Same_Size;
    const std::string* highOperand = nullptr;
    uint32_t highConstant = 0;
    if (s == "CWD") {
        word = "CWW";
        form = Form_CWW;
        highConstant = Integer_Constant(o.Left) >> 16;
    } else if (s == "TWD" || s == "TDD") {
        word = "TWW";
        form = Form_Word_With_Bit;
        if (s == "TDD") highOperand = &o.Right;
    } else if (s == "DTD") {
        word = "WTW";
        form = Form_Word_With_Bit;
        highOperand = &o.Left;
    } else if (s == "WDD") {
        highOperand = &o.Right;
    }
    Name_Dword_Parts_2(o.Destination);
    // Copied now, because the word form called below names parts of its own in the same slots.
    const std::string high = PartNameSlots[6];
    std::string highSource;
    if (highOperand != nullptr && !Is_And(row)) {
        Name_Dword_Parts_1(*highOperand);
        highSource = PartNameSlots[7];
    }
    // Into W0:W1: the high word first, while W0 is free, kept in W3.
    const bool intoW0 = Is_W0(o.Destination) && !highSource.empty();
    // W1 and W2 would not do as a keeping place: Form_Same_Size loads into W1 and
    // Keep_Low_Byte_Over saves into W2.
    if (intoW0) Move_Word_To_Word(highSource, "WREG3");
    form(Twin(row, word), o);
    if (intoW0)
        Emit_Instruction("Mov.w W3,W1");
    else if (!highSource.empty())
        Move_Word_To_Word(highSource, high);
    else
        Load_Word_Constant(Decimal(Is_And(row) ? 0u : highConstant), high);
}

void Form_Byte_Widened(const TRow& row, const TOps& o)
{
    const std::string_view s = row.Signature;
    const bool constantLeft = s == "CTD";
    const std::string& k = constantLeft ? o.Left : o.Right;
    const std::string& wide = o.Right;   // BWD BDD
    // The low byte is formed in W0 by the member whose destination is W0. The upper bytes are then
    // taken unchanged from the wider operand or the constant, which fits Or and Xor; And would
    // need zeros there.
    if (s == "BWD" || s == "BDD")
        Form_Via_W0(Twin(row, "BWA"), o);
    else if (s == "BCD")
        Form_BCA(Twin(row, "BCA"), o);
    else
        Form_Constant_With_Bit(Twin(row, s == "CTD" ? "CTA" : "TCA"), o);
    const bool constant = s != "BWD" && s != "BDD";
    const uint32_t c = constant ? Integer_Constant(k) : 0;
    if (s == "BDD" && Same_Operand_As(o.Destination, wide)) {
        // In place: the upper bytes are the dword's own.
        Move_Byte_To_Byte("WREG0", o.Destination);
        return;
    }
    if (Is_W0(o.Destination)) {
        // Loading the full operand fills W0 and W1, then the saved low byte replaces the one just
        // loaded, so the three upper bytes are those of the operand.
        Keep_Low_Byte_Over([&] {
            if (constant)
                Load_Dword_Constant(Decimal(c), "WREG0");
            else if (s == "BWD")
                Move_Word_To_Dword(wide, "WREG0");
            else
                Move_Dword_To_Dword(wide, "WREG0");
        });
        return;
    }
    // The store also zeroes the upper three bytes, and the steps below replace those that differ.
    // For BWD the high word is left at this zero. With the constant 0x12345678, byte 1 becomes
    // 0x56 and the high word 0x1234.
    Move_Byte_To_Dword("WREG0", o.Destination);
    Name_Dword_Parts_2(o.Destination);
    const std::string high1 = PartNameSlots[4], highWord = PartNameSlots[6];
    if (constant) {
        Load_Byte_Constant(Decimal((c >> 8) & 0xFFu), high1);
        Load_Word_Constant(Decimal(c >> 16), highWord);
        return;
    }
    Name_Dword_Parts_1(wide);
    const std::string wide1 = PartNameSlots[5], wideHigh = PartNameSlots[7];
    Move_Byte_To_Byte(wide1, high1);
    if (s == "BDD") Move_Word_To_Word(wideHigh, highWord);
}

namespace {

// A dword result into W0:W1: the right operand into W2:W3, the left (or the
// constant) into W0:W1, then the two words combined; no part of the result
// is written before both operands are read.
void Dword_Into_W0(const TRow& row, const std::string& left, bool constantLeft, const std::string& right)
{
    Move_Dword_To_Dword(right, "WREG2");
    if (constantLeft)
        Load_Dword_Constant(Decimal(Integer_Constant(left)), "WREG0");
    else
        Move_Dword_To_Dword(left, "WREG0");
    // Bitwise operators carry nothing from one word to the next, so the halves can be combined
    // independently.
    Op_Of(row).Three(osWord, "W0", "W2", "W0");
    Op_Of(row).Three(osWord, "W1", "W3", "W1");
}

} // namespace

void Form_CDD(const TRow& row, const TOps& o)
{
    const TOperatorWriters& op = Op_Of(row);
    const uint32_t c = Integer_Constant(o.Left);
    const std::string& r = o.Right;
    const std::string& d = o.Destination;
    Name_Dword_Parts_2(d);
    const std::string d1 = PartNameSlots[4], dHigh = PartNameSlots[6];
    Name_Dword_Parts_1(r);
    const std::string rHigh = PartNameSlots[7];
    if (Is_Or(row) && Same_Operand_As(d, r)) {
        if (c == 0) return;
        const int bit = Single_Bit(c, 16, false);
        // Single_Bit looked at the low half alone, so the comparison is needed: 0x00010004 reports
        // bit 2 but has another bit set in the high word and must take the general path.
        if (bit >= 0 && c <= 0xFFFFu) {
            if (bit < 8)
                Emit_Bsf(d, static_cast<uint8_t>(bit));
            else
                Emit_Bsf(d1, static_cast<uint8_t>(bit - 8));
            return;
        }
    }
    if (Is_W0(d)) {
        Dword_Into_W0(row, o.Left, true, r);
        return;
    }
    // For constants that fit in 16 bits, whose high word is 0: And then clears the high word, Or
    // and Xor copy that of the operand.
    const auto high_word = [&] {
        if (Is_And(row))
            Load_Word_Constant("0", dHigh);
        else
            Move_Word_To_Word(rHigh, dHigh);
    };
    // Up to 1023 the constant fits the ten-bit literal form and needs no register of its own.
    if (c <= 1023) {
        Move_Word_To_Word(r, "WREG0");
        if (Is_Or(row))
            Emit_Instruction("Ior " + Literal(c) + ",W0");
        else
            op.To(osWord, Literal(c), "W0");
        Move_Word_To_Word("WREG0", d);
        high_word();
        return;
    }
    // The operand is moved into the destination before W0 takes the constant, since the move may
    // pass through W0.
    Move_Word_To_Word(r, d);
    Load_Word_Constant(Decimal(c & 0xFFFFu), "WREG0");
    op.Memory(osWord, d);
    if (c <= 0xFFFFu) {
        high_word();
        return;
    }
    // The constant reaches into the high word, which gets an operation of its own in W1. For
    // 0x00050000 the high part is 5 and is used as a literal; above 31 it is loaded into W0 first.
    const uint32_t h16 = c >> 16;
    Move_Word_To_Word(rHigh, "WREG1");
    if (h16 <= 31) {
        if (Is_And(row))
            op.Three(osWord, "W1", Literal(h16), "W1");
        else
            op.To(osWord, Literal(h16), "W1");
    } else {
        Load_Word_Constant(Decimal(h16), "WREG0");
        op.Three(osWord, "W0", "W1", "W1");
    }
    Move_Word_To_Word("WREG1", dHigh);
}

void Form_DDD(const TRow& row, const TOps& o)
{
    const TOperatorWriters& op = Op_Of(row);
    const std::string& d = o.Destination;
    if (Is_W0(d)) {
        Dword_Into_W0(row, o.Left, false, o.Right);
        return;
    }
    // High-word names through the dword part builder, which names the next
    // register of a register pair.
    Name_Dword_Parts_1(o.Left);
    const std::string lHigh = PartNameSlots[7];
    Name_Dword_Parts_1(o.Right);
    const std::string rHigh = PartNameSlots[7];
    Name_Dword_Parts_2(d);
    const std::string dHigh = PartNameSlots[6];
    const bool onLeft = Same_Operand_As(d, o.Left);
    if (onLeft || Same_Operand_As(d, o.Right)) {
        // In place, the other operand passes through W0 one word at a time and is combined into
        // the destination, so no second working register is needed.
        Move_Word_To_Word(onLeft ? o.Right : o.Left, "WREG0");
        op.Memory(osWord, d);
        Move_Word_To_Word(onLeft ? rHigh : lHigh, "WREG0");
        op.Memory(osWord, dHigh);
        return;
    }
    // The destination differs from both operands here and serves as the accumulator. It takes the
    // right word first, and the left follows into W0 just before use, as a move between memory
    // words may overwrite W0.
    Move_Word_To_Word(o.Right, d);
    Move_Word_To_Word(o.Left, "WREG0");
    op.Memory(osWord, d);
    Move_Word_To_Word(rHigh, dHigh);
    Move_Word_To_Word(lHigh, "WREG0");
    op.Memory(osWord, dHigh);
}

// ---- A signed operand narrower than the destination ---------------------------------

void Form_Signed_Widened(const TRow& row, const TOps& o)
{
    const TOperatorWriters& op = Op_Of(row);
    const bool dword = Destination_Kind_Of(row) == 'D';
    const auto load = dword ? Load_Dword_Operand : Load_Word_Operand;
    // The operands commute: one that lies in W2 or W3 is read into W0 (and
    // W1) after the other has been read into W2 (and W3).
    const uint32_t at = Address_Of(o.Right);
    // The W registers are mapped from address 0, two bytes each, so 4 and 6 are W2 and W3. Loading
    // the other operand there first would destroy the right one before it is read.
    const bool swap = !Is_Indirect(o.Right) && (at == 4 || at == 6);
    // The kind letter and the bit number change sides together with the operand, because the load
    // selects its code by them.
    const char leftKind = swap ? Right_Kind_Of(row) : Left_Kind_Of(row);
    const char rightKind = swap ? Left_Kind_Of(row) : Right_Kind_Of(row);
    load(leftKind, swap ? o.Right : o.Left, swap ? o.RightBit : o.LeftBit, "WREG2");
    load(rightKind, swap ? o.Left : o.Right, swap ? o.LeftBit : o.RightBit, "WREG0");
    if (!dword) {
        Word_Result_Into(op.Three, "W2", "W0", o.Destination);
        return;
    }
    op.Three(osWord, "W2", "W0", "W0");
    op.Three(osWord, "W3", "W1", "W1");
    Move_Dword_To_Dword("WREG0", o.Destination);
}

} // namespace bitwise
