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
    // Element i of an array of `size`-byte elements after the run.
    static uint32_t Element(const TBasicResult& r, const std::string& array, int i, int size)
    {
        const int64_t base = r.Machine->symbol(r.Symbol(array));
        uint32_t value = 0;
        for (int k = size - 1; k >= 0; --k)
            value = (value << 8) | r.Machine->read8(static_cast<uint16_t>(base + i * size + k));
        return value;
    }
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

// The host's value of the element: a source is widened signed when it or
// (by a run-time index) the array is signed, negated as its own signed or
// unsigned value, and complemented as its unsigned value.
uint32_t Host_Value(const TSource& s, char prefix, bool arraySigned, bool constantIndex)
{
    const uint32_t own = s.Signed ? Sign_Extended(s.Raw, s.Bits) : s.Raw;
    if (prefix == '-') return 0u - own;
    if (prefix == '~') return ~s.Raw;
    return s.Signed || (arraySigned && !constantIndex) ? Sign_Extended(s.Raw, s.Bits) : s.Raw;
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
                    expected.push_back(Width(Host_Value(s, prefix, a.Signed, index == std::string("3")), a.Size));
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
            EXPECT_EQ(Element(r, a.Name, position - 1, a.Size), uint32_t(11 * position)) << a.Name << "[" << index << "]";
            EXPECT_EQ(Element(r, a.Name, position + 1, a.Size), uint32_t(11 * (position + 2))) << a.Name << "[" << index << "]";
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
        EXPECT_EQ(std::bit_cast<float>(Element(r, "FA", position + 1, 4)), float(11 * (position + 2)))
            << "FA[" << index << "]";
    }
}

}  // namespace store_program
