// EventSource over the stand-in's event log: a source lives exactly as long
// as the object, and each report reaches the log whole, through that
// source. The stand-in refuses what the system refuses: a handle that is no
// open source, a source without a name.
#include <gtest/gtest.h>

#include <event_log_testing.h>
#include <service_manager_testing.h>

#include "log/EventLog.h"

namespace {

namespace st = standin::testing;

class EventLogTest : public ::testing::Test {
 protected:
  void SetUp() override { st::ResetServiceManager(); }
  void TearDown() override { st::ResetServiceManager(); }
};

TEST_F(EventLogTest, TheSourceIsRegisteredForTheObjectsLifetime) {
  {
    EventSource source("SomeService", nullptr);
    EXPECT_EQ(st::OpenEventSources(), 1u);
  }
  EXPECT_EQ(st::OpenEventSources(), 0u);
}

TEST_F(EventLogTest, EachReportReachesTheLogWithItsStringsInOrder) {
  EventSource source("SomeService", nullptr);
  EXPECT_TRUE(source.Report(EVENTLOG_ERROR_TYPE, 7, {"first", "", "third"}));
  EXPECT_TRUE(source.Report(EVENTLOG_WARNING_TYPE, 100, {}));

  std::vector<st::ReportedEvent> events = st::ReportedEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].source, "SomeService");
  EXPECT_EQ(events[0].type, EVENTLOG_ERROR_TYPE);
  EXPECT_EQ(events[0].category, 0u);
  EXPECT_EQ(events[0].id, 7u);
  EXPECT_EQ(events[0].strings, (std::vector<std::optional<std::string>>{"first", "", "third"}));
  EXPECT_EQ(events[1].type, EVENTLOG_WARNING_TYPE);
  EXPECT_EQ(events[1].id, 100u);
  EXPECT_TRUE(events[1].strings.empty());
  EXPECT_EQ(events[0].handle, events[1].handle);
}

TEST_F(EventLogTest, ASourceThatCannotBeRegisteredReportsNothing) {
  st::FailServiceManagerFunction("RegisterEventSourceA", ERROR_ACCESS_DENIED);
  EventSource source("SomeService", nullptr);
  EXPECT_FALSE(source.Report(EVENTLOG_ERROR_TYPE, 1, {"text"}));
  EXPECT_TRUE(st::ReportedEvents().empty());
  EXPECT_EQ(st::OpenEventSources(), 0u);
}

TEST_F(EventLogTest, RefusesWhatTheSystemRefuses) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(RegisterEventSourceA(nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  HANDLE source = RegisterEventSourceA(nullptr, "SomeService");
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(ReportEventA(source, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 1, 0, nullptr, nullptr),
            FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DeregisterEventSource(source), TRUE);

  // Given back, the handle is no source any more.
  LPCSTR text = "text";
  EXPECT_EQ(ReportEventA(source, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 1, 0, &text, nullptr), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(DeregisterEventSource(source), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(st::ReportedEvents().empty());
}

}  // namespace
