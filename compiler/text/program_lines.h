// The program lines: reading one line of the merged program into the scanner
// (its file marker separated from its text), the table of source file names
// built from the file-marker statements, and the reader of those statements.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int FileNameSlots = 100;   // source files numbered 0 to 99
constexpr uint32_t MaxProgramLineLength = 998;

extern std::string RawLine;     // the current line exactly as stored, marker included
extern std::string LineTail;    // the current line after its marker, not trimmed
extern uint8_t FileIndex;       // number of the current line's source file (main program: 1)
extern std::array<std::string, FileNameSlots> FileNames;   // path of each source file by number

// The word that opens a file-marker statement in the merged program.
extern const char* const FileMarkerWord;

// Loads ProgramLines[LineIndex] into the line state: FileIndex, FileName and
// SourceLineNumber from the marker "[file,line]" (or "{file,line}") in front
// of it, the text in SourceLine (trimmed) and ScanLine (upper case), LineTail.
// A line without a marker keeps the file and line number of the line before.
// False, with nothing loaded, when LineIndex is past the last line; false for
// a line of 999 characters or more, which is reported in pass 3 and counts as
// the line after the previous one. Column is left alone.
bool Read_Program_Line();

// Compiles one file-marker statement ("_TQ_FRF S n,path" or "_TQ_FRF E
// n,path"), with Column behind the word: in pass 1 a start marker records
// the path in FileNames.
void Handle_File_Marker();
