// The starting state of a compile and of each of its four passes. Every pass
// reads the whole program again, so each begins from the same state; the
// settings that only the compile defaults set keep what the previous pass
// left in them.
#pragma once

// Once per compile, after the program is loaded and before pass 1: the
// defaults of the Declare settings that hold for the whole compile.
void Set_Compile_Defaults();

// At the start of each pass, after PassNumber is set: empties the output
// lists, restarts the line, marker and report state, clears the library
// request and disable bytes (except the kept ones) and the given marks of the
// Declare keys, and sets the settings that start every pass at their default.
void Reset_Pass_State();
