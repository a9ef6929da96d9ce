// The assembler symbols of the program's declarations, checked against the
// other definitions of the finished assembler lines (library routines,
// library and device equates).
#pragma once

#include <string>

// Pass 3, at the declaration's line (nothing once the line has an error, nor
// for an empty name): keeps the symbol that the declaration defines with the
// report line of `message` there.
void Note_Declared_Symbol(const std::string& name, const std::string& message);
// After the library text is inserted: each kept symbol that the lines define
// more than once (case aside, as the spelling pass writes them alike) gets
// its report line and one error; false when any did. The kept symbols are
// then forgotten.
bool Check_Declared_Symbols();
// Forgets the kept symbols (at the start of each compile).
void Reset_Declared_Symbols();
