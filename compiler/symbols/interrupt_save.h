// The interrupt handler state shared by the handler statements and the
// declarers of system variables and temporaries, and the save list of each
// handler: the system variables its body uses, which its entry saves and its
// exit restores. The lists are HandlerSaveLists (one comma text per vector
// number 0 to 512, sorted, no duplicates), never cleared during a compile.
#pragma once

#include <cstdint>
#include <string>

extern bool InInterruptHandler;         // from an ISR statement to its ENDISR
extern int32_t CurrentInterruptVector;  // vector number of the last ISR statement

// While a handler is open, adds the name to the save list of the vector.
void Note_Handler_System_Var(int32_t vector, const std::string& name);
