// Procedure templates and headers. A procedure is a template line
// "PROC Name(params)[, result]", its body and a line that ends with
// "ENDPROC". Before pass 1 the template parser checks each template, cuts
// the template and its body out of the program lines and records them in the
// procedure table; in every pass the header compiles the template line that
// the placing put back: the procedure's label and entry lines, a variable
// for each parameter and for the result, and the procedure context in which
// names are local to the procedure.
#pragma once

#include <array>
#include <cstdint>
#include <string>

extern uint32_t ProcTemplateCount;   // templates whose name passed the two name checks

// Positions found by the call scanners: element 0 the number of hits,
// elements 1 onwards the 1-based position of each hit.
constexpr int CallPositionSlots = 200;
extern std::array<int32_t, CallPositionSlots> CallPositions;

// With the scanner after the word PROC of a template line whose number in
// its file is templateLine. False when the template stops the pre-scan (its
// error reported in pass 1); the line index may be left on the line that ends
// the procedure.
bool Parse_Proc_Template(uint32_t templateLine);

// The PROC statement, with the scanner after the word PROC.
bool Compile_Proc_Header();

// The hits of the marker in the text (outside double quotes and before a
// comment), each preceded by a character that may stand before a call;
// their positions go into CallPositions.
int32_t Find_Call_Markers(const std::string& text, const std::string& marker);
bool Is_Call_Prefix_Char(char c);

// The walk shared by the call scanners: the hits of the needle outside
// double quotes and before a comment, preceded by a call prefix character
// and, with suffixCheck, followed by a character that may follow a call.
int32_t Find_Call_Hits(const std::string& text, const std::string& needle, bool suffixCheck);
