// The texts of the single-precision core routines of the float runtime:
// unpacking, packing with rounding, the NaN exits, addition, subtraction,
// multiplication, division, the integer conversions, remainder, chop, modf,
// frexp, ldexp and the compare core. Each is the whole routine as the
// library takes it (Emit_Library_Text), in lower case; the emitter table
// names them in its rows.
#pragma once

extern const char Float_Routine_fcompare[];
extern const char Float_Routine_fmodrem[];
extern const char Float_Routine_modff[];
extern const char Float_Routine_subsf3[];
extern const char Float_Routine_addsf3[];
extern const char Float_Routine_divsf3[];
extern const char Float_Routine_mulsf3[];
extern const char Float_Routine_fixsfsi[];
extern const char Float_Routine_fixunssfsi[];
extern const char Float_Routine_floatsisf[];
extern const char Float_Routine_frexpf[];
extern const char Float_Routine_fchop[];
extern const char Float_Routine_ldexpf[];
extern const char Float_Routine_funpack2[];
extern const char Float_Routine_funpack[];
extern const char Float_Routine_fpack[];
extern const char Float_Routine_fPropagateNaN[];
