// The single-precision mathematical routines of the float runtime, as
// assembler text. Every step is one call of a core operation (each rounded
// once, to nearest), in the order written here; constants are loaded by two
// immediate moves, the high word into the odd register. The routines keep
// W8 to W15 (the sine and atan2 also W6:W7) and report a domain error with 33
// and a range error with 34 in _fp_flags, which they never clear.
#include "compiler/library/float_single_math.h"

// ---- Square root ---------------------------------------------------------------------

// The root is built bit by bit from the significand: q (W9:W8) gains the
// trial bit b (W3:W2) wherever the doubled remainder r (W1:W0) covers 2q + b.
// Its 25th bit rounds; a root never lies halfway between two floats.
extern const char Float_Routine_sqrtf[] = R"(
.global __sqrtf
__sqrtf:
    {save w8-w11 w12}
    mov.d w0,w8
    rcall __funpack
    btsc.w w4,#7
    bra __sqrtf_xisnan
    cp.w w4,#1
    bra z,__sqrtf_return8
    btsc.w w9,#15
    bra __sqrtf_domainerr
    cp.w w4,#4
    bra z,__sqrtf_return8
    sub.w #127,w5
    btss.w w5,#0
    bra __sqrtf_ncanonical
    sl.w w0,w0
    rlc.w w1,w1
__sqrtf_ncanonical:
    clr.w w8
    clr.w w9
    {load32 w2 0x01000000}
__sqrtf_qloop:
    sl.w w0,w0
    rlc.w w1,w1
    add.w w8,w8,w10
    addc.w w9,w9,w11
    add.w w10,w2,w10
    addc.w w11,w3,w11
    sub.w w0,w10,w10
    subb.w w1,w11,w11
    btsc.w w11,#15
    bra __sqrtf_qnext
    mov.d w10,w0
    add.w w8,w2,w8
    addc.w w9,w3,w9
__sqrtf_qnext:
    lsr.w w3,w3
    rrc.w w2,w2
    ior.w w2,w3,w12
    bra nz,__sqrtf_qloop
    and.w w8,#1,w2
    mov.w w2,w3
    lsr.w w9,w9
    rrc.w w8,w8
    asr.w w5,w11
    add.w #127,w11
    rcall __fpack
    bra __sqrtf_exit
__sqrtf_xisnan:
    bset.w w9,#6
__sqrtf_return8:
    mov.d w8,w0
    bra __sqrtf_exit
__sqrtf_domainerr:
    mov.w #33,w0
    mov.w w0,_fp_flags
    {load32 w0 0x7fffffff}
__sqrtf_exit:
    {exit w8-w11 w12}
)";

// ---- Sine and cosine -----------------------------------------------------------------

// W2 selects: 0 the sine, FFFF the cosine (kept in W11). Bit 0 of W10 says
// whether the result is negated; W12:W13 holds -XN, then g.
extern const char Float_Routine_sincosf[] = R"(
.global __sincosf
__sincosf:
    {save w6-w13}
    mov.w w2,w11
    mov.d w0,w8
    rcall __funpack
    mov.d w8,w0
    btsc.w w4,#7
    bra __sincosf_isnan
    cp.w w4,#4
    bra nz,__sincosf_finite
    {load32 w0 0x7fffffff}
    bra __sincosf_isnan
__sincosf_finite:
    cp.w w4,#1
    bra nz,__sincosf_nonzero
    btsc.w w11,#0
    mov.w #0x3f80,w1
    bra __sincosf_return0
__sincosf_nonzero:
    bclr.w w1,#15
    {load32 w2 0x46491000}
    rcall ___ltsf2
    mov.d w8,w0
    bra lt,__sincosf_inrange
    mov.w #0x0fdb,w2
    mov.w #0x40c9,w3
    clr.w w4
    rcall __fmodrem
    mov.d w0,w8
__sincosf_inrange:
    lsr.w w9,#15,w10
    btsc.w w11,#0
    clr.w w10
    bclr.w w9,#15
    mov.d w8,w0
    {load32 w2 0x3ea2f983}
    rcall ___mulsf3
    {load32 w2 0x3f000000}
    btsc.w w11,#0
    mov.w #0x3f80,w3
    rcall ___addsf3
    rcall ___fixsfsi
    btsc.w w0,#0
    btg.w w10,#0
    rcall ___floatsisf
    btss.w w11,#0
    bra __sincosf_common
    {load32 w2 0x3f000000}
    rcall ___subsf3
__sincosf_common:
    btg.w w1,#15
    mov.d w0,w12
    {load32 w2 0x40490000}
    rcall ___mulsf3
    mov.d w8,w2
    rcall ___addsf3
    mov.d w0,w8
    mov.d w12,w0
    {load32 w2 0x3a7daa22}
    rcall ___mulsf3
    mov.d w8,w2
    rcall ___addsf3
    mov.d w0,w8
    bclr.w w1,#15
    {load32 w2 0x39800000}
    rcall ___ltsf2
    mov.d w8,w0
    bra lt,__sincosf_signresult
    mov.d w8,w2
    rcall ___mulsf3
    mov.d w0,w12
    {load32 w2 0x362e9c5b}
    rcall ___mulsf3
    {load32 w2 0xb94fb222}
    rcall ___addsf3
    {horner32 w12 0x3c08873e 0xbe2aaaa4}
    mov.d w12,w2
    rcall ___mulsf3
    mov.d w8,w2
    rcall ___mulsf3
    mov.d w8,w2
    rcall ___addsf3
__sincosf_signresult:
    btsc.w w10,#0
    btg.w w1,#15
    bra __sincosf_return0
__sincosf_isnan:
    bset.w w1,#6
__sincosf_domainerr:
    mov.w #33,w2
    mov.w w2,_fp_flags
__sincosf_return0:
    {exit w6-w13}
)";

// ---- Arcsine and arccosine ----------------------------------------------------------

// W2 selects: 0 the arcsine, 3 the arccosine (kept in W12, bit 15 the sign
// of x, bit 1 inverted by the reduction). W8:W9 holds Y, W10:W11 g.
extern const char Float_Routine_asinacosf[] = R"(
.global __asinacosf
__asinacosf:
    {save w8-w13}
    mov.w w2,w12
    btsc.w w1,#15
    bset.w w12,#15
    mov.d w0,w8
    rcall __funpack
    mov.d w8,w0
    btsc.w w4,#7
    bra __asinacosf_isnan
    cp.w w4,#4
    bra z,__asinacosf_returnnan
__asinacosf_finite:
    bclr.w w9,#15
    mov.d w8,w0
    {load32 w2 0x3f800000}
    rcall ___gtsf2
    bra gt,__asinacosf_returnnan
    mov.d w8,w0
    {load32 w2 0x39800000}
    rcall ___ltsf2
    mov.d w8,w0
    bra lt,__asinacosf_translate
    {load32 w2 0x3f000000}
    rcall ___gtsf2
    bra gt,__asinacosf_argreduce
    mov.d w8,w0
    mov.d w8,w2
    rcall ___mulsf3
    mov.d w0,w10
    bra __asinacosf_rapprox
__asinacosf_argreduce:
    btg.w w12,#1
    {load32 w0 0x3f800000}
    mov.d w8,w2
    rcall ___subsf3
    {load32 w2 0x3f000000}
    rcall ___mulsf3
    mov.d w0,w10
    rcall __sqrtf
    {load32 w2 0xc0000000}
    rcall ___mulsf3
    mov.d w0,w8
__asinacosf_rapprox:
    mov.d w10,w0
    {load32 w2 0xc0b18d0b}
    rcall ___addsf3
    {horner32 w10 0x40b350f0}
    push.d w0
    mov.d w10,w0
    {load32 w2 0xbf012065}
    rcall ___mulsf3
    {load32 w2 0x3f6f166b}
    rcall ___addsf3
    mov.d w10,w2
    rcall ___mulsf3
    pop.d w2
    rcall ___divsf3
    mov.d w8,w2
    rcall ___mulsf3
    mov.d w8,w2
    rcall ___addsf3
__asinacosf_translate:
    btsc.w w12,#0
    bra __asinacosf_arccosine
    {load32 w2 0x3fc90fdb}
    btsc.w w12,#1
    rcall ___addsf3
    btsc.w w12,#15
    btg.w w1,#15
    bra __asinacosf_return0
__asinacosf_arccosine:
    btsc.w w12,#15
    bra __asinacosf_arccosxneg
    btg.w w1,#15
__asinacosf_addpiover2:
    {load32 w2 0x3fc90fdb}
    btsc.w w12,#1
    bra __asinacosf_addandexit
    bra __asinacosf_return0
__asinacosf_arccosxneg:
    {load32 w2 0x3fc90fdb}
    btss.w w12,#1
    mov.w #0x4049,w3
__asinacosf_addandexit:
    rcall ___addsf3
    bra __asinacosf_return0
__asinacosf_returnnan:
    {load32 w0 0x7fffffff}
__asinacosf_isnan:
    bset.w w1,#6
__asinacosf_domainerr:
    mov.w #33,w2
    mov.w w2,_fp_flags
__asinacosf_return0:
    {exit w8-w13}
)";

// ---- Arctangent and atan2 -------------------------------------------------------------

// atan2 of y (W1:W0) and x (W3:W2): the arctangent of |y/x|, moved to the
// quadrant by the signs of x (kept in W8) and y (W9).
extern const char Float_Routine_atan2f[] = R"(
.global __atan2f
__atan2f:
    {save w6-w13}
    rcall __funpack2
    bra nn,__atan2_checkinfinities
    mov.w #33,w0
    mov.w w0,_fp_flags
    bra __fpropagatenan
__atan2_checkinfinities:
    cp.w w10,#4
    bra nz,__atan2_checkzeros
    cp.w w4,#4
    bra z,__atan2_domainerror
__atan2_checkzeros:
    and.w w10,w4,w0
    btsc.w w0,#0
    bra __atan2_domainerror
__atan2_finitenonzero:
    mov.d w8,w0
    mov.w w3,w8
    rcall ___divsf3
    bclr.w w1,#15
    rcall __atanf
    btss.w w8,#15
    bra __atan2_checksignv
    mov.d w0,w2
    {load32 w0 0x40490fdb}
    rcall ___subsf3
__atan2_checksignv:
    btsc.w w9,#15
    btg.w w1,#15
__atan2_return0:
    {exit w6-w13}
__atan2_domainerror:
    mov.w #33,w0
    mov.w w0,_fp_flags
    bra __fbopreturnnan
)";

// f in W8:W9, the translation count n in W12, the high word of x in W13, g
// (or the divisor of the reduction) in W10:W11.
extern const char Float_Routine_atanf[] = R"(
.global __atanf
__atanf:
    {save w8-w13}
    mov.w w1,w13
    mov.d w0,w8
    rcall __funpack
    mov.d w8,w0
    cp.w w4,#4
    bra z,__atanf_isinf
    btss.w w4,#7
    bra __atanf_finite
    bset.w w1,#6
__atanf_domainerr:
    mov.w #33,w2
    mov.w w2,_fp_flags
    bra __atanf_return0
__atanf_isinf:
    {load32 w0 0x3fc90fdb}
    bra __atanf_signresult
__atanf_finite:
    clr.w w12
    bclr.w w9,#15
    mov.d w8,w0
    {load32 w2 0x3f800000}
    rcall ___lesf2
    bra le,__atanf_reduce1
    {load32 w0 0x3f800000}
    mov.d w8,w2
    rcall ___divsf3
    mov.d w0,w8
    mov.w #2,w12
__atanf_reduce1:
    mov.d w8,w0
    {load32 w2 0x3e8930a3}
    rcall ___lesf2
    bra le,__atanf_reduced
    mov.d w8,w0
    {load32 w2 0x3fddb3d7}
    rcall ___addsf3
    mov.d w0,w10
    mov.d w8,w0
    {load32 w2 0x3f3b67af}
    rcall ___mulsf3
    {load32 w2 0x3f800000}
    rcall ___subsf3
    mov.d w8,w2
    rcall ___addsf3
    mov.d w10,w2
    rcall ___divsf3
    mov.d w0,w8
    inc.w w12,w12
__atanf_reduced:
    mov.d w8,w0
    bclr.w w1,#15
    {load32 w2 0x39800000}
    rcall ___ltsf2
    mov.d w8,w0
    bra lt,__atanf_translate
    mov.d w8,w2
    rcall ___mulsf3
    mov.d w0,w10
    {load32 w2 0x3fb4ccd3}
    rcall ___addsf3
    push.d w0
    mov.d w10,w0
    {load32 w2 0xbd508691}
    rcall ___mulsf3
    {load32 w2 0xbef110f6}
    rcall ___addsf3
    mov.d w10,w2
    rcall ___mulsf3
    pop.d w2
    rcall ___divsf3
    mov.d w8,w2
    rcall ___mulsf3
    mov.d w8,w2
    rcall ___addsf3
__atanf_translate:
    cp0.w w12
    bra z,__atanf_signresult
    btsc.w w12,#1
    btg.w w1,#15
    {load32 w2 0x3f060a92}
    cp.w w12,#2
    bra lt,__atanf_dotranslate
    mov.w #0x3f86,w3
    bra gt,__atanf_dotranslate
    {load32 w2 0x3fc90fdb}
__atanf_dotranslate:
    rcall ___addsf3
__atanf_signresult:
    btsc.w w13,#15
    btg.w w1,#15
__atanf_return0:
    {exit w8-w13}
)";

// ---- Logarithms ----------------------------------------------------------------------

extern const char Float_Routine_log10f[] = R"(
.global __log10f
__log10f:
    rcall __logf
    {load32 w2 0x3ede5bd9}
    bra ___mulsf3
)";

// The exponent n in W9, the fraction f and later z in W10:W11, the numerator
// of z and later w and R in W12:W13.
extern const char Float_Routine_logf[] = R"(
.global __logf
__logf:
    {save-mov w8-w13}
    rcall __frexpf
    mov.w w5,w9
    mov.d w0,w10
    btsc.w w4,#7
    bra __logf_exit
    cp.w w4,#2
    bra z,__logf_finite
    cp.w w4,#1
    bra z,__logf_argiszero
    btss.w w1,#15
    bra __logf_exit
__logf_finite:
    btss.w w11,#15
    bra __logf_finitenonzero
    mov.w #33,w0
    mov.w w0,_fp_flags
    {load32 w0 0x7fffffff}
    bra __logf_exit
__logf_argiszero:
    {load32 w0 0xff800000}
    bra __logf_exit
__logf_finitenonzero:
    rcall __logf_loadhalf
    rcall ___subsf3
    mov.d w0,w12
    mov.d w10,w0
    {load32 w2 0x3f3504f3}
    rcall ___gtsf2
    bra le,__logf_lesqrt_5
    mov.d w12,w0
    rcall __logf_loadhalf
    rcall ___subsf3
    mov.d w0,w12
    mov.d w10,w0
    bra __logf_calczden
__logf_lesqrt_5:
    dec.w w9,w9
    mov.d w12,w0
__logf_calczden:
    rcall __logf_loadhalf
    rcall ___mulsf3
    rcall __logf_loadhalf
    rcall ___addsf3
    mov.d w0,w2
    mov.d w12,w0
    rcall ___divsf3
    mov.d w0,w10
    mov.d w0,w2
    rcall ___mulsf3
    mov.d w0,w12
    {load32 w2 0xc0d43f3a}
    rcall ___addsf3
    push.d w0
    mov.d w12,w0
    {load32 w2 0xbf0d7e3d}
    rcall ___mulsf3
    pop.d w2
    rcall ___divsf3
    mov.d w10,w2
    rcall ___mulsf3
    mov.d w10,w2
    rcall ___addsf3
    mov.d w0,w12
    mov.w w9,w0
    asr.w w0,#15,w1
    rcall ___floatsisf
    mov.d w0,w10
    {load32 w2 0xb95e8083}
    rcall ___mulsf3
    mov.d w12,w2
    rcall ___addsf3
    mov.d w0,w12
    mov.d w10,w0
    {load32 w2 0x3f318000}
    rcall ___mulsf3
    mov.d w12,w2
    rcall ___addsf3
__logf_exit:
    {exit-mov w8-w13}
__logf_loadhalf:
    {load32 w2 0x3f000000}
    return
)";

// ---- Exponential ---------------------------------------------------------------------

// x in W8:W9 (later z), N in W10:W11, -XN and later g and g·P in W12:W13.
// SMALLX is the least float above ln 2^-150: below it e^x rounds to zero;
// from it on the scaling rounds the subnormal result (and reports a zero).
extern const char Float_Routine_expf[] = R"(
.global __expf
__expf:
    {save-mov w8-w13}
    mov.d w0,w8
    rcall __funpack
    mov.d w8,w0
    btsc.w w4,#7
    bra __expf_return0
    cp.w w4,#4
    bra z,__expf_xisinf
    {load32 w2 0x42b17217}
    rcall ___gtsf2
    bra gt,__expf_overflow
    mov.d w8,w0
    {load32 w2 0xc2cff1b4}
    rcall ___ltsf2
    bra lt,__expf_underflow
    mov.d w8,w0
    bclr.w w1,#15
    {load32 w2 0x33800000}
    rcall ___ltsf2
    bra lt,__expf_tinyarg
    mov.d w8,w0
    {load32 w2 0x3fb8aa3b}
    rcall ___mulsf3
    {load32 w2 0x3f000000}
    btsc.w w1,#15
    bset.w w3,#15
    rcall ___addsf3
    rcall ___fixsfsi
    mov.d w0,w10
    rcall ___floatsisf
    btg.w w1,#15
    mov.d w0,w12
    {load32 w2 0x3f318000}
    rcall ___mulsf3
    mov.d w8,w2
    rcall ___addsf3
    mov.d w0,w8
    mov.d w12,w0
    {load32 w2 0xb95e8083}
    rcall ___mulsf3
    mov.d w8,w2
    rcall ___addsf3
    mov.d w0,w12
    mov.d w0,w2
    rcall ___mulsf3
    mov.d w0,w8
    {load32 w2 0x3b885414}
    rcall ___mulsf3
    {load32 w2 0x3e800000}
    rcall ___addsf3
    mov.d w12,w2
    rcall ___mulsf3
    mov.d w0,w12
    mov.d w8,w0
    {load32 w2 0x3d4cbf9f}
    rcall ___mulsf3
    {load32 w2 0x3f000000}
    rcall ___addsf3
    mov.d w12,w2
    rcall ___subsf3
    mov.d w0,w2
    mov.d w12,w0
    rcall ___divsf3
    {load32 w2 0x3f000000}
    rcall ___addsf3
    add.w w10,#1,w2
    rcall __ldexpf
    bra __expf_return0
__expf_xisinf:
    btss.w w1,#15
    bra __expf_return0
    clr.w w0
    clr.w w1
    bra __expf_return0
__expf_tinyarg:
    {load32 w0 0x3f800000}
    bra __expf_return0
__expf_overflow:
    {load32 w0 0x7f800000}
__expf_rangeerr:
    mov.w #34,w2
    mov.w w2,_fp_flags
    bra __expf_return0
__expf_underflow:
    clr.w w0
    clr.w w1
    bra __expf_rangeerr
__expf_return0:
    {exit-mov w8-w13}
)";

// ---- Power ---------------------------------------------------------------------------

// x^y = 2^n · f^m · e^T. The frame (W14): E, the float of e (words 0-1), m
// (2), n (3), e (4) and the flag word (5). The flag word (W11): the class of
// y in bits 0-2 and 7; y odd (3), even (4), an integer (5); scratch (12);
// |x| >= 1 (13); y negative (14); x negative, and from the fraction on: the
// result negated (15). W8:W9 holds x, |x|, then f and its squares, W12:W13
// y, y - m, then z. When the integer part of y is beyond +-127 the power
// runs with m = 0, n and W as for any other y (with e = 0 they are 0).
extern const char Float_Routine_powf[] = R"(
.global __powf
__powf:
    lnk #12
    {save-mov w8-w13}
    rcall __funpack2
    mov.d w2,w12
    mov.w w4,w11
    mov.d w12,w0
    clr.w w2
    rcall __fchop
    bra nz,_fpow_endintchk_
    bset.w w11,#5
    bset.w w11,#3
    mov.d w12,w0
    mov.w #1,w2
    rcall __fchop
    bra nz,_fpow_endintchk_
    btg.w w11,#3
    btg.w w11,#4
_fpow_endintchk_:
    mov.d w12,w2
    rcall _fpow_compareone_
    mov.d w8,w0
    bra z,_fpow_return0_
    btsc.w w11,#0
    bra _fpow_returnone_
    btsc.w w13,#15
    bset.w w11,#14
    btsc.w w9,#15
    bset.w w11,#15
    bclr.w w9,#15
    mov.d w8,w2
    rcall _fpow_compareone_
    bra gt,_fpow_checknan_
    bset.w w11,#13
    bra nz,_fpow_checknan_
    btss.w w11,#15
    bra _fpow_returnone_
_fpow_checknan_:
    btsc.w w10,#7
    bra _fpow_returnnan_
    btsc.w w11,#7
    bra _fpow_returnnan_
    clr.w w0
    clr.w w1
    btsc.w w10,#0
    bra _fpow_xiszero_
    btsc.w w10,#2
    bra _fpow_xisinfinite_
    btsc.w w11,#2
    bra _fpow_yisinfinite_
    btss.w w11,#15
    bra _fpow_finiteargs_
    btss.w w11,#5
    bra _fpow_complexpow_
    mov.d w8,w2
    rcall _fpow_compareone_
    bra nz,_fpow_finiteargs_
    rcall _fpow_loadone_
_fpow_negifyodd_:
    btsc.w w11,#3
    btg.w w1,#15
    bra _fpow_return0_
_fpow_finiteargs_:
    mov.d w8,w0
    rcall __frexpf
    mov.d w0,w8
    mov.w w5,[w14+8]
    btss.w w11,#3
    bclr.w w11,#15
    mov.w w11,[w14+10]
    {load32 w2 0x3f3504f3}
    rcall ___ltsf2
    bra ge,_fpow_finrange_
    mov.d w8,w0
    mov.w #1,w2
    rcall __ldexpf
    mov.d w0,w8
    mov.w [w14+8],w0
    dec.w w0,w0
    mov.w w0,[w14+8]
_fpow_finrange_:
    mov.w [w14+8],w0
    asr.w w0,#15,w1
    rcall ___floatsisf
    mov.d w0,[w14]
    mov.d w12,w2
    rcall ___mulsf3
    rcall ___fixsfsi
    mov.w w0,[w14+6]
    btss.w w1,#15
    bra _fpow_npos_
    subr.w w0,#0,w0
    subbr.w w1,#0,w1
_fpow_npos_:
    cp0.w w1
    bra nz,_fpow_powrangeerror_
    btsc.w w0,#15
    bra _fpow_powrangeerror_
    mov.d w12,w0
    rcall ___fixsfsi
    mov.w w0,[w14+4]
    mov.w #127,w2
    clr.w w3
    sub.w w2,w0,w4
    subb.w w3,w1,w4
    bra lt,_fpow_mrangeerr_
    add.w w0,w2,w4
    addc.w w1,w3,w4
    bra lt,_fpow_mrangeerr_
_fpow_minrange_:
    mov.w [w14+6],w0
    asr.w w0,#15,w1
    rcall ___floatsisf
    mov.d w0,w10
    mov.d w12,w0
    lsr.w w13,#7,w2
    and.w #0xff,w2
    sub.w #135,w2
    rcall __fchop
    push.d w0
    mov.d [w14],w2
    rcall ___mulsf3
    mov.d w10,w2
    rcall ___subsf3
    mov.d w0,w10
    pop.d w2
    mov.d w12,w0
    rcall ___subsf3
    mov.d [w14],w2
    rcall ___mulsf3
    mov.d w10,w2
    rcall ___addsf3
    {load32 w2 0x3f317218}
    rcall ___mulsf3
    bra _fpow_common_
_fpow_mrangeerr_:
    clr.w w0
    mov.w w0,[w14+4]
    mov.w [w14+8],w1
    cp0.w w1
    bra nz,_fpow_setn_
    mov.w w0,[w14+6]
_fpow_setwm_:
    clr.w w1
    bra _fpow_common_
_fpow_setn_:
    bra _fpow_minrange_
_fpow_common_:
    mov.d w0,w10
    mov.w [w14+4],w0
    asr.w w0,#15,w1
    rcall ___floatsisf
    btg.w w1,#15
    mov.d w12,w2
    rcall ___addsf3
    mov.d w0,w12
    mov.d w8,w0
    rcall __logf
    mov.d w12,w2
    rcall ___mulsf3
    mov.d w10,w2
    rcall ___addsf3
    push.d w0
    mov.w [w14+4],w10
    btsc.w w10,#15
    neg.w w10,w10
    {load32 w12 0x3f800000}
_fpow_scalebeg_:
    cp0.w w10
    bra z,_fpow_zscaled_
    btss.w w10,#0
    bra _fpow_scalez_
    mov.d w12,w0
    mov.d w8,w2
    rcall ___mulsf3
    mov.d w0,w12
_fpow_scalez_:
    lsr.w w10,w10
    bra z,_fpow_zscaled_
    mov.d w8,w0
    mov.d w8,w2
    rcall ___mulsf3
    mov.d w0,w8
    bra _fpow_scalebeg_
_fpow_zscaled_:
    mov.w [w14+10],w11
    btss.w w11,#14
    bra _fpow_zcomputed_
    {load32 w0 0x3f800000}
    mov.d w12,w2
    rcall ___divsf3
    mov.d w0,w12
_fpow_zcomputed_:
    pop.d w0
    rcall __expf
    mov.d w12,w2
    rcall ___mulsf3
    mov.w [w14+6],w2
    rcall __ldexpf
_fpow_signresult_:
    mov.w [w14+10],w11
    btsc.w w11,#15
    btg.w w1,#15
_fpow_return0_:
    {leave-mov w8-w13}
_fpow_xiszero_:
    btss.w w11,#14
    bra _fpow_negifodd_
    rcall _fpow_domainerror_
_fpow_infnegifodd_:
    rcall _fpow_loadinfinity_
_fpow_negifodd_:
    btss.w w11,#15
    bra _fpow_return0_
    btsc.w w11,#3
    btg.w w1,#15
    bra _fpow_return0_
_fpow_xisinfinite_:
    btsc.w w11,#14
    bra _fpow_negifodd_
    bra _fpow_infnegifodd_
_fpow_yisinfinite_:
    mov.d w8,w2
    rcall _fpow_compareone_
    bra z,_fpow_returnone_
    btsc.w w11,#13
    btg.w w13,#15
_fpow_flessthanone_:
    clr.w w0
    clr.w w1
    btsc.w w13,#15
    rcall _fpow_loadinfinity_
    bra _fpow_return0_
_fpow_complexpow_:
    rcall _fpow_domainerror_
_fpow_returnnan_:
    {load32 w0 0x7fffffff}
    bra _fpow_return0_
_fpow_returnone_:
    rcall _fpow_loadone_
    bra _fpow_return0_
_fpow_powrangeerror_:
    rcall _fpow_rangeerror_
    bclr.w w11,#12
    btsc.w w11,#13
    bset.w w11,#12
    btsc.w w11,#14
    btg.w w11,#12
    clr.w w0
    clr.w w1
    btsc.w w11,#12
    rcall _fpow_loadinfinity_
    btsc.w w11,#15
    btg.w w1,#15
    bra _fpow_return0_
_fpow_compareone_:
    rcall _fpow_loadone_
    bra ___eqsf2
_fpow_loadone_:
    {load32 w0 0x3f800000}
    return
_fpow_loadinfinity_:
    {load32 w0 0x7f800000}
    return
_fpow_rangeerror_:
    mov.w #34,w0
    bra _fpow_seterrno_
_fpow_domainerror_:
    mov.w #33,w0
_fpow_seterrno_:
    mov.w w0,_fp_flags
    return
)";
