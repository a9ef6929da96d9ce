// Signed operands where a value is widened on its way: "~" and "-" before a
// signed variable or element into a wider integer, a float or a double, in
// every place a prefix can stand, and And, Or and Xor over every signature
// that holds a signed operand; a minus before an operand declared without a
// sign, which gives a negative number. Each table is one program run in the
// simulator; the expected values are the host's arithmetic on the declared
// types.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

namespace {

class SignedOperandProgram : public exprtest::BasicRun {};

// A result variable, the statements that give it its value, and that value.
struct TPrefixCase {
    const char* Name;
    const char* Type;   // SWord, SDword, Float, Double or Byte (a flag)
    std::vector<std::string> Statements;
    double Expected;
};

// The value of a case's result variable as its type reads it.
double Result_Value(const exprtest::TBasicResult& r, const TPrefixCase& c)
{
    const std::string type = c.Type;
    if (type == "SWord") return static_cast<int16_t>(r.Word(c.Name));
    if (type == "Word") return r.Word(c.Name);
    if (type == "SDword") return static_cast<int32_t>(r.Dword(c.Name));
    if (type == "Byte") return r.Byte(c.Name);
    if (type == "Float") return std::bit_cast<float>(r.Dword(c.Name));
    if (type == "Double") return r.Machine->float64(r.Symbol(c.Name));
    return 0;
}

// Sy = -3, Sy2 = 3, Sw = -300, Sw2 = 300, Sd = -70000, the SByte elements
// Ey[1] = -3 and Ey[2] = 3, the SWord element Ew[1] = 300 (Ad an SDword array).
TEST_F(SignedOperandProgram, PrefixesOfSignedOperandsKeepTheirSign)
{
    const std::vector<TPrefixCase> cases = {
        // Assignments of one operand.
        {"Q1", "SWord", {"Q1 = ~Sy"}, 2},
        {"Q2", "SWord", {"Q2 = ~Sy2"}, -4},
        {"R1", "SDword", {"R1 = ~Sw"}, 299},
        {"R2", "SDword", {"R2 = ~Sy"}, 2},
        {"R3", "SDword", {"R3 = ~Sw2"}, -301},
        {"F1", "Float", {"F1 = ~Sy2"}, -4},
        {"F2", "Float", {"F2 = ~Sw2"}, -301},
        {"F3", "Float", {"F3 = ~Sd"}, 69999},
        {"F4", "Float", {"F4 = -Sy2"}, -3},
        {"F5", "Float", {"F5 = -Sw2"}, -300},
        {"F6", "Float", {"F6 = -Sd"}, 70000},
        {"F7", "Float", {"F7 = ~Ey[2]"}, -4},
        {"F8", "Float", {"F8 = -Ey[2]"}, -3},
        {"F9", "Float", {"F9 = ~Ew[1]"}, -301},
        {"X1", "Double", {"X1 = ~Sy2"}, -4},
        {"X2", "Double", {"X2 = -Sw2"}, -300},
        {"X3", "Double", {"X3 = ~Ey[1]"}, 2},
        // Inside expressions.
        {"Q3", "SWord", {"Q3 = ~Sy + 1"}, 3},
        {"Q4", "SWord", {"Q4 = 5 - ~Sy"}, 3},
        {"Q5", "SWord", {"Q5 = ~Sy * 1"}, 2},
        {"R4", "SDword", {"R4 = ~Sy2 + Sw2"}, 296},
        {"R5", "SDword", {"R5 = ~Sw * 2"}, 598},
        {"R6", "SDword", {"R6 = Sd + ~Sy2"}, -70004},
        {"F10", "Float", {"F10 = ~Sy2 * 2.0"}, -8},
        {"F11", "Float", {"F11 = ~Sw2 + 0.5"}, -300.5},
        // Into an element, then read back.
        {"Q6", "SWord", {"Ew[2] = ~Sy", "Q6 = Ew[2]"}, 2},
        {"R7", "SDword", {"Ad[2] = ~Sw", "R7 = Ad[2]"}, 299},
        // Conditions, a Select, a procedure argument, a For start.
        {"C1", "Byte", {"If ~Sy2 = -4 Then C1 = 1"}, 1},
        {"C2", "Byte", {"If ~Sw2 < -300 Then C2 = 1"}, 1},
        {"C3", "Byte", {"Select ~Sy2", "Case -4", "C3 = 1", "Case 252", "C3 = 2", "EndSelect"}, 1},
        {"Px", "SDword", {"Keep(~Sy)"}, 2},
        {"N1", "Byte", {"For Qi = ~Sy2 To 0", "Inc N1", "Next"}, 5},
    };
    std::vector<std::string> lines = {
        "Dim Sy As SByte = -3", "Dim Sy2 As SByte = 3", "Dim Sw As SWord = -300", "Dim Sw2 As SWord = 300",
        "Dim Sd As SDword = -70000", "Dim Ey[3] As SByte", "Dim Ew[3] As SWord", "Dim Ad[3] As SDword",
        "Dim Qi As SWord", "Ey[1] = -3", "Ey[2] = 3", "Ew[1] = 300",
    };
    for (const TPrefixCase& c : cases)
        if (std::string(c.Name) != "Px") lines.insert(lines.begin(), std::string("Dim ") + c.Name + " As " + c.Type);
    lines.insert(lines.end(), {"Dim Px As SDword", "Proc Keep(Xp As SDword)", "  Px = Xp", "EndProc"});
    for (const TPrefixCase& c : cases) lines.insert(lines.end(), c.Statements.begin(), c.Statements.end());
    const exprtest::TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TPrefixCase& c : cases) EXPECT_EQ(Result_Value(r, c), c.Expected) << c.Statements.front();
}

class NegatedUnsigned : public exprtest::BasicRun {};
using NegatedUnsignedRun = exprtest::OnEachFamily<NegatedUnsigned>;
INSTANTIATE_TEST_SUITE_P(Families, NegatedUnsignedRun, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         exprtest::Family_Device_Name);

// A minus before a variable or element declared without a sign gives the
// negative number (-Wv of 5 is -5) in every path that reads it: it is below
// 0, a division, remainder or right shift takes it with its sign, and a
// wider or real destination receives the number. Bv = 7, Wv = 5, Wb = 40000,
// Dv = 9, Nb[1] = 13, Nw[1] = 11, Nd[1] = 17, Ix = 1; the results start at 0.
TEST_P(NegatedUnsignedRun, NegatedUnsignedOperandsAreNegativeNumbers)
{
    const std::vector<TPrefixCase> cases = {
        // Divisions, remainders and right shifts, into every integer width.
        {"Q1", "SWord", {"Q1 = -Wv / 2"}, -2},
        {"Q2", "SWord", {"Q2 = -Bv / 2"}, -3},
        {"Q3", "SWord", {"Q3 = -Wv // 2"}, -1},
        {"Q4", "SWord", {"Q4 = -Wv >> 1"}, -3},
        {"Q5", "SWord", {"Q5 = (-Wv) / 2"}, -2},
        {"Q6", "SWord", {"Q6 = Wv * -Wv / 5"}, -5},
        {"Q7", "SWord", {"Q7 = -Nb[Ix] / 2"}, -6},
        {"Q9", "SWord", {"Q9 = -(Wv + Bv) / 4"}, -3},
        {"R10", "SDword", {"R10 = -(Wv * Bv) / 2"}, -17},
        {"V1", "Word", {"V1 = -Wv / 2"}, 65534},
        {"B1", "Byte", {"B1 = -Bv / 2"}, 253},
        {"B2", "Byte", {"B2 = -Bv >> 1"}, 252},
        {"R1", "SDword", {"R1 = -Dv / 2"}, -4},
        {"R2", "SDword", {"R2 = -Nw[Ix] / 2"}, -5},
        {"R3", "SDword", {"R3 = -Nd[Ix] // 5"}, -2},
        {"R4", "SDword", {"R4 = -Wb / 2"}, -20000},
        {"R5", "SDword", {"R5 = -Dv / 3 + Wv"}, 2},
        {"R6", "SDword", {"R6 = -Bv * 1000 / 7"}, -1000},
        // Into reals, alone and divided.
        {"F1", "Float", {"F1 = -Wv"}, -5},
        {"F2", "Float", {"F2 = -Wv / 2"}, -2.5},
        {"F3", "Float", {"F3 = -Nb[Ix]"}, -13},
        {"X1", "Double", {"X1 = -Bv"}, -7},
        {"X2", "Double", {"X2 = -Dv / 2"}, -4.5},
        // Into elements, then read back.
        {"Q8", "SWord", {"Xw[1] = -Wv / 2", "Q8 = Xw[1]"}, -2},
        {"R7", "SDword", {"Xd[Ix] = -Nw[Ix] / 2", "R7 = Xd[Ix]"}, -5},
        {"V2", "Word", {"Uw[Ix] = -Bv / 2", "V2 = Uw[Ix]"}, 65533},
        // Procedure arguments.
        {"R8", "SDword", {"R8 = Pd(-Wv / 2)"}, -2},
        {"R9", "SDword", {"R9 = Pd(-Wb)"}, -40000},
        {"F4", "Float", {"F4 = Pf(-Bv)"}, -7},
        // If, While and Until.
        {"C1", "Byte", {"If -Wv < 0 Then C1 = 1"}, 1},
        {"C2", "Byte", {"If -Wv / 2 = -2 Then C2 = 1"}, 1},
        {"C3", "Byte", {"If -Bv // 2 < 0 Then C3 = 1"}, 1},
        {"C4", "Byte", {"If Wb + -Wv > 0 Then C4 = 1"}, 1},
        {"C5", "Byte", {"If -Nw[Ix] < -10 Then C5 = 1"}, 1},
        {"C6", "Byte", {"If Wv + -Dv >> 1 < 0 Then C6 = 1"}, 1},
        {"C9", "Byte", {"If 1 + -Wb < 0 Then C9 = 1"}, 1},
        {"C10", "Byte", {"If -Wb + 1 = -39999 Then C10 = 1"}, 1},
        {"C7", "Byte", {"Cn = 0", "While -Wv + Cn < 0", "Inc Cn", "Wend", "C7 = Cn"}, 5},
        {"C8", "Byte", {"Cn = 0", "Repeat", "Inc Cn", "Until Cn * -Wv < -12", "C8 = Cn"}, 3},
        // Select selectors and Case items.
        {"S1", "Byte", {"Select -Wv", "Case < 0", "S1 = 1", "Case Else", "S1 = 2", "EndSelect"}, 1},
        {"S2", "Byte", {"Select -Nb[Ix]", "Case < -12", "S2 = 1", "Case Else", "S2 = 2", "EndSelect"}, 1},
        {"S3", "Byte", {"Select -Wv / 2", "Case -2", "S3 = 1", "Case Else", "S3 = 2", "EndSelect"}, 1},
        {"S4", "Byte", {"Qi = -10", "Select Qi", "Case -Wv", "S4 = 2", "Case < -Wv", "S4 = 1", "EndSelect"}, 1},
        {"S5", "Byte", {"Select -Dv", "Case -9", "S5 = 1", "Case Else", "S5 = 2", "EndSelect"}, 1},
        {"S6", "Byte", {"Select -Wb + 1", "Case -39999", "S6 = 1", "Case Else", "S6 = 2", "EndSelect"}, 1},
        {"S7", "Byte", {"Select -(Wv + Bv)", "Case < 0", "S7 = 1", "Case Else", "S7 = 2", "EndSelect"}, 1},
        // For limits.
        {"N1", "Byte", {"For Qi = -10 To -Wv", "Inc N1", "Next"}, 6},
        {"N2", "Byte", {"For Qi = -Wv To -Nb[Ix] + 20", "Inc N2", "Next"}, 13},
        {"N3", "Byte", {"For Qi = -20 To -Nw[Ix]", "Inc N3", "Next"}, 10},
        {"N4", "Byte", {"For Qi = 0 To -Wv / 2 Step -1", "Inc N4", "Next"}, 3},
        {"N5", "Byte", {"For Qd = -12 To -Bv", "Inc N5", "Next"}, 6},
    };
    std::vector<std::string> lines = {
        "Dim Bv As Byte = 7", "Dim Wv As Word = 5", "Dim Wb As Word = 40000", "Dim Dv As Dword = 9",
        "Dim Nb[3] As Byte", "Dim Nw[3] As Word", "Dim Nd[3] As Dword", "Dim Ix As Byte = 1",
        "Dim Xw[3] As SWord", "Dim Xd[3] As SDword", "Dim Uw[3] As Word", "Dim Qi As SWord", "Dim Qd As SDword",
        "Dim Cn As Byte", "Nb[1] = 13", "Nw[1] = 11", "Nd[1] = 17",
        "Proc Pd(Xp As SDword), SDword", "  Result = Xp", "EndProc",
        "Proc Pf(Xf As Float), Float", "  Result = Xf", "EndProc",
    };
    for (const TPrefixCase& c : cases) lines.insert(lines.begin(), std::string("Dim ") + c.Name + " As " + c.Type);
    for (const TPrefixCase& c : cases) lines.insert(lines.end(), c.Statements.begin(), c.Statements.end());
    const exprtest::TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TPrefixCase& c : cases) EXPECT_EQ(Result_Value(r, c), c.Expected) << c.Statements.front();
}

// An operand of the bitwise table: its text, its declaration (none for a
// constant), and its value as the host widens it (signed or not).
struct TBitwiseOperand {
    const char* Text;
    const char* Declaration;
    int64_t Value;
    bool Signed;
};

// Every pair of byte, word, dword, bit, constant and element operands in
// which one is signed, with each of And, Or and Xor, into a signed word and
// a signed dword: the narrower operand widened with its sign (the byte and
// word results of a wider destination, the byte-into-dword, word-with-dword
// and byte-with-constant members among them).
TEST_F(SignedOperandProgram, BitwiseOperatorsWidenSignedOperands)
{
    const std::vector<TBitwiseOperand> operands = {
        {"Xb", "Dim Xb As SByte = -38", -38, true},
        {"Yb", "Dim Yb As SByte = 101", 101, true},
        {"Ub", "Dim Ub As Byte = 200", 200, false},
        {"Xw", "Dim Xw As SWord = -634", -634, true},
        {"Uw", "Dim Uw As Word = 40000", 40000, false},
        {"Xd", "Dim Xd As SDword = -161969069", -161969069, true},
        {"Ud", "Dim Ud As Dword = 3000000000", 3000000000, false},
        {"Tb", "Dim Tb As Bit = 1", 1, false},
        {"155", nullptr, 155, false},
        {"70000", nullptr, 70000, false},
        {"Eb[1]", nullptr, -127, true},
        {"Ew[1]", nullptr, -2000, true},
    };
    struct TOperator {
        const char* Text;
        int64_t (*Apply)(int64_t, int64_t);
    };
    const TOperator ops[] = {{"&", [](int64_t a, int64_t b) { return a & b; }},
                             {"|", [](int64_t a, int64_t b) { return a | b; }},
                             {"^", [](int64_t a, int64_t b) { return a ^ b; }}};
    std::vector<std::string> lines = {"Dim Eb[2] As SByte", "Dim Ew[2] As SWord"};
    for (const TBitwiseOperand& o : operands)
        if (o.Declaration != nullptr) lines.push_back(o.Declaration);
    lines.insert(lines.end(), {"Eb[1] = -127", "Ew[1] = -2000"});
    struct TResult {
        std::string Name, Statement;
        int Bytes;
        uint32_t Expected;
    };
    std::vector<TResult> results;
    std::vector<std::string> statements;
    for (const TOperator& op : ops)
        for (const TBitwiseOperand& l : operands)
            for (const TBitwiseOperand& r : operands) {
                if (!l.Signed && !r.Signed) continue;
                for (const int bytes : {2, 4}) {
                    const std::string name = "Z" + std::to_string(results.size());
                    const std::string statement = name + " = " + l.Text + " " + op.Text + " " + r.Text;
                    lines.push_back("Dim " + name + (bytes == 2 ? " As SWord" : " As SDword"));
                    statements.push_back(statement);
                    const auto v = static_cast<uint32_t>(static_cast<uint64_t>(op.Apply(l.Value, r.Value)));
                    results.push_back({name, statement, bytes, bytes == 2 ? v & 0xFFFFu : v});
                }
            }
    // Into a float: the result widened to 32 bits with the sign, converted as signed.
    const std::vector<std::pair<std::string, float>> floats = {
        {"Xb | 5", -33.0f},     {"Xw ^ Ub", -690.0f},  {"Yb | Uw", 40037.0f},
        {"Xd & Xw", static_cast<float>(-161969150)}, {"Tb ^ Xb", -37.0f}, {"Xw & Uw", 39936.0f},
    };
    for (size_t k = 0; k < floats.size(); ++k) {
        lines.push_back("Dim G" + std::to_string(k) + " As Float");
        statements.push_back("G" + std::to_string(k) + " = " + floats[k].first);
    }
    lines.insert(lines.end(), statements.begin(), statements.end());
    const exprtest::TBasicResult run = Run_Basic(lines, 4'000'000);
    ASSERT_TRUE(run.Ran()) << run.Report();
    for (const TResult& res : results) {
        const uint32_t got = res.Bytes == 2 ? run.Word(res.Name) : run.Dword(res.Name);
        EXPECT_EQ(got, res.Expected) << res.Statement;
    }
    for (size_t k = 0; k < floats.size(); ++k)
        EXPECT_EQ(std::bit_cast<float>(run.Dword("G" + std::to_string(k))), floats[k].second) << floats[k].first;
}

}  // namespace
