// The log of a console run whose main returns by itself; its output and
// exit code are the console-run suite's (tests/suites/console).
#include <gtest/gtest.h>

#include "ConsoleRun.h"
#include "ExpectedTexts.h"

namespace scenarios {
namespace {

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
