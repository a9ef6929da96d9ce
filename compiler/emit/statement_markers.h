// The statement markers: in the final pass, the code of each program line is
// preceded by one comment line that names the line's source file and line
// number and repeats its text ("; rd_i000001_f001_000012_p000016,0 mkr$ in
// [prog.bas] high portb.0").
#pragma once

#include <cstdint>
#include <string>

extern uint32_t MarkerCounter;    // marker calls of the current final pass
extern bool LineMarkerPending;    // the current line has no marker yet
extern uint32_t LastMarkedLine;   // SourceLineNumber at the last marker call
extern bool MarkersActive;        // markers are written (not inside a macro body)

// The marker of the current line, written by the first call of a line in the
// final pass; later calls of the line only count.
void Emit_Statement_Marker();
// The same with a text of the caller's in place of the line's text (when the
// text is not empty).
void Emit_Statement_Marker_Text(const std::string& text);

// The marker line itself, for the given counter, file number, line number
// (0-based), file path and text: "; RD_I<counter>_F<file>_<line+1>_P000016,0
// mkr$ in [<file name>] <text>" before it is lower-cased.
std::string Format_Statement_Marker(uint32_t counter, uint32_t fileIndex, uint32_t lineNumber,
                                    const std::string& path, const std::string& text);

// A label line "name:" in the final pass (nothing for a blank name).
void Emit_Label_Here(const std::string& name);
