#include "compiler/symbols/ram_arrangement.h"

uint32_t RamUsed = 0;
bool YRamVarsPresent = false;
bool DmaRamVarsPresent = false;

void Arrange_Variables()
{
    RamUsed = 0;
}
