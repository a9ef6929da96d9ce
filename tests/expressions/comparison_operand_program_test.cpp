// Operands of a comparison that the grammar computes or signs before the
// comparison: a minus before a variable or an element beside a constant,
// two constants with their own minus, negated and complemented elements,
// expressions of unsigned values beside a signed operand, expressions sized
// beside an element or a wider expression, integers beside a float
// element, bits of signed variables beside unsigned words, functions whose
// value is never negative beside signed operands; and the same operands as
// Select selectors and Case items. Each case runs as an If
// block, a Then jump and a truth value (and as a Select), in the simulator
// against the host's arithmetic.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class ComparisonOperands : public BasicRun {};

struct TOperandCase {
    std::string Set;         // statements that give the operands their values
    std::string Condition;
    bool Holds;              // by the numbers the operands stand for
};

// Every variable the cases use.
const std::vector<std::string> Operand_Declarations = {
    "Dim Sy As SByte", "Dim Sw As SWord", "Dim Sd As SDword", "Dim Bv As Byte",  "Dim Wv As Word",
    "Dim Dv As Dword", "Dim Fv As Float", "Dim Xv As Double", "Dim Bt As Bit",   "Dim Ab[3] As Byte",
    "Dim Aw[3] As Word", "Dim Ad[3] As Dword", "Dim As1[3] As SWord", "Dim Asd[3] As SDword",
    "Dim Af[3] As Float", "Dim N As Byte", "Symbol Five = 5",
};

const std::vector<TOperandCase> Operand_Cases = {
    // A minus before a variable is that variable's: the constant on the left keeps its value.
    {"Sy = -1", "5 >= -Sy", true},
    {"Sy = -7", "-Sy >= Five", true},
    {"Sy = -1", "-5 >= -Sy", false},
    // A computed side that starts with a negative constant keeps that minus: the constant beside it keeps its own.
    {"Sd = 1826882684", "1 < -72 / Sd", false},
    {"Sd = 1826882684", "-1 < -72 / Sd", true},
    {"Sd = 5", "-72 / Sd > 1", false},
    {"Wv = 5", "-2 < -Wv + 4", true},
    {"Wv = 5", "6 > -3 * Wv + 20", true},
    // An integer with "-" or "~" is the number a wide signed variable takes from it.
    {"Dv = 65536", "128 < -Dv", false},
    {"Dv = 65536", "-65536 = -Dv", true},
    {"Fv = 70000", "4294967295 > -Fv", true},
    {"Ab[1] = 3", "4 > -Ab[1]", true},
    // Two constants, each with its own minus.
    {"", "-5 < 3", true},
    {"", "3 > -5", true},
    {"", "-5 > -3", false},
    {"", "5 > -32769", true},
    {"", "-2 * 3 < -5", true},
    {"", "-1 = 1", false},
    // Negated and complemented elements.
    {"Ad[1] = 1", "-Ad[1] = 4294967295", false},
    {"Ad[1] = 1", "-Ad[1] = -1", true},
    {"Ab[2] = 3", "253 = -Ab[2]", false},
    {"Ab[2] = 3", "-3 = -Ab[2]", true},
    {"As1[0] = -7", "-As1[0] = 7", true},
    {"Ab[2] = 3", "~Ab[2] = 252", false},
    {"Ab[2] = 3", "~Ab[2] = -4", true},
    // An expression of unsigned values keeps its value beside a signed operand.
    {"Wv = 65535 : Sd = -1", "(Wv) = Sd", false},
    {"Wv = 65535 : Sw = -1", "Wv + 0 = Sw", false},
    {"Dv = 4294967295 : Sd = 0", "(Dv) < Sd", false},
    {"Dv = 2147483648 : Sd = 1", "Sd < Dv + 0", true},
    {"Wv = 32768 : Sw = 0", "Sw < Wv + 0", true},
    {"Bv = 0 : Sy = 0", "Bv - 1 <= Sy", true},
    // An expression beside an element is computed as beside a variable of the element's type.
    {"Ad[2] = 0 : Wv = 65535", "Ad[2] = Wv + 1", false},
    {"Ad[2] = 65536 : Wv = 65535", "Ad[2] = Wv + 1", true},
    // An expression beside a negated dword is computed as a dword.
    {"Dv = 1 : Bt = 0", "-Dv > Bt - 1", false},
    // An expression beside a double expression is computed as a double.
    {"Xv = -1 : Bv = 0", "Xv + 0 = Bv - 1", true},
    // Integers declared without a sign keep their value beside a float element.
    {"Af[0] = 1 : Bv = 255", "Af[0] >= Bv", false},
    {"Af[0] = 1 : Ab[0] = 255", "Af[0] >= Ab[0]", false},
    {"Af[0] = 1 : Dv = 3000000000", "Af[0] >= Dv", false},
    {"Af[1] = 255 : Asd[2] = -2147483648", "Af[1] > Asd[2]", true},
    // A bit of a signed variable is 0 or 1 beside an unsigned word.
    {"Sy = 5 : Wv = 32768", "Sy.7 > Wv", false},
    {"Sw = -32768 : Aw[0] = 32768", "Sw.0 >= Aw[0]", false},
    {"Ad[2] = 2147483648 : Sd = -1", "Ad[2] > Sd.26", true},
    {"Sy = -1", "Sy.7 > -1", true},
    // A function whose value is never negative keeps it beside a signed operand; ISin's is signed.
    {"Bv = 0 : Sy = 0", "LookUp Bv, [200, 1] > Sy", true},
    {"Bv = 0 : Sw = 0", "LookUpL Bv, [40000, 1] > Sw", true},
    {"Sw = 0", "Dcd 15 > Sw", true},
    {"Sy = 0", "ISin 192 < Sy", true},
};

// The three forms of a condition: each sets its flag when the condition holds.
std::vector<std::string> Condition_Forms(const TOperandCase& c, const std::string& index)
{
    const std::string a = "QA[" + index + "]", b = "QB[" + index + "]", t = "QT[" + index + "]";
    return {c.Set,
            a + " = 0 : If " + c.Condition + " Then " + a + " = 1",
            b + " = 1",
            "If " + c.Condition + " Then Bra Took" + index,
            b + " = 0",
            "Took" + index + ":",
            t + " = 0",
            "If N = 1 And " + c.Condition + " Then " + t + " = 1"};
}

// The declarations (those of the cases and `more`), the flag arrays and the
// three forms of every case.
std::vector<std::string> Case_Forms_Program(const std::vector<TOperandCase>& cases,
                                            const std::vector<std::string>& more = {})
{
    std::vector<std::string> program = Operand_Declarations;
    program.insert(program.end(), more.begin(), more.end());
    const std::string size = std::to_string(cases.size());
    program.insert(program.end(), {"Dim QA[" + size + "] As Byte", "Dim QB[" + size + "] As Byte",
                                   "Dim QT[" + size + "] As Byte", "N = 1"});
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::vector<std::string> lines = Condition_Forms(cases[i], std::to_string(i));
        program.insert(program.end(), lines.begin(), lines.end());
    }
    return program;
}

void Expect_Case_Forms(const TBasicResult& r, const std::vector<TOperandCase>& cases)
{
    for (size_t i = 0; i < cases.size(); ++i) {
        const TOperandCase& c = cases[i];
        const std::string what = c.Condition + " after " + c.Set;
        EXPECT_EQ(r.Element("QA", static_cast<int>(i), 1), c.Holds ? 1u : 0u) << "If block: " << what;
        EXPECT_EQ(r.Element("QB", static_cast<int>(i), 1), c.Holds ? 1u : 0u) << "Then Bra: " << what;
        EXPECT_EQ(r.Element("QT", static_cast<int>(i), 1), c.Holds ? 1u : 0u) << "truth value: " << what;
    }
}

TEST_F(ComparisonOperands, AgreeWithTheHostInEveryForm)
{
    const TBasicResult r = Run_Basic(Case_Forms_Program(Operand_Cases), 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Case_Forms(r, Operand_Cases);
}

// The same operands as Select selectors and Case items: the number of the
// first Case that holds (9 for none).
TEST_F(ComparisonOperands, SelectorsAndCaseItems)
{
    struct TSelectCase {
        std::string Set, Selector;
        std::vector<std::string> Cases;
        int Taken;
    };
    const std::vector<TSelectCase> cases = {
        {"Sd = 1 : Dv = 2147483648", "Sd", {"> (Dv)", "< (Dv)"}, 1},
        {"Dv = 2147483648 : Asd[1] = 1", "(Dv)", {"< Asd[1]", "> Asd[1]"}, 1},
        {"Ab[2] = 128 : Sw = 1", "Ab[2]", {"< -Sw", "> -Sw"}, 1},
        {"Dv = 2147483648 : Af[1] = 1", "(Dv)", {"< Af[1]", "> Af[1]"}, 1},
        {"Sy = 5 : Ad[2] = 2147483648", "-Sy", {">= Ad[2]", "< Ad[2]"}, 1},
        {"Sw = 1 : Aw[0] = 40000", "Sw", {"> Aw[0]", "Aw[0]", "< Aw[0]"}, 2},
        {"Sy = -1 : Wv = 40000", "Sy.7", {"> Wv", "< Wv"}, 1},
        {"Wv = 65535 : Sd = -1", "Sd", {"Wv + 0", "Else"}, 1},
        {"Bv = 0 : Sy = 5", "LookUp Bv, [200, 1]", {"< Sy", "> Sy"}, 1},
    };
    std::vector<std::string> program = Operand_Declarations;
    program.push_back("Dim QS[" + std::to_string(cases.size()) + "] As Byte");
    for (size_t i = 0; i < cases.size(); ++i) {
        const TSelectCase& c = cases[i];
        const std::string q = "QS[" + std::to_string(i) + "]";
        program.insert(program.end(), {c.Set, q + " = 9", "Select " + c.Selector});
        for (size_t k = 0; k < c.Cases.size(); ++k)
            program.insert(program.end(), {"Case " + c.Cases[k], q + " = " + std::to_string(k)});
        program.push_back("EndSelect");
    }
    const TBasicResult r = Run_Basic(program, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(r.Element("QS", static_cast<int>(i), 1), static_cast<uint32_t>(cases[i].Taken))
            << "Select " << cases[i].Selector << " after " << cases[i].Set;
}

// The width and sign of a computed side: a constant beyond 16 bits, written
// or folded from constants, is computed in a dword; a side of narrower
// unsigned operands that nothing takes below 0 keeps a value above a signed
// word; the minus of a constant on the left stays beside a right side that
// begins with a number. Each case in the three forms of a condition, then
// the same sides in ElseIf, While, Repeat-Until, Do-Loop While and Until,
// Select and For, on a device of each core family.
using ComparisonSideRun = OnEachFamily<ComparisonOperands>;
INSTANTIATE_TEST_SUITE_P(Families, ComparisonSideRun,
                         ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"), Family_Device_Name);

TEST_P(ComparisonSideRun, SidesKeepTheirWidthAndSign)
{
    const std::vector<TOperandCase> cases = {
        // Constants beyond 16 bits: bracketed, nested, signed, folded, written, on either side.
        {"Bv = 4 : Wv = 100", "Bv - (7 - 41639) < Isqr(Wv)", false},
        {"Bv = 4 : Wv = 100", "Isqr(Wv) > Bv - (7 - 41639)", false},
        {"Bv = 4", "Bv - ((7 - 41639)) = 41636", true},
        {"Bv = 4 : Sw = 0", "Bv + -(7 - 41639) > Sw", true},
        {"Bv = 4", "Bv + 30000 * 3 = 90004", true},
        {"Bv = 4", "Bv + 70000 = 70004", true},
        {"Bv = 4", "90004 = Bv + (20000 + 25000) * 2", true},
        // Beside a word without a sign.
        {"Wv = 100 : Sw = 0", "Wv - 70000 < Sw", true},
        {"Wv = 100", "Wv * 2 - (3 - 70000) = 70197", true},
        {"Wv = 40000", "Wv + (3 - 10) > 0", true},
        {"Wv = 40000 : Sw = 0", "Sw < Wv + (3 - 10)", true},
        {"Bv = 200", "Bv + (3 - 10) = 193", true},
        // Bytes that no subtraction takes below 0, beside a signed side.
        {"Bv = 254 : Bv2 = 254 : Sw = 0", "Bv * Bv2 > Sw", true},
        {"Bv = 254 : Bv2 = 254 : Sw = 0", "Sw < Bv * Bv2", true},
        {"Bv = 254 : Bv2 = 200 : Sy = 0", "Bv * Bv2 + Bv >= Sy", true},
        {"Bv = 254 : Sw = 0", "Bv << 8 > Sw", true},
        {"Bv = 0 : Sy = 0", "Bv - 1 <= Sy", true},
        // A negative constant on the left, a right side that begins with a number or a name.
        {"Sy = -3", "-86 = 87 ^ Sy", true},
        {"Sy = -3", "-86 = Sy ^ 87", true},
        {"Sy = -2", "-1 = 1 + Sy", true},
        {"Sy = -2", "3 - 4 = 1 + Sy", true},
        // A side that starts with a bracket is signed by its own operands, not by a function's signed argument.
        {"Wv = 20000 : Aw[0] = 20000 : Sw = 25", "(Wv + Aw[0]) + Isqr(Sw) > 6", true},
        {"Wv = 20000 : Aw[0] = 20000 : Sw = 25", "6 < (Wv + Aw[0]) + Isqr(Sw)", true},
        {"Wv = 20000 : Aw[0] = 20000 : Sw = 25", "(Wv + Aw[0]) + Abs(Sw) > 6", true},
        {"Wv = 20000 : Aw[0] = 20000 : Sw = 25 : Bv = 6", "(Wv + Aw[0]) + (Bv / Abs(Sw)) > 6", true},
        {"Wv = 100 : Sw = -100", "(Sw + 1) + Isqr(Wv) > 6", false},
        {"Wv = 40000 : Sw = 25", "-(Wv) + Isqr(Sw) < 6", true},
    };
    std::vector<std::string> program = Case_Forms_Program(cases, {"Dim Bv2 As Byte", "Dim I As Word"});
    struct TStatementCase {
        const char* Flag;
        uint16_t Expected;
    };
    const std::vector<TStatementCase> statements = {
        {"QE", 3}, {"QW", 0}, {"QR", 1}, {"QD", 1}, {"QU", 1}, {"QS", 2}, {"QC", 2}, {"QF", 7},
        {"QG", 2}, {"QH", 1}, {"QK", 1}, {"QL", 6},
    };
    for (const TStatementCase& c : statements) program.push_back(std::string("Dim ") + c.Flag + " As Word");
    program.insert(program.end(), {
        "Bv = 4 : Wv = 100 : Sw = 0",
        "If N = 0 Then", "QE = 1", "ElseIf Bv - (7 - 41639) < Isqr(Wv) Then", "QE = 2", "Else", "QE = 3", "EndIf",
        "While Bv - (7 - 41639) < Isqr(Wv)", "QW = QW + 1", "Break", "Wend",
        "Bv = 254 : Bv2 = 254",
        "Repeat", "QR = QR + 1", "Until Bv * Bv2 > Sw Or QR = 5",
        "Wv = 40000",
        "Do", "QD = QD + 1", "Loop While Wv + (3 - 10) < 0 And QD < 5",
        "Bv = 4",
        "Do", "QU = QU + 1", "Loop Until Bv + 30000 * 3 = 90004 Or QU = 5",
        "Select Bv - (7 - 41639)", "Case < 10", "QS = 1", "Case 41636", "QS = 2", "Case Else", "QS = 3", "EndSelect",
        "Sy = 0", "Select Sy", "Case > Sy + 40000", "QC = 1", "Case < Sy + 40000", "QC = 2", "EndSelect",
        "For I = 41630 To Bv - (7 - 41639)", "QF = QF + 1", "Next",
        "Wv = 20000 : Aw[0] = 20000 : Sw = 25",
        "If N = 0 Then", "QG = 1", "ElseIf (Wv + Aw[0]) + Abs(Sw) > 6 Then", "QG = 2", "EndIf",
        "While (Wv + Aw[0]) + Isqr(Sw) > 6", "QH = 1", "Break", "Wend",
        "Select (Wv + Aw[0]) + Isqr(Sw)", "Case < 6", "QK = 2", "Case 40005", "QK = 1", "EndSelect",
        "For I = 40000 To (Wv + Aw[0]) + Isqr(Sw)", "QL = QL + 1", "Next",
    });
    const TBasicResult r = Run_Basic(program, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Case_Forms(r, cases);
    for (const TStatementCase& c : statements) EXPECT_EQ(r.Word(c.Flag), c.Expected) << c.Flag;
}

}  // namespace
