// Reading the program lines into the scanner.
#pragma once

// Loads ProgramLines[LineIndex] into the scanner state (SourceLine, ScanLine,
// LineLength). False when there is no such line or when it is too long.
bool Read_Program_Line();
