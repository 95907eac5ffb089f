// The stand-in's control manager as values: its account of a call, a
// registration in its database, a status it reports, and the controls it
// sends a service it started, with what came of them. The manager's files
// work with these; the test API (service_manager_testing.h) hands the same
// types to tests.
#ifndef LAUNCHSVC_STANDIN_SERVICE_MANAGER_TYPES_H
#define LAUNCHSVC_STANDIN_SERVICE_MANAGER_TYPES_H

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace standin::scm {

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

// A registry key RegCreateKeyExA made, kept with the service database (in
// its file, when it has one) so that separate runs see it. Only keys below
// HKEY_LOCAL_MACHINE; paths compare without letter case.
struct RegistryValue {
  DWORD type = 0;    // REG_SZ, REG_EXPAND_SZ, REG_DWORD, ...
  std::string data;  // the bytes as given, a string's closing NUL included
};
struct RegistryKeyValues {
  std::string path;                             // below HKEY_LOCAL_MACHINE, as first created
  std::map<std::string, RegistryValue> values;  // by name as given
};

// A status as the manager reports it for a service: its state, and for a
// pending one the checkpoint and the wait hint the service last reported.
// An answer given as a state alone has checkpoint and wait hint 0, as has
// every status the database reports.
struct ScriptedStatus {
  DWORD state = SERVICE_STOPPED;
  DWORD checkPoint = 0;
  DWORD waitHint = 0;
};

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

// How the manager starts the process as its service, and what it sends it.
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

}  // namespace standin::scm

#endif
