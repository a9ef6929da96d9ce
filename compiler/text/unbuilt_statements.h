// A statement form that the compiler cannot compile compiles to one error
// that names it ("'MACRO' is not available yet"), reported in pass 3, so the
// error list of a program shows exactly which of its statements cannot be
// compiled.
#pragma once

#include <string>
#include <string_view>

// The error "'<name>' is not available yet" (pass 3). The statement's text is
// stepped over up to its end (a colon outside quotes, a comment or the end of
// the line), so that in the other passes the statements after it on the line
// are still compiled.
void Compile_Unbuilt_Statement(std::string_view name);
// Error 1 with the text (pass 3), the statement stepped over in the same way.
void Refuse_Statement(const std::string& text);
// The same error alone, for a part of a statement whose caller steps over
// the text itself (a procedure call inside an expression).
void Report_Unbuilt_Statement(std::string_view name);
