// A stop the manager sends as soon as the service reports SERVICE_RUNNING,
// before the Java application thread has found its main class. The manager
// may send it then: the service accepts SERVICE_CONTROL_STOP from that
// report on. The stop must still reach the class's cleanup(), so that main
// returns and the service stops.
#include <gtest/gtest.h>

#include "ServiceRun.h"

namespace servicetest {
namespace {

using scenarios::Jar;

TEST(ServiceStopRaceTest, StopRightAfterRunningStillStopsTheService) {
  Installation installation(Jar::kWaitsForCleanup);
  // No wait for "main-waiting": the stop follows the RUNNING report at once.
  // The limit turns a service that never stops into a failed dispatch.
  ServiceRun run(installation, "arg=-debug; control=1@running; limit-ms=10000;");
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(run.Scenario().Values("cleanup"), (std::vector<std::string>{"1"}))
      << "the stop did not reach cleanup()\n"
      << run.Transcript();
  EXPECT_EQ(run.Manager().DispatchEnd(), "stopped") << run.Transcript();
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
}

}  // namespace
}  // namespace servicetest
