#include "compiler/assign/string_literals.h"

void Write_String_Literals() {}
