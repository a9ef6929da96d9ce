// The instruction writer in one include: line writers, instruction writers,
// byte-wide helpers, constant loads and typed moves.
#pragma once

#include "compiler/emit/bit_writers.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/extension_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/register_writers.h"
#include "compiler/emit/typed_moves.h"
