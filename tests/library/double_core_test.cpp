// The double-precision core of the float runtime run in the simulator: the
// unpacking into a record, the two-operand unpacking with its NaN exit, the
// packing with rounding and the classification, each entered directly with
// canaries in the registers it keeps, against host doubles.
#include <bit>
#include <cmath>
#include <cstdio>
#include <random>

#include "float_sim_support.h"

namespace double_core_test {

using namespace libtest;
using float_core_test::Canary;
using float_core_test::StackStart;
using R = TLibraryRequests;

// Operands and results travel as raw 64-bit patterns, so a comparison tells -0 from +0 and one NaN
// payload from another, which == on doubles cannot do.
double Dbl(uint64_t bits) { return std::bit_cast<double>(bits); }
uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value); }
// Both tests are needed: an exponent of all ones with a zero fraction is an infinity, not a NaN.
bool Is_NaN(uint64_t x) { return (x & 0x7FF0000000000000u) == 0x7FF0000000000000u && (x & 0x000FFFFFFFFFFFFFu) != 0; }
// The top fraction bit, which is set in a quiet NaN. OR-ing it in quiets a signalling NaN and
// leaves the sign and the rest of the payload as they were.
constexpr uint64_t QuietBit = 0x0008000000000000u;

// The class codes the routines are expected to report: 1 for zero, 2 for finite and nonzero with
// subnormals included, 4 for infinity, 0x80 for NaN. The sign is masked off first, so -0 is also
// class 1.
uint16_t Class_Of(uint64_t x)
{
    const uint64_t magnitude = x & 0x7FFFFFFFFFFFFFFFu;
    if (magnitude == 0)
        return 1;
    if (magnitude < 0x7FF0000000000000u)
        return 2;
    return magnitude == 0x7FF0000000000000u ? 4 : 0x80;
}

// The NaN a binary operation returns.
uint64_t Chosen_NaN(uint64_t a, uint64_t b)
{
    // A wins when it is the only NaN or when it is quiet; a signalling A gives way to a NaN in B.
    // With A = 0x7FF0000000000001 and B = 1.0 the result is 0x7FF8000000000001. At least one
    // operand must be a NaN, otherwise B comes back with a bit changed.
    if (Is_NaN(a) && (!Is_NaN(b) || (a & QuietBit)))
        return a | QuietBit;
    return b | QuietBit;
}

// The NaN for invalid operations on operands that are not NaN: positive, with the whole fraction
// set. It differs from the pattern a host operation would give, so the reference functions
// substitute it explicitly.
constexpr uint64_t DefaultNaN = 0x7FFFFFFFFFFFFFFFu;
constexpr uint64_t SignBit = 0x8000000000000000u;

// An operation of the host (SSE: one rounding), with the runtime's NaNs.
template <typename TOp> uint64_t Binary_Ref(uint64_t a, uint64_t b, TOp op)
{
    // NaN operands are settled before the host operation runs, so the host's own choice of payload
    // never enters the reference.
    if (Is_NaN(a) || Is_NaN(b))
        return Chosen_NaN(a, b);
    const uint64_t r = Bits(op(Dbl(a), Dbl(b)));
    // A NaN at this point came from operands that were not NaN, such as inf - inf, 0 * inf or 0 /
    // 0.
    return Is_NaN(r) ? DefaultNaN : r;
}
// There is no reference for subtraction: callers flip the sign bit of B and add. That also flips
// the sign of a NaN in B, which the edge rows expect.
uint64_t Add_Ref(uint64_t a, uint64_t b) { return Binary_Ref(a, b, [](double x, double y) { return x + y; }); }
uint64_t Mul_Ref(uint64_t a, uint64_t b) { return Binary_Ref(a, b, [](double x, double y) { return x * y; }); }
uint64_t Div_Ref(uint64_t a, uint64_t b) { return Binary_Ref(a, b, [](double x, double y) { return x / y; }); }

uint32_t Fix_Ref(uint64_t x)
{
    // The NaN test comes first because both range comparisons below are false for a NaN, and the
    // cast at the end would then be undefined.
    if (Is_NaN(x))
        return 0x7FFFFFFFu;
    const double v = Dbl(x);
    // Out of range values saturate, and these limits also keep the cast below defined.
    // 2147483647.9 passes and is cut to 2147483647.
    if (v >= 2147483648.0)
        return 0x7FFFFFFFu;
    // -2147483648.0 itself is caught here too, harmlessly, since its exact result has the same
    // pattern as the saturated one.
    if (v <= -2147483648.0)
        return 0x80000000u;
    return static_cast<uint32_t>(static_cast<int32_t>(v));
}

uint32_t Fixuns_Ref(uint64_t x)
{
    // Tested before the sign, so a NaN with the sign bit set gives the maximum and not 0.
    if (Is_NaN(x))
        return 0xFFFFFFFFu;
    // The sign bit alone decides, so -0, -0.9 and -inf all give 0.
    if (x & SignBit)
        return 0;
    const double v = Dbl(x);
    return v >= 4294967296.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

uint32_t Trunc_Ref(uint64_t x)
{
    // A NaN loses its sign and payload and becomes one fixed single pattern. Other values take the
    // host's rounding to single, including overflow to infinity and rounding into the subnormal
    // range.
    return Is_NaN(x) ? 0x7FFFFFFFu : std::bit_cast<uint32_t>(static_cast<float>(Dbl(x)));
}

uint64_t Extend_Ref(uint32_t f)
{
    // The NaN is recognised on the single's own bits, before any host conversion could quiet it or
    // carry its payload over.
    const bool nan = (f & 0x7F800000u) == 0x7F800000u && (f & 0x7FFFFFu) != 0;
    return nan ? DefaultNaN : Bits(static_cast<double>(std::bit_cast<float>(f)));
}

// The remainder in both modes (rounded: remainder(), truncating: fmod()); a
// domain error gives the default NaN and, truncating, the code 33.
uint64_t Rem_Ref(uint64_t x, uint64_t y, bool rounded, uint16_t& flags)
{
    // Cleared first so that the NaN path reports no error code.
    flags = 0;
    if (Is_NaN(x) || Is_NaN(y))
        return Chosen_NaN(x, y);
    // A zero divisor or an infinite dividend. NaNs are already gone, so class 4 can be tested on x
    // alone. An infinite y is no error: the remainder is then x.
    if (Class_Of(y) == 1 || Class_Of(x) == 4) {
        flags = rounded ? 0 : 33;
        return DefaultNaN;
    }
    // The two modes differ in how the quotient becomes whole: 5 and 3 give -1 with remainder(),
    // whose quotient 1.67 goes to 2, but 2 with fmod(), whose quotient is cut to 1.
    return Bits(rounded ? std::remainder(Dbl(x), Dbl(y)) : std::fmod(Dbl(x), Dbl(y)));
}

// x·2^n: exact above 2^-1022, cut toward zero below; code 34 when that is
// zero or beyond the largest double.
uint64_t Ldexp_Ref(uint64_t x, int16_t n, uint16_t& flags)
{
    flags = 0;
    // Zeros, infinities and NaNs come back bit for bit with no error code; a signalling NaN is not
    // quieted.
    if (Class_Of(x) != 2)
        return x;
    // The shift from the smallest subnormal to 2^1024 is 2098, so a count clamped to 3000
    // overflows or vanishes just as the full one would. The clamp keeps the result inside the
    // exponent range of an 80-bit long double, which this reference needs in order to be exact.
    const long double exact = std::ldexp(static_cast<long double>(Dbl(x)), std::clamp<int>(n, -3000, 3000));
    const long double magnitude = std::fabs(exact);
    const uint64_t sign = x & SignBit;
    if (magnitude >= std::ldexp(1.0L, 1024)) {
        flags = 34;
        return sign | 0x7FF0000000000000u;
    }
    // Below the smallest subnormal nothing survives the cut, so the result is a zero that keeps
    // the sign of x.
    if (magnitude < std::ldexp(1.0L, -1074)) {
        flags = 34;
        return sign;
    }
    // In the normal range the value still has at most 53 significant bits, so this cast does not
    // round.
    if (magnitude >= std::ldexp(1.0L, -1022))
        return Bits(static_cast<double>(exact));
    // Counted in units of 2^-1074, a subnormal's magnitude is its own bit pattern. 1.5 * 2^-1074
    // is 1.5 units and is cut to the pattern 1, where a host ldexp in double would round the tie
    // to 2.
    const long double units = std::trunc(std::ldexp(magnitude, 1074));
    return sign | static_cast<uint64_t>(units);
}

// x cut toward zero to a multiple of 2^n (exact in long double).
uint64_t Chop_Ref(uint64_t x, int n)
{
    // Zeros, infinities and NaNs have nothing to cut and pass through unchanged.
    if (Class_Of(x) != 2)
        return x;
    // Beyond these limits the outcome no longer depends on n: a large n leaves a signed zero, a
    // very negative one leaves x as it was. The clamp keeps the scaled value within the range of
    // the long double.
    n = std::clamp(n, -4000, 4000);
    // Scaling by 2^-n turns multiples of 2^n into whole numbers. For 2.75 and n = -1 the scaled
    // value is 5.5, cut to 5 and scaled back to 2.5. For n = 1 it is 1.375, cut to 1, which gives
    // 2.
    const long double scaled = std::ldexp(static_cast<long double>(Dbl(x)), -n);
    return Bits(static_cast<double>(std::ldexp(std::trunc(scaled), n)));
}

// The packing form rounded once by the host: significand, round bit and
// sticky flag as an exact long double, scaled and then rounded to double.
uint64_t Pack_Ref(uint64_t significand, int round, int sticky, int16_t exponent)
{
    // From this exponent on the result is infinity whatever the significand holds. The packing
    // form has no sign, so it is the positive one.
    if (exponent >= 2047)
        return 0x7FF0000000000000u;
    // The round bit and the sticky flag become two extra low bits: 55 bits in all for a 53-bit
    // significand, which an 80-bit long double holds exactly.
    const long double exact = static_cast<long double>(significand * 4 + static_cast<uint64_t>(round * 2 + sticky));
    // The exponent is biased as in a double: 1075 takes off the bias and the 52 fraction bits, and
    // 2 more take off the two extra bits. 2^52 with exponent 1023 becomes 2^54 * 2^-54 = 1.0. The
    // cast to double is the only rounding, also for subnormals.
    return Bits(static_cast<double>(std::ldexp(exact, exponent - 1077)));
}

// A frame of two records (A at W14, B at W14 + 20), then __dunpack2; on its
// normal return the classes and record addresses are kept and a marker
// result leaves through the common exit. The second harness leaves through
// the default-NaN exit at once.
constexpr const char* Harness = R"(
    .bss
_rec:
    .space 20
_seen:
    .space 8
_modf_out:
    .space 8
_fp_flags:
    .space 2
    .text
_binary:
    lnk #40
    push.d w8
    push.d w10
    push.d w12
    rcall __dunpack2
    mov.w w0,_seen
    mov.w w1,_seen+2
    mov.w w8,_seen+4
    mov.w w9,_seen+6
    mov.w #0x1234,w0
    mov.w #0x5678,w1
    mov.w #0x9abc,w2
    mov.w #0x0def,w3
    bra __dunpack2_restoreexit
_defaultnan:
    lnk #20
    push.d w8
    push.d w10
    push.d w12
    bra __dunpack2_dreturnnan
)";

// The four words _binary loads after the unpacking returns, W0 lowest. Getting it back in W0 to W3
// shows that the common exit leaves the result registers alone.
constexpr uint64_t Marker = 0x0DEF9ABC56781234u;

// The helpers are static and share one simulated machine, so memory written by one check is still
// there for the next. A check that reads an output variable therefore presets it or reads it only
// when the call must have written it. The masks passed as `kept` have bit n for Wn: 0x7F00 is W8
// to W14.
class DoubleCore : public LibraryTest {
protected:
    static sim24::Machine& Machine()
    {
        // Built on first use and kept for the whole process, so the runtime is assembled once and
        // not per test.
        static sim24::Machine* machine = Build();
        return *machine;
    }

    static sim24::Machine* Build()
    {
        // An entry can be called only if a request here brings it in. Some come along with another
        // one: subdf3 also yields ___adddf3, __dunpack and __dpack, and floatsidf yields
        // ___floatdidf and ___floatundidf.
        return float_core_test::Load_Float_Section(
            {&R::dunpack2, &R::dpack, &R::dtype, &R::subdf3, &R::fixdfsi, &R::fixunsdfsi, &R::floatsidf, &R::truncdfsf2,
             &R::extendsfdf2, &R::s08_Double, &R::u08_Double, &R::nearestl, &R::nedf2, &R::gtdf2, &R::eqdf2, &R::muldf3,
             &R::divdf3, &R::dchop, &R::moddf, &R::floorl, &R::ceill, &R::double__rounding, &R::fmodl, &R::dmodrem,
             &R::sqrtl, &R::ldexpl, &R::frexpl},
            Harness, "double_core.s");
    }

    // Shared by the calls of all tests in the process, so the figures printed at the end of a
    // random run also include calls made by tests that ran before it.
    static std::map<std::string, float_core_test::TCycles>& Cycle_Table()
    {
        static std::map<std::string, float_core_test::TCycles> table;
        return table;
    }

    // Bytes above the stack start that a call may write: the deepest word it
    // wrote gives its stack use, the return address of the call included.
    static constexpr uint16_t StackWatched = 256;

    // The registers after the return and the number of stack bytes the call used.
    struct TRun {
        uint16_t W[16] = {};
        uint16_t stack = 0;
    };

    // Calls the entry with these registers (the others canaries), checks that
    // the registers of `kept` and W15 come back as they went in.
    static TRun Call(const std::string& label, std::initializer_list<std::pair<int, uint16_t>> args, uint16_t kept,
                     const std::string& what)
    {
        const float_core_test::TEntryRun run =
            float_core_test::Run_Entry(Machine(), Cycle_Table(), label, args, kept, what, StackWatched);
        TRun out;
        std::copy(std::begin(run.W), std::end(run.W), std::begin(out.W));
        out.stack = run.Stack;
        return out;
    }

    // Values are compared as hex text so that a failed expectation prints the bit patterns and not
    // long decimals.
    static std::string Hex(uint64_t v)
    {
        char text[24];
        std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(v));
        return text;
    }
    // Word 0 is the lowest, matching the register order: a double in W0 to W3 has its sign in bit
    // 15 of W3.
    static uint16_t Word(uint64_t v, int i) { return static_cast<uint16_t>(v >> (16 * i)); }
    static uint64_t Quad(const uint16_t* w)
    {
        // The casts come before the shifts because a uint16_t is promoted only to int, for which a
        // shift by 32 or 48 is undefined.
        return w[0] | (static_cast<uint64_t>(w[1]) << 16) | (static_cast<uint64_t>(w[2]) << 32) |
               (static_cast<uint64_t>(w[3]) << 48);
    }
    static uint64_t Memory_Quad(uint16_t address)
    {
        uint16_t w[4];
        for (int i = 0; i < 4; ++i)
            w[i] = Machine().read16(static_cast<uint16_t>(address + 2 * i));
        return Quad(w);
    }

    // The record is 20 bytes: class at 0, exponent at 2, the value at 4 and the significand at 12.
    // The caller fills in the value and __dunpack the rest.
    static void Check_Unpack(uint64_t x)
    {
        sim24::Machine& m = Machine();
        const uint16_t rec = static_cast<uint16_t>(m.symbol("_rec"));
        // The fill makes a field that was not written recognisable; the check for infinities and
        // NaNs relies on it.
        for (int i = 0; i < 10; ++i)
            m.write16(static_cast<uint16_t>(rec + 2 * i), 0xEEEE);
        for (int i = 0; i < 4; ++i)
            m.write16(static_cast<uint16_t>(rec + 4 + 2 * i), Word(x, i));
        const TRun r = Call("__dunpack", {{0, rec}}, 0x7F00, Hex(x));
        const uint16_t cls = Class_Of(x);
        // The raw biased exponent is expected for the other classes too, so infinities and NaNs
        // report 2047 and zeros 0.
        int16_t exponent = static_cast<int16_t>((x >> 52) & 0x7FF);
        uint64_t significand = x & 0x000FFFFFFFFFFFFFu;
        if (cls == 2) {
            // A subnormal is normalised until bit 52 is set. The first shift costs no exponent,
            // because field 0 has the same scale as field 1. The pattern 1 becomes 2 at exponent
            // 0, then takes 51 more shifts to reach 2^52 at exponent -51.
            if (exponent == 0) {
                significand <<= 1;
                while (!(significand >> 52)) {
                    significand <<= 1;
                    --exponent;
                }
            }
            // Adds the hidden bit of a normal number; after the normalising loop it is already
            // set.
            significand |= 1ull << 52;
        } else if (cls == 1) {
            significand = 0;
        } else {
            significand = 0xEEEEEEEEEEEEEEEEu;   // not written
        }
        EXPECT_EQ(r.W[0], cls) << Hex(x);
        // The record address comes back in W1, and class and exponent are returned in W0 and W2
        // besides being stored.
        EXPECT_EQ(r.W[1], rec) << Hex(x);
        EXPECT_EQ(static_cast<int16_t>(r.W[2]), exponent) << Hex(x);
        EXPECT_EQ(m.read16(rec), cls) << Hex(x);
        EXPECT_EQ(static_cast<int16_t>(m.read16(static_cast<uint16_t>(rec + 2))), exponent) << Hex(x);
        EXPECT_EQ(Hex(Memory_Quad(static_cast<uint16_t>(rec + 4))), Hex(x)) << "value changed";
        EXPECT_EQ(Hex(Memory_Quad(static_cast<uint16_t>(rec + 12))), Hex(significand)) << Hex(x);
    }

    static void Check_Pack(uint64_t significand, int round, int sticky, int16_t exponent)
    {
        const std::string what = Hex(significand) + " r" + std::to_string(round) + " s" + std::to_string(sticky) + " e" +
                                 std::to_string(exponent);
        // Significand in W0 to W3, round bit in W4, sticky flag in W5, exponent in W6. The mask
        // 0x7E00 leaves W8 out of the kept registers, unlike most other entries here.
        const TRun r = Call("__dpack",
                            {{0, Word(significand, 0)}, {1, Word(significand, 1)}, {2, Word(significand, 2)},
                             {3, Word(significand, 3)}, {4, static_cast<uint16_t>(round)},
                             {5, static_cast<uint16_t>(sticky)}, {6, static_cast<uint16_t>(exponent)}},
                            0x7E00, what);
        EXPECT_EQ(Hex(Quad(r.W)), Hex(Pack_Ref(significand, round, sticky, exponent))) << what;
    }

    static void Check_Type(uint64_t x)
    {
        // The mask 0x7FCF frees only W4 and W5: the value must still be in W0 to W3 afterwards,
        // with its class in W4.
        const TRun r = Call("__dtype", {{0, Word(x, 0)}, {1, Word(x, 1)}, {2, Word(x, 2)}, {3, Word(x, 3)}}, 0x7FCF, Hex(x));
        EXPECT_EQ(r.W[4], Class_Of(x)) << Hex(x);
    }

    // Runs __dunpack2 through the _binary harness. The result tells which way it left: the marker
    // for the normal return, a chosen NaN for the early exit.
    static void Check_Binary(uint64_t a, uint64_t b)
    {
        sim24::Machine& m = Machine();
        const TRun r = Call("_binary",
                            {{0, Word(a, 0)}, {1, Word(a, 1)}, {2, Word(a, 2)}, {3, Word(a, 3)}, {4, Word(b, 0)},
                             {5, Word(b, 1)}, {6, Word(b, 2)}, {7, Word(b, 3)}},
                            0x7F00, Hex(a) + "," + Hex(b));
        const bool nan = Is_NaN(a) || Is_NaN(b);
        EXPECT_EQ(Hex(Quad(r.W)), Hex(nan ? Chosen_NaN(a, b) : Marker)) << Hex(a) << "," << Hex(b);
        // On the NaN exit the harness never reaches its stores, so _seen would still hold the
        // words of an earlier pair.
        if (nan)
            return;
        const uint16_t seen = static_cast<uint16_t>(m.symbol("_seen"));
        EXPECT_EQ(m.read16(seen), Class_Of(a));
        EXPECT_EQ(m.read16(static_cast<uint16_t>(seen + 2)), Class_Of(b));
        // The harness stores W8 and W9, the addresses of the two records; B's record must lie
        // right behind the 20 bytes of A's.
        EXPECT_EQ(m.read16(static_cast<uint16_t>(seen + 6)), m.read16(static_cast<uint16_t>(seen + 4)) + 20);
    }
    // Serves any entry taking two doubles, not only sums: A goes in W0 to W3, B in W4 to W7, and
    // the caller supplies the expected pattern.
    static void Check_Sum(const char* label, uint64_t a, uint64_t b, uint64_t want)
    {
        const TRun r = Call(label,
                            {{0, Word(a, 0)}, {1, Word(a, 1)}, {2, Word(a, 2)}, {3, Word(a, 3)}, {4, Word(b, 0)},
                             {5, Word(b, 1)}, {6, Word(b, 2)}, {7, Word(b, 3)}},
                            0x7F00, Hex(a) + "," + Hex(b));
        EXPECT_EQ(Hex(Quad(r.W)), Hex(want)) << label << " " << Hex(a) << "," << Hex(b);
    }

    // The conversions keep W4 to W14.
    static uint64_t Convert(const char* label, uint64_t x, int words)
    {
        // Only the registers the operand occupies are loaded. The others hold canaries, so a
        // routine that takes a wider operand than it should gives a wrong result.
        const TRun r = words == 4   ? Call(label, {{0, Word(x, 0)}, {1, Word(x, 1)}, {2, Word(x, 2)}, {3, Word(x, 3)}}, 0x7FF0, Hex(x))
                       : words == 2 ? Call(label, {{0, Word(x, 0)}, {1, Word(x, 1)}}, 0x7FF0, Hex(x))
                                    : Call(label, {{0, Word(x, 0)}}, 0x7FF0, Hex(x));
        return Quad(r.W);
    }

    static void Check_From_Double(uint64_t x)
    {
        // These results are 32 bits wide in W0 and W1, so the upper half of what Convert returns
        // is masked off.
        EXPECT_EQ(Hex(Convert("___fixdfsi", x, 4) & 0xFFFFFFFFu), Hex(Fix_Ref(x))) << "fixdfsi " << Hex(x);
        EXPECT_EQ(Hex(Convert("___fixunsdfsi", x, 4) & 0xFFFFFFFFu), Hex(Fixuns_Ref(x))) << "fixunsdfsi " << Hex(x);
        EXPECT_EQ(Hex(Convert("___truncdfsf2", x, 4) & 0xFFFFFFFFu), Hex(Trunc_Ref(x))) << "truncdfsf2 " << Hex(x);
    }

    // One pattern is read four ways: its low half as a signed dword and as the bits of a single,
    // the whole as a signed and as an unsigned 64-bit integer.
    static void Check_To_Double(uint64_t n)
    {
        const uint32_t low = static_cast<uint32_t>(n);
        EXPECT_EQ(Hex(Convert("___floatsidf", low, 2)), Hex(Bits(static_cast<double>(static_cast<int32_t>(low)))))
            << "floatsidf " << Hex(n);
        EXPECT_EQ(Hex(Convert("___floatdidf", n, 4)), Hex(Bits(static_cast<double>(static_cast<int64_t>(n)))))
            << "floatdidf " << Hex(n);
        EXPECT_EQ(Hex(Convert("___floatundidf", n, 4)), Hex(Bits(static_cast<double>(n)))) << "floatundidf " << Hex(n);
        EXPECT_EQ(Hex(Convert("___extendsfdf2", low, 2)), Hex(Extend_Ref(low))) << "extendsfdf2 " << Hex(n);
    }

    // The six entries: -1, 0 or 1 as the host orders the pair (+0 = -0),
    // each entry's own value when it is unordered, the flags from W0.
    static void Check_Compare(uint64_t a, uint64_t b)
    {
        struct TEntry {
            const char* Label;
            int Unordered;   // 2: any value from 1 to 32767
        };
        // The unordered answers make the caller's test against zero fail: -1 is neither > 0 nor >=
        // 0, and a positive value is neither < 0, <= 0 nor equal to 0.
        const TEntry entries[] = {{"___nedf2", 0}, {"___gtdf2", -1}, {"___gedf2", -1},
                                  {"___eqdf2", 2}, {"___ltdf2", 2},  {"___ledf2", 2}};
        const bool ordered = !Is_NaN(a) && !Is_NaN(b);
        // Equality is what remains when neither < nor > holds, which is how +0 and -0 come out as
        // 0. The value for an unordered pair is a filler that the expectation does not use.
        const int order = !ordered ? 0 : Dbl(a) < Dbl(b) ? -1 : Dbl(a) > Dbl(b) ? 1 : 0;
        for (const TEntry& entry : entries) {
            const std::string what = std::string(entry.Label) + " " + Hex(a) + "," + Hex(b);
            const TRun r = Call(entry.Label,
                                {{0, Word(a, 0)}, {1, Word(a, 1)}, {2, Word(a, 2)}, {3, Word(a, 3)}, {4, Word(b, 0)},
                                 {5, Word(b, 1)}, {6, Word(b, 2)}, {7, Word(b, 3)}},
                                0x7F00, what);
            const int16_t got = static_cast<int16_t>(r.W[0]);
            if (ordered || entry.Unordered != 2) {
                EXPECT_EQ(got, ordered ? order : entry.Unordered) << what;
            } else {
                EXPECT_GT(got, 0) << what;
            }
            // The status flags must match W0 as if it had just been compared with zero, so that a
            // caller can branch on them directly.
            EXPECT_EQ(Machine().n(), got < 0) << what;
            EXPECT_EQ(Machine().z(), got == 0) << what;
            EXPECT_FALSE(Machine().ov()) << what;
        }
    }

    static void Check_Remainder(uint64_t x, uint64_t y)
    {
        // Both entries cut the quotient toward zero ("//" as fmodl).
        for (const char* label : {"___moddf3", "__fmodl"}) {
            // Cleared for each entry, since a code left by the first one would otherwise be read
            // as the result of the second.
            Machine().set_word("_fp_flags", 0);
            uint16_t flags = 0;
            const uint64_t want = Rem_Ref(x, y, false, flags);
            Check_Sum(label, x, y, want);
            EXPECT_EQ(Machine().word("_fp_flags"), flags) << label << " " << Hex(x) << "," << Hex(y);
        }
    }

    static void Check_Sqrt(uint64_t x)
    {
        Machine().set_word("_fp_flags", 0);
        // Negative numbers and -inf are domain errors with code 33. -0 is not one: its root is -0,
        // which std::sqrt also gives.
        const bool domain = !Is_NaN(x) && (x & SignBit) && Class_Of(x) != 1;
        // A NaN operand keeps its sign and payload and is only quieted; the default NaN is
        // reserved for the domain error.
        const uint64_t want = Is_NaN(x) ? x | QuietBit : domain ? DefaultNaN : Bits(std::sqrt(Dbl(x)));
        const TRun r = Call("__sqrtl", {{0, Word(x, 0)}, {1, Word(x, 1)}, {2, Word(x, 2)}, {3, Word(x, 3)}}, 0x7F00, Hex(x));
        EXPECT_EQ(Hex(Quad(r.W)), Hex(want)) << "sqrtl " << Hex(x);
        EXPECT_EQ(Machine().word("_fp_flags"), domain ? 33 : 0) << "sqrtl " << Hex(x);
    }

    static void Check_Ldexp(uint64_t x, int16_t n)
    {
        const std::string what = Hex(x) + " n " + std::to_string(n);
        // The code is compared even when 0 is expected, so it must not carry over from an earlier
        // call.
        Machine().set_word("_fp_flags", 0);
        uint16_t flags = 0;
        const uint64_t want = Ldexp_Ref(x, n, flags);
        const TRun r = Call("__ldexpl", {{0, Word(x, 0)}, {1, Word(x, 1)}, {2, Word(x, 2)}, {3, Word(x, 3)}, {4, static_cast<uint16_t>(n)}},
                            0x7F00, what);
        EXPECT_EQ(Hex(Quad(r.W)), Hex(want)) << "ldexpl " << what;
        EXPECT_EQ(Machine().word("_fp_flags"), flags) << "ldexpl " << what;
    }

    static void Check_Frexp(uint64_t x)
    {
        sim24::Machine& m = Machine();
        const uint16_t out = static_cast<uint16_t>(m.symbol("_modf_out"));
        // The preset shows whether the exponent is written for zeros, infinities and NaNs as well,
        // where 0 is expected.
        m.write16(out, 0xBEEF);
        const TRun r = Call("__frexpl", {{0, Word(x, 0)}, {1, Word(x, 1)}, {2, Word(x, 2)}, {3, Word(x, 3)}, {4, out}}, 0x7F00, Hex(x));
        int e = 0;
        // Only finite nonzero values go to the host, because the exponent std::frexp stores for an
        // infinity or a NaN is unspecified. For 1.0 the result is 0.5 with exponent 1.
        const uint64_t want = Class_Of(x) == 2 ? Bits(std::frexp(Dbl(x), &e)) : x;
        EXPECT_EQ(Hex(Quad(r.W)), Hex(want)) << "frexpl " << Hex(x);
        EXPECT_EQ(static_cast<int16_t>(m.read16(out)), e) << "frexpl " << Hex(x);
    }

    static void Check_Chop(uint64_t x, int16_t n)
    {
        const std::string what = Hex(x) + " n " + std::to_string(n);
        const TRun r = Call("__dchop", {{0, Word(x, 0)}, {1, Word(x, 1)}, {2, Word(x, 2)}, {3, Word(x, 3)}, {4, static_cast<uint16_t>(n)}},
                            0x7F00, what);
        const uint64_t want = Chop_Ref(x, n);
        EXPECT_EQ(Hex(Quad(r.W)), Hex(want)) << "dchop " << what;
        // Besides the value, __dchop reports in W4 and in the Z flag whether anything was cut.
        // 2.75 with n = 0 gives 2.0, W4 = 0xFFFF and Z clear; 3.0 gives W4 = 0 and Z set. The
        // class of the operand comes back in W5.
        EXPECT_EQ(r.W[4], want != x ? 0xFFFF : 0) << "dchop " << what;
        EXPECT_EQ(Machine().z(), want == x) << "dchop " << what;
        EXPECT_EQ(r.W[5], Class_Of(x)) << "dchop " << what;
    }

    static void Check_Modf(uint64_t x)
    {
        sim24::Machine& m = Machine();
        const uint16_t out = static_cast<uint16_t>(m.symbol("_modf_out"));
        // Presets the whole part in memory, so a call that fails to store it is noticed.
        for (int i = 0; i < 4; ++i)
            m.write16(static_cast<uint16_t>(out + 2 * i), 0xBEEF);
        const TRun r = Call("__moddf", {{0, Word(x, 0)}, {1, Word(x, 1)}, {2, Word(x, 2)}, {3, Word(x, 3)}, {4, out}}, 0x7F00, Hex(x));
        double whole = 0;
        // A NaN is expected unchanged, not quieted, both as the fraction and as the whole part.
        // For an infinity the fraction is a zero of the same sign.
        const uint64_t fraction = Is_NaN(x) ? x : Bits(std::modf(Dbl(x), &whole));
        EXPECT_EQ(Hex(Quad(r.W)), Hex(fraction)) << "moddf " << Hex(x);
        EXPECT_EQ(Hex(Memory_Quad(out)), Hex(Is_NaN(x) ? x : Bits(whole))) << "moddf " << Hex(x);
    }

    // floor, ceil and halves away from zero; a NaN comes back as it went in.
    static void Check_Whole(uint64_t x)
    {
        const double v = Dbl(x);
        const bool nan = Is_NaN(x);
        auto call = [&](const char* label) {
            return Quad(Call(label, {{0, Word(x, 0)}, {1, Word(x, 1)}, {2, Word(x, 2)}, {3, Word(x, 3)}}, 0x7F00, Hex(x)).W);
        };
        EXPECT_EQ(Hex(call("__floorl")), Hex(nan ? x : Bits(std::floor(v)))) << "floorl " << Hex(x);
        EXPECT_EQ(Hex(call("__ceill")), Hex(nan ? x : Bits(std::ceil(v)))) << "ceill " << Hex(x);
        // std::round takes halves away from zero whatever the host's rounding mode: 2.5 gives 3
        // and -2.5 gives -3.
        EXPECT_EQ(Hex(call("_double__rounding_")), Hex(nan ? x : Bits(std::round(v)))) << "double rounding " << Hex(x);
    }

    static void Check_Add_Sub(uint64_t a, uint64_t b)
    {
        Check_Sum("___adddf3", a, b, Add_Ref(a, b));
        // The difference is checked as the sum with B's sign flipped.
        Check_Sum("___subdf3", a, b, Add_Ref(a, b ^ SignBit));
    }

    static void Check_Mul_Div(uint64_t a, uint64_t b)
    {
        Check_Sum("___muldf3", a, b, Mul_Ref(a, b));
        Check_Sum("___divdf3", a, b, Div_Ref(a, b));
    }
};

// A 52-bit fraction of runs of ones and zeros.
uint64_t Runs(std::mt19937_64& random)
{
    uint64_t fraction = 0;
    for (int at = 0; at < 52;) {
        // Runs are 1 to 20 bits long, each set or clear by a coin toss; the inner loop drops what
        // would pass bit 51.
        const int length = 1 + static_cast<int>(random() % 20);
        if (random() & 1)
            for (int i = at; i < at + length && i < 52; ++i)
                fraction |= 1ull << i;
        at += length;
    }
    return fraction;
}

// Half uniform bit patterns; half with exponents within 60 of each other,
// some with fractions of runs, some subnormal or near the overflow.
std::pair<uint64_t, uint64_t> Random_Double_Pair(std::mt19937_64& random, int i)
{
    uint64_t a = random(), b = random();
    if (i % 2 == 0)
        return {a, b};
    if (i % 6 == 1) {
        a = (a & ~0x000FFFFFFFFFFFFFu) | Runs(random);
        b = (b & ~0x000FFFFFFFFFFFFFu) | Runs(random);
    }
    // The modulo maps field 2047 to 0, so this half of the pairs holds no infinities or NaNs and
    // always reaches the arithmetic itself.
    int ea = static_cast<int>((a >> 52) & 0x7FF) % 2047;
    // Fields 0 to 2, around the border between subnormal and normal.
    if (i % 10 == 3)
        ea = static_cast<int>(random() % 3);
    // Fields 2040 to 2046, the largest finite exponents.
    if (i % 10 == 5)
        ea = 2040 + static_cast<int>(random() % 7);
    // An offset from -60 to 60 covers operands that overlap and ones more than 53 bits apart; the
    // clamp keeps B finite.
    const int eb = std::clamp(ea + static_cast<int>(random() % 121) - 60, 0, 2046);
    a = (a & 0x800FFFFFFFFFFFFFu) | (static_cast<uint64_t>(ea) << 52);
    b = (b & 0x800FFFFFFFFFFFFFu) | (static_cast<uint64_t>(eb) << 52);
    return {a, b};
}

std::vector<uint64_t> Special_Doubles()
{
    // Magnitudes at the borders between classes, together with quiet and signalling NaNs, 1 and
    // its successor, 2^52 and a subnormal with a single bit in its third word. Each is stored with
    // both signs, which makes 30 values and 900 pairs in a grid.
    const uint64_t magnitudes[] = {0, 1, 0x000FFFFFFFFFFFFFu, 0x0010000000000000u, 0x0008000000000000u,
                                   0x3FF0000000000000u, 0x3FF0000000000001u, 0x7FEFFFFFFFFFFFFFu, 0x7FF0000000000000u,
                                   0x7FF8000000000000u, 0x7FF0000000000001u, 0x7FF4000000000000u, 0x7FFFFFFFFFFFFFFFu,
                                   0x4330000000000000u, 0x0000000100000000u};
    std::vector<uint64_t> values;
    for (uint64_t m : magnitudes) {
        values.push_back(m);
        values.push_back(m | 0x8000000000000000u);
    }
    return values;
}

TEST_F(DoubleCore, UnpackAndTypeRows)
{
    for (uint64_t x : Special_Doubles()) {
        Check_Unpack(x);
        Check_Type(x);
    }
    // The smallest subnormal: exponent -51, significand 2^52.
    Check_Unpack(1);
    // Reads the record the preceding call left behind and pins the exponent as a literal,
    // independently of the loop in Check_Unpack.
    EXPECT_EQ(static_cast<int16_t>(Machine().read16(static_cast<uint16_t>(Machine().symbol("_rec") + 2))), -51);
    Check_Unpack(0xFFF8000000000000u);
    Check_Unpack(0x7FF0000000000001u);
}

TEST_F(DoubleCore, PackRows)
{
    // The smallest and the largest normalised significand.
    const uint64_t one = 1ull << 52, top = (1ull << 53) - 1;
    Check_Pack(top, 1, 0, 2046);          // overflows to infinity
    for (int16_t e : {2047, 2048, 4000, 32767})
        Check_Pack(one + 5, 0, 1, e);
    Check_Pack(one, 0, 0, 0);             // 2^-1023
    Check_Pack(one, 0, 0, 1);             // 2^-1022
    // An odd significand with only the round bit set goes up to the even neighbour, one + 2. The
    // next row is already even and stays, and the sticky flag of the third pushes it up to one +
    // 3.
    Check_Pack(one + 1, 1, 0, 1000);      // ties
    Check_Pack(one + 2, 1, 0, 1000);
    Check_Pack(one + 2, 1, 1, 1000);
    Check_Pack(one, 0, 1, -52);           // 2^-1074
    // Exponent -52 puts the value at 2^-1075, half the smallest subnormal. As an exact tie it goes
    // to zero, while the sticky flag of the row before lifts it to 2^-1074.
    Check_Pack(one, 0, 0, -52);
    Check_Pack(one, 1, 1, -51);
    // At -53 the value is just under half the smallest subnormal and at the others it is far less,
    // so these all give zero even with both flags set.
    for (int16_t e : {-53, -54, -55, -1000, -32768})
        Check_Pack(top, 1, 1, e);
    Check_Pack(top, 1, 0, 0);             // rounds up to the smallest normal
    // Here the tie carries out of the significand, 2^53 - 1 to 2^53, and the result is 2^-1021.
    Check_Pack(top, 1, 0, 1);
    Check_Pack(0, 0, 0, 0);
    // Literals that pin Pack_Ref itself, so an error in the reference cannot hide behind a
    // matching one in the routine.
    EXPECT_EQ(Pack_Ref(one, 0, 1, -52), 1u);
    EXPECT_EQ(Pack_Ref(top, 1, 0, 0), 0x0010000000000000u);
    EXPECT_EQ(Pack_Ref(top, 1, 0, 2046), 0x7FF0000000000000u);
}

TEST_F(DoubleCore, BinaryUnpackAndNaNExits)
{
    const std::vector<uint64_t> values = Special_Doubles();
    for (uint64_t a : values)
        for (uint64_t b : values)
            Check_Binary(a, b);
    // Quiet A over signalling B: A unchanged; signalling A: B quieted.
    EXPECT_EQ(Chosen_NaN(0x7FF8000000000001u, 0x7FF0000000000002u), 0x7FF8000000000001u);
    EXPECT_EQ(Chosen_NaN(0x7FF0000000000001u, 0xFFF8000000000002u), 0xFFF8000000000002u);
    // Enters the default-NaN exit without operands. The harness has built only the frame and the
    // saved pairs W8 to W13, which the exit has to take down again in the same order.
    const TRun r = Call("_defaultnan", {}, 0x7F00, "default NaN");
    EXPECT_EQ(Hex(Quad(r.W)), Hex(0x7FFFFFFFFFFFFFFFu));
}

TEST_F(DoubleCore, AdditionGrid)
{
    const std::vector<uint64_t> values = Special_Doubles();
    for (uint64_t a : values)
        for (uint64_t b : values)
            Check_Add_Sub(a, b);
}

TEST_F(DoubleCore, MultiplicationDivisionGrid)
{
    const std::vector<uint64_t> values = Special_Doubles();
    for (uint64_t a : values)
        for (uint64_t b : values)
            Check_Mul_Div(a, b);
}

TEST_F(DoubleCore, MultiplicationDivisionEdgeRows)
{
    const double ulp = std::ldexp(1.0, -52);
    const double smallest = std::ldexp(1.0, -1074);
    // Chosen for rounding and range. (1 + ulp) * (1 - ulp / 2) lies just below a tie and gives 1.
    // 2^-1022 times ulp is the smallest subnormal, and times ulp / 2 a tie that goes to zero. Half
    // of 3 * smallest is 1.5 units and goes to the even 2.
    const double pairs[][2] = {
        {1.5, 2.0}, {-0.0, 5.0}, {-INFINITY, -2.0}, {INFINITY, 0.0}, {1 + ulp, 1 + ulp}, {1 + ulp, 1 - ulp / 2},
        {std::ldexp(1.0, -1022), 0.5}, {std::ldexp(1.0, -1022), ulp}, {std::ldexp(1.0, -1022), ulp / 2},
        {1e200, 1e200}, {1.0, 3.0}, {2.0, 3.0}, {1.0, 0.0}, {-1.0, 0.0}, {INFINITY, -0.0}, {5.0, -INFINITY},
        {0.0, 0.0}, {INFINITY, INFINITY}, {1e-300, 1e300}, {1e300, 1e-300}, {smallest, 2.0}, {3 * smallest, 2.0},
        {smallest, 0.5}, {3 * smallest, 0.5}, {0.1, 10.0}, {7.0, 7.0}};
    for (const auto& pair : pairs)
        Check_Mul_Div(Bits(pair[0]), Bits(pair[1]));
    // Fixed patterns for the reference: 2/3 has the fraction of 1/3 and an exponent one higher.
    EXPECT_EQ(Div_Ref(Bits(1.0), Bits(3.0)), 0x3FD5555555555555u);
    EXPECT_EQ(Div_Ref(Bits(2.0), Bits(3.0)), 0x3FE5555555555555u);
}

TEST_F(DoubleCore, AdditionEdgeRows)
{
    const double ulp = std::ldexp(1.0, -52);
    struct TRow {
        const char* Label;
        uint64_t A, B, Want;
    };
    // The wanted values stand here directly and do not pass through Add_Ref. 1 + 2^-53 is a tie
    // and stays 1; a further 2^-105 lifts it to 1 + ulp. In the row 0x03B0... + 0x03AF... the tie
    // rounds up into the next exponent. Subtracting a signalling NaN gives it back quieted and
    // with its sign flipped.
    const TRow rows[] = {
        {"___adddf3", Bits(1.0), Bits(2.0), 0x4008000000000000u},
        {"___subdf3", Bits(1.0), Bits(1.0), 0},
        {"___subdf3", SignBit, 0, SignBit},
        {"___adddf3", SignBit, SignBit, SignBit},
        {"___adddf3", 0, SignBit, 0},
        {"___adddf3", Bits(1.0), Bits(std::ldexp(1.0, -55)), Bits(1.0)},
        {"___adddf3", Bits(1.0), Bits(std::ldexp(1.0, -54)), Bits(1.0)},
        {"___adddf3", Bits(1.0), Bits(std::ldexp(1.0, -53)), Bits(1.0)},
        {"___adddf3", Bits(1.0), Bits(std::ldexp(1.0, -53) + std::ldexp(1.0, -105)), Bits(1.0 + ulp)},
        {"___adddf3", Bits(1.0 + ulp), Bits(std::ldexp(1.0, -53)), Bits(1.0 + 2 * ulp)},
        {"___adddf3", 0x03B0000000000000u, 0x03AFFFFFFFFFFFFFu, 0x03C0000000000000u},
        {"___subdf3", Bits(1.0), Bits(1.0 - std::ldexp(1.0, -53)), 0x3CA0000000000000u},
        {"___adddf3", 0x7FEFFFFFFFFFFFFFu, 0x7FEFFFFFFFFFFFFFu, 0x7FF0000000000000u},
        {"___adddf3", 0x0010000000000000u, 0x800FFFFFFFFFFFFFu, 1},
        {"___adddf3", 8, 1, 9},
        {"___adddf3", 0x7FF0000000000000u, 0xFFF0000000000000u, DefaultNaN},
        {"___subdf3", 0x7FF0000000000000u, 0x7FF0000000000000u, DefaultNaN},
        {"___adddf3", 0x7FF0000000000000u, Bits(1.0), 0x7FF0000000000000u},
        {"___adddf3", Bits(1.0), 0xFFF0000000000000u, 0xFFF0000000000000u},
        {"___subdf3", Bits(1.0), 0x7FF0000000000001u, 0xFFF8000000000001u},
        {"___adddf3", 0, 0x800FFFFFFFFFFFFFu, 0x800FFFFFFFFFFFFFu},
        {"___adddf3", SignBit, 1, 1},
    };
    for (const TRow& row : rows)
        Check_Sum(row.Label, row.A, row.B, row.Want);
}

TEST_F(DoubleCore, ConversionRows)
{
    // The same patterns serve as doubles and, in the second call, as integers and singles.
    for (uint64_t x : Special_Doubles()) {
        Check_From_Double(x);
        Check_To_Double(x);
    }
    // Values around the limits of the 32-bit integers and of single. 1 + 2^-24 is a tie that
    // rounds to 1, and 2^-52 more lifts it to 1 + 2^-23. 2^-150 is half the smallest single
    // subnormal and goes to 0, while 1.5 times that goes to 2^-149.
    for (double v : {2147483647.9, 2147483648.0, -2147483648.0, -2147483649.0, -0.9, -1.5, 4294967295.0, 4294967296.0,
                     -1.0, 1.9, 0.5, 1.0, 1e300, -1e-300, 1.0 + std::ldexp(1.0, -24),
                     1.0 + std::ldexp(1.0, -24) + std::ldexp(1.0, -52), std::ldexp(1.0, 128), std::ldexp(1.0, -149),
                     std::ldexp(1.0, -150), std::ldexp(1.5, -150), std::ldexp(1.0, -126) * (1 - std::ldexp(1.0, -24))})
        Check_From_Double(Bits(v));
    EXPECT_EQ(Fix_Ref(Bits(-2147483649.0)), 0x80000000u);
    EXPECT_EQ(Fix_Ref(0xFFF8000000000000u), 0x7FFFFFFFu);
    // 2^53 + 1 and 2^53 + 3 are ties between neighbouring doubles: the first goes down to 2^53,
    // the second up to 2^53 + 4. The last three are a NaN, -inf and a subnormal when read as
    // singles.
    for (uint64_t n : {0ull, 1ull, ~0ull, 0x7FFFFFFFull, 0xFFFFFFFF80000000ull, 0x8000000000000000ull, (1ull << 53) + 1,
                       (1ull << 53) + 3, 0x7FFFFFFFFFFFFFFFull, 0x0000000000000001ull << 40, 0x8000000000000001ull,
                       0x00000001ull, 0x80000000ull, 0x7F800001ull, 0xFF800000ull, 0x807FFFFFull})
        Check_To_Double(n);
    // The largest unsigned value rounds up to 2^64, the most negative signed one is exactly -2^63,
    // and the smallest single subnormal 2^-149 is a normal double.
    EXPECT_EQ(Convert("___floatundidf", ~0ull, 4), 0x43F0000000000000u);
    EXPECT_EQ(Convert("___floatdidf", 0x8000000000000000ull, 4), 0xC3E0000000000000u);
    EXPECT_EQ(Convert("___extendsfdf2", 1, 2), 0x36A0000000000000u);
}

// The library's own chains of small integers into double.
TEST_F(DoubleCore, ByteAndWordToDouble)
{
    for (uint16_t v : {0, 127, 128, 255}) {
        // The upper byte is filled with other bits, so the byte entries must widen the low byte
        // themselves and ignore the rest of W0.
        const uint16_t w0 = static_cast<uint16_t>(0xA500 | v);
        EXPECT_EQ(Dbl(Convert("__s08_Double_", w0, 1)), static_cast<double>(static_cast<int8_t>(v))) << v;
        EXPECT_EQ(Dbl(Convert("__u08_Double_", w0, 1)), static_cast<double>(v)) << v;
    }
    for (uint16_t v : {0, 127, 128, 255, 32767, 32768, 65535}) {
        EXPECT_EQ(Dbl(Convert("__s16_Double_", v, 1)), static_cast<double>(static_cast<int16_t>(v))) << v;
        EXPECT_EQ(Dbl(Convert("__u16_Double_", v, 1)), static_cast<double>(v)) << v;
    }
    for (uint32_t n : {0u, 1u, 0x80000000u, 0xFFFFFFFFu})
        EXPECT_EQ(Dbl(Convert("__u32_Double_", n, 2)), static_cast<double>(n)) << n;
}

// The nearest whole number, ties to even, the sign kept, a NaN quieted.
TEST_F(DoubleCore, NearestWholeNumber)
{
    auto check = [](uint64_t x) {
        // std::nearbyint uses the host's rounding mode, by default ties to even: 2.5 gives 2 and
        // 3.5 gives 4. Since bits are compared, -0.3 has to give -0.
        const uint64_t want = Is_NaN(x) ? x | QuietBit : Bits(std::nearbyint(Dbl(x)));
        const TRun r = Call("__nearestl", {{0, Word(x, 0)}, {1, Word(x, 1)}, {2, Word(x, 2)}, {3, Word(x, 3)}}, 0x7F00, Hex(x));
        EXPECT_EQ(Hex(Quad(r.W)), Hex(want)) << Hex(x);
    };
    // 4503599627370495.5 lies just below 2^52, where the last fraction bit is worth one half; its
    // tie goes to the even 4503599627370496. 4503599627370497 is already whole.
    for (double v : {2.5, 3.5, -2.5, 0.49999999999999994, 0.5, -0.5, -0.3, 4503599627370497.0, 4503599627370495.5,
                     -4503599627370495.5, 1e300})
        check(Bits(v));
    for (uint64_t x : Special_Doubles())
        check(x);
    EXPECT_EQ(std::nearbyint(-2.5), -2.0);
    std::mt19937_64 random(3403);
    // Exponent fields 1010 to 1059, magnitudes from 2^-13 to below 2^37, so the binary point falls
    // before or inside the significand.
    for (int i = 0; i < 500; ++i)
        check((random() & 0x800FFFFFFFFFFFFFu) | ((1010 + random() % 50) << 52));
}

TEST_F(DoubleCore, CompareGrid)
{
    // 2 and -2 join the list so that some pairs differ from 1 and -1 in the exponent alone.
    std::vector<uint64_t> values = Special_Doubles();
    values.push_back(0xFFEFFFFFFFFFFFFFu);
    values.push_back(Bits(2.0));
    values.push_back(Bits(-2.0));
    for (uint64_t a : values)
        for (uint64_t b : values)
            Check_Compare(a, b);
}

// The deepest stack each entry uses, its return address included, over a
// grid where every path is taken: within the row of the library's stack table
// that sizes the program's stack.
TEST_F(DoubleCore, StackUse)
{
    struct TLimit {
        const char* Label;
    };
    const TLimit limits[] = {{"___adddf3"}, {"___subdf3"}, {"___muldf3"}, {"___divdf3"}, {"___moddf3"},
                             {"__fmodl"}, {"___fixdfsi"}, {"___fixunsdfsi"}, {"___truncdfsf2"}, {"___floatsidf"},
                             {"___floatdidf"}, {"___floatundidf"}, {"___extendsfdf2"}, {"___nedf2"}, {"___gtdf2"},
                             {"___eqdf2"}, {"__dchop"}, {"__moddf"}};
    const std::vector<uint64_t> values = {0, Bits(1.0), Bits(-3.5), 1, 0x7FF0000000000000u, 0x7FF8000000000001u,
                                          Bits(1e300), Bits(0.1)};
    for (const TLimit& limit : limits) {
        uint16_t deepest = 0;
        for (uint64_t a : values)
            for (uint64_t b : values) {
                // __moddf takes the address of its output in W4, so it must get a real variable
                // there; a word of B would make it store at an arbitrary place.
                const TRun r = Call(limit.Label,
                                    {{0, Word(a, 0)}, {1, Word(a, 1)}, {2, Word(a, 2)}, {3, Word(a, 3)},
                                     {4, std::string(limit.Label) == "__moddf" ? static_cast<uint16_t>(Machine().symbol("_modf_out"))
                                                                               : Word(b, 0)},
                                     {5, Word(b, 1)}, {6, Word(b, 2)}, {7, Word(b, 3)}},
                                    0x7F00, limit.Label);
                deepest = std::max(deepest, r.stack);
            }
        EXPECT_LE(deepest, float_core_test::Stack_Row_Of(limit.Label)) << limit.Label;
        // The call's return address alone takes 4 bytes, so a deeper mark also shows that the
        // stack watch registered the entry's own use.
        EXPECT_GT(deepest, 4) << limit.Label;
    }
}

TEST_F(DoubleCore, RemainderGridAndRows)
{
    const std::vector<uint64_t> values = Special_Doubles();
    for (uint64_t x : values)
        for (uint64_t y : values)
            Check_Remainder(x, y);
    // Includes a quotient far beyond 53 bits (1e300 and 3), subnormal operands, zeros of both
    // signs and an infinite divisor, which leaves x unchanged.
    const double rows[][2] = {{5, 3}, {7.5, 2}, {5, 2}, {7, 2}, {-5, 3}, {5, -3}, {1, 3}, {2, 3}, {6, 3}, {-6, 3},
                              {1e300, 3}, {std::ldexp(1.0, -1074), 1e-300}, {0.0, 5}, {-0.0, 5}, {3, INFINITY},
                              {1.5, 1.0}, {2.5, 1.0}, {0.75, 1.0}, {0.25, 1.0}, {-0.75, 1.0}, {1e-310, 3e-320}};
    for (const auto& row : rows)
        Check_Remainder(Bits(row[0]), Bits(row[1]));
    uint16_t flags = 0;
    // Pins the rounded mode, which Check_Remainder never asks for: 5 - 2 * 3 = -1. In the
    // truncating mode the result takes the sign of the dividend, so 5 and -3 give 2.
    EXPECT_EQ(Dbl(Rem_Ref(Bits(5.0), Bits(3.0), true, flags)), -1.0);
    EXPECT_EQ(Dbl(Rem_Ref(Bits(5.0), Bits(-3.0), false, flags)), 2.0);
}

TEST_F(DoubleCore, SquareRootLdexpFrexpRows)
{
    for (uint64_t x : Special_Doubles()) {
        Check_Sqrt(x);
        Check_Frexp(x);
        // The counts sit on and next to the borders: 1024 takes 1.0 past the largest double, -1074
        // takes it to the smallest subnormal and -1075 below that. The extremes of int16_t test a
        // count larger than any useful shift.
        for (int16_t n : {0, 1, -1, 1023, 1024, -1074, -1075, -1022, 2046, -2046, 32767, -32768, 52, -52})
            Check_Ldexp(x, n);
    }
    for (double v : {4.0, 1.0, 2.0, 0.5, -1.0, std::ldexp(1.0, -1074), 1.7976931348623157e308, 3.0, 1e-310})
        Check_Sqrt(Bits(v));
    EXPECT_EQ(std::sqrt(std::ldexp(1.0, -1074)), std::ldexp(1.0, -537));
    for (double v : {1.0, -3.0, std::ldexp(1.0, -1074), 1e-310})
        Check_Frexp(Bits(v));
    uint16_t flags = 0;
    // 1.5 units of 2^-1074 are cut to 1 and not rounded to 2. The result is not zero, so no error
    // code goes with it.
    EXPECT_EQ(Ldexp_Ref(Bits(1.5), -1074, flags), 1u);
    Check_Ldexp(Bits(1.5), -1074);
    Check_Ldexp(Bits(-1.0), 1024);
    Check_Ldexp(Bits(1.0), -1075);
    Check_Ldexp(Bits(3.0), -1074);
}

TEST_F(DoubleCore, ChopModfRows)
{
    for (uint64_t x : Special_Doubles()) {
        // From no cut at all to a cut above every finite value; -1074 is the last bit of a
        // subnormal, so at that count and below nothing can be lost.
        for (int16_t n : {0, 1, -1, 52, -52, 1023, -1022, -1074, -1073, 2000, -2000, 32767, -32768})
            Check_Chop(x, n);
        Check_Modf(x);
    }
    const std::pair<double, int16_t> rows[] = {{2.75, 0}, {-2.75, 0}, {3.0, 0}, {0.5, 0}, {-0.5, 0},
                                               {4503599627370497.0, 0}, {1e300, 0}, {2.75, 1}, {6.0, 2}, {2.75, -1}};
    for (const auto& [v, n] : rows)
        Check_Chop(Bits(v), n);
    // The smallest subnormal is a multiple of 2^-1074 and stays; one step higher it is cut to
    // zero.
    Check_Chop(1, -1074);
    Check_Chop(1, -1073);
    // Clears the lowest 14 bits of the largest subnormal, since 2^-1060 is 2^14 units of 2^-1074.
    Check_Chop(0x000FFFFFFFFFFFFFu, -1060);
    for (double v : {2.75, -2.75, -3.0, -0.5, 1e-310, 123456.789})
        Check_Modf(Bits(v));
}

TEST_F(DoubleCore, FloorCeilAndRounding)
{
    // 0.49999999999999994 is the largest double below one half: adding 0.5 and cutting would give
    // 1 where the rounding must give 0.
    const double rows[] = {0.0, -0.0, 0.5, -0.5, 2.5, -2.5, 3.0, 0.49999999999999994, -0.49999999999999994,
                           4503599627370497.0, 4503599627370495.5, -4503599627370495.5, 1.5, -0.3, 1e300};
    for (double v : rows)
        Check_Whole(Bits(v));
    for (uint64_t x : Special_Doubles())
        Check_Whole(x);
    std::mt19937_64 random(3404);
    for (int i = 0; i < 400; ++i)
        Check_Whole((random() & 0x800FFFFFFFFFFFFFu) | ((1015 + random() % 45) << 52));
}

void Random_Run(int count, uint32_t seed)
{
    // The checks are protected static members, so a local struct derived from the fixture gives
    // this free function access to them. No object of it is made.
    struct TRunner : DoubleCore {
        static void Run(int count, uint32_t seed)
        {
            std::mt19937_64 random(seed);
            // Stops after the first failing case, so one fault does not flood the output with
            // thousands of messages.
            for (int i = 0; i < count && !::testing::Test::HasFailure(); ++i) {
                uint64_t x = random();
                if (i % 4 == 1)
                    x &= 0x800FFFFFFFFFFFFFu >> (random() % 52);   // subnormal
                if (i % 4 == 2)
                    x |= 0x7FF0000000000000u;                      // infinite or NaN
                const auto [a, b] = Random_Double_Pair(random, i);
                Check_Add_Sub(a, b);
                Check_Mul_Div(a, b);
                // Counts from -1100 to 1099 span the exponent range of a double, and the next call
                // adds counts from -60 to 60 around the binary point.
                Check_Chop(a, static_cast<int16_t>(static_cast<int>(b % 2200) - 1100));
                Check_Chop(b, static_cast<int16_t>(static_cast<int>(a % 121) - 60));
                Check_Modf(i % 2 ? a : b);
                Check_Sqrt(a);
                Check_Frexp(b);
                Check_Ldexp(a, static_cast<int16_t>(static_cast<int>(b % 4400) - 2200));
                // Except when i % 4 is 1, the divisor takes the exponent of a, with 2047 mapped to
                // 0, so that the quotient is small and the operands are close in size.
                Check_Remainder(a, i % 4 == 1 ? b : (b & 0x800FFFFFFFFFFFFFu) | (((a >> 52) & 0x7FF) % 2047 << 52));
                // Independent random operands are practically never equal, so every eighth pair
                // compares a with itself.
                Check_Compare(a, i % 8 == 3 ? a : b);
                // Magnitudes around the 32-bit range, and integers of every length.
                Check_From_Double(i % 2 ? a : (a & 0x800FFFFFFFFFFFFFu) | ((1000 + random() % 90) << 52));
                Check_To_Double(b >> (random() % 64));
                Check_Unpack(x);
                Check_Type(x);
                // On every third case the shift clears the top bit, so B is then positive.
                Check_Binary(x, random() >> (i % 3 == 0 ? 1 : 0));
                const uint64_t significand = (random() & ((1ull << 52) - 1)) | (1ull << 52);
                // Odd cases stay between -60 and 59, around the subnormal border; even ones run
                // from -20 to 2079, past the overflow at 2047.
                const int16_t exponent = static_cast<int16_t>(i % 2 ? static_cast<int>(random() % 120) - 60
                                                                    : static_cast<int>(random() % 2100) - 20);
                // Below the normal range the significand may be any number.
                const bool low = exponent <= 0 && i % 8 == 7;
                Check_Pack(low ? significand >> (random() % 53) : significand, static_cast<int>(random() & 1),
                           static_cast<int>((random() >> 1) & 1), exponent);
            }
            float_core_test::Print_Cycles(Cycle_Table(), "over the random cases");
        }
    };
    TRunner::Run(count, seed);
}

// The seed is fixed and mt19937_64 is fully specified by the standard, so a failing case comes
// back on the next run.
TEST_F(DoubleCore, RandomOperands) { Random_Run(2000, 20261216); }

// A fixture of its own gives the long run a separate suite name, and the DISABLED_ prefix makes
// GoogleTest skip it unless disabled tests are asked for.
class DoubleCoreLong : public DoubleCore {};
TEST_F(DoubleCoreLong, DISABLED_RandomOperands) { Random_Run(100000, 37); }

} // namespace double_core_test

namespace double_core_text_test {

using namespace libtest;
using R = TLibraryRequests;

class DoubleCoreText : public LibraryTest {
protected:
    // Requests one library byte, has the routines written and returns the names after ".global "
    // in the order of the text. That order matters where one routine runs on into the next.
    std::vector<std::string> Globals(TLibraryRequestByte byte)
    {
        Request_Library_Byte(byte);
        Write_Float_Routines();
        // front() is evaluated only when the expectation fails, which is when the list has an
        // element.
        EXPECT_TRUE(MessageLines.empty()) << MessageLines.front();
        std::vector<std::string> names;
        for (const std::string& line : HeaderLines)
            if (line.rfind(".global ", 0) == 0)
                names.push_back(line.substr(8));
        return names;
    }
};

TEST_F(DoubleCoreText, SubtractionRunsIntoAdditionThenTheShared)
{
    EXPECT_EQ(Globals(&R::subdf3),
              (std::vector<std::string>{"___subdf3", "___adddf3", "__dunpack2", "__dunpack", "__dpack", "__dpropagatenan"}));
    ASSERT_GE(HeaderLines.size(), 5u);
    // Subtraction toggles bit 15 of W7, the sign of B, and falls through into the addition. An
    // instruction written between the two labels would break ___subdf3, which the exact text
    // guards against.
    EXPECT_EQ(Joined(HeaderLines, 0, 5), ".global ___subdf3\n___subdf3:\n    btg.w w7,#15\n.global ___adddf3\n___adddf3:\n");
}

TEST_F(DoubleCoreText, ComparisonsAndSignedDword)
{
    EXPECT_EQ(Globals(&R::gtdf2), (std::vector<std::string>{"___gtdf2", "___gedf2", "__dcompare", "__dtype"}));
    // Both names label the same address, as greater and greater-or-equal share one routine and one
    // unordered answer.
    EXPECT_EQ(Joined(HeaderLines, 0, 4), ".global ___gtdf2\n.global ___gedf2\n___gtdf2:\n___gedf2:\n");
    // Without the reset the second list would not show what floatsidf brings in on its own.
    Reset_Library_State();
    EXPECT_EQ(Globals(&R::floatsidf),
              (std::vector<std::string>{"___floatsidf", "___floatdidf", "___floatundidf", "__dpack"}));
    const auto at = std::find(HeaderLines.begin(), HeaderLines.end(), ".global ___floatdidf");
    // Must stop the test on failure, because the next statement dereferences the element before
    // the found one. That element exists as long as ___floatsidf is declared first.
    ASSERT_NE(at, HeaderLines.end());
    EXPECT_EQ(*(at - 1), "    bra ___floatdidf");
}

} // namespace double_core_text_test
