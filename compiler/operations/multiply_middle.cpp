#include "compiler/operations/multiply_middle.h"

#include "compiler/emit/bit_moves.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"
#include "compiler/operations/multiply_high.h"

namespace {

using TOps = TIntegerOperands;


// The 36 members of byte, constant and word operands (not two constants):
// bits 8 to 23 of the product, the high byte of W2 and the low byte of W3.
void Form_Middle_Word(const TIntegerMember& row, const TOps& o)
{
    std::string destinationHigh;
    if (Destination_Kind_Of(row) == 'W') {
        Name_High_Byte_1(o.Destination);
        destinationHigh = PartNameSlots[0];
    }
    // Bits 16 to 23 (the low byte of W3) reach a word destination only.
    Multiply_Factors_Into_W2(row, o, Destination_Kind_Of(row) == 'W');
    switch (Destination_Kind_Of(row)) {
    case 'A': Move_Byte_To_Byte("WREG2H", "WREG0"); break;
    case 'B': Move_Byte_To_Byte("WREG2H", o.Destination); break;
    case 'T': Move_Byte_Bit0_To_Bit("WREG2H", o.Destination, o.DestinationBit); break;
    default:
        if (Address_Of(o.Destination) == 0 || Address_Of(o.Destination) == 6) {
            // Into W0 (through which the byte moves pass) or W3 (whose low
            // byte the first move would replace): the word is formed whole.
            Emit_Instruction("Lsr.w W2,#8,W2");
            Emit_Instruction("Sl.w W3,#8,W3");
            Emit_Instruction("Ior.w W2,W3," + Register_W(o.Destination));
            break;
        }
        Move_Byte_To_Byte("WREG2H", o.Destination);
        Move_Byte_To_Byte("WREG3", destinationHigh);
        break;
    }
}

// CCA CCB CCT CCW: bits 8 to 31 of the two constants' product.
void Form_Fold_Middle_Product(const TIntegerMember& row, const TOps& o)
{
    Load_Folded_Constant(Destination_Kind_Of(row), Constant_Product_Bits(o, 8), o.Destination, o.DestinationBit);
}

// BT? TB? TT?: a product of at most 255 has no bits from 8 up.
void Form_Zero(const TIntegerMember& row, const TOps& o)
{
    switch (Destination_Kind_Of(row)) {
    case 'A': Emit_Movlw("0"); break;
    case 'B': Emit_Clrf(o.Destination); break;
    case 'T': Emit_Bcf(o.Destination, o.DestinationBit); break;
    default: Load_Word_Constant("0", o.Destination); break;
    }
}

// The byte in W0 when the bit is set, else 0, stored by the destination's
// kind (a bit destination takes bit 0).
void Store_Kept_Byte(const TIntegerMember& row, const TOps& o)
{
    switch (Destination_Kind_Of(row)) {
    case 'B': Emit_Movwf(o.Destination); break;
    case 'T': Move_Byte_Bit0_To_Bit("WREG0", o.Destination, o.DestinationBit); break;
    case 'W': Move_Byte_To_Word("WREG0", o.Destination); break;
    default: break;
    }
}

// CT? TC?: the constant's bits 8 to 23 when the bit is set (a byte
// destination takes bits 8 to 15); into a bit, the constant's bit 8 decides
// when compiling.
void Form_Middle_Product_Constant_And_Bit(const TIntegerMember& row, const TOps& o)
{
    const bool bitLeft = row.Signature[0] == 'T';
    const uint32_t k = Integer_Constant(bitLeft ? o.Right : o.Left) >> 8;
    const std::string& bitText = bitLeft ? o.Left : o.Right;
    const uint8_t bitNumber = bitLeft ? o.LeftBit : o.RightBit;
    if (Destination_Kind_Of(row) == 'T') {
        if (k & 1u)
            Move_Bit_To_Bit(bitText, bitNumber, o.Destination, o.DestinationBit);
        else
            Emit_Bcf(o.Destination, o.DestinationBit);
        return;
    }
    const TTestedBit bit = Keep_Bit_Off_W0(bitText, bitNumber, 3);
    if (Destination_Kind_Of(row) == 'W' && (k & 0xFFFFu) > 0xFFu) {
        // A constant above 65535 whose bits 16 to 23 are not all 0: the
        // whole word is chosen in W0.
        Load_Word_Constant(Decimal(k & 0xFFFFu), "WREG0");
        Emit_Btfss(bit.Text, bit.Bit);
        Emit_Clrw();
        Move_Word_To_Word("WREG0", o.Destination);
        return;
    }
    Emit_Movlw(Decimal(k & 0xFFu));
    Emit_Btfss(bit.Text, bit.Bit);
    Emit_Movlw("0");
    Store_Kept_Byte(row, o);
}

// TW? WT?: the word's high byte when the bit is set.
void Form_Bit_And_Word(const TIntegerMember& row, const TOps& o)
{
    const bool bitLeft = row.Signature[0] == 'T';
    const TTestedBit bit = bitLeft ? Keep_Bit_Off_W0(o.Left, o.LeftBit, 3) : Keep_Bit_Off_W0(o.Right, o.RightBit, 3);
    Name_High_Byte_2(bitLeft ? o.Right : o.Left);
    Emit_Movf(PartNameSlots[1], 0);
    Emit_Btfss(bit.Text, bit.Bit);
    Emit_Movlw("0");
    Store_Kept_Byte(row, o);
}

#define MIDDLE_ROWS(pair, form) {pair "A", form}, {pair "B", form}, {pair "T", form}, {pair "W", form}

constexpr TIntegerMember Middle_Product_Members[] = {
    MIDDLE_ROWS("BB", Form_Middle_Word),      MIDDLE_ROWS("BC", Form_Middle_Word),
    MIDDLE_ROWS("BT", Form_Zero),             MIDDLE_ROWS("BW", Form_Middle_Word),
    MIDDLE_ROWS("CB", Form_Middle_Word),      MIDDLE_ROWS("CC", Form_Fold_Middle_Product),
    MIDDLE_ROWS("CT", Form_Middle_Product_Constant_And_Bit), MIDDLE_ROWS("CW", Form_Middle_Word),
    MIDDLE_ROWS("TB", Form_Zero),             MIDDLE_ROWS("TC", Form_Middle_Product_Constant_And_Bit),
    MIDDLE_ROWS("TT", Form_Zero),             MIDDLE_ROWS("TW", Form_Bit_And_Word),
    MIDDLE_ROWS("WB", Form_Middle_Word),      MIDDLE_ROWS("WC", Form_Middle_Word),
    MIDDLE_ROWS("WT", Form_Bit_And_Word),     MIDDLE_ROWS("WW", Form_Middle_Word),
};

#undef MIDDLE_ROWS

} // namespace

DEFINE_INTEGER_UNIT(Integer_mulmiddle, Middle_Product_Members, isNarrow64)
