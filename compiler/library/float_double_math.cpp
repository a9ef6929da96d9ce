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
    {save w8-w13}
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
    {load64 w4 0x41b1c5831a000000}
    rcall ___ltdf2
    mov.d w8,w0
    mov.d w10,w2
    bra lt,__sincos_inrange
    {load64 w4 0x401921fb54442d18}
    rcall __fmodl
__sincos_inrange:
    clr.w w13
    btsc.w w12,#0
    mov.w w3,w13
    bclr.w w3,#15
    mov.d w0,w8
    mov.d w2,w10
    {load64 w4 0x3fd45f306dc9c883}
    rcall ___muldf3
    {load64 w4 0x3fe0000000000000}
    btss.w w12,#0
    mov.w #0x3ff0,w7
    rcall ___adddf3
    rcall ___fixdfsi
    btsc.w w0,#0
    btg.w w13,#15
    rcall ___floatsidf
    btsc.w w12,#0
    bra __sincos_common
    {load64 w4 0x3fe0000000000000}
    rcall ___subdf3
__sincos_common:
    btg.w w3,#15
    {mov64 w0,[w14]}
    {load64 w4 0x4009200000000000}
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
    mov.d w0,w8
    mov.d w2,w10
    {mov64 [w14],w0}
    {load64 w4 0x3f4fb54442d1846a}
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
    mov.d w0,w8
    mov.d w2,w10
    bclr.w w3,#15
    {load64 w4 0x3e46a09e667f3bcd}
    rcall ___ltdf2
    mov.d w8,w0
    mov.d w10,w2
    bra lt,__sincos_signresult
    mov.d w0,w4
    mov.d w2,w6
    rcall ___muldf3
    {mov64 w0,[w14]}
    {load64 w4 0x3ce880ff6993df95}
    rcall ___muldf3
    {load64 w4 0xbd6ae420dc08499c}
    rcall ___adddf3
    {horner64 [w14] 0x3de6123c686ad430 0xbe5ae6454b5dc0ab 0x3ec71de3a524f063 0xbf2a01a01a013e1a 0x3f811111111110b0 0xbfc5555555555555}
    {mov64 [w14],w4}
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
    {leave w8-w13}
__sincos_xiszero:
    btss.w w12,#0
    mov.w #0x3ff0,w3
    bra __sincos_return0
__sincos_xisinf:
    {load64 w0 0x7fffffffffffffff}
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
    {save w8-w13}
    mov.d w0,w8
    mov.d w2,w10
    rcall __dtype
    btsc.w w4,#7
    bra __tanl_xisnan
    btsc.w w4,#2
    bra __tanl_xisinf
    bclr.w w3,#15
    {load64 w4 0x41a1c5831a000000}
    rcall ___ltdf2
    mov.d w8,w0
    mov.d w10,w2
    bra lt,__tanl_argreduction
    {load64 w4 0x400921fb54442d18}
    rcall __fmodl
    mov.d w0,w8
    mov.d w2,w10
__tanl_argreduction:
    {load64 w4 0x3fe45f306dc9c883}
    rcall ___muldf3
    {load64 w4 0x3fe0000000000000}
    btsc.w w3,#15
    bset.w w7,#15
    rcall ___adddf3
    rcall ___fixdfsi
    push.w w0
    rcall ___floatsidf
    btg.w w3,#15
    {mov64 w0,[w14]}
    {load64 w4 0x3ff9200000000000}
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
    mov.d w0,w8
    mov.d w2,w10
    {mov64 [w14],w0}
    {load64 w4 0x3f3fb54442d1846a}
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
    mov.d w0,w8
    mov.d w2,w10
    bclr.w w3,#15
    {load64 w4 0x3e46a09e667f3bcd}
    rcall ___gedf2
    mov.d w8,w0
    mov.d w10,w2
    bra ge,__tanl_inrange
    {load64 w4 0x3ff0000000000000}
    bra __tanl_determineq
__tanl_inrange:
    mov.d w0,w4
    mov.d w2,w6
    rcall ___muldf3
    {mov64 w0,[w14]}
    {load64 w4 0xbef2bab72ea2c724}
    rcall ___muldf3
    {load64 w4 0x3f6c0e82a63baadf}
    rcall ___adddf3
    {horner64 [w14] 0xbfc112b5e54d0900}
    {mov64 [w14],w4}
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
    mov.d w0,w8
    mov.d w2,w10
    {mov64 [w14],w0}
    {load64 w4 0x3ea0b774f07678e9}
    rcall ___muldf3
    {load64 w4 0xbf346f6499094841}
    rcall ___adddf3
    {horner64 [w14] 0x3f9a479ea17e2159 0xbfdddeb047fbd9d5 0x3ff0000000000000}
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
    {load64 w0 0x7fffffffffffffff}
__tanl_xisnan:
    bset.w w3,#3
__tanl_domainerr:
    mov.w #33,w4
    mov.w w4,_fp_flags
    bra __tanl_return0
)";

// Arcsine (W4 = 0) or arccosine (W4 = 3). W13 is the flags word: bit 0 the
// function, bit 1 the flag i (flipped above one half), bit 15 the sign of x.
// Y = |x|; up to one half y = Y and g = Y·Y, above it g = (1 - Y)/2 and y =
// -2 sqrt(g); R = y + y·g·P(g)/Q(g), then pi/2 or pi added and the sign set
// by the function, i and the sign of x. W8 to W11 keep Y, then y; the frame
// holds g.
extern const char Float_Routine_asinacosfl[] = R"(
.global __asinacosfl
__asinacosfl:
    lnk #4 * 2
    {save w8-w13}
    mov.w w4,w13
    btsc.w w3,#15
    bset.w w13,#15
    rcall __dtype
    btsc.w w4,#7
    bra __asinacos_xisnan
    btsc.w w4,#2
    bra __asinacos_returnnan
    bclr.w w3,#15
    mov.d w0,w8
    mov.d w2,w10
    {load64 w4 0x3ff0000000000000}
    rcall ___gtdf2
    bra gt,__asinacos_returnnan
    mov.d w8,w0
    mov.d w10,w2
    {load64 w4 0x3e46a09e667f3bcd}
    rcall ___ltdf2
    mov.d w8,w0
    mov.d w10,w2
    bra lt,__asinacos_translate
    {load64 w4 0x3fe0000000000000}
    rcall ___gtdf2
    bra gt,__asinacos_argreduce
    mov.d w8,w0
    mov.d w10,w2
    mov.d w8,w4
    mov.d w10,w6
    rcall ___muldf3
    {mov64 w0,[w14]}
    bra __asinacos_rapprox
__asinacos_argreduce:
    btg.w w13,#1
    {load64 w0 0x3ff0000000000000}
    mov.d w8,w4
    mov.d w10,w6
    rcall ___subdf3
    {load64 w4 0x3fe0000000000000}
    rcall ___muldf3
    {mov64 w0,[w14]}
    rcall __sqrtl
    {load64 w4 0xc000000000000000}
    rcall ___muldf3
    mov.d w0,w8
    mov.d w2,w10
__asinacos_rapprox:
    {mov64 [w14],w0}
    {load64 w4 0xc037d2e86ef9861f}
    rcall ___adddf3
    {horner64 [w14] 0x4062de7c96591c70 0xc077ddcefc56a848 0x407a124f101eb843 0xc06486c03e2b87cc}
    {save w0-w3}
    {mov64 [w14],w0}
    {load64 w4 0xbfe64bbdb5e61e65}
    rcall ___muldf3
    {load64 w4 0x40244e1764ec3927}
    rcall ___adddf3
    {horner64 [w14] 0xc043d82ca9a6da9f 0x404c9aa7360ad48a 0xc03b5e55a83a0a62}
    {mov64 [w14],w4}
    rcall ___muldf3
    {restore w4-w7}
    rcall ___divdf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
__asinacos_translate:
    btsc.w w13,#0
    bra __asinacos_arccosine
    btss.w w13,#1
    bra 1f
    {load64 w4 0x3ff921fb54442d18}
    rcall ___adddf3
1:
    btsc.w w13,#15
    btg.w w3,#15
    bra __asinacos_return0
__asinacos_arccosine:
    btsc.w w13,#15
    bra __asinacos_arccosxneg
    btg.w w3,#15
    btss.w w13,#1
    bra __asinacos_return0
__asinacos_addpiover2:
    {load64 w4 0x3ff921fb54442d18}
    bra __asinacos_addandexit
__asinacos_arccosxneg:
    btsc.w w13,#1
    bra __asinacos_addpiover2
    {load64 w4 0x400921fb54442d18}
__asinacos_addandexit:
    rcall ___adddf3
__asinacos_return0:
    {leave w8-w13}
__asinacos_returnnan:
    {load64 w0 0x7fffffffffffffff}
__asinacos_xisnan:
    bset.w w3,#3
__asinacos_domainerr:
    mov.w #33,w4
    mov.w w4,_fp_flags
    bra __asinacos_return0
)";

// The angle of (x, y), y in W0 to W3 and x in W4 to W7: NaNs first (y's
// before x's), two zeros or two infinities a domain error, else atan |y/x|,
// taken from pi when x is negative and negated when y is. W13 keeps the
// high word of y, W12 the class of y and then the high word of x.
extern const char Float_Routine_atan2l[] = R"(
.global __atan2l
__atan2l:
    lnk #0
    {save w8-w13}
    mov.d w4,w8
    mov.d w6,w10
    mov.w w3,w13
    rcall __dtype
    btsc.w w4,#7
    bra __atan2l_uvisnan
    mov.w w4,w12
    exch w0,w8
    exch w1,w9
    exch w2,w10
    exch w3,w11
    rcall __dtype
    btsc.w w4,#7
    bra __atan2l_uvisnan
    and.w w4,w12,w12
    cp.w w12,#4
    bra z,__atan2l_domainerror
    cp.w w12,#1
    bra z,__atan2l_domainerror
    mov.w w3,w12
    mov.d w0,w4
    mov.d w2,w6
    mov.d w8,w0
    mov.d w10,w2
    rcall ___divdf3
    bclr.w w3,#15
    rcall __atanl
    btss.w w12,#15
    bra __atan2l_checksignv
    btg.w w3,#15
    {load64 w4 0x400921fb54442d18}
    rcall ___adddf3
__atan2l_checksignv:
    btsc.w w13,#15
    btg.w w3,#15
    bra __dunpack2_restoreexit
__atan2l_uvisnan:
    mov.w #33,w4
    mov.w w4,_fp_flags
    bset.w w3,#3
    bra __dunpack2_restoreexit
__atan2l_domainerror:
    mov.w #33,w4
    mov.w w4,_fp_flags
    bra __dunpack2_dreturnnan
)";

// Arctangent: f = |x|, replaced by 1/f above one (N = 2), then by (A f - 1
// + f)/(sqrt 3 + f) above 2 - sqrt 3 (N + 1); R = f + f·g·P(g)/Q(g), g = f·f;
// then pi/6, pi/2 - R or pi/3 - R for N = 1, 2, 3, and the sign of x. W13
// keeps the high word of x, W12 N, W8 to W11 f; the frame holds sqrt 3 + f,
// then g.
extern const char Float_Routine_atanl[] = R"(
.global __atanl
__atanl:
    lnk #4 * 2
    {save w8-w13}
    mov.w w3,w13
    rcall __dtype
    btsc.w w4,#7
    bra _atanl_xisnan
    btsc.w w4,#2
    bra _atanl_xisinf
    clr.w w12
    bclr.w w3,#15
    mov.d w0,w8
    mov.d w2,w10
    mov.d w0,w4
    mov.d w2,w6
    {load64 w0 0x3ff0000000000000}
    rcall ___gedf2
    bra ge,_atanl_reduce1
    mov.d w8,w4
    mov.d w10,w6
    {load64 w0 0x3ff0000000000000}
    rcall ___divdf3
    mov.d w0,w8
    mov.d w2,w10
    mov.w #2,w12
_atanl_reduce1:
    mov.d w8,w4
    mov.d w10,w6
    {load64 w0 0x3fd126145e9ecd56}
    rcall ___gedf2
    bra ge,_atanl_reduced
    mov.d w8,w0
    mov.d w10,w2
    {load64 w4 0x3ffbb67ae8584caa}
    rcall ___adddf3
    {mov64 w0,[w14]}
    mov.d w8,w0
    mov.d w10,w2
    {load64 w4 0x3fe76cf5d0b09955}
    rcall ___muldf3
    {load64 w4 0x3ff0000000000000}
    rcall ___subdf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
    {mov64 [w14],w4}
    rcall ___divdf3
    mov.d w0,w8
    mov.d w2,w10
    inc.w w12,w12
_atanl_reduced:
    mov.d w8,w0
    mov.d w10,w2
    bclr.w w3,#15
    {load64 w4 0x3e46a09e667f3bcd}
    rcall ___ltdf2
    mov.d w8,w0
    mov.d w10,w2
    bra lt,_atanl_translate
    mov.d w8,w4
    mov.d w10,w6
    rcall ___muldf3
    {mov64 w0,[w14]}
    {load64 w4 0x402e0c49e14ac710}
    rcall ___adddf3
    {horner64 [w14] 0x404dca0a320da3d7 0x40558a12040b6da5 0x4044887cbcc495a9}
    {save w0-w3}
    {mov64 [w14],w0}
    {load64 w4 0xbfeacd7ad9b187bd}
    rcall ___muldf3
    {load64 w4 0xc020fd3f5c8d6a63}
    rcall ___adddf3
    {horner64 [w14] 0xc034817fb9e2bccb 0xc02b60a651061ce2}
    {mov64 [w14],w4}
    rcall ___muldf3
    {restore w4-w7}
    rcall ___divdf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
_atanl_translate:
    cp0.w w12
    bra z,_atanl_signresult
    cp.w w12,#2
    bra lt,_atanl_dotranslate
    btg.w w3,#15
_atanl_dotranslate:
    cp.w w12,#2
    bra z,1f
    {load64 w4 0x3fe0c152382d7366}
    btsc.w w12,#1
    mov.w #0x3ff0,w7
    bra 2f
1:
    {load64 w4 0x3ff921fb54442d18}
2:
    rcall ___adddf3
_atanl_signresult:
    btsc.w w13,#15
    btg.w w3,#15
    bra __dunpack2_restoreexit
_atanl_xisinf:
    {load64 w0 0x3ff921fb54442d18}
    bra _atanl_signresult
_atanl_xisnan:
    bset.w w3,#3
_atanl_domainerr:
    mov.w #33,w4
    mov.w w4,_fp_flags
    bra __dunpack2_restoreexit
)";

// x^y, x in W0 to W3 and y in W4 to W7. The special operands first (y = 1,
// y = 0, x = 1, NaNs, zeros, infinities, negative bases); then |x| = m·2^e
// with m in [sqrt(1/2), sqrt(2)), n = e·y cut to an integer (|n| at most
// 32767, else a range error), mt the integer part of y, w = (e·y - n) ln 2
// with y split so that its leading part times e is exact, and x^y = m^|mt|
// (inverted for a negative y) · exp(frac·ln m + w) · 2^n.
//
// Beyond 1023 for |mt| the integer power is not used: mt = 0, so that the
// exponent u = y ln m + w takes the whole of y; u is split again into k ln 2
// + u' (k the integer nearest u/ln 2), exp(u') scaled by 2^(n + k), so that
// a large y ln m that 2^n brings back into range neither overflows nor
// underflows on its way. |u| above 16000 can only come with n = 0 and is a
// range error at once.
//
// Frame: [0] x, |x|, m, then the squares of m; [8] mt; [10] e; [12] the
// flags word; [14] E, then w, u and z; [22] N, then -k. W8 to W11 hold y,
// then frac, then the product; W12 the class of x, then n; W13 the flags
// word (bits 0 to 7 the class of y, 3 odd, 4 even, 5 integer, 6 |mt| above
// 1023, 13 |x| >= 1, 14 y negative, 15 x negative, from the finite path on
// the result to be negated), then the bits of |mt| still to take.
extern const char Float_Routine_powl[] = R"(
.global __powl
__powl:
    lnk #30
    {save w8-w13}
    mov.d w4,w8
    mov.d w6,w10
    {mov64 w0,[w14]}
    rcall __dtype
    mov.w w4,w12
    mov.d w8,w0
    mov.d w10,w2
    rcall __dtype
    mov.w w4,w13
    mov.d w8,w0
    mov.d w10,w2
    clr.w w4
    rcall __dchop
    bra nz,__powl_endintchk
    bset.w w13,#5
    mov.d w8,w0
    mov.d w10,w2
    mov.w #1,w4
    rcall __dchop
    bset.w w13,#4
    bra z,__powl_endintchk
    bclr.w w13,#4
    bset.w w13,#3
__powl_endintchk:
    mov.d w8,w4
    mov.d w10,w6
    rcall __powl_compareone
    bra nz,1f
    {mov64 [w14],w0}
    bra __dunpack2_restoreexit
1:
    btsc.w w11,#15
    bset.w w13,#14
    mov.w [w14+6],w0
    btsc.w w0,#15
    bset.w w13,#15
    btsc.w w13,#0
    bra __powl_returnone
    bclr.w w0,#15
    mov.w w0,[w14+6]
    {mov64 [w14],w4}
    rcall __powl_compareone
    bra gt,__powl_checknan
    bset.w w13,#13
    bra nz,__powl_checknan
    btss.w w13,#15
    bra __powl_returnone
__powl_checknan:
    ior.w w12,w13,w0
    btsc.w w0,#7
    bra __dunpack2_dreturnnan
    btsc.w w12,#0
    bra __powl_xiszero
    btsc.w w12,#2
    bra __powl_xisinfinite
    btsc.w w13,#2
    bra __powl_yisinfinite
    btss.w w13,#15
    bra __powl_finiteargs
    btss.w w13,#5
    bra __powl_complexpow
    {mov64 [w14],w4}
    rcall __powl_compareone
    bra nz,__powl_finiteargs
    rcall __powl_loadone
    bra __powl_negifodd
__powl_finiteargs:
    btss.w w13,#3
    bclr.w w13,#15
    mov.w w13,[w14+12]
    {mov64 [w14],w0}
    add.w w14,#10,w4
    rcall __frexpl
    {mov64 w0,[w14]}
    {load64 w4 0x3fe6a09e667f3bcd}
    rcall ___ltdf2
    bra ge,__powl_finrange
    {mov64 [w14],w0}
    mov.w #1,w4
    rcall __ldexpl
    {mov64 w0,[w14]}
    mov.w [w14+10],w0
    dec.w w0,w0
    mov.w w0,[w14+10]
__powl_finrange:
    mov.w [w14+10],w0
    asr.w w0,#15,w1
    rcall ___floatsidf
    {mov64 w0,[w14+14]}
    mov.d w8,w4
    mov.d w10,w6
    rcall ___muldf3
    rcall ___fixdfsi
    mov.w w0,w12
    mov.d w0,w2
    btss.w w3,#15
    bra __powl_npos
    subr.w w2,#0,w2
    subbr.w w3,#0,w3
__powl_npos:
    cp0.w w3
    bra nz,__powl_mrangeerr
    mov.w #32767,w4
    cp.w w2,w4
    bra leu,__powl_setn
__powl_mrangeerr:
    rcall __powl_rangeerror
    lsr.w w13,#1,w0
    xor.w w0,w13,w0
    btss.w w0,#13
    bra 2f
    rcall __powl_loadinfinity
    bra __powl_signresult
2:
    {load64 w0 0x0000000000000000}
    bra __powl_signresult
__powl_setn:
    mov.w w12,w0
    asr.w w0,#15,w1
    rcall ___floatsidf
    {mov64 w0,[w14+22]}
    mov.d w8,w0
    mov.d w10,w2
    rcall ___fixdfsi
    mov.w w0,[w14+8]
    mov.w #1023,w2
    add.w w0,w2,w2
    addc.w w1,#0,w3
    cp0.w w3
    bra nz,1f
    mov.w #2046,w4
    cp.w w2,w4
    bra leu,__powl_minrange
1:
    bset.w w13,#6
    mov.w w13,[w14+12]
    clr.w w0
    mov.w w0,[w14+8]
__powl_minrange:
__powl_common:
    lsr.w w11,#4,w4
    mov.w #0x7ff,w0
    and.w w4,w0,w4
    mov.w #1023+8,w0
    sub.w w4,w0,w4
    mov.d w8,w0
    mov.d w10,w2
    rcall __dchop
    {save w0-w3}
    {mov64 [w14+14],w4}
    rcall ___muldf3
    {mov64 [w14+22],w4}
    rcall ___subdf3
    {restore w4-w7}
    {save w0-w3}
    mov.d w8,w0
    mov.d w10,w2
    rcall ___subdf3
    {mov64 [w14+14],w4}
    rcall ___muldf3
    {restore w4-w7}
    rcall ___adddf3
    {load64 w4 0x3fe62e42fefa39ef}
    rcall ___muldf3
__powl_setwm:
    {mov64 w0,[w14+14]}
    mov.w [w14+8],w0
    neg.w w0,w0
    asr.w w0,#15,w1
    rcall ___floatsidf
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
    mov.d w0,w8
    mov.d w2,w10
    {mov64 [w14],w0}
    rcall __logl
    mov.d w8,w4
    mov.d w10,w6
    rcall ___muldf3
    {mov64 [w14+14],w4}
    rcall ___adddf3
    btss.w w13,#6
    bra 3f
    {mov64 w0,[w14+14]}
    bclr.w w3,#15
    {load64 w4 0x40cf400000000000}
    rcall ___gtdf2
    bra gt,__powl_powrangeerror
    {mov64 [w14+14],w0}
    {load64 w4 0x3ff71547652b82fe}
    rcall ___muldf3
    {load64 w4 0x3fe0000000000000}
    btsc.w w3,#15
    bset.w w7,#15
    rcall ___adddf3
    rcall ___fixdfsi
    add.w w0,w12,w12
    bra nov,4f
    mov.w #0x7fff,w12
    btsc.w w0,#15
    mov.w #0x8000,w12
4:
    neg.w w0,w0
    asr.w w0,#15,w1
    rcall ___floatsidf
    {mov64 w0,[w14+22]}
    {load64 w4 0x3fe6300000000000}
    rcall ___muldf3
    {mov64 [w14+14],w4}
    rcall ___adddf3
    {save w0-w3}
    {mov64 [w14+22],w0}
    {load64 w4 0xbf2bd0105c610ca8}
    rcall ___muldf3
    {restore w4-w7}
    rcall ___adddf3
3:
    rcall __expl
__powl_zcomputed:
    {mov64 w0,[w14+14]}
    mov.w [w14+8],w13
    btsc.w w13,#15
    neg.w w13,w13
    {load64 w8 0x3ff0000000000000}
__powl_scalebeg:
    cp0.w w13
    bra z,__powl_scalez
    btss.w w13,#0
    bra 5f
    mov.d w8,w0
    mov.d w10,w2
    {mov64 [w14],w4}
    rcall ___muldf3
    mov.d w0,w8
    mov.d w2,w10
5:
    lsr.w w13,w13
    bra z,__powl_scalez
    {mov64 [w14],w0}
    mov.d w0,w4
    mov.d w2,w6
    rcall ___muldf3
    {mov64 w0,[w14]}
    bra __powl_scalebeg
__powl_scalez:
    mov.d w8,w0
    mov.d w10,w2
    mov.w [w14+12],w13
    btss.w w13,#14
    bra 6f
    mov.d w0,w4
    mov.d w2,w6
    {load64 w0 0x3ff0000000000000}
    rcall ___divdf3
6:
    {mov64 [w14+14],w4}
    rcall ___muldf3
    mov.w w12,w4
    rcall __ldexpl
__powl_zscaled:
__powl_signresult:
    btsc.w w13,#15
    btg.w w3,#15
    bra __dunpack2_restoreexit
__powl_powrangeerror:
    rcall __powl_rangeerror
    mov.w [w14+20],w0
    btsc.w w0,#15
    bra 7f
    rcall __powl_loadinfinity
    bra __powl_signresult
7:
    {load64 w0 0x0000000000000000}
    bra __powl_signresult
__powl_returnone:
    rcall __powl_loadone
    bra __dunpack2_restoreexit
__powl_xiszero:
    btss.w w13,#14
    bra 8f
    rcall __powl_domainerror
__powl_infnegifodd:
    rcall __powl_loadinfinity
    bra __powl_negifodd
8:
    {load64 w0 0x0000000000000000}
__powl_negifodd:
    btss.w w13,#15
    bra __dunpack2_restoreexit
    btsc.w w13,#3
    btg.w w3,#15
    bra __dunpack2_restoreexit
__powl_xisinfinite:
    btss.w w13,#14
    bra __powl_infnegifodd
    {load64 w0 0x0000000000000000}
    bra __powl_negifodd
__powl_yisinfinite:
    {mov64 [w14],w4}
    rcall __powl_compareone
    bra z,__powl_returnone
    lsr.w w13,#1,w0
    xor.w w0,w13,w0
    btsc.w w0,#13
    bra 9f
__powl_flessthanone:
    {load64 w0 0x0000000000000000}
    bra __dunpack2_restoreexit
9:
    rcall __powl_loadinfinity
    bra __dunpack2_restoreexit
__powl_complexpow:
    rcall __powl_domainerror
    bra __dunpack2_dreturnnan
__powl_compareone:
    rcall __powl_loadone
    bra ___eqdf2
__powl_loadone:
    mov.w #0x3ff0,w3
    bra __powl_loadoneorinf
__powl_loadinfinity:
    mov.w #0x7ff0,w3
__powl_loadoneorinf:
    mul.uu w0,#0,w0
    clr.w w2
    return
__powl_rangeerror:
    mov.w #34,w0
    bra __powl_seterrno
__powl_domainerror:
    mov.w #33,w0
__powl_seterrno:
    mov.w w0,_fp_flags
    return
)";

// e^x: k = x/ln 2 rounded half away from zero, g = x - k ln 2 with ln 2 as
// C1 (nine bits, so k C1 is exact) plus C2, e^g / 2 = gP / (Q - gP) + 0.5,
// and the result is that scaled by 2^(k + 1). x stays in W8 to W11 until g is
// formed, k in W12:W13; the frame holds -xn, then z = g·g.
extern const char Float_Routine_expl[] = R"(
.global __expl
__expl:
    lnk #4 * 2
    {save w8-w13}
    mov.d w0,w8
    mov.d w2,w10
    rcall __dtype
    btsc.w w4,#7
    bra __dunpack2_restoreexit
    btsc.w w4,#2
    bra __expl_xisinf
    {load64 w4 0x40862e42fefa39ef}
    rcall ___gtdf2
    bra gt,__expl_overflow
    mov.d w8,w0
    mov.d w10,w2
    {load64 w4 0xc0874385446d71c3}
    rcall ___ltdf2
    bra lt,__expl_underflow
    mov.d w8,w0
    mov.d w10,w2
    bclr.w w3,#15
    {load64 w4 0x3c90000000000000}
    rcall ___ltdf2
    bra lt,__expl_tinyarg
    mov.d w8,w0
    mov.d w10,w2
    {load64 w4 0x3ff71547652b82fe}
    rcall ___muldf3
    {load64 w4 0x3fe0000000000000}
    btsc.w w3,#15
    bset.w w7,#15
    rcall ___adddf3
    rcall ___fixdfsi
    mov.d w0,w12
    rcall ___floatsidf
    btg.w w3,#15
    {mov64 w0,[w14]}
    {load64 w4 0x3fe6300000000000}
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
    {save w0-w3}
    {mov64 [w14],w0}
    {load64 w4 0xbf2bd0105c610ca8}
    rcall ___muldf3
    {restore w4-w7}
    rcall ___adddf3
    mov.d w0,w8
    mov.d w2,w10
    mov.d w0,w4
    mov.d w2,w6
    rcall ___muldf3
    {mov64 w0,[w14]}
    {load64 w4 0x3ef152a46f58dc1c}
    rcall ___muldf3
    {load64 w4 0x3f7c70e46fb3f6e0}
    rcall ___adddf3
    {horner64 [w14] 0x3fd0000000000000}
    mov.d w8,w4
    mov.d w10,w6
    rcall ___muldf3
    mov.d w0,w8
    mov.d w2,w10
    {mov64 [w14],w0}
    {load64 w4 0x3f403f996fde3809}
    rcall ___muldf3
    {load64 w4 0x3fac718e714251b3}
    rcall ___adddf3
    {horner64 [w14] 0x3fe0000000000000}
    mov.d w8,w4
    mov.d w10,w6
    rcall ___subdf3
    mov.d w0,w4
    mov.d w2,w6
    mov.d w8,w0
    mov.d w10,w2
    rcall ___divdf3
    {load64 w4 0x3fe0000000000000}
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
    {save w8-w13}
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
    {mov64 w0,[w14]}
    mov.d w8,w0
    mov.d w10,w2
    {load64 w4 0x3fe6a09e667f3bcd}
    rcall ___gtdf2
    bra le,__logl_lesqrt_5
    {mov64 [w14],w0}
    rcall __logl_loadhalf
    rcall ___subdf3
    {mov64 w0,[w14]}
    mov.d w8,w0
    mov.d w10,w2
    bra __logl_calczden
__logl_lesqrt_5:
    dec.w w12,w12
    {mov64 [w14],w0}
__logl_calczden:
    rcall __logl_loadhalf
    rcall ___muldf3
    rcall __logl_loadhalf
    rcall ___adddf3
    mov.d w0,w4
    mov.d w2,w6
    {mov64 [w14],w0}
    rcall ___divdf3
    mov.d w0,w8
    mov.d w2,w10
    mov.d w0,w4
    mov.d w2,w6
    rcall ___muldf3
    {mov64 w0,[w14]}
    {load64 w4 0xc041d5804b67ce0f}
    rcall ___adddf3
    {horner64 [w14] 0x40738083fa15267e 0xc0880bfe9c0d9077}
    {save w0-w3}
    {mov64 [w14],w0}
    {load64 w4 0xbfe94415b356bd29}
    rcall ___muldf3
    {load64 w4 0x4030624a2016afed}
    rcall ___adddf3
    {horner64 [w14] 0xc05007ff12b3b59a}
    {mov64 [w14],w4}
    rcall ___muldf3
    {restore w4-w7}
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
    {mov64 w0,[w14]}
    {load64 w4 0xbf2bd0105c610ca8}
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
    mov.d w0,w8
    mov.d w2,w10
    {mov64 [w14],w0}
    {load64 w4 0x3fe6300000000000}
    rcall ___muldf3
    mov.d w8,w4
    mov.d w10,w6
    rcall ___adddf3
__logl_exit:
    bra __dunpack2_restoreexit
__logl_loadhalf:
    {load64 w4 0x3fe0000000000000}
    return
__logl_argiszero:
    {load64 w0 0xfff0000000000000}
    bra __logl_exit
__logl_domainerror:
    mov.w #33,w0
    mov.w w0,_fp_flags
    bra __dunpack2_dreturnnan
)";

