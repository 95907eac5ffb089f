// A stop while the Java application thread is still getting hold of its
// main class (the scenario's class takes seconds to initialize). The
// manager may send it then: the service accepts SERVICE_CONTROL_STOP from
// its RUNNING report on. In a console a second Ctrl-C can make up for a
// press that came too early; a service cannot be sent a second stop, since
// the manager sends no control to a service in STOP_PENDING. So the one
// stop must still end the service: reach cleanup(), let main return, and
// SERVICE_STOPPED follow.
#include <gtest/gtest.h>

#include "ServiceRun.h"

namespace servicetest {
namespace {

using scenarios::Jar;

TEST(ServiceStopRaceTest, StopWhileTheMainClassLoadsStillStopsTheService) {
  Installation installation(Jar::kSlowToStore);
  // The limit turns a service that never stops into a failed dispatch.
  ServiceRun run(
      installation,
      "arg=-debug; limit-ms=15000; " + ControlOnceRecorded(1, "running", "class-initializing"),
      {{"LAUNCHSVC_SCENARIO_INIT_DELAY_MS", "3000"}});
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(run.Manager().Controls(), (std::vector<unsigned>{1})) << run.Transcript();
  EXPECT_EQ(run.Scenario().Values("cleanup"), (std::vector<std::string>{"1"}))
      << "the stop did not reach cleanup()\n"
      << run.Transcript();
  EXPECT_EQ(run.Manager().DispatchEnd(), "stopped") << run.Transcript();
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
}

}  // namespace
}  // namespace servicetest
