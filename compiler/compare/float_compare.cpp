// The unsigned comparison members with a float operand: the jump members
// CMPEQ__BT__FL__DS ... cmplt__FL__FL__DS and the truth values
// bool_cmpeq__BT__FL__DS ... bool_cmplt__FL__FL__DS, over the eleven pairs of
// a float with a byte, constant, bit, word, dword or float. Both operands go
// into W0:W1 and W2:W3 as singles (a byte, word or dword converted by its
// declaration, a bit as 0.0 or 1.0, a constant converted when the program is
// compiled) and a float routine of the runtime library compares them: a
// three-way routine followed by a branch in the jump form (real_compare.h
// gives routine and branch by relation and sense), a routine that leaves 0 or
// 1 in W0 in the truth value, whose not-equal inverts the equal one.
//
// A row's script places the two operands: "L0R2" the left one into WREG0
// first, then the right one into WREG2 (a conversion goes through W0:W1 and
// may use W2:W3, so the float that waits is loaded last); "?L" or "?R" before
// it takes this order when that operand is far and the other order when it is
// not; "z" before it (a constant against a float, = and <>) puts 0.0 into
// W2:W3 with one instruction when the constant is zero and the float into
// W0:W1. One float on both sides settles > and < (never true, not for a NaN
// either) when they are to jump when they hold or to give a truth value.
#include "compiler/compare/compare_families.h"
#include "compiler/compare/real_compare.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/symbols/operands.h"

namespace {

using TOps = TCompareOperands;

// The operand of a side letter into a register pair as a single.
void Load_Float_Side(const TCompareMember& row, const TOps& o, char side, char reg)
{
    const char kind = side == 'L' ? Left_Kind(row) : Right_Kind(row);
    const std::string& text = side == 'L' ? o.Left : o.Right;
    const uint8_t bit = side == 'L' ? o.LeftBit : o.RightBit;
    const std::string pair = std::string("WREG") + reg;
    switch (kind) {
    case 'B': Convert_Byte_To_Float(text, pair); break;
    case 'W': Convert_Word_To_Float(text, pair); break;
    case 'D': Convert_Dword_To_Float(text, pair); break;
    case 'T': Convert_Bit_To_Float(text, bit, pair); break;
    case 'C': Load_Float_Constant(text, pair); break;
    default: Move_Float_To_Float(text, pair); break;
    }
}

bool Is_Far_Operand(const std::string& text)
{
    return Is_Far_Address(static_cast<uint32_t>(Get_Operand_Address(text)));
}

// The two loads of a placement script (without its "z").
void Place_Floats(const TCompareMember& row, const TOps& o, std::string_view script)
{
    bool keep = true;
    if (script.starts_with("?")) {
        keep = Is_Far_Operand(script[1] == 'L' ? o.Left : o.Right);
        script.remove_prefix(2);
    }
    const std::string_view first = keep ? script.substr(0, 2) : script.substr(2, 2);
    const std::string_view second = keep ? script.substr(2, 2) : script.substr(0, 2);
    Load_Float_Side(row, o, first[0], first[1]);
    Load_Float_Side(row, o, second[0], second[1]);
}

// One float on both sides: > and < never hold, so a jump when they hold
// writes nothing and a truth value is 0. Every other relation depends on
// whether the float is a NaN and is compared.
bool Settled_Same_Float(const TCompareMember& row, const TOps& o)
{
    const TRelation relation = Relation_Of(row);
    if (Left_Kind(row) != 'F' || Right_Kind(row) != 'F' || (relation != relGT && relation != relLT)) return false;
    if (!Is_Truth_Value(row) && ComparisonJumpsWhenFalse != 0) return false;
    if (Get_Operand_Address(o.Left) != Get_Operand_Address(o.Right)) return false;
    Write_Settled(row, false, o);
    return true;
}

bool Form_Float_Jump(const TCompareMember& row, const TOps& o)
{
    if (Settled_Same_Float(row, o)) return true;
    if (row.Script.empty()) return false;
    const TRelation relation = Relation_Of(row);
    std::string_view script = row.Script;
    if (script.starts_with("z")) {
        script.remove_prefix(1);
        if (Is_Zero_Real_Text(o.Left)) {
            Emit_Instruction("Mul.uu W2,#0,W2");
            Load_Float_Side(row, o, 'R', '0');
            script = {};
        }
    }
    if (!script.empty()) Place_Floats(row, o, script);
    Call_Real_Routine(Real_Jump_Routine(false, relation));
    Emit_Bra_Cond(Real_Branch(relation), o.Label);
    return true;
}

bool Form_Float_Truth(const TCompareMember& row, const TOps& o)
{
    if (Settled_Same_Float(row, o)) return true;
    if (row.Script.empty()) return false;
    Place_Floats(row, o, row.Script);
    Call_Real_Routine(Float_Truth_Routine(Relation_Of(row)));
    return true;
}

constexpr TCompareMember Float_Rows[] = {
    // EQ, jump
    {.Name = "CMPEQ__BT__FL__DS", .Form = Form_Float_Jump, .Script = "L0R2"},
    {.Name = "CMPEQ__NM__FL__DS", .Form = Form_Float_Jump, .Script = "zR2L0"},
    {.Name = "CMPEQ__BI__FL__DS", .Form = Form_Float_Jump, .Script = "L0R2"},
    {.Name = "CMPEQ__WD__FL__DS", .Form = Form_Float_Jump, .Script = "L0R2"},
    {.Name = "CMPEQ__DW__FL__DS", .Form = Form_Float_Jump, .Script = "L0R2"},
    {.Name = "CMPEQ__FL__BT__DS", .Forward = cfMirror},
    {.Name = "CMPEQ__FL__NM__DS", .Forward = cfMirror},
    {.Name = "CMPEQ__FL__BI__DS", .Forward = cfMirror},
    {.Name = "CMPEQ__FL__WD__DS", .Forward = cfMirror},
    {.Name = "CMPEQ__FL__DW__DS", .Forward = cfMirror},
    {.Name = "CMPEQ__FL__FL__DS", .Form = Form_Float_Jump, .Script = "?LR2L0"},
    // NE, jump
    {.Name = "cmpne__BT__FL__DS", .Form = Form_Float_Jump, .Script = "L0R2"},
    {.Name = "cmpne__NM__FL__DS", .Form = Form_Float_Jump, .Script = "zR2L0"},
    {.Name = "CMPNE__BI__FL__DS", .Form = Form_Float_Jump, .Script = "L0R2"},
    {.Name = "CMPNE__WD__FL__DS", .Form = Form_Float_Jump, .Script = "L0R2"},
    {.Name = "cmpne__DW__FL__DS", .Form = Form_Float_Jump, .Script = "L0R2"},
    {.Name = "cmpne__FL__BT__DS", .Forward = cfMirror},
    {.Name = "cmpne__FL__NM__DS", .Forward = cfMirror},
    {.Name = "cmpne__FL__BI__DS", .Forward = cfMirror},
    {.Name = "cmpne__FL__WD__DS", .Forward = cfMirror},
    {.Name = "cmpne__FL__DW__DS", .Forward = cfMirror},
    {.Name = "cmpne__FL__FL__DS", .Form = Form_Float_Jump, .Script = "?LR2L0"},
    // GE, jump
    {.Name = "cmpge__BT__FL__DS", .Form = Form_Float_Jump, .Script = "L0R2"},
    {.Name = "cmpge__NM__FL__DS", .Form = Form_Float_Jump, .Script = "R2L0"},
    {.Name = "cmpge__BI__FL__DS", .Form = Form_Float_Jump, .Script = "L0R2"},
    {.Name = "cmpge__WD__FL__DS", .Form = Form_Float_Jump, .Script = "L0R2"},
    {.Name = "cmpge__DW__FL__DS", .Form = Form_Float_Jump, .Script = "L0R2"},
    {.Name = "cmpge__FL__BT__DS", .Form = Form_Float_Jump, .Script = "R2L0"},
    {.Name = "cmpge__FL__NM__DS", .Form = Form_Float_Jump, .Script = "?LR2L0"},
    {.Name = "cmpge__FL__BI__DS", .Form = Form_Float_Jump, .Script = "R2L0"},
    {.Name = "cmpge__FL__WD__DS", .Form = Form_Float_Jump, .Script = "R2L0"},
    {.Name = "cmpge__FL__DW__DS", .Form = Form_Float_Jump, .Script = "R2L0"},
    {.Name = "cmpge__FL__FL__DS", .Form = Form_Float_Jump, .Script = "?LR2L0"},
    // LE, jump
    {.Name = "cmple__BT__FL__DS", .Forward = cfMirror},
    {.Name = "cmple__NM__FL__DS", .Forward = cfMirror},
    {.Name = "cmple__BI__FL__DS", .Forward = cfMirror},
    {.Name = "cmple__WD__FL__DS", .Forward = cfMirror},
    {.Name = "cmple__DW__FL__DS", .Forward = cfMirror},
    {.Name = "cmple__FL__BT__DS", .Forward = cfMirror},
    {.Name = "cmple__FL__NM__DS", .Forward = cfMirror},
    {.Name = "cmple__FL__BI__DS", .Forward = cfMirror},
    {.Name = "cmple__FL__WD__DS", .Forward = cfMirror},
    {.Name = "cmple__FL__DW__DS", .Forward = cfMirror},
    {.Name = "cmple__FL__FL__DS", .Form = Form_Float_Jump, .Forward = cfMirror},
    // GT, jump
    {.Name = "cmpgt__BT__FL__DS", .Form = Form_Float_Jump, .Script = "L0R2"},
    {.Name = "cmpgt__NM__FL__DS", .Form = Form_Float_Jump, .Script = "R2L0"},
    {.Name = "cmpgt__BI__FL__DS", .Form = Form_Float_Jump, .Script = "L0R2"},
    {.Name = "cmpgt__WD__FL__DS", .Form = Form_Float_Jump, .Script = "L0R2"},
    {.Name = "cmpgt__DW__FL__DS", .Form = Form_Float_Jump, .Script = "L0R2"},
    {.Name = "cmpgt__FL__BT__DS", .Form = Form_Float_Jump, .Script = "R2L0"},
    {.Name = "cmpgt__FL__NM__DS", .Form = Form_Float_Jump, .Script = "R2L0"},
    {.Name = "cmpgt__FL__BI__DS", .Form = Form_Float_Jump, .Script = "R2L0"},
    {.Name = "cmpgt__FL__WD__DS", .Form = Form_Float_Jump, .Script = "R2L0"},
    {.Name = "cmpgt__FL__DW__DS", .Form = Form_Float_Jump, .Script = "R2L0"},
    {.Name = "cmpgt__FL__FL__DS", .Form = Form_Float_Jump, .Script = "?LR2L0"},
    // LT, jump
    {.Name = "cmplt__BT__FL__DS", .Forward = cfMirror},
    {.Name = "cmplt__NM__FL__DS", .Forward = cfMirror},
    {.Name = "cmplt__BI__FL__DS", .Forward = cfMirror},
    {.Name = "cmplt__WD__FL__DS", .Forward = cfMirror},
    {.Name = "cmplt__DW__FL__DS", .Forward = cfMirror},
    {.Name = "cmplt__FL__BT__DS", .Forward = cfMirror},
    {.Name = "cmplt__FL__NM__DS", .Forward = cfMirror},
    {.Name = "cmplt__FL__BI__DS", .Forward = cfMirror},
    {.Name = "cmplt__FL__WD__DS", .Forward = cfMirror},
    {.Name = "cmplt__FL__DW__DS", .Forward = cfMirror},
    {.Name = "cmplt__FL__FL__DS", .Form = Form_Float_Jump, .Forward = cfMirror},
    // EQ, truth value
    {.Name = "bool_cmpeq__BT__FL__DS", .Form = Form_Float_Truth, .Script = "L2R0"},
    {.Name = "bool_cmpeq__NM__FL__DS", .Form = Form_Float_Truth, .Script = "?RL2R0"},
    {.Name = "bool_cmpeq__BI__FL__DS", .Form = Form_Float_Truth, .Script = "L2R0"},
    {.Name = "bool_cmpeq__WD__FL__DS", .Form = Form_Float_Truth, .Script = "L2R0"},
    {.Name = "bool_cmpeq__DW__FL__DS", .Form = Form_Float_Truth, .Script = "L2R0"},
    {.Name = "bool_cmpeq__FL__BT__DS", .Forward = cfMirror},
    {.Name = "bool_cmpeq__FL__NM__DS", .Forward = cfMirror},
    {.Name = "bool_cmpeq__FL__BI__DS", .Forward = cfMirror},
    {.Name = "bool_cmpeq__FL__WD__DS", .Forward = cfMirror},
    {.Name = "bool_cmpeq__FL__DW__DS", .Forward = cfMirror},
    {.Name = "bool_cmpeq__FL__FL__DS", .Form = Form_Float_Truth, .Script = "L2R0"},
    // NE, truth value
    {.Name = "bool_cmpne__BT__FL__DS", .Forward = cfInvert},
    {.Name = "bool_cmpne__NM__FL__DS", .Forward = cfInvert},
    {.Name = "bool_cmpne__BI__FL__DS", .Forward = cfInvert},
    {.Name = "bool_cmpne__WD__FL__DS", .Forward = cfInvert},
    {.Name = "bool_cmpne__DW__FL__DS", .Forward = cfInvert},
    {.Name = "bool_cmpne__FL__BT__DS", .Forward = cfMirror},
    {.Name = "bool_cmpne__FL__NM__DS", .Forward = cfMirror},
    {.Name = "bool_cmpne__FL__BI__DS", .Forward = cfMirror},
    {.Name = "bool_cmpne__FL__WD__DS", .Forward = cfMirror},
    {.Name = "bool_cmpne__FL__DW__DS", .Forward = cfMirror},
    {.Name = "bool_cmpne__FL__FL__DS", .Forward = cfInvert},
    // GE, truth value
    {.Name = "bool_cmpge__BT__FL__DS", .Form = Form_Float_Truth, .Script = "L0R2"},
    {.Name = "bool_cmpge__NM__FL__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmpge__BI__FL__DS", .Form = Form_Float_Truth, .Script = "L0R2"},
    {.Name = "bool_cmpge__WD__FL__DS", .Form = Form_Float_Truth, .Script = "L0R2"},
    {.Name = "bool_cmpge__DW__FL__DS", .Form = Form_Float_Truth, .Script = "L0R2"},
    {.Name = "bool_cmpge__FL__BT__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmpge__FL__NM__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmpge__FL__BI__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmpge__FL__WD__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmpge__FL__DW__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmpge__FL__FL__DS", .Form = Form_Float_Truth, .Script = "?LR2L0"},
    // LE, truth value
    {.Name = "bool_cmple__BT__FL__DS", .Form = Form_Float_Truth, .Script = "L0R2"},
    {.Name = "bool_cmple__NM__FL__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmple__BI__FL__DS", .Form = Form_Float_Truth, .Script = "L0R2"},
    {.Name = "bool_cmple__WD__FL__DS", .Form = Form_Float_Truth, .Script = "L0R2"},
    {.Name = "bool_cmple__DW__FL__DS", .Form = Form_Float_Truth, .Script = "L0R2"},
    {.Name = "bool_cmple__FL__BT__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmple__FL__NM__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmple__FL__BI__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmple__FL__WD__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmple__FL__DW__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmple__FL__FL__DS", .Form = Form_Float_Truth, .Script = "?LR2L0"},
    // GT, truth value
    {.Name = "bool_cmpgt__BT__FL__DS", .Form = Form_Float_Truth, .Script = "L0R2"},
    {.Name = "bool_cmpgt__NM__FL__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmpgt__BI__FL__DS", .Form = Form_Float_Truth, .Script = "L0R2"},
    {.Name = "bool_cmpgt__WD__FL__DS", .Form = Form_Float_Truth, .Script = "L0R2"},
    {.Name = "bool_cmpgt__DW__FL__DS", .Form = Form_Float_Truth, .Script = "L0R2"},
    {.Name = "bool_cmpgt__FL__BT__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmpgt__FL__NM__DS", .Form = Form_Float_Truth, .Script = "?LR2L0"},
    {.Name = "bool_cmpgt__FL__BI__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmpgt__FL__WD__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmpgt__FL__DW__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmpgt__FL__FL__DS", .Form = Form_Float_Truth, .Script = "?LR2L0"},
    // LT, truth value
    {.Name = "bool_cmplt__BT__FL__DS", .Form = Form_Float_Truth, .Script = "L0R2"},
    {.Name = "bool_cmplt__NM__FL__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmplt__BI__FL__DS", .Form = Form_Float_Truth, .Script = "L0R2"},
    {.Name = "bool_cmplt__WD__FL__DS", .Form = Form_Float_Truth, .Script = "L0R2"},
    {.Name = "bool_cmplt__DW__FL__DS", .Form = Form_Float_Truth, .Script = "L0R2"},
    {.Name = "bool_cmplt__FL__BT__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmplt__FL__NM__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmplt__FL__BI__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmplt__FL__WD__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmplt__FL__DW__DS", .Form = Form_Float_Truth, .Script = "R2L0"},
    {.Name = "bool_cmplt__FL__FL__DS", .Form = Form_Float_Truth, .Script = "?LR2L0"},
};

constexpr std::string_view Float_Pairs[] = {"BTFL", "NMFL", "BIFL", "WDFL", "DWFL", "FLBT",
                                      "FLNM", "FLBI", "FLWD", "FLDW", "FLFL"};

}  // namespace

DEFINE_COMPARE_FAMILY(Float_Comparison, Float_Rows, Float_Pairs)
