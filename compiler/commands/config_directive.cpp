#include "compiler/commands/config_directive.h"

bool ConfigGiven = false;
