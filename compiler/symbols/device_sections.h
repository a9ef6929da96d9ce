// The walk over one section of a device description file, shared by the
// readers and the equates writer.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/text/line_list.h"
#include "compiler/text/text_functions.h"
#include "compiler/optimiser/asm_line_scanner.h"

// Calls action(index, line) for each line of the section, line being the
// text before its comment, upper-cased. The section begins after the first
// line that contains the start marker (at the first line of the list when
// none does) and ends at the first line that holds the end marker as a word
// separated by spaces. False when the lines run out before that line.
template <typename TLineAction>
bool Walk_Device_Section(const TLineList& lines, const char* start, const char* end, TLineAction action)
{
    for (size_t index = static_cast<size_t>(Find_Line_Containing(lines, start) + 1);; ++index) {
        if (index >= lines.size())
            return false;
        const std::string line = Get_Line_Upper(lines, static_cast<int32_t>(index));
        if (Find_Word_In_Line(end, line) > 0)
            return true;
        action(static_cast<int32_t>(index), line);
    }
}
