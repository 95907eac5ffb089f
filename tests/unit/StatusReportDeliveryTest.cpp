// Every report reaches SetServiceStatus with the record's handle, and its
// result comes back to the caller.
#include <gtest/gtest.h>

#include <standin_testing.h>

#include <thread>

#include "service/OrbentService.h"

namespace {

namespace st = standin::testing;

class StatusReportDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    st::ClearServiceStatusReports();
    record.SetStatusHandle(reinterpret_cast<SERVICE_STATUS_HANDLE>(0x5150));
  }
  void TearDown() override {
    st::ClearServiceStatusReports();
    OrbentService::DestroyInstance();
  }
  OrbentService& record = *OrbentService::Instance();
};

TEST_F(StatusReportDeliveryTest, EachReportIsSentOnceToTheStatusHandle) {
  EXPECT_EQ(record.ReportServiceStatus(SERVICE_START_PENDING, 0, 3000), TRUE);
  EXPECT_EQ(record.ReportServiceStatus(SERVICE_RUNNING, 0, 0), TRUE);
  EXPECT_EQ(record.ReportServiceStatus(SERVICE_STOP_PENDING, 0, 90000), TRUE);
  EXPECT_EQ(record.ReportServiceStatus(SERVICE_STOPPED, 0, 0), TRUE);

  auto reports = st::ServiceStatusReports();
  ASSERT_EQ(reports.size(), 4u);
  const DWORD states[] = {SERVICE_START_PENDING, SERVICE_RUNNING, SERVICE_STOP_PENDING,
                          SERVICE_STOPPED};
  // Pending states take the next number and the other two carry 0, so the stop takes 2 although
  // RUNNING was reported in between.
  const DWORD checkPoints[] = {1, 0, 2, 0};
  // Every state that takes a stop takes the system's shutdown too.
  const DWORD stops = SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_PRESHUTDOWN;
  // Only START_PENDING accepts no controls.
  const DWORD accepted[] = {0, stops, stops, stops};
  for (std::size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].handle, record.GetStatusHandle());
    EXPECT_EQ(reports[i].status.dwCurrentState, states[i]);
    EXPECT_EQ(reports[i].status.dwCheckPoint, checkPoints[i]);
    EXPECT_EQ(reports[i].status.dwControlsAccepted, accepted[i]);
  }
}

TEST_F(StatusReportDeliveryTest, AFailedSendIsReturnedAsZero) {
  st::SetServiceStatusResult(FALSE, ERROR_INVALID_HANDLE);
  EXPECT_EQ(record.ReportServiceStatus(SERVICE_START_PENDING, 0, 3000), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(StatusReportDeliveryTest, DebugModeSendsNothing) {
  record.SetDebugMode(1);
  // Debug mode reports success, so a caller cannot take the skipped send for a failed one.
  EXPECT_EQ(record.ReportServiceStatus(SERVICE_RUNNING, 0, 0), 1);
  EXPECT_TRUE(st::ServiceStatusReports().empty());
}

TEST_F(StatusReportDeliveryTest, ReportsFromTwoThreadsNeverShareACheckpoint) {
  constexpr int kEach = 500;
  auto report = [this] {
    for (int i = 0; i < kEach; ++i) record.ReportServiceStatus(SERVICE_STOP_PENDING, 0, 90000);
  };
  std::thread other(report);
  report();
  other.join();

  auto reports = st::ServiceStatusReports();
  ASSERT_EQ(reports.size(), 2u * kEach);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    // The list is in order of sending, so numbering and sending must be one step under a lock. If
    // one thread took 5 and the other took 6 and sent first, index 4 would hold 6 instead of 5.
    // The two threads' 1000 reports must read 1 to 1000.
    EXPECT_EQ(reports[i].status.dwCheckPoint, i + 1) << "interleaved fill and send at " << i;
  }
}

}  // namespace
