// Files of the tests: whole texts written and read, line files, scripts,
// copies and folders that must succeed.
#pragma once

#include <string>

#include "platform/lines.h"

void Write_Text(const std::string& path, const std::string& text);
// The whole file; empty when it is missing.
std::string Read_Text(const std::string& path);
// The lines of a file (CR, LF or CRLF); empty when the file is missing.
TLineList Read_Lines(const std::string& path);
// Makes an executable script (used in place of an outside program).
void Write_Script(const std::string& path, const std::string& text);

// A copy of a file, or std::runtime_error.
void Copy_Or_Throw(const std::string& from, const std::string& to);
// A folder with the folders above it, or std::runtime_error.
void Make_Folders(const std::string& path);
