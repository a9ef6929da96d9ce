// Message lines, the progress line, the cancel request and the timed wait.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/console.h"

namespace {

// Console output is captured and compared, and cancel requests are raised by hand or by real
// signals to see when they take effect. The request count, the cancel action and the progress
// state belong to the whole process, so the fixture resets them before and after each of its
// tests. The reset afterwards also drops an action that refers to a local variable of the finished
// test.
class ConsoleTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    Reset_Cancel();
    Set_Cancel_Action(nullptr);
    Progress_Reset();
  }
  void TearDown() override { SetUp(); }
};

TEST_F(ConsoleTest, MessageBoxIsOneLineOnStderr)
{
  Set_Program_Name("Ostra24");
  testing::internal::CaptureStderr();
  // The CR LF inside the text becomes one space, so each message stays on a single line.
  Show_Message("Unable to Find coff-as\r\nMake sure it's located in the bin/bin/bin/ folder");
  Show_Message("Cannot Find File /x/coff-ld");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Ostra24: Unable to Find coff-as Make sure it's located in the bin/bin/bin/ folder\n"
            "Ostra24: Cannot Find File /x/coff-ld\n");
}

TEST_F(ConsoleTest, ProgressLineIsNotDrawnWhenStderrIsNoTerminal)
{
  // Capturing sends stderr to a file, which is what makes it no terminal here.
  testing::internal::CaptureStderr();
  Progress_Set_Caption("Compiling");
  Progress_Set_Max(10);
  Progress_Set_Position(5);
  Process_Messages();
  Progress_Clear();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ProgressLine, CaptionGaugeAndPercent)
{
  // The arguments after the caption are maximum, position and width. Positions outside the range
  // are clamped, and a maximum of 0 gives 0%.
  EXPECT_EQ(Format_Progress_Line("Scanning", 10, 5, 80), "Scanning [##########          ]  50%");
  EXPECT_EQ(Format_Progress_Line("Done", 1, 1, 80), "Done [####################] 100%");
  EXPECT_EQ(Format_Progress_Line("Start", 0, 0, 80), "Start [                    ]   0%");
  EXPECT_EQ(Format_Progress_Line("Over", 4, 9, 80), "Over [####################] 100%");
  EXPECT_EQ(Format_Progress_Line("Under", 4, -3, 80), "Under [                    ]   0%");
  // The caption is cut so that the whole line fits the terminal's width.
  const std::string line = Format_Progress_Line(std::string(100, 'c'), 3, 1, 40);
  // The line stays one column short of the width. Gauge and percent take 28 characters, which
  // leaves 39 - 28 = 11 for the caption; a third of 20 cells is rounded down to 6.
  EXPECT_EQ(line.size(), 39u);
  EXPECT_EQ(line, std::string(11, 'c').append(" [######              ]  33%"));
}

TEST_F(ConsoleTest, SignalsSetTheCancelRequestAndTheActionRunsAtTheNextMessagePoint)
{
  int actions = 0;
  Set_Cancel_Action([&] { ++actions; });
  // Without these handlers the signals raised below would end the test program.
  Install_Cancel_Signals();
  Process_Messages();
  EXPECT_EQ(actions, 0);
  EXPECT_FALSE(Cancel_Requested());

  raise(SIGINT);
  EXPECT_TRUE(Cancel_Requested());
  // The handler only notes the request; the action waits for Process_Messages and runs once for
  // each new request.
  EXPECT_EQ(actions, 0);
  Process_Messages();
  EXPECT_EQ(actions, 1);
  Process_Messages();
  EXPECT_EQ(actions, 1);

  raise(SIGTERM);
  EXPECT_EQ(Cancel_Request_Count(), 2u);
  Process_Messages();
  EXPECT_EQ(actions, 2);
}

TEST_F(ConsoleTest, WaitReturnsEarlyOnCancel)
{
  // True means that the full time passed. A request raised before the wait starts also ends it.
  EXPECT_TRUE(Wait_Milliseconds(20));
  Raise_Cancel();
  // Would take a minute without the early return.
  EXPECT_FALSE(Wait_Milliseconds(60000));
}

} // namespace
