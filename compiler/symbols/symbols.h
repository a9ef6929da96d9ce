// The symbol tables and the device description, in one include.
#pragma once

#include "compiler/symbols/device.h"
#include "compiler/symbols/interrupt_save.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/records.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
