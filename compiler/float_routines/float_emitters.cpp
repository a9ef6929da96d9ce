/*
 * Supplies an emitter that does nothing and writes no code.
 */
#include "compiler/float_routines/float_emitters.h"

void Emit_No_Routine() {}
