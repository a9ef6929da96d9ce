// Comparisons with a dword (DW) on one side: the two values in the register
// pairs W1:W0 and W3:W2 (low word first), "Sub.w" of the low words and
// "Subb.w" of the high words into [W15], one branch on the flags. After the
// pair C tells "no borrow" of the whole 32-bit subtraction and Z "both
// halves zero". Narrow operands are widened to 32 bits first.
#include <string>

#include "compiler/compare/compare_families.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"
#include "compiler/operations/integer_frame.h"

namespace {

using TOps = TCompareOperands;

// A byte, word or bit widened into the pair from `reg` on.
void Widen_Into(char kind, const std::string& text, uint8_t bit, const std::string& reg)
{
    switch (kind) {
    case 'B': Move_Byte_To_Dword(text, reg); break;
    case 'W': Move_Word_To_Dword(text, reg); break;
    default: Move_Bit_To_Dword(text, bit, reg); break;
    }
}

void Subtract_Pairs(const char* low, const char* high, TBranchCondition condition, const std::string& label)
{
    Emit_Instruction(low);
    Emit_Instruction(high);
    Emit_Bra_Cond(condition, label);
}

// Form N: the dword (right) into W3:W2, the narrow left operand into W1:W0;
// flags of left - right.
bool Form_N(const TCompareMember& row, const TOps& o)
{
    Move_Dword_To_Dword(o.Right, "WREG2");
    Widen_Into(Left_Kind(row), o.Left, o.LeftBit, "WREG0");
    Subtract_Pairs("Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", row.Condition, o.Label);
    return true;
}

// Form M: the dword (left) into W3:W2, the narrow right operand into W1:W0;
// flags of right - left.
bool Form_M(const TCompareMember& row, const TOps& o)
{
    Move_Dword_To_Dword(o.Left, "WREG2");
    Widen_Into(Right_Kind(row), o.Right, o.RightBit, "WREG0");
    Subtract_Pairs("Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", row.Condition, o.Label);
    return true;
}

// Form P: left into W3:W2 (a byte widened), right into W1:W0; flags of
// left - right.
bool Form_P(const TCompareMember& row, const TOps& o)
{
    if (Left_Kind(row) == 'B')
        Move_Byte_To_Dword(o.Left, "WREG2");
    else
        Move_Dword_To_Dword(o.Left, "WREG2");
    Move_Dword_To_Dword(o.Right, "WREG0");
    Subtract_Pairs("Sub.w W2,W0,[W15]", "Subb.w W3,W1,[W15]", row.Condition, o.Label);
    return true;
}

// Form G: the word (right) zero-extended into W3:W2, the dword into W1:W0;
// a borrow of right - left means right < left.
bool Form_G(const TCompareMember& row, const TOps& o)
{
    Move_Word_To_Word(o.Right, "WREG0");
    Emit_Instruction("Mul.uu W0,#1,W2");
    Move_Dword_To_Dword(o.Left, "WREG0");
    Subtract_Pairs("Sub.w W2,W0,W0", "Subb.w W3,W1,W0", row.Condition, o.Label);
    return true;
}

// The flags of D - n, the shape chosen on v: a short literal, a word
// constant, or both words (n = v loaded as a dword, n = v - 1 word by word).
void Dword_Minus_Constant(const std::string& d, uint32_t v, uint32_t n, TBranchCondition condition,
                          const std::string& label)
{
    if (v <= 31) {
        Move_Dword_To_Dword(d, "WREG0");
        Subtract_Pairs(("Sub.w W0,#" + Decimal(n) + ",[W15]").c_str(), "Subb.w W1,#0,[W15]", condition, label);
        return;
    }
    Move_Dword_To_Dword(d, "WREG2");
    if (v <= 65535) {
        Load_Word_Constant(Decimal(n), "WREG0");
        Subtract_Pairs("Sub.w W2,W0,[W15]", "Subb.w W3,#0,[W15]", condition, label);
        return;
    }
    if (n == v) {
        Load_Dword_Constant(Decimal(v), "WREG0");
    } else {
        Load_Word_Constant(Decimal(n & 0xFFFFu), "WREG0");
        Load_Word_Constant(Decimal(n >> 16), "WREG1");
    }
    Subtract_Pairs("Sub.w W2,W0,[W15]", "Subb.w W3,W1,[W15]", condition, label);
}

// c = D, c <> D, c >= D and D > c: D - v.
bool Form_Constant_Minus(const TCompareMember& row, const TOps& o)
{
    const uint32_t v = Constant_Operand_Value(row, o);
    Dword_Minus_Constant(Non_Constant_Operand(row, o), v, v, row.Condition, o.Label);
    return true;
}

// c > D and D >= c: D - (v - 1). The constant 0 settles them: 0 > D never
// holds, D >= 0 always.
bool Form_Constant_Less_One(const TCompareMember& row, const TOps& o)
{
    const uint32_t v = Constant_Operand_Value(row, o);
    if (Relation_Of(row) == relGE) Name_Dword_Parts_1(o.Left);   // the part names of D, as every D >= c leaves them
    if (v == 0) {
        Write_Settled(row, Relation_Of(row) == relGE, o);
        return true;
    }
    Dword_Minus_Constant(Non_Constant_Operand(row, o), v, v - 1, row.Condition, o.Label);
    return true;
}

// ---- The table ------------------------------------------------------------------------

constexpr TCompareMember Dword_Rows[] = {
    // BT-DW
    {"CMPEQ__BT__DW__DS", Form_N, ccZ},
    {"CMPNE__BT__DW__DS", Form_N, ccNZ},
    {"CMPGE__BT__DW__DS", Form_N, ccGEU},
    {"CMPLE__BT__DW__DS", Form_P, ccLEU},
    {"CMPGT__BT__DW__DS", Form_N, ccGTU},
    {"CMPLT__BT__DW__DS", {}, {}, cfMirror},
    {"BOOL_CMPEQ__BT__DW", {}, {}, cfTemplate},
    {"BOOL_CMPNE__BT__DW", {}, {}, cfTemplate},
    {"BOOL_CMPGE__BT__DW", {}, {}, cfTemplate},
    {"BOOL_CMPLE__BT__DW", {}, {}, cfTemplate},
    {"BOOL_CMPGT__BT__DW", {}, {}, cfTemplate},
    {"BOOL_CMPLT__BT__DW", {}, {}, cfTemplate},
    // NM-DW
    {"CMPEQ__NM__DW__DS", Form_Constant_Minus, ccZ},
    {"CMPNE__NM__DW__DS", Form_Constant_Minus, ccNZ},
    {"CMPGE__NM__DW__DS", Form_Constant_Minus, ccLEU},
    {"CMPLE__NM__DW__DS", {}, {}, cfMirror},
    {"CMPGT__NM__DW__DS", Form_Constant_Less_One, ccLEU},
    {"CMPLT__NM__DW__DS", {}, {}, cfMirror},
    {"BOOL_CMPEQ__NM__DW", {}, {}, cfTemplate},
    {"BOOL_CMPNE__NM__DW", {}, {}, cfTemplate},
    {"BOOL_CMPGE__NM__DW", {}, {}, cfTemplate},
    {"BOOL_CMPLE__NM__DW", {}, {}, cfTemplate},
    {"BOOL_CMPGT__NM__DW", {}, {}, cfTemplate},
    {"BOOL_CMPLT__NM__DW", {}, {}, cfTemplate},
    // BI-DW
    {"CMPEQ__BI__DW__DS", Form_N, ccZ},
    {"CMPNE__BI__DW__DS", Form_N, ccNZ},
    {"CMPGE__BI__DW__DS", Form_N, ccGEU},
    {"CMPLE__BI__DW__DS", {}, {}, cfMirror},
    {"CMPGT__BI__DW__DS", Form_N, ccGTU},
    {"CMPLT__BI__DW__DS", {}, {}, cfMirror},
    {"BOOL_CMPEQ__BI__DW", {}, {}, cfTemplate},
    {"BOOL_CMPNE__BI__DW", {}, {}, cfTemplate},
    {"BOOL_CMPGE__BI__DW", {}, {}, cfTemplate},
    {"BOOL_CMPLE__BI__DW", {}, {}, cfTemplate},
    {"BOOL_CMPGT__BI__DW", {}, {}, cfTemplate},
    {"BOOL_CMPLT__BI__DW", {}, {}, cfTemplate},
    // WD-DW
    {"CMPEQ__WD__DW__DS", Form_N, ccZ},
    {"CMPNE__WD__DW__DS", Form_N, ccNZ},
    {"CMPGE__WD__DW__DS", Form_N, ccGEU},
    {"CMPLE__WD__DW__DS", {}, {}, cfMirror},
    {"CMPGT__WD__DW__DS", Form_N, ccGTU},
    {"CMPLT__WD__DW__DS", {}, {}, cfMirror},
    {"BOOL_CMPEQ__WD__DW", {}, {}, cfTemplate},
    {"BOOL_CMPNE__WD__DW", {}, {}, cfTemplate},
    {"BOOL_CMPGE__WD__DW", {}, {}, cfTemplate},
    {"BOOL_CMPLE__WD__DW", {}, {}, cfTemplate},
    {"BOOL_CMPGT__WD__DW", {}, {}, cfTemplate},
    {"BOOL_CMPLT__WD__DW", {}, {}, cfTemplate},
    // DW-BT (right - left: GE on LEU, GT on LTU)
    {"CMPEQ__DW__BT__DS", {}, {}, cfMirror},
    {"CMPNE__DW__BT__DS", {}, {}, cfMirror},
    {"CMPGE__DW__BT__DS", Form_M, ccLEU},
    {"CMPLE__DW__BT__DS", {}, {}, cfMirror},
    {"CMPGT__DW__BT__DS", Form_M, ccLTU},
    {"CMPLT__DW__BT__DS", {}, {}, cfMirror},
    {"BOOL_CMPEQ__DW__BT", {}, {}, cfTemplate},
    {"BOOL_CMPNE__DW__BT", {}, {}, cfTemplate},
    {"BOOL_CMPGE__DW__BT", {}, {}, cfTemplate},
    {"BOOL_CMPLE__DW__BT", {}, {}, cfTemplate},
    {"BOOL_CMPGT__DW__BT", {}, {}, cfTemplate},
    {"BOOL_CMPLT__DW__BT", {}, {}, cfTemplate},
    // DW-NM
    {"CMPEQ__DW__NM__DS", {}, {}, cfMirror},
    {"CMPNE__DW__NM__DS", {}, {}, cfMirror},
    {"CMPGE__DW__NM__DS", Form_Constant_Less_One, ccGTU},
    {"CMPLE__DW__NM__DS", {}, {}, cfMirror},
    {"CMPGT__DW__NM__DS", Form_Constant_Minus, ccGTU},
    {"CMPLT__DW__NM__DS", {}, {}, cfMirror},
    {"BOOL_CMPEQ__DW__NM", {}, {}, cfTemplate},
    {"BOOL_CMPNE__DW__NM", {}, {}, cfTemplate},
    {"BOOL_CMPGE__DW__NM", {}, {}, cfTemplate},
    {"BOOL_CMPLE__DW__NM", {}, {}, cfTemplate},
    {"BOOL_CMPGT__DW__NM", {}, {}, cfTemplate},
    {"BOOL_CMPLT__DW__NM", {}, {}, cfTemplate},
    // DW-BI
    {"CMPEQ__DW__BI__DS", {}, {}, cfMirror},
    {"CMPNE__DW__BI__DS", {}, {}, cfMirror},
    {"CMPGE__DW__BI__DS", Form_M, ccLEU},
    {"CMPLE__DW__BI__DS", {}, {}, cfMirror},
    {"CMPGT__DW__BI__DS", Form_M, ccLTU},
    {"CMPLT__DW__BI__DS", {}, {}, cfMirror},
    {"BOOL_CMPEQ__DW__BI", {}, {}, cfTemplate},
    {"BOOL_CMPNE__DW__BI", {}, {}, cfTemplate},
    {"BOOL_CMPGE__DW__BI", {}, {}, cfTemplate},
    {"BOOL_CMPLE__DW__BI", {}, {}, cfTemplate},
    {"BOOL_CMPGT__DW__BI", {}, {}, cfTemplate},
    {"BOOL_CMPLT__DW__BI", {}, {}, cfTemplate},
    // DW-WD
    {"CMPEQ__DW__WD__DS", {}, {}, cfMirror},
    {"CMPNE__DW__WD__DS", {}, {}, cfMirror},
    {"CMPGE__DW__WD__DS", Form_M, ccLEU},
    {"CMPLE__DW__WD__DS", {}, {}, cfMirror},
    {"CMPGT__DW__WD__DS", Form_G, ccNC},
    {"CMPLT__DW__WD__DS", {}, {}, cfMirror},
    {"BOOL_CMPEQ__DW__WD", {}, {}, cfTemplate},
    {"BOOL_CMPNE__DW__WD", {}, {}, cfTemplate},
    {"BOOL_CMPGE__DW__WD", {}, {}, cfTemplate},
    {"BOOL_CMPLE__DW__WD", {}, {}, cfTemplate},
    {"BOOL_CMPGT__DW__WD", {}, {}, cfTemplate},
    {"BOOL_CMPLT__DW__WD", {}, {}, cfTemplate},
    // DW-DW
    {"CMPEQ__DW__DW__DS", Form_P, ccZ},
    {"CMPNE__DW__DW__DS", Form_P, ccNZ},
    {"CMPGE__DW__DW__DS", Form_P, ccGEU},
    {"CMPLE__DW__DW__DS", Form_P, ccLEU},
    {"CMPGT__DW__DW__DS", Form_P, ccGTU},
    {"CMPLT__DW__DW__DS", Form_P, ccLTU},
    {"BOOL_CMPEQ__DW__DW", {}, {}, cfTemplate},
    {"BOOL_CMPNE__DW__DW", {}, {}, cfTemplate},
    {"BOOL_CMPGE__DW__DW", {}, {}, cfTemplate},
    {"BOOL_CMPLE__DW__DW", {}, {}, cfTemplate},
    {"BOOL_CMPGT__DW__DW", {}, {}, cfTemplate},
    {"BOOL_CMPLT__DW__DW", {}, {}, cfTemplate},
};

constexpr std::string_view Dword_Pairs[] = {"BTDW", "NMDW", "BIDW", "WDDW", "DWBT", "DWNM", "DWBI", "DWWD", "DWDW"};

}  // namespace

DEFINE_COMPARE_FAMILY(Dword_Comparison, Dword_Rows, Dword_Pairs)
