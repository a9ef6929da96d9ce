// Programs of the integer-result functions Abs, NCD, DCD, ISqr, ISin and
// ICos and of Seed and Random: the lines they write and their values when
// run in the simulator, against values computed on the host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace integer_functions {

struct TKind {
    const char* Type;
    int Bits;
};

const TKind Kinds[] = {{"Byte", 8}, {"Word", 16}, {"Dword", 32}};
const TKind Destinations[] = {{"Byte", 8}, {"Word", 16}, {"Dword", 32}, {"Bit", 1}};
const uint64_t Grid[] = {0, 1, 127, 128, 255, 256, 32768, 65535, 65536, 4294967295ull};

uint64_t Mask(int bits) { return bits >= 64 ? ~0ull : (1ull << bits) - 1; }

uint64_t Read(const TBasicResult& r, const TKind& kind, const std::string& name)
{
    switch (kind.Bits) {
    case 1: return r.Bit(name) ? 1 : 0;
    case 8: return r.Byte(name);
    case 16: return r.Word(name);
    default: return r.Dword(name);
    }
}

// The width a constant is computed in by Abs and ISqr.
int Constant_Bits(uint64_t v) { return v <= 0xFF ? 8 : v <= 0xFFFF ? 16 : 32; }

uint64_t Prefixed(char sign, uint64_t v, int bits)
{
    const uint64_t m = Mask(bits);
    return sign == '-' ? (0 - v) & m : sign == '~' ? ~v & m : v & m;
}

uint64_t Host_Abs(uint64_t v, int bits)
{
    const uint64_t m = Mask(bits);
    return (v >> (bits - 1)) & 1 ? (0 - v) & m : v;
}

struct TCase {
    std::string Name;
    const TKind* Destination;
    uint64_t Expected;
    std::string Statement;
};

class IntegerFunction : public BasicRun {
protected:
    std::string First_Message(const std::vector<std::string>& lines)
    {
        const TBasicResult r = Run_Basic(lines);
        return r.Messages.empty() ? std::string() : r.Messages[0];
    }
    // Runs the statements and compares each destination with the host value.
    void Run_Cases(std::vector<std::string> program, const std::vector<TCase>& cases)
    {
        for (const TCase& c : cases) {
            program.insert(program.begin(), "Dim " + c.Name + " As " + c.Destination->Type);
            if (!c.Statement.empty()) program.push_back(c.Statement);
        }
        const TBasicResult r = Run_Basic(program, 4'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        for (const TCase& c : cases)
            EXPECT_EQ(Read(r, *c.Destination, c.Name), c.Expected & Mask(c.Destination->Bits)) << c.Statement;
    }
};

// A signed kind is taken as the two's-complement number it holds; a kind
// without a sign is its own magnitude, and so is its negation (Abs of a
// Byte of 200 is 200); its complement is taken at its own width.
TEST_F(IntegerFunction, AbsOfEveryIntegerKindWithEachPrefixIntoEachDestination)
{
    std::vector<std::string> program;
    std::vector<TCase> cases;
    int n = 0;
    const TKind signedKinds[] = {{"SByte", 8}, {"SWord", 16}, {"SDword", 32}};
    for (const bool isSigned : {false, true})
    for (const TKind& kind : isSigned ? signedKinds : Kinds) {
        for (const uint64_t raw : Grid) {
            if (raw > Mask(kind.Bits)) continue;
            const std::string source = "S" + std::to_string(n);
            program.insert(program.begin(), "Dim " + source + " As " + kind.Type);
            program.push_back(source + " = " + std::to_string(raw));
            for (const char sign : {'\0', '-', '~'}) {
                const uint64_t value =
                    isSigned || sign == '~' ? Host_Abs(Prefixed(sign, raw, kind.Bits), kind.Bits) : raw;
                for (const TKind& d : Destinations) {
                    const std::string name = "R" + std::to_string(n) + "_" + std::to_string(cases.size());
                    const std::string arg = (sign ? std::string(1, sign) : "") + source;
                    cases.push_back({name, &d, value, name + " = ABS(" + arg + ")"});
                }
            }
            ++n;
        }
    }
    Run_Cases(program, cases);
}

// Abs of a constant is the magnitude of the number written, known when the
// program is compiled (Abs(200) is 200, not the 56 of a byte whose top bit
// were a sign; Abs(40000) is 40000), with its "-" or "~" (the complement of
// its 32 bits, ~5 being -6); an SDword variable holding the same number
// gives the same when the program runs. A constant expression folds alike.
TEST_F(IntegerFunction, AbsOfConstantsIsTheirMagnitude)
{
    std::vector<std::string> program;
    std::vector<TCase> cases;
    const auto add = [&](const TKind& d, uint64_t value, const std::string& argument) {
        const std::string name = "R" + std::to_string(cases.size());
        cases.push_back({name, &d, value, name + " = ABS(" + argument + ")"});
    };
    for (const uint64_t raw : Grid)
        for (const char sign : {'\0', '-', '~'}) {
            const int64_t number = sign == '-'   ? -static_cast<int64_t>(raw)
                                   : sign == '~' ? static_cast<int32_t>(~static_cast<uint32_t>(raw))
                                                 : static_cast<int64_t>(raw);
            const uint64_t magnitude = static_cast<uint64_t>(number < 0 ? -number : number) & Mask(32);
            const std::string written = (sign ? std::string(1, sign) : "") + std::to_string(raw);
            const std::string variable = "V" + std::to_string(program.size());
            const bool inDword = number >= INT32_MIN && number <= INT32_MAX;
            if (inDword) {
                program.insert(program.begin(), "Dim " + variable + " As SDword");
                program.push_back(variable + " = " + written);
            }
            for (const TKind& d : Destinations) {
                add(d, magnitude, written);
                if (inDword) add(d, magnitude, variable);
            }
        }
    for (const TKind& d : Destinations) {
        add(d, 200, "100 - 300");
        add(d, 60000, "3 * 20000");
        add(d, 3000000000u, "-1000000000 * 3");
    }
    Run_Cases(program, cases);
}

uint64_t Host_Ncd(uint64_t v)
{
    uint64_t n = 0;
    while (v != 0) {
        ++n;
        v >>= 1;
    }
    return n;
}

// NCD of Byte, Word, array elements and constants; ISqr of every kind with
// its prefix; into each destination.
TEST_F(IntegerFunction, NcdAndIsqrOverTheGrid)
{
    std::vector<std::string> program = {"Dim BA[2] As Byte",   "Dim WA[2] As Word",   "Dim DA[2] As Dword",
                                        "Dim SBA[2] As SByte", "Dim SWA[2] As SWord", "Dim SDA[2] As SDword"};
    std::vector<TCase> cases;
    int n = 0;
    for (const TKind& kind : Kinds) {
        for (const uint64_t raw : Grid) {
            if (raw > Mask(kind.Bits)) continue;
            const std::string source = "S" + std::to_string(n++);
            const std::string element = std::string(kind.Type)[0] + std::string("A[1]");
            program.insert(program.begin(), "Dim " + source + " As " + kind.Type);
            program.push_back(source + " = " + std::to_string(raw));
            for (const TKind& d : Destinations) {
                auto add = [&](const std::string& call, uint64_t value) {
                    const std::string name = "R" + std::to_string(cases.size());
                    cases.push_back({name, &d, value, name + " = " + call});
                };
                if (kind.Bits <= 16) {
                    add("NCD(" + source + ")", Host_Ncd(raw));
                    add("NCD(" + std::to_string(raw) + ")", Host_Ncd(raw));
                }
                for (const char sign : {'\0', '-', '~'}) {
                    const std::string prefix = sign ? std::string(1, sign) : "";
                    const uint64_t v = Prefixed(sign, raw, kind.Bits);
                    add("ISQR(" + prefix + source + ")", static_cast<uint64_t>(std::sqrt(static_cast<double>(v))));
                    const int cb = Constant_Bits(raw);
                    const uint64_t c = Prefixed(sign, raw, cb);
                    add("ISQR(" + prefix + std::to_string(raw) + ")",
                        static_cast<uint64_t>(std::sqrt(static_cast<double>(c))));
                }
            }
        }
    }
    // Elements: set the element from the variable, then the functions of it.
    std::vector<std::string> elements;
    for (const uint64_t raw : {0ull, 200ull, 65535ull, 4294967295ull}) {
        program.push_back("BA[1] = " + std::to_string(raw & 0xFF));
        program.push_back("WA[1] = " + std::to_string(raw & 0xFFFF));
        program.push_back("DA[1] = " + std::to_string(raw));
        program.insert(program.end(), {"SBA[1] = BA[1]", "SWA[1] = WA[1]", "SDA[1] = DA[1]"});
        for (const TKind& d : Destinations) {
            // The element's statements stand before the next value is set.
            auto add = [&](const std::string& call, uint64_t value) {
                const std::string name = "R" + std::to_string(cases.size());
                cases.push_back({name, &d, value, ""});
                program.push_back(name + " = " + call);
            };
            add("NCD(BA[1])", Host_Ncd(raw & 0xFF));
            add("NCD(WA[1])", Host_Ncd(raw & 0xFFFF));
            add("ISQR(DA[1])", static_cast<uint64_t>(std::sqrt(static_cast<double>(raw))));
            add("ISQR(BA[1])", static_cast<uint64_t>(std::sqrt(static_cast<double>(raw & 0xFF))));
            add("ISQR(-WA[1])", static_cast<uint64_t>(std::sqrt(static_cast<double>((0 - raw) & 0xFFFF))));
            add("ABS(DA[1])", raw);
            add("ABS(WA[1])", raw & 0xFFFF);
            add("ABS(BA[1])", raw & 0xFF);
            add("ABS(SDA[1])", Host_Abs(raw, 32));
            add("ABS(SWA[1])", Host_Abs(raw & 0xFFFF, 16));
            add("ABS(SBA[1])", Host_Abs(raw & 0xFF, 8));
        }
    }
    Run_Cases(program, cases);
}

TEST_F(IntegerFunction, DcdOfEachExponentIntoEachDestination)
{
    std::vector<std::string> program = {"Dim XB As Byte", "Dim XW As Word", "Dim XD As Dword", "Dim T As Bit"};
    std::vector<TCase> cases;
    // Each value's statements stand before the next value is set.
    auto add = [&](const TKind& d, const std::string& call, uint64_t value) {
        const std::string name = "R" + std::to_string(cases.size());
        cases.push_back({name, &d, value, ""});
        program.push_back(name + " = " + call);
    };
    // Every count to 17, then the edges where a shift by the count's low
    // bits would bring a bit back: a bit beyond the destination's 16 or 32
    // bits gives 0, for every count.
    std::vector<uint64_t> counts;
    for (uint64_t e = 0; e <= 17; ++e) counts.push_back(e);
    counts.insert(counts.end(), {31, 32, 33, 40, 47, 48, 63});
    for (const uint64_t e : counts) {
        program.push_back("XB = " + std::to_string(e));
        program.push_back("XW = " + std::to_string(e));
        program.push_back("XD = " + std::to_string(e + 0x10000));   // the low word is the exponent
        for (const TKind& d : Destinations) {
            const uint64_t width = d.Bits <= 16 ? 16 : 32;
            const uint64_t value = e < width ? 1ull << e : 0;
            for (const char* arg : {"XB", "XW", "XD"}) add(d, std::string("DCD(") + arg + ")", value);
            add(d, "DCD(" + std::to_string(e) + ")", value);
            add(d, "DCD(XB + 0)", value);
        }
    }
    // Word counts beyond a byte, the top bit set (a loop that counts down
    // once ended at once for them).
    for (const uint64_t e : {256u, 32768u, 32769u, 40000u, 65535u}) {
        program.push_back("XW = " + std::to_string(e));
        for (const TKind& d : Destinations) add(d, "DCD(XW)", 0);
    }
    for (const bool bit : {false, true}) {
        program.push_back(std::string("T = ") + (bit ? "1" : "0"));
        for (const TKind& d : Destinations) {
            add(d, "DCD(T)", bit ? 2u : 1u);
            add(d, "NCD(T)", bit ? 1u : 0u);
            add(d, "ISQR(T)", bit ? 1u : 0u);
            add(d, "ABS(T)", bit ? 1u : 0u);   // a Dword too, as a Dword element takes it
        }
    }
    Run_Cases(program, cases);
}

// 127 sin(2 pi a / 256) as the quarter-wave table rounds it.
int Host_Isin(int angle)
{
    static const int table[65] = {0,   3,   6,   9,   12,  16,  19,  22,  25,  28,  31,  34,  37,  40,  43,  46,  49,
                                  51,  54,  57,  60,  63,  65,  68,  71,  73,  76,  78,  81,  83,  85,  88,  90,  92,
                                  94,  96,  98,  100, 102, 104, 106, 107, 109, 111, 112, 113, 115, 116, 117, 118, 120,
                                  121, 122, 122, 123, 124, 125, 125, 126, 126, 126, 127, 127, 127, 127};
    const int a = angle & 0xFF;
    const int q = a & 0x7F;
    const int v = table[q <= 64 ? q : 128 - q];
    return a & 0x80 ? -v : v;
}

TEST_F(IntegerFunction, IsinAndIcosOfEveryAngle)
{
    std::vector<std::string> program = {"Dim A As Byte", "Dim I As Word", "Dim SW As SWord", "Dim CW As SWord",
                                        "Dim SN[256] As SWord", "Dim CS[256] As SWord",
                                        "For I = 0 To 255", "A = I", "SW = ISIN(A)", "CW = ICOS A", "SN[I] = SW",
                                        "CS[I] = CW", "Next"};
    const TBasicResult r = Run_Basic(program, 20'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    const int64_t sn = r.Machine->symbol(r.Symbol("SN"));
    const int64_t cs = r.Machine->symbol(r.Symbol("CS"));
    for (int a = 0; a < 256; ++a) {
        EXPECT_EQ(static_cast<int16_t>(r.Machine->read16(static_cast<uint16_t>(sn + 2 * a))), Host_Isin(a)) << a;
        EXPECT_EQ(static_cast<int16_t>(r.Machine->read16(static_cast<uint16_t>(cs + 2 * a))), Host_Isin(a + 64)) << a;
    }
    // The table itself against the sine.
    for (int a = 0; a < 256; ++a)
        EXPECT_EQ(Host_Isin(a), static_cast<int>(std::lround(127 * std::sin(2 * M_PI * a / 256)))) << a;
}

TEST_F(IntegerFunction, IsinAndIcosOfEachOperandKindAndPrefix)
{
    std::vector<std::string> program = {"Dim B As Byte", "Dim W As Word", "Dim D As Dword", "Dim F As Float",
                                        "Dim T As Bit", "Dim BA[2] As Byte", "Dim WA[2] As Word",
                                        "B = 70", "W = 300", "D = 65600", "F = 10.0", "T = 1", "BA[1] = 200",
                                        "WA[1] = 600"};
    std::vector<TCase> cases;
    struct TArg {
        const char* Text;
        int Angle;
    };
    const TArg args[] = {{"B", 70}, {"-B", -70}, {"~B", ~70}, {"W", 300}, {"-W", -300}, {"~W", ~300},
                         {"D", 65600}, {"-D", -65600}, {"~D", ~65600}, {"F", 10}, {"T", 1},
                         {"-T", -1}, {"~T", ~1}, {"BA[1]", 200}, {"-BA[1]", -200}, {"~WA[1]", ~600},
                         {"64", 64}, {"-64", -64}, {"192", 192}, {"B + 1", 71}, {"(W * 2)", 600}};
    for (const TArg& a : args)
        for (const TKind& d : Destinations)
            for (const bool cosine : {false, true}) {
                const std::string name = "R" + std::to_string(cases.size());
                const int v = Host_Isin(a.Angle + (cosine ? 64 : 0));
                cases.push_back({name, &d, static_cast<uint64_t>(static_cast<int64_t>(v)),
                                 name + " = " + (cosine ? "ICOS(" : "ISIN(") + a.Text + ")"});
            }
    Run_Cases(program, cases);
}

uint16_t Host_Random(uint16_t x)
{
    if (x == 0) x = 1;
    const unsigned feedback = ((x >> 15) ^ (x >> 14) ^ (x >> 8)) & 1u;
    return static_cast<uint16_t>((x << 1) | feedback);
}

TEST_F(IntegerFunction, RandomStepsTheGeneratorAfterSeed)
{
    for (const uint32_t seed : {0u, 1u, 65535u, 49152u}) {
        const TBasicResult r = Run_Basic({"Dim QA As Word", "Dim QB As Word", "Dim B As Byte", "Dim D As Dword",
                                          "Dim F As Float", "Dim T As Bit", "Dim WA[3] As Word", "Dim I As Byte",
                                          "SEED " + std::to_string(seed), "QA = RANDOM", "RANDOM QB", "B = RANDOM",
                                          "D = RANDOM", "F = RANDOM", "T = RANDOM", "I = 2", "RANDOM WA[I]"});
        ASSERT_TRUE(r.Ran()) << r.Report();
        uint16_t x = static_cast<uint16_t>(seed);
        x = Host_Random(x);
        EXPECT_EQ(r.Word("QA"), x) << seed;
        x = Host_Random(x);
        EXPECT_EQ(r.Word("QB"), x) << seed;
        x = Host_Random(x);
        EXPECT_EQ(r.Byte("B"), x & 0xFF) << seed;
        x = Host_Random(x);
        EXPECT_EQ(r.Dword("D"), x) << seed;
        x = Host_Random(x);
        const uint32_t bits = r.Dword("F");
        float f = 0;
        std::memcpy(&f, &bits, 4);
        EXPECT_EQ(f, static_cast<float>(x)) << seed;
        x = Host_Random(x);
        EXPECT_EQ(r.Bit("T"), (x & 1) != 0) << seed;
        x = Host_Random(x);
        EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("WA")) + 4)), x) << seed;
    }
    const TLineList lines = Compile_Basic({"Dim W As Word", "SEED W + 1", "W = RANDOM"});
    EXPECT_TRUE(Lines_In_Order(lines, {"    call __rand_16_", "    mov.w w0,_w"})) << Lines_Text(lines);
}

TEST_F(IntegerFunction, Errors)
{
    const std::vector<std::string> dims = {"Dim W As Word", "Dim D As Dword", "Dim F As Float", "Dim S As String * 8",
                                           "Dim T As Bit", "Dim FA[2] As Float"};
    const struct {
        const char* Statement;
        const char* Message;
    } cases[] = {
        {"W = NCD(70000)", "Values larger than 65535 not supported with NCD"},
        {"W = NCD(F)", "Floating point not supported with NCD"},
        {"W = NCD(D)", "D is an unsupported variable type/value at this position"},
        {"W = DCD(F)", "Floating point not supported with DCD"},
        {"W = ISQR(1.5)", "Floating point not supported with ISqr"},
        {"W = ISQR(FA[1])", "Floating point not supported with ISqr"},
        {"W = ABS(\"ab\")", "A Quoted character string is not supported at this position"},
        {"W = ABS(S)", "S is an unsupported variable type/value at this position"},
        // A real destination refuses a bit by its own name (it was named "Float").
        {"W = ABS(~F)", "Cannot complement a Float type value or variable"},
        {"W = ISIN(S)", "S is an unsupported variable type/value at this position"},
        {"W = ABS(W", "Closing parenthasis missing"},
        {"W = ABS()", "Item is Missing"},
        {"W = ABS(-)", "Item is Missing"},     // a sign with nothing after it
        {"W = ABS( ~ )", "Item is Missing"},
        {"W = 1 + ABS(-) * 2", "Item is Missing"},
        {"W = ISQR(-)", "Item is Missing"},
        {"W = ISQR", "Item is Missing"},
        {"W = ISIN ' none", "Item is Missing"},
        {"W = NCD()", "Item is Missing"},
        {"W = DCD", "Item is Missing"},
        {"SEED", "Item is Missing"},
        {"SEED W X", "Unrecognised, Illegal or Unresolvable character"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> program = dims;
        program.push_back(c.Statement);
        const std::string first = First_Message(program);
        EXPECT_NE(first.find(c.Message), std::string::npos) << c.Statement << ": " << first;
    }
}

TEST_F(IntegerFunction, AbsOfADwordElementNegatesBothWordsInline)
{
    const TLineList lines = Compile_Basic({"Dim DA[3] As SDword", "Dim D As Dword", "D = ABS(DA[1])"});
    EXPECT_TRUE(Lines_In_Order(lines, {"    btss.w wreg1,#15", "    bra 1f", "    subr.w w0,#0,w0", "    subbr.w w1,#0,w1", "1:"}))
        << Lines_Text(lines);
    for (const std::string& l : lines) EXPECT_EQ(l.find("__abs__32"), std::string::npos) << l;
}

// Abs into a variable above the near RAM (reached through its address in a
// register): the sign test does not step over that address's load.
TEST_F(IntegerFunction, AbsIntoAFarDestination)
{
    struct TFarCase {
        const char* Type;
        const char* Address;
        const char* Argument;   // Sn -91, Sp 91, Wn -30000, Wp 30000
        int64_t Expected;
    };
    const TFarCase cases[] = {
        {"SByte", "$2400", "Sn", 91},    {"SByte", "$2401", "Sp", 91},    {"SByte", "$2403", "Sn", 91},
        {"SWord", "$2404", "Wn", 30000}, {"SWord", "$2406", "Wp", 30000}, {"SWord", "$2408", "Sn", 91},
    };
    std::vector<std::string> program = {"Dim Sn As SByte = -91", "Dim Sp As SByte = 91", "Dim Wn As SWord = -30000",
                                        "Dim Wp As SWord = 30000"};
    for (size_t k = 0; k < std::size(cases); ++k) {
        const std::string name = "Far" + std::to_string(k);
        program.insert(program.begin(), "Dim " + name + " As " + cases[k].Type + " At " + cases[k].Address);
        program.push_back(name + " = Abs(" + cases[k].Argument + ")");
    }
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < std::size(cases); ++k) {
        const std::string name = "Far" + std::to_string(k);
        const int64_t got = std::string(cases[k].Type) == "SByte" ? static_cast<int8_t>(r.Byte(name)) : static_cast<int16_t>(r.Word(name));
        EXPECT_EQ(got, cases[k].Expected) << name << " = Abs(" << cases[k].Argument << ")";
    }
}

// The argument and the result of each function keep their value beside
// other operands: a bracketed argument ends at its ")" (ISqr(A + B) + B adds
// B to the root), a "-" or "~" before an element, a bit or an NCD operand
// reaches the code, an unsigned result fills a signed destination with
// zeros, ISin's negative value and DCD's 32-bit power keep their width in a
// wider expression, Abs is compared at the width of its argument and DCD
// as the dword its power of two may be.
TEST_F(IntegerFunction, ArgumentsAndResultsKeepTheirValueBesideOtherOperands)
{
    // A 300, B 7, Ang 192, Sy -128, Sm -3, Wv 65535, D 70000, E -70000, F -2.75,
    // Q -2.25, T 1, T0 0; Ba[1] 5, Wa[1] 7, Da[1] 70000; I 1.
    std::vector<std::string> program = {
        "Dim A As Word = 300", "Dim B As Word = 7", "Dim Ang As Byte = 192", "Dim Sy As SByte = -128",
        "Dim Wv As Word = 65535", "Dim Sm As SByte = -3", "Dim D As Dword = 70000", "Dim E As SDword = -70000", "Dim F As Float = -2.75",
        "Dim Q As Double = -2.25", "Dim T As Bit = 1", "Dim T0 As Bit", "Dim Ba[3] As Byte", "Dim Wa[3] As Word",
        "Dim Da[3] As Dword", "Dim I As Byte = 1", "Dim Dz As Dword", "Dim Fz As Float", "Dim Flags As Word",
        "Dim Dh As Dword = 3000000000", "Dim Chosen As Word",
        "Proc Big(), SDword", "  Result = E", "EndProc", "Ba[1] = 5", "Wa[1] = 7", "Da[1] = 70000"};
    struct TResultCase {
        const char* Type;        // SWord, SDword, Word, Dword, Float or Bit
        const char* Expression;
        int64_t Expected;
    };
    const TResultCase cases[] = {
        {"SWord", "Abs(Sy)", 128},                    {"SDword", "Abs(Sy)", 128},
        {"SWord", "ISqr(Wv)", 255},                   {"SDword", "ISqr(Wv)", 255},
        {"Word", "ISqr(A + B) + B", 17 + 7},          {"Word", "NCD(A + B) * 2", 9 * 2},
        {"Word", "DCD(B + 1) - 1", 255},              {"Word", "ISin(A - 236) + 1", Host_Isin(64) + 1},
        {"Word", "ICos(B - 7) * 2", 2 * Host_Isin(64)}, {"Word", "Abs(~Ba[I])", 6},
        {"Word", "Abs(-Wa[I])", 7},                   {"Word", "Abs(~Wa[1])", 8},
        {"Dword", "Abs(~Da[I])", 70001},              {"Word", "Abs(~T)", 2},
        {"Word", "Abs(~T0)", 1},                      {"Bit", "Abs(~Ba[I])", 0},
        {"Word", "ISqr(-T)", 15},                     {"Word", "ISqr(~T0)", 15},
        {"Word", "NCD(-B)", 16},                      {"Word", "NCD(-Ba[I])", 16},
        {"Word", "NCD(~T0)", 16},                     {"Dword", "DCD(-Sm) + DCD(~Sm)", 8 + 4},
        {"SDword", "ISin(Ang) + Dz", -127},           {"Float", "ICos(Ang - 64) + Fz", -127},
        {"Dword", "DCD(B + 13) + Dz", 1048576},       {"Float", "DCD(B + 13) * 2.0", 2097152},
        {"SWord", "ISin(F)", Host_Isin(-2)},          {"SWord", "ISin(F + Fz)", Host_Isin(-2)},
        // A value without a sign is its own magnitude; a dword's magnitude
        // and DCD's power of two keep their 32 bits in a word expression; a
        // float constant's magnitude is truncated into an integer, a bit's
        // value converted into a real.
        {"Word", "Abs(Ang)", 192},                    {"Word", "Abs(-Ang)", 192},
        {"Dword", "Abs(Wv)", 65535},                  {"Dword", "Abs(Dh)", 3000000000},
        {"Word", "Abs(Ba[I]) + 200", 205},            {"Word", "Abs(E) / 3", 23333},
        {"Word", "Abs(D) / 7", 10000},                {"Word", "Abs(Da[I]) / 7 + B - B", 10000},
        {"Word", "Abs(E + Dz) / 7", 10000},           {"Word", "DCD(B + 10) / 3 + A - A", 43690},
        {"Word", "Abs(-2.5)", 2},                     {"Dword", "Abs(-70000.9)", 70000},
        {"Bit", "Abs(-3.5)", 1},                      {"Float", "Abs(T)", 1},
        {"Float", "Abs(~T)", 2},                      {"Dword", "Abs(~T)", 2},
    };
    std::vector<std::string> names;
    for (const TResultCase& c : cases) {
        const std::string name = "R" + std::to_string(names.size());
        names.push_back(name);
        program.insert(program.begin(), "Dim " + name + " As " + c.Type);
        program.push_back(name + " = " + c.Expression);
    }
    // Each comparison sets its bit in Flags when it holds.
    const char* const conditions[] = {"Abs(E) = 70000",       "Abs(D) = 70000",  "Abs(F) = 2.75",
                                      "Abs(Q) > 2.2",         "Abs(Big()) = 70000", "Abs(E + Dz) = 70000",
                                      "Abs(F) + 1.0 > 3.7", "ISqr(A + B) + B = 24", "DCD(B + 9) = 65536",
                                      "DCD(B + 13) > 40000", "Dz + 1048576 = DCD(B + 13)", "DCD(B - 4) = 8"};
    for (size_t i = 0; i < std::size(conditions); ++i)
        program.push_back(std::string("If ") + conditions[i] + " Then Flags = Flags | " + std::to_string(1u << i));
    // A Select of such a function compares its whole value.
    const char* const selected[] = {"Abs(D)", "Abs(E)", "DCD(B + 9)", "Abs(Dh)"};
    const char* const matches[] = {"70000", "70000", "65536", "3000000000"};
    for (size_t i = 0; i < std::size(selected); ++i)
        program.insert(program.end(), {std::string("Select ") + selected[i], std::string("Case ") + matches[i],
                                       "Chosen = Chosen | " + std::to_string(1u << i), "EndSelect"});
    const TBasicResult r = Run_Basic(program, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Chosen"), (1u << std::size(selected)) - 1);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string type = cases[i].Type;
        int64_t got = 0;
        if (type == "SWord") got = static_cast<int16_t>(r.Word(names[i]));
        if (type == "Word") got = r.Word(names[i]);
        if (type == "SDword") got = static_cast<int32_t>(r.Dword(names[i]));
        if (type == "Dword") got = r.Dword(names[i]);
        if (type == "Bit") got = r.Bit(names[i]) ? 1 : 0;
        if (type == "Float") {
            const uint32_t bits = r.Dword(names[i]);
            float f = 0;
            std::memcpy(&f, &bits, 4);
            got = static_cast<int64_t>(f);
        }
        EXPECT_EQ(got, cases[i].Expected) << type << " = " << cases[i].Expression;
    }
    EXPECT_EQ(r.Word("Flags"), (1u << std::size(conditions)) - 1);
}

// A function whose argument is written without brackets and with a sign
// ("ISqr -B") takes the whole rest of the statement as its argument: its
// value is that of the bracketed form, whatever expression the program
// compiles after it (a procedure's result there must not stand in for it).
TEST_F(IntegerFunction, UnbracketedSignedArgumentIsTheWholeValue)
{
    std::vector<std::string> program = {"Dim B As Byte = 25",    "Dim W As Word = 1000",  "Dim Sm As SByte = -3",
                                        "Dim D As Dword = 70000", "Dim Ang As Byte = 64", "Dim Later As Dword",
                                        "Proc Big(X As Byte), Dword", "  Result = X + 0", "EndProc"};
    struct TUnbracketed {
        const char* Type;
        const char* Function;
        const char* Argument;
        uint64_t Expected;
    };
    const TUnbracketed cases[] = {
        {"Word", "ISqr", "-B", 15},      {"Word", "ISqr", "~W", 254},    {"Dword", "ISqr", "-D", 65535},
        {"Word", "Abs", "-Sm", 3},       {"Word", "Ncd", "-B", 16},      {"Dword", "Dcd", "-Sm", 8},
        {"Word", "Ncd", "~W", 16},       {"Word", "Dcd", "~Sm", 4},      {"Dword", "Abs", "-D", 70000},
    };
    std::vector<std::string> names;
    for (const TUnbracketed& c : cases) {
        const std::string name = "R" + std::to_string(names.size());
        names.push_back(name);
        program.insert(program.begin(), {"Dim " + name + " As " + c.Type, "Dim " + name + "b As " + c.Type});
        program.push_back(name + " = " + c.Function + " " + c.Argument);
        program.push_back(name + "b = " + c.Function + "(" + c.Argument + ")");
    }
    // ISin and ICos of a signed angle: as the bracketed form gives.
    program.insert(program.begin(), {"Dim Si As Word", "Dim Sib As Word", "Dim Co As Word", "Dim Cob As Word"});
    program.insert(program.end(), {"Si = ISin -Ang", "Sib = ISin(-Ang)", "Co = ICos ~Ang", "Cob = ICos(~Ang)"});
    program.push_back("Later = Big(B) + 1");
    const TBasicResult r = Run_Basic(program, 2'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    auto read = [&](const std::string& type, const std::string& name) -> uint64_t {
        return type == "Word" ? r.Word(name) : r.Dword(name);
    };
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(read(cases[i].Type, names[i]), cases[i].Expected) << cases[i].Function << " " << cases[i].Argument;
        EXPECT_EQ(read(cases[i].Type, names[i] + "b"), cases[i].Expected) << cases[i].Function << "(" << cases[i].Argument << ")";
    }
    EXPECT_EQ(r.Word("Si"), static_cast<uint16_t>(Host_Isin(-64 & 0xFF)));
    EXPECT_EQ(r.Word("Si"), r.Word("Sib"));
    EXPECT_EQ(r.Word("Co"), r.Word("Cob"));
    EXPECT_EQ(r.Dword("Later"), 26u);
}
}  // namespace integer_functions
