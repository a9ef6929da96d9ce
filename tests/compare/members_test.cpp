// The unsigned comparison members: every member of the byte, word and dword
// tables in the simulator against the host over value grids (operands near,
// far, in working registers, at mixed places and on both sides; constants
// over their grid; bits 0 to 15), both forms; and every line they write
// through the real assembler.
#include "compiler/commands/declare_settings.h"
#include "compiler/compare/compare_families.h"
#include "tests/compare/compare_support.h"

using namespace cmptest;

namespace {

// One test per kind pair, so that a failure names the pair.
class PairGrid : public CompareTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(PairGrid, EveryMemberOverItsGrid)
{
    const std::string pair = GetParam();
    int members = 0;
    for (std::span<const TCompareMember> table : Compare_Tables()) {
        for (const TCompareMember& row : table) {
            if (Left_Kind_Name(row.Name) != pair.substr(0, 2) || Right_Kind_Name(row.Name) != pair.substr(2, 2))
                continue;
            ++members;
            Check_Everywhere(row.Name);
        }
    }
    EXPECT_EQ(members, 12);
}

INSTANTIATE_TEST_SUITE_P(Unsigned, PairGrid,
                         ::testing::Values("BTBT", "BTNM", "BTBI", "NMBT", "NMNM", "NMBI", "BIBT", "BINM", "BIBI",
                                           "BTWD", "NMWD", "BIWD", "WDBT", "WDNM", "WDBI", "WDWD", "BTDW", "NMDW",
                                           "BIDW", "WDDW", "DWBT", "DWNM", "DWBI", "DWWD", "DWDW"));

// Every line of every member, at every place and constant, through the
// real assembler in one file; the listing comments name each case.
TEST_F(CompareTest, RealAssemblerTakesEveryLine)
{
    DeclareSettings.SHOW_EXPRESSION_PARTS = 1;
    std::vector<std::string> all;
    for (std::span<const TCompareMember> table : Compare_Tables()) {
        for (const TCompareMember& row : table) {
            const char lk = Left_Kind(row), rk = Right_Kind(row);
            for (TPlace place : {plNear, plFar, plRegister}) {
                for (const std::string& c : Constant_Grid()) {
                    for (uint8_t bit : {uint8_t{2}, uint8_t{11}}) {
                        cmptest::TOperand l = Operand_At(lk, place, 0, bit), r = Operand_At(rk, place, 1, bit);
                        if (lk == 'C') l.Text = c;
                        if (rk == 'C') r.Text = c;
                        const std::vector<std::string> lines =
                            Lines(row.Name, {l.Text, l.Bit, r.Text, r.Bit, Is_Truth_Value(row) ? "" : "l_true"});
                        all.insert(all.end(), lines.begin(), lines.end());
                        if (lk != 'T' && rk != 'T') break;
                    }
                    if (lk != 'C' && rk != 'C') break;
                }
            }
        }
    }
    bool ran = false;
    const std::string complaints = Assemble_With_Real_Assembler(all, ran);
    if (!ran) GTEST_SKIP() << "the real assembler (../shared/toolchain/bin/coff-as) is absent: skipped";
    EXPECT_EQ(complaints, "");
}

}  // namespace
