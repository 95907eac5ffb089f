// The event log entry of a service that fails under Wine's service control
// manager: no jvm.dll, the main class missing, no main, an application
// thread that cannot attach, main throwing. Each failed run reports one
// error entry under the source named after the service, with its cause's
// message ID (the service-specific exit code) and the display name, the
// service name and the log's ERROR line of the cause as its strings, as
// Wine's event log stubs show them (WineEventLog.h).
#include "CaseName.h"
#include "ServiceTest.h"
#include "WineEventLog.h"

namespace servicewin {
namespace {

using Texts = std::vector<std::string>;

constexpr unsigned kErrorType = 1;  // EVENTLOG_ERROR_TYPE

struct EventCase {
  const char* what;
  const char* scenario;
  ServiceJvm jvm;
  unsigned id;  // the message's ID: the service-specific exit code
};

void PrintTo(const EventCase& theCase, std::ostream* os) { *os << theCase.what; }

class FailureEventTest : public ServiceTest, public testing::WithParamInterface<EventCase> {};

TEST_P(FailureEventTest, ReportsOneErrorEntryWithItsMessageAndTheLoggedCause) {
  const EventCase& c = GetParam();
  WineEventLog events;
  ASSERT_TRUE(events.Exists()) << "the rig writes no services-debug.log";
  ServiceInstallation installation(c.scenario, 20000, c.jvm);
  ASSERT_NO_FATAL_FAILURE(Install(installation));
  ASSERT_EQ(StartTheService(), static_cast<DWORD>(ERROR_SUCCESS));
  std::optional<SERVICE_STATUS> stopped = WaitForState(SERVICE_STOPPED);
  ASSERT_TRUE(stopped.has_value()) << log->Show();
  ASSERT_EQ(stopped->dwServiceSpecificExitCode, c.id) << log->Show();

  // The entry is written before SERVICE_STOPPED is reported.
  // The cause's line, then the closing one; a JVM that cannot be created
  // says why before the cause's usual line.
  const Texts errors = log->At("ERROR");
  ASSERT_EQ(errors.size(), c.jvm == ServiceJvm::kNone ? 3u : 2u) << log->Show();
  std::vector<WineEvent> reported = events.Events();
  ASSERT_EQ(reported.size(), 1u) << events.Text();
  const WineEvent& event = reported.front();
  EXPECT_EQ(event.source, kServiceName) << events.Text();
  EXPECT_EQ(event.type, kErrorType) << events.Text();
  EXPECT_EQ(event.category, 0u) << events.Text();
  EXPECT_EQ(event.id, c.id) << events.Text();
  EXPECT_EQ(event.strings, (Texts{kDisplayName, kServiceName, errors.front()}))
      << events.Text() << log->Show();
  EXPECT_TRUE(event.deregisteredAfter) << events.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailureEventTest,
    testing::Values(EventCase{"no_jvm_dll", "returns-at-once", ServiceJvm::kNone, 1},
                    EventCase{"class_missing", "no-shell-class", ServiceJvm::kScenario, 2},
                    EventCase{"main_missing", "no-main-method", ServiceJvm::kScenario, 3},
                    EventCase{"attach_fails", "attach-fails", ServiceJvm::kScenario, 4},
                    EventCase{"main_throws", "throws-from-main", ServiceJvm::kScenario, 5}),
    testsupport::CaseNameFrom<&EventCase::what>{});

// A service stopped as asked for reports nothing.
TEST_F(ServiceTest, AServiceStoppedAsAskedReportsNoEvent) {
  WineEventLog events;
  ServiceInstallation installation("waits-for-cleanup");
  ASSERT_NO_FATAL_FAILURE(Install(installation));
  ASSERT_EQ(StartTheService(), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_TRUE(WaitForState(SERVICE_RUNNING).has_value()) << log->Show();
  ASSERT_TRUE(WaitForRecordLine(installation, "main args=")) << log->Show();
  SERVICE_STATUS status{};
  ASSERT_EQ(ControlTheService(SERVICE_CONTROL_STOP, status), static_cast<DWORD>(ERROR_SUCCESS));
  std::optional<SERVICE_STATUS> stopped = WaitForState(SERVICE_STOPPED);
  ASSERT_TRUE(stopped.has_value()) << log->Show();
  EXPECT_EQ(stopped->dwWin32ExitCode, 0u) << log->Show();
  EXPECT_TRUE(events.Events().empty()) << events.Text();
}

}  // namespace
}  // namespace servicewin
