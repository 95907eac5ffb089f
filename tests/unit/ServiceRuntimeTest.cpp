// The service runtime's steps that need no JVM, against the stand-in's
// manager: the dispatcher without a manager, a failed handler registration
// or START_PENDING report, and the control handler's answers. Whole runs
// with a JVM are in tests/service.
#include <gtest/gtest.h>

#include <standin_testing.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CaseName.h"
#include "ExpectedTexts.h"
#include "LogLines.h"
#include "TestFiles.h"
#include "service/InstallationLayout.h"
#include "service/OrbentService.h"
#include "service/ServiceRuntime.h"

namespace {

namespace st = standin::testing;
using Texts = std::vector<std::string>;

const std::string kShown = expected::ShownService(kDisplayName, kServiceName);

class ServiceRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    st::ResetServiceManager();
    record.SetServiceName(kServiceName);
    record.SetDisplayName(kDisplayName);
    record.SetLogFileName(logPath.c_str());
  }
  void TearDown() override {
    OrbentService::DestroyInstance();
    st::ResetServiceManager();
  }

  std::vector<testsupport::LogLine> Log() const {
    return testsupport::ParseLogLines(testfiles::ReadBytes(logPath));
  }
  Texts At(const char* level) const { return testsupport::TextsAt(Log(), level); }

  testfiles::ScratchDirectory dir;
  std::string logPath = dir.File("service.log");
  OrbentService& record = *OrbentService::Instance();
};

TEST_F(ServiceRuntimeTest, DispatcherStartedFromAConsoleFailsWithTheSystemsText) {
  EXPECT_EQ(RunDispatcher(), 0);
  EXPECT_EQ(At("INFO"), (Texts{"Starting Service \"" + std::string(kDisplayName) + "\" (" +
                               kServiceName + ")..."}));
  EXPECT_EQ(At("ERROR"), (Texts{"Failed to run service. StartServiceCtrlDispatcher() failed: The "
                                "service process could not connect to the service controller. "
                                "(1063)"}));
  EXPECT_EQ(st::ServiceManagerCallNames(),
            (std::vector<std::string>{"StartServiceCtrlDispatcherA"}));
  EXPECT_EQ(st::ServiceManagerCalls()[0].serviceName, kServiceName);
}

// RunService's own result, from a ServiceMain of the test's that runs it.
// A dispatch that ends on SERVICE_STOPPED returns while the service thread
// may still be on its way out, so the result is handed over atomically.
std::atomic<int> runServiceResult{-1};
void WINAPI RunServiceMain(DWORD argc, LPSTR* argv) {
  runServiceResult.store(OrbentService::Instance()->RunService(argc, argv));
}

// The result once the service thread has stored it, or -1 after 10 s.
int AwaitRunServiceResult() {
  for (int waited = 0; runServiceResult.load() == -1 && waited < 10000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return runServiceResult.load();
}

class RunServiceStartTest : public ServiceRuntimeTest {
 protected:
  // RunService's result; the dispatch must have ended as theEnd says.
  int Run(const st::DispatchScript& script, st::DispatchEnd theEnd) {
    runServiceResult.store(-1);
    st::ScriptDispatch(script);
    SERVICE_TABLE_ENTRYA table[] = {{const_cast<LPSTR>(record.GetServiceName()), RunServiceMain},
                                    {nullptr, nullptr}};
    EXPECT_TRUE(StartServiceCtrlDispatcherA(table));
    EXPECT_EQ(st::LastDispatch().end, theEnd);
    return AwaitRunServiceResult();
  }
};

// Without a handle nothing can be reported; the service thread returns, and
// that alone ends the stand-in's dispatch.
TEST_F(RunServiceStartTest, FailedHandlerRegistrationReportsNothing) {
  st::DispatchScript script;
  script.registrationError = ERROR_SERVICE_DOES_NOT_EXIST;
  EXPECT_EQ(Run(script, st::DispatchEnd::kServiceMainReturned), 0);
  EXPECT_EQ(At("ERROR"),
            (Texts{"Failed to register service control handler. RegisterServiceCtrlHandler() "
                   "failed: The specified service does not exist as an installed service. "
                   "(1060)"}));
  EXPECT_TRUE(st::ServiceStatusReports().empty());
  EXPECT_EQ(record.GetStatusHandle(), nullptr);
}

// The handle exists, so the refused START_PENDING is followed by a final
// SERVICE_STOPPED that carries the refusal's error: without it a real
// dispatcher would wait for the service for ever.
TEST_F(RunServiceStartTest, FailedStartPendingReportEndsTheRunStopped) {
  st::DispatchScript script;
  script.failedReportState = SERVICE_START_PENDING;
  script.reportError = ERROR_ACCESS_DENIED;
  EXPECT_EQ(Run(script, st::DispatchEnd::kStopped), 0) << "ended by the STOPPED report";
  EXPECT_EQ(At("ERROR"),
            (Texts{std::string("Failed to set services status to SERVICE_START_PENDING for "
                               "service ") +
                   kServiceName}));
  std::vector<st::ServiceStatusReport> reports = st::ServiceStatusReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].status.dwCurrentState, static_cast<DWORD>(SERVICE_START_PENDING));
  EXPECT_EQ(reports[0].status.dwCheckPoint, 1u);
  EXPECT_EQ(reports[0].status.dwWaitHint, 3000u);
  EXPECT_FALSE(reports[0].result);
  EXPECT_EQ(reports[0].handle, record.GetStatusHandle()) << "sent on the registered handle";
  const SERVICE_STATUS& stopped = reports[1].status;
  EXPECT_EQ(stopped.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));
  EXPECT_EQ(stopped.dwWin32ExitCode, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(stopped.dwServiceSpecificExitCode, 0u);
  EXPECT_EQ(stopped.dwCheckPoint, 0u);
  EXPECT_EQ(stopped.dwWaitHint, 0u);
  EXPECT_TRUE(reports[1].result);
  EXPECT_EQ(reports[1].handle, record.GetStatusHandle());
  EXPECT_EQ(record.GetCurrentState(), static_cast<DWORD>(SERVICE_STOPPED));
}

// ----------------------------------------------------------- the handler

struct HandlerCase {
  const char* what;
  std::vector<DWORD> before;  // states reported before the control
  DWORD control;
  bool reports;  // whether the control sends a report
  DWORD state;
  DWORD checkPoint;
  DWORD waitHint;
  DWORD accepted;
  Texts infos;
  std::string said = {};  // a DEBUG line that names the control, if any
};

void PrintTo(const HandlerCase& theCase, std::ostream* os) { *os << theCase.what; }

class ControlHandlerTest : public ServiceRuntimeTest,
                           public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(ControlHandlerTest, AnswersTheControl) {
  const HandlerCase& c = GetParam();
  // A stop waits for the Java class; with no JVM nothing ends that wait
  // before its bound, so the timed waits are made short here.
  st::SetSleepsShortened(true);
  record.GetLogger()->SetLevel(LOG_DEBUG);
  record.SetStatusHandle(reinterpret_cast<SERVICE_STATUS_HANDLE>(0x5150));
  const DWORD waits[] = {0, 0, 3000, 90000, 0};  // by state
  for (DWORD state : c.before) record.ReportServiceStatus(state, 0, waits[state]);
  st::ClearServiceStatusReports();

  const std::size_t threadHandles = st::OpenThreadHandles();

  EXPECT_EQ(ServiceControlHandler(c.control, 0, nullptr, nullptr), static_cast<DWORD>(NO_ERROR));
  // A stop goes on on a thread of its own; its INFO lines end it.
  for (int waited = 0; At("INFO").size() < c.infos.size() && waited < 10000; waited += 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The handle of a thread the control started is closed at once.
  EXPECT_EQ(st::OpenThreadHandles(), threadHandles);

  std::vector<st::ServiceStatusReport> reports = st::ServiceStatusReports();
  if (!c.reports) {
    EXPECT_TRUE(reports.empty());
  } else {
    ASSERT_EQ(reports.size(), 1u);
    const SERVICE_STATUS& s = reports[0].status;
    EXPECT_EQ(s.dwServiceType, static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
    EXPECT_EQ(s.dwCurrentState, c.state);
    EXPECT_EQ(s.dwCheckPoint, c.checkPoint);
    EXPECT_EQ(s.dwWaitHint, c.waitHint);
    EXPECT_EQ(s.dwControlsAccepted, c.accepted);
    EXPECT_EQ(s.dwWin32ExitCode, 0u);
  }
  EXPECT_EQ(At("INFO"), c.infos);
  EXPECT_TRUE(At("ERROR").empty());
  if (!c.said.empty()) {
    Texts debug = At("DEBUG");
    EXPECT_NE(std::find(debug.begin(), debug.end(), c.said), debug.end())
        << testsupport::Show(Log());
  }
  EXPECT_NE(
      testfiles::ReadBytes(logPath).find("  theControlCode = " + std::to_string(c.control) + "\n"),
      std::string::npos)
      << testsupport::Show(Log());
}

constexpr DWORD kStopped = SERVICE_STOPPED;
constexpr DWORD kStart = SERVICE_START_PENDING;
constexpr DWORD kRunning = SERVICE_RUNNING;
constexpr DWORD kStopping = SERVICE_STOP_PENDING;
constexpr DWORD kAccept =
    SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_PRESHUTDOWN;

INSTANTIATE_TEST_SUITE_P(
    Controls, ControlHandlerTest,
    ::testing::Values(
        HandlerCase{
            "interrogate running", {kStart, kRunning}, 4, true, kRunning, 0, 0, kAccept, {}},
        HandlerCase{"interrogate stopping",
                    {kStart, kRunning, kStopping},
                    4,
                    true,
                    kStopping,
                    3,
                    0,
                    kAccept,
                    {}},
        HandlerCase{"interrogate starting", {kStart}, 4, true, kStart, 2, 0, 0, {}},
        HandlerCase{"pause", {kStart, kRunning}, 2, false, 0, 0, 0, 0, {}},
        HandlerCase{"user code", {kStart, kRunning}, 200, false, 0, 0, 0, 0, {}},
        HandlerCase{"user code 129", {kStart, kRunning}, 129, false, 0, 0, 0, 0, {}},
        // Only a running service is asked for its process information.
        HandlerCase{"process information while stopping",
                    {kStart, kRunning, kStopping},
                    128,
                    false,
                    0,
                    0,
                    0,
                    0,
                    {},
                    "Control code is the request for process information. The service is not "
                    "running; nothing is asked of it."},
        // Asked on a thread of its own; without a JVM it says so, after its
        // wait for the Java class.
        HandlerCase{"process information without a JVM",
                    {kStart, kRunning},
                    128,
                    false,
                    0,
                    0,
                    0,
                    0,
                    {"The Java application cannot be reached for its process information."},
                    "Control code is the request for process information. Trying to start its "
                    "thread by calling CreateThread()..."},
        // No JVM here: the stop asks nothing of one and ends once its wait
        // for the Java class is over.
        HandlerCase{"stop without a JVM",
                    {kStart, kRunning},
                    1,
                    true,
                    kStopping,
                    2,
                    90000,
                    kAccept,
                    {"Stopping " + kShown + "...", kShown + " is stopped."},
                    "Control code is SERVICE_CONTROL_STOP. Trying to set the sevice status to "
                    "SERVICE_STOP_PENDING..."},
        // The system's shutdown takes the stop's road.
        HandlerCase{"shutdown without a JVM",
                    {kStart, kRunning},
                    SERVICE_CONTROL_SHUTDOWN,
                    true,
                    kStopping,
                    2,
                    90000,
                    kAccept,
                    {"The system is shutting down (SERVICE_CONTROL_SHUTDOWN): the service stops.",
                     "Stopping " + kShown + "...", kShown + " is stopped."},
                    "Control code is SERVICE_CONTROL_SHUTDOWN. Trying to set the sevice status to "
                    "SERVICE_STOP_PENDING..."},
        HandlerCase{
            "preshutdown without a JVM",
            {kStart, kRunning},
            SERVICE_CONTROL_PRESHUTDOWN,
            true,
            kStopping,
            2,
            90000,
            kAccept,
            {"The system is shutting down (SERVICE_CONTROL_PRESHUTDOWN): the service stops.",
             "Stopping " + kShown + "...", kShown + " is stopped."},
            "Control code is SERVICE_CONTROL_PRESHUTDOWN. Trying to set the sevice status "
            "to SERVICE_STOP_PENDING..."},
        // Once stopped, the service is through: the last report stands, and
        // neither a stop nor an interrogate makes another.
        HandlerCase{"stop after the end",
                    {kStart, kRunning, kStopped},
                    1,
                    false,
                    0,
                    0,
                    0,
                    0,
                    {},
                    "The service is stopped: the control changes nothing."},
        HandlerCase{"interrogate after the end",
                    {kStart, kRunning, kStopped},
                    4,
                    false,
                    0,
                    0,
                    0,
                    0,
                    {},
                    "The service is stopped: the control changes nothing."},
        HandlerCase{"shutdown while stopping",
                    {kStart, kRunning, kStopping},
                    SERVICE_CONTROL_SHUTDOWN,
                    true,
                    kStopping,
                    3,
                    90000,
                    kAccept,
                    {"The system is shutting down (SERVICE_CONTROL_SHUTDOWN): the service stops.",
                     "Stopping " + kShown + "...", kShown + " is stopped."}}),
    testsupport::CaseNameFrom<&HandlerCase::what>{});

// ------------------------------------------------------------- the end

// A control that comes once the record is gone (a control the manager's
// dispatcher hands over after the dispatch has returned) finds nothing to
// act on and builds no record of its own.
TEST_F(ServiceRuntimeTest, AControlAfterTheRecordIsGoneDoesNothing) {
  record.SetStatusHandle(reinterpret_cast<SERVICE_STATUS_HANDLE>(0x5150));
  record.ReportServiceStatus(SERVICE_START_PENDING, 0, 3000);
  record.ReportServiceStatus(SERVICE_RUNNING, 0, 0);
  OrbentService::DestroyInstance();
  st::ClearServiceStatusReports();

  for (DWORD control : {1u, 4u, 5u, 15u, 128u, 2u, 200u}) {
    EXPECT_EQ(ServiceControlHandler(control, 0, nullptr, nullptr), static_cast<DWORD>(NO_ERROR))
        << control;
  }
  EXPECT_TRUE(st::ServiceStatusReports().empty());
  OrbentService::EventLease lease;
  EXPECT_FALSE(lease) << "a control built a second record";
}

// A stop that comes during the start waits on its thread for the main
// class; a start that then fails reports SERVICE_STOPPED, after which no
// class comes, and the stop goes on at once, finding nothing to call,
// rather than at the end of its 20 s bound.
TEST_F(ServiceRuntimeTest, AStopWaitingForTheClassGoesOnOnceTheServiceIsStopped) {
  st::SetSleepsShortened(false);
  record.SetStatusHandle(reinterpret_cast<SERVICE_STATUS_HANDLE>(0x5150));
  record.ReportServiceStatus(SERVICE_START_PENDING, 0, 3000);
  EXPECT_EQ(ServiceControlHandler(SERVICE_CONTROL_STOP, 0, nullptr, nullptr),
            static_cast<DWORD>(NO_ERROR));
  const Texts stopped = {"Stopping " + kShown + "...", kShown + " is stopped."};
  // Still waiting: the stop thread has written nothing of its stop.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(At("INFO").empty()) << testsupport::Show(Log());

  const auto end = std::chrono::steady_clock::now();
  record.ReportServiceStatus(SERVICE_STOPPED, ERROR_SERVICE_SPECIFIC_ERROR, 0, 1);
  while (At("INFO") != stopped &&
         std::chrono::steady_clock::now() - end < std::chrono::seconds(15)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(At("INFO"), stopped);
  EXPECT_LT(std::chrono::steady_clock::now() - end, std::chrono::seconds(5))
      << "the stop waited out its bound";
}

// A stop whose control reaches the handler as the start fails (the JVM
// could not be created, so no main class will ever come): the start's
// SERVICE_STOPPED with its code stays the last report, and nothing of the
// stop holds up the end, as a stop that waited for the class would: on its
// own thread it holds a lease that the record's end waits 10 s for; without
// a thread to spare, as here, it holds up the handler itself.
TEST_F(ServiceRuntimeTest, AStopAsTheStartFailsHoldsUpNothing) {
  st::SetSleepsShortened(false);
  record.GetLogger()->SetLevel(LOG_DEBUG);
  record.SetStatusHandle(reinterpret_cast<SERVICE_STATUS_HANDLE>(0x5150));
  record.ReportServiceStatus(SERVICE_START_PENDING, 0, 3000);
  record.ReportServiceStatus(SERVICE_STOPPED, ERROR_SERVICE_SPECIFIC_ERROR, 0, 1);
  st::ClearServiceStatusReports();
  st::FailServiceManagerFunction("CreateThread", ERROR_NOT_ENOUGH_MEMORY);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ServiceControlHandler(SERVICE_CONTROL_STOP, 0, nullptr, nullptr),
            static_cast<DWORD>(NO_ERROR));
  OrbentService::DestroyInstance();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
      << "the record's end waited for the stop\n"
      << testsupport::Show(Log());
  EXPECT_TRUE(st::ServiceStatusReports().empty()) << testsupport::Show(Log());
}

}  // namespace
