#include "compiler/optimiser/optimiser_passes.h"

#include <algorithm>

#include "compiler/text/globals.h"

void Optimise_Call_Return() {}

void Peephole_Optimise() {}

void Relax_Branches() {}

void Restore_Identifier_Spelling()
{
    AsmLines.erase(std::remove(AsmLines.begin(), AsmLines.end(), std::string()), AsmLines.end());
}

void Write_Debug_Info_File() {}
