// The console run's answer to the console's signals: Ctrl-C (SIGINT) asks
// the application to stop through cleanup(), once per press, and a press
// that cannot (no cleanup(), or one that throws) ends the process as it
// ends any console program; Ctrl-Break (SIGQUIT) prints proc_info();
// closing the console (SIGHUP) and a shutdown (SIGTERM) end the process
// through the JVM's own shutdown.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "CaseName.h"
#include "ConsoleRun.h"
#include "ExpectedTexts.h"
#include "RunningProcess.h"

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
  EXPECT_EQ(end->standardError, "") << run.Transcript();
  EXPECT_TRUE(NoThreadLeftInJvm(run.Record()));
  EXPECT_EQ(end->signal, 0) << run.Transcript();
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
}

// Ctrl-C while the host is still getting hold of the main class (its
// initialization takes seconds) is kept until the class is stored, and
// then stops the application: one press is enough.
TEST(CtrlCTest, PressBeforeTheMainClassIsStoredIsKeptUntilItIs) {
  Installation installation(Jar::kSlowToStore);
  ConsoleRun run(installation, {"-d"}, {{"LAUNCHSVC_SCENARIO_INIT_DELAY_MS", "3000"}});
  ASSERT_TRUE(run.WaitForRecord("class-initializing")) << run.Transcript();

  ASSERT_TRUE(run.Send(ChildSignal::kInterrupt));
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  std::vector<std::string> lines = run.Record().Lines();
  auto initialized = std::find(lines.begin(), lines.end(), "class-initialized");
  auto cleanup = std::find(lines.begin(), lines.end(), "cleanup 1");
  ASSERT_NE(cleanup, lines.end()) << "the press was dropped\n" << run.Transcript();
  EXPECT_LT(initialized, cleanup) << run.Transcript();
  EXPECT_EQ(run.Record().Values("cleanup"), std::vector<std::string>{"1"}) << run.Transcript();
  EXPECT_TRUE(run.Record().Has("main-returning")) << run.Transcript();
  EXPECT_EQ(end->standardOutput, kStartedText + kShutdownInitiatedText + kClosingText)
      << run.Transcript();
  EXPECT_EQ(end->standardError, "") << run.Transcript();
  EXPECT_TRUE(NoThreadLeftInJvm(run.Record()));
  EXPECT_EQ(end->signal, 0) << run.Transcript();
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
}

// How Ctrl-C ends a console program that does not handle it: by the
// signal, or through the JVM's own answer to it (exit code 128 + 2).
bool EndedAsByCtrlC(const testsupport::ProcessResult& theEnd) {
  return theEnd.signal == SIGINT || (theEnd.signal == 0 && theEnd.exitCode == 128 + SIGINT);
}

struct UnansweredCase {
  const char* name;
  Jar jar;
  // What the console is told after the shutdown line.
  std::string passedOnText;
  // What the scenario recorded of the press.
  std::string recorded;
  // All that standard error holds, the stack frame lines aside: the
  // host's own messages and nothing the JVM reports besides them.
  std::string standardError;
};

void PrintTo(const UnansweredCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class UnansweredPressTest : public testing::TestWithParam<UnansweredCase> {};

// A press that asked nothing of the application (no cleanup() to call) or
// that cleanup() failed says so and goes on to end the process; the
// application has not returned and the run does not close.
TEST_P(UnansweredPressTest, SaysSoAndEndsTheProcessAsCtrlCDoes) {
  const UnansweredCase& c = GetParam();
  Installation installation(c.jar);
  // Main waits for two cleanups, so only the press can end the run.
  ConsoleRun run(installation, {"-d"}, {{"LAUNCHSVC_SCENARIO_CLEANUPS", "2"}});
  AwaitMainWaiting(run);

  ASSERT_TRUE(run.Send(ChildSignal::kInterrupt));
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running: the press was dropped\n" << run.Transcript();

  EXPECT_TRUE(EndedAsByCtrlC(*end))
      << "signal " << end->signal << ", exit code " << end->exitCode << "\n"
      << run.Transcript();
  EXPECT_EQ(end->standardOutput, kStartedText + kShutdownInitiatedText + c.passedOnText)
      << run.Transcript();
  if (!c.recorded.empty()) {
    EXPECT_TRUE(run.Record().Has(c.recorded)) << run.Transcript();
  }
  EXPECT_EQ(WithoutStackFrames(end->standardError), c.standardError) << run.Transcript();
  EXPECT_FALSE(run.Record().Has("main-returning")) << run.Transcript();
}

INSTANTIATE_TEST_SUITE_P(
    Presses, UnansweredPressTest,
    testing::Values(UnansweredCase{"NoCleanupMethod", Jar::kNoCleanupMethod,
                                   expected::kNoCleanupPassedOnLine + "\n", "", ""},
                    // The cleanup() counted the call before it threw; main waits for a
                    // second one.
                    UnansweredCase{
                        "CleanupThrows", Jar::kThrowsFromCleanup,
                        expected::kCleanupFailedPassedOnLine + "\n", "cleanup-throwing 1",
                        // Described on the handler's thread, the second one
                        // attached after the application's.
                        "Exception in thread \"Thread-1\" java.lang.IllegalStateException: thrown "
                        "by the scenario's cleanup, call 1\n"}),
    testsupport::CaseNameFrom<&UnansweredCase::name>{});

struct StatusCase {
  const char* name;
  Jar jar;
  // What each of two presses prints, in order; empty for nothing.
  std::string firstText;
  std::string secondText;
};

void PrintTo(const StatusCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

// The status text of the proc-info-with-nul scenario, a U+0000 and the
// UTF-8 of "café €" in it, ending in theCounts.
std::string WithNul(const std::string& theCounts) {
  return std::string("before the NUL") + '\0' +
         "after it, caf\xc3\xa9 \xe2\x82\xac; scenario status: " + theCounts;
}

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
  EXPECT_EQ(end->standardError, "") << run.Transcript();
  EXPECT_TRUE(NoThreadLeftInJvm(run.Record()));
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
}

INSTANTIATE_TEST_SUITE_P(Statuses, CtrlBreakTest,
                         testing::Values(StatusCase{"Text", Jar::kWaitsForCleanup,
                                                    "scenario status: 0 cleanups, 1 status calls",
                                                    "scenario status: 0 cleanups, 2 status calls"},
                                         StatusCase{"Null", Jar::kProcInfoNull, "", ""},
                                         // Printed whole: the NUL does not end it.
                                         StatusCase{"TextWithNul", Jar::kProcInfoWithNul,
                                                    WithNul("0 cleanups, 1 status calls"),
                                                    WithNul("0 cleanups, 2 status calls")}),
                         testsupport::CaseNameFrom<&StatusCase::name>{});

// A JVM on its own: plain `java` running the scenario's class with the
// properties path as its argument, sent theSignal once main waits. What it
// does is what the console run must do too.
struct JavaEnd {
  std::optional<testsupport::ProcessResult> end;
  ScenarioRecord record;
};

JavaEnd RunPlainJava(const Installation& theInstallation, ChildSignal theSignal) {
  const std::filesystem::path recordFile = theInstallation.Root() / "java-record.txt";
  testsupport::ProcessRequest request;
  request.program = (JdkHome() / "bin" / "java").string();
  request.firstArgument = request.program;
  request.arguments = {"-cp", (theInstallation.Root() / "jars" / "vorda-common.jar").string(),
                       "com.talvik.service.ServiceShell",
                       theInstallation.DefaultPropertiesFile().string()};
  request.environment = {{"LAUNCHSVC_SCENARIO_RECORD", recordFile.string()}};
  for (const char* name : {"JAVA_TOOL_OPTIONS", "_JAVA_OPTIONS", "JDK_JAVA_OPTIONS"}) {
    ::unsetenv(name);
  }
  testsupport::RunningProcess java(request);
  bool waiting =
      java.WaitFor([&] { return ScenarioRecord(recordFile).Has("main-waiting"); }, kPatience);
  EXPECT_TRUE(waiting) << java.StandardError() << ScenarioRecord(recordFile).Text();
  if (waiting) {
    EXPECT_TRUE(java.Send(theSignal));
  }
  std::optional<testsupport::ProcessResult> end = java.WaitForExit(kPatience);
  return {end, ScenarioRecord(recordFile)};
}

struct EndingCase {
  ChildSignal signal;
};

void PrintTo(const EndingCase& theCase, std::ostream* theStream) {
  *theStream << testsupport::SignalName(theCase.signal);
}

class EndingSignalTest : public testing::TestWithParam<EndingCase> {};

// Closing the console (SIGHUP) and a shutdown (SIGTERM) are declined by the
// host's handler and go on to the JVM's own: the application's shutdown
// hooks run and the process ends as `java` ends on the same signal, without
// the closing line and without main returning.
TEST_P(EndingSignalTest, SignalShutsTheJvmDownAsJavaDoes) {
  Installation installation(Jar::kShutdownHook);
  JavaEnd java = RunPlainJava(installation, GetParam().signal);
  ASSERT_TRUE(java.end.has_value()) << "java still running";
  ASSERT_TRUE(java.record.Has("shutdown-hook")) << "java ran no hook\n" << java.record.Text();

  ConsoleRun run(installation);
  AwaitMainWaiting(run);
  ASSERT_TRUE(run.Send(GetParam().signal));
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_TRUE(run.Record().Has("shutdown-hook")) << run.Transcript();
  EXPECT_FALSE(run.Record().Has("main-returning")) << run.Transcript();
  EXPECT_EQ(end->signal, java.end->signal) << run.Transcript();
  EXPECT_EQ(end->exitCode, java.end->exitCode) << "java exited with " << java.end->exitCode << "\n"
                                               << run.Transcript();
  EXPECT_EQ(end->standardOutput.find(kClosingText), std::string::npos) << run.Transcript();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest,
                         testing::Values(EndingCase{ChildSignal::kHangUp},
                                         EndingCase{ChildSignal::kTerminate}),
                         [](const testing::TestParamInfo<EndingCase>& theInfo) {
                           return std::string(testsupport::SignalName(theInfo.param.signal));
                         });

}  // namespace
}  // namespace scenarios
