// The multi-way branch Select [Case] Selector / Case items / Case Else /
// EndSelect. The selector is read once; each Case compares it with its items
// through the comparison dispatcher (a list's items but the last jump to the
// Case's lines when they match, the last item and a range's two ends jump to
// the next Case when they fail), and every Case's lines but the last leave
// for the end of the block.
#pragma once

#include <cstdint>
#include <string>

void Compile_Select_Case(int lineNumber, const std::string& fileName, const std::string& breakTarget,
                         const std::string& continueTarget);
// Reads the selector (item 0) or one Case item (item 1) into CurrentOperand
// (AsmText, TypeCode, BitOrLength), computing what a comparison cannot take
// as written into a KRM_VAR temporary. False after a reported error.
bool Parse_Case_Operand(uint8_t item);
