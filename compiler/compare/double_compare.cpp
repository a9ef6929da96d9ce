// The comparison members with a double operand, unsigned and signed, in
// both forms: cmp<rel>_<left>_<right> and scmp<rel>_<left>_<right> jump to
// their label when the relation holds, bool_cmp... and bool_scmp... leave 1
// or 0 in W0 through a jump to "1f" and the truth-value tail. <rel> is eq ne
// ge le gt lt; the thirteen pairs put a double beside a double, float,
// dword, word, bit, constant (num) or byte, on either side.
//
// A jump member brings both operands into double form, the first into W4 to
// W7 and the second into W0 to W3 (a conversion passes through W0 to W3 and
// keeps W4 to W7), calls a double routine of the runtime library and
// branches on its result (real_compare.h gives routine and branch by
// relation and sense). Under = and <> the double goes into W4 to W7, the
// other operand into W0 to W3 (a member with the double on the right hands
// the comparison to its mirror); under the ordered relations the right
// operand goes into W4 to W7 and the left one into W0 to W3. A dword, word
// or byte is converted by its declaration in the unsigned members and as a
// two's-complement number in the signed ones (unless it was declared
// without a sign, or holds an unsigned element or sum); a bit is 0.0 or 1.0, a
// constant is converted when the program is compiled. The listing comment
// joins the arguments with "," (", " in the signed members) and writes a
// bit operand as its text, "." and the bit number.
#include <array>
#include <string>

#include "compiler/commands/declare_settings.h"
#include "compiler/compare/compare_families.h"
#include "compiler/compare/real_compare.h"
#include "compiler/compare/signed_compare_forms.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/typed_moves.h"

namespace {

// The pairs in the order of the families; each kind with its letter.
struct TDoubleKind {
    std::string_view Name;
    char Letter;
};
constexpr TDoubleKind Double_Kinds[] = {{"double", 'X'}, {"float", 'F'}, {"dword", 'D'}, {"word", 'W'},
                                        {"bit", 'T'},    {"num", 'C'},   {"byte", 'B'}};
constexpr std::size_t Pair_Count = 13;
// Pair k: double with kind k (k = 0 to 6), then kind k - 6 with double.
constexpr std::string_view Left_Of_Pair(std::size_t k) { return k < 7 ? "double" : Double_Kinds[k - 6].Name; }
constexpr std::string_view Right_Of_Pair(std::size_t k) { return k < 7 ? Double_Kinds[k].Name : "double"; }

constexpr std::string_view Heads[] = {"cmp", "scmp", "bool_cmp", "bool_scmp"};
constexpr std::string_view Relation_Parts[] = {"eq", "ne", "ge", "le", "gt", "lt"};

struct TDoubleName {
    std::array<char, 32> Text{};
    std::size_t Size = 0;
    constexpr void Add(std::string_view part)
    {
        for (char c : part) Text[Size++] = c;
    }
    constexpr std::string_view View() const { return {Text.data(), Size}; }
};

constexpr std::size_t Member_Count = std::size(Heads) * 6 * Pair_Count;

// Every member's name: the families in the order of Heads, each in blocks of
// the six relations over the thirteen pairs.
constexpr std::array<TDoubleName, Member_Count> Double_Names = [] {
    std::array<TDoubleName, Member_Count> names{};
    std::size_t i = 0;
    for (std::string_view head : Heads)
        for (std::string_view relation : Relation_Parts)
            for (std::size_t k = 0; k < Pair_Count; ++k) {
                TDoubleName& n = names[i++];
                n.Add(head);
                n.Add(relation);
                n.Add("_");
                n.Add(Left_Of_Pair(k));
                n.Add("_");
                n.Add(Right_Of_Pair(k));
            }
    return names;
}();

struct TDoubleMember {
    bool Signed = false, Truth = false;
    TRelation Relation = relEQ;
    std::size_t Pair = 0;
    char Left = 'X', Right = 'X';
};

constexpr TDoubleMember Member_At(std::size_t i)
{
    TDoubleMember m;
    const std::size_t family = i / (6 * Pair_Count);
    m.Truth = family >= 2;
    m.Signed = family % 2 == 1;
    m.Relation = static_cast<TRelation>(i / Pair_Count % 6);
    m.Pair = i % Pair_Count;
    m.Left = m.Pair < 7 ? 'X' : Double_Kinds[m.Pair - 6].Letter;
    m.Right = m.Pair < 7 ? Double_Kinds[m.Pair].Letter : 'X';
    return m;
}

constexpr std::size_t Member_Index(bool signedMember, bool truth, TRelation relation, std::size_t pair)
{
    return ((truth ? 2u : 0u) + (signedMember ? 1u : 0u)) * 6 * Pair_Count + relation * Pair_Count + pair;
}

// The pair with the sides exchanged.
constexpr std::size_t Mirror_Pair(std::size_t pair) { return pair == 0 ? 0 : pair < 7 ? pair + 6 : pair - 6; }

void Run_Double_Member(std::size_t index, const TCompareOperands& o);

void Write_Double_Comment(std::size_t index, const TDoubleMember& m, const TCompareOperands& o)
{
    if (DeclareSettings.SHOW_EXPRESSION_PARTS != 1) return;
    const std::string separator = m.Signed ? ", " : ",";
    std::string line = "; " + std::string(Double_Names[index].View()) + " " + o.Left;
    if (m.Left == 'T') line += "." + std::to_string(o.LeftBit);
    line += separator + o.Right;
    if (m.Right == 'T') line += "." + std::to_string(o.RightBit);
    if (!m.Truth) line += separator + o.Label;
    Emit_Raw_Line(line);
}

// An operand of a kind into the register group "WREG0" or "WREG4" as a double.
void Load_Double_Operand(bool signedMember, char kind, const std::string& text, uint8_t bit, const std::string& group)
{
    const bool withoutSign = Is_Unsigned_Compare_Operand(text);
    switch (kind) {
    case 'F': Convert_Float_To_Double(text, group); break;
    case 'D':
        !signedMember  ? Convert_Dword_To_Double(text, group)
        : withoutSign ? Convert_Unsigned_Dword_To_Double(text, group)
                      : Convert_Signed_Dword_To_Double(text, group);
        break;
    case 'W':
        !signedMember  ? Convert_Word_To_Double(text, group)
        : withoutSign ? Convert_Unsigned_Word_To_Double(text, group)
                      : Convert_Signed_Word_To_Double(text, group);
        break;
    case 'B':
        !signedMember  ? Convert_Byte_To_Double(text, group)
        : withoutSign ? Convert_Unsigned_Byte_To_Double(text, group)
                      : Convert_Signed_Byte_To_Double(text, group);
        break;
    case 'T': Convert_Bit_To_Double(text, bit, group); break;
    case 'C': Load_Double_Constant(text, group); break;
    default: Move_Double_To_Double(text, group); break;
    }
}

void Write_Double_Jump(const TDoubleMember& m, const TCompareOperands& o)
{
    const bool equality = m.Relation == relEQ || m.Relation == relNE;
    const TRealRoutine routine = Real_Jump_Routine(true, m.Relation);
    Request_Library_Byte(routine.Byte);
    // W4 to W7 first: the left operand under = and <>, else the right one.
    const bool leftFirst = equality;
    if (leftFirst) {
        Load_Double_Operand(m.Signed, m.Left, o.Left, o.LeftBit, "WREG4");
        Load_Double_Operand(m.Signed, m.Right, o.Right, o.RightBit, "WREG0");
    } else {
        Load_Double_Operand(m.Signed, m.Right, o.Right, o.RightBit, "WREG4");
        Load_Double_Operand(m.Signed, m.Left, o.Left, o.LeftBit, "WREG0");
    }
    Call_Real_Routine(routine);
    Emit_Bra_Cond(Real_Branch(m.Relation), o.Label);
}

void Run_Double_Member(std::size_t index, const TCompareOperands& o)
{
    const TDoubleMember m = Member_At(index);
    Write_Double_Comment(index, m, o);
    if (m.Truth) {
        TCompareOperands jump = o;
        jump.Label = "1f";
        With_Jump_Sense(false, [&] { Run_Double_Member(Member_Index(m.Signed, false, m.Relation, m.Pair), jump); });
        Bool_Result_Tail();
        return;
    }
    if ((m.Relation == relEQ || m.Relation == relNE) && m.Pair >= 7) {
        const TCompareOperands swapped{o.Right, o.RightBit, o.Left, o.LeftBit, o.Label};
        Run_Double_Member(Member_Index(m.Signed, false, m.Relation, Mirror_Pair(m.Pair)), swapped);
        return;
    }
    Write_Double_Jump(m, o);
}

void Call_Double_Generator(std::string_view name, const TGeneratorOperands& operands)
{
    for (std::size_t i = 0; i < Member_Count; ++i)
        if (Double_Names[i].View() == name) {
            const TCompareOperands o{operands.Texts[0], static_cast<uint8_t>(operands.Bits[0]), operands.Texts[1],
                                     static_cast<uint8_t>(operands.Bits[1]), operands.Texts[2]};
            Run_Double_Member(i, o);
            return;
        }
}

constexpr std::array<TGeneratorMember, Member_Count> Double_Registry_Rows = [] {
    std::array<TGeneratorMember, Member_Count> rows{};
    for (std::size_t i = 0; i < Member_Count; ++i) {
        const TDoubleMember m = Member_At(i);
        rows[i].Name = Double_Names[i].View();
        rows[i].Call = &Call_Double_Generator;
        rows[i].Shape = {m.Left == 'T' ? 'b' : 's', m.Right == 'T' ? 'b' : 's', m.Truth ? '-' : 's'};
    }
    return rows;
}();

// Each member once, its name and its place in the table agreeing.
constexpr bool Double_Table_Is_Sound()
{
    for (std::size_t i = 0; i < Member_Count; ++i) {
        const TDoubleMember m = Member_At(i);
        if (Member_Index(m.Signed, m.Truth, m.Relation, m.Pair) != i) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (Double_Names[j].View() == Double_Names[i].View()) return false;
    }
    return Double_Names[0].View() == "cmpeq_double_double" && Double_Names[Member_Count - 1].View() == "bool_scmplt_byte_double";
}
static_assert(Double_Table_Is_Sound(), "Double_Comparison: a member is missing, doubled or misnamed");

}  // namespace

bool Run_Double_Compare_Member(std::string_view name, const TCompareOperands& operands)
{
    for (std::size_t i = 0; i < Member_Count; ++i)
        if (Double_Names[i].View() == name) {
            Run_Double_Member(i, operands);
            return true;
        }
    return false;
}

const TGeneratorFamily Double_Comparison_Family{"Double_Comparison", Double_Registry_Rows};
