// The placing of the procedures that the program calls: before pass 1 the
// program is scanned for procedure templates and calls, and only the bodies
// of the called procedures are kept, at the end of the program lines.
// Minimal form: the procedure pre-scan and placing completes this unit; until
// then the program lines stay as they are.
#pragma once

#include <cstdint>

extern int32_t ProcTemplateCount;   // procedure templates found by the pre-scan

// False after a template error, which it has reported.
bool Place_Procedures();
