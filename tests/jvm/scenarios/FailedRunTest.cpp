// A console run whose Java application cannot run, beyond the console-run
// suite's table (tests/suites/console): a failing static initializer is not
// taken for a missing class.
#include <gtest/gtest.h>

#include "ConsoleRun.h"

namespace scenarios {
namespace {

TEST(FailedRunTest, AStaticInitializerThatFailsIsNotReportedAsAMissingClass) {
  Installation installation(Jar::kStaticInitializerFails);
  ConsoleRun run(installation);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(end->standardError.find("Can't find class"), std::string::npos) << run.Transcript();
}

}  // namespace
}  // namespace scenarios
