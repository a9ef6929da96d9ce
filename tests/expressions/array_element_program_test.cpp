// Programs that read array elements inside expressions and as procedure
// arguments, compiled through the four passes and run in the simulator; the
// arrays are filled by their Dim initial values.
#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class ArrayElementProgram : public BasicRun {};

const std::vector<std::string> Array_Declarations = {
    "Dim BA[4] As Byte = 1, $80, $FF, 7",  "Dim SBA[3] As SByte = 5, -2, 127",
    "Dim WA[3] As Word = 1000, $8000, $FFFF", "Dim SWA[2] As SWord = -300, 300",
    "Dim DA[3] As Dword = $12345678, 1, $FFFFFFFF", "Dim FA[2] As Float = 1.5, -0.25",
    "Dim I As Byte", "Dim J As Word", "Dim K As Bit", "Dim W As Word", "Dim WB As Word", "Dim WC As Word",
    "Dim SW As SWord", "Dim D As Dword", "Dim D2 As Dword", "Dim B As Byte", "Dim F As Float",
    "Dim T As Word",
};

std::vector<std::string> Array_Program(std::vector<std::string> statements)
{
    std::vector<std::string> lines = Array_Declarations;
    lines.insert(lines.end(), statements.begin(), statements.end());
    return lines;
}

TEST_F(ArrayElementProgram, TwoElementReadsInOneExpression)
{
    const TBasicResult r = Run_Basic(Array_Program({
        "I = 2", "J = 1", "K = 1",
        "W = BA[I] + WA[J]",         // 255 + 0x8000
        "WB = WA[2] + BA[0]",        // constant indexes: 0xFFFF + 1
        "WC = BA[K] + WA[I + J - 1]", // bit index; expression index
        "D = DA[0] + DA[I]",         // 0x12345678 + 0xFFFFFFFF
        "D2 = DA[J] + WA[J]",
        "B = BA[3] + SBA[2]",
        "SW = SBA[J] + SWA[0]",      // signed: -2 + -300
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("W"), 255 + 0x8000);
    EXPECT_EQ(r.Word("WB"), 0);
    EXPECT_EQ(r.Word("WC"), (0x80 + 0xFFFF) & 0xFFFF);
    EXPECT_EQ(r.Dword("D"), 0x12345677u);
    EXPECT_EQ(r.Dword("D2"), 1u + 0x8000u);
    EXPECT_EQ(r.Byte("B"), 7 + 127);
    EXPECT_EQ(static_cast<int16_t>(r.Word("SW")), -302);
}

TEST_F(ArrayElementProgram, ElementsAsProcedureArguments)
{
    const TBasicResult r = Run_Basic(Array_Program({
        "Proc Keep(X As Word, Y As Dword)", "  T = X + Y", "EndProc",
        "J = 2", "Keep(WA[J], DA[1])",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("T"), 0);   // 0xFFFF + 1
}

// Mended: a "-" or "~" before an element handed to a procedure reaches the
// parameter (it was dropped: Keep(-DA[J]) passed DA[J]). Each element is
// negated and complemented at the parameter's width.
TEST_F(ArrayElementProgram, SignedElementsAsProcedureArguments)
{
    const struct {
        const char* Element;
        int64_t Value;
    } elements[] = {{"BA[I]", 0xFF}, {"SBA[J]", -2}, {"WA[1]", 0x8000}, {"SWA[I - 2]", -300}, {"DA[J]", 1}};
    const struct {
        const char* Type;
        int Bits;
        bool Signed;
    } params[] = {{"Byte", 8, false}, {"SWord", 16, true}, {"Dword", 32, false}, {"SDword", 32, true}};
    std::vector<std::string> lines = Array_Program({"I = 2", "J = 1"});
    std::vector<int64_t> expected;
    for (const auto& p : params) {
        const std::string proc = std::string("Take") + p.Type;
        lines.insert(lines.begin(), "Dim Got" + std::string(p.Type) + " As " + p.Type);
        lines.insert(lines.end(), {"Proc " + proc + "(X As " + p.Type + ")", "  Got" + std::string(p.Type) + " = X", "EndProc"});
    }
    int n = 0;
    for (const auto& e : elements)
        for (const auto& p : params)
            for (const char sign : {'-', '~'}) {
                const std::string result = "R" + std::to_string(n++);
                lines.insert(lines.begin(), "Dim " + result + " As " + p.Type);
                lines.push_back(std::string("Take") + p.Type + "(" + sign + e.Element + ")");
                lines.push_back(result + " = Got" + p.Type);
                const int64_t v = sign == '-' ? -e.Value : ~e.Value;
                const uint64_t mask = p.Bits == 32 ? 0xFFFFFFFFu : (uint64_t{1} << p.Bits) - 1;
                int64_t w = static_cast<int64_t>(static_cast<uint64_t>(v) & mask);
                if (p.Signed && w >> (p.Bits - 1)) w -= int64_t{1} << p.Bits;
                expected.push_back(w);
            }
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    n = 0;
    for (const auto& e : elements)
        for (const auto& p : params)
            for (const char sign : {'-', '~'}) {
                const std::string result = "R" + std::to_string(n);
                const uint32_t raw = p.Bits == 8 ? r.Byte(result) : p.Bits == 16 ? r.Word(result) : r.Dword(result);
                int64_t got = raw;
                if (p.Signed && p.Bits == 16) got = static_cast<int16_t>(raw);
                if (p.Signed && p.Bits == 32) got = static_cast<int32_t>(raw);
                EXPECT_EQ(got, expected[static_cast<size_t>(n++)]) << p.Type << " from " << sign << e.Element;
            }
}

TEST_F(ArrayElementProgram, ExpressionIndexGoesThroughW12)
{
    const TLineList lines = Compile_Basic(Array_Program({"I = 1", "J = 1", "W = WA[I + J] + 1"}));
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    EXPECT_NE(text.find("mov.w #wa,w0\n    add.w w0,w12,w0\n    mov.w [w0 + w12],w0"), std::string::npos) << text;

    const TBasicResult r = Run_Basic(Array_Program({"I = 1", "J = 1", "W = WA[I + J] + 1"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("W"), 0);
}

TEST_F(ArrayElementProgram, SevenIndexOperandsAreReportedAndTheReadGoesAhead)
{
    const TBasicResult r = Run_Basic(Array_Program({"W = WA[I + J + I + J + I + J + I] + 1"}));
    ASSERT_FALSE(r.Messages.empty());
    EXPECT_NE(r.Messages[0].find("Cannot have more than 6 part expressions as an array's index"), std::string::npos)
        << r.Messages[0];
    EXPECT_EQ(r.Messages.size(), 1u);
}

TEST_F(ArrayElementProgram, FloatAndDoubleIndexVariablesAreRefused)
{
    for (const char* line : {"W = BA[F] + 1", "W = WA[F] + 1", "W = DA[F] + 1", "W = BA[DF] + 1"}) {
        std::vector<std::string> lines = Array_Program({line});
        lines.insert(lines.begin(), "Dim DF As Double");
        const TBasicResult r = Run_Basic(lines);
        ASSERT_EQ(r.Messages.size(), 1u) << line;
        EXPECT_NE(r.Messages[0].find(" is an unsupported variable type/value at this position"), std::string::npos)
            << r.Messages[0];
        const std::string array = std::string(line).substr(4, 2);   // the array is named
        EXPECT_NE(r.Messages[0].find(array + " is an"), std::string::npos) << r.Messages[0];
    }
}

TEST_F(ArrayElementProgram, SingleElementAssignmentsWithTheirPrefixes)
{
    const TBasicResult r = Run_Basic(Array_Program({
        "I = 2", "J = 1",
        "B = BA[I]", "W = WA[J]", "D = DA[I]", "SW = SBA[J]", "D2 = SWA[0]",
        "WB = -WA[0]", "T = ~BA[0]", "K = BA[3]",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("B"), 0xFF);
    EXPECT_EQ(r.Word("W"), 0x8000);
    EXPECT_EQ(r.Dword("D"), 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<int16_t>(r.Word("SW")), -2);
    EXPECT_EQ(r.Dword("D2"), static_cast<uint32_t>(-300));
    EXPECT_EQ(r.Word("WB"), static_cast<uint16_t>(-1000));
    EXPECT_EQ(r.Word("T"), 0xFFFE);
    EXPECT_TRUE(r.Bit("K"));
}

// A double destination: the element at its own width in W0, then the
// conversion by the array's sign (call text only until the routines run).
TEST_F(ArrayElementProgram, DoubleDestinationsConvertByTheArraysSign)
{
    std::vector<std::string> program = Array_Program({"X = WA[J]", "X2 = SWA[J]", "X3 = FA[1]"});
    program.insert(program.begin(), {"Dim X As Double", "Dim X2 As Double", "Dim X3 As Double"});
    const TLineList lines = Compile_Basic(program);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    const size_t unsignedRead = text.find("mov.w [w0 + w2],w0");
    ASSERT_NE(unsignedRead, std::string::npos) << text;
    EXPECT_NE(text.find("call __u16_double_", unsignedRead), std::string::npos) << text;
    EXPECT_NE(text.find("call __s16_double_", unsignedRead), std::string::npos) << text;
}

// Every kind of index (a constant in each base, a float constant, a byte,
// word, dword, bit and signed variable, an expression, a procedure's call
// alone, with an argument and at the head of an expression, a
// one-character text) names the same element in a read, a read inside an
// expression, a store and the bit commands SetBit, ClearBit and LoadBit of
// byte, word and dword arrays. An index expression that began with a call
// was not computed by the reads and the bit commands, which then used
// whatever W12 or W0 held.
TEST_F(ArrayElementProgram, EveryKindOfIndexNamesItsElement)
{
    struct TIndex {
        const char* Text;
        int Element;
    };
    const TIndex indexes[] = {{"3", 3},         {"$4", 4},          {"%101", 5},          {"2.7", 2},
                              {"Ib", 3},        {"Iw", 4},          {"Id", 5},            {"It", 1},
                              {"Yb", 6},        {"Ib + 1", 4},      {"(Ib + 1) * 2", 8},  {"Two()", 2},
                              {"Thr(5)", 7},    {"Two() + 5", 7},   {"Thr(Ib) - 1", 4},   {"9 - Two()", 7},
                              {"\"\\a\"", 7}};
    struct TArray {
        const char* Name;
        int Base;
        int TopBit;
    };
    const TArray arrays[] = {{"Ab", 10, 7}, {"Aw", 1000, 15}, {"Ad", 100000, 31}};
    std::vector<std::string> program = {
        "Dim Ab[10] As Byte", "Dim Aw[10] As Word", "Dim Ad[10] As Dword", "Dim Ib As Byte", "Dim Iw As Word",
        "Dim Id As Dword",    "Dim It As Bit",      "Dim Yb As SByte",     "Dim Vt As Bit",   "Dim K As Byte",
        "Proc Two(), Byte",   "Result = 2",         "EndProc",             "Proc Thr(X As Byte), Word",
        "Result = X + 2",     "EndProc",            "Ib = 3 : Iw = 4 : Id = 5 : It = 1 : Yb = 6",
    };
    struct TCheck {
        std::string Name, Statement;
        uint32_t Expected;
    };
    std::vector<TCheck> checks;
    const auto read = [&](const std::string& expression, uint32_t expected) {
        const std::string name = "R" + std::to_string(checks.size());
        program.insert(program.begin(), "Dim " + name + " As Dword");
        program.push_back(name + " = " + expression);
        checks.push_back({name, program.back(), expected});
    };
    for (const TArray& a : arrays) {
        const std::string array = a.Name;
        for (const TIndex& i : indexes) {
            const std::string element = array + "[" + i.Text + "]";
            const auto own = [&](int k) { return array + "[" + std::to_string(k) + "]"; };
            program.push_back("For K = 0 To 9 : " + array + "[K] = " + std::to_string(a.Base) + " + K : Next");
            read(element, static_cast<uint32_t>(a.Base + i.Element));
            read("1 + " + element, static_cast<uint32_t>(a.Base + i.Element + 1));
            program.push_back(element + " = " + element + " + 100");
            read(own(i.Element), static_cast<uint32_t>(a.Base + i.Element + 100));
            program.push_back(own(i.Element) + " = 0");
            program.push_back("SetBit " + element + ", " + std::to_string(a.TopBit));
            program.push_back("SetBit " + element + ", 1");
            program.push_back("ClearBit " + element + ", 1");
            program.push_back("Vt = 1 : LoadBit " + element + ", 2, Vt");
            read(own(i.Element), (1u << a.TopBit) | 4u);
        }
    }
    const TBasicResult r = Run_Basic(program, 8'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TCheck& c : checks) EXPECT_EQ(r.Dword(c.Name), c.Expected) << c.Statement;
}

}  // namespace

namespace {

// Mended: a Float element is an operand as a Float variable is. The float
// array's entries carried a sign that no Float variable has, so an
// expression, a comparison or a Select Case around an element was signed:
// an unsigned integer beside it (a Dword above 2147483647, a Byte above 127)
// was read as a negative number and the result converted by the signed
// routine (D = Dv - Af[1] gave 2147483647 for 3000000000). A "-" before an
// element into an integer destination was applied after the conversion
// (-Af[I] of -5.5 into a Byte gave 0), and before an element handed to a
// procedure it was dropped. Each case runs with the element (E) and with
// a Float variable of the same value (V); both must give the host's value.
class FloatElementProgram : public BasicRun {};

// A single as a literal that reads back as the same single.
std::string Float_Text(float x)
{
    char text[64];
    std::snprintf(text, sizeof text, x == static_cast<float>(static_cast<int64_t>(x)) ? "%.1f" : "%.9g", double(x));
    return text;
}

// The float-to-integer routines: the unsigned one gives 0 below 0, the
// signed one saturates; both drop the fraction.
int64_t Unsigned_Of(float x) { return x <= -1.0f ? 0 : x >= 4294967296.0f ? 0xFFFFFFFF : static_cast<int64_t>(x); }
int64_t Signed_Of(float x)
{
    return x >= 2147483648.0f ? 2147483647 : x < -2147483648.0f ? -2147483648LL : static_cast<int64_t>(x);
}

TEST_F(FloatElementProgram, ElementsActAsFloatVariables)
{
    const std::vector<float> values = {1e9f, -5.5f, 200.9f, 3e9f, 0.5f, -70000.7f};
    struct TCase {
        const char* Type;
        const char* Form;   // @ stands for the destination, % for the operand
        int64_t (*Expected)(float x);
    };
    const TCase cases[] = {
        {"Dword", "@ = Dv - %", [](float x) { return Unsigned_Of(4e9f - x); }},
        {"Dword", "@ = % + 0", [](float x) { return Unsigned_Of(x); }},
        {"SDword", "@ = % * 2", [](float x) { return Signed_Of(x * 2); }},
        {"Word", "@ = Wv + %", [](float x) { return Unsigned_Of(40000.0f + x) & 0xFFFF; }},
        {"Byte", "@ = -%", [](float x) { return Unsigned_Of(-x) & 0xFF; }},
        {"SWord", "@ = -%", [](float x) { return int64_t{static_cast<int16_t>(Signed_Of(-x))}; }},
        {"Dword", "@ = -%", [](float x) { return Unsigned_Of(-x); }},
        {"Byte", "@ = 2 : If % < Dv Then @ = 1", [](float x) { return int64_t{x < 4e9f ? 1 : 2}; }},
        {"Byte", "@ = 2 : If Bv > % Then @ = 1", [](float x) { return int64_t{200.0f > x ? 1 : 2}; }},
        {"Byte", "@ = 2 : If % >= Wv Then @ = 1", [](float x) { return int64_t{x >= 40000.0f ? 1 : 2}; }},
        {"Byte", "Select %\nCase < Dv\n@ = 1\nCase Else\n@ = 2\nEndSelect", [](float x) { return int64_t{x < 4e9f ? 1 : 2}; }},
        {"Byte", "Select Bv\nCase > %\n@ = 1\nCase Else\n@ = 2\nEndSelect", [](float x) { return int64_t{200.0f > x ? 1 : 2}; }},
        {"Dword", "Keep(-%)\n@ = Kept", [](float x) { return Unsigned_Of(-x); }},
        {"Dword", "Keep(%)\n@ = Kept", [](float x) { return Unsigned_Of(x); }},
    };
    std::string list;
    for (const float x : values) list += (list.empty() ? "" : ", ") + Float_Text(x);
    std::vector<std::string> lines = {"Dim Af[6] As Float = " + list, "Dim Dv As Dword = 4000000000",
                                      "Dim Wv As Word = 40000", "Dim Bv As Byte = 200", "Dim I As Byte",
                                      "Dim Kept As Dword", "Proc Keep(X As Dword)", "  Kept = X", "EndProc"};
    for (size_t v = 0; v < values.size(); ++v)
        lines.push_back("Dim F" + std::to_string(v) + " As Float = " + Float_Text(values[v]));
    const auto emit = [&](const std::string& form, const std::string& target, const std::string& operand) {
        std::string text = form;
        for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, target);
        text.replace(text.find('%'), 1, operand);
        for (size_t from = 0, end; from <= text.size(); from = end + 1) {
            end = text.find('\n', from);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(from, end - from));
        }
    };
    int n = 0;
    for (const TCase& c : cases)
        for (size_t v = 0; v < values.size(); ++v, ++n) {
            const std::string e = "E" + std::to_string(n), f = "V" + std::to_string(n);
            lines.insert(lines.begin(), {"Dim " + e + " As " + c.Type, "Dim " + f + " As " + c.Type});
            lines.push_back("I = " + std::to_string(v));
            emit(c.Form, e, "Af[I]");
            emit(c.Form, f, "F" + std::to_string(v));
        }
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    n = 0;
    for (const TCase& c : cases)
        for (size_t v = 0; v < values.size(); ++v, ++n) {
            const std::string type = c.Type;
            const auto value = [&](const std::string& name) -> int64_t {
                if (type == "Byte") return r.Byte(name);
                if (type == "Word") return r.Word(name);
                if (type == "SWord") return static_cast<int16_t>(r.Word(name));
                if (type == "SDword") return static_cast<int32_t>(r.Dword(name));
                return r.Dword(name);
            };
            const std::string what = std::string(c.Form) + " with " + Float_Text(values[v]);
            EXPECT_EQ(value("E" + std::to_string(n)), c.Expected(values[v])) << "element: " << what;
            EXPECT_EQ(value("V" + std::to_string(n)), c.Expected(values[v])) << "variable: " << what;
        }
}

}  // namespace
