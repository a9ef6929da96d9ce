// The lines of the float and double comparison members: the texts that the
// routines and forms call for, the listing comments, the request bytes.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "compiler/commands/declare_settings.h"
#include "compiler/compare/compare_families.h"
#include "compiler/compare/real_compare.h"
#include "compiler/library/library_requests.h"
#include "tests/compare/compare_support.h"

namespace reallines {

using namespace cmptest;

class RealMemberLines : public CompareTest {
protected:
    std::vector<std::string> Double_Lines(std::string_view name, const TCompareOperands& o)
    {
        return Lines_Of([&] { EXPECT_TRUE(Run_Double_Compare_Member(name, o)) << name; });
    }
    std::vector<std::string> When_False(std::string_view name, const TCompareOperands& o)
    {
        std::vector<std::string> lines;
        With_Jump_Sense(true, [&] { lines = Lines(name, o); });
        return lines;
    }
};

// Each member requests in pass 2 exactly the comparison routines whose
// calls it writes in pass 4, in both senses of a jump.
TEST_F(RealMemberLines, RequestBytesOfTheCallsWritten)
{
    using R = TLibraryRequests;
    const std::pair<const char*, TLibraryRequestByte> routines[] = {
        {"___eqsf2", &R::eqsf2},   {"___nesf2", &R::nesf2},   {"___gesf2", &R::gesf2},   {"___lesf2", &R::lesf2},
        {"___gtsf2", &R::gtsf2},   {"___ltsf2", &R::ltsf2},   {"___beqsf2", &R::beqsf2}, {"___bnesf2", &R::bnesf2},
        {"___bgesf2", &R::bgesf2}, {"___blesf2", &R::blesf2}, {"___bgtsf2", &R::bgtsf2}, {"___bltsf2", &R::bltsf2},
        {"___eqdf2", &R::eqdf2},   {"___ltdf2", &R::eqdf2},   {"___ledf2", &R::eqdf2},   {"___gedf2", &R::gtdf2},
        {"___gtdf2", &R::gtdf2},   {"___nedf2", &R::nedf2}};
    // The request bytes as the names of their first routines in the list.
    const auto byte_name = [&](TLibraryRequestByte byte) {
        for (const auto& [routine, b] : routines)
            if (b == byte) return std::string(routine);
        return std::string();
    };
    const auto check = [&](std::string_view name, bool whenFalse, const std::function<void()>& run) {
        PassNumber = 2;
        LibraryRequests = TLibraryRequests{};
        With_Jump_Sense(whenFalse, [&] { EXPECT_TRUE(Lines_Of(run).empty()) << name; });
        std::set<std::string> requested, called;
        for (const auto& [routine, byte] : routines)
            if (LibraryRequests.*byte == 1) requested.insert(byte_name(byte));
        PassNumber = 4;
        std::vector<std::string> lines;
        With_Jump_Sense(whenFalse, [&] { lines = Lines_Of(run); });
        for (const std::string& line : lines)
            for (const auto& [routine, byte] : routines)
                if (line == "    call " + std::string(routine)) called.insert(byte_name(byte));
        EXPECT_EQ(requested, called) << name << (whenFalse ? " (when false)" : "");
        EXPECT_FALSE(called.empty()) << name;
    };
    for (const TCompareMember& row : Float_Comparison_Rows) {
        const auto text = [](char kind, int slot) {
            return kind == 'C' ? std::string("2.5") : kind == 'F' ? std::string(slot ? "ND2" : "ND1")
                                                                   : Operand_At(kind, plNear, slot).Text;
        };
        const bool truth = Is_Truth_Value(row);
        const TCompareOperands o{text(Left_Kind(row), 0), 3, text(Right_Kind(row), 1), 4, truth ? "" : "L1"};
        for (bool whenFalse : {false, true})
            check(row.Name, whenFalse, [&] { Run_Compare_Member(row.Name, o); });
    }
    for (const TGeneratorMember& member : Double_Comparison_Family.Members) {
        const bool truth = member.Name.starts_with("bool_");
        const TCompareOperands o{"ND1", 3, "ND2", 4, truth ? "" : "L1"};
        for (bool whenFalse : {false, true})
            check(member.Name, whenFalse, [&] { Run_Double_Compare_Member(member.Name, o); });
    }
}

// The listing comments: the double units join with "," or ", " and write a
// bit as its text, "." and the number; a truth value's jump ends in "1f".
TEST_F(RealMemberLines, ListingComments)
{
    DeclareSettings.SHOW_EXPRESSION_PARTS = 1;
    const std::vector<std::string> unsignedBit = Double_Lines("bool_cmpge_bit_double", {"NW1", 255, "ND2", 0, ""});
    ASSERT_GE(unsignedBit.size(), 2u);
    EXPECT_EQ(unsignedBit[0], "; bool_cmpge_bit_double nw1.255,nd2");
    EXPECT_EQ(unsignedBit[1], "; cmpge_bit_double nw1.255,nd2,1f");
    const std::vector<std::string> signedEq = Double_Lines("bool_scmpeq_bit_double", {"NW1", 7, "ND2", 0, ""});
    ASSERT_GE(signedEq.size(), 3u);
    EXPECT_EQ(signedEq[0], "; bool_scmpeq_bit_double nw1.7, nd2");
    EXPECT_EQ(signedEq[1], "; scmpeq_bit_double nw1.7, nd2, 1f");
    EXPECT_EQ(signedEq[2], "; scmpeq_double_bit nd2, nw1.7, 1f");
    EXPECT_EQ(std::vector<std::string>(signedEq.end() - 4, signedEq.end()),
              (std::vector<std::string>{"    mov.w #0,w0", "    bra $+4", "1:", "    mov.w #1,w0"}));
    // A float truth value's comment and its forward.
    const std::vector<std::string> eq = Lines("bool_cmpeq__FL__DW__DS", {"ND1", 0, "ND2", 0, ""});
    ASSERT_GE(eq.size(), 2u);
    EXPECT_EQ(eq[0], "; bool_cmpeq__fl__dw__ds nd1,nd2");
    EXPECT_EQ(eq[1], "; bool_cmpeq__dw__fl__ds nd2,nd1");
    // Not equal: the inverted equal (a NaN is unequal to everything).
    const std::vector<std::string> ne = Lines("bool_cmpne__WD__FL__DS", {"NW1", 0, "ND2", 0, ""});
    ASSERT_GE(ne.size(), 2u);
    EXPECT_EQ(ne[1], "; bool_cmpeq__wd__fl__ds nw1,nd2");
    EXPECT_EQ(ne.back(), "    xor.b #1,w0");
}

// Same operand: > and < settle as never true; = and >= compare (a NaN fails).
TEST_F(RealMemberLines, OneFloatOnBothSides)
{
    EXPECT_EQ(Lines("bool_cmplt__FL__FL__DS", {"ND1", 0, "ND1", 0, ""}), Asm({"mov.w #0,w0"}));
    EXPECT_EQ(Lines("cmpgt__FL__FL__DS", {"ND1", 0, "ND1", 0, "L1"}), Asm({}));
    // Standing for "<=" that fails, ">" jumps for a NaN.
    EXPECT_NE(When_False("cmpgt__FL__FL__DS", {"ND1", 0, "ND1", 0, "L1"}), Asm({}));
    const std::vector<std::string> eq = Lines("CMPEQ__FL__FL__DS", {"ND1", 0, "ND1", 0, "L1"});
    EXPECT_EQ(eq, Asm({"mov.w nd1,w0", "mov.w nd1hh,w1", "mov.w nd1,w2", "mov.w nd1hh,w3", "call ___eqsf2", "bra z,l1"}));
    // A zero constant: no sign-bit test.
    const std::vector<std::string> ge = Lines("cmpge__FL__NM__DS", {"ND1", 0, "0", 0, "L1"});
    EXPECT_EQ(ge, Asm({"mov.w nd1,w0", "mov.w nd1hh,w1", "mov.w #0,w2", "mov.w #0,w3", "call ___gesf2", "bra ge,l1"}));
    // 0 = F: 0.0 into W2:W3 in one instruction.
    EXPECT_EQ(Lines("CMPEQ__NM__FL__DS", {"-0", 0, "ND2", 0, "L1"}),
              Asm({"mul.uu w2,#0,w2", "mov.w nd2,w0", "mov.w nd2hh,w1", "call ___eqsf2", "bra z,l1"}));
}

// The worked texts: a word against a float as a truth value (the integer
// converted first, the float waiting in W2:W3), a far float against a
// constant (the constant loaded first) and a near one (the float first).
TEST_F(RealMemberLines, WorkedTexts)
{
    DeclareSettings.SHOW_EXPRESSION_PARTS = 1;
    EXPECT_EQ(Lines("bool_cmplt__WD__FL__DS", {"NW1", 0, "ND2", 0, ""}),
              (std::vector<std::string>{"; bool_cmplt__wd__fl__ds nw1,nd2", "    mov.w nw1,w0", "    call __u16_float32_",
                                        "    mov.w nd2,w2", "    mov.w nd2hh,w3", "    call ___bltsf2"}));
    DeclareSettings.SHOW_EXPRESSION_PARTS = 0;
    EXPECT_EQ(Lines("cmpge__FL__NM__DS", {"FD1", 0, "2.5", 0, "L1"}),
              Asm({"mov.w #0,w2", "mov.w #16416,w3", "mov.w fd1,w0", "mov.w fd1hh,w1", "call ___gesf2", "bra ge,l1"}));
    EXPECT_EQ(Lines("cmpge__FL__NM__DS", {"ND1", 0, "2.5", 0, "L1"}),
              Asm({"mov.w nd1,w0", "mov.w nd1hh,w1", "mov.w #0,w2", "mov.w #16416,w3", "call ___gesf2", "bra ge,l1"}));
    // Standing for "<" that fails: the routine of "<", ___ltsf2.
    EXPECT_EQ(When_False("cmpge__FL__NM__DS", {"ND1", 0, "2.5", 0, "L1"}),
              Asm({"mov.w nd1,w0", "mov.w nd1hh,w1", "mov.w #0,w2", "mov.w #16416,w3", "call ___ltsf2", "bra ge,l1"}));
}

}  // namespace reallines
