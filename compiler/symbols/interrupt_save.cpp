/*
 * Collects the names used while an interrupt handler is open into its vector's save list, which
 * the handler's context save and restore read back.
 */
#include "compiler/symbols/interrupt_save.h"

#include "compiler/symbols/call_saves.h"
#include "compiler/text/globals.h"
#include "compiler/text/line_list.h"

bool InInterruptHandler = false;
int32_t CurrentInterruptVector = 0;
bool TablePageWritten = false;

void Note_Handler_System_Var(int32_t vector, const std::string& name)
{
    // Stands before the guard, so that a use outside any handler is noted too.
    Note_Context_Use(name);
    if (!InInterruptHandler || vector < 0 || vector >= HandlerSaveListCount)
        return;
    std::string& saveList = HandlerSaveLists[static_cast<size_t>(vector)];
    TLineList names = Comma_Text_To_Lines(saveList);
    if (Add_Sorted_Line(names, name))
        saveList = Lines_To_Comma_Text(names);
}
