// The single-precision mathematical routines run in the simulator on the
// float core: every result and _fp_flags compared bit for bit with the host
// model of the routine's steps (float_math_model.h), which is itself held
// near the host's double functions; the registers each routine keeps and W15
// checked on every call. The issue's rows and special values first, then
// seeded arguments: a 2,000-case slice per routine here, and 100,000 per
// routine in the long run (ctest label "long", configured with
// -DOSTRA_LONG_TESTS=ON), which also prints the cycles per call and the
// worst error of the power:
//   test_library --gtest_also_run_disabled_tests --gtest_filter='FloatMathLong*'
#include "float_math_model.h"

namespace float_math_test {

using float_core_test::TCycles;
using R = TLibraryRequests;
using float_core_test::TResult;

// The order must match Fns, which Fn_Of indexes by the enumerator. The enumerator's number is also
// added to the seed of the random runs, so moving one changes its arguments.
enum class EFn { Sqrt, Sin, Cos, Asin, Acos, Atan, Atan2, Log, Log10, Exp, Pow };

// One row tells Run how to load the registers: x goes into W0:W1, and then a second argument, a
// selector or nothing follows from W2 on. Binary is tested first, so a row with both would lose
// its selector.
struct TFn {
    const char* Name;
    const char* Label;
    // Wide enough for the cosine's selector 0xFFFF to stay positive; in 16 signed bits it would
    // read as the -1 that means no selector.
    int Selector;    // W2 on entry, or -1
    bool Binary;     // a second argument in W2:W3
    uint16_t Kept;   // a bit per register
};

// Bit n stands for Wn: 0x7F00 sets bits 8 to 14, and 0x7FC0 adds W6 and W7. W15 is outside both
// masks.
constexpr uint16_t KeptW8to14 = 0x7F00;
constexpr uint16_t KeptW6to14 = 0x7FC0;

// The sine and cosine share one label, and so do the arcsine and arccosine; just the selector
// tells them apart.
constexpr TFn Fns[] = {
    {"sqrt", "__sqrtf", -1, false, KeptW8to14},     {"sin", "__sincosf", 0, false, KeptW6to14},
    {"cos", "__sincosf", 0xFFFF, false, KeptW6to14}, {"asin", "__asinacosf", 0, false, KeptW8to14},
    {"acos", "__asinacosf", 3, false, KeptW8to14},  {"atan", "__atanf", -1, false, KeptW8to14},
    {"atan2", "__atan2f", -1, true, KeptW6to14},    {"log", "__logf", -1, false, KeptW8to14},
    {"log10", "__log10f", -1, false, KeptW8to14},   {"exp", "__expf", -1, false, KeptW8to14},
    {"pow", "__powf", -1, true, KeptW8to14},
};

inline const TFn& Fn_Of(EFn fn) { return Fns[static_cast<int>(fn)]; }

// The unary models ignore y. A new enumerator needs a case here, or it falls through to the zero
// result at the end and is compared against that.
inline TModel Model(EFn fn, uint32_t x, uint32_t y)
{
    switch (fn) {
    case EFn::Sqrt: return Sqrt_Model(x);
    case EFn::Sin: return SinCos_Model(x, false);
    case EFn::Cos: return SinCos_Model(x, true);
    case EFn::Asin: return AsinAcos_Model(x, false);
    case EFn::Acos: return AsinAcos_Model(x, true);
    case EFn::Atan: return Atan_Model(x);
    case EFn::Atan2: return Atan2_Model(x, y);
    case EFn::Log: return Log_Model(x);
    case EFn::Log10: return Log10_Model(x);
    case EFn::Exp: return Exp_Model(x);
    case EFn::Pow: return Pow_Model(x, y);
    }
    return {};
}

inline std::string Hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

class FloatMath : public libtest::LibraryTest {
protected:
    // Loaded on the first call and kept for the whole run, so the tests share one machine. The
    // assembler text reserves the two bytes of _fp_flags, where the routines leave their code.
    static sim24::Machine& Machine()
    {
        static sim24::Machine* machine = float_core_test::Load_Float_Section(
            {&R::powf, &R::log10f, &R::logf, &R::acosf, &R::asinacosf, &R::atan2f, &R::atanf, &R::tanf, &R::cosf,
             &R::sinf, &R::sincosf, &R::sqrtf, &R::expf},
            "    .bss\n_fp_flags:\n    .space 2\n    .text\n", "float_math.s");
        return *machine;
    }

    // One table for all tests of the process. A test whose calls should not count in the printed
    // figures has to clear it at its end.
    static std::map<std::string, TCycles>& Cycle_Table()
    {
        static std::map<std::string, TCycles> table;
        return table;
    }

    // Calls the routine of fn on x (and y) with _fp_flags at `flags`; its
    // cycles count under the function's name.
    static TResult Run(EFn fn, uint32_t x, uint32_t y = 0, uint16_t flags = 0)
    {
        const TFn& f = Fn_Of(fn);
        const std::string what = std::string(f.Name) + "(" + Hex(x) + (f.Binary ? "," + Hex(y) : "") + ")";
        const auto lo = [](uint32_t v) { return static_cast<uint16_t>(v); };
        const auto hi = [](uint32_t v) { return static_cast<uint16_t>(v >> 16); };
        // The calls count into this local map, whose key is the label; the totals are then folded
        // into the row of the function's name. Counting straight into the shared table would mix
        // the sine with the cosine.
        std::map<std::string, TCycles> cycles;
        const TResult r =
            f.Binary ? float_core_test::Call_Routine(Machine(), cycles, f.Label, {{0, lo(x)}, {1, hi(x)}, {2, lo(y)}, {3, hi(y)}},
                                                     f.Kept, what, flags)
            : f.Selector >= 0
                ? float_core_test::Call_Routine(Machine(), cycles, f.Label,
                                                {{0, lo(x)}, {1, hi(x)}, {2, static_cast<uint16_t>(f.Selector)}}, f.Kept,
                                                what, flags)
                : float_core_test::Call_Routine(Machine(), cycles, f.Label, {{0, lo(x)}, {1, hi(x)}}, f.Kept, what, flags);
        for (const auto& [label, c] : cycles) {
            TCycles& total = Cycle_Table()[f.Name];
            total.Min = std::min(total.Min, c.Min);
            total.Max = std::max(total.Max, c.Max);
            total.Sum += c.Sum;
            total.Count += c.Count;
        }
        return r;
    }

    // W0 holds the low word and W1 the high one: 0x04F3 and 0x3FB5 make 0x3FB504F3.
    static uint32_t Bits(const TResult& r) { return r.W[0] | (static_cast<uint32_t>(r.W[1]) << 16); }

    // The routine against its model; false when they differ.
    static bool Check(EFn fn, uint32_t x, uint32_t y = 0)
    {
        // Compares bits, not values, so -0 against 0 and a NaN with another payload count as
        // differences. The expectations record a failure without stopping the test, and the
        // returned flag lets a caller react.
        const TModel want = Model(fn, x, y);
        const TResult r = Run(fn, x, y);
        const std::string what = std::string(Fn_Of(fn).Name) + "(" + Hex(x) + (Fn_Of(fn).Binary ? "," + Hex(y) : "") + ")";
        EXPECT_EQ(Hex(Bits(r)), Hex(want.Bits)) << what;
        EXPECT_EQ(r.Flags, want.Flags) << what;
        return Bits(r) == want.Bits && r.Flags == want.Flags;
    }
};

// ---- The rows of the issue ---------------------------------------------------------------

struct TRow {
    EFn Fn;
    uint32_t X, Y;
    uint32_t Want;
    uint16_t Flags;
};

constexpr uint32_t NegZero = 0x80000000u;
constexpr uint32_t NegInf = 0xFF800000u;
constexpr uint32_t Two = 0x40000000u;
constexpr uint32_t MinusOne = 0xBF800000u;

// The results the issue gives, the error code with them, and the special
// values; the model must agree with every row, and so must the routine.
const TRow MathRows[] = {
    // Square root.
    {EFn::Sqrt, Two, 0, 0x3FB504F3, 0},
    {EFn::Sqrt, 0x00000001, 0, 0x1A3504F3, 0},
    {EFn::Sqrt, 0x40800000, 0, Two, 0},
    {EFn::Sqrt, One, 0, One, 0},
    {EFn::Sqrt, 0x00400000, 0, 0x1FB504F3, 0},
    {EFn::Sqrt, 0x7F7FFFFF, 0, 0x5F7FFFFF, 0},
    {EFn::Sqrt, NegZero, 0, NegZero, 0},
    {EFn::Sqrt, 0, 0, 0, 0},
    {EFn::Sqrt, Infinity, 0, Infinity, 0},
    {EFn::Sqrt, MinusOne, 0, DefaultNaN, 33},
    {EFn::Sqrt, NegInf, 0, DefaultNaN, 33},
    {EFn::Sqrt, 0x7F800001, 0, 0x7FC00001, 0},
    // Sine and cosine.
    {EFn::Sin, 0x40400000, 0, 0x3E1081C3, 0},
    {EFn::Cos, 0x40400000, 0, 0xBF7D7026, 0},
    {EFn::Sin, Two, 0, 0x3F68C7B7, 0},
    {EFn::Sin, NegZero, 0, NegZero, 0},
    {EFn::Cos, NegZero, 0, One, 0},
    {EFn::Sin, 0x00000001, 0, 0x00000001, 0},
    {EFn::Sin, 0x397FFFFF, 0, 0x397FFFFF, 0},
    {EFn::Sin, Infinity, 0, DefaultNaN, 33},
    {EFn::Sin, NegInf, 0, DefaultNaN, 33},
    {EFn::Cos, Infinity, 0, DefaultNaN, 33},
    {EFn::Sin, 0x7F800001, 0, 0x7FC00001, 33},
    {EFn::Cos, 0xFFA00000, 0, 0xFFE00000, 33},
    // Arcsine and arccosine.
    {EFn::Asin, Half, 0, 0x3F060A92, 0},
    {EFn::Acos, Half, 0, 0x3F860A92, 0},
    {EFn::Acos, Half | Sign, 0, 0x40060A92, 0},
    {EFn::Acos, One, 0, 0, 0},
    {EFn::Acos, MinusOne, 0, Pi, 0},
    {EFn::Asin, One, 0, PiOver2, 0},
    {EFn::Asin, MinusOne, 0, PiOver2 | Sign, 0},
    {EFn::Asin, NegZero, 0, NegZero, 0},
    {EFn::Acos, NegZero, 0, PiOver2, 0},
    {EFn::Acos, 0, 0, PiOver2, 0},
    {EFn::Asin, 0x00000001, 0, 0x00000001, 0},
    {EFn::Asin, 0x3F800001, 0, DefaultNaN, 33},
    {EFn::Acos, 0xBF800001, 0, DefaultNaN, 33},
    {EFn::Asin, Infinity, 0, DefaultNaN, 33},
    {EFn::Asin, 0x7F800001, 0, 0x7FC00001, 33},
    {EFn::Acos, 0xFF800001, 0, 0xFFC00001, 33},
    // Arctangent and atan2.
    {EFn::Atan, Two, 0, 0x3F8DB70D, 0},
    {EFn::Atan, 0x3F800001, 0, 0x3F490FDC, 0},
    {EFn::Atan, One, 0, 0x3F490FDB, 0},
    {EFn::Atan, Infinity, 0, PiOver2, 0},
    {EFn::Atan, NegInf, 0, PiOver2 | Sign, 0},
    {EFn::Atan, NegZero, 0, NegZero, 0},
    {EFn::Atan, 0x80000001, 0, 0x80000001, 0},
    {EFn::Atan, 0x7F800001, 0, 0x7FC00001, 33},
    {EFn::Atan2, One, MinusOne, 0x4016CBE4, 0},
    {EFn::Atan2, MinusOne, MinusOne, 0xC016CBE4, 0},
    {EFn::Atan2, NegZero, MinusOne, Pi | Sign, 0},
    {EFn::Atan2, 0, MinusOne, Pi, 0},
    {EFn::Atan2, One, 0, PiOver2, 0},
    {EFn::Atan2, One, NegZero, PiOver2, 0},
    {EFn::Atan2, One, NegInf, Pi, 0},
    {EFn::Atan2, One, Infinity, 0, 0},
    {EFn::Atan2, 0, NegZero, DefaultNaN, 33},
    {EFn::Atan2, NegInf, Infinity, DefaultNaN, 33},
    {EFn::Atan2, 0x7F800001, One, 0x7FC00001, 33},
    {EFn::Atan2, One, 0xFFA00000, 0xFFE00000, 33},
    // Logarithms.
    {EFn::Log, Two, 0, 0x3F317218, 0},
    {EFn::Log, Half, 0, 0xBF317218, 0},
    {EFn::Log, One, 0, 0, 0},
    {EFn::Log, 0x00000001, 0, 0xC2CE8ED0, 0},
    {EFn::Log, 0, 0, NegInf, 0},
    {EFn::Log, NegZero, 0, NegInf, 0},
    {EFn::Log, Infinity, 0, Infinity, 0},
    {EFn::Log, MinusOne, 0, DefaultNaN, 33},
    {EFn::Log, NegInf, 0, DefaultNaN, 33},
    {EFn::Log, 0x7F800001, 0, 0x7F800001, 0},
    {EFn::Log10, 0x7F800001, 0, 0x7FC00001, 0},
    {EFn::Log10, 0x41200000, 0, One, 0},
    {EFn::Log10, 0x42C80000, 0, Two, 0},
    {EFn::Log10, 0x447A0000, 0, 0x40400000, 0},
    {EFn::Log10, 0, 0, NegInf, 0},
    // Exponential (below the normal range the result is rounded).
    {EFn::Exp, One, 0, 0x402DF854, 0},
    {EFn::Exp, MinusOne, 0, 0x3EBC5AB2, 0},
    {EFn::Exp, 0, 0, One, 0},
    {EFn::Exp, NegZero, 0, One, 0},
    {EFn::Exp, 0x80000001, 0, One, 0},
    {EFn::Exp, BigX, 0, 0x7F7FFF84, 0},
    {EFn::Exp, 0x42B17218, 0, Infinity, 34},
    {EFn::Exp, 0xC2C80000, 0, 0x0000001B, 0},     // e^-100, as the host's expf
    {EFn::Exp, 0xC2CE8ECC, 0, 0x00000001, 0},
    {EFn::Exp, 0xC2CE8ECD, 0, 0x00000001, 0},
    {EFn::Exp, 0xC2CFF1B5, 0, 0, 34},              // just below ln 2^-150
    {EFn::Exp, Infinity, 0, Infinity, 0},
    {EFn::Exp, NegInf, 0, 0, 0},
    {EFn::Exp, 0x7F800001, 0, 0x7F800001, 0},
    // Power.
    {EFn::Pow, 0x3F99999A, 0x43020000, 0x509278B8, 0},   // 1.2^130
    {EFn::Pow, 0x3F666666, 0x43960000, 0x28A8C985, 0},   // 0.9^300
    {EFn::Pow, Two, 0x41200000, 0x44800000, 0},          // 2^10
    {EFn::Pow, 0xC0000000, 0x40400000, 0xC1000000, 0},   // (-2)^3
    {EFn::Pow, 0xC0000000, Two, 0x40800000, 0},
    {EFn::Pow, 0xC1000000, 0x3EAAAAAB, DefaultNaN, 33},  // (-8)^(1/3)
    {EFn::Pow, 0, MinusOne, Infinity, 33},
    {EFn::Pow, NegZero, MinusOne, NegInf, 33},
    {EFn::Pow, NegZero, 0x40400000, NegZero, 0},
    {EFn::Pow, NegZero, Two, 0, 0},
    {EFn::Pow, 0, Half, 0, 0},
    {EFn::Pow, Two, 0x49742400, Infinity, 34},           // 2^1000000
    {EFn::Pow, Two, 0xC9742400, 0, 34},
    {EFn::Pow, 0xC0000000, 0x49742410, NegInf, 34},      // (-2)^1000001
    {EFn::Pow, 0xC0000000, 0x4B800000, Infinity, 34},    // (-2)^16777216
    {EFn::Pow, Half, Infinity, 0, 0},
    {EFn::Pow, Half, NegInf, Infinity, 0},
    {EFn::Pow, Two, Infinity, Infinity, 0},
    {EFn::Pow, Two, NegInf, 0, 0},
    {EFn::Pow, MinusOne, Infinity, One, 0},
    {EFn::Pow, MinusOne, NegInf, One, 0},
    {EFn::Pow, MinusOne, 0x40400000, MinusOne, 0},
    {EFn::Pow, MinusOne, Two, One, 0},
    {EFn::Pow, Infinity, 0xC0000000, 0, 0},
    {EFn::Pow, NegInf, 0x40400000, NegInf, 0},
    {EFn::Pow, Two, 0x7FC00000, DefaultNaN, 0},
    {EFn::Pow, 0x7FC00000, Two, DefaultNaN, 0},
    {EFn::Pow, 0x7F800001, One, 0x7F800001, 0},          // x^1 is x
    {EFn::Pow, 0x7F800001, NegZero, One, 0},
    {EFn::Pow, One, 0x7F800001, One, 0},
    // |m| > 127 with e != 0.
    {EFn::Pow, Two, 0x43000000, Infinity, 34},           // 2^128
    {EFn::Pow, Two, 0xC3150000, 0x00000001, 0},          // 2^-149
    {EFn::Pow, 0x3FC00000, 0x43480000, 0x79FEABE8, 0},   // 1.5^200
};

TEST_F(FloatMath, IssueRowsAndSpecialValues)
{
    for (const TRow& row : MathRows) {
        const std::string what = std::string(Fn_Of(row.Fn).Name) + "(" + Hex(row.X) + "," + Hex(row.Y) + ")";
        // The model is held to the row before the routine is, so a failure tells which of the two
        // disagrees; Check alone would accept a routine and a model that share a mistake.
        const TModel model = Model(row.Fn, row.X, row.Y);
        EXPECT_EQ(Hex(model.Bits), Hex(row.Want)) << "model " << what;
        EXPECT_EQ(model.Flags, row.Flags) << "model " << what;
        const TResult r = Run(row.Fn, row.X, row.Y);
        EXPECT_EQ(Hex(Bits(r)), Hex(row.Want)) << what;
        EXPECT_EQ(r.Flags, row.Flags) << what;
        // An earlier code survives a call that reports nothing.
        if (row.Flags == 0) {
            // 33 goes in and has to come out: a routine that cleared _fp_flags on success would
            // leave 0 here. Rows with a code are left out because they overwrite it.
            const TResult again = Run(row.Fn, row.X, row.Y, 33);
            EXPECT_EQ(again.Flags, 33) << what;
        }
    }
}

// Every function on the special values of the core's grids (zeros, the ends
// of the subnormal and normal ranges, 1 and its neighbour, infinities, NaNs,
// both signs), the binary ones on every pair of them; then the symmetries
// and the edges of the sine's reduction.
TEST_F(FloatMath, SpecialValueGrid)
{
    const std::vector<uint32_t> values = float_core_test::Special_Values();
    for (uint32_t x : values) {
        for (EFn fn : {EFn::Sqrt, EFn::Sin, EFn::Cos, EFn::Asin, EFn::Acos, EFn::Atan, EFn::Log, EFn::Log10, EFn::Exp})
            Check(fn, x);
        for (uint32_t y : values) {
            Check(EFn::Atan2, x, y);
            Check(EFn::Pow, x, y);
        }
    }
    // Some of these are neighbours that take different paths: 0x46490FFF is reduced directly and
    // 0x46491000 through the remainder first, while 0x3E8930A3 skips the second arctangent step
    // and 0x3E8930A4 enters it. 0xC2CFF1B4 is the lowest argument the exponential still computes.
    for (uint32_t x : {0x46491000u, 0x46490FFFu, 0x40490FDBu, 0x3FC90FDBu, 0x3E000000u, 0x3F3504F3u, 0x3F7FFFFFu,
                       0x3F000001u, 0x3E8930A3u, 0x3E8930A4u, 0x42B17200u, 0xC2CFF1B4u}) {
        // (3F3504F3: ln of a fraction equal to C0 lowers n.)
        for (EFn fn : {EFn::Sin, EFn::Cos, EFn::Asin, EFn::Acos, EFn::Atan, EFn::Log, EFn::Exp})
            Check(fn, x);
        // Clearing the sign first lets each identity be run as -a against a, whatever sign the
        // list gives; the routine is compared with itself, without the model.
        const uint32_t a = Abs(x);
        EXPECT_EQ(Hex(Bits(Run(EFn::Sin, a | Sign))), Hex(Bits(Run(EFn::Sin, a)) ^ Sign)) << Hex(a);
        EXPECT_EQ(Hex(Bits(Run(EFn::Cos, a | Sign))), Hex(Bits(Run(EFn::Cos, a)))) << Hex(a);
        EXPECT_EQ(Hex(Bits(Run(EFn::Atan, a | Sign))), Hex(Bits(Run(EFn::Atan, a)) ^ Sign)) << Hex(a);
        // Above 1 both signs give the same default NaN, so the flipped sign would not match.
        if (a < One) {
            EXPECT_EQ(Hex(Bits(Run(EFn::Asin, a | Sign))), Hex(Bits(Run(EFn::Asin, a)) ^ Sign)) << Hex(a);
        }
    }
    // The cases above would otherwise enter the cycle figures that the seeded run prints from the
    // same table.
    Cycle_Table().clear();
}

// The library's entries in front of the cores: the selector loads and the
// tangent as the quotient of the two.
TEST_F(FloatMath, EntriesOfTheLibrary)
{
    // These are 3, -0.5, 2^-11 and 10000. The first and last lie outside the domain of the arcsine
    // and arccosine, so there both sides must give the default NaN.
    for (uint32_t x : {0x40400000u, 0xBF000000u, 0x3A000000u, 0x461C4000u}) {
        const auto call = [&](const char* label) {
            const TResult r = float_core_test::Call_Routine(Machine(), Cycle_Table(), label,
                                                            {{0, static_cast<uint16_t>(x)}, {1, static_cast<uint16_t>(x >> 16)}},
                                                            KeptW8to14, Hex(x));
            return Bits(r);
        };
        const uint32_t s = SinCos_Model(x, false).Bits, c = SinCos_Model(x, true).Bits;
        EXPECT_EQ(Hex(call("__sinf")), Hex(s));
        EXPECT_EQ(Hex(call("__cosf")), Hex(c));
        // The tangent is expected as the rounded quotient of two rounded results, not as the
        // nearest float to the true tangent.
        EXPECT_EQ(Hex(call("__tanf")), Hex(Div(s, c)));
        EXPECT_EQ(Hex(call("__asinf")), Hex(AsinAcos_Model(x, false).Bits));
        EXPECT_EQ(Hex(call("__acosf")), Hex(AsinAcos_Model(x, true).Bits));
    }
    Cycle_Table().clear();
}

// ---- Seeded arguments ----------------------------------------------------------------------

// Units in the last place between a float and a reference value.
inline double Ulps(uint32_t got, double ref)
{
    const double a = std::fabs(ref);
    // Below 2^-126 the spacing of floats stops shrinking, so the exponent is held at -126 and a
    // unit is 2^-149; this also keeps a zero reference away from ilogb. A reference of 1.5 has
    // exponent 0 and a unit of 2^-23.
    const int exponent = a < 0x1p-126 ? -126 : std::ilogb(a);
    return std::fabs(static_cast<double>(F(got)) - ref) / std::ldexp(1.0, exponent - 23);
}

inline float Uniform(std::mt19937& random, float low, float high)
{
    // The top 24 bits of the draw fit a float exactly, so the fraction runs from 0 to 1 - 2^-24
    // with no rounding of its own.
    return low + (high - low) * static_cast<float>(random() >> 8) * 0x1p-24f;
}

// The arguments of each function: the ranges the issue names.
inline std::pair<uint32_t, uint32_t> Argument(EFn fn, std::mt19937& random, int i)
{
    // Drawn for every case, even where the branch goes on to draw its own numbers. Adding or
    // removing a draw shifts all later arguments of that seed.
    const uint32_t bits = random();
    switch (fn) {
    case EFn::Sin:
    case EFn::Cos:
        if (i % 2 == 0)
            return {B(Uniform(random, -12868.0f, 12868.0f)), 0};
        // Odd cases start at the 12868.0 limit, so they take the remainder path. The pattern is
        // picked among the finite ones from there up, which spreads the arguments over the large
        // exponents.
        return {(bits & Sign) | (0x46491000u + bits % (0x7F7FFFFFu - 0x46491000u)), 0};
    case EFn::Asin:
    case EFn::Acos:
        // One case in four is a raw pattern, which can bring in magnitudes above 1, tiny ones and
        // NaNs; the rest fall within the domain.
        return {i % 4 == 3 ? bits : B(Uniform(random, -1.0f, 1.0f)), 0};
    // Reaches just past both limits, about 88.72 and -103.97, so that results with code 34 can
    // turn up too.
    case EFn::Exp: return {B(Uniform(random, -104.0f, 89.0f)), 0};
    case EFn::Atan2: {
        // Mostly ordinary magnitudes, with the exponents a little apart.
        const uint32_t y = random();
        if (i % 2 == 0)
            return {bits, y};
        // The first exponent runs from 64 to 191 and the second lies at most 8 away on either
        // side. The fields stay within 56 to 199, so neither number is subnormal or infinite, and
        // the quotient stays between 2^-9 and 2^9.
        const uint32_t exponent = 64 + (bits >> 8) % 128;
        return {(bits & 0x807FFFFFu) | (exponent << 23), (y & 0x807FFFFFu) | ((exponent - 8 + y % 17) << 23)};
    }
    case EFn::Pow: {
        const float x = std::exp2(Uniform(random, -10.0f, 10.0f));
        float y = Uniform(random, -64.0f, 64.0f);
        // Whole exponents come every third case and negative bases every fifth: case 9 has both,
        // while case 4 has a negative base with an exponent that is normally a fraction, which
        // ends in the default NaN with 33.
        if (i % 3 == 0)
            y = std::nearbyint(y);
        return {B(i % 5 == 4 ? -x : x), B(y)};
    }
    default: return {bits, 0};
    }
}

struct TAccuracy {
    double Worst = 0;
    uint32_t X = 0, Y = 0;
};

// The model beside the host's double functions, where the issue bounds it.
inline void Check_Accuracy(EFn fn, uint32_t x, uint32_t y, uint32_t got, TAccuracy& accuracy)
{
    const double v = F(x);
    // Without a finite result and argument there is no distance to measure; those cases rest on
    // Check alone.
    if (Is_NaN(got) || Is_Inf(got) || Is_NaN(x) || Is_Inf(x))
        return;
    double error = 0;
    switch (fn) {
    case EFn::Sin:
    case EFn::Cos:
        // Past this limit the argument was reduced by a rounded 2 pi, so the result drifts from
        // the true sine and no bound is held.
        if (std::fabs(v) >= 12868.0)
            return;
        // Absolute, because near a multiple of pi the sine is close to zero and a tiny error would
        // count as many units.
        error = std::fabs(F(got) - (fn == EFn::Sin ? std::sin(v) : std::cos(v)));
        EXPECT_LE(error, 0x1p-22) << Fn_Of(fn).Name << " " << Hex(x);
        break;
    case EFn::Asin: error = Ulps(got, std::asin(v)); break;
    case EFn::Acos: error = Ulps(got, std::acos(v)); break;
    case EFn::Atan: error = Ulps(got, std::atan(v)); break;
    case EFn::Log: error = Ulps(got, std::log(v)); break;
    case EFn::Exp: error = Ulps(got, std::exp(v)); break;
    case EFn::Pow: error = Ulps(got, std::pow(v, static_cast<double>(F(y)))); break;
    default: return;
    }
    // Sine and cosine had their bound above; the power is measured and printed but held to none.
    if (fn != EFn::Sin && fn != EFn::Cos && fn != EFn::Pow) {
        EXPECT_LE(error, 3.0) << Fn_Of(fn).Name << " " << Hex(x);
    }
    if (error > accuracy.Worst)
        accuracy = {error, x, y};
}

// TRunner derives from the fixture to reach its protected members; as all it needs is static, no
// object of it is made.
void Random_Math(int count, uint32_t seed)
{
    struct TRunner : FloatMath {
        static void Run_All(int count, uint32_t seed)
        {
            for (const EFn fn : {EFn::Sqrt, EFn::Exp, EFn::Log, EFn::Log10, EFn::Sin, EFn::Cos, EFn::Atan, EFn::Atan2,
                                 EFn::Asin, EFn::Acos, EFn::Pow}) {
                // Each function has a generator of its own, so its arguments do not depend on the
                // order of this list or on how many draws the others make.
                std::mt19937 random(seed + static_cast<uint32_t>(fn));
                TAccuracy accuracy;
                // Stops at the first failure; as the failure belongs to the whole test, the
                // functions after it then run no cases.
                for (int i = 0; i < count && !::testing::Test::HasFailure(); ++i) {
                    const auto [x, y] = Argument(fn, random, i);
                    Check(fn, x, y);
                    // The model is measured in place of the routine: Check has just tested that
                    // their bits are equal.
                    Check_Accuracy(fn, x, y, Model(fn, x, y).Bits, accuracy);
                    if (fn == EFn::Sqrt && !(x & Sign) && !Is_NaN(x)) {
                        EXPECT_EQ(Hex(Sqrt_Model(x).Bits), Hex(B(sqrtf(F(x)))));
                    }
                }
                if (fn != EFn::Sqrt && fn != EFn::Log10 && fn != EFn::Atan2)
                    std::printf("%-6s worst error %.3g %s at %s,%s\n", Fn_Of(fn).Name, accuracy.Worst,
                                fn == EFn::Sin || fn == EFn::Cos ? "absolute" : "ulp", Hex(accuracy.X).c_str(),
                                Hex(accuracy.Y).c_str());
            }
            float_core_test::Print_Cycles(Cycle_Table(), "of the mathematical routines");
        }
    };
    TRunner::Run_All(count, seed);
}

TEST_F(FloatMath, SeededArguments) { Random_Math(2000, 20261216); }

// A fixture of its own gives the long run a name that a filter can pick; the DISABLED_ prefix
// keeps it out of an ordinary run.
class FloatMathLong : public FloatMath {};
TEST_F(FloatMathLong, DISABLED_SeededArguments) { Random_Math(100000, 36); }

} // namespace float_math_test
