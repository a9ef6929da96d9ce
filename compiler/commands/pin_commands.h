// The pin, delay and sleep commands: each reads its operands from the scan
// position behind the command word and writes its code in pass 4; errors
// are reported in pass 3 and end the statement.
#pragma once

void Compile_High();       // HIGH pin: an output at level 1
void Compile_Low();        // LOW pin: an output at level 0
void Compile_Input();      // INPUT pin: an input
void Compile_Output();     // OUTPUT pin: an output
void Compile_SetPin();     // SETPIN pin: latch 1, direction kept
void Compile_ClearPin();   // CLEARPIN pin: latch 0, direction kept
void Compile_Toggle();     // TOGGLE pin or variable

void Compile_DelayMs();    // DELAYMS ms, PAUSE ms
void Compile_DelayUs();    // DELAYUS us, PAUSEUS us
void Compile_DelayCs();    // DELAYCS cycles (a constant)
void Compile_Sleep();      // SLEEP [watchdog periods]
// The library's Snooze routine is no instruction of the target: Snooze is
// taken only when the program keeps it out (#DISABLE SNOOZE) and gives its
// own; otherwise the refusal is reported.
bool Snooze_Supported();
void Compile_Snooze();     // SNOOZE period, NAP period
