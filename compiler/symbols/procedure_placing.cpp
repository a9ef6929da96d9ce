#include "compiler/symbols/procedure_placing.h"

#include "platform/console.h"

int32_t ProcTemplateCount = 0;

bool Place_Procedures()
{
    Progress_Set_Caption("Scanning Procedure Calls");
    Process_Messages();
    Progress_Set_Caption("Placing Procedures");
    Process_Messages();
    return true;
}
