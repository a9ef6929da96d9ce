/*
 * Gives the header's extern flag its single storage, shared by including units.
 */
#include "compiler/symbols/math_error_handler.h"

// False until a handler is noted.
bool MathErrorHandlerDefined = false;
