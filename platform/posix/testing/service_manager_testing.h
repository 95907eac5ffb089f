// Test API of the stand-in's service control manager: what a test scripts
// it to answer, and what it reads back of the calls the product made.
// Product code never includes this header.
//
// Without a script the manager is a plain local one over a service
// database: in memory, or in a file so that separate runs of a program see
// one database (see ResetServiceManager). A process counts as started by
// the manager only when a dispatch is scripted; otherwise
// StartServiceCtrlDispatcherA fails with ERROR_FAILED_SERVICE_CONTROLLER_CONNECT
// as it does for a program started from a console.
//
// A whole-process run takes its script from the environment:
//   STANDIN_SCM_SCRIPT    the script as text (ApplyServiceManagerScript)
//   STANDIN_SCM_RECORD    file the manager appends a line to for every call
//                         (the registry's too), status report, control
//                         delivery and dispatch end,
//                         and for every thread CreateThread starts
//                         ("thread-start stack=N", N the stack size asked
//                         for), so the record orders reports and starts
//   STANDIN_SCM_DATABASE  file of the service database; unset:
//                         $HOME/.local/share/standin/service-database
// The variables are read at the first call of a manager function.
#ifndef LAUNCHSVC_STANDIN_SERVICE_MANAGER_TESTING_H
#define LAUNCHSVC_STANDIN_SERVICE_MANAGER_TESTING_H

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace standin::testing {

// ---------------------------------------------------------------- the calls

// One call of a manager function as the product made it. Only the
// arguments the function takes are filled; a null text is std::nullopt.
struct ServiceManagerCall {
  std::string function;        // "OpenSCManagerA", "CreateServiceA", ...
  SC_HANDLE handle = nullptr;  // the manager or service handle given
  std::optional<std::string> machineName;
  std::optional<std::string> databaseName;
  std::optional<std::string> serviceName;
  std::optional<std::string> displayName;
  std::optional<std::string> binaryPathName;
  std::optional<std::string> loadOrderGroup;
  bool tagIdRequested = false;
  // The list's bytes up to and including the NUL pair that ends it: an
  // empty list is two NULs.
  std::optional<std::string> dependencies;
  std::optional<std::string> serviceStartName;
  std::optional<std::string> password;
  // ChangeServiceConfig2A: the level, and the structure's fields as the
  // record writes them ("description=TEXT", "timeout=MS", "reset=S
  // reboot=TEXT command=TEXT actions=TYPE:DELAY,...", "flag=0|1").
  DWORD infoLevel = 0;
  std::optional<std::string> info;
  DWORD desiredAccess = 0;
  DWORD serviceType = 0;
  DWORD startType = 0;
  DWORD errorControl = 0;
  DWORD control = 0;
  // The outcome: the handle returned (functions that open one; the status
  // handle for RegisterServiceCtrlHandler[Ex]A), the state ControlService and
  // QueryServiceStatus reported, and the last error of a failed call.
  bool succeeded = false;
  SC_HANDLE result = nullptr;
  DWORD reportedState = 0;
  DWORD error = ERROR_SUCCESS;
};

// Every call of OpenSCManagerA, CreateServiceA, OpenServiceA,
// ChangeServiceConfigA, ChangeServiceConfig2A, ControlService, QueryServiceStatus, DeleteService,
// CloseServiceHandle, StartServiceCtrlDispatcherA, RegisterServiceCtrlHandlerA
// and RegisterServiceCtrlHandlerExA since the last reset, in order.
std::vector<ServiceManagerCall> ServiceManagerCalls();
// Their function names alone.
std::vector<std::string> ServiceManagerCallNames();
// Handles that OpenSCManagerA, CreateServiceA and OpenServiceA returned
// and CloseServiceHandle has not closed yet.
std::size_t OpenServiceManagerHandles();

// ------------------------------------------------------------ the database

// Access rights the manager checks (the product asks for all of them).
inline constexpr DWORD kManagerCreateService = 0x0002;
inline constexpr DWORD kServiceChangeConfig = 0x0002;
inline constexpr DWORD kServiceQueryStatus = 0x0004;
inline constexpr DWORD kServiceStart = 0x0010;  // for failure actions that restart
inline constexpr DWORD kServiceStop = 0x0020;
inline constexpr DWORD kServiceInterrogate = 0x0080;
inline constexpr DWORD kServiceDelete = 0x00010000;

// One of a service's failure actions (SC_ACTION).
struct FailureAction {
  DWORD type = 0;  // SC_ACTION_NONE, SC_ACTION_RESTART, ...
  DWORD delayMs = 0;
  bool operator==(const FailureAction& other) const {
    return type == other.type && delayMs == other.delayMs;
  }
};

struct ServiceRegistration {
  std::string name;
  std::string displayName;
  DWORD serviceType = SERVICE_WIN32_OWN_PROCESS;
  DWORD startType = SERVICE_DEMAND_START;
  DWORD errorControl = SERVICE_ERROR_NORMAL;
  std::string imagePath;
  std::optional<std::string> loadOrderGroup;
  std::string dependencies{'\0', '\0'};  // as ServiceManagerCall::dependencies
  std::string account = "LocalSystem";   // a null account is the local system's
  // The manager keeps no password text (a real one keeps it as a secret),
  // only whether one was set.
  bool passwordSet = false;
  DWORD currentState = SERVICE_STOPPED;
  // What ChangeServiceConfig2A sets; a new registration has none of it.
  std::optional<std::string> description;
  DWORD preShutdownTimeoutMs = 180000;  // the manager's default
  DWORD failureResetPeriodSeconds = 0;
  std::vector<FailureAction> failureActions;
  bool failureActionsOnNonCrashFailures = false;
};

// The registration of the service of that name (letter case ignored).
std::optional<ServiceRegistration> FindServiceRegistration(const std::string& name);
// Puts a registration into the database, replacing one of the same name.
void AddServiceRegistration(const ServiceRegistration& registration);
// Keeps the database in this file from now on (what is in it counts), as
// STANDIN_SCM_DATABASE does for a whole process; none: in memory, empty.
void UseServiceDatabaseFile(std::optional<std::string> path);

// ------------------------------------------------------------ the registry

// The registry keys RegCreateKeyExA made, kept with the service database
// (in its file, when it has one) so that separate runs see them. Only keys
// below HKEY_LOCAL_MACHINE; paths compare without letter case.
struct RegistryValue {
  DWORD type = 0;    // REG_SZ, REG_EXPAND_SZ, REG_DWORD, ...
  std::string data;  // the bytes as given, a string's closing NUL included
};
struct RegistryKeyValues {
  std::string path;                             // below HKEY_LOCAL_MACHINE, as first created
  std::map<std::string, RegistryValue> values;  // by name as given
};
std::optional<RegistryKeyValues> FindRegistryKey(const std::string& path);

// -------------------------------------------------------------- the answers

// From the (afterCalls + 1)-th call on, the function fails with the error
// and does nothing else. The name is the function's ("OpenServiceA"; also
// "ChangeServiceConfig2A" and the registry's "RegCreateKeyExA",
// "RegSetValueExA", "RegDeleteKeyA", which return the error).
void FailServiceManagerFunction(const std::string& function, DWORD error,
                                std::size_t afterCalls = 0);

// A status as the manager reports it for a service: its state, and for a
// pending one the checkpoint and the wait hint the service last reported.
// An answer given as a state alone has checkpoint and wait hint 0, as has
// every status the database reports.
struct ScriptedStatus {
  DWORD state = SERVICE_STOPPED;
  DWORD checkPoint = 0;
  DWORD waitHint = 0;
};

// ControlService succeeds and reports this status, leaving the database
// as it is. Without it a stop of a started service takes it to
// SERVICE_STOPPED at once (there is no service process to wait for) and
// reports SERVICE_STOP_PENDING; a stopped service fails with
// ERROR_SERVICE_NOT_ACTIVE.
void ScriptControlService(DWORD reportedState);
void ScriptControlService(const ScriptedStatus& reported);

// The statuses the next QueryServiceStatus calls find, one each. When they
// are used up, queries fail with failureAfterStates if given, otherwise
// they report the database's state.
void ScriptQueryServiceStatus(std::vector<DWORD> states,
                              std::optional<DWORD> failureAfterStates = std::nullopt);
void ScriptQueryServiceStatuses(std::vector<ScriptedStatus> statuses,
                                std::optional<DWORD> failureAfterStates = std::nullopt);

// --------------------------------------------------------------- a dispatch

// A control code the manager sends once the service has reported
// afterState (kOnceRegistered: once the handler is registered) and, when
// awaitLine is not empty, once the dispatch's awaitFile holds that line.
// The controls go out in order, each on the thread that called
// StartServiceCtrlDispatcherA, none before the one before it has returned.
// SERVICE_CONTROL_PRESHUTDOWN goes to an extended handler
// (RegisterServiceCtrlHandlerExA) only; for a plain one the record says
// "control-undeliverable" and the control counts as dropped.
inline constexpr DWORD kOnceRegistered = 0;
struct ScriptedControl {
  DWORD afterState = SERVICE_RUNNING;
  DWORD control = SERVICE_CONTROL_STOP;
  std::string awaitLine;
};

struct DispatchScript {
  // argv[0] of ServiceMain; none: the name of the table's first entry.
  std::optional<std::string> serviceName;
  // The start parameters after the name.
  std::vector<std::string> arguments;
  std::vector<ScriptedControl> controls;
  // A file whose lines a control can wait for (ScriptedControl::awaitLine).
  std::string awaitFile;
  // Non-zero: StartServiceCtrlDispatcherA fails with it.
  DWORD dispatcherError = ERROR_SUCCESS;
  // Non-zero: RegisterServiceCtrlHandlerA fails with it.
  DWORD registrationError = ERROR_SUCCESS;
  // Non-zero: SetServiceStatus fails with reportError for reports of this
  // state (and records them as failed).
  DWORD failedReportState = 0;
  DWORD reportError = ERROR_INVALID_HANDLE;
  // The longest a dispatch may run; past it StartServiceCtrlDispatcherA
  // gives up with ERROR_SERVICE_REQUEST_TIMEOUT.
  std::chrono::milliseconds limit{60000};
};

// From now on the process counts as started by the manager: the next
// StartServiceCtrlDispatcherA runs the table's first ServiceMain on a new
// thread with the scripted start parameters, delivers the scripted controls
// to the registered handler on the calling thread, and returns TRUE once the
// service has reported SERVICE_STOPPED and no handler call runs. Controls
// not yet delivered then are dropped, as the manager sends a stopped
// service nothing. A ServiceMain that returns without reporting
// SERVICE_STOPPED also ends the dispatch (a real manager would leave the
// process waiting; the stand-in ends it so the test can look).
void ScriptDispatch(const DispatchScript& script);

enum class DispatchEnd { kNotRun, kStopped, kServiceMainReturned, kTimedOut };

struct DeliveredControl {
  DWORD control;
  DWORD stateBefore;  // the last state the service had reported
};

struct DispatchOutcome {
  DispatchEnd end = DispatchEnd::kNotRun;
  bool serviceMainOnNewThread = false;
  std::vector<std::string> serviceMainArguments;  // argv as ServiceMain got it
  std::vector<DeliveredControl> delivered;
  std::size_t dropped = 0;  // scripted controls never delivered
};

// What the last dispatch did; kNotRun before the first.
DispatchOutcome LastDispatch();

// ------------------------------------------------------------ whole scripts

// Applies a script written as STANDIN_SCM_SCRIPT holds it: items separated
// by ';', blanks around them ignored:
//   dispatch                     the process was started by the manager
//   service=NAME                 DispatchScript::serviceName
//   arg=TEXT                     one start parameter (repeatable)
//   control=CODE@TRIGGER[@LINE]  a ScriptedControl; TRIGGER is registered,
//                                start-pending, running, stop-pending or a
//                                state number; LINE an awaitLine
//   await-file=PATH              DispatchScript::awaitFile
//   dispatch-fails=CODE          DispatchScript::dispatcherError
//   register-fails=CODE          DispatchScript::registrationError
//   report-fails=STATE:CODE      failedReportState and reportError
//   limit-ms=N                   DispatchScript::limit
//   fail=FUNCTION:CODE[:AFTER]   FailServiceManagerFunction
//   control-reports=STATE        ScriptControlService
//   query=S1,S2,...              ScriptQueryServiceStatus states
//   query-then-fails=CODE        ScriptQueryServiceStatus failure
//   short-sleeps                 SetSleepsShortened(true)
// Numbers are decimal or 0x hexadecimal. Returns false and says why in
// *error for a script it cannot read; nothing is applied then.
bool ApplyServiceManagerScript(const std::string& text, std::string* error);

// A fresh manager: an empty database in memory (no file), no script, no
// calls, no open handles, no dispatch, no status reports
// (ClearServiceStatusReports), no event log entries (ClearEventLog,
// event_log_testing.h), no Sleep calls and real sleeps, no record file. The
// environment is not read again.
void ResetServiceManager();

// ------------------------------------------------------------------- Sleep

// Every Sleep call's argument since the last ClearSleepCalls, in order.
std::vector<DWORD> SleepCalls();
void ClearSleepCalls();
// Shortened, a Sleep of more than a millisecond (INFINITE excepted) lasts
// one millisecond, so a stop loop runs at once in a test; so does a timed
// WaitForSingleObject that nothing ends sooner (a wait in steps, such as
// the service's for its application thread, runs its steps at once).
void SetSleepsShortened(bool shortened);

}  // namespace standin::testing

#endif
