// Comparisons of a word (WD) with a byte, a constant, a bit or a second
// word. Nearly every member is one 16-bit subtraction into [W15] (the free
// word above the stack, so that only the flags survive) and one branch;
// the forms differ in which operand is brought into which register. A
// constant may instead compare the word with zero, test its high byte, or
// settle the comparison when it is compiled.
#include <string>

#include "compiler/compare/compare_families.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/extension_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"
#include "compiler/operations/integer_frame.h"
#include "compiler/symbols/operands.h"

namespace {

using TOps = TCompareOperands;

// The operand of a kind letter in a row (the first of that kind).
struct TWordSide {
    const std::string& Text;
    uint8_t Bit;
};
TWordSide Word_Side_Of(const TCompareMember& row, const TOps& o, char kind)
{
    return Left_Kind(row) == kind ? TWordSide{o.Left, o.LeftBit} : TWordSide{o.Right, o.RightBit};
}

std::string W_Of(uint32_t address) { return "W" + Decimal(address / 2); }

void Subtract_Discarded(const std::string& left, const std::string& right)
{
    Emit_Instruction("Sub.w " + left + "," + right + ",[W15]");
}

// Form A: the flags of byte - word, the word read where it lies. (Forms B
// and C, the word in W1 and the byte or bit in W0, and D, the bit in W1 and
// the word in W0, are the frame's Form_Word_In_W1 and Form_Bit_In_W1.)
bool Form_A(const TCompareMember& row, const TOps& o)
{
    const TWordSide b = Word_Side_Of(row, o, 'B'), w = Word_Side_Of(row, o, 'W');
    const uint32_t a = Address_Of(w.Text);
    if (a == 0xFFFFFFFFu) {
        Move_Byte_To_Word(b.Text, "WREG0");
        Subtract_Discarded("W0", w.Text);
    } else if (a == 0) {
        Load_Byte_Zero_Extended(b.Text, "WREG1");
        Subtract_Discarded("W1", "W0");
    } else if (a <= 30) {
        Move_Byte_To_Word(b.Text, "WREG0");
        Subtract_Discarded("W0", W_Of(a));
    } else {
        Move_Word_To_Word(w.Text, "WREG1");
        Move_Byte_To_Word(b.Text, "WREG0");
        Subtract_Discarded("W0", "W1");
    }
    Emit_Bra_Cond(row.Condition, o.Label);
    return true;
}

// Form E: two words, l - r, each read where it lies: a register as itself,
// an indirect right operand as written; a variable left operand into W1,
// a variable right operand into the next free of W1 and W0.
bool Form_E(const TCompareMember& row, const TOps& o)
{
    const uint32_t aL = Address_Of(o.Left), aR = Address_Of(o.Right);
    std::string left = W_Of(aL), right = aR == 0xFFFFFFFFu ? o.Right : W_Of(aR);
    if (aL > 30) {
        Move_Word_To_Word(o.Left, "WREG1");
        left = "W1";
    }
    if (aR > 30 && aR != 0xFFFFFFFFu) {
        right = aL > 30 ? "W0" : "W1";
        Move_Word_To_Word(o.Right, "WREG" + right.substr(1));
    }
    Subtract_Discarded(left, right);
    Emit_Bra_Cond(row.Condition, o.Label);
    return true;
}

// Form F: two words, l - r, l in W1 and r in W0. The LE member moves r
// first unless l lies far.
bool Form_F(const TCompareMember& row, const TOps& o)
{
    if (Relation_Of(row) == relLE && !Is_Far_Address(Address_Of(o.Left))) {
        Move_Word_To_Word(o.Right, "WREG0");
        Move_Word_To_Word(o.Left, "WREG1");
    } else {
        Move_Word_To_Word(o.Left, "WREG1");
        Move_Word_To_Word(o.Right, "WREG0");
    }
    Subtract_Discarded("W1", "W0");
    Emit_Bra_Cond(row.Condition, o.Label);
    return true;
}

// ---- A word and a constant ---------------------------------------------------------

// The flags of w - k, the row chosen on v; `scratch` is the register of a
// word that lies elsewhere in the short-literal row ("W1", or "W0").
void Word_Minus_Constant(const std::string& w, uint32_t v, uint32_t k, const std::string& scratch,
                         TBranchCondition condition, const std::string& label)
{
    const uint32_t a = Address_Of(w);
    const bool inRegister = a <= 30 && (a & 1u) == 0;
    if (v <= 31) {
        if (inRegister) {
            Emit_Instruction("Sub.w " + W_Of(a) + ",#" + Decimal(k) + ",[W15]");
        } else {
            Move_Word_To_Word(w, "WREG" + scratch.substr(1));
            Emit_Instruction("Sub.w " + scratch + ",#" + Decimal(k) + ",[W15]");
        }
    } else if (inRegister) {
        Load_Word_Constant(Decimal(k), "WREG1");
        Subtract_Discarded(W_Of(a), "W1");
    } else {
        Move_Word_To_Word(w, "WREG1");
        Load_Word_Constant(Decimal(k), "WREG0");
        Subtract_Discarded("W1", "W0");
    }
    Emit_Bra_Cond(condition, label);
}

// c = w and c <> w (v modulo 65536). A positive constant beyond the word
// settles them.
bool Form_Constant_Word_Equality(const TCompareMember& row, const TOps& o)
{
    const uint32_t whole = Constant_Operand_Value(row, o);
    const std::string& w = Non_Constant_Operand(row, o);
    if (Is_Positive_Beyond(whole, 65535)) {
        Write_Settled(row, Relation_Of(row) == relNE, o);
        return true;
    }
    const uint32_t v = whole & 0xFFFFu;
    if (v == 0) {
        Emit_Cp0(osWord, w);
        Emit_Bra_Cond(row.Condition, o.Label);
    } else {
        Word_Minus_Constant(w, v, v, "W1", row.Condition, o.Label);
    }
    return true;
}

// c >= w.
bool Form_Constant_At_Least_Word(const TCompareMember& row, const TOps& o)
{
    const uint32_t v = Constant_Operand_Value(row, o);
    const std::string& w = o.Right;
    if (v == 0) {
        Emit_Cp0(osWord, w);
        Emit_Bra_Cond(ccLEU, o.Label);
    } else if (v <= 65534) {
        Word_Minus_Constant(w, v, v, "W1", ccLEU, o.Label);
    } else {
        Emit_Goto(o.Label);
    }
    return true;
}

// c > w.
bool Form_Constant_Above_Word(const TCompareMember& row, const TOps& o)
{
    const uint32_t v = Constant_Operand_Value(row, o);
    if (v == 0) return true;
    if (v <= 65535)
        Word_Minus_Constant(o.Right, v, v - 1, "W1", ccLEU, o.Label);
    else
        Emit_Goto(o.Label);
    return true;
}

// The high byte of w moved onto itself: Z clear when w is 256 or more.
void Test_High_Byte(const std::string& w, const std::string& label)
{
    Name_High_Byte_2(w);
    Emit_Mov(osByte, PartNameSlots[1]);
    Emit_Bra_Cond(ccNZ, label);
}

// w >= c.
bool Form_Word_At_Least_Constant(const TCompareMember& row, const TOps& o)
{
    const uint32_t v = Constant_Operand_Value(row, o);
    const std::string& w = o.Left;
    Name_High_Byte_2(w);
    if (v == 0)
        Emit_Goto(o.Label);
    else if (v == 256)
        Test_High_Byte(w, o.Label);
    else if (v <= 65535)
        Word_Minus_Constant(w, v, v - 1, "W0", ccGTU, o.Label);
    return true;
}

// w > c.
bool Form_Word_Above_Constant(const TCompareMember& row, const TOps& o)
{
    const uint32_t v = Constant_Operand_Value(row, o);
    const std::string& w = o.Left;
    if (v == 0) {
        Emit_Cp0(osWord, w);
        Emit_Bra_Cond(ccGTU, o.Label);
    } else if (v == 255) {
        Test_High_Byte(w, o.Label);
    } else if (v <= 65534) {
        Word_Minus_Constant(w, v, v, "W1", ccGTU, o.Label);
    }
    return true;
}

// ---- The table ------------------------------------------------------------------------

constexpr TCompareMember Word_Rows[] = {
    // BT-WD
    {"CMPEQ__BT__WD__DS", Form_A, ccZ},
    {"CMPNE__BT__WD__DS", Form_A, ccNZ},
    {"CMPGE__BT__WD__DS", Form_A, ccGEU},
    {"CMPLE__BT__WD__DS", Form_Word_In_W1, ccLEU},
    {"CMPGT__BT__WD__DS", Form_Word_In_W1, ccGTU},
    {"CMPLT__BT__WD__DS", {}, {}, cfMirror},
    {"BOOL_CMPEQ__BT__WD", {}, {}, cfTemplate},
    {"BOOL_CMPNE__BT__WD", {}, {}, cfTemplate},
    {"BOOL_CMPGE__BT__WD", {}, {}, cfTemplate},
    {"BOOL_CMPLE__BT__WD", {}, {}, cfTemplate},
    {"BOOL_CMPGT__BT__WD", {}, {}, cfTemplate},
    {"BOOL_CMPLT__BT__WD", {}, {}, cfTemplate},
    // NM-WD
    {"CMPEQ__NM__WD__DS", Form_Constant_Word_Equality, ccZ},
    {"CMPNE__NM__WD__DS", Form_Constant_Word_Equality, ccNZ},
    {"CMPGE__NM__WD__DS", Form_Constant_At_Least_Word},
    {"CMPLE__NM__WD__DS", Form_Zero_Settled_Or_Mirror, {}, cfMirror},
    {"CMPGT__NM__WD__DS", Form_Constant_Above_Word},
    {"CMPLT__NM__WD__DS", Form_Zero_Tested_Or_Mirror, ccGTU, cfMirror},
    {"BOOL_CMPEQ__NM__WD", {}, {}, cfTemplate},
    {"BOOL_CMPNE__NM__WD", {}, {}, cfTemplate},
    {"BOOL_CMPGE__NM__WD", {}, {}, cfTemplate},
    {"BOOL_CMPLE__NM__WD", {}, {}, cfTemplate},
    {"BOOL_CMPGT__NM__WD", {}, {}, cfTemplate},
    {"BOOL_CMPLT__NM__WD", {}, {}, cfTemplate},
    // BI-WD (GE judges bit - word unsigned, as every unsigned member does)
    {"CMPEQ__BI__WD__DS", Form_Word_In_W1, ccZ},
    {"CMPNE__BI__WD__DS", Form_Word_In_W1, ccNZ},
    {"CMPGE__BI__WD__DS", Form_Bit_In_W1, ccGEU},
    {"CMPLE__BI__WD__DS", {}, {}, cfMirror},
    {"CMPGT__BI__WD__DS", Form_Word_In_W1, ccGTU},
    {"CMPLT__BI__WD__DS", {}, {}, cfMirror},
    {"BOOL_CMPEQ__BI__WD", {}, {}, cfTemplate},
    {"BOOL_CMPNE__BI__WD", {}, {}, cfTemplate},
    {"BOOL_CMPGE__BI__WD", {}, {}, cfTemplate},
    {"BOOL_CMPLE__BI__WD", {}, {}, cfTemplate},
    {"BOOL_CMPGT__BI__WD", {}, {}, cfTemplate},
    {"BOOL_CMPLT__BI__WD", {}, {}, cfTemplate},
    // WD-BT (the byte minus the word: GE on LEU, GT on LTU)
    {"CMPEQ__WD__BT__DS", {}, {}, cfMirror},
    {"CMPNE__WD__BT__DS", {}, {}, cfMirror},
    {"CMPGE__WD__BT__DS", Form_A, ccLEU},
    {"CMPLE__WD__BT__DS", {}, {}, cfMirror},
    {"CMPGT__WD__BT__DS", Form_Word_In_W1, ccLTU},
    {"CMPLT__WD__BT__DS", {}, {}, cfMirror},
    {"BOOL_CMPEQ__WD__BT", {}, {}, cfTemplate},
    {"BOOL_CMPNE__WD__BT", {}, {}, cfMirror},
    {"BOOL_CMPGE__WD__BT", {}, {}, cfTemplate},
    {"BOOL_CMPLE__WD__BT", {}, {}, cfTemplate},
    {"BOOL_CMPGT__WD__BT", {}, {}, cfTemplate},
    {"BOOL_CMPLT__WD__BT", {}, {}, cfTemplate},
    // WD-NM
    {"CMPEQ__WD__NM__DS", {}, {}, cfMirror},
    {"CMPNE__WD__NM__DS", {}, {}, cfMirror},
    {"CMPGE__WD__NM__DS", Form_Word_At_Least_Constant},
    {"CMPLE__WD__NM__DS", Form_Zero_Tested_Or_Mirror, ccLEU, cfMirror},
    {"CMPGT__WD__NM__DS", Form_Word_Above_Constant},
    {"CMPLT__WD__NM__DS", Form_Zero_Settled_Or_Mirror, {}, cfMirror},
    {"BOOL_CMPEQ__WD__NM", {}, {}, cfTemplate},
    {"BOOL_CMPNE__WD__NM", {}, {}, cfMirror},
    {"BOOL_CMPGE__WD__NM", {}, {}, cfTemplate},
    {"BOOL_CMPLE__WD__NM", {}, {}, cfTemplate},
    {"BOOL_CMPGT__WD__NM", {}, {}, cfTemplate},
    {"BOOL_CMPLT__WD__NM", {}, {}, cfTemplate},
    // WD-BI (the bit minus the word: GE on LEU, GT on LTU)
    {"CMPEQ__WD__BI__DS", {}, {}, cfMirror},
    {"CMPNE__WD__BI__DS", {}, {}, cfMirror},
    {"CMPGE__WD__BI__DS", Form_Word_In_W1, ccLEU},
    {"CMPLE__WD__BI__DS", {}, {}, cfMirror},
    {"CMPGT__WD__BI__DS", Form_Word_In_W1, ccLTU},
    {"CMPLT__WD__BI__DS", {}, {}, cfMirror},
    {"BOOL_CMPEQ__WD__BI", {}, {}, cfTemplate},
    {"BOOL_CMPNE__WD__BI", {}, {}, cfMirror},
    {"BOOL_CMPGE__WD__BI", {}, {}, cfTemplate},
    {"BOOL_CMPLE__WD__BI", {}, {}, cfTemplate},
    {"BOOL_CMPGT__WD__BI", {}, {}, cfTemplate},
    {"BOOL_CMPLT__WD__BI", {}, {}, cfTemplate},
    // WD-WD
    {"CMPEQ__WD__WD__DS", Form_E, ccZ},
    {"CMPNE__WD__WD__DS", Form_E, ccNZ},
    {"CMPGE__WD__WD__DS", Form_F, ccGEU},
    {"CMPLE__WD__WD__DS", Form_F, ccLEU},
    {"CMPGT__WD__WD__DS", Form_F, ccGTU},
    {"CMPLT__WD__WD__DS", Form_F, ccLTU},
    {"BOOL_CMPEQ__WD__WD", {}, {}, cfTemplate},
    {"BOOL_CMPNE__WD__WD", {}, {}, cfTemplate},
    {"BOOL_CMPGE__WD__WD", {}, {}, cfTemplate},
    {"BOOL_CMPLE__WD__WD", {}, {}, cfTemplate},
    {"BOOL_CMPGT__WD__WD", {}, {}, cfTemplate},
    {"BOOL_CMPLT__WD__WD", {}, {}, cfTemplate},
};

constexpr std::string_view Word_Pairs[] = {"BTWD", "NMWD", "BIWD", "WDBT", "WDNM", "WDBI", "WDWD"};

}  // namespace

DEFINE_COMPARE_FAMILY(Word_Comparison, Word_Rows, Word_Pairs)
