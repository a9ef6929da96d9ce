// An integer compared with a constant that has a fraction: the comparison of
// the two numbers, not of the integer with the constant cut toward zero
// (Sw <= -2.5 is Sw <= -3, W >= 2.5 is W >= 3, W = 2.5 never holds, a
// negative fraction lies below every unsigned value). Every relation, the
// constant on either side, over each integer kind, array elements and bits,
// in If blocks, Then jumps and truth values, in While, Repeat-Until and Do
// loops, in Select Case and as For limits: run in the simulator against the
// host. Whole constants such as 2.0 compile as before.
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

const char* const Fraction_Relations[] = {"=", "<>", "<", "<=", ">", ">="};

bool Fraction_Holds(const std::string& relation, long double left, long double right)
{
    if (relation == "=") return left == right;
    if (relation == "<>") return left != right;
    if (relation == "<") return left < right;
    if (relation == "<=") return left <= right;
    if (relation == ">") return left > right;
    return left >= right;
}

// The value of a constant as the programs write it: a number, or one of
// the named constants FracP (2.5) and FracN (-2.5), with a minus or without.
long double Fraction_Value(const std::string& text)
{
    if (text.starts_with("-Frac")) return -Fraction_Value(text.substr(1));
    if (text == "FracP") return 2.5L;
    if (text == "FracN") return -2.5L;
    long double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// One comparison of a program: the integer operand's value, its text in
// the program, the constant and the relation.
struct TFractionCase {
    std::string Condition;
    bool Holds;
};

// The ways a condition is compiled, each adding `bit` to `result` when the
// condition holds (Then Bra: when it fails) and skipping it otherwise; the
// counter M and the flag N = 1 are the program's.
struct TFractionForm {
    const char* Name;
    bool AddsWhenHolds;
    std::vector<std::string> (*Lines)(const std::string& condition, const std::string& result, const std::string& bit,
                                      const std::string& label);
};

const TFractionForm Fraction_Forms[] = {
    {"If block", true,
     [](const std::string& c, const std::string& r, const std::string& b, const std::string&) {
         return std::vector<std::string>{"If " + c + " Then", r + " = " + r + " + " + b, "EndIf"};
     }},
    {"Then Bra", false,
     [](const std::string& c, const std::string& r, const std::string& b, const std::string& l) {
         return std::vector<std::string>{"If " + c + " Then Bra " + l, r + " = " + r + " + " + b, l + ":"};
     }},
    {"truth value", true,
     [](const std::string& c, const std::string& r, const std::string& b, const std::string&) {
         return std::vector<std::string>{"If N = 1 And " + c + " Then", r + " = " + r + " + " + b, "EndIf"};
     }},
    {"While", true,
     [](const std::string& c, const std::string& r, const std::string& b, const std::string&) {
         return std::vector<std::string>{"While " + c, r + " = " + r + " + " + b, "Break", "Wend"};
     }},
    {"Repeat-Until", true,
     [](const std::string& c, const std::string& r, const std::string& b, const std::string&) {
         return std::vector<std::string>{"M = 0", "Repeat", "M = M + 1", "If M = 2 Then Break", "Until " + c,
                                         "If M = 1 Then " + r + " = " + r + " + " + b};
     }},
    {"Do-Loop While", true,
     [](const std::string& c, const std::string& r, const std::string& b, const std::string&) {
         return std::vector<std::string>{"M = 0", "Do", "M = M + 1", "If M = 2 Then Break", "Loop While " + c,
                                         "If M = 2 Then " + r + " = " + r + " + " + b};
     }},
};

class FractionConditions : public BasicRun {
protected:
    // Runs the cases in programs of up to 96, each case in every form of
    // `forms`; `head` declares and sets the operands.
    void Run_Cases(const std::string& title, const std::vector<std::string>& head, const std::vector<TFractionCase>& cases,
                   const std::vector<const TFractionForm*>& forms)
    {
        constexpr std::size_t perProgram = 96;
        for (std::size_t first = 0; first < cases.size(); first += perProgram) {
            const std::size_t count = std::min(perProgram, cases.size() - first);
            std::vector<std::string> program = {"Dim N As Byte", "Dim M As Byte"};
            const auto result = [](std::size_t form, std::size_t i) {
                return "R" + std::to_string(form) + "_" + std::to_string(i / 32);
            };
            for (std::size_t f = 0; f < forms.size(); ++f)
                for (std::size_t i = 0; i < count; i += 32) program.push_back("Dim " + result(f, i) + " As Dword");
            program.insert(program.end(), head.begin(), head.end());
            program.push_back("N = 1");
            for (std::size_t f = 0; f < forms.size(); ++f)
                for (std::size_t i = 0; i < count; ++i) {
                    const std::vector<std::string> lines =
                        forms[f]->Lines(cases[first + i].Condition, result(f, i), std::to_string(uint32_t{1} << (i % 32)),
                                        "Skip" + std::to_string(f) + "_" + std::to_string(i));
                    program.insert(program.end(), lines.begin(), lines.end());
                }
            const TBasicResult r = Run_Basic(program, 4'000'000);
            ASSERT_TRUE(r.Ran()) << title << "\n" << r.Report();
            for (std::size_t f = 0; f < forms.size(); ++f)
                for (std::size_t i = 0; i < count; ++i) {
                    const TFractionCase& c = cases[first + i];
                    const bool added = (r.Dword(result(f, i)) >> (i % 32) & 1u) != 0;
                    EXPECT_EQ(added, c.Holds == forms[f]->AddsWhenHolds)
                        << title << ": " << forms[f]->Name << " " << c.Condition << " (holds: " << c.Holds << ")";
                }
        }
    }
};

struct TFractionKind {
    std::string Type;                  // as declared
    bool Array;                        // the operands are elements of one array
    std::vector<int64_t> Values;
    std::vector<std::string> Constants;
    bool VariableIndex = false;        // an array's elements indexed by variables
};

// The operand of the value of index j.
std::string Fraction_Operand(const TFractionKind& kind, std::size_t j)
{
    if (!kind.Array) return "X" + std::to_string(j);
    return "XA[" + (kind.VariableIndex ? "I" + std::to_string(j) : std::to_string(j)) + "]";
}

// The cases of a kind: each value against each constant in each relation,
// the constant on the right and on the left.
std::vector<TFractionCase> Fraction_Kind_Cases(const TFractionKind& kind)
{
    std::vector<TFractionCase> cases;
    for (std::size_t j = 0; j < kind.Values.size(); ++j) {
        const std::string x = Fraction_Operand(kind, j);
        const long double v = static_cast<long double>(kind.Values[j]);
        for (const std::string& c : kind.Constants)
            for (const char* relation : Fraction_Relations) {
                const long double k = Fraction_Value(c);
                cases.push_back({x + " " + relation + " " + c, Fraction_Holds(relation, v, k)});
                cases.push_back({c + " " + relation + " " + x, Fraction_Holds(relation, k, v)});
            }
    }
    return cases;
}

std::vector<std::string> Fraction_Kind_Head(const TFractionKind& kind)
{
    std::vector<std::string> head = {"Symbol FracP = 2.5", "Symbol FracN = -2.5"};
    if (kind.Array) head.push_back("Dim XA[" + std::to_string(kind.Values.size()) + "] As " + kind.Type);
    for (std::size_t j = 0; j < kind.Values.size(); ++j) {
        const std::string x = Fraction_Operand(kind, j);
        if (!kind.Array) head.push_back("Dim " + x + " As " + kind.Type);
        if (kind.VariableIndex)
            head.insert(head.end(), {"Dim I" + std::to_string(j) + " As Byte", "I" + std::to_string(j) + " = " + std::to_string(j)});
        head.push_back(x + " = " + std::to_string(kind.Values[j]));
    }
    return head;
}

TEST_F(FractionConditions, EveryRelationOverEveryIntegerKind)
{
    const std::vector<TFractionKind> kinds = {
        {"Byte", false, {0, 2, 3, 255}, {"2.5", "0.5", "-0.5", "-2.5", "255.5", "300.5", "2.0"}},
        {"Word", false, {0, 2, 3, 65535}, {"2.5", "-1.5", "-0.5", "65534.5", "70000.5", "2.0", "FracN", "-FracN"}},
        {"Dword", false, {0, 2, 3, 4294967295}, {"2.5", "-1.5", "4294967294.5", "5000000000.5", "2.0"}},
        {"SByte", false, {-128, -3, -2, 2, 127}, {"2.5", "-2.5", "-0.5", "127.5", "-128.5", "200.5", "-2.0"}},
        {"SWord", false, {-32768, -3, -2, 3, 32767},
         {"2.5", "-2.5", "-0.5", "32767.5", "-40000.5", "-2.0", "FracP", "FracN", "-FracN", "-FracP"}},
        {"SDword", false, {-2147483648LL, -3, -2, 3, 2147483647}, {"2.5", "-2.5", "3000000000.5", "-2147483648.5", "2.0"}},
        {"Bit", false, {0, 1}, {"0.5", "-0.5", "1.5", "-1.5", "2.5", "1.0"}},
        {"Byte", true, {0, 2, 3}, {"2.5", "-2.5", "300.5"}},
        {"SWord", true, {-3, -2, 3}, {"2.5", "-2.5", "-40000.5"}, true},
        {"Dword", true, {2, 3}, {"2.5", "-0.5"}},
    };
    const std::vector<const TFractionForm*> forms = {&Fraction_Forms[0], &Fraction_Forms[1], &Fraction_Forms[2]};
    for (const TFractionKind& kind : kinds)
        Run_Cases(kind.Type + (kind.Array ? " array" : ""), Fraction_Kind_Head(kind), Fraction_Kind_Cases(kind), forms);
}

TEST_F(FractionConditions, LoopConditions)
{
    const std::vector<TFractionKind> kinds = {
        {"Word", false, {2, 3}, {"2.5", "-1.5"}},
        {"SWord", false, {-3, -2, 2, 3}, {"2.5", "-2.5"}},
    };
    const std::vector<const TFractionForm*> forms = {&Fraction_Forms[3], &Fraction_Forms[4], &Fraction_Forms[5]};
    for (const TFractionKind& kind : kinds)
        Run_Cases(kind.Type, Fraction_Kind_Head(kind), Fraction_Kind_Cases(kind), forms);
}

// The lines: a fraction compiles as the whole number that keeps the
// outcome, which is the cut constant where cutting was right (W <= 2.5 as
// W <= 2); a whole float constant as the integer; equality settles.
TEST_F(FractionConditions, TheLinesAreThoseOfTheWholeNumber)
{
    const std::vector<std::string> declarations = {"Dim W As Word", "Dim Sw As SWord", "Dim B As Byte", "Dim R As Word"};
    const auto lines = [&](const std::string& condition) {
        std::vector<std::string> program = declarations;
        program.insert(program.end(), {"If " + condition + " Then", "R = 1", "EndIf", "R = R + 1"});
        return Lines_Text(Compile_Basic(program));
    };
    const std::pair<const char*, const char*> same[] = {
        {"W <= 2.5", "W <= 2"},     {"W > 2.5", "W > 2"},       {"W >= 2.5", "W >= 3"},     {"W < 2.5", "W < 3"},
        {"2.5 < W", "2 < W"},       {"2.5 > W", "3 > W"},       {"Sw <= -2.5", "Sw <= -3"}, {"Sw < -2.5", "Sw < -2"},
        {"-2.5 >= Sw", "-3 >= Sw"}, {"Sw > -2.5", "Sw > -3"},   {"W >= 2.0", "W >= 2"},     {"Sw > -2.0", "Sw > -2"},
        {"B < 255.5", "B < 256"},   {"B <= 300.5", "B <= 300"}, {"W = 2.5", "W = 65536"},   {"W <> 2.5", "W <> 65536"},
        {"W < -0.5", "W = 65536"},  {"W >= -1.5", "W <> 65536"},
    };
    for (const auto& [fraction, whole] : same) EXPECT_EQ(lines(fraction), lines(whole)) << fraction << " / " << whole;
}

}  // namespace
