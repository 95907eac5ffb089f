// The log of a console run whose main returns by itself; its output and
// exit code are the console-run suite's (tests/suites/console).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ConsoleRun.h"
#include "ExpectedTexts.h"
#include "LogLines.h"

namespace scenarios {
namespace {

TEST(ConsoleRunLogTest, RunLogsThatTheServiceStarted) {
  Installation installation(Jar::kReturnsAtOnce);
  ConsoleRun run(installation);
  ASSERT_TRUE(run.WaitForEnd().has_value()) << "still running\n" << run.Transcript();

  std::string log = run.Log();
  EXPECT_NE(log.find("  [INFO]   " + expected::kStartedLogLine + "\n"), std::string::npos) << log;
}

// The JVM library the JVM came from is named once, before the start.
TEST(ConsoleRunLogTest, RunLogsTheJvmLibraryItsJvmCameFrom) {
  Installation installation(Jar::kReturnsAtOnce);
  ConsoleRun run(installation);
  ASSERT_TRUE(run.WaitForEnd().has_value()) << "still running\n" << run.Transcript();

  std::vector<testsupport::LogLine> log = testsupport::ParseLogLines(run.Log());
  std::vector<std::string> infos = testsupport::TextsAt(log, "INFO");
  const std::string created = expected::JvmCreatedLine(installation.JvmLibrary().string());
  EXPECT_EQ(std::count(infos.begin(), infos.end(), created), 1) << testsupport::Show(log);
  auto createdAt = std::find(infos.begin(), infos.end(), created);
  auto startedAt = std::find(infos.begin(), infos.end(), expected::kStartedLogLine);
  EXPECT_LT(createdAt, startedAt) << testsupport::Show(log);
}

}  // namespace
}  // namespace scenarios
