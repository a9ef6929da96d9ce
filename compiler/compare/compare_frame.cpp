#include "compiler/compare/compare_frame.h"

#include <cmath>
#include <unordered_map>

#include "compiler/commands/declare_settings.h"
#include "compiler/compare/compare_families.h"
#include "compiler/compare/signed_compare_forms.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/float_eval.h"
#include "compiler/operations/integer_frame.h"
#include "compiler/symbols/operands.h"
#include "compiler/text/literals.h"

std::string Compare_Member_Name(bool truthValue, TRelation relation, std::string_view left, std::string_view right)
{
    std::string name = truthValue ? "BOOL_CMP" : "CMP";
    name += Relation_Name_Parts[relation];
    name += "__";
    name += left;
    name += "__";
    name += right;
    if (!truthValue) name += "__DS";
    return name;
}

std::span<const std::span<const TCompareMember>> Compare_Tables()
{
    static const std::span<const TCompareMember> tables[] = {Byte_Comparison_Rows, Word_Comparison_Rows,
                                                             Dword_Comparison_Rows, Float_Comparison_Rows};
    return tables;
}

namespace {

// Every row of the unsigned and the signed tables.
template <typename F>
void For_Every_Compare_Row(F&& visit)
{
    for (std::span<const TCompareMember> table : Compare_Tables())
        for (const TCompareMember& row : table) visit(row);
    for (const TCompareMember& row : Signed_Comparison_Rows) visit(row);
}

// "S1GEBTNM": signed, truth value, relation and kinds.
std::string Member_Key(bool signedRow, bool truthValue, TRelation relation, std::string_view left, std::string_view right)
{
    std::string key{signedRow ? 'S' : 'U', truthValue ? '1' : '0'};
    key += Relation_Name_Parts[relation];
    key += left;
    key += right;
    return key;
}

}  // namespace

const TCompareMember* Find_Compare_Member(std::string_view name)
{
    static const std::unordered_map<std::string_view, const TCompareMember*> index = [] {
        std::unordered_map<std::string_view, const TCompareMember*> built;
        For_Every_Compare_Row([&](const TCompareMember& row) { built.emplace(row.Name, &row); });
        return built;
    }();
    const auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
}

const TCompareMember* Find_Compare_Member(bool signedRow, bool truthValue, TRelation relation, std::string_view left,
                                          std::string_view right)
{
    static const std::unordered_map<std::string, const TCompareMember*> index = [] {
        std::unordered_map<std::string, const TCompareMember*> built;
        For_Every_Compare_Row([&](const TCompareMember& row) {
            built.emplace(Member_Key(Is_Signed(row), Is_Truth_Value(row), Relation_Of(row), Left_Kind_Name(row.Name),
                                     Right_Kind_Name(row.Name)),
                          &row);
        });
        return built;
    }();
    const auto found = index.find(Member_Key(signedRow, truthValue, relation, left, right));
    return found == index.end() ? nullptr : found->second;
}

uint32_t Compare_Constant(const std::string& text) { return Integer_Constant(text); }

bool Is_Positive_Beyond(uint32_t value, uint32_t limit) { return value > limit; }

void Bool_Result_Tail()
{
    Load_Word_Constant("0", "WREG0");
    Emit_Bra("$+4");
    Emit_Raw_Line("1:");
    Load_Word_Constant("1", "WREG0");
}

void Write_Settled(const TCompareMember& row, bool holds, const TCompareOperands& operands)
{
    if (Is_Truth_Value(row))
        Load_Word_Constant(holds ? "1" : "0", "WREG0");
    else if (holds)
        Emit_Goto(operands.Label);
}

bool Fractional_Constant(const std::string& text, long double& value)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    // A float constant beyond the single's range has no value to compare.
    if (Refuse_Float_Beyond_Single(text)) return false;
    value = Decimal_Text_Value(text.substr(first));
    // Nor is a float constant's whole number beyond 32 bits, which they take
    // modulo 2^32 (1E38 would be 0). (An integer constant is a 32-bit
    // number: it wraps, as everywhere.)
    const bool beyond = value > 4294967295.0L || value < -2147483648.0L;
    return std::isfinite(value) && (value != std::floor(value) || (beyond && Is_Float_Number_Text(text)));
}

TFractionComparison Fraction_Comparison(TRelation relation, bool signedRow, char kind, long double c)
{
    TFractionComparison out;
    if (relation == relEQ || relation == relNE) {
        out.Outcome = TFractionComparison::Settled;
        out.Holds = relation == relNE;
        return out;
    }
    // x <= c and x > c keep their outcome with c rounded down, x < c and
    // x >= c with c rounded up.
    const long double whole = relation == relLE || relation == relGT ? std::floor(c) : std::ceil(c);
    const long double cut = std::trunc(c);
    long double low = 0, high = 1;   // a bit
    switch (kind) {
    case 'B': low = signedRow ? -128.0L : 0.0L, high = signedRow ? 127.0L : 255.0L; break;
    case 'W': low = signedRow ? -32768.0L : 0.0L, high = signedRow ? 32767.0L : 65535.0L; break;
    case 'D': low = signedRow ? -2147483648.0L : 0.0L, high = signedRow ? 2147483647.0L : 4294967295.0L; break;
    default: break;
    }
    if (!signedRow && whole < 0) {
        // Below every value of an unsigned operand.
        out.Outcome = TFractionComparison::Settled;
        out.Holds = Relation_Holds<long double>(relation, 0.0L, whole);
        return out;
    }
    // The member reads the cut constant (an unsigned one modulo 2^32): it
    // is the whole number, or it lies beyond the operand's values already
    // and the member settles the comparison as the whole number would.
    const bool readable = cut >= -2147483648.0L && cut <= (signedRow ? 2147483647.0L : 4294967295.0L);
    if (readable && (cut == whole || cut < low || cut > high)) return out;
    if (whole > high && !signedRow) {
        out.Outcome = TFractionComparison::Settled;
        out.Holds = Relation_Holds<long double>(relation, high, whole);
        return out;
    }
    // Beyond what the member reads, and so beyond every value of the operand.
    if (!readable) {
        out.Outcome = TFractionComparison::Settled;
        out.Holds = Relation_Holds<long double>(relation, whole > high ? high : low, whole);
        return out;
    }
    out.Outcome = TFractionComparison::Rounded;
    out.Text = std::to_string(static_cast<int64_t>(whole));
    return out;
}

uint32_t Constant_Operand_Value(const TCompareMember& row, const TCompareOperands& o)
{
    const bool left = Left_Kind(row) == 'C';
    const std::string& text = left ? o.Left : o.Right;
    const uint32_t value = Compare_Constant(text);
    // In an unsigned member a constant written with a minus is its two's
    // complement pattern at the width of the byte or word beside it (W > -5
    // is W > 65531), in the ordered relations as in equality; against a
    // dword it already is, and against a bit it stays above both of the
    // bit's values. (The signed members read it as the number it is.)
    const std::size_t first = text.find_first_not_of(" \t");
    if (Is_Signed(row) || first == std::string::npos || text[first] != '-') return value;
    switch (left ? Right_Kind(row) : Left_Kind(row)) {
    case 'B': return value & 0xFFu;
    case 'W': return value & 0xFFFFu;
    default: return value;
    }
}

const std::string& Non_Constant_Operand(const TCompareMember& row, const TCompareOperands& o)
{
    return Left_Kind(row) == 'C' ? o.Right : o.Left;
}

bool Form_Zero_Tested_Or_Mirror(const TCompareMember& row, const TCompareOperands& o)
{
    // A signed member reads its constant as the number it is (2^32 is no 0).
    const bool zero = Is_Signed(row) ? Signed_Compare_Constant(Left_Kind(row) == 'C' ? o.Left : o.Right) == 0
                                     : Constant_Operand_Value(row, o) == 0;
    if (!zero) return false;
    const char other = Left_Kind(row) == 'C' ? Right_Kind(row) : Left_Kind(row);
    Emit_Cp0(other == 'B' ? osByte : osWord, Non_Constant_Operand(row, o));
    Emit_Bra_Cond(row.Condition, o.Label);
    return true;
}

bool Form_Zero_Settled_Or_Mirror(const TCompareMember& row, const TCompareOperands& o)
{
    if (Constant_Operand_Value(row, o) != 0) return false;
    Write_Settled(row, Relation_Holds<uint32_t>(Relation_Of(row), 0, 0), o);
    return true;
}

bool Form_Settled_Beyond(const TCompareMember& row, const TCompareOperands& o)
{
    const uint32_t v = Constant_Operand_Value(row, o);
    if (v <= row.Limit) return false;
    const bool constantLeft = Left_Kind(row) == 'C';
    Write_Settled(row, Relation_Holds<uint64_t>(Relation_Of(row), constantLeft ? v : 0, constantLeft ? 0 : v), o);
    return true;
}

namespace {

void Load_As_Word(char kind, const std::string& text, uint8_t bit, const std::string& reg)
{
    switch (kind) {
    case 'B': Move_Byte_To_Word(text, reg); break;
    case 'T': Move_Bit_To_Word(text, bit, reg); break;
    default: Move_Word_To_Word(text, reg); break;
    }
}

// The operand of a kind letter (the left one when both are) and the other.
struct TSides {
    char Kind, OtherKind;
    const std::string &Text, &OtherText;
    uint8_t Bit, OtherBit;
};
TSides Sides_Of(const TCompareMember& row, const TCompareOperands& o, char kind)
{
    if (Left_Kind(row) == kind) return {kind, Right_Kind(row), o.Left, o.Right, o.LeftBit, o.RightBit};
    return {kind, Left_Kind(row), o.Right, o.Left, o.RightBit, o.LeftBit};
}

bool Loads_And_Difference(const TCompareMember& row, const TCompareOperands& o, char intoW1, const char* subtraction)
{
    const TSides s = Sides_Of(row, o, intoW1);
    Load_As_Word(s.Kind, s.Text, s.Bit, "WREG1");
    Load_As_Word(s.OtherKind, s.OtherText, s.OtherBit, "WREG0");
    Emit_Instruction(subtraction);
    Emit_Bra_Cond(row.Condition, o.Label);
    return true;
}

}  // namespace

bool Form_Word_In_W1(const TCompareMember& row, const TCompareOperands& o)
{
    return Loads_And_Difference(row, o, 'W', "Sub.w W0,W1,[W15]");
}

bool Form_Bit_In_W1(const TCompareMember& row, const TCompareOperands& o)
{
    return Loads_And_Difference(row, o, 'T', "Sub.w W1,W0,[W15]");
}

bool Form_Other_Minus_Bit(const TCompareMember& row, const TCompareOperands& o)
{
    return Loads_And_Difference(row, o, 'T', "Sub.w W0,W1,[W15]");
}

namespace {

// "; NAME left[,bit],right[,bit][,label]" when expression parts are shown.
void Write_Compare_Comment(const TCompareMember& row, const TCompareOperands& o)
{
    if (DeclareSettings.SHOW_EXPRESSION_PARTS != 1) return;
    std::string line = "; " + std::string(row.Name) + " " + o.Left;
    if (Left_Kind(row) == 'T') line += "," + std::to_string(o.LeftBit);
    line += "," + (row.CommentLowByte ? Decimal(Compare_Constant(o.Right) & 0xFFu) : o.Right);
    if (Right_Kind(row) == 'T') line += "," + std::to_string(o.RightBit);
    if (!Is_Truth_Value(row)) line += "," + o.Label;
    Emit_Raw_Line(line);
}

void Run_Row(const TCompareMember& row, const TCompareOperands& o);

// Runs the row of a family, form, relation and pair (nothing when there is none).
void Run_Found(const TCompareMember* row, const TCompareOperands& o)
{
    if (row != nullptr) Run_Row(*row, o);
}

void Run_Row(const TCompareMember& row, const TCompareOperands& o)
{
    Write_Compare_Comment(row, o);
    const bool truth = Is_Truth_Value(row), signedRow = Is_Signed(row);
    const std::string_view l = Left_Kind_Name(row.Name), r = Right_Kind_Name(row.Name);
    // Two unsigned bytes that are one operand: settled by the relation alone.
    if (!signedRow && l == "BT" && r == "BT" && Get_Operand_Address(o.Left) == Get_Operand_Address(o.Right)) {
        Write_Settled(row, Relation_Holds(Relation_Of(row), 0, 0), o);
        return;
    }
    // A signed comparison of a byte or word declared without a sign.
    if (signedRow && Write_Mixed_Sign_Comparison(row, o)) return;
    if (row.Form != nullptr && row.Form(row, o)) return;
    switch (row.Forward) {
    case cfMirror: {
        const TCompareOperands swapped{o.Right, o.RightBit, o.Left, o.LeftBit, o.Label};
        Run_Found(Find_Compare_Member(signedRow, truth, Mirrored(Relation_Of(row)), r, l), swapped);
        return;
    }
    case cfTemplate: {
        TCompareOperands jump = o;
        jump.Label = "1f";
        Run_Found(Find_Compare_Member(signedRow, false, Relation_Of(row), l, r), jump);
        Bool_Result_Tail();
        return;
    }
    case cfTwin: Run_Found(Find_Compare_Member(false, truth, Relation_Of(row), l, r), o); return;
    case cfInvert:
        Run_Found(Find_Compare_Member(signedRow, true, relEQ, l, r), o);
        Emit_Xorlw("1");
        return;
    case cfTarget: Run_Found(Find_Compare_Member(row.Target), o); return;
    case cfNone: return;
    }
}

// An integer operand against a constant with a fraction: the comparison
// settled, or run with the constant rounded; false when the row has no such
// pair or the constant goes on as written.
bool Run_With_Fraction(const TCompareMember& row, const TCompareOperands& o)
{
    const char left = Left_Kind(row), right = Right_Kind(row);
    if ((left == 'C') == (right == 'C')) return false;
    const bool constantLeft = left == 'C';
    const char kind = constantLeft ? right : left;
    if (kind != 'B' && kind != 'W' && kind != 'D' && kind != 'T') return false;
    long double value = 0;
    if (!Fractional_Constant(constantLeft ? o.Left : o.Right, value)) return false;
    const TRelation relation = constantLeft ? Mirrored(Relation_Of(row)) : Relation_Of(row);
    const TFractionComparison f = Fraction_Comparison(relation, Is_Signed(row), kind, value);
    switch (f.Outcome) {
    case TFractionComparison::AsWritten: return false;
    case TFractionComparison::Settled:
        Write_Compare_Comment(row, o);
        Write_Settled(row, f.Holds, o);
        return true;
    case TFractionComparison::Rounded: {
        TCompareOperands rounded = o;
        (constantLeft ? rounded.Left : rounded.Right) = f.Text;
        Run_Row(row, rounded);
        return true;
    }
    }
    return false;
}

}  // namespace

bool Run_Compare_Member(std::string_view name, const TCompareOperands& operands)
{
    const TCompareMember* row = Find_Compare_Member(name);
    if (row == nullptr) return false;
    if (!Run_With_Fraction(*row, operands)) Run_Row(*row, operands);
    return true;
}

void Call_Compare_Generator(std::string_view name, const TGeneratorOperands& operands)
{
    const TCompareOperands o{operands.Texts[0], static_cast<uint8_t>(operands.Bits[0]), operands.Texts[1],
                             static_cast<uint8_t>(operands.Bits[1]), operands.Texts[2]};
    Run_Compare_Member(name, o);
}
