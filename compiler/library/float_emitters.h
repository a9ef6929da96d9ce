// The floating-point routine emitters: one per routine of the float and
// double runtime, each appending its routine's fixed text to HeaderLines
// through the library line writers (".global" lines and labels from column 1,
// instructions indented, all in lower case). An emitter takes no argument,
// reads no state and writes the same text on every call; the library writer
// calls it at most once per compile, after setting the request bytes of the
// routines its text calls, which come later in the section.
//
// FloatEmitters lists them in the order the library writer calls them. A row
// gives its routine either as a function (Emit) or as a fixed text (Text, the
// lines as Emit_Library_Text takes them); a row with neither has no emitter
// yet: the library writer reports a request of it as a routine that is not
// available.
#pragma once

#include <cstddef>
#include <string_view>

#include "compiler/library/float_double_core.h"
#include "compiler/library/float_double_math.h"
#include "compiler/library/float_single_core.h"
#include "compiler/library/float_single_math.h"

struct TFloatEmitter {
    std::string_view Name;   // the emitter's key: Emit_Routine_<Name>
    const char* Label;       // the routine's entry label, as reports name it
    void (*Emit)();
    const char* Text = nullptr;
};

// Writes no line; called right after the code-start label when the code
// starts at address 0.
void Emit_No_Routine();

inline constexpr TFloatEmitter FloatEmitters[] = {
    {"powf", "__powf", nullptr, Float_Routine_powf},
    {"log10f", "__log10f", nullptr, Float_Routine_log10f},
    {"logf", "__logf", nullptr, Float_Routine_logf},
    {"asinacosf", "__asinacosf", nullptr, Float_Routine_asinacosf},
    {"atan2f", "__atan2f", nullptr, Float_Routine_atan2f},
    {"atanf", "__atanf", nullptr, Float_Routine_atanf},
    {"sincosf", "__sincosf", nullptr, Float_Routine_sincosf},
    {"sqrtf", "__sqrtf", nullptr, Float_Routine_sqrtf},
    {"expf", "__expf", nullptr, Float_Routine_expf},
    {"fcompare", "__fcompare", nullptr, Float_Routine_fcompare},
    {"fmodrem", "__fmodrem", nullptr, Float_Routine_fmodrem},
    {"modff", "___modff", nullptr, Float_Routine_modff},
    {"subsf3", "___subsf3", nullptr, Float_Routine_subsf3},
    {"addsf3", "___addsf3", nullptr, Float_Routine_addsf3},
    {"divsf3", "___divsf3", nullptr, Float_Routine_divsf3},
    {"mulsf3", "___mulsf3", nullptr, Float_Routine_mulsf3},
    {"fixsfsi", "___fixsfsi", nullptr, Float_Routine_fixsfsi},
    {"fixunssfsi", "___fixunssfsi", nullptr, Float_Routine_fixunssfsi},
    {"floatsisf", "___floatsisf", nullptr, Float_Routine_floatsisf},
    {"truncdfsf2", "___truncdfsf2", nullptr, Float_Routine_truncdfsf2},
    {"extendsfdf2", "___extendsfdf2", nullptr, Float_Routine_extendsfdf2},
    {"frexpf", "__frexpf", nullptr, Float_Routine_frexpf},
    {"fchop", "__fchop", nullptr, Float_Routine_fchop},
    {"ldexpf", "__ldexpf", nullptr, Float_Routine_ldexpf},
    {"funpack2", "__funpack2", nullptr, Float_Routine_funpack2},
    {"funpack", "__funpack", nullptr, Float_Routine_funpack},
    {"fpack", "__fpack", nullptr, Float_Routine_fpack},
    {"fPropagateNaN", "__fPropagateNaN", nullptr, Float_Routine_fPropagateNaN},
    {"sincosfl", "__sincosfl", nullptr, Float_Routine_sincosfl},
    {"asinacosfl", "__asinacosfl", nullptr, Float_Routine_asinacosfl},
    {"tanl", "__tanl", nullptr, Float_Routine_tanl},
    {"atan2l", "__atan2l", nullptr, Float_Routine_atan2l},
    {"atanl", "__atanl", nullptr, Float_Routine_atanl},
    {"powl", "__powl", nullptr, Float_Routine_powl},
    {"expl", "__expl", nullptr, Float_Routine_expl},
    {"logl", "__logl", nullptr, Float_Routine_logl},
    {"sqrtl", "__sqrtl", nullptr, Float_Routine_sqrtl},
    {"moddf", "__moddf", nullptr, Float_Routine_moddf},
    {"dmodrem", "__dmodrem", nullptr, Float_Routine_dmodrem},
    {"divdf3", "___divdf3", nullptr, Float_Routine_divdf3},
    {"muldf3", "___muldf3", Emit_Routine_muldf3},
    {"adddf3", "___adddf3", nullptr, Float_Routine_adddf3},
    {"fixdfsi", "___fixdfsi", nullptr, Float_Routine_fixdfsi},
    {"fixunsdfsi", "___fixunsdfsi", nullptr, Float_Routine_fixunsdfsi},
    {"floatsidf", "___floatsidf", nullptr, Float_Routine_floatsidf},
    {"floatdidf", "___floatdidf", nullptr, Float_Routine_floatdidf},
    {"floatundidf", "___floatundidf", nullptr, Float_Routine_floatundidf},
    {"nedf2", "___nedf2", nullptr, Float_Routine_nedf2},
    {"gtdf2", "___gtdf2", nullptr, Float_Routine_gtdf2},
    {"eqdf2", "___eqdf2", nullptr, Float_Routine_eqdf2},
    {"dcompare", "__dcompare", nullptr, Float_Routine_dcompare},
    {"dchop", "__dchop", nullptr, Float_Routine_dchop},
    {"frexpl", "__frexpl", nullptr, Float_Routine_frexpl},
    {"ldexpl", "__ldexpl", nullptr, Float_Routine_ldexpl},
    {"dunpack2", "__dunpack2", nullptr, Float_Routine_dunpack2},
    {"dunpack", "__dunpack", nullptr, Float_Routine_dunpack},
    {"dpack", "__dpack", nullptr, Float_Routine_dpack},
    {"dtype", "__dtype", nullptr, Float_Routine_dtype},
    {"dPropagateNaN", "__dPropagateNaN", nullptr, Float_Routine_dPropagateNaN},
};

inline constexpr std::size_t FloatEmitterCount = std::size(FloatEmitters);

// The row of the emitter with this key; FloatEmitterCount when there is none.
constexpr std::size_t Float_Emitter_Index(std::string_view name)
{
    for (std::size_t i = 0; i < FloatEmitterCount; ++i)
        if (FloatEmitters[i].Name == name)
            return i;
    return FloatEmitterCount;
}
