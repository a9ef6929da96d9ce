// The outside tool chain: the assembler, the linker and the hex converter of
// the target run in a private work folder on fixed work-file names, and
// Velbrin makes the COFF debug file from the listing.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/text/line_list.h"

// ---- Work folder ------------------------------------------------------------
// The private folder of this compile's work files ("a.s", "a.o", ...), made on
// first use; "" when it cannot be made.  Ends with "/".
std::string Tool_Work_Folder();
// Removes the work folder with everything in it (at the end of the compile).
void Remove_Tool_Work_Folder();
// The folder of the target's tools: ExeDir + "bin/bin/bin/".
std::string Tool_Folder();

// The cause of a file that the compile could not write: "Cannot write
// PATH: " ("Cannot replace PATH: " when something is there already) and
// the system's words for the error.
std::string Write_Fault_Line(const std::string& path, int error);
// Why the assembler file could not be saved ("" when it was): the assembler
// step, which then finds no file, names it.
extern std::string AsmFileFault;

// ---- One run of a tool ------------------------------------------------------
struct TToolRun {
    bool Ran = false;       // the tool was started (and has ended)
    uint32_t ExitCode = 0;  // 0 when it did not run; 259 when stopped at the limit
    TLineList Lines;        // its output lines
    std::string Ending;     // how it ended, for a message ("ended with exit code 1", ...)
};

// Runs the tool with the argument text (split as a command line) in the work
// folder, its standard output and error read as it runs, at most
// ToolTimeLimitMs.  False (after the message) when no pipe could be made or
// the tool could not be started.
bool Run_Tool_Process(const std::string& tool, const std::string& arguments,
                      uint32_t pauseMs, const std::string& noPipeMessage, TToolRun& run);

// Splits a tool's output into its lines: a line ends at CR, LF, CRLF, VT or
// FF; other control characters and bytes 128 to 255 become blanks; every line
// is trimmed.
TLineList Tool_Output_Lines(const std::string& output);

// A tool that failed without a line that made an entry of its own: entries
// with its name and how it ended, then its last lines, so that the result
// tells why.
void Add_Last_Tool_Lines(const std::string& tool, const TToolRun& run);

// ---- The three steps --------------------------------------------------------
bool Run_Assembler();
bool Run_Linker();
bool Run_Hex_Converter();

// ---- COFF debug file --------------------------------------------------------
bool Make_Cof_File();
bool Run_Cof_Maker(const std::string& listing);
bool Delete_Intermediate_Files(const std::string& program);

// Deletes the program's ".hex" and ".cof" that this compile made: a compile
// that fails or is cancelled after its hex converter step leaves no file
// that a programmer or debugger would take for its product.
void Remove_Programmer_Files();
