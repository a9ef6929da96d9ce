#include "compiler/operations/multiply_high.h"

#include "compiler/text/reports.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/constant_numbers.h"

void Multiply_Factors_Into_W2(const TIntegerMember& row, const TIntegerOperands& o, bool highWordUsed)
{
    Load_Word_Operand(row.Signature[0], o.Left, o.LeftBit, "WREG1");
    Load_Word_Operand(row.Signature[1], o.Right, o.RightBit, "WREG0");
    Emit_Instruction("Mul.uu W1,W0,W2");
    if (!highWordUsed) return;
    // A constant K above 65535 went in by its low word Kl; with K = Kh * 65536
    // + Kl, the product's bits 16 to 31 still lack the low word of x * Kh.
    // Kh takes the constant's register, and W1 is not needed after this.
    const bool constantLeft = row.Signature[0] == 'C';
    if (!constantLeft && row.Signature[1] != 'C') return;
    const uint32_t kh = Integer_Constant(constantLeft ? o.Left : o.Right) >> 16;
    if (kh == 0) return;
    Load_Word_Constant(Decimal(kh), constantLeft ? "WREG1" : "WREG0");
    Emit_Instruction("Mul.uu W1,W0,W0");
    Emit_Instruction("Add.w W0,W3,W3");
}

uint32_t Constant_Product_Bits(const TIntegerOperands& o, unsigned from)
{
    return Number_Product_Part(Constant_Number(o.Left), Constant_Number(o.Right), from);
}

namespace {

using TOps = TIntegerOperands;

// The 36 members of byte, constant and word operands (not two constants):
// the high word of the product in W3, stored by the destination's kind.
void Form_High_Word(const TIntegerMember& row, const TOps& o)
{
    Multiply_Factors_Into_W2(row, o, true);
    Store_Word_Result(row.Signature[2], "WREG3", o.Destination, o.DestinationBit);
}

// CCA CCB CCT CCW: bits 16 to 31 of the two constants' product.
void Form_Fold_High_Product(const TIntegerMember& row, const TOps& o)
{
    Load_Folded_Constant(row.Signature[2], Constant_Product_Bits(o, 16), o.Destination, o.DestinationBit);
}

// Every member with a bit operand.
void Form_Refused_High_Product(const TIntegerMember&, const TOps&) { Report_Error_Pass3(msgUnsupportedMultiplyHigh); }

#define HIGH_ROWS(pair, form) {pair "A", form}, {pair "B", form}, {pair "T", form}, {pair "W", form}

constexpr TIntegerMember High_Product_Members[] = {
    HIGH_ROWS("BB", Form_High_Word), HIGH_ROWS("BC", Form_High_Word), HIGH_ROWS("BT", Form_Refused_High_Product),
    HIGH_ROWS("BW", Form_High_Word), HIGH_ROWS("CB", Form_High_Word), HIGH_ROWS("CC", Form_Fold_High_Product),
    HIGH_ROWS("CT", Form_Refused_High_Product),   HIGH_ROWS("CW", Form_High_Word), HIGH_ROWS("TB", Form_Refused_High_Product),
    HIGH_ROWS("TC", Form_Refused_High_Product),   HIGH_ROWS("TT", Form_Refused_High_Product),   HIGH_ROWS("TW", Form_Refused_High_Product),
    HIGH_ROWS("WB", Form_High_Word), HIGH_ROWS("WC", Form_High_Word), HIGH_ROWS("WT", Form_Refused_High_Product),
    HIGH_ROWS("WW", Form_High_Word),
};

#undef HIGH_ROWS

} // namespace

DEFINE_INTEGER_UNIT(Integer_mulhigh, High_Product_Members, isNarrow64)
