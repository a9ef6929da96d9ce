/*
 * Starts a child with posix_spawn, then waits for it in short steps until it is reaped, and turns
 * its wait status into one result. Each step takes what the pipe holds, looks whether the child
 * has ended, processes messages, passes on a cancel request if that is wanted, and checks the
 * deadline. The text helpers stand around such a run: one splits an argument text beforehand, the
 * others turn the result and its output into lines for a message.
 */
#include "platform/process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/console.h"

extern char** environ;

namespace {

// With an open pipe, poll wakes early on output or on the pipe's end, so the step may be long. A
// plain sleep does not wake when the child ends, hence the shorter step.
constexpr int WaitStepMs = 100;
constexpr int NoPipeStepMs = 10;

bool Is_Separator(char c)
{
  // Without the cast, a byte such as 0xC3 would be negative where char is signed, and UTF-8
  // letters would split arguments.
  return static_cast<unsigned char>(c) <= ' ';
}

constexpr int ReadsPerStep = 16;

// Reads what the pipe holds now, without waiting, and at most ReadsPerStep
// buffers, so that a child that writes without pause cannot keep the wait
// loop from its other checks.  False once the pipe is at its end (every
// writer has closed it).
bool Read_Available(int fd, bool keep, std::string& output)
{
  char buffer[65536];
  for (int reads = 0; reads < ReadsPerStep;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      ++reads;
      // Unwanted bytes are still read, since a full pipe would block the child's writes.
      if (keep) {
        output.append(buffer, static_cast<size_t>(got));
      }
      continue;
    }
    if (got == 0) {
      return false;
    }
    if (errno == EINTR) {
      continue;
    }
    // An empty pipe stays open for the next step; another read error counts as its end.
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
  return true;
}

// Gives 0 under WNOHANG while the child runs, and -1 only for an error other than an interrupted
// call.
pid_t Wait_Child(pid_t pid, int& status, int flags)
{
  for (;;) {
    const pid_t done = waitpid(pid, &status, flags);
    if (done >= 0 || errno != EINTR) {
      return done;
    }
  }
}

} // namespace

std::vector<std::string> Split_Command_Line(std::string_view text)
{
  std::vector<std::string> args;
  size_t i = 0;
  for (;;) {
    while (i < text.size() && Is_Separator(text[i])) {
      ++i;
    }
    if (i >= text.size()) {
      break;
    }
    std::string arg;
    bool quoted = false;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '"') {
        // A quote switches the state anywhere in an argument: a"b c"d e gives "ab cd" and "e". A
        // bare "" gives an empty argument, and an unclosed quote takes the rest of the text.
        quoted = !quoted;
      } else if (!quoted && Is_Separator(c)) {
        break;
      } else {
        arg += c;
      }
      ++i;
    }
    args.push_back(std::move(arg));
  }
  return args;
}

TProcessResult Run_Process(const std::vector<std::string>& argv, const TRunOptions& options)
{
  TProcessResult result;
  if (argv.empty() || argv[0].empty()) {
    result.ErrorText = "no program named";
    return result;
  }

  const bool usePipe = options.Output != omToStderr;
  int pipeFds[2] = {-1, -1};
  if (usePipe && pipe2(pipeFds, O_CLOEXEC) != 0) {
    result.PipeFailed = true;
    result.ErrorText = std::strerror(errno);
    return result;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (usePipe) {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  } else {
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  }
  if (!options.WorkDir.empty()) {
    // The folder changes before the program is executed, so a relative argv[0] is looked up from
    // WorkDir.
    posix_spawn_file_actions_addchdir_np(&actions, options.WorkDir.c_str());
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t noSignals;
  sigemptyset(&noSignals);
  // A child inherits the signal mask; the empty one keeps a SIGINT blocked here from being blocked
  // there too.
  posix_spawnattr_setsigmask(&attributes, &noSignals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);

  pid_t pid = 0;
  const int spawnError = posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (usePipe) {
    // While this process held the write end, the read end would never report the end of the pipe.
    close(pipeFds[1]);
  }
  if (spawnError != 0) {
    if (usePipe) {
      close(pipeFds[0]);
    }
    // posix_spawn returns its error number instead of setting errno.
    result.ErrorText = std::strerror(spawnError);
    return result;
  }
  result.Started = true;

  const int readFd = pipeFds[0];
  bool pipeOpen = usePipe;
  const bool keep = options.Output == omCapture;
  if (usePipe) {
    // Only the read end becomes non-blocking; the child's writes still wait when the pipe is full.
    fcntl(readFd, F_SETFL, fcntl(readFd, F_GETFL) | O_NONBLOCK);
  }

  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(options.TimeLimitMs);
  unsigned passedOn = 0;
  int status = 0;
  bool lost = false;
  for (;;) {
    int stepMs = pipeOpen ? WaitStepMs : NoPipeStepMs;
    if (options.TimeLimitMs != 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      // The step never outlasts the deadline: 30 ms left gives 30, a passed deadline gives 0.
      stepMs = static_cast<int>(std::max<long long>(0, std::min<long long>(stepMs, left)));
    }
    if (pipeOpen) {
      pollfd watch {readFd, POLLIN, 0};
      if (poll(&watch, 1, stepMs) > 0) {
        pipeOpen = Read_Available(readFd, keep, result.Output);
      }
    } else if (stepMs > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
    }

    const pid_t ended = Wait_Child(pid, status, WNOHANG);
    if (ended == pid) {
      break;
    }
    if (ended < 0) {
      // The child's end cannot be read (it was reaped elsewhere): a failure.
      lost = true;
      break;
    }
    Process_Messages();
    if (options.OnCancel == caPassInterrupt && Cancel_Request_Count() > passedOn) {
      // Remembers the count acted upon, so that one request does not send SIGINT again at every
      // step.
      passedOn = Cancel_Request_Count();
      kill(pid, SIGINT);
    }
    if (options.TimeLimitMs != 0 && Clock::now() >= deadline) {
      kill(pid, SIGKILL);
      Wait_Child(pid, status, 0);
      // A child that ended on its own just before the kill keeps its status.
      result.TimedOut = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      break;
    }
  }
  // The child has ended: take what it left in the pipe.  A process that it
  // left behind may still hold the pipe open, so nothing more is waited for.
  if (pipeOpen) {
    Read_Available(readFd, keep, result.Output);
  }
  if (usePipe) {
    close(readFd);
  }

  if (lost) {
    result.ErrorText = "the end of the child could not be read";
    // Tested first, because status was not filled in when the wait failed.
    result.ExitCode = 1;
  } else if (result.TimedOut) {
    // Tested before WIFSIGNALED, which also holds for a killed child and would give 128 + 9 = 137.
    result.ExitCode = StillActiveExitCode;
  } else if (WIFEXITED(status)) {
    result.ExitCode = static_cast<uint32_t>(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    result.TermSignal = WTERMSIG(status);
    result.ExitCode = 128u + static_cast<uint32_t>(result.TermSignal);
  }
  return result;
}

TLineList Output_Lines(const TProcessResult& result)
{
  return Split_Text_Lines(result.Output);
}

std::string Process_Ending_Text(const TProcessResult& result)
{
  if (result.TimedOut) {
    return "was stopped at its time limit";
  }
  if (result.TermSignal == 0) {
    return "ended with exit code " + std::to_string(result.ExitCode);
  }
  const char* name = sigabbrev_np(result.TermSignal);
  const char* description = sigdescr_np(result.TermSignal);
  std::string text = "was ended by signal " + std::to_string(result.TermSignal);
  // A signal without a known name is reported by its number alone.
  if (name != nullptr && description != nullptr) {
    text += std::string(" (SIG") + name + ", " + description + ")";
  }
  return text;
}

TLineList Failure_Report_Lines(const std::string& program, const std::string& ending, const TLineList& lines)
{
  TLineList shown;
  // Walks back from the end and inserts at the front, so the lines keep their order. Blank lines
  // are skipped without counting towards the limit.
  for (auto line = lines.rbegin(); line != lines.rend() && shown.size() < LastLinesShown; ++line) {
    if (!Trim_Text(*line).empty()) {
      shown.insert(shown.begin(), "    " + Trim_Text(*line));
    }
  }
  if (shown.empty()) {
    return {program + " " + ending + " and printed no message"};
  }
  shown.insert(shown.begin(), program + " " + ending + ", its last lines:");
  return shown;
}
