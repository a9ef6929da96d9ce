// The texts of the double-precision mathematical routines of the float
// runtime: sine and cosine, arcsine and arccosine, arctangent and atan2,
// tangent, exponential, logarithm and power. Each is the whole routine as the
// library takes it (Emit_Library_Text), in lower case, written over the
// double core; the emitter table names them in its rows.
#pragma once

extern const char Float_Routine_sincosfl[];
extern const char Float_Routine_asinacosfl[];
extern const char Float_Routine_tanl[];
extern const char Float_Routine_atan2l[];
extern const char Float_Routine_atanl[];
extern const char Float_Routine_powl[];
extern const char Float_Routine_expl[];
extern const char Float_Routine_logl[];
