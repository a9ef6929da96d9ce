// Comparisons of bytes (BT), constants (NM) and bits (BI): the nine kind
// pairs of these three kinds. Bytes are compared in the low byte of W0 with
// the byte forms of the instructions; a bit is tested in place or widened
// to 0 or 1; two constants are compared when the program is compiled.
//
// A constant is read as a 32-bit number v (a minus sign gives its two's
// complement) and, where a byte instruction takes it, by its low byte n.
// A positive constant beyond the byte (or, against a bit, beyond 1) settles
// the comparison; a negative one is taken by its low byte against a byte
// (its two's complement at the byte's width, in every relation) and as a
// number above both values of a bit.
#include <charconv>
#include <string>

#include "compiler/compare/compare_families.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/register_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/operations/integer_frame.h"
#include "compiler/symbols/operands.h"

namespace {

using TOps = TCompareOperands;

uint32_t Value_Of(const TCompareMember& row, const TOps& o) { return Constant_Operand_Value(row, o); }
// The bit operand of a row with one bit.
TTestedBit Bit_Of(const TCompareMember& row, const TOps& o)
{
    return Left_Kind(row) == 'T' ? TTestedBit{o.Left, o.LeftBit} : TTestedBit{o.Right, o.RightBit};
}

// The zero flag after "W0 = 0 or 1": "Mov.w #0,W0", skip when Z is set,
// "Mov.w #1,W0" (the loads leave the flags alone).
void Zero_Flag_Clear_To_W0()
{
    Load_Word_Constant("0", "WREG0");
    Emit_Btfss("STATUS", 1);
    Load_Word_Constant("1", "WREG0");
}

// A byte brought into W0 by a move that leaves the flags alone (from a far
// variable, a register or an indirect form) gets Z from a test of W0, so
// that the sequence sees "W0 is 0" as the near move would tell it.
void Byte_To_W0_With_Zero_Flag(const std::string& byte)
{
    Move_Byte_To_Byte(byte, "WREG0");
    const uint32_t address = Address_Of(byte);
    if (address <= 30u || address == 0xFFFFFFFFu || Is_Far_Address(address)) Emit_Instruction("Cp0.b W0");
}

// ---- Two bytes ------------------------------------------------------------------

// EQ GE LE GT LT: the flags of x - y.
bool Form_Byte_Compare(const TCompareMember& row, const TOps& o)
{
    Move_Byte_To_Byte(o.Right, "WREG0");
    Emit_Cp(osByte, o.Left);
    Emit_Bra_Cond(row.Condition, o.Label);
    return true;
}

// NE: W0 = y - x.
bool Form_Byte_Differs(const TCompareMember& row, const TOps& o)
{
    Move_Byte_To_Byte(o.Left, "WREG0");
    Emit_Sub_To(osByte, o.Right, "WREG");
    Emit_Bra_Cond(row.Condition, o.Label);
    return true;
}

bool Form_Bool_Byte_Differs(const TCompareMember&, const TOps& o)
{
    Move_Byte_To_Byte(o.Left, "WREG0");
    Emit_Sub_To(osByte, o.Right, "WREG");
    Zero_Flag_Clear_To_W0();
    return true;
}

// ---- A byte and a constant ----------------------------------------------------

// The byte x compared for equality with the low byte n: Z set when equal.
void Byte_Equals_Low_Byte(const std::string& x, uint32_t n)
{
    if (n == 0) {
        Emit_Cp0(osByte, x);
    } else if (n == 255) {
        Emit_Inc_To(osByte, x, "WREG");
    } else {
        Load_Byte_Constant(Decimal(n), "WREG0");
        Emit_Sub_To(osByte, x, "WREG");
    }
}

bool Form_Byte_Equals_Constant(const TCompareMember& row, const TOps& o)
{
    const uint32_t v = Value_Of(row, o);
    if (Is_Positive_Beyond(v, 255)) {
        Write_Settled(row, false, o);
        return true;
    }
    Byte_Equals_Low_Byte(o.Left, v & 0xFFu);
    Emit_Bra_Cond(ccZ, o.Label);
    return true;
}

bool Form_Byte_Differs_From_Constant(const TCompareMember& row, const TOps& o)
{
    const uint32_t v = Value_Of(row, o);
    const uint32_t n = v & 0xFFu;
    const std::string& x = o.Left;
    if (Is_Positive_Beyond(v, 255)) {
        Write_Settled(row, true, o);
        return true;
    }
    const uint32_t address = Address_Of(x);
    const bool inRegister = address <= 30u && (address & 1u) == 0;
    if (n == 0) {
        Emit_Cp0(osByte, x);
    } else if (n <= 31) {
        if (inRegister) {
            Emit_Instruction("Sub.b W" + Decimal(address / 2) + ",#" + Decimal(n) + ",[W15]");
        } else {
            Move_Byte_To_Byte(x, "WREG1");
            Emit_Instruction("Sub.b W1,#" + Decimal(n) + ",[W15]");
        }
    } else if (inRegister) {
        Load_Byte_Constant(Decimal(n), "WREG1");
        Emit_Instruction("Sub.b W" + Decimal(address / 2) + ",W1,[W15]");
    } else {
        Load_Byte_Constant(Decimal(n), "WREG0");
        Emit_Cp(osByte, x);
    }
    Emit_Bra_Cond(ccNZ, o.Label);
    return true;
}

bool Form_Bool_Byte_Differs_From_Constant(const TCompareMember& row, const TOps& o)
{
    const uint32_t v = Value_Of(row, o);
    const uint32_t n = v & 0xFFu;
    const std::string& x = o.Left;
    if (Is_Positive_Beyond(v, 255)) {
        Write_Settled(row, true, o);
        return true;
    }
    if (n == 0) {
        // A far byte is tested through W0, and a byte in W0 is W0: test
        // it before W0 is cleared.
        const uint32_t address = Address_Of(x);
        if (address <= 1u || Is_Far_Address(address)) {
            Emit_Mov(osByte, x);
            Zero_Flag_Clear_To_W0();
            return true;
        }
        Load_Word_Constant("0", "WREG0");
        Emit_Mov(osByte, x);
        Emit_Btfss("STATUS", 1);
        Load_Word_Constant("1", "WREG0");
        return true;
    }
    Byte_Equals_Low_Byte(x, n);
    Zero_Flag_Clear_To_W0();
    return true;
}

// x >= c.
bool Form_Byte_At_Least_Constant(const TCompareMember& row, const TOps& o)
{
    const uint32_t v = Value_Of(row, o);
    const uint32_t n = v & 0xFFu;
    const std::string& x = o.Left;
    if (v > 255) {
        Write_Settled(row, false, o);
        return true;
    }
    if (n == 0) {
        Emit_Cp0(osByte, x);
    } else if (Get_Operand_Address(x) == 0) {
        if (n <= 30) {
            Emit_Instruction("Cp.b W0,#" + Decimal(n));
        } else {
            Move_Byte_To_Byte("WREG0", "WREG1");
            Emit_Instruction("Sub.b #" + Decimal(n) + ",W1");
        }
    } else {
        Load_Byte_Constant(Decimal(n), "WREG0");
        Emit_Sub_To(osByte, x, "WREG");
    }
    Emit_Bra_Cond(ccGEU, o.Label);
    return true;
}

// x > c.
bool Form_Byte_Above_Constant(const TCompareMember& row, const TOps& o)
{
    const uint32_t v = Value_Of(row, o);
    const std::string& x = o.Left;
    if (v == 0) {
        Emit_Cp0(osByte, x);
    } else if (v >= 255) {
        return true;
    } else {
        Load_Byte_Constant(Decimal(v), "WREG0");
        Emit_Cp(osByte, x);
    }
    Emit_Bra_Cond(ccGTU, o.Label);
    return true;
}

// c >= x.
bool Form_Constant_At_Least_Byte(const TCompareMember& row, const TOps& o)
{
    const uint32_t v = Value_Of(row, o);
    const uint32_t n = v & 0xFFu;
    const std::string& x = o.Right;
    if (n == 255 || v > 255) {
        Emit_Goto(o.Label);
        return true;
    }
    if (n == 0) {
        Emit_Cp0(osByte, x);
        Emit_Bra_Cond(ccLEU, o.Label);
        return true;
    }
    if (Get_Operand_Address(x) == 0) {
        Load_Byte_Constant(Decimal(n + 1), "WREG1");
        Emit_Instruction("Sub.b W0,W1,W1");
    } else {
        Load_Byte_Constant(Decimal(n + 1), "WREG0");
        Emit_Sub_To(osByte, x, "WREG");
    }
    Emit_Bra_Cond(ccNC, o.Label);
    return true;
}

// c > x.
bool Form_Constant_Above_Byte(const TCompareMember& row, const TOps& o)
{
    const uint32_t v = Value_Of(row, o);
    const std::string& x = o.Right;
    if (v == 0) {
        Emit_Cp0(osByte, x);
        Emit_Bra_Cond(ccLTU, o.Label);
    } else if (v == 1) {
        Emit_Mov(osByte, x);
        Emit_Bra_Cond(ccZ, o.Label);
    } else if (v > 255) {
        Emit_Goto(o.Label);
    } else {
        Move_Byte_To_Byte(x, "WREG0");
        Load_Byte_Constant(Decimal(v - 1), "WREG1");
        Emit_Instruction("Subr.b W1,W0,[W15]");
        Emit_Bra_Cond(ccLEU, o.Label);
    }
    return true;
}

// ---- Two constants ------------------------------------------------------------

double Real_Constant(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    double value = 0.0;
    std::from_chars(text.data() + i, text.data() + text.size(), value);
    return value;
}

}  // namespace

bool Form_Constants_Folded(const TCompareMember& row, const TCompareOperands& o)
{
    Write_Settled(row, Relation_Holds(Relation_Of(row), Real_Constant(o.Left), Real_Constant(o.Right)), o);
    return true;
}

namespace {

// ---- A byte and a bit -----------------------------------------------------------

// A bit that the sequence tests after W0 was loaded: far, indirect and W0
// bits are copied into W1 first.
TTestedBit Bit_Kept_Off_W0(const TCompareMember& row, const TOps& o)
{
    const TTestedBit bit = Bit_Of(row, o);
    return Keep_Bit_Off_W0(bit.Text, bit.Bit, 1);
}

// x = bit: x in W0 (Z when x is 0), x - 1 when the bit is set.
bool Form_Byte_Equals_Bit(const TCompareMember& row, const TOps& o)
{
    const TTestedBit bit = Bit_Kept_Off_W0(row, o);
    Byte_To_W0_With_Zero_Flag(o.Left);
    Emit_Btfsc(bit.Text, bit.Bit);
    Emit_Sublw("1");
    if (Is_Truth_Value(row)) {
        Zero_Flag_Clear_To_W0();
    } else {
        Emit_Bra_Cond(row.Condition, o.Label);
    }
    return true;
}

// x >= bit: the carry set, then x + 255 (carry when x is at least 1) only
// when the bit is set.
bool Form_Byte_At_Least_Bit(const TCompareMember& row, const TOps& o)
{
    const TTestedBit bit = Bit_Kept_Off_W0(row, o);
    Emit_Set_Carry();
    Move_Byte_To_Byte(o.Left, "WREG0");
    Emit_Btfsc(bit.Text, bit.Bit);
    Emit_Addlw("255");
    Emit_Bra_Cond(ccC, o.Label);
    return true;
}

// bit > x: the bit into W0, x - bit, a borrow when the bit is greater.
bool Form_Bit_Above_Byte(const TCompareMember& row, const TOps& o)
{
    const TTestedBit bit = Bit_Kept_Off_W0(row, o);
    Load_Bit_To_W0(bit.Text, bit.Bit);
    Emit_Sub_To(osByte, o.Right, "WREG");
    Emit_Bra_Cond(ccNC, o.Label);
    return true;
}

// ---- A constant and a bit -------------------------------------------------------

// The jump on the bit's value; a constant above 1 settles equality and
// inequality as its truth-value twins do.
bool Form_Constant_Bit_Equality(const TCompareMember& row, const TOps& o)
{
    const uint32_t v = Value_Of(row, o);
    const bool equal = Relation_Of(row) == relEQ;
    const TTestedBit bit = Bit_Of(row, o);
    if (v > 1) {
        Write_Settled(row, !equal, o);
        return true;
    }
    Emit_Jump_On_Bit(static_cast<uint8_t>(equal ? v : 1 - v), bit.Text, bit.Bit, o.Label);
    return true;
}

// c >= bit.
bool Form_Constant_At_Least_Bit(const TCompareMember& row, const TOps& o)
{
    const TTestedBit bit = Bit_Of(row, o);
    if (Value_Of(row, o) == 0)
        Emit_Jump_On_Bit(0, bit.Text, bit.Bit, o.Label);
    else
        Emit_Goto(o.Label);
    return true;
}

// c > bit.
bool Form_Constant_Above_Bit(const TCompareMember& row, const TOps& o)
{
    const uint32_t v = Value_Of(row, o);
    const TTestedBit bit = Bit_Of(row, o);
    if (v >= 2)
        Emit_Goto(o.Label);
    else if (v == 1)
        Emit_Jump_On_Bit(0, bit.Text, bit.Bit, o.Label);
    return true;
}

// bit >= c: always for 0, the bit for 1, never above.
bool Form_Bit_At_Least_Constant(const TCompareMember& row, const TOps& o)
{
    const uint32_t v = Value_Of(row, o);
    const TTestedBit bit = Bit_Of(row, o);
    if (v == 0)
        Emit_Goto(o.Label);
    else if (v == 1)
        Emit_Jump_On_Bit(1, bit.Text, bit.Bit, o.Label);
    return true;
}

// bit > c: the bit for 0, never otherwise.
bool Form_Bit_Above_Constant(const TCompareMember& row, const TOps& o)
{
    const TTestedBit bit = Bit_Of(row, o);
    if (Value_Of(row, o) == 0) Emit_Jump_On_Bit(1, bit.Text, bit.Bit, o.Label);
    return true;
}

// The truth values of a bit and a constant: W0 = `first`, then `second`
// unless the bit is clear; a constant that decides alone writes one load.
void Bit_Into_W0(const TCompareMember& row, const TOps& o, const char* first, const char* second)
{
    const TTestedBit kept = Bit_Kept_Off_W0(row, o);
    Load_Word_Constant(first, "WREG0");
    Emit_Btfsc(kept.Text, kept.Bit);
    Load_Word_Constant(second, "WREG0");
}

bool Form_Bool_Constant_Equals_Bit(const TCompareMember& row, const TOps& o)
{
    const uint32_t v = Value_Of(row, o);
    if (v == 0)
        Bit_Into_W0(row, o, "1", "0");
    else if (v == 1)
        Bit_Into_W0(row, o, "0", "1");
    else
        Load_Word_Constant("0", "WREG0");
    return true;
}

bool Form_Bool_Constant_Differs_From_Bit(const TCompareMember& row, const TOps& o)
{
    const uint32_t v = Value_Of(row, o);
    if (v > 1)
        Load_Word_Constant("1", "WREG0");
    else if (v == 0)
        Bit_Into_W0(row, o, "0", "1");
    else
        Bit_Into_W0(row, o, "1", "0");
    return true;
}

bool Form_Bool_Constant_At_Least_Bit(const TCompareMember& row, const TOps& o)
{
    if (Value_Of(row, o) == 0)
        Bit_Into_W0(row, o, "1", "0");
    else
        Load_Word_Constant("1", "WREG0");
    return true;
}

bool Form_Bool_Bit_Above_Constant(const TCompareMember& row, const TOps& o)
{
    if (Value_Of(row, o) == 0)
        Bit_Into_W0(row, o, "0", "1");
    else
        Load_Word_Constant("0", "WREG0");
    return true;
}

// ---- Two bits ---------------------------------------------------------------------

// EQ NE: two bits of one number below 8 through the exclusive or of their
// bytes; otherwise W1 counts the first bit up and the second down, and Z is
// taken from W1 (both bits clear run neither step).
bool Form_Bits_Equality(const TCompareMember& row, const TOps& o)
{
    if (o.LeftBit == o.RightBit && o.LeftBit < 8) {
        Move_Byte_To_Byte(o.Left, "WREG0");
        Emit_Xor_To(osByte, o.Right, "WREG");
        Emit_And_To(osByte, "#" + Decimal(1u << o.LeftBit), "W0");
    } else {
        Load_Word_Constant("0", "WREG1");
        Emit_Btfsc(o.Left, o.LeftBit);
        Emit_Add_To(osByte, "#1", "W1");
        Emit_Btfsc(o.Right, o.RightBit);
        Emit_Sub_To(osByte, "#1", "W1");
        Emit_Instruction("Cp0.b W1");
    }
    Emit_Bra_Cond(row.Condition, o.Label);
    return true;
}

// GE (sense 1 then 0) and LE (sense 0 then 1): jumps on each bit.
bool Form_Bits_Ordered_Jumps(const TCompareMember& row, const TOps& o)
{
    const uint8_t first = Relation_Of(row) == relGE ? 1 : 0;
    Emit_Jump_On_Bit(first, o.Left, o.LeftBit, o.Label);
    Emit_Jump_On_Bit(static_cast<uint8_t>(1 - first), o.Right, o.RightBit, o.Label);
    return true;
}

// ---- The table ------------------------------------------------------------------------

constexpr TCompareMember Byte_Rows[] = {
    // BT-BT
    {"CMPEQ__BT__BT__DS", Form_Byte_Compare, ccZ},
    {"CMPNE__BT__BT__DS", Form_Byte_Differs, ccNZ},
    {"CMPGE__BT__BT__DS", Form_Byte_Compare, ccGEU},
    {"CMPLE__BT__BT__DS", Form_Byte_Compare, ccLEU},
    {"CMPGT__BT__BT__DS", Form_Byte_Compare, ccGTU},
    {"CMPLT__BT__BT__DS", Form_Byte_Compare, ccLTU},
    {"BOOL_CMPEQ__BT__BT", {}, {}, cfTemplate},
    {"BOOL_CMPNE__BT__BT", Form_Bool_Byte_Differs},
    {"BOOL_CMPGE__BT__BT", {}, {}, cfTemplate},
    {"BOOL_CMPLE__BT__BT", {}, {}, cfTemplate},
    {"BOOL_CMPGT__BT__BT", {}, {}, cfTemplate},
    {"BOOL_CMPLT__BT__BT", {}, {}, cfTemplate},
    // BT-NM
    {"CMPEQ__BT__NM__DS", Form_Byte_Equals_Constant},
    {"CMPNE__BT__NM__DS", Form_Byte_Differs_From_Constant},
    {"CMPGE__BT__NM__DS", Form_Byte_At_Least_Constant},
    {"CMPLE__BT__NM__DS", Form_Zero_Tested_Or_Mirror, ccLEU, cfMirror},
    {"CMPGT__BT__NM__DS", Form_Byte_Above_Constant},
    {"CMPLT__BT__NM__DS", Form_Zero_Settled_Or_Mirror, {}, cfMirror},
    {"BOOL_CMPEQ__BT__NM", {}, {}, cfTemplate},
    {"BOOL_CMPNE__BT__NM", Form_Bool_Byte_Differs_From_Constant},
    {"BOOL_CMPGE__BT__NM", Form_Settled_Beyond, {}, cfTemplate, 255},
    {"BOOL_CMPLE__BT__NM", Form_Settled_Beyond, {}, cfTemplate, 254},
    {"BOOL_CMPGT__BT__NM", Form_Settled_Beyond, {}, cfTemplate, 254},
    {"BOOL_CMPLT__BT__NM", Form_Settled_Beyond, {}, cfTemplate, 255},
    // BT-BI
    {"CMPEQ__BT__BI__DS", Form_Byte_Equals_Bit, ccZ},
    {"CMPNE__BT__BI__DS", Form_Other_Minus_Bit, ccNZ},
    {"CMPGE__BT__BI__DS", Form_Byte_At_Least_Bit},
    {"CMPLE__BT__BI__DS", {}, {}, cfMirror},
    {"CMPGT__BT__BI__DS", Form_Other_Minus_Bit, ccGTU},
    {"CMPLT__BT__BI__DS", {}, {}, cfMirror},
    {"BOOL_CMPEQ__BT__BI", {}, {}, cfTemplate},
    {"BOOL_CMPNE__BT__BI", Form_Byte_Equals_Bit},
    {"BOOL_CMPGE__BT__BI", {}, {}, cfTemplate},
    {"BOOL_CMPLE__BT__BI", {}, {}, cfTemplate},
    {"BOOL_CMPGT__BT__BI", {}, {}, cfTemplate},
    {"BOOL_CMPLT__BT__BI", {}, {}, cfTemplate},
    // NM-BT
    {"CMPEQ__NM__BT__DS", {}, {}, cfMirror},
    {"CMPNE__NM__BT__DS", {}, {}, cfMirror},
    {"CMPGE__NM__BT__DS", Form_Constant_At_Least_Byte},
    {"CMPLE__NM__BT__DS", Form_Zero_Settled_Or_Mirror, {}, cfMirror},
    {"CMPGT__NM__BT__DS", Form_Constant_Above_Byte},
    {"CMPLT__NM__BT__DS", Form_Zero_Tested_Or_Mirror, ccGTU, cfMirror},
    {"BOOL_CMPEQ__NM__BT", {}, {}, cfTemplate},
    {"BOOL_CMPNE__NM__BT", {}, {}, cfMirror},
    {"BOOL_CMPGE__NM__BT", Form_Settled_Beyond, {}, cfTemplate, 254},
    {"BOOL_CMPLE__NM__BT", Form_Settled_Beyond, {}, cfTemplate, 255},
    {"BOOL_CMPGT__NM__BT", Form_Settled_Beyond, {}, cfTemplate, 255},
    {"BOOL_CMPLT__NM__BT", Form_Settled_Beyond, {}, cfTemplate, 255},
    // NM-NM
    {"CMPEQ__NM__NM__DS", Form_Constants_Folded},
    {"CMPNE__NM__NM__DS", Form_Constants_Folded},
    {"CMPGE__NM__NM__DS", Form_Constants_Folded},
    {"CMPLE__NM__NM__DS", Form_Constants_Folded},
    {"CMPGT__NM__NM__DS", Form_Constants_Folded},
    {"CMPLT__NM__NM__DS", Form_Constants_Folded},
    {"BOOL_CMPEQ__NM__NM", Form_Constants_Folded},
    {"BOOL_CMPNE__NM__NM", Form_Constants_Folded},
    {"BOOL_CMPGE__NM__NM", Form_Constants_Folded},
    {"BOOL_CMPLE__NM__NM", Form_Constants_Folded},
    {"BOOL_CMPGT__NM__NM", Form_Constants_Folded},
    {"BOOL_CMPLT__NM__NM", Form_Constants_Folded},
    // NM-BI
    {"CMPEQ__NM__BI__DS", Form_Constant_Bit_Equality},
    {"CMPNE__NM__BI__DS", Form_Constant_Bit_Equality},
    {"CMPGE__NM__BI__DS", Form_Constant_At_Least_Bit},
    {"CMPLE__NM__BI__DS", {}, {}, cfMirror},
    {"CMPGT__NM__BI__DS", Form_Constant_Above_Bit},
    {"CMPLT__NM__BI__DS", {}, {}, cfMirror},
    {"BOOL_CMPEQ__NM__BI", Form_Bool_Constant_Equals_Bit},
    {"BOOL_CMPNE__NM__BI", Form_Bool_Constant_Differs_From_Bit},
    {"BOOL_CMPGE__NM__BI", Form_Bool_Constant_At_Least_Bit},
    {"BOOL_CMPLE__NM__BI", {}, {}, cfTemplate},
    {"BOOL_CMPGT__NM__BI", {}, {}, cfTemplate},
    {"BOOL_CMPLT__NM__BI", {}, {}, cfTemplate},
    // BI-BT
    {"CMPEQ__BI__BT__DS", {}, {}, cfMirror},
    {"CMPNE__BI__BT__DS", {}, {}, cfMirror},
    {"CMPGE__BI__BT__DS", Form_Bit_In_W1, ccGE},   // both 0 to 255: the signed condition agrees
    {"CMPLE__BI__BT__DS", {}, {}, cfMirror},
    {"CMPGT__BI__BT__DS", Form_Bit_Above_Byte},
    {"CMPLT__BI__BT__DS", {}, {}, cfMirror},
    {"BOOL_CMPEQ__BI__BT", {}, {}, cfTemplate},
    {"BOOL_CMPNE__BI__BT", {}, {}, cfMirror},
    {"BOOL_CMPGE__BI__BT", {}, {}, cfTemplate},
    {"BOOL_CMPLE__BI__BT", {}, {}, cfTemplate},
    {"BOOL_CMPGT__BI__BT", {}, {}, cfTemplate},
    {"BOOL_CMPLT__BI__BT", {}, {}, cfTemplate},
    // BI-NM
    {"CMPEQ__BI__NM__DS", {}, {}, cfMirror},
    {"CMPNE__BI__NM__DS", {}, {}, cfMirror},
    {"CMPGE__BI__NM__DS", Form_Bit_At_Least_Constant},
    {"CMPLE__BI__NM__DS", {}, {}, cfMirror},
    {"CMPGT__BI__NM__DS", Form_Bit_Above_Constant},
    {"CMPLT__BI__NM__DS", {}, {}, cfMirror},
    {"BOOL_CMPEQ__BI__NM", {}, {}, cfTemplate},
    {"BOOL_CMPNE__BI__NM", {}, {}, cfMirror},
    {"BOOL_CMPGE__BI__NM", {}, {}, cfTemplate},
    {"BOOL_CMPLE__BI__NM", {}, {}, cfTemplate},
    {"BOOL_CMPGT__BI__NM", Form_Bool_Bit_Above_Constant},
    {"BOOL_CMPLT__BI__NM", {}, {}, cfTemplate},
    // BI-BI
    {"CMPEQ__BI__BI__DS", Form_Bits_Equality, ccZ},
    {"CMPNE__BI__BI__DS", Form_Bits_Equality, ccNZ},
    {"CMPGE__BI__BI__DS", Form_Bits_Ordered_Jumps},
    {"CMPLE__BI__BI__DS", Form_Bits_Ordered_Jumps},
    {"CMPGT__BI__BI__DS", Form_Bit_In_W1, ccGTU},
    {"CMPLT__BI__BI__DS", Form_Bit_In_W1, ccLT},
    {"BOOL_CMPEQ__BI__BI", {}, {}, cfTemplate},
    {"BOOL_CMPNE__BI__BI", {}, {}, cfTemplate},
    {"BOOL_CMPGE__BI__BI", {}, {}, cfTemplate},
    {"BOOL_CMPLE__BI__BI", {}, {}, cfTemplate},
    {"BOOL_CMPGT__BI__BI", {}, {}, cfTemplate},
    {"BOOL_CMPLT__BI__BI", {}, {}, cfTemplate},
};

constexpr std::string_view Byte_Pairs[] = {"BTBT", "BTNM", "BTBI", "NMBT", "NMNM", "NMBI", "BIBT", "BINM", "BIBI"};

}  // namespace

DEFINE_COMPARE_FAMILY(Byte_Comparison, Byte_Rows, Byte_Pairs)
