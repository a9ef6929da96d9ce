// Host models of the single-precision mathematical routines: the same steps
// in the same order, each one IEEE single operation of the host (SSE, no
// wider intermediate, no contraction: every step goes through a function of
// its own), the constants by their words, the special cases as the routines
// settle them. Each model returns the result bits and the error code the
// routine leaves in _fp_flags (0 for none).
#pragma once

#include "float_sim_support.h"

namespace float_math_test {

using float_core_test::B;
using float_core_test::DefaultNaN;
using float_core_test::F;
using float_core_test::Is_Inf;
using float_core_test::Is_NaN;
using float_core_test::Is_Zero;

constexpr uint32_t Sign = 0x80000000u;
constexpr uint32_t Quiet = 0x00400000u;
constexpr uint32_t One = 0x3F800000u;
constexpr uint32_t Half = 0x3F000000u;
constexpr uint32_t Infinity = 0x7F800000u;
constexpr uint32_t PiOver2 = 0x3FC90FDBu;
constexpr uint32_t Pi = 0x40490FDBu;
constexpr uint32_t Eps12 = 0x39800000u;   // 2^-12

struct TModel {
    uint32_t Bits;
    uint16_t Flags;
};

// The core's operations on bits.
inline uint32_t Add(uint32_t a, uint32_t b) { return float_core_test::Add_Ref(a, b); }
inline uint32_t Sub(uint32_t a, uint32_t b) { return float_core_test::Sub_Ref(a, b); }
inline uint32_t Mul(uint32_t a, uint32_t b) { return float_core_test::Mul_Ref(a, b); }
inline uint32_t Div(uint32_t a, uint32_t b) { return float_core_test::Div_Ref(a, b); }
inline bool Less(uint32_t a, uint32_t b) { return F(a) < F(b); }
inline int32_t Fix(uint32_t x) { return static_cast<int32_t>(float_core_test::Fix_Ref(x)); }
inline uint32_t Float(int32_t n) { return B(static_cast<float>(n)); }
inline uint32_t Abs(uint32_t x) { return x & ~Sign; }

inline TModel Sqrt_Model(uint32_t x)
{
    if (Is_NaN(x))
        return {x | Quiet, 0};
    // Zero comes before the sign test so that -0 returns as -0; minus infinity passes on to the
    // default NaN with 33.
    if (Is_Zero(x) || x == Infinity)
        return {x, 0};
    if (x & Sign)
        return {DefaultNaN, 33};
    return {B(std::sqrt(F(x))), 0};
}

// cosine: the selector FFFF, else the sine.
inline TModel SinCos_Model(uint32_t x, bool cosine)
{
    if (Is_NaN(x))
        return {x | Quiet, 33};
    if (Is_Inf(x))
        return {DefaultNaN, 33};
    if (Is_Zero(x))
        return {cosine ? One : x, 0};
    uint32_t X = x;
    // From 12868.0 up, x is first reduced by the float 2 pi and the code of that step is dropped.
    // The sign is then taken from the remainder.
    if (!Less(Abs(x), 0x46491000u)) {
        uint16_t ignored = 0;
        X = float_core_test::Rem_Ref(x, 0x40C90FDBu, 0, ignored);
    }
    bool negate = !cosine && (X & Sign);
    const uint32_t Y = Abs(X);
    // The cosine adds 1 here and takes 1/2 off XN later, a shift by a quarter turn. cos(3): 0.955
    // + 1 chops to N = 1, XN = 0.5, f = 1.429, and the odd N turns sin(f) into -0.98999.
    const int32_t N = Fix(Add(Mul(Y, 0x3EA2F983u), cosine ? One : Half));
    if (N & 1)
        negate = !negate;
    uint32_t XN = Float(N);
    if (cosine)
        XN = Sub(XN, Half);
    const uint32_t minusXN = XN ^ Sign;
    // Pi is split into 3.140625 and a small rest. The first has 8 significant bits, so its product
    // with XN is exact, and adding Y before the rest keeps the bits that cancel.
    const uint32_t f = Add(Add(Mul(minusXN, 0x40490000u), Y) , Mul(minusXN, 0x3A7DAA22u));
    uint32_t R = f;
    // Below 2^-12 the cubic term is under half a unit in the last place of f, so f itself is the
    // result.
    if (!Less(Abs(f), Eps12)) {
        const uint32_t g = Mul(f, f);
        uint32_t P = Add(Mul(g, 0x362E9C5Bu), 0xB94FB222u);
        P = Add(Mul(P, g), 0x3C08873Eu);
        P = Add(Mul(P, g), 0xBE2AAAA4u);
        R = Add(Mul(Mul(P, g), f), f);
    }
    return {negate ? R ^ Sign : R, 0};
}

// arccosine: the selector 3, else the arcsine.
inline TModel AsinAcos_Model(uint32_t x, bool arccosine)
{
    if (Is_NaN(x))
        return {x | Quiet, 33};
    uint32_t Y = Abs(x);
    if (Is_Inf(x) || Less(One, Y))
        return {DefaultNaN, 33};
    const bool negative = x & Sign;
    bool bit1 = arccosine;
    uint32_t R = Y;
    if (!Less(Y, Eps12)) {
        uint32_t g;
        // Above 1/2, asin(Y) = pi/2 - 2 asin(sqrt((1 - Y) / 2)). Y becomes -2 sqrt(g), so R comes
        // out negative, and bit1 flips because the addend below changes.
        if (Less(Half, Y)) {
            bit1 = !bit1;
            g = Mul(Sub(One, Y), Half);
            Y = Mul(Sqrt_Model(g).Bits, 0xC0000000u);
        } else {
            g = Mul(Y, Y);
        }
        const uint32_t Q = Add(Mul(Add(g, 0xC0B18D0Bu), g), 0x40B350F0u);
        const uint32_t P = Mul(Add(Mul(g, 0xBF012065u), 0x3F6F166Bu), g);
        R = Add(Mul(Div(P, Q), Y), Y);
    }
    if (!arccosine) {
        if (bit1)
            R = Add(R, PiOver2);
        return {negative ? R ^ Sign : R, 0};
    }
    // acos(1) has g = 0 and R = -0, which the flip turns into +0. acos(-1/2) skips the root step:
    // R = 0.5236 plus pi/2 gives 2.0944.
    if (!negative) {
        R ^= Sign;
        return {bit1 ? Add(R, PiOver2) : R, 0};
    }
    return {Add(R, bit1 ? PiOver2 : Pi), 0};
}

inline TModel Atan_Model(uint32_t x)
{
    if (Is_NaN(x))
        return {x | Quiet, 33};
    uint32_t R = PiOver2;
    if (!Is_Inf(x)) {
        int n = 0;
        uint32_t f = Abs(x);
        if (!(F(f) <= 1.0f)) {
            f = Div(One, f);
            n = 2;
        }
        // Above tan(pi/12), f becomes the tangent of its angle less pi/6. atan(2): f = 0.5, then
        // -0.060, n = 3, and the result is pi/3 + 0.060 = 1.107.
        if (!(F(f) <= F(0x3E8930A3u))) {
            const uint32_t divisor = Add(f, 0x3FDDB3D7u);
            f = Div(Add(Sub(Mul(f, 0x3F3B67AFu), One), f), divisor);
            ++n;
        }
        R = f;
        if (!Less(Abs(f), Eps12)) {
            const uint32_t g = Mul(f, f);
            const uint32_t Q = Add(g, 0x3FB4CCD3u);
            const uint32_t P = Mul(Add(Mul(g, 0xBD508691u), 0xBEF110F6u), g);
            R = Add(Mul(Div(P, Q), f), f);
        }
        if (n != 0) {
            if (n >= 2)
                R ^= Sign;
            const uint32_t a[] = {0, 0x3F060A92u, PiOver2, 0x3F860A92u};
            R = Add(R, a[n]);
        }
    }
    return {(x & Sign) ? R ^ Sign : R, 0};
}

inline TModel Atan2_Model(uint32_t y, uint32_t x)
{
    if (Is_NaN(y) || Is_NaN(x))
        return {float_core_test::Chosen_NaN(y, x), 33};
    if ((Is_Inf(y) && Is_Inf(x)) || (Is_Zero(y) && Is_Zero(x)))
        return {DefaultNaN, 33};
    // A zero x gives an infinite quotient, which the arctangent takes to pi/2; with x = -0 the
    // next step forms pi - pi/2, again pi/2.
    uint32_t A = Atan_Model(Abs(Div(y, x))).Bits;
    if (x & Sign)
        A = Sub(Pi, A);
    return {(y & Sign) ? A ^ Sign : A, 0};
}

inline TModel Log_Model(uint32_t x)
{
    if (Is_NaN(x) || x == Infinity)
        return {x, 0};
    if (Is_Zero(x))
        return {0xFF800000u, 0};
    if (x & Sign)
        return {DefaultNaN, 33};
    int n = 0;
    const uint32_t f = B(std::frexp(F(x), &n));
    uint32_t znum = Sub(f, Half);
    uint32_t v = znum;
    // Both branches make z = 2(s - 1)/(s + 1), with s = f above sqrt(1/2) and s = 2f otherwise, so
    // s stays near 1. For x = 2, f = 0.5 and n = 2 become s = 1 and n = 1.
    if (Less(0x3F3504F3u, f)) {
        znum = Sub(znum, Half);
        v = f;
    } else {
        --n;
    }
    const uint32_t z = Div(znum, Add(Mul(v, Half), Half));
    const uint32_t w = Mul(z, z);
    const uint32_t divisor = Add(w, 0xC0D43F3Au);
    const uint32_t r = Div(Mul(w, 0xBF0D7E3Du), divisor);
    const uint32_t R = Add(Mul(r, z), z);
    const uint32_t XN = Float(n);
    // ln 2 is split so that the product with the large part is exact; the small terms are added
    // first and the large one last.
    return {Add(Add(Mul(XN, 0xB95E8083u), R), Mul(XN, 0x3F318000u)), 0};
}

inline TModel Log10_Model(uint32_t x)
{
    const TModel ln = Log_Model(x);
    return {Mul(ln.Bits, 0x3EDE5BD9u), ln.Flags};
}

// SMALLX: the least float above ln 2^-150.
inline constexpr uint32_t SmallX = 0xC2CFF1B4u;
// The largest argument with a finite result: the next float up, 0x42B17218, gives infinity with
// 34.
inline constexpr uint32_t BigX = 0x42B17217u;

inline TModel Exp_Model(uint32_t x)
{
    if (Is_NaN(x))
        return {x, 0};
    if (Is_Inf(x))
        return {(x & Sign) ? 0u : x, 0};
    if (Less(BigX, x))
        return {Infinity, 34};
    if (Less(x, SmallX))
        return {0, 34};
    if (Less(Abs(x), 0x33800000u))
        return {One, 0};
    const uint32_t product = Mul(x, 0x3FB8AA3Bu);
    // The added half carries the sign of the product, so chopping rounds to nearest: x = -1 gives
    // -1.943 and N = -1.
    const int32_t N = Fix(Add(product, Half | (product & Sign)));
    const uint32_t minusXN = Float(N) ^ Sign;
    const uint32_t g = Add(Mul(minusXN, 0xB95E8083u), Add(Mul(minusXN, 0x3F318000u), x));
    const uint32_t z = Mul(g, g);
    const uint32_t gP = Mul(Add(Mul(z, 0x3B885414u), 0x3E800000u), g);
    const uint32_t Q = Add(Mul(z, 0x3D4CBF9Fu), Half);
    // R is half of e^g, which is why the scaling below uses N + 1.
    const uint32_t R = Add(Div(gP, Sub(Q, gP)), Half);
    TModel out{};
    out.Bits = float_core_test::Ldexp_Ref(R, static_cast<int16_t>(N + 1), out.Flags);
    return out;
}

inline int Pow_Compare_One(uint32_t v)   // 1.0 against v; a NaN counts as 1.0 greater
{
    if (Is_NaN(v))
        return 1;
    return F(One) < F(v) ? -1 : F(One) > F(v) ? 1 : 0;
}

inline TModel Pow_Model(uint32_t x, uint32_t y)
{
    using float_core_test::Chop_Ref;
    unsigned bits = Is_NaN(y) ? 0x80 : Is_Inf(y) ? 4 : Is_Zero(y) ? 1 : 2;
    // For a finite y, 0x20 marks a whole number, 8 an odd and 0x10 an even one: 3 gives 0x2A, 2
    // gives 0x32.
    if (Chop_Ref(y, 0) == y) {
        bits |= 0x28;
        if (Chop_Ref(y, 1) == y)
            bits ^= 0x18;
    }
    if (Pow_Compare_One(y) == 0)
        return {x, 0};
    if (bits & 1)
        return {One, 0};
    if (y & Sign)
        bits |= 0x4000;
    if (x & Sign)
        bits |= 0x8000;
    const uint32_t ax = Abs(x);
    const int c = Pow_Compare_One(ax);
    if (c <= 0) {
        bits |= 0x2000;
        if (c == 0 && !(bits & 0x8000))
            return {One, 0};
    }
    if (Is_NaN(x) || Is_NaN(y))
        return {DefaultNaN, 0};
    auto neg_if_odd = [&](TModel r) {
        if ((bits & 0x8000) && (bits & 8))
            r.Bits ^= Sign;
        return r;
    };
    if (Is_Zero(ax))
        return (bits & 0x4000) ? neg_if_odd({Infinity, 33}) : neg_if_odd({0, 0});
    if (Is_Inf(ax))
        return neg_if_odd({(bits & 0x4000) ? 0u : Infinity, 0});
    if (bits & 4) {
        if (c == 0)
            return {One, 0};
        // Exactly one of the two must hold for infinity: 0.5^-inf has a negative y and |x| below
        // 1, so it grows.
        const bool set = ((y & Sign) != 0) != ((bits & 0x2000) != 0);
        return {set ? Infinity : 0u, 0};
    }
    if (bits & 0x8000) {
        if (!(bits & 0x20))
            return {DefaultNaN, 33};
        if (c == 0)
            return {(bits & 8) ? One | Sign : One, 0};
    }
    int e = 0;
    uint32_t f = B(std::frexp(F(ax), &e));
    // From here on 0x8000 stands for a negative result, no longer for a negative x.
    if (!(bits & 8))
        bits &= ~0x8000u;
    if (Less(f, 0x3F3504F3u)) {
        f = B(F(f) * 2.0f);
        --e;
    }
    const uint32_t E = Float(e);
    const int32_t n32 = Fix(Mul(E, y));
    // Negated as unsigned, so the most negative n32 does not overflow.
    const uint32_t magnitude = n32 < 0 ? 0u - static_cast<uint32_t>(n32) : static_cast<uint32_t>(n32);
    if (magnitude > 0x7FFF) {
        const bool set = ((bits & 0x2000) != 0) != ((bits & 0x4000) != 0);
        const uint32_t r = set ? Infinity : 0u;
        return {(bits & 0x8000) ? r ^ Sign : r, 34};
    }
    int16_t n = static_cast<int16_t>(n32);
    const int32_t m32 = Fix(y);
    int16_t m = static_cast<int16_t>(m32);
    uint32_t W = 0;
    const bool mInRange = m32 <= 127 && m32 >= -127;
    // x^y is built as f^m * e^T * 2^n. With m beyond 127 the whole y goes through T: 1.5^200 has f
    // = 0.75, n = 200 and T = 200 ln 0.75.
    if (!mInRange) {
        m = 0;
        if (e == 0)
            n = 0;
    }
    if (mInRange || e != 0) {
        const uint32_t N = Float(n);
        // y1 keeps the top 9 bits of y, so y1 * E is exact and the part of the exponent beyond n
        // survives in a and b.
        const uint32_t y1 = Chop_Ref(y, static_cast<int>((y >> 23) & 0xFF) - 135);
        const uint32_t a = Sub(Mul(y1, E), N);
        const uint32_t b = Mul(Sub(y, y1), E);
        W = Mul(Add(b, a), 0x3F317218u);
    }
    const uint32_t yf = Add(Float(m) ^ Sign, y);
    const uint32_t T = Add(Mul(Log_Model(f).Bits, yf), W);
    uint32_t z = One, p = f;
    for (unsigned am = static_cast<unsigned>(m < 0 ? -m : m); am != 0;) {
        if (am & 1)
            z = Mul(z, p);
        am >>= 1;
        // Squares only while bits of m remain, so an unused last square cannot overflow.
        if (am != 0)
            p = Mul(p, p);
    }
    if (bits & 0x4000)
        z = Div(One, z);
    const TModel ex = Exp_Model(T);
    TModel out{};
    out.Bits = float_core_test::Ldexp_Ref(Mul(ex.Bits, z), n, out.Flags);
    if (ex.Flags)
        out.Flags = ex.Flags;
    if (bits & 0x8000)
        out.Bits ^= Sign;
    return out;
}

} // namespace float_math_test
