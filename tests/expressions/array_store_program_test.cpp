// Assignments to array elements compiled through the four passes and run in
// the simulator: each source type with none, "-" and "~" into each array by
// each index form (each store read back into a scalar of the element's
// type), elements copied across types, the value loaders' element rows, and
// the refusals.
#include <gtest/gtest.h>

#include <bit>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace store_program {

class ArrayStoreProgram : public BasicRun {
protected:
    static uint32_t Value_Of(const TBasicResult& r, const std::string& name, int size)
    {
        return size == 1 ? r.Byte(name) : size == 2 ? r.Word(name) : r.Dword(name);
    }
    // The messages of a program that must not compile.
    std::vector<std::string> Messages_Of(const std::vector<std::string>& statements)
    {
        std::vector<std::string> lines = Declarations();
        lines.insert(lines.end(), statements.begin(), statements.end());
        return Run_Basic(lines).Messages;
    }

public:
    static std::vector<std::string> Declarations()
    {
        return {
            "Dim BA[6] As Byte = 11, 22, 33, 44, 55, 66",
            "Dim WA[6] As Word = 11, 22, 33, 44, 55, 66",
            "Dim DA[6] As Dword = 11, 22, 33, 44, 55, 66",
            "Dim SWA[6] As SWord = 11, 22, 33, 44, 55, 66",
            "Dim FA[6] As Float = 11, 22, 33, 44, 55, 66",
            "Dim B As Byte = 200", "Dim SBV As SByte = -3", "Dim W As Word = 40000", "Dim SW As SWord = -300",
            "Dim D As Dword = $12345678", "Dim F As Float = 1.5", "Dim FN As Float = -0.25", "Dim T As Byte = $20",
            "Dim I As Byte = 3", "Dim J As Word = 3", "Dim K As Bit", "Dim DI As Dword = $50003",
            "Dim TXT As String * 4",
        };
    }
};

// A source of the grid: its text, its value at its own width, that width
// and its sign.
struct TSource {
    std::string Text;
    uint32_t Raw;
    int Bits = 32;
    bool Signed = false;
};

const std::vector<TSource> Integer_Sources = {
    {"B", 200, 8},          {"SBV", 0xFD, 8, true}, {"W", 40000, 16},     {"SW", 0xFED4, 16, true},
    {"D", 0x12345678u},     {"T.5", 1, 8},          {"T.0", 0, 8},        {"0", 0},
    {"255", 255},           {"256", 256},           {"1", 1},             {"65535", 65535},
    {"70000", 70000},       {"4294967295", 0xFFFFFFFFu},
};

uint32_t Sign_Extended(uint32_t raw, int bits)
{
    return bits < 32 && (raw >> (bits - 1)) != 0 ? raw | (0xFFFFFFFFu << bits) : raw;
}

// The host's value of the element: a source is widened by its own sign
// (whatever the array's and the index kind), and negated or complemented as
// its own signed or unsigned value.
uint32_t Host_Value(const TSource& s, char prefix)
{
    const uint32_t own = s.Signed ? Sign_Extended(s.Raw, s.Bits) : s.Raw;
    if (prefix == '-') return 0u - own;
    if (prefix == '~') return ~own;
    return own;
}

struct TArray {
    std::string Name;
    std::string Type;   // the scalar type that reads an element back
    int Size;
    bool Signed = false;
};

const TArray Integer_Arrays[] = {{"BA", "Byte", 1}, {"WA", "Word", 2}, {"DA", "Dword", 4}, {"SWA", "SWord", 2, true}};

// Index forms and the element each one names (K is set to 1).
const std::pair<const char*, int> Index_Forms[] = {
    {"3", 3}, {"I", 3}, {"J", 3}, {"DI", 3}, {"K", 1}, {"I + 1 - 1", 3}, {"J - 2 + 2", 3},
};

uint32_t Width(uint32_t value, int size)
{
    return size == 4 ? value : value & ((1u << (8 * size)) - 1u);
}

TEST_F(ArrayStoreProgram, EverySourceAndPrefixByEveryIndexForm)
{
    for (const TArray& a : Integer_Arrays)
        for (const auto& [index, position] : Index_Forms) {
            std::vector<std::string> lines = Declarations();
            lines.push_back("K = 1");
            std::vector<uint32_t> expected;
            int n = 0;
            for (const TSource& s : Integer_Sources)
                for (const char prefix : {'\0', '-', '~'}) {
                    const std::string result = "R" + std::to_string(n++);
                    lines.insert(lines.begin(), "Dim " + result + " As " + a.Type);
                    lines.push_back(a.Name + "[" + index + "] = " + (prefix != '\0' ? std::string(1, prefix) : "") +
                                    s.Text);
                    lines.push_back(result + " = " + a.Name + "[" + std::to_string(position) + "]");
                    expected.push_back(Width(Host_Value(s, prefix), a.Size));
                }
            const TBasicResult r = Run_Basic(lines);
            ASSERT_TRUE(r.Ran()) << a.Name << "[" << index << "]\n" << r.Report();
            n = 0;
            for (const TSource& s : Integer_Sources)
                for (const char prefix : {'\0', '-', '~'}) {
                    const std::string result = "R" + std::to_string(n);
                    EXPECT_EQ(Value_Of(r, result, a.Size), expected[static_cast<size_t>(n)])
                        << a.Name << "[" << index << "] = " << (prefix != '\0' ? std::string(1, prefix) : "") << s.Text;
                    ++n;
                }
            // The neighbours keep their values.
            EXPECT_EQ(r.Element(a.Name, position - 1, a.Size), uint32_t(11 * position)) << a.Name << "[" << index << "]";
            EXPECT_EQ(r.Element(a.Name, position + 1, a.Size), uint32_t(11 * (position + 2))) << a.Name << "[" << index << "]";
        }
}

TEST_F(ArrayStoreProgram, FloatsAndConstantsIntoFloatArrays)
{
    for (const auto& [index, position] : Index_Forms) {
        std::vector<std::string> lines = Declarations();
        lines.push_back("K = 1");
        const std::pair<const char*, uint32_t> cases[] = {
            {"F", 0x3FC00000u},  {"FN", 0xBE800000u},   {"1.5", 0x3FC00000u}, {"-0.25", 0xBE800000u},
            {"2", 0x40000000u},  {"-F", 0xBFC00000u},   {"0.1", 0x3DCCCCCDu},
        };
        int n = 0;
        for (const auto& [source, bits] : cases) {
            (void)bits;
            const std::string result = "R" + std::to_string(n++);
            lines.insert(lines.begin(), "Dim " + result + " As Float");
            lines.push_back(std::string("FA[") + index + "] = " + source);
            lines.push_back(result + " = FA[" + std::to_string(position) + "]");
        }
        const TBasicResult r = Run_Basic(lines);
        ASSERT_TRUE(r.Ran()) << "FA[" << index << "]\n" << r.Report();
        n = 0;
        for (const auto& [source, bits] : cases)
            EXPECT_EQ(r.Dword("R" + std::to_string(n++)), bits) << "FA[" << index << "] = " << source;
        EXPECT_EQ(std::bit_cast<float>(r.Element("FA", position + 1, 4)), float(11 * (position + 2)))
            << "FA[" << index << "]";
    }
}

// Elements copied across types, both indexes expressions, with none, "-"
// and "~": the element read at the width the destination needs.
TEST_F(ArrayStoreProgram, ElementToElementAcrossTypes)
{
    const std::vector<std::string> sources = {"BA[2]", "WA[J - 1]", "DA[I + 1 - 2]", "SWA[J - 1 + 0]"};
    // Sources hold 11, 22, 33, 44, 55, 66 except BA[2] = 250, WA[2] = 40000,
    // DA[2] = $89ABCDEF and SWA[2] = -5.
    const uint32_t values[] = {250, 40000, 0x89ABCDEFu, 0xFFFFFFFBu};
    for (const TArray& a : Integer_Arrays) {
        std::vector<std::string> lines = Declarations();
        lines.insert(lines.end(), {"BA[2] = 250", "WA[2] = 40000", "DA[2] = $89ABCDEF", "SWA[2] = -5"});
        std::vector<uint32_t> expected;
        int n = 0;
        for (size_t k = 0; k < sources.size(); ++k)
            for (const char prefix : {'\0', '-', '~'}) {
                if (a.Name == sources[k].substr(0, a.Name.size()) && sources[k][a.Name.size()] == '[') continue;
                const std::string result = "R" + std::to_string(n++);
                lines.insert(lines.begin(), "Dim " + result + " As " + a.Type);
                lines.push_back(a.Name + "[I + 1 - 1] = " + (prefix != '\0' ? std::string(1, prefix) : "") + sources[k]);
                lines.push_back(result + " = " + a.Name + "[3]");
                // The element is widened by its own array's sign, then
                // negated or complemented (a narrow signed element into a
                // dword array was widened by the destination's sign).
                uint32_t v = values[k];
                if (prefix == '-') v = 0u - v;
                if (prefix == '~') v = ~v;
                expected.push_back(Width(v, a.Size));
            }
        const TBasicResult r = Run_Basic(lines);
        ASSERT_TRUE(r.Ran()) << a.Name << "\n" << r.Report();
        for (int k = 0; k < n; ++k)
            EXPECT_EQ(Value_Of(r, "R" + std::to_string(k), a.Size), expected[static_cast<size_t>(k)]) << a.Name << " case " << k;
        EXPECT_EQ(r.Element(a.Name, 4, a.Size), 55u) << a.Name;
    }
}

TEST_F(ArrayStoreProgram, ElementToElementIndexesUseW12AndW13)
{
    const TLineList lines = Compile_Basic([] {
        auto l = ArrayStoreProgram::Declarations();
        l.push_back("WA[I + 1] = DA[J + 1]");
        return l;
    }());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    // The destination index into W13 first, then the source's into W12.
    const size_t w13 = text.find(",w13\n");
    ASSERT_NE(w13, std::string::npos) << text;
    const size_t w12 = text.find(",w12\n", w13);
    ASSERT_NE(w12, std::string::npos) << text;
    EXPECT_NE(text.find("sl.w w12,#2,w1", w12), std::string::npos) << text;
    EXPECT_NE(text.find("mov.w w13,w2", w12), std::string::npos) << text;

    const TBasicResult r = Run_Basic([] {
        auto l = ArrayStoreProgram::Declarations();
        l.insert(l.end(), {"I = 1", "J = 2", "WA[I + 1] = DA[J + 1]", "FA[I + 1] = FA[J + 3]", "BA[I + 4] = SWA[J - 1] : B = 9"});
        return l;
    }());
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Element("WA", 2, 2), 44u);
    EXPECT_EQ(std::bit_cast<float>(r.Element("FA", 2, 4)), 66.0f);
    EXPECT_EQ(r.Element("BA", 5, 1), 22u);
    EXPECT_EQ(r.Byte("B"), 9);   // the statement after the element source
}

// The value loaders' element rows: a scalar from an element with a prefix.
TEST_F(ArrayStoreProgram, ScalarsFromElements)
{
    std::vector<std::string> lines = Declarations();
    lines.insert(lines.begin(), {"Dim XB As Byte", "Dim XW As Word", "Dim XD As Dword", "Dim XT As Bit", "Dim XF As Float",
                                 "Dim YW As Word", "Dim YD As Dword", "Dim YT As Bit", "Dim YF As Float"});
    lines.insert(lines.end(), {"XB = -BA[I]", "XW = ~WA[J]", "XD = -DA[DI]", "XT = ~BA[K]", "XF = FA[I + 1 - 1]",
                               "YW = -SWA[1]", "YD = ~WA[3]", "YT = DA[2]", "YF = -FA[K]", "K = 1"});
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("XB"), uint8_t(0u - 44u));
    EXPECT_EQ(r.Word("XW"), uint16_t(~44u));
    EXPECT_EQ(r.Dword("XD"), 0u - 44u);
    EXPECT_FALSE(r.Bit("XT"));   // K is still 0: bit 0 of 11, complemented
    EXPECT_EQ(r.Dword("XF"), std::bit_cast<uint32_t>(44.0f));
    EXPECT_EQ(r.Word("YW"), uint16_t(0u - 22u));
    EXPECT_EQ(r.Dword("YD"), uint32_t(~44u) & 0xFFFFFFFFu);
    EXPECT_TRUE(r.Bit("YT"));   // 33 is odd
    EXPECT_EQ(r.Dword("YF"), std::bit_cast<uint32_t>(-11.0f));
}

TEST_F(ArrayStoreProgram, RefusedRightSides)
{
    const std::string float21 = "Float is an unsupported variable type/value at this position";
    const struct {
        std::string Statement, Message;
    } cases[] = {
        {"WA[2] = 1.5", "Invalid value for a Word Array variable"},
        {"BA[I] = -1.5", "Invalid value for a Byte Array variable"},
        {"DA[J] = ~1.5", "Invalid value for a Dword Array variable"},
        {"FA[I] = ~2.5", "Cannot complement a Float type value or variable"},
        {"FA[I] = ~FA[J]", "Cannot complement a Float type value or variable"},
        {"WA[I] = ~F", "Cannot complement a Float type value or variable"},
        {"BA[I] = WA[F]", float21},
        {"BA[F] = 1", "BA is an unsupported variable type/value at this position"},
        {"BA[I] = TXT", "TXT is an unsupported variable type/value at this position"},
        {"WA[6] = 1", "Index 6 is outside the array"},
        // A negative index shows as written, not as its unsigned value.
        {"WA[-1] = 1", "Index -1 is outside the array"},
        {"I = BA[-2]", "Index -2 is outside the array"},
        {"If DA[-300] = 1 Then I = 1", "Index -300 is outside the array"},
        // The bit commands take the element's address: a constant index
        // names an element of the array there too.
        {"SetBit WA[-1], 3", "Index -1 is outside the array"},
        {"ClearBit BA[9], 1", "Index 9 is outside the array"},
        {"SetBit DA[6], 31", "Index 6 is outside the array"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> messages = Messages_Of({c.Statement});
        ASSERT_FALSE(messages.empty()) << c.Statement;
        EXPECT_NE(messages[0].find(c.Message), std::string::npos) << c.Statement << ": " << messages[0];
    }
    // A floating-point constant into a float element is stored; a constant
    // too wide for a byte element is reduced, with the overflow warning.
    const TBasicResult r = Run_Basic([] {
        auto l = ArrayStoreProgram::Declarations();
        l.insert(l.end(), {"FA[2] = 1.5", "BA[I] = 300"});
        return l;
    }());
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Messages, std::vector<std::string>{"Value will overflow a Byte size variable"}) << r.Report();
    EXPECT_EQ(r.Element("FA", 2, 4), 0x3FC00000u);
    EXPECT_EQ(r.Element("BA", 3, 1), 44u);
}

// A negated integer into a float element is the negative of its value: an
// unsigned word or dword is converted first and negated as a float (negated
// at its own width, 40000 became 25536), a constant beyond a signed dword
// keeps its size, and the scalar Float and Double loaders agree.
TEST_F(ArrayStoreProgram, NegatedIntegersIntoFloatElementsAreTheirNegatives)
{
    const struct {
        const char* Source;
        double Value;
    } cases[] = {
        {"5", -5},        {"B", -200},  {"W", -40000},    {"D", -305419896.0}, {"SW", 300},
        {"WA[2]", -33},   {"DB", -4e9}, {"4000000000", -4e9}, {"T.5", -1},  {"SBV", 3},
    };
    std::vector<std::string> lines = Declarations();
    lines.insert(lines.begin(), "Dim DB As Dword = 4000000000");
    int n = 0;
    for (const auto& c : cases)
        for (const char* index : {"I", "J + 1", "K"}) {
            const std::string k = std::to_string(n++);
            lines.insert(lines.begin(), {"Dim R" + k + " As Float", "Dim S" + k + " As Float", "Dim X" + k + " As Double"});
            lines.insert(lines.end(), {std::string("FA[") + index + "] = -" + c.Source, "R" + k + " = FA[" + index + "]",
                                       "S" + k + " = -" + c.Source, "X" + k + " = -" + c.Source});
        }
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    n = 0;
    for (const auto& c : cases)
        for (const char* index : {"I", "J + 1", "K"}) {
            const std::string k = std::to_string(n++);
            EXPECT_EQ(std::bit_cast<float>(r.Dword("R" + k)), static_cast<float>(c.Value)) << "FA[" << index << "] = -" << c.Source;
            EXPECT_EQ(std::bit_cast<float>(r.Dword("S" + k)), static_cast<float>(c.Value)) << "Float = -" << c.Source;
            EXPECT_EQ(r.Machine->float64(r.Symbol("X" + k)), c.Value) << "Double = -" << c.Source;
        }
}

// Mended: values into elements of signed arrays, and narrow signed
// elements into dword arrays, keep their values. A Float, a Double or a
// real expression into an SByte, SWord or SDword element was converted by
// the unsigned routine (-5.5 gave 0); an unsigned Byte or Word into an
// SWord or SDword element by a run-time index was widened with the array's
// sign (200 gave -56); an SByte element into a Dword element was widened as
// an unsigned word (-7 gave 65529); a negated Float element was converted
// before it was negated (-FA[1] of -123.75 gave 0). Each is stored by a
// constant, a variable and an expression index and read back.
TEST_F(ArrayStoreProgram, ValuesIntoSignedArraysKeepTheirValues)
{
    const char* arrays[] = {"XSB", "XSW", "XSD", "XD"};
    const struct {
        const char* Source;
        int64_t Expected[4];   // by array above
    } cases[] = {
        {"FN5", {-5, -5, -5, 0}},          {"-FP", {-112, -4464, -70000, 0}},   {"XV", {-2, -2, -2, 0}},
        {"FN5 * 2", {-11, -11, -11, 0}},   {"B", {-56, 200, 200, 200}},         {"W", {64, -25536, 40000, 40000}},
        {"-FA[1]", {123, 123, 123, 123}},  {"ESB[1]", {-7, -7, -7, 4294967289}}, {"EW[1]", {80, -15536, 50000, 50000}},
    };
    std::vector<std::string> lines = Declarations();
    lines.insert(lines.begin(), {"Dim XSB[4] As SByte", "Dim XSW[4] As SWord", "Dim XSD[4] As SDword", "Dim XD[4] As Dword",
                                 "Dim FN5 As Float = -5.5", "Dim FP As Float = 70000.7", "Dim XV As Double = -2.75",
                                 "Dim ESB[2] As SByte = 0, -7", "Dim EW[2] As Word = 0, 50000", "Dim IX As Byte = 2"});
    lines.push_back("FA[1] = -123.75");
    int n = 0;
    for (const auto& c : cases)
        for (size_t a = 0; a < std::size(arrays); ++a)
            for (const char* index : {"2", "IX", "IX + 1 - 1"}) {
                const std::string result = "R" + std::to_string(n++);
                lines.insert(lines.begin(), "Dim " + result + " As SDword");
                lines.insert(lines.end(), {std::string(arrays[a]) + "[" + index + "] = " + c.Source,
                                           result + " = " + arrays[a] + "[2]", std::string(arrays[a]) + "[2] = 0"});
            }
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    n = 0;
    for (const auto& c : cases)
        for (size_t a = 0; a < std::size(arrays); ++a)
            for (const char* index : {"2", "IX", "IX + 1 - 1"}) {
                const uint32_t got = r.Dword("R" + std::to_string(n++));
                EXPECT_EQ(got, static_cast<uint32_t>(c.Expected[a])) << arrays[a] << "[" << index << "] = " << c.Source;
            }
}

// Expression right sides: compiled into W0 (W2:W3 for dwords, W0:W1 as a
// float for floats) and stored by the index kind.
TEST_F(ArrayStoreProgram, ExpressionRightSides)
{
    std::vector<std::string> lines = Declarations();
    lines.insert(lines.end(), {"K = 1", "BA[I] = W + 1", "WA[J + 1 - 1] = W + B", "DA[K] = D + W", "SWA[DI] = SW - 1",
                               "FA[I] = 2 + 3", "FA[K] = 0.5 * 3", "DA[5] = D - 1", "BA[K] = 1 + 2 + 3",
                               "WA[I + 2] = WA[J - 1] + DA[I + 2 - 4] + 1"});
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Element("BA", 3, 1), (40000u + 1u) & 0xFFu);
    EXPECT_EQ(r.Element("WA", 3, 2), (40000u + 200u) & 0xFFFFu);
    EXPECT_EQ(r.Element("DA", 1, 4), 0x12345678u + 40000u);
    EXPECT_EQ(r.Element("SWA", 3, 2), uint32_t(-301) & 0xFFFFu);
    EXPECT_EQ(std::bit_cast<float>(r.Element("FA", 3, 4)), 5.0f);
    EXPECT_EQ(std::bit_cast<float>(r.Element("FA", 1, 4)), 1.5f);
    EXPECT_EQ(r.Element("DA", 5, 4), 0x12345677u);
    EXPECT_EQ(r.Element("BA", 1, 1), 6u);
    EXPECT_EQ(r.Element("BA", 2, 1), 33u);
    EXPECT_EQ(r.Element("WA", 5, 2), (33u + (0x12345678u + 40000u) + 1u) & 0xFFFFu);
}

// A label's code address into elements, with its prefix, as the scalar
// loaders give it.
TEST_F(ArrayStoreProgram, LabelsIntoElements)
{
    std::vector<std::string> lines = Declarations();
    lines.insert(lines.begin(), {"Dim XB As Byte", "Dim XW As Word", "Dim XD As Dword", "Dim YW As Word", "Dim YD As Dword"});
    lines.insert(lines.end(), {"Goto Over", "Here:", "Over:", "BA[I] = ~Here", "WA[J] = Here", "DA[K] = -Here",
                               "SWA[2] = -Here", "DA[4] = ~Here", "XB = ~Here", "XW = Here", "XD = -Here",
                               "YW = -Here", "YD = ~Here"});
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_NE(r.Word("XW"), 0);
    EXPECT_EQ(r.Element("BA", 3, 1), r.Byte("XB"));
    EXPECT_EQ(r.Element("WA", 3, 2), r.Word("XW"));
    EXPECT_EQ(r.Element("DA", 0, 4), r.Dword("XD"));
    EXPECT_EQ(r.Element("SWA", 2, 2), r.Word("YW"));
    EXPECT_EQ(r.Element("DA", 4, 4), r.Dword("YD"));
}

// A procedure call as the destination's or the source's index is made once.
TEST_F(ArrayStoreProgram, ProcedureCallIndexesRunOnce)
{
    std::vector<std::string> lines = Declarations();
    lines.insert(lines.begin(), "Dim CALLS As Byte");
    lines.insert(lines.end(), {"Proc Pick(X As Byte), Byte", "  CALLS = CALLS + 1", "  Pick_Result = X", "EndProc",
                               "WA[Pick(2)] = 500", "DA[1] = -WA[Pick(2)]"});
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Element("WA", 2, 2), 500u);
    EXPECT_EQ(r.Element("DA", 1, 4), 0u - 500u);
    EXPECT_EQ(r.Byte("CALLS"), 2);
}

// Mended: an index held in a working register is stored by where it says.
// The value's code, the member and the routines they call use W0 to W7, and
// a float or dword element indexed by WREG0 was written into element 0
// (the index lost to the conversion); the index is now copied into W13 in
// time. Each store is compared with the same value stored by a constant
// index into a twin array, and the other elements keep their values. Byte
// and word arrays refuse W0 and W1 as their index, as before.
TEST_F(ArrayStoreProgram, WorkingRegisterIndexes)
{
    struct TArrayPair {
        const char* Name;
        const char* Twin;
        const char* Type;
        int Size;
        std::vector<int> Registers;
    };
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12};
    const std::vector<int> fromW2 = {2, 3, 4, 5, 6, 7, 8, 12};
    const TArrayPair pairs[] = {
        {"BA", "BT", "Byte", 1, fromW2},
        {"WA", "WT", "Word", 2, fromW2},
        {"DA", "DT", "Dword", 4, all},
        {"FA", "FT", "Float", 4, all},
    };
    const std::vector<std::string> integerSources = {"B", "SBV", "W", "SW", "D", "F", "7", "T.5", "T.0", "-B",
                                                     "~W", "-SW", "-D", "~D", "-F", "DV"};
    for (const TArrayPair& a : pairs)
        for (const int reg : a.Registers) {
            std::vector<std::string> sources = integerSources;
            if (std::string(a.Name) == "FA") sources.insert(sources.end(), {"2.5", "-0.25", "FN"});
            std::vector<std::string> lines = Declarations();
            lines.insert(lines.begin(), {"Dim BT[6] As Byte", "Dim WT[6] As Word", "Dim DT[6] As Dword",
                                         "Dim FT[6] As Float", "Dim DV As Double = 2.75"});
            const std::string index = "WREG" + std::to_string(reg);
            for (size_t k = 0; k < sources.size(); ++k) {
                const std::string n = std::to_string(k);
                lines.insert(lines.begin(), {"Dim R" + n + " As " + a.Type, "Dim Q" + n + " As " + a.Type});
                lines.insert(lines.end(), {index + " = 2", std::string(a.Name) + "[" + index + "] = " + sources[k],
                                           "R" + n + " = " + a.Name + "[2]", std::string(a.Twin) + "[2] = " + sources[k],
                                           "Q" + n + " = " + a.Twin + "[2]"});
            }
            const std::string what = std::string(a.Name) + "[" + index + "]";
            const TBasicResult r = Run_Basic(lines);
            ASSERT_TRUE(r.Ran()) << what << "\n" << r.Report();
            for (size_t k = 0; k < sources.size(); ++k) {
                const std::string n = std::to_string(k);
                EXPECT_EQ(Value_Of(r, "R" + n, a.Size), Value_Of(r, "Q" + n, a.Size)) << what << " = " << sources[k];
            }
            for (int i = 0; i < 6; ++i) {
                if (i == 2) continue;
                const uint32_t initial = 11u * static_cast<uint32_t>(i + 1);
                if (std::string(a.Name) == "FA")
                    EXPECT_EQ(std::bit_cast<float>(r.Element(a.Name, i, a.Size)), float(initial)) << what << ", element " << i;
                else
                    EXPECT_EQ(r.Element(a.Name, i, a.Size), initial) << what << ", element " << i;
            }
        }
}

// A value whose own code (an expression, a function, another element, a
// procedure) overwrites the index's working register before the store reads
// it is refused, naming the register; where the register survives, the
// element is stored as before.
TEST_F(ArrayStoreProgram, WorkingRegisterIndexBesideAComputedValue)
{
    const auto overwritten = [](const char* reg) {
        return std::string("Working register ") + reg +
               " is overwritten by this statement before it is read. Copy it into a variable first";
    };
    const struct {
        std::string Statement, Message;
    } refused[] = {
        {"FA[WREG0] = B + 1", overwritten("WREG0")},
        {"FA[WREG1] = Abs SW", overwritten("WREG1")},
        {"DA[WREG2] = WA[1]", overwritten("WREG2")},
        {"FA[WREG4] = W * 3", overwritten("WREG4")},
        {"WA[WREG2] = B * W", overwritten("WREG2")},
        {"DA[WREG0] = Five()", overwritten("WREG0")},
    };
    for (const auto& c : refused) {
        const std::vector<std::string> messages =
            Messages_Of({"Proc Five(), Byte", "  Five_Result = 5", "EndProc", "WREG0 = 2", c.Statement});
        ASSERT_EQ(messages.size(), 1u) << c.Statement;
        EXPECT_EQ(messages[0], c.Message) << c.Statement;
    }
    std::vector<std::string> lines = Declarations();
    lines.insert(lines.end(), {"WREG2 = 4", "WA[WREG2] = B + 1", "WREG8 = 1", "FA[WREG8] = W + 1", "WREG12 = 5",
                               "DA[WREG12] = WA[1] + 1"});
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Element("WA", 4, 2), 201u);
    EXPECT_EQ(std::bit_cast<float>(r.Element("FA", 1, 4)), 40001.0f);
    EXPECT_EQ(r.Element("DA", 5, 4), 23u);
}

// Mended: a working register that is both the index and the value is stored
// by the index it held. Wa[WREG4] = WREG4 doubled the index in place and
// stored the doubled value; Fa[WREG4] = WREG4 lost the index to the
// conversion's routine, which it had read first as the value, and stored
// into element 0. The index is now copied into W13 first; the other
// elements keep their values.
TEST_F(ArrayStoreProgram, AWorkingRegisterAsBothIndexAndValue)
{
    const struct {
        const char* Array;
        int Size;
        std::vector<int> Registers;
    } arrays[] = {
        {"BA", 1, {2, 4, 7, 8}}, {"WA", 2, {2, 4, 7, 8}}, {"DA", 4, {0, 2, 4, 7, 8}}, {"FA", 4, {0, 1, 4, 7, 8}},
    };
    for (const auto& a : arrays)
        for (const int reg : a.Registers) {
            const std::string index = "WREG" + std::to_string(reg);
            const std::string what = std::string(a.Array) + "[" + index + "] = " + index;
            std::vector<std::string> lines = Declarations();
            lines.insert(lines.end(), {index + " = 2", what});
            const TBasicResult r = Run_Basic(lines);
            ASSERT_TRUE(r.Ran()) << what << "\n" << r.Report();
            for (int i = 0; i < 6; ++i) {
                const uint32_t initial = i == 2 ? 2u : 11u * static_cast<uint32_t>(i + 1);
                if (std::string(a.Array) == "FA")
                    EXPECT_EQ(std::bit_cast<float>(r.Element(a.Array, i, a.Size)), float(initial)) << what << ", element " << i;
                else
                    EXPECT_EQ(r.Element(a.Array, i, a.Size), initial) << what << ", element " << i;
            }
        }
}

// The commands that write an element (Inc, Dec, Pop) by an index in a
// working register: the index is taken where it stands and kept (the read
// of a word element doubled it in place, so Inc WA[WREG4] was refused);
// one that the command's own code overwrites (a float routine's W2) is
// refused, naming the register.
TEST_F(ArrayStoreProgram, CommandsWritingAnElementByAWorkingRegister)
{
    std::vector<std::string> lines = Declarations();
    lines.insert(lines.begin(), {"Dim R4 As Word", "Dim R9 As Word"});
    lines.insert(lines.end(), {"WREG4 = 2", "Inc BA[WREG4]", "WREG5 = 3", "Dec DA[WREG5]", "WREG8 = 1",
                               "Push 700", "Pop WA[WREG8]", "Inc WA[WREG4]", "Inc WA[WREG4]", "R4 = WREG4",
                               "WREG9 = 5", "Dec SWA[WREG9]", "R9 = WREG9"});
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Element("BA", 2, 1), 34u);
    EXPECT_EQ(r.Element("DA", 3, 4), 43u);
    EXPECT_EQ(r.Element("WA", 1, 2), 700u);
    EXPECT_EQ(r.Element("WA", 2, 2), 35u);
    EXPECT_EQ(r.Element("SWA", 5, 2), 65u);
    EXPECT_EQ(r.Word("R4"), 2u);
    EXPECT_EQ(r.Word("R9"), 5u);
    const std::vector<std::string> messages = Messages_Of({"WREG2 = 2", "Dec FA[WREG2]"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Working register WREG2 is overwritten by this statement before it is read. Copy it into a "
                           "variable first");
}

// Mended: a word array's element stored or read by an index in a working
// register leaves the register as it was. The stores left the element's
// address in it (a constant, a byte, a word or an expression's value) or
// twice its value (a bit, a word register), and the reads twice its value,
// so a loop stepping the register ran once; a word register source in W1
// was overwritten by the array's address, and W0 stored by W2 doubled W2.
// Each form runs in a loop of six passes that steps the register.
TEST_F(ArrayStoreProgram, AWordIndexRegisterKeepsItsValue)
{
    const struct {
        std::string Statement;   // "@" stands for the array, the index in WREG10 (WREG2 with "#")
        uint32_t Element;        // every element after the loop
    } forms[] = {
        {"@[WREG10] = 5", 5},
        {"@[WREG10] = Bt", 1},
        {"@[WREG10] = Wv", 777},
        {"@[WREG10] = Bv", 200},
        {"@[WREG10] = Wv + 1", 778},
        {"@[WREG10] = -Wv", 65536 - 777},
        {"@[WREG10] = WREG9", 9},
        {"WREG1 = 7: @[WREG10] = WREG1", 7},
        {"S@[WREG10] = -5", 65531},
        {"#WREG0 = 99: @[WREG2] = WREG0", 99},
        {"Inc @[WREG10]", 12},
        {"@[WREG10] = @[WREG10] + Wv", 788},
    };
    std::vector<std::string> lines = {"Dim Bt As Bit = 1", "Dim Wv As Word = 777", "Dim Bv As Byte = 200",
                                      "WREG9 = 9"};
    for (size_t k = 0; k < std::size(forms); ++k) {
        const std::string n = std::to_string(k);
        std::string statement = forms[k].Statement;
        const bool w2 = statement[0] == '#';
        if (w2) statement.erase(0, 1);
        const std::string reg = w2 ? "WREG2" : "WREG10";
        for (size_t at = statement.find('@'); at != std::string::npos; at = statement.find('@'))
            statement.replace(at, 1, "A" + n);
        lines.insert(lines.begin(), {"Dim A" + n + "[6] As Word = 11, 11, 11, 11, 11, 11",
                                     "Dim SA" + n + "[6] As SWord = 11, 11, 11, 11, 11, 11", "Dim C" + n + " As Word",
                                     "Dim R" + n + " As Word"});
        lines.insert(lines.end(), {"C" + n + " = 0", reg + " = 0", "While " + reg + " < 6", statement,
                                   "Inc C" + n, "Inc " + reg, "Wend", "R" + n + " = " + reg});
    }
    const TBasicResult r = Run_Basic(lines, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < std::size(forms); ++k) {
        const std::string n = std::to_string(k);
        const std::string array = forms[k].Statement[0] == 'S' ? "SA" + n : "A" + n;
        EXPECT_EQ(r.Word("C" + n), 6u) << forms[k].Statement;
        EXPECT_EQ(r.Word("R" + n), 6u) << forms[k].Statement;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(r.Element(array, i, 2), forms[k].Element) << forms[k].Statement << ", element " << i;
    }
}

// Mended: an element stored by an index in a working register that the
// routines of the statement keep (the 32-bit division saves W6, the decimal
// reader W5, the UART reader and Random change W0 only, the float routines
// keep W6 and W7) is stored by it, as by an index variable, where the last
// round refused it; a register that a routine does change is still
// refused.
TEST_F(ArrayStoreProgram, AWorkingRegisterIndexThatTheRoutinesKeep)
{
    const struct {
        std::string Statement;   // "@" stands for the array, "%" for the index
        const char* Array;
        int Size;
        int Register;
    } forms[] = {
        {"@[%] = Db / Bv", "DA", 4, 6},   {"HRsin Dec @[%]", "BA", 1, 5}, {"HRsin @[%]", "BA", 1, 5},
        {"@[%] = Bv + 1", "FA", 4, 6},    {"@[%] = FA[1]", "WA", 2, 6},   {"@[%] = Db / Bv + Ix", "DA", 4, 7},
        {"@[%] = FA[3] * FA[1]", "FA", 4, 7}, {"@[%] = Dig Db, 1", "WA", 2, 8},
    };
    std::vector<std::string> lines = {"Dim Db As Dword = 123456", "Dim Bv As Byte = 7", "Dim Ix As Word = 2"};
    std::string bytes;
    for (size_t k = 0; k < std::size(forms); ++k) {
        const std::string n = std::to_string(k), reg = "WREG" + std::to_string(forms[k].Register);
        const std::string type = forms[k].Size == 1 ? "Byte"
                                 : forms[k].Size == 2 ? "Word"
                                 : std::string(forms[k].Array) == "FA" ? "Float"
                                                                       : "Dword";
        std::string byRegister = forms[k].Statement, byVariable = forms[k].Statement;
        byRegister.replace(byRegister.find('%'), 1, reg);
        byRegister.replace(byRegister.find('@'), 1, "X" + n);
        byVariable.replace(byVariable.find('%'), 1, "Ix");
        byVariable.replace(byVariable.find('@'), 1, "Y" + n);
        lines.insert(lines.begin(), {"Dim X" + n + "[4] As " + type, "Dim Y" + n + "[4] As " + type,
                                     "Dim R" + n + " As Word"});
        lines.insert(lines.end(), {reg + " = 2", byRegister, "R" + n + " = " + reg, byVariable});
        if (forms[k].Statement.find("HRsin") != std::string::npos)
            bytes += forms[k].Statement.find("Dec") != std::string::npos ? "42,42," : "AA";
    }
    lines.insert(lines.begin(), {"Dim BA[4] As Byte", "Dim WA[4] As Word", "Dim DA[4] As Dword",
                                 "Dim FA[4] As Float = 1.5, 2.5, 3.5, 4.5"});
    Prepare = [bytes](sim24::Machine& m) {
        m.uart_attach(1, static_cast<uint16_t>(m.symbol("u1sta")));
        for (const char c : bytes) m.uart_receive(1, static_cast<uint8_t>(c), 0);
    };
    const TBasicResult r = Run_Basic(lines, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < std::size(forms); ++k) {
        const std::string n = std::to_string(k);
        EXPECT_EQ(r.Word("R" + n), 2u) << forms[k].Statement;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r.Element("X" + n, i, forms[k].Size), r.Element("Y" + n, i, forms[k].Size))
                << forms[k].Statement << ", element " << i;
        EXPECT_NE(r.Element("X" + n, 2, forms[k].Size), 0u) << forms[k].Statement;
    }
    // Random changes W0 only: the element of the register is the one written.
    Prepare = nullptr;
    const TBasicResult random = Run_Basic({"Dim WA[4] As Word", "Dim R As Word", "WREG4 = 2", "Random WA[WREG4]",
                                           "R = WREG4"});
    ASSERT_TRUE(random.Ran()) << random.Report();
    EXPECT_EQ(random.Word("R"), 2u);
    EXPECT_NE(random.Element("WA", 2, 2), 0u);
    EXPECT_EQ(random.Element("WA", 0, 2) + random.Element("WA", 1, 2) + random.Element("WA", 3, 2), 0u);
    // The division leaves its remainder in W4:W5, the float addition uses W0
    // to W5: those registers are lost.
    for (const auto& [statement, reg] : std::vector<std::pair<std::string, std::string>>{
             {"DA[WREG4] = Db / Bv", "WREG4"}, {"FA[WREG5] = Bv + 1", "WREG5"}, {"DA[WREG3] = Db / Bv", "WREG3"}}) {
        const TBasicResult refused = Run_Basic({"Dim DA[4] As Dword", "Dim FA[4] As Float", "Dim Db As Dword = 9",
                                                "Dim Bv As Byte = 7", reg + " = 2", statement});
        ASSERT_EQ(refused.Messages.size(), 1u) << statement;
        EXPECT_EQ(refused.Messages[0], "Working register " + reg +
                                           " is overwritten by this statement before it is read. Copy it into a "
                                           "variable first")
            << statement;
    }
}

// Elements of dword and float arrays read by an index in a working register
// (the index is taken before anything else is loaded), alone and in an
// expression, into each destination kind.
TEST_F(ArrayStoreProgram, WorkingRegisterIndexReads)
{
    const char* destinations[] = {"XB As Byte", "XW As Word", "XD As Dword", "XF As Float"};
    for (const char* array : {"DA", "FA"})
        for (const int reg : {0, 1, 4, 7})
            for (const char* form : {"%", "1 + %", "% * 2"}) {
                std::vector<std::string> lines = Declarations();
                const std::string index = "WREG" + std::to_string(reg);
                for (const char* d : destinations) {
                    const std::string name = std::string(d).substr(0, 2);
                    std::string byRegister = form, byConstant = form;
                    byRegister.replace(byRegister.find('%'), 1, std::string(array) + "[" + index + "]");
                    byConstant.replace(byConstant.find('%'), 1, std::string(array) + "[3]");
                    lines.insert(lines.begin(), {std::string("Dim ") + d, "Dim " + name + "C" + std::string(d).substr(2)});
                    lines.insert(lines.end(), {index + " = 3", name + " = " + byRegister, name + "C = " + byConstant});
                }
                const TBasicResult r = Run_Basic(lines);
                const std::string what = std::string(form) + " with " + array + "[" + index + "]";
                ASSERT_TRUE(r.Ran()) << what << "\n" << r.Report();
                EXPECT_EQ(r.Byte("XB"), r.Byte("XBC")) << what;
                EXPECT_EQ(r.Word("XW"), r.Word("XWC")) << what;
                EXPECT_EQ(r.Dword("XD"), r.Dword("XDC")) << what;
                EXPECT_EQ(r.Dword("XF"), r.Dword("XFC")) << what;
                EXPECT_NE(r.Dword("XD"), 0u) << what;
            }
}

}  // namespace store_program
