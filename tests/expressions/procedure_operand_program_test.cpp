// Procedures as operands, run as whole programs on a device of each core
// family: a procedure's result compares as its own type whatever signs its
// arguments' expressions have, and an argument takes every operand form
// that an assignment takes, with the value the assignment gives.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace procoperandtest {

class ProcedureOperands : public BasicRun {};

using ProcedureOperandRun = OnEachFamily<ProcedureOperands>;
INSTANTIATE_TEST_SUITE_P(Families, ProcedureOperandRun,
                         ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"), Family_Device_Name);

// The procedures every program may call, with the values they take.
std::vector<std::string> Procedures()
{
    return {"Dim Sw As SWord", "Dim Sy As SByte", "Dim Wv As Word", "Dim Zero As Byte", "Dim Ix As Byte",
            "Proc Big(Xa As SWord), Byte", "  Result = 128", "EndProc",
            "Proc Bw(Xa As SWord), Word", "  Result = 40000", "EndProc",
            "Proc Bd(Xa As SWord), Dword", "  Result = 3000000000", "EndProc",
            "Proc Sg(Xa As Word), SWord", "  Result = -5", "EndProc",
            "Proc Sgs(Xa As SWord), SWord", "  Result = Xa", "EndProc",
            "Sw = -127", "Sy = -1", "Wv = 1", "Zero = 0"};
}

// Each condition in each block that takes one: If, ElseIf, While and
// Until. An unsigned result beside an argument of Sw * 3 compares unsigned
// (128 >= 1); a signed result stays signed.
TEST_P(ProcedureOperandRun, AnUnsignedResultComparesAsItsOwnType)
{
    struct TCondition {
        const char* Text;
        bool Holds;
    };
    const TCondition conditions[] = {
        {"Big(Sw * 3) >= 1", true},
        {"Big(Sw * 3) > 127", true},
        {"Big(Sw - 1) < 1", false},
        {"Big(Sw) >= 1", true},
        {"Big(-Sw) > 127", true},
        {"1 <= Big(Sw * 3)", true},
        {"Big(Sw * 3) >= Wv", true},
        {"Big(Sw * 3) = 128", true},
        {"Big(Sw * 3) >= Sy", true},
        {"Bw(Sw * 3) < 1", false},
        {"Bw(Sw * 3) > 32767", true},
        {"Bw(Sw + Sy) >= 40000", true},
        {"Bd(Sw * 3) > 2147483647", true},
        {"Bd(Sw * 3) < 1", false},
        {"Sg(Wv * 3) < 0", true},
        {"Sgs(Sw * 3) < 0", true},
        {"Sgs(Sw * 3) > Sy", false},
    };
    std::vector<std::string> lines = Procedures();
    for (size_t k = 0; k < std::size(conditions); ++k) {
        const std::string n = std::to_string(k), c = conditions[k].Text;
        for (const char* v : {"Ri", "Re", "Rw", "Ru"}) lines.push_back(std::string("Dim ") + v + n + " As Byte");
        lines.insert(lines.end(), {"If " + c + " Then", "  Ri" + n + " = 1", "Else", "  Ri" + n + " = 2", "EndIf",
                                   "If Zero = 1 Then", "  Re" + n + " = 9", "ElseIf " + c + " Then", "  Re" + n + " = 1",
                                   "Else", "  Re" + n + " = 2", "EndIf",
                                   "Rw" + n + " = 0", "While " + c, "  Rw" + n + " = Rw" + n + " + 1",
                                   "  If Rw" + n + " >= 3 Then Break", "Wend",
                                   "Ru" + n + " = 0", "Repeat", "  Ru" + n + " = Ru" + n + " + 1",
                                   "  If Ru" + n + " >= 3 Then Break", "Until " + c});
    }
    // Select on a result, a Case item that calls, and a loop's limit.
    lines.insert(lines.end(), {"Dim Qsa As Byte", "Dim Qsb As Byte", "Dim Qsc As Byte", "Dim Fc As Byte",
                               "Select Big(Sw * 3)", "Case >= 1", "  Qsa = 1", "Case Else", "  Qsa = 2", "EndSelect",
                               "Select Bw(Sw * 3)", "Case < 1", "  Qsb = 2", "Case Else", "  Qsb = 1", "EndSelect",
                               "Select Wv", "Case < Big(Sw * 3)", "  Qsc = 1", "Case Else", "  Qsc = 2", "EndSelect",
                               "Fc = 0", "For Ix = 126 To Big(Sw * 3)", "  Fc = Fc + 1", "Next"});
    const TBasicResult r = Run_Basic(lines, 2'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < std::size(conditions); ++k) {
        const std::string n = std::to_string(k);
        const bool holds = conditions[k].Holds;
        EXPECT_EQ(r.Byte("Ri" + n), holds ? 1 : 2) << "If " << conditions[k].Text;
        EXPECT_EQ(r.Byte("Re" + n), holds ? 1 : 2) << "ElseIf " << conditions[k].Text;
        EXPECT_EQ(r.Byte("Rw" + n), holds ? 3 : 0) << "While " << conditions[k].Text;
        EXPECT_EQ(r.Byte("Ru" + n), holds ? 1 : 3) << "Until " << conditions[k].Text;
    }
    EXPECT_EQ(r.Byte("Qsa"), 1) << "Select Big(Sw * 3)";
    EXPECT_EQ(r.Byte("Qsb"), 1) << "Select Bw(Sw * 3)";
    EXPECT_EQ(r.Byte("Qsc"), 1) << "Case < Big(Sw * 3)";
    EXPECT_EQ(r.Byte("Fc"), 3) << "For Ix = 126 To Big(Sw * 3)";
}

// A complemented (or negated) operand of every kind as the argument of a
// Float, Double, Word, SWord and Dword parameter, in a call for a result
// and in a call as a statement: the parameter takes what an assignment of
// the same operand to a variable of its type gives.
TEST_P(ProcedureOperandRun, AnArgumentTakesEveryOperandFormOfAnAssignment)
{
    struct TParamKind {
        const char* Type;
        const char* Procedure;   // returns its argument
        const char* Keeper;      // keeps its argument in Kept<Type>
    };
    const TParamKind kinds[] = {{"Float", "Pf", "Kf"}, {"Double", "Px", "Kx"}, {"Word", "Pw", "Kw"},
                                {"SWord", "Ps", "Ks"}, {"Dword", "Pd", "Kd"}};
    const char* operands[] = {"~Sw", "~Wv", "~Bv", "~Sy", "~Dv", "~Sd", "~Tb", "~Aw[Ix]", "~Asw[Ix]", "~Ab[Ix]",
                              "~Ad[Ix]", "~5", "-Sw", "-Wv", "-Aw[Ix]", "-Tb"};
    std::vector<std::string> lines = {
        "Dim Sw As SWord", "Dim Wv As Word", "Dim Bv As Byte", "Dim Sy As SByte", "Dim Dv As Dword",
        "Dim Sd As SDword", "Dim Tb As Bit", "Dim Ix As Byte", "Dim Aw[3] As Word", "Dim Asw[3] As SWord",
        "Dim Ab[3] As Byte", "Dim Ad[3] As Dword",
        "Sw = 5", "Wv = 5", "Bv = 5", "Sy = 5", "Dv = 5", "Sd = 5", "Tb = 1", "Ix = 1", "Aw[1] = 5",
        "Asw[1] = 5", "Ab[1] = 5", "Ad[1] = 5"};
    for (const TParamKind& k : kinds) {
        const std::string type = k.Type;
        lines.insert(lines.end(), {"Dim Kept" + type + " As " + type,
                                   "Proc " + std::string(k.Procedure) + "(Xa As " + type + "), " + type,
                                   "  Result = Xa", "EndProc",
                                   "Proc " + std::string(k.Keeper) + "(Xa As " + type + ")", "  Kept" + type + " = Xa",
                                   "EndProc"});
    }
    struct TCase {
        std::string Type, Operand;
        std::string Assigned, Passed, Kept;   // the variables compared
    };
    std::vector<TCase> cases;
    for (const TParamKind& k : kinds)
        for (const char* operand : operands) {
            const std::string n = std::to_string(cases.size()), type = k.Type;
            const TCase c{type, operand, "Va" + n, "Vp" + n, "Vk" + n};
            lines.insert(lines.end(), {"Dim " + c.Assigned + " As " + type, "Dim " + c.Passed + " As " + type,
                                       "Dim " + c.Kept + " As " + type, c.Assigned + " = " + operand,
                                       c.Passed + " = " + k.Procedure + "(" + operand + ")",
                                       std::string(k.Keeper) + "(" + operand + ")", c.Kept + " = Kept" + type});
            cases.push_back(c);
        }
    const TBasicResult r = Run_Basic(lines, 2'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    const auto bits = [&](const std::string& name, const std::string& type) -> uint64_t {
        if (type == "Double") return std::bit_cast<uint64_t>(r.Machine->float64(r.Symbol(name)));
        if (type == "Word" || type == "SWord") return r.Word(name);
        return r.Dword(name);
    };
    for (const TCase& c : cases) {
        const uint64_t assigned = bits(c.Assigned, c.Type);
        EXPECT_EQ(bits(c.Passed, c.Type), assigned) << c.Operand << " as a " << c.Type << " argument";
        EXPECT_EQ(bits(c.Kept, c.Type), assigned) << c.Operand << " as a " << c.Type << " argument of a statement call";
    }
    // The assignment's own values, where the complement is a number.
    EXPECT_EQ(std::bit_cast<float>(static_cast<uint32_t>(bits("Vp0", "Float"))), -6.0f) << "Pf(~Sw)";
    EXPECT_EQ(std::bit_cast<float>(static_cast<uint32_t>(bits("Vp1", "Float"))), -6.0f) << "Pf(~Wv)";
    EXPECT_EQ(std::bit_cast<double>(bits("Vp" + std::to_string(std::size(operands)), "Double")), -6.0) << "Px(~Sw)";
}

}  // namespace procoperandtest
