#include "compiler/operations/integer_modulus.h"

#include "compiler/text/reports.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/register_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"
#include "compiler/library/library_requests.h"
#include "compiler/operations/integer_divide.h"

namespace {

using TOps = TIntegerOperands;


// The remainder of the 16-bit divide, in W1, by the destination's kind.
void Store_Remainder(const TIntegerMember& row, const TOps& o)
{
    Store_Word_Result(Destination_Kind_Of(row), "WREG1", o.Destination, o.DestinationBit);
}

// A divisor constant above 65535 with a 16-bit dividend: the remainder is
// the dividend itself (the constant's low 16 bits would divide instead, and
// 65536 would reach the divide as 0).
void Store_Dividend(const TIntegerMember& row, const TOps& o)
{
    const TDivideOperand dividend = Left_Operand(row, o);
    if (Destination_Kind_Of(row) == 'D') {
        Load_Dword_Operand(dividend.Kind, dividend.Text, dividend.Bit, o.Destination);
        return;
    }
    Load_Word_Operand(dividend.Kind, dividend.Text, dividend.Bit, "WREG1");
    Store_Remainder(row, o);
}

// The 16-bit division (BB? BW? CB? CW? TB? TC? TTD TW? WB? WCT WTD WW? BCD
// BTD): the divisor into W2, the dividend into W0, guarded; the remainder
// in W1. A divisor that may be 0 has the dividend copied into W1 first, so
// that the skipped divide leaves it as the remainder. A constant dividend
// above 65535 goes to the routine, a constant divisor above 65535 leaves
// the dividend.
void Form_Division(const TIntegerMember& row, const TOps& o)
{
    const TDivideOperand left = Left_Operand(row, o), right = Right_Operand(row, o);
    if (left.Kind == 'C' && Integer_Constant(left.Text) > 0xFFFFu) {
        Divide_By_Routine(left, right);
        Store_Dword_Result(Destination_Kind_Of(row), "WREG4", o.Destination, o.DestinationBit);
        return;
    }
    const bool constantDivisor = right.Kind == 'C';
    if (constantDivisor && Integer_Constant(right.Text) > 0xFFFFu) {
        Store_Dividend(row, o);
        return;
    }
    Divide_Guarded(left, right, false, !constantDivisor || (Integer_Constant(right.Text) & 0xFFFFu) == 0);
    Store_Remainder(row, o);
}

// BBD reads its divisor byte through its address.
void Form_BBD(const TIntegerMember& row, const TOps& o)
{
    Move_Byte_To_Byte(o.Left, "WREG0");
    Load_Word_Constant(Decimal(Address_Of(o.Right)), "WREG1");
    Emit_Instruction("Mov.b [W1],W1");
    Emit_Ze("WREG0", "WREG0");
    Emit_Ze("WREG1", "WREG2");
    Emit_Instruction("Mov.w W0,W1");
    Emit_Instruction("Cp0.w W2");
    Emit_Instruction("Bra Z,$ + 6");
    Emit_Instruction("Repeat #17");
    Emit_Instruction("Div.U W0,W2");
    Store_Remainder(row, o);
}

// The remainder of the routine, in W5:W4, by the destination's kind. A
// dword divisor next to a narrower dividend divides whole here too: its low
// word alone would give another remainder whenever its high word is not 0.
void Form_Remainder_Routine(const TIntegerMember& row, const TOps& o)
{
    Divide_By_Routine(Left_Operand(row, o), Right_Operand(row, o));
    Store_Dword_Result(Destination_Kind_Of(row), "WREG4", o.Destination, o.DestinationBit);
}

// DWA stages the dword in W4:W5 while the word divisor is widened into
// W3:W2 by a multiply by 1.
void Form_DWA(const TIntegerMember&, const TOps& o)
{
    Request_Library_Byte(&TLibraryRequests::unsigned__divide32);
    Move_Dword_To_Dword(o.Left, "WREG4");
    Move_Word_To_Word(o.Right, "WREG0");
    Emit_Instruction("Mul.UU W0,#1,W2");
    Move_Dword_To_Dword("WREG4", "WREG0");
    Emit_Call("__unsigned__divide32_");
    Load_Byte_To_W0("WREG4");
}

// ---- Constant divisors ----------------------------------------------------------------

// The mask of a power of two from 2 to 128 (v - 1), 0 for any other value.
uint32_t Low_Mask(uint32_t v)
{
    const int k = Power_Of_Two(v);
    return k >= 1 && k <= 7 ? v - 1 : 0;
}

// BCW WCB WCW by a power of two from 2 to 128: the left operand And-ed with
// the mask. A mask above 31 does not fit the literal: it is loaded into W1.
void Mask_Forms(const TIntegerMember& row, const TOps& o, uint32_t v)
{
    const uint32_t m = v - 1;
    const std::string& l = o.Left;
    const std::string& d = o.Destination;
    const bool byteLeft = row.Signature[0] == 'B', byteDestination = Destination_Kind_Of(row) == 'B';
    const bool registerL = Is_Even_Register(l), registerD = Is_Even_Register(d);
    const auto mask = [&] {
        if (m <= 31) return "#" + Decimal(m);
        Load_Word_Constant(Decimal(m), "WREG1");
        return std::string("W1");
    };
    if (registerD) {
        const std::string wd = Register_W(d);
        if (registerL) {
            const std::string literal = mask();
            Emit_Instruction((byteLeft || byteDestination ? "And.b " : "And.w ") + Register_W(l) + "," + literal + "," +
                             wd);
            if (byteLeft) Emit_Ze(d, d);
            return;
        }
        const std::string literal = mask();
        if (byteDestination)
            Move_Byte_To_Byte(l, "WREG0");
        else if (byteLeft)
            Move_Byte_To_Word(l, "WREG0");
        else
            Move_Word_To_Word(l, "WREG0");
        Emit_Instruction((byteDestination ? "And.b W0," : "And.w W0,") + literal + "," + wd);
        return;
    }
    if (registerL) {
        const std::string literal = mask();
        Emit_Instruction((byteLeft || byteDestination ? "And.b " : "And.w ") + Register_W(l) + "," + literal + ",W0");
        if (byteDestination)
            Move_Byte_To_Byte("WREG0", d);
        else if (byteLeft)
            Move_Byte_To_Word("WREG0", d);
        else
            Move_Word_To_Word("WREG0", d);
        return;
    }
    if (!byteDestination && Same_Operand_As(d, l)) {
        Name_High_Byte_1(d);
        const std::string high = PartNameSlots[0];
        Load_Byte_Constant(Decimal(m), "WREG0");
        Emit_And(osByte, d);
        Load_Byte_Constant("0", high);
        return;
    }
    if (byteDestination) {
        Load_Byte_Constant(Decimal(m), "WREG0");
        Emit_And_To(osByte, l, "WREG");
        Move_Byte_To_Byte("WREG0", d);
    } else if (byteLeft || v == 2) {
        Load_Byte_Constant(Decimal(m), "WREG0");
        Emit_And_To(osByte, l, "WREG");
        Move_Byte_To_Word("WREG0", d);
    } else {
        Load_Word_Constant(Decimal(m), "WREG0");
        Emit_And_To(osWord, l, "WREG");
        Move_Word_To_Word("WREG0", d);
    }
}

// The division by a constant known not to be 0, without the guard.
void Divide_By_Constant(const TIntegerMember& row, const TOps& o)
{
    Divide_Unguarded(Left_Operand(row, o), Right_Operand(row, o));
    Store_Remainder(row, o);
}

void Form_Remainder_BCA(const TIntegerMember& row, const TOps& o)
{
    const uint32_t whole = Integer_Constant(o.Right);
    const uint32_t v = whole & 0xFFFFu;
    if (whole > 0xFFFFu) {
        Load_Byte_To_W0(o.Left);
        return;
    }
    if (v == 0) {
        Load_Byte_Constant("0", "WREG0");
        return;
    }
    Load_Byte_To_W0(o.Left);
    if (const uint32_t m = Low_Mask(v)) {
        Emit_Andlw(Decimal(m));
        return;
    }
    Divide_Guarded(Left_Operand(row, o), Right_Operand(row, o));
    Store_Remainder(row, o);
}

void Form_Remainder_BCB(const TIntegerMember& row, const TOps& o)
{
    const uint32_t v = Integer_Constant(o.Right);
    const bool same = Same_Operand_As(o.Destination, o.Left);
    if (v == 0 || v == 1) {
        Load_Byte_Constant("0", o.Destination);
    } else if (const uint32_t m = Low_Mask(v)) {
        Load_Byte_Constant(Decimal(m), "WREG0");
        if (same) {
            Emit_And(osByte, o.Destination);
            return;
        }
        Emit_And_To(osByte, o.Left, "WREG");
        Move_Byte_To_Byte("WREG0", o.Destination);
    } else if (v == 256 || v > 0xFFFFu) {
        if (!same) Move_Byte_To_Byte(o.Left, o.Destination);
    } else {
        Divide_By_Constant(row, o);
    }
}

void Form_Remainder_BCT(const TIntegerMember& row, const TOps& o)
{
    const uint32_t v = Integer_Constant(o.Right);
    if (v == 0) {
        Load_Bit_Constant("0", o.Destination, o.DestinationBit);
    } else if (v > 0xFFFFu) {
        Move_Byte_Bit0_To_Bit(o.Left, o.Destination, o.DestinationBit);
    } else {
        Divide_By_Constant(row, o);
    }
}

void Form_Remainder_BCW(const TIntegerMember& row, const TOps& o)
{
    Name_High_Byte_1(o.Destination);
    const std::string destinationHigh = PartNameSlots[0];
    const uint32_t whole = Integer_Constant(o.Right);
    const uint32_t v = whole & 0xFFFFu;
    if (whole > 0xFFFFu) {
        Move_Byte_To_Word(o.Left, o.Destination);
    } else if (v == 0 || v == 1) {
        Load_Word_Constant("0", o.Destination);
    } else if (Low_Mask(v) != 0) {
        Mask_Forms(row, o, v);
    } else if (v == 256) {
        if (Same_Operand_As(o.Destination, o.Left))
            Load_Byte_Constant("0", destinationHigh);
        else
            Move_Byte_To_Word(o.Left, o.Destination);
    } else {
        Divide_By_Constant(row, o);
    }
}

void Form_Remainder_WCA(const TIntegerMember& row, const TOps& o)
{
    const uint32_t v = Integer_Constant(o.Right);
    if (v == 0 || v == 1) {
        Load_Byte_Constant("0", "WREG0");
    } else if (v > 0xFFFFu) {
        Load_Byte_To_W0(o.Left);
    } else {
        Divide_By_Constant(row, o);
    }
}

void Form_Remainder_WCB(const TIntegerMember& row, const TOps& o)
{
    const uint32_t whole = Integer_Constant(o.Right);
    const uint32_t v = whole & 0xFFFFu;
    if (whole > 0xFFFFu) {
        Move_Byte_To_Byte(o.Left, o.Destination);
    } else if (v == 0 || v == 1) {
        Load_Byte_Constant("0", o.Destination);
    } else if (Low_Mask(v) != 0) {
        Mask_Forms(row, o, v);
    } else {
        Divide_By_Constant(row, o);
    }
}

void Form_Remainder_WCW(const TIntegerMember& row, const TOps& o)
{
    Name_High_Byte_1(o.Destination);
    const std::string destinationHigh = PartNameSlots[0];
    Name_High_Byte_2(o.Left);
    const std::string leftHigh = PartNameSlots[1];
    const uint32_t whole = Integer_Constant(o.Right);
    const uint32_t v = whole & 0xFFFFu;
    const bool same = Same_Operand_As(o.Destination, o.Left);
    const int k = Power_Of_Two(v);
    if (whole > 0xFFFFu) {
        Move_Word_To_Word(o.Left, o.Destination);
    } else if (v == 0 || v == 1) {
        Load_Word_Constant("0", o.Destination);
    } else if (Low_Mask(v) != 0) {
        Mask_Forms(row, o, v);
    } else if (v == 256) {
        if (same)
            Load_Byte_Constant("0", destinationHigh);
        else
            Move_Byte_To_Word(o.Left, o.Destination);
    } else if (k >= 9 && k <= 15) {
        const std::string h = Decimal(v / 256 - 1);
        if (same) {
            Load_Byte_Constant(h, "WREG0");
            Emit_And(osByte, destinationHigh);
            return;
        }
        if (Address_Of(o.Destination) == 0) {
            // W0 itself: the mask's byte load would overwrite the low byte,
            // so the word is masked whole.
            Move_Word_To_Word(o.Left, "WREG0");
            Load_Word_Constant(Decimal(v - 1), "WREG1");
            Emit_Instruction("And.w W0,W1,W0");
            return;
        }
        Move_Byte_To_Byte(o.Left, o.Destination);
        Load_Byte_Constant(h, "WREG0");
        Emit_And_To(osByte, leftHigh, "WREG");
        Move_Byte_To_Byte("WREG0", destinationHigh);
    } else {
        Divide_By_Constant(row, o);
    }
}

// TCD WCD: 0 gives 0; any other divisor divides.
void Form_Constant_Into_Dword(const TIntegerMember& row, const TOps& o)
{
    const uint32_t whole = Integer_Constant(o.Right);
    if (whole > 0xFFFFu) {
        Store_Dividend(row, o);
    } else if (whole == 0) {
        Load_Dword_Constant("0", o.Destination);
    } else {
        Divide_By_Constant(row, o);
    }
}

// CCA CCB CCT CCW CCD: the remainder of the two constants, loaded.
void Form_Fold_Remainder(const TIntegerMember& row, const TOps& o) { Load_Folded_Division(row, o, true); }

// A bit divisor with neither a dword dividend nor a dword destination.
void Form_Refused_Remainder(const TIntegerMember&, const TOps&) { Report_Error_Pass3(msgUnsupportedModulus); }

#define MODULUS_ROWS(pair, form) {pair "A", form}, {pair "B", form}, {pair "T", form}, {pair "W", form}

constexpr TIntegerMember Remainder_Members[] = {
    // Operands B C T W, destinations A B T W.
    MODULUS_ROWS("BB", Form_Division),
    {"BCA", Form_Remainder_BCA}, {"BCB", Form_Remainder_BCB}, {"BCT", Form_Remainder_BCT}, {"BCW", Form_Remainder_BCW},
    MODULUS_ROWS("BT", Form_Refused_Remainder),
    MODULUS_ROWS("BW", Form_Division),
    MODULUS_ROWS("CB", Form_Division),
    MODULUS_ROWS("CC", Form_Fold_Remainder),
    MODULUS_ROWS("CT", Form_Refused_Remainder),
    MODULUS_ROWS("CW", Form_Division),
    MODULUS_ROWS("TB", Form_Division),
    MODULUS_ROWS("TC", Form_Division),
    MODULUS_ROWS("TT", Form_Refused_Remainder),
    MODULUS_ROWS("TW", Form_Division),
    MODULUS_ROWS("WB", Form_Division),
    {"WCA", Form_Remainder_WCA}, {"WCB", Form_Remainder_WCB}, {"WCT", Form_Division}, {"WCW", Form_Remainder_WCW},
    MODULUS_ROWS("WT", Form_Refused_Remainder),
    MODULUS_ROWS("WW", Form_Division),
    // The signatures with a D.
    {"BDA", Form_Remainder_Routine}, {"CDA", Form_Remainder_Routine}, {"WDA", Form_Remainder_Routine}, {"DBA", Form_Remainder_Routine},
    {"DCA", Form_Remainder_Routine}, {"DWA", Form_DWA}, {"DDA", Form_Remainder_Routine},
    {"BBD", Form_BBD}, {"BCD", Form_Division}, {"BTD", Form_Division}, {"BWD", Form_Division},
    {"BDB", Form_Remainder_Routine}, {"BDT", Form_Remainder_Routine}, {"BDW", Form_Remainder_Routine}, {"BDD", Form_Remainder_Routine},
    {"CBD", Form_Remainder_Routine}, {"CCD", Form_Fold_Remainder}, {"CTD", Form_Remainder_Routine}, {"CWD", Form_Remainder_Routine},
    {"CDB", Form_Remainder_Routine}, {"CDT", Form_Remainder_Routine}, {"CDW", Form_Remainder_Routine}, {"CDD", Form_Remainder_Routine},
    {"TBD", Form_Division}, {"TCD", Form_Constant_Into_Dword}, {"TTD", Form_Division}, {"TWD", Form_Division},
    {"WBD", Form_Division}, {"WCD", Form_Constant_Into_Dword}, {"WTD", Form_Division}, {"WWD", Form_Division},
    {"WDB", Form_Remainder_Routine}, {"WDT", Form_Remainder_Routine}, {"WDW", Form_Remainder_Routine}, {"WDD", Form_Remainder_Routine},
    {"DBB", Form_Remainder_Routine}, {"DBT", Form_Remainder_Routine}, {"DBW", Form_Remainder_Routine}, {"DBD", Form_Remainder_Routine},
    {"TDA", Form_Remainder_Routine}, {"TDB", Form_Remainder_Routine}, {"TDT", Form_Remainder_Routine}, {"TDW", Form_Remainder_Routine},
    {"TDD", Form_Remainder_Routine},
    MODULUS_ROWS("DT", Form_Remainder_Routine), {"DTD", Form_Remainder_Routine},
    {"DCB", Form_Remainder_Routine}, {"DCT", Form_Remainder_Routine}, {"DCW", Form_Remainder_Routine}, {"DCD", Form_Remainder_Routine},
    {"DWB", Form_Remainder_Routine}, {"DWT", Form_Remainder_Routine}, {"DWW", Form_Remainder_Routine}, {"DWD", Form_Remainder_Routine},
    {"DDB", Form_Remainder_Routine}, {"DDT", Form_Remainder_Routine}, {"DDW", Form_Remainder_Routine}, {"DDD", Form_Remainder_Routine},
};

#undef MODULUS_ROWS

} // namespace

DEFINE_INTEGER_UNIT(Integer_modulus, Remainder_Members, isFull125)
