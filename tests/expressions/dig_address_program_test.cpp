// Programs of DIG, VARPTR, PSV_ADDRESSOF, SIZEOF and DIV32: digits against
// the host, addresses against the assembler's symbols, sizes, lines written
// and refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class DigAddressProgram : public BasicRun {};

uint32_t Digit(uint64_t value, int n)
{
    for (int i = 0; i < n; ++i) value /= 10;
    return static_cast<uint32_t>(value % 10);
}

// Digits 0 to 10 of each kind of value, the digit number a constant, a
// variable, an expression and an element by a variable index.
TEST_F(DigAddressProgram, DigitsZeroToTenOfEachValueKind)
{
    const struct {
        const char* Declaration;
        const char* Value;   // the value operand of DIG
        uint64_t Host;
    } values[] = {
        {"Dim VB As Byte = 231", "VB", 231},
        {"Dim VW As Word = 60923", "VW", 60923},
        {"Dim VD As Dword = 4087654321", "VD", 4087654321u},
        {"Dim VT As Bit = 1", "VT", 1},
        {"Dim VA[3] As Word = 1, 54321, 7", "VA[1]", 54321},
        {"Dim VE[3] As Dword = 1, 3123456789, 7", "VE[J]", 3123456789u},
        {"Dim VX As Word = 1000", "VX + 2345", 3345},
        {"Dim VY As Dword = 100000", "VY * 10 + 5", 1000005},
        {"Dim VC As Byte", "54321", 54321},
        // A constant beyond 16 bits, alone, in an expression and folded:
        // a 32-bit value, as in a Dword.
        {"Dim VK As Byte", "3123456789", 3123456789u},
        {"Dim VG As Word = 1000", "VG + 70000", 71000},
        {"Dim VH As Byte", "40000 * 2 + 5", 80005},
        // A signed value: the digits of its magnitude.
        {"Dim VS As SWord = -1234", "VS", 1234},
        {"Dim VQ As SByte = -57", "VQ", 57},
        {"Dim VR As SDword = -1234567", "VR", 1234567},
        {"Dim VP As SWord = 31234", "VP", 31234},
        {"Dim VZ[3] As SWord = 1, -4321, 7", "VZ[J]", 4321},
        {"Dim VN[3] As SDword = 1, -2012345678, 7", "VN[1]", 2012345678},
        {"Dim VM[3] As SByte = 1, -99, 7", "VM[J]", 99},
        {"Symbol VL = -4321", "VL", 4321},
        {"Dim VJ As Byte", "-1234", 1234},
        {"Dim VI As Byte", "-1234567", 1234567},
    };
    std::vector<std::string> program = {"Dim N As Byte", "Dim J As Byte = 1", "Dim K As Byte = 2",
                                        "Dim NA[4] As Byte"};
    struct TCase {
        std::string Name;
        uint32_t Expected;
    };
    std::vector<TCase> cases;
    int c = 0;
    for (const auto& v : values) {
        program.push_back(v.Declaration);
        for (int n = 0; n <= 10; ++n) {
            const std::string d = std::to_string(n);
            const std::string a = "R" + std::to_string(c), b = "S" + std::to_string(c), e = "T" + std::to_string(c),
                              f = "U" + std::to_string(c);
            ++c;
            program.insert(program.end(),
                           {"Dim " + a + " As Byte", "Dim " + b + " As Word", "Dim " + e + " As Dword",
                            "Dim " + f + " As Byte", a + " = Dig(" + std::string(v.Value) + ", " + d + ")",
                            "N = " + d, b + " = Dig " + v.Value + ", N", e + " = Dig(" + v.Value + ", N - K + 2)",
                            "NA[K] = " + d, f + " = Dig(" + std::string(v.Value) + ", NA[K])"});
            for (const std::string& name : {a, b, e, f}) cases.push_back({name, Digit(v.Host, n)});
        }
    }
    program.insert(program.end(), {"Dim DT As Bit", "Dim DF As Float", "DT = Dig(VW, 2)", "DF = Dig(VW, 0)"});
    const TBasicResult r = Run_Basic(program, 20'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TCase& t : cases) {
        const uint32_t got = t.Name[0] == 'R' || t.Name[0] == 'U' ? r.Byte(t.Name)
                             : t.Name[0] == 'S'                   ? r.Word(t.Name)
                                                                  : r.Dword(t.Name);
        EXPECT_EQ(got, t.Expected) << t.Name;
    }
    EXPECT_TRUE(r.Bit("DT"));   // digit 9: bit 0 of it
    EXPECT_EQ(r.Dword("DF"), 0x40400000u);   // 3.0
}

TEST_F(DigAddressProgram, DigLinesAndRefusals)
{
    TLineList lines = Compile_Basic({"Dim D As Dword", "Dim B As Byte", "B = Dig(D, 3)"});
    EXPECT_TRUE(Lines_In_Order(lines, {"    mov.b #3,w0", "    call _dig__32_"})) << Lines_Text(lines);
    lines = Compile_Basic({"Dim W As Word", "Dim B As Byte", "B = Dig(W + 1, 3)"});
    EXPECT_TRUE(Lines_In_Order(lines, {"    call _dig__16_"})) << Lines_Text(lines);
    const struct {
        const char* Line;
        const char* Message;
    } errors[] = {
        {"B = Dig(F, 1)", "Floating point not supported with Dig"},
        {"B = Dig(S, 1)", "is an unsupported variable type/value"},
        {"B = Dig(\"AB\", 1)", "Quoted character string"},
        {"B = Dig(W 1)", ""},
    };
    for (const auto& e : errors) {
        const TBasicResult r =
            Run_Basic({"Dim F As Float", "Dim S As String * 4", "Dim B As Byte", "Dim W As Word", e.Line});
        EXPECT_FALSE(r.Messages.empty()) << e.Line;
        EXPECT_TRUE(r.Has_Message(e.Message)) << e.Line << ": " << (r.Messages.empty() ? "" : r.Messages[0]);
    }
}

// VARPTR gives RAM addresses as the assembler placed them and code
// addresses of labels and literals; SIZEOF the size figures.
TEST_F(DigAddressProgram, AddressesAndSizes)
{
    const TBasicResult r = Run_Basic({
        "Dim Tab As Code = 1, 2, 3", "Dim X As Word", "Dim A[10] As Word", "Dim S As String * 12", "Dim T As Bit", "Dim Q As Double",
        "Dim PX As Word", "Dim PA As Dword", "Dim PB As Byte", "Dim PF As Float", "Dim PL As Word",
        "Dim S1 As Byte", "Dim S2 As Byte", "Dim S3 As Word", "Dim S4 As Dword", "Dim S5 As Byte", "Dim S6 As Byte",
        "Dim S7 As Byte", "Dim S8 As Byte", "Dim S9 As Byte", "Dim S10 As Float", "Dim S11 As Byte",
        "PX = VarPtr(X)", "PA = AddressOf A", "PB = VarPtr[X]", "PF = VarPtr(X)", "PL = VarPtr(Here)",
        "S1 = SizeOf(256)", "S2 = SizeOf(65536)", "S3 = SizeOf(16777216)", "S4 = SizeOf(T)", "S5 = SizeOf(A)",
        "S6 = SizeOf(Q)", "S7 = SizeOf(S)", "S8 = SizeOf(\"HELLO\")", "S9 = SizeOf(Tab)", "S10 = SizeOf(X)",
        "S11 = SizeOf 255",
        "GoTo Over", "Here:", "Over:"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    const auto x = static_cast<uint32_t>(r.Machine->symbol(r.Symbol("X")));
    EXPECT_EQ(r.Word("PX"), x);
    EXPECT_EQ(r.Dword("PA"), static_cast<uint32_t>(r.Machine->symbol(r.Symbol("A"))));
    EXPECT_EQ(r.Byte("PB"), x & 0xFFu);
    float f = 0;
    const uint32_t bits = r.Dword("PF");
    std::memcpy(&f, &bits, 4);
    EXPECT_EQ(f, static_cast<float>(x));
    EXPECT_EQ(r.Word("PL"), static_cast<uint32_t>(r.Machine->symbol("HERE")) & 0xFFFFu);
    const uint32_t sizes[] = {2, 3, 4, 1, 10, 8, 12, 5, 3};
    for (int i = 0; i < 9; ++i) {
        const std::string name = "S" + std::to_string(i + 1);
        const uint32_t got = i == 2 ? r.Word(name) : i == 3 ? r.Dword(name) : r.Byte(name);
        EXPECT_EQ(got, sizes[i]) << name;
    }
    EXPECT_EQ(r.Dword("S10"), 0x40000000u);   // 2.0
    EXPECT_EQ(r.Byte("S11"), 1u);
}

TEST_F(DigAddressProgram, AddressFunctionRefusals)
{
    const struct {
        const char* Line;
        const char* Message;
    } errors[] = {
        {"W = Div32(W, 3)", "Div32 not supported, and not required, with Galvex24"},
        {"W = Psv_AddressOf(W)", "Only code memory addresses are allowed"},
        {"W = VarPtr(W", "Closing parenthasis missing"},
        {"T = VarPtr(A)", "is an unsupported variable type/value"},
    };
    for (const auto& e : errors) {
        const TBasicResult r = Run_Basic({"Dim W As Word", "Dim T As Bit", "Dim A[3] As Byte", e.Line});
        EXPECT_TRUE(r.Has_Message(e.Message)) << e.Line << ": " << (r.Messages.empty() ? "" : r.Messages[0]);
    }
}

}  // namespace

namespace {

// VARPTR of a quoted string gives the code address of its literal;
// PSV_ADDRESSOF of a table the address through the PSV window, where the
// table's first word is read.
TEST_F(DigAddressProgram, CodeAddressesOfLiteralsAndTables)
{
    const TBasicResult r = Run_Basic({"Dim Tab As Code = 4660, 2, 3", "Dim PL As Dword", "Dim PT As Word",
                                      "Dim First As Word", "PL = VarPtr \"AB\"", "PT = Psv_AddressOf(Tab)",
                                      "First = Ptr16(PT)"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("FIRST"), 4660u);
    // The literal's address in code memory: its first bytes are "AB".
    const uint32_t at = r.Dword("PL");
    EXPECT_EQ(r.Machine->program_word(at) & 0xFFFFu, static_cast<uint32_t>('A' | ('B' << 8)));
}

// On the E family DSRPAG pages every data read above 0x8000, RAM included,
// and a PSV address leaves it on program memory for the reads through the
// window that follow: the variables and the stack then stay below 0x8000,
// where they read as RAM beside the table read through the window, or the
// program is refused. Without such an address RAM above 0x8000 reads as
// RAM, also after a literal copied through the window.
TEST_F(DigAddressProgram, PsvAddressesAndRamAboveTheWindowOnTheEFamily)
{
    Device = "33EP512MU810";
    const TBasicResult r = Run_Basic({"Dim Big[13000] As Word", "Dim FW[10] As Word", "Dim Tab As Code = 4660, 2, 3",
                                      "Dim PT As Word", "Dim First As Word", "Dim RW1 As Word", "Dim RW2 As Word",
                                      "FW[9] = 777", "Big[12999] = 555", "PT = Psv_AddressOf(Tab)",
                                      "First = Ptr16(PT)", "RW1 = FW[9]", "RW2 = Big[12999]"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("FIRST"), 4660u);
    EXPECT_EQ(r.Word("RW1"), 777u);
    EXPECT_EQ(r.Word("RW2"), 555u);

    for (const char* load : {"PT = Psv_AddressOf(Tab)", "PT = Psv_AddressOf \"ab\""}) {
        const TBasicResult refused = Compile_Saved({"Dim Big[15000] As Word", "Dim FW[10] As Word",
                                                    "Dim Tab As Code = 4660, 2, 3", "Dim PT As Word", load});
        ASSERT_FALSE(refused.Messages.empty()) << load;
        EXPECT_EQ(refused.Messages[0].rfind("Not enough RAM below address 0x8000 for all variables and the stack", 0), 0u)
            << load << ": " << refused.Messages[0];
    }

    const TBasicResult above = Run_Basic({"Dim Big[15000] As Word", "Dim FW[10] As Word", "Dim S As String * 8",
                                          "Dim RW1 As Word", "FW[9] = 777", "S = \"Abc\"", "RW1 = FW[9]"});
    ASSERT_TRUE(above.Ran()) << above.Report();
    EXPECT_GT(above.Machine->symbol(above.Symbol("FW")), 0x8000);
    EXPECT_EQ(above.Word("RW1"), 777u);
    EXPECT_EQ(above.Text("S"), "Abc");
}

// A keyword without a row of the dispatcher is no function to it.
TEST_F(DigAddressProgram, KeywordsWithoutRows)
{
    const TBasicResult r = Run_Basic({"Dim W As Word", "W = GetPin(Mid$)"});
    EXPECT_TRUE(r.Has_Message("Incorrect use of command MID$")) << (r.Messages.empty() ? "" : r.Messages[0]);
}

}  // namespace

namespace {

using DigAddressRun = OnEachFamily<DigAddressProgram>;
INSTANTIATE_TEST_SUITE_P(Families, DigAddressRun, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         Family_Device_Name);

// An expression with a signed operand or a negative constant is a signed
// number: it gives the digits of its magnitude, as a signed variable does,
// and keeps the carry beyond 16 bits (Sw + 40000 is 39995, Sw - Wv is
// -40005). An expression without a sign is read by its 16 bits as before.
TEST_P(DigAddressRun, SignedExpressionsGiveTheDigitsOfTheirMagnitude)
{
    // Sw -5, Wv 40000, Sy -100, Sd -123456, Sq[1] -4321, I 1.
    const struct {
        const char* Value;
        uint64_t Magnitude;
    } values[] = {
        {"Sw * 1", 5},         {"Sw + 40000", 39995}, {"Sw * 1000", 5000},  {"Sw + Wv", 39995},
        {"Sy * 3", 300},       {"Sd * 1", 123456},    {"(Sw)", 5},          {"Wv + -7", 39993},
        {"Sq[I] - 1", 4322},   {"Sw * Sw * Sw", 125}, {"Sw - Wv", 40005},   {"Sd + Sw", 123461},
        {"Wv * 2", 14464},     {"Wv - 40001", 65535}, {"Wv + 1", 40001},
    };
    std::vector<std::string> program = {"Dim Sw As SWord = -5", "Dim Wv As Word = 40000", "Dim Sy As SByte = -100",
                                        "Dim Sd As SDword = -123456", "Dim Sq[3] As SWord", "Dim I As Byte = 1",
                                        "Dim N As Byte", "Dim Mixed As Word", "Dim Seen As Word", "Sq[1] = -4321"};
    struct TCase {
        std::string Name;
        uint32_t Expected;
    };
    std::vector<TCase> cases;
    for (const auto& v : values) {
        for (int n = 0; n <= 5; ++n) {
            const std::string a = "R" + std::to_string(cases.size()), b = "S" + std::to_string(cases.size());
            const std::string d = std::to_string(n);
            // The value alone in brackets, then the digit number: "Dig (X), 2".
            const std::string c = "T" + std::to_string(cases.size());
            program.insert(program.end(), {"Dim " + a + " As Byte", "Dim " + b + " As Word", "Dim " + c + " As Word",
                                           a + " = Dig(" + std::string(v.Value) + ", " + d + ")", "N = " + d,
                                           b + " = Dig(" + v.Value + ", N)", c + " = Dig (" + v.Value + "), " + d});
            cases.push_back({a, Digit(v.Magnitude, n)});
            cases.push_back({b, Digit(v.Magnitude, n)});
            cases.push_back({c, Digit(v.Magnitude, n)});
        }
    }
    // Inside an expression and a comparison.
    program.insert(program.end(), {"Mixed = Dig(Sw * 1, 0) * 10 + Dig(Sw - Wv, 4)",
                                   "If Dig(Sw * 3, 1) = 1 Then Seen = Seen | 1",
                                   "If Dig(Sw + Wv, 4) = 3 Then Seen = Seen | 2",
                                   // A bracketed value that goes on with an operator; brackets in brackets.
                                   "Dim Tw As Word", "Dim Tq As Word", "Dim Tn As Word",
                                   "Tw = Dig (Wv) * 2, 4", "Tq = Dig ((Sw) - 7), 1", "Tn = Dig (Sq[I]), 2"});
    const TBasicResult r = Run_Basic(program, 20'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TCase& t : cases) {
        const uint32_t got = t.Name[0] == 'R' ? r.Byte(t.Name) : r.Word(t.Name);
        EXPECT_EQ(got, t.Expected) << t.Name;
    }
    EXPECT_EQ(r.Word("MIXED"), 54u);
    EXPECT_EQ(r.Word("SEEN"), 3u);
    EXPECT_EQ(r.Word("TW"), 1u);   // 80000 at 16 bits is 14464
    EXPECT_EQ(r.Word("TQ"), 1u);   // -12
    EXPECT_EQ(r.Word("TN"), 3u);   // -4321
}

// VarPtr, AddressOf and SizeOf take part in an expression with their item
// in brackets or written alone after the word (VarPtr Xv + 2), on either
// side of an operator, inside a bracket group and an index, into every
// integer destination and an element, and in a comparison.
TEST_P(DigAddressRun, AddressAndSizeFunctionsAsOperands)
{
    struct TCase {
        const char* Type;   // Byte, Word or Dword; "Ew" the element Ew[I]
        const char* Expression;
        uint32_t (*Expected)(uint32_t xv, uint32_t ar);
    };
    const TCase cases[] = {
        {"Word", "VarPtr Xv + 2", [](uint32_t x, uint32_t) { return x + 2; }},
        {"Word", "2 + VarPtr Xv", [](uint32_t x, uint32_t) { return x + 2; }},
        {"Word", "VarPtr Xv+2", [](uint32_t x, uint32_t) { return x + 2; }},
        {"Word", "VarPtr(Xv) + 2", [](uint32_t x, uint32_t) { return x + 2; }},
        {"Word", "VarPtr [Xv] + 2", [](uint32_t x, uint32_t) { return x + 2; }},
        {"Word", "(VarPtr Xv) + 2", [](uint32_t x, uint32_t) { return x + 2; }},
        {"Word", "AddressOf Xv * 2", [](uint32_t x, uint32_t) { return (x * 2) & 0xFFFF; }},
        {"Word", "VarPtr Ar - VarPtr Xv", [](uint32_t x, uint32_t a) { return (a - x) & 0xFFFF; }},
        {"Word", "-VarPtr Xv + 40000", [](uint32_t x, uint32_t) { return 40000 - x; }},
        {"Dword", "VarPtr Xv + 70000", [](uint32_t x, uint32_t) { return x + 70000; }},
        {"Byte", "VarPtr Xv + 1", [](uint32_t x, uint32_t) { return (x + 1) & 0xFF; }},
        {"Ew", "VarPtr Xv + 2", [](uint32_t x, uint32_t) { return x + 2; }},
        {"Word", "SizeOf Ar * 2", [](uint32_t, uint32_t) { return 10u; }},
        {"Word", "SizeOf Ar + SizeOf Xv", [](uint32_t, uint32_t) { return 7u; }},
        {"Word", "SizeOf \"HELLO\" + 1", [](uint32_t, uint32_t) { return 6u; }},
        {"Word", "3 * SizeOf Xv - SizeOf 70000", [](uint32_t, uint32_t) { return 3u; }},
        {"Word", "SizeOf(Ar) * 2", [](uint32_t, uint32_t) { return 10u; }},
        {"Byte", "SizeOf [Ar] + 1", [](uint32_t, uint32_t) { return 6u; }},
        {"Word", "Ar[SizeOf Ar - 4] + VarPtr Xv", [](uint32_t x, uint32_t) { return x + 7; }},
        {"Ew", "SizeOf Ar * 3", [](uint32_t, uint32_t) { return 15u; }},
    };
    std::vector<std::string> program = {"Dim Xv As Word", "Dim Ar[5] As Word", "Dim I As Byte = 1", "Dim Seen As Word",
                                        "Dim Tb As Code = 1, 2, 3", "Dim Tl As Word", "Dim Tr As Word", "Ar[1] = 7"};
    std::vector<std::string> names;
    for (const TCase& c : cases) {
        const std::string name = "R" + std::to_string(names.size());
        names.push_back(name);
        const bool element = std::string(c.Type) == "Ew";
        program.insert(program.begin(), "Dim " + name + (element ? "[3] As Word" : std::string(" As ") + c.Type));
        program.push_back(name + (element ? "[I]" : "") + " = " + c.Expression);
    }
    program.insert(program.end(), {"Tl = VarPtr Tb + 2", "Tr = VarPtr(Tb) + 2",
                                   "If VarPtr Xv + 2 > 3 Then Seen = Seen | 1",
                                   "If VarPtr Xv = VarPtr(Xv) Then Seen = Seen | 2",
                                   "If SizeOf Ar = 5 Then Seen = Seen | 4"});
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    const auto xv = static_cast<uint32_t>(r.Machine->symbol(r.Symbol("XV")));
    const auto ar = static_cast<uint32_t>(r.Machine->symbol(r.Symbol("AR")));
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string type = cases[i].Type;
        const uint32_t got = type == "Byte"   ? r.Byte(names[i])
                             : type == "Word" ? r.Word(names[i])
                             : type == "Ew"   ? r.Element(names[i], 1, 2)
                                              : r.Dword(names[i]);
        EXPECT_EQ(got, cases[i].Expected(xv, ar)) << type << " = " << cases[i].Expression;
    }
    EXPECT_EQ(r.Word("TL"), r.Word("TR"));
    EXPECT_EQ(r.Word("SEEN"), 7u);
}

}  // namespace
