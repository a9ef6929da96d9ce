// CONFIG, the INCLUDE check and the refused interrupt statements: statements
// that declare or check something without writing code where they stand.
#pragma once

extern bool ConfigGiven;    // a CONFIG statement was compiled in this pass (cleared at each pass start)

// CONFIG name [=] value[, value ...]: one configuration word, kept in pass 4
// in ConfigLines in place of the device's default configuration.
void Compile_Config();
// INCLUDE "file": reports a file that none of the search folders holds.
void Check_Include();
// ON_INTERRUPT, ON_HARDWARE_INTERRUPT, ON_HARD_INTERRUPT and ON_LOW_INTERRUPT.
void Refuse_On_Interrupt();
void Refuse_On_Low_Interrupt();
