// The library's own float entries run on the single-precision core in the
// simulator: the twelve compare entries, the unsigned dword, byte and word
// converters, floor, ceil, the nearest whole number and the rounding of
// halves away from zero, each against the host's IEEE singles with canaries
// in the registers it keeps and W15 balanced.
#include "float_sim_support.h"

namespace float_core_test {

class FloatEntries : public FloatCore {
protected:
    static uint32_t Unary(const char* label, uint32_t x, uint16_t kept)
    {
        return Result(Call(label, {{0, Lo(x)}, {1, Hi(x)}}, kept, Hex(x)));
    }

    static void Check_Unary(const char* label, uint32_t x, uint32_t want)
    {
        EXPECT_EQ(Hex(Unary(label, x, KeptW8to14)), Hex(want)) << label << " " << Hex(x);
    }

    // The four whole-number entries against the host: floor, ceil, the
    // nearest (ties to even) and halves away from zero. A NaN comes back as
    // it went in, but quieted by the nearest.
    static void Check_Whole(uint32_t x)
    {
        const float v = F(x);
        const bool nan = Is_NaN(x);
        Check_Unary("__floorf", x, nan ? x : B(std::floor(v)));
        Check_Unary("__ceilf", x, nan ? x : B(std::ceil(v)));
        Check_Unary("__nearestf", x, nan ? x | 0x400000u : B(std::nearbyint(v)));
        Check_Unary("_float__rounding_", x, nan ? x : B(std::round(v)));
    }

    static void Check_Unsigned(uint32_t n)
    {
        EXPECT_EQ(Hex(Unary("___floatuisf", n, KeptW6to14)), Hex(B(static_cast<float>(n)))) << "floatuisf " << Hex(n);
    }
};

TEST_F(FloatEntries, CompareEntries)
{
    // Each entry: the value W4 gives an unordered pair, and the truth of the
    // relation (nullptr for the six that return an ordering).
    struct TEntry {
        const char* Label;
        int16_t Unordered;
        bool (*Holds)(float, float);
    };
    const TEntry entries[] = {
        {"___bnesf2", 0, [](float a, float b) { return a != b; }},
        {"___beqsf2", 1, [](float a, float b) { return a == b; }},
        {"___bgesf2", -1, [](float a, float b) { return a >= b; }},
        {"___blesf2", 1, [](float a, float b) { return a <= b; }},
        {"___bgtsf2", -1, [](float a, float b) { return a > b; }},
        {"___bltsf2", 1, [](float a, float b) { return a < b; }},
        {"___nesf2", 0, nullptr}, {"___eqsf2", 1, nullptr}, {"___gesf2", -1, nullptr},
        {"___lesf2", 1, nullptr}, {"___gtsf2", -1, nullptr}, {"___ltsf2", 1, nullptr},
    };
    const uint32_t values[] = {0x00000000, 0x80000000, 0x00000001, 0x80000001, 0x007FFFFF, 0x3F800000, 0xBF800000,
                               0x7F800000, 0xFF800000, 0x7FC00000, 0xFFC00000, 0x7FA00001};
    for (const TEntry& entry : entries)
        for (uint32_t a : values)
            for (uint32_t b : values) {
                const TResult r = Call(entry.Label, {{0, Lo(a)}, {1, Hi(a)}, {2, Lo(b)}, {3, Hi(b)}}, 0x7F0C, Pair(a, b));
                const bool ordered = !Is_NaN(a) && !Is_NaN(b);
                const std::string what = std::string(entry.Label) + " " + Pair(a, b);
                if (entry.Holds) {
                    EXPECT_EQ(r.W[0], ordered && entry.Holds(F(a), F(b)) ? 1 : 0) << what;
                    continue;
                }
                const int16_t want = !ordered ? entry.Unordered : F(a) < F(b) ? -1 : F(a) > F(b) ? 1 : 0;
                EXPECT_EQ(static_cast<int16_t>(r.W[0]), want) << what;
                EXPECT_EQ(r.Z, want == 0) << what;
                EXPECT_EQ(r.N, want < 0) << what;
            }
}

TEST_F(FloatEntries, UnsignedDwordToFloat)
{
    // 0xFFFFFE81 lies just above the tie between two floats: the bit the
    // halving shifts out must still round it up.
    EXPECT_EQ(B(static_cast<float>(0xFFFFFE81u)), 0x4F7FFFFFu);
    EXPECT_EQ(static_cast<float>(0xFFFFFFFFu), 4294967296.0f);
    for (uint32_t n : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFE80u, 0xFFFFFE81u, 0xFFFFFF7Fu, 0xFFFFFF80u,
                       0xFFFFFFFFu, 0x80000180u, 0x800000C0u, 0xC0000040u})
        Check_Unsigned(n);
    std::mt19937 random(3401);
    for (int i = 0; i < 400; ++i)
        Check_Unsigned(static_cast<uint32_t>(random()) | (i % 2 ? 0x80000000u : 0u));
}

TEST_F(FloatEntries, ByteAndWordToFloat)
{
    // A byte comes in W0's low half; the high half is whatever was there.
    for (uint16_t v : {0, 127, 128, 255}) {
        const uint16_t w0 = static_cast<uint16_t>(0xA500 | v);
        const std::string what = std::to_string(v);
        TResult r = Call("__s08_Float32_", {{0, w0}}, KeptFloat, what);
        EXPECT_EQ(F(Result(r)), static_cast<float>(static_cast<int8_t>(v))) << "s08 " << v;
        r = Call("__u08_Float32_", {{0, w0}}, KeptFloat, what);
        EXPECT_EQ(F(Result(r)), static_cast<float>(v)) << "u08 " << v;
    }
    for (uint16_t v : {0, 127, 128, 255, 32767, 32768, 65535}) {
        const std::string what = std::to_string(v);
        TResult r = Call("__s16_Float32_", {{0, v}}, KeptFloat, what);
        EXPECT_EQ(F(Result(r)), static_cast<float>(static_cast<int16_t>(v))) << "s16 " << v;
        r = Call("__u16_Float32_", {{0, v}}, KeptFloat, what);
        EXPECT_EQ(F(Result(r)), static_cast<float>(v)) << "u16 " << v;
    }
}

TEST_F(FloatEntries, WholeNumberRows)
{
    const float rows[] = {0.0f, -0.0f, 0.5f, -0.5f, 2.5f, -2.5f, 3.5f, -3.5f, 3.0f, 8388607.0f, 8388609.0f,
                          8388607.5f, -8388607.5f, 0.49999997f, -0.49999997f, 1.5f, 0.3f, -0.3f, 16777215.0f, 1e30f};
    for (float v : rows)
        Check_Whole(B(v));
    for (uint32_t x : Special_Values())
        Check_Whole(x);
    // The rows the entries are known by.
    EXPECT_EQ(F(Unary("__nearestf", B(2.5f), KeptW8to14)), 2.0f);
    EXPECT_EQ(F(Unary("__nearestf", B(3.5f), KeptW8to14)), 4.0f);
    EXPECT_EQ(F(Unary("__nearestf", B(-2.5f), KeptW8to14)), -2.0f);
    EXPECT_EQ(Unary("__nearestf", B(0.49999997f), KeptW8to14), 0u);
    EXPECT_EQ(F(Unary("__nearestf", B(8388609.0f), KeptW8to14)), 8388609.0f);
    EXPECT_EQ(Unary("__nearestf", 0x7FA00001, KeptW8to14), 0x7FE00001u);
    EXPECT_EQ(F(Unary("_float__rounding_", B(0.49999997f), KeptW8to14)), 0.0f);
    EXPECT_EQ(F(Unary("_float__rounding_", B(8388609.0f), KeptW8to14)), 8388609.0f);
    EXPECT_EQ(F(Unary("_float__rounding_", B(0.5f), KeptW8to14)), 1.0f);
    EXPECT_EQ(F(Unary("_float__rounding_", B(2.5f), KeptW8to14)), 3.0f);
    EXPECT_EQ(F(Unary("_float__rounding_", B(-2.5f), KeptW8to14)), -3.0f);
}

TEST_F(FloatEntries, WholeNumberRandom)
{
    // Half uniform bit patterns, half with magnitudes from 2^-8 to 2^25,
    // where the fraction decides.
    std::mt19937 random(3402);
    for (int i = 0; i < 2000 && !HasFailure(); ++i) {
        uint32_t x = random();
        if (i % 2)
            x = (x & 0x807FFFFFu) | ((119u + static_cast<uint32_t>(random() % 33)) << 23);
        Check_Whole(x);
    }
    Print_Cycles(Cycle_Table(), "over the random cases");
}

} // namespace float_core_test
