// Exceptions out of the hosted class in a console run. One out of main ends
// the application as a failure: the JVM describes it on standard error, the
// log says so, and the run closes with exit code 1. One out of proc_info()
// is described on standard error and dropped: the application runs on, the
// next Ctrl-Break reaches it again, and the run ends as usual. One out of
// cleanup() is ConsoleSignalTest's (a press that did not stop the
// application).
#include <gtest/gtest.h>

#include "ConsoleRun.h"
#include "ExpectedTexts.h"

namespace scenarios {
namespace {

using testsupport::ChildSignal;

const std::string kStartedLogLine = "  [INFO]   " + expected::kStartedLogLine + "\n";

// The exception's class, message and the frame it was thrown in, as a
// described exception shows them.
std::string Described(const std::string& theMessage, const std::string& theMethod) {
  return "java.lang.IllegalStateException: " + theMessage + "\n\tat com.talvik.service." +
         "ServiceShell." + theMethod + "(";
}

bool HasText(ConsoleRun& theRun, const std::string& theText) {
  return theRun.Process().WaitFor(
      [&] { return theRun.Process().StandardError().find(theText) != std::string::npos; },
      kPatience);
}

TEST(JavaExceptionTest, OneOutOfMainIsDescribedLoggedAndTheRunClosesWithOne) {
  Installation installation(Jar::kThrowsFromMain);
  ConsoleRun run(installation);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_TRUE(run.Record().Has("main-throwing")) << run.Transcript();
  EXPECT_EQ(Occurrences(end->standardError, Described("thrown by the scenario's main", "main")), 1u)
      << end->standardError;
  EXPECT_EQ(end->standardOutput, kStartedText + kClosingText);
  EXPECT_EQ(end->signal, 0) << run.Transcript();
  EXPECT_EQ(end->exitCode, 1) << run.Transcript();
  std::string log = run.Log();
  EXPECT_NE(log.find(kStartedLogLine), std::string::npos) << log;
  EXPECT_EQ(Occurrences(log,
                        "  [ERROR]  Failed to run Java service. main() of class "
                        "com/talvik/service/ServiceShell ended with an uncaught exception: "
                        "java.lang.IllegalStateException: thrown by the scenario's main\n"),
            1u)
      << log;
  EXPECT_EQ(Occurrences(log, "[ERROR]"), 1u) << log;
}

TEST(JavaExceptionTest, OneOutOfProcInfoIsDescribedPrintsNoStatusAndTheRunGoesOn) {
  Installation installation(Jar::kThrowsFromProcInfo);
  ConsoleRun run(installation);
  ASSERT_TRUE(run.WaitForRecord("main-waiting")) << run.Transcript();

  for (const char* call : {"1", "2"}) {
    ASSERT_TRUE(run.Send(ChildSignal::kQuit));
    ASSERT_TRUE(HasText(
        run,
        Described(std::string("thrown by the scenario's proc_info, call ") + call, "proc_info")))
        << run.Transcript();
    ASSERT_TRUE(run.Running()) << run.Transcript();
  }
  ASSERT_TRUE(run.Send(ChildSignal::kInterrupt));
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(run.Record().Values("proc_info-throwing"), (std::vector<std::string>{"1", "2"}))
      << run.Transcript();
  EXPECT_EQ(run.Record().Values("cleanup"), (std::vector<std::string>{"1"})) << run.Transcript();
  EXPECT_TRUE(run.Record().Has("main-returning")) << run.Transcript();
  EXPECT_EQ(end->standardOutput, kStartedText + kShutdownInitiatedText + kClosingText)
      << "no status line for a proc_info() that threw";
  EXPECT_EQ(end->signal, 0) << run.Transcript();
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  std::string log = run.Log();
  EXPECT_NE(log.find(kStartedLogLine), std::string::npos) << log;
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
}

}  // namespace
}  // namespace scenarios
