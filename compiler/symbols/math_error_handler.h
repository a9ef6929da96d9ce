// Whether the program has its own handler of the math-error trap (interrupt
// vector 4); the runtime library then writes no default handler.
// Minimal form: the interrupt handler statements complete this unit.
#pragma once

extern bool MathErrorHandlerDefined;
