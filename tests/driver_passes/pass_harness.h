// Shared set-up of the pass loop tests: a clean compile state, a merged
// program built from numbered lines, and the four passes run over it as the
// compile driver runs them (see tests/support/compile_state.h).
#pragma once

#include "compiler/commands/config_directive.h"
#include "compiler/commands/edata_table.h"
#include "tests/support/compile_state.h"

using PassTest = CompileStateTest;
