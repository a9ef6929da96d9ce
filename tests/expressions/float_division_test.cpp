// The single-precision division and remainder units and the signed units:
// the members each unit has, the constant divisor 0, the folds, the load
// orders that differ from the template, and programs run in the simulator
// against host singles (std::fmod for "//").
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/symbols/variables.h"
#include "tests/expressions/float_fixtures.h"

namespace {

using codetest::Lines_Of;
using exprtest::TBasicResult;

class FloatDivisionMembers : public floattest::FloatRegistry {
protected:
    static std::string Text(const std::vector<std::string>& lines) { return codetest::Join(lines); }
};

// Each unit has the members of its list: the signatures it lacks are not
// registered, the others are.
TEST_F(FloatDivisionMembers, EachUnitHasItsMembers)
{
    struct TUnit {
        const char* Name;
        std::size_t Count;
        std::vector<std::string> Absent;
    };
    const std::vector<TUnit> units = {
        {"Float_divide", 91, {}},
        {"Float_modulus", 90, {"TFA"}},
        {"Signed_float_addition", 88, {"TCF", "TTF", "FFF"}},
        {"Signed_float_subtraction", 85, {"CFF", "TCF", "TTF", "FFF", "TFT", "TFF"}},
        {"Signed_float_multiply", 88, {"TCF", "TTF", "FFF"}},
        {"Signed_float_divide", 85, {"CFF", "TCF", "TTF", "FFF", "TFT", "TFF"}},
        {"Signed_float_modulus", 90, {"TFA"}},
    };
    for (const TUnit& unit : units) floattest::Expect_Unit_Members(unit.Name, unit.Count, unit.Absent);
}

// F = F1 / 0 loads 0 and requests nothing; 1E-50 is no 0 as read, and the
// other divisors 0 are divided at run time.
TEST_F(FloatDivisionMembers, ConstantDivisorZero)
{
    const std::vector<std::string> zero = Lines_Of([] { Load_Float_Constant("0", "F"); });
    for (const char* unit : {"Float_divide_FCF", "Signed_float_divide_FCF"})
        for (const char* text : {"0", "0.0", "-0"}) EXPECT_EQ(Member(unit, Ops("F1", text, "F")), zero) << unit << text;
    EXPECT_EQ(LibraryRequests.divsf3, 0);
    EXPECT_NE(Text(Member("Float_divide_FCF", Ops("F1", "1E-50", "F"))).find("call ___divsf3"), std::string::npos);
    EXPECT_EQ(LibraryRequests.divsf3, 1);
    for (const char* unit : {"Float_divide_FCB", "Signed_float_divide_FCW", "Float_divide_BCF", "Float_modulus_FCF",
                             "Signed_float_modulus_TCF"}) {
        const std::string text = Text(Member(unit, Ops(std::string(unit).ends_with("TCF") ? "T" : "F1", "0", "W")));
        EXPECT_NE(text.find("call ___"), std::string::npos) << unit << "\n" << text;
    }
}

TEST_F(FloatDivisionMembers, TwoConstantsFolded)
{
    const auto loaded = [](const char* text) { return Lines_Of([&] { Load_Float_Constant_High_First(text, "F"); }); };
    struct TFold {
        const char* Member;
        const char* Left;
        const char* Right;
        const char* Result;
    };
    const std::vector<TFold> folds = {
        {"Float_divide_CCF", "7", "2", "3.5"},          {"Float_divide_CCF", "5", "0", "5"},
        {"Float_divide_CCF", "7", "0", "7"},            {"Signed_float_divide_CCF", "1", "3", "0.333333343267441"},
        {"Signed_float_divide_CCF", "7", "1E-50", "7"}, {"Float_modulus_CCF", "7.5", "2", "1.5"},
        {"Float_modulus_CCF", "5", "2", "1"},           {"Float_modulus_CCF", "7", "2", "1"},
        {"Float_modulus_CCF", "6", "3", "0"},           {"Float_modulus_CCF", "7.25", "0", "0.25"},
        {"Signed_float_modulus_CCF", "7.25", "2", "1.25"}, {"Signed_float_addition_CCF", "1.5", "-2.25", "-0.75"},
        {"Signed_float_subtraction_CCF", "1.5", "2.25", "-0.75"}, {"Signed_float_multiply_CCF", "0.1", "3", "0.3"},
    };
    for (const TFold& f : folds) EXPECT_EQ(Member(f.Member, Ops(f.Left, f.Right, "F")), loaded(f.Result)) << f.Member << " " << f.Left << " " << f.Right;
    EXPECT_EQ(LibraryRequests.divsf3 + LibraryRequests.fmodrem, 0);
    EXPECT_FALSE(Is_Var_Name("_FP_FLAGS"));
    // Beyond the single range: an infinity, or the routines' NaN.
    const std::string infinite = Text(Member("Float_divide_CCF", Ops("1E30", "1E-30", "F")));
    EXPECT_NE(infinite.find("#32640"), std::string::npos) << infinite;
    const std::string nan = Text(Member("Float_modulus_CCF", Ops("1E39", "2", "F")));
    EXPECT_NE(nan.find("#32767"), std::string::npos) << nan;
}

TEST_F(FloatDivisionMembers, RemainderDeclaresTheFlags)
{
    EXPECT_FALSE(Is_Var_Name("_FP_FLAGS"));
    PassNumber = 2;   // (system variables are declared up to pass 3)
    Member("Signed_float_modulus_CFA", Ops("2", "F1"));
    EXPECT_TRUE(Is_Var_Name("_FP_FLAGS"));
    PassNumber = 4;
    const std::string text = Text(Member("Signed_float_modulus_CFA", Ops("2", "F1")));
    EXPECT_NE(text.find("call ___modsf3"), std::string::npos) << text;
    EXPECT_EQ(LibraryRequests.fmodrem, 1);
}

// The first line of each member tells which operand is loaded first.
TEST_F(FloatDivisionMembers, LoadOrders)
{
    const auto first = [&](const std::string& member, const TGeneratorOperands& ops) {
        const std::vector<std::string> lines = Member(member, ops);
        return lines.empty() ? std::string() : lines[0];
    };
    const std::string rightFloat = "    mov.w f1,w2", leftDword = "    mov.w d,w0";
    // DFW loads the dword first; so do DFF and DCF with an unsigned dword,
    // whose conversion uses W2:W3; an integer right operand waits on the
    // stack while the dword is converted.
    EXPECT_EQ(first("Float_divide_DFW", Ops("D", "F1", "W")), leftDword);
    EXPECT_EQ(first("Float_divide_DFF", Ops("D", "F1", "F")), leftDword);
    EXPECT_EQ(first("Float_modulus_DCF", Ops("D", "2", "F")), leftDword);
    const std::string waits = Text(Member("Float_modulus_DBF", Ops("D", "B", "F")));
    EXPECT_NE(waits.find("    push.d w2\n    mov.w d,w0\n    mov.w dhh,w1\n    call ___floatuisf\n    pop.d w2\n"),
              std::string::npos)
        << waits;
    // A dword converted as signed (a working register) waits for the right
    // float in the template order; DFB, DFT, DFW and DFD load it first.
    EXPECT_EQ(first("Signed_float_divide_DFF", Ops("WREG8", "F1", "F")), rightFloat);
    EXPECT_EQ(first("Signed_float_modulus_DFA", Ops("WREG8", "F1")), rightFloat);
    EXPECT_EQ(first("Signed_float_divide_DFW", Ops("WREG8", "F1", "W")), "    mov.d w8,w0");
    // The signed units' own orders: the constant first in BCF and DCF, the
    // float first in BFA, the far rule in FFA.
    EXPECT_EQ(first("Signed_float_subtraction_BCF", Ops("B", "2", "F")), first("Float_subtraction_WCF", Ops("W", "2", "F")));
    EXPECT_EQ(first("Signed_float_multiply_BFA", Ops("B", "F1")), rightFloat);
    EXPECT_NE(first("Float_multiply_BFA", Ops("B", "F1")), rightFloat);
    EXPECT_EQ(first("Signed_float_divide_DCF", Ops("WREG8", "2", "F")), first("Signed_float_divide_WCF", Ops("W", "2", "F")));
    EXPECT_EQ(first("Signed_float_subtraction_FFA", Ops("NEARF", "F1")), "    mov.w nearf,w0");
    EXPECT_EQ(first("Signed_float_subtraction_FFA", Ops("FARF", "F1")), rightFloat);
    // The far rule of the division and remainder units.
    for (const char* unit : {"Float_divide_FFF", "Float_modulus_FFF", "Signed_float_modulus_FFF", "Float_divide_FCF",
                             "Float_modulus_FFA", "Signed_float_divide_FCD"}) {
        const bool constant = std::string(unit).find("FC") != std::string::npos;
        const std::string right = constant ? "2" : "F1";
        EXPECT_EQ(first(unit, Ops("NEARF", right, "F")), "    mov.w nearf,w0") << unit;
        EXPECT_NE(first(unit, Ops("FARF", right, "F")).find("w2"), std::string::npos) << unit;
    }
}

// The signed column: bytes, words and dwords converted and stored as
// signed; a variable declared unsigned is read by its own sign, as the
// signed integer units read it; a bit, a constant and a float as unsigned.
TEST_F(FloatDivisionMembers, SignedColumn)
{
    EXPECT_EQ(Member("Signed_float_addition_BFW", Ops("WREG8", "F1", "W")), Lines_Of([] {
                  Move_Float_To_Float("F1", "WREG2");
                  Convert_Signed_Byte_To_Float("WREG8", "WREG0");
                  Emit_Call("___addsf3");
                  Convert_Float_To_Signed_Word("WREG0", "W");
              }));
    EXPECT_EQ(Member("Signed_float_multiply_TFB", Ops("T", "F1", "B", 3)), Lines_Of([] {
                  Move_Float_To_Float("F1", "WREG2");
                  Convert_Bit_To_Float("T", 3, "WREG0");
                  Emit_Call("___mulsf3");
                  Convert_Float_To_Signed_Byte("WREG0", "B");
              }));
    EXPECT_EQ(Member("Signed_float_divide_WFA", Ops("W", "F1")), Lines_Of([] {
                  Move_Float_To_Float("F1", "WREG2");
                  Convert_Word_To_Float("W", "WREG0");
                  Emit_Call("___divsf3");
                  Convert_Float_To_Int32_In_W0("WREG0");
              }));
    // A neutral zero in a forward: FCB through CFB.
    LibraryRequests = TLibraryRequests{};
    EXPECT_EQ(Member("Signed_float_addition_FCB", Ops("F1", "0", "B")),
              Lines_Of([] { Convert_Float_To_Signed_Byte("F1", "B"); }));
    EXPECT_EQ(LibraryRequests.addsf3, 0);
    // Integer-only members compute with the signed integer units.
    const std::string wwf = Text(Member("Signed_float_subtraction_WWF", Ops("WREG8", "WREG9", "F")));
    EXPECT_NE(wwf.find("call __s16_float32_"), std::string::npos) << wwf;
}

class FloatDivisionRun : public floattest::FloatProgram {};

TEST_F(FloatDivisionRun, StatementsWriteTheirMembers)
{
    const std::string zero = Text({"F = F1 / 0"});
    EXPECT_EQ(zero.find("call ___divsf3"), std::string::npos) << zero;
    const std::string tiny = Text({"F = F1 / 1E-50"});
    EXPECT_NE(tiny.find("call ___divsf3"), std::string::npos) << tiny;
    const std::string remainder = Text({"F = F1 // F2"});
    EXPECT_NE(remainder.find("call ___modsf3"), std::string::npos) << remainder;
}

// Quotients and remainders of integer operands into a float, and integer
// destinations of float operands.
TEST_F(FloatDivisionRun, IntegerOperandsDividedAsSingles)
{
    const TBasicResult r = Run_Basic(Program({"B = 200", "W = 7", "D = 3", "T = 1", "F = B / W", "G = W // D",
                                              "H = T / D", "F1 = D // T", "F2 = 7 / W"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Single(r, "F"), 200.0f / 7.0f);
    EXPECT_EQ(Single(r, "G"), 1.0f);
    EXPECT_EQ(Single(r, "H"), 1.0f / 3.0f);
    EXPECT_EQ(Single(r, "F1"), 0.0f);
    EXPECT_EQ(Single(r, "F2"), 1.0f);
}

// An unsigned dword from 2^31 up beside an operand that waits in W2:W3:
// the float or constant is loaded after the dword, an integer waits on the
// stack while the dword is converted.
TEST_F(FloatDivisionRun, LargeUnsignedDwordWithAWaitingOperand)
{
    const TBasicResult r = Run_Basic(Program({"D = 3000000000", "F2 = 2.5", "B = 7", "W = 1000", "T = 1",
                                              "F = D / F2", "G = D // F2", "H = D / B", "F1 = D // W", "Dim E As Dword",
                                              "E = 4000000000", "Dim Q As Float", "Q = D / E", "Dim R As Float",
                                              "R = D // T", "Dim S As Float", "S = D / 3", "Dim A As Float",
                                              "A = D // 7"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    const float d = 3000000000.0f;
    EXPECT_EQ(Single(r, "F"), d / 2.5f);
    EXPECT_EQ(Single(r, "G"), std::fmod(d, 2.5f));
    EXPECT_EQ(Single(r, "H"), d / 7.0f);
    EXPECT_EQ(Single(r, "F1"), std::fmod(d, 1000.0f));
    EXPECT_EQ(Single(r, "Q"), d / 4000000000.0f);
    EXPECT_EQ(Single(r, "R"), 0.0f);
    EXPECT_EQ(Single(r, "S"), d / 3.0f);
    EXPECT_EQ(Single(r, "A"), std::fmod(d, 7.0f));
}

// Signed operands (negative bytes, words and dwords) with each operator
// into float and signed destinations.
TEST_F(FloatDivisionRun, SignedOperandsAgainstTheHost)
{
    struct TCase {
        std::string Statement;
        std::string Name;
        char Kind;
        double Value;
    };
    const float f1 = 2.5f;
    const std::vector<TCase> cases = {
        {"RF0 = SBV + F1", "RF0", 'F', -56.0f + f1},     {"RF1 = SWV - F1", "RF1", 'F', -3000.0f - f1},
        {"RF2 = SDV * F1", "RF2", 'F', -100000.0f * f1}, {"RF3 = SBV / F1", "RF3", 'F', -56.0f / f1},
        {"RF4 = SWV // F1", "RF4", 'F', std::fmod(-3000.0f, f1)}, {"RF5 = F1 / SBV", "RF5", 'F', f1 / -56.0f},
        {"RF6 = SBV * SWV", "RF6", 'F', -56.0 * -3000.0},   {"RF7 = SWV - SBV", "RF7", 'F', -3000.0 + 56.0},
        {"RF8 = SDV / SBV", "RF8", 'F', -100000.0f / -56.0f}, {"RF9 = SDV // SWV", "RF9", 'F', std::fmod(-100000.0f, -3000.0f)},
        {"RSBV = SBV / F1", "RSBV", 'B', std::trunc(-56.0f / f1)}, {"RSWV = SWV // F1", "RSWV", 'W', std::fmod(-3000.0f, f1)},
        {"RSDV = SDV * F1", "RSDV", 'D', -250000.0},
    };
    std::vector<std::string> body = {"Dim SBV As SByte", "Dim SWV As SWord", "Dim SDV As SDword", "SBV = -56",
                                     "SWV = -3000", "SDV = -100000", "F1 = 2.5", "Dim RSBV As SByte", "Dim RSWV As SWord",
                                     "Dim RSDV As SDword"};
    for (int i = 0; i < 10; ++i) body.push_back("Dim RF" + std::to_string(i) + " As Float");
    for (const TCase& c : cases) body.push_back(c.Statement);
    const TBasicResult r = Run_Basic(Program(body));
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TCase& c : cases) {
        const auto whole = static_cast<uint32_t>(static_cast<int32_t>(c.Value));
        switch (c.Kind) {
        case 'F': EXPECT_EQ(Single(r, c.Name), static_cast<float>(c.Value)) << c.Statement; break;
        case 'D': EXPECT_EQ(r.Dword(c.Name), whole) << c.Statement; break;
        case 'W': EXPECT_EQ(r.Word(c.Name), whole & 0xFFFFu) << c.Statement; break;
        default: EXPECT_EQ(r.Byte(c.Name), whole & 0xFFu) << c.Statement; break;
        }
    }
}

// Special operands with every operator: zeros, ones, 2^24+1, a subnormal,
// the largest single, the infinities (made at run time) and a NaN; the
// quotients and remainders by 0 too. A NaN result is only tested for being
// one.
TEST_F(FloatDivisionRun, SpecialOperands)
{
    const std::vector<std::string> texts = {"0", "", "1", "-1", "16777217", "1E-40", "3.4028235E38"};
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 16777216.0f, 1E-40f, 3.4028235E38f,
                                       inf, -inf, std::numeric_limits<float>::quiet_NaN()};
    std::vector<std::string> body = {"Dim V[10] As Float"};
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!texts[i].empty()) body.push_back("V[" + std::to_string(i) + "] = " + texts[i]);
    // -0, the infinities and the NaN are made at run time.
    body.insert(body.end(), {"G = V[6]", "H = G * G", "V[7] = H", "H = 0 - H", "V[8] = H", "H = V[7] + V[8]",
                             "V[9] = H", "G = V[0]", "H = V[3]", "H = G * H", "V[1] = H"});
    for (const auto& [op, host] : floattest::Float_Operators()) {
        std::vector<std::string> program = body;
        program.push_back("Dim R[100] As Float");
        for (std::size_t i = 0; i < values.size(); ++i)
            for (std::size_t j = 0; j < values.size(); ++j)
                program.insert(program.end(), {"F1 = V[" + std::to_string(i) + "]", "F2 = V[" + std::to_string(j) + "]",
                                               "F = F1 " + op + " F2",
                                               "R[" + std::to_string(i * values.size() + j) + "] = F"});
        const TBasicResult r = Run_Basic(Program(program), 8'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        const auto base = static_cast<uint32_t>(r.Machine->symbol(r.Symbol("R")));
        for (std::size_t i = 0; i < values.size(); ++i)
            for (std::size_t j = 0; j < values.size(); ++j) {
                const float l = values[i], rv = values[j];
                const float expected = host(l, rv);
                const auto at = static_cast<uint16_t>(base + 4 * (i * values.size() + j));
                const uint32_t got = r.Machine->read16(at) | static_cast<uint32_t>(r.Machine->read16(static_cast<uint16_t>(at + 2))) << 16;
                const std::string what = std::to_string(l) + " " + op + " " + std::to_string(rv);
                if (std::isnan(expected))
                    EXPECT_TRUE(std::isnan(std::bit_cast<float>(got))) << what;
                else
                    EXPECT_EQ(got, std::bit_cast<uint32_t>(expected)) << what;
            }
    }
}

}  // namespace

namespace {

class FloatIntegerGrid : public floattest::FloatProgram {};

// Integers at the edges of their kinds beside a float, on either side, with
// each operator; the signed kinds through the signed units. Results into a
// float array, against the host (a NaN only tested for being one).
TEST_F(FloatIntegerGrid, EdgeValuesOfEachKind)
{
    struct TValue {
        const char* Kind;   // the variable that holds it
        const char* Text;
        double Value;
    };
    const std::vector<TValue> values = {
        {"B", "0", 0},          {"B", "1", 1},          {"B", "127", 127},         {"B", "128", 128},
        {"B", "255", 255},      {"W", "32767", 32767},  {"W", "32768", 32768},     {"W", "65535", 65535},
        {"D", "2147483648", 2147483648.0},              {"D", "4294967295", 4294967295.0},
        {"D", "16777217", 16777217},                    {"T", "0", 0},             {"T", "1", 1},
        {"SBV", "-128", -128},  {"SBV", "-1", -1},      {"SWV", "-32768", -32768}, {"SDV", "-2147483648", -2147483648.0},
        {"SDV", "2147483647", 2147483647.0},
    };
    for (const auto& [op, host] : floattest::Float_Operators()) {
        std::vector<std::string> body = {"Dim SBV As SByte", "Dim SWV As SWord", "Dim SDV As SDword",
                                         "Dim R[40] As Float", "F2 = -2.75"};
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::string k = values[i].Kind, at = std::to_string(2 * i);
            body.insert(body.end(), {k + " = " + values[i].Text, "R[" + at + "] = " + k + " " + op + " F2",
                                     "R[" + std::to_string(2 * i + 1) + "] = F2 " + op + " " + k});
        }
        const TBasicResult r = Run_Basic(Program(body), 4'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        const auto base = static_cast<uint32_t>(r.Machine->symbol(r.Symbol("R")));
        for (std::size_t i = 0; i < 2 * values.size(); ++i) {
            const float v = static_cast<float>(values[i / 2].Value);
            const float expected = i % 2 == 0 ? host(v, -2.75f) : host(-2.75f, v);
            const auto at = static_cast<uint16_t>(base + 4 * i);
            const float got = std::bit_cast<float>(r.Machine->read16(at) |
                                                   static_cast<uint32_t>(r.Machine->read16(static_cast<uint16_t>(at + 2))) << 16);
            const std::string what = std::string(values[i / 2].Kind) + " = " + values[i / 2].Text + (i % 2 ? ", right" : ", left") + " of " + op;
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(got)) << what;
            else
                EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(expected)) << what << ": " << got << " for " << expected;
        }
    }
}

// In a signed expression a Byte declared unsigned keeps its value, as the
// signed integer units read it; a signed one is read by its sign.
TEST_F(FloatIntegerGrid, UnsignedVariablesInSignedExpressions)
{
    const TBasicResult r = Run_Basic(Program({"Dim SBV As SByte", "SBV = -2", "B = 200", "W = 40000", "F2 = 0.5",
                                              "F = B + SBV", "G = W - F2 + SBV", "H = B / SBV", "F1 = SBV - W"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Single(r, "F"), 198.0f);
    EXPECT_EQ(Single(r, "G"), 39997.5f);
    EXPECT_EQ(Single(r, "H"), -100.0f);
    EXPECT_EQ(Single(r, "F1"), -40002.0f);
}

}  // namespace
