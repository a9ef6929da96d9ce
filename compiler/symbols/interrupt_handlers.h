// Interrupt handlers written inline between ISR and ENDISR: the branch that
// lets the code before the handler skip it, the handler's global entry label,
// the context save (processor registers and the system variables and
// temporaries that the handler's body uses) and its mirror at the end, the
// return from interrupt and the label behind the handler.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/text/globals.h"

enum THandlerState : uint8_t { ihsNone = 0, ihsSaved = 1, ihsUnhandled = 3, ihsShadow = 5 };

// The state of each vector's handler in the current pass (cleared by the
// pass reset).
extern std::array<uint8_t, HandlerSaveListCount> HandlerStates;
// Words that the handlers of the current pass push (cleared by the pass
// reset).
extern int32_t StackExpandCount;
// Bytes by which the handlers of the current pass have enlarged the stack
// size; taken back at the start of the next pass.
extern uint32_t StackExpandBytes;

// ISR and ENDISR (passes 2 to 4), with the scan after the statement word.
void Begin_Interrupt_Handler();
void End_Interrupt_Handler();
// A RETFIE statement while a handler is open ends it as ENDISR does (the
// restore, the return and the label behind it); an ENDISR after it names it.
void End_Interrupt_Handler_By_Retfie();
void Push_Handler_System_Vars(int32_t vector);
void Pop_Handler_System_Vars(int32_t vector);

// The stack that each handler of the pass takes when it interrupts, in
// vector order: the frame of the interrupt (4 bytes), the words its
// prologue pushes, and the deepest runtime routine of its body and of the
// code it calls (mainRoutineBytes for a call into the main program's body)
// with the reserve for its own calls.
struct THandlerStackNeed {
    std::string Name;   // the vector's name
    uint32_t Bytes;
};
std::vector<THandlerStackNeed> Handlers_Stack_Need(uint32_t mainRoutineBytes);

// The pass's end: a handler that no EndIsr closed is reported at its Isr
// (an error in the pass) and closed.
void Close_Unended_Interrupt_Handler();
// Disable Interrupts and Enable Interrupts: the pair holds every interrupt
// of the program's handlers off between them (the CPU priority 7) and then
// gives back the priority that the code had before the outermost Disable;
// an inner pair changes nothing, an Enable without its Disable neither. The
// nesting depth and the priority before it lie in the system variables
// __IPL_DEPTH and __IPL_SAVE; the flags stay as the statement found them.
void Emit_Interrupts_Off();
void Emit_Interrupts_On();

// The pass start: every vector without a handler, the stack size back to
// what it was before the handlers of the last pass enlarged it.
void Reset_Interrupt_Pass_State();
