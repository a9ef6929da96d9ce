/*
 * Holds the procedure records and answers look-ups on them by name or by index. A name goes
 * through ProcedureNameIndex to an index, and Record_At turns the index into a pointer or null, so
 * an unknown name (-1) and a bad index take the same path to the default answer. The template
 * parser appends records, the header compiler sets lengths in pass 1, and placing raises
 * PlaceState. The two load methods copy into shared work lists, which the next load overwrites.
 */
#include "compiler/symbols/procedure_table.h"

#include "compiler/symbols/name_index.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"

namespace {

// Procedure placing looks every called name up once a cycle.
TNameIndex<ProcTable> ProcedureNameIndex;

// The pointer goes into the table itself; the callers here use it at once and do not keep it
// across an append.
ProcTable* Record_At(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= ProcedureTable.size())
        return nullptr;
    return &ProcedureTable[static_cast<size_t>(index)];
}

ProcTable* Record_Named(const std::string& name) { return Record_At(Find_Procedure_Index(name)); }

} // namespace

bool Add_Procedure_Record(const std::string& name, const std::string& asmName, uint8_t placeState,
                          TLineList calledProcs, TLineList bodyLines, const TProcParam& params,
                          const TProcReturn& result)
{
    // The two lists are taken by value, so lists moved in by the caller are gone even when this
    // test adds nothing.
    if (PassNumber > 1 || name.empty() || Find_Procedure_Index(name) >= 0)
        return true;
    ProcTable record;
    record.Name = name;
    record.AsmName = asmName;
    record.PlaceState = placeState;
    record.CalledProcs = std::move(calledProcs);
    record.BodyLines = std::move(bodyLines);
    // The count is cut to the limit before the loop, which then copies the entries in use and
    // leaves the others as a new record has them.
    record.Params.ParamCount = params.ParamCount > MaxProcParams ? MaxProcParams : params.ParamCount;
    for (size_t i = 0; i < record.Params.ParamCount; ++i) {
        record.Params.ParamNames[i] = params.ParamNames[i];
        record.Params.ParamOperands[i] = params.ParamOperands[i];
        record.Params.ParamLengths[i] = params.ParamLengths[i];
        record.Params.ParamTypes[i] = params.ParamTypes[i];
        record.Params.ParamSigned[i] = params.ParamSigned[i];
        record.Params.ParamByRef[i] = params.ParamByRef[i];
    }
    record.Result = result;
    ProcedureTable.push_back(std::move(record));
    return true;
}

int32_t Find_Procedure_Index(const std::string& name) { return ProcedureNameIndex.Find(ProcedureTable, name); }

bool Is_Procedure_Name(const std::string& name) { return Find_Procedure_Index(name) >= 0; }

uint8_t Get_Param_Count(const std::string& name)
{
    const ProcTable* record = Record_Named(name);
    return record != nullptr ? record->Params.ParamCount : 0;
}

TProcParam Get_Param_List(const std::string& name)
{
    const ProcTable* record = Record_Named(name);
    return record != nullptr ? record->Params : TProcParam();
}

TProcReturn Get_Procedure_Result(int32_t index)
{
    const ProcTable* record = Record_At(index);
    if (record != nullptr)
        return record->Result;
    TProcReturn empty;
    empty.ResultType = 0;
    return empty;
}

uint8_t Get_Result_Type(const std::string& name)
{
    const ProcTable* record = Record_Named(name);
    return record != nullptr ? record->Result.ResultType : static_cast<uint8_t>(tcEmpty);
}

// The header compiler stores here, in pass 1, the value that Dim_Bit_Var returned for a Bit
// parameter.
bool Set_Param_Length(const std::string& name, int32_t paramIndex, int32_t value)
{
    ProcTable* record = Record_Named(name);
    if (record == nullptr || paramIndex < 0 || paramIndex >= MaxProcParams)
        return false;
    record->Params.ParamLengths[static_cast<size_t>(paramIndex)] = value;
    return true;
}

bool Set_Result_Length(const std::string& name, int32_t value)
{
    ProcTable* record = Record_Named(name);
    if (record == nullptr)
        return false;
    record->Result.ResultLength = value;
    return true;
}

uint8_t Get_Place_State_At(int32_t index)
{
    const ProcTable* record = Record_At(index);
    return record != nullptr ? record->PlaceState : 0;
}

bool Mark_Procedure_Needed_At(int32_t index)
{
    ProcTable* record = Record_At(index);
    if (record == nullptr)
        return false;
    // The stop at 2 keeps a body from being placed twice: placing acts only on state 1 and raises
    // it to 2 as it appends the lines. True comes back for a placed procedure too, so callers test
    // the state as well.
    if (record->PlaceState < 2)
        ++record->PlaceState;
    return true;
}

namespace {

// Copies one of the record's lists into a work list.
bool Copy_Record_List(int32_t index, TLineList ProcTable::*list, TLineList& into)
{
    // The member pointer picks the list; it is copied, not moved, so the record keeps its own.
    const ProcTable* record = Record_At(index);
    if (record == nullptr)
        return false;
    into = record->*list;
    return true;
}

} // namespace

bool Load_Body_Lines_At(int32_t index) { return Copy_Record_List(index, &ProcTable::BodyLines, ProcBodyLines); }

bool Load_Called_Procs_At(int32_t index)
{
    return Copy_Record_List(index, &ProcTable::CalledProcs, ProcCalleeNames);
}
