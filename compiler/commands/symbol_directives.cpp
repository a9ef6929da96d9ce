#include "compiler/commands/symbol_directives.h"

int32_t IfSymDepth = 0;
