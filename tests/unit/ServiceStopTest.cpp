// Stopping a running service before its removal: the stop control, the
// queries while the service is still stopping, and when the wait for it
// ends.
#include <cctype>
#include <string>
#include <vector>

#include "CaseName.h"
#include "ServiceInstallationFixture.h"

namespace {

using namespace installationtest;

class StopLoopTest : public ServiceInstallationTest, public ::testing::WithParamInterface<int> {};

// A service still stopping after the stop control is asked again every
// second, each time with a line, until it has stopped.
TEST_P(StopLoopTest, RemovesARunningServiceAfterKPendingQueries) {
  const int pending = GetParam();
  Registered(SERVICE_RUNNING);
  std::vector<DWORD> states(static_cast<std::size_t>(pending), SERVICE_STOP_PENDING);
  states.push_back(SERVICE_STOPPED);
  st::ScriptQueryServiceStatus(states);

  EXPECT_EQ(record.RemoveService(), 1);
  Texts infos(static_cast<std::size_t>(pending + 1), "Stopping service " + kService + "...");
  infos.push_back(kShown + " is stopped.");
  infos.push_back(kShown + " is removed.");
  EXPECT_EQ(Infos(), infos) << testsupport::Show(Log());
  EXPECT_TRUE(Errors().empty());
  std::vector<DWORD> sleeps{500};
  sleeps.insert(sleeps.end(), static_cast<std::size_t>(pending), 1000);
  EXPECT_EQ(st::SleepCalls(), sleeps);
  EXPECT_EQ(CallsOf("QueryServiceStatus").size(), static_cast<std::size_t>(pending + 1));
  EXPECT_EQ(CallsOf("ControlService").at(0).control, static_cast<DWORD>(SERVICE_CONTROL_STOP));
  EXPECT_FALSE(st::FindServiceRegistration(kServiceName).has_value());
  EXPECT_TRUE(ClosedServiceHandlesFirst(st::ServiceManagerCalls()));
}

INSTANTIATE_TEST_SUITE_P(PendingQueries, StopLoopTest, ::testing::Values(0, 1, 3));

struct QueryFailureCase {
  const char* what;
  std::vector<DWORD> states;  // before the failing query
  std::size_t stoppingLines;
};

class StopQueryFailureTest : public ServiceInstallationTest,
                             public ::testing::WithParamInterface<QueryFailureCase> {};

// A failed query keeps the state obtained before it: STOP_PENDING, from the
// control's answer or an earlier query, and the service is not removed.
TEST_P(StopQueryFailureTest, EndsWithThePendingStateAndNoDelete) {
  Registered(SERVICE_RUNNING);
  st::ScriptQueryServiceStatus(GetParam().states, ERROR_INVALID_HANDLE);

  EXPECT_EQ(record.RemoveService(), 0);
  EXPECT_EQ(Errors(), (Texts{"Failed to stop service \"" + std::string(kDisplayName) + "\" (" +
                             kService + "). Service status is 3."}));
  EXPECT_EQ(Infos(), Texts(GetParam().stoppingLines, "Stopping service " + kService + "..."));
  EXPECT_TRUE(CallsOf("DeleteService").empty());
  EXPECT_TRUE(st::FindServiceRegistration(kServiceName).has_value());
  EXPECT_TRUE(ClosedServiceHandlesFirst(st::ServiceManagerCalls()));
}

INSTANTIATE_TEST_SUITE_P(
    Queries, StopQueryFailureTest,
    ::testing::Values(QueryFailureCase{"first query fails", {}, 1},
                      QueryFailureCase{"fails after one pending", {SERVICE_STOP_PENDING}, 2}),
    [](const ::testing::TestParamInfo<QueryFailureCase>& info) {
      return info.param.states.empty() ? std::string("FirstQueryFails")
                                       : std::string("FailsAfterOnePending");
    });

// ---------------------------------------------------------- giving up

const std::string kStopping = "Stopping service " + kService + "...";
const std::string kFailedToStop =
    "Failed to stop service \"" + std::string(kDisplayName) + "\" (" + kService + "). ";

// count pending statuses; the first with the checkpoint given, each next
// one step higher.
std::vector<st::ScriptedStatus> Pending(std::size_t count, DWORD firstCheckPoint, DWORD step,
                                        DWORD waitHint) {
  std::vector<st::ScriptedStatus> statuses;
  for (std::size_t i = 0; i < count; ++i) {
    statuses.push_back(
        {SERVICE_STOP_PENDING, firstCheckPoint + static_cast<DWORD>(i) * step, waitHint});
  }
  return statuses;
}

std::vector<st::ScriptedStatus> Then(std::vector<st::ScriptedStatus> first,
                                     const std::vector<st::ScriptedStatus>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

struct WaitCase {
  const char* what;
  st::ScriptedStatus control;  // the stop control's answer
  // What the queries find; once they are used up, the registration's own
  // SERVICE_STOP_PENDING for ever (checkpoint and wait hint 0), unless
  // stopsAfterQueries ends them with SERVICE_STOPPED.
  std::vector<st::ScriptedStatus> queries;
  bool stopsAfterQueries;
  std::size_t stoppingLines;  // one after the control, one per query waited on
  std::string error;          // empty: the service stopped and was removed
};

void PrintTo(const WaitCase& theCase, std::ostream* os) { *os << theCase.what; }

class StopWaitTest : public ServiceInstallationTest,
                     public ::testing::WithParamInterface<WaitCase> {};

// A service that stays stopping without progress is waited for as long as
// its wait hint says (30 s at least, 600 s at most) and 5 s more, counted
// from the last time its checkpoint grew; then the stop fails and the
// registration stays. One whose checkpoint keeps growing is waited for.
TEST_P(StopWaitTest, WaitsWhileTheServiceProgressesAndGivesUpPastItsHint) {
  const WaitCase& c = GetParam();
  Registered(c.stopsAfterQueries ? SERVICE_RUNNING : SERVICE_STOP_PENDING);
  st::ScriptControlService(c.control);
  st::ScriptQueryServiceStatuses(c.stopsAfterQueries ? Then(c.queries, {{SERVICE_STOPPED}})
                                                     : c.queries);

  EXPECT_EQ(record.RemoveService(), c.error.empty() ? 1 : 0);
  Texts infos(c.stoppingLines, kStopping);
  if (c.error.empty()) {
    infos.push_back(kShown + " is stopped.");
    infos.push_back(kShown + " is removed.");
  }
  EXPECT_EQ(Infos(), infos);
  EXPECT_EQ(Errors(), c.error.empty() ? Texts{} : Texts{c.error});
  std::vector<DWORD> sleeps{500};
  sleeps.insert(sleeps.end(), c.stoppingLines - 1, 1000);
  EXPECT_EQ(st::SleepCalls(), sleeps);
  EXPECT_EQ(CallsOf("QueryServiceStatus").size(), c.stoppingLines);
  EXPECT_EQ(CallsOf("DeleteService").size(), c.error.empty() ? 1u : 0u);
  EXPECT_EQ(st::FindServiceRegistration(kServiceName).has_value(), !c.error.empty());
  EXPECT_TRUE(ClosedServiceHandlesFirst(st::ServiceManagerCalls()));
}

INSTANTIATE_TEST_SUITE_P(
    Hints, StopWaitTest,
    ::testing::Values(
        WaitCase{
            "no hint, no progress",
            {SERVICE_STOP_PENDING, 0, 0},
            {},
            false,
            36,
            kFailedToStop +
                "Service status is 3 after waiting 35500 ms without progress (wait hint 0 ms)."},
        WaitCase{"a hint longer than the shortest",
                 {SERVICE_STOP_PENDING, 4, 60000},
                 Pending(70, 4, 0, 60000),
                 false,
                 66,
                 kFailedToStop + "Service status is 3 after waiting 65500 ms without progress "
                                 "(wait hint 60000 ms)."},
        WaitCase{"a hint past the longest",
                 {SERVICE_STOP_PENDING, 0, 0xFFFFFFFF},
                 Pending(700, 0, 0, 0xFFFFFFFF),
                 false,
                 606,
                 kFailedToStop + "Service status is 3 after waiting 605500 ms without progress "
                                 "(wait hint 4294967295 ms)."},
        WaitCase{
            "the latest hint counts",
            {SERVICE_STOP_PENDING, 0, 90000},
            Pending(3, 0, 0, 90000),
            false,
            36,
            kFailedToStop +
                "Service status is 3 after waiting 35500 ms without progress (wait hint 0 ms)."},
        WaitCase{
            "a checkpoint that falls is no progress",
            {SERVICE_STOP_PENDING, 9, 0},
            Pending(50, 1, 0, 0),
            false,
            36,
            kFailedToStop +
                "Service status is 3 after waiting 35500 ms without progress (wait hint 0 ms)."},
        WaitCase{"a growing checkpoint is waited for",
                 {SERVICE_STOP_PENDING, 0, 0},
                 Pending(80, 1, 1, 0),
                 true,
                 81,
                 ""},
        WaitCase{
            "progress, then none",
            {SERVICE_STOP_PENDING, 0, 0},
            Pending(10, 1, 1, 0),
            false,
            45,
            kFailedToStop +
                "Service status is 3 after waiting 35000 ms without progress (wait hint 0 ms)."},
        WaitCase{"stops just before giving up",
                 {SERVICE_STOP_PENDING, 0, 0},
                 Pending(35, 0, 0, 0),
                 true,
                 36,
                 ""}),
    testsupport::CaseNameFrom<&WaitCase::what>{});

}  // namespace
