// The frame of the unsigned comparison generators. One comparison of two
// operands is written by one member, in one of two forms:
//   jump form   CMP<REL>__<L>__<R>__DS (left, [leftBit,] right, [rightBit,] label)
//               jumps to the label when the relation holds, falls through otherwise;
//   truth value BOOL_CMP<REL>__<L>__<R> (left, [leftBit,] right, [rightBit])
//               leaves 1 in W0 when the relation holds, 0 otherwise.
// REL is EQ NE GE LE GT LT; L and R are the kind names BT (byte), NM
// (constant), BI (bit: a text and a bit number), WD (word), DW (dword) and
// FL (float). The name is also the member's listing comment. The signed
// members (signed_compare.cpp) are named alike with "S" before "CMP"
// (SCMP..., BOOL_SCMP..., heads in either case, a truth value with a float
// ending in "__DS" too) and may also hand on to their unsigned twin
// (cfTwin), to the EQ member and an inversion (cfInvert) or to a named
// member (cfTarget).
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
    cfTwin,       // (signed rows) the unsigned member of the same form, relation and kinds
    cfInvert,     // (signed truth values) the EQ member of the same kinds, then "Xor.b #1,W0"
    cfTarget,     // the member named by the row's Target, the operands as they are
};

struct TCompareMember {
    std::string_view Name;             // "CMPEQ__BT__NM__DS"
    TCompareForm Form = nullptr;
    TBranchCondition Condition = ccZ;  // the branch of the form
    TCompareForward Forward = cfNone;
    uint32_t Limit = 0;                // a constant above it settles the comparison (forms that say so)
    std::string_view Target{};         // cfTarget: the member called
    std::string_view Script{};         // the data of a form that reads one (signed rows)
    bool CommentLowByte = false;       // the listing comment shows the constant's low byte
};

// ---- Member names -------------------------------------------------------------

constexpr std::string_view Relation_Name_Parts[] = {"EQ", "NE", "GE", "LE", "GT", "LT"};

constexpr char Upper_Letter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// True when `text` begins with `head` (upper case), whatever the case of `text`.
constexpr bool Starts_Any_Case(std::string_view text, std::string_view head)
{
    if (text.size() < head.size()) return false;
    for (std::size_t i = 0; i < head.size(); ++i)
        if (Upper_Letter(text[i]) != head[i]) return false;
    return true;
}

constexpr bool Is_Truth_Value_Name(std::string_view name) { return Starts_Any_Case(name, "BOOL_"); }
// A signed member: "SCMP..." or "BOOL_SCMP...", the head in either case.
constexpr bool Is_Signed_Name(std::string_view name)
{
    return Starts_Any_Case(Is_Truth_Value_Name(name) ? name.substr(5) : name, "SCMP");
}

// "CMPEQ__BT__NM" and "__DS" for the jump form (and a signed truth value
// with a float), without "BOOL_" and "S" for the others.
constexpr std::string_view Core_Of(std::string_view name)
{
    const std::string_view rest = Is_Truth_Value_Name(name) ? name.substr(5) : name;
    return Starts_Any_Case(rest, "SCMP") ? rest.substr(1) : rest;
}

// The kind letter of a kind name: BT B, NM C, BI T, WD W, DW D, FL F; 0 for none.
constexpr char Kind_Letter_Of(std::string_view kindName)
{
    constexpr std::string_view names[] = {"BT", "NM", "BI", "WD", "DW", "FL"};
    constexpr std::string_view letters = "BCTWDF";
    for (std::size_t i = 0; i < 6; ++i)
        if (names[i] == kindName) return letters[i];
    return 0;
}

// True for "CMP<REL>__<L>__<R>__DS" and "BOOL_CMP<REL>__<L>__<R>", with "S"
// before "CMP" in the signed families (whose heads may be lower case, and
// whose truth values with a float end in "__DS" too).
constexpr bool Is_Compare_Name(std::string_view name)
{
    const bool truth = Is_Truth_Value_Name(name);
    const std::string_view core = Core_Of(name);
    // (A truth value with a float ends in "__DS" as well.)
    const bool ds = !truth || core.size() == 17;
    if (core.size() != (ds ? 17u : 13u) || !Starts_Any_Case(core, "CMP")) return false;
    if (core.substr(5, 2) != "__" || core.substr(9, 2) != "__") return false;
    if (ds && core.substr(13) != "__DS") return false;
    bool relation = false;
    for (std::string_view r : Relation_Name_Parts) relation = relation || Starts_Any_Case(core.substr(3, 2), r);
    return relation && Kind_Letter_Of(core.substr(7, 2)) != 0 && Kind_Letter_Of(core.substr(11, 2)) != 0;
}

constexpr TRelation Relation_Of(std::string_view name)
{
    const std::string_view part = Core_Of(name).substr(3, 2);
    for (std::size_t i = 0; i < 6; ++i)
        if (Starts_Any_Case(part, Relation_Name_Parts[i])) return static_cast<TRelation>(i);
    return relEQ;
}
constexpr std::string_view Left_Kind_Name(std::string_view name) { return Core_Of(name).substr(7, 2); }
constexpr std::string_view Right_Kind_Name(std::string_view name) { return Core_Of(name).substr(11, 2); }
constexpr char Left_Kind(const TCompareMember& row) { return Kind_Letter_Of(Left_Kind_Name(row.Name)); }
constexpr char Right_Kind(const TCompareMember& row) { return Kind_Letter_Of(Right_Kind_Name(row.Name)); }
constexpr TRelation Relation_Of(const TCompareMember& row) { return Relation_Of(row.Name); }
constexpr bool Is_Truth_Value(const TCompareMember& row) { return Is_Truth_Value_Name(row.Name); }
constexpr bool Is_Signed(const TCompareMember& row) { return Is_Signed_Name(row.Name); }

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

// The row of a name within a table, nullptr for none.
constexpr const TCompareMember* Find_Named_Row(std::span<const TCompareMember> rows, std::string_view name)
{
    for (const TCompareMember& row : rows)
        if (row.Name == name) return &row;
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
    case cfInvert:
        return Is_Truth_Value(row) && Relation_Of(row) == relNE
                   ? Find_Compare_Row(rows, true, relEQ, Left_Kind_Name(row.Name), Right_Kind_Name(row.Name))
                   : nullptr;
    case cfTarget: return Find_Named_Row(rows, row.Target);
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

// ---- The build-time check of the signed table -----------------------------------

// The 36 kind pairs of the signed families: the 25 pairs of bytes,
// constants, bits, words and dwords, then the 11 with a float.
inline constexpr std::string_view Signed_Compare_Pairs[] = {
    "BTBT", "BTNM", "BTBI", "BTWD", "BTDW", "NMBT", "NMNM", "NMBI", "NMWD", "NMDW", "BIBT", "BINM",
    "BIBI", "BIWD", "BIDW", "WDBT", "WDNM", "WDBI", "WDWD", "WDDW", "DWBT", "DWNM", "DWBI", "DWWD",
    "DWDW", "DWFL", "WDFL", "BTFL", "BIFL", "NMFL", "FLBT", "FLNM", "FLBI", "FLWD", "FLDW", "FLFL"};

constexpr bool Is_Pair_Of(std::span<const std::string_view> pairs, std::string_view left, std::string_view right)
{
    for (std::string_view pair : pairs)
        if (pair.substr(0, 2) == left && pair.substr(2, 2) == right) return true;
    return false;
}

// The place of a signed member in its table: twelve blocks of 36 rows, the
// jump forms of EQ NE GE LE GT LT, then their truth values; in the jump
// blocks of EQ and NE the pairs run left-major over BT NM BI WD DW FL, in
// every other block as Signed_Compare_Pairs. -1 for no such member.
constexpr int Signed_Row_Index(bool truthValue, TRelation relation, std::string_view left, std::string_view right)
{
    constexpr std::string_view kinds = "BTNMBIWDDWFL";
    const std::size_t l = kinds.find(left), r = kinds.find(right);
    if (left.size() != 2 || right.size() != 2 || l == std::string_view::npos || r == std::string_view::npos ||
        l % 2 != 0 || r % 2 != 0)
        return -1;
    int pair = -1;
    if (!truthValue && (relation == relEQ || relation == relNE)) {
        pair = static_cast<int>(l / 2 * 6 + r / 2);
    } else {
        for (std::size_t k = 0; k < std::size(Signed_Compare_Pairs); ++k)
            if (Signed_Compare_Pairs[k].substr(0, 2) == left && Signed_Compare_Pairs[k].substr(2, 2) == right)
                pair = static_cast<int>(k);
    }
    return ((truthValue ? 6 : 0) + static_cast<int>(relation)) * 36 + pair;
}

constexpr int Signed_Row_Index(const TCompareMember& row)
{
    return Signed_Row_Index(Is_Truth_Value(row), Relation_Of(row), Left_Kind_Name(row.Name), Right_Kind_Name(row.Name));
}

// The row of the signed table that a row's forward calls within it;
// nullptr for none (and for a twin, which leaves the table).
constexpr const TCompareMember* Signed_Forward_Row(std::span<const TCompareMember> rows, const TCompareMember& row)
{
    const std::string_view l = Left_Kind_Name(row.Name), r = Right_Kind_Name(row.Name);
    int index = -1;
    switch (row.Forward) {
    case cfMirror: index = Signed_Row_Index(Is_Truth_Value(row), Mirrored(Relation_Of(row)), r, l); break;
    case cfTemplate: index = Is_Truth_Value(row) ? Signed_Row_Index(false, Relation_Of(row), l, r) : -1; break;
    case cfInvert:
        index = Is_Truth_Value(row) && Relation_Of(row) == relNE ? Signed_Row_Index(true, relEQ, l, r) : -1;
        break;
    case cfTarget: return Find_Named_Row(rows, row.Target);
    default: break;
    }
    return index >= 0 && static_cast<std::size_t>(index) < rows.size() ? &rows[static_cast<std::size_t>(index)] : nullptr;
}

// -1 when the signed table is sound: its 432 rows are the signed members
// in their places (so each form, relation and pair once, each name once);
// a twin (alone or after a form's
// pre-test) reaches a pair of the unsigned tables (`twinPairs`); every other
// forward reaches, within as many steps as there are rows, a row of the
// table that writes code or hands on to a twin. Otherwise the index of
// the first bad row (2000: the table has another number of rows). (Forms
// are not compared with nullptr: function addresses are no constants in
// sanitizer builds; a test checks that a row without a forward has one.)
constexpr int First_Bad_Signed_Row(std::span<const TCompareMember> rows, std::span<const std::string_view> twinPairs)
{
    if (rows.size() != std::size(Signed_Compare_Pairs) * 12) return 2000;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TCompareMember& row = rows[i];
        const std::string_view l = Left_Kind_Name(row.Name), r = Right_Kind_Name(row.Name);
        if (!Is_Compare_Name(row.Name) || !Is_Signed(row) || Signed_Row_Index(row) != static_cast<int>(i))
            return static_cast<int>(i);
        if (row.Forward == cfTwin && !Is_Pair_Of(twinPairs, l, r)) return static_cast<int>(i);
        const TCompareMember* step = &row;
        for (std::size_t hops = 0; step->Forward != cfNone && step->Forward != cfTwin; ++hops) {
            step = Signed_Forward_Row(rows, *step);
            if (step == nullptr || hops > rows.size()) return static_cast<int>(i);
        }
    }
    return -1;
}

// ---- Running a member ------------------------------------------------------------

// Runs the named member of the built-in tables; false (nothing written) for
// a name that none of them has.
bool Run_Compare_Member(std::string_view name, const TCompareOperands& operands);
// The row of a name, nullptr for none.
const TCompareMember* Find_Compare_Member(std::string_view name);
// The row of a family (signed or not), form, relation and kind pair.
const TCompareMember* Find_Compare_Member(bool signedRow, bool truthValue, TRelation relation, std::string_view left,
                                          std::string_view right);
// Every row of the built-in unsigned tables.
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
// A constant's value (Constant_Operand_Value, which gives one written with
// a minus the width of the byte or word beside it) above `limit`: written
// without a minus, it lies beyond the operand's values, 2^31 and more too.
bool Is_Positive_Beyond(uint32_t value, uint32_t limit);

// A constant with a fraction compared with an integer operand (a byte,
// word, dword or bit, signed or not) is compared as the number it is, not
// cut toward zero: equality never holds, and an ordered relation takes the
// whole number on the side that keeps its outcome (x < 2.5 is x < 3,
// x <= 2.5 is x <= 2, x >= -2.5 is x >= -2). Where the cut constant is
// that number, or lies beyond the operand's values already (the member
// then settles the comparison as the whole number would), the constant
// goes on as written; a whole number below an unsigned operand's values,
// or above them while the cut constant is within, settles it here.
struct TFractionComparison {
    enum TOutcome : uint8_t { AsWritten, Rounded, Settled } Outcome = AsWritten;
    bool Holds = false;     // Settled: the outcome
    std::string Text;       // Rounded: the whole number in decimal
};
// `relation` is that of the integer operand (kind letter B, W, D or T) to
// the constant `c`; `signedRow` tells a signed member.
TFractionComparison Fraction_Comparison(TRelation relation, bool signedRow, char kind, long double c);
// True when the text is a number with a fraction (blanks, a sign, digits
// with a point, an exponent), or such a number beyond 32 bits, which the
// members would take modulo 2^32; `value` receives it.
bool Fractional_Constant(const std::string& text, long double& value);

// The value of a row's constant operand (the left one when both are); in
// an unsigned member one written with a minus, beside a byte or word, by
// its low byte or word.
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

// Two constants: compared as real numbers when the program is compiled.
bool Form_Constants_Folded(const TCompareMember& row, const TCompareOperands& operands);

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
    DEFINE_COMPARE_REGISTRY(Unit, RowTable)

// The same for the signed table, whose twins are members of the pairs of
// the unsigned tables (TwinPairs).
#define DEFINE_SIGNED_COMPARE_FAMILY(Unit, RowTable, TwinPairs)                                             \
    static_assert(First_Bad_Signed_Row(RowTable, TwinPairs) == -1,                                          \
                  #Unit ": a member is missing, doubled, misnamed or misforwarded");                        \
    DEFINE_COMPARE_REGISTRY(Unit, RowTable)

#define DEFINE_COMPARE_REGISTRY(Unit, RowTable)                                                             \
    namespace Unit##_definition {                                                                           \
    constexpr auto Registry_Rows = Compare_Generator_Rows<std::size(RowTable)>(RowTable);                            \
    static_assert(Comparison_Family_Is_Sound(TGeneratorFamily{#Unit, Registry_Rows}));                               \
    }                                                                                                       \
    const std::span<const TCompareMember> Unit##_Rows{RowTable};                                            \
    const TGeneratorFamily Unit##_Family{#Unit, Unit##_definition::Registry_Rows};
