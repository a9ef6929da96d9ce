// Comparisons over every kind of operand that a signed or a double comparison
// meets, in every relation and in each way a condition is compiled: If (the
// jump when it fails), If ... Then Bra (the jump when it holds), a term of an
// And chain and a Not (truth values). The operands: signed and unsigned
// bytes, words and dwords, as variables, other names of them (a Symbol, a
// variable placed At another), elements by a constant and by a variable
// index, with "-" or "~" before them, sums, function results, bits
// (of a Bit variable and of a signed variable), floats, doubles and
// constants at the ends of the types, with fractions and beyond 32 bits.
// Each table is one program run in the simulator; a case sets its operands,
// compares them and leaves 1 or 0 in its element of Hit, which the host's
// comparison of the numbers decides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

namespace comparison_kinds_program {

using exprtest::TBasicResult;

// One kind of operand: its text and setting statements for a value, on the
// left (side 1) or the right (side 2), and the values it takes.
struct TOperandForm {
    const char* Name;
    std::function<std::string(int side)> Text;
    std::function<std::vector<std::string>(int side, long double value)> Set;
    std::vector<long double> Values;
    bool Real = false;   // a float, whose integer partners are whole below 2^24
};

std::string Number(long double v)
{
    char text[64];
    if (v == std::floor(v) && std::fabs(v) < 1e15L)
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v));
    else
        std::snprintf(text, sizeof text, "%.10Lg", v);
    std::string s = text;
    if (v != std::floor(v) && s.find('.') == std::string::npos && s.find('e') == std::string::npos) s += ".0";
    return s;
}

std::string Side(const char* base, int side) { return base + std::to_string(side); }

// A variable of the side.
TOperandForm Variable(const char* name, const char* base, std::vector<long double> values, bool real = false)
{
    return {name, [base](int s) { return Side(base, s); },
            [base](int s, long double v) { return std::vector<std::string>{Side(base, s) + " = " + Number(v)}; },
            std::move(values), real};
}

// An element of the side's array by a constant (index 1) or a variable index (I1 or I2 = 2).
TOperandForm Element(const char* name, const char* array, bool variableIndex, std::vector<long double> values,
                     bool real = false)
{
    return {name,
            [array, variableIndex](int s) {
                return Side(array, s) + (variableIndex ? "[" + Side("I", s) + "]" : std::string("[1]"));
            },
            [array, variableIndex](int s, long double v) {
                return std::vector<std::string>{Side("I", s) + " = 2",
                                                Side(array, s) + (variableIndex ? "[2]" : "[1]") + " = " + Number(v)};
            },
            std::move(values), real};
}

// "-" or "~" before a signed variable or an element by a variable index:
// the operand holds the value that gives `v` after the prefix.
TOperandForm Prefixed(const char* name, char prefix, const char* base, bool element, std::vector<long double> values)
{
    return {name,
            [prefix, base, element](int s) {
                return std::string(1, prefix) + Side(base, s) + (element ? "[" + Side("I", s) + "]" : "");
            },
            [prefix, base, element](int s, long double v) {
                return std::vector<std::string>{Side("I", s) + " = 2", Side(base, s) + (element ? "[2]" : "") + " = " +
                                                                          Number(prefix == '-' ? -v : -v - 1)};
            },
            std::move(values)};
}

TOperandForm Constant(std::vector<long double> values)
{
    return {"constant", nullptr, nullptr, std::move(values)};
}

// A comparison of two operands in one relation with values, in one mode:
// the statements that set the operands, the condition and whether Hit is 1.
struct TCase {
    std::vector<std::string> Setting;
    std::string Condition;
    int Mode = 0;
    bool Holds = false;
    std::string Text;
};

constexpr const char* Relations[] = {"=", "<>", ">=", "<=", ">", "<"};
constexpr const char* Modes[] = {"If", "If Then Bra", "And", "Not"};

bool Holds(int relation, long double a, long double b)
{
    switch (relation) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a >= b;
    case 3: return a <= b;
    case 4: return a > b;
    default: return a < b;
    }
}

// The lines of case k in its mode.
std::vector<std::string> Mode_Lines(const std::string& condition, int mode, size_t k)
{
    const std::string hit = "Hit[" + std::to_string(k) + "]";
    switch (mode) {
    case 0: return {"If " + condition + " Then " + hit + " = 1"};
    case 1: {
        const std::string label = "Holds" + std::to_string(k);
        return {hit + " = 1", "If " + condition + " Then Bra " + label, hit + " = 0", label + ":"};
    }
    case 2: return {"If One = 1 And " + condition + " Then " + hit + " = 1"};
    default: return {"If Not " + condition + " Then " + hit + " = 1"};
    }
}

bool Exact_In_Single(long double v) { return static_cast<long double>(static_cast<float>(v)) == v; }

// Every ordered pair of the forms (two constants excepted), each in a
// relation and a mode that turn with the pair, and values that run through
// both forms' lists, every third pair with equal values where both have one.
std::vector<TCase> Cases_Of(const std::vector<TOperandForm>& left, const std::vector<TOperandForm>& right)
{
    std::vector<TCase> cases;
    size_t turn = 0;
    for (const TOperandForm& l : left)
        for (const TOperandForm& r : right) {
            if (l.Text == nullptr && r.Text == nullptr) continue;
            for (int pass = 0; pass < 2; ++pass, ++turn) {
                const int relation = static_cast<int>(turn % 6);
                const int mode = static_cast<int>(turn / 6 % 4);
                long double a = l.Values[(turn * 7 + pass) % l.Values.size()];
                long double b = r.Values[(turn * 5 + 3 * pass + 1) % r.Values.size()];
                if (turn % 3 == 0)
                    for (long double v : r.Values)
                        if (v == a) b = v;
                // Beside a float, integers are whole numbers that a single holds.
                if ((l.Real || r.Real) && (!Exact_In_Single(a) || !Exact_In_Single(b))) continue;
                const std::string lt = l.Text ? l.Text(1) : Number(a), rt = r.Text ? r.Text(2) : Number(b);
                const std::string condition = lt + " " + Relations[relation] + " " + rt;
                TCase c;
                if (l.Set) c.Setting = l.Set(1, a);
                if (r.Set)
                    for (const std::string& line : r.Set(2, b)) c.Setting.push_back(line);
                c.Condition = condition;
                c.Mode = mode;
                const bool holds = Holds(relation, a, b);
                c.Holds = mode == 3 ? !holds : holds;
                c.Text = condition + "  (" + l.Name + " " + Number(a) + ", " + r.Name + " " + Number(b) + "; " +
                         Modes[mode] + ")";
                cases.push_back(c);
            }
        }
    return cases;
}

std::vector<std::string> Declarations(size_t count)
{
    std::vector<std::string> d = {"Dim Hit[" + std::to_string(count) + "] As Byte", "Dim One As Word", "Dim Zb As Byte"};
    for (const char* s : {"1", "2"}) {
        const std::string n = s;
        for (const char* decl : {"Sb% As SByte", "Ub% As Byte", "Sw% As SWord", "Uw% As Word", "Sd% As SDword",
                                 "Ud% As Dword", "Fl% As Float", "Dx% As Double", "Bt% As Bit", "Gw% As SWord",
                                 "I% As Byte", "Sba%[4] As SByte", "Uba%[4] As Byte", "Swa%[4] As SWord",
                                 "Uwa%[4] As Word", "Sda%[4] As SDword", "Uda%[4] As Dword", "Fla%[4] As Float",
                                 "Hs% As SWord", "Lo% As Byte At Hs%"}) {
            std::string line = std::string("Dim ") + decl;
            for (size_t at = line.find('%'); at != std::string::npos; at = line.find('%')) line.replace(at, 1, n);
            d.push_back(line);
        }
        // Another name of a signed variable.
        d.push_back("Symbol Als" + n + " = Sw" + n);
    }
    d.push_back("One = 1");
    return d;
}

class ComparisonKindsRun : public exprtest::OnEachFamily<exprtest::BasicRun> {
protected:
    void Run_Cases(const std::vector<TCase>& cases)
    {
        std::vector<std::string> program = Declarations(cases.size());
        for (size_t k = 0; k < cases.size(); ++k) {
            program.insert(program.end(), cases[k].Setting.begin(), cases[k].Setting.end());
            for (const std::string& line : Mode_Lines(cases[k].Condition, cases[k].Mode, k)) program.push_back(line);
        }
        const TBasicResult r = Run_Basic(program, 20'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        // Constants beyond an operand's range are warned of, nothing else.
        for (const std::string& m : r.Messages) EXPECT_NE(m.find("Comparison will always be"), std::string::npos) << m;
        for (size_t k = 0; k < cases.size(); ++k)
            EXPECT_EQ(r.Element("Hit", static_cast<int>(k), 1) != 0, cases[k].Holds) << cases[k].Text;
    }
};

INSTANTIATE_TEST_SUITE_P(Families, ComparisonKindsRun, ::testing::ValuesIn(exprtest::FamilyDevices()),
                         exprtest::Family_Device_Name);

const std::vector<long double> SByteValues = {-128, -56, -1, 0, 1, 127};
const std::vector<long double> ByteValues = {0, 1, 127, 128, 200, 255};
const std::vector<long double> SWordValues = {-32768, -129, -1, 0, 255, 32767};
const std::vector<long double> WordValues = {0, 1, 255, 32768, 40000, 65535};
const std::vector<long double> SDwordValues = {-2147483648.0L, -70000, -1, 0, 65536, 2147483647};
const std::vector<long double> DwordValues = {0, 1, 65535, 2147483647, 2147483648.0L, 4294967295.0L};
const std::vector<long double> BitValues = {0, 1};
const std::vector<long double> FloatValues = {-40000, -1.5L, 0, 0.5L, 127, 200, 65535, 3221225472.0L};

// The signed variables, and a Symbol that names one.
std::vector<TOperandForm> Signed_Variables()
{
    return {Variable("SByte", "Sb", SByteValues), Variable("SWord", "Sw", SWordValues),
            Variable("SDword", "Sd", SDwordValues), Variable("Symbol of an SWord", "Als", SWordValues)};
}

// The variables without a sign (one placed At a signed variable), a Bit.
std::vector<TOperandForm> Unsigned_Variables()
{
    return {Variable("Byte", "Ub", ByteValues),
            Variable("Word", "Uw", WordValues),
            Variable("Dword", "Ud", DwordValues),
            Variable("Byte placed at an SWord", "Lo", ByteValues),
            {"Bit", [](int s) { return Side("Bt", s); },
             [](int s, long double v) { return std::vector<std::string>{Side("Bt", s) + " = " + Number(v)}; },
             BitValues}};
}

std::vector<TOperandForm> Joined(std::vector<TOperandForm> first, const std::vector<TOperandForm>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The signed comparisons of bytes, words, dwords, bits, floats and
// constants: whenever one operand is signed, the other keeps the number it
// is, whether it is declared without a sign, an unsigned element, a sum of
// operands without a sign, a function's count or magnitude, or a bit.
TEST_P(ComparisonKindsRun, SignedComparisonsOfEveryKind)
{
    const std::vector<TOperandForm> signedForms = Joined(Signed_Variables(), {
        Element("SByte element", "Sba", false, SByteValues),
        Element("SWord element by a variable", "Swa", true, SWordValues),
        Element("SDword element by a variable", "Sda", true, SDwordValues),
        Prefixed("negated SWord", '-', "Sw", false, {-32767, -1, 0, 300, 32767}),
        Prefixed("negated SByte element", '-', "Sba", true, {-127, -5, 0, 5, 127}),
        Prefixed("complemented SDword element", '~', "Sda", true, {-2147483648.0L, -1, 0, 69999}),
        {"bit of an SWord", [](int s) { return Side("Gw", s) + ".15"; },
         [](int s, long double v) { return std::vector<std::string>{Side("Gw", s) + " = " + (v != 0 ? "-1" : "32767")}; },
         BitValues},
    });
    const std::vector<TOperandForm> unsignedForms = Joined(Unsigned_Variables(), {
        Element("Byte element by a variable", "Uba", true, ByteValues),
        Element("Word element", "Uwa", false, WordValues),
        Element("Dword element by a variable", "Uda", true, DwordValues),
        {"Word sum", [](int s) { return Side("Uw", s) + " + Zb"; },
         [](int s, long double v) { return std::vector<std::string>{Side("Uw", s) + " = " + Number(v)}; }, WordValues},
        {"Dword sum", [](int s) { return Side("Ud", s) + " + Zb"; },
         [](int s, long double v) { return std::vector<std::string>{Side("Ud", s) + " = " + Number(v)}; }, DwordValues},
        {"Abs", [](int s) { return "Abs(" + Side("Sw", s) + ")"; },
         [](int s, long double v) { return std::vector<std::string>{Side("Sw", s) + " = " + Number(-v)}; },
         {0, 5, 32767, 32768}},
    });
    // A float element makes a comparison signed, whatever stands beside it.
    const std::vector<TOperandForm> floatForms = {
        Variable("Float", "Fl", FloatValues, true),
        Element("Float element by a variable", "Fla", true, FloatValues, true),
    };
    std::vector<TOperandForm> otherForms = unsignedForms;
    otherForms.insert(otherForms.end(), floatForms.begin(), floatForms.end());
    otherForms.push_back(Constant({-2147483648.0L, -3000000000.0L, -32769, -128, -33, -32, -31, -1, 0, 1, 2, 31, 32,
                                   127, 128, 255, 32767, 32768, 65535, 65536, 2147483647, 2147483648.0L, 4294967295.0L,
                                   4294967296.0L, 2.5L, -2.5L, -128.5L, 127.5L}));
    std::vector<TOperandForm> all = signedForms;
    all.insert(all.end(), otherForms.begin(), otherForms.end());
    std::vector<TCase> cases = Cases_Of(signedForms, all);
    for (const std::vector<TCase>& more :
         {Cases_Of(otherForms, signedForms), Cases_Of(unsignedForms, floatForms), Cases_Of(floatForms, unsignedForms)})
        cases.insert(cases.end(), more.begin(), more.end());
    // Signs before operands: each constant keeps its own, and a "-" before
    // a variable or an element stays with it. A constant beyond 32 bits is
    // the number it is beside a byte or a bit, however the relation is
    // tested. A dword without a sign beside a float element keeps its value.
    struct TSigned {
        const char* Setting;
        const char* Condition;
        bool Holds;
    };
    const TSigned signs[] = {
        {"", "-5 < 3", true},        {"", "3 > -5", true},
        {"", "-5 < -3", true},       {"", "-3 < -5", false},
        {"", "-5 <> 5", true},       {"Sw2 = -5", "127 >= -Sw2", true},
        {"Sw2 = -5", "-6 < -Sw2", true}, {"Sw2 = 5", "-4 > -Sw2", true},
        {"Sba2[2] = -5", "4 < -Sba2[I2]", true}, {"Sba2[2] = -5", "6 > -Sba2[I2] + 0", true},
        {"Uba2[2] = 5", "Sw1 > -Uba2[I2]", true},
        {"Sb2 = 1", "Sb2 <= 4294967296", true}, {"Gw2 = 32767", "Gw2.15 <> 4294967296", true},
        {"Gw2 = -1", "4294967296 = Gw2.15", false},
        // A dword from 2^31 converted while the float waits in W2:W3.
        {"Ud1 = 2147483648 : Fla2[2] = 3221225472.0", "Ud1 < Fla2[I2]", true},
        {"Ud1 = 2147483648 : Fla2[2] = 3221225472.0", "Ud1 >= Fla2[I2]", false},
    };
    for (const TSigned& sign : signs)
        for (int mode = 0; mode < 4; ++mode) {
            TCase c;
            c.Setting = {"I2 = 2", "Sw1 = 0"};
            if (sign.Setting[0] != 0) c.Setting.push_back(sign.Setting);
            c.Condition = sign.Condition;
            c.Mode = mode;
            c.Holds = sign.Holds != (mode == 3);
            c.Text = std::string(sign.Condition) + " (" + Modes[mode] + ")";
            cases.push_back(c);
        }
    Run_Cases(cases);
}

// The comparisons with a double on one side: every other kind is converted
// to a double, a signed one with its sign and one without a sign as the
// number it is, also when the comparison is signed by the other side's sum.
TEST_P(ComparisonKindsRun, DoubleComparisonsOfEveryKind)
{
    const std::vector<TOperandForm> doubles = {
        Variable("Double", "Dx", {-1e10L, -2147483648.0L, -1, -0.5L, 0, 1, 255, 65535, 4294967295.0L, 1e10L}),
        {"Double plus an SWord", [](int s) { return Side("Dx", s) + " + " + Side("Sw", s); },
         [](int s, long double v) {
             return std::vector<std::string>{Side("Dx", s) + " = " + Number(v), Side("Sw", s) + " = 0"};
         },
         {-70000.5L, -1, 0, 0.5L, 40000}},
    };
    const std::vector<TOperandForm> others = Joined(Joined(Signed_Variables(), Unsigned_Variables()), {
        Element("SByte element by a variable", "Sba", true, SByteValues),
        Element("Byte element", "Uba", false, ByteValues),
        Element("Word element by a variable", "Uwa", true, WordValues),
        Element("SDword element", "Sda", false, SDwordValues),
        Element("Dword element by a variable", "Uda", true, DwordValues),
        Variable("Float", "Fl", FloatValues),
        Element("Float element", "Fla", false, FloatValues),
        Constant({-3000000000.0L, -1, 0, 0.5L, 255, 65535, 2147483648.0L, 4294967295.0L}),
    });
    std::vector<TCase> cases = Cases_Of(doubles, others);
    for (const TCase& c : Cases_Of(others, doubles)) cases.push_back(c);
    for (const TCase& c : Cases_Of({doubles[0]}, {doubles[0]})) cases.push_back(c);
    Run_Cases(cases);
}

// The warning of a comparison that a signed operand's range decides tells
// the outcome of the comparison as the program wrote it, in each way a
// condition is compiled, once, at its line.
TEST_P(ComparisonKindsRun, RangeWarningsTellTheWrittenOutcome)
{
    const std::string always = "Comparison will always be ";
    const std::string overload = " because of variable type overload";
    struct TWarned {
        std::vector<std::string> Lines;
        size_t At;              // the line of the comparison
        const char* Outcome;    // "true", "false" or "" for no warning
    };
    const std::vector<TWarned> cases = {
        {{"If Sb1 < 200 Then Hit[0] = 1"}, 0, "true"},
        {{"If Sb1 >= 200 Then Hit[0] = 1"}, 0, "false"},
        {{"If Sw1 > -40000 Then Hit[0] = 1"}, 0, "true"},
        {{"If 200 > Sb1 Then Hit[0] = 1"}, 0, "true"},
        {{"If Sb1 < 200 Then Bra Over", "Over:"}, 0, "true"},
        {{"If One = 1 And Sw1 <= 40000 Then Hit[0] = 1"}, 0, "true"},
        {{"If Not Sb1 > 300 Then Hit[0] = 1"}, 0, "false"},
        {{"While Sb1 > 300", "Wend"}, 0, "false"},
        {{"Repeat", "Until Sb1 > -300"}, 1, "true"},
        {{"Select Sb1", "Case > 200", "Hit[0] = 1", "EndSelect"}, 1, "false"},
        {{"If Sb1 = 200 Then Hit[0] = 1"}, 0, ""},
    };
    for (const TWarned& c : cases) {
        std::vector<std::string> program = Declarations(1);
        // The report's number of a line: its place in the program (1 for
        // the first line) and 1 for the Device line before it, plus 1.
        const size_t line = program.size() + 1 + c.At + 2;
        program.insert(program.end(), c.Lines.begin(), c.Lines.end());
        const TBasicResult r = Run_Basic(program);
        ASSERT_TRUE(r.Ran()) << c.Lines[0] << "\n" << r.Report();
        if (c.Outcome[0] == 0) {
            EXPECT_TRUE(r.Messages.empty()) << c.Lines[0] << "\n" << r.Report();
            continue;
        }
        ASSERT_EQ(r.ReportLines.size(), 1u) << c.Lines[0] << "\n" << r.Report();
        EXPECT_EQ(r.Messages[0], always + c.Outcome + overload) << c.Lines[0];
        EXPECT_EQ(exprtest::Report_Line_Number(r.ReportLines[0]), std::to_string(line)) << c.Lines[0];
    }
}

}  // namespace comparison_kinds_program
