// The string constants that the program uses as data.
// Minimal form: the string assignments complete this unit; until then no
// string constant is registered and no data is written.
#pragma once

extern bool StringLiteralsUsed;   // a string constant was registered in the current pass

// After the final pass: the data of the registered string constants, as
// lines of CodeDataLines, which the library writer places in code memory.
void Write_String_Literals();
