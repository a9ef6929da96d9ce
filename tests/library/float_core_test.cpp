// The single-precision core of the float runtime run in the simulator: each
// entry called directly with canaries in W5 to W14, its result, flags and
// error word compared bit for bit with the host's IEEE singles (NaNs by the
// runtime's own rule: a NaN operand comes back quieted, a created NaN is
// 0x7FFFFFFF), the registers it keeps checked and W15 balanced. Grids of
// special values and the edge rows of the routines, then seeded random
// operands; the long random run (100,000 per routine) is a disabled test of
// its own:
//   test_library --gtest_also_run_disabled_tests --gtest_filter='FloatCoreLong*'
#include <bit>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>

#include "compiler/library/float_emitters.h"
#include "library_test_support.h"

namespace float_core_test {

using namespace libtest;
using R = TLibraryRequests;
using D = TLibraryDisables;

// ---- Host references ----------------------------------------------------------------

float F(uint32_t bits) { return std::bit_cast<float>(bits); }
uint32_t B(float value) { return std::bit_cast<uint32_t>(value); }
bool Is_NaN(uint32_t x) { return (x & 0x7F800000u) == 0x7F800000u && (x & 0x007FFFFFu) != 0; }
bool Is_Inf(uint32_t x) { return (x & 0x7FFFFFFFu) == 0x7F800000u; }
bool Is_Zero(uint32_t x) { return (x & 0x7FFFFFFFu) == 0; }
constexpr uint32_t DefaultNaN = 0x7FFFFFFFu;

// The NaN a binary operation returns when an operand is one.
uint32_t Chosen_NaN(uint32_t a, uint32_t b)
{
    if (!Is_NaN(a))
        return b | 0x400000u;
    if (!Is_NaN(b))
        return a | 0x400000u;
    return (a & 0x400000u) ? (b | 0x400000u) : (a | 0x400000u);
}

template <typename TOp> uint32_t Binary_Reference(uint32_t a, uint32_t b, TOp op)
{
    if (Is_NaN(a) || Is_NaN(b))
        return Chosen_NaN(a, b);
    const uint32_t r = B(op(F(a), F(b)));
    return Is_NaN(r) ? DefaultNaN : r;
}

// Single-precision operations of the host (SSE: no wider intermediate).
uint32_t Add_Ref(uint32_t a, uint32_t b) { return Binary_Reference(a, b, [](float x, float y) { return x + y; }); }
uint32_t Sub_Ref(uint32_t a, uint32_t b)
{
    return Binary_Reference(a, b ^ 0x80000000u, [](float x, float y) { return x + y; });
}
uint32_t Mul_Ref(uint32_t a, uint32_t b) { return Binary_Reference(a, b, [](float x, float y) { return x * y; }); }
uint32_t Div_Ref(uint32_t a, uint32_t b) { return Binary_Reference(a, b, [](float x, float y) { return x / y; }); }

// The remainder in both modes: the quotient rounded (mode 1) or truncated
// (mode 0); a domain error gives the default NaN and, truncating, code 33.
uint32_t Rem_Ref(uint32_t x, uint32_t y, int mode, uint16_t& flags)
{
    flags = 0;
    if (Is_NaN(x) || Is_NaN(y))
        return Chosen_NaN(x, y);
    if (Is_Zero(y) || Is_Inf(x)) {
        flags = mode == 0 ? 33 : 0;
        return DefaultNaN;
    }
    return B(mode == 1 ? std::remainder(F(x), F(y)) : std::fmod(F(x), F(y)));
}

uint32_t Fix_Ref(uint32_t x)
{
    if (Is_NaN(x))
        return 0x7FFFFFFFu;
    const double v = F(x);
    if (v >= 2147483648.0)
        return 0x7FFFFFFFu;
    if (v <= -2147483648.0)
        return 0x80000000u;
    return static_cast<uint32_t>(static_cast<int32_t>(std::trunc(v)));
}

uint32_t Fixuns_Ref(uint32_t x)
{
    if (Is_NaN(x))
        return 0x80000000u;
    if (x & 0x80000000u)
        return 0;
    const double v = F(x);
    return v >= 4294967296.0 ? 0x80000000u : static_cast<uint32_t>(std::trunc(v));
}

// x·2^n rounded once to nearest, ties to even; code 34 when that is zero or
// beyond the largest float.
uint32_t Ldexp_Ref(uint32_t x, int16_t n, uint16_t& flags)
{
    flags = 0;
    if (Is_NaN(x) || Is_Inf(x) || Is_Zero(x))
        return x;
    const int clamped = std::clamp<int>(n, -400, 400);
    const uint32_t r = B(static_cast<float>(std::ldexp(static_cast<double>(F(x)), clamped)));
    if (Is_Zero(r) || Is_Inf(r))
        flags = 34;
    return r;
}

// x cut toward zero to a multiple of 2^n (|n| small enough for a double).
uint32_t Chop_Ref(uint32_t x, int n)
{
    if (Is_NaN(x) || Is_Inf(x) || Is_Zero(x))
        return x;
    const double scaled = std::ldexp(static_cast<double>(F(x)), -n);
    return B(static_cast<float>(std::ldexp(std::trunc(scaled), n)));
}

// ---- The library in the simulator -----------------------------------------------------

constexpr uint16_t StackStart = 0x0A00;   // above the two variables

uint16_t Canary(int reg) { return static_cast<uint16_t>(0xA5C0 + reg * 0x0101); }

struct TCycles {
    uint64_t Min = UINT64_MAX, Max = 0, Sum = 0, Count = 0;
};

struct TResult {
    uint16_t W[16] = {};
    bool N = false, Z = false;
    uint16_t Flags = 0;   // _fp_flags after the call
};

class FloatCore : public LibraryTest {
protected:
    static sim24::Machine& Machine()
    {
        static sim24::Machine* machine = Build();
        return *machine;
    }

    static sim24::Machine* Build()
    {
        Reset_Library_State();
        for (TLibraryRequestByte byte : {&R::addsf3, &R::subsf3, &R::mulsf3, &R::divsf3, &R::fixsfsi, &R::fixunssfsi,
                                         &R::floatsisf, &R::frexpf, &R::fchop, &R::ldexpf, &R::modff, &R::fmodrem,
                                         &R::fcompare})
            Request_Library_Byte(byte);
        MessageLines.clear();
        HeaderLines.clear();
        Write_Float_Routines();
        EXPECT_TRUE(MessageLines.empty()) << MessageLines.front();
        const std::string text = "    .bss\n_fp_flags:\n    .space 2\n_modf_out:\n    .space 4\n    .text\n" + Joined(HeaderLines);
        auto* machine = new sim24::Machine();
        machine->load_text(text, "float_core.s");
        Reset_Library_State();
        return machine;
    }

    static std::map<std::string, TCycles>& Cycle_Table()
    {
        static std::map<std::string, TCycles> table;
        return table;
    }

    // Calls the entry with the arguments in W0 to W4 (the others canaries)
    // and checks that the registers of `kept` (a bit per register) and W15
    // come back as they went in.
    static TResult Call(const std::string& label, std::initializer_list<std::pair<int, uint16_t>> args, uint16_t kept,
                        const std::string& what)
    {
        sim24::Machine& m = Machine();
        uint16_t before[15];
        for (int r = 0; r < 15; ++r)
            before[r] = Canary(r);
        for (const auto& [r, v] : args)
            before[r] = v;
        for (int r = 0; r < 15; ++r)
            m.set_w(r, before[r]);
        m.set_w(15, StackStart);
        m.set_sr(0);
        m.set_word("_fp_flags", 0);
        const sim24::RunResult& run = m.call(label, 200000);
        TResult out;
        EXPECT_EQ(run.reason, sim24::Stop::Returned) << label << " " << what << ": " << run.report();
        if (run.reason != sim24::Stop::Returned) {
            m.reset();
            return out;
        }
        for (int r = 0; r < 16; ++r)
            out.W[r] = m.w(r);
        out.N = m.n();
        out.Z = m.z();
        out.Flags = m.word("_fp_flags");
        EXPECT_EQ(out.W[15], StackStart) << label << " " << what;
        for (int r = 0; r < 15; ++r) {
            if (kept & (1u << r)) {
                EXPECT_EQ(out.W[r], before[r]) << label << " " << what << ": W" << r << " not kept";
            }
        }
        TCycles& c = Cycle_Table()[label];
        c.Min = std::min(c.Min, run.cycles);
        c.Max = std::max(c.Max, run.cycles);
        c.Sum += run.cycles;
        ++c.Count;
        return out;
    }

    static std::string Hex(uint32_t v)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", v);
        return text;
    }
    static std::string Pair(uint32_t a, uint32_t b) { return Hex(a) + "," + Hex(b); }
    static uint32_t Result(const TResult& r) { return r.W[0] | (static_cast<uint32_t>(r.W[1]) << 16); }
    static uint16_t Lo(uint32_t v) { return static_cast<uint16_t>(v); }
    static uint16_t Hi(uint32_t v) { return static_cast<uint16_t>(v >> 16); }

    // Registers each entry keeps (bits 0 to 14).
    static constexpr uint16_t KeptW6to14 = 0x7FC0;
    static constexpr uint16_t KeptBinary = KeptW6to14;
    static constexpr uint16_t KeptFix = KeptW6to14 | 0x000C;       // and W2, W3
    static constexpr uint16_t KeptFloat = KeptW6to14 | 0x002C;     // W2, W3, W5
    static constexpr uint16_t KeptFrexp = 0x7F0C;                  // W2, W3, W8 to W14
    static constexpr uint16_t KeptLdexp = 0x7F04;                  // W2, W8 to W14
    static constexpr uint16_t KeptW8to14 = 0x7F00;

    // ---- One check per entry

    static void Check_Binary(const char* label, uint32_t a, uint32_t b, uint32_t want)
    {
        const TResult r = Call(label, {{0, Lo(a)}, {1, Hi(a)}, {2, Lo(b)}, {3, Hi(b)}}, KeptBinary, Pair(a, b));
        EXPECT_EQ(Hex(Result(r)), Hex(want)) << label << " " << Pair(a, b);
        EXPECT_EQ(r.Flags, 0) << label << " " << Pair(a, b);
    }

    static void Check_Arithmetic(uint32_t a, uint32_t b)
    {
        Check_Binary("___addsf3", a, b, Add_Ref(a, b));
        Check_Binary("___subsf3", a, b, Sub_Ref(a, b));
        Check_Binary("___mulsf3", a, b, Mul_Ref(a, b));
        Check_Binary("___divsf3", a, b, Div_Ref(a, b));
    }

    static void Check_Remainder(uint32_t x, uint32_t y)
    {
        for (int mode : {0, 1}) {
            uint16_t flags = 0;
            const uint32_t want = Rem_Ref(x, y, mode, flags);
            const TResult r = mode == 1 ? Call("___modsf3", {{0, Lo(x)}, {1, Hi(x)}, {2, Lo(y)}, {3, Hi(y)}}, KeptBinary, Pair(x, y))
                                        : Call("__fmodrem", {{0, Lo(x)}, {1, Hi(x)}, {2, Lo(y)}, {3, Hi(y)}, {4, 0}},
                                               KeptBinary, Pair(x, y));
            EXPECT_EQ(Hex(Result(r)), Hex(want)) << "remainder mode " << mode << " " << Pair(x, y);
            EXPECT_EQ(r.Flags, flags) << "remainder mode " << mode << " " << Pair(x, y);
        }
    }

    static void Check_Compare(uint32_t a, uint32_t b)
    {
        for (int16_t unordered : {1, 0, -1}) {
            int16_t want = unordered;
            if (!Is_NaN(a) && !Is_NaN(b))
                want = F(a) < F(b) ? -1 : F(a) > F(b) ? 1 : 0;
            const TResult r = Call("__fcompare", {{0, Lo(a)}, {1, Hi(a)}, {2, Lo(b)}, {3, Hi(b)}, {4, static_cast<uint16_t>(unordered)}},
                                   0x7F0C, Pair(a, b));
            EXPECT_EQ(static_cast<int16_t>(r.W[0]), want) << "compare " << Pair(a, b) << " unordered " << unordered;
            EXPECT_EQ(r.Z, want == 0) << "compare " << Pair(a, b);
            EXPECT_EQ(r.N, want < 0) << "compare " << Pair(a, b);
        }
    }

    static void Check_Conversions(uint32_t x)
    {
        TResult r = Call("___fixsfsi", {{0, Lo(x)}, {1, Hi(x)}}, KeptFix, Hex(x));
        EXPECT_EQ(Hex(Result(r)), Hex(Fix_Ref(x))) << "fixsfsi " << Hex(x);
        r = Call("___fixunssfsi", {{0, Lo(x)}, {1, Hi(x)}}, KeptFix, Hex(x));
        EXPECT_EQ(Hex(Result(r)), Hex(Fixuns_Ref(x))) << "fixunssfsi " << Hex(x);
        // The same bits as a signed integer.
        r = Call("___floatsisf", {{0, Lo(x)}, {1, Hi(x)}}, KeptFloat, Hex(x));
        EXPECT_EQ(Hex(Result(r)), Hex(B(static_cast<float>(static_cast<int32_t>(x))))) << "floatsisf " << Hex(x);
    }

    static void Check_Frexp(uint32_t x)
    {
        const TResult r = Call("__frexpf", {{0, Lo(x)}, {1, Hi(x)}}, KeptFrexp, Hex(x));
        const bool finite = !Is_NaN(x) && !Is_Inf(x) && !Is_Zero(x);
        int e = 0;
        const uint32_t want = finite ? B(std::frexp(F(x), &e)) : x;
        EXPECT_EQ(Hex(Result(r)), Hex(want)) << "frexpf " << Hex(x);
        EXPECT_EQ(static_cast<int16_t>(r.W[5]), e) << "frexpf " << Hex(x);
        EXPECT_EQ(r.W[4], Is_NaN(x) ? 128 : Is_Inf(x) ? 4 : Is_Zero(x) ? 1 : 2) << "frexpf " << Hex(x);
    }

    static void Check_Ldexp(uint32_t x, int16_t n)
    {
        const std::string what = Hex(x) + " n " + std::to_string(n);
        const TResult r = Call("__ldexpf", {{0, Lo(x)}, {1, Hi(x)}, {2, static_cast<uint16_t>(n)}}, KeptLdexp, what);
        uint16_t flags = 0;
        EXPECT_EQ(Hex(Result(r)), Hex(Ldexp_Ref(x, n, flags))) << "ldexpf " << what;
        EXPECT_EQ(r.Flags, flags) << "ldexpf " << what;
    }

    static void Check_Chop(uint32_t x, int16_t n)
    {
        const std::string what = Hex(x) + " n " + std::to_string(n);
        const TResult r = Call("__fchop", {{0, Lo(x)}, {1, Hi(x)}, {2, static_cast<uint16_t>(n)}}, KeptW8to14, what);
        const uint32_t want = Chop_Ref(x, n);
        EXPECT_EQ(Hex(Result(r)), Hex(want)) << "fchop " << what;
        const bool cut = want != x;
        EXPECT_EQ(r.W[2], cut ? 0xFFFF : 0) << "fchop " << what;
        EXPECT_EQ(r.Z, !cut) << "fchop " << what;
    }

    static void Check_Modf(uint32_t x)
    {
        Machine().set_dword("_modf_out", 0xDEADBEEF);
        const uint16_t out = static_cast<uint16_t>(Machine().symbol("_modf_out"));
        const TResult r = Call("___modff", {{0, Lo(x)}, {1, Hi(x)}, {2, out}}, KeptW8to14, Hex(x));
        float whole = 0;
        uint32_t fraction = Is_NaN(x) ? x : B(std::modf(F(x), &whole));
        const uint32_t integer = Is_NaN(x) ? x : B(whole);
        EXPECT_EQ(Hex(Result(r)), Hex(fraction)) << "modff " << Hex(x);
        EXPECT_EQ(Hex(Machine().dword("_modf_out")), Hex(integer)) << "modff " << Hex(x);
    }
};

// Zeros, the ends of the subnormal and normal ranges, 1 and its neighbour,
// 2^24 ± 1, 2^31, 2^32, infinities and NaNs, each with both signs.
std::vector<uint32_t> Special_Values()
{
    const uint32_t magnitudes[] = {0x00000000, 0x00000001, 0x007FFFFF, 0x00800000, 0x3F800000, 0x3F800001,
                                   0x4B7FFFFF, 0x4B800000, 0x4B800001, 0x4F000000, 0x4F800000, 0x7F7FFFFF,
                                   0x7F800000, 0x7FC00000, 0x7FA00001, 0x7FC12345, 0x3FC00000, 0x40400000};
    std::vector<uint32_t> values;
    for (uint32_t m : magnitudes) {
        values.push_back(m);
        values.push_back(m | 0x80000000u);
    }
    return values;
}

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
    EXPECT_EQ(Fixuns_Ref(0x4F800000), 0x80000000u);   // 2^32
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
                                           &R::floatsisf, &R::frexpf, &R::fchop, &R::ldexpf, &R::modff, &R::fcompare})
        Request_Library_Byte(byte);
    Write_Float_Routines();
    ASSERT_GT(HeaderLines.size(), 300u);
    for (const std::string& line : HeaderLines) {
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); }))
            << line;
        const bool instruction = line.rfind("    ", 0) == 0 && line.size() > 4 && line[4] != ' ';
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
            std::printf("cycles per call over %d random cases (min / mean / max):\n", count);
            for (const auto& [label, c] : Cycle_Table())
                std::printf("  %-16s %6llu %8.1f %6llu  (%llu calls)\n", label.c_str(), static_cast<unsigned long long>(c.Min),
                            static_cast<double>(c.Sum) / static_cast<double>(c.Count),
                            static_cast<unsigned long long>(c.Max), static_cast<unsigned long long>(c.Count));
            Cycle_Table().clear();
        }
    };
    TRandomRunner::Run(count, seed);
}

TEST_F(FloatCore, RandomOperands) { Random_Run(2000, 20261216); }

class FloatCoreLong : public FloatCore {};
TEST_F(FloatCoreLong, DISABLED_RandomOperands) { Random_Run(100000, 35); }

} // namespace float_core_test
