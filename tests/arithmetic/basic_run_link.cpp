// The "compile this BASIC text, run it" helper of the expression tests,
// built into this test program too.
#include "tests/expressions/basic_run.cpp"
