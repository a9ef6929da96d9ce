// The line writers of the runtime library text in HeaderLines.
// Minimal form: the runtime library writer completes this unit with its
// instruction and label writers and the one-instruction writers.
#pragma once

#include <string>

// Appends the text, its letters A to Z lower-cased, as one line to HeaderLines.
void Emit_Library_Line(const std::string& text);
