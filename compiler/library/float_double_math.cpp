// The double-precision mathematical routines of the float runtime, as
// assembler text.
//
// Each routine links a frame, saves W8:W9, W10:W11 and W12:W13 and leaves
// through __dunpack2_restoreexit (the sine and arcsine families through an
// exit of their own that does the same). Every step of the arithmetic is one
// call of a core routine, the left operand in W0 to W3 and the right one in
// W4 to W7; the core keeps W8 to W14, so the values a routine needs across
// calls live there and in its frame. Constants are loaded as immediate
// words. A domain error stores 33 into _fp_flags, a range error 34.
#include "compiler/library/float_double_math.h"

// Sine (W4 = 1) or cosine (W4 = 0). Y = |x|, after a remainder by 2 pi when
// |x| is YMAX or more; N = Y/pi + h cut to an integer (h 0.5 for the sine,
// 1.0 for the cosine, whose XN is then N - 0.5); f = (Y - XN C1) - XN C2 with
// pi as C1 + C2; sin f = f + f·g·P(g), g = f·f. The sign flag (bit 15 of
// W13) takes the sign of x for the sine and flips for an odd N. W12 keeps
// the selector, W8 to W11 x, then Y, then f; the frame holds -XN, then g.
extern const char Float_Routine_sincosfl[] = R"(
.global __sincosfl
__sincosfl:
    lnk #4 * 2
    push.d w8
    push.d w10
    push.d w12
    mov.w w4,w12
    mov.d w0,w8
    mov.d w2,w10
    rcall __dtype
    btsc.w w4,#7
    bra __sincos_xisnan
    btsc.w w4,#2
    bra __sincos_xisinf
    btsc.w w4,#0
    bra __sincos_xiszero
    bclr.w w3,#15
    clr.w w4
    mov.w #0x1a00,w5
    mov.w #0xc583,w6
    mov.w #0x41b1,w7
    rcall ___ltdf2
    mov.d w8,w0
    mov.d w10,w2
    bra lt,__sincos_inrange
    mov.w #0x2d18,w4
    mov.w #0x5444,w5
    mov.w #0x21fb,w6
    mov.w #0x4019,w7
    rcall __fmodl
__sincos_inrange:
    clr.w w13
    btsc.w w12,#0
    mov.w w3,w13
    bclr.w w3,#15
    mov.d w0,w8
    mov.d w2,w10
    mov.w #0xc883,w4
    mov.w #0x6dc9,w5
    mov.w #0x5f30,w6
    mov.w #0x3fd4,w7
    rcall ___muldf3
    mul.uu w4,#0,w4
    clr.w w6
    mov.w #0x3fe0,w7
    btss.w w12,#0
    mov.w #0x3ff0,w7
    rcall ___adddf3
    rcall ___fixdfsi
    btsc.w w0,#0
    btg.w w13,#15
    rcall ___floatsidf
    btsc.w w12,#0
    bra __sincos_common
    mul.uu w4,#0,w4
    clr.w w6
    mov.w #0x3fe0,w7
    rcall ___subdf3
__sincos_common:
    btg.w w3,#15
    mov.w w0,[w14]
    mov.w w1,[w14+2]
    mov.w w2,[w14+4]
    mov.w w3,[w14+6]
    mul.uu w4,#0,w4
    mov.w #0x2000,w6
    mov.w #0x4009,w7
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
    mov.d w0,w8
    mov.d w2,w10
    mov.w [w14],w0
    mov.w [w14+2],w1
    mov.w [w14+4],w2
    mov.w [w14+6],w3
    mov.w #0x846a,w4
    mov.w #0x42d1,w5
    mov.w #0xb544,w6
    mov.w #0x3f4f,w7
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
    mov.d w0,w8
    mov.d w2,w10
    bclr.w w3,#15
    mov.w #0x3bcd,w4
    mov.w #0x667f,w5
    mov.w #0xa09e,w6
    mov.w #0x3e46,w7
    rcall ___ltdf2
    mov.d w8,w0
    mov.d w10,w2
    bra lt,__sincos_signresult
    mov.d w0,w4
    mov.d w2,w6
    rcall ___muldf3
    mov.w w0,[w14]
    mov.w w1,[w14+2]
    mov.w w2,[w14+4]
    mov.w w3,[w14+6]
    mov.w #0xdf95,w4
    mov.w #0x6993,w5
    mov.w #0x80ff,w6
    mov.w #0x3ce8,w7
    rcall ___muldf3
    mov.w #0x499c,w4
    mov.w #0xdc08,w5
    mov.w #0xe420,w6
    mov.w #0xbd6a,w7
    rcall ___adddf3
    mov.w [w14],w4
    mov.w [w14+2],w5
    mov.w [w14+4],w6
    mov.w [w14+6],w7
    rcall ___muldf3
    mov.w #0xd430,w4
    mov.w #0x686a,w5
    mov.w #0x123c,w6
    mov.w #0x3de6,w7
    rcall ___adddf3
    mov.w [w14],w4
    mov.w [w14+2],w5
    mov.w [w14+4],w6
    mov.w [w14+6],w7
    rcall ___muldf3
    mov.w #0xc0ab,w4
    mov.w #0x4b5d,w5
    mov.w #0xe645,w6
    mov.w #0xbe5a,w7
    rcall ___adddf3
    mov.w [w14],w4
    mov.w [w14+2],w5
    mov.w [w14+4],w6
    mov.w [w14+6],w7
    rcall ___muldf3
    mov.w #0xf063,w4
    mov.w #0xa524,w5
    mov.w #0x1de3,w6
    mov.w #0x3ec7,w7
    rcall ___adddf3
    mov.w [w14],w4
    mov.w [w14+2],w5
    mov.w [w14+4],w6
    mov.w [w14+6],w7
    rcall ___muldf3
    mov.w #0x3e1a,w4
    mov.w #0x1a01,w5
    mov.w #0x01a0,w6
    mov.w #0xbf2a,w7
    rcall ___adddf3
    mov.w [w14],w4
    mov.w [w14+2],w5
    mov.w [w14+4],w6
    mov.w [w14+6],w7
    rcall ___muldf3
    mov.w #0x10b0,w4
    mov.w #0x1111,w5
    mov.w #0x1111,w6
    mov.w #0x3f81,w7
    rcall ___adddf3
    mov.w [w14],w4
    mov.w [w14+2],w5
    mov.w [w14+4],w6
    mov.w [w14+6],w7
    rcall ___muldf3
    mov.w #0x5555,w4
    mov.w #0x5555,w5
    mov.w #0x5555,w6
    mov.w #0xbfc5,w7
    rcall ___adddf3
    mov.w [w14],w4
    mov.w [w14+2],w5
    mov.w [w14+4],w6
    mov.w [w14+6],w7
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
__sincos_signresult:
    btsc.w w13,#15
    btg.w w3,#15
__sincos_return0:
    pop.d w12
    pop.d w10
    pop.d w8
    ulnk
    return
__sincos_xiszero:
    btss.w w12,#0
    mov.w #0x3ff0,w3
    bra __sincos_return0
__sincos_xisinf:
    setm.w w0
    setm.w w1
    setm.w w2
    mov.w #0x7fff,w3
__sincos_xisnan:
    bset.w w3,#3
__sincos_domainerr:
    mov.w #33,w4
    mov.w w4,_fp_flags
    bra __sincos_return0
)";

// Tangent: X = x, after a remainder by pi when |x| is YMAX or more; N = the
// integer nearest X·2/pi (halves away from zero, its low word pushed), f =
// (X - XN C1) - XN C2 with pi/2 as C1 + C2, and tan f = (f + f·g·P(g)) /
// Q(g), g = f·f; for an odd N the result is -Q/(f + f·g·P). W8 to W11 keep
// x, then the partial f, then f, then the numerator; the frame holds -XN,
// then g.
extern const char Float_Routine_tanl[] = R"(
.global __tanl
__tanl:
    lnk #4 * 2
    push.d w8
    push.d w10
    push.d w12
    mov.d w0,w8
    mov.d w2,w10
    rcall __dtype
    btsc.w w4,#7
    bra __tanl_xisnan
    btsc.w w4,#2
    bra __tanl_xisinf
    bclr.w w3,#15
    clr.w w4
    mov.w #0x1a00,w5
    mov.w #0xc583,w6
    mov.w #0x41a1,w7
    rcall ___ltdf2
    mov.d w8,w0
    mov.d w10,w2
    bra lt,__tanl_argreduction
    mov.w #0x2d18,w4
    mov.w #0x5444,w5
    mov.w #0x21fb,w6
    mov.w #0x4009,w7
    rcall __fmodl
    mov.d w0,w8
    mov.d w2,w10
__tanl_argreduction:
    mov.w #0xc883,w4
    mov.w #0x6dc9,w5
    mov.w #0x5f30,w6
    mov.w #0x3fe4,w7
    rcall ___muldf3
    mul.uu w4,#0,w4
    clr.w w6
    mov.w #0x3fe0,w7
    btsc.w w3,#15
    bset.w w7,#15
    rcall ___adddf3
    rcall ___fixdfsi
    push.w w0
    rcall ___floatsidf
    btg.w w3,#15
    mov.w w0,[w14]
    mov.w w1,[w14+2]
    mov.w w2,[w14+4]
    mov.w w3,[w14+6]
    mul.uu w4,#0,w4
    mov.w #0x2000,w6
    mov.w #0x3ff9,w7
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
    mov.d w0,w8
    mov.d w2,w10
    mov.w [w14],w0
    mov.w [w14+2],w1
    mov.w [w14+4],w2
    mov.w [w14+6],w3
    mov.w #0x846a,w4
    mov.w #0x42d1,w5
    mov.w #0xb544,w6
    mov.w #0x3f3f,w7
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
    mov.d w0,w8
    mov.d w2,w10
    bclr.w w3,#15
    mov.w #0x3bcd,w4
    mov.w #0x667f,w5
    mov.w #0xa09e,w6
    mov.w #0x3e46,w7
    rcall ___gedf2
    mov.d w8,w0
    mov.d w10,w2
    bra ge,__tanl_inrange
    mul.uu w4,#0,w4
    clr.w w6
    mov.w #0x3ff0,w7
    bra __tanl_determineq
__tanl_inrange:
    mov.d w0,w4
    mov.d w2,w6
    rcall ___muldf3
    mov.w w0,[w14]
    mov.w w1,[w14+2]
    mov.w w2,[w14+4]
    mov.w w3,[w14+6]
    mov.w #0xc724,w4
    mov.w #0x2ea2,w5
    mov.w #0xbab7,w6
    mov.w #0xbef2,w7
    rcall ___muldf3
    mov.w #0xaadf,w4
    mov.w #0xa63b,w5
    mov.w #0x0e82,w6
    mov.w #0x3f6c,w7
    rcall ___adddf3
    mov.w [w14],w4
    mov.w [w14+2],w5
    mov.w [w14+4],w6
    mov.w [w14+6],w7
    rcall ___muldf3
    mov.w #0x0900,w4
    mov.w #0xe54d,w5
    mov.w #0x12b5,w6
    mov.w #0xbfc1,w7
    rcall ___adddf3
    mov.w [w14],w4
    mov.w [w14+2],w5
    mov.w [w14+4],w6
    mov.w [w14+6],w7
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
    mov.d w0,w8
    mov.d w2,w10
    mov.w [w14],w0
    mov.w [w14+2],w1
    mov.w [w14+4],w2
    mov.w [w14+6],w3
    mov.w #0x78e9,w4
    mov.w #0xf076,w5
    mov.w #0xb774,w6
    mov.w #0x3ea0,w7
    rcall ___muldf3
    mov.w #0x4841,w4
    mov.w #0x9909,w5
    mov.w #0x6f64,w6
    mov.w #0xbf34,w7
    rcall ___adddf3
    mov.w [w14],w4
    mov.w [w14+2],w5
    mov.w [w14+4],w6
    mov.w [w14+6],w7
    rcall ___muldf3
    mov.w #0x2159,w4
    mov.w #0xa17e,w5
    mov.w #0x479e,w6
    mov.w #0x3f9a,w7
    rcall ___adddf3
    mov.w [w14],w4
    mov.w [w14+2],w5
    mov.w [w14+4],w6
    mov.w [w14+6],w7
    rcall ___muldf3
    mov.w #0xd9d5,w4
    mov.w #0x47fb,w5
    mov.w #0xdeb0,w6
    mov.w #0xbfdd,w7
    rcall ___adddf3
    mov.w [w14],w4
    mov.w [w14+2],w5
    mov.w [w14+4],w6
    mov.w [w14+6],w7
    rcall ___muldf3
    mul.uu w4,#0,w4
    clr.w w6
    mov.w #0x3ff0,w7
    rcall ___adddf3
    mov.d w0,w4
    mov.d w2,w6
    mov.d w8,w0
    mov.d w10,w2
__tanl_determineq:
    pop.w w12
    btss.w w12,#0
    bra __tanl_neven
    btg.w w3,#15
    mov.d w0,w8
    mov.d w2,w10
    mov.d w4,w0
    mov.d w6,w2
    mov.d w8,w4
    mov.d w10,w6
    bra __tanl_ratio
__tanl_neven:
__tanl_ratio:
    rcall ___divdf3
__tanl_return0:
    bra __dunpack2_restoreexit
__tanl_xisinf:
    setm.w w0
    setm.w w1
    setm.w w2
    mov.w #0x7fff,w3
__tanl_xisnan:
    bset.w w3,#3
__tanl_domainerr:
    mov.w #33,w4
    mov.w w4,_fp_flags
    bra __tanl_return0
)";

// e^x: k = x/ln 2 rounded half away from zero, g = x - k ln 2 with ln 2 as
// C1 (nine bits, so k C1 is exact) plus C2, e^g / 2 = gP / (Q - gP) + 0.5,
// and the result is that scaled by 2^(k + 1). x stays in W8 to W11 until g is
// formed, k in W12:W13; the frame holds -xn, then z = g·g.
extern const char Float_Routine_expl[] = R"(
.global __expl
__expl:
    lnk #4 * 2
    push.d w8
    push.d w10
    push.d w12
    mov.d w0,w8
    mov.d w2,w10
    rcall __dtype
    btsc.w w4,#7
    bra __dunpack2_restoreexit
    btsc.w w4,#2
    bra __expl_xisinf
    mov.w #0x39ef,w4
    mov.w #0xfefa,w5
    mov.w #0x2e42,w6
    mov.w #0x4086,w7
    rcall ___gtdf2
    bra gt,__expl_overflow
    mov.d w8,w0
    mov.d w10,w2
    mov.w #0x71c3,w4
    mov.w #0x446d,w5
    mov.w #0x4385,w6
    mov.w #0xc087,w7
    rcall ___ltdf2
    bra lt,__expl_underflow
    mov.d w8,w0
    mov.d w10,w2
    bclr.w w3,#15
    mul.uu w4,#0,w4
    clr.w w6
    mov.w #0x3c90,w7
    rcall ___ltdf2
    bra lt,__expl_tinyarg
    mov.d w8,w0
    mov.d w10,w2
    mov.w #0x82fe,w4
    mov.w #0x652b,w5
    mov.w #0x1547,w6
    mov.w #0x3ff7,w7
    rcall ___muldf3
    mul.uu w4,#0,w4
    clr.w w6
    mov.w #0x3fe0,w7
    btsc.w w3,#15
    bset.w w7,#15
    rcall ___adddf3
    rcall ___fixdfsi
    mov.d w0,w12
    rcall ___floatsidf
    btg.w w3,#15
    mov.w w0,[w14]
    mov.w w1,[w14+2]
    mov.w w2,[w14+4]
    mov.w w3,[w14+6]
    mul.uu w4,#0,w4
    mov.w #0x3000,w6
    mov.w #0x3fe6,w7
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
    push.d w0
    push.d w2
    mov.w [w14],w0
    mov.w [w14+2],w1
    mov.w [w14+4],w2
    mov.w [w14+6],w3
    mov.w #0x0ca8,w4
    mov.w #0x5c61,w5
    mov.w #0xd010,w6
    mov.w #0xbf2b,w7
    rcall ___muldf3
    pop.d w6
    pop.d w4
    rcall ___adddf3
    mov.d w0,w8
    mov.d w2,w10
    mov.d w0,w4
    mov.d w2,w6
    rcall ___muldf3
    mov.w w0,[w14]
    mov.w w1,[w14+2]
    mov.w w2,[w14+4]
    mov.w w3,[w14+6]
    mov.w #0xdc1c,w4
    mov.w #0x6f58,w5
    mov.w #0x52a4,w6
    mov.w #0x3ef1,w7
    rcall ___muldf3
    mov.w #0xf6e0,w4
    mov.w #0x6fb3,w5
    mov.w #0x70e4,w6
    mov.w #0x3f7c,w7
    rcall ___adddf3
    mov.w [w14],w4
    mov.w [w14+2],w5
    mov.w [w14+4],w6
    mov.w [w14+6],w7
    rcall ___muldf3
    mul.uu w4,#0,w4
    clr.w w6
    mov.w #0x3fd0,w7
    rcall ___adddf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___muldf3
    mov.d w0,w8
    mov.d w2,w10
    mov.w [w14],w0
    mov.w [w14+2],w1
    mov.w [w14+4],w2
    mov.w [w14+6],w3
    mov.w #0x3809,w4
    mov.w #0x6fde,w5
    mov.w #0x3f99,w6
    mov.w #0x3f40,w7
    rcall ___muldf3
    mov.w #0x51b3,w4
    mov.w #0x7142,w5
    mov.w #0x718e,w6
    mov.w #0x3fac,w7
    rcall ___adddf3
    mov.w [w14],w4
    mov.w [w14+2],w5
    mov.w [w14+4],w6
    mov.w [w14+6],w7
    rcall ___muldf3
    mul.uu w4,#0,w4
    clr.w w6
    mov.w #0x3fe0,w7
    rcall ___adddf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___subdf3
    mov.d w0,w4
    mov.d w2,w6
    mov.d w8,w0
    mov.d w10,w2
    rcall ___divdf3
    mul.uu w4,#0,w4
    clr.w w6
    mov.w #0x3fe0,w7
    rcall ___adddf3
    add.w w12,#1,w4
    rcall __ldexpl
    bra __dunpack2_restoreexit
__expl_overflow:
    mov.w #0x7ff0,w3
__expl_rangeerr:
    mov.w #34,w4
    mov.w w4,_fp_flags
__expl_zerolsws:
    mul.uu w0,#0,w0
    clr.w w2
    bra __dunpack2_restoreexit
__expl_underflow:
    clr.w w3
    bra __expl_rangeerr
__expl_tinyarg:
    mov.w #0x3ff0,w3
    bra __expl_zerolsws
__expl_xisinf:
    btss.w w3,#15
    bra __dunpack2_restoreexit
    clr.w w3
    bra __expl_zerolsws
)";

// ln x: x = f·2^n by frexp, f taken into [sqrt(1/2), sqrt(2)] (n one less
// when doubled), z = 2(f - 1)/(f + 1) formed as znum/zden, ln f = z + z·r(z²)
// with r a rational function, and n ln 2 added in two parts (C1 exact, C2).
// The frame's first word takes n from frexp; then the frame holds znum, w =
// z², then xn. n is kept in W12; f, z and R in W8 to W11.
extern const char Float_Routine_logl[] = R"(
.global __logl
__logl:
    lnk #4 * 2
    push.d w8
    push.d w10
    push.d w12
    rcall __dtype
    btsc.w w4,#7
    bra __dunpack2_restoreexit
    btsc.w w4,#1
    bra __logl_finite
    btsc.w w4,#0
    bra __logl_argiszero
    btss.w w3,#15
    bra __dunpack2_restoreexit
__logl_finite:
    btsc.w w3,#15
    bra __logl_domainerror
    mov.w w14,w4
    rcall __frexpl
    mov.w [w14],w12
    mov.d w0,w8
    mov.d w2,w10
    rcall __logl_loadhalf
    rcall ___subdf3
    mov.w w0,[w14]
    mov.w w1,[w14+2]
    mov.w w2,[w14+4]
    mov.w w3,[w14+6]
    mov.d w8,w0
    mov.d w10,w2
    mov.w #0x3bcd,w4
    mov.w #0x667f,w5
    mov.w #0xa09e,w6
    mov.w #0x3fe6,w7
    rcall ___gtdf2
    bra le,__logl_lesqrt_5
    mov.w [w14],w0
    mov.w [w14+2],w1
    mov.w [w14+4],w2
    mov.w [w14+6],w3
    rcall __logl_loadhalf
    rcall ___subdf3
    mov.w w0,[w14]
    mov.w w1,[w14+2]
    mov.w w2,[w14+4]
    mov.w w3,[w14+6]
    mov.d w8,w0
    mov.d w10,w2
    bra __logl_calczden
__logl_lesqrt_5:
    dec.w w12,w12
    mov.w [w14],w0
    mov.w [w14+2],w1
    mov.w [w14+4],w2
    mov.w [w14+6],w3
__logl_calczden:
    rcall __logl_loadhalf
    rcall ___muldf3
    rcall __logl_loadhalf
    rcall ___adddf3
    mov.d w0,w4
    mov.d w2,w6
    mov.w [w14],w0
    mov.w [w14+2],w1
    mov.w [w14+4],w2
    mov.w [w14+6],w3
    rcall ___divdf3
    mov.d w0,w8
    mov.d w2,w10
    mov.d w0,w4
    mov.d w2,w6
    rcall ___muldf3
    mov.w w0,[w14]
    mov.w w1,[w14+2]
    mov.w w2,[w14+4]
    mov.w w3,[w14+6]
    mov.w #0xce0f,w4
    mov.w #0x4b67,w5
    mov.w #0xd580,w6
    mov.w #0xc041,w7
    rcall ___adddf3
    mov.w [w14],w4
    mov.w [w14+2],w5
    mov.w [w14+4],w6
    mov.w [w14+6],w7
    rcall ___muldf3
    mov.w #0x267e,w4
    mov.w #0xfa15,w5
    mov.w #0x8083,w6
    mov.w #0x4073,w7
    rcall ___adddf3
    mov.w [w14],w4
    mov.w [w14+2],w5
    mov.w [w14+4],w6
    mov.w [w14+6],w7
    rcall ___muldf3
    mov.w #0x9077,w4
    mov.w #0x9c0d,w5
    mov.w #0x0bfe,w6
    mov.w #0xc088,w7
    rcall ___adddf3
    push.d w0
    push.d w2
    mov.w [w14],w0
    mov.w [w14+2],w1
    mov.w [w14+4],w2
    mov.w [w14+6],w3
    mov.w #0xbd29,w4
    mov.w #0xb356,w5
    mov.w #0x4415,w6
    mov.w #0xbfe9,w7
    rcall ___muldf3
    mov.w #0xafed,w4
    mov.w #0x2016,w5
    mov.w #0x624a,w6
    mov.w #0x4030,w7
    rcall ___adddf3
    mov.w [w14],w4
    mov.w [w14+2],w5
    mov.w [w14+4],w6
    mov.w [w14+6],w7
    rcall ___muldf3
    mov.w #0xb59a,w4
    mov.w #0x12b3,w5
    mov.w #0x07ff,w6
    mov.w #0xc050,w7
    rcall ___adddf3
    mov.w [w14],w4
    mov.w [w14+2],w5
    mov.w [w14+4],w6
    mov.w [w14+6],w7
    rcall ___muldf3
    pop.d w6
    pop.d w4
    rcall ___divdf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
    mov.d w0,w8
    mov.d w2,w10
    mov.w w12,w0
    asr.w w0,#15,w1
    rcall ___floatsidf
    mov.w w0,[w14]
    mov.w w1,[w14+2]
    mov.w w2,[w14+4]
    mov.w w3,[w14+6]
    mov.w #0x0ca8,w4
    mov.w #0x5c61,w5
    mov.w #0xd010,w6
    mov.w #0xbf2b,w7
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
    mov.d w0,w8
    mov.d w2,w10
    mov.w [w14],w0
    mov.w [w14+2],w1
    mov.w [w14+4],w2
    mov.w [w14+6],w3
    mul.uu w4,#0,w4
    mov.w #0x3000,w6
    mov.w #0x3fe6,w7
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
__logl_exit:
    bra __dunpack2_restoreexit
__logl_loadhalf:
    mul.uu w4,#0,w4
    clr.w w6
    mov.w #0x3fe0,w7
    return
__logl_argiszero:
    mul.uu w0,#0,w0
    clr.w w2
    mov.w #0xfff0,w3
    bra __logl_exit
__logl_domainerror:
    mov.w #33,w0
    mov.w w0,_fp_flags
    bra __dunpack2_dreturnnan
)";

