#include "compiler/library/library_lines.h"

#include "compiler/driver/globals.h"
#include "platform/lines.h"

void Emit_Library_Line(const std::string& text) { HeaderLines.push_back(Lower_Ascii(text)); }
