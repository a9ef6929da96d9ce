#include "compiler/operations/integer_subtraction.h"

#include "compiler/emit/bit_moves.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/register_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"

namespace {

using TOps = TIntegerOperands;

// ---- Byte-wide differences (result in the low byte of W0) ------------------------

// BBA BBB BBT WBA WBB WBT BWB BWT WWA WWB WWT: the right operand into W0 (a
// word whole, a byte by its low byte), the left minus it; in place on a byte
// left operand.
void Form_Byte_Difference(const TIntegerMember& row, const TOps& o)
{
    const bool wholeWord = Right_Kind_Of(row) == 'W' && row.Signature != "BWT";
    if (wholeWord)
        Move_Word_To_Word(o.Right, "WREG0");
    else
        Load_Byte_To_W0(o.Right);
    if (Destination_Kind_Of(row) == 'B' && Left_Kind_Of(row) == 'B' && Same_Operand_As(o.Destination, o.Left)) {
        Emit_Subwf(o.Destination, 1);
        return;
    }
    Emit_Subwf(o.Left, 0);
    Store_Byte_Result(Destination_Kind_Of(row), o.Destination, o.DestinationBit);
}

// BTA BTB BTT WTA WTB WTT: the left byte in W0, less 1 when the bit is set.
void Form_Byte_Minus_Bit(const TIntegerMember& row, const TOps& o)
{
    const TTestedBit bit = Keep_Bit_Off_W0(o.Right, o.RightBit, BitScratch);
    Load_Byte_To_W0(o.Left);
    Emit_Btfsc(bit.Text, bit.Bit);
    Emit_Addlw("255");
    Store_Byte_Result(Destination_Kind_Of(row), o.Destination, o.DestinationBit);
}

// TBA TBB TWA TWB: the negation of the right byte, plus 1 when the bit is set.
void Form_Bit_Minus_Byte(const TIntegerMember& row, const TOps& o)
{
    const TTestedBit bit = Keep_Bit_Off_W0(o.Left, o.LeftBit, BitScratch);
    Emit_Comf(o.Right, 0);
    Emit_Addlw("1");
    Emit_Btfsc(bit.Text, bit.Bit);
    Emit_Addlw("1");
    Store_Byte_Result(Destination_Kind_Of(row), o.Destination, o.DestinationBit);
}

// TBT TWT: bit 0 of a difference is bit 0 of the sum.
void Form_Bit_Byte_Into_Bit(const TIntegerMember&, const TOps& o)
{
    const TTestedBit bit = Keep_Bit_Off_W0(o.Left, o.LeftBit, BitScratch);
    Load_Byte_To_W0(o.Right);
    Emit_Btfsc(bit.Text, bit.Bit);
    Emit_Addlw("1");
    Move_Byte_Bit0_To_Bit("WREG0", o.Destination, o.DestinationBit);
}

// TDT: bit 0 of R - L is bit 0 of L - R.
void Form_TDT(const TIntegerMember&, const TOps& o)
{
    Load_Bit_To_W0(o.Left, o.LeftBit);
    Emit_Subwf(o.Right, 0);
    Move_Byte_Bit0_To_Bit("WREG0", o.Destination, o.DestinationBit);
}

// TTA TTB: 0 or 1, less 1 when the right bit is set.
void Form_Difference_Two_Bits(const TIntegerMember& row, const TOps& o)
{
    const TTestedBit left = Keep_Bit_Off_W0(o.Left, o.LeftBit, 2);
    const TTestedBit right = Keep_Bit_Off_W0(o.Right, o.RightBit, BitScratch);
    Emit_Clrw();
    Emit_Btfsc(left.Text, left.Bit);
    Emit_Movlw("1");
    Emit_Btfsc(right.Text, right.Bit);
    Emit_Addlw("255");
    Store_Byte_Result(Destination_Kind_Of(row), o.Destination, o.DestinationBit);
}

// TTT: the exclusive or of the two bits. It is read from bit 0 of W0: the Z
// flag is not set by "Clr.w W0" and keeps an older value when both bits are
// clear. A far destination bit is written in two lines, which a skip cannot
// jump over: it takes bit 0 through the bit move.
void Form_Difference_TTT(const TIntegerMember&, const TOps& o)
{
    const TTestedBit left = Keep_Bit_Off_W0(o.Left, o.LeftBit, 2);
    const TTestedBit right = Keep_Bit_Off_W0(o.Right, o.RightBit, BitScratch);
    Emit_Clrw();
    Emit_Btfsc(left.Text, left.Bit);
    Emit_Addlw("1");
    Emit_Btfsc(right.Text, right.Bit);
    Emit_Xorlw("1");
    if (Is_Far_Operand(o.Destination)) {
        Move_Byte_Bit0_To_Bit("WREG0", o.Destination, o.DestinationBit);
        return;
    }
    Emit_Btfss("W0", 0);
    Emit_Bcf(o.Destination, o.DestinationBit);
    Emit_Btfsc("W0", 0);
    Emit_Bsf(o.Destination, o.DestinationBit);
}

// CBA CBB CBT: the constant minus the byte, in W0.
void Form_Constant_Minus_Byte(const TIntegerMember& row, const TOps& o)
{
    Move_Byte_To_Byte(o.Right, "WREG1");
    Load_Word_Constant(Decimal(Low_Byte(o.Left)), "WREG0");
    Emit_Sub3(osByte, "W0", "W1", "W0");
    Store_Byte_Result(Destination_Kind_Of(row), o.Destination, o.DestinationBit);
}

// CTA CTB (the constant less the bit) and TCA TCB (the bit plus the
// constant's 8-bit complement).
void Form_Difference_Constant_And_Bit(const TIntegerMember& row, const TOps& o)
{
    const bool bitLeft = Left_Kind_Of(row) == 'T';
    const TTestedBit bit = bitLeft ? Keep_Bit_Off_W0(o.Left, o.LeftBit, BitScratch)
                                   : Keep_Bit_Off_W0(o.Right, o.RightBit, BitScratch);
    const uint32_t n = bitLeft ? (256u - Low_Byte(o.Right)) & 0xFFu : Low_Byte(o.Left);
    Emit_Movlw(Decimal(n));
    Emit_Btfsc(bit.Text, bit.Bit);
    Emit_Addlw(bitLeft ? "1" : "255");
    Store_Byte_Result(Destination_Kind_Of(row), o.Destination, o.DestinationBit);
}

// BCT WCT: the constant into W0, the left minus it, bit 0 stored.
void Form_Minus_Constant_Into_Bit(const TIntegerMember& row, const TOps& o)
{
    const std::string n = Decimal(Low_Byte(o.Right));
    if (Left_Kind_Of(row) == 'B')
        Load_Byte_Constant(n, "WREG0");
    else
        Emit_Movlw(n);
    Emit_Subwf(o.Left, 0);
    Move_Byte_Bit0_To_Bit("WREG0", o.Destination, o.DestinationBit);
}

// CTT TCT: only bit 0 of the constant counts; an odd one complements the
// bit, through the DC flag as a one-bit scratch.
void Form_Difference_Bit_Constant_Into_Bit(const TIntegerMember& row, const TOps& o)
{
    const bool bitLeft = Left_Kind_Of(row) == 'T';
    const std::string& x = bitLeft ? o.Left : o.Right;
    const uint8_t xBit = bitLeft ? o.LeftBit : o.RightBit;
    if ((Integer_Constant(bitLeft ? o.Right : o.Left) & 1u) == 0) {
        Move_Bit_To_Bit(x, xBit, o.Destination, o.DestinationBit);
        return;
    }
    if (Is_Far_Operand(o.Destination)) {
        Load_Bit_To_W0(x, xBit);
        Emit_Xorlw("1");
        Move_Byte_Bit0_To_Bit("WREG0", o.Destination, o.DestinationBit);
        return;
    }
    Emit_Instruction("Bclr STATUS,#8");
    Emit_Btfss(x, xBit);
    Emit_Instruction("Bset STATUS,#8");
    Emit_Instruction("Btsc STATUS,#8");
    Emit_Bsf(o.Destination, o.DestinationBit);
    Emit_Instruction("Btss.w STATUS,#8");
    Emit_Bcf(o.Destination, o.DestinationBit);
}

// The one-operand step that subtracts 1, 2, 254 or 255 (the addition of
// the 8-bit complement): on the operand in place, or into WREG. False for
// other values.
bool Step_Byte_Down(uint32_t n, const std::string& operand, bool inPlace)
{
    return Step_Byte((256u - n) & 0xFFu, operand, inPlace);
}

// W0's low byte less n, as the addition of its 8-bit complement.
void Subtract_From_W0(uint32_t n)
{
    const uint32_t m = (256u - n) & 0xFFu;
    if (m <= 31) {
        Emit_Add3(osByte, "W0", "#" + Decimal(m), "W0");
        return;
    }
    Load_Byte_Constant(Decimal(m), "WREG1");
    Emit_Add3(osByte, "W0", "W1", "W0");
}

void Form_Difference_BCA(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Low_Byte(o.Right);
    if (n == 0) {
        Load_Byte_To_W0(o.Left);
    } else if (Step_Byte_Down(n, o.Left, false)) {
    } else if (Address_Of(o.Left) != 0) {
        Load_Byte_Constant(Decimal(n), "WREG0");
        Emit_Subwf(o.Left, 0);
    } else {
        Subtract_From_W0(n);
    }
}

void Form_Difference_BCB(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Low_Byte(o.Right);
    const bool leftIsW0 = Address_Of(o.Left) == 0;
    if (Same_Operand_As(o.Destination, o.Left)) {
        if (n == 0 || Step_Byte_Down(n, o.Destination, true)) return;
        if (leftIsW0) {
            Subtract_From_W0(n);
            Move_Byte_To_Byte("WREG0", o.Destination);
            return;
        }
        Load_Byte_Constant(Decimal(n), "WREG0");
        Emit_Subwf(o.Destination, 1);
        return;
    }
    if (n == 0) {
        Move_Byte_To_Byte(o.Left, o.Destination);
        return;
    }
    if (!Step_Byte_Down(n, o.Left, false)) {
        if (leftIsW0) {
            Subtract_From_W0(n);
        } else {
            Load_Byte_Constant(Decimal(n), "WREG0");
            Emit_Subwf(o.Left, 0);
        }
    }
    Move_Byte_To_Byte("WREG0", o.Destination);
}

// WCA WCB: the word's low byte less the constant's low byte; the whole
// value chooses the short forms.
void Form_Word_Minus_Constant_Byte(const TIntegerMember& row, const TOps& o)
{
    const uint32_t n = Integer_Constant(o.Right);
    const bool toByte = Destination_Kind_Of(row) == 'B';
    const std::string& target = toByte ? o.Destination : std::string("WREG0");
    if (n == 0 || ((n & 0xFF00u) != 0 && (n & 0xFFu) == 0)) {
        if (toByte)
            Move_Byte_To_Byte(o.Left, o.Destination);
        else
            Load_Byte_To_W0(o.Left);
        return;
    }
    if (n == 1) {
        Emit_Decf(o.Left, 0);
    } else if (n == 255) {
        Emit_Incf(o.Left, 0);
        if (toByte) Emit_Movwf(o.Destination);
        return;
    } else {
        Emit_Movlw(Decimal(n & 0xFFu));
        Emit_Subwf(o.Left, 0);
    }
    if (toByte) Move_Byte_To_Byte("WREG0", target);
}

// CWA CWB CWT: the constant minus the word, the whole word difference in W0.
void Form_Constant_Minus_Word_Byte(const TIntegerMember& row, const TOps& o)
{
    const uint32_t n = Low_Word(o.Left);
    Move_Word_To_Word(o.Right, "WREG0");
    if (n <= 31) {
        Emit_Subr3(osWord, "W0", "#" + Decimal(n), "W0");
    } else {
        Load_Word_Constant(Decimal(n), "WREG1");
        Emit_Sub3(osWord, "W1", "W0", "W0");
    }
    Store_Byte_Result(Destination_Kind_Of(row), o.Destination, o.DestinationBit);
}

// ---- Word-wide differences --------------------------------------------------------

// The word difference of W<a> and W<b>: into the destination register when
// it is one (and the member has that form), otherwise into W<a> and stored.
void Subtract_Words_Into(const std::string& a, const std::string& b, const TOps& o, bool registerForm = true)
{
    if (registerForm && Is_Even_Register(o.Destination)) {
        Emit_Sub3(osWord, a, b, Register_W(o.Destination));
        return;
    }
    Emit_Sub3(osWord, a, b, a);
    Move_Word_To_Word("WREG" + a.substr(1), o.Destination);
}

// BBW BTW TBW TTW TCW (the left into W1, the right into W0) and BWW TWW
// (the word into W1, the other operand into W0; for BWW the byte first).
void Form_Word_Difference(const TIntegerMember& row, const TOps& o)
{
    const char l = Left_Kind_Of(row), r = Right_Kind_Of(row);
    if (r == 'W') {
        // A far word is read through W0, so it goes first.
        if (l == 'B' && !Is_Far_Operand(o.Right)) {
            Load_Word_Operand(l, o.Left, o.LeftBit, "WREG0");
            Move_Word_To_Word(o.Right, "WREG1");
        } else {
            Move_Word_To_Word(o.Right, "WREG1");
            Load_Word_Operand(l, o.Left, o.LeftBit, "WREG0");
        }
        Subtract_Words_Into("W0", "W1", o);
        return;
    }
    Load_Word_Operand(l, o.Left, o.LeftBit, "WREG1");
    Load_Word_Operand(r, o.Right, o.RightBit, "WREG0");
    Subtract_Words_Into("W1", "W0", o, row.Signature != "BTW");
}

// WBW WTW: the narrow right operand into W0, the word minus it.
void Form_Word_Minus_Narrow(const TIntegerMember& row, const TOps& o)
{
    Load_Word_Operand(Right_Kind_Of(row), o.Right, o.RightBit, "WREG0");
    if (Same_Operand_As(o.Destination, o.Left)) {
        Emit_Sub(osWord, o.Destination);
        return;
    }
    Emit_Sub_To(osWord, o.Left, "WREG");
    Move_Word_To_Word("WREG0", o.Destination);
}

void Form_Difference_WWW(const TIntegerMember&, const TOps& o)
{
    if (Is_Even_Register(o.Left) && Is_Even_Register(o.Right) && Is_Even_Register(o.Destination)) {
        Emit_Sub3(osWord, Register_W(o.Left), Register_W(o.Right), Register_W(o.Destination));
        return;
    }
    Move_Word_To_Word(o.Right, "WREG0");
    if (Same_Operand_As(o.Destination, o.Left)) {
        Emit_Sub(osWord, o.Destination);
        return;
    }
    Emit_Sub_To(osWord, o.Left, "WREG");
    Move_Word_To_Word("WREG0", o.Destination);
}

// The literal of a negative word, "#-n". The assembler takes word literals
// from -32768 only: a larger n is written as its 16-bit complement.
std::string Negative_Word_Literal(uint32_t n)
{
    if (n <= 32768u) return "#-" + Decimal(n);
    return "#" + Decimal((65536u - n) & 0xFFFFu);
}

void Form_Difference_BCW(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Low_Word(o.Right);
    if (n == 0) {
        Move_Byte_To_Word(o.Left, o.Destination);
        return;
    }
    const bool registerD = Is_Even_Register(o.Destination);
    Move_Byte_To_Word(o.Left, "WREG0");
    if (n == 1 || n == 2) {
        const std::string op = n == 1 ? "Dec.w W0," : "Dec2.w W0,";
        Emit_Instruction(op + (registerD ? Register_W(o.Destination) : std::string("W0")));
        if (!registerD) Move_Word_To_Word("WREG0", o.Destination);
        return;
    }
    Emit_Instruction("Mov.w " + Negative_Word_Literal(n) + ",W1");
    if (registerD) {
        Emit_Add3(osWord, "W0", "W1", Register_W(o.Destination));
        return;
    }
    Emit_Add3(osWord, "W0", "W1", "W0");
    Move_Word_To_Word("WREG0", o.Destination);
}

// CBW CTW CWW: the constant minus the right operand.
void Form_Constant_Minus_Word(const TIntegerMember& row, const TOps& o)
{
    const uint32_t n = Low_Word(o.Left);
    const char r = Right_Kind_Of(row);
    const bool registerD = Is_Even_Register(o.Destination);
    if (n <= 31) {
        Load_Word_Operand(r, o.Right, o.RightBit, "WREG0");
        if (registerD) {
            Emit_Instruction("Subr W0,#" + Decimal(n) + "," + Register_W(o.Destination));
            return;
        }
        Emit_Subr3(osWord, "W0", "#" + Decimal(n), "W0");
        Move_Word_To_Word("WREG0", o.Destination);
        return;
    }
    if (r == 'B') {
        Load_Word_Operand(r, o.Right, o.RightBit, "WREG1");
        Load_Word_Constant(Decimal(n), "WREG0");
        Subtract_Words_Into("W0", "W1", o);
        return;
    }
    Load_Word_Operand(r, o.Right, o.RightBit, "WREG0");
    Load_Word_Constant(Decimal(n), "WREG1");
    if (registerD) {
        Emit_Sub3(osWord, "W1", "W0", Register_W(o.Destination));
        return;
    }
    Emit_Sub3(osWord, "W1", "W0", "W0");
    Move_Word_To_Word("WREG0", o.Destination);
}

void Form_Difference_WCW(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Low_Word(o.Right);
    const std::string& l = o.Left;
    const std::string& d = o.Destination;
    const auto indirect = [&] {
        Move_Word_To_Word(l, "WREG1");
        Load_Word_Constant(Decimal(n), "WREG0");
        Emit_Sub3(osWord, "W1", "W0", "W0");
        Move_Word_To_Word("WREG0", d);
    };
    const bool leftIsW0 = Address_Of(l) == 0;
    if (Same_Operand_As(d, l)) {
        if (l.starts_with("[")) {
            indirect();
        } else if (leftIsW0) {
            if (n > 1023) {
                Load_Word_Constant(Decimal(n), "WREG1");
                Emit_Sub3(osWord, "W0", "W1", "W0");
            } else {
                Emit_Instruction("Sub.w #" + Decimal(n) + ",W0");
            }
        } else if (n == 1) {
            Emit_Dec(osWord, d);
        } else if (n == 2) {
            Emit_Dec2(osWord, d);
        } else if (n != 0) {
            Load_Word_Constant(Decimal(n), "WREG0");
            Emit_Sub(osWord, d);
        }
        return;
    }
    if (l.starts_with("[") || d.starts_with("[")) {
        indirect();
        return;
    }
    if (n == 0) {
        Move_Word_To_Word(l, d);
        return;
    }
    if (n == 1 || n == 2) {
        const auto step_to = n == 1 ? Emit_Dec_To : Emit_Dec2_To;
        if (Address_Of(d) == 0) {
            step_to(osWord, l, "WREG");
        } else if (Is_Even_Register(l) && Is_Even_Register(d)) {
            Emit_Instruction((n == 1 ? "Dec.w " : "Dec2.w ") + Register_W(l) + "," + Register_W(d));
        } else {
            step_to(osWord, l, "WREG");
            Move_Word_To_Word("WREG0", d);
        }
        return;
    }
    if (leftIsW0) {
        Load_Word_Constant(Decimal(n), "WREG1");
        Emit_Instruction("Sub.w W0,W1,W0");
    } else {
        Load_Word_Constant(Decimal(n), "WREG0");
        Emit_Sub_To(osWord, l, "WREG");
    }
    Move_Word_To_Word("WREG0", d);
}

// ---- Dword differences --------------------------------------------------------------

// The low and high word of the 32-bit complement of n (2^32 - n).
uint32_t Complement_Low(uint32_t n) { return (0u - n) & 0xFFFFu; }
uint32_t Complement_High(uint32_t n) { return (0u - n) >> 16; }

// W<a>:W<a+1> minus W<b>:W<b+1> into W<a>:W<a+1>, stored.
void Subtract_Pairs(const char* a, const char* a1, const char* b, const char* b1, const std::string& result,
                    const TOps& o)
{
    Emit_Sub3(osWord, a, b, a);
    Emit_Subb3(osWord, a1, b1, a1);
    Move_Dword_To_Dword(result, o.Destination);
}

// Neither operand a dword, the left no constant: the left into W2:W3, the
// right into W0:W1 (BBD BTD BWD TBD TCD TTD TWD WBD WTD WWD). Otherwise the
// left into W0:W1 and the right into W2:W3, the right first unless it is
// the dword (BDD WDD DDD CDD TDD; DBD DWD DTD CBD CTD CWD).
void Form_Dword_Difference(const TIntegerMember& row, const TOps& o)
{
    const char l = Left_Kind_Of(row), r = Right_Kind_Of(row);
    if (l != 'D' && r != 'D' && l != 'C') {
        Load_Dword_Operand(l, o.Left, o.LeftBit, "WREG2");
        Load_Dword_Operand(r, o.Right, o.RightBit, "WREG0");
        Subtract_Pairs("W2", "W3", "W0", "W1", "WREG2", o);
        return;
    }
    if (r == 'D') {
        Load_Dword_Operand(l, o.Left, o.LeftBit, "WREG0");
        Load_Dword_Operand(r, o.Right, o.RightBit, "WREG2");
    } else {
        Load_Dword_Operand(r, o.Right, o.RightBit, "WREG2");
        Load_Dword_Operand(l, o.Left, o.LeftBit, "WREG0");
    }
    Subtract_Pairs("W0", "W1", "W2", "W3", "WREG0", o);
}

void Form_Difference_BCD(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Integer_Constant(o.Right);
    Move_Byte_To_Dword(o.Left, "WREG0");
    if (n <= 1023) {
        Emit_Instruction("Sub.w W0,#" + Decimal(n));
        Emit_Instruction("Subb.w W1,#0");
        Move_Dword_To_Dword("WREG0", o.Destination);
        return;
    }
    Load_Word_Constant(Decimal(Complement_Low(n)), "WREG2");
    const uint32_t k = (n >> 16) + ((n & 0xFFFFu) != 0 ? 1u : 0u);
    Emit_Instruction("Mov.w " + Negative_Word_Literal(k) + ",W3");
    Emit_Instruction("Add.w W2,W0,W2");
    Emit_Addc3(osWord, "W3", "W1", "W3");
    Move_Dword_To_Dword("WREG2", o.Destination);
}

void Form_WCD(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Integer_Constant(o.Right);
    if (n == 0) {
        Move_Word_To_Dword(o.Left, o.Destination);
        return;
    }
    if (n <= 31) {
        Move_Word_To_Dword(o.Left, "WREG0");
        Emit_Sub3(osWord, "W0", "#" + Decimal(n), "W0");
        Emit_Instruction("Subb.w W1,#0,W1");
        Move_Dword_To_Dword("WREG0", o.Destination);
        return;
    }
    Move_Word_To_Word(o.Left, "WREG0");
    Load_Word_Constant(Decimal(Complement_Low(n)), "WREG2");
    Load_Word_Constant(Decimal(Complement_High(n)), "WREG3");
    Emit_Add3(osWord, "W2", "W0", "W0");
    Emit_Addc3(osWord, "W3", "#0", "W1");
    Move_Dword_To_Dword("WREG0", o.Destination);
}

void Form_DCD(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Integer_Constant(o.Right);
    if (n <= 31) {
        Step_Dword_By_Literal({Emit_Sub3, Emit_Subb3}, o.Left, n, o.Destination);
        return;
    }
    Load_Word_Constant(Decimal(Complement_Low(n)), "WREG0");
    Load_Word_Constant(Decimal(Complement_High(n)), "WREG1");
    Move_Dword_To_Dword(o.Left, "WREG2");
    Emit_Add3(osWord, "W0", "W2", "W0");
    Emit_Addc3(osWord, "W1", "W3", "W1");
    Move_Dword_To_Dword("WREG0", o.Destination);
}

// CCA CCB CCT CCW CCD: the difference of the two constants, loaded.
void Form_Fold_Difference(const TIntegerMember& row, const TOps& o)
{
    Load_Folded_Constant(Destination_Kind_Of(row), Integer_Constant(o.Left) - Integer_Constant(o.Right), o.Destination,
                         o.DestinationBit);
}

// ---- The unit ------------------------------------------------------------------------

constexpr TIntegerMember Difference_Members[] = {
    // Operands B C T W, destinations A B T W.
    {"BBA", Form_Byte_Difference}, {"BBB", Form_Byte_Difference}, {"BBT", Form_Byte_Difference},
    {"BBW", Form_Word_Difference},
    {"BCA", Form_Difference_BCA}, {"BCB", Form_Difference_BCB}, {"BCT", Form_Minus_Constant_Into_Bit}, {"BCW", Form_Difference_BCW},
    {"BTA", Form_Byte_Minus_Bit}, {"BTB", Form_Byte_Minus_Bit}, {"BTT", Form_Byte_Minus_Bit},
    {"BTW", Form_Word_Difference},
    {"BWA", {}, "BBA"}, {"BWB", Form_Byte_Difference}, {"BWT", Form_Byte_Difference}, {"BWW", Form_Word_Difference},
    {"CBA", Form_Constant_Minus_Byte}, {"CBB", Form_Constant_Minus_Byte}, {"CBT", Form_Constant_Minus_Byte},
    {"CBW", Form_Constant_Minus_Word},
    {"CCA", Form_Fold_Difference}, {"CCB", Form_Fold_Difference}, {"CCT", Form_Fold_Difference}, {"CCW", Form_Fold_Difference},
    {"CTA", Form_Difference_Constant_And_Bit}, {"CTB", Form_Difference_Constant_And_Bit}, {"CTT", Form_Difference_Bit_Constant_Into_Bit},
    {"CTW", Form_Constant_Minus_Word},
    {"CWA", Form_Constant_Minus_Word_Byte}, {"CWB", Form_Constant_Minus_Word_Byte},
    {"CWT", Form_Constant_Minus_Word_Byte}, {"CWW", Form_Constant_Minus_Word},
    {"TBA", Form_Bit_Minus_Byte}, {"TBB", Form_Bit_Minus_Byte}, {"TBT", Form_Bit_Byte_Into_Bit},
    {"TBW", Form_Word_Difference},
    {"TCA", Form_Difference_Constant_And_Bit}, {"TCB", Form_Difference_Constant_And_Bit}, {"TCT", Form_Difference_Bit_Constant_Into_Bit},
    {"TCW", Form_Word_Difference},
    {"TTA", Form_Difference_Two_Bits}, {"TTB", Form_Difference_Two_Bits}, {"TTT", Form_Difference_TTT}, {"TTW", Form_Word_Difference},
    {"TWA", Form_Bit_Minus_Byte}, {"TWB", Form_Bit_Minus_Byte}, {"TWT", Form_Bit_Byte_Into_Bit},
    {"TWW", Form_Word_Difference},
    {"WBA", Form_Byte_Difference}, {"WBB", Form_Byte_Difference}, {"WBT", Form_Byte_Difference},
    {"WBW", Form_Word_Minus_Narrow},
    {"WCA", Form_Word_Minus_Constant_Byte}, {"WCB", Form_Word_Minus_Constant_Byte},
    {"WCT", Form_Minus_Constant_Into_Bit}, {"WCW", Form_Difference_WCW},
    {"WTA", Form_Byte_Minus_Bit}, {"WTB", Form_Byte_Minus_Bit}, {"WTT", Form_Byte_Minus_Bit},
    {"WTW", Form_Word_Minus_Narrow},
    {"WWA", Form_Byte_Difference}, {"WWB", Form_Byte_Difference}, {"WWT", Form_Byte_Difference}, {"WWW", Form_Difference_WWW},
    // The signatures with a D.
    {"BDA", {}, "BWA"}, {"CDA", {}, "CWA"}, {"WDA", {}, "WWA"}, {"DBA", {}, "WBA"},
    {"DCA", {}, "WCA"}, {"DWA", {}, "WWA"}, {"DDA", {}, "WWA"},
    {"BBD", Form_Dword_Difference}, {"BCD", Form_Difference_BCD}, {"BTD", Form_Dword_Difference},
    {"BWD", Form_Dword_Difference},
    {"BDB", {}, "BWB"}, {"BDT", {}, "BWT"}, {"BDW", {}, "BWW"}, {"BDD", Form_Dword_Difference},
    {"CBD", Form_Dword_Difference}, {"CCD", Form_Fold_Difference}, {"CTD", Form_Dword_Difference},
    {"CWD", Form_Dword_Difference},
    {"CDB", {}, "CWB"}, {"CDT", {}, "CWT"}, {"CDW", {}, "CWW"}, {"CDD", Form_Dword_Difference},
    {"TBD", Form_Dword_Difference}, {"TCD", Form_Dword_Difference}, {"TTD", Form_Dword_Difference},
    {"TWD", Form_Dword_Difference},
    {"WBD", Form_Dword_Difference}, {"WCD", Form_WCD}, {"WTD", Form_Dword_Difference},
    {"WWD", Form_Dword_Difference},
    {"WDB", {}, "WWB"}, {"WDT", {}, "WWT"}, {"WDW", {}, "WWW"}, {"WDD", Form_Dword_Difference},
    {"DBB", {}, "WBB"}, {"DBT", {}, "WBT"}, {"DBW", {}, "WBW"}, {"DBD", Form_Dword_Difference},
    // TDD and DTD subtract the whole dword (the word members would drop its
    // high word).
    {"TDA", Form_Bit_Minus_Byte}, {"TDB", Form_Bit_Minus_Byte}, {"TDT", Form_TDT}, {"TDW", {}, "TWW"},
    {"TDD", Form_Dword_Difference},
    {"DTA", {}, "WTA"}, {"DTB", {}, "WTB"}, {"DTT", {}, "WTT"}, {"DTW", {}, "WTW"}, {"DTD", Form_Dword_Difference},
    {"DCB", {}, "WCB"}, {"DCT", {}, "WCT"}, {"DCW", {}, "WCW"}, {"DCD", Form_DCD},
    {"DWB", {}, "WWB"}, {"DWT", {}, "WWT"}, {"DWW", {}, "WWW"}, {"DWD", Form_Dword_Difference},
    {"DDB", {}, "WWB"}, {"DDT", {}, "WWT"}, {"DDW", {}, "WWW"}, {"DDD", Form_Dword_Difference},
};

} // namespace

DEFINE_INTEGER_UNIT(Integer_subtraction, Difference_Members, isFull125)
