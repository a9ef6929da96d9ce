/*
 * Defines the shared label number, which starts at 1 even before a reset.
 */
#include "compiler/assign/string_literal_counter.h"

int32_t StringLiteralCounter = 1;
