// The double-precision mathematical routines run in the simulator, each
// entered directly with canaries in the registers it keeps: their rows with
// bits and _fp_flags, and their accuracy in ulps of the host's libm over
// seeded arguments (2^-1074 below 2^-1022), with the cycles per call.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

#include "float_sim_support.h"

namespace double_math_test {

using namespace libtest;
using R = TLibraryRequests;

// Moves the bits unchanged, so signed zeros, subnormals and NaN payloads can be written in the
// rows as exact patterns.
double Dbl(uint64_t bits) { return std::bit_cast<double>(bits); }
uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value); }
// Every bit below the sign is set. Rows compare bit patterns, so this NaN is told apart from a
// quieted operand such as 7FF8000000000001.
constexpr uint64_t DefaultNaN = 0x7FFFFFFFFFFFFFFFu;
constexpr uint64_t PlusInf = 0x7FF0000000000000u;
constexpr uint64_t MinusInf = 0xFFF0000000000000u;
constexpr uint64_t SignBit = 0x8000000000000000u;

// Sixteen digits with leading zeros, so two texts are equal exactly when the bits are, and a
// failed comparison prints the pattern in readable form.
std::string Hex(uint64_t v)
{
    char text[24];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(v));
    return text;
}

// Word 0 is the least significant: 1.0 is 3FF0000000000000, so words 0 to 2 are 0 and word 3 is
// 3FF0. The index must stay within 0 to 3, since a shift by 64 is undefined.
uint16_t Word(uint64_t v, int i) { return static_cast<uint16_t>(v >> (16 * i)); }

struct TOut {
    uint64_t Value = 0;
    uint16_t Flags = 0;
};

class DoubleMath : public LibraryTest {
protected:
    // Built at the first call and kept for the whole process, so all tests, those of the derived
    // fixtures included, run on one machine. A test must not count on a fresh one; Call passes the
    // starting flags each time for that reason.
    static sim24::Machine& Machine()
    {
        static sim24::Machine* machine = Build();
        return *machine;
    }

    static sim24::Machine* Build()
    {
        // The assembly text reserves the two bytes of _fp_flags in .bss and then returns to .text,
        // so that the routines' references to the symbol have a definition.
        return float_core_test::Load_Float_Section({&R::expl, &R::logl, &R::log10l, &R::sinl, &R::cosl, &R::tanl, &R::asinl, &R::acosl, &R::atanl,
                                                    &R::atan2l, &R::powl},
                                                   "    .bss\n_fp_flags:\n    .space 2\n    .text\n", "double_math.s");
    }

    // One table for the process, handed to each simulated call and printed at the end of Run_All,
    // so it is shared between tests just as the machine is.
    static std::map<std::string, float_core_test::TCycles>& Cycle_Table()
    {
        static std::map<std::string, float_core_test::TCycles> table;
        return table;
    }

    // Calls the entry with x in W0 to W3 and, for a routine of two
    // arguments, y in W4 to W7, _fp_flags holding `flags` before; checks
    // that W8 to W15 come back as they went in.
    static TOut Call(const std::string& label, uint64_t x, const uint64_t* y = nullptr, uint16_t flags = 0)
    {
        const std::string what = Hex(x) + (y ? "," + Hex(*y) : std::string());
        // The zero only gives the name a value when y is null; the branch for one argument does
        // not load W4 to W7 from it.
        const uint64_t second = y ? *y : 0;
        const float_core_test::TResult r =
            y ? float_core_test::Call_Routine(Machine(), Cycle_Table(), label,
                                              {{0, Word(x, 0)}, {1, Word(x, 1)}, {2, Word(x, 2)}, {3, Word(x, 3)},
                                               {4, Word(second, 0)}, {5, Word(second, 1)}, {6, Word(second, 2)},
                                               {7, Word(second, 3)}},
                                              0x7F00, what, flags)
              : float_core_test::Call_Routine(Machine(), Cycle_Table(), label,
                                              {{0, Word(x, 0)}, {1, Word(x, 1)}, {2, Word(x, 2)}, {3, Word(x, 3)}},
                                              0x7F00, what, flags);
        TOut out;
        // The result comes back in W0 to W3, low word first. The words are widened before shifting
        // because a shift of a 32-bit int by 32 or 48 is undefined.
        out.Value = r.W[0] | (static_cast<uint64_t>(r.W[1]) << 16) | (static_cast<uint64_t>(r.W[2]) << 32) |
                    (static_cast<uint64_t>(r.W[3]) << 48);
        out.Flags = r.Flags;
        return out;
    }

    // One row: the result's bits and _fp_flags after the call (0 before,
    // or `before`).
    static void Row(const char* label, uint64_t x, uint64_t want, uint16_t flags, uint16_t before = 0)
    {
        const TOut r = Call(label, x, nullptr, before);
        // Compared as bits, not as doubles: a NaN never equals itself and -0 equals +0, so a
        // comparison by value would reject right NaNs and miss a wrong sign of zero.
        EXPECT_EQ(Hex(r.Value), Hex(want)) << label << "(" << Hex(x) << ") " << Dbl(x);
        EXPECT_EQ(r.Flags, flags) << label << "(" << Hex(x) << ")";
    }
    // The argument named x always goes to W0 to W3 and y to W4 to W7, whatever the routine calls
    // them; for __atan2l the first one is the ordinate.
    static void Row2(const char* label, uint64_t x, uint64_t y, uint64_t want, uint16_t flags, uint16_t before = 0)
    {
        const TOut r = Call(label, x, &y, before);
        EXPECT_EQ(Hex(r.Value), Hex(want)) << label << "(" << Hex(x) << "," << Hex(y) << ") " << Dbl(x) << "," << Dbl(y);
        EXPECT_EQ(r.Flags, flags) << label << "(" << Hex(x) << "," << Hex(y) << ")";
    }

    // ---- Accuracy

    struct TArgs {
        // Y stays 0 for a routine of one argument, and Reference, Bound and Allowance are still
        // given it.
        double X = 0, Y = 0;
    };
    // Filled by position in Run_All, so the order of the fields matters. The last two may be left
    // out, and Run_Accuracy tests them for null before calling them.
    struct TAccuracy {
        const char* Label;
        bool Two;                                           // y in W4 to W7
        std::function<TArgs(std::mt19937_64&)> Draw;        // the arguments
        std::function<double(double, double)> Reference;    // the host's value
        std::function<double(double, double)> Bound;        // ulps allowed
        // An absolute error allowed on top of the bound (the reduction's).
        std::function<long double(double, double)> Allowance = nullptr;
        // Results that count: others are only checked for their flags.
        std::function<bool(double)> Counts = nullptr;
    };

    // |got - ref| less the allowance, in ulps of ref.
    static double Ulps(double got, double ref, long double allowance)
    {
        // Two NaNs agree whatever their payloads; a NaN on one side only is an infinite error,
        // which exceeds any finite bound.
        if (std::isnan(ref) || std::isnan(got))
            return std::isnan(ref) && std::isnan(got) ? 0 : INFINITY;
        // Infinities must match in sign. They are settled before the arithmetic because inf - inf
        // is a NaN, and a NaN compared with the bound is false, so the error would go unnoticed.
        if (std::isinf(ref) || std::isinf(got))
            return got == ref ? 0 : INFINITY;
        const double magnitude = std::fabs(ref);
        int exponent = 0;
        std::frexp(magnitude, &exponent);
        // frexp puts the fraction in [0.5, 1), so 1.0 has exponent 1 and an ulp of 2^-52. Below
        // DBL_MIN, zero included, the spacing is constant at 2^-1074.
        const long double ulp = magnitude < DBL_MIN ? std::ldexp(1.0L, -1074) : std::ldexp(1.0L, exponent - 53);
        // The allowance is an absolute error, so it comes off before the division by the ulp;
        // whatever it covers entirely counts as zero ulps.
        const long double diff = std::fabs(static_cast<long double>(got) - static_cast<long double>(ref)) - allowance;
        return diff <= 0 ? 0.0 : static_cast<double>(diff / ulp);
    }

    // Runs `count` seeded arguments; a result within the bound sets no
    // flag. Prints the worst error and the cycles per call.
    static void Run_Accuracy(const TAccuracy& a, const char* range, int count, uint64_t seed)
    {
        // Each run has its own generator, so its arguments depend on its seed alone and not on the
        // runs before it. Changing the number or order of draws in a Draw function changes all
        // later arguments.
        std::mt19937_64 random(seed);
        // The excess is negative as long as results are within the bound, so it has to start at
        // minus infinity; from 0 the closest approach would never be recorded.
        double worst = 0, worst_excess = -INFINITY;
        TArgs worst_args{}, excess_args{};
        int failures = 0;
        for (int i = 0; i < count; ++i) {
            const TArgs args = a.Draw(random);
            const double ref = a.Reference(args.X, args.Y);
            const uint64_t y = Bits(args.Y);
            const TOut r = Call(a.Label, Bits(args.X), a.Two ? &y : nullptr);
            const double got = Dbl(r.Value);
            // Results that do not count are kept out of the ulp figures. The increment stands last
            // in the condition, so every mismatch is counted while only the first five are
            // printed. The values are compared as doubles, so zeros of either sign match.
            if (a.Counts && !a.Counts(ref)) {
                // Beyond the range: the same infinity or zero, with code 34.
                if ((std::isinf(ref) || ref == 0) && (got != ref || r.Flags != 34) && ++failures <= 5)
                    ADD_FAILURE() << a.Label << " " << range << " (" << args.X << ", " << args.Y << ") = " << got
                                  << ", host " << ref << ", flags " << r.Flags;
                continue;
            }
            const double ulps = Ulps(got, ref, a.Allowance ? a.Allowance(args.X, args.Y) : 0.0L);
            const double bound = a.Bound(args.X, args.Y);
            // The largest error and the one closest to its bound are tracked apart because bounds
            // may vary with y: 40 ulps of 67 leaves an excess of -27, while 4 ulps of 4.5 leaves
            // -0.5 and is the nearer miss.
            if (ulps > worst) {
                worst = ulps;
                worst_args = args;
            }
            if (ulps - bound > worst_excess) {
                worst_excess = ulps - bound;
                excess_args = args;
            }
            // Only a normal finite result has to leave _fp_flags at 0 here. A zero, subnormal or
            // infinite result may carry a code, as at the lower end of the exponential's range,
            // and is judged by its ulps alone.
            const bool flagged = std::fabs(got) >= DBL_MIN && std::isfinite(got) && r.Flags != 0;
            if (ulps > bound || flagged) {
                if (++failures <= 5)
                    ADD_FAILURE() << a.Label << " " << range << " (" << args.X << ", " << args.Y << ") = " << got
                                  << " (" << Hex(r.Value) << "), host " << ref << ": " << ulps << " ulps, bound "
                                  << bound << ", flags " << r.Flags;
            }
        }
        // Seventeen significant digits identify a double exactly, so a printed argument can be put
        // straight into a row to repeat the call.
        std::printf("%-8s %-34s worst %8.3f ulps at (%.17g, %.17g); closest to the bound %+.3f at (%.17g, %.17g)\n",
                    a.Label, range, worst, worst_args.X, worst_args.Y, worst_excess, excess_args.X, excess_args.Y);
        EXPECT_EQ(failures, 0) << a.Label << " " << range;
    }

    static double Uniform(std::mt19937_64& random, double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(random);
    }
    // ±2^U(low, high), the sign at random when `signed_`.
    static double Power(std::mt19937_64& random, double low, double high, bool signed_ = true)
    {
        // The exponent is uniform, not the value, so every power of two in the range gets an equal
        // share; a uniform value would almost never be small. The sign costs a second draw, taken
        // only when signed_ is set.
        const double v = std::exp2(Uniform(random, low, high));
        return signed_ && (random() & 1) ? -v : v;
    }

    static double Const(double v) { return v; }
};

// ---- Exponential --------------------------------------------------------------------

TEST_F(DoubleMath, ExponentialRows)
{
    // The rows cover zeros, arguments too small to move the result from 1, both ends of the range,
    // infinities and NaNs. An infinite argument gives its limit without a code, while a finite one
    // beyond the range sets 34.
    const char* e = "__expl";
    Row(e, 0, Bits(1.0), 0);
    Row(e, SignBit, Bits(1.0), 0);
    Row(e, Bits(std::ldexp(1.0, -55)), Bits(1.0), 0);
    Row(e, Bits(-std::ldexp(1.0, -55)), Bits(1.0), 0);
    // This is the last double whose exponential is still finite; adding 1 to its bits in the next
    // row gives the neighbour above it, which must overflow.
    Row(e, Bits(709.782712893384), Bits(1.7976931348622732e308), 0);
    Row(e, Bits(709.782712893384) + 1, PlusInf, 34);
    Row(e, Bits(1000.0), PlusInf, 34);
    Row(e, Bits(-1000.0), 0, 34);
    // e^-744 is about 1.55 times 2^-1074 and is expected as one unit, not rounded up to two.
    // e^-745 is about 0.57 units and becomes 0 with code 34, so the fraction below the last
    // subnormal bit is dropped in both rows.
    Row(e, Bits(-744.0), 1, 0);
    Row(e, Bits(-745.0), 0, 34);
    Row(e, PlusInf, PlusInf, 0);
    Row(e, MinusInf, 0, 0);
    Row(e, 0x7FF0000000000001u, 0x7FF0000000000001u, 0);   // not made quiet
    Row(e, 0xFFF8000000000123u, 0xFFF8000000000123u, 0);
    // An earlier code survives a call that sets none.
    Row(e, Bits(2.0), Bits(std::exp(2.0)), 33, 33);
}

TEST_F(DoubleMath, LogarithmRows)
{
    const char* l = "__logl";
    Row(l, Bits(1.0), 0, 0);
    Row(l, Bits(2.0), Bits(0.6931471805599453), 0);
    Row(l, Bits(0.5), Bits(-0.6931471805599453), 0);
    // A zero of either sign gives minus infinity and no code; only arguments below zero, minus
    // infinity among them, are domain errors with 33.
    Row(l, 0, MinusInf, 0);
    Row(l, SignBit, MinusInf, 0);
    Row(l, PlusInf, PlusInf, 0);
    Row(l, Bits(-1.0), DefaultNaN, 33);
    Row(l, MinusInf, DefaultNaN, 33);
    Row(l, 0x7FF0000000000001u, 0x7FF0000000000001u, 0);
    // The smallest subnormal is 2^-1074 and its logarithm is -1074 ln 2, about -744.44. With the
    // largest finite double in the next row, this spans the positive finite arguments.
    Row(l, 1, Bits(-744.4400719213812), 0);
    Row(l, 0x7FEFFFFFFFFFFFFFu, Bits(709.782712893384), 0);
    Row(l, Bits(10.0), Bits(std::log(10.0)), 33, 33);
    const char* t = "__log10l";
    Row(t, Bits(100.0), Bits(2.0), 0);
    Row(t, 0, MinusInf, 0);
    Row(t, Bits(-1.0), DefaultNaN, 33);
    Row(t, 0x7FF0000000000001u, 0x7FF8000000000001u, 0);   // quieted by the product
}

// ---- Sine, cosine and tangent --------------------------------------------------------

TEST_F(DoubleMath, SineCosineTangentRows)
{
    // A NaN keeps its sign and payload and gains the quiet bit, so FFF4000000000005 becomes
    // FFFC000000000005. Unlike __expl and __logl, these routines also set 33 for it.
    for (const char* f : {"__sinl", "__cosl", "__tanl"}) {
        Row(f, PlusInf, DefaultNaN, 33);
        Row(f, MinusInf, DefaultNaN, 33);
        Row(f, 0x7FF0000000000001u, 0x7FF8000000000001u, 33);
        Row(f, 0xFFF4000000000005u, 0xFFFC000000000005u, 33);
    }
    for (uint64_t zero : {uint64_t{0}, SignBit}) {
        Row("__sinl", zero, zero, 0);
        Row("__tanl", zero, zero, 33, 33);
        Row("__cosl", zero, Bits(1.0), 0);
    }
    // For a tiny nonzero argument the cosine comes out as the double just below 1, that is 1 -
    // 2^-53; exactly 1.0 is expected only for a zero.
    Row("__cosl", Bits(1e-300), 0x3FEFFFFFFFFFFFFFu, 0);
    Row("__cosl", Bits(-1e-9), 0x3FEFFFFFFFFFFFFFu, 0);
    // The cubic term is lost in rounding: for 1e-8, x^3/6 is about 1.7e-25, while half an ulp of x
    // is about 8e-25. Sine and tangent therefore return the argument bit for bit.
    for (uint64_t tiny : {uint64_t{1}, Bits(1e-300), Bits(-1e-9), Bits(1.0e-8)}) {
        Row("__sinl", tiny, tiny, 0);
        Row("__tanl", tiny, tiny, 0);
    }
    Row("__sinl", Bits(0.5), Bits(std::sin(0.5)), 33, 33);
    // Odd and even, bit for bit; from YMAX on the remainder by the double
    // 2 pi (pi for the tangent) first.
    for (double x : {0.1, 1.0, 2.5, 100.0, 1e6, 298156825.99999994, 298156826.0, 1e12}) {
        // Flipping the sign bit of f(x) must give f(-x). The arguments include the double just
        // below 298156826 and that value itself, so symmetry is checked on both sides of the limit
        // for the sine.
        for (const char* f : {"__sinl", "__tanl"})
            EXPECT_EQ(Hex(Call(f, Bits(-x)).Value), Hex(Call(f, Bits(x)).Value ^ SignBit)) << f << " " << x;
        EXPECT_EQ(Hex(Call("__cosl", Bits(-x)).Value), Hex(Call("__cosl", Bits(x)).Value)) << x;
    }
    // fmod is exact, so the host can form the same remainder and the two results can be held to
    // identical bits rather than to a tolerance. The first argument is the limit itself, which
    // already belongs to the reduced side.
    for (double x : {298156826.0, 1e12})
        for (const char* f : {"__sinl", "__cosl"})
            EXPECT_EQ(Hex(Call(f, Bits(x)).Value), Hex(Call(f, Bits(std::fmod(x, 6.283185307179586))).Value)) << f << x;
    for (double x : {149078413.0, 1e12})
        EXPECT_EQ(Hex(Call("__tanl", Bits(x)).Value), Hex(Call("__tanl", Bits(std::fmod(x, 3.141592653589793))).Value))
            << x;
}

// ---- Inverse trigonometry --------------------------------------------------------------

constexpr uint64_t HalfPi = 0x3FF921FB54442D18u;
// The same fraction as HalfPi with the exponent one higher, 400 instead of 3FF; a quarter of pi is
// likewise 3FE921FB54442D18 in the arctangent's rows.
constexpr uint64_t Pi = 0x400921FB54442D18u;

TEST_F(DoubleMath, ArcsineArccosineRows)
{
    Row("__asinl", 0, 0, 0);
    Row("__asinl", SignBit, SignBit, 0);
    Row("__acosl", 0, HalfPi, 0);
    Row("__acosl", SignBit, HalfPi, 33, 33);
    Row("__asinl", Bits(1.0), HalfPi, 0);
    Row("__asinl", Bits(-1.0), HalfPi | SignBit, 0);
    Row("__acosl", Bits(1.0), 0, 0);
    Row("__acosl", Bits(-1.0), Pi, 0);
    Row("__asinl", Bits(0.5), 0x3FE0C152382D7366u, 0);
    // The arcsine of a tiny argument is the argument itself. The arccosine is pi/2 - x rounded:
    // 1e-9 still changes it, since an ulp there is about 2.2e-16, while 1e-300 leaves pi/2
    // unchanged.
    for (double x : {1e-9, -1e-9, 1e-300, 4.9e-324}) {
        Row("__asinl", Bits(x), Bits(x), 0);
        Row("__acosl", Bits(x), Bits(1.5707963267948966 - x), 0);
    }
    for (const char* f : {"__asinl", "__acosl"}) {
        // One bit above 1.0 in magnitude, 1 + 2^-52, is already outside the domain; the rows for
        // exactly 1 and -1 above must still succeed without a code.
        Row(f, 0x3FF0000000000001u, DefaultNaN, 33);
        Row(f, 0xBFF0000000000001u, DefaultNaN, 33);
        Row(f, PlusInf, DefaultNaN, 33);
        Row(f, MinusInf, DefaultNaN, 33);
        Row(f, 0xFFF0000000000001u, 0xFFF8000000000001u, 33);
    }
}

TEST_F(DoubleMath, ArctangentRows)
{
    const char* a = "__atanl";
    Row(a, 0, 0, 0);
    Row(a, SignBit, SignBit, 0);
    Row(a, PlusInf, HalfPi, 0);
    Row(a, MinusInf, HalfPi | SignBit, 33, 33);
    Row(a, Bits(1.0), 0x3FE921FB54442D18u, 0);
    Row(a, 0x7FF0000000000001u, 0x7FF8000000000001u, 33);
    for (uint64_t x : {uint64_t{1}, Bits(1e-9), Bits(-1e-300)})
        Row(a, x, x, 0);
    // The arguments include tan(pi/12), about 0.26795, and the double next above 1 beside 1
    // itself, so that the odd symmetry is checked at close neighbours as well as far out.
    for (double x : {0.1, 0.2679491924311227, 0.5, 1.0, 1.0000000000000002, 3.0, 1e10})
        EXPECT_EQ(Hex(Call(a, Bits(-x)).Value), Hex(Call(a, Bits(x)).Value ^ SignBit)) << x;
    const char* t = "__atan2l";
    const uint64_t one = Bits(1.0), minus_one = Bits(-1.0);
    // The ordinate comes first. A zero ordinate takes its sign into the result, giving pi or -pi
    // for a negative abscissa and +0 or -0 for a positive one.
    Row2(t, 0, minus_one, Pi, 0);
    Row2(t, SignBit, minus_one, Pi | SignBit, 0);
    Row2(t, 0, one, 0, 0);
    Row2(t, SignBit, one, SignBit, 0);
    Row2(t, one, 0, HalfPi, 0);
    Row2(t, one, SignBit, HalfPi, 0);
    Row2(t, minus_one, 0, HalfPi | SignBit, 0);
    Row2(t, minus_one, SignBit, HalfPi | SignBit, 0);
    Row2(t, one, MinusInf, Pi, 0);
    Row2(t, PlusInf, one, HalfPi, 0);
    Row2(t, MinusInf, one, HalfPi | SignBit, 0);
    Row2(t, one, PlusInf, 0, 33, 33);
    // Both zero, and below both infinite, are domain errors here, whereas std::atan2 returns a
    // definite angle for them. Such pairs need rows of their own and cannot be compared with the
    // host.
    for (uint64_t y : {uint64_t{0}, SignBit})
        for (uint64_t x : {uint64_t{0}, SignBit})
            Row2(t, y, x, DefaultNaN, 33);
    for (uint64_t y : {PlusInf, MinusInf})
        for (uint64_t x : {PlusInf, MinusInf})
            Row2(t, y, x, DefaultNaN, 33);
    // A single NaN comes back quieted from either position; when both are NaNs the first operand's
    // payload is the one returned.
    Row2(t, 0x7FF0000000000001u, one, 0x7FF8000000000001u, 33);
    Row2(t, one, 0xFFF0000000000002u, 0xFFF8000000000002u, 33);
    Row2(t, 0x7FF0000000000001u, 0xFFF0000000000002u, 0x7FF8000000000001u, 33);
}

// ---- Power ----------------------------------------------------------------------------

TEST_F(DoubleMath, PowerRows)
{
    const char* p = "__powl";
    const uint64_t nan = 0x7FF0000000000001u;
    // A zero exponent wins over every base, a NaN included, and sets no code, not even for a zero
    // or negative base.
    for (uint64_t x : {Bits(2.0), nan, PlusInf, uint64_t{0}, SignBit, Bits(-3.0)}) {
        Row2(p, x, 0, Bits(1.0), 0);
        Row2(p, x, SignBit, Bits(1.0), 0);
    }
    for (uint64_t y : {nan, PlusInf, MinusInf, Bits(3.5)})
        Row2(p, Bits(1.0), y, Bits(1.0), 0);
    // An exponent of exactly 1 returns the base bit for bit, so even a signalling NaN stays as it
    // was.
    for (uint64_t x : {nan, Bits(-3.0), PlusInf, SignBit, Bits(0.1)})
        Row2(p, x, Bits(1.0), x, 0);
    struct TCase {
        double X, Y;
        uint64_t Want;
        uint16_t Flags;
    };
    // A power of two, so 1 / big is exactly 2^-1000. The exponents 32 and 33 carry it far out of
    // range, the odd one to show that a negative base gives minus infinity.
    const double big = std::ldexp(1.0, 1000);
    // A zero base with a negative exponent gives an infinity with 33, negative only for -0 and an
    // odd integer. A negative finite base with a fractional exponent is a domain error, but minus
    // infinity to the 0.5 is plus infinity without a code.
    const TCase cases[] = {
        {-1, INFINITY, Bits(1.0), 0}, {-1, -INFINITY, Bits(1.0), 0}, {-1, 2, Bits(1.0), 0},
        {-1, 3, Bits(-1.0), 0}, {-1, 0.5, DefaultNaN, 33},
        {0.0, 3, 0, 0}, {-0.0, 3, SignBit, 0}, {-0.0, 2, 0, 0}, {0.0, -1, PlusInf, 33}, {-0.0, -1, MinusInf, 33},
        {-0.0, -2, PlusInf, 33}, {0.0, INFINITY, 0, 0}, {0.0, -INFINITY, PlusInf, 33}, {-0.0, -INFINITY, PlusInf, 33},
        {-INFINITY, 3, MinusInf, 0}, {-INFINITY, 2, PlusInf, 0}, {-INFINITY, -3, SignBit, 0},
        {-INFINITY, 0.5, PlusInf, 0},
        {0.5, INFINITY, 0, 0}, {0.5, -INFINITY, PlusInf, 0}, {2, INFINITY, PlusInf, 0}, {2, -INFINITY, 0, 0},
        {-2, INFINITY, PlusInf, 0},
        {-8, 1.0 / 3, DefaultNaN, 33}, {-2, 3, Bits(-8.0), 0}, {-2, -3, Bits(-0.125), 0},
        {2, 10, Bits(1024.0), 0}, {10, 2, Bits(100.0), 0}, {10, -2, Bits(0.01), 0}, {9, 0.5, Bits(3.0), 0},
        {2, 0.5, Bits(1.4142135623730951), 0}, {2, 1023, Bits(std::ldexp(1.0, 1023)), 0},
        {big, 32, PlusInf, 34}, {big, 33, PlusInf, 34}, {-big, 33, MinusInf, 34}, {1 / big, 33, 0, 34},
        {2, 3.5, DefaultNaN, 0},
    };
    for (const TCase& c : cases) {
        // The last entry of the table is a marker: its own operands are never run and its Want and
        // Flags are not read. It stands for the NaN rows, in which the payload is not kept, unlike
        // in the routines of one argument.
        if (c.X == 2 && c.Y == 3.5) {
            // NaN operands other than the cases above: the default NaN, no code.
            Row2(p, nan, Bits(2.0), DefaultNaN, 0);
            Row2(p, Bits(2.0), nan, DefaultNaN, 0);
            Row2(p, Bits(-2.0), 0xFFF8000000000000u, DefaultNaN, 0);
            continue;
        }
        Row2(p, Bits(c.X), Bits(c.Y), c.Want, c.Flags);
    }
    // An earlier code survives.
    Row2(p, Bits(2.0), Bits(10.0), Bits(1024.0), 33, 33);
}

// Beyond 1023 for the integer part of y: the whole of y goes through the
// logarithm, and the exponent is split again so that 2^n still brings a
// large y ln m back into range; code 34 only when the result is beyond it.
TEST_F(DoubleMath, PowerBeyondTheIntegerPart)
{
    struct TCase {
        double X, Y;
    };
    // 0.7072 has a binary logarithm of about -0.4998, so the power 2040 lands near 2^-1020, still
    // normal, and 2100 near 2^-1050, which is subnormal. The base -0.9 with 2001 and 2000 checks
    // the sign for odd and even exponents.
    const TCase cases[] = {{0.7072, 2100}, {0.7072, 2040}, {0.7072, -2040}, {1.4142, -2040}, {1.4142, 2040},
                           {1.0000001, 1e6}, {0.75, 2400}, {1.5, 1100.5}, {1.9, 1100.5}, {-0.9, 2001}, {-0.9, 2000},
                           {1.9, -1030.25}, {0.63, 1500.75}};
    for (const TCase& c : cases) {
        const double want = std::pow(c.X, c.Y);
        // The tolerance below is relative to the host's value, so an infinite or zero reference
        // would make the check meaningless; the assertion ends the test if a new case leaves the
        // range.
        ASSERT_TRUE(std::isfinite(want) && want != 0) << c.X << "^" << c.Y;
        const uint64_t y = Bits(c.Y);
        const TOut r = Call("__powl", Bits(c.X), &y);
        const double got = Dbl(r.Value);
        // Within 3 + |y| ulps, or units of 2^-1074 below the normal range.
        const double unit = std::fabs(want) < DBL_MIN ? std::ldexp(1.0, -1074) : std::fabs(want) * DBL_EPSILON / 2;
        // A relative error in the logarithm is multiplied by y, hence the |y| in the tolerance:
        // 2103 units for y = 2100. In the normal range a unit is |want| times 2^-53, between half
        // an ulp and one ulp.
        EXPECT_LE(std::fabs(got - want), (3 + std::fabs(c.Y)) * unit) << c.X << "^" << c.Y << " = " << got << ", host " << want;
        EXPECT_EQ(r.Flags, 0) << c.X << "^" << c.Y;
    }
    // Beyond the range: infinity or zero with 34, signed for a negative
    // base and an odd y.
    const char* p = "__powl";
    Row2(p, Bits(1.5), Bits(1e5), PlusInf, 34);
    Row2(p, Bits(1.5), Bits(-1e5), 0, 34);
    Row2(p, Bits(-1.5), Bits(100001.0), MinusInf, 34);
    // 0.75^3000 is about 2^-1245, below the last subnormal, whereas 0.75^2400 among the cases
    // above is about 2^-996 and must succeed.
    Row2(p, Bits(0.75), Bits(3000.0), 0, 34);
    Row2(p, Bits(0.7072), Bits(2200.0), 0, 34);
    Row2(p, Bits(1.4142), Bits(2200.0), PlusInf, 34);
    Row2(p, Bits(1.1), Bits(1e300), PlusInf, 34);
    // Every double from 2^53 up is an even integer, so 1e300 counts as even and the underflowed
    // result is a zero without a sign.
    Row2(p, Bits(-1.1), Bits(-1e300), 0, 34);
}

// The deepest stack each function uses, its return address included, over
// arguments that take its long paths: within the row of the library's stack
// table that sizes the program's stack.
TEST_F(DoubleMath, StackUse)
{
    struct TLimit {
        const char* Label;
    };
    const TLimit limits[] = {{"__sinl"}, {"__cosl"}, {"__tanl"}, {"__asinl"}, {"__acosl"}, {"__atanl"},
                             {"__atan2l"}, {"__expl"}, {"__logl"}, {"__log10l"}, {"__powl"}};
    // One list serves all the routines, so some values lie outside a given domain and measure its
    // error path. 1e9 is beyond the limits for the sine and tangent, 700 and -740 are near the
    // ends of the exponential, and 1e-320 is subnormal.
    const double values[] = {0.3, -0.9, 1.5, 1e9, 700.0, -740.0, 1e-320};
    sim24::Machine& m = Machine();
    for (const TLimit& limit : limits) {
        uint16_t deepest = 0;
        for (double x : values)
            for (double y : {2.5, -1500.0}) {
                const uint64_t a = Bits(x), b = Bits(y);
                // Run_Entry is used directly because Call hands back only the value and the flags,
                // not the stack depth. All eight registers are loaded for every routine, also for
                // those of one argument.
                const float_core_test::TEntryRun run = float_core_test::Run_Entry(
                    m, Cycle_Table(), limit.Label,
                    {{0, Word(a, 0)}, {1, Word(a, 1)}, {2, Word(a, 2)}, {3, Word(a, 3)}, {4, Word(b, 0)},
                     {5, Word(b, 1)}, {6, Word(b, 2)}, {7, Word(b, 3)}},
                    0x7F00, limit.Label, 512);
                deepest = std::max(deepest, run.Stack);
            }
        std::printf("%-8s %u bytes of stack\n", limit.Label, deepest);
        // The limit is looked up in the table and not repeated here, so a change that makes a
        // routine deeper than its row fails until the two agree again.
        EXPECT_LE(deepest, float_core_test::Stack_Row_Of(limit.Label)) << limit.Label;
    }
}

// ---- The texts ------------------------------------------------------------------------

// Each routine's labels as the callers and the listings name them, every
// one defined once in its text, the entry first, its first instruction
// right after it.
TEST(DoubleMathText, LabelsOfEachRoutine)
{
    struct TText {
        const char* Text;
        std::vector<const char*> Labels;   // the entry first
    };
    const TText texts[] = {
        {Float_Routine_sincosfl,
         {"__sincosfl", "__sincos_xisnan", "__sincos_xisinf", "__sincos_xiszero", "__sincos_inrange", "__sincos_common",
          "__sincos_signresult", "__sincos_return0", "__sincos_domainerr"}},
        {Float_Routine_asinacosfl,
         {"__asinacosfl", "__asinacos_xisnan", "__asinacos_returnnan", "__asinacos_argreduce", "__asinacos_rapprox",
          "__asinacos_translate", "__asinacos_arccosine", "__asinacos_addpiover2", "__asinacos_arccosxneg",
          "__asinacos_addandexit", "__asinacos_return0", "__asinacos_domainerr"}},
        {Float_Routine_atanl,
         {"__atanl", "_atanl_reduce1", "_atanl_reduced", "_atanl_translate", "_atanl_dotranslate", "_atanl_signresult",
          "_atanl_xisinf", "_atanl_xisnan", "_atanl_domainerr"}},
        {Float_Routine_atan2l, {"__atan2l", "__atan2l_uvisnan", "__atan2l_domainerror", "__atan2l_checksignv"}},
        {Float_Routine_tanl,
         {"__tanl", "__tanl_xisnan", "__tanl_xisinf", "__tanl_argreduction", "__tanl_inrange", "__tanl_determineq",
          "__tanl_neven", "__tanl_ratio", "__tanl_return0", "__tanl_domainerr"}},
        {Float_Routine_expl,
         {"__expl", "__expl_overflow", "__expl_rangeerr", "__expl_zerolsws", "__expl_underflow", "__expl_tinyarg",
          "__expl_xisinf"}},
        {Float_Routine_logl,
         {"__logl", "__logl_finite", "__logl_lesqrt_5", "__logl_calczden", "__logl_exit", "__logl_loadhalf",
          "__logl_argiszero", "__logl_domainerror"}},
        {Float_Routine_powl,
         {"__powl", "__powl_endintchk", "__powl_checknan", "__powl_finiteargs", "__powl_finrange", "__powl_npos",
          "__powl_mrangeerr", "__powl_setn", "__powl_setwm", "__powl_minrange", "__powl_common", "__powl_scalez",
          "__powl_scalebeg", "__powl_zscaled", "__powl_zcomputed", "__powl_signresult", "__powl_powrangeerror",
          "__powl_returnone", "__powl_xiszero", "__powl_infnegifodd", "__powl_negifodd", "__powl_xisinfinite",
          "__powl_yisinfinite", "__powl_flessthanone", "__powl_complexpow", "__powl_compareone", "__powl_loadone",
          "__powl_loadoneorinf", "__powl_loadinfinity", "__powl_rangeerror", "__powl_domainerror",
          "__powl_seterrno"}},
    };
    for (const TText& t : texts) {
        const std::string text = t.Text;
        const std::string entry = t.Labels.front();
        // With position 0, rfind can match only at the very start, so this tests a prefix: an
        // empty line, the .global directive, the entry label and an indented first instruction.
        EXPECT_EQ(text.rfind("\n.global " + entry + "\n" + entry + ":\n    ", 0), 0u) << entry;
        for (const char* label : t.Labels) {
            // The newlines on both sides keep __powl from matching __powl_setn, and keep an
            // operand that names the label from counting as its definition.
            const std::string line = "\n" + std::string(label) + ":\n";
            const size_t at = text.find(line);
            EXPECT_NE(at, std::string::npos) << label;
            // If the label was not found, at + 1 wraps to 0 and the search fails again, so a
            // missing label is reported once and not also as a duplicate.
            EXPECT_EQ(text.find(line, at + 1), std::string::npos) << label << " twice";
        }
        std::string lower = text;
        // The text must already equal its lower-case form. The cast to unsigned char is needed
        // because tolower is undefined for negative values other than EOF.
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(lower, text) << entry;
    }
}

// ---- Accuracy -----------------------------------------------------------------------

struct TAccuracyRun {
    const char* Range;
    std::function<void(int, uint64_t)> Run;
};

class DoubleMathAccuracy : public DoubleMath {
protected:
    static double Log_Arg(std::mt19937_64& random)
    {
        // Half the arguments spread over all exponents, subnormals included. The other half crowd
        // around 1, where the logarithm approaches 0 and a small absolute error becomes a large
        // one in ulps.
        return random() & 1 ? std::exp2(Uniform(random, -1074, 1024))
                            : 1.0 + ((random() & 1) ? 1 : -1) * std::exp2(Uniform(random, -52, -1));
    }

    static void Run_All(int count, uint64_t seed)
    {
        // The upper end stays just below the overflow limit. The lower end reaches results of a
        // few units of 2^-1074 or zero, where a result one unit off counts as one ulp and a code
        // is tolerated.
        Run_Accuracy({"__expl", false, [](std::mt19937_64& r) { return TArgs{Uniform(r, -745.1, 709.78), 0}; },
                      [](double x, double) { return std::exp(x); }, [](double, double) { return 3.0; }},
                     "U(-745.1, 709.78)", count, seed);
        Run_Accuracy({"__logl", false, [](std::mt19937_64& r) { return TArgs{Log_Arg(r), 0}; },
                      [](double x, double) { return std::log(x); }, [](double, double) { return 3.0; }},
                     "2^U(-1074,1024), 1 +- 2^U(-52,-1)", count, seed + 1);
        Run_Accuracy({"__log10l", false, [](std::mt19937_64& r) { return TArgs{Log_Arg(r), 0}; },
                      [](double x, double) { return std::log10(x); }, [](double, double) { return 5.0; }},
                     "2^U(-1074,1024), 1 +- 2^U(-52,-1)", count, seed + 2);
        // Sine and cosine below YMAX, within 3 ulps and the reduction's
        // allowance 2^-63 (|x| + 4); the tangent within 4 and the allowance
        // times 1 + tan^2 x. From YMAX on, likewise for the remainder X by
        // the double 2 pi (pi for the tangent): the function of X, with the
        // allowance of X (a result near a zero of the sine carries the
        // reduction's absolute error).
        struct TTrig {
            const char* Label;
            double (*Function)(double);
            double Ymax, Period, Bound;
        };
        const TTrig trig[] = {{"__sinl", [](double x) { return std::sin(x); }, 298156826.0, 6.283185307179586, 3},
                              {"__cosl", [](double x) { return std::cos(x); }, 298156826.0, 6.283185307179586, 3},
                              {"__tanl", [](double x) { return std::tan(x); }, 149078413.0, 3.141592653589793, 4}};
        // Three functions with two runs each use the seeds from seed + 3 to seed + 8, and the
        // arcsine continues at seed + 9. Another entry in the table would repeat seeds used
        // further down.
        uint64_t trig_seed = seed + 3;
        for (const TTrig& t : trig) {
            const double top = std::log2(t.Ymax);
            // The tangent is recognised by its bound of 4, so changing that bound in the table
            // also changes which allowance applies.
            const bool tangent = t.Bound == 4;
            // An error in the reduced argument reaches the result multiplied by the slope of the
            // function: at most 1 for sine and cosine, 1 + tan^2 x for the tangent, so 101 where
            // the tangent is 10. For x = 1e6 the base allowance is about 1.1e-13.
            auto allowance = [tangent](double x, double) {
                const long double slope = tangent ? 1 + std::pow(std::tan(static_cast<long double>(x)), 2) : 1;
                return std::ldexp(std::fabs(static_cast<long double>(x)) + 4, -63) * slope;
            };
            auto bound = [t](double, double) { return t.Bound; };
            Run_Accuracy({t.Label, false, [top](std::mt19937_64& r) { return TArgs{Power(r, -30, top), 0}; },
                          [t](double x, double) { return t.Function(x); }, bound, allowance},
                         "+-2^U(-30, log2 YMAX)", count, trig_seed++);
            // The reference reduces by the same double period. That double differs from the true 2
            // pi by about 2.4e-16, which over the 1.7e11 periods in 2^40 adds up to some 4e-5, far
            // more than any bound here would admit.
            Run_Accuracy({t.Label, false, [top](std::mt19937_64& r) { return TArgs{Power(r, top, 40), 0}; },
                          [t](double x, double) { return t.Function(std::fmod(x, t.Period)); }, bound,
                          [allowance, t](double x, double y) { return allowance(std::fmod(x, t.Period), y); }},
                         "+-2^U(log2 YMAX, 40), by fmod", count, trig_seed++);
        }
        // A uniform draw hardly ever gives small magnitudes, so half the arguments come from
        // powers down to 2^-60. All stay within -1 to 1, so no domain error is drawn.
        auto inverse_arg = [](std::mt19937_64& r) {
            return TArgs{r() & 1 ? Uniform(r, -1, 1) : Power(r, -60, 0), 0};
        };
        Run_Accuracy({"__asinl", false, inverse_arg, [](double x, double) { return std::asin(x); },
                      [](double, double) { return 3.0; }},
                     "U(-1,1), +-2^U(-60,0)", count, seed + 9);
        Run_Accuracy({"__acosl", false, inverse_arg, [](double x, double) { return std::acos(x); },
                      [](double, double) { return 2.0; }},
                     "U(-1,1), +-2^U(-60,0)", count, seed + 10);
        Run_Accuracy({"__atanl", false, [](std::mt19937_64& r) { return TArgs{Power(r, -60, 60), 0}; },
                      [](double x, double) { return std::atan(x); }, [](double, double) { return 3.0; }},
                     "+-2^U(-60,60)", count, seed + 11);
        // Braced initialisers are evaluated from left to right, so the ordinate is always drawn
        // first and goes to W0 to W3, matching the lambda's parameter order (y, x).
        Run_Accuracy({"__atan2l", true, [](std::mt19937_64& r) { return TArgs{Power(r, -30, 30), Power(r, -30, 30)}; },
                      [](double y, double x) { return std::atan2(y, x); }, [](double, double) { return 4.0; }},
                     "y, x +-2^U(-30,30)", count, seed + 12);
        auto pow_bound = [](double, double y) { return 3.0 + std::fabs(y); };
        // Only finite references of normal size are measured in ulps. For an infinite or zero one,
        // Run_Accuracy demands the same value and code 34 instead.
        auto normal = [](double ref) { return std::isfinite(ref) && std::fabs(ref) >= DBL_MIN; };
        auto pow_ref = [](double x, double y) { return std::pow(x, y); };
        Run_Accuracy({"__powl", true, [](std::mt19937_64& r) { return TArgs{Power(r, -20, 20, false), Uniform(r, -64, 64)}; },
                      pow_ref, pow_bound, nullptr, normal},
                     "x 2^U(-20,20), y U(-64,64)", count, seed + 13);
        Run_Accuracy({"__powl", true,
                      [](std::mt19937_64& r) {
                          // The draw covers [0, 10), so subtracting it from 10 gives (0, 10] and
                          // keeps out a zero base, which with a negative exponent would be a
                          // domain error.
                          const double x = 10 - Uniform(r, 0, 10);
                          // r() % 61 is unsigned, so it becomes an int before 30 is taken away;
                          // otherwise 5 - 30 would wrap to a huge number. The exponent has to be
                          // an integer because the base may be negative.
                          return TArgs{r() & 1 ? -x : x, static_cast<double>(static_cast<int>(r() % 61) - 30)};
                      },
                      pow_ref, pow_bound, nullptr, normal},
                     "x +-U(0,10], y integer [-30,30]", count, seed + 14);
        // With the base between 1/2 and 2 and |y| below 1023, the power stays between 2^-1023 and
        // 2^1023, so nearly every draw is measured in ulps.
        Run_Accuracy({"__powl", true, [](std::mt19937_64& r) { return TArgs{Power(r, -1, 1, false), Uniform(r, -1023, 1023)}; },
                      pow_ref, pow_bound, nullptr, normal},
                     "x 2^U(-1,1), y U(-1023,1023)", count, seed + 15);
        Run_Accuracy({"__powl", true,
                      [](std::mt19937_64& r) {
                          // Many of these powers leave the range, for example 8^1024 = 2^3072, so
                          // this run checks infinities, zeros and code 34 along with the accuracy
                          // of the results that remain.
                          const double x = Power(r, -3, 3, false), y = Uniform(r, 1024, 3000);
                          return TArgs{x, r() & 1 ? -y : y};
                      },
                      pow_ref, pow_bound, nullptr, normal},
                     "x 2^U(-3,3), |y| U(1024,3000)", count, seed + 16);
        float_core_test::Print_Cycles(Cycle_Table(), "of the double functions");
    }
};

// Seventeen runs of 2000 arguments each, 34,000 simulated calls in all, with a fixed seed so that
// a failure can be repeated.
TEST_F(DoubleMathAccuracy, SeededArguments) { Run_All(2000, 20261216); }

// The long runs: 100,000 arguments per function and range (run with
// --gtest_also_run_disabled_tests).
class DoubleMathLong : public DoubleMathAccuracy {};
// Calls the same Run_All with another seed, so its arguments are not a mere extension of the short
// test's.
TEST_F(DoubleMathLong, DISABLED_SeededArguments) { Run_All(100000, 38); }

} // namespace double_math_test
