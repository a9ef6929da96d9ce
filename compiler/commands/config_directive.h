// State of the CONFIG directive.
// Minimal form: the CONFIG directive completes this unit.
#pragma once

extern bool ConfigGiven;    // the program has a CONFIG directive (cleared at each pass start)
