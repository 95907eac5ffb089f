// The stand-in's scripted start by the manager: StartServiceCtrlDispatcherA
// runs ServiceMain on a thread of its own, sends the scripted controls to
// the registered handler on the calling thread, and returns once the
// service has stopped; RegisterServiceCtrlHandlerA, RegisterServiceCtrlHandlerExA
// and SetServiceStatus as
// a dispatch sees them. The service here is a small one of the test's own.
#include <gtest/gtest.h>

#include <standin_testing.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "TestFiles.h"

namespace {

namespace st = standin::testing;
using std::chrono::seconds;

// Runs a small service under the scripted dispatcher and checks its reports, controls, threads and
// errors. A test picks a Behaviour, fills a DispatchScript and calls Dispatch; TestServiceMain
// then runs on a new thread while the dispatcher calls Handler or HandlerEx on the test's own
// thread. Both sides leave what they saw in the one global seen, and its flags pass between the
// threads under its mutex and condition variable. Tests read it after Dispatch has waited for main
// to end. SetUp clears it, and TearDown releases a main that is still waiting.
enum class Behaviour {
  kRunsUntilStopped,          // SP, RUNNING, waits for STOP, STOPPED
  kStopsInHandler,            // as above, but the STOP handler reports STOPPED itself
  kReturnsAfterStartPending,  // SP, then returns
  kReturnsWhileRunning,       // SP, RUNNING, then returns
  kRunningReportRefused,      // SP, RUNNING (refused by the script), STOPPED
  kWaitsForRelease,           // SP, RUNNING, waits for the test, STOPPED
  kProbes,                    // tries what a dispatch refuses, then SP, STOPPED
};

// What the test service saw; reset by each test.
struct Seen {
  // Report, MainRan and WaitFor lock this themselves. It is not recursive, so their callers must
  // not hold it.
  std::mutex mutex;
  std::condition_variable changed;
  Behaviour behaviour = Behaviour::kRunsUntilStopped;
  bool extendedHandler = false;  // registered with RegisterServiceCtrlHandlerExA
  std::vector<LPVOID> contexts;  // what the extended handler was given
  std::thread::id testThread;
  std::thread::id mainThread;
  // Tells whether there is a main to wait for; without it, waiting for the end of one that never
  // started would take the full ten seconds of WaitFor.
  bool mainRan = false;
  bool mainEnded = false;
  std::vector<std::string> arguments;
  SERVICE_STATUS_HANDLE handle = nullptr;
  DWORD registrationError = 0;
  std::vector<DWORD> controls;
  std::vector<bool> controlsOnTestThread;
  // Set by the handler on a stop, and by TearDown so that a main still waiting gets out.
  bool stopRequested = false;
  // Set by TearDown alone, so a main waiting for it outlasts the dispatch.
  bool released = false;
  // Empty means unused. Otherwise main writes this file once it is running, and the handler keeps
  // a copy of its content at the stop.
  std::string awaitFile;
  std::vector<std::string> awaitFileAtStop;
  // One entry per probe, in the order of Probe; 0 stands for a call that was not refused.
  std::vector<DWORD> probeErrors;
  std::vector<BOOL> reportResults;
};
// Global because a ServiceMain and a plain handler are given no pointer through which they could
// reach the test.
Seen seen;

BOOL Report(DWORD state) {
  SERVICE_STATUS status{};
  status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status.dwCurrentState = state;
  // No control is accepted while the service is starting; in the other states it reports, it
  // accepts a stop.
  status.dwControlsAccepted = state == SERVICE_START_PENDING ? 0 : SERVICE_ACCEPT_STOP;
  BOOL result = SetServiceStatus(seen.handle, &status);
  std::lock_guard<std::mutex> lock(seen.mutex);
  seen.reportResults.push_back(result);
  return result;
}

void WINAPI Handler(DWORD control) {
  {
    // This lock must end with the inner block, since Report below takes the same mutex.
    std::lock_guard<std::mutex> lock(seen.mutex);
    seen.controls.push_back(control);
    seen.controlsOnTestThread.push_back(std::this_thread::get_id() == seen.testThread);
    if (control == SERVICE_CONTROL_STOP && !seen.awaitFile.empty()) {
      // Read at the moment the stop arrives, which shows what main had written before the control
      // was sent.
      seen.awaitFileAtStop.push_back(testfiles::ReadBytes(seen.awaitFile));
    }
  }
  if (control != SERVICE_CONTROL_STOP) return;
  Report(SERVICE_STOP_PENDING);
  // Comes before stopRequested is set, so STOPPED is reported while main still waits. Main does
  // not report it again for this behaviour.
  if (seen.behaviour == Behaviour::kStopsInHandler) Report(SERVICE_STOPPED);
  std::lock_guard<std::mutex> lock(seen.mutex);
  // Set after the STOP_PENDING report: main wakes on this flag and reports STOPPED, so the two
  // reports cannot change places.
  seen.stopRequested = true;
  seen.changed.notify_all();
}

// Only its address matters, as a value the handler can be recognised by; the number itself is not
// read.
int handlerContext;

// Notes the context and leaves the rest to Handler, releasing the lock first because Handler takes
// it again. A pre-shutdown therefore stands in seen.controls as SERVICE_CONTROL_STOP, which is 1.
DWORD WINAPI HandlerEx(DWORD control, DWORD, LPVOID, LPVOID context) {
  {
    std::lock_guard<std::mutex> lock(seen.mutex);
    seen.contexts.push_back(context);
  }
  // Pre-shutdown stops this service as a stop does.
  Handler(control == SERVICE_CONTROL_PRESHUTDOWN ? SERVICE_CONTROL_STOP : control);
  return NO_ERROR;
}

bool MainRan() {
  std::lock_guard<std::mutex> lock(seen.mutex);
  return seen.mainRan;
}

// Waits until the chosen flag is set, or ten seconds at most, so a stop that never comes cannot
// hang the run. A flag set before the call is noticed at once. The caller is not told which of the
// two ended the wait.
void WaitFor(bool Seen::*flag) {
  std::unique_lock<std::mutex> lock(seen.mutex);
  seen.changed.wait_for(lock, seconds(10), [flag] { return seen.*flag; });
}

// Makes four calls that a running dispatch must refuse, from within main. The test compares the
// errors by position, so a change of order here needs the same change there.
void Probe() {
  // The last error is read straight after the call, before anything else can replace it.
  auto error = [](bool failed) { seen.probeErrors.push_back(failed ? GetLastError() : 0); };
  error(RegisterServiceCtrlHandlerA("Another", Handler) == nullptr);
  error(RegisterServiceCtrlHandlerA("S", nullptr) == nullptr);
  SERVICE_TABLE_ENTRYA table[] = {{const_cast<char*>("S"), [](DWORD, LPSTR*) {}},
                                  {nullptr, nullptr}};
  // This runs on main's thread while the test's thread is still inside the first dispatcher call.
  error(!StartServiceCtrlDispatcherA(table));
  SERVICE_STATUS status{};
  status.dwCurrentState = SERVICE_START_PENDING;
  // A handle that no registration gave out. The refused report is still recorded, ahead of main's
  // own.
  error(!SetServiceStatus(reinterpret_cast<SERVICE_STATUS_HANDLE>(0x77), &status));
}

// Records its start, registers the handler, reports START_PENDING and then follows the chosen
// behaviour. Setting mainEnded is its last step on every path, including a failed registration,
// because Dispatch and TearDown wait for it.
void WINAPI TestServiceMain(DWORD argc, LPSTR* argv) {
  {
    std::lock_guard<std::mutex> lock(seen.mutex);
    seen.mainRan = true;
    seen.mainThread = std::this_thread::get_id();
    for (DWORD i = 0; i < argc; ++i) seen.arguments.push_back(argv[i]);
  }
  if (seen.behaviour == Behaviour::kProbes) Probe();
  seen.handle = seen.extendedHandler
                    ? RegisterServiceCtrlHandlerExA("S", HandlerEx, &handlerContext)
                    : RegisterServiceCtrlHandlerA("s", Handler);  // letter case does not count
  // Read before any further call could change the last error.
  seen.registrationError = seen.handle == nullptr ? GetLastError() : 0;
  // Without a handle nothing can be reported, so main just returns and the dispatch ends for that
  // reason.
  if (seen.handle != nullptr) {
    Report(SERVICE_START_PENDING);
    switch (seen.behaviour) {
      case Behaviour::kRunsUntilStopped:
        Report(SERVICE_RUNNING);
        // Written after the RUNNING report, so a control that awaits both the state and the line
        // has to wait for this second step.
        if (!seen.awaitFile.empty()) testfiles::WriteBytes(seen.awaitFile, "ready\n");
        WaitFor(&Seen::stopRequested);
        Report(SERVICE_STOPPED);
        break;
      case Behaviour::kStopsInHandler:
        Report(SERVICE_RUNNING);
        // No STOPPED report follows, because the handler has already made it.
        WaitFor(&Seen::stopRequested);
        break;
      case Behaviour::kReturnsAfterStartPending: break;
      case Behaviour::kReturnsWhileRunning: Report(SERVICE_RUNNING); break;
      case Behaviour::kRunningReportRefused:
        // The script refuses this report; main ignores the result and goes on to STOPPED.
        Report(SERVICE_RUNNING);
        Report(SERVICE_STOPPED);
        break;
      case Behaviour::kWaitsForRelease:
        Report(SERVICE_RUNNING);
        // Nothing in the test body sets this flag, so the dispatch runs into its limit while main
        // waits here.
        WaitFor(&Seen::released);
        Report(SERVICE_STOPPED);
        break;
      case Behaviour::kProbes: Report(SERVICE_STOPPED); break;
    }
  }
  std::lock_guard<std::mutex> lock(seen.mutex);
  // After this the test may read seen and the next SetUp may clear it, so main touches nothing of
  // it later except to wake the waiters.
  seen.mainEnded = true;
  seen.changed.notify_all();
}

// The name here becomes argument 0 of main when the script names no service. The null entry ends
// the table.
SERVICE_TABLE_ENTRYA kTable[] = {{const_cast<char*>("S"), TestServiceMain}, {nullptr, nullptr}};

// A control sent once the service has reported afterState, RUNNING unless given. The empty text
// means that no line of a file is awaited.
st::ScriptedControl Control(DWORD control, DWORD afterState = SERVICE_RUNNING) {
  return st::ScriptedControl{afterState, control, ""};
}

std::vector<DWORD> ReportedStates() {
  std::vector<DWORD> states;
  for (const st::ServiceStatusReport& report : st::ServiceStatusReports()) {
    states.push_back(report.status.dwCurrentState);
  }
  return states;
}

class ServiceDispatchStandinTest : public ::testing::Test {
 protected:
  // Every field of Seen but the mutex and the condition variable is reset here. A new field needs
  // a line too, or its value carries over from one test to the next.
  void SetUp() override {
    st::ResetServiceManager();
    std::lock_guard<std::mutex> lock(seen.mutex);
    seen.behaviour = Behaviour::kRunsUntilStopped;
    seen.extendedHandler = false;
    seen.contexts.clear();
    seen.testThread = std::this_thread::get_id();
    seen.mainThread = {};
    seen.mainRan = seen.mainEnded = seen.stopRequested = seen.released = false;
    seen.arguments.clear();
    seen.handle = nullptr;
    seen.registrationError = 0;
    seen.controls.clear();
    seen.controlsOnTestThread.clear();
    seen.awaitFile.clear();
    seen.awaitFileAtStop.clear();
    seen.probeErrors.clear();
    seen.reportResults.clear();
  }
  void TearDown() override {
    // No service thread of this test may outlive it.
    {
      std::lock_guard<std::mutex> lock(seen.mutex);
      // Main may be waiting for either flag, so both are set.
      seen.released = seen.stopRequested = true;
      seen.changed.notify_all();
    }
    if (MainRan()) WaitFor(&Seen::mainEnded);
    st::ResetServiceManager();
  }

  // After a dispatch that ended the service's main may still be on its way
  // out (its last report ended the dispatch); what it saw is read after.
  BOOL Dispatch(const st::DispatchScript& script) {
    // The script has to be there before the dispatcher starts; without one the dispatcher reports
    // that it cannot connect.
    st::ScriptDispatch(script);
    BOOL result = StartServiceCtrlDispatcherA(kTable);
    // A failed dispatch is not waited for. After a timeout main is released only in TearDown, so
    // waiting here would use up the ten seconds, and the last error stays as the dispatcher left
    // it.
    if (result && MainRan()) WaitFor(&Seen::mainEnded);
    return result;
  }
};

TEST_F(ServiceDispatchStandinTest, WithoutAScriptTheDispatcherCannotConnect) {
  // Calls the dispatcher directly, because Dispatch would set a script.
  EXPECT_FALSE(StartServiceCtrlDispatcherA(kTable));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT));
  EXPECT_FALSE(MainRan());
  EXPECT_EQ(st::LastDispatch().end, st::DispatchEnd::kNotRun);
  // Outside a dispatch even the name in the table is unknown to the registration.
  EXPECT_EQ(RegisterServiceCtrlHandlerA("S", Handler), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
}

TEST_F(ServiceDispatchStandinTest, MainRunsOnItsOwnThreadAndControlsComeOnTheCallingThread) {
  st::DispatchScript script;
  script.arguments = {"first", "-debug"};
  // All three wait for RUNNING and are sent in this order. The first two do not stop the service,
  // so the third is still delivered.
  script.controls = {Control(SERVICE_CONTROL_INTERROGATE), Control(200),
                     Control(SERVICE_CONTROL_STOP)};
  ASSERT_TRUE(Dispatch(script));

  EXPECT_EQ(seen.arguments, (std::vector<std::string>{"S", "first", "-debug"}));
  EXPECT_NE(seen.mainThread, seen.testThread);
  EXPECT_EQ(seen.controls, (std::vector<DWORD>{SERVICE_CONTROL_INTERROGATE, 200, 1}));
  EXPECT_EQ(seen.controlsOnTestThread, (std::vector<bool>{true, true, true}));
  // The interrogate and the user code cause no report of their own; STOP_PENDING comes from the
  // handler and STOPPED from main.
  EXPECT_EQ(ReportedStates(), (std::vector<DWORD>{SERVICE_START_PENDING, SERVICE_RUNNING,
                                                  SERVICE_STOP_PENDING, SERVICE_STOPPED}));
  for (const st::ServiceStatusReport& report : st::ServiceStatusReports()) {
    EXPECT_EQ(report.handle, seen.handle);
  }

  st::DispatchOutcome outcome = st::LastDispatch();
  EXPECT_EQ(outcome.end, st::DispatchEnd::kStopped);
  EXPECT_TRUE(outcome.serviceMainOnNewThread);
  EXPECT_EQ(outcome.serviceMainArguments, seen.arguments);
  ASSERT_EQ(outcome.delivered.size(), 3u);
  EXPECT_EQ(outcome.delivered[0].stateBefore, static_cast<DWORD>(SERVICE_RUNNING));
  EXPECT_EQ(outcome.dropped, 0u);
  // Status reports are kept in a list of their own and do not appear among the manager calls.
  EXPECT_EQ(
      st::ServiceManagerCallNames(),
      (std::vector<std::string>{"StartServiceCtrlDispatcherA", "RegisterServiceCtrlHandlerA"}));
  EXPECT_EQ(st::ServiceManagerCalls()[1].result, reinterpret_cast<SC_HANDLE>(seen.handle));
}

TEST_F(ServiceDispatchStandinTest, AnExtendedHandlerGetsEveryControlWithItsContext) {
  seen.extendedHandler = true;
  st::DispatchScript script;
  script.controls = {Control(SERVICE_CONTROL_INTERROGATE), Control(128),
                     Control(SERVICE_CONTROL_PRESHUTDOWN)};
  ASSERT_TRUE(Dispatch(script));
  // One context for each of the three controls, the pre-shutdown included.
  EXPECT_EQ(seen.contexts, (std::vector<LPVOID>(3, &handlerContext)));
  EXPECT_EQ(seen.controls, (std::vector<DWORD>{SERVICE_CONTROL_INTERROGATE, 128, 1}));
  EXPECT_EQ(st::LastDispatch().end, st::DispatchEnd::kStopped);
  EXPECT_EQ(
      st::ServiceManagerCallNames(),
      (std::vector<std::string>{"StartServiceCtrlDispatcherA", "RegisterServiceCtrlHandlerExA"}));
}

// A manager sends pre-shutdown to extended handlers only: a service with a
// plain one goes on running until the stop after it.
TEST_F(ServiceDispatchStandinTest, APlainHandlerIsNeverSentPreshutdown) {
  st::DispatchScript script;
  script.controls = {Control(SERVICE_CONTROL_PRESHUTDOWN), Control(SERVICE_CONTROL_STOP)};
  ASSERT_TRUE(Dispatch(script));
  EXPECT_EQ(seen.controls, (std::vector<DWORD>{SERVICE_CONTROL_STOP}));
  // The pre-shutdown counts as dropped, while the stop behind it is still sent.
  EXPECT_EQ(st::LastDispatch().dropped, 1u);
}

TEST_F(ServiceDispatchStandinTest, ScriptedServiceNameIsArgumentZero) {
  st::DispatchScript script;
  // Replaces the table's name in main's arguments; registration still goes by the name in the
  // table.
  script.serviceName = "AsStarted";
  script.controls = {Control(SERVICE_CONTROL_STOP)};
  ASSERT_TRUE(Dispatch(script));
  EXPECT_EQ(seen.arguments, (std::vector<std::string>{"AsStarted"}));
}

TEST_F(ServiceDispatchStandinTest, ControlsLeftWhenTheServiceStopsAreDropped) {
  seen.behaviour = Behaviour::kStopsInHandler;
  st::DispatchScript script;
  // The first stop takes the service through STOP_PENDING to STOPPED within the handler. The
  // interrogate's state has then been reached, but the service is already stopped, so two of the
  // three controls are dropped.
  script.controls = {Control(SERVICE_CONTROL_STOP),
                     Control(SERVICE_CONTROL_INTERROGATE, SERVICE_STOP_PENDING),
                     Control(SERVICE_CONTROL_STOP)};
  ASSERT_TRUE(Dispatch(script));
  EXPECT_EQ(seen.controls, (std::vector<DWORD>{SERVICE_CONTROL_STOP}));
  EXPECT_EQ(st::LastDispatch().end, st::DispatchEnd::kStopped);
  EXPECT_EQ(st::LastDispatch().dropped, 2u);
}

TEST_F(ServiceDispatchStandinTest, ControlWaitsForItsTriggerState) {
  // The interrogate waits for STOP_PENDING, and the stop behind it with it.
  seen.behaviour = Behaviour::kReturnsWhileRunning;
  st::DispatchScript script;
  script.controls = {Control(SERVICE_CONTROL_INTERROGATE, SERVICE_STOP_PENDING),
                     Control(SERVICE_CONTROL_STOP)};
  ASSERT_TRUE(Dispatch(script));
  EXPECT_TRUE(seen.controls.empty());
  // STOP_PENDING is never reported, so main's return ends the dispatch with both controls unsent,
  // although the second one's own state had been reached.
  EXPECT_EQ(st::LastDispatch().end, st::DispatchEnd::kServiceMainReturned);
  EXPECT_EQ(st::LastDispatch().dropped, 2u);
}

TEST_F(ServiceDispatchStandinTest, ControlCanAwaitALineOfAFile) {
  testfiles::ScratchDirectory dir;
  // Set before the dispatch starts main, which reads it without the lock.
  seen.awaitFile = dir.File("progress");
  st::DispatchScript script;
  script.awaitFile = seen.awaitFile;
  // Needs both RUNNING and the line "ready"; main writes the line after that report.
  script.controls = {st::ScriptedControl{SERVICE_RUNNING, SERVICE_CONTROL_STOP, "ready"}};
  ASSERT_TRUE(Dispatch(script));
  EXPECT_EQ(seen.awaitFileAtStop, (std::vector<std::string>{"ready\n"}));
}

TEST_F(ServiceDispatchStandinTest, MainReturningWithoutStoppedEndsTheDispatch) {
  seen.behaviour = Behaviour::kReturnsAfterStartPending;
  st::DispatchScript script;
  script.controls = {Control(SERVICE_CONTROL_STOP)};
  // A dispatch that ends because main returned still counts as a success; how it ended is told by
  // LastDispatch.
  ASSERT_TRUE(Dispatch(script));
  EXPECT_EQ(st::LastDispatch().end, st::DispatchEnd::kServiceMainReturned);
  EXPECT_EQ(st::LastDispatch().dropped, 1u);
  EXPECT_EQ(ReportedStates(), (std::vector<DWORD>{SERVICE_START_PENDING}));
}

TEST_F(ServiceDispatchStandinTest, ScriptedRegistrationFailureGivesNoHandle) {
  st::DispatchScript script;
  script.registrationError = ERROR_SERVICE_NO_THREAD;
  // The failure is main's to see: its registration returns null, while the dispatcher itself
  // succeeds.
  ASSERT_TRUE(Dispatch(script));
  EXPECT_EQ(seen.handle, nullptr);
  EXPECT_EQ(seen.registrationError, static_cast<DWORD>(ERROR_SERVICE_NO_THREAD));
  EXPECT_TRUE(st::ServiceStatusReports().empty());
  EXPECT_EQ(st::LastDispatch().end, st::DispatchEnd::kServiceMainReturned);
}

TEST_F(ServiceDispatchStandinTest, DispatchRefusesStrangersAndASecondDispatcher) {
  seen.behaviour = Behaviour::kProbes;
  ASSERT_TRUE(Dispatch(st::DispatchScript{}));
  EXPECT_EQ(seen.probeErrors,
            (std::vector<DWORD>{ERROR_SERVICE_DOES_NOT_EXIST, ERROR_INVALID_PARAMETER,
                                ERROR_SERVICE_ALREADY_RUNNING, ERROR_INVALID_HANDLE}));
  // The first START_PENDING is the probe's, through the unknown handle; the second is main's own.
  EXPECT_EQ(ReportedStates(),
            (std::vector<DWORD>{SERVICE_START_PENDING, SERVICE_START_PENDING, SERVICE_STOPPED}))
      << "the refused report is recorded too";
  EXPECT_FALSE(st::ServiceStatusReports()[0].result);
  EXPECT_EQ(st::ServiceStatusReports()[0].error, static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(ServiceDispatchStandinTest, StatusHandleIsDeadAfterTheDispatch) {
  st::DispatchScript script;
  script.controls = {Control(SERVICE_CONTROL_STOP)};
  ASSERT_TRUE(Dispatch(script));
  // seen.handle keeps its value after the dispatch, so this reuses the very handle that worked
  // during it.
  EXPECT_FALSE(Report(SERVICE_RUNNING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(ServiceDispatchStandinTest, RefusedReportIsNoTrigger) {
  seen.behaviour = Behaviour::kRunningReportRefused;
  st::DispatchScript script;
  script.failedReportState = SERVICE_RUNNING;
  script.reportError = ERROR_INVALID_PARAMETER;
  script.controls = {Control(SERVICE_CONTROL_STOP)};
  ASSERT_TRUE(Dispatch(script));
  // The three results belong to START_PENDING, the refused RUNNING and STOPPED. The stop waits for
  // RUNNING, and a refused report does not set it off, so the handler is not called.
  EXPECT_EQ(seen.reportResults, (std::vector<BOOL>{TRUE, FALSE, TRUE}));
  EXPECT_EQ(st::ServiceStatusReports()[1].error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(seen.controls.empty());
  EXPECT_EQ(st::LastDispatch().end, st::DispatchEnd::kStopped);
}

TEST_F(ServiceDispatchStandinTest, DispatchPastItsLimitGivesUp) {
  seen.behaviour = Behaviour::kWaitsForRelease;
  st::DispatchScript script;
  // Short, because main does not finish by itself and the test always waits this long.
  script.limit = std::chrono::milliseconds(50);
  EXPECT_FALSE(Dispatch(script));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_REQUEST_TIMEOUT));
  EXPECT_EQ(st::LastDispatch().end, st::DispatchEnd::kTimedOut);
}

TEST_F(ServiceDispatchStandinTest, ScriptedDispatcherFailureAndBadTables) {
  st::DispatchScript failing;
  failing.dispatcherError = ERROR_SERVICE_DISABLED;
  EXPECT_FALSE(Dispatch(failing));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DISABLED));

  // A fresh script without a failure, so the refusals below come from the tables and not from the
  // script before or from having none.
  st::ScriptDispatch(st::DispatchScript{});
  EXPECT_FALSE(StartServiceCtrlDispatcherA(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SERVICE_TABLE_ENTRYA empty[] = {{nullptr, nullptr}};
  EXPECT_FALSE(StartServiceCtrlDispatcherA(empty));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Covers all three attempts: none of them got as far as starting main.
  EXPECT_FALSE(MainRan());
}

}  // namespace
