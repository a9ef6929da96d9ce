// The texts of the single-precision mathematical routines of the float
// runtime: square root, sine and cosine, arcsine and arccosine, arctangent
// and atan2, the logarithms, the exponential and the power. Each chains the
// core's correctly rounded operations (float_single_core.h) in a fixed order,
// so that every result follows from its steps bit for bit. The emitter table
// names them in its rows.
#pragma once

extern const char Float_Routine_powf[];
extern const char Float_Routine_log10f[];
extern const char Float_Routine_logf[];
extern const char Float_Routine_asinacosf[];
extern const char Float_Routine_atan2f[];
extern const char Float_Routine_atanf[];
extern const char Float_Routine_sincosf[];
extern const char Float_Routine_sqrtf[];
extern const char Float_Routine_expf[];
