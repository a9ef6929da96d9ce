// Child processes: started from an argument vector (never through a shell),
// standard input from /dev/null, standard output and standard error on one
// pipe that is read while the child runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lines.h"

// The exit code of a child that was stopped at its time limit.
constexpr uint32_t StillActiveExitCode = 259;
// The time that the compiler gives each outside tool.
constexpr uint32_t ToolTimeLimitMs = 180000;

enum TOutputMode {
  omCapture, // one pipe for stdout and stderr; its bytes are kept
  omDrain,   // one pipe for stdout and stderr; its bytes are read and dropped
  omToStderr // the child writes stdout and stderr onto our own stderr
};

enum TCancelAction {
  caWaitOn,       // a cancel request does not touch the child
  caPassInterrupt // every cancel request is passed on to the child as SIGINT
};

struct TRunOptions {
  uint32_t TimeLimitMs = 0; // 0: no limit
  std::string WorkDir;      // the child's current folder; "" keeps ours
  TOutputMode Output = omCapture;
  TCancelAction OnCancel = caWaitOn;
};

struct TProcessResult {
  bool PipeFailed = false; // no pipe could be made: nothing was started
  bool Started = false;    // the child ran
  bool TimedOut = false;   // stopped with SIGKILL at the time limit
  int TermSignal = 0;      // the signal that ended the child, else 0
  // 0 when the child did not run; its exit status when it ended; 259 at the
  // time limit; 128 + the signal number when a signal ended it; 1 (with an
  // ErrorText) when its end could not be read.
  uint32_t ExitCode = 0;
  std::string Output;    // what the child wrote (omCapture only)
  std::string ErrorText; // why the pipe or the start failed
};

// Splits an argument text as the Windows C runtime does it for these
// programs: blanks and tabs separate arguments; double quotes group text that
// holds blanks and are removed; a backslash is an ordinary character.
std::vector<std::string> Split_Command_Line(std::string_view text);

// Runs argv[0] (a path; no search along PATH) with the arguments argv[1..]
// and waits for it in steps of at most 100 ms, processing messages after
// each step (Process_Messages).  With a time limit, a child still running at
// the limit gets SIGKILL and counts as exit code 259.
TProcessResult Run_Process(const std::vector<std::string>& argv, const TRunOptions& options = TRunOptions());

// The captured output split into lines at CR, LF or CRLF.
TLineList Output_Lines(const TProcessResult& result);

// How a child that ran has ended, for a message that follows its name:
// "ended with exit code 1", "was ended by signal 11 (SIGSEGV, Segmentation
// fault)" or "was stopped at its time limit".
std::string Process_Ending_Text(const TProcessResult& result);

// What tells why a program failed when none of its lines was used: its name
// and how it ended (Process_Ending_Text), then its last lines that hold text,
// at most LastLinesShown, each behind four blanks.
constexpr size_t LastLinesShown = 5;
TLineList Failure_Report_Lines(const std::string& program, const std::string& ending, const TLineList& lines);
