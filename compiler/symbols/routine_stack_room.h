// The stack room of the runtime routines: a program that declares no
// STACK_SIZE gets a stack deep enough for the deepest chain of the routines
// written into it (plus a reserve for its own calls around them), never less
// than the default; one that declares a smaller stack is warned at its
// Declare line. The room is counted anew in every pass, like the room of the
// interrupt handlers' saves, which comes on top of it.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/library/library_requests.h"

// Bytes for the program's own calls around a runtime routine (four nested
// calls): the default stack keeps them beside every routine that fits it.
inline constexpr uint32_t RoutineCallReserve = 16;

// The stack in bytes that the routines requested so far need, the program's
// reserve included; 0 when no routine of a known depth is requested.
uint32_t Routines_Stack_Need();
// The need found when the variables were last arranged (the need of pass 3
// while pass 4 runs).
extern uint32_t RoutineStackNeedFound;

// A new compile: no room added.
void Clear_Routine_Stack_Room();
// The start of a pass, before the interrupt handlers' room is taken back:
// the room added at the end of the last pass is taken back, and the
// routines of pass 4's calls are counted anew.
void Take_Back_Routine_Stack_Room();
// The start of pass 4, after the interrupt handlers' room is taken back: the
// room of pass 3, whose arrangement pass 4 uses, again.
void Restore_Routine_Stack_Room();
// Before the variables are arranged: records the need and, when the pass
// declared no STACK_SIZE, raises the stack to it.
void Raise_Stack_For_Routines();
// The stack size that the variables were placed around after pass 3 (0
// before): pass 4's stack grows no further.
uint32_t Arranged_Stack_Size();
// The warning at a Declare STACK_SIZE of this many bytes in pass 4.
void Check_Declared_Stack_Size(uint32_t bytes);

// A call whose code and request only pass 4 writes (a conversion to Float
// or Double): the passes before it count the routine's stack all the same,
// in the context where the call stands, so that the stack arranged after
// pass 3 holds it.
void Count_Routine_Of_Pass4(TLibraryRequestByte request);

// The routines that the body of a procedure or an interrupt handler
// requests, counted apart from the rest of the program's once the compile
// has met a handler: from the start of the body (the context's name as the
// call records know it) to its end the request bytes start empty, and at
// the end the deepest routine among them is recorded for the context and
// the program's requests are joined again. A program without a handler
// counts nothing apart.
void Begin_Routine_Context(const std::string& context, bool handler);
void End_Routine_Context();
// The end of a pass: bodies left open are ended.
void Close_Routine_Contexts();
