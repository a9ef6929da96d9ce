// The program lines: reading one line of the merged program into the scanner
// (its file marker separated from its text), the table of source file names
// built from the file-marker statements, and the reader of those statements.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t MaxProgramLineLength = 998;
// File numbers above this name no file (the loader numbers far fewer).
constexpr uint32_t MaxSourceFileNumber = 1000000;

// The path of each source file by its number: as many as the merged program
// numbers. A number that no start marker named has the empty path.
class TFileNameTable {
public:
    // The entry of a number up to MaxSourceFileNumber (it is made when missing).
    std::string& operator[](uint32_t number)
    {
        if (number >= Names.size())
            Names.resize(static_cast<size_t>(number) + 1);
        return Names[number];
    }
    // The path of a number, "" for one without.
    std::string Name_Of(uint32_t number) const { return number < Names.size() ? Names[number] : std::string(); }
    // The same path copied into the text, which keeps its room.
    void Copy_Name_Of(uint32_t number, std::string& into) const
    {
        if (number < Names.size())
            into = Names[number];
        else
            into.clear();
    }
    void fill(const std::string& text)
    {
        for (std::string& name : Names)
            name = text;
    }

private:
    std::vector<std::string> Names;
};

extern std::string RawLine;     // the current line exactly as stored, marker included
extern std::string LineTail;    // the current line after its marker, not trimmed
extern uint32_t FileIndex;      // number of the current line's source file (main program: 1)
// The 0-based line and the file of the last line read that holds text (not
// a file marker): where the reports about the whole program are made.
extern uint32_t LastStatementLineNumber;
// The line that procedure placing adds behind the program, which the user
// never wrote.
constexpr const char* AddedStopLine = "[1,1]    Stop";
extern std::string LastStatementFileName;
extern TFileNameTable FileNames;

// The word that opens a file-marker statement in the merged program.
extern const char* const FileMarkerWord;
// The word that the procedure pre-scan puts, with a blank, before the name
// of a procedure called for its value.
extern const char* const CallMarkerWord;

// Loads ProgramLines[LineIndex] into the line state: FileIndex, FileName and
// SourceLineNumber from the marker "[file,line]" (or "{file,line}") in front
// of it, the text in SourceLine (trimmed) and ScanLine (upper case), LineTail.
// A line without a marker keeps the file and line number of the line before.
// False, with nothing loaded, when LineIndex is past the last line; false for
// a line of 999 characters or more, which is reported in pass 3 at the file
// and line of its own marker (without one, as the line after the previous
// one). Column is left alone.
bool Read_Program_Line();

// Whether a line of ProgramLines after the current one declares the name
// (upper case): a Dim or Symbol of it, or a label of it at a statement's
// start.
bool Declared_After_This_Line(const std::string& name);

// True unless the line after the current one is of another file or of an
// earlier line of this file, or is a file-marker line: a line that no
// statement of the current line can continue on (the end of an included
// file, or the lines that the procedure placing puts after the program's
// last line). A line without a marker follows the one before; past the last
// line the answer is true (Read_Program_Line then loads nothing).
bool Next_Line_Follows_This();

// A line that Read_Program_Line loads with no text: a marker alone, or with
// blanks and control characters (up to a NUL). It carries nothing for the
// passes, which never see such a line (see Load_Program_File).
bool Is_Blank_Program_Line(std::string_view line);

// Compiles one file-marker statement ("_TQ_FRF S n,path" or "_TQ_FRF E
// n,path"), with Column behind the word: in pass 1 a start marker records
// the path in FileNames.
void Handle_File_Marker();
