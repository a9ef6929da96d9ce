#include "compiler/symbols/procedure_table.h"

#include "compiler/text/globals.h"

int32_t Find_Procedure_Index(const std::string& name)
{
    for (size_t i = 0; i < ProcedureTable.size(); ++i)
        if (ProcedureTable[i].Name == name)
            return static_cast<int32_t>(i);
    return -1;
}

TProcReturn Get_Procedure_Result(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= ProcedureTable.size())
        return TProcReturn();
    return ProcedureTable[static_cast<size_t>(index)].Result;
}
