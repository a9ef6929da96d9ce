// Statements that put one family inside another: loops whose closing test
// follows signed arithmetic in their body, a variable beside its own low
// part, constant real expressions in conditions, Dcd beyond the
// destination's width, and a String assignment whose later items read its
// destination. Each program runs a table of cases on the three shipped
// devices (at optimiser levels 0, 1 and the default, which must agree).
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class NestedFamilies : public BasicRun {};
using NestedFamilyRun = OnEachFamily<NestedFamilies>;
INSTANTIATE_TEST_SUITE_P(Devices, NestedFamilyRun, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         Family_Device_Name);

// A case: the lines that set the variable Name (declared of its type by the
// test), and the value it must hold at END.
struct TNestedCase {
    std::string Name;
    const char* Type;
    int64_t Expected;
    std::vector<std::string> Lines;
};

std::vector<std::string> Nested_Program(const std::vector<std::string>& head, const std::vector<TNestedCase>& cases)
{
    std::vector<std::string> program = head;
    for (const TNestedCase& c : cases) program.push_back("Dim " + c.Name + " As " + c.Type);
    for (const TNestedCase& c : cases) program.insert(program.end(), c.Lines.begin(), c.Lines.end());
    return program;
}

int64_t Read_Case(const TBasicResult& r, const TNestedCase& c)
{
    const std::string type = c.Type;
    if (type == "Byte") return r.Byte(c.Name);
    if (type == "SByte") return static_cast<int8_t>(r.Byte(c.Name));
    if (type == "Word") return r.Word(c.Name);
    if (type == "SWord") return static_cast<int16_t>(r.Word(c.Name));
    if (type == "Dword") return r.Dword(c.Name);
    return static_cast<int32_t>(r.Dword(c.Name));
}

void Expect_Cases(const TBasicResult& r, const std::vector<TNestedCase>& cases)
{
    for (const TNestedCase& c : cases) {
        std::string lines;
        for (const std::string& l : c.Lines) lines += "\n  " + l;
        EXPECT_EQ(Read_Case(r, c), c.Expected) << c.Name << lines;
    }
}

// The closing test of Repeat-Until and Do-Loop compares by its own operands
// after a body whose signed arithmetic made the comparison state signed (a
// Word of 40000 read as -25536 ran the loop on; a Break after five laps
// keeps such a loop finite). The tests beside it (ElseIf, While, Select,
// Next) start from their own state as well.
TEST_P(NestedFamilyRun, ClosingTestsAfterSignedBodies)
{
    const auto loop = [](const char* lap, const std::string& head, const std::string& closing) {
        const std::string l = lap;
        return std::vector<std::string>{head, "  Inc " + l, "  If " + l + " > 4 Then Break", "  Err = Err - 1",
                                        "  Sx = Sx * -3", closing};
    };
    const std::vector<TNestedCase> cases = {
        {"Lap1", "Byte", 1, loop("Lap1", "Repeat", "Until Ticks >= 151")},
        {"Lap2", "Byte", 1, loop("Lap2", "Repeat", "Until Total >= 151")},
        {"Lap3", "Byte", 1, loop("Lap3", "Repeat", "Until Bt >= 100")},
        {"Lap4", "Byte", 1, loop("Lap4", "Do", "Loop Until Ticks > 100")},
        {"Lap5", "Byte", 1, loop("Lap5", "Do", "Loop While Ticks < 151")},
        {"Lap6", "Byte", 1, loop("Lap6", "Do", "Loop While Total < 151")},
        {"Lap7", "Byte", 1, loop("Lap7", "Repeat", "Until Ticks >= 151 And Total > 7")},
        {"Lap8", "Byte", 1, loop("Lap8", "Do", "Loop While Bt < 100 Or Ticks < 3")},
        {"Lap9", "Byte", 1, {"Repeat Inc Lap9 : Err = Err - 1 : Until Ticks >= 151 Or Lap9 > 4"}},
        {"Lap10", "Byte", 1, {"Do : Inc Lap10 : Err = Err - 1 : Loop Until Total > 9 Or Lap10 > 4"}},
        // The same tests after a body whose last statement is a signed condition.
        {"Lap11", "Byte", 1, {"Repeat", "  Inc Lap11", "  If Lap11 > 4 Then Break", "  If Err < -1 Then Sx = 1",
                              "Until Ticks >= 151"}},
        {"Hit1", "Byte", 2, {"If Err = 100 Then", "  Err = Err - 1", "ElseIf Ticks >= 151 Then", "  Hit1 = 2", "EndIf"}},
        {"Hit2", "Byte", 0, {"Err = Err - 1", "While Ticks < 151", "  Inc Hit2", "  If Hit2 > 4 Then Break", "Wend"}},
        {"Hit3", "Byte", 3,
         {"Select Ticks", "  Case 1", "    Err = Err - 1", "  Case >= 151", "    Hit3 = 3", "EndSelect"}},
        {"Hit4", "Byte", 4,
         {"For Wv = 65530 To 65533", "  Err = Err - 1", "  Inc Hit4", "  If Hit4 > 9 Then Break", "Next"}},
    };
    const TBasicResult r = Run_Basic(Nested_Program({"Dim Ticks As Word = 40000", "Dim Total As Dword = 3000000000",
                                                     "Dim Bt As Byte = 200", "Dim Err As SWord = 10",
                                                     "Dim Sx As SByte = 5", "Dim Wv As Word"},
                                                    cases));
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Cases(r, cases);
}

// A signed variable beside its own low part (BYTE0, LOWWORD, an alias of
// BYTE0, SBYTE beside BYTE of one byte): both read the variable's name, and
// each keeps its own type and sign, in expressions, conditions, Select and
// its Cases, a For limit and a procedure's arguments, and beside a call or
// an element that reads the other.
TEST_P(NestedFamilyRun, AVariableBesideItsOwnPart)
{
    const std::vector<TNestedCase> cases = {
        {"Sum1", "SDword", 252, {"Sum1 = Temp + Temp.BYTE0"}},
        {"Sum2", "SDword", 252, {"Sum2 = Temp.BYTE0 + Temp"}},
        {"Sum3", "SDword", 252, {"Sum3 = Temp + Lo"}},
        {"Sum4", "SDword", 65532, {"Sum4 = Big.LOWWORD + Big"}},
        {"Sum5", "SDword", 252, {"Sum5 = D.BYTE2 + D.SBYTE2"}},
        {"Sum6", "SDword", 144, {"Sum6 = Vb.SBYTE + Vb"}},
        {"Sum7", "SDword", 253, {"Sum7 = Temp + Temp.BYTE0 + 1"}},
        {"Sum8", "SDword", -508, {"Sum8 = Temp * Temp.BYTE0"}},
        {"Sum9", "SDword", -127, {"Sum9 = Temp.BYTE0 / Temp"}},
        {"Sum10", "SDword", 256, {"Sum10 = Vb - Vb.SBYTE"}},
        {"Sum11", "SDword", 254, {"Sum11 = Big.SBYTE3 + Big.BYTE3"}},
        {"Sum12", "SDword", -256, {"Sum12 = -Temp.BYTE0 + Temp"}},
        {"Sum13", "SWord", 252, {"T2 = T2.BYTE0 + T2", "Sum13 = T2"}},
        {"Sum14", "SDword", 252, {"Sum14 = Add2(Temp, Temp.BYTE0)"}},
        // A call or an element whose argument or index is the part, after
        // the whole: the call's code comes first and left the whole read
        // with the part's sign (65788, 0, 264).
        {"Sum16", "SDword", 252, {"Sum16 = Temp + Abs(Temp.BYTE0)"}},
        {"Sum17", "SDword", 252, {"Sum17 = Temp + Pw(Temp.BYTE0)"}},
        {"Sum18", "SDword", 256, {"Sum18 = Vb + Abs(Vb.SBYTE)"}},
        {"Sum19", "SDword", -508, {"Sum19 = Temp * Abs(Temp.BYTE0)"}},
        {"Sum20", "SDword", 8, {"Ab[254] = 10", "Sum20 = Sq + Ab[Sq.BYTE0]"}},
        {"Sum21", "SDword", 250, {"Sum21 = Temp + Pw(Temp.BYTE0) + Temp"}},
        {"Flag1", "Byte", 1, {"If Temp < Temp.BYTE0 Then Flag1 = 1"}},
        {"Flag2", "Byte", 1, {"If Vb.SBYTE < Vb Then Flag2 = 1"}},
        {"Flag3", "Byte", 1, {"If Big.LOWWORD > Big Then Flag3 = 1"}},
        {"Flag4", "Byte", 1, {"If Temp + 0 < Temp.BYTE0 Then Flag4 = 1"}},
        {"Flag5", "Byte", 1, {"If -Temp.BYTE0 < Temp Then Flag5 = 1"}},
        {"Flag6", "Byte", 1, {"If Temp < Lo And Lo > Temp Then Flag6 = 1"}},
        {"Sel1", "Byte", 2, {"Select Temp", "  Case Temp.BYTE0", "    Sel1 = 1", "  Case Else", "    Sel1 = 2", "EndSelect"}},
        {"Sel2", "Byte", 2, {"Select Temp.BYTE0", "  Case Temp", "    Sel2 = 1", "  Case > Temp", "    Sel2 = 2", "EndSelect"}},
        {"Sel3", "Byte", 1, {"Select Temp", "  Case -3 To Temp.BYTE0", "    Sel3 = 1", "EndSelect"}},
        {"Sel5", "Byte", 1, {"Select Temp", "  Case < Pw(Temp.BYTE0)", "    Sel5 = 1", "EndSelect"}},
        {"Sel6", "Byte", 1, {"Select Temp", "  Case -5 To Pw(Temp.BYTE0)", "    Sel6 = 1", "EndSelect"}},
        {"Sel7", "Byte", 1, {"Select Sq", "  Case < Ab[Sq.BYTE0]", "    Sel7 = 1", "EndSelect"}},
        // The lines of a Case read the variable whole: the next Case
        // compares the selector's part again.
        {"Sel4", "Byte", 2,
         {"Select Temp.BYTE0", "  Case 1", "    Sum15 = Temp + 1", "  Case > 200", "    Sel4 = 2", "EndSelect"}},
        {"Laps", "Byte", 7, {"For I = Temp To Temp.BYTE0 - 250", "  Inc Laps", "Next"}},
    };
    const TBasicResult r = Run_Basic(Nested_Program(
        {"Dim Temp As SWord = -2", "Dim Big As SDword = -2", "Dim Lo As Temp.BYTE0", "Dim D As Dword = $00FE0000",
         "Dim Vb As Byte = 200", "Dim T2 As SWord = -2", "Dim I As SWord", "Dim Sum15 As SWord",
         "Dim Sq As SByte = -2", "Dim Ab[256] As Byte",
         "Proc Add2(A As SDword, B As SDword), SDword", "  Result = A + B", "EndProc",
         "Proc Pw(A As Word), Word", "  Result = A", "EndProc"},
        cases));
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Cases(r, cases);
}

// A constant expression of reals on one side of a condition, against an
// integer or real variable: folded as the assignment folds it and compared
// as the single literal of its value is (an expression that begins with a
// minus is no negation of the whole; a negative value is no large positive
// number). The same sides in Select, For and Until.
TEST_P(NestedFamilyRun, ConstantRealExpressionsInConditions)
{
    struct TCondition {
        const char* Text;
        bool Holds;
    };
    const TCondition conditions[] = {
        {"-0.125 - 7 > Level", false},  {"-2.5 * 3 > Small", false},      {"Level < -0.125 - 7", false},
        {"Level > -2.25 + 100.0", false}, {"Level > 1.0 - 3.0", true},    {"Level > 8 - 100.0", true},
        {"Level > -7.125", true},       {"Small < -2.25 + 100.0", true},  {"Level = -1.5 - 1.5", false},
        {"Level <> 1.0 - 1.0", false},  {"Fv > -0.125 - 7", true},        {"Dv > 1.0 - 3.0", true},
        {"-0.5 * 3 < Dv", true},        {"Bv > -2.25 + 1.0", true},       {"Wv < 2.5 * 3", true},
        {"Sg >= -2.25 + 1.0", true},    {"Level > -1.5 + 1.0 And Small < 0.5 * 3", true},
    };
    std::vector<TNestedCase> cases;
    for (const TCondition& c : conditions) {
        const std::string name = "H" + std::to_string(cases.size() + 1);
        cases.push_back({name, "Byte", c.Holds ? 1 : 0, {std::string("If ") + c.Text + " Then " + name + " = 1"}});
    }
    cases.push_back({"Sel", "Byte", 2,
                     {"Select Level", "  Case -2.25 + 100.0", "    Sel = 1", "  Case 1.0 - 3.0 To 0.5 + 0.25", "    Sel = 2",
                      "EndSelect"}});
    cases.push_back({"Laps", "Byte", 5, {"For I = 1.0 - 3.0 To -2.25 + 5.0", "  Inc Laps", "Next"}});
    cases.push_back({"Loops", "Byte", 1,
                     {"Repeat", "  Inc Loops", "  If Loops > 4 Then Break", "Until Level > 1.0 - 3.0"}});
    const TBasicResult r = Run_Basic(Nested_Program({"Dim Level As SDword = 0", "Dim Small As SWord = 0",
                                                     "Dim Fv As Float = 0", "Dim Dv As Double = 0",
                                                     "Dim Bv As Byte = 0", "Dim Wv As Word = 0", "Dim Sg As SByte = 0",
                                                     "Dim I As SWord"},
                                                    cases));
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Cases(r, cases);
}

// Dcd of counts at and beyond the destination's width: a bit beyond the
// 16 bits of a Byte or Word destination, or the 32 of a Dword, gives 0 for
// every count (the 16-bit routine shifted by the count's low bits, so 32 to
// 47 gave 1 to 32768; a Word count above 32768 ended the 32-bit loop at
// once with 1). Into variables, elements, expressions and conditions.
TEST_P(NestedFamilyRun, DcdBeyondTheDestination)
{
    const uint64_t counts[] = {7, 15, 16, 31, 32, 33, 40, 47, 48, 63, 40000};
    std::vector<TNestedCase> cases;
    const auto add = [&](const char* type, int64_t expected, const std::string& line) {
        const std::string name = "R" + std::to_string(cases.size());
        std::string text = line;
        for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@')) text.replace(at, 1, name);
        cases.push_back({name, type, expected, {text}});
    };
    for (const uint64_t n : counts) {
        const uint64_t p16 = n < 16 ? uint64_t{1} << n : 0, p32 = n < 32 ? uint64_t{1} << n : 0;
        const std::string set = "N = " + std::to_string(n) + " : Nb = " + std::to_string(n & 0xFF) + " : ";
        if (n < 256) add("Byte", static_cast<int64_t>(p16 & 0xFF), set + "@ = Dcd Nb");
        add("Word", static_cast<int64_t>(p16), set + "@ = Dcd N");
        add("SWord", static_cast<int16_t>(p16), set + "@ = Dcd N");
        add("Dword", static_cast<int64_t>(p32), set + "@ = Dcd N");
        add("SDword", static_cast<int32_t>(p32), set + "@ = Dcd N");
        add("Word", static_cast<int64_t>(p16), set + "Aw[1] = Dcd N : @ = Aw[1]");
        add("Dword", static_cast<int64_t>(p32 + 1), set + "@ = Dcd(N) + 1");
        add("Byte", p32 == 0 ? 1 : 0, set + "If Dcd N = 0 Then @ = 1");
        add("Byte", static_cast<int64_t>(p16 & 0xFF), "@ = Dcd " + std::to_string(n));
    }
    const TBasicResult r =
        Run_Basic(Nested_Program({"Dim N As Word", "Dim Nb As Byte", "Dim Aw[3] As Word"}, cases), 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Cases(r, cases);
}

// A String assignment whose items call procedures: the first item may pass
// the destination (nothing is written into it before), any later item that
// reads the destination (a procedure's argument, Len, an element) is
// refused as an item that names it is: the destination holds the items
// before it by then (Pq(S2) + Pq(S1) gave "abab..." of "ab" and "Xdffe1").
TEST_P(NestedFamilyRun, StringDestinationReadByLaterItems)
{
    const std::vector<std::string> head = {"Dim S1 As String * 20", "Dim S2 As String * 20", "Dim S3 As String * 20",
                                           "Proc Pq(A As String * 20), String * 20", "  Result = A", "EndProc",
                                           "Proc Pn(K As Word), String * 20", "  Result = Str$(Dec K)", "EndProc",
                                           "Proc Pb(K As Byte), String * 20", "  Result = \"<\" + K + \">\"",
                                           "EndProc", "Proc P2(A As String * 20, B As String * 20), String * 20",
                                           "  Result = B + A", "EndProc"};
    std::vector<std::string> program = head;
    program.insert(program.end(), {"S2 = \"ab\"", "S1 = \"Xdffe1\"", "S1 = Pq(S1) + Pq(S2)", "S3 = \"Xdffe1\"",
                                   "S3 = P2(S2, Pq(S3)) + S2 + Str$(Dec SizeOf(S3))"});
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Text("S1"), "Xdffe1ab");
    EXPECT_EQ(r.Text("S3"), "Xdffe1abab20");

    const char* const refused[] = {
        "S1 = Pq(S2) + Pq(S1)",          "S1 = \"ab\" + Pq(S1)",         "S1 = \"ab\" + Str$(Dec Len(S1))",
        "S1 = \"a\" + Pn(Len(S1) + 1)",  "S1 = \"a\" + Pb(S1[0])",       "S1 = S2 + P2(S2, S1)",
        "S1 = S2 + Pq(Pq(S1))",
    };
    for (const char* line : refused) {
        std::vector<std::string> lines = head;
        lines.push_back("S2 = \"ab\"");
        lines.push_back(line);
        const TBasicResult c = Compile_Saved(lines);
        EXPECT_TRUE(c.Has_Message("Cannot use the assignment string as an operand, other than the first operand. "
                                  "Use a temporary string instead"))
            << line;
        ASSERT_EQ(c.ReportLines.size(), 1u) << line;
        // The compile numbers the first line given 3 (its Device line stands before it).
        EXPECT_EQ(Report_Line_Number(c.ReportLines[0]), std::to_string(lines.size() + 2)) << line;
    }
}

}  // namespace
