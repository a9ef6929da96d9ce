#include "compiler/commands/declare_settings.h"

TDeclareSettings DeclareSettings;
TDeclareGiven DeclareGiven;
