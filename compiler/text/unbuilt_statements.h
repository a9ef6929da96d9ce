// Statements whose generators are not part of the compiler yet. Each compiles
// to one error that names it ("'PRINT' is not available yet"), reported in
// pass 3, so the error list of a program shows exactly which of its
// statements cannot be compiled. A generator that is built takes its name out
// of the list.
#pragma once

#include <span>
#include <string_view>

// The names of the statements not built yet.
std::span<const std::string_view> Unbuilt_Statement_Names();
bool Is_Unbuilt_Statement(std::string_view name);

// The error "'<name>' is not available yet" (pass 3). The statement's text is
// stepped over up to its end (a colon outside quotes, a comment or the end of
// the line), so that in the other passes the statements after it on the line
// are still compiled.
void Compile_Unbuilt_Statement(std::string_view name);
// The same error alone, for a part of a statement whose caller steps over
// the text itself (a procedure call inside an expression).
void Report_Unbuilt_Statement(std::string_view name);
