// A service whose Java application fails, or does not end when it is
// stopped, under the stand-in's scripted manager with the real JVM. Each
// cause ends in SERVICE_STOPPED with ERROR_SERVICE_SPECIFIC_ERROR (1066)
// and a service-specific code of its own, and the log says what failed:
// standard error goes nowhere in a service.
#include <gtest/gtest.h>

#include <algorithm>

#include "ServiceRun.h"

namespace servicetest {
namespace {

using scenarios::Jar;
using Texts = std::vector<std::string>;

constexpr unsigned kServiceSpecificError = 1066;
const std::string kMainClass = "com/talvik/service/ServiceShell";

std::string TestName(std::string theText) {
  std::replace_if(
      theText.begin(), theText.end(), [](char c) { return !std::isalnum(c); }, '_');
  return theText;
}

// The closing ERROR line of a failed run.
std::string StoppedWith(const std::string& theSummary, unsigned theCode) {
  return kShownService + " " + theSummary + " and is stopped with service-specific exit code " +
         std::to_string(theCode) + ".";
}

// ------------------------------------------------------ the application fails

struct FailureCase {
  const char* what;
  Jar jar;
  unsigned code;
  std::string cause;    // the ERROR line of the cause
  std::string summary;  // what the closing ERROR line says of it
};

void PrintTo(const FailureCase& theCase, std::ostream* os) { *os << theCase.what; }

class FailedApplicationTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedApplicationTest, StopsWithItsServiceSpecificCodeAndSaysWhatFailed) {
  const FailureCase& c = GetParam();
  Installation installation(c.jar);
  ServiceRun run(installation, "");
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  // The dispatcher ran: the process itself succeeded.
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  EXPECT_EQ(run.Manager().Reports(),
            (std::vector<Report>{Taken(kStartPending, 1, 3000), Taken(kRunning, 0, 0),
                                 Taken(kStopped, 0, 0, kServiceSpecificError, c.code)}))
      << run.Transcript();
  EXPECT_EQ(run.Manager().DispatchEnd(), "stopped") << run.Transcript();
  EXPECT_EQ(run.LogAt("ERROR"), (Texts{c.cause, StoppedWith(c.summary, c.code)}))
      << run.Transcript();
  EXPECT_EQ(run.LogAt("INFO"), (Texts{kStartingLine, run.JvmCreatedLine(), kStartedLine}))
      << run.Transcript();
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedApplicationTest,
    ::testing::Values(
        FailureCase{"class missing", Jar::kNoShellClass, 2,
                    "Failed to start Java service. Can't find class " + kMainClass +
                        ": java.lang.NoClassDefFoundError: " + kMainClass +
                        ", caused by java.lang.ClassNotFoundException: "
                        "com.talvik.service.ServiceShell",
                    "could not find or initialize its main class"},
        FailureCase{"static initializer fails", Jar::kStaticInitializerFails, 2,
                    "Failed to start Java service. Can't initialize class " + kMainClass +
                        ": java.lang.ExceptionInInitializerError, caused by "
                        "java.lang.IllegalStateException: thrown by the scenario's static "
                        "initializer",
                    "could not find or initialize its main class"},
        FailureCase{"no main", Jar::kNoMainMethod, 3,
                    "Failed to start Java service. Class " + kMainClass +
                        " has no static main(String[]) method.",
                    "found no main(String[]) method in its main class"},
        FailureCase{"main throws", Jar::kThrowsFromMain, 5,
                    "Failed to run Java service. main() of class " + kMainClass +
                        " ended with an uncaught exception: java.lang.IllegalStateException: "
                        "thrown by the scenario's main",
                    "ended with an uncaught exception out of main()"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return TestName(info.param.what); });

// ----------------------------------------------- a stop that does not end

// The application has not ended when the stop's wait hint after cleanup()
// has passed. "short-sleeps" makes each of the service thread's timed waits
// for the application last a millisecond instead of a second, so the
// deadline, 90 such steps, passes within a fraction of a second here.
struct DeadlineCase {
  const char* what;
  Jar jar;
  // What the scenario records of the stop; empty: nothing.
  std::string recorded;
  // Whether cleanup() returns (and the stop's closing INFO line follows).
  bool cleanupReturns;
};

void PrintTo(const DeadlineCase& theCase, std::ostream* os) { *os << theCase.what; }

class StopDeadlineTest : public ::testing::TestWithParam<DeadlineCase> {};

TEST_P(StopDeadlineTest, ReportsTheStopAsFailedAndEndsTheProcess) {
  const DeadlineCase& c = GetParam();
  Installation installation(c.jar);
  ServiceRun run(installation, "short-sleeps; " + ControlOnceWaiting(1));
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "the process did not end\n" << run.Transcript();

  EXPECT_EQ(end->signal, 0) << run.Transcript();
  EXPECT_EQ(end->exitCode, 1) << run.Transcript();
  EXPECT_EQ(run.Manager().Reports(),
            (std::vector<Report>{Taken(kStartPending, 1, 3000), Taken(kRunning, 0, 0),
                                 Taken(kStopPending, 2, 90000),
                                 Taken(kStopped, 0, 0, kServiceSpecificError, 6)}))
      << run.Transcript();
  EXPECT_EQ(run.LogAt("ERROR"),
            (Texts{"Failed to stop Java service. The Java application has not ended 90000 ms "
                   "after cleanup() was called.",
                   StoppedWith("did not end in time after its stop request", 6)}))
      << run.Transcript();
  Texts infos{kStartingLine, run.JvmCreatedLine(), kStartedLine, kStoppingLine};
  if (c.cleanupReturns) infos.push_back(kStoppedLine);
  EXPECT_EQ(run.LogAt("INFO"), infos) << run.Transcript();
  if (!c.recorded.empty()) {
    EXPECT_TRUE(run.Scenario().Has(c.recorded)) << run.Transcript();
  }
  EXPECT_FALSE(run.Scenario().Has("main-returning")) << run.Transcript();
}

INSTANTIATE_TEST_SUITE_P(
    Applications, StopDeadlineTest,
    ::testing::Values(DeadlineCase{"cleanup hangs", Jar::kHangsInCleanup, "cleanup-hanging", false},
                      DeadlineCase{"main ignores cleanup", Jar::kIgnoresCleanup, "cleanup 1", true},
                      DeadlineCase{"no cleanup", Jar::kNoCleanupMethod, "", true}),
    [](const ::testing::TestParamInfo<DeadlineCase>& info) { return TestName(info.param.what); });

}  // namespace
}  // namespace servicetest
