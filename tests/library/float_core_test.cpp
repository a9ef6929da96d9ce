// The single-precision core of the float runtime run in the simulator: each
// entry called directly with canaries in W5 to W14, its result, flags and
// error word compared bit for bit with the host's IEEE singles (NaNs by the
// runtime's own rule: a NaN operand comes back quieted, a created NaN is
// 0x7FFFFFFF), the registers it keeps checked and W15 balanced. Grids of
// special values and the edge rows of the routines, then seeded random
// operands; the long random run (100,000 per routine) is a disabled test of
// its own:
//   test_library --gtest_also_run_disabled_tests --gtest_filter='FloatCoreLong*'
#include "float_sim_support.h"

namespace float_core_test {

// ---- Grids and edge rows ------------------------------------------------------------------

TEST_F(FloatCore, ArithmeticGrid)
{
    const std::vector<uint32_t> values = Special_Values();
    for (uint32_t a : values)
        for (uint32_t b : values)
            Check_Arithmetic(a, b);
}

struct TEdge {
    const char* Label;
    uint32_t A, B, Want;
};

TEST_F(FloatCore, ArithmeticEdgeRows)
{
    const TEdge rows[] = {
        {"___addsf3", 0x3F800000, 0x40000000, 0x40400000},   // 1 + 2 = 3
        {"___subsf3", 0x3F800000, 0x3F800000, 0x00000000},   // 1 - 1 = +0
        {"___addsf3", 0xBF800000, 0x3F800000, 0x00000000},   // -1 + 1 = +0
        {"___addsf3", 0x80000000, 0x80000000, 0x80000000},   // -0 + -0
        {"___subsf3", 0x80000000, 0x00000000, 0x80000000},   // -0 - +0
        {"___addsf3", 0x3F800000, 0x33800000, 0x3F800000},   // 1 + 2^-24: a tie, kept even
        {"___addsf3", 0x3F800000, 0x34400000, 0x3F800002},   // 1 + 3·2^-24: up to even
        {"___addsf3", 0x4B000000, 0x32800000, 0x4B000000},   // 26 binades apart
        {"___addsf3", 0x7F7FFFFF, 0x7F7FFFFF, 0x7F800000},
        {"___subsf3", 0x7F7FFFFF, 0xFF7FFFFF, 0x7F800000},
        {"___addsf3", 0x00000001, 0x00000001, 0x00000002},
        {"___subsf3", 0x00800000, 0x007FFFFF, 0x00000001},
        {"___addsf3", 0x7F800000, 0xFF800000, 0x7FFFFFFF},
        {"___subsf3", 0x7F800000, 0x7F800000, 0x7FFFFFFF},
        {"___subsf3", 0xFF800000, 0x7F800000, 0xFF800000},
        {"___subsf3", 0x3F800000, 0x7FA00000, 0xFFE00000},   // a NaN b comes back with its sign inverted
        {"___mulsf3", 0x40400000, 0x3F000000, 0x3FC00000},   // 3 x 0.5
        {"___mulsf3", 0x80000000, 0x40A00000, 0x80000000},
        {"___mulsf3", 0x80000000, 0x80000000, 0x00000000},
        {"___mulsf3", 0x3F800001, 0x3F800001, 0x3F800002},
        {"___mulsf3", 0x00800000, 0x3F000000, 0x00400000},
        {"___mulsf3", 0x00000001, 0x3F000000, 0x00000000},   // smallest subnormal x 0.5 = +0
        {"___mulsf3", 0x00000001, 0x4B000000, 0x00800000},
        {"___mulsf3", 0x7F800000, 0x80000000, 0x7FFFFFFF},
        {"___mulsf3", 0xFF800000, 0xC0400000, 0x7F800000},
        {"___divsf3", 0x3F800000, 0x00000000, 0x7F800000},
        {"___divsf3", 0x3F800000, 0x80000000, 0xFF800000},
        {"___divsf3", 0x00000000, 0x00000000, 0x7FFFFFFF},
        {"___divsf3", 0xC0A00000, 0x7F800000, 0x80000000},
        {"___divsf3", 0x7F800000, 0xC0000000, 0xFF800000},
        {"___divsf3", 0x7F7FFFFF, 0x3F000000, 0x7F800000},
        {"___addsf3", 0x7FA00000, 0x7FC00001, 0x7FE00000},   // signalling a chosen over quiet b
        {"___addsf3", 0xFFC00000, 0x7FA00001, 0x7FE00001},   // quiet a: b, quieted
    };
    for (const TEdge& row : rows)
        Check_Binary(row.Label, row.A, row.B, row.Want);
    // The host agrees with every row above but the NaN choices.
    EXPECT_EQ(Add_Ref(0x3F800000, 0x33800000), 0x3F800000u);
}

TEST_F(FloatCore, RemainderGridAndRows)
{
    const std::vector<uint32_t> values = Special_Values();
    for (uint32_t x : values)
        for (uint32_t y : values)
            Check_Remainder(x, y);
    struct TRow {
        float X, Y, Rounded, Truncated;
    };
    const TRow rows[] = {{5, 3, -1, 2},  {7, 2, -1, 1},  {6, 4, -2, 2},  {10, 4, 2, 2},
                         {-7, 2, 1, -1}, {1, 3, 1, 1},   {2, 3, -1, 2},  {6, 3, 0, 0}};
    for (const TRow& row : rows) {
        uint16_t flags;
        EXPECT_EQ(F(Rem_Ref(B(row.X), B(row.Y), 1, flags)), row.Rounded);
        EXPECT_EQ(F(Rem_Ref(B(row.X), B(row.Y), 0, flags)), row.Truncated);
        Check_Remainder(B(row.X), B(row.Y));
    }
    Check_Remainder(B(-6.0f), B(3.0f));   // -0 in both modes
}

TEST_F(FloatCore, CompareGridAndRows)
{
    const std::vector<uint32_t> values = Special_Values();
    for (uint32_t a : values)
        for (uint32_t b : values)
            Check_Compare(a, b);
}

TEST_F(FloatCore, ConversionGridAndRows)
{
    for (uint32_t x : Special_Values())
        Check_Conversions(x);
    const uint32_t floats[] = {B(2.5f), B(-2.5f), B(0.999f), B(-0.5f), B(2147483520.0f), B(-2147483648.0f),
                               B(3.7f), B(4294967040.0f), B(-1.0f)};
    for (uint32_t x : floats)
        Check_Conversions(x);
    EXPECT_EQ(Fixuns_Ref(0x4F800000), 0xFFFFFFFFu);   // 2^32
    const int32_t integers[] = {0, 1, -1, 16777217, 16777219, 2147483647, INT32_MIN, 123456789, 255, -65536};
    for (int32_t n : integers)
        Check_Conversions(static_cast<uint32_t>(n));
    const TResult r = Call("___floatsisf", {{0, Lo(123456789)}, {1, Hi(123456789)}}, KeptFloat, "123456789");
    EXPECT_EQ(F(Result(r)), 123456792.0f);
}

TEST_F(FloatCore, FrexpLdexpRows)
{
    for (uint32_t x : Special_Values()) {
        Check_Frexp(x);
        for (int16_t n : {0, 1, -1, 23, -23, 127, 128, -126, -127, -149, -150, -151, 254, 32767, -32768})
            Check_Ldexp(x, n);
    }
    // The edge rows, rounding below the normal range: (1 + 3·2^-23)·2^-127
    // has the fraction 2^22 + 2, 1.5·2^-150 is the smallest subnormal.
    uint16_t flags = 0;
    EXPECT_EQ(Ldexp_Ref(0x3F800003, -127, flags), 0x00400002u);
    EXPECT_EQ(Ldexp_Ref(0x3FC00000, -150, flags), 0x00000001u);
    EXPECT_EQ(flags, 0);
    Check_Ldexp(0x3F800003, -127);
    Check_Ldexp(0x3FC00000, -150);
    Check_Ldexp(B(1.0f), -150);
    Check_Ldexp(B(-1.0f), -150);
    Check_Ldexp(B(-3.0f), 200);
    Check_Ldexp(B(1.5f), -127);
}

TEST_F(FloatCore, ChopAndModfRows)
{
    for (uint32_t x : Special_Values()) {
        for (int16_t n : {0, 1, -1, 5, -30, 23, 24})
            Check_Chop(x, n);
        Check_Modf(x);
    }
    Check_Chop(B(5.75f), -1);
    EXPECT_EQ(F(Chop_Ref(B(5.75f), -1)), 5.5f);
    for (float x : {2.5f, 3.0f, 0.5f, -0.5f, 8388607.5f, 7.0f, 6.0f, -2.5f, -3.0f})
        for (int16_t n : {0, 1})
            Check_Chop(B(x), n);
    for (float x : {-2.5f, -3.0f, 0.25f, 1e30f, 12345.678f})
        Check_Modf(B(x));
    // Subnormal values cut at their own scale.
    for (uint32_t x : {0x00000007u, 0x807FFFFFu, 0x00012345u, 0x00800001u})
        for (int16_t n : {-126, -140, -147, -149, -150, -200})
            Check_Chop(x, n);
    // Extreme shifts: nothing cut for a very negative n, everything for a
    // very positive one.
    const TResult keep = Call("__fchop", {{0, 0}, {1, 0x4000}, {2, 0x8000}}, KeptW8to14, "2 by -32768");
    EXPECT_EQ(Result(keep), 0x40000000u);
    EXPECT_TRUE(keep.Z);
    const TResult cut = Call("__fchop", {{0, 0}, {1, 0xC000}, {2, 0x7FFF}}, KeptW8to14, "-2 by 32767");
    EXPECT_EQ(Result(cut), 0x80000000u);
    EXPECT_FALSE(cut.Z);
}

// ---- The shared routines entered directly -------------------------------------------------

TEST_F(FloatCore, UnpackRows)
{
    struct TRow {
        uint32_t X;
        uint16_t Class;
        uint32_t Significand;
        int16_t Exponent;
    };
    const TRow rows[] = {
        {0x00000001, 2, 0x800000, -22}, {0x007FFFFF, 2, 0xFFFFFE, 0},   {0x00800000, 2, 0x800000, 1},
        {0x80000000, 1, 0, 0},          {0xFF800000, 4, 0, 255},        {0x7FC00000, 128, 0x400000, 255},
        {0x3F800000, 2, 0x800000, 127}, {0xC0490FDB, 2, 0xC90FDB, 128}, {0x7F7FFFFF, 2, 0xFFFFFF, 254},
    };
    for (const TRow& row : rows) {
        // __funpack changes W0, W1, W4 and W5 only.
        const TResult r = Call("__funpack", {{0, Lo(row.X)}, {1, Hi(row.X)}}, 0x7FCC, Hex(row.X));
        EXPECT_EQ(r.W[4], row.Class) << Hex(row.X);
        EXPECT_EQ(Hex(Result(r)), Hex(row.Significand)) << Hex(row.X);
        EXPECT_EQ(static_cast<int16_t>(r.W[5]), row.Exponent) << Hex(row.X);
    }
    // __funpack2: the layout of a binary operation, N set when either is a NaN.
    const uint32_t nan = 0x7FC00000, one = 0x3F800000, two = 0x40000000;
    const std::pair<uint32_t, uint32_t> pairs[] = {{one, nan}, {nan, one}, {one, two}};
    for (const auto& [a, b] : pairs) {
        const TResult r = Call("__funpack2", {{0, Lo(a)}, {1, Hi(a)}, {2, Lo(b)}, {3, Hi(b)}}, 0x700C, Pair(a, b));
        EXPECT_EQ(r.N, Is_NaN(a) || Is_NaN(b)) << Pair(a, b);
        EXPECT_EQ(r.W[8] | (r.W[9] << 16), a);
        EXPECT_EQ(r.W[10], Is_NaN(a) ? 128 : 2);
        EXPECT_EQ(r.W[4], Is_NaN(b) ? 128 : 2);
        EXPECT_EQ(static_cast<int16_t>(r.W[11]), Is_NaN(a) ? 255 : 127);
        EXPECT_EQ(static_cast<int16_t>(r.W[5]), Is_NaN(b) ? 255 : b == two ? 128 : 127);
        EXPECT_EQ(r.W[6] | (r.W[7] << 16), Is_NaN(a) ? 0x400000u : 0x800000u);
    }
}

TEST_F(FloatCore, PackRows)
{
    struct TRow {
        uint32_t Significand;
        int16_t Exponent;
        uint16_t Guard, Sticky;
        uint32_t Want;
    };
    const TRow rows[] = {
        {0x800000, 127, 1, 0, 0x3F800000},  // the tie stays even
        {0x800001, 127, 1, 0, 0x3F800002},  // rounds up to even
        {0x800001, 127, 1, 1, 0x3F800002},  {0x800000, 127, 0, 1, 0x3F800000},
        {0xFFFFFF, 254, 1, 0, 0x7F800000},  // the carry overflows
        {0x800000, 300, 0, 0, 0x7F800000},  {0x800000, 255, 0, 0, 0x7F800000},
        {0x800000, 0, 0, 0, 0x00400000},    {0x800000, -23, 0, 0, 0x00000000},
        {0x800001, -23, 0, 0, 0x00000001},  {0xFFFFFF, -24, 1, 1, 0x00000000},
        {0x800000, -25, 1, 1, 0x00000000},  {0x800000, -32768, 1, 1, 0x00000000},
        {0xFFFFFF, 0, 0, 0, 0x00800000},    // the rounding carries into the normal range
        {0xFFFFFF, 1, 1, 0, 0x01000000},    {0x000000, 0, 0, 0, 0x00000000},
    };
    for (const TRow& row : rows) {
        const std::string what = Hex(row.Significand) + " e " + std::to_string(row.Exponent);
        // __fpack keeps W4 to W7, W10 and W12 to W14.
        const TResult r = Call("__fpack",
                               {{8, Lo(row.Significand)}, {9, Hi(row.Significand)}, {11, static_cast<uint16_t>(row.Exponent)},
                                {2, row.Guard}, {3, row.Sticky}},
                               0x74F0, what);
        EXPECT_EQ(Hex(Result(r)), Hex(row.Want)) << what;
    }
}

// The exits as a binary routine leaves through them: the frame of four
// pairs above the return address.
TEST_F(FloatCore, NaNExits)
{
    sim24::Machine& m = Machine();
    const uint16_t frame[8] = {0x1106, 0x1107, 0x1108, 0x1109, 0x1110, 0x1111, 0x1112, 0x1113};
    for (const char* exit : {"__fbopreturnnan", "__fbopexit"}) {
        for (int r = 0; r < 15; ++r)
            m.set_w(r, Canary(r));
        m.set_w(15, StackStart);
        m.call(exit, 0);   // the return address pushed, nothing run
        const uint16_t top = m.w(15);
        for (int i = 0; i < 8; ++i)
            m.write16(static_cast<uint16_t>(top + 2 * i), frame[i]);
        m.set_w(15, static_cast<uint16_t>(top + 16));
        ASSERT_EQ(m.run().reason, sim24::Stop::Returned) << exit;
        EXPECT_EQ(m.w(15), StackStart);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(m.w(6 + i), frame[i]) << exit << " W" << 6 + i;
        const uint32_t want = std::string(exit) == "__fbopreturnnan" ? DefaultNaN : Canary(0) | (Canary(1) << 16);
        EXPECT_EQ(Hex(m.w(0) | (m.w(1) << 16)), Hex(want)) << exit;
    }
}

// ---- The library text ---------------------------------------------------------------------

class FloatCoreText : public LibraryTest {
protected:
    static size_t Index_Of(const std::string& line)
    {
        const auto it = std::find(HeaderLines.begin(), HeaderLines.end(), line);
        return it == HeaderLines.end() ? SIZE_MAX : static_cast<size_t>(it - HeaderLines.begin());
    }
};

TEST_F(FloatCoreText, SubtractionRunsIntoAdditionThenTheSharedRoutines)
{
    Request_Library_Byte(&R::subsf3);
    Write_Float_Routines();
    ASSERT_GE(HeaderLines.size(), 5u);
    EXPECT_EQ(Joined(HeaderLines, 0, 5), ".global ___subsf3\n___subsf3:\n    btg.w w3,#15\n.global ___addsf3_\n___addsf3:\n");
    const size_t order[] = {Index_Of("__funpack2:"), Index_Of("__funpack:"), Index_Of("__fpack:"),
                            Index_Of("__fpropagatenan:"), Index_Of("__fbopexit:"), Index_Of("__fbopreturnnan:")};
    for (size_t i = 0; i < std::size(order); ++i) {
        EXPECT_NE(order[i], SIZE_MAX) << i;
        if (i > 0) {
            EXPECT_LT(order[i - 1], order[i]) << i;
        }
    }
    EXPECT_EQ(Index_Of(".global ___addsf3"), SIZE_MAX);
}

TEST_F(FloatCoreText, EveryLineLowerCaseAndInItsColumn)
{
    for (const TLibraryRequestByte byte : {&R::addsf3, &R::subsf3, &R::mulsf3, &R::divsf3, &R::fixsfsi, &R::fixunssfsi,
                                           &R::floatsisf, &R::frexpf, &R::fchop, &R::ldexpf, &R::modff, &R::fcompare,
                                           &R::powf, &R::log10f, &R::asinacosf, &R::atan2f, &R::sincosf, &R::sqrtf,
                                           &R::powl, &R::atan2l, &R::tanl, &R::sinl, &R::asinl, &R::dmodrem})
        Request_Library_Byte(byte);
    Write_Float_Routines();
    ASSERT_GT(HeaderLines.size(), 300u);
    for (const std::string& line : HeaderLines) {
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); }))
            << line;
        // A routine-text form ("{save ...}") that was not expanded would
        // stand here as an instruction beginning with a brace.
        const bool instruction =
            line.rfind("    ", 0) == 0 && line.size() > 4 && line[4] != ' ' && line.find('{') == std::string::npos;
        const bool left = !line.empty() && line[0] != ' ' && (line.back() == ':' || line.rfind(".global ", 0) == 0);
        EXPECT_TRUE(instruction || left) << line;
    }
}

TEST_F(FloatCoreText, DisableAndEnableKeywords)
{
    // #DISABLE FLOAT_MULTIPLY leaves the multiplication out, the rest stays.
    ASSERT_TRUE(Disable_Library_Keyword("FLOAT_MULTIPLY"));
    Request_Library_Byte(&R::mulsf3);
    Request_Library_Byte(&R::divsf3);
    Write_Float_Routines();
    EXPECT_EQ(Index_Of("___mulsf3:"), SIZE_MAX);
    EXPECT_NE(Index_Of("___divsf3:"), SIZE_MAX);
    // #ENABLE FLOADEXP alone: ldexp and the unpacking it calls.
    Reset_Library_State();
    ASSERT_TRUE(Enable_Library_Keyword("FLOADEXP"));
    Write_Float_Routines();
    EXPECT_EQ(Labels_From(0).front(), "__ldexpf");
    std::vector<std::string> entries;
    for (size_t i = 0; i + 1 < HeaderLines.size(); ++i)
        if (HeaderLines[i].rfind(".global ", 0) == 0)
            entries.push_back(HeaderLines[i].substr(8));
    EXPECT_EQ(entries, (std::vector<std::string>{"__ldexpf", "__funpack"}));
}

// ---- Seeded random operands -------------------------------------------------------------

// Uniform bit patterns, and pairs whose exponents lie close together so that
// sums cancel and quotients stay in range.
std::pair<uint32_t, uint32_t> Random_Pair(std::mt19937& random, int i)
{
    const uint32_t a = random();
    uint32_t b = random();
    if (i % 2 == 1) {
        const int shift = static_cast<int>(random() % 7) - 3;
        const uint32_t exponent = std::clamp<int>(static_cast<int>((a >> 23) & 0xFF) + shift, 0, 254);
        b = (b & 0x807FFFFFu) | (exponent << 23);
        if (i % 4 == 3)
            b = (b & 0x80000000u) | (a & 0x7FFFFF00u) | (b & 0xFFu);
    }
    return {a, b};
}

void Random_Run(int count, uint32_t seed)
{
    struct TRandomRunner : FloatCore {
        static void Run(int count, uint32_t seed)
        {
            std::mt19937 random(seed);
            for (int i = 0; i < count && !::testing::Test::HasFailure(); ++i) {
                const auto [a, b] = Random_Pair(random, i);
                Check_Arithmetic(a, b);
                Check_Remainder(a, b);
                Check_Compare(a, b);
                Check_Conversions(a);
                Check_Conversions(static_cast<uint32_t>(static_cast<int32_t>(b) >> (i % 31)));
                Check_Frexp(a);
                Check_Ldexp(a, static_cast<int16_t>(static_cast<int>(b % 600) - 300));
                Check_Chop(a, static_cast<int16_t>(static_cast<int>(b % 61) - 30));
                Check_Modf(a);
            }
            Print_Cycles(Cycle_Table(), "over the random cases");
        }
    };
    TRandomRunner::Run(count, seed);
}

TEST_F(FloatCore, RandomOperands) { Random_Run(2000, 20261216); }

class FloatCoreLong : public FloatCore {};
TEST_F(FloatCoreLong, DISABLED_RandomOperands) { Random_Run(100000, 35); }

} // namespace float_core_test
