#include "compiler/symbols/routine_stack_room.h"

#include <algorithm>
#include <string>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_routines.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"

uint32_t RoutineStackNeedFound = 0;

namespace {

uint32_t RoutineStackRoomBytes = 0;       // added to STACK_SIZE at the end of the last pass
uint32_t RoutineStackSizeWithRoom = 0;    // STACK_SIZE right after it was added
uint32_t RoutineStackRoomOfPass3 = 0;     // the room that pass 4 keeps

void Add_Routine_Stack_Room(uint32_t bytes)
{
    RoutineStackRoomBytes = bytes;
    DeclareSettings.STACK_SIZE += bytes;
    RoutineStackSizeWithRoom = DeclareSettings.STACK_SIZE;
}

} // namespace

uint32_t Routines_Stack_Need()
{
    const uint32_t deepest = std::max(Float_Routines_Stack_Need(), Float_Text_Stack_Need());
    return deepest == 0 ? 0 : deepest + RoutineCallReserve;
}

void Clear_Routine_Stack_Room()
{
    RoutineStackNeedFound = 0;
    RoutineStackRoomBytes = 0;
    RoutineStackSizeWithRoom = 0;
    RoutineStackRoomOfPass3 = 0;
}

void Take_Back_Routine_Stack_Room()
{
    // Only from the size it was added to: a size set anew since is left alone.
    if (RoutineStackRoomBytes != 0 && DeclareSettings.STACK_SIZE == RoutineStackSizeWithRoom)
        DeclareSettings.STACK_SIZE -= RoutineStackRoomBytes;
    RoutineStackRoomBytes = 0;
}

void Restore_Routine_Stack_Room()
{
    if (RoutineStackRoomOfPass3 != 0)
        Add_Routine_Stack_Room(RoutineStackRoomOfPass3);
}

void Raise_Stack_For_Routines()
{
    RoutineStackNeedFound = Routines_Stack_Need();
    uint32_t room = 0;
    const uint32_t base = DeclareSettings.StackSizeDeclared;
    if (!DeclareGiven.STACK_SIZE && RoutineStackNeedFound > base)
        room = (RoutineStackNeedFound - base + 1u) & ~1u;
    if (room != 0)
        Add_Routine_Stack_Room(room);
    if (PassNumber == 3)
        RoutineStackRoomOfPass3 = room;
}

void Check_Declared_Stack_Size(uint32_t bytes)
{
    if (PassNumber != 4 || RoutineStackNeedFound <= bytes)
        return;
    Report_Warning_Pass4(wrnOwnText, "A stack of " + std::to_string(bytes / 2) + " words is smaller than the " +
                                std::to_string((RoutineStackNeedFound + 1) / 2) +
                                " words that the runtime routines of this program need");
}
