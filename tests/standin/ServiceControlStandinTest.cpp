// The stand-in's ControlService and QueryServiceStatus, plain and
// scripted, its Sleep record, and scripts written as text.
#include <gtest/gtest.h>

#include <standin_testing.h>

#include <string>

namespace {

namespace st = standin::testing;

class ServiceControlStandinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    st::ResetServiceManager();
    st::ServiceRegistration registration;
    registration.name = "S";
    registration.displayName = "Shown";
    registration.imagePath = "/x";
    // Running, so that a stop has something to change and a refused or scripted one can be shown
    // to have changed nothing.
    registration.currentState = SERVICE_RUNNING;
    st::AddServiceRegistration(registration);
    // These two opens are entries 0 and 1 of the recorded calls, so a test's own first call is
    // entry 2.
    manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    service = OpenServiceA(manager, "S", SERVICE_ALL_ACCESS);
    // A fatal failure in SetUp skips the test body, so no test runs on a null service handle.
    ASSERT_NE(service, nullptr);
  }
  void TearDown() override { st::ResetServiceManager(); }

  // Asks through the full-access handle and takes the next scripted answer if one is queued. The
  // expectation is not fatal: after a failed query the zeroed status gives 0, which is no service
  // state.
  DWORD Query() {
    SERVICE_STATUS status{};
    EXPECT_TRUE(QueryServiceStatus(service, &status));
    return status.dwCurrentState;
  }

  SC_HANDLE manager = nullptr;
  SC_HANDLE service = nullptr;
};

// The caller is told STOP_PENDING while the database goes straight to STOPPED, so the very next
// query already finds the service stopped.
TEST_F(ServiceControlStandinTest, StopOfAStartedServiceReportsPendingAndStopsIt) {
  SERVICE_STATUS status{};
  ASSERT_TRUE(ControlService(service, SERVICE_CONTROL_STOP, &status));
  EXPECT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_STOP_PENDING));
  EXPECT_EQ(status.dwServiceType, static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
  EXPECT_EQ(Query(), static_cast<DWORD>(SERVICE_STOPPED));
  // Looks at the registration itself, without a handle, to show that the stop was stored and not
  // just reported.
  EXPECT_EQ(st::FindServiceRegistration("S")->currentState, static_cast<DWORD>(SERVICE_STOPPED));

  EXPECT_FALSE(ControlService(service, SERVICE_CONTROL_STOP, &status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_NOT_ACTIVE));
  std::vector<st::ServiceManagerCall> calls = st::ServiceManagerCalls();
  // Entry 2 is the first stop, after the two opens in SetUp. It keeps the state the caller was
  // told, STOP_PENDING, and not the state stored.
  EXPECT_EQ(calls[2].control, static_cast<DWORD>(SERVICE_CONTROL_STOP));
  EXPECT_EQ(calls[2].reportedState, static_cast<DWORD>(SERVICE_STOP_PENDING));
  EXPECT_EQ(calls[3].reportedState, static_cast<DWORD>(SERVICE_STOPPED));
}

// One control sent through a handle with the given access. The error is compared only when
// succeeds is false, so a succeeding row leaves it 0.
struct ControlCase {
  const char* what;
  DWORD access;
  DWORD control;
  bool succeeds;
  DWORD error;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ControlCase; without it a failing row would be shown as raw bytes.
void PrintTo(const ControlCase& theCase, std::ostream* os) { *os << theCase.what; }

class ControlCodeTest : public ServiceControlStandinTest,
                        public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlCodeTest, AnswersAsTheManagerWould) {
  const ControlCase& c = GetParam();
  // A second handle with just the row's rights. The check at the end goes through the fixture's
  // handle instead, since a handle with only the stop right could not query.
  SC_HANDLE limited = OpenServiceA(manager, "S", c.access);
  SERVICE_STATUS status{};
  EXPECT_EQ(ControlService(limited, c.control, &status), c.succeeds ? TRUE : FALSE);
  if (c.succeeds) {
    EXPECT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING));
  } else {
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(Query(), static_cast<DWORD>(SERVICE_RUNNING)) << "nothing stopped the service";
}

// The refusals differ in kind: a control the service does not accept, one that callers may not
// send at all, and a handle lacking the right. In the last two rows the handle has the other row's
// right, so the control must be matched with its own right and not with just any.
INSTANTIATE_TEST_SUITE_P(
    Codes, ControlCodeTest,
    ::testing::Values(ControlCase{"interrogate", SERVICE_ALL_ACCESS, SERVICE_CONTROL_INTERROGATE,
                                  true, 0},
                      ControlCase{"pause not accepted", SERVICE_ALL_ACCESS, SERVICE_CONTROL_PAUSE,
                                  false, ERROR_INVALID_SERVICE_CONTROL},
                      ControlCase{"user code not accepted", SERVICE_ALL_ACCESS, 200, false,
                                  ERROR_INVALID_SERVICE_CONTROL},
                      ControlCase{"shutdown is the system's", SERVICE_ALL_ACCESS,
                                  SERVICE_CONTROL_SHUTDOWN, false, ERROR_INVALID_PARAMETER},
                      ControlCase{"stop without the right", st::kServiceQueryStatus,
                                  SERVICE_CONTROL_STOP, false, ERROR_ACCESS_DENIED},
                      ControlCase{"interrogate without the right", st::kServiceStop,
                                  SERVICE_CONTROL_INTERROGATE, false, ERROR_ACCESS_DENIED}));

TEST_F(ServiceControlStandinTest, ControlAndQueryNeedAStatusAndAServiceHandle) {
  // The missing status is refused before the stop takes effect: the query at the end still finds
  // the service running.
  EXPECT_FALSE(ControlService(service, SERVICE_CONTROL_STOP, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SERVICE_STATUS status{};
  // A manager handle is the wrong kind and gives ERROR_INVALID_HANDLE; the stop-only handle below
  // is the right kind without the right, and gives ERROR_ACCESS_DENIED.
  EXPECT_FALSE(QueryServiceStatus(manager, &status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  SC_HANDLE stopOnly = OpenServiceA(manager, "S", st::kServiceStop);
  EXPECT_FALSE(QueryServiceStatus(stopOnly, &status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Query(), static_cast<DWORD>(SERVICE_RUNNING));
}

TEST_F(ServiceControlStandinTest, ScriptedControlReportLeavesTheDatabaseAlone) {
  // The scripted report takes the place of the stop's whole effect. Unscripted, the same control
  // would leave the service STOPPED; here the query, which is not scripted, still reads RUNNING
  // from the database.
  st::ScriptControlService(SERVICE_RUNNING);
  SERVICE_STATUS status{};
  ASSERT_TRUE(ControlService(service, SERVICE_CONTROL_STOP, &status));
  EXPECT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING));
  EXPECT_EQ(status.dwControlsAccepted, static_cast<DWORD>(SERVICE_ACCEPT_STOP));
  EXPECT_EQ(Query(), static_cast<DWORD>(SERVICE_RUNNING));
}

TEST_F(ServiceControlStandinTest, ScriptedQueriesFindTheirStatesThenFail) {
  st::ScriptQueryServiceStatus({SERVICE_STOP_PENDING, SERVICE_START_PENDING}, ERROR_INVALID_HANDLE);
  EXPECT_EQ(Query(), static_cast<DWORD>(SERVICE_STOP_PENDING));
  EXPECT_EQ(Query(), static_cast<DWORD>(SERVICE_START_PENDING));
  SERVICE_STATUS status{};
  // Twice, because the failure is lasting: once the two states are used up, later queries go on
  // failing and do not return to the database.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(QueryServiceStatus(service, &status));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

// A scripted status carries the checkpoint and wait hint of a pending
// service; a state alone and the database report both as 0.
TEST_F(ServiceControlStandinTest, ScriptedStatusesCarryCheckpointAndWaitHint) {
  st::ScriptControlService(st::ScriptedStatus{SERVICE_STOP_PENDING, 1, 90000});
  // The second entry gives a state alone, so its checkpoint and wait hint are 0. No failure
  // follows the list, so the third query reads the database, still RUNNING because the scripted
  // stop did not touch it.
  st::ScriptQueryServiceStatuses({{SERVICE_STOP_PENDING, 7, 4000}, {SERVICE_STOP_PENDING}});
  SERVICE_STATUS status{};
  ASSERT_TRUE(ControlService(service, SERVICE_CONTROL_STOP, &status));
  EXPECT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_STOP_PENDING));
  EXPECT_EQ(status.dwCheckPoint, 1u);
  EXPECT_EQ(status.dwWaitHint, 90000u);
  struct Expected {
    DWORD state, checkPoint, waitHint;
  };
  for (Expected expected :
       {Expected{SERVICE_STOP_PENDING, 7, 4000}, Expected{SERVICE_STOP_PENDING, 0, 0},
        Expected{SERVICE_RUNNING, 0, 0}}) {
    // Fills every field with a nonzero value first. The checkpoint starts as 6 and the wait hint
    // as 7, so an expected 0 passes only if the query wrote it.
    status = SERVICE_STATUS{1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(QueryServiceStatus(service, &status));
    EXPECT_EQ(status.dwCurrentState, expected.state);
    EXPECT_EQ(status.dwCheckPoint, expected.checkPoint);
    EXPECT_EQ(status.dwWaitHint, expected.waitHint);
  }
}

TEST_F(ServiceControlStandinTest, ScriptedQueriesWithoutFailureGoBackToTheDatabase) {
  // With no error given, the script ends after its one state and the second query reads the
  // database again.
  st::ScriptQueryServiceStatus({SERVICE_STOPPED});
  EXPECT_EQ(Query(), static_cast<DWORD>(SERVICE_STOPPED));
  EXPECT_EQ(Query(), static_cast<DWORD>(SERVICE_RUNNING));
}

TEST_F(ServiceControlStandinTest, SleepsAreRecordedAndCanBeShortened) {
  st::SetSleepsShortened(true);
  Sleep(500);
  Sleep(0);
  Sleep(120000);  // would hold the test two minutes unshortened
  // The record holds the times asked for, in order and with the zero, not the shortened times
  // really waited.
  EXPECT_EQ(st::SleepCalls(), (std::vector<DWORD>{500, 0, 120000}));
  st::ClearSleepCalls();
  EXPECT_TRUE(st::SleepCalls().empty());
}

TEST(ServiceScriptStandinTest, TextScriptSetsAnswersAndDispatch) {
  st::ResetServiceManager();
  std::string error;
  // Items are separated by semicolons, and spaces around items and list values do not count. A
  // state may be a name, a decimal or a hexadecimal number. In fail=OpenServiceA:5:1 the 5 is the
  // error and the 1 is how many calls succeed first.
  ASSERT_TRUE(st::ApplyServiceManagerScript(
      " fail=OpenServiceA:5:1 ; control-reports=stop-pending; query=3, 0x3 ,running;"
      "query-then-fails=6; short-sleeps; dispatch-fails=1056",
      &error))
      << error;
  st::ServiceRegistration registration;
  registration.name = "S";
  registration.imagePath = "/x";
  st::AddServiceRegistration(registration);
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  SC_HANDLE service = OpenServiceA(manager, "S", SERVICE_ALL_ACCESS);
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(OpenServiceA(manager, "S", SERVICE_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), 5u);

  SERVICE_STATUS status{};
  ASSERT_TRUE(ControlService(service, SERVICE_CONTROL_STOP, &status));
  EXPECT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_STOP_PENDING));
  // The loop ends only because query-then-fails makes the fourth query fail; without that item the
  // queries would go back to the database and keep succeeding.
  std::vector<DWORD> states;
  while (QueryServiceStatus(service, &status)) states.push_back(status.dwCurrentState);
  EXPECT_EQ(states, (std::vector<DWORD>{3, 3, 4}));
  EXPECT_EQ(GetLastError(), 6u);

  SERVICE_TABLE_ENTRYA table[] = {{const_cast<char*>("S"), [](DWORD, LPSTR*) {}},
                                  {nullptr, nullptr}};
  EXPECT_FALSE(StartServiceCtrlDispatcherA(table));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_ALREADY_RUNNING));
  st::ResetServiceManager();
}

// A faulty script text and the part of it that the error message must contain.
struct BadScript {
  const char* text;
  const char* item;  // the item the message names
};

class BadScriptTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScriptTest, IsRefusedWithTheItemAndAppliesNothing) {
  st::ResetServiceManager();
  std::string error;
  // A valid item goes in front of the faulty one. Had it been applied before the fault was found,
  // the OpenSCManagerA below would fail with error 5.
  std::string text = std::string("fail=OpenSCManagerA:5; ") + GetParam().text;
  EXPECT_FALSE(st::ApplyServiceManagerScript(text, &error));
  EXPECT_NE(error.find(GetParam().item), std::string::npos) << error;
  EXPECT_NE(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS), nullptr)
      << "a refused script applies none of its items";
  st::ResetServiceManager();
}

// Among the faults are an unknown key, a control that is no number, an unknown state, an empty
// list value, a negative limit, a 0x without digits and an error code too large for a DWORD
// (99999999999 against 4294967295). For a list the message names the whole item, not the one bad
// value.
INSTANTIATE_TEST_SUITE_P(Scripts, BadScriptTest,
                         ::testing::Values(BadScript{"bogus", "\"bogus\""},
                                           BadScript{"control=1", "\"control=1\""},
                                           BadScript{"control=x@running", "control=x@running"},
                                           BadScript{"control=1@later", "control=1@later"},
                                           BadScript{"fail=OpenServiceA", "fail=OpenServiceA"},
                                           BadScript{"query=3,,1", "query=3,,1"},
                                           BadScript{"limit-ms=-5", "limit-ms=-5"},
                                           BadScript{"report-fails=2", "report-fails=2"},
                                           BadScript{"register-fails=0x", "register-fails=0x"},
                                           BadScript{"fail=A:99999999999", "fail=A:99999999999"}));

}  // namespace
