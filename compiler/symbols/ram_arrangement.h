// The arrangement of the variables in RAM: every variable entry gets its RAM
// byte address, and the RAM total is computed.
// Minimal form: the RAM arrangement completes this unit; until then no entry
// is placed and the total is 0.
#pragma once

#include <cstdint>

extern uint32_t RamUsed;            // RAM bytes of the variables (and the stack)
extern bool YRamVarsPresent;        // a declaration put an entry into Y RAM
extern bool DmaRamVarsPresent;      // a declaration put an entry into DMA RAM

// Gives every variable entry its address and sets RamUsed; reports a
// shortage of RAM through the error reporters.
void Arrange_Variables();
