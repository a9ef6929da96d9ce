// The integer operations into a float destination (And, Or, Xor, digit, bit
// reversal, shifts): forwards, the integer member each computes with, the
// messages of the combinations the integer side does not support, and
// programs run in the simulator against the same operation into a dword.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "compiler/emit/conversions.h"
#include "compiler/operations/float_arithmetic.h"
#include "compiler/operations/float_integer_operations.h"
#include "tests/expressions/float_fixtures.h"

namespace {

using codetest::Lines_Of;
using exprtest::TBasicResult;

class FloatIntegerMembers : public floattest::FloatRegistry {
protected:
    // The integer member into WREG0, then the conversion of its result.
    static std::vector<std::string> Computed(const std::string& integer, TGeneratorOperands ops,
                                             void (*convert)(const std::string&, const std::string&))
    {
        const std::string destination = ops.Texts[2];
        ops.Texts[2] = "WREG0";
        return Lines_Of([&] {
            Call_Generator(integer, ops);
            convert("WREG0", destination);
        });
    }
};

TEST_F(FloatIntegerMembers, MembersComputeWithTheirIntegerMember)
{
    EXPECT_EQ(Member("Float_or_WWF", Ops("W", "WREG8", "F")), Computed("Integer_or_WWW", Ops("W", "WREG8", "F"), Convert_Word_To_Float));
    // A left shift computes a dword, as into a Dword destination.
    EXPECT_EQ(Member("Float_shiftleft_CBF", Ops("5", "B", "F")), Computed("Integer_shiftleft_CBD", Ops("5", "B", "F"), Convert_Dword_To_Float));
    EXPECT_EQ(Member("Float_shiftleft_BCF", Ops("B", "5", "F")), Computed("Integer_shiftleft_BCD", Ops("B", "5", "F"), Convert_Dword_To_Float));
    // B << D and B >> D convert a word, B | D a dword.
    EXPECT_EQ(Member("Float_shiftright_BDF", Ops("B", "D", "F")), Computed("Integer_shiftright_BDW", Ops("B", "D", "F"), Convert_Word_To_Float));
    EXPECT_EQ(Member("Float_reverse_BDF", Ops("B", "D", "F")), Computed("Integer_reversebits_BDW", Ops("B", "D", "F"), Convert_Word_To_Float));
    EXPECT_EQ(Member("Float_xor_BDF", Ops("B", "D", "F")), Computed("Integer_xor_BDD", Ops("B", "D", "F"), Convert_Dword_To_Float));
    EXPECT_EQ(Member("Float_dig_TBF", Ops("T", "B", "F", 3)), Computed("Integer_dig_TBW", Ops("T", "B", "F", 3), Convert_Word_To_Float));
    EXPECT_EQ(Member("Float_or_CCF", Ops("5", "6", "F")), Computed("Integer_or_CCD", Ops("5", "6", "F"), Convert_Dword_To_Float));
    // The signed shifts convert as signed.
    EXPECT_EQ(Member("Signed_float_shiftright_DTF", Ops("D", "T", "F", 0, 2)),
              Computed("Signed_integer_shiftright_DTD", Ops("D", "T", "F", 0, 2), Convert_Signed_Dword_To_Float));
    EXPECT_EQ(Member("Signed_float_shiftleft_WCF", Ops("W", "3", "F")),
              Computed("Signed_integer_shiftleft_WCD", Ops("W", "3", "F"), Convert_Signed_Dword_To_Float));
}

TEST_F(FloatIntegerMembers, ForwardsExchangeTheOperands)
{
    EXPECT_EQ(Member("Float_or_DBF", Ops("D", "B", "F")), Member("Float_or_BDF", Ops("B", "D", "F")));
    EXPECT_EQ(Member("Float_and_TBF", Ops("T", "B", "F", 4)), Member("Float_and_BTF", Ops("B", "T", "F", 0, 4)));
    EXPECT_EQ(Member("Float_xor_WCF", Ops("W", "9", "F")), Member("Float_xor_CWF", Ops("9", "W", "F")));
}

TEST_F(FloatIntegerMembers, EachUnitHasItsMembers)
{
    struct TUnit {
        const char* Name;
        std::size_t Count;
        std::vector<std::string> Absent;
    };
    const std::vector<TUnit> units = {
        {"Float_and", 21, {"BBF", "BCF", "CBF", "CCF"}}, {"Float_or", 25, {}}, {"Float_xor", 25, {}},
        {"Float_dig", 25, {}}, {"Float_reverse", 25, {}}, {"Float_shiftleft", 25, {}}, {"Float_shiftright", 25, {}},
        {"Signed_float_shiftleft", 25, {}}, {"Signed_float_shiftright", 25, {}},
    };
    for (const TUnit& unit : units) floattest::Expect_Unit_Members(unit.Name, unit.Count, unit.Absent);
    // The error members write nothing.
    for (const char* member : {"Float_dig_DCF", "Float_dig_BDF", "Float_reverse_TWF", "Float_shiftleft_TBF",
                               "Signed_float_shiftright_TDF"})
        EXPECT_TRUE(Member(member, Ops("T", "W", "F")).empty()) << member;
}

// Every integer member that a float unit computes with is registered.
TEST_F(FloatIntegerMembers, IntegerMembersAreRegistered)
{
    for (const TFloatUnit* unit :
         {&Float_addition_Float_Unit, &Float_multiply_Float_Unit, &Signed_float_addition_Float_Unit,
          &Signed_float_multiply_Float_Unit,
          &Float_and_Float_Unit, &Float_or_Float_Unit, &Float_xor_Float_Unit, &Float_dig_Float_Unit,
          &Float_reverse_Float_Unit, &Float_shiftleft_Float_Unit, &Float_shiftright_Float_Unit,
          &Signed_float_shiftleft_Float_Unit, &Signed_float_shiftright_Float_Unit}) {
        int integerRows = 0;
        for (const TFloatMember& row : unit->Members) {
            if (row.Shape != fsInteger) continue;
            ++integerRows;
            const std::string name = std::string(unit->IntegerUnit) + "_" + std::string(row.Target);
            EXPECT_NE(Find_Generator(name), nullptr) << unit->Name << "_" << row.Signature << ": " << name;
        }
        EXPECT_GT(integerRows, 0) << unit->Name;
    }
}

class FloatIntegerRun : public floattest::FloatProgram {};

TEST_F(FloatIntegerRun, RefusedCombinationsReportTheirMessage)
{
    struct TCase {
        const char* Statement;
        const char* Message;
    };
    for (const TCase& c : {TCase{"F = D ? 2", "Unsupported Digit operation"},
                           TCase{"F = B ? D", "Unsupported Digit operation"},
                           TCase{"F = T << B", "Unsupported Shift Left operation"},
                           TCase{"F = W << T", "Unsupported Shift Left operation"},
                           TCase{"F = T >> W", "Unsupported Shift Right operation"},
                           TCase{"F = T @ W", "This type of expression not supported in REVERSE"}}) {
        const TBasicResult r = Run_Basic(Program({c.Statement}));
        EXPECT_TRUE(r.Has_Message(c.Message)) << c.Statement << "\n" << r.Report();
    }
}

// Each operation into a float against the same operation into a dword (the
// integer units are tested on their own), converted on the host.
TEST_F(FloatIntegerRun, ResultsAsTheIntegerUnitsGiveThem)
{
    const std::vector<std::string> operands = {"B", "W", "D", "T", "5"};
    const std::vector<std::string> ops = {"|", "^", "&", "<<", ">>", "?", "@"};
    std::vector<std::string> body = {"B = 200", "W = 1234", "D = 100000", "T = 1"};
    std::vector<std::pair<std::string, std::string>> pairs;   // the float and the dword of each case
    for (const std::string& op : ops)
        for (const std::string& l : operands)
            for (const std::string& r : operands) {
                if (l == "5" && r == "5") continue;
                const bool shiftLike = op == "<<" || op == ">>" || op == "?" || op == "@";
                if (shiftLike && (l == "T" || r == "T" || r == "D" || l == "D")) continue;
                if (op == "&" && (l == "B" || l == "5")) continue;   // the dispatcher takes B and C on the right
                const std::string k = std::to_string(pairs.size());
                body.insert(body.end(), {"Dim RF" + k + " As Float", "Dim RD" + k + " As Dword",
                                         "RF" + k + " = " + l + " " + op + " " + r,
                                         "RD" + k + " = " + l + " " + op + " " + r});
                pairs.emplace_back("RF" + k, "RD" + k);
            }
    const TBasicResult r = Run_Basic(Program(body), 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (std::size_t k = 0; k < pairs.size(); ++k)
        EXPECT_EQ(std::bit_cast<float>(r.Dword(pairs[k].first)), static_cast<float>(r.Dword(pairs[k].second)))
            << body[4 + 4 * k + 2];
    // A few against the host.
    EXPECT_EQ(std::bit_cast<float>(r.Dword(pairs[0].first)), 200.0f);   // B | B
}

TEST_F(FloatIntegerRun, SignedShiftsConvertAsSigned)
{
    const TBasicResult r = Run_Basic(Program({"Dim SW As SWord", "Dim SD As SDword", "SW = -3000", "SD = -100000",
                                              "F = SW >> 2", "G = SD << 3", "B = 2", "H = SD >> B"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Single(r, "F"), -750.0f);
    EXPECT_EQ(Single(r, "G"), -800000.0f);
    EXPECT_EQ(Single(r, "H"), -25000.0f);
}

}  // namespace
