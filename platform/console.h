// What a windowed program shows and handles, on a terminal: the message box
// (one line on stderr), the progress line (caption, gauge bar and percentage
// on stderr, redrawn in place, only when stderr is a terminal), the cancel
// request (SIGINT and SIGTERM) and the points where pending events are
// handled.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The name in front of every message line ("<program>: <text>").
void Set_Program_Name(const std::string& name);

// A message box: one line "<program>: <text>" on stderr; line breaks inside
// the text become blanks.  Never waits for anyone.
void Show_Message(const std::string& text);

// ---- Command line -----------------------------------------------------------

// The usage of a program that names its file in an argument of its own (one
// that does not begin with "-"): asked for by "--help", and shown as well
// when no such argument is given ("-h" alone included, the options being
// those of a compile). Writes "usage: <program> <arguments>" on stderr and
// gives the exit code, 0 for "--help" and 1 otherwise; nothing is written and
// false comes back when a program file is named and help is not asked for.
// With "--help" the options text follows the usage line (each option and
// what it does, a line each).
bool Show_Usage_If_Asked(const std::vector<std::string>& args, const std::string& arguments, int& exitCode,
                         const std::string& options = "");

// ---- Cancel -----------------------------------------------------------------

// SIGINT and SIGTERM from now on set the cancel request instead of ending
// the program.
void Install_Cancel_Signals();
// True once a cancel was requested (by a signal or by Raise_Cancel).
bool Cancel_Requested();
// How many cancel requests arrived so far (each signal counts once).
unsigned Cancel_Request_Count();
// Requests a cancel from the program itself.
void Raise_Cancel();
// Forgets every cancel request (the count starts again from 0).
void Reset_Cancel();
// The program's own cancel handling: runs inside Process_Messages, once for
// every cancel request that arrived since it last ran.
void Set_Cancel_Action(std::function<void()> action);

// The point where a windowed program processes its pending messages: runs
// the cancel action when a request is pending and redraws the progress line
// when it changed.
void Process_Messages();

// Waits the given time in short steps, processing messages; returns false
// early (at once when one is pending) when a cancel is requested, true when
// the time has passed.
bool Wait_Milliseconds(uint32_t milliseconds);

// ---- Progress line ----------------------------------------------------------

enum TGaugeColour { gcNormal, gcWarning, gcFailure };

// Setters only record the new state; the line is redrawn by Process_Messages.
void Progress_Set_Caption(const std::string& caption);
void Progress_Set_Max(int64_t maximum);
void Progress_Set_Position(int64_t position);
void Progress_Set_Colour(TGaugeColour colour);
// Erases the line from the terminal (before other output on the terminal,
// before a child takes the terminal over, and at the end of the program).
// It is drawn again after the next change.
void Progress_Clear();
// Ends the line where it stands, so that it stays on the terminal (at the
// end of a program whose last state the user should still see).
void Progress_Finish();
// Forgets the state (caption empty, maximum 100, position 0, normal colour).
void Progress_Reset();

// The text of the line, without colours: caption, blank, bar of 20 cells in
// brackets, blank, percentage right-aligned in 4 characters.  The caption is
// shortened so that the line fits in the given width.
std::string Format_Progress_Line(const std::string& caption, int64_t maximum, int64_t position, int width);
