// Child processes: output capture, line splitting, time limit, signals,
// cancel passing and the splitting of argument texts.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <sys/stat.h>
#include <thread>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

// The script travels as one argument, so pipes, redirections, traps and $$ in it are handled by
// /bin/sh and not by Run_Process.
TProcessResult Run_Shell(const std::string& script, const TRunOptions& options = TRunOptions())
{
  return Run_Process({"/bin/sh", "-c", script}, options);
}

// The cancel request outlives a single run, so it is cleared on both sides of each test. A request
// left raised here would also reach the plain TESTs below, which start children without this
// fixture.
class ProcessTest : public ::testing::Test {
protected:
  void SetUp() override { Reset_Cancel(); }
  void TearDown() override { Reset_Cancel(); }
};

TEST_F(ProcessTest, LargeOutputOnBothStreamsIsReadWhileTheChildRuns)
{
  // 1 MiB on stdout and 1 MiB on stderr: far more than a pipe holds, so a
  // reader that waited for the end first would never see the child end.
  const TProcessResult result =
      Run_Shell("head -c 1048576 /dev/zero | tr '\\0' a; head -c 1048576 /dev/zero | tr '\\0' b >&2; exit 3");
  ASSERT_TRUE(result.Started);
  EXPECT_FALSE(result.TimedOut);
  EXPECT_EQ(result.ExitCode, 3u);
  ASSERT_EQ(result.Output.size(), 2u * 1048576u);
  // Both streams land in one Output in the order written: the a's fill indexes 0 to 1048575, so
  // the first b sits at 1048576.
  EXPECT_EQ(result.Output.find('b'), 1048576u);
}

TEST_F(ProcessTest, DrainModeReadsButKeepsNothing)
{
  TRunOptions options;
  options.Output = omDrain;
  const TProcessResult result = Run_Shell("head -c 1048576 /dev/zero", options);
  EXPECT_TRUE(result.Started);
  // Exit code 0 shows that the output was really consumed: an unread pipe would block the child,
  // and a closed one would normally end it with SIGPIPE.
  EXPECT_EQ(result.ExitCode, 0u);
  EXPECT_TRUE(result.Output.empty());
}

TEST_F(ProcessTest, ChildOutlivingItsLimitIsKilledAndCountsAs259)
{
  TRunOptions options;
  options.TimeLimitMs = 2000;
  // exec turns the shell itself into sleep, so the kill hits the sleeping process and leaves no
  // grandchild behind. The text echoed before it must survive the kill.
  const TProcessResult result = Run_Shell("echo started; exec sleep 60", options);
  ASSERT_TRUE(result.Started);
  EXPECT_TRUE(result.TimedOut);
  // An exit status has 8 bits on POSIX, so 259 cannot be confused with a code the child returned
  // itself.
  EXPECT_EQ(result.ExitCode, StillActiveExitCode);
  EXPECT_EQ(result.Output, "started\n");
}

TEST_F(ProcessTest, ChildEndedBySignalCountsAsFailure)
{
  const TProcessResult result = Run_Shell("kill -KILL $$");
  ASSERT_TRUE(result.Started);
  EXPECT_FALSE(result.TimedOut);
  EXPECT_EQ(result.TermSignal, SIGKILL);
  EXPECT_NE(result.ExitCode, 0u);
}

TEST_F(ProcessTest, EndingTextNamesTheExitCodeTheSignalOrTheTimeLimit)
{
  EXPECT_EQ(Process_Ending_Text(Run_Shell("exit 3")), "ended with exit code 3");
  // A signal number above 128 is not mistaken for an exit code.
  EXPECT_EQ(Process_Ending_Text(Run_Shell("kill -SEGV $$")),
            "was ended by signal 11 (SIGSEGV, Segmentation fault)");
  // 139 is 128 + 11, the value a shell reports for a command ended by signal 11; here it is an
  // ordinary exit.
  EXPECT_EQ(Process_Ending_Text(Run_Shell("exit 139")), "ended with exit code 139");
  TRunOptions options;
  options.TimeLimitMs = 200;
  EXPECT_EQ(Process_Ending_Text(Run_Shell("exec sleep 60", options)), "was stopped at its time limit");
}

TEST_F(ProcessTest, MissingProgramIsNotStarted)
{
  const TProcessResult result = Run_Process({"/nonexistent/folder/tool", "a"});
  EXPECT_FALSE(result.Started);
  EXPECT_FALSE(result.PipeFailed);
  // ExitCode stays 0 without a start, so a caller must check Started before reading 0 as success.
  EXPECT_EQ(result.ExitCode, 0u);
  EXPECT_FALSE(result.ErrorText.empty());
}

TEST_F(ProcessTest, ArgumentsReachTheChildUnchangedWithoutAShell)
{
  // Characters that a shell would act on arrive as plain text.
  const TProcessResult result =
      Run_Process({"/bin/sh", "-c", "printf '%s|' \"$@\"", "sh", "a b", "$HOME", "x;y", "\"q\"", ""});
  // "sh" becomes $0, and printf repeats its format for each of the five remaining arguments. The
  // last bar belongs to the empty argument, which must not be dropped.
  EXPECT_EQ(result.Output, "a b|$HOME|x;y|\"q\"||");
}

TEST_F(ProcessTest, WorkFolderStandardInputAndExitCode)
{
  TWorkFolder folder("ostra-test-");
  ASSERT_FALSE(folder.Folder().empty());
  TRunOptions options;
  options.WorkDir = folder.Folder();
  // cat must see the end of its input at once (standard input is /dev/null).
  const TProcessResult result = Run_Shell("cat; pwd; exit 7", options);
  EXPECT_EQ(result.ExitCode, 7u);
  // Folder() ends in a separator that pwd does not print, so the last character is cut off. The
  // check for an empty folder above keeps size() - 1 from wrapping.
  EXPECT_EQ(result.Output, folder.Folder().substr(0, folder.Folder().size() - 1) + "\n");
}

TEST_F(ProcessTest, OutputToOurStderrNeedsNoPipe)
{
  TRunOptions options;
  options.Output = omToStderr;
  // The capture redirects descriptor 2 itself, so it must begin before the child starts and
  // inherits it.
  testing::internal::CaptureStderr();
  const TProcessResult result = Run_Shell("echo out; echo err >&2", options);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result.ExitCode, 0u);
  EXPECT_TRUE(result.Output.empty());
  EXPECT_EQ(written, "out\nerr\n");
}

TEST_F(ProcessTest, ReturnsWhenTheChildEndsEvenIfItsOwnChildKeepsThePipe)
{
  // The child leaves a process behind that holds the pipe open; the run ends
  // with the child, so the leftover is still alive when the run returns.
  const TProcessResult result = Run_Shell("sleep 20 & echo $!");
  // A failed run stops here, before std::stol could throw on text that holds no process id.
  ASSERT_EQ(result.ExitCode, 0u);
  const pid_t leftover = static_cast<pid_t>(std::stol(result.Output));
  // Signal 0 delivers nothing and only tests that the process exists.
  EXPECT_EQ(kill(leftover, 0), 0);
  kill(leftover, SIGKILL);
}

TEST_F(ProcessTest, CancelIsPassedOnAsInterruptWhenAsked)
{
  TWorkFolder folder("ostra-test-");
  const std::string ready = folder.Folder() + "ready";
  std::atomic<bool> done{false};
  std::thread canceller([&] {
    // The script creates the ready file after setting its trap, so the interrupt cannot arrive
    // before the trap is in place. The done flag ends the wait if the run returns without that
    // file, which keeps join from hanging.
    while (!done && !File_Exists(ready)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Raise_Cancel();
  });
  TRunOptions options;
  options.OnCancel = caPassInterrupt;
  // The script loops forever, so this limit ends the test if the interrupt never arrives.
  options.TimeLimitMs = 60000;
  const TProcessResult result =
      Run_Shell("trap 'echo interrupted; exit 5' INT; : > '" + ready + "'; while :; do sleep 0.05; done", options);
  done = true;
  canceller.join();
  EXPECT_FALSE(result.TimedOut);
  EXPECT_EQ(result.ExitCode, 5u);
  EXPECT_EQ(result.Output, "interrupted\n");
}

TEST_F(ProcessTest, CancelLeavesTheChildAloneByDefault)
{
  // The request is already raised when the child starts; an interrupt passed on would give exit
  // code 5 instead of 0.
  Raise_Cancel();
  const TProcessResult result = Run_Shell("trap 'exit 5' INT; sleep 0.2; echo finished");
  EXPECT_EQ(result.ExitCode, 0u);
  EXPECT_EQ(result.Output, "finished\n");
}

TEST(OutputLines, SplitAtCrLfOrCrLf)
{
  struct TCase {
    const char* Script;
    TLineList Lines;
  };
  // CR LF counts as one line end, but LF CR as two, so "x\n\ry" has an empty line in the middle. A
  // line end at the very end of the output opens no further line.
  const TCase cases[] = {
      {"printf 'one\\ntwo\\n'", {"one", "two"}},
      {"printf 'one\\rtwo\\rthree'", {"one", "two", "three"}},
      {"printf 'one\\r\\ntwo\\r\\n'", {"one", "two"}},
      {"printf 'a\\n\\nb'", {"a", "", "b"}},
      {"printf 'a\\r\\n\\r\\nb\\r'", {"a", "", "b"}},
      {"printf 'x\\n\\ry'", {"x", "", "y"}},
      {"true", {}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Output_Lines(Run_Shell(c.Script)), c.Lines) << c.Script;
  }
}

TEST(SplitCommandLine, WindowsRuntimeRules)
{
  struct TCase {
    const char* Text;
    std::vector<std::string> Args;
  };
  const TCase cases[] = {
      {"a b", {"a", "b"}},
      {"  a \t  b  ", {"a", "b"}},
      {"\"a b\" c", {"a b", "c"}},
      {"-I\"C:\\inc\\\" -P24FJ64GA002", {"-IC:\\inc\\", "-P24FJ64GA002"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"a\"\"b\"", {"ab"}},
      {"\"\" x", {"", "x"}},
      {"\"open ended", {"open ended"}},
      {"-p24FJ64GA002 \"a.s\" -acmlns --listing-lhs-width 5 -a=\"a.lst\"",
       {"-p24FJ64GA002", "a.s", "-acmlns", "--listing-lhs-width", "5", "-a=a.lst"}},
      {"", {}},
      {"   ", {}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Split_Command_Line(c.Text), c.Args) << c.Text;
  }
}

} // namespace
