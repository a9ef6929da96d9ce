// The pin operand of the commands that hand a pin to the runtime routines
// through PRTA1/PINM1 (or PRTA2/PINM2): a port bit is resolved at compile
// time; any other number, where the command accepts one, is a pin number
// converted at run time by the mask-creator routine.
#pragma once

#include <cstdint>

struct TPinOperandRules {
    uint8_t Set = 1;                    // 1: PRTA1/PINM1; 2: PRTA2/PINM2
    const char* PortBitOnly = nullptr;  // message 1 text for anything but PORTx.n/LATx.n; nullptr: pin numbers accepted
    int32_t LabelMessage = 13;          // the message for a label (21 names the item)
};

// Reads the pin at the scan position and writes its loads; false after an
// error (macro name 34, expression 12, empty 15, array or string 13).
bool Read_Port_Pin_Operand(const TPinOperandRules& rules);
