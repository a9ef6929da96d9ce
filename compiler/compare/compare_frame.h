// The frame of the unsigned comparison generators. One comparison of two
// operands is written by one member, in one of two forms:
//   jump form   CMP<REL>__<L>__<R>__DS (left, [leftBit,] right, [rightBit,] label)
//               jumps to the label when the relation holds, falls through otherwise;
//   truth value BOOL_CMP<REL>__<L>__<R> (left, [leftBit,] right, [rightBit])
//               leaves 1 in W0 when the relation holds, 0 otherwise.
// REL is EQ NE GE LE GT LT; L and R are the kind names BT (byte), NM
// (constant), BI (bit: a text and a bit number), WD (word), DW (dword) and
// FL (float). The name is also the member's listing comment.
//
// A family is one table of rows keyed by the member names:
//
//   constexpr TCompareMember Rows[] = {
//       {"CMPEQ__BT__NM__DS", Form_Byte_Equals_Constant},                   // its own code
//       {"CMPLE__BT__NM__DS", Form_Zero_Tested_Or_Mirror, ccLEU, cfMirror}, // code for 0, else the mirror
//       {"CMPLT__BI__BT__DS", {}, {}, cfMirror},                            // CMPGT__BT__BI__DS, operands exchanged
//       {"BOOL_CMPGE__BT__NM", Form_Settled_Beyond, {}, cfTemplate, 255},   // settled, else the template
//   };
//   DEFINE_COMPARE_FAMILY(Byte_Comparison, Rows, Pairs)
//
// A form writes the member's code and returns true, or returns false to hand
// the comparison on to the row's forward: cfMirror calls the member of the
// mirrored relation (GE with LE, GT with LT) and the exchanged kinds with
// the operands exchanged; cfTemplate (truth-value rows) calls the jump member
// of the same relation and kinds with the label "1f", then Bool_Result_Tail.
// Every member first writes its listing comment; the members of two bytes
// first settle one operand on both sides (the same-operand rule).
// DEFINE_COMPARE_FAMILY checks a table when the compiler is built: every
// member of its kind pairs once, every forward to an existing member, no
// loop of forwards; and it registers the rows with the generator registry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "compiler/emit/branch_writers.h"
#include "compiler/expressions/generator_registry.h"

// The six relations in the order in which the families list them.
enum TRelation : uint8_t { relEQ, relNE, relGE, relLE, relGT, relLT };

struct TCompareOperands {
    std::string Left;
    uint8_t LeftBit = 0;
    std::string Right;
    uint8_t RightBit = 0;
    std::string Label;   // the jump form's target
};

struct TCompareMember;
using TCompareForm = bool (*)(const TCompareMember& member, const TCompareOperands& operands);

enum TCompareForward : uint8_t {
    cfNone,       // the form writes everything
    cfMirror,     // the mirrored member with the operands exchanged
    cfTemplate,   // the jump member with the label "1f", then the truth-value tail
};

struct TCompareMember {
    std::string_view Name;             // "CMPEQ__BT__NM__DS"
    TCompareForm Form = nullptr;
    TBranchCondition Condition = ccZ;  // the branch of the form
    TCompareForward Forward = cfNone;
    uint32_t Limit = 0;                // a constant above it settles the comparison (forms that say so)
};

// ---- Member names -------------------------------------------------------------

constexpr std::string_view Relation_Name_Parts[] = {"EQ", "NE", "GE", "LE", "GT", "LT"};

constexpr bool Is_Truth_Value_Name(std::string_view name) { return name.starts_with("BOOL_"); }

// "CMPEQ__BT__NM" and "__DS" for the jump form, without "BOOL_" for the truth value.
constexpr std::string_view Core_Of(std::string_view name) { return Is_Truth_Value_Name(name) ? name.substr(5) : name; }

// The kind letter of a kind name: BT B, NM C, BI T, WD W, DW D, FL F; 0 for none.
constexpr char Kind_Letter_Of(std::string_view kindName)
{
    constexpr std::string_view names[] = {"BT", "NM", "BI", "WD", "DW", "FL"};
    constexpr std::string_view letters = "BCTWDF";
    for (std::size_t i = 0; i < 6; ++i)
        if (names[i] == kindName) return letters[i];
    return 0;
}

// True for "CMP<REL>__<L>__<R>__DS" and "BOOL_CMP<REL>__<L>__<R>".
constexpr bool Is_Compare_Name(std::string_view name)
{
    const bool truth = Is_Truth_Value_Name(name);
    const std::string_view core = Core_Of(name);
    if (core.size() != (truth ? 13u : 17u) || !core.starts_with("CMP")) return false;
    if (core.substr(5, 2) != "__" || core.substr(9, 2) != "__") return false;
    if (!truth && core.substr(13) != "__DS") return false;
    bool relation = false;
    for (std::string_view r : Relation_Name_Parts) relation = relation || core.substr(3, 2) == r;
    return relation && Kind_Letter_Of(core.substr(7, 2)) != 0 && Kind_Letter_Of(core.substr(11, 2)) != 0;
}

constexpr TRelation Relation_Of(std::string_view name)
{
    const std::string_view part = Core_Of(name).substr(3, 2);
    for (std::size_t i = 0; i < 6; ++i)
        if (Relation_Name_Parts[i] == part) return static_cast<TRelation>(i);
    return relEQ;
}
constexpr std::string_view Left_Kind_Name(std::string_view name) { return Core_Of(name).substr(7, 2); }
constexpr std::string_view Right_Kind_Name(std::string_view name) { return Core_Of(name).substr(11, 2); }
constexpr char Left_Kind(const TCompareMember& row) { return Kind_Letter_Of(Left_Kind_Name(row.Name)); }
constexpr char Right_Kind(const TCompareMember& row) { return Kind_Letter_Of(Right_Kind_Name(row.Name)); }
constexpr TRelation Relation_Of(const TCompareMember& row) { return Relation_Of(row.Name); }
constexpr bool Is_Truth_Value(const TCompareMember& row) { return Is_Truth_Value_Name(row.Name); }

// GE with LE, GT with LT; EQ and NE stay.
constexpr TRelation Mirrored(TRelation relation)
{
    switch (relation) {
    case relGE: return relLE;
    case relLE: return relGE;
    case relGT: return relLT;
    case relLT: return relGT;
    default: return relation;
    }
}
// The relation whose jump member jumps when this one fails.
constexpr TRelation Inverse(TRelation relation)
{
    switch (relation) {
    case relEQ: return relNE;
    case relNE: return relEQ;
    case relGE: return relLT;
    case relLT: return relGE;
    case relLE: return relGT;
    default: return relLE;
    }
}

// The member name of a form, relation and kind-name pair.
std::string Compare_Member_Name(bool truthValue, TRelation relation, std::string_view left, std::string_view right);

// True when `left <relation> right` holds for the two numbers.
template <typename T>
constexpr bool Relation_Holds(TRelation relation, T left, T right)
{
    switch (relation) {
    case relEQ: return left == right;
    case relNE: return left != right;
    case relGE: return left >= right;
    case relLE: return left <= right;
    case relGT: return left > right;
    default: return left < right;
    }
}

// ---- The build-time check of a table -------------------------------------------

constexpr const TCompareMember* Find_Compare_Row(std::span<const TCompareMember> rows, bool truthValue,
                                                 TRelation relation, std::string_view left, std::string_view right)
{
    for (const TCompareMember& row : rows)
        if (Is_Truth_Value(row) == truthValue && Relation_Of(row) == relation && Left_Kind_Name(row.Name) == left &&
            Right_Kind_Name(row.Name) == right)
            return &row;
    return nullptr;
}

// The row that a row's forward calls; nullptr for none.
constexpr const TCompareMember* Forward_Row(std::span<const TCompareMember> rows, const TCompareMember& row)
{
    switch (row.Forward) {
    case cfMirror:
        return Find_Compare_Row(rows, Is_Truth_Value(row), Mirrored(Relation_Of(row)), Right_Kind_Name(row.Name),
                                Left_Kind_Name(row.Name));
    case cfTemplate:
        return Is_Truth_Value(row)
                   ? Find_Compare_Row(rows, false, Relation_Of(row), Left_Kind_Name(row.Name), Right_Kind_Name(row.Name))
                   : nullptr;
    default: return nullptr;
    }
}

// -1 when the table is sound: every row a member name of one of the kind
// pairs ("BTNM" ...), no name twice, each pair with its twelve members, and
// every forward reaching a row within as many steps as there are rows.
// Otherwise the index of the first bad row (1000 + k: pair k incomplete).
constexpr int First_Bad_Compare_Row(std::span<const TCompareMember> rows, std::span<const std::string_view> pairs)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TCompareMember& row = rows[i];
        if (!Is_Compare_Name(row.Name)) return static_cast<int>(i);
        bool listed = false;
        for (std::string_view pair : pairs)
            listed = listed || (pair.substr(0, 2) == Left_Kind_Name(row.Name) && pair.substr(2, 2) == Right_Kind_Name(row.Name));
        if (!listed) return static_cast<int>(i);
        for (std::size_t j = 0; j < i; ++j)
            if (rows[j].Name == row.Name) return static_cast<int>(i);
        if (row.Forward == cfNone) continue;
        const TCompareMember* step = &row;
        for (std::size_t hops = 0; step != nullptr && step->Forward != cfNone; ++hops) {
            step = Forward_Row(rows, *step);
            if (step == nullptr || hops > rows.size()) return static_cast<int>(i);
        }
    }
    for (std::size_t k = 0; k < pairs.size(); ++k)
        for (bool truth : {false, true})
            for (int r = 0; r < 6; ++r)
                if (Find_Compare_Row(rows, truth, static_cast<TRelation>(r), pairs[k].substr(0, 2), pairs[k].substr(2, 2)) ==
                    nullptr)
                    return 1000 + static_cast<int>(k);
    return rows.size() == pairs.size() * 12 ? -1 : 2000;
}

// ---- Running a member ------------------------------------------------------------

// Runs the named member of the built-in tables; false (nothing written) for
// a name that none of them has.
bool Run_Compare_Member(std::string_view name, const TCompareOperands& operands);
// The row of a name, nullptr for none.
const TCompareMember* Find_Compare_Member(std::string_view name);
// Every row of the built-in tables.
std::span<const std::span<const TCompareMember>> Compare_Tables();

// The truth-value tail: W0 = 0, a jump over the next line, the local label
// "1:" that the jump form's "1f" reaches, W0 = 1.
void Bool_Result_Tail();

// The outcome of a comparison settled when it is compiled: the jump form
// jumps ("Goto <label>") or writes nothing, the truth value is "Mov.w #1,W0"
// or "Mov.w #0,W0".
void Write_Settled(const TCompareMember& row, bool holds, const TCompareOperands& operands);

// The constant of an NM operand: blanks, an optional sign, decimal digits,
// modulo 2^32.
uint32_t Compare_Constant(const std::string& text);
// A constant written without a minus sign and above `limit` (below 2^31).
bool Is_Positive_Beyond(uint32_t value, uint32_t limit);

// The value of a row's constant operand (the left one when both are).
uint32_t Constant_Operand_Value(const TCompareMember& row, const TCompareOperands& operands);
// The operand beside the constant.
const std::string& Non_Constant_Operand(const TCompareMember& row, const TCompareOperands& operands);

// Forms that several tables share, for rows of a constant and a byte or
// word. With the constant 0: compare the other operand with zero ("Cp0.b",
// "Cp0.w") and branch on the row's condition; or settle the comparison as
// 0 against 0 would. Any other constant goes on to the row's forward.
bool Form_Zero_Tested_Or_Mirror(const TCompareMember& row, const TCompareOperands& operands);
bool Form_Zero_Settled_Or_Mirror(const TCompareMember& row, const TCompareOperands& operands);
// A constant above the row's limit settles the comparison as the other
// operand 0 would; any other constant goes on to the forward.
bool Form_Settled_Beyond(const TCompareMember& row, const TCompareOperands& operands);

// Forms of one 16-bit subtraction into [W15] after two loads, each operand
// widened to a word (a byte zero-extended, a bit as 0 or 1):
// the word operand into W1, the other into W0, flags of the other minus the word;
bool Form_Word_In_W1(const TCompareMember& row, const TCompareOperands& operands);
// the (first) bit operand into W1, the other into W0, flags of the bit minus the other;
bool Form_Bit_In_W1(const TCompareMember& row, const TCompareOperands& operands);
// the bit operand into W1, the other into W0, flags of the other minus the bit.
bool Form_Other_Minus_Bit(const TCompareMember& row, const TCompareOperands& operands);

// The registry's call of a member: the texts are left, right and label, the
// bit numbers those of left and right.
void Call_Compare_Generator(std::string_view name, const TGeneratorOperands& operands);

// ---- Registry rows ---------------------------------------------------------------

template <std::size_t N>
constexpr std::array<TGeneratorMember, N> Compare_Generator_Rows(std::span<const TCompareMember> rows)
{
    std::array<TGeneratorMember, N> out{};
    for (std::size_t i = 0; i < N && i < rows.size(); ++i) {
        out[i].Name = rows[i].Name;
        out[i].Call = &Call_Compare_Generator;
        out[i].Shape = Comparison_Name_Shape(rows[i].Name);
    }
    return out;
}

// A family's definitions, at namespace scope after its table: the check,
// the table as Unit##_Rows and the registry family Unit##_Family.
#define DEFINE_COMPARE_FAMILY(Unit, RowTable, PairList)                                                     \
    static_assert(First_Bad_Compare_Row(RowTable, PairList) == -1,                                          \
                  #Unit ": a member is missing, doubled, misnamed or misforwarded");                        \
    namespace Unit##_definition {                                                                           \
    constexpr auto Registry_Rows = Compare_Generator_Rows<std::size(RowTable)>(RowTable);                            \
    static_assert(Comparison_Family_Is_Sound(TGeneratorFamily{#Unit, Registry_Rows}));                               \
    }                                                                                                       \
    const std::span<const TCompareMember> Unit##_Rows{RowTable};                                            \
    const TGeneratorFamily Unit##_Family{#Unit, Unit##_definition::Registry_Rows};
