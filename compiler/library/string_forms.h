// The two forms of the string routines that read code memory: the plain
// form reads under the table page that TBLPAG holds; the ACCESS_UPPER_64K
// form takes the page from the caller, in the register after the address
// register, and sets TBLPAG before each read to the page of the byte read.
#pragma once

#include <string>
#include <string_view>

#include "compiler/library/library_lines.h"

// The lines that set TBLPAG for the next table read at the address register
// `address`: the caller's page in `page`, plus one when the read lies beyond
// the wrap of the offset from 0xFFFF to 0. `count` follows the address
// register from 0 (the steps taken from the caller's offset), so the wrap has
// come when the address is below the count. `preIncrement` for a read
// "[++Wn]", whose byte lies one step on. Empty in the plain form; without a
// count only the caller's page is set. Changes TBLPAG and SR only.
std::string String_Page_Step(const std::string& address, const std::string& page, const std::string& count,
                             bool preIncrement = false);

// True when the library is written in the ACCESS_UPPER_64K form.
bool Access_Upper_64K_Form();

// Writes a routine text (as Emit_Library_Text) after replacing each "{NAME}"
// of the substitutions throughout the text; a value may hold several lines.
void Emit_String_Routine(std::string_view text, const TLibrarySubstitutions& substitutions);
