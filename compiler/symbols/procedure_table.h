// The procedure table: one record per procedure template of the program, in
// program order, with its parameters, its result, its own program lines, the
// procedures that its body calls and the state of its placing. Records are
// added by the pre-scan before pass 1 and only read from pass 2 on. No
// accessor reports anything: an unknown name or an index outside the table
// gives the empty answer named with each accessor.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/symbols/records.h"

// Appends a record (placing state 0) holding copies of the texts, the first
// ParamCount entries of the parameter arrays and the result, and taking over
// the two lists. Adds nothing, still true, after pass 1, for an empty name
// and for a name already in the table.
bool Add_Procedure_Record(const std::string& name, const std::string& asmName, uint8_t placeState,
                          TLineList calledProcs, TLineList bodyLines, const TProcParam& params,
                          const TProcReturn& result);

// The index of the user procedure of that name in ProcedureTable, or -1.
int32_t Find_Procedure_Index(const std::string& name);
bool Is_Procedure_Name(const std::string& name);
uint8_t Get_Param_Count(const std::string& name);             // 0 when unknown
TProcParam Get_Param_List(const std::string& name);           // ParamCount 0 when unknown
// A copy of the result part of the procedure at that index (an empty one,
// HasResult 0 with zeros, outside the table).
TProcReturn Get_Procedure_Result(int32_t index);
// ResultType (tcWord for a procedure without a result); tcEmpty when unknown.
uint8_t Get_Result_Type(const std::string& name);
bool Set_Param_Length(const std::string& name, int32_t paramIndex, int32_t value);
bool Set_Result_Length(const std::string& name, int32_t value);

// ---- Placing ------------------------------------------------------------------
uint8_t Get_Place_State_At(int32_t index);                    // 0 outside the table
// 0 becomes 1 (waiting), 1 becomes 2 (placed), 2 stays 2.
bool Mark_Procedure_Needed_At(int32_t index);
// Copies the record's body lines into ProcBodyLines / its callees into
// ProcCalleeNames; false, the list left alone, outside the table.
bool Load_Body_Lines_At(int32_t index);
bool Load_Called_Procs_At(int32_t index);
