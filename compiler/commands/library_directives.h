// The #ENABLE and #DISABLE directives: a comma-separated list of library
// keywords that request runtime routines or keep them out. They write no
// assembler text; the library writer acts on the bytes after the last pass.
#pragma once

// Both read the list from Column (just behind the directive word) and leave
// Column on the character that ended it.
void Compile_Enable();
void Compile_Disable();
