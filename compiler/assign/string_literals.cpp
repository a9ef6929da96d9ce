#include "compiler/assign/string_literals.h"

bool StringLiteralsUsed = false;

void Write_String_Literals() {}
