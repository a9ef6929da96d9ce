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
using Integer_Modulus_TRow = TIntegerMember;


// The remainder of the 16-bit divide, in W1, by the destination's kind.
void Store_Remainder(const Integer_Modulus_TRow& row, const TOps& o)
{
    Store_Word_Result(Destination_Kind_Of(row), "WREG1", o.Destination, o.DestinationBit);
}

// A divisor constant above 65535 with a 16-bit dividend: the remainder is
// the dividend itself (the constant's low 16 bits would divide instead, and
// 65536 would reach the divide as 0).
void Store_Dividend(const Integer_Modulus_TRow& row, const TOps& o)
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
void Form_Division(const Integer_Modulus_TRow& row, const TOps& o)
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
void Form_BBD(const Integer_Modulus_TRow& row, const TOps& o)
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
void Integer_Modulus_Form_Routine(const Integer_Modulus_TRow& row, const TOps& o)
{
    Divide_By_Routine(Left_Operand(row, o), Right_Operand(row, o));
    Store_Dword_Result(Destination_Kind_Of(row), "WREG4", o.Destination, o.DestinationBit);
}

// DWA stages the dword in W4:W5 while the word divisor is widened into
// W3:W2 by a multiply by 1.
void Form_DWA(const Integer_Modulus_TRow&, const TOps& o)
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
void Mask_Forms(const Integer_Modulus_TRow& row, const TOps& o, uint32_t v)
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
void Divide_By_Constant(const Integer_Modulus_TRow& row, const TOps& o)
{
    Divide_Unguarded(Left_Operand(row, o), Right_Operand(row, o));
    Store_Remainder(row, o);
}

void Integer_Modulus_Form_BCA(const Integer_Modulus_TRow& row, const TOps& o)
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

void Integer_Modulus_Form_BCB(const Integer_Modulus_TRow& row, const TOps& o)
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

void Integer_Modulus_Form_BCT(const Integer_Modulus_TRow& row, const TOps& o)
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

void Integer_Modulus_Form_BCW(const Integer_Modulus_TRow& row, const TOps& o)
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

void Integer_Modulus_Form_WCA(const Integer_Modulus_TRow& row, const TOps& o)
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

void Integer_Modulus_Form_WCB(const Integer_Modulus_TRow& row, const TOps& o)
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

void Integer_Modulus_Form_WCW(const Integer_Modulus_TRow& row, const TOps& o)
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
        Move_Byte_To_Byte(o.Left, o.Destination);
        Load_Byte_Constant(h, "WREG0");
        Emit_And_To(osByte, leftHigh, "WREG");
        Move_Byte_To_Byte("WREG0", destinationHigh);
    } else {
        Divide_By_Constant(row, o);
    }
}

// TCD WCD: 0 gives 0; any other divisor divides.
void Form_Constant_Into_Dword(const Integer_Modulus_TRow& row, const TOps& o)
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

// CCA CCB CCT CCW CCD: the remainder of the two constants (a divisor of 0
// taken as 1), loaded.
void Integer_Modulus_Form_Fold(const Integer_Modulus_TRow& row, const TOps& o)
{
    const uint32_t divisor = Integer_Constant(o.Right);
    Load_Folded_Constant(Destination_Kind_Of(row), Integer_Constant(o.Left) % (divisor == 0 ? 1u : divisor),
                         o.Destination, o.DestinationBit);
}

// A bit divisor with neither a dword dividend nor a dword destination.
void Integer_Modulus_Form_Refused(const Integer_Modulus_TRow&, const TOps&) { Report_Error_Pass3(52); }

#define MODULUS_ROWS(pair, form) {pair "A", form}, {pair "B", form}, {pair "T", form}, {pair "W", form}

constexpr Integer_Modulus_TRow Integer_Modulus_Members[] = {
    // Operands B C T W, destinations A B T W.
    MODULUS_ROWS("BB", Form_Division),
    {"BCA", Integer_Modulus_Form_BCA}, {"BCB", Integer_Modulus_Form_BCB}, {"BCT", Integer_Modulus_Form_BCT}, {"BCW", Integer_Modulus_Form_BCW},
    MODULUS_ROWS("BT", Integer_Modulus_Form_Refused),
    MODULUS_ROWS("BW", Form_Division),
    MODULUS_ROWS("CB", Form_Division),
    MODULUS_ROWS("CC", Integer_Modulus_Form_Fold),
    MODULUS_ROWS("CT", Integer_Modulus_Form_Refused),
    MODULUS_ROWS("CW", Form_Division),
    MODULUS_ROWS("TB", Form_Division),
    MODULUS_ROWS("TC", Form_Division),
    MODULUS_ROWS("TT", Integer_Modulus_Form_Refused),
    MODULUS_ROWS("TW", Form_Division),
    MODULUS_ROWS("WB", Form_Division),
    {"WCA", Integer_Modulus_Form_WCA}, {"WCB", Integer_Modulus_Form_WCB}, {"WCT", Form_Division}, {"WCW", Integer_Modulus_Form_WCW},
    MODULUS_ROWS("WT", Integer_Modulus_Form_Refused),
    MODULUS_ROWS("WW", Form_Division),
    // The signatures with a D.
    {"BDA", Integer_Modulus_Form_Routine}, {"CDA", Integer_Modulus_Form_Routine}, {"WDA", Integer_Modulus_Form_Routine}, {"DBA", Integer_Modulus_Form_Routine},
    {"DCA", Integer_Modulus_Form_Routine}, {"DWA", Form_DWA}, {"DDA", Integer_Modulus_Form_Routine},
    {"BBD", Form_BBD}, {"BCD", Form_Division}, {"BTD", Form_Division}, {"BWD", Form_Division},
    {"BDB", Integer_Modulus_Form_Routine}, {"BDT", Integer_Modulus_Form_Routine}, {"BDW", Integer_Modulus_Form_Routine}, {"BDD", Integer_Modulus_Form_Routine},
    {"CBD", Integer_Modulus_Form_Routine}, {"CCD", Integer_Modulus_Form_Fold}, {"CTD", Integer_Modulus_Form_Routine}, {"CWD", Integer_Modulus_Form_Routine},
    {"CDB", Integer_Modulus_Form_Routine}, {"CDT", Integer_Modulus_Form_Routine}, {"CDW", Integer_Modulus_Form_Routine}, {"CDD", Integer_Modulus_Form_Routine},
    {"TBD", Form_Division}, {"TCD", Form_Constant_Into_Dword}, {"TTD", Form_Division}, {"TWD", Form_Division},
    {"WBD", Form_Division}, {"WCD", Form_Constant_Into_Dword}, {"WTD", Form_Division}, {"WWD", Form_Division},
    {"WDB", Integer_Modulus_Form_Routine}, {"WDT", Integer_Modulus_Form_Routine}, {"WDW", Integer_Modulus_Form_Routine}, {"WDD", Integer_Modulus_Form_Routine},
    {"DBB", Integer_Modulus_Form_Routine}, {"DBT", Integer_Modulus_Form_Routine}, {"DBW", Integer_Modulus_Form_Routine}, {"DBD", Integer_Modulus_Form_Routine},
    {"TDA", Integer_Modulus_Form_Routine}, {"TDB", Integer_Modulus_Form_Routine}, {"TDT", Integer_Modulus_Form_Routine}, {"TDW", Integer_Modulus_Form_Routine},
    {"TDD", Integer_Modulus_Form_Routine},
    MODULUS_ROWS("DT", Integer_Modulus_Form_Routine), {"DTD", Integer_Modulus_Form_Routine},
    {"DCB", Integer_Modulus_Form_Routine}, {"DCT", Integer_Modulus_Form_Routine}, {"DCW", Integer_Modulus_Form_Routine}, {"DCD", Integer_Modulus_Form_Routine},
    {"DWB", Integer_Modulus_Form_Routine}, {"DWT", Integer_Modulus_Form_Routine}, {"DWW", Integer_Modulus_Form_Routine}, {"DWD", Integer_Modulus_Form_Routine},
    {"DDB", Integer_Modulus_Form_Routine}, {"DDT", Integer_Modulus_Form_Routine}, {"DDW", Integer_Modulus_Form_Routine}, {"DDD", Integer_Modulus_Form_Routine},
};

#undef MODULUS_ROWS

} // namespace

DEFINE_INTEGER_UNIT(Integer_modulus, Integer_Modulus_Members, isFull125)
