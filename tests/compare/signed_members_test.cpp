// The signed comparison members: every member of an integer pair in the
// simulator against the host's signed comparison over value grids (operands
// near, far, in working registers, at mixed places and on both sides;
// constants at the bounds of every sequence and beyond the types; bits 0 to
// 15), both forms; every line through the real assembler; the float members'
// lines and request bytes (their routines are not written yet); and the
// table's forwards as the member names say.
#include <set>

#include "compiler/commands/declare_settings.h"
#include "compiler/compare/compare_families.h"
#include "compiler/compare/real_compare.h"
#include "compiler/control/comparison_dispatch.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "tests/compare/compare_support.h"

using namespace cmptest;

namespace {

class SignedCompare : public CompareTest {
protected:
    void SetUp() override
    {
        CompareTest::SetUp();
        SignedValues = true;
    }
};

TEST(SignedTable, EveryRowWritesOrForwards)
{
    for (const TCompareMember& row : Signed_Comparison_Rows)
        EXPECT_TRUE(row.Form != nullptr || row.Forward != cfNone) << row.Name;
    // The twins of the integer pairs are all built.
    for (const TCompareMember& row : Signed_Comparison_Rows) {
        if (row.Forward != cfTwin || Left_Kind(row) == 'F' || Right_Kind(row) == 'F') continue;
        EXPECT_NE(Find_Compare_Member(false, Is_Truth_Value(row), Relation_Of(row), Left_Kind_Name(row.Name),
                                      Right_Kind_Name(row.Name)),
                  nullptr)
            << row.Name;
    }
}

// Every signed code of the dispatcher names, in every mode, a member of the
// table that the registry calls.
TEST(SignedTable, TheDispatcherReachesEveryMember)
{
    Reset_Generator_Registry();
    std::set<std::string_view> reached;
    for (const char* relation : {"SE", "SNE", "SGE", "SLE", "SG", "SL"})
        for (char l : std::string_view("BCTWDF"))
            for (char r : std::string_view("BCTWDF"))
                for (int32_t mode : {cmBool, cmJumpIfFalse, cmJumpIfTrue}) {
                    const std::string code = std::string(relation) + l + r;
                    const std::string name = Comparison_Member_Name(code, mode);
                    const TCompareMember* row = Find_Compare_Member(name);
                    ASSERT_NE(row, nullptr) << code << " " << name;
                    EXPECT_TRUE(Is_Signed(*row)) << name;
                    EXPECT_NE(Find_Generator(name), nullptr) << name;
                    reached.insert(row->Name);
                }
    EXPECT_EQ(reached.size(), Signed_Comparison_Rows.size());
}

class SignedPairGrid : public SignedCompare, public ::testing::WithParamInterface<std::string> {};

TEST_P(SignedPairGrid, EveryMemberOverItsGrid)
{
    const std::string pair = GetParam();
    int members = 0;
    for (const TCompareMember& row : Signed_Comparison_Rows) {
        if (Left_Kind_Name(row.Name) != pair.substr(0, 2) || Right_Kind_Name(row.Name) != pair.substr(2, 2)) continue;
        ++members;
        Check_Everywhere(row.Name);
    }
    EXPECT_EQ(members, 12);
}

INSTANTIATE_TEST_SUITE_P(Signed, SignedPairGrid,
                         ::testing::Values("BTBT", "BTNM", "BTBI", "BTWD", "BTDW", "NMBT", "NMNM", "NMBI", "NMWD",
                                           "NMDW", "BIBT", "BINM", "BIBI", "BIWD", "BIDW", "WDBT", "WDNM", "WDBI",
                                           "WDWD", "WDDW", "DWBT", "DWNM", "DWBI", "DWWD", "DWDW"));

// Every line of every member of an integer pair, at every place and
// constant, through the real assembler in one file.
TEST_F(SignedCompare, RealAssemblerTakesEveryLine)
{
    DeclareSettings.SHOW_EXPRESSION_PARTS = 1;
    std::vector<std::string> all;
    for (const TCompareMember& row : Signed_Comparison_Rows) {
        const char lk = Left_Kind(row), rk = Right_Kind(row);
        if (lk == 'F' || rk == 'F') continue;
        for (TPlace place : {plNear, plFar, plRegister}) {
            for (const std::string& c : Signed_Constant_Grid()) {
                cmptest::TOperand l = Operand_At(lk, place, 0, 11), r = Operand_At(rk, place, 1, 2);
                if (lk == 'C') l.Text = c;
                if (rk == 'C') r.Text = c;
                const std::vector<std::string> lines =
                    Lines(row.Name, {l.Text, l.Bit, r.Text, r.Bit, Is_Truth_Value(row) ? "" : "l_true"});
                all.insert(all.end(), lines.begin(), lines.end());
                if (lk != 'C' && rk != 'C') break;
            }
        }
    }
    bool ran = false;
    const std::string complaints = Assemble_With_Real_Assembler(all, ran);
    if (!ran) GTEST_SKIP() << "the real assembler (../shared/toolchain/bin/coff-as) is absent: skipped";
    EXPECT_EQ(complaints, "");
}

// The truth values of a byte and a constant with the byte in W0 itself or
// in far memory, whose zero forms test the byte before W0 is loaded (a
// byte in W0 gives way to the result).
TEST_F(SignedCompare, ByteConstantTruthValuesInW0AndFar)
{
    for (const char* name : {"bool_scmpeq__BT__NM", "bool_scmpne__BT__NM"})
        for (const char* byte : {"WREG0", "FB1", "WREG7"})
            for (const char* constant : {"0", "1", "-1", "255", "256", "-128"})
                for (const std::string& failure : Check(name, {byte}, {constant}, 100))
                    if (std::string_view(byte) != "WREG0" || failure.find(" (the left operand changed)\n") == std::string::npos ||
                        failure.find(") (") != std::string::npos)
                        ADD_FAILURE() << failure;
}

// A byte or word declared without a sign is widened with zeros against a
// wider signed operand: the Byte 200 equals the SWord 200, and is above it
// when the SWord is -1.
TEST_F(SignedCompare, AnUnsignedNarrowOperandKeepsItsValue)
{
    for (const char* name : {"NB1", "NW1", "NB3", "NW3"}) {
        const int32_t index = Find_Var_Index(name);
        ASSERT_GE(index, 0);
        VariableTable[static_cast<size_t>(index)].Kind = ekScalar;
        VariableTable[static_cast<size_t>(index)].IsSigned = 0;
    }
    const auto check = [&](std::string_view name, const char* left, const char* right, uint32_t lv, uint32_t rv,
                           bool want) {
        const std::vector<std::string> lines = Lines(name, {left, 0, right, 0, "l_true"});
        const std::string text = "    .text\n__reset:\n" + Join(lines) +
                                 "    mov.w #0,w5\n    bra done\nl_true:\n    mov.w #1,w5\ndone:\n2:  bra 2b\n";
        sim24::Machine m(Sim_Options());
        m.load_text(text, "member.s");
        const auto put = [&](const char* op, uint32_t v) {
            const int32_t a = Fixture_Address(op);
            Write_Value(m, a, op[1] == 'B' ? 1 : op[1] == 'W' ? 2 : 4, v);
        };
        put(left, lv);
        put(right, rv);
        m.run(10000);
        EXPECT_EQ(m.w(5), want ? 1u : 0u) << name << " " << lv << ", " << rv << "\n" << Join(lines);
    };
    check("SCMPEQ__BT__WD__DS", "NB1", "NW2", 200, 200, true);
    check("SCMPGT__BT__WD__DS", "NB1", "NW2", 200, 0xFFFF, true);
    check("SCMPGE__BT__WD__DS", "NB1", "NW2", 200, 0xFFFF, true);
    check("SCMPLE__BT__WD__DS", "NB1", "NW2", 200, 0xFFFF, false);
    check("SCMPLT__BT__WD__DS", "NB1", "NW2", 200, 0xFFFF, false);
    check("SCMPEQ__BT__DW__DS", "NB1", "ND2", 200, 200, true);
    check("SCMPGE__BT__DW__DS", "NB1", "ND2", 200, 0xFFFFFFFF, true);
    check("SCMPLE__BT__DW__DS", "NB1", "ND2", 200, 0xFFFFFFFF, false);
    check("SCMPGT__BT__DW__DS", "NB1", "ND2", 200, 0xFFFFFFFF, true);
    check("SCMPGT__DW__BT__DS", "ND2", "NB1", 0xFFFFFFFF, 200, false);
    check("SCMPEQ__WD__DW__DS", "NW1", "ND2", 40000, 40000, true);
    check("SCMPGE__WD__DW__DS", "NW1", "ND2", 40000, 0xFFFFFFFF, true);
    check("SCMPLE__WD__DW__DS", "NW1", "ND2", 40000, 0xFFFFFFFF, false);
    check("SCMPGT__WD__DW__DS", "NW1", "ND2", 40000, 0xFFFFFFFF, true);
    check("SCMPGT__DW__WD__DS", "ND2", "NW1", 0xFFFFFFFF, 40000, false);
    check("SCMPGE__DW__WD__DS", "ND2", "NW1", 0xFFFFFFFF, 40000, false);
    check("SCMPLE__WD__BT__DS", "NW2", "NB1", 0xFFFF, 200, true);
    check("SCMPGT__WD__BT__DS", "NW2", "NB1", 0xFFFF, 200, false);
    // A signed byte or word against a wider unsigned one, and bytes or
    // words of both signs: compared over 32 bits.
    check("SCMPEQ__BT__WD__DS", "NB2", "NW1", 0xFF, 65535, false);
    check("SCMPLT__BT__WD__DS", "NB2", "NW1", 0xFF, 65535, true);
    check("SCMPGE__WD__BT__DS", "NW1", "NB2", 65535, 0x05, true);
    check("SCMPGT__WD__WD__DS", "NW1", "NW2", 40000, 5, true);
    check("SCMPLT__WD__WD__DS", "NW2", "NW1", 0xFFFF, 40000, true);
    check("SCMPEQ__WD__WD__DS", "NW2", "NW1", 0xFFFF, 65535, false);
    check("SCMPEQ__BT__BT__DS", "NB1", "NB2", 200, 200, false);
    check("SCMPNE__BT__BT__DS", "NB1", "NB2", 200, 200, true);
    check("SCMPLE__BT__BT__DS", "NB1", "NB3", 200, 100, false);
    check("SCMPGT__BT__BT__DS", "NB2", "NB1", 0x80, 1, false);
    // The truth values alike, through "1f" and the tail.
    for (const auto& [name, want] : {std::pair{"bool_scmpeq__BT__BT", 0u}, std::pair{"bool_scmpgt__BT__BT", 1u}}) {
        const std::vector<std::string> lines = Lines(name, {"NB1", 0, "NB2", 0, ""});
        sim24::Machine m(Sim_Options());
        m.load_text("    .text\n__reset:\n" + Join(lines) + "2:  bra 2b\n", "member.s");
        Write_Value(m, Fixture_Address("NB1"), 1, 200);
        Write_Value(m, Fixture_Address("NB2"), 1, 200);
        m.run(10000);
        EXPECT_EQ(m.w(0), want) << name << "\n" << Join(lines);
    }
}

// The members of a float pair: their lines and request bytes in passes 2
// to 4 (nothing written before pass 4); the routine of an ordered jump by
// the sense in which it is called.
TEST_F(SignedCompare, FloatMembersRequestTheirRoutines)
{
    struct TCase {
        const char* Name;
        TLibraryRequestByte Byte;
        std::vector<std::string> Lines;
    };
    const std::vector<TCase> cases = {
        {"SCMPEQ__WD__FL__DS", &TLibraryRequests::eqsf2, {}},
        {"scmpge__BT__FL__DS", &TLibraryRequests::gesf2, {}},
        {"scmpgt__FL__DW__DS", &TLibraryRequests::gtsf2, {}},
        {"bool_scmpeq__BT__FL__DS", &TLibraryRequests::beqsf2, {}},
        {"bool_scmpge__NM__FL__DS", &TLibraryRequests::bgesf2, {}},
        {"bool_scmpgt__FL__BI__DS", &TLibraryRequests::bgtsf2, {}},
        {"bool_scmplt__WD__FL__DS", &TLibraryRequests::bltsf2, {}},
    };
    for (const TCase& c : cases) {
        for (int pass : {2, 3, 4}) {
            PassNumber = pass;
            LibraryRequests = TLibraryRequests{};
            const TCompareMember* row = Find_Compare_Member(c.Name);
            ASSERT_NE(row, nullptr) << c.Name;
            const char lk = Left_Kind(*row), rk = Right_Kind(*row);
            const std::string left = lk == 'C' ? "2.5" : lk == 'T' ? "NT1" : lk == 'F' ? "ND1" : Operand_At(lk, plNear, 0).Text;
            const std::string right = rk == 'C' ? "2.5" : rk == 'T' ? "NT2" : rk == 'F' ? "ND2" : Operand_At(rk, plNear, 1).Text;
            const std::vector<std::string> lines = Lines(c.Name, {left, 3, right, 4, Is_Truth_Value(*row) ? "" : "l_true"});
            EXPECT_EQ(LibraryRequests.*c.Byte, 1) << c.Name << " pass " << pass;
            EXPECT_EQ(lines.empty(), pass != 4) << c.Name;
        }
    }
    PassNumber = 4;
    // Left in W0 and W1, right in W2 and W3: the right operand first.
    const std::vector<std::string> ge = Lines("scmpge__FL__BT__DS", {"ND1", 0, "NB2", 0, "l_true"});
    ASSERT_FALSE(ge.empty());
    EXPECT_EQ(ge.back(), "    bra ge,l_true");
    EXPECT_NE(std::find(ge.begin(), ge.end(), "    call ___gesf2"), ge.end()) << Join(ge);
    // Standing for "<" that fails: the routine of "<", the same branch.
    std::vector<std::string> fails;
    With_Jump_Sense(true, [&] { fails = Lines("scmpge__FL__BT__DS", {"ND1", 0, "NB2", 0, "l_true"}); });
    ASSERT_FALSE(fails.empty());
    EXPECT_EQ(fails.back(), "    bra ge,l_true");
    EXPECT_NE(std::find(fails.begin(), fails.end(), "    call ___ltsf2"), fails.end()) << Join(fails);
    // The equal truth value converts the integer into W2 and W3.
    const std::vector<std::string> eq = Lines("bool_scmpne__BT__FL__DS", {"NB1", 0, "ND2", 0, ""});
    ASSERT_FALSE(eq.empty());
    EXPECT_EQ(eq.back(), "    xor.b #1,w0");
    EXPECT_NE(std::find(eq.begin(), eq.end(), "    call ___beqsf2"), eq.end()) << Join(eq);
    // The fold of one float on both sides: no call, no request.
    LibraryRequests = TLibraryRequests{};
    EXPECT_EQ(Lines("bool_scmpgt__FL__FL__DS", {"ND1", 0, "ND1", 0, ""}), Asm({"mov.w #0,w0"}));
    EXPECT_EQ(LibraryRequests.bgtsf2, 0);
    DeclareSettings.SHOW_EXPRESSION_PARTS = 1;
    const std::vector<std::string> ne = Lines("scmpne__FL__FL__DS", {"ND1", 0, "ND2", 0, "l_true"});
    ASSERT_GE(ne.size(), 2u);
    EXPECT_EQ(ne[0], "; scmpne__fl__fl__ds nd1,nd2,l_true");
    EXPECT_EQ(ne[1], "; cmpne__fl__fl__ds nd1,nd2,l_true");
    EXPECT_EQ(ne.back(), "    bra nz,l_true");
}

// Every member of a float pair requests in pass 2 exactly the float
// routines that it calls in pass 4.
TEST_F(SignedCompare, FloatMembersRequestWhatTheyCall)
{
    const std::pair<const char*, TLibraryRequestByte> routines[] = {
        {"___nesf2", &TLibraryRequests::nesf2},   {"___ltsf2", &TLibraryRequests::ltsf2},
        {"___eqsf2", &TLibraryRequests::eqsf2},   {"___gesf2", &TLibraryRequests::gesf2},
        {"___gtsf2", &TLibraryRequests::gtsf2},
        {"___lesf2", &TLibraryRequests::lesf2},   {"___beqsf2", &TLibraryRequests::beqsf2},
        {"___bgesf2", &TLibraryRequests::bgesf2}, {"___bgtsf2", &TLibraryRequests::bgtsf2},
        {"___bltsf2", &TLibraryRequests::bltsf2}};
    int calling = 0;
    for (const TCompareMember& row : Signed_Comparison_Rows) {
        const char lk = Left_Kind(row), rk = Right_Kind(row);
        if (lk != 'F' && rk != 'F') continue;
        const auto text = [](char kind, int slot) {
            return kind == 'C' ? std::string("2.5") : kind == 'F' ? std::string(slot ? "ND2" : "ND1")
                                                                   : Operand_At(kind, plNear, slot).Text;
        };
        const TCompareOperands o{text(lk, 0), 3, text(rk, 1), 4, Is_Truth_Value(row) ? "" : "l_true"};
        PassNumber = 2;
        LibraryRequests = TLibraryRequests{};
        EXPECT_TRUE(Lines(row.Name, o).empty()) << row.Name;
        std::set<std::string> requested;
        for (const auto& [routine, byte] : routines)
            if (LibraryRequests.*byte == 1) requested.insert(routine);
        PassNumber = 4;
        std::set<std::string> called;
        for (const std::string& line : Lines(row.Name, o))
            if (line.starts_with("    call ___") && line.ends_with("sf2")) called.insert(line.substr(9));
        EXPECT_EQ(requested, called) << row.Name;
        calling += !called.empty();
    }
    // Each of the 132 members of float pairs reaches a routine.
    EXPECT_EQ(calling, 132);
}

}  // namespace
