#include "compiler/operations/integer_multiply.h"

#include "compiler/emit/bit_moves.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/extension_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"
#include "compiler/operations/integer_divide.h"
#include "compiler/operations/integer_multiply_dword.h"

bool Multiply_Word_By_Small_Constant(uint32_t n, const std::string& l, const std::string& d)
{
    const bool same = Same_Operand_As(l, d);
    switch (n) {
    case 0: Load_Word_Constant("0", d); return true;
    case 1:
        if (!same) Move_Word_To_Word(l, d);
        return true;
    case 2:
        if (same) {
            Emit_Sl(osWord, d);
            return true;
        }
        Emit_Sl_To(osWord, l, "WREG");
        Move_Word_To_Word("WREG0", d);
        return true;
    default: return false;
    }
}

bool Is_Product_Pair(const std::string& text)
{
    const uint32_t address = Address_Of(text);
    return address <= 24u && (address & 3u) == 0;
}

namespace {

using TOps = TIntegerOperands;

// The product of W<a> and the factor ("#n" or "W2"), into the destination
// register when it can take it, otherwise into W0 and stored.
void Multiply_Into(const std::string& a, const std::string& factor, const TOps& o)
{
    if (Is_Word_Product_Register(o.Destination)) {
        Emit_Instruction("Mul.UU " + a + "," + factor + "," + Register_W(o.Destination));
        return;
    }
    Emit_Instruction("Mul.UU " + a + "," + factor + ",W0");
    Move_Word_To_Word("WREG0", o.Destination);
}

// The word in W2 (the low word of a product) by the destination's kind.
void Store_Product(char kind, const TOps& o)
{
    Move_Word_To_Word("WREG2", kind == 'W' ? o.Destination : std::string("WREG0"));
    if (kind == 'B') Move_Byte_To_Byte("WREG0", o.Destination);
    if (kind == 'T') Move_Byte_Bit0_To_Bit("WREG0", o.Destination, o.DestinationBit);
}

// ---- Hardware products -------------------------------------------------------------

// BBA BBW: the left byte zero-extended into W1, the right into W0.
void Form_Bytes(const TIntegerMember& row, const TOps& o)
{
    Load_Byte_Zero_Extended_Via_W0(o.Left, "WREG1");
    Move_Byte_To_Word(o.Right, "WREG0");
    Emit_Instruction("Mul WREG1");
    Store_Product(Destination_Kind_Of(row), o);
}

// BWA BWB BWT BWW TWW TDA TDB TDT TDW: the byte or bit into W0, times the
// word (a dword's low word) in memory.
void Form_Narrow_Times_Word(const TIntegerMember& row, const TOps& o)
{
    Load_Word_Operand(Left_Kind_Of(row), o.Left, o.LeftBit, "WREG0");
    Emit_Mul(osWord, o.Right);
    Store_Product(Destination_Kind_Of(row), o);
}

// TBA TBB TBT TBW: the bit as 0 or 1 in W1, the byte in W0. The byte is
// zero-extended into the whole of W0 for a word product (a byte move alone
// would keep what the bit's load left in W0's high byte).
void Form_Bit_Times_Byte(const TIntegerMember& row, const TOps& o)
{
    Move_Bit_To_Word(o.Left, o.LeftBit, "WREG1");
    if (Destination_Kind_Of(row) == 'W')
        Move_Byte_To_Word(o.Right, "WREG0");
    else
        Load_Byte_To_W0(o.Right);
    Emit_Instruction("Mul WREG1");
    Store_Product(Destination_Kind_Of(row), o);
}

// BCA BCB BCW.
void Form_Byte_Times_Constant(const TIntegerMember& row, const TOps& o)
{
    const char kind = Destination_Kind_Of(row);
    const uint32_t n = kind == 'A' ? Integer_Constant(o.Right) : Low_Word(o.Right);
    const std::string literal = "#" + Decimal(n);
    if (n == 0) {
        if (kind == 'A') Load_Byte_Constant_To_W0("0");
        if (kind == 'B') Load_Byte_Constant("0", o.Destination);
        if (kind == 'W') Load_Word_Constant("0", o.Destination);
        return;
    }
    if (n == 1) {
        if (kind == 'A') Load_Byte_To_W0(o.Left);
        if (kind == 'B' && !Same_Operand_As(o.Left, o.Destination)) Move_Byte_To_Byte(o.Left, o.Destination);
        if (kind == 'W') Move_Byte_To_Word(o.Left, o.Destination);
        return;
    }
    if (kind == 'W') {
        Move_Byte_To_Word(o.Left, "WREG0");
        if (n <= 31) {
            Multiply_Into("W0", literal, o);
            return;
        }
        Load_Word_Constant(Decimal(n), "WREG2");
        Multiply_Into("W0", "W2", o);
        return;
    }
    if (n == 2) {
        Move_Byte_To_Word(o.Left, "WREG0");
        Emit_Instruction("Sl.w W0,W0");
    } else if (n <= 31) {
        Move_Byte_To_Word(o.Left, "WREG0");
        Emit_Instruction("Mul.UU W0," + literal + ",W0");
    } else {
        Load_Word_Constant(Decimal(n), "WREG1");
        Move_Byte_To_Word(o.Left, "WREG0");
        Emit_Instruction("Mul.UU W0,W1,W0");
    }
    if (kind == 'B') Move_Byte_To_Byte("WREG0", o.Destination);
}

// TCW: the bit as 0 or 1 times the constant's low word.
void Form_TCW(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Low_Word(o.Right);
    if (n == 0) {
        Load_Word_Constant("0", o.Destination);
        return;
    }
    if (n == 1) {
        Move_Bit_To_Word(o.Left, o.LeftBit, o.Destination);
        return;
    }
    Move_Bit_To_Word(o.Left, o.LeftBit, "WREG0");
    if (n <= 31) {
        Multiply_Into("W0", "#" + Decimal(n), o);
        return;
    }
    Load_Word_Constant(Decimal(n), "WREG2");
    Multiply_Into("W0", "W2", o);
}

// WCW: the word times the constant's low word.
void Form_Product_WCW(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Low_Word(o.Right);
    const std::string& l = o.Left;
    const std::string& d = o.Destination;
    if (Multiply_Word_By_Small_Constant(n, l, d)) return;
    const bool registerL = Is_Even_Register(l), registerD = Is_Even_Register(d);
    const int s = Power_Of_Two(n);
    if (s >= 2 && s <= 10) {
        const std::string count = ",#" + Decimal(static_cast<uint32_t>(s)) + ",";
        if (!registerL) Move_Word_To_Word(l, "WREG0");
        const std::string from = registerL ? Register_W(l) : std::string("W0");
        if (registerD) {
            Emit_Instruction("Sl.w " + from + count + Register_W(d));
            return;
        }
        Emit_Instruction("Sl.w " + from + count + "W0");
        Move_Word_To_Word("WREG0", d);
        return;
    }
    if (!registerL) Move_Word_To_Word(l, "WREG0");
    const std::string from = registerL ? Register_W(l) : std::string("W0");
    if (n <= 31) {
        Multiply_Into(from, "#" + Decimal(n), o);
        return;
    }
    Load_Word_Constant(Decimal(n), "WREG2");
    Multiply_Into(from, "W2", o);
}

// WWW: the two words.
void Form_Product_WWW(const TIntegerMember&, const TOps& o)
{
    if (Is_Even_Register(o.Left) && Is_Even_Register(o.Right)) {
        const std::string factors = "mul.UU " + Register_W(o.Left) + "," + Register_W(o.Right) + ",";
        if (Is_Word_Product_Register(o.Destination)) {
            Emit_Instruction(factors + Register_W(o.Destination));
            return;
        }
        Emit_Instruction(factors + "W2");
        Move_Word_To_Word("WREG2", o.Destination);
        return;
    }
    Move_Word_To_Word(o.Left, "WREG0");
    Emit_Mul(osWord, o.Right);
    Move_Word_To_Word("WREG2", o.Destination);
}

// ---- Bit factors as tests --------------------------------------------------------

// BTA BTB BTT BTW WTA WTB WTT TWA TWB TWT TCA TCB CTA CTB: the other factor's
// low byte in W0, cleared unless the bit is set.
void Form_Bit_Keeps(const TIntegerMember& row, const TOps& o)
{
    const bool bitLeft = Left_Kind_Of(row) == 'T';
    const TTestedBit bit = bitLeft ? Keep_Bit_Off_W0(o.Left, o.LeftBit, BitScratch)
                                   : Keep_Bit_Off_W0(o.Right, o.RightBit, BitScratch);
    const char other = bitLeft ? row.Signature[1] : row.Signature[0];
    const std::string& factor = bitLeft ? o.Right : o.Left;
    if (other == 'C')
        Load_Byte_Constant_To_W0(Decimal(Integer_Constant(factor) & 0xFFu));
    else
        Load_Byte_To_W0(factor);
    Emit_Btfss(bit.Text, bit.Bit);
    if (row.Signature[0] == 'C')
        Emit_Clrw();
    else
        Load_Byte_Constant_To_W0("0");
    if (row.Signature == "CTB")
        Emit_Movwf(o.Destination);
    else
        Store_Byte_Result(Destination_Kind_Of(row), o.Destination, o.DestinationBit);
}

// The product of the two bits in W0's low byte.
void Multiply_Two_Bits(const TOps& o)
{
    const TTestedBit left = Keep_Bit_Off_W0(o.Left, o.LeftBit, 2);
    const TTestedBit right = Keep_Bit_Off_W0(o.Right, o.RightBit, BitScratch);
    Load_Byte_Constant_To_W0("1");
    Emit_Btfss(left.Text, left.Bit);
    Load_Byte_Constant_To_W0("0");
    Emit_Btfss(right.Text, right.Bit);
    Load_Byte_Constant_To_W0("0");
}

// TTA TTB TTW.
void Form_Product_Two_Bits(const TIntegerMember& row, const TOps& o)
{
    Multiply_Two_Bits(o);
    Store_Byte_Result(Destination_Kind_Of(row), o.Destination, o.DestinationBit);
}

// TTT: the Zero flag is set when either bit is 0. A far destination bit is
// written in two lines, which a skip cannot jump over: it takes the product
// through the bit move.
void Form_Product_TTT(const TIntegerMember&, const TOps& o)
{
    if (Is_Far_Operand(o.Destination)) {
        Multiply_Two_Bits(o);
        Move_Byte_Bit0_To_Bit("WREG0", o.Destination, o.DestinationBit);
        return;
    }
    const TTestedBit left = Keep_Bit_Off_W0(o.Left, o.LeftBit, 2);
    const TTestedBit right = Keep_Bit_Off_W0(o.Right, o.RightBit, BitScratch);
    Emit_Clear_Zero();
    Emit_Btfss(left.Text, left.Bit);
    Emit_Set_Zero();
    Emit_Btfss(right.Text, right.Bit);
    Emit_Set_Zero();
    Emit_Skip_If_Not_Zero();
    Emit_Bcf(o.Destination, o.DestinationBit);
    Emit_Skip_If_Zero();
    Emit_Bsf(o.Destination, o.DestinationBit);
}

// CTT TCT: an odd constant copies the bit, an even one clears it.
void Form_Product_Bit_Constant_Into_Bit(const TIntegerMember& row, const TOps& o)
{
    const bool bitLeft = Left_Kind_Of(row) == 'T';
    if ((Integer_Constant(bitLeft ? o.Right : o.Left) & 1u) == 0) {
        Emit_Bcf(o.Destination, o.DestinationBit);
        return;
    }
    if (bitLeft)
        Move_Bit_To_Bit(o.Left, o.LeftBit, o.Destination, o.DestinationBit);
    else
        Move_Bit_To_Bit(o.Right, o.RightBit, o.Destination, o.DestinationBit);
}

// WTW: each byte of the word kept or cleared by the bit.
void Form_WTW(const TIntegerMember&, const TOps& o)
{
    Name_High_Byte_1(o.Destination);
    const std::string destinationHigh = PartNameSlots[0];
    Name_High_Byte_2(o.Left);
    const std::string leftHigh = PartNameSlots[1];
    const TTestedBit bit = Keep_Bit_Off_W0(o.Right, o.RightBit, BitScratch);
    if (Address_Of(o.Destination) == 0) {
        // W0 itself: the byte-wise steps would load the high byte over the
        // low byte's result, so the word is kept or cleared whole.
        Move_Word_To_Word(o.Left, "WREG0");
        Emit_Btfss(bit.Text, bit.Bit);
        Emit_Instruction("Clr.w W0");
        return;
    }
    const auto one_byte = [&](const std::string& from, const std::string& to) {
        Load_Byte_To_W0(from);
        Emit_Btfss(bit.Text, bit.Bit);
        Load_Byte_Constant_To_W0("0");
        Move_Byte_To_Byte("WREG0", to);
    };
    one_byte(o.Left, o.Destination);
    one_byte(leftHigh, destinationHigh);
}

// CCA CCB CCT CCW CCD: the product of the two constants, loaded.
void Form_Fold_Product(const TIntegerMember& row, const TOps& o)
{
    Load_Folded_Constant(Destination_Kind_Of(row), Integer_Constant(o.Left) * Integer_Constant(o.Right), o.Destination,
                         o.DestinationBit);
}

// ---- The unit ------------------------------------------------------------------------

constexpr TIntegerMember Product_Members[] = {
    // Operands B C T W, destinations A B T W.
    {"BBA", Form_Bytes}, {"BBB", {}, "BBA", fwStore}, {"BBT", {}, "BBA", fwStore}, {"BBW", Form_Bytes},
    {"BCA", Form_Byte_Times_Constant}, {"BCB", Form_Byte_Times_Constant}, {"BCT", {}, "BCA", fwStore},
    {"BCW", Form_Byte_Times_Constant},
    {"BTA", Form_Bit_Keeps}, {"BTB", Form_Bit_Keeps}, {"BTT", Form_Bit_Keeps}, {"BTW", Form_Bit_Keeps},
    {"BWA", Form_Narrow_Times_Word}, {"BWB", Form_Narrow_Times_Word}, {"BWT", Form_Narrow_Times_Word},
    {"BWW", Form_Narrow_Times_Word},
    {"CBA", {}, "BCA", fwSwap}, {"CBB", {}, "BCB", fwSwap}, {"CBT", {}, "BCT", fwSwap}, {"CBW", {}, "BCW", fwSwap},
    {"CCA", Form_Fold_Product}, {"CCB", Form_Fold_Product}, {"CCT", Form_Fold_Product}, {"CCW", Form_Fold_Product},
    {"CTA", Form_Bit_Keeps}, {"CTB", Form_Bit_Keeps}, {"CTT", Form_Product_Bit_Constant_Into_Bit}, {"CTW", {}, "TCW", fwSwap},
    {"CWA", {}, "WCA", fwSwap}, {"CWB", {}, "WCB", fwSwap}, {"CWT", {}, "CWA", fwStore}, {"CWW", {}, "WCW", fwSwap},
    {"TBA", Form_Bit_Times_Byte}, {"TBB", Form_Bit_Times_Byte}, {"TBT", Form_Bit_Times_Byte},
    {"TBW", Form_Bit_Times_Byte},
    {"TCA", Form_Bit_Keeps}, {"TCB", Form_Bit_Keeps}, {"TCT", Form_Product_Bit_Constant_Into_Bit}, {"TCW", Form_TCW},
    {"TTA", Form_Product_Two_Bits}, {"TTB", Form_Product_Two_Bits}, {"TTT", Form_Product_TTT}, {"TTW", Form_Product_Two_Bits},
    {"TWA", Form_Bit_Keeps}, {"TWB", Form_Bit_Keeps}, {"TWT", Form_Bit_Keeps}, {"TWW", Form_Narrow_Times_Word},
    {"WBA", {}, "BBA"}, {"WBB", {}, "BWB", fwSwap}, {"WBT", {}, "BBT"}, {"WBW", {}, "BWW", fwSwap},
    {"WCA", {}, "BCA"}, {"WCB", {}, "BCB"}, {"WCT", {}, "WCA", fwStore}, {"WCW", Form_Product_WCW},
    {"WTA", Form_Bit_Keeps}, {"WTB", Form_Bit_Keeps}, {"WTT", Form_Bit_Keeps}, {"WTW", Form_WTW},
    {"WWA", {}, "BBA"}, {"WWB", {}, "BBB"}, {"WWT", {}, "BBT"}, {"WWW", Form_Product_WWW},
    // The signatures with a D. A forward whose target forwards on with the
    // operands exchanged goes to the end of that chain: DBT (WBT swapped)
    // to BBT swapped.
    {"BDA", {}, "BWA"}, {"CDA", {}, "DCA", fwSwap}, {"WDA", {}, "WWA"}, {"DBA", {}, "WBA"},
    {"DCA", {}, "WCA"}, {"DWA", {}, "WWA"}, {"DDA", {}, "WWA"},
    {"BBD", Multiply_Narrow_Into_Dword}, {"BCD", Multiply_BCD}, {"BTD", Multiply_Narrow_Into_Dword},
    {"BWD", Multiply_BWD},
    {"BDB", {}, "BWB"}, {"BDT", {}, "BWT"}, {"BDW", {}, "BWW"}, {"BDD", Multiply_Dwords},
    {"CBD", {}, "BCD", fwSwap}, {"CCD", Form_Fold_Product}, {"CTD", Multiply_CTD}, {"CWD", Multiply_CWD},
    {"CDB", {}, "CWB"}, {"CDT", {}, "CWT"}, {"CDW", {}, "CWW"}, {"CDD", Multiply_CDD},
    {"TBD", {}, "BTD", fwSwap}, {"TCD", {}, "CTD", fwSwap}, {"TTD", Multiply_Dwords}, {"TWD", Multiply_Dwords},
    {"WBD", {}, "BWD", fwSwap}, {"WCD", {}, "CWD", fwSwap}, {"WTD", {}, "TWD", fwSwap}, {"WWD", Multiply_WWD},
    {"WDB", {}, "WWB"}, {"WDT", {}, "WWT"}, {"WDW", {}, "WWW"}, {"WDD", Multiply_Dwords},
    {"DBB", {}, "WBB"}, {"DBT", {}, "BBT", fwSwap}, {"DBW", {}, "BDW", fwSwap}, {"DBD", {}, "BDD", fwSwap},
    {"TDA", Form_Narrow_Times_Word}, {"TDB", Form_Narrow_Times_Word}, {"TDT", Form_Narrow_Times_Word},
    {"TDW", Form_Narrow_Times_Word}, {"TDD", Multiply_Dwords},
    {"DTA", {}, "TDA", fwSwap}, {"DTB", {}, "TDB", fwSwap}, {"DTT", {}, "TDT", fwSwap}, {"DTW", {}, "TDW", fwSwap},
    {"DTD", {}, "TDD", fwSwap},
    {"DCB", {}, "WCB"}, {"DCT", {}, "WCT"}, {"DCW", {}, "WCW"}, {"DCD", {}, "CDD", fwSwap},
    {"DWB", {}, "WWB"}, {"DWT", {}, "WWT"}, {"DWW", {}, "WWW"}, {"DWD", {}, "WDD", fwSwap},
    {"DDB", {}, "WWB"}, {"DDT", {}, "WWT"}, {"DDW", {}, "WWW"}, {"DDD", Multiply_Dwords},
};

} // namespace

DEFINE_INTEGER_UNIT(Integer_multiply, Product_Members, isFull125)
