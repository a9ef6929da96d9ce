// The procedure table: one record per procedure template of the program.
// Minimal form: the procedure table completes this unit; until then no
// procedure is known.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/symbols/records.h"

// The index of the user procedure of that name in ProcedureTable, or -1.
int32_t Find_Procedure_Index(const std::string& name);
// A copy of the result part of the procedure at that index (an empty one
// past the end of the table).
TProcReturn Get_Procedure_Result(int32_t index);
