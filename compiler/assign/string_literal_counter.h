// The number of the next label of a quoted string or of an array's initial
// values in code memory ("str__lb" or "arr__lb" followed by the number).
// Every user takes the current value and then increments it; the per-pass
// reset sets it to 1, so a label gets the same number in every pass that
// meets the same literals in the same order.
#pragma once

#include <cstdint>

extern int32_t StringLiteralCounter;
