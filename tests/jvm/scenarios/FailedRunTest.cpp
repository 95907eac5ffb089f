// A console run whose Java application cannot run or fails: the class is
// missing or its static initializer throws, it has no main(String[]), or
// main ends with an uncaught exception. The run says what failed on
// standard error (the JVM describes the exception that ended it there) and
// in one ERROR line of the log, closes as usual, and exits with 1, as the
// java launcher does.
#include <gtest/gtest.h>

#include "ConsoleRun.h"
#include "LogLines.h"

namespace scenarios {
namespace {

const std::string kMainClass = "com/talvik/service/ServiceShell";

struct FailureCase {
  const char* name;
  Jar jar;
  // What standard error shows once.
  std::string standardError;
  std::string errorLine;
  // A line the scenario class recorded; empty: it recorded nothing.
  std::string recorded;
};

void PrintTo(const FailureCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class FailedRunTest : public testing::TestWithParam<FailureCase> {};

TEST_P(FailedRunTest, SaysWhatFailedClosesAndExitsWithOne) {
  const FailureCase& c = GetParam();
  Installation installation(c.jar);
  ConsoleRun run(installation);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(end->signal, 0) << run.Transcript();
  EXPECT_EQ(end->exitCode, 1) << run.Transcript();
  EXPECT_EQ(end->standardOutput, kStartedText + kClosingText) << run.Transcript();
  EXPECT_EQ(Occurrences(end->standardError, c.standardError), 1u) << run.Transcript();
  if (c.recorded.empty()) {
    EXPECT_TRUE(run.Record().Lines().empty()) << run.Transcript();
  } else {
    EXPECT_TRUE(run.Record().Has(c.recorded)) << run.Transcript();
  }
  std::vector<testsupport::LogLine> log = testsupport::ParseLogLines(run.Log());
  EXPECT_EQ(testsupport::TextsAt(log, "ERROR"), std::vector<std::string>{c.errorLine})
      << run.Log();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedRunTest,
    testing::Values(
        FailureCase{"NoShellClass",
                    Jar::kNoShellClass,
                    kNoMainClassText,
                    "Failed to start Java service. Can't find class " + kMainClass +
                        ": java.lang.NoClassDefFoundError: " + kMainClass +
                        ", caused by java.lang.ClassNotFoundException: com.talvik.service."
                        "ServiceShell",
                    ""},
        // Said as what it is, on a line of its own before the JVM's report
        // of the exception.
        FailureCase{"StaticInitializerFails",
                    Jar::kStaticInitializerFails,
                    "\nJvmServices::invokeMain: Can't initialize class " + kMainClass +
                        "\nException in thread \"Thread-0\" "
                        "java.lang.ExceptionInInitializerError\n",
                    "Failed to start Java service. Can't initialize class " + kMainClass +
                        ": java.lang.ExceptionInInitializerError, caused by "
                        "java.lang.IllegalStateException: thrown by the scenario's static "
                        "initializer",
                    "class-initializing"},
        // The main(String, String) it has is not the one.
        FailureCase{"NoMainMethod",
                    Jar::kNoMainMethod,
                    "java.lang.NoSuchMethodError: static Lcom/talvik/service/ServiceShell;.main("
                    "[Ljava/lang/String;)V\n",
                    "Failed to start Java service. Class " + kMainClass +
                        " has no static main(String[]) method.",
                    "class-initialized"},
        FailureCase{"MainThrows",
                    Jar::kThrowsFromMain,
                    "java.lang.IllegalStateException: thrown by the scenario's main\n"
                    "\tat com.talvik.service.ServiceShell.main(",
                    "Failed to run Java service. main() of class " + kMainClass +
                        " ended with an uncaught exception: java.lang.IllegalStateException: "
                        "thrown by the scenario's main",
                    "main-throwing"}),
    [](const testing::TestParamInfo<FailureCase>& theInfo) { return theInfo.param.name; });

TEST(FailedRunTest, AStaticInitializerThatFailsIsNotReportedAsAMissingClass) {
  Installation installation(Jar::kStaticInitializerFails);
  ConsoleRun run(installation);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(end->standardError.find("Can't find class"), std::string::npos) << run.Transcript();
}

}  // namespace
}  // namespace scenarios
