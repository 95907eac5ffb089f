// The console run's answer to the console's signals: Ctrl-C (SIGINT) asks
// the application to stop through cleanup(), once per press; Ctrl-Break
// (SIGQUIT) prints proc_info(); closing the console (SIGHUP) and a shutdown
// (SIGTERM) end the process.
#include <gtest/gtest.h>

#include <signal.h>

#include <thread>

#include "ConsoleRun.h"

namespace scenarios {
namespace {

using testsupport::ChildSignal;

// The application's main is waiting when it has recorded so.
void AwaitMainWaiting(ConsoleRun& theRun) {
  ASSERT_TRUE(theRun.WaitForRecord("main-waiting")) << theRun.Transcript();
}

TEST(CtrlCTest, EachPressCallsCleanupOnceAndMainReturningEndsTheRun) {
  Installation installation(Jar::kWaitsForCleanup);
  ConsoleRun run(installation, {"-d"}, {{"LAUNCHSVC_SCENARIO_CLEANUPS", "2"}});
  AwaitMainWaiting(run);

  ASSERT_TRUE(run.Send(ChildSignal::kInterrupt));
  ASSERT_TRUE(run.WaitForRecord("cleanup 1")) << run.Transcript();
  EXPECT_TRUE(run.Running()) << "main waits for a second cleanup\n" << run.Transcript();
  ASSERT_TRUE(run.Send(ChildSignal::kInterrupt));
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(run.Record().Values("cleanup"), (std::vector<std::string>{"1", "2"}))
      << run.Transcript();
  EXPECT_TRUE(run.Record().Has("main-returning")) << run.Transcript();
  EXPECT_EQ(end->standardOutput,
            kStartedText + kShutdownInitiatedText + kShutdownInitiatedText + kClosingText);
  EXPECT_EQ(end->signal, 0) << run.Transcript();
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
}

// Ctrl-C while the host is still getting hold of the main class (its
// initialization takes seconds) has nothing to call: the application goes
// on, and only a later press stops it.
TEST(CtrlCTest, PressBeforeTheMainClassIsStoredCallsNothing) {
  Installation installation(Jar::kSlowToStore);
  ConsoleRun run(installation, {"-d"}, {{"LAUNCHSVC_SCENARIO_INIT_DELAY_MS", "3000"}});
  ASSERT_TRUE(run.WaitForRecord("class-initializing")) << run.Transcript();

  ASSERT_TRUE(run.Send(ChildSignal::kInterrupt));
  AwaitMainWaiting(run);
  // Time for a press that was kept back to show.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(run.Record().Values("cleanup").empty()) << run.Transcript();
  ASSERT_TRUE(run.Running()) << run.Transcript();

  ASSERT_TRUE(run.Send(ChildSignal::kInterrupt));
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();
  EXPECT_EQ(run.Record().Values("cleanup"), std::vector<std::string>{"1"}) << run.Transcript();
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  EXPECT_TRUE(EndsWith(end->standardOutput, kClosingText)) << run.Transcript();
}

// A class without cleanup(): Ctrl-C cannot stop it, and the process stays
// as it was: the application runs on, and Ctrl-Break still reaches it.
TEST(CtrlCTest, PressWithoutCleanupMethodLeavesTheApplicationRunning) {
  Installation installation(Jar::kNoCleanupMethod);
  ConsoleRun run(installation);
  AwaitMainWaiting(run);

  ASSERT_TRUE(run.Send(ChildSignal::kInterrupt));
  ASSERT_TRUE(run.Send(ChildSignal::kQuit));
  ASSERT_TRUE(run.WaitForRecord("proc_info 1")) << run.Transcript();
  ASSERT_TRUE(run.Running()) << run.Transcript();

  ASSERT_TRUE(run.Send(ChildSignal::kTerminate));
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();
  EXPECT_EQ(Occurrences(end->standardOutput, kShutdownInitiatedText), 1u) << run.Transcript();
  EXPECT_FALSE(run.Record().Has("main-returning")) << run.Transcript();
}

struct StatusCase {
  const char* name;
  Jar jar;
  // What each of two presses prints, in order; empty for nothing.
  std::string firstText;
  std::string secondText;
};

void PrintTo(const StatusCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class CtrlBreakTest : public testing::TestWithParam<StatusCase> {};

// The status text goes out as the handler has it; its order against the
// shutdown line of the Ctrl-C that follows is not the test's business.
TEST_P(CtrlBreakTest, EachPressPrintsTheStatusTextOnItsOwnLine) {
  Installation installation(GetParam().jar);
  ConsoleRun run(installation);
  AwaitMainWaiting(run);

  ASSERT_TRUE(run.Send(ChildSignal::kQuit));
  ASSERT_TRUE(run.WaitForRecord("proc_info 1")) << run.Transcript();
  ASSERT_TRUE(run.Send(ChildSignal::kQuit));
  ASSERT_TRUE(run.WaitForRecord("proc_info 2")) << run.Transcript();
  ASSERT_TRUE(run.Running()) << run.Transcript();
  ASSERT_TRUE(run.Send(ChildSignal::kInterrupt));
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(run.Record().Values("proc_info"), (std::vector<std::string>{"1", "2"}));
  std::string output = end->standardOutput;
  for (const std::string& text : {GetParam().firstText, GetParam().secondText}) {
    if (text.empty()) continue;
    std::string line = text + "\n";
    std::size_t at = output.find(line);
    ASSERT_NE(at, std::string::npos) << "no line \"" << text << "\" in:\n" << end->standardOutput;
    output.erase(at, line.size());
  }
  EXPECT_EQ(output, kStartedText + kShutdownInitiatedText + kClosingText)
      << "with the status lines taken out, of:\n"
      << end->standardOutput;
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
}

INSTANTIATE_TEST_SUITE_P(Statuses, CtrlBreakTest,
                         testing::Values(StatusCase{"Text", Jar::kWaitsForCleanup,
                                                    "scenario status: 0 cleanups, 1 status calls",
                                                    "scenario status: 0 cleanups, 2 status calls"},
                                         StatusCase{"Null", Jar::kProcInfoNull, "", ""}),
                         [](const testing::TestParamInfo<StatusCase>& theInfo) {
                           return theInfo.param.name;
                         });

struct EndingCase {
  ChildSignal signal;
  int number;
  // Whether the process must end by the signal itself, without closing;
  // otherwise it may as well exit, in any way but a crash.
  bool bySignal;
};

void PrintTo(const EndingCase& theCase, std::ostream* theStream) {
  *theStream << testsupport::SignalName(theCase.signal);
}

class EndingSignalTest : public testing::TestWithParam<EndingCase> {};

TEST_P(EndingSignalTest, SignalEndsTheProcess) {
  Installation installation(Jar::kWaitsForCleanup);
  ConsoleRun run(installation);
  AwaitMainWaiting(run);

  ASSERT_TRUE(run.Send(GetParam().signal));
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  if (GetParam().bySignal) {
    EXPECT_EQ(end->signal, GetParam().number) << run.Transcript();
    EXPECT_EQ(end->standardOutput.find(kClosingText), std::string::npos) << run.Transcript();
    EXPECT_FALSE(run.Record().Has("main-returning")) << run.Transcript();
  } else if (end->signal != 0) {
    EXPECT_EQ(end->signal, GetParam().number) << run.Transcript();
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest,
                         testing::Values(EndingCase{ChildSignal::kHangUp, SIGHUP, true},
                                         EndingCase{ChildSignal::kTerminate, SIGTERM, false}),
                         [](const testing::TestParamInfo<EndingCase>& theInfo) {
                           return std::string(testsupport::SignalName(theInfo.param.signal));
                         });

}  // namespace
}  // namespace scenarios
