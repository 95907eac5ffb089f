// SERVICE_CONTROL_STOP arriving at moments of the service's start-up other
// than ServiceStopRaceTest's (a stop once the slow class is initializing):
// as soon as the control handler is registered, before the JVM exists;
// once START_PENDING is reported, while the JVM is being created; and the
// moment RUNNING is reported, before the application thread has looked up
// its class. The stand-in's manager delivers a stop at each of these (a
// real one sends none before the service accepts it, from RUNNING on), so
// the service must take each one to the same end: one cleanup() call,
// main returning, SERVICE_STOPPED reported last and once, and the process
// exiting with code 0. Which states come between is not checked: a stop
// taken before the JVM exists is followed by the RUNNING report of the
// start still under way.
#include <gtest/gtest.h>

#include <algorithm>

#include "CaseName.h"
#include "ServiceRun.h"

namespace servicetest {
namespace {

using scenarios::Jar;
using Texts = std::vector<std::string>;

constexpr unsigned kStopControl = 1;

struct StopCase {
  const char* name;
  Jar jar;
  // The control item: the stop and its trigger.
  std::string control;
};

void PrintTo(const StopCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class ServiceStartUpStopTest : public testing::TestWithParam<StopCase> {};

TEST_P(ServiceStartUpStopTest, TheOneStopEndsTheServiceThroughCleanup) {
  Installation installation(GetParam().jar);
  // The limit turns a service that never stops into a failed dispatch.
  ServiceRun run(installation, "arg=-debug; limit-ms=20000; " + GetParam().control,
                 {{"LAUNCHSVC_SCENARIO_INIT_DELAY_MS", "1000"}});
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(end->signal, 0) << run.Transcript();
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  EXPECT_EQ(run.Manager().Controls(), (std::vector<unsigned>{kStopControl})) << run.Transcript();
  EXPECT_EQ(run.Manager().DispatchEnd(), "stopped") << run.Transcript();
  EXPECT_EQ(run.Scenario().Values("cleanup"), (Texts{"1"})) << run.Transcript();
  EXPECT_TRUE(run.Scenario().Has("main-returning")) << run.Transcript();

  std::vector<Report> reports = run.Manager().Reports();
  ASSERT_FALSE(reports.empty()) << run.Transcript();
  EXPECT_EQ(reports.back().state, kStopped) << run.Transcript();
  EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                          [](const Report& report) { return report.state == kStopped; }),
            1)
      << run.Transcript();
  // A stop delivered while RegisterServiceCtrlHandlerA is still returning
  // reports STOP_PENDING before the service holds its status handle; that
  // report fails, every one from START_PENDING on must not.
  auto startPending = std::find_if(reports.begin(), reports.end(), [](const Report& report) {
    return report.state == kStartPending;
  });
  ASSERT_NE(startPending, reports.end()) << run.Transcript();
  for (auto report = startPending; report != reports.end(); ++report) {
    EXPECT_TRUE(report->ok) << run.Transcript();
  }

  Texts info = run.LogAt("INFO");
  for (const std::string& line : {kStartingLine, kStartedLine, kStoppingLine, kStoppedLine}) {
    EXPECT_EQ(std::count(info.begin(), info.end(), line), 1) << line << "\n" << run.Transcript();
  }
  EXPECT_TRUE(run.LogAt("ERROR").empty()) << run.Transcript();
  for (const testsupport::LogLine& line : run.Log()) {
    EXPECT_NE(line.level, "?") << "torn line: " << line.text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ServiceStartUpStopTest,
    testing::Values(StopCase{"OnceRegistered", Jar::kWaitsForCleanup, "control=1@registered;"},
                    StopCase{"OnceStartPending", Jar::kWaitsForCleanup, "control=1@start-pending;"},
                    StopCase{"OnceRunning", Jar::kWaitsForCleanup, "control=1@running;"},
                    StopCase{"SlowClassOnceRegistered", Jar::kSlowToStore, "control=1@registered;"},
                    StopCase{"SlowClassOnceRunning", Jar::kSlowToStore, "control=1@running;"}),
    testsupport::CaseNameFrom<&StopCase::name>{});

}  // namespace
}  // namespace servicetest
