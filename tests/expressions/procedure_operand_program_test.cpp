// Procedures as operands, run as whole programs on a device of each core
// family: a procedure's result compares as its own type whatever signs its
// arguments' expressions have.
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

}  // namespace procoperandtest
