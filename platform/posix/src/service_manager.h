// The stand-in's service control manager, internal to the library: the
// parts its files share. The test API is service_manager_testing.h.
#ifndef LAUNCHSVC_STANDIN_SERVICE_MANAGER_H
#define LAUNCHSVC_STANDIN_SERVICE_MANAGER_H

#include <windows.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

#include "service_manager_testing.h"

namespace standin::scm {

using standin::testing::FailureAction;
using standin::testing::RegistryKeyValues;
using standin::testing::RegistryValue;
using standin::testing::ServiceManagerCall;
using standin::testing::ServiceRegistration;

// ---- environment (testing/src/service_manager_script.cpp)

// Reads STANDIN_SCM_SCRIPT, STANDIN_SCM_RECORD and STANDIN_SCM_DATABASE the
// first time any manager function runs; a script it cannot read ends the
// process with a message. Every entry point calls it first.
void ReadEnvironmentOnce();

// ---- record file and call log (testing/src/service_manager_calls.cpp)

// Appends one line to the record file, when there is one.
void Record(const std::string& line);
void SetRecordFile(std::optional<std::string> path);
// A text as the record writes it: bytes outside printable ASCII, blanks,
// '\\', '<' and '>' as \xNN; a null text as <null>.
std::string RecordText(const std::optional<std::string>& text);
std::string HexNumber(DWORD value);
std::string HandleText(const void* handle);

// Adds the call to the log and writes its record line with the named
// fields ("machine", "database", "manager", "service", "handle", "name", "display",
// "access", "type", "start", "error-control", "image", "group", "tag",
// "dependencies", "account", "password", "control", "level"; "info" writes
// ServiceManagerCall::info as it is).
void LogCall(const ServiceManagerCall& call, std::initializer_list<const char*> fields);
void ClearCalls();

// ---- answers scripted by tests (testing/src/service_manager_answers.cpp)

// Counts one call of the function; the error it must fail with, or 0.
DWORD ScriptedFailure(const std::string& function);
using standin::testing::ScriptedStatus;
// The status ControlService is scripted to report, if any.
std::optional<ScriptedStatus> ScriptedControlReport();
// The next scripted query answer: a status, an error, or nothing scripted.
struct QueryAnswer {
  bool scripted = false;
  ScriptedStatus status;
  DWORD error = ERROR_SUCCESS;
};
QueryAnswer NextScriptedQuery();
void ClearAnswers();

// ---- the service database (service_manager_database.cpp)

// Registrations by their NameKey.
using Services = std::map<std::string, ServiceRegistration>;
// Registry keys by the NameKey of their path.
using RegistryKeys = std::map<std::string, RegistryKeyValues>;

// Runs work on the database under its lock: the file's contents when the
// database lives in a file (written back afterwards when work returns
// true, for a change), the in-memory one otherwise. ERROR_ACCESS_DENIED
// when the file cannot be read or written, ERROR_SUCCESS otherwise.
DWORD WithDatabase(const std::function<bool(Services&)>& work);
// The same for the registry keys kept with the database.
DWORD WithRegistry(const std::function<bool(RegistryKeys&)>& work);
// Where the database lives from now on; none: in memory. Either way it
// starts from what is there (an empty memory when switched to memory).
void UseDatabaseFile(std::optional<std::string> path);
// The database key of a service name: letter case does not count.
std::string NameKey(const std::string& name);

// ---- handles (service_manager_handles.cpp)

enum class HandleKind { kManager, kService };
struct HandleEntry {
  HandleKind kind;
  DWORD access;
  std::string serviceName;  // services only
};
SC_HANDLE OpenHandle(const HandleEntry& entry);
// The entry of an open handle of the kind; none for any other value.
std::optional<HandleEntry> FindHandle(SC_HANDLE handle, HandleKind kind);
// Any open handle.
std::optional<HandleEntry> FindAnyHandle(SC_HANDLE handle);
bool CloseHandleEntry(SC_HANDLE handle);
// How many handles are open.
std::size_t OpenHandleCount();
void CloseAllHandles();

// ---- dispatch (service_manager_dispatch.cpp)

// SetServiceStatus asks before it records a report: the error to refuse it
// with (a handle that is not this process's registered one while a
// dispatch runs, or one whose dispatch has ended; a scripted failure), or
// ERROR_SUCCESS.
DWORD StatusReportError(SERVICE_STATUS_HANDLE handle, DWORD state);
// And tells after a report it took.
void StatusReported(SERVICE_STATUS_HANDLE handle, const SERVICE_STATUS& status);
// The script of the next dispatch, and what the last one did.
void SetDispatchScript(const standin::testing::DispatchScript& script);
standin::testing::DispatchOutcome LastDispatchOutcome();
void ResetDispatch();

}  // namespace standin::scm

#endif
