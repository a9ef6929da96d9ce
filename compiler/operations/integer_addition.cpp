#include "compiler/operations/integer_addition.h"

#include "compiler/emit/bit_moves.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/register_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"

namespace {

using TOps = TIntegerOperands;

// ---- Byte-wide sums (result in the low byte of W0) ------------------------------

// BBA BBB BBT BWA BWB BWT: the right operand into W0, the left added to it.
void Form_Byte_Sum(const TIntegerMember& row, const TOps& o)
{
    const auto load_right = [&] {
        if (Right_Kind_Of(row) == 'W')
            Move_Word_To_Word(o.Right, "WREG0");
        else
            Move_Byte_To_Byte(o.Right, "WREG0");
    };
    if (Destination_Kind_Of(row) == 'B' && Same_Operand_As(o.Destination, o.Left)) {
        load_right();
        Emit_Add(osByte, o.Destination);
        return;
    }
    load_right();
    Emit_Addwf(o.Left, 0);
    Store_Byte_Result(Destination_Kind_Of(row), o.Destination, o.DestinationBit);
}

// BTA BTB BTT (the byte left, the bit right) and TWA TWB TWT (the bit left,
// the word right): the byte into W0, plus 1 when the bit is set.
void Form_Byte_Plus_Bit(const TIntegerMember& row, const TOps& o)
{
    const bool bitLeft = Left_Kind_Of(row) == 'T';
    const TTestedBit bit = bitLeft ? Keep_Bit_Off_W0(o.Left, o.LeftBit, 1) : Keep_Bit_Off_W0(o.Right, o.RightBit, 1);
    Load_Byte_To_W0(bitLeft ? o.Right : o.Left);
    Emit_Btfsc(bit.Text, bit.Bit);
    Emit_Addlw("1");
    Store_Byte_Result(Destination_Kind_Of(row), o.Destination, o.DestinationBit);
}

// W0 from 0, plus 1 when the left bit is set, then `right` with 1 when the
// right bit is set: Emit_Addlw counts the set bits (0, 1 or 2), Emit_Xorlw
// leaves their exclusive or in bit 0.
void Add_Two_Bits(const TOps& o, void (*right)(const std::string&))
{
    const TTestedBit leftBit = Keep_Bit_Off_W0(o.Left, o.LeftBit, 1);
    const TTestedBit rightBit = Keep_Bit_Off_W0(o.Right, o.RightBit, 2);
    Emit_Movlw("0");
    Emit_Btfsc(leftBit.Text, leftBit.Bit);
    Emit_Addlw("1");
    Emit_Btfsc(rightBit.Text, rightBit.Bit);
    right("1");
}

// TTA TTB TTW: the count, stored by the destination's kind.
void Form_Sum_Two_Bits(const TIntegerMember& row, const TOps& o)
{
    Add_Two_Bits(o, Emit_Addlw);
    Store_Byte_Result(Destination_Kind_Of(row), o.Destination, o.DestinationBit);
}

// TTT: the exclusive or of the two bits, which bit 0 of W0 holds at the end
// (the Z flag does not: when both bits are clear neither instruction that
// sets it runs). A far destination bit is written in two lines, which a skip
// cannot jump over: it takes bit 0 of the count through the bit move.
void Form_Sum_TTT(const TIntegerMember& row, const TOps& o)
{
    if (Is_Far_Operand(o.Destination)) {
        Form_Sum_Two_Bits(row, o);
        return;
    }
    Add_Two_Bits(o, Emit_Xorlw);
    Emit_Btfss("W0", 0);
    Emit_Bcf(o.Destination, o.DestinationBit);
    Emit_Btfsc("W0", 0);
    Emit_Bsf(o.Destination, o.DestinationBit);
}

// ---- Byte-wide sums with a constant ----------------------------------------------

void Form_Sum_BCA(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Low_Byte(o.Right);
    if (n == 0) {
        Load_Byte_To_W0(o.Left);
    } else if (n == 1) {
        Emit_Incf(o.Left, 0);
    } else if (n == 255) {
        Emit_Decf(o.Left, 0);
    } else {
        Emit_Movlw(Decimal(n));
        Emit_Addwf(o.Left, 0);
    }
}

void Form_Sum_BCB(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Low_Byte(o.Right);
    if (Same_Operand_As(o.Destination, o.Left)) {
        if (n == 0 || Step_Byte(n, o.Destination, true)) return;
        if (Is_Even_Register(o.Destination)) {
            Emit_Instruction("Add.b #" + Decimal(n) + "," + Register_W(o.Destination));
            return;
        }
        Emit_Movlw(Decimal(n));
        Emit_Addwf(o.Left, 1);
        return;
    }
    if (n == 0) {
        Move_Byte_To_Byte(o.Left, o.Destination);
        return;
    }
    if (Step_Byte(n, o.Left, false)) {
        Move_Byte_To_Byte("WREG0", o.Destination);
        return;
    }
    if (Is_Even_Register(o.Left) && Is_Even_Register(o.Destination)) {
        if (n <= 31) {
            Emit_Add3(osByte, Register_W(o.Left), "#" + Decimal(n), Register_W(o.Destination));
        } else {
            Load_Byte_Constant(Decimal(n), "WREG1");
            Emit_Add3(osByte, Register_W(o.Left), "W1", Register_W(o.Destination));
        }
        return;
    }
    Move_Byte_To_Byte(o.Left, "WREG0");
    Emit_Addlw(Decimal(n));
    Move_Byte_To_Byte("WREG0", o.Destination);
}

// BCT and CWT: bit 0 of the byte operand plus the constant; an odd constant
// gives the complement of bit 0, an even one bit 0 itself.
void Form_Sum_Constant_Into_Bit(const TIntegerMember& row, const TOps& o)
{
    const bool constantRight = Right_Kind_Of(row) == 'C';
    const std::string& operand = constantRight ? o.Left : o.Right;
    const uint32_t n = Low_Byte(constantRight ? o.Right : o.Left);
    if ((n & 1u) == 0) {
        Move_Byte_Bit0_To_Bit(operand, o.Destination, o.DestinationBit);
        return;
    }
    if (Is_Far_Operand(o.Destination)) {
        Emit_Comf(operand, 0);
        Move_Byte_Bit0_To_Bit("WREG0", o.Destination, o.DestinationBit);
        return;
    }
    Emit_Rrcf(operand, 0);
    Emit_Skip_If_No_Carry();
    Emit_Bcf(o.Destination, o.DestinationBit);
    Emit_Skip_If_Carry();
    Emit_Bsf(o.Destination, o.DestinationBit);
}

// CTA CTB: the constant into W0, plus 1 when the bit is set.
void Form_Constant_Plus_Bit(const TIntegerMember& row, const TOps& o)
{
    const TTestedBit bit = Keep_Bit_Off_W0(o.Right, o.RightBit, 1);
    Emit_Movlw(Decimal(Low_Byte(o.Left)));
    Emit_Btfsc(bit.Text, bit.Bit);
    Emit_Addlw("1");
    Store_Byte_Result(Destination_Kind_Of(row), o.Destination, o.DestinationBit);
}

// CTT: only bit 0 of the constant counts; an odd one complements the bit,
// through the DC flag as a one-bit scratch.
void Form_CTT(const TIntegerMember&, const TOps& o)
{
    if ((Integer_Constant(o.Left) & 1u) == 0) {
        Move_Bit_To_Bit(o.Right, o.RightBit, o.Destination, o.DestinationBit);
        return;
    }
    if (Is_Far_Operand(o.Destination)) {
        Load_Bit_To_W0(o.Right, o.RightBit);
        Emit_Xorlw("1");
        Move_Byte_Bit0_To_Bit("WREG0", o.Destination, o.DestinationBit);
        return;
    }
    Emit_Instruction("Bclr STATUS,#8");
    Emit_Btfss(o.Right, o.RightBit);
    Emit_Instruction("Bset STATUS,#8");
    Emit_Instruction("Btsc STATUS,#8");
    Emit_Bsf(o.Destination, o.DestinationBit);
    Emit_Instruction("Btss.w STATUS,#8");
    Emit_Bcf(o.Destination, o.DestinationBit);
}

void Form_CWA(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Low_Byte(o.Left);
    if (n == 1) {
        Emit_Inc_To(osByte, o.Right, "WREG");
    } else if (n == 2) {
        Emit_Inc2_To(osByte, o.Right, "WREG");
    } else {
        Move_Word_To_Word(o.Right, "WREG0");
        Emit_Addlw(Decimal(n));
    }
}

// CWB: a byte destination in a register must be a whole register (an even
// address): the high byte of a register would receive the sum in the
// register's low byte.
void Form_CWB(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Low_Byte(o.Left);
    if (Step_Byte(n, o.Right, false)) {
        Move_Byte_To_Byte("WREG0", o.Destination);
        return;
    }
    if (Is_Even_Register(o.Destination)) {
        const std::string wd = Register_W(o.Destination);
        Emit_Instruction("Mov.w " + o.Right + "," + wd);
        Emit_Instruction("Add.b #" + Decimal(n) + "," + wd);
        return;
    }
    Move_Word_To_Word(o.Right, "WREG0");
    Emit_Addlw(Decimal(n));
    Move_Byte_To_Byte("WREG0", o.Destination);
}

// ---- Word-wide sums ---------------------------------------------------------------

// The word sum of W<a> and W<b>: into the destination register, or into
// W<a> and stored from there.
void Add_Words_Into(const std::string& a, const std::string& b, const TOps& o)
{
    if (Is_Even_Register(o.Destination)) {
        Emit_Add3(osWord, a, b, Register_W(o.Destination));
        return;
    }
    Emit_Add3(osWord, a, b, a);
    Move_Word_To_Word("WREG" + a.substr(1), o.Destination);
}

void Form_Sum_BBW(const TIntegerMember&, const TOps& o)
{
    if (Same_Operand_As(o.Left, o.Right)) {
        Move_Byte_To_Word(o.Left, "WREG0");
        Add_Words_Into("W0", "W0", o);
        return;
    }
    Move_Byte_To_Word(o.Left, "WREG1");
    Move_Byte_To_Word(o.Right, "WREG0");
    Add_Words_Into("W1", "W0", o);
}

void Form_Sum_BTW(const TIntegerMember&, const TOps& o)
{
    Move_Byte_To_Word(o.Left, "WREG1");
    Move_Bit_To_Word(o.Right, o.RightBit, "WREG0");
    Add_Words_Into("W1", "W0", o);
}

void Form_Sum_BWW(const TIntegerMember&, const TOps& o)
{
    if (Same_Operand_As(o.Destination, o.Right)) {
        Move_Byte_To_Word(o.Left, "WREG0");
        Emit_Add(osWord, o.Destination);
        return;
    }
    Move_Word_To_Word(o.Right, "WREG1");
    Move_Byte_To_Word(o.Left, "WREG0");
    Add_Words_Into("W0", "W1", o);
}

void Form_Sum_BCW(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Low_Word(o.Right);
    const std::string literal = "#" + Decimal(n);
    if (n == 0) {
        Move_Byte_To_Word(o.Left, o.Destination);
        return;
    }
    const bool registerDestination = Is_Even_Register(o.Destination);
    if (n == 1 || n == 2) {
        Move_Byte_To_Word(o.Left, "WREG0");
        if (registerDestination) {
            (n == 1 ? Emit_Inc_To : Emit_Inc2_To)(osWord, "W0", Register_W(o.Destination));
        } else {
            (n == 1 ? Emit_Inc : Emit_Inc2)(osWord, "WREG0");
            Move_Word_To_Word("WREG0", o.Destination);
        }
        return;
    }
    if (registerDestination && n <= 31) {
        Move_Byte_To_Word(o.Left, "WREG0");
        Emit_Add3(osWord, "W0", literal, Register_W(o.Destination));
        return;
    }
    if (n <= 1023) {
        Move_Byte_To_Word(o.Left, "WREG0");
        Emit_Add_To(osWord, literal, "W0");
        Move_Word_To_Word("WREG0", o.Destination);
        return;
    }
    Load_Word_Constant(Decimal(n), "WREG1");
    Move_Byte_To_Word(o.Left, "WREG0");
    Add_Words_Into("W0", "W1", o);
}

// CTW: the bit as 0 or 1 plus the constant. The low byte's carry must reach
// the high byte, so the low byte is stored by a byte move (which keeps the
// flags) and the high byte built from 0 with the carry.
void Form_CTW(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Low_Word(o.Left);
    if (Is_Indirect(o.Destination) || Address_Of(o.Destination) == 0) {
        // A pointer has no high byte of its own name, and W0 itself would
        // take the constant's high byte over the low byte's sum: the sum is
        // formed as a word in W0.
        Move_Bit_To_Word(o.Right, o.RightBit, "WREG0");
        Load_Word_Constant(Decimal(n), "WREG1");
        Emit_Instruction("Add.w W0,W1,W0");
        Move_Word_To_Word("WREG0", o.Destination);
        return;
    }
    const TTestedBit bit = Keep_Bit_Off_W0(o.Right, o.RightBit, 1);
    Emit_Movlw("0");
    Emit_Btfsc(bit.Text, bit.Bit);
    Emit_Movlw("1");
    Emit_Addlw(Decimal(n & 0xFFu));
    Name_High_Byte_1(o.Destination);
    const std::string high = PartNameSlots[0];
    Move_Byte_To_Byte("WREG0", o.Destination);
    Emit_Clrf(high);
    if ((n >> 8) == 0) {
        Emit_Rlcf(high, 1);
    } else {
        Emit_Movlw(Decimal(n >> 8));
        Emit_Addwfc(high, 1);
    }
}

// TWW: the bit added to the word's low byte, the carry into its high byte.
// Into W0 itself (the float and double sums) the byte steps would load the
// high byte over the low one: the sum is formed as a word there.
void Form_TWW(const TIntegerMember&, const TOps& o)
{
    if (Address_Of(o.Destination) == 0) {
        Move_Word_To_Word(o.Right, "WREG1");
        Move_Bit_To_Word(o.Left, o.LeftBit, "WREG0");
        Add_Words_Into("W0", "W1", o);
        return;
    }
    Name_High_Byte_1(o.Destination);
    const std::string destinationHigh = PartNameSlots[0];
    const TTestedBit bit = Keep_Bit_Off_W0(o.Left, o.LeftBit, 1);
    // A far destination's increment is two lines, which a skip cannot jump over.
    if (Same_Operand_As(o.Destination, o.Right) && !Is_Far_Operand(o.Destination)) {
        Emit_Movlw("0");
        Emit_Btfsc(bit.Text, bit.Bit);
        Emit_Movlw("1");
        Emit_Addwf(o.Destination, 1);
        Emit_Skip_If_No_Carry();
        Emit_Incf(destinationHigh, 1);
        return;
    }
    Name_High_Byte_2(o.Right);
    const std::string rightHigh = PartNameSlots[1];
    Emit_Movlw("0");
    Emit_Btfsc(bit.Text, bit.Bit);
    Emit_Movlw("1");
    Emit_Addwf(o.Right, 0);
    Move_Byte_To_Byte("WREG0", o.Destination);
    Load_Byte_To_W0(rightHigh);
    Emit_Skip_If_No_Carry();
    Emit_Addlw("1");
    Move_Byte_To_Byte("WREG0", destinationHigh);
}

void Form_Sum_WWW(const TIntegerMember&, const TOps& o)
{
    if (Is_Even_Register(o.Left) && Is_Even_Register(o.Right) && Is_Even_Register(o.Destination)) {
        Emit_Add3(osWord, Register_W(o.Left), Register_W(o.Right), Register_W(o.Destination));
        return;
    }
    if (Same_Operand_As(o.Destination, o.Right)) {
        Move_Word_To_Word(o.Left, "WREG0");
        Emit_Add(osWord, o.Destination);
        return;
    }
    if (Address_Of(o.Left) == 0) {
        Move_Word_To_Word(o.Right, "WREG1");
        Emit_Instruction("Add.w W1,W0,W0");
        Move_Word_To_Word("WREG0", o.Destination);
        return;
    }
    Move_Word_To_Word(o.Right, "WREG0");
    Emit_Add_To(osWord, o.Left, "WREG");
    Move_Word_To_Word("WREG0", o.Destination);
}

// CWW. Adding 65535 is a decrement: the register forms write it as one,
// never through the word above the stack, which an interrupt may take.
void Form_Sum_CWW(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Low_Word(o.Left);
    const std::string& r = o.Right;
    const std::string& d = o.Destination;
    if (n == 0) {
        Move_Word_To_Word(r, d);
        return;
    }
    const bool inPlace = Same_Operand_As(d, r);
    const auto general_indirect = [&] {
        Move_Word_To_Word(r, "WREG1");
        Load_Word_Constant(Decimal(n), "WREG0");
        Emit_Add3(osWord, "W0", "W1", "W0");
        Move_Word_To_Word("WREG0", d);
    };
    if (inPlace) {
        if (Is_Indirect(r)) {
            general_indirect();
            return;
        }
        const bool registerD = Is_Even_Register(d);
        if (Address_Of(r) == 0) {
            if (n <= 1023) {
                Emit_Add_To(osWord, "#" + Decimal(n), "W0");
            } else {
                Emit_Instruction("Mov.w #" + Decimal(n) + ",W1");
                Emit_Instruction("Add.w W0,W1,W0");
            }
            return;
        }
        if ((n == 1 || n == 2 || n == 65534) && !Is_Far_Operand(d)) {
            const char* op = n == 1 ? "Inc.w " : n == 2 ? "Inc2.w " : "Dec2.w ";
            if (registerD)
                Emit_Instruction(op + Register_W(d) + "," + Register_W(d));
            else
                (n == 1 ? Emit_Inc : n == 2 ? Emit_Inc2 : Emit_Dec2)(osWord, d);
            return;
        }
        if (n == 65535 && registerD) {
            Emit_Instruction("Dec.w " + Register_W(d) + "," + Register_W(d));
            return;
        }
        Load_Word_Constant(Decimal(n), "WREG0");
        Emit_Add(osWord, d);
        return;
    }
    if (Is_Indirect(r) || Is_Indirect(d)) {
        general_indirect();
        return;
    }
    const bool registers = Is_Even_Register(r) && Is_Even_Register(d);
    if (n == 1 || n == 2) {
        if (registers) {
            Emit_Add3(osWord, Register_W(r), "#" + Decimal(n), Register_W(d));
        } else {
            (n == 1 ? Emit_Inc_To : Emit_Inc2_To)(osWord, r, "WREG");
            Move_Word_To_Word("WREG0", d);
        }
        return;
    }
    if (n == 65534) {
        Emit_Dec2_To(osWord, r, "WREG");
        Move_Word_To_Word("WREG0", d);
        return;
    }
    if (n == 65535 && registers) {
        Emit_Instruction("Dec.w " + Register_W(r) + "," + Register_W(d));
        return;
    }
    Load_Word_Constant(Decimal(n), "WREG0");
    Emit_Add_To(osWord, r, "WREG");
    Move_Word_To_Word("WREG0", d);
}

// ---- Dword sums (in W0:W1 or W2:W3, then stored) ------------------------------------

void Add_Pairs(const char* a, const char* b, const char* a1, const char* b1, const std::string& result,
               const std::string& result1)
{
    Emit_Add3(osWord, a, b, result);
    Emit_Addc3(osWord, a1, b1, result1);
}

// BBD BTD BWD TTD TWD WWD DDD: the left widened into W2:W3, the right into
// W0:W1 (for two dwords the right first).
void Form_Dword_Sum(const TIntegerMember& row, const TOps& o)
{
    const auto load_left = [&] { Load_Dword_Operand(Left_Kind_Of(row), o.Left, o.LeftBit, "WREG2"); };
    if (Left_Kind_Of(row) != 'D') load_left();
    Load_Dword_Operand(Right_Kind_Of(row), o.Right, o.RightBit, "WREG0");
    if (Left_Kind_Of(row) == 'D') load_left();
    Add_Pairs("W0", "W2", "W1", "W3", "W0", "W1");
    Move_Dword_To_Dword("WREG0", o.Destination);
}

// BDD TDD: the narrow left into W0:W1, the dword into W2:W3.
void Form_Narrow_Plus_Dword(const TIntegerMember& row, const TOps& o)
{
    Load_Dword_Operand(Left_Kind_Of(row), o.Left, o.LeftBit, "WREG0");
    Move_Dword_To_Dword(o.Right, "WREG2");
    Add_Pairs("W2", "W0", "W3", "W1", "W2", "W3");
    Move_Dword_To_Dword("WREG2", o.Destination);
}

void Form_Sum_WDD(const TIntegerMember&, const TOps& o)
{
    Move_Word_To_Word(o.Left, "WREG0");
    Move_Dword_To_Dword(o.Right, "WREG2");
    Add_Pairs("W2", "W0", "W3", "#0", "W0", "W1");
    Move_Dword_To_Dword("WREG0", o.Destination);
}

// BCD CTD CWD: the operand widened plus the constant's 32 bits.
void Form_Constant_Dword(const TIntegerMember& row, const TOps& o)
{
    const bool constantRight = Right_Kind_Of(row) == 'C';
    const char kind = constantRight ? Left_Kind_Of(row) : Right_Kind_Of(row);
    const std::string& x = constantRight ? o.Left : o.Right;
    const uint8_t bit = constantRight ? o.LeftBit : o.RightBit;
    const uint32_t n = Integer_Constant(constantRight ? o.Right : o.Left);
    if (n == 0) {
        Load_Dword_Operand(kind, x, bit, o.Destination);
        return;
    }
    Load_Dword_Operand(kind, x, bit, "WREG0");
    if (n <= 31) {
        Add_Pairs("W0", ("#" + Decimal(n)).c_str(), "W1", "#0", "W0", "W1");
        Move_Dword_To_Dword("WREG0", o.Destination);
        return;
    }
    Load_Dword_Constant(Decimal(n), "WREG2");
    Add_Pairs("W2", "W0", "W3", "W1", "W2", "W3");
    Move_Dword_To_Dword("WREG2", o.Destination);
}

void Form_Sum_CDD(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Integer_Constant(o.Left);
    if (n <= 31) {
        Step_Dword_By_Literal({Emit_Add3, Emit_Addc3}, o.Right, n, o.Destination);
        return;
    }
    Load_Dword_Constant(Decimal(n), "WREG0");
    Move_Dword_To_Dword(o.Right, "WREG2");
    Add_Pairs("W0", "W2", "W1", "W3", "W2", "W3");
    Move_Dword_To_Dword("WREG2", o.Destination);
}

// CCA CCB CCT CCW CCD: the sum of the two constants, loaded.
void Form_Fold_Sum(const TIntegerMember& row, const TOps& o)
{
    Load_Folded_Constant(Destination_Kind_Of(row), Integer_Constant(o.Left) + Integer_Constant(o.Right), o.Destination,
                         o.DestinationBit);
}

// ---- The unit ------------------------------------------------------------------------

constexpr TIntegerMember Sum_Members[] = {
    // Operands B C T W, destinations A B T W.
    {"BBA", Form_Byte_Sum}, {"BBB", Form_Byte_Sum}, {"BBT", Form_Byte_Sum}, {"BBW", Form_Sum_BBW},
    {"BCA", Form_Sum_BCA}, {"BCB", Form_Sum_BCB}, {"BCT", Form_Sum_Constant_Into_Bit}, {"BCW", Form_Sum_BCW},
    {"BTA", Form_Byte_Plus_Bit}, {"BTB", Form_Byte_Plus_Bit}, {"BTT", Form_Byte_Plus_Bit}, {"BTW", Form_Sum_BTW},
    {"BWA", Form_Byte_Sum}, {"BWB", Form_Byte_Sum}, {"BWT", Form_Byte_Sum}, {"BWW", Form_Sum_BWW},
    {"CBA", {}, "BCA", fwSwap}, {"CBB", {}, "BCB", fwSwap}, {"CBT", {}, "BCT", fwSwap}, {"CBW", {}, "BCW", fwSwap},
    {"CCA", Form_Fold_Sum}, {"CCB", Form_Fold_Sum}, {"CCT", Form_Fold_Sum}, {"CCW", Form_Fold_Sum},
    {"CTA", Form_Constant_Plus_Bit}, {"CTB", Form_Constant_Plus_Bit}, {"CTT", Form_CTT}, {"CTW", Form_CTW},
    {"CWA", Form_CWA}, {"CWB", Form_CWB}, {"CWT", Form_Sum_Constant_Into_Bit}, {"CWW", Form_Sum_CWW},
    {"TBA", {}, "BTA", fwSwap}, {"TBB", {}, "BTB", fwSwap}, {"TBT", {}, "BTT", fwSwap}, {"TBW", {}, "BTW", fwSwap},
    {"TCA", {}, "CTA", fwSwap}, {"TCB", {}, "CTB", fwSwap}, {"TCT", {}, "CTT", fwSwap}, {"TCW", {}, "CTW", fwSwap},
    {"TTA", Form_Sum_Two_Bits}, {"TTB", Form_Sum_Two_Bits}, {"TTT", Form_Sum_TTT}, {"TTW", Form_Sum_Two_Bits},
    {"TWA", Form_Byte_Plus_Bit}, {"TWB", Form_Byte_Plus_Bit}, {"TWT", Form_Byte_Plus_Bit}, {"TWW", Form_TWW},
    {"WBA", {}, "BWA", fwSwap}, {"WBB", {}, "BWB", fwSwap}, {"WBT", {}, "BWT", fwSwap}, {"WBW", {}, "BWW", fwSwap},
    {"WCA", {}, "CWA", fwSwap}, {"WCB", {}, "CWB", fwSwap}, {"WCT", {}, "CWT", fwSwap}, {"WCW", {}, "CWW", fwSwap},
    {"WTA", {}, "TWA", fwSwap}, {"WTB", {}, "TWB", fwSwap}, {"WTT", {}, "TWT", fwSwap}, {"WTW", {}, "TWW", fwSwap},
    {"WWA", {}, "BBA"}, {"WWB", {}, "BBB"}, {"WWT", {}, "BBT"}, {"WWW", Form_Sum_WWW},
    // The signatures with a D.
    {"BDA", {}, "BBA"}, {"CDA", {}, "CBA"}, {"WDA", {}, "BBA"}, {"DBA", {}, "BDA", fwSwap},
    {"DCA", {}, "CDA", fwSwap}, {"DWA", {}, "WDA", fwSwap}, {"DDA", {}, "BBA"},
    {"BBD", Form_Dword_Sum}, {"BCD", Form_Constant_Dword}, {"BTD", Form_Dword_Sum}, {"BWD", Form_Dword_Sum},
    {"BDB", {}, "BBB"}, {"BDT", {}, "BBT"}, {"BDW", {}, "BWW"}, {"BDD", Form_Narrow_Plus_Dword},
    {"CBD", {}, "BCD", fwSwap}, {"CCD", Form_Fold_Sum}, {"CTD", Form_Constant_Dword}, {"CWD", Form_Constant_Dword},
    {"CDB", {}, "CWB"}, {"CDT", {}, "CWT"}, {"CDW", {}, "CWW"}, {"CDD", Form_Sum_CDD},
    {"TBD", {}, "BTD", fwSwap}, {"TCD", {}, "CTD", fwSwap}, {"TTD", Form_Dword_Sum}, {"TWD", Form_Dword_Sum},
    {"WBD", {}, "BWD", fwSwap}, {"WCD", {}, "CWD", fwSwap}, {"WTD", {}, "TWD", fwSwap}, {"WWD", Form_Dword_Sum},
    {"WDB", {}, "WWB"}, {"WDT", {}, "WWT"}, {"WDW", {}, "WWW"}, {"WDD", Form_Sum_WDD},
    {"DBB", {}, "BDB", fwSwap}, {"DBT", {}, "BDT", fwSwap}, {"DBW", {}, "BDW", fwSwap}, {"DBD", {}, "BDD", fwSwap},
    {"TDA", {}, "TWA"}, {"TDB", {}, "TWB"}, {"TDT", {}, "TWT"}, {"TDW", {}, "TWW"}, {"TDD", Form_Narrow_Plus_Dword},
    {"DTA", {}, "WTA"}, {"DTB", {}, "WTB"}, {"DTT", {}, "WTT"}, {"DTW", {}, "WTW"}, {"DTD", {}, "TDD", fwSwap},
    {"DCB", {}, "CDB", fwSwap}, {"DCT", {}, "CDT", fwSwap}, {"DCW", {}, "CDW", fwSwap}, {"DCD", {}, "CDD", fwSwap},
    {"DWB", {}, "WWB"}, {"DWT", {}, "WWT"}, {"DWW", {}, "WWW"}, {"DWD", {}, "WDD", fwSwap},
    {"DDB", {}, "WWB"}, {"DDT", {}, "WWT"}, {"DDW", {}, "WWW"}, {"DDD", Form_Dword_Sum},
};

} // namespace

DEFINE_INTEGER_UNIT(Integer_addition, Sum_Members, isFull125)
