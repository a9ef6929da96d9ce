// The compiler system variables that the runtime routines name. A routine's
// text refers to them only by name (PRTA1, BPF, __OSM, _FP_FLAGS, ...), and
// the library writer runs after the variables have their RAM places; so each
// variable must be declared in the pass that requests the routine, whether a
// statement or the #ENABLE directive requested it.
#pragma once

// After passes 2 and 3, before the variables are arranged: declares the
// system variables of every routine that is requested and not kept out by a
// disable byte, under the LCD type that decides which text the writer
// writes. The list of each routine covers the routines that its text calls
// and that the writer brings in after it. A variable declared already stays
// as it is, so a statement that declared them keeps its order.
void Declare_Requested_Routine_Vars();
