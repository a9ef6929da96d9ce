/*
 * Emits unsigned quotients for signatures that hold a dword. Narrow operands go through the 16-bit
 * divide and have the result widened; dword operands go through the library routine unless a
 * constant or the register layout allows shorter code in line. The routine and the two-step divide
 * of DWD need W0 to W3, so the order in which operands are loaded and results stored is part of
 * each form. Names of dword parts come from shared slots and are copied to strings before the
 * moves that use them.
 */
#include "compiler/operations/integer_divide_dword.h"

#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/register_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"
#include "compiler/library/library_requests.h"
#include "compiler/operations/integer_divide.h"

namespace {

using TOps = TIntegerOperands;


// The quotient in W0 (W1:W0 for a dword destination) by the destination's kind.
void Store_Whole_Quotient(const TIntegerMember& row, const TOps& o)
{
    // A destination narrower than a dword takes its part from W0, and W1 is ignored.
    Store_Dword_Result(Destination_Kind_Of(row), "WREG0", o.Destination, o.DestinationBit);
}

} // namespace

void Divide_By_Routine_Form(const TIntegerMember& row, const TOps& o)
{
    // Only a constant dividend can be known to be 0 here; the shortcut then avoids the routine
    // call and its request.
    if (row.Signature[0] == 'C' && Integer_Constant(o.Left) == 0) {
        Load_Zero_Result(Destination_Kind_Of(row), o.Destination, o.DestinationBit);
        return;
    }
    Divide_By_Routine(Left_Operand(row, o), Right_Operand(row, o));
    Store_Whole_Quotient(row, o);
}

void Divide_Into_Dword(const TIntegerMember& row, const TOps& o)
{
    // A constant divisor above 65535 leaves a quotient of 0 (its low 16
    // bits would divide instead).
    if (row.Signature[1] == 'C' && Integer_Constant(o.Right) > 0xFFFFu) {
        Load_Dword_Constant("0", o.Destination);
        return;
    }
    Divide_Guarded(Left_Operand(row, o), Right_Operand(row, o));
    // Both operands fit 16 bits, so the quotient does too and the upper word of the destination is
    // 0.
    Move_Word_To_Dword("WREG0", o.Destination);
}

// BBD reads its divisor byte through its address.
void Divide_BBD(const TIntegerMember&, const TOps& o)
{
    Move_Byte_To_Byte(o.Left, "WREG0");
    // W1 first holds the divisor's address and then the byte found there.
    Load_Word_Constant(Decimal(Address_Of(o.Right)), "WREG1");
    Emit_Instruction("Mov.b [W1],W1");
    Emit_Ze("WREG0", "WREG0");
    // The byte move replaces just the low half of W1, and part of the address remains above it.
    // With the address 0812 in hex and a divisor of 5, W1 holds 0805; the zero extension puts a
    // clean 5 into W2.
    Emit_Ze("WREG1", "WREG2");
    Emit_Instruction("Cp0.w W2");
    Emit_Instruction("Bra Z,$ + 6");
    Emit_Instruction("Repeat #17");
    Emit_Instruction("Div.U W0,W2");
    Move_Word_To_Dword("WREG0", o.Destination);
}

// BCD WCD. A constant above 65535 leaves a quotient of 0; only a constant
// of 0 itself is a division by zero (WCD) or gives 0 (BCD).
void Divide_Narrow_By_Constant_Into_Dword(const TIntegerMember& row, const TOps& o)
{
    const uint32_t whole = Integer_Constant(o.Right);
    const bool word = row.Signature[0] == 'W';
    if (whole == 0 && word) {
        Report_Divide_By_Zero();
        return;
    }
    if (whole == 0 || whole > 0xFFFFu) {
        Load_Dword_Constant("0", o.Destination);
        return;
    }
    if (whole == 1) {
        if (word)
            Move_Word_To_Dword(o.Left, o.Destination);
        else
            Move_Byte_To_Dword(o.Left, o.Destination);
        return;
    }
    // Constants from 2 to 65535 remain at this point, so the low word equals the constant and is
    // not 0.
    Divide_Unguarded(Left_Operand(row, o), Right_Operand(row, o));
    Move_Word_To_Dword("WREG0", o.Destination);
}

// The result is the low byte of W0, so nothing is stored after the call. The divisors 0 and 1
// return early and do not request the routine.
void Divide_DCA(const TIntegerMember&, const TOps& o)
{
    const uint32_t v = Integer_Constant(o.Right);
    if (v == 0) {
        Load_Byte_Constant_To_W0("0");
        return;
    }
    if (v == 1) {
        Move_Dword_To_Byte(o.Left, "WREG0");
        return;
    }
    Request_Library_Byte(&TLibraryRequests::unsigned__divide32);
    Name_Dword_Parts_1(o.Left);
    Move_Word_To_Word(PartNameSlots[7], "WREG1");
    Move_Word_To_Word(o.Left, "WREG0");
    // The constant is split over the pair W3:W2: 100000 gives 34464 in W2 and 1 in W3.
    Load_Word_Constant(Decimal(v & 0xFFFFu), "WREG2");
    Load_Word_Constant(Decimal(v >> 16), "WREG3");
    Emit_Call("__unsigned__divide32_");
}

void Divide_Dword_By_Constant(const TIntegerMember& row, const TOps& o)
{
    const uint32_t v = Integer_Constant(o.Right);
    const char kind = Destination_Kind_Of(row);
    const std::string& l = o.Left;
    const std::string& d = o.Destination;
    // A constant divisor of 0 is reported while compiling, and no code is emitted for the member.
    if (v == 0) {
        Report_Divide_By_Zero();
        return;
    }
    if (v == 1) {
        switch (kind) {
        case 'B': Move_Dword_To_Byte(l, d); break;
        case 'T': Move_Dword_To_Bit(l, d, o.DestinationBit); break;
        case 'W': Move_Dword_To_Word(l, d); break;
        default: Move_Dword_To_Dword(l, d); break;
        }
        return;
    }
    const int k = Power_Of_Two(v);
    // (Into the pair W0:W1 the byte moves would pass through W0's low byte
    // after it was written: the shift serves there.)
    if (kind == 'D' && v == 256 && Address_Of(d) != 0) {
        Name_Dword_Parts_1(l);
        const std::string l1 = PartNameSlots[5], l2 = PartNameSlots[7], l3 = PartNameSlots[3];
        Name_Dword_Parts_2(d);
        const std::string d1 = PartNameSlots[4], d2 = PartNameSlots[6];
        // Dividing by 256 moves each byte one place down: 12345678 in hex becomes 00123456. Going
        // from the lowest byte up lets source and destination be the same variable, as each byte
        // is read before it is overwritten. The last move fills a word and so clears the top byte.
        Move_Byte_To_Byte(l1, d);
        Move_Byte_To_Byte(l2, d1);
        Move_Byte_To_Word(l3, d2);
        return;
    }
    if (kind == 'D' && v == 65536) {
        Name_Dword_Parts_1(l);
        const std::string l2 = PartNameSlots[7];
        Name_Dword_Parts_2(d);
        const std::string d2 = PartNameSlots[6];
        // The upper word must be read before it is cleared, because both may belong to the same
        // variable.
        Move_Word_To_Word(l2, d);
        Load_Word_Constant("0", d2);
        return;
    }
    // For a dword destination this admits exponents 1 to 15, with 8 reached when the byte moves
    // above did not apply. Byte and word destinations shift for 1 to 10, and a bit always uses the
    // routine.
    const bool shifted = kind != 'T' && (k == 1 || (k >= 2 && k <= 10 && !(kind == 'D' && k == 8)) ||
                                         (kind == 'D' && k >= 8 && k <= 15));
    if (!shifted) {
        Divide_By_Routine(Left_Operand(row, o), Right_Operand(row, o));
        Store_Whole_Quotient(row, o);
        return;
    }
    Move_Dword_To_Dword(l, "WREG0");
    if (k == 1) {
        // The upper word goes first: the bit it drops enters the carry, and the rotate brings it
        // into bit 15 of W0.
        Emit_Instruction("Lsr.w W1,W1");
        Emit_Instruction("Rrc W0,W0");
    } else {
        const std::string count = Decimal(static_cast<uint32_t>(k));
        // The bits that cross from the upper to the lower word are prepared in W2 before W1
        // changes. For 00123456 in hex and k of 4, W2 is 2000, W0 shifts to 0345 and the two join
        // as 2345; W1 becomes 0001.
        Emit_Instruction("Sl.w W1,#" + Decimal(16u - static_cast<uint32_t>(k)) + ",W2");
        Emit_Instruction("Lsr.w W0,#" + count + ",W0");
        Emit_Instruction("Ior.w W2,W0,W0");
        if (kind == 'D') Emit_Instruction("Lsr.w W1,#" + count + ",W1");
    }
    Store_Whole_Quotient(row, o);
}

// DWD. With its operands clear of W1 to W3, the dword is divided by the
// word in two steps, the upper word first. A divisor of 0 skips both steps
// and gives 0xFFFFFFFF, as the routine does for the other operand places.
void Divide_DWD(const TIntegerMember& row, const TOps& o)
{
    const uint32_t left = Address_Of(o.Left);
    // Address 6 is W3. Storing the low word there would overwrite the upper quotient, which waits
    // in W3 for the last move.
    if (left == 2u || left == 4u || left == 6u || Address_Of(o.Destination) == 6u) {
        Divide_By_Routine(Left_Operand(row, o), Right_Operand(row, o));
        Move_Dword_To_Dword("WREG0", o.Destination);
        return;
    }
    Name_Dword_Parts_1(o.Left);
    const std::string leftHigh = PartNameSlots[7];
    Name_Dword_Parts_2(o.Destination);
    const std::string destinationHigh = PartNameSlots[6];
    Move_Word_To_Word(o.Right, "WREG2");
    Move_Word_To_Word(leftHigh, "WREG1");
    Move_Word_To_Word(o.Left, "WREG3");
    Emit_Instruction("Cp0.w W2");
    // The branch passes over six instructions of two address units each and its own two, which
    // makes 14 and lands on the first Setm.
    Emit_Instruction("Bra Z,$ + 14");
    Emit_Instruction("Repeat #17");
    Emit_Instruction("Div.u W1,W2");
    // W3 receives the upper quotient and W0 the lower dividend word, while W1 still holds the
    // remainder. W1:W0 is then the dividend of the second step.
    Emit_Instruction("Exch W0,W3");
    Emit_Instruction("Repeat #17");
    // The remainder in W1 is smaller than the divisor, so this quotient fits 16 bits. For 00050003
    // in hex by 2, the first step gives 2 remainder 1, the second divides 10003 and gives 8001,
    // and the result is 00028001.
    Emit_Instruction("Div.ud W0,W2");
    Emit_Instruction("Bra $ + 6");
    Emit_Instruction("Setm.w W0");
    Emit_Instruction("Setm.w W3");
    Move_Word_To_Word("WREG0", o.Destination);
    Move_Word_To_Word("WREG3", destinationHigh);
}
