// A single operand in parentheses ("(7)", "((V))", "-(V)") and a built-in
// function as the argument of another (Abs(Abs(Sw))) stand wherever an
// operand or an argument stands: on the right of an assignment into every
// kind of destination, on either side of a condition, as a Select selector
// or Case item, as a For start or limit, as an array index, and in
// procedure arguments. Argument lists continued over lines with " _" read
// as on one line. Run in the simulator and compared with the values
// computed here.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace parenthesised_operands {

class ParenthesisedOperands : public BasicRun {
protected:
    // V = 3, W = 7, Sw = -256, Sy = -5, B = 200, D = 70000, Sd = -70000,
    // F = 16, Fn = -2.5, X = 81, Ar[1] = 40000, K9 the constant 9.
    static std::vector<std::string> Program(const std::vector<std::string>& body)
    {
        std::vector<std::string> lines = {
            "Dim V As Word",   "Dim W As Word",   "Dim Sw As SWord", "Dim Sy As SByte",     "Dim B As Byte",
            "Dim D As Dword",  "Dim Sd As SDword", "Dim F As Float", "Dim Fn As Float",     "Dim X As Double",
            "Dim Ar[3] As Word", "Symbol K9 = 9", "V = 3",          "W = 7",              "Sw = -256",
            "Sy = -5",         "B = 200",         "D = 70000",       "Sd = -70000",         "F = 16",
            "Fn = -2.5",       "X = 81",          "Ar[1] = 40000",
        };
        lines.insert(lines.end(), body.begin(), body.end());
        return lines;
    }

    // One destination of each case: its type, the expression assigned and
    // the value it must hold (the bits of a Float or Double).
    struct TCase {
        const char* Type;
        const char* Expression;
        uint64_t Value;
    };

    static uint64_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
    static uint64_t Bits(double d) { return std::bit_cast<uint64_t>(d); }

    // Each case assigned to a destination R<n> of its type in one program;
    // every destination compared after the run.
    void Expect_Assignments(const std::vector<TCase>& cases, const std::vector<std::string>& before = {})
    {
        std::vector<std::string> body = before;
        for (size_t i = 0; i < cases.size(); ++i) {
            const std::string name = "R" + std::to_string(i);
            body.insert(body.begin(), "Dim " + name + " As " + cases[i].Type);
            body.push_back(name + " = " + cases[i].Expression);
        }
        const TBasicResult r = Run_Basic(Program(body));
        ASSERT_TRUE(r.Ran()) << r.Report();
        for (size_t i = 0; i < cases.size(); ++i) {
            const std::string name = "R" + std::to_string(i);
            const std::string type = cases[i].Type;
            uint64_t got = 0;
            if (type == "Byte" || type == "SByte") got = r.Byte(name);
            else if (type == "Word" || type == "SWord") got = r.Word(name);
            else if (type == "Dword" || type == "SDword" || type == "Float") got = r.Dword(name);
            else if (type == "Double") got = Bits(r.Machine->float64(r.Symbol(name)));
            else got = r.Bit(name) ? 1 : 0;
            EXPECT_EQ(got, cases[i].Value) << type << " = " << cases[i].Expression;
        }
    }
};

TEST_F(ParenthesisedOperands, SingleOperandsIntoEveryKind)
{
    Expect_Assignments({
        {"Double", "(X)", Bits(81.0)},
        {"Double", "(F)", Bits(16.0)},
        {"Double", "-(V)", Bits(-3.0)},
        {"Double", "(2.5)", Bits(2.5)},
        {"Word", "(7)", 7},
        {"Word", "((V))", 3},
        {"Word", "( ( V ) )", 3},
        {"Word", "-(V)", 65533},
        {"Word", "~(V)", 65532},
        {"Word", "(-V)", 65533},
        {"Word", "-(-V)", 3},
        {"Word", "-((V))", 65533},
        {"Word", "-(-(V))", 3},
        {"Word", "((V + 1)) * 2", 8},
        {"Word", "(V + 1) * 2", 8},
        {"Word", "(K9)", 9},
        {"Word", "-(K9)", 65527},
        {"Word", "(Ar[1])", 40000},
        {"Word", "(Abs(Sw))", 256},
        {"Word", "(Sy)", 65531},
        {"Word", "(F)", 16},
        {"Byte", "(V)", 3},
        {"Byte", "-(B)", 56},
        {"Byte", "((Sw + 1))", 1},
        {"SByte", "(Sy)", 251},
        {"SWord", "-(Sw)", 256},
        {"SWord", "(Sy)", 65531},
        {"Dword", "(V)", 3},
        {"Dword", "((D))", 70000},
        {"Dword", "(Sw)", 0xFFFFFF00u},
        {"Dword", "-(V)", 0xFFFFFFFDu},
        {"Dword", "-(D)", 0xFFFEEE90u},
        {"SDword", "(Sy)", 0xFFFFFFFBu},
        {"SDword", "-(Sd)", 70000},
        {"Float", "(2.5)", Bits(2.5f)},
        {"Float", "-(2.5)", Bits(-2.5f)},
        {"Float", "(V)", Bits(3.0f)},
        {"Float", "-(F)", Bits(-16.0f)},
        {"Float", "((Fn))", Bits(-2.5f)},
        {"Float", "(Sw)", Bits(-256.0f)},
        {"Bit", "(V)", 1},
        {"Bit", "((B))", 0},
    });
}

// Elements of every array kind take a parenthesised operand, with a
// constant index and with one held by a variable.
TEST_F(ParenthesisedOperands, ElementsTakeParenthesisedOperands)
{
    const TBasicResult r = Run_Basic(Program({
        "Dim Wa[3] As Word", "Dim Ba[3] As Byte", "Dim Da[3] As Dword", "Dim Fa[3] As Float", "Dim I As Byte",
        "I = 2", "Wa[1] = (V)", "Wa[I] = -(V)", "Ba[2] = ((B))", "Ba[0] = (7)", "Da[0] = -(V)", "Da[I] = (Sw)",
        "Fa[0] = (2.5)", "Fa[I] = (F)", "Fa[1] = -(V)",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Element("WA", 1, 2), 3u);
    EXPECT_EQ(r.Element("WA", 2, 2), 65533u);
    EXPECT_EQ(r.Element("BA", 2, 1), 200u);
    EXPECT_EQ(r.Element("BA", 0, 1), 7u);
    EXPECT_EQ(r.Element("DA", 0, 4), 0xFFFFFFFDu);
    EXPECT_EQ(r.Element("DA", 2, 4), 0xFFFFFF00u);
    EXPECT_EQ(r.Element("FA", 0, 4), Bits(2.5f));
    EXPECT_EQ(r.Element("FA", 2, 4), Bits(16.0f));
    EXPECT_EQ(r.Element("FA", 1, 4), Bits(-3.0f));
}

// A built-in function as the argument of Abs, NCD, DCD, ISin, ICos, ISqr
// and the float and double functions, and a parenthesised argument, into
// every kind of destination, alone and inside an expression.
TEST_F(ParenthesisedOperands, NestedFunctionsIntoEveryKind)
{
    Expect_Assignments({
        {"Double", "DSqr(DSqr(X))", Bits(3.0)},
        {"Double", "DAbs(DSqr(X))", Bits(9.0)},
        {"Double", "Abs(Abs(Sw))", Bits(256.0)},
        {"Word", "Abs(Abs(Sw))", 256},
        {"Word", "Abs(-Abs(Sw))", 256},
        {"Word", "Abs(Abs(-V))", 3},
        {"Word", "Abs(-V)", 3},
        {"Word", "Abs(ISqr(D))", 264},
        {"Word", "ISqr(Abs(Sw))", 16},
        {"Word", "Abs(Sqr(F))", 4},
        {"Word", "Abs(Abs(Fn))", 2},
        {"Word", "NCD(Abs(Sw))", 9},
        {"Word", "NCD NCD V", 2},
        {"Word", "DCD(Abs(Sy))", 32},
        {"Word", "1 + Abs(Abs(Sw))", 257},
        {"Word", "Abs(Abs(Sw)) * 2", 512},
        {"Word", "Abs((Sw))", 256},
        {"Word", "Abs(-(Sw))", 256},
        {"Word", "ISqr((D))", 264},
        {"Word", "NCD((V))", 2},
        {"Word", "-Abs(Abs(Sw))", 0xFF00},
        {"Byte", "Abs(Abs(Sy))", 5},
        {"Byte", "ISqr(Abs(Sw))", 16},
        {"Dword", "Abs(Abs(Sd))", 70000},
        {"Dword", "Abs(ISqr(D))", 264},
        {"Float", "Sqr(Sqr(F))", Bits(2.0f)},
        {"Float", "FAbs(Sqr(F))", Bits(4.0f)},
        {"Float", "Sqr(FAbs(Fn) + 6.5)", Bits(3.0f)},
        {"Float", "Abs(Abs(Sw))", Bits(256.0f)},
        {"Float", "Abs(Abs(Fn))", Bits(2.5f)},
        {"Float", "Sqr((F))", Bits(4.0f)},
        {"Bit", "Abs(Abs(Sy))", 1},
    });
}

// The table sines of a nested function's value: as of the same angle given
// directly.
TEST_F(ParenthesisedOperands, SinesOfNestedFunctions)
{
    const TBasicResult r = Run_Basic(Program({"Dim S1 As SWord", "Dim S2 As SWord", "Dim C1 As SWord",
                                              "Dim C2 As SWord", "S1 = ISin(Abs(Sy))", "S2 = ISin(5)",
                                              "C1 = ICos(-Abs(V))", "C2 = ICos(-3)"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_NE(r.Word("S2"), 0);
    EXPECT_EQ(r.Word("S1"), r.Word("S2"));
    EXPECT_NE(r.Word("C2"), 0);
    EXPECT_EQ(r.Word("C1"), r.Word("C2"));
}

// Parenthesised operands and nested functions on either side of a
// relation, alone and in And, Or and Not chains, in one-line and block Ifs.
TEST_F(ParenthesisedOperands, ConditionsTakeThemOnEitherSide)
{
    struct TCondition {
        const char* Text;
        bool Holds;
    };
    const TCondition conditions[] = {
        {"(V) = 3", true},
        {"3 = (V)", true},
        {"((V)) = 3 And (W) > 1", true},
        {"((V)) = 3 And (W) < 1", false},
        {"(V + 1) = 4", true},
        {"(V) <> 3", false},
        {"(V) >= (W)", false},
        {"(V) < (W)", true},
        {"V = (3)", true},
        {"V = ((2))", false},
        {"(Sw) < 0", true},
        {"(Sy) = -5", true},
        {"-(V) = -V", true},
        {"(F) > 15", true},
        {"(F) = (16)", true},
        {"(Fn) < -(2)", true},
        {"Abs(Abs(Sw)) = 256", true},
        {"Abs((Sw)) = 256", true},
        {"(Abs(Sw)) > 255", true},
        {"ISqr(Abs(Sw)) = 16", true},
        {"Sqr(Sqr(F)) = 2", true},
        {"1 + Abs(Abs(Sw)) = 257", true},
        {"(V)", true},
        {"(V - 3)", false},
        {"Not (V) = 4", true},
        {"(V) = 4 Or (W) = 7", true},
        {"(Ar[1]) = 40000", true},
        // Constant expressions that start with a minus or come out negative
        // compare as their value.
        {"Sw = 0 - 256", true},
        {"V = -2 + 5", true},
        {"Sy < 2 - 6", true},
        {"Sw = -(256)", true},
        {"V = -(-3)", true},
    };
    static_assert(std::size(conditions) <= 32);
    std::vector<std::string> body = {"Dim M As Dword", "Dim N As Dword", "M = 0", "N = 0"};
    uint32_t want = 0;
    for (size_t i = 0; i < std::size(conditions); ++i) {
        const std::string bit = std::to_string(1u << i);
        body.push_back(std::string("If ") + conditions[i].Text + " Then M = M | " + bit);
        body.insert(body.end(), {std::string("If ") + conditions[i].Text + " Then", "N = N | " + bit, "EndIf"});
        if (conditions[i].Holds) want |= 1u << i;
    }
    const TBasicResult r = Run_Basic(Program(body));
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < std::size(conditions); ++i) {
        EXPECT_EQ((r.Dword("M") >> i) & 1u, (want >> i) & 1u) << conditions[i].Text;
        EXPECT_EQ((r.Dword("N") >> i) & 1u, (want >> i) & 1u) << "block: " << conditions[i].Text;
    }
}

// ElseIf, While, Until, Select and Case with parenthesised operands and
// nested functions.
TEST_F(ParenthesisedOperands, BlockConditionsSelectorsAndCaseItems)
{
    const TBasicResult r = Run_Basic(Program({
        "Dim Re As Byte", "Dim C As Word", "Dim C2 As Word", "Dim Rs As Byte", "Dim Rs2 As Byte", "Dim Rs3 As Byte",
        "If (V) = 1 Then", "Re = 1", "ElseIf ((V)) = 3 Then", "Re = 2", "Else", "Re = 3", "EndIf",
        "C = 0", "While (C) < (W)", "C = C + 1", "Wend",
        "C2 = 0", "Repeat", "C2 = C2 + 1", "Until (C2) >= Abs(Abs(Sy))",
        "Select (V)", "Case (2)", "Rs = 1", "Case ((3))", "Rs = 2", "Case Else", "Rs = 3", "EndSelect",
        "Select Abs(Abs(Sw))", "Case 255", "Rs2 = 1", "Case (256)", "Rs2 = 2", "EndSelect",
        "Select V", "Case (1) To (2)", "Rs3 = 1", "Case > (2)", "Rs3 = 2", "EndSelect",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("RE"), 2);
    EXPECT_EQ(r.Word("C"), 7);
    EXPECT_EQ(r.Word("C2"), 5);
    EXPECT_EQ(r.Byte("RS"), 2);
    EXPECT_EQ(r.Byte("RS2"), 2);
    EXPECT_EQ(r.Byte("RS3"), 2);
}

// For starts and limits, and array indexes on either side of an assignment
// and in a condition, in parentheses.
TEST_F(ParenthesisedOperands, LoopBoundsAndIndexes)
{
    const TBasicResult r = Run_Basic(Program({
        "Dim N1 As Word", "Dim N2 As Word", "Dim N3 As Word", "Dim I As Word", "Dim Fi As Float", "Dim Si As SWord",
        "Dim Ba[4] As Byte", "Dim Da[4] As Dword", "Dim Fa[4] As Float", "Dim E1 As Word", "Dim E2 As Word",
        "Dim E3 As Word", "Dim E4 As Dword", "Dim E5 As Float",
        "N1 = 0", "For I = (1) To (V)", "N1 = N1 + 1", "Next",
        "N2 = 0", "For Si = -(V) To ((2))", "N2 = N2 + 1", "Next",
        "N3 = 0", "For Fi = (1) To (F)", "N3 = N3 + 1", "Next",
        "Ar[(2)] = (7)", "Ba[(V)] = 9", "Da[((V))] = 70000", "Fa[(V)] = (2.5)",
        "E1 = Ar[(2)] + Ar[((V) - 2)]", "E2 = Ba[(V)]", "E4 = Da[(V)]", "E5 = Fa[(V)]",
        "E3 = 0", "If Ar[(2)] = 7 Then E3 = 1",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("N1"), 3);
    EXPECT_EQ(r.Word("N2"), 6);
    EXPECT_EQ(r.Word("N3"), 16);
    EXPECT_EQ(r.Word("E1"), 40007);
    EXPECT_EQ(r.Word("E2"), 9);
    EXPECT_EQ(r.Dword("E4"), 70000u);
    EXPECT_EQ(r.Dword("E5"), Bits(2.5f));
    EXPECT_EQ(r.Word("E3"), 1);
}

// Procedure arguments: parenthesised operands and nested functions, in a
// call inside an expression and in a call statement.
TEST_F(ParenthesisedOperands, ProcedureArguments)
{
    const TBasicResult r = Run_Basic(Program({
        "Dim P As Word", "Dim R1 As Word", "Dim R2 As Word", "Dim R3 As Word", "Dim R4 As Word",
        "GoTo Start",
        "Proc AddUp(A1 As Word, A2 As Word), Word", "  AddUp_Result = A1 + A2", "EndProc",
        "Proc SetP(A1 As Word, A2 As Word)", "  P = A1 + A2", "EndProc",
        "Start:",
        "R1 = AddUp((V), ((2)))",
        "R2 = AddUp(Abs(Abs(Sw)), 1)",
        "R3 = 1 + AddUp(Abs(-V), (V))",
        "SetP((V), Abs(Abs(Sw)))",
        "R4 = AddUp(ISqr(Abs(Sw)), -(V))",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("R1"), 5);
    EXPECT_EQ(r.Word("R2"), 257);
    EXPECT_EQ(r.Word("R3"), 7);
    EXPECT_EQ(r.Word("P"), 259);
    EXPECT_EQ(r.Word("R4"), 13);
}

// Argument lists continued over lines with " _": after a comma, after an
// operator, before the first argument, inside an array index and inside a
// nested call; in expressions, conditions, loop limits, selectors and call
// statements. Each is the value of the same text on one line.
TEST_F(ParenthesisedOperands, ArgumentsContinuedOverLines)
{
    const TBasicResult r = Run_Basic(Program({
        "Dim P As Word", "Dim Q As Word", "Dim C1 As Word", "Dim C2 As Word", "Dim C3 As Word", "Dim C4 As Word",
        "Dim C5 As Word", "Dim C6 As Word", "Dim C7 As Word", "Dim C8 As Word", "Dim C9 As Word", "Dim Ca As Word",
        "Dim Cb As Word", "Dim Cc As Word", "Dim Cd As Word", "Dim Ce As Word", "Dim I As Word", "Dim Wa[4] As Word",
        "Wa[2] = 20",
        "GoTo Start",
        "Proc AddUp(A1 As Word, A2 As Word), Word", "  AddUp_Result = A1 + A2", "EndProc",
        "Proc Twice(T1 As Word), Word", "  Twice_Result = T1 * 2", "EndProc",
        "Proc SetP(S1 As Word, S2 As Word)", "  P = S1 + S2", "EndProc",
        "Start:",
        "C1 = 1 + AddUp(2, _", "  3)",
        "C2 = AddUp(AddUp(1, _", "  2), _", "  (V))",
        "C3 = 2 * AddUp(V, _", "  1 + Twice(1 + _", "  1)) + 1",
        "C4 = AddUp( _", "  V, 1) * 2",
        "C5 = 1 + AddUp(Wa[V - _", "  1], 1)",
        "C6 = Wa[V - _", "  1] + 1",
        "C7 = 0", "If AddUp((V), _", "  1) = 4 Then C7 = 1",
        "C8 = 0", "While C8 < AddUp(V, _", "  1)", "  C8 = C8 + 1", "Wend",
        "Select AddUp(V, _", "  1)", "Case 4", "  C9 = 1", "Case Else", "  C9 = 2", "EndSelect",
        "Ca = 0", "For I = 1 To 1 + AddUp(V, _", "  1)", "  Ca = Ca + 1", "Next",
        "SetP(V, _", "  1 + 2)", "Cb = P",
        "SetP( _", "  V, 1 + Twice(2))", "Cc = P",
        "SetP(V + _", "  1, (2))", "Cd = P",
        "SetP(Twice(1 + _", "  2), _", "  Wa[V - _", "  1] + 1)", "Ce = P",
        "Q = Twice(Twice( _", "  Twice(1)))",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("C1"), 6);
    EXPECT_EQ(r.Word("C2"), 6);
    EXPECT_EQ(r.Word("C3"), 17);
    EXPECT_EQ(r.Word("C4"), 8);
    EXPECT_EQ(r.Word("C5"), 22);
    EXPECT_EQ(r.Word("C6"), 21);
    EXPECT_EQ(r.Word("C7"), 1);
    EXPECT_EQ(r.Word("C8"), 4);
    EXPECT_EQ(r.Word("C9"), 1);
    EXPECT_EQ(r.Word("CA"), 5);
    EXPECT_EQ(r.Word("CB"), 6);
    EXPECT_EQ(r.Word("CC"), 8);
    EXPECT_EQ(r.Word("CD"), 6);
    EXPECT_EQ(r.Word("CE"), 27);
    EXPECT_EQ(r.Word("Q"), 8);
}

// What stays refused: parentheses that do not close or close too often,
// empty parentheses, a String or quoted text where a value is wanted, and a
// float function's nested function inside an expression (a limit of its
// own).
TEST_F(ParenthesisedOperands, WhatStaysRefused)
{
    struct TCase {
        std::vector<std::string> Lines;
        const char* Message;
    };
    const TCase cases[] = {
        {{"W = (V"},
         "Character ')' Expected But 'End Of Line' Found Instead. If the line is an expression, try simplifying or "
         "seperating it"},
        {{"W = ((V)"},
         "Character ')' Expected But 'End Of Line' Found Instead. If the line is an expression, try simplifying or "
         "seperating it"},
        {{"W = (V))"}, "Unbalanced Parenthasis"},
        {{"W = ()"}, "Value Expected"},
        {{"W = (V) (V)"}, "Unrecognised, Illegal or Unresolvable characters found '(V) '"},
        {{"If (V = 3 Then W = 1"},
         "Unrecognised or Unsupported Parsing syntax. If the line is an expression, try simplifying or seperating it"},
        {{"If (V) = 3) Then W = 1"}, "Unbalanced Parenthasis"},
        {{"W = Abs(Abs(V)"}, "Unbalanced Parenthasis"},
        {{"W = Abs(Abs())"}, "Item is Missing"},
        {{"Dim Sx As String * 5", "W = (Sx)"},
         "Unrecognised, or Unsupported Expression for this combination of variable types"},
        {{"F = 1 + Sqr(Sqr(F))"}, "Inline commands not supported within an inline command when inside an expression"},
    };
    for (const TCase& c : cases) {
        const TBasicResult r = Run_Basic(Program(c.Lines));
        ASSERT_FALSE(r.Messages.empty()) << c.Lines.back();
        EXPECT_EQ(r.Messages[0], c.Message) << c.Lines.back();
    }
}

}  // namespace parenthesised_operands
