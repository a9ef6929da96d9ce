// Line functions of the optimiser that other subsystems use too.
// Minimal form: the optimiser completes this unit with its assembler-line
// scanner and label index.
#pragma once

#include <cstdint>
#include <string>

// The 1-based column of the first blank-separated word of the line that
// equals the word exactly, 0 when none (a tab belongs to the word).
int32_t Find_Word_In_Line(const std::string& word, const std::string& line);
