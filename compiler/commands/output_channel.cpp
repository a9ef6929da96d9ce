/*
 * Emits the load of __OSM for an output channel, once until OutputChannelSelected is cleared.
 */
#include "compiler/commands/output_items.h"

#include "compiler/emit/constant_loads.h"
#include "compiler/symbols/system_vars.h"

uint8_t OutputChannelSelected = 0;

void Select_Output_Channel(int32_t channel)
{
    if (OutputChannelSelected == 1)
        return;
    Declare_System_Var("__OSM");
    int32_t value = -1;
    // Channel 8 gives bit 8, 256; channel 17 is stored as 17 itself.
    if (channel >= 0 && channel <= 14)
        value = 1 << channel;
    else if (channel == 15 || (channel >= 17 && channel <= 19))
        value = channel;
    if (value >= 0)
        Load_Word_Constant(std::to_string(value), "__OSM");
    OutputChannelSelected = 1;
}
