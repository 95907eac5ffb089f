// The stand-in's service control manager, internal to the library: the
// parts its files share. Where it hands over to the test support (its
// environment, record and scripted answers) is in support_hooks.h.
#ifndef LAUNCHSVC_STANDIN_SERVICE_MANAGER_H
#define LAUNCHSVC_STANDIN_SERVICE_MANAGER_H

#include <windows.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

#include "service_manager_types.h"
#include "support_hooks.h"

namespace standin::scm {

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
void SetDispatchScript(const DispatchScript& script);
DispatchOutcome LastDispatchOutcome();
void ResetDispatch();

}  // namespace standin::scm

#endif
