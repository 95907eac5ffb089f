// The JVM's class path is the installation's two jars; main's argument is
// the main-argument suite's (tests/suites/console).
#include <gtest/gtest.h>

#include "ConsoleRun.h"

namespace scenarios {
namespace {

TEST(ClassPathTest, JvmSeesTheTwoJarsOfTheInstallation) {
  Installation installation(Jar::kReturnsAtOnce);
  ConsoleRun run(installation);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(run.Record().Values("class-path"),
            std::vector<std::string>{EscapedUtf8(installation.ClassPath())})
      << run.Transcript();
}

}  // namespace
}  // namespace scenarios
