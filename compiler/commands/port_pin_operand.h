// The pin operand of the commands that hand one pin to a runtime routine
// through PRTA1/PINM1 (or PRTA2/PINM2 for a second pin): tones, Button,
// the measuring functions, PulsOut, PWM, 1-Wire, shifting and Serin. One
// reader serves them all; what differs between the commands is in the rules.
#pragma once

#include <cstdint>
#include <string>

struct TPortPinRules {
    // false: only a bit of a PORTx or LATx register (else "Must be a
    // port.bit combination"); true: any bit (its port found by its name) or
    // a pin number, converted at run time by the mask creator.
    bool PinNumbers = false;
    uint8_t Pair = 1;           // 1: PRTA1/PINM1; 2: PRTA2/PINM2
    int32_t LabelMessage = 13;  // a label: 13, or 21 with the item
    bool NotBitMessage21 = false;  // port bits only: an operand that is no bit at all is 21 with the item
    bool LoadNow = true;        // false: the caller loads the registers (Load_Port_Pin) later
};

// The pin as read: a bit (its register and bit number) or a pin number
// already converted at run time.
struct TPortPin {
    std::string Register;
    uint8_t Bit = 0;
    bool Number = false;
};

// Reads the pin at the scan position: a macro name (34), an expression
// (12), no item (15), an array, string or quoted string (13), a label
// (rules), then by the rules. A bit is loaded into the pin registers as
// constants (unless LoadNow is false); a pin number is loaded into W0 as a
// byte and converted by "__port_pin__mask_creator1" (2). False after a
// report.
bool Read_Port_Pin_Operand(const TPortPinRules& rules, TPortPin& pin);
// The pin registers of the pair from a bit read earlier (the PORTx word).
void Load_Port_Pin(const TPortPin& pin, uint8_t pair);
