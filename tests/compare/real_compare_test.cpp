// The comparison members with a float or double operand, run in the
// simulator with the runtime library they request, against the host's IEEE
// comparisons: -0 equal to +0, a NaN on either side failing every relation
// but <>. A jump member runs in both senses (jump when its relation holds;
// standing for the inverse relation, jump when that one fails), a truth value
// must leave a whole word 0 or 1 in W0. Operands near, far and in working
// registers. (The simulator's texts also go through the real assembler.)
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "compiler/compare/compare_families.h"
#include "compiler/compare/real_compare.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/text/globals.h"
#include "tests/compare/compare_support.h"

namespace realtest {

using codetest::Join;
using codetest::Lines_Of;
using TName = codetest::TFixtureName;

// The fixture's names and two doubles near and two far.
const std::vector<TName>& Real_Names()
{
    static const std::vector<TName> names = [] {
        std::vector<TName> list = exprtest::Fixture_Names();
        for (const auto& [name, address] : {std::pair<const char*, int32_t>{"NX1", 0x940}, {"NX2", 0x948},
                                             {"FX1", 0x2240}, {"FX2", 0x2248}}) {
            std::string part = name;
            for (int k = 0; k < 8; ++k, part += "H") list.push_back({part, address + k});
        }
        return list;
    }();
    return names;
}

int32_t Real_Address(const std::string& name)
{
    for (const TName& n : Real_Names())
        if (n.Name == name) return n.Address;
    return -1;
}

enum TRealPlace { rpNear, rpFar, rpRegister };

// An operand's text at a place; slot 0 left, 1 right. Registers from W8 up
// (the routines and conversions may use W0 to W7).
std::string Text_At(char kind, TRealPlace place, int slot)
{
    const std::string_view kinds = "BWDTFX";
    static const char* const names[3][2][6] = {
        {{"NB1", "NW1", "ND1", "NW3", "ND1", "NX1"}, {"NB2", "NW2", "ND2", "NT2", "ND2", "NX2"}},
        {{"FB1", "FW1", "FD1", "FW3", "FD1", "FX1"}, {"FB2", "FW2", "FD2", "FT2", "FD2", "FX2"}},
        {{"WREG8", "WREG8", "WREG8", "WREG8", "WREG8", "WREG8"},
         {"WREG12", "WREG12", "WREG12", "WREG12", "WREG12", "WREG12"}},
    };
    return names[place][slot][kinds.find(kind)];
}

constexpr uint32_t FNaN = 0x7FC00000u, FNegNaN = 0xFFC00000u;

// Value patterns: floats and doubles by their bits.
std::vector<uint64_t> Real_Values_Of(char kind)
{
    switch (kind) {
    case 'B': return {0, 1, 255};
    case 'W': return {0, 1, 255, 65535};
    case 'D': return {0, 1, 65535, 0x80000000u, 0xFFFFFFFFu};
    case 'T': return {0, 1};
    case 'F':
        return {0xFF800000u, 0xBF800000u, 0x80000000u, 0x00000000u, 0x00000001u, 0x3F800000u, 0x40200000u,
                0x437F0000u, 0x4F800000u, 0x7F7FFFFFu, 0x7F800000u, FNaN, FNegNaN};
    case 'X':
        return {0xFFF0000000000000u, 0xBFF0000000000000u, 0x8000000000000000u, 0, 1, 0x3FF0000000000000u,
                0x4004000000000000u, 0x40EFFFE000000000u, 0x41EFFFFFFFE00000u, 0x7FEFFFFFFFFFFFFFu,
                0x7FF0000000000000u, 0x7FF8000000000000u, 0xFFF8000000000000u};
    default: return {};
    }
}

const std::vector<std::string>& Real_Constants()
{
    static const std::vector<std::string> grid = {"0", "-0", "1", "-1", "2.5", "255", "4294967295"};
    return grid;
}

int Width_Of(char kind) { return kind == 'B' ? 1 : kind == 'W' ? 2 : kind == 'X' ? 8 : 4; }

// The value the target compares: an integer converted to the comparison's
// precision (signed: two's complement), a float widened, a constant rounded.
double Compared_Value(char kind, uint64_t v, const std::string& text, bool doubles, bool signedValues)
{
    double value = 0;
    switch (kind) {
    case 'B': value = signedValues ? static_cast<int8_t>(v) : static_cast<double>(v); break;
    case 'W': value = signedValues ? static_cast<int16_t>(v) : static_cast<double>(v); break;
    case 'D': value = signedValues ? static_cast<int32_t>(v) : static_cast<double>(v); break;
    case 'T': value = static_cast<double>(v); break;
    case 'F': return std::bit_cast<float>(static_cast<uint32_t>(v));
    case 'X': return std::bit_cast<double>(v);
    case 'C': value = std::strtod(text.c_str(), nullptr); break;
    default: break;
    }
    return doubles ? value : static_cast<float>(value);
}

struct TMember {
    std::string Name;
    bool Truth = false, Signed = false, Doubles = false;
    TRelation Relation = relEQ;
    char Left = 0, Right = 0;
};

class RealCompare : public codetest::CodeTest {
protected:
    RealCompare() : CodeTest(Real_Names()) {}
    void SetUp() override
    {
        CodeTest::SetUp();
        DeclareSettings.OPTIMISER_LEVEL = 0;
    }

    // The lines of a member and the library text of what it requested.
    std::string Program(const std::string& name, const TCompareOperands& o, bool whenFalse,
                        std::vector<std::string>& lines)
    {
        Clear_Library_Records();
        With_Jump_Sense(whenFalse, [&] {
            lines = Lines_Of([&] { EXPECT_TRUE(Call_Generator(name, Operands_Of(o))) << name; });
        });
        HeaderLines.clear();
        Write_Float_Routines();
        std::string text = "    .text\n__reset:\n    mov.w #0xA00,w15\n" + Join(lines);
        text += o.Label.empty() ? "done:\n" : "    mov.w #0,w5\n    bra done\nl_true:\n    mov.w #1,w5\ndone:\n";
        text += "2:  bra 2b\n" + Join(HeaderLines);
        return text;
    }

    static TGeneratorOperands Operands_Of(const TCompareOperands& o)
    {
        TGeneratorOperands g;
        g.Texts = {o.Left, o.Right, o.Label};
        g.Bits = {o.LeftBit, o.RightBit, 0};
        return g;
    }

    static void Put(sim24::Machine& m, char kind, const std::string& text, uint8_t bit, uint64_t v)
    {
        const int32_t address = Real_Address(text);
        if (kind == 'T') {
            m.write8(static_cast<uint16_t>(address), v ? 0x00 : 0xFF);
            m.write8(static_cast<uint16_t>(address + 1), v ? 0x00 : 0xFF);
            const auto at = static_cast<uint16_t>(address + bit / 8);
            const auto mask = static_cast<uint8_t>(1u << (bit % 8));
            m.write8(at, static_cast<uint8_t>(v ? (m.read8(at) | mask) : (m.read8(at) & ~mask)));
            return;
        }
        for (int k = 0; k < Width_Of(kind); ++k)
            m.write8(static_cast<uint16_t>(address + k), static_cast<uint8_t>(v >> (8 * k)));
    }

    // The failures of one member at one pair of operand texts, over the value grids.
    std::vector<std::string> Check(const TMember& t, const std::string& left, const std::string& right, uint8_t leftBit,
                                   uint8_t rightBit, size_t limit = 3)
    {
        std::vector<std::string> failures;
        for (bool whenFalse : {false, true}) {
            if (t.Truth && whenFalse) continue;
            const TCompareOperands o{left, leftBit, right, rightBit, t.Truth ? "" : "l_true"};
            std::vector<std::string> lines;
            const std::string text = Program(t.Name, o, whenFalse, lines);
            const std::string what = t.Name + " " + left + "," + right + (whenFalse ? " (when false)" : "");
            sim24::Machine m(codetest::Sim_Options_Of(Real_Names()));
            try {
                m.load_text(text, "member.s");
            } catch (const std::exception& e) {
                return {what + ": " + e.what() + "\n" + Join(lines)};
            }
            const auto values = [&](char kind) {
                return kind == 'C' ? std::vector<uint64_t>{0} : Real_Values_Of(kind);
            };
            const bool same = left == right;
            for (uint64_t lv : values(t.Left)) {
                for (uint64_t rv : values(t.Right)) {
                    if (same && lv != rv) continue;
                    const double a = Compared_Value(t.Left, lv, left, t.Doubles, t.Signed);
                    const double b = Compared_Value(t.Right, rv, right, t.Doubles, t.Signed);
                    const bool want = whenFalse ? !Relation_Holds(Inverse(t.Relation), a, b) : Relation_Holds(t.Relation, a, b);
                    m.reset();
                    for (int r = 0; r < 15; ++r) m.set_w(r, static_cast<uint16_t>(0x5A00 + r));
                    if (t.Left != 'C') Put(m, t.Left, left, leftBit, lv);
                    if (t.Right != 'C') Put(m, t.Right, right, rightBit, rv);
                    m.run(200000);
                    std::string problem;
                    if (m.result().reason != sim24::Stop::EndLoop) problem = " (no end: " + m.result().report() + ")";
                    else if (t.Truth && m.w(0) != (want ? 1u : 0u)) problem = " (W0 = " + std::to_string(m.w(0)) + ")";
                    else if (!t.Truth && m.w(5) != (want ? 1u : 0u)) problem = want ? " (no jump)" : " (jumped)";
                    if (problem.empty()) continue;
                    failures.push_back(what + " with " + std::to_string(a) + " (" + std::to_string(lv) + "), " +
                                       std::to_string(b) + " (" + std::to_string(rv) + "): want " +
                                       (want ? "true" : "false") + problem + "\n" + Join(lines));
                    if (failures.size() >= limit) return failures;
                }
            }
        }
        return failures;
    }

    // The member near (every constant of the grid), and far and in registers.
    void Check_Member(const TMember& t, bool everywhere)
    {
        size_t reported = 0;
        const auto report = [&](const std::vector<std::string>& failures) {
            for (const std::string& f : failures) {
                ADD_FAILURE() << f;
                ++reported;
            }
        };
        const bool constant = t.Left == 'C' || t.Right == 'C';
        for (TRealPlace place : {rpNear, rpFar, rpRegister}) {
            if (reported > 3 || (!everywhere && place != rpNear)) break;
            // Two doubles do not both fit the registers from W8.
            if (place == rpRegister && t.Left == 'X' && t.Right == 'X') continue;
            const std::vector<std::string> texts = constant ? Real_Constants() : std::vector<std::string>{""};
            // In registers a double takes W8 to W11 and the other operand W12 on.
            const int leftSlot = place == rpRegister && t.Right == 'X' ? 1 : 0;
            const int rightSlot = place == rpRegister && t.Right == 'X' ? 0 : 1;
            for (const std::string& c : texts) {
                const std::string left = t.Left == 'C' ? c : Text_At(t.Left, place, leftSlot);
                const std::string right = t.Right == 'C' ? c : Text_At(t.Right, place, rightSlot);
                report(Check(t, left, right, 3, 12));
                if (place != rpNear) break;
            }
        }
        // One float or double on both sides.
        if (t.Left == t.Right) report(Check(t, Text_At(t.Left, rpNear, 0), Text_At(t.Left, rpNear, 0), 0, 0));
    }

    static TMember Float_Member(const TCompareMember& row)
    {
        return {std::string(row.Name), Is_Truth_Value(row), Is_Signed(row), false, Relation_Of(row), Left_Kind(row),
                Right_Kind(row)};
    }
};

// Every unsigned float member near; far and in registers for a few.
TEST_F(RealCompare, FloatMembersAgainstTheHost)
{
    for (const TCompareMember& row : Float_Comparison_Rows) {
        const TMember t = Float_Member(row);
        const bool everywhere = t.Left == 'D' || t.Right == 'D' || (t.Left == 'F' && t.Right == 'F') ||
                                t.Left == 'T' || t.Right == 'C';
        Check_Member(t, everywhere);
    }
}

// The signed members of a float pair: integers as two's-complement numbers.
TEST_F(RealCompare, SignedFloatMembersAgainstTheHost)
{
    for (const TCompareMember& row : Signed_Comparison_Rows) {
        if (Left_Kind(row) != 'F' && Right_Kind(row) != 'F') continue;
        Check_Member(Float_Member(row), false);
    }
}

// The members with a double: "bool_" for a truth value, "s" for signed,
// the relation, then the two kinds.
TEST_F(RealCompare, DoubleMembersAgainstTheHost)
{
    const std::pair<std::string_view, char> kinds[] = {{"double", 'X'}, {"float", 'F'}, {"dword", 'D'}, {"word", 'W'},
                                                      {"bit", 'T'},     {"num", 'C'},   {"byte", 'B'}};
    const auto kind_of = [&](std::string_view name) {
        for (const auto& [n, k] : kinds)
            if (n == name) return k;
        return '?';
    };
    size_t count = 0;
    for (const TGeneratorMember& member : Double_Comparison_Family.Members) {
        std::string_view rest = member.Name;
        TMember t;
        t.Name = std::string(member.Name);
        t.Doubles = true;
        t.Truth = rest.starts_with("bool_");
        if (t.Truth) rest.remove_prefix(5);
        t.Signed = rest.starts_with("s");
        if (t.Signed) rest.remove_prefix(1);
        const std::string_view relations[] = {"eq", "ne", "ge", "le", "gt", "lt"};
        for (int r = 0; r < 6; ++r)
            if (rest.substr(3, 2) == relations[r]) t.Relation = static_cast<TRelation>(r);
        rest.remove_prefix(6);
        t.Left = kind_of(rest.substr(0, rest.find('_')));
        t.Right = kind_of(rest.substr(rest.find('_') + 1));
        ASSERT_NE(t.Left, '?') << t.Name;
        ASSERT_NE(t.Right, '?') << t.Name;
        // Far and in registers: the jump members of the unsigned family.
        Check_Member(t, !t.Truth && !t.Signed);
        ++count;
    }
    EXPECT_EQ(count, 312u);
}

}  // namespace realtest
