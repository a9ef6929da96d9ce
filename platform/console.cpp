/*
 * Keeps a cancel counter and one progress state, and writes messages, usage and the progress line
 * to stderr. Signals only raise the counter and the progress setters only mark the state dirty;
 * Process_Messages later runs the cancel action and draws the line. A long-running program
 * therefore has to call it regularly, directly or through Wait_Milliseconds. Show_Message takes a
 * visible progress line off the terminal first and leaves it marked for redrawing.
 */
#include "platform/console.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<unsigned> CancelCount{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "the signal handler needs a lock-free counter");

// The value of CancelCount that Process_Messages last acted on. It needs no atomic type because
// the signal handler does not touch it.
unsigned CancelHandledCount = 0;
std::function<void()> CancelAction;
std::string ProgramName = "ostra";

struct TProgressState {
  std::string Caption;
  int64_t Maximum = 100;
  int64_t Position = 0;
  TGaugeColour Colour = gcNormal;
  bool Dirty = false;   // changed since it was last drawn
  bool Visible = false; // the line stands on the terminal now
  std::string Drawn;    // what was drawn last
};
TProgressState Progress;

constexpr int GaugeCells = 20;

extern "C" void Cancel_Signal_Handler(int)
{
  CancelCount.fetch_add(1, std::memory_order_relaxed);
}

void Write_Stderr(const std::string& text)
{
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(STDERR_FILENO, text.data() + done, text.size() - done);
    // An interrupted write is tried again; after another failure the rest of the text is dropped,
    // since there is nowhere left to report it.
    if (written <= 0) {
      if (written < 0 && errno == EINTR) {
        continue;
      }
      return;
    }
    done += static_cast<size_t>(written);
  }
}

int Terminal_Width()
{
  // 80 columns are assumed when stderr is not a terminal or reports a width of 0.
  winsize size {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  return 80;
}

struct TProgressParts {
  std::string Caption;
  int FilledCells = 0;
  std::string Percent;
};

TProgressParts Progress_Parts(const std::string& caption, int64_t maximum, int64_t position, int width)
{
  TProgressParts parts;
  int percent = 0;
  // A maximum of 0 or less would break the divisions, so it shows 0% and an empty bar. Both
  // results round down: position 199 of 200 gives 99% and 19 cells, and only the maximum itself
  // gives 100% and 20.
  if (maximum > 0) {
    const int64_t clamped = position < 0 ? 0 : (position > maximum ? maximum : position);
    percent = static_cast<int>(clamped * 100 / maximum);
    parts.FilledCells = static_cast<int>(clamped * GaugeCells / maximum);
  }
  std::string digits = std::to_string(percent) + "%";
  // Padding to four characters ("  5%", " 50%", "100%") keeps the line the same length as the
  // percentage grows.
  parts.Percent = std::string(digits.size() < 4 ? 4 - digits.size() : 0, ' ') + digits;
  // Caption, blank, "[", cells, "]", blank, percentage, and one column spare
  // so that the terminal does not wrap.
  const int room = width - 1 - (1 + 1 + GaugeCells + 1 + 1 + 4);
  // The fixed parts take 28 columns and the spare one makes 29, so a width of 80 leaves 51 for the
  // caption. At 29 or less the caption is dropped; its length is counted in bytes.
  parts.Caption = caption;
  if (room <= 0) {
    parts.Caption.clear();
  } else if (parts.Caption.size() > static_cast<size_t>(room)) {
    parts.Caption.resize(static_cast<size_t>(room));
  }
  return parts;
}

void Draw_Progress()
{
  // Cleared even when stderr is not a terminal, so that Process_Messages does not come back here
  // until something changes.
  Progress.Dirty = false;
  if (!isatty(STDERR_FILENO)) {
    return;
  }
  const TProgressParts parts = Progress_Parts(Progress.Caption, Progress.Maximum, Progress.Position, Terminal_Width());
  const char* colour = Progress.Colour == gcFailure ? "\x1b[31m" : (Progress.Colour == gcWarning ? "\x1b[33m" : "\x1b[32m");
  // The carriage return starts over at the first column, and the closing escape erases what a
  // longer earlier line left behind. The colour escapes take no columns, so Progress_Parts does
  // not count them.
  std::string line = "\r" + parts.Caption + " [" + colour + std::string(static_cast<size_t>(parts.FilledCells), '#') + "\x1b[0m" +
                     std::string(static_cast<size_t>(GaugeCells - parts.FilledCells), ' ') + "] " + parts.Percent + "\x1b[K";
  // Many position changes give the same cells and percentage; these write nothing.
  if (Progress.Visible && line == Progress.Drawn) {
    return;
  }
  Write_Stderr(line);
  Progress.Drawn = line;
  Progress.Visible = true;
}

void Progress_Changed()
{
  Progress.Dirty = true;
}

} // namespace

void Set_Program_Name(const std::string& name)
{
  ProgramName = name;
}

void Show_Message(const std::string& text)
{
  std::string line;
  bool lastWasBreak = false;
  for (const char c : text) {
    if (c == '\r' || c == '\n') {
      // A run of line breaks becomes a single blank, so "a\r\nb" is written as "a b".
      if (!lastWasBreak) {
        line += ' ';
      }
      lastWasBreak = true;
    } else {
      line += c;
      lastWasBreak = false;
    }
  }
  if (Progress.Visible) {
    Progress_Clear();
    // This must follow Progress_Clear, which resets the flag; otherwise the line would stay away
    // until the next change.
    Progress.Dirty = true;
  }
  Write_Stderr(ProgramName + ": " + line + "\n");
}

bool Show_Usage_If_Asked(const std::vector<std::string>& args, const std::string& arguments, int& exitCode,
                         const std::string& options)
{
  const bool help = std::find(args.begin(), args.end(), "--help") != args.end();
  const bool programNamed =
      std::any_of(args.begin(), args.end(), [](const std::string& arg) { return !arg.empty() && arg[0] != '-'; });
  if (!help && programNamed) {
    return false;
  }
  Write_Stderr("usage: " + ProgramName + " " + arguments + "\n" + (help ? options : std::string()));
  exitCode = help ? 0 : 1;
  return true;
}

void Install_Cancel_Signals()
{
  struct sigaction action {};
  action.sa_handler = Cancel_Signal_Handler;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets restartable system calls, such as a blocking read, carry on after the signal
  // instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool Cancel_Requested()
{
  return CancelCount.load(std::memory_order_relaxed) != 0;
}

unsigned Cancel_Request_Count()
{
  return CancelCount.load(std::memory_order_relaxed);
}

void Raise_Cancel()
{
  CancelCount.fetch_add(1, std::memory_order_relaxed);
}

void Reset_Cancel()
{
  CancelCount.store(0, std::memory_order_relaxed);
  // Both counts go back together. A handled count left at 1 would make the next first request look
  // already handled.
  CancelHandledCount = 0;
}

void Set_Cancel_Action(std::function<void()> action)
{
  CancelAction = std::move(action);
}

void Process_Messages()
{
  const unsigned count = Cancel_Request_Count();
  if (count != CancelHandledCount) {
    // Recorded before the action runs, so an action that itself calls Process_Messages is not
    // started again for the same request. Several requests that arrive between two calls run it
    // once.
    CancelHandledCount = count;
    if (CancelAction) {
      CancelAction();
    }
  }
  // Drawn after the action, so a caption or colour the action sets appears in the same call.
  if (Progress.Dirty) {
    Draw_Progress();
  }
}

bool Wait_Milliseconds(uint32_t milliseconds)
{
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    // Runs before the cancel test, so the cancel action has already run when false is returned. A
    // wait of 0 still processes messages once.
    Process_Messages();
    if (Cancel_Requested()) {
      return false;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      return true;
    }
    // Sleeps of at most 10 ms bound the delay before a cancel is noticed, and the last one is cut
    // to the time left.
    std::this_thread::sleep_for(std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(10)));
  }
}

void Progress_Set_Caption(const std::string& caption)
{
  if (caption != Progress.Caption) {
    Progress.Caption = caption;
    Progress_Changed();
  }
}

void Progress_Set_Max(int64_t maximum)
{
  if (maximum != Progress.Maximum) {
    Progress.Maximum = maximum;
    Progress_Changed();
  }
}

void Progress_Set_Position(int64_t position)
{
  if (position != Progress.Position) {
    Progress.Position = position;
    Progress_Changed();
  }
}

void Progress_Set_Colour(TGaugeColour colour)
{
  if (colour != Progress.Colour) {
    Progress.Colour = colour;
    Progress_Changed();
  }
}

void Progress_Clear()
{
  if (Progress.Visible) {
    Write_Stderr("\r\x1b[K");
    Progress.Visible = false;
  }
  Progress.Dirty = false;
}

void Progress_Finish()
{
  if (Progress.Visible) {
    Write_Stderr("\n");
    Progress.Visible = false;
  }
  Progress.Dirty = false;
}

void Progress_Reset()
{
  // The line has to be erased while Visible still tells that it is there; the fresh state would
  // hide that.
  Progress_Clear();
  Progress = TProgressState();
}

std::string Format_Progress_Line(const std::string& caption, int64_t maximum, int64_t position, int width)
{
  const TProgressParts parts = Progress_Parts(caption, maximum, position, width);
  return parts.Caption + " [" + std::string(static_cast<size_t>(parts.FilledCells), '#') +
         std::string(static_cast<size_t>(GaugeCells - parts.FilledCells), ' ') + "] " + parts.Percent;
}
