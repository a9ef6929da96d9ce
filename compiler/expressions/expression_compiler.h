// The expression compiler, under the name some units include it by; its
// entry points are declared in expression.h.
#pragma once

#include "compiler/expressions/expression.h"
