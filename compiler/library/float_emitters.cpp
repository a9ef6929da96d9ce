/*
 * Supplies an emitter with an empty body, so calling it changes nothing.
 */
#include "compiler/library/float_emitters.h"

void Emit_No_Routine() {}
