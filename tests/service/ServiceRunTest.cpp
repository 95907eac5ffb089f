// launchsvc run as a service by the stand-in's scripted control manager,
// with the real JVM and a scenario class: the log level its start
// parameters choose, the status reports of a start and a stop, what the
// control handler does with each control, a JVM that cannot be created, and
// a start from a console.
#include <gtest/gtest.h>

#include <algorithm>

#include "ExpectedTexts.h"
#include "ServiceRun.h"

namespace servicetest {
namespace {

using scenarios::FakeJvm;
using scenarios::Jar;
using scenarios::PrivateRuntime;
using Texts = std::vector<std::string>;

// Compares whole texts, so the two leading spaces of the logged argument lines must be part of the
// text looked for.
bool Contains(const Texts& theTexts, const std::string& theText) {
  return std::find(theTexts.begin(), theTexts.end(), theText) != theTexts.end();
}

// ---------------------------------------------------------- start parameters

struct ParameterCase {
  // Serves as the printed description and, with its spaces replaced, as the test's name, so it
  // must be unique within the table.
  const char* what;
  std::vector<std::string> arguments;  // the start parameters after the name
  // Whether DEBUG lines are expected from this start.
  bool debug;
  std::string name = kServiceName;  // argv[0]
};

// GoogleTest finds this overload by argument-dependent lookup and prints the description in
// failures instead of the object's bytes.
void PrintTo(const ParameterCase& theCase, std::ostream* os) { *os << theCase.what; }

class StartParameterTest : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(StartParameterTest, OnlyDashDebugAfterTheNameTurnsOnDebugLines) {
  const ParameterCase& c = GetParam();
  Installation installation(Jar::kReturnsAtOnce);
  // The name goes into the script only when it differs from the default one. The "debug second"
  // case therefore sends just "arg=first;arg=-debug;", while the last case sends
  // "service=-debug;".
  std::string script = c.name != kServiceName ? "service=" + c.name + ";" : "";
  for (const std::string& argument : c.arguments) script += "arg=" + argument + ";";
  ServiceRun run(installation, script);
  // The log and the records are read only after the process has ended, so no line can still be on
  // its way.
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();

  Texts debug = run.LogAt("DEBUG");
  if (!c.debug) {
    // Without the switch not a single DEBUG line may appear, whatever else the parameters were.
    EXPECT_TRUE(debug.empty()) << run.Transcript();
  } else {
    // The count includes the name in argv[0]: the arguments "first" and "-debug" give theArgc = 3.
    EXPECT_TRUE(Contains(debug, "  theArgc = " + std::to_string(c.arguments.size() + 1)))
        << run.Transcript();
    EXPECT_TRUE(Contains(debug, "  theArgv[0] = " + c.name)) << run.Transcript();
    // The arguments sit one place higher in argv than in the case, since index 0 holds the name;
    // arguments[0] is logged as theArgv[1].
    for (std::size_t i = 0; i < c.arguments.size(); ++i) {
      EXPECT_TRUE(Contains(debug, "  theArgv[" + std::to_string(i + 1) + "] = " + c.arguments[i]))
          << run.Transcript();
    }
    // The service thread writes its closing line after SERVICE_STOPPED;
    // the process waits for it before it ends.
    std::vector<testsupport::LogLine> log = run.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().text, "Exiting OrbentService::RunService()...") << run.Transcript();
  }
  // Main returns by itself and no stop is sent, so the stopping and stopped lines are absent. The
  // exact comparison also fixes the order.
  EXPECT_EQ(run.LogAt("INFO"), (Texts{kStartingLine, run.JvmCreatedLine(), kStartedLine}))
      << run.Transcript();
  EXPECT_TRUE(run.LogAt("ERROR").empty()) << run.Transcript();
  // The numbers after the state are the check point and the wait hint in milliseconds. No
  // STOP_PENDING appears because the service ends without a stop control.
  EXPECT_EQ(run.Manager().Reports(),
            (std::vector<Report>{Taken(kStartPending, 1, 3000), Taken(kRunning, 0, 0),
                                 Taken(kStopped, 0, 0)}))
      << run.Transcript();
}

// The negative cases each guard one way of matching too loosely: ignoring case, accepting a
// shortened or longer word, dropping the dash, or searching argv[0] along with the parameters.
INSTANTIATE_TEST_SUITE_P(Parameters, StartParameterTest,
                         ::testing::Values(ParameterCase{"none", {}, false},
                                           ParameterCase{"debug", {"-debug"}, true},
                                           ParameterCase{"debug second", {"first", "-debug"}, true},
                                           ParameterCase{"debug first", {"-debug", "last"}, true},
                                           ParameterCase{"capital D", {"-Debug"}, false},
                                           ParameterCase{"dash d", {"-d"}, false},
                                           ParameterCase{"longer word", {"-debugx"}, false},
                                           ParameterCase{"without dash", {"debug"}, false},
                                           ParameterCase{"debug as the name", {}, false, "-debug"}),
                         [](const ::testing::TestParamInfo<ParameterCase>& info) {
                           // GoogleTest allows only letters, digits and underscores in a parameter
                           // name, and these descriptions contain no other character than spaces
                           // to replace; "debug second" becomes "debug_second".
                           std::string name = info.param.what;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// ------------------------------------------------------------ start and stop

TEST(ServiceStopTest, StopCallsCleanupAndReportsEachStateOnce) {
  Installation installation(Jar::kWaitsForCleanup);
  // Control 1 is SERVICE_CONTROL_STOP. It is held back until main is waiting, so the stop meets an
  // application that is fully started.
  ServiceRun run(installation, ControlOnceWaiting(1));
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  // The comparison covers the whole list, so a repeated or additional report fails as well. The
  // next check shows the same states by number: 2 is START_PENDING, 4 RUNNING, 3 STOP_PENDING and
  // 1 STOPPED.
  EXPECT_EQ(run.Manager().Reports(), kStartAndStop) << run.Transcript();
  // RUNNING is reported before the application's thread starts, so a
  // stop may come as soon as main runs; the stop's own thread starts once
  // STOP_PENDING is reported.
  EXPECT_EQ(run.Manager().ReportsAndThreadStarts(),
            (Texts{"report 2", "report 4", "thread-start", "report 3", "thread-start", "report 1"}))
      << run.Transcript();
  EXPECT_EQ(run.Manager().Controls(), (std::vector<unsigned>{1}));
  EXPECT_EQ(run.Manager().DispatchEnd(), "stopped") << run.Transcript();
  // The single value "1" shows that cleanup() was called exactly once.
  EXPECT_EQ(run.Scenario().Values("cleanup"), (Texts{"1"})) << run.Transcript();
  EXPECT_TRUE(run.Scenario().Has("main-returning")) << run.Transcript();
  // Threads attached to the JVM for main and for cleanup must be detached again by the end of the
  // run.
  EXPECT_TRUE(scenarios::NoThreadLeftInJvm(run.Scenario()));
  // At INFO level these five lines are all the run writes, in this order.
  EXPECT_EQ(run.LogAt("INFO"),
            (Texts{kStartingLine, run.JvmCreatedLine(), kStartedLine, kStoppingLine, kStoppedLine}))
      << run.Transcript();
  EXPECT_TRUE(run.LogAt("ERROR").empty()) << run.Transcript();
  EXPECT_TRUE(run.LogAt("DEBUG").empty()) << run.Transcript();
}

// One script of controls with everything the run should leave behind: the status reports, the
// controls delivered and the cleanup calls. All three lists are compared in order.
struct ControlCase {
  const char* what;
  std::string script;
  // Additional variables for the scenario; empty keeps its default of one cleanup.
  Environment environment;
  std::vector<Report> reports;
  std::vector<unsigned> controls;
  Texts cleanups;  // the scenario's "cleanup" values
};

void PrintTo(const ControlCase& theCase, std::ostream* os) { *os << theCase.what; }

class ServiceControlTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ServiceControlTest, ReportsWhatTheControlAsksForAndNothingElse) {
  const ControlCase& c = GetParam();
  Installation installation(Jar::kWaitsForCleanup);
  // Debug lines are switched on because the control handler logs the code it receives at that
  // level, and the loop below looks for it.
  ServiceRun run(installation, "arg=-debug;" + c.script, c.environment);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  EXPECT_EQ(run.Manager().Reports(), c.reports) << run.Transcript();
  EXPECT_EQ(run.Manager().Controls(), c.controls) << run.Transcript();
  EXPECT_EQ(run.Scenario().Values("cleanup"), c.cleanups) << run.Transcript();
  Texts debug = run.LogAt("DEBUG");
  // This shows that each code was logged at least once, not how often: for {1, 4, 1} the same line
  // satisfies both checks for 1. The number of deliveries is covered by the comparison with
  // Controls() above.
  for (unsigned control : c.controls) {
    EXPECT_TRUE(Contains(debug, "  theControlCode = " + std::to_string(control)))
        << run.Transcript();
  }
  EXPECT_TRUE(run.LogAt("ERROR").empty()) << run.Transcript();
}

// Check points count on through the pending states. In the second case the start uses 1, the first
// stop 2, the interrogate 3 and the second stop 4, while RUNNING and STOPPED carry 0. The hint of
// 90000 ms matches the 90 one-second steps the service waits for the application. Every script
// ends with a stop, without which the waiting main would keep the service running.
INSTANTIATE_TEST_SUITE_P(
    Controls, ServiceControlTest,
    ::testing::Values(
        ControlCase{"interrogate while running",
                    ControlOnceWaiting(4) + ControlOnceWaiting(1),
                    {},
                    {Taken(kStartPending, 1, 3000), Taken(kRunning, 0, 0), Taken(kRunning, 0, 0),
                     Taken(kStopPending, 2, 90000), Taken(kStopped, 0, 0)},
                    {4, 1},
                    {"1"}},
        // Main waits for two cleanups, so the service stays STOP_PENDING
        // after the first stop; the interrogate then reports the next
        // check point without a wait hint.
        ControlCase{
            "interrogate while stopping",
            ControlOnceWaiting(1) + ControlOnceRecorded(4, "stop-pending", "cleanup 1") +
                ControlOnceRecorded(1, "stop-pending", "cleanup 1"),
            {{"LAUNCHSVC_SCENARIO_CLEANUPS", "2"}},
            {Taken(kStartPending, 1, 3000), Taken(kRunning, 0, 0), Taken(kStopPending, 2, 90000),
             Taken(kStopPending, 3, 0), Taken(kStopPending, 4, 90000), Taken(kStopped, 0, 0)},
            {1, 4, 1},
            {"1", "2"}},
        ControlCase{"pause, shutdown and a user code change nothing",
                    ControlOnceWaiting(2) + ControlOnceWaiting(5) + ControlOnceWaiting(200) +
                        ControlOnceWaiting(1),
                    {},
                    kStartAndStop,
                    {2, 5, 200, 1},
                    {"1"}}),
    [](const ::testing::TestParamInfo<ControlCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name) {
        // These descriptions contain commas too, so every character that is not a letter or digit
        // is replaced: "pause, shutdown" becomes "pause__shutdown". The cast is needed because
        // std::isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// ------------------------------------------------------------------ failures

TEST(ServiceJvmFailureTest, StopsWithTheServiceSpecificExitCode) {
  // The fake library lacks the function that creates a JVM, so the start fails before the scenario
  // jar plays any part.
  Installation installation(Jar::kReturnsAtOnce, PrivateRuntime::Fake(FakeJvm::kWithoutCreate));
  ServiceRun run(installation, "");
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  // The process itself still exits with 0: the failure reaches the manager through the exit codes
  // in the last status report.
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  // ERROR_SERVICE_SPECIFIC_ERROR (1066) with service-specific code 1.
  EXPECT_EQ(run.Manager().Reports(),
            (std::vector<Report>{Taken(kStartPending, 1, 3000), Taken(kStopped, 0, 0, 1066, 1)}))
      << run.Transcript();
  EXPECT_EQ(run.Manager().DispatchEnd(), "stopped");
  // The lines run from cause to consequence: the library without the function, the failed JVM
  // start, then the service's own stop. The code 1 in the last line is the specific code reported
  // to the manager.
  EXPECT_EQ(run.LogAt("ERROR"),
            (Texts{expected::JvmLibraryWithoutCreateLine(installation.JvmLibrary().string()),
                   expected::kJvmStartFailedLine,
                   kShownService +
                       " could not start its JVM and is stopped with service-specific exit code "
                       "1."}))
      << run.Transcript();
  // The line for a created JVM and the started line must both be missing, as the start never got
  // that far.
  EXPECT_EQ(run.LogAt("INFO"), (Texts{kStartingLine})) << run.Transcript();
}

TEST(ServiceConsoleStartTest, WithoutTheManagerTheRunFailsWithExitCodeOne) {
  Installation installation(Jar::kReturnsAtOnce);
  // The last argument starts the program without the manager, as from a console. The empty script
  // and environment are spelled out only to reach it.
  ServiceRun run(installation, "", {}, false);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  // Here the process exit code carries the failure, since no manager is there to receive a status
  // report. The JVM failure above exits with 0 instead.
  EXPECT_EQ(end->exitCode, 1) << run.Transcript();
  // The starting line is written before the dispatcher call, so it appears even though that call
  // fails.
  EXPECT_EQ(run.LogAt("INFO"), (Texts{kStartingLine})) << run.Transcript();
  EXPECT_EQ(run.LogAt("ERROR"),
            (Texts{"Failed to run service. StartServiceCtrlDispatcher() failed: The service "
                   "process could not connect to the service controller. (1063)"}))
      << run.Transcript();
  // A failed dispatcher call never enters the service's main function, so nothing is reported and
  // no Java code runs.
  EXPECT_TRUE(run.Manager().Reports().empty()) << run.Transcript();
  EXPECT_TRUE(run.Scenario().Lines().empty()) << "no JVM was started\n" << run.Transcript();
}

}  // namespace
}  // namespace servicetest
