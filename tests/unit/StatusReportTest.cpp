// What each status report fills in; debug mode reports nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "service/OrbentService.h"

namespace {

// Every state that takes a stop takes the system's shutdown too.
constexpr DWORD kStops = SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_PRESHUTDOWN;

// Checks the SERVICE_STATUS that the record keeps after each report, without looking at what was
// sent. Each test starts with a new record because TearDown destroys the last one, and the
// expected checkpoints depend on that.
class StatusReportTest : public ::testing::Test {
 protected:
  void TearDown() override { OrbentService::DestroyInstance(); }

  struct Expected {
    DWORD state, accepted, exitCode, checkPoint, waitHint;
  };
  // Service type and service-specific exit code are the same after every report here, so they are
  // checked as constants and are not part of Expected.
  void ExpectStatus(const Expected& e) {
    const SERVICE_STATUS s = record.GetServiceStatus();
    EXPECT_EQ(s.dwServiceType, static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
    EXPECT_EQ(s.dwCurrentState, e.state);
    EXPECT_EQ(s.dwControlsAccepted, e.accepted);
    EXPECT_EQ(s.dwWin32ExitCode, e.exitCode);
    EXPECT_EQ(s.dwServiceSpecificExitCode, 0u);
    EXPECT_EQ(s.dwCheckPoint, e.checkPoint);
    EXPECT_EQ(s.dwWaitHint, e.waitHint);
  }

  OrbentService& record = *OrbentService::Instance();
};

TEST_F(StatusReportTest, NormalRunCarriesCheckpointsOneZeroTwoZero) {
  record.ReportServiceStatus(SERVICE_START_PENDING, 0, 3000);
  ExpectStatus({SERVICE_START_PENDING, 0, 0, 1, 3000});
  record.ReportServiceStatus(SERVICE_RUNNING, 0, 0);
  ExpectStatus({SERVICE_RUNNING, kStops, 0, 0, 0});
  record.ReportServiceStatus(SERVICE_STOP_PENDING, 0, 90000);
  ExpectStatus({SERVICE_STOP_PENDING, kStops, 0, 2, 90000});
  record.ReportServiceStatus(SERVICE_STOPPED, 0, 0);
  ExpectStatus({SERVICE_STOPPED, kStops, 0, 0, 0});
  // The two pending reports used 1 and 2; RUNNING and STOPPED showed 0 without using a number.
  EXPECT_EQ(record.GetNextCheckPoint(), 3u);
}

TEST_F(StatusReportTest, InterrogatingStopPendingTakesTheNextCheckpoint) {
  record.ReportServiceStatus(SERVICE_START_PENDING, 0, 3000);
  record.ReportServiceStatus(SERVICE_STOP_PENDING, 0, 90000);
  // Repeating the current state is a report like any other: it takes checkpoint 3 after 1 and 2,
  // and its wait hint of 0 replaces the 90000.
  record.ReportServiceStatus(record.GetCurrentState(), 0, 0);
  ExpectStatus({SERVICE_STOP_PENDING, kStops, 0, 3, 0});
}

TEST_F(StatusReportTest, ExitCodeIsCarried) {
  record.ReportServiceStatus(SERVICE_STOPPED, ERROR_SERVICE_SPECIFIC_ERROR, 0);
  ExpectStatus({SERVICE_STOPPED, kStops, ERROR_SERVICE_SPECIFIC_ERROR, 0, 0});
}

// SERVICE_STOPPED is the last report: one a handler makes after it (a stop
// that raced the end) is not made, so the end and its exit code stand.
TEST_F(StatusReportTest, NothingIsReportedAfterStopped) {
  record.ReportServiceStatus(SERVICE_START_PENDING, 0, 3000);
  record.ReportServiceStatus(SERVICE_STOPPED, ERROR_SERVICE_SPECIFIC_ERROR, 0);
  for (DWORD state :
       {SERVICE_STOP_PENDING, SERVICE_RUNNING, SERVICE_START_PENDING, SERVICE_STOPPED}) {
    // The refusal returns 0. A second STOPPED is refused as well, since its exit code 0 would
    // otherwise overwrite the error.
    EXPECT_EQ(record.ReportServiceStatus(state, 0, 90000), 0) << state;
  }
  ExpectStatus({SERVICE_STOPPED, kStops, ERROR_SERVICE_SPECIFIC_ERROR, 0, 0});
  // START_PENDING used 1; the refused pending reports used no number.
  EXPECT_EQ(record.GetNextCheckPoint(), 2u);
}

TEST_F(StatusReportTest, DebugModeReturnsOneAndChangesNothing) {
  record.ReportServiceStatus(SERVICE_START_PENDING, 0, 3000);
  // Taken after a real report, so the comparison below is with a filled-in status and not just
  // with a new record's.
  SERVICE_STATUS before = record.GetServiceStatus();
  record.SetDebugMode(1);
  for (DWORD state :
       {SERVICE_START_PENDING, SERVICE_RUNNING, SERVICE_STOP_PENDING, SERVICE_STOPPED}) {
    // STOPPED comes last in the list, and even that must not mark the record as stopped or touch
    // its state.
    EXPECT_EQ(record.ReportServiceStatus(state, 0, 90000), 1);
  }
  EXPECT_EQ(record.GetNextCheckPoint(), 2u);
  SERVICE_STATUS after = record.GetServiceStatus();
  // SERVICE_STATUS is seven DWORDs with no padding, so comparing the bytes compares exactly the
  // fields.
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

}  // namespace
