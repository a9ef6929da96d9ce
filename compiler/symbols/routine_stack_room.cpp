#include "compiler/symbols/routine_stack_room.h"

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/symbols/call_saves.h"
#include "compiler/symbols/interrupt_handlers.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"

uint32_t RoutineStackNeedFound = 0;

namespace {

uint32_t RoutineStackRoomBytes = 0;       // added to STACK_SIZE at the end of the last pass
uint32_t RoutineStackSizeWithRoom = 0;    // STACK_SIZE right after it was added
uint32_t RoutineStackRoomOfPass3 = 0;     // the room that pass 4 keeps
uint32_t StackSizeOfPass3 = 0;            // the stack that the variables were placed around

// The first handler that the stack cannot hold on top of the main program
// and the handlers before it, as the last arrangement found it.
struct THandlerShortfall {
    std::string Name;
    uint32_t HandlerBytes = 0;
    uint32_t TotalBytes = 0;   // the main program's and the handlers' up to this one
    uint32_t StackBytes = 0;   // the stack that the program has
};
THandlerShortfall HandlerShortfall;

// A body whose routines are counted apart: its name, whether it counts
// (a handler was met), and the program's requests before it.
struct TRoutineContext {
    std::string Name;
    bool Counted = false;
    TLibraryRequests Outer;
    TLibraryRequests OuterLater;
};
std::vector<TRoutineContext> OpenRoutineContexts;
bool HandlerMet = false;
// The routines whose calls only pass 4 writes and requests, by the code
// that the passes before it compiled (this pass's, in the open context).
TLibraryRequests LaterRequests;
// The calls of the main program's deepest chain, when the need was counted.
uint32_t MainCallDepth = 0;

void Add_Routine_Stack_Room(uint32_t bytes)
{
    RoutineStackRoomBytes = bytes;
    DeclareSettings.STACK_SIZE += bytes;
    RoutineStackSizeWithRoom = DeclareSettings.STACK_SIZE;
}

// The deepest runtime routine of the requests (the float routines of the
// calls that pass 4 will write among them): float and double arithmetic,
// and the writers and readers of numbers as text with the channel behind
// them.
uint32_t Counted_Routine_Need()
{
    return std::max({Float_Routines_Stack_Need(&LaterRequests), Float_Text_Stack_Need(), Number_Text_Stack_Need(),
                     Number_Read_Stack_Need()});
}

} // namespace

void Count_Routine_Of_Pass4(TLibraryRequestByte request)
{
    if (PassNumber != 4) LaterRequests.*request = 1;
}

uint32_t Routines_Stack_Need()
{
    const uint32_t deepest = Counted_Routine_Need();
    // The main program's deepest chain of calls, with the routines where it
    // ends; where no body counts its routines apart (no handler), the
    // deepest routine of the program at the end of the deepest chain.
    const TCallChain chain = Deepest_Call_Chain(MainCallContext, deepest, HandlerMet);
    const uint32_t bytes = HandlerMet ? chain.Bytes : chain.Bytes + deepest;
    MainCallDepth = chain.Calls;
    return bytes == 0 ? 0 : bytes + RoutineCallReserve;
}

void Begin_Routine_Context(const std::string& context, bool handler)
{
    HandlerMet = HandlerMet || handler;
    OpenRoutineContexts.push_back({context, HandlerMet, LibraryRequests, LaterRequests});
    if (HandlerMet) {
        LibraryRequests = TLibraryRequests{};
        LaterRequests = TLibraryRequests{};
    }
}

void End_Routine_Context()
{
    if (OpenRoutineContexts.empty()) return;
    const TRoutineContext open = std::move(OpenRoutineContexts.back());
    OpenRoutineContexts.pop_back();
    if (!open.Counted) return;
    Note_Context_Routine_Need(open.Name, Counted_Routine_Need());
#define JOIN_REQUEST(name, kept, keywords)                                         \
    LibraryRequests.name = std::max(LibraryRequests.name, open.Outer.name);       \
    LaterRequests.name = std::max(LaterRequests.name, open.OuterLater.name);
    LIBRARY_REQUEST_FIELDS(JOIN_REQUEST)
#undef JOIN_REQUEST
}

void Close_Routine_Contexts()
{
    while (!OpenRoutineContexts.empty()) End_Routine_Context();
}

void Clear_Routine_Stack_Room()
{
    HandlerMet = false;
    LaterRequests = TLibraryRequests{};
    MainCallDepth = 0;
    OpenRoutineContexts.clear();
    HandlerShortfall = {};
    RoutineStackNeedFound = 0;
    RoutineStackRoomBytes = 0;
    RoutineStackSizeWithRoom = 0;
    RoutineStackRoomOfPass3 = 0;
    StackSizeOfPass3 = 0;
}

void Take_Back_Routine_Stack_Room()
{
    LaterRequests = TLibraryRequests{};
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

uint32_t Arranged_Stack_Size() { return StackSizeOfPass3; }

void Raise_Stack_For_Routines()
{
    RoutineStackNeedFound = Routines_Stack_Need();
    uint32_t room = 0;
    const uint32_t base = DeclareSettings.StackSizeDeclared;
    // Each handler may interrupt the main program at its deepest, and one
    // of another priority the handler; which handlers share a priority is
    // set at run time, so each comes on top of all the others.
    const std::vector<THandlerStackNeed> handlers = Handlers_Stack_Need(Counted_Routine_Need());
    // The main program's deepest known use: its routines with the reserve
    // for its calls (the declared or default stack holds the rest).
    const uint32_t mainBytes = RoutineStackNeedFound;
    if (!handlers.empty() && DeclareSettings.STACK_EXPAND != 0) {
        uint32_t wanted = mainBytes;
        for (const THandlerStackNeed& h : handlers) wanted += h.Bytes;
        if (!DeclareGiven.STACK_SIZE && wanted > DeclareSettings.STACK_SIZE)
            room = (wanted - DeclareSettings.STACK_SIZE + 1u) & ~1u;
    } else if (!DeclareGiven.STACK_SIZE && RoutineStackNeedFound > base) {
        room = (RoutineStackNeedFound - base + 1u) & ~1u;
    }
    if (room != 0)
        Add_Routine_Stack_Room(room);
    if (PassNumber == 3) {
        RoutineStackRoomOfPass3 = room;
        StackSizeOfPass3 = DeclareSettings.STACK_SIZE;
    }
    HandlerShortfall = {};
    uint32_t total = mainBytes;
    for (const THandlerStackNeed& h : handlers) {
        total += h.Bytes;
        if (total > DeclareSettings.STACK_SIZE) {
            HandlerShortfall = {h.Name, h.Bytes, total, DeclareSettings.STACK_SIZE};
            break;
        }
    }
}

void Check_Declared_Stack_Size(uint32_t bytes)
{
    if (PassNumber != 4)
        return;
    if (!HandlerShortfall.Name.empty())
        Report_Warning_Pass4(wrnOwnText, "A stack of " + std::to_string(HandlerShortfall.StackBytes / 2) +
                                    " words is smaller than the " + std::to_string((HandlerShortfall.TotalBytes + 1) / 2) +
                                    " words that the main program and the interrupt handler " + HandlerShortfall.Name +
                                    " need on top of it (" + std::to_string(HandlerShortfall.HandlerBytes) +
                                    " bytes for the handler)");
    if (RoutineStackNeedFound <= bytes)
        return;
    const std::string what = MainCallDepth == 0
                                 ? "the runtime routines of this program need"
                                 : "the calls of this program, " + std::to_string(MainCallDepth) +
                                       " deep, and its runtime routines need";
    Report_Warning_Pass4(wrnOwnText, "A stack of " + std::to_string(bytes / 2) + " words is smaller than the " +
                                std::to_string((RoutineStackNeedFound + 1) / 2) + " words that " + what);
}
