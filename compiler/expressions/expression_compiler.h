// The expression compiler: the code that computes the expression at the scan
// position into a target operand.
// Minimal form: the expression compiler completes this unit; until then no
// code is written and the scan position moves past the expression.
#pragma once

#include <cstdint>
#include <string>

void Compile_Expression(uint8_t targetType, const std::string& target, uint8_t targetBit);
