// SYMBOL name [=] value: a name for a constant, a variable, a part or bit of
// a variable, a register or a label. Compiled in passes 1 and 2; the entries
// are made by the Dim entry handlers.
#pragma once

#include <cstdint>

// local: InProcedure, or 0 for GLOBAL SYMBOL.
void Compile_Symbol(uint8_t local);
