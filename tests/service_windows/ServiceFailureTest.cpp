// launchsvc under Wine's service control manager when its Java application
// fails, or does not end when the service is stopped: the double's main
// class missing or failing to initialise, no main, main throwing, an
// application thread that cannot attach, and a cleanup() that hangs. Each
// ends in SERVICE_STOPPED with ERROR_SERVICE_SPECIFIC_ERROR and a
// service-specific code of its own, and the log says what failed.
#include <algorithm>

#include "ServiceTest.h"

namespace servicewin {
namespace {

using Texts = std::vector<std::string>;
using windowstest::Show;

const std::string kShell = "com/talvik/service/ServiceShell";

std::string StoppedWith(const std::string& theSummary, unsigned theCode) {
  return Shown() + " " + theSummary + " and is stopped with service-specific exit code " +
         std::to_string(theCode) + ".";
}

struct FailureCase {
  const char* what;
  const char* scenario;
  DWORD code;
  std::string cause;    // the ERROR line of the cause
  std::string summary;  // what the closing ERROR line says of it
};

void PrintTo(const FailureCase& theCase, std::ostream* os) { *os << theCase.what; }

class FailedApplicationTest : public ServiceTest,
                              public testing::WithParamInterface<FailureCase> {};

TEST_P(FailedApplicationTest, StopsWithItsServiceSpecificCodeAndSaysWhatFailed) {
  const FailureCase& c = GetParam();
  ServiceInstallation installation(c.scenario);
  ASSERT_NO_FATAL_FAILURE(Install(installation));
  ASSERT_EQ(StartTheService(), static_cast<DWORD>(ERROR_SUCCESS));
  std::optional<SERVICE_STATUS> stopped = WaitForState(SERVICE_STOPPED);
  ASSERT_TRUE(stopped.has_value()) << log->Show();

  EXPECT_EQ(stopped->dwWin32ExitCode, static_cast<DWORD>(ERROR_SERVICE_SPECIFIC_ERROR));
  EXPECT_EQ(stopped->dwServiceSpecificExitCode, c.code);
  EXPECT_EQ(log->At("ERROR"), (Texts{c.cause, StoppedWith(c.summary, c.code)})) << log->Show();
  EXPECT_TRUE(windowstest::LinesStartingWith(installation.DoubleRecord(), "fault").empty())
      << Show(installation.DoubleRecord());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedApplicationTest,
    testing::Values(
        FailureCase{"class_missing", "no-shell-class", 2,
                    "Failed to start Java service. Can't find class " + kShell +
                        ": java.lang.NoClassDefFoundError: " + kShell,
                    "could not find or initialize its main class"},
        FailureCase{"class_init_fails", "static-initializer-fails", 2,
                    "Failed to start Java service. Can't initialize class " + kShell +
                        ": java.lang.ExceptionInInitializerError, caused by "
                        "java.lang.IllegalStateException: thrown by the scenario's static "
                        "initializer",
                    "could not find or initialize its main class"},
        FailureCase{"main_missing", "no-main-method", 3,
                    "Failed to start Java service. Class " + kShell +
                        " has no static main(String[]) method.",
                    "found no main(String[]) method in its main class"},
        FailureCase{"attach_fails", "attach-fails", 4,
                    "Failed to start Java service. AttachCurrentThread() of the Java application "
                    "thread failed with JNI error -1.",
                    "could not run its Java application thread"},
        FailureCase{"main_throws", "throws-from-main", 5,
                    "Failed to run Java service. main() of class " + kShell +
                        " ended with an uncaught exception: java.lang.IllegalStateException: "
                        "thrown by the scenario's main",
                    "ended with an uncaught exception out of main()"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.what); });

// The process of the running service, opened to wait for its end.
HANDLE OpenServiceProcess() {
  ServiceHandle service = OpenTheService();
  SERVICE_STATUS_PROCESS status{};
  DWORD needed = 0;
  if (!service ||
      !QueryServiceStatusEx(service.Get(), SC_STATUS_PROCESS_INFO,
                            reinterpret_cast<BYTE*>(&status), sizeof status, &needed) ||
      status.dwProcessId == 0) {
    return nullptr;
  }
  return OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, status.dwProcessId);
}

// The one slow test: a cleanup() that never returns. The stop's wait hint
// (90 s) after cleanup() was called passes, the service reports its stop
// as failed, and its process ends, though main still waits and the
// double's wait limit lies far beyond.
TEST_F(ServiceTest, StopWhoseCleanupHangsEndsTheProcessAfterTheWaitHint) {
  ServiceInstallation installation("hangs-in-cleanup", 300000);
  ASSERT_NO_FATAL_FAILURE(Install(installation));
  ASSERT_EQ(StartTheService(), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_TRUE(WaitForState(SERVICE_RUNNING).has_value());
  ASSERT_TRUE(WaitForRecordLine(installation, "main args=")) << Show(installation.DoubleRecord());
  HANDLE process = OpenServiceProcess();
  ASSERT_NE(process, nullptr) << GetLastError();

  SERVICE_STATUS status{};
  auto stopSent = std::chrono::steady_clock::now();
  ASSERT_EQ(ControlTheService(SERVICE_CONTROL_STOP, status), static_cast<DWORD>(ERROR_SUCCESS))
      << "the control handler did not return to the dispatcher";
  ASSERT_TRUE(WaitForRecordLine(installation, "cleanup hangs")) << Show(installation.DoubleRecord());
  std::optional<SERVICE_STATUS> stopped = WaitForState(SERVICE_STOPPED, std::chrono::seconds(150));
  ASSERT_TRUE(stopped.has_value()) << log->Show();
  auto waited = std::chrono::steady_clock::now() - stopSent;
  DWORD ended = WaitForSingleObject(process, 20000);
  DWORD exitCode = 0;
  GetExitCodeProcess(process, &exitCode);
  CloseHandle(process);

  EXPECT_EQ(stopped->dwWin32ExitCode, static_cast<DWORD>(ERROR_SERVICE_SPECIFIC_ERROR));
  EXPECT_EQ(stopped->dwServiceSpecificExitCode, 6u);
  EXPECT_GE(waited, std::chrono::seconds(90)) << "the deadline passed before the wait hint";
  EXPECT_EQ(ended, static_cast<DWORD>(WAIT_OBJECT_0)) << "the service's process still runs";
  EXPECT_EQ(exitCode, 1u);
  EXPECT_EQ(log->At("ERROR"),
            (Texts{"Failed to stop Java service. The Java application has not ended 90000 ms "
                   "after cleanup() was called.",
                   StoppedWith("did not end in time after its stop request", 6)}))
      << log->Show();
  windowstest::RecordLines record = installation.DoubleRecord();
  EXPECT_TRUE(windowstest::LinesStartingWith(record, "cleanup gave up").empty()) << Show(record);
  EXPECT_TRUE(windowstest::LinesStartingWith(record, "main gave up").empty()) << Show(record);
}

}  // namespace
}  // namespace servicewin
