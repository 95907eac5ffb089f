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

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "service_manager_types.h"

namespace standin::testing {

// The manager's values (service_manager_types.h), as tests name them.
using scm::DeliveredControl;
using scm::DispatchEnd;
using scm::DispatchOutcome;
using scm::DispatchScript;
using scm::FailureAction;
using scm::kManagerCreateService;
using scm::kOnceRegistered;
using scm::kServiceChangeConfig;
using scm::kServiceDelete;
using scm::kServiceInterrogate;
using scm::kServiceQueryStatus;
using scm::kServiceStart;
using scm::kServiceStop;
using scm::RegistryKeyValues;
using scm::RegistryValue;
using scm::ScriptedControl;
using scm::ScriptedStatus;
using scm::ServiceManagerCall;
using scm::ServiceRegistration;

// ---------------------------------------------------------------- the calls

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

// The registration of the service of that name (letter case ignored).
std::optional<ServiceRegistration> FindServiceRegistration(const std::string& name);
// Puts a registration into the database, replacing one of the same name.
void AddServiceRegistration(const ServiceRegistration& registration);
// Keeps the database in this file from now on (what is in it counts), as
// STANDIN_SCM_DATABASE does for a whole process; none: in memory, empty.
void UseServiceDatabaseFile(std::optional<std::string> path);

// ------------------------------------------------------------ the registry

// The registry keys RegCreateKeyExA made (RegistryKeyValues).
std::optional<RegistryKeyValues> FindRegistryKey(const std::string& path);

// -------------------------------------------------------------- the answers

// From the (afterCalls + 1)-th call on, the function fails with the error
// and does nothing else. The name is the function's ("OpenServiceA"; also
// "ChangeServiceConfig2A" and the registry's "RegCreateKeyExA",
// "RegSetValueExA", "RegDeleteKeyA", which return the error, the event
// log's functions, and "CreateThread", whose count leaves out the
// dispatcher's service thread and the JVM's threads: they are not made
// through it).
void FailServiceManagerFunction(const std::string& function, DWORD error,
                                std::size_t afterCalls = 0);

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
void ScriptQueryServiceStatus(const std::vector<DWORD>& states,
                              std::optional<DWORD> failureAfterStates = std::nullopt);
void ScriptQueryServiceStatuses(std::vector<ScriptedStatus> statuses,
                                std::optional<DWORD> failureAfterStates = std::nullopt);

// --------------------------------------------------------------- a dispatch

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
