// The double-precision core of the float runtime, as assembler text.
//
// A double lies in W0 to W3 (a second operand in W4 to W7), least
// significant word first, the sign in bit 15 of the high word. A routine
// that unpacks links a frame of one or two records of 20 bytes: class (1
// zero, 2 finite, 4 infinite, 0x80 NaN), biased exponent (a subnormal value
// normalised, so 0 or less), the packed value, and the 53-bit significand
// with its leading one at bit 52. A routine with two records saves W8:W9,
// W10:W11 and W12:W13 right after linking and leaves through
// __dunpack2_restoreexit, which restores them and returns to its caller.
// __dpack takes a significand in W0 to W3, the round bit in W4, the sticky
// flag in W5 and the exponent in W6, and rounds to nearest, ties to even.
#include "compiler/library/float_double_core.h"

#include <string>

#include "compiler/library/library_lines.h"

// ---- Unpacking, packing, the NaN choice and the class --------------------------------

extern const char Float_Routine_dunpack2[] = R"(
.global __dunpack2
__dunpack2:
    add.w w14,#4,w8
    mov.d w0,[w8++]
    mov.d w2,[w8]
    add.w w14,#24,w8
    mov.d w4,[w8++]
    mov.d w6,[w8]
    mov.w w14,w8
    add.w w14,#20,w9
    mov.w w9,w0
    rcall __dunpack
    mov.w w8,w0
    rcall __dunpack
    mov.w [w9],w1
    ior.b w0,w1,w2
    bra n,__dunpack2_aorbisnan
__dunpack2_exit:
    return
__dunpack2_aorbisnan:
    mov.w w8,w0
    mov.w w9,w1
    rcall __dpropagatenan
    sub.w w15,#4,w15
    bra __dunpack2_restoreexit
__dunpack2_dreturnnan:
    {load64 w0 0x7fffffffffffffff}
__dunpack2_restoreexit:
    {leave w8-w13}
)";

extern const char Float_Routine_dunpack[] = R"(
.global __dunpack
__dunpack:
    mov.w w0,w1
    add.w w0,#4,w3
    mov.d [w3++],w4
    mov.d [w3],w6
    lsr.w w7,#4,w2
    mov.w #0x7ff,w3
    and.w w2,w3,w2
    and.w #0xf,w7
    cp0.w w2
    bra z,__dunpack_zeroorsub
    cp.w w2,w3
    bra z,1f
    bset.w w7,#4
    bra __dunpack_finitereturn
1:
    ior.w w4,w5,w3
    ior.w w3,w6,w3
    ior.w w3,w7,w3
    mov.w #4,w0
    bra z,__dunpack_exit
    mov.w #0x80,w0
    bra __dunpack_exit
__dunpack_zeroorsub:
    ior.w w4,w5,w3
    ior.w w3,w6,w3
    ior.w w3,w7,w3
    bra nz,__dunpack_subnormal
    mov.w #1,w0
    bra 2f
__dunpack_subnormal:
    sl.w w4,w4
    rlc.w w5,w5
    rlc.w w6,w6
    rlc.w w7,w7
__dunpack_normalize:
    btsc.w w7,#4
    bra __dunpack_finitereturn
    dec.w w2,w2
    sl.w w4,w4
    rlc.w w5,w5
    rlc.w w6,w6
    rlc.w w7,w7
    bra __dunpack_normalize
__dunpack_finitereturn:
    mov.w #2,w0
2:
    add.w w1,#12,w3
    mov.d w4,[w3++]
    mov.d w6,[w3]
__dunpack_exit:
    mov.w w0,[w1]
    mov.w w2,[w1+2]
    return
)";

// W8 holds the bit of the high word that a carry out of the rounding
// reaches: bit 53 for a normal result, bit 52 for a subnormal one.
extern const char Float_Routine_dpack[] = R"(
.global __dpack
__dpack:
    mov.w #0x20,w8
    cp0.w w6
    bra gt,__dpack_notsubnormal
__dpack_subnormal:
    neg.w w6,w7
    inc.w w7,w7
    clr.w w6
    mov.w #54,w8
    cp.w w7,w8
    bra gtu,__dpack_zerosig
1:
    ior.w w5,w4,w5
    and.w w0,#1,w4
    lsr.w w3,w3
    rrc.w w2,w2
    rrc.w w1,w1
    rrc.w w0,w0
    dec.w w7,w7
    bra nz,1b
    mov.w #0x10,w8
__dpack_notsubnormal:
    ior.w w0,w5,w7
    and.w w7,w4,w7
    btss.w w7,#0
    bra 2f
    add.w w0,#1,w0
    addc.w w1,#0,w1
    addc.w w2,#0,w2
    addc.w w3,#0,w3
    and.w w3,w8,w7
    bra z,2f
    inc.w w6,w6
    btss.w w8,#5
    bra 2f
    lsr.w w3,w3
    rrc.w w2,w2
    rrc.w w1,w1
    rrc.w w0,w0
2:
    mov.w #0x7ff,w7
    cp.w w6,w7
    bra lt,__dpack_nooverflow
    mov.w w7,w6
__dpack_zerosig:
    {load64 w0 0x0000000000000000}
__dpack_nooverflow:
__dpack_packupandgo:
    and.w #0xf,w3
    sl.w w6,#4,w7
    ior.w w3,w7,w3
    return
)";

extern const char Float_Routine_dtype[] = R"(
.global __dtype
__dtype:
    mov.w #0x7ff0,w4
    and.w w3,w4,w5
    bra z,__dtype_zeroorsub
    cp.w w5,w4
    bra z,__dtype_nanorinf
__dtype_isfinite:
    retlw.w #2,w4
__dtype_nanorinf:
    rcall __dtype_checkfrac
    bra nz,__dtype_isnan
    retlw.w #4,w4
__dtype_isnan:
    retlw.w #0x80,w4
__dtype_zeroorsub:
    rcall __dtype_checkfrac
    bra nz,__dtype_isfinite
    retlw.w #1,w4
__dtype_checkfrac:
    and.w w3,#0xf,w4
    ior.w w4,w0,w5
    ior.w w5,w1,w5
    ior.w w5,w2,w5
    return
)";

// A binary operation's NaN: a NaN A, quieted, unless it is signalling and B
// is a NaN too; else B, quieted.
extern const char Float_Routine_dPropagateNaN[] = R"(
.global __dpropagatenan
__dpropagatenan:
    mov.w [w0],w4
    btss.w w4,#7
    bra __dpropagatenan_returnb
    mov.w [w1],w5
    btss.w w5,#7
    bra __dpropagatenan_returnab
    mov.w [w0+10],w4
    btsc.w w4,#3
    bra __dpropagatenan_returnab
__dpropagatenan_returnb:
    mov.w w1,w0
__dpropagatenan_returnab:
    add.w w0,#4,w4
    mov.d [w4++],w0
    mov.d [w4],w2
    bset.w w3,#3
    return
)";

// ---- Addition ----------------------------------------------------------------------

// W12 carries the result's sign, settled on the packed operands: the common
// sign, else the sign of the larger magnitude, else +. W13 is first the XOR
// of the high words, then the guard bit of the alignment; W4 the round bit,
// W5 the sticky flag. The smaller operand's significand (W8 to W11) is
// negated on an effective subtraction and shifted right arithmetically, so
// the bits it loses are a positive fraction below the sum.
extern const char Float_Routine_adddf3[] = R"(
.global ___adddf3
___adddf3:
    lnk #20 * 2
    {save w8-w13}
    mov.w w7,w12
    xor.w w3,w7,w13
    btss.w w13,#15
    bra ___adddf3_gotsign
    mov.w #0x7fff,w10
    and.w w3,w10,w9
    and.w w7,w10,w10
    sub.w w0,w4,w8
    subb.w w1,w5,w8
    subb.w w2,w6,w8
    subb.w w9,w10,w8
    bra ltu,___adddf3_gotsign
    btg.w w12,#15
    bra nz,___adddf3_gotsign
    clr.w w12
___adddf3_gotsign:
    rcall __dunpack2
    btsc.w w0,#2
    bra ___adddf3_aisinfinite
    btss.w w1,#2
    bra 1f
    mov.w w9,w8
    bra ___adddf3_returnab
1:
    mov.w [w8+2],w6
    mov.w [w9+2],w7
    add.w w8,#12,w4
    mov.d [w4++],w0
    mov.d [w4],w2
    add.w w9,#12,w4
    mov.d [w4++],w8
    mov.d [w4],w10
    sub.w w6,w7,w7
    bra ge,___adddf3_expcanonical
    exch w0,w8
    exch w1,w9
    exch w2,w10
    exch w3,w11
    sub.w w6,w7,w6
    neg.w w7,w7
___adddf3_expcanonical:
    btss.w w13,#15
    bra ___adddf3_bcanonical
    com.w w8,w8
    com.w w9,w9
    com.w w10,w10
    com.w w11,w11
    add.w w8,#1,w8
    addc.w w9,#0,w9
    addc.w w10,#0,w10
    addc.w w11,#0,w11
___adddf3_bcanonical:
    clr.w w4
    clr.w w5
    mov.w #53 + 2,w13
    cp.w w7,w13
    bra lt,___adddf3_align
    sl.w w6,#4,w6
    and.w #0xf,w3
    ior.w w3,w6,w3
    bra ___adddf3_signoff
___adddf3_align:
    clr.w w13
    cp0.w w7
    bra z,___adddf3_aligned
___adddf3_aligniter:
    ior.w w5,w4,w5
    mov.w w13,w4
    and.w w8,#1,w13
    asr.w w11,w11
    rrc.w w10,w10
    rrc.w w9,w9
    rrc.w w8,w8
    dec.w w7,w7
    bra nz,___adddf3_aligniter
___adddf3_aligned:
    add.w w0,w8,w0
    addc.w w1,w9,w1
    addc.w w2,w10,w2
    addc.w w3,w11,w3
    btss.w w3,#15
    bra ___adddf3_normalizesum
    com.w w0,w0
    com.w w1,w1
    com.w w2,w2
    com.w w3,w3
    add.w w0,#1,w0
    addc.w w1,#0,w1
    addc.w w2,#0,w2
    addc.w w3,#0,w3
___adddf3_normalizesum:
    btss.w w3,#5
    bra ___adddf3_checknormal
    ior.w w5,w13,w5
    ior.w w5,w4,w5
    and.w w0,#1,w4
    lsr.w w3,w3
    rrc.w w2,w2
    rrc.w w1,w1
    rrc.w w0,w0
    inc.w w6,w6
    bra ___adddf3_round
___adddf3_checknormal:
    btsc.w w3,#4
    bra ___adddf3_discardguard
___adddf3_underflow:
    cp0.w w6
    bra le,___adddf3_round
    dec.w w6,w6
    sl.w w0,w0
    rlc.w w1,w1
    rlc.w w2,w2
    rlc.w w3,w3
    ior.w w0,w13,w0
    btsc.w w3,#4
    bra ___adddf3_round
___adddf3_normalizeloop:
    cp0.w w6
    bra le,___adddf3_normalizeexit
    ior.w w0,w1,w7
    ior.w w7,w2,w7
    ior.w w7,w3,w7
    bra nz,___adddf3_normalizeexpok
    clr.w w6
    bra ___adddf3_normalizeexit
___adddf3_normalizeexpok:
    dec.w w6,w6
    sl.w w0,w0
    rlc.w w1,w1
    rlc.w w2,w2
    rlc.w w3,w3
    btss.w w3,#4
    bra ___adddf3_normalizeloop
___adddf3_normalizeexit:
    clr.w w4
    clr.w w5
    bra ___adddf3_round
___adddf3_discardguard:
    ior.w w5,w4,w5
    mov.w w13,w4
___adddf3_round:
    rcall __dpack
___adddf3_signoff:
    bclr.w w3,#15
    btsc.w w12,#15
    bset.w w3,#15
    bra __dunpack2_restoreexit
___adddf3_aisinfinite:
    btss.w w1,#2
    bra ___adddf3_returnab
    btss.w w13,#15
    bra ___adddf3_returnab
    bra __dunpack2_dreturnnan
___adddf3_returnab:
    add.w w8,#4,w8
    mov.d [w8++],w0
    mov.d [w8],w2
    bra __dunpack2_restoreexit
)";

// ---- Conversions -------------------------------------------------------------------

extern const char Float_Routine_fixdfsi[] = R"(
.global ___fixdfsi
___fixdfsi:
    lnk #20
    {save w8-w13 w4-w7}
    mov.d w0,w8
    mov.d w2,w10
    add.w w14,#4,w4
    mov.d w0,[w4++]
    mov.d w2,[w4]
    mov.w w14,w0
    rcall __dunpack
    btsc.w w0,#7
    bclr.w w11,#15
    mov.w #1054,w1
    cp.w w2,w1
    bra ge,___fixdfsi_overflow
    mov.w #1023,w1
    cp.w w2,w1
    bra lt,___fixdfsi_underflow
    mov.w #1059,w3
    sub.w w3,w2,w3
    mov.w w5,w0
    mov.w w6,w1
    mov.w w7,w2
___fixdfsi_shiftrightloop:
    lsr.w w2,w2
    rrc.w w1,w1
    rrc.w w0,w0
    dec.w w3,w3
    bra nz,___fixdfsi_shiftrightloop
___fixdfsi_setsign:
    btss.w w11,#15
    bra ___fixdfsi_exit
    com.w w0,w0
    com.w w1,w1
    add.w w0,#1,w0
    addc.w w1,#0,w1
    bra ___fixdfsi_exit
___fixdfsi_overflow:
    {load32 w0 0x7fffffff}
    btss.w w11,#15
    bra ___fixdfsi_exit
    {load32 w0 0x80000000}
    bra ___fixdfsi_exit
___fixdfsi_underflow:
    clr.w w0
    clr.w w1
___fixdfsi_exit:
    {leave w8-w13 w4-w7}
)";

// A double of 2^32 or more, +infinity and no number give the top of the
// range, 0xFFFFFFFF, as the signed conversion saturates at its top.
extern const char Float_Routine_fixunsdfsi[] = R"(
.global ___fixunsdfsi
___fixunsdfsi:
    lnk #20
    {save w8-w13 w4-w7}
    mov.d w0,w8
    mov.d w2,w10
    add.w w14,#4,w4
    mov.d w0,[w4++]
    mov.d w2,[w4]
    mov.w w14,w0
    rcall __dunpack
    btsc.w w0,#7
    bclr.w w11,#15
    btsc.w w11,#15
    bra ___fixunsdfsi_underflow
    mov.w #1055,w1
    cp.w w2,w1
    bra ge,___fixunsdfsi_overflow
    mov.w #1023,w1
    cp.w w2,w1
    bra lt,___fixunsdfsi_underflow
    mov.w #1059,w3
    sub.w w3,w2,w3
    mov.w w5,w0
    mov.w w6,w1
    mov.w w7,w2
___fixunsdfsi_shiftrightloop:
    lsr.w w2,w2
    rrc.w w1,w1
    rrc.w w0,w0
    dec.w w3,w3
    bra nz,___fixunsdfsi_shiftrightloop
    bra ___fixunsdfsi_exit
___fixunsdfsi_overflow:
    {load32 w0 0xffffffff}
    bra ___fixunsdfsi_exit
___fixunsdfsi_underflow:
    clr.w w0
    clr.w w1
___fixunsdfsi_exit:
    {leave w8-w13 w4-w7}
)";

extern const char Float_Routine_floatsidf[] = R"(
.global ___floatsidf
___floatsidf:
    asr.w w1,#15,w2
    mov.w w2,w3
    bra ___floatdidf
)";

extern const char Float_Routine_floatdidf[] = R"(
.global ___floatdidf
___floatdidf:
    {save w8 w4-w7}
    mov.w w3,w8
    btss.w w3,#15
    bra ___floatdidf_notspecial
___floatdidf_negative:
    com.w w0,w0
    com.w w1,w1
    com.w w2,w2
    com.w w3,w3
    add.w w0,#1,w0
    addc.w w1,#0,w1
    addc.w w2,#0,w2
    addc.w w3,#0,w3
___floatdidf_notspecial:
    rcall ___floatundidf
    btsc.w w8,#15
    bset.w w3,#15
    {exit w8 w4-w7}
)";

// Whole words first while the top word is empty, then single places: right
// while bits above 52 are set (the bits that leave kept as round bit and
// sticky flag), left until the leading one reaches bit 52.
extern const char Float_Routine_floatundidf[] = R"(
.global ___floatundidf
___floatundidf:
    {save w8-w9 w4-w7}
    ior.w w0,w1,w4
    ior.w w4,w2,w4
    ior.w w4,w3,w4
    bra z,___floatundidf_return0
    mov.w #1075,w6
    clr.w w4
    clr.w w5
___floatundidf_fixshift:
    cp0.w w3
    bra nz,___floatundidf_shiftright
    mov.w w2,w3
    mov.w w1,w2
    mov.w w0,w1
    clr.w w0
    sub.w #16,w6
    bra ___floatundidf_fixshift
___floatundidf_shiftright:
    lsr.w w3,#5,w7
    bra z,___floatundidf_shiftleft
    ior.w w5,w4,w5
    and.w w0,#1,w4
    lsr.w w3,w3
    rrc.w w2,w2
    rrc.w w1,w1
    rrc.w w0,w0
    inc.w w6,w6
    bra ___floatundidf_shiftright
___floatundidf_shiftleft:
    btsc.w w3,#4
    bra ___floatundidf_round
    sl.w w0,w0
    rlc.w w1,w1
    rlc.w w2,w2
    rlc.w w3,w3
    dec.w w6,w6
    bra ___floatundidf_shiftleft
___floatundidf_round:
    rcall __dpack
___floatundidf_return0:
    {exit w8-w9 w4-w7}
)";

// The 53-bit significand cut to 24 bits: the round bit is bit 28, the
// sticky flag the OR of bits 0 to 27; __fpack rounds and packs.
extern const char Float_Routine_truncdfsf2[] = R"(
.global ___truncdfsf2
___truncdfsf2:
    lnk #20
    {save w8-w13 w4-w7}
    mov.d w0,w10
    mov.d w2,w12
    add.w w14,#4,w4
    mov.d w0,[w4++]
    mov.d w2,[w4]
    mov.w w14,w0
    rcall __dunpack
    btsc.w w0,#7
    bra ___truncdfsf2_xisnan
    btsc.w w0,#2
    bra ___truncdfsf2_xisinf
    btsc.w w0,#0
    bra ___truncdfsf2_xiszero
___truncdfsf2_align:
    mov.w #896,w1
    sub.w w2,w1,w11
    lsr.w w5,#12,w2
    and.w w2,#1,w2
    mov.w #0x0fff,w3
    and.w w5,w3,w3
    ior.w w3,w4,w3
    bra z,1f
    mov.w #1,w3
1:
    lsr.w w5,#13,w8
    sl.w w6,#3,w0
    ior.w w8,w0,w8
    lsr.w w6,#13,w9
    sl.w w7,#3,w0
    ior.w w9,w0,w9
    rcall __fpack
___truncdfsf2_signoff:
    btsc.w w13,#15
    bset.w w1,#15
___truncdfsf2_exit:
    {leave w8-w13 w4-w7}
___truncdfsf2_xisnan:
    {load32 w0 0x7fffffff}
    bra ___truncdfsf2_exit
___truncdfsf2_xisinf:
    {load32 w0 0x7f800000}
    bra ___truncdfsf2_signoff
___truncdfsf2_xiszero:
    clr.w w0
    clr.w w1
    bra ___truncdfsf2_signoff
)";

extern const char Float_Routine_extendsfdf2[] = R"(
.global ___extendsfdf2
___extendsfdf2:
    {save w4-w7}
    mov.w w1,w7
    rcall __funpack
    btsc.w w4,#7
    bra ___extendsfdf2_xisnan
    btsc.w w4,#2
    bra ___extendsfdf2_xisinf
    btsc.w w4,#0
    bra 1f
    mov.d w0,w2
    clr.w w0
    clr.w w1
    lsr.w w3,w3
    rrc.w w2,w2
    rrc.w w1,w1
    lsr.w w3,w3
    rrc.w w2,w2
    rrc.w w1,w1
    lsr.w w3,w3
    rrc.w w2,w2
    rrc.w w1,w1
    mov.w #896,w6
    add.w w5,w6,w5
    sl.w w5,#4,w5
    and.w #0xf,w3
    ior.w w3,w5,w3
___extendsfdf2_signoff:
    btsc.w w7,#15
    bset.w w3,#15
___extendsfdf2_exit:
    {exit w4-w7}
___extendsfdf2_xisnan:
    {load64 w0 0x7fffffffffffffff}
    bra ___extendsfdf2_exit
___extendsfdf2_xisinf:
    {load64 w0 0x7ff0000000000000}
    bra ___extendsfdf2_signoff
1:
    {load64 w0 0x0000000000000000}
    bra ___extendsfdf2_signoff
)";

// ---- Comparisons -------------------------------------------------------------------

// Each entry pushes the value it returns for an unordered pair, calls the
// common body and sets the flags from W0: N for -1, Z for 0, OV clear.
extern const char Float_Routine_nedf2[] = R"(
.global ___nedf2
___nedf2:
    clr.w [w15++]
    rcall __dcompare
    dec2.w w15,w15
    cp0.w w0
    return
)";

extern const char Float_Routine_gtdf2[] = R"(
.global ___gtdf2
.global ___gedf2
___gtdf2:
___gedf2:
    setm.w [w15++]
    rcall __dcompare
    dec2.w w15,w15
    cp0.w w0
    return
)";

extern const char Float_Routine_eqdf2[] = R"(
.global ___eqdf2
.global ___ltdf2
.global ___ledf2
___eqdf2:
___ltdf2:
___ledf2:
    setm.w [w15]
    bclr.w [w15],#15
    inc2.w w15,w15
    rcall __dcompare
    dec2.w w15,w15
    cp0.w w0
    return
)";

// A in W0 to W3, B in W4 to W7, the entry's value for an unordered pair in
// the word below the return address. B is kept in W8 to W11 and A moves to
// W4 to W7. Same signs order like the patterns, reversed when negative; +0
// and -0 are equal.
extern const char Float_Routine_dcompare[] = R"(
.global __dcompare
__dcompare:
    {save w8-w13}
    mov.d w4,w8
    mov.d w6,w10
    {save w0-w3}
    rcall __dtype
    mov.w w4,w12
    mov.d w8,w0
    mov.d w10,w2
    rcall __dtype
    mov.w w4,w13
    {restore w4-w7}
    ior.w w12,w13,w0
    btss.w w0,#7
    bra 1f
    mov.w [w15-18],w0
    bra __dcompare_exit
1:
    xor.w w7,w11,w1
    btss.w w1,#15
    bra __dcompare_comparemag
    and.w w12,w13,w1
    btsc.w w1,#0
    bra __dcompare_returnequal
    mov.w #1,w0
    bra __dcompare_adjust
__dcompare_comparemag:
    sub.w w4,w8,w0
    subb.w w5,w9,w1
    subb.w w6,w10,w2
    subb.w w7,w11,w3
    bra z,__dcompare_returnequal
    mov.w #1,w0
    bra c,__dcompare_adjust
    setm.w w0
__dcompare_adjust:
    btsc.w w7,#15
    neg.w w0,w0
    bra __dcompare_exit
__dcompare_returnequal:
    clr.w w0
__dcompare_exit:
    {exit w8-w13}
)";

// ---- Multiplication and division -------------------------------------------------

// Restoring division, 55 steps: the quotient of the significands scaled by
// 2^54 has 54 or 55 bits; the last bit below the 53 kept ones is the round
// bit, the rest and the final remainder make the sticky flag.
extern const char Float_Routine_divdf3[] = R"(
.global ___divdf3
___divdf3:
    lnk #20 * 2
    {save w8-w13}
    xor.w w3,w7,w12
    rcall __dunpack2
    btsc.w w0,#2
    bra ___divdf3_aisinfinite
    btsc.w w1,#2
    bra ___divdf3_returnzero
    btsc.w w0,#0
    bra ___divdf3_aiszero
    btsc.w w1,#0
    bra ___divdf3_returninf
___divdf3_finitenonzero:
    mov.w [w14+2],w6
    mov.w [w14+22],w7
    sub.w w6,w7,w6
    push.w w6
    add.w w14,#12,w0
    add.w w0,#20,w1
    mov.d [w0++],w4
    mov.d [w0],w6
    mov.d [w1++],w8
    mov.d [w1],w10
    {load64 w0 0x0000000000000000}
    mov.w #53 + 2,w13
    bra ___divdf3_diventry
___divdf3_divnext:
    sl.w w4,w4
    rlc.w w5,w5
    rlc.w w6,w6
    rlc.w w7,w7
    sl.w w0,w0
    rlc.w w1,w1
    rlc.w w2,w2
    rlc.w w3,w3
___divdf3_diventry:
    sub.w w4,w8,w4
    subb.w w5,w9,w5
    subb.w w6,w10,w6
    subb.w w7,w11,w7
    bra c,___divdf3_divloop
    add.w w4,w8,w4
    addc.w w5,w9,w5
    addc.w w6,w10,w6
    addc.w w7,w11,w7
    dec.w w13,w13
    bra nz,___divdf3_divnext
    bra ___divdf3_divdone
___divdf3_divloop:
    bset.w w0,#0
    dec.w w13,w13
    bra nz,___divdf3_divnext
___divdf3_divdone:
    ior.w w4,w5,w5
    ior.w w5,w6,w5
    ior.w w5,w7,w5
    bra z,___divdf3_stickyformed
    mov.w #1,w5
___divdf3_stickyformed:
    pop.w w6
    mov.w #1023-1,w4
    add.w w6,w4,w6
    btss.w w3,#6
    bra ___divdf3_guardused
    and.w w0,#1,w4
    ior.w w5,w4,w5
    lsr.w w3,w3
    rrc.w w2,w2
    rrc.w w1,w1
    rrc.w w0,w0
    inc.w w6,w6
___divdf3_guardused:
    and.w w0,#1,w4
    lsr.w w3,w3
    rrc.w w2,w2
    rrc.w w1,w1
    rrc.w w0,w0
    rcall __dpack
___divdf3_signoff:
    bclr.w w3,#15
    btsc.w w12,#15
    bset.w w3,#15
    bra __dunpack2_restoreexit
___divdf3_aisinfinite:
    btsc.w w1,#2
    bra __dunpack2_dreturnnan
    add.w w14,#4,w8
    mov.d [w8++],w0
    mov.d [w8],w2
    bra ___divdf3_signoff
___divdf3_aiszero:
    btsc.w w1,#0
    bra __dunpack2_dreturnnan
___divdf3_returnzero:
___divdf3_returnzerolo:
    {load64 w0 0x0000000000000000}
    bra ___divdf3_signoff
___divdf3_returninf:
    {load64 w0 0x7ff0000000000000}
    bra ___divdf3_signoff
)";

// The exact product of the two significands (below 2^106) is summed from
// the sixteen 16 x 16-bit products into W4 (bits 0 to 15) to W10, each
// carry passed up to the top word; the bits below the 53 kept ones give the
// round bit and the sticky flag.
static const char MuldfHead[] = R"(
.global ___muldf3
___muldf3:
    lnk #20 * 2
    {save w8-w13}
    xor.w w3,w7,w12
    rcall __dunpack2
    btsc.w w0,#2
    bra ___muldf3_aisinfinite
    btsc.w w1,#2
    bra ___muldf3_bisinfinite
    btsc.w w0,#0
    bra ___muldf3_returna
    btsc.w w1,#0
    bra ___muldf3_returnb
    mov.w [w14+2],w13
    mov.w [w14+22],w0
    add.w w13,w0,w13
    mov.w #1023-1,w0
    sub.w w13,w0,w13
    mul.uu w4,#0,w4
    mul.uu w6,#0,w6
    mul.uu w8,#0,w8
    clr.w w10
)";
static const char MuldfTail[] = R"(    btsc.w w10,#9
    bra ___muldf3_formsticky
    sl.w w4,w4
    rlc.w w5,w5
    rlc.w w6,w6
    rlc.w w7,w7
    rlc.w w8,w8
    rlc.w w9,w9
    rlc.w w10,w10
    dec.w w13,w13
___muldf3_formsticky:
    and.w w7,#0xf,w0
    ior.w w0,w4,w0
    ior.w w0,w5,w0
    ior.w w0,w6,w0
    mov.w #0,w5
    bra z,___muldf3_formrandsig
    mov.w #1,w5
___muldf3_formrandsig:
    lsr.w w7,#4,w4
    and.w w4,#1,w4
    lsr.w w7,#5,w0
    sl.w w8,#11,w1
    ior.w w0,w1,w0
    lsr.w w8,#5,w1
    sl.w w9,#11,w2
    ior.w w1,w2,w1
    lsr.w w9,#5,w2
    sl.w w10,#11,w3
    ior.w w2,w3,w2
    lsr.w w10,#5,w3
    mov.w w13,w6
    rcall __dpack
___muldf3_signoff:
    bclr.w w3,#15
    btsc.w w12,#15
    bset.w w3,#15
    bra __dunpack2_restoreexit
___muldf3_aisinfinite:
    btsc.w w1,#0
    bra __dunpack2_dreturnnan
___muldf3_returna:
___muldf3_returnab:
    add.w w8,#4,w8
    mov.d [w8++],w0
    mov.d [w8],w2
    bra ___muldf3_signoff
___muldf3_bisinfinite:
    btsc.w w0,#0
    bra __dunpack2_dreturnnan
___muldf3_returnb:
    mov.w w9,w8
    bra ___muldf3_returnab
)";
// The sixteen products: a significand word of A ([W14+12] up) times one of
// B ([W14+32] up) lands at word i + j of the sum (W4 up), its carry passed
// up through W10.
static std::string Muldf_Partial_Products()
{
    std::string text;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const int at = 4 + i + j;
            const auto w = [](int n) { return "w" + std::to_string(n); };
            text += "    mov.w [w14+" + std::to_string(12 + 2 * i) + "],w0\n";
            text += "    mov.w [w14+" + std::to_string(32 + 2 * j) + "],w1\n";
            text += "    mul.uu w0,w1,w2\n";
            text += "    add.w w2," + w(at) + "," + w(at) + "\n";
            text += "    addc.w w3," + w(at + 1) + "," + w(at + 1) + "\n";
            for (int k = at + 2; k <= 10; ++k)
                text += "    addc.w " + w(k) + ",#0," + w(k) + "\n";
        }
    return text;
}

void Emit_Routine_muldf3()
{
    static const std::string text = std::string(MuldfHead) + Muldf_Partial_Products() + MuldfTail;
    Emit_Library_Text(text);
}


// ---- Chop and modf -----------------------------------------------------------------

// n is held within ±4000 first: beyond that the answer is the same and the
// position k = exponent - n - 1023 cannot overflow. The mask of the bits worth
// less than 2^n is 53 ones shifted right k + 1 places.
extern const char Float_Routine_dchop[] = R"(
.global __dchop
__dchop:
    lnk #20
    {save w8-w13}
    mov.w w4,w12
    add.w w14,#4,w4
    mov.d w0,[w4++]
    mov.d w2,[w4]
    mov.w w14,w0
    rcall __dunpack
    cp.w w0,#2
    bra nz,__dchop_returnx
    mov.w #4000,w8
    cp.w w12,w8
    bra le,1f
    mov.w w8,w12
1:
    neg.w w8,w8
    cp.w w12,w8
    bra ge,2f
    mov.w w8,w12
2:
    sub.w w2,w12,w8
    mov.w #1023,w9
    sub.w w8,w9,w8
    bra n,3f
    mov.w #53-1,w9
    cp.w w8,w9
    bra ge,__dchop_returnx
    setm.w w0
    setm.w w1
    setm.w w2
    mov.w #0x1f,w3
    inc.w w8,w8
__dchop_shiftloop:
    lsr.w w3,w3
    rrc.w w2,w2
    rrc.w w1,w1
    rrc.w w0,w0
    dec.w w8,w8
    bra nz,__dchop_shiftloop
    and.w w0,w4,w9
    and.w w1,w5,w10
    ior.w w9,w10,w9
    and.w w2,w6,w10
    ior.w w9,w10,w9
    and.w w3,w7,w10
    ior.w w9,w10,w9
    bra z,__dchop_returnx
    com.w w0,w0
    and.w w0,w4,w0
    com.w w1,w1
    and.w w1,w5,w1
    com.w w2,w2
    and.w w2,w6,w2
    com.w w3,w3
    and.w w3,w7,w3
    mov.w [w14+2],w6
    clr.w w4
    clr.w w5
    rcall __dpack
    bra __dchop_signit
3:
    {load64 w0 0x0000000000000000}
__dchop_signit:
    mov.w [w14+10],w5
    btsc.w w5,#15
    bset.w w3,#15
    setm.w w4
    bra __dchop_exit
__dchop_returnx:
    add.w w14,#4,w4
    mov.d [w4++],w0
    mov.d [w4],w2
    clr.w w4
__dchop_exit:
    cp0.w w4
    mov.w [w14],w5
    {leave w8-w13}
)";

extern const char Float_Routine_moddf[] = R"(
.global __moddf
__moddf:
    {save w0-w3 w4}
    clr.w w4
    rcall __dchop
    pop.w w6
    {mov64 w0,[w6]}
    {restore w0-w3}
    bra z,__modfl_notchopped
    mov.w [w6],w4
    mov.w [w6+2],w5
    mov.w [w6+6],w7
    mov.w [w6+4],w6
    bra ___subdf3
__modfl_notchopped:
    btsc.w w5,#7
    return
    mul.uu w0,#0,w0
    clr.w w2
    mov.w #0x8000,w4
    and.w w3,w4,w3
    return
)";

// ---- Remainder ---------------------------------------------------------------------

// The mode byte (0xFF rounded, 0 truncating) lies 8 bytes below the frame
// pointer; W12 keeps its bit 7, bit 0 is the parity of the quotient and bit
// 1 says the truncated remainder R is to become R - |y| (2R above |y|, or a
// tie with an odd quotient).
extern const char Float_Routine_dmodrem[] = R"(
.global __dmodrem
__dmodrem:
    lnk #20 * 2
    {save w8-w13}
    mov.b [w14-8],w12
    and.w #0x80,w12
    rcall __dunpack2
    btsc.w w1,#0
    bra __dmodrem_domainerr
    btsc.w w0,#2
    bra __dmodrem_domainerr
    btsc.w w0,#0
    bra __dmodrem_returna
    btsc.w w1,#2
    bra __dmodrem_returna
    mov.w [w14+2],w4
    mov.w [w14+22],w13
    sub.w w4,w13,w4
    bra nn,1f
    inc.w w4,w4
    bra nz,__dmodrem_returna
    mov.w [w14+32],w0
    mov.w [w14+12],w1
    sub.w w0,w1,w0
    mov.w [w14+34],w0
    mov.w [w14+14],w1
    subb.w w0,w1,w0
    mov.w [w14+36],w0
    mov.w [w14+16],w1
    subb.w w0,w1,w0
    mov.w [w14+38],w0
    mov.w [w14+18],w1
    subb.w w0,w1,w0
    bra c,__dmodrem_returna
    btss.w w12,#7
    bra __dmodrem_returna
    {mov64 [w14+4],w0}
    {mov64 [w14+24],w4}
    bclr.w w7,#15
    btss.w w3,#15
    bset.w w7,#15
    rcall ___adddf3
    bra __dunpack2_restoreexit
1:
    {mov64 [w14+12],w0}
    {mov64 [w14+32],w8}
    bra __dmodrem_rementry
__dmodrem_remloop:
    sl.w w0,w0
    rlc.w w1,w1
    rlc.w w2,w2
    rlc.w w3,w3
__dmodrem_rementry:
    bset.w w12,#0
    sub.w w0,w8,w0
    subb.w w1,w9,w1
    subb.w w2,w10,w2
    subb.w w3,w11,w3
    bra c,__dmodrem_remnext
    add.w w0,w8,w0
    addc.w w1,w9,w1
    addc.w w2,w10,w2
    addc.w w3,w11,w3
    bclr.w w12,#0
__dmodrem_remnext:
    dec.w w4,w4
    bra nn,__dmodrem_remloop
    ior.w w0,w1,w4
    ior.w w4,w2,w4
    ior.w w4,w3,w4
    bra z,__dmodrem_setsign
    sl.w w0,w4
    rlc.w w1,w5
    rlc.w w2,w6
    rlc.w w3,w7
    sub.w w4,w8,w4
    subb.w w5,w9,w5
    subb.w w6,w10,w6
    subb.w w7,w11,w7
    bra nc,__dmodrem_normrem
    bra nz,2f
    btsc.w w12,#0
2:
    bset.w w12,#1
    bra __dmodrem_normrem
__dmodrem_normloop:
    sl.w w0,w0
    rlc.w w1,w1
    rlc.w w2,w2
    rlc.w w3,w3
    dec.w w13,w13
__dmodrem_normrem:
    btss.w w3,#4
    bra __dmodrem_normloop
__dmodrem_normout:
    mov.w w13,w6
    clr.w w4
    clr.w w5
    rcall __dpack
    btss.w w12,#1
    bra __dmodrem_setsign
__dmodrem_adjustrem:
    btss.w w12,#7
    bra __dmodrem_setsign
    {mov64 [w14+24],w4}
    bset.w w7,#15
    rcall ___adddf3
__dmodrem_setsign:
    mov.w [w14+10],w4
    btsc.w w4,#15
    btg.w w3,#15
    bra __dunpack2_restoreexit
__dmodrem_returna:
    {mov64 [w14+4],w0}
    bra __dunpack2_restoreexit
__dmodrem_domainerr:
    btsc.w w12,#7
    bra __dunpack2_dreturnnan
    mov.w #33,w0
    mov.w w0,_fp_flags
    bra __dunpack2_dreturnnan
)";

// ---- Square root, ldexp and frexp ------------------------------------------------------

// Bit by bit: R (W0 to W3) starts as the significand, doubled for an odd
// exponent; per step R = 2R, T (W8 to W11) = 2Q + 2^p, and R >= T takes T off
// R and sets bit p of the root Q (W4 to W7). W13 holds the bit of the word
// of T that W12 addresses in the register file; the word of Q lies four
// registers below it. The 54-bit root rounds on its lowest bit, never a tie.
extern const char Float_Routine_sqrtl[] = R"(
.global __sqrtl
__sqrtl:
    lnk #20
    {save w8-w13}
    mov.d w0,w8
    mov.d w2,w10
    add.w w14,#4,w4
    mov.d w0,[w4++]
    mov.d w2,[w4]
    mov.w w14,w0
    rcall __dunpack
    btsc.w w0,#7
    bra __sqrtl_xisnan
    btsc.w w0,#0
    bra __sqrtl_returnx
    btsc.w w11,#15
    bra __sqrtl_domainerr
    btsc.w w0,#2
    bra __sqrtl_returnx
    mov.w #1023,w3
    sub.w w2,w3,w13
    mov.w w13,[w14+2]
    mov.d w4,w0
    mov.d w6,w2
    btss.w w13,#0
    bra __sqrtl_ncanonical
    sl.w w0,w0
    rlc.w w1,w1
    rlc.w w2,w2
    rlc.w w3,w3
__sqrtl_ncanonical:
    {load64 w4 0x0000000000000000}
    mov.w #0x20,w13
    mov.w #22,w12
__sqrtl_qloop:
    sl.w w0,w0
    rlc.w w1,w1
    rlc.w w2,w2
    rlc.w w3,w3
    sl.w w4,w8
    rlc.w w5,w9
    rlc.w w6,w10
    rlc.w w7,w11
    ior.w w13,[w12],[w12]
    sub.w w0,w8,w8
    subb.w w1,w9,w9
    subb.w w2,w10,w10
    subb.w w3,w11,w11
    bra nc,__sqrtl_qnext
    mov.d w8,w0
    mov.d w10,w2
    sub.w w12,#8,w8
    ior.w w13,[w8],[w8]
__sqrtl_qnext:
    lsr.w w13,w13
    bra nz,__sqrtl_qloop
__sqrtl_qnext16:
    mov.w #0x8000,w13
    dec2.w w12,w12
    cp.w w12,#16
    bra geu,__sqrtl_qloop
    and.w w4,#1,w8
    lsr.w w7,w3
    rrc.w w6,w2
    rrc.w w5,w1
    rrc.w w4,w0
    mov.w w8,w4
    mov.w w8,w5
    mov.w [w14+2],w6
    asr.w w6,w6
    mov.w #1023,w7
    add.w w6,w7,w6
    rcall __dpack
    bra __dunpack2_restoreexit
__sqrtl_xisnan:
    mov.d w8,w0
    mov.d w10,w2
    bset.w w3,#3
    bra __dunpack2_restoreexit
__sqrtl_returnx:
    mov.d w8,w0
    mov.d w10,w2
    bra __dunpack2_restoreexit
__sqrtl_domainerr:
    mov.w #33,w0
    mov.w w0,_fp_flags
    bra __dunpack2_dreturnnan
)";

// k = exponent + n; beyond 2046 infinity, below -51 zero (both code 34),
// from -51 to 0 the significand cut to a subnormal value without rounding.
extern const char Float_Routine_ldexpl[] = R"(
.global __ldexpl
__ldexpl:
    lnk #20
    {save w8-w13}
    mov.d w0,w8
    mov.d w2,w10
    mov.w w4,w12
    add.w w14,#4,w4
    mov.d w0,[w4++]
    mov.d w2,[w4]
    mov.w w14,w0
    rcall __dunpack
    cp.w w0,#2
    mov.d w8,w0
    mov.d w10,w2
    bra nz,__ldexpl_exit
    mov.w [w14+2],w13
    add.w w13,w12,w13
    bra ov,1f
    mov.w #2046,w0
    cp.w w13,w0
    bra gt,__ldexpl_overflow
    mov.w #-51,w0
    cp.w w13,w0
    bra lt,__ldexpl_packupandgozero
    cp0.w w13
    bra gt,__ldexpl_nounderflow
    neg.w w13,w0
    inc.w w0,w0
__ldexpl_reduce:
    lsr.w w7,w7
    rrc.w w6,w6
    rrc.w w5,w5
    rrc.w w4,w4
    dec.w w0,w0
    bra nz,__ldexpl_reduce
    clr.w w13
    bra __ldexpl_packupandgo
1:
    btsc.w w12,#15
    bra __ldexpl_packupandgozero
__ldexpl_overflow:
    mov.w #34,w0
    mov.w w0,_fp_flags
    {load64 w0 0x7ff0000000000000}
    bra 2f
__ldexpl_packupandgozero:
    mov.w #34,w0
    mov.w w0,_fp_flags
    {load64 w0 0x0000000000000000}
    bra 2f
__ldexpl_nounderflow:
__ldexpl_packupandgo:
    mov.d w4,w0
    mov.d w6,w2
    and.w #0xf,w3
    sl.w w13,#4,w13
    ior.w w3,w13,w3
2:
    btsc.w w11,#15
    bset.w w3,#15
__ldexpl_exit:
    bra __dunpack2_restoreexit
)";

// The exponent word gets the unpacked exponent - 1022, the mantissa the
// biased exponent 1022; zero, infinity and NaN pass with 0.
extern const char Float_Routine_frexpl[] = R"(
.global __frexpl
__frexpl:
    lnk #20
    {save w8-w13}
    mov.d w0,w8
    mov.d w2,w10
    mov.w w4,w12
    add.w w14,#4,w4
    mov.d w0,[w4++]
    mov.d w2,[w4]
    mov.w w14,w0
    rcall __dunpack
    cp.w w0,#2
    bra z,1f
    clr.w [w12]
    mov.d w8,w0
    mov.d w10,w2
    bra __frexpl_exit
1:
    mov.w #1022,w0
    sub.w w2,w0,w0
    mov.w w0,[w12]
    mov.d w4,w0
    mov.d w6,w2
    and.w #0xf,w3
    mov.w #0x3fe0,w4
    ior.w w3,w4,w3
    btsc.w w11,#15
    bset.w w3,#15
__frexpl_exit:
    bra __dunpack2_restoreexit
)";
