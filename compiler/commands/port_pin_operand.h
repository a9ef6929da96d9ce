// The pin operand of the commands that hand a pin to the runtime routines
// through PRTA1/PINM1 (or PRTA2/PINM2): a port bit is resolved at compile
// time; any other number, where the command accepts one, is a pin number
// converted at run time by the mask-creator routine.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/commands/output_items.h"
#include "compiler/text/message_numbers.h"
#include "compiler/symbols/variables.h"

// The text of message 1 for an operand that must be a port bit.
constexpr const char* PortBitOnlyText = "Must be a port.bit combination";

struct TPinOperandRules {
    uint8_t Set = 1;                    // 1: PRTA1/PINM1; 2: PRTA2/PINM2
    const char* PortBitOnly = nullptr;  // message 1 text for anything but PORTx.n/LATx.n; nullptr: pin numbers accepted
    int32_t LabelMessage = msgArrayAsPin;  // the message for a label (msgUnsupportedType names the item)
    bool NotBitMessage21 = false;       // with PortBitOnly: an operand that is no bit at all is 21 with the item
    bool LoadNow = true;                // false: a port bit's registers are loaded by the caller later
};

// One operand item at the scan position, looked up into CurrentOperand: a
// macro name (34), with refuseKeyword a keyword (68), an expression (12) and
// an empty item (15) are refused. The item's text goes to `item`.
bool Read_Single_Operand(uint8_t refuseKeyword, std::string& item);

// Reads the pin at the scan position and writes its loads; false after an
// error (macro name 34, expression 12, empty 15, array or string 13).
bool Read_Port_Pin_Operand(const TPinOperandRules& rules);
// The same, the operand read given back (a port bit's register and bit).
bool Read_Port_Pin_Operand(const TPinOperandRules& rules, TOperand& pin);
