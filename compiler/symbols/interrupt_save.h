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
// The program writes a page into TBLPAG outside the upper-64K mode (a code
// read through a Dword pointer), which its other table reads take as 0:
// every full handler keeps TBLPAG and reads with page 0. Cleared when a
// compile starts; it holds over the passes, so that the handlers of passes
// 3 and 4 save alike.
extern bool TablePageWritten;

// While a handler is open, adds the name to the save list of the vector.
void Note_Handler_System_Var(int32_t vector, const std::string& name);
