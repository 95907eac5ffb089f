// launchsvc run by Wine's service control manager with the JVM double:
// started, stopped, started with -debug, removed while it runs, and a JVM
// that cannot be created or a jvm.dll that is missing or has no entry point. Every stop is sent
// once the double's main runs, so the test knows what main waits for (a stop sent earlier is
// tests/service/ServiceStopRaceTest.cpp's case, on the host).
#include <algorithm>

#include "ServiceTest.h"

namespace servicewin {
namespace {

using Texts = std::vector<std::string>;
using windowstest::CountLines;
using windowstest::LinesStartingWith;
using windowstest::Show;

bool Contains(const Texts& theTexts, const std::string& theText) {
  return std::find(theTexts.begin(), theTexts.end(), theText) != theTexts.end();
}

std::string MainLine(const ServiceInstallation& theInstallation) {
  return "main args=1 arg0=" + theInstallation.PropertiesPath();
}

// Installs and starts the service, and waits until its main runs.
void StartRunning(const ServiceInstallation& theInstallation) {
  ASSERT_EQ(StartTheService(), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_TRUE(WaitForState(SERVICE_RUNNING).has_value());
  ASSERT_TRUE(WaitForRecordLine(theInstallation, "main args="))
      << Show(theInstallation.DoubleRecord());
}

TEST_F(ServiceTest, StartRunsMainAndStopCallsCleanup) {
  ServiceInstallation installation("waits-for-cleanup");
  ASSERT_NO_FATAL_FAILURE(Install(installation));
  ASSERT_NO_FATAL_FAILURE(StartRunning(installation));

  std::string query = Sc({"query", kServiceName});
  EXPECT_NE(query.find("RUNNING"), std::string::npos) << query;
  EXPECT_EQ(CountLines(installation.DoubleRecord(), MainLine(installation)), 1u)
      << Show(installation.DoubleRecord());

  SERVICE_STATUS stopping{};
  ASSERT_EQ(ControlTheService(SERVICE_CONTROL_STOP, stopping), static_cast<DWORD>(ERROR_SUCCESS));
  // The handler reports STOP_PENDING; whether the service thread's STOPPED
  // is in before the control returns is the threads' business.
  EXPECT_TRUE(stopping.dwCurrentState == SERVICE_STOP_PENDING ||
              stopping.dwCurrentState == SERVICE_STOPPED)
      << stopping.dwCurrentState;
  std::optional<SERVICE_STATUS> stopped = WaitForState(SERVICE_STOPPED);
  ASSERT_TRUE(stopped.has_value());
  EXPECT_EQ(stopped->dwWin32ExitCode, 0u);

  windowstest::RecordLines record = installation.DoubleRecord();
  EXPECT_EQ(CountLines(record, "cleanup"), 1u) << Show(record);
  EXPECT_EQ(CountLines(record, "main returns"), 1u) << Show(record);
  EXPECT_EQ(log->At("INFO"), (Texts{Shown() + " is successfully created.", StartingLine(),
                                    StartedLine(), StoppingLine(), StoppedLine()}))
      << log->Show();
  EXPECT_TRUE(log->At("ERROR").empty()) << log->Show();
  EXPECT_TRUE(log->At("DEBUG").empty()) << log->Show();
}

// Main waits for a second cleanup that only a second stop would bring; the
// manager sends no control to a stopping service, so the service stays
// STOP_PENDING until the double's main gives up waiting.
TEST_F(ServiceTest, ServiceStaysStopPendingUntilMainReturns) {
  const unsigned kMainWait = 8000;
  ServiceInstallation installation("wait-for-two-cleanups", kMainWait);
  ASSERT_NO_FATAL_FAILURE(Install(installation));
  ASSERT_NO_FATAL_FAILURE(StartRunning(installation));

  SERVICE_STATUS status{};
  ASSERT_EQ(ControlTheService(SERVICE_CONTROL_STOP, status), static_cast<DWORD>(ERROR_SUCCESS))
      << "main gave up waiting before the stop came\n"
      << Show(installation.DoubleRecord());
  std::optional<SERVICE_STATUS> pending = QueryTheService();
  ASSERT_TRUE(pending.has_value());
  EXPECT_EQ(pending->dwCurrentState, static_cast<DWORD>(SERVICE_STOP_PENDING));
  EXPECT_EQ(pending->dwCheckPoint, 2u);
  EXPECT_EQ(pending->dwWaitHint, 90000u);
  EXPECT_EQ(pending->dwControlsAccepted, static_cast<DWORD>(SERVICE_ACCEPT_STOP));
  EXPECT_EQ(ControlTheService(SERVICE_CONTROL_STOP, status),
            static_cast<DWORD>(ERROR_SERVICE_CANNOT_ACCEPT_CTRL));

  ASSERT_TRUE(WaitForState(SERVICE_STOPPED, std::chrono::milliseconds(kMainWait + 20000)));
  windowstest::RecordLines record = installation.DoubleRecord();
  EXPECT_EQ(CountLines(record, "cleanup"), 1u) << Show(record);
  EXPECT_EQ(LinesStartingWith(record, "main gave up waiting").size(), 1u) << Show(record);
}

TEST_F(ServiceTest, ScStartWithDebugWritesDebugLines) {
  ServiceInstallation installation("waits-for-cleanup");
  ASSERT_NO_FATAL_FAILURE(Install(installation));
  std::string started = Sc({"start", kServiceName, "-debug"});
  ASSERT_TRUE(WaitForState(SERVICE_RUNNING).has_value()) << started;
  ASSERT_TRUE(WaitForRecordLine(installation, "main args=")) << Show(installation.DoubleRecord());
  SERVICE_STATUS status{};
  ASSERT_EQ(ControlTheService(SERVICE_CONTROL_STOP, status), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_TRUE(WaitForState(SERVICE_STOPPED).has_value());

  Texts debug = log->At("DEBUG");
  EXPECT_TRUE(Contains(debug, "  theArgc = 2")) << log->Show();
  EXPECT_TRUE(Contains(debug, std::string("  theArgv[0] = ") + kServiceName)) << log->Show();
  EXPECT_TRUE(Contains(debug, "  theArgv[1] = -debug")) << log->Show();
  EXPECT_TRUE(Contains(debug, "  theControlCode = 1")) << log->Show();
}

TEST_F(ServiceTest, RemoveStopsARunningServiceThenDeletesIt) {
  ServiceInstallation installation("waits-for-cleanup");
  ASSERT_NO_FATAL_FAILURE(Install(installation));
  ASSERT_NO_FATAL_FAILURE(StartRunning(installation));

  testsupport::ProcessResult removed = installation.Run({"-r"});
  EXPECT_EQ(removed.exitCode, 0) << log->Show();
  EXPECT_FALSE(OpenTheService()) << "the registration is gone";
  EXPECT_EQ(CountLines(installation.DoubleRecord(), "cleanup"), 1u)
      << Show(installation.DoubleRecord());

  // The remover's lines and the stopping service's interleave; the
  // remover's come in their order and end the log.
  Texts infos = log->At("INFO");
  const std::string polling = std::string("Stopping service ") + kServiceName + "...";
  ASSERT_GE(infos.size(), 3u) << log->Show();
  EXPECT_EQ(infos.back(), Shown() + " is removed.") << log->Show();
  EXPECT_EQ(infos[infos.size() - 2], StoppedLine()) << log->Show();
  EXPECT_TRUE(Contains(infos, polling)) << log->Show();
  EXPECT_TRUE(Contains(infos, StoppingLine())) << "the service's own stop line\n" << log->Show();
  EXPECT_TRUE(log->At("ERROR").empty()) << log->Show();
}

TEST_F(ServiceTest, FailedJvmStartStopsWithTheServiceSpecificCode) {
  ServiceInstallation installation("create-fails");
  ASSERT_NO_FATAL_FAILURE(Install(installation));
  ASSERT_EQ(StartTheService(), static_cast<DWORD>(ERROR_SUCCESS));
  std::optional<SERVICE_STATUS> stopped = WaitForState(SERVICE_STOPPED);
  ASSERT_TRUE(stopped.has_value());
  EXPECT_EQ(stopped->dwWin32ExitCode, static_cast<DWORD>(ERROR_SERVICE_SPECIFIC_ERROR));
  EXPECT_EQ(stopped->dwServiceSpecificExitCode, 1u);
  std::string query = Sc({"query", kServiceName});
  EXPECT_NE(query.find("1066"), std::string::npos) << query;

  EXPECT_EQ(log->At("ERROR"),
            (Texts{"Failed to start Java service. JvmServices.startJvm() failed.",
                   Shown() + " could not start its JVM and is stopped with service-specific "
                             "exit code 1."}))
      << log->Show();
  EXPECT_EQ(CountLines(installation.DoubleRecord(),
                       "JNI_CreateJavaVM -> JNI_ERR (scenario create-fails)"),
            1u)
      << Show(installation.DoubleRecord());
}

// No JVM to be had at all: the service stops in the same way as when the
// double's create fails.
struct NoJvmCase {
  const char* what;
  ServiceJvm jvm;
};

void PrintTo(const NoJvmCase& theCase, std::ostream* os) { *os << theCase.what; }

class NoJvmServiceTest : public ServiceTest, public testing::WithParamInterface<NoJvmCase> {};

TEST_P(NoJvmServiceTest, StopsWithTheServiceSpecificCode) {
  ServiceInstallation installation("returns-at-once", 20000, GetParam().jvm);
  ASSERT_NO_FATAL_FAILURE(Install(installation));
  ASSERT_EQ(StartTheService(), static_cast<DWORD>(ERROR_SUCCESS));
  std::optional<SERVICE_STATUS> stopped = WaitForState(SERVICE_STOPPED);
  ASSERT_TRUE(stopped.has_value());
  EXPECT_EQ(stopped->dwWin32ExitCode, static_cast<DWORD>(ERROR_SERVICE_SPECIFIC_ERROR));
  EXPECT_EQ(stopped->dwServiceSpecificExitCode, 1u);

  EXPECT_EQ(log->At("ERROR"),
            (Texts{"Failed to start Java service. JvmServices.startJvm() failed.",
                   Shown() + " could not start its JVM and is stopped with service-specific "
                             "exit code 1."}))
      << log->Show();
  EXPECT_TRUE(installation.DoubleRecord().empty()) << Show(installation.DoubleRecord());
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, NoJvmServiceTest,
    testing::Values(NoJvmCase{"no_jvm_dll", ServiceJvm::kNone},
                    NoJvmCase{"no_JNI_CreateJavaVM", ServiceJvm::kWithoutCreate}),
    [](const testing::TestParamInfo<NoJvmCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace servicewin
