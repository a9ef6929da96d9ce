/*
 * Writes the instructions that shift an integer left or right, signed or unsigned, by a constant
 * or a variable count. The row gives the operand kinds and the direction, and each form covers one
 * group of such rows: 16-bit shifts for byte and word results, word pairs or a pass-by-pass loop
 * where 32 bits take part. Values are worked on in W0 and W1, with W2 and W3 for counts and
 * partial results, so loads that may pass through W0 come before W0 holds anything needed. The
 * names of an operand's parts come from the shared PartNameSlots, which a later naming call can
 * overwrite; they are therefore copied or used at once.
 */
#include "compiler/operations/shift_forms.h"

#include "compiler/emit/bit_moves.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/extension_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/register_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/reports.h"

namespace shifts {

namespace {

bool Is_Left(const TRow& row) { return row.Variant == sdLeft || row.Variant == sdSignedLeft; }
bool Is_Signed_Shift(const TRow& row) { return row.Variant == sdSignedLeft || row.Variant == sdSignedRight; }
bool Is_Signed_Right(const TRow& row) { return row.Variant == sdSignedRight; }
// The message of the direction's bit operands.
int Message_Of(const TRow& row) { return row.Variant % 100; }

// "Sl", "Lsr" or "Asr": the register shifts of the direction.
std::string Mnemonic(const TRow& row) { return Is_Left(row) ? "Sl" : Is_Signed_Shift(row) ? "Asr" : "Lsr"; }

// A byte into a word register: by its sign in the signed directions, else
// by the sign it is declared with.
void Widen_Byte(const TRow& row, const std::string& text, const std::string& reg)
{
    if (Is_Signed_Shift(row))
        Widen_Byte_To_Word(text, reg);
    else
        Move_Byte_To_Word(text, reg);
}

// The value of a shift into a word register.
void Load_Value_Word(const TRow& row, char kind, const std::string& text, uint8_t bit, const std::string& reg)
{
    if (kind == 'B')
        Widen_Byte(row, text, reg);
    else
        Load_Word_Operand(kind, text, bit, reg);
}

// The high word of a byte or word value in W0: its sign in the signed
// directions, else 0.
void Widen_W0_Into_W1(const TRow& row)
{
    // 0xFF80 in W0 gives 0xFFFF in W1, and 0x0080 gives 0.
    if (Is_Signed_Shift(row))
        Emit_Instruction("Asr.w W0,#15,W1");
    else
        Load_Word_Constant("0", "WREG1");
}

// A signed right shift by a constant at or beyond the width: by the largest
// count that shifts, which gives the sign's fill.
uint32_t Right_Count(const TRow& row, uint32_t n, uint32_t width)
{
    // A signed byte shifted by 20 is shifted by 7, so -128 becomes -1. Left and unsigned shifts
    // keep their count, and the callers write 0 for them when it is too large.
    return Is_Signed_Right(row) && n >= width ? width - 1 : n;
}

std::string Shift_Text(const TRow& row, const std::string& a, const std::string& b, const std::string& d)
{
    return Mnemonic(row) + ".w " + a + "," + b + "," + d;
}

std::string Count_Text(uint32_t n) { return "#" + Decimal(n); }

// An A destination is W0 taken as a byte.
TOps As_Byte_Destination(const TRow& row, const TOps& o, char& kind)
{
    // `kind` is set on both paths. The caller's operands stay untouched, as only the copy gets the
    // new destination.
    kind = Destination_Kind_Of(row);
    if (kind != 'A') return o;
    TOps into = o;
    into.Destination = "WREG0";
    kind = 'B';
    return into;
}

// The word in W0 stored by the destination's kind (A: nothing).
void Store_W0(char kind, const TOps& o)
{
    // A dword destination is not handled here and would store nothing: it needs Store_Pair.
    switch (kind) {
    case 'B': Move_Byte_To_Byte("WREG0", o.Destination); break;
    case 'T': Move_Byte_Bit0_To_Bit("WREG0", o.Destination, o.DestinationBit); break;
    case 'W': Move_Word_To_Word("WREG0", o.Destination); break;
    default: break;
    }
}

// W0 into the destination's low word and W1 into its high word (a far
// destination's word stores would take W1 for its address).
void Store_Pair(const std::string& destination) { Move_Dword_To_Dword("WREG0", destination); }

// The count of a variable shift into `reg`, by its kind: a byte widened, a
// word (or a dword's low word) as it is, a bit as 0 or 1.
void Load_Count(const TRow& row, char kind, const std::string& text, uint8_t bit, const std::string& reg)
{
    switch (kind) {
    case 'B':
        // A signed byte count is still a count (255, not -1), also where a
        // signed shift of an unsigned value takes the unsigned member.
        if (Is_Signed_Shift(row) || Is_Signed_Var(text))
            Load_Byte_Zero_Extended(text, reg);
        else
            Move_Byte_To_Word(text, reg);
        break;
    case 'T': Move_Bit_To_Word(text, bit, reg); break;
    default: Move_Word_To_Word(text, reg); break;
    }
}

// A count beyond the width: the value in `value` cleared, so that the
// register shift, which reads the count's low four bits, gives 0; in the
// signed right shift the count made 15, which gives the sign's fill.
std::string Beyond_Word(const TRow& row, const std::string& count, const std::string& value)
{
    return Is_Signed_Right(row) ? "Mov.w #15," + count : "Clr.w " + value;
}

// A count above 15 in `count`.
void Clear_Beyond_Word(const TRow& row, const std::string& count, const std::string& value)
{
    // The comparison is unsigned, so a word count of -1 is 65535 and beyond the width too. For a
    // count of 20 the value is cleared and stays 0 whatever the shift reads from the count; in the
    // signed right shift the count becomes 15 and 0x8000 gives 0xFFFF.
    Emit_Instruction("Cp.w " + count + ",#15");
    Emit_Instruction("Bra LEU,1f");
    Emit_Instruction(Beyond_Word(row, count, value));
    Emit_Label("1");
}

// The high word of a dword count.
std::string Count_High_Word(const std::string& count)
{
    // A pointer's high word is the word after the one it points at.
    if (Is_Plain_Pointer(count)) return count.substr(0, count.size() - 1) + "+2]";
    // The name is returned as a copy, so it stays valid when the slots are filled for another
    // operand.
    Name_Dword_Parts_1(count);
    return PartNameSlots[7];
}

// The value of a constant count, beyond every width when it is above 255.
uint32_t Constant_Count(const std::string& text) { return Integer_Constant(text); }

} // namespace

void Form_Unsupported_Shift(const TRow& row, const TOps&) { Report_Error_Pass3(Message_Of(row)); }

void Form_Fold(const TRow& row, const TOps& o) { Load_Folded_Shift(row, o, Is_Left(row)); }

// Shifts a 16-bit value by a count known only at run time: the value in W1, the count in W0, the
// high word of a dword count in W2. The count is loaded into W0 after the other loads, as they may
// use W0 on their way.
void Form_Variable(const TRow& row, const TOps& o)
{
    const char lk = Left_Kind_Of(row), dk = Destination_Kind_Of(row);
    if (lk == 'C') {
        const uint32_t c = Integer_Constant(o.Left);
        // Tells whether the constant needs more than 16 bits. In the signed directions the sum
        // wraps in 32 bits: -5 is 0xFFFFFFFB and gives 0x7FFB, which fits, while 40000 gives
        // 0x11C40, which does not. A left shift never moves upper bits down, so its low word is
        // enough.
        const bool wide = Is_Signed_Shift(row) ? c + 0x8000u > 0xFFFFu : c > 0xFFFFu;
        if (!Is_Left(row) && wide) {
            // Its upper bits move into the result: the 32-bit loop.
            Form_Loop(row, o);
            return;
        }
        // A low word of 0 gives 0 for every count, so neither the count nor a shift is needed.
        if (Low_Word(o.Left) == 0) {
            Load_Folded_Constant(dk, 0, o.Destination, o.DestinationBit);
            return;
        }
    }
    // A dword count: its high word first (its load may pass through W0).
    const char rk = Right_Kind_Of(row);
    if (rk == 'D') Move_Word_To_Word(Count_High_Word(o.Right), "WREG2");
    if (lk == 'C')
        Load_Word_Constant(Decimal(Low_Word(o.Left)), "WREG1");
    else
        Load_Value_Word(row, lk, o.Left, o.LeftBit, "WREG1");
    Load_Count(row, rk, o.Right, o.RightBit, "WREG0");
    if (rk == 'D') {
        // A count of 65538 has the low word 2 and would pass the test below as a shift by two, so
        // the high word is tested on its own. In the signed right shift W0 is then 15 and passes
        // that test unchanged.
        Emit_Instruction("Cp0.w W2");
        Emit_Instruction("Bra Z,2f");
        Emit_Instruction(Beyond_Word(row, "W0", "W1"));
        Emit_Label("2");
    }
    Clear_Beyond_Word(row, "W0", "W1");
    // A word register takes the result directly; any other destination is stored from W0 by its
    // kind.
    if (dk == 'W' && Is_Register(o.Destination)) {
        Emit_Instruction(Shift_Text(row, "W1", "W0", Register_W(o.Destination)));
        return;
    }
    Emit_Instruction(Shift_Text(row, "W1", "W0", "W0"));
    Store_W0(dk, o);
}

void Form_Byte_By_Constant(const TRow& row, const TOps& operands)
{
    char dk = 'B';
    const TOps o = As_Byte_Destination(row, operands, dk);
    // The limit follows the result and not the byte source: a signed right shift by 20 uses 15 for
    // a word and 7 for a byte or bit.
    const uint32_t n = Right_Count(row, Constant_Count(o.Right), dk == 'W' ? 16 : 8);
    const std::string& l = o.Left;
    const std::string& d = o.Destination;
    const bool same = Same_Operand_As(d, l);
    // Only bit 0 of the result matters. A right shift by 3 brings bit 3 there, so that bit is
    // copied without a shift; a left shift by one or more places leaves 0 there.
    if (dk == 'T') {
        if (!Is_Left(row) && n <= 7)
            Move_Bit_To_Bit(l, static_cast<uint8_t>(n), d, o.DestinationBit);
        else if (n == 0)
            Move_Byte_Bit0_To_Bit(l, d, o.DestinationBit);
        else
            Load_Bit_Constant("0", d, o.DestinationBit);
        return;
    }
    if (dk == 'W') {
        if (n == 0) {
            (Is_Signed_Shift(row) ? Widen_Byte_To_Word : Move_Byte_To_Word)(l, d);
        } else if (n > 15) {
            Load_Word_Constant("0", d);
        } else if (Is_Left(row) && n == 8 && !Is_Indirect(d)) {
            // A shift by 8 just moves the byte up: 0x12 becomes 0x1200. The byte is copied before
            // the low byte is cleared, so the source may be the destination's own low byte.
            Name_High_Byte_1(d);
            Move_Byte_To_Byte(l, PartNameSlots[0]);
            Load_Byte_Constant("0", d);
        } else {
            Widen_Byte(row, l, "WREG0");
            // `by` brings its own comma. A right shift by one place leaves it empty and gets the
            // two-operand form, while a left shift by one place keeps "#1,".
            const std::string by = !Is_Left(row) && n == 1 ? std::string() : Count_Text(n) + ",";
            if (Is_Register(d)) {
                Emit_Instruction(Mnemonic(row) + ".w W0," + by + Register_W(d));
            } else {
                Emit_Instruction(Mnemonic(row) + ".w W0," + by + "W0");
                Move_Word_To_Word("WREG0", d);
            }
        }
        return;
    }
    // A byte result.
    if (n == 0) {
        if (!same) Move_Byte_To_Byte(l, d);
        return;
    }
    // A signed right shift does not get here, as its count was limited to 7. For the other
    // directions all eight bits are shifted out.
    if (n >= 8) {
        Load_Byte_Constant("0", d);
        return;
    }
    if (Is_Left(row)) {
        // (The one-place shift into WREG takes a file register, not an
        // indirect operand.)
        if (n == 1 && (same || !Is_Indirect(l))) {
            if (same) {
                Emit_Sl(osByte, d);
                return;
            }
            Emit_Sl_To(osByte, l, "WREG");
        } else {
            // What the byte move leaves in W0's high byte does not matter: a left shift moves bits
            // only upward and just the low byte is stored.
            Move_Byte_To_Byte(l, "WREG0");
            Emit_Instruction("Sl.w W0," + Count_Text(n) + ",W0");
        }
        Move_Byte_To_Byte("WREG0", d);
        return;
    }
    // Few places are shifted one at a time in the destination: up to two after a copy, up to four
    // when the value is already there. x >>= 4 becomes four lines and does not touch W0.
    if (n <= 2 || (n <= 4 && same)) {
        if (!same) Move_Byte_To_Byte(l, d);
        for (uint32_t k = 0; k < n; ++k) (Is_Signed_Shift(row) ? Emit_Asr : Emit_Lsr)(osByte, d);
        return;
    }
    // In a right shift the high byte's bits come down into the result, so the byte must be widened
    // first: a signed 0x80 becomes 0xFF80, shifted by 3 it is 0xFFF0, and 0xF0 is stored.
    Widen_Byte(row, l, "WREG0");
    Emit_Instruction(Mnemonic(row) + ".w W0," + Count_Text(n) + ",W0");
    Move_Byte_To_Byte("WREG0", d);
}

void Form_Word_By_Constant(const TRow& row, const TOps& operands)
{
    const char dk = Destination_Kind_Of(row);
    const TOps& o = operands;
    const uint32_t n = Right_Count(row, Constant_Count(o.Right), 16);
    const std::string& l = o.Left;
    const std::string& d = o.Destination;
    const std::string m = Mnemonic(row);
    if (dk == 'T') {
        if (Is_Left(row) || n > 15) {
            if (n == 0)
                Move_Word_To_Bit(l, d, o.DestinationBit);
            else
                Load_Bit_Constant("0", d, o.DestinationBit);
        } else if (n <= 8 || Is_Indirect(l)) {
            // (An indirect word's high byte has no name: its bit n is tested.)
            Move_Bit_To_Bit(l, static_cast<uint8_t>(n), d, o.DestinationBit);
        } else {
            // Bit n of the word is bit n - 8 of its high byte: n = 11 copies bit 3 of that byte.
            Name_High_Byte_2(l);
            Move_Bit_To_Bit(PartNameSlots[1], static_cast<uint8_t>(n - 8), d, o.DestinationBit);
        }
        return;
    }
    if (dk == 'A' || dk == 'B') {
        if (n == 0) {
            if (dk == 'A') {
                Load_Byte_Operand_To_W0(l);
            } else if (Is_Indirect(l)) {
                Emit_Instruction("Mov.w " + l + ",W0");
                Move_Byte_To_Byte("WREG0", d);
            } else {
                Move_Byte_To_Byte(l, d);
            }
        } else if (n > 15) {
            Load_Byte_Constant("0", dk == 'A' ? std::string("WREG0") : d);
        } else {
            // The whole word is shifted before it is cut to a byte, since bits of the high byte
            // move down: 0x1234 >> 4 is 0x0123 and gives 0x23. For the accumulator the result
            // already lies in W0 and no store follows.
            Move_Word_To_Word(l, "WREG0");
            Emit_Instruction(m + ".w W0," + Count_Text(n) + ",W0");
            if (dk == 'B') Move_Byte_To_Byte("WREG0", d);
        }
        return;
    }
    // WCW.
    const bool same = Same_Operand_As(d, l);
    const bool rl = Is_Register(l), rd = Is_Register(d);
    if (n == 0) {
        if (!same) Move_Word_To_Word(l, d);
        return;
    }
    if (n > 15) {
        Load_Word_Constant("0", d);
        return;
    }
    const auto one_place = Is_Left(row) ? Emit_Sl : Is_Signed_Shift(row) ? Emit_Asr : Emit_Lsr;
    if (n == 1 && same) {
        one_place(osWord, d);
        return;
    }
    // Right shifts by one place between variables, or by two in place, are done on the destination
    // itself and leave W0 alone. A register operand is left to the forms below, which shift by any
    // count in one line.
    if (!Is_Left(row) && ((n == 1 && !rl && !rd) || (n == 2 && same && !rd))) {
        if (!same) Move_Word_To_Word(l, d);
        for (uint32_t k = 0; k < n; ++k) one_place(osWord, d);
        return;
    }
    const std::string by = "," + Count_Text(n) + ",";
    // The shift by a literal count works only from register to register, so an operand that is not
    // a working register goes through W0.
    if (rl && rd) {
        Emit_Instruction(m + ".w " + Register_W(l) + by + Register_W(d));
    } else if (rl) {
        Emit_Instruction(m + ".w " + Register_W(l) + by + "W0");
        Move_Word_To_Word("WREG0", d);
    } else if (rd && Is_Left(row) && Address_Of(d) == 0) {
        Move_Word_To_Word(l, "WREG1");
        Emit_Instruction("Sl.w W1" + by + "W0");
    } else if (rd) {
        Move_Word_To_Word(l, "WREG0");
        Emit_Instruction(m + ".w W0" + by + Register_W(d));
    } else {
        Move_Word_To_Word(l, "WREG0");
        Emit_Instruction(m + ".w W0" + by + "W0");
        Move_Word_To_Word("WREG0", d);
    }
}

// Shifts a 32-bit value one place per pass, for counts or constants that the 16-bit register
// shifts cannot handle. W0:W1 hold the value, W2 counts the passes and W3 takes the high word of a
// dword count.
void Form_Loop(const TRow& row, const TOps& o)
{
    const char lk = Left_Kind_Of(row), rk = Right_Kind_Of(row), dk = Destination_Kind_Of(row);
    // 0 shifted left stays 0, so no loop is written. Dword_Copy_Target and Finish_Dword_Copy
    // belong together and must be given the same destination.
    if (lk == 'C' && Is_Left(row) && Integer_Constant(o.Left) == 0 && dk == 'D') {
        Load_Dword_Constant("0", Dword_Copy_Target(o.Destination));
        Finish_Dword_Copy(o.Destination);
        return;
    }
    if (lk == 'C' && Is_Left(row) && Integer_Constant(o.Left) == 0) {
        Load_Dword_Constant("0", o.Destination);
        return;
    }
    // The count first: a far value's loads pass through W0, a far count's too.
    Load_Count(row, rk, o.Right, o.RightBit, "WREG2");
    // Byte and bit counts need no limit: they are at most 255, which the loop's sign test reads as
    // positive, and passes beyond 32 change nothing more.
    if (rk == 'W' || rk == 'D') {
        // 32 passes clear the value; a word count could reach the sign bit.
        if (rk == 'D') {
            Move_Word_To_Word(Count_High_Word(o.Right), "WREG3");
            // A count of 65537 has the low word 1. The test of the high word jumps to label 4,
            // where the count becomes 32, instead of letting one pass through.
            Emit_Instruction("Cp0.w W3");
            Emit_Instruction("Bra NZ,4f");
        }
        Emit_Instruction("Cp.w W2,#31");
        Emit_Instruction("Bra LEU,3f");
        if (rk == 'D') Emit_Label("4");
        Emit_Instruction("Mov.w #32,W2");
        Emit_Label("3");
    }
    switch (lk) {
    case 'B':
    case 'W':
        Load_Value_Word(row, lk, o.Left, o.LeftBit, "WREG0");
        Widen_W0_Into_W1(row);
        break;
    case 'C': {
        const uint32_t c = Integer_Constant(o.Left);
        // 0x12345 is split into 0x2345 for W0 and 1 for W1.
        Load_Word_Constant(Decimal(c & 0xFFFFu), "WREG0");
        Load_Word_Constant(Decimal(c >> 16), "WREG1");
        break;
    }
    default: Move_Dword_To_Dword(o.Left, "WREG0"); break;
    }
    Emit_Label("1");
    // The count is lowered before it is tested, so 0 becomes -1 and leaves the value unshifted,
    // while 3 gives exactly three passes.
    Emit_Instruction("Dec.w W2,W2");
    Emit_Instruction("Bra N,2f");
    if (Is_Left(row)) {
        // Adding a word to itself shifts it left by one. Bit 15 of W0 goes into the carry, which
        // Addc takes into bit 0 of W1, so nothing that changes the carry may come between the two
        // lines.
        Emit_Instruction("Add.w W0,W0,W0");
        Emit_Instruction("Addc.w W1,W1,W1");
    } else {
        // To the right the high word goes first: its bit 0 drops into the carry and Rrc brings it
        // into bit 15 of W0. W1:W0 = 0x00010000 becomes 0x00008000.
        Emit_Instruction(Mnemonic(row) + ".w W1,W1");
        Emit_Instruction("Rrc.w W0,W0");
    }
    Emit_Bra("1b");
    Emit_Label("2");
    if (dk == 'D') {
        if (lk == 'D')
            Move_Dword_To_Dword("WREG0", o.Destination);
        else
            Store_Pair(o.Destination);
        return;
    }
    Store_W0(dk, o);
}

void Form_Left_Dword_By_Constant(const TRow& row, const TOps& o)
{
    const char lk = Left_Kind_Of(row);
    const uint32_t n = Constant_Count(o.Right);
    const std::string& l = o.Left;
    const std::string& d = o.Destination;
    Name_Dword_Parts_2(d);
    // Both names are copied now, as the moves and widenings below may name the parts of other
    // operands.
    const std::string dThird = PartNameSlots[6], dTop = PartNameSlots[2];
    // Only the low word is fetched, for a dword source too. That is enough for counts from 16 up,
    // where the old high word is shifted out entirely.
    const auto low_word_to = [&](const std::string& reg) {
        if (lk == 'B')
            Widen_Byte(row, l, reg);
        else
            Move_Word_To_Word(l, reg);
    };
    const auto load = [&] {
        if (lk == 'D') {
            Move_Dword_To_Dword(l, "WREG0");
            return;
        }
        low_word_to("WREG0");
        Widen_W0_Into_W1(row);
    };
    // Shifting by 0 is still a conversion: a signed byte or word must fill the upper part of the
    // dword with its sign.
    if (n == 0 && lk != 'D' && Is_Signed_Shift(row)) {
        if (lk == 'B')
            Widen_Byte_To_Dword(l, Dword_Copy_Target(d));
        else
            Widen_Word_To_Dword(l, Dword_Copy_Target(d));
        Finish_Dword_Copy(d);
        return;
    }
    if (n == 0) {
        if (lk == 'B')
            Move_Byte_To_Dword(l, d);
        else if (lk == 'W')
            Move_Word_To_Dword(l, d);
        else if (!Same_Operand_As(l, d))
            Move_Dword_To_Dword(l, d);
        return;
    }
    if (Is_Indirect(d) && n >= 16) {
        // A pointer has no part names: the pair is formed in W0:W1.
        if (n >= 32) {
            Load_Dword_Constant("0", "WREG0");
        } else {
            low_word_to("WREG0");
            // For n = 20 the low word shifted by 4 becomes the high word, and the low word is 0.
            Emit_Instruction("Sl.w W0," + Count_Text(n - 16) + ",W1");
            Load_Word_Constant("0", "WREG0");
        }
        Store_Pair(d);
        return;
    }
    if (n >= 32) {
        Load_Dword_Constant("0", d);
        return;
    }
    // Doubling with carry shifts the dword by one place. A register pair is added straight into
    // the destination pair; any other operand goes through W0:W1.
    if (n == 1 && lk == 'D') {
        if (Is_Register_Pair(l) && Is_Register_Pair(d)) {
            Emit_Instruction("Add.w " + Register_W(l) + "," + Register_W(l) + "," + Register_W(d));
            Emit_Instruction("Addc.w " + Register_W_Next(l) + "," + Register_W_Next(l) + "," + Register_W_Next(d));
            return;
        }
        load();
        Emit_Instruction("Add.w W0,W0,W0");
        Emit_Instruction("Addc.w W1,W1,W1");
        Store_Pair(d);
        return;
    }
    if (n <= 15) {
        load();
        // The bits that cross from the low word into the high one are collected before W0 is
        // shifted. For 0x0001F000 and n = 4: W2 = 0x0010, W1 = 0xF000 >> 12 = 0x000F, together
        // 0x001F, and W0 becomes 0, which gives 0x001F0000.
        Emit_Instruction("Sl.w W1," + Count_Text(n) + ",W2");
        Emit_Instruction("Lsr.w W0," + Count_Text(16 - n) + ",W1");
        Emit_Instruction("Ior.w W2,W1,W1");
        Emit_Instruction("Sl.w W0," + Count_Text(n) + ",W0");
        Store_Pair(d);
        return;
    }
    if (n == 16) {
        if (lk == 'B') {
            Widen_Byte(row, l, "WREG1");
            Load_Word_Constant("0", d);
            Move_Word_To_Word("WREG1", dThird);
        } else if (lk == 'W') {
            Load_Word_Constant("0", d);
            Move_Word_To_Word(l, dThird);
        } else {
            // D = D << 16 in place works only in this order: the low word is read before it is
            // cleared.
            Move_Word_To_Word(l, dThird);
            Load_Word_Constant("0", d);
        }
        return;
    }
    // Only the lowest byte survives and becomes the top one: 0x000000AB gives 0xAB000000. The
    // three bytes below it are cleared.
    if (n == 24 && lk != 'W') {
        // The byte first, so that D = D << 24 keeps it.
        Move_Byte_To_Byte(l, dTop);
        Load_Word_Constant("0", d);
        Load_Byte_Constant("0", dThird);
        return;
    }
    // The counts left over run up to 31. For n = 20 the word 0x1234 shifted by 4 is 0x2340, and
    // the result is 0x23400000.
    low_word_to("WREG0");
    Emit_Instruction("Sl.w W0," + Count_Text(n - 16) + ",W1");
    Load_Word_Constant("0", d);
    Move_Word_To_Word("WREG1", dThird);
}

void Form_Right_Dword_By_Constant(const TRow& row, const TOps& operands)
{
    if (Is_Indirect(operands.Left)) {
        // A pointer has no part names: the dword is shifted from W0:W1.
        Move_Dword_To_Dword(operands.Left, "WREG0");
        // The nested call runs once and goes no deeper, since WREG0 is a register and not a
        // pointer.
        TOps loaded = operands;
        loaded.Left = "WREG0";
        Form_Right_Dword_By_Constant(row, loaded);
        return;
    }
    char dk = 'B';
    const TOps o = As_Byte_Destination(row, operands, dk);
    // The width is the source's 32 bits, whatever the destination: a signed shift by 40 becomes
    // one by 31, which leaves only copies of the sign.
    const uint32_t n = Right_Count(row, Constant_Count(o.Right), 32);
    const std::string& l = o.Left;
    const std::string& d = o.Destination;
    Name_Dword_Parts_1(l);
    // The names of the second byte, the high word and the top byte are copied, because naming the
    // destination's parts later reuses the slots.
    const std::string l1 = PartNameSlots[5], lHigh = PartNameSlots[7], lTop = PartNameSlots[3];
    const auto load = [&] { Move_Dword_To_Dword(l, "WREG0"); };
    const auto store = [&] {
        if (dk == 'D')
            Store_Pair(d);
        else
            Store_W0(dk, o);
    };
    const auto byte_from = [&](const std::string& part) {
        if (dk == 'T')
            Move_Byte_Bit0_To_Bit(part, d, o.DestinationBit);
        else
            Move_Byte_To_Byte(part, d);
    };
    if (n == 0) {
        if (dk == 'W')
            Move_Word_To_Word(l, d);
        else if (dk == 'D') {
            if (!Same_Operand_As(l, d)) Move_Dword_To_Dword(l, d);
        } else {
            byte_from(l);
        }
        return;
    }
    // Only the unsigned direction gets here, as the signed count is at most 31.
    if (n >= 32) {
        Load_Folded_Constant(dk, 0, d, o.DestinationBit);
        return;
    }
    const bool rd = Is_Register(d);
    if (n == 1) {
        if (dk == 'D' && Is_Register_Pair(l) && Is_Register_Pair(d)) {
            // The high word is shifted first, so that its bit 0 is in the carry when Rrc fills bit
            // 15 of the low word.
            Emit_Instruction(Mnemonic(row) + ".w " + Register_W_Next(l) + "," + Register_W_Next(d));
            Emit_Instruction("Rrc.w " + Register_W(l) + "," + Register_W(d));
            return;
        }
        load();
        Emit_Instruction(Mnemonic(row) + ".w W1,W1");
        if (dk == 'W' && rd) {
            Emit_Instruction("Rrc.w W0," + Register_W(d));
            return;
        }
        Emit_Instruction("Rrc.w W0,W0");
        store();
        return;
    }
    // (Into W0 the high byte's move would pass through the low byte just
    // written: the shifts serve there.)
    const bool intoW0 = dk == 'W' && Address_Of(d) == 0;
    // A shift by 8 only picks other bytes. 0x12345678 into a word gives 0x3456: 0x56 is the second
    // byte and 0x34 the low byte of the high word. A byte or bit result needs just the second
    // byte.
    if (n == 8 && dk != 'D' && !(dk == 'W' && Is_Indirect(d)) && !intoW0) {
        byte_from(l1);
        if (dk == 'W') {
            Name_High_Byte_1(d);
            Move_Byte_To_Byte(lHigh, PartNameSlots[0]);
        }
        return;
    }
    if (n <= 15) {
        load();
        // The low result word joins the bits that leave the high word with the shifted low word.
        // 0x12345678 >> 4: W2 = 0x4000, W0 = 0x0567, together 0x4567.
        Emit_Instruction("Sl.w W1," + Count_Text(16 - n) + ",W2");
        Emit_Instruction("Lsr.w W0," + Count_Text(n) + ",W0");
        if (dk == 'W' && rd) {
            Emit_Instruction("Ior.w W2,W0," + Register_W(d));
            return;
        }
        Emit_Instruction("Ior.w W2,W0,W0");
        // The high word matters only to a dword result, and only here does the direction count, as
        // the low word is filled from W1 and not from the sign.
        if (dk == 'D') Emit_Instruction(Mnemonic(row) + ".w W1," + Count_Text(n) + ",W1");
        store();
        return;
    }
    if (n >= 16 && dk == 'D' && Is_Signed_Shift(row)) {
        // The high word shifted into the low word, its sign into the high word.
        Move_Word_To_Word(lHigh, "WREG0");
        // For 0x80000000 and n = 20 the high word 0x8000 shifted by 4 is 0xF800, and W1 becomes
        // 0xFFFF, which gives 0xFFFFF800.
        Emit_Instruction("Asr.w W0," + Count_Text(n - 16) + ",W0");
        Emit_Instruction("Asr.w W0,#15,W1");
        Store_Pair(d);
        return;
    }
    if (n == 16) {
        if (dk == 'B' || dk == 'T') {
            byte_from(lHigh);
        } else {
            // The dword case is unsigned here, as the signed one has returned above. The source's
            // high word is read before the destination's is cleared, so x = x >> 16 works in
            // place.
            Move_Word_To_Word(lHigh, d);
            if (dk == 'D') {
                Name_Dword_Parts_2(d);
                Load_Word_Constant("0", PartNameSlots[6]);
            }
        }
        return;
    }
    // A signed word result is left to the shift below, because its high byte must be filled with
    // the sign; a byte result has nothing to fill.
    if (n == 24 && (dk == 'B' || (dk == 'W' && !Is_Signed_Shift(row) && !intoW0))) {
        Move_Byte_To_Byte(lTop, d);
        if (dk == 'W') Load_Byte_Constant("0", [&] { Name_High_Byte_1(d); return PartNameSlots[0]; }());
        return;
    }
    const std::string by = "," + Count_Text(n - 16) + ",";
    if (dk == 'D') {
        Move_Word_To_Word(lHigh, "WREG1");
        // The mnemonic can be a fixed Lsr, since signed dword results were finished above.
        Emit_Instruction("Lsr.w W1" + by + "W0");
        Move_Word_To_Word("WREG0", d);
        Name_Dword_Parts_2(d);
        Load_Word_Constant("0", PartNameSlots[6]);
        return;
    }
    Move_Word_To_Word(lHigh, "WREG0");
    if (dk == 'W' && rd) {
        Emit_Instruction(Mnemonic(row) + ".w W0" + by + Register_W(d));
        return;
    }
    // All result bits come from the high word, so one 16-bit shift by n - 16 is enough, and the
    // mnemonic chooses between the sign and 0 as the fill.
    Emit_Instruction(Mnemonic(row) + ".w W0" + by + "W0");
    store();
}

void Form_Right_Byte_Into_Dword(const TRow& row, const TOps& o)
{
    const char rk = Right_Kind_Of(row);
    if (rk == 'D') Move_Word_To_Word(Count_High_Word(o.Right), "WREG3");
    // Count and value change places compared with Form_Variable: the count is loaded into W2
    // before the value takes W0, which the count's load may pass through.
    Load_Count(row, rk, o.Right, o.RightBit, "WREG2");
    Move_Byte_To_Word(o.Left, "WREG0");
    if (rk == 'D') {
        // A nonzero high word clears the value at once, since the test after it sees just the low
        // word: 65537 would look like a shift by 1.
        Emit_Instruction("Cp0.w W3");
        Emit_Instruction("Bra Z,2f");
        Emit_Instruction("Clr.w W0");
        Emit_Label("2");
    }
    Clear_Beyond_Word(row, "W2", "W0");
    Emit_Instruction("Lsr.w W0,W2,W0");
    Emit_Instruction("Lsr.w W0,#15,W1");
    Store_Pair(o.Destination);
}

void Form_Right_BCD(const TRow&, const TOps& o)
{
    const uint32_t n = Constant_Count(o.Right);
    if (n > 15) {
        Load_Dword_Constant("0", o.Destination);
        return;
    }
    Move_Byte_To_Word(o.Left, "WREG0");
    Emit_Instruction("Lsr.w W0," + Count_Text(n) + ",W0");
    // Only the low byte of the shifted word is kept: 0xFF80 shifted by 3 is 0x1FF0 and is stored
    // as 0x000000F0.
    Emit_Ze("WREG0", "WREG0");
    Name_Dword_Parts_2(o.Destination);
    const std::string high = PartNameSlots[6];
    Move_Word_To_Word("WREG0", o.Destination);
    Load_Word_Constant("0", high);
}

void Form_Right_Word_Into_Dword(const TRow& row, const TOps& o)
{
    // The high word is named and copied before the word form runs, because that form can name
    // parts itself, such as those of a dword count.
    Name_Dword_Parts_2(o.Destination);
    const std::string high = PartNameSlots[6];
    if (Right_Kind_Of(row) == 'C')
        Form_Word_By_Constant({"WCW", nullptr, {}, fwKeep, row.Variant}, o);
    else
        Form_Variable({Right_Kind_Of(row) == 'D' ? "WDW" : "WWW", nullptr, {}, fwKeep, row.Variant}, o);
    // Cleared last, so that an operand lying in the destination's high word is still read by the
    // shift.
    Load_Word_Constant("0", high);
}

void Form_Right_Bit_Count_Into_Dword(const TRow& row, const TOps& o)
{
    Name_Dword_Parts_2(o.Destination);
    const std::string high = PartNameSlots[6];
    Report_Error_Pass3(Message_Of(row));
    Load_Word_Constant("0", high);
}

void Form_Signed_Right_Into_Dword(const TRow& row, const TOps& o)
{
    // The word members of the same operands, into W0.
    static constexpr std::string_view Words = "BBW BCW BTW BWW BDW WBW WCW WTW WWW WDW";
    const char lk = Left_Kind_Of(row), rk = Right_Kind_Of(row);
    // The table holds five entries for a byte value and then five for a word, with the counts in
    // the order B, C, T, W, D that the rank must follow. A word by a constant is 5 + 1 = 6, and
    // offset 24 reads "WCW".
    const size_t at = (lk == 'W' ? 5u : 0u) + static_cast<size_t>(Operand_Letter_Rank(rk));
    const TRow word{Words.substr(at * 4, 3), nullptr, {}, fwKeep, row.Variant};
    TOps into = o;
    // A 16-bit shift is enough for the dword: the source has at most 16 bits, and larger counts
    // give only copies of its sign.
    into.Destination = "WREG0";
    if (rk != 'C')
        Form_Variable(word, into);
    else if (lk == 'B')
        Form_Byte_By_Constant(word, into);
    else
        Form_Word_By_Constant(word, into);
    // The sign of the word result is the sign of the dword: 0xFFF0 in W0 makes W1 0xFFFF, so
    // 0xFFFFFFF0 is stored.
    Emit_Instruction("Asr.w W0,#15,W1");
    Store_Pair(o.Destination);
}

} // namespace shifts
