// The texts of the double-precision core routines of the float runtime: the
// unpacking into a record of the caller's frame, the packing with rounding,
// the NaN choice and the classification, addition, the conversions, the
// comparisons, multiplication, division,
// chop, modf, the remainder, the square root, ldexp and frexp. Each is the whole routine as the
// library takes it (Emit_Library_Text), in lower case; the emitter table
// names them in its rows.
#pragma once

extern const char Float_Routine_dunpack2[];
extern const char Float_Routine_dunpack[];
extern const char Float_Routine_dpack[];
extern const char Float_Routine_dtype[];
extern const char Float_Routine_dPropagateNaN[];
extern const char Float_Routine_adddf3[];
extern const char Float_Routine_fixdfsi[];
extern const char Float_Routine_fixunsdfsi[];
extern const char Float_Routine_floatsidf[];
extern const char Float_Routine_floatdidf[];
extern const char Float_Routine_floatundidf[];
extern const char Float_Routine_truncdfsf2[];
extern const char Float_Routine_extendsfdf2[];
extern const char Float_Routine_nedf2[];
extern const char Float_Routine_gtdf2[];
extern const char Float_Routine_eqdf2[];
extern const char Float_Routine_dcompare[];
extern const char Float_Routine_divdf3[];
void Emit_Routine_muldf3();
extern const char Float_Routine_dchop[];
extern const char Float_Routine_moddf[];
extern const char Float_Routine_dmodrem[];
extern const char Float_Routine_sqrtl[];
extern const char Float_Routine_ldexpl[];
extern const char Float_Routine_frexpl[];
