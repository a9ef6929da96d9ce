// The single-precision core of the float runtime, as assembler text.
//
// A float is unpacked by __funpack into a 24-bit significand (W1:W0, the
// leading one at bit 23), a biased exponent (W5, signed: a subnormal value is
// normalised and gets an exponent of 0 or less) and a class code (W4: 1 zero,
// 2 finite, 4 infinite, 0x80 NaN). __fpack takes a significand in W9:W8, an
// exponent in W11, a guard bit in W2 and a sticky flag in W3 and rounds to
// nearest, ties to even, giving a subnormal value, zero or infinity where the
// exponent asks for it. The binary operations push W6:W7 to W12:W13 on entry
// and leave through __fbopexit, which pops them.
#include "compiler/library/float_single_core.h"

// ---- Unpacking, packing and the shared exits ---------------------------------------

extern const char Float_Routine_funpack2[] = R"(
.global __funpack2
__funpack2:
    mov.d w0,w8
    rcall __funpack
    mov.d w0,w6
    mov.w w4,w10
    mov.w w5,w11
    mov.d w2,w0
    rcall __funpack
    cp0.b w4
    btsc.w w10,#7
    cp0.b w10
    return
)";

extern const char Float_Routine_funpack[] = R"(
.global __funpack
__funpack:
    lsr.w w1,#7,w5
    and.w #0x7f,w1
    and.w #0xff,w5
    bra z,__funpack_zeroorsub
    mov.w #0xff,w4
    cp.w w5,w4
    bra z,__funpack_nanorinf
    bset.w w1,#7
__funpack_finitereturn:
    retlw.w #2,w4
__funpack_nanorinf:
    ior.w w0,w1,w4
    bra z,__funpack_infinite
    retlw.w #0x80,w4
__funpack_infinite:
    retlw.w #4,w4
__funpack_zeroorsub:
    ior.w w0,w1,w4
    bra nz,__funpack_subnormal
    retlw.w #1,w4
__funpack_normalise:
    dec.w w5,w5
__funpack_subnormal:
    sl.w w0,w0
    rlc.w w1,w1
    btss.w w1,#7
    bra __funpack_normalise
    bra __funpack_finitereturn
)";

extern const char Float_Routine_fpack[] = R"(
.global __fpack
__fpack:
    cp0.w w11
    bra le,__fpack_subnormal
    mov.w #255,w0
    cp.w w11,w0
    bra ge,__fpack_overflow
__fpack_notsubnormal:
    ior.w w3,w8,w1
    and.w w1,w2,w1
    bra z,__fpack_packupandgo
    add.w #1,w8
    addc.w #0,w9
__fpack_packupandgo:
    dec.w w11,w1
    sl.w w1,#7,w1
    add.w w1,w9,w1
    mov.w w8,w0
    mov.w #0x7f80,w2
    cp.w w1,w2
    bra geu,__fpack_overflow
    return
__fpack_subnormal:
    mov.w #-25,w0
    cp.w w11,w0
    bra le,__fpack_zerosig
    subr.w w11,#1,w0
    mov.w #1,w11
__fpack_shift:
    ior.w w3,w2,w3
    clr.w w2
    lsr.w w9,w9
    rrc.w w8,w8
    rlc.w w2,w2
    dec.w w0,w0
    bra nz,__fpack_shift
    bra __fpack_notsubnormal
__fpack_overflow:
    mov.w #0x7f80,w1
    clr.w w0
    return
__fpack_zerosig:
    clr.w w0
    clr.w w1
    return
)";

extern const char Float_Routine_fPropagateNaN[] = R"(
.global __fpropagatenan
__fpropagatenan:
    mov.d w2,w0
    cp.w w10,#4
    bra leu,__fpropagatenan_return0
    cp.w w4,#4
    bra leu,__fpropagatenan_return8
    btsc.w w9,#6
    bra __fpropagatenan_return0
__fpropagatenan_return8:
    mov.d w8,w0
__fpropagatenan_return0:
    bset.w w1,#6
.global __fbopexit
__fbopexit:
    {exit w6-w13}
.global __fbopreturnnan
__fbopreturnnan:
    {load32 w0 0x7fffffff}
    bra __fbopexit
)";

// ---- Addition and subtraction ------------------------------------------------------

extern const char Float_Routine_subsf3[] = R"(
.global ___subsf3
___subsf3:
    btg.w w3,#15
)";

// The smaller operand is aligned one bit at a time, keeping the last bit
// shifted out (guard, W10), the one before it (round, W2) and the OR of all
// earlier ones (sticky, W3).
extern const char Float_Routine_addsf3[] = R"(
.global ___addsf3_
___addsf3:
    {save w6-w13}
    rcall __funpack2
    bra n,__fpropagatenan
    cp.w w10,#4
    bra nz,___addsf3_checkspecialb
    cp.w w4,#4
    bra nz,___addsf3_aisinfinite
    xor.w w9,w3,w12
    bra n,__fbopreturnnan
    bra ___addsf3_aisinfinite
___addsf3_checkspecialb:
    cp.w w4,#4
    bra nz,___addsf3_getsign
    mov.d w2,w0
    bra __fbopexit
___addsf3_getsign:
    xor.w w9,w3,w4
    mov.w w9,w12
    bra nn,___addsf3_gotsign
    sl.w w9,w12
    sl.w w3,w13
    cp.w w8,w2
    cpb.w w12,w13
    mov.w w9,w12
    bra gtu,___addsf3_gotsign
    mov.w w3,w12
    bra nz,___addsf3_gotsign
    clr.w w12
___addsf3_gotsign:
    sub.w w11,w5,w13
    bra ge,___addsf3_expcanonical
    exch w6,w0
    exch w7,w1
    mov.w w5,w11
    neg.w w13,w13
___addsf3_expcanonical:
    mov.w w13,w5
    btss.w w4,#15
    bra ___addsf3_nonegate
    subr.w w0,#0,w0
    subbr.w w1,#0,w1
___addsf3_nonegate:
    clr.w w10
    clr.w w2
    clr.w w3
    cp.w w5,#26
    bra lt,___addsf3_align
    mov.d w6,w8
    bra ___addsf3_round
___addsf3_align:
    cp0.w w5
    bra z,___addsf3_aligned
___addsf3_aligniter:
    ior.w w3,w2,w3
    mov.w w10,w2
    clr.w w10
    asr.w w1,w1
    rrc.w w0,w0
    rlc.w w10,w10
    dec.w w5,w5
    bra nz,___addsf3_aligniter
___addsf3_aligned:
    add.w w0,w6,w8
    addc.w w1,w7,w9
    bra nn,___addsf3_normalisesum
    subr.w w8,#0,w8
    subbr.w w9,#0,w9
___addsf3_normalisesum:
    btss.w w9,#8
    bra ___addsf3_checknormal
    ior.w w3,w10,w3
    ior.w w3,w2,w3
    clr.w w2
    lsr.w w9,w9
    rrc.w w8,w8
    rlc.w w2,w2
    inc.w w11,w11
    bra ___addsf3_round
___addsf3_checknormal:
    btss.w w9,#7
    bra ___addsf3_underflow
    ior.w w3,w2,w3
    mov.w w10,w2
    bra ___addsf3_round
___addsf3_underflow:
    cp0.w w11
    bra le,___addsf3_discardguard
    dec.w w11,w11
    sl.w w8,w8
    rlc.w w9,w9
    ior.w w8,w10,w8
    btsc.w w9,#7
    bra ___addsf3_round
    ior.w w8,w9,w0
    bra nz,___addsf3_normaliseloop
    clr.w w11
    bra ___addsf3_discardguard
___addsf3_normaliseloop:
    cp0.w w11
    bra le,___addsf3_normaliseexit
    dec.w w11,w11
    sl.w w8,w8
    rlc.w w9,w9
___addsf3_normalisetest:
    btss.w w9,#7
    bra ___addsf3_normaliseloop
___addsf3_normaliseexit:
___addsf3_discardguard:
    clr.w w2
___addsf3_round:
    rcall __fpack
___addsf3_signoff:
    btsc.w w12,#15
    bset.w w1,#15
    bra __fbopexit
___addsf3_aisinfinite:
    mov.d w8,w0
    bra __fbopexit
)";

// ---- Multiplication and division ---------------------------------------------------

extern const char Float_Routine_divsf3[] = R"(
.global ___divsf3
___divsf3:
    {save w6-w13}
    rcall __funpack2
    bra n,__fpropagatenan
    xor.w w9,w3,w12
    cp.w w10,#4
    bra z,___divsf3_aisinfinite
    cp.w w4,#4
    bra z,___divsf3_returnzero
    cp.w w10,#1
    bra z,___divsf3_aiszero
    cp.w w4,#1
    bra z,___divsf3_returninf
___divsf3_finitenonzero:
    sub.w w11,w5,w11
    add.w #126,w11
    mov.w #0x40,w8
    clr.w w9
___divsf3_divloop:
    sub.w w6,w0,w2
    subb.w w7,w1,w3
    bra n,___divsf3_divnext
    mov.d w2,w6
    bset.w w8,#0
___divsf3_divnext:
    sl.w w8,w8
    rlc.w w9,w9
    bra c,___divsf3_divdone
___divsf3_diventry:
    sl.w w6,w6
    rlc.w w7,w7
    bra ___divsf3_divloop
___divsf3_divdone:
    clr.w w3
    ior.w w6,w7,w6
    bra z,___divsf3_formsticky
    mov.w #1,w3
___divsf3_formsticky:
    lsr.w w9,w9
    rrc.w w8,w8
    btss.w w9,#9
    bra ___divsf3_stickyok
    btsc.w w8,#0
    mov.w #1,w3
    lsr.w w9,w9
    rrc.w w8,w8
    inc.w w11,w11
___divsf3_stickyok:
    clr.w w2
    lsr.w w9,w9
    rrc.w w8,w8
    rlc.w w2,w2
___divsf3_guardused:
    rcall __fpack
    bra ___divsf3_return0
___divsf3_aisinfinite:
    cp.w w4,#4
    bra z,__fbopreturnnan
___divsf3_return8:
    mov.d w8,w0
    bra ___divsf3_return0
___divsf3_aiszero:
    cp.w w4,#1
    bra z,__fbopreturnnan
___divsf3_returnzero:
    clr.w w0
    clr.w w1
    bra ___divsf3_return0
___divsf3_returninf:
    {load32 w0 0x7f800000}
___divsf3_return0:
    bclr.w w1,#15
    btsc.w w12,#15
    bset.w w1,#15
    bra __fbopexit
)";

// The 48-bit product of the significands lies in W10:W3:W2.
extern const char Float_Routine_mulsf3[] = R"(
.global ___mulsf3
___mulsf3:
    {save w6-w13}
    rcall __funpack2
    bra n,__fpropagatenan
    xor.w w9,w3,w12
    cp.w w10,#4
    bra z,___mulsf3_aisinfinite
    cp.w w4,#4
    bra z,___mulsf3_bisinfinite
    cp.w w10,#1
    bra z,___mulsf3_return8
    cp.w w4,#1
    bra z,___mulsf3_return2
    add.w w11,w5,w13
    sub.w #126,w13
    mul.uu w6,w0,w2
    mul.uu w6,w1,w4
    mul.uu w7,w0,w8
    mul.uu w7,w1,w10
    add.w w3,w4,w3
    addc.w w10,w5,w10
    add.w w3,w8,w3
    addc.w w10,w9,w10
    btsc.w w10,#15
    bra ___mulsf3_formsticky
    sl.w w2,w2
    rlc.w w3,w3
    rlc.w w10,w10
    dec.w w13,w13
___mulsf3_formsticky:
    lsr.w w10,#8,w9
    sl.w w10,#8,w8
    lsr.w w3,#8,w4
    ior.w w8,w4,w8
    lsr.w w3,#7,w4
    and.w #1,w4
    and.w #0x7f,w3
    ior.w w3,w2,w3
    bra z,___mulsf3_formrandsig
    mov.w #1,w3
___mulsf3_formrandsig:
    mov.w w4,w2
    mov.w w13,w11
    rcall __fpack
    bra ___mulsf3_return0
___mulsf3_aisinfinite:
    cp.w w4,#1
    bra z,__fbopreturnnan
___mulsf3_return8:
    mov.d w8,w0
    bra ___mulsf3_return0
___mulsf3_bisinfinite:
    cp.w w10,#1
    bra z,__fbopreturnnan
___mulsf3_return2:
    mov.d w2,w0
___mulsf3_return0:
    bclr.w w1,#15
    btsc.w w12,#15
    bset.w w1,#15
    bra __fbopexit
)";

// ---- Integer conversions -----------------------------------------------------------

extern const char Float_Routine_fixsfsi[] = R"(
.global ___fixsfsi
___fixsfsi:
    {save w2-w3}
    mov.d w0,w2
    rcall __funpack
    btsc.w w4,#7
    bclr.w w3,#15
    sub.w #150,w5
    bra z,___fixsfsi_setsign
    bra gt,___fixsfsi_shiftleft
    mov.w #-24,w4
    cp.w w5,w4
    bra gt,___fixsfsi_shiftright
    clr.w w0
    clr.w w1
    bra ___fixsfsi_exit
___fixsfsi_shiftright:
    neg.w w5,w5
___fixsfsi_shiftrightloop:
    lsr.w w1,w1
    rrc.w w0,w0
    dec.w w5,w5
    bra nz,___fixsfsi_shiftrightloop
    bra ___fixsfsi_setsign
___fixsfsi_shiftleft:
    cp.w w5,#8
    bra ge,___fixsfsi_saturate
___fixsfsi_shiftleftloop:
    sl.w w0,w0
    rlc.w w1,w1
    dec.w w5,w5
    bra nz,___fixsfsi_shiftleftloop
___fixsfsi_setsign:
    btss.w w3,#15
    bra ___fixsfsi_exit
    subr.w w0,#0,w0
    subbr.w w1,#0,w1
___fixsfsi_exit:
    {exit w2-w3}
___fixsfsi_saturate:
    {load32 w0 0x7fffffff}
    btss.w w3,#15
    bra ___fixsfsi_exit
    {load32 w0 0x80000000}
    bra ___fixsfsi_exit
)";

// A float of 2^32 or more, +infinity and no number give the top of the
// range, 0xFFFFFFFF, as the signed conversion saturates at its top.
extern const char Float_Routine_fixunssfsi[] = R"(
.global ___fixunssfsi
___fixunssfsi:
    {save w2-w3}
    mov.d w0,w2
    rcall __funpack
    btsc.w w4,#7
    bclr.w w3,#15
    btsc.w w3,#15
    bra ___fixunssfsi_returnzero
    sub.w #150,w5
    bra z,___fixunssfsi_exit
    bra gt,___fixunssfsi_shiftleft
    mov.w #-24,w4
    cp.w w5,w4
    bra le,___fixunssfsi_returnzero
___fixunssfsi_shiftright:
    neg.w w5,w5
___fixunssfsi_shiftrightloop:
    lsr.w w1,w1
    rrc.w w0,w0
    dec.w w5,w5
    bra nz,___fixunssfsi_shiftrightloop
    bra ___fixunssfsi_exit
___fixunssfsi_shiftleft:
    cp.w w5,#9
    bra ge,___fixunssfsi_saturate
___fixunssfsi_shiftleftloop:
    sl.w w0,w0
    rlc.w w1,w1
    dec.w w5,w5
    bra nz,___fixunssfsi_shiftleftloop
___fixunssfsi_exit:
    {exit w2-w3}
___fixunssfsi_saturate:
    {load32 w0 0xffffffff}
    bra ___fixunssfsi_exit
___fixunssfsi_returnzero:
    clr.w w0
    clr.w w1
    bra ___fixunssfsi_exit
)";

// -2147483648 has no positive twin: its float is loaded whole, the high word
// being the sign with the biased exponent 158.
extern const char Float_Routine_floatsisf[] = R"(
.global ___floatsisf
___floatsisf:
    {save w2-w3 w8-w11}
    mov.w w1,w10
    ior.w w0,w1,w4
    bra z,___floatsisf_return0
    btss.w w1,#15
    bra ___floatsisf_notspecial
___floatsisf_negative:
    subr.w w0,#0,w0
    subbr.w w1,#0,w1
    bra nn,___floatsisf_notspecial
    {load32 w0 0xcf000000}
    bra ___floatsisf_return0
___floatsisf_notspecial:
    mov.d w0,w8
    clr.w w2
    clr.w w3
    mov.w #150,w11
    ff1l w9,w4
    bra nc,___floatsisf_fixshift
    ff1l w8,w4
    add.w #16,w4
___floatsisf_fixshift:
    sub.w #9,w4
    bra z,___floatsisf_round
    bra gt,___floatsisf_shiftleft
___floatsisf_shiftright:
    ior.w w3,w2,w3
    clr.w w2
    lsr.w w9,w9
    rrc.w w8,w8
    rlc.w w2,w2
    inc.w w11,w11
    inc.w w4,w4
    bra nz,___floatsisf_shiftright
    bra ___floatsisf_round
___floatsisf_shiftleft:
    sl.w w8,w8
    rlc.w w9,w9
    dec.w w11,w11
    dec.w w4,w4
    bra nz,___floatsisf_shiftleft
___floatsisf_round:
    rcall __fpack
    btsc.w w10,#15
    bset.w w1,#15
___floatsisf_return0:
    {exit w2-w3 w8-w11}
)";

// ---- Remainder, chop and modf --------------------------------------------------------

// W4 bit 0 is the mode: 0 truncates the quotient, 1 rounds it to nearest,
// ties to even. W12 keeps the mode in bit 15 and the last quotient bits in
// its low byte.
extern const char Float_Routine_fmodrem[] = R"(
.global __fmodrem
__fmodrem:
    {save w6-w13}
    sl.w w4,#15,w12
    rcall __funpack2
    bra n,__fpropagatenan
    cp.w w4,#1
    bra z,__fmodrem_domainerr
__fmodrem_checkxinf:
    cp.w w10,#4
    bra z,__fmodrem_domainerr
    cp.w w10,#1
    bra z,__fmodrem_return8
    cp.w w4,#4
    bra z,__fmodrem_return8
    mov.w w9,w10
    sub.w w11,w5,w13
    mov.w w5,w11
    bra ge,__fmodrem_remloop
    inc.w w13,w13
    bra nz,__fmodrem_return8
    cp.w w6,w0
    cpb.w w7,w1
    bra leu,__fmodrem_return8
    btss.w w12,#15
    bra __fmodrem_return8
    mov.d w8,w0
    bclr.w w3,#15
    btss.w w9,#15
    bset.w w3,#15
    rcall ___addsf3
    bra __fbopexit
__fmodrem_remloop:
    sub.w w6,w0,w4
    subb.w w7,w1,w5
    bra n,__fmodrem_remnext
    mov.d w4,w6
    bset.w w12,#0
__fmodrem_remnext:
    dec.w w13,w13
    bra n,__fmodrem_checkmag
__fmodrem_rementry:
    sl.w w6,w6
    rlc.w w7,w7
    sl.b w12,w12
    bra __fmodrem_remloop
__fmodrem_checkmag:
    clr.w w13
    ior.w w6,w7,w4
    bra nz,__fmodrem_normrem
    clr.w w0
    clr.w w1
    bra __fmodrem_setsign
__fmodrem_normrem:
    btss.w w12,#15
    bra __fmodrem_normloop
    sl.w w6,w4
    rlc.w w7,w5
    sub.w w4,w0,w4
    subb.w w5,w1,w5
    bra lt,__fmodrem_normloop
    bra nz,__fmodrem_adjust
    btsc.w w12,#0
__fmodrem_adjust:
    mov.w #1,w13
__fmodrem_normloop:
    mov.d w6,w8
    mov.d w2,w6
__fmodrem_normshift:
    btsc.w w9,#7
    bra __fmodrem_normout
    sl.w w8,w8
    rlc.w w9,w9
    dec.w w11,w11
    bra __fmodrem_normshift
__fmodrem_normout:
    clr.w w2
    clr.w w3
    rcall __fpack
__fmodrem_adjustrem:
    cp0.w w13
    bra z,__fmodrem_setsign
    mov.d w6,w2
    bset.w w3,#15
    rcall ___addsf3
__fmodrem_setsign:
    btsc.w w10,#15
    btg.w w1,#15
    bra __fbopexit
__fmodrem_return8:
    mov.d w8,w0
    bra __fbopexit
__fmodrem_domainerr:
    btsc.w w12,#15
    bra __fbopreturnnan
    mov.w #33,w0
    mov.w w0,_fp_flags
    bra __fbopreturnnan
)";

// W2 holds n: the result is x cut toward zero to a multiple of 2^n; W2 comes
// back 0xFFFF with Z clear when something was cut off, else 0 with Z set.
extern const char Float_Routine_fchop[] = R"(
.global __fchop
__fchop:
    {save w8-w11}
    mov.d w0,w6
    mov.w w2,w3
    clr.w w2
    rcall __funpack
    cp.w w4,#2
    bra nz,__fchop_return6
    mov.w w5,w11
    sub.w #127,w5
    sub.w w5,w3,w3
    bra lt,__fchop_result0
    bra ov,__fchop_return6
    cp.w w3,#23
    bra ge,__fchop_return6
    mov.w #0xff,w5
    setm.w w10
__fchop_shiftloop:
    lsr.w w5,w5
    rrc.w w10,w10
    dec.w w3,w3
    bra nn,__fchop_shiftloop
    and.w w0,w10,w8
    and.w w1,w5,w9
    ior.w w8,w9,w8
    bra z,__fchop_return6
__fchop_chop:
    com.w w10,w10
    com.w w5,w5
    and.w w0,w10,w8
    and.w w1,w5,w9
    clr.w w3
    rcall __fpack
__fchop_signit:
    btsc.w w7,#15
    bset.w w1,#15
    setm.w w2
    bra __fchop_return0
__fchop_result0:
    clr.w w0
    clr.w w1
    bra __fchop_signit
__fchop_return6:
    mov.d w6,w0
    clr.w w2
__fchop_return0:
    cp0.w w2
    {exit w8-w11}
)";

// W2 points at the two words that receive the integer part.
extern const char Float_Routine_modff[] = R"(
.global ___modff
___modff:
    {save w0-w1 w2}
    clr.w w2
    call __fchop
    pop.w w5
    mov.w w0,[w5]
    mov.w w1,[w5+2]
    mov.d w0,w2
    pop.d w0
    bra nz,___subsf3
__modff_notchopped:
    btsc.w w4,#7
    return
    clr.w w0
    clr.w w1
    btsc.w w3,#15
    bset.w w1,#15
    return
)";

// ---- frexp, ldexp and compare ------------------------------------------------------

extern const char Float_Routine_frexpf[] = R"(
.global __frexpf
__frexpf:
    mov.d w0,w6
    rcall __funpack
    cp.w w4,#2
    bra z,__frexpf_finite
    mov.d w6,w0
    clr.w w5
    return
__frexpf_finite:
    sub.w #126,w5
    bclr.w w1,#7
    mov.w #0x3f00,w4
    ior.w w1,w4,w1
    btsc.w w7,#15
    bset.w w1,#15
    retlw.w #2,w4
)";

// A result below the normal range is rounded to nearest, ties to even; one
// that rounds to zero, and one beyond the largest finite float, is a range
// error.
extern const char Float_Routine_ldexpf[] = R"(
.global __ldexpf
__ldexpf:
    mov.d w0,w6
    rcall __funpack
    cp.w w4,#2
    bra z,_ldexpf_finite
    mov.d w6,w0
    return
_ldexpf_finite:
    add.w w5,w2,w5
    bra nov,_ldexpf_nowrap
    btss.w w2,#15
    bra _ldexpf_overflow
    bra _ldexpf_packupandgozero
_ldexpf_nowrap:
    mov.w #254,w3
    cp.w w5,w3
    bra gt,_ldexpf_overflow
    cp0.w w5
    bra le,_ldexpf_reduce
    bclr.w w1,#7
    sl.w w5,#7,w5
    ior.w w1,w5,w1
    bra _ldexpf_packupandgo
_ldexpf_reduce:
    mov.w #-24,w3
    cp.w w5,w3
    bra lt,_ldexpf_packupandgozero
    subr.w w5,#1,w5
    clr.w w3
    clr.w w4
_ldexpf_shift:
    ior.w w4,w3,w4
    clr.w w3
    lsr.w w1,w1
    rrc.w w0,w0
    rlc.w w3,w3
    dec.w w5,w5
    bra nz,_ldexpf_shift
    ior.w w4,w0,w4
    and.w w4,w3,w4
    bra z,_ldexpf_nounderflow
    add.w #1,w0
    addc.w #0,w1
_ldexpf_nounderflow:
    ior.w w0,w1,w3
    bra nz,_ldexpf_packupandgo
_ldexpf_packupandgozero:
    mov.w #34,w3
    mov.w w3,_fp_flags
    clr.w w0
    clr.w w1
    bra _ldexpf_packupandgo
_ldexpf_overflow:
    mov.w #34,w3
    mov.w w3,_fp_flags
    {load32 w0 0x7f800000}
_ldexpf_packupandgo:
    btsc.w w7,#15
    bset.w w1,#15
    return
)";

// W4 is the result for unordered operands; the result in W0 (-1, 0, 1) with
// the flags of its comparison with 0.
extern const char Float_Routine_fcompare[] = R"(
.global __fcompare
__fcompare:
    {save w8-w11 w4}
    rcall __funpack2
    pop.w w0
    bra n,__fcompare_exit
    setm.w w0
    xor.w w9,w3,w1
    bra nn,__fcompare_comparemag
    and.w w10,w4,w1
    btsc.w w1,#0
    bra __fcompare_returnequal
    btss.w w9,#15
    neg.w w0,w0
    bra __fcompare_exit
__fcompare_comparemag:
    cp.w w8,w2
    cpb.w w9,w3
    bra z,__fcompare_returnequal
    bra ltu,__fcompare_adjust
    neg.w w0,w0
__fcompare_adjust:
    btsc.w w9,#15
    neg.w w0,w0
    bra __fcompare_exit
__fcompare_returnequal:
    clr.w w0
__fcompare_exit:
    {restore w8-w11}
    cp0.w w0
    return
)";
