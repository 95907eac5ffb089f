// How a console run ends when the hosted main returns by itself: with the
// closing line and exit code 0. Runs whose application fails are
// FailedRunTest's.
#include <gtest/gtest.h>

#include "ConsoleRun.h"
#include "ExpectedTexts.h"

namespace scenarios {
namespace {

struct EndCase {
  const char* name;
  Jar jar;
  PrivateRuntime runtime;
  // What main records last.
  const char* lastRecord;
};

void PrintTo(const EndCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class MainEndsTest : public testing::TestWithParam<EndCase> {};

TEST_P(MainEndsTest, RunEndsWithTheClosingLineAndExitCodeZero) {
  Installation installation(GetParam().jar, GetParam().runtime);
  ConsoleRun run(installation);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_TRUE(run.Record().Has(GetParam().lastRecord)) << run.Transcript();
  EXPECT_EQ(end->signal, 0) << run.Transcript();
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  EXPECT_EQ(end->standardOutput, kStartedText + kClosingText);
  EXPECT_EQ(end->standardError, "");
}

INSTANTIATE_TEST_SUITE_P(
    Mains, MainEndsTest,
    testing::Values(
        EndCase{"MainReturns", Jar::kReturnsAtOnce, PrivateRuntime::Jdk(), "main-returning"}),
    [](const testing::TestParamInfo<EndCase>& theInfo) { return theInfo.param.name; });

TEST(ConsoleRunLogTest, RunLogsThatTheServiceStarted) {
  Installation installation(Jar::kReturnsAtOnce);
  ConsoleRun run(installation);
  ASSERT_TRUE(run.WaitForEnd().has_value()) << "still running\n" << run.Transcript();

  std::string log = run.Log();
  EXPECT_NE(log.find("  [INFO]   " + expected::kStartedLogLine + "\n"), std::string::npos)
      << log;
}

}  // namespace
}  // namespace scenarios
